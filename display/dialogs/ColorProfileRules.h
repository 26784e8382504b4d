#pragma once
// What the colour profile dialogs and the colour swatches do, without their
// windows: which swatch shows which colour, what storing a chosen colour sets
// going, the refusals of the "Color Profiles" dialog's buttons and the rule
// for a colour profile's name.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "util/MessageBox.h"

class PYMProfile;

// A swatch button: the box it sits in, its label and the colour it shows
// (the swatch is named after that key).
struct ColorSwatch {
    const char* group;
    const char* label;
    const char* key;
};
// The 33 swatches of "Modify Color Profile", by group, in the dialog's order.
const std::vector<ColorSwatch>& ColorProfileSwatches();
// The six flight-strip swatches of the general settings sheet: ints of the
// session profile, not colours of a colour profile.
const std::vector<ColorSwatch>& StripColorSwatches();
bool IsStripColorKey(const std::string& key);

// The colour profile that "Modify Color Profile" and its swatches work on;
// one for the process, set before the editor opens, following a rename.
std::string& EditedColorProfileName();
// The colour chooser's sixteen custom colours, black at start, kept for the
// life of the process.
std::array<uint32_t, 16>& CustomColors();

// The colour (0x00BBGGRR) a swatch shows: a strip key's session-profile int,
// else the colour of EditedColorProfileName (white when that profile does not
// exist, a missing key's built-in default); white for any other name.
uint32_t ColorForControl(PYMProfile& profile, const std::string& key);
// Stores a colour chosen for a swatch and has what draws with it take it at
// once (clear colour, display lists, the strip bay); then marks the session
// profile modified.
void StoreSwatchColor(PYMProfile& profile, const std::string& key, uint32_t color);

inline constexpr size_t kMaxColorProfiles = 30;
// 1 to 64 letters, digits, underscores and blanks.
bool IsValidColorProfileName(const std::string& name);
// The profile every display falls back to, which can be neither deleted nor
// renamed. The store folds the case of profile names, so "DEFAULT" is it too.
bool IsDefaultColorProfileName(const std::string& name);

// A message box that refuses a request and leaves the dialog as it was.
struct DialogRefusal {
    std::string text;
    std::string caption;
    MessageIcon icon;
};

enum class ColorProfileAction { Add, Copy, Modify, Delete };
// Why the button must not act with this many profiles and this selection
// (none: nothing selected); nothing when it may (Delete still asks).
std::optional<DialogRefusal> RefuseColorProfileAction(ColorProfileAction action, size_t profileCount,
                                                      const std::optional<std::string>& selected);
inline constexpr const char* kConfirmDeleteColorProfileText =
    "Are you sure you want to delete the selected color profile? This action cannot be undone. If the selected "
    "color profile is in use by any configuration profiles, it will be replaced by the Default color profile.";
inline constexpr const char* kConfirmDeleteColorProfileCaption = "Confirm Delete";

// What OK in "Modify Color Profile" does with the typed name.
enum class ColorProfileRename { Unchanged, NameExists, InvalidName, Rename };
ColorProfileRename CheckColorProfileRename(const PYMProfile& profile, const std::string& oldName,
                                           const std::string& newName);
// The box for NameExists and InvalidName.
DialogRefusal RenameRefusal(ColorProfileRename check);
// The typed name as the dialog reads it: at most 255 characters.
inline constexpr size_t kColorProfileNameReadLength = 255;
