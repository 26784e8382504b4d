#pragma once
// The session-profile key catalogue: every key that a session profile holds,
// with its type and its default. Loading a profile reads exactly these keys;
// the keys of each display window carry the display's number (from 1) in
// place of "%d".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class SettingType { Bool, Int, Float, String, List };
// What a string key holds: a value, or the name of a file that PYM reads (a
// relative name lies in the data folder). A log or an export that the user
// names never takes the place of such a file (settings/OwnFiles.h).
enum class SettingUse { Value, FileName };

struct SettingKey {
    std::string name;         // for the keys of a display a format holding "%d"
    SettingType type;
    std::string defaultText;  // the default as the INI file writes it: "1", "150", "83.0", "1200"
    SettingUse use = SettingUse::Value;
};

// A key outside the catalogue that names a file PYM reads: the certificate
// authorities that the web services trust (net/WebServices.h). A profile
// need not hold it, and a load does not add it.
inline constexpr const char* kWebCAFileKey = "WebCAFile";

// A profile has at least one display window and at most this many; a count
// outside that range in a file is brought into it.
inline constexpr int kMaxDisplayCount = 16;
int ClampDisplayCount(int count);

// A window's width or height from a profile is at most this. A larger one
// comes only from a damaged file, and the window system makes no such window
// (a display window 32767 pixels square ends the program inside the X
// library), so a load reads it as the key's default.
inline constexpr int kLargestWindowExtent = 16384;
// A display window smaller than this leaves next to nothing of its scope: the
// menu bar, button bar, radio history and command line take some 140 pixels
// of its height, and the command line and its selection box want the width.
// Such a size comes from a damaged file or a slip of the mouse, and a load
// reads it as the default too.
inline constexpr int kSmallestDisplayWidth = 200;
inline constexpr int kSmallestDisplayHeight = 200;
// Whether the key (a display's key as its format) holds a window's width or
// height: the size of a display window, the height of a tool window.
bool IsWindowExtentKey(std::string_view name);
// False for a window extent that the key may not hold: above
// kLargestWindowExtent, or a display's width or height below the smallest.
// True for every value of any other key.
bool IsUsableWindowExtent(std::string_view name, int value);

class SettingsKeyCatalogue {
public:
    // The keys of the profile as a whole, in the order a load reads them.
    static const std::vector<SettingKey>& ProfileKeys();
    // The keys of one display window, names with "%d", in reading order.
    static const std::vector<SettingKey>& DisplayKeys();
    // Every key of a profile with that many displays, the display keys
    // numbered 1 to displayCount after the profile keys.
    static std::vector<SettingKey> Keys(int displayCount);
    // The display key format with the display number in place of "%d".
    static std::string DisplayKey(std::string_view format, int display);
    // Every key whose value names a file PYM reads, of a profile with that
    // many displays: the catalogue's FileName keys (the sounds, the alias,
    // position and sector files), the display keys numbered 1 to
    // displayCount, and kWebCAFileKey.
    static std::vector<std::string> FileKeys(int displayCount);
};
