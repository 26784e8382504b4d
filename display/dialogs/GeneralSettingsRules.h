#pragma once
// What the "General Settings" sheet does, without its windows: the seven
// pages with their settings, the values each page shows (read from the
// settings store when the page is first shown), and what applying a page
// stores and sets going. Only pages that were shown are applied, so a page
// the user never opened can change nothing. The sheet's window moves values
// between these records and its controls and nothing else.

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "display/dialogs/NumberField.h"

class PYMProfile;

enum class SettingsPage { Miscellaneous, Hotkeys, Airspace, DataTags, FlightStrips, ConflictAlerts, ButtonBar };
inline constexpr int kSettingsPageCount = 7;

struct SettingsPageSpec {
    SettingsPage page;
    int resourceId;
    const char* caption;
    const char* panelName;  // the page's panel in the resources
};
// The pages in the sheet's order.
const std::array<SettingsPageSpec, kSettingsPageCount>& SettingsPages();
const SettingsPageSpec& SpecOf(SettingsPage page);

// How a text box of a page shows and reads its setting.
enum class TextForm {
    Path,       // a file name as it stands
    FieldList,  // a list shown joined with ","; read upper-cased, entries cut to 4 characters
    WordList,   // a list shown joined with one blank; read as typed
};
struct TextField {
    const char* key;
    TextForm form;
    int maxLength;  // characters read from the box
};

// The controls of a page, each named after the setting it edits. A flag is
// a check box or, for "TimeBasedVector" and "PushStripOnInitHandoff", the
// pair of radio buttons whose first choice means true.
struct SettingsPageFields {
    std::vector<const char*> flags;
    std::vector<NumberField> numbers;
    std::vector<TextField> texts;
};
const SettingsPageFields& FieldsOf(SettingsPage page);

// What one page shows, by setting key. The Airspace page keeps "VisRange"
// among its numbers (the trackbar, see below); the Hotkeys page keeps its
// two key codes in pendingAselKey and pendingCselKey instead.
struct SettingsPageValues {
    std::map<std::string, bool> flags;
    std::map<std::string, int> numbers;
    std::map<std::string, std::string> texts;
};

// The visibility range's trackbar: positions 1 to 120, five miles each.
inline constexpr int kVisRangeMinPosition = 1;
inline constexpr int kVisRangeMaxPosition = 120;
inline constexpr int kVisRangePageSize = 10;
int VisRangePosition(int visRange);
int VisRangeOfPosition(int position);
// "%d NM".
std::string VisRangeText(int visRange);
// The label of the vector length for the chosen unit.
const char* VectorLengthLabel(bool timeBased);

// Arrival and departure fields as stored: upper case, commas and runs of
// blanks separate, entries cut to their first 4 characters.
std::vector<std::string> ParseFieldList(const std::string& text);
// VFR codes and scratchpad presets: commas and runs of blanks separate.
std::vector<std::string> ParseWordList(const std::string& text);

// The hotkey a key press sets: the first held of right Ctrl, left Ctrl,
// right Alt, left Alt, right Shift and left Shift (sided virtual-key codes
// 163, 162, 165, 164, 161, 160), else the pressed key's virtual-key code.
int ChooseHotkey(const std::set<int>& heldModifiers, int pressedVirtualKey);

// The open sheet: which pages were shown and their values. The store is
// borrowed and must outlive the object.
class GeneralSettingsState {
public:
    explicit GeneralSettingsState(PYMProfile& profile);

    // The first call for a page fills its values from the store and returns
    // true; later calls change nothing.
    bool ShowPage(SettingsPage page);
    bool WasShown(SettingsPage page) const { return m_shown[Index(page)]; }
    SettingsPageValues& Values(SettingsPage page) { return m_values[Index(page)]; }
    const SettingsPageValues& Values(SettingsPage page) const { return m_values[Index(page)]; }

    // OK and Apply: stores every page shown so far, in the sheet's order,
    // runs each page's follow-up work and marks the profile modified once
    // per page. Pages never shown stay untouched.
    void ApplyShownPages();
    void ApplyPage(SettingsPage page);

    // A radio choice marks the page changed only when it differs from what
    // the store holds.
    bool ChoiceDiffersFromStore(const std::string& key, bool chosen) const;

    // The Hotkeys page: the key codes pressed but not yet applied.
    int pendingAselKey = 0;
    int pendingCselKey = 0;

private:
    static int Index(SettingsPage page) { return static_cast<int>(page); }
    void Load(SettingsPage page);
    void ApplyMiscellaneous(const SettingsPageValues& values);
    void ApplyAirspace(const SettingsPageValues& values);
    void ApplyDataTags(const SettingsPageValues& values);

    PYMProfile& m_profile;
    std::array<bool, kSettingsPageCount> m_shown{};
    std::array<SettingsPageValues, kSettingsPageCount> m_values;
};
