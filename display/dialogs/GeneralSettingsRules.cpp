/*
 * Holds the contents of the settings pages apart from their windows: tables of each page's fields,
 * the parsing of their texts, and a state object that moves values between the profile and the
 * pages. ShowPage loads a page the first time it is shown, the values then wait in m_values or the
 * pending hotkey members, and ApplyShownPages writes the shown pages back and has the affected
 * lists, files and displays brought up to date. The same key names a field in the tables, the
 * value maps and the profile, so the three must agree.
 */
#include "display/dialogs/GeneralSettingsRules.h"

#include <algorithm>
#include <cassert>

#include "model/PYMControllerDB.h"
#include "settings/DisplaySettings.h"
#include "settings/PYMProfile.h"
#include "tools/PYMAliasParser.h"
#include "util/DisplayServices.h"
#include "util/Text.h"
#include "util/ToolServices.h"

namespace {

// A file name is read whole: a path cut short names another file, and Linux
// paths may be far longer than the 259 characters Windows allowed.
constexpr int kPathLength = 4095;
constexpr int kFieldListLength = 2047;
constexpr int kWordListLength = 1023;

// SpecOf uses the enum value as the index, so the entries must stay in the order of SettingsPage.
// ApplyShownPages applies the pages in this order as well.
const std::array<SettingsPageSpec, kSettingsPageCount> kPages = {{
    {SettingsPage::Miscellaneous, 176, "Miscellaneous", "SettingsMiscellaneousPage"},
    {SettingsPage::Hotkeys, 387, "Hotkeys", "SettingsHotkeysPage"},
    {SettingsPage::Airspace, 385, "Airspace", "SettingsAirspacePage"},
    {SettingsPage::DataTags, 383, "Data Tags", "SettingsDataTagsPage"},
    {SettingsPage::FlightStrips, 386, "Flight Strips", "SettingsFlightStripsPage"},
    {SettingsPage::ConflictAlerts, 381, "Conflict Alerts", "SettingsConflictAlertsPage"},
    {SettingsPage::ButtonBar, 382, "Button Bar", "SettingsButtonBarPage"},
}};

// Indexed by SettingsPage like kPages. Each page lists its flags, its numbers with their ranges
// (RingSpacing runs from 1 to 50) and its texts with their form and greatest length. Load fills a
// page from this table, so a key that an Apply method reads must be listed here; VisRange and the
// two hotkeys are not, and Load handles them on their own.
const std::array<SettingsPageFields, kSettingsPageCount>& AllFields()
{
    static const std::array<SettingsPageFields, kSettingsPageCount> fields = {{
        // Miscellaneous
        {{"PromptSaveProfile", "PromptDisconnect", "UseSystemCursor", "RequestListReminder", "FlashOnNewMessage",
          "FlashOnNewChat", "InvertMouse3D", "AssignSquawksRandomly", "FormatMouseCoordsDMS", "EnableCLSeparators",
          "ShowTimestamps", "ChatLogClickClearMsgFlag"},
         {{"RingSpacing", 1, 50}, {"CenterlineLength", 0, 50}},
         {{"AliasFile", TextForm::Path, kPathLength}, {"POFFile", TextForm::Path, kPathLength}}},
        // Hotkeys
        {},
        // Airspace
        {{},
         {{"TransLevel", 0, 99999, 500}, {"RadarFloor", 0, 99999, 100, 1000}},
         {{"ArrivalFields", TextForm::FieldList, kFieldListLength},
          {"DepartureFields", TextForm::FieldList, kFieldListLength}}},
        // Data Tags
        {{"TimeBasedVector", "RealisticTags", "UseSelectedColor", "UseHandoffColor", "UseDangerColors"},
         {{"VectorLength", 0, 15}, {"HistoryCount", 0, 10}, {"LeaderLength", 4, 200}, {"TagPosition", 1, 9}},
         {{"VFRCodes", TextForm::WordList, kWordListLength},
          {"ScratchpadPresets", TextForm::WordList, kWordListLength}}},
        // Flight Strips
        {{"StripBayTwoCols", "AutoAddStripsArr", "AutoAddStripsDep", "AddStripOnTrack", "AddStripOnAccept",
          "PushStripOnHandoff", "PushStripOnInitHandoff", "DeleteStripOnAccept", "DelPushedStrips",
          "DeleteStripOnDrop", "IgnorePushedStrips"},
         {},
         {}},
        // Conflict Alerts
        {{"ShowSepRingsOnCA"},
         {{"CALateralMin", 0, 50}, {"CAVerticalMin", 0, 5000, 100}, {"CAFloor", 0, 99999, 100, 1000}},
         {}},
        // Button Bar
        {{"DispBtnClock", "DispBtnFilters", "DispBtnTimer", "DispBtnFreqs", "DispBtnWXStations", "DispBtnRuler",
          "DispBtnReminders", "DispBtnQuicklook"},
         {},
         {}},
    }};
    return fields;
}

bool FlagOf(const SettingsPageValues& values, const char* key)
{
    // A missing key stops a debug build at the assert; with asserts compiled out it reads as
    // false, and in NumberOf as 0. Each key passed here must therefore be in the page's table.
    auto found = values.flags.find(key);
    assert(found != values.flags.end() && "a flag of a shown page is always loaded");
    return found != values.flags.end() && found->second;
}

int NumberOf(const SettingsPageValues& values, const char* key)
{
    auto found = values.numbers.find(key);
    assert(found != values.numbers.end() && "a number of a shown page is always loaded");
    return found != values.numbers.end() ? found->second : 0;
}

// The text as the box gives it: no more than the page reads.
std::string TextOf(const SettingsPageValues& values, const TextField& field)
{
    auto found = values.texts.find(field.key);
    if (found == values.texts.end())
        return {};
    // A field list of 2100 bytes is cut to its first 2047, which can split the last entry; a
    // shorter text is returned whole.
    return found->second.substr(0, static_cast<size_t>(field.maxLength));
}

const TextField& TextFieldOf(SettingsPage page, const std::string& key)
{
    for (const TextField& field : FieldsOf(page).texts) {
        if (key == field.key)
            return field;
    }
    assert(false && "every text the rules read is in the page's table");
    // Static because the function returns a reference, which has to stay valid after the call.
    static const TextField none{"", TextForm::Path, 0};
    return none;
}

void StoreFlags(PYMProfile& profile, const SettingsPageValues& values, std::initializer_list<const char*> keys)
{
    for (const char* key : keys)
        profile.SetBool(key, FlagOf(values, key));
}

void StoreNumbers(PYMProfile& profile, const SettingsPageValues& values, std::initializer_list<const char*> keys)
{
    for (const char* key : keys)
        profile.SetInt(key, NumberOf(values, key));
}

}  // namespace

const std::array<SettingsPageSpec, kSettingsPageCount>& SettingsPages()
{
    return kPages;
}

const SettingsPageSpec& SpecOf(SettingsPage page)
{
    return kPages[static_cast<size_t>(page)];
}

const SettingsPageFields& FieldsOf(SettingsPage page)
{
    return AllFields()[static_cast<size_t>(page)];
}

// Integer division drops the remainder, so a range of 47 gives position 9, provided that lies
// within the two limits.
int VisRangePosition(int visRange)
{
    return std::clamp(visRange / 5, kVisRangeMinPosition, kVisRangeMaxPosition);
}

int VisRangeOfPosition(int position)
{
    return std::clamp(position, kVisRangeMinPosition, kVisRangeMaxPosition) * 5;
}

std::string VisRangeText(int visRange)
{
    return FormatInt(visRange) + " NM";
}

const char* VectorLengthLabel(bool timeBased)
{
    return timeBased ? "Vector Length (Min):" : "Vector Length (NM):";
}

// Upper case, split at commas and spaces, then cut to four characters: "route,alt" gives "ROUT"
// and "ALT". Entries that agree in their first four characters end up the same, and they are not
// merged here.
std::vector<std::string> ParseFieldList(const std::string& text)
{
    std::vector<std::string> fields = ParseWordList(ToUpper(text));
    for (std::string& field : fields) {
        if (field.size() > 4)
            field.resize(4);
    }
    return fields;
}

// Commas become spaces first, so the one routine serves both the comma-joined field lists and the
// space-joined word lists that Load makes. A word can therefore contain neither.
std::vector<std::string> ParseWordList(const std::string& text)
{
    std::vector<std::string> words;
    SplitByChars(ReplaceChar(text, ',', ' '), words, 0, " ");
    return words;
}

int ChooseHotkey(const std::set<int>& heldModifiers, int pressedVirtualKey)
{
    // Right control, left control, right Alt, left Alt, right Shift, left Shift: the first one
    // held wins. With left Shift (0xA0) and left control (0xA2) held and A (0x41) pressed, the
    // result is 0xA2; with none held it is 0x41.
    static constexpr int kOrder[] = {0xA3, 0xA2, 0xA5, 0xA4, 0xA1, 0xA0};
    for (int modifier : kOrder) {
        if (heldModifiers.count(modifier) != 0)
            return modifier;
    }
    return pressedVirtualKey;
}

GeneralSettingsState::GeneralSettingsState(PYMProfile& profile) : m_profile(profile) {}

bool GeneralSettingsState::ShowPage(SettingsPage page)
{
    // Loading again would overwrite what has been changed on the page since, so a second showing
    // leaves the values alone and returns false.
    if (m_shown[Index(page)])
        return false;
    m_shown[Index(page)] = true;
    Load(page);
    return true;
}

void GeneralSettingsState::Load(SettingsPage page)
{
    SettingsPageValues& values = m_values[Index(page)];
    const SettingsPageFields& fields = FieldsOf(page);
    for (const char* key : fields.flags)
        values.flags[key] = m_profile.GetBool(key);
    // The arrows keep a number inside its range, so one stored outside it
    // (only an edited file holds one) shows, and is applied, at the nearer end.
    for (const NumberField& field : fields.numbers)
        values.numbers[field.key] = ClampToField(field, m_profile.GetInt(field.key));
    // The separators are ones ParseWordList splits at, so a joined list can be taken apart again
    // on apply. An entry that itself holds a space or comma would come back as two.
    for (const TextField& field : fields.texts) {
        switch (field.form) {
        case TextForm::Path: values.texts[field.key] = m_profile.GetString(field.key); break;
        case TextForm::FieldList: values.texts[field.key] = JoinStrings(m_profile.GetStringList(field.key), ","); break;
        case TextForm::WordList: values.texts[field.key] = JoinStrings(m_profile.GetStringList(field.key), " "); break;
        }
    }
    // VisRange is absent from the page's table, so it is loaded here, unclamped; ApplyAirspace
    // brings it to a multiple of 5 within the limits.
    if (page == SettingsPage::Airspace)
        values.numbers["VisRange"] = m_profile.GetInt("VisRange");
    if (page == SettingsPage::Hotkeys) {
        pendingAselKey = m_profile.GetInt("ASELKey");
        pendingCselKey = m_profile.GetInt("CSELKey");
    }
}

void GeneralSettingsState::ApplyShownPages()
{
    // A page that was never shown has no loaded values; applying it would trip the asserts in
    // FlagOf and NumberOf, or overwrite its flags with false and its numbers with 0.
    for (const SettingsPageSpec& spec : kPages) {
        if (WasShown(spec.page))
            ApplyPage(spec.page);
    }
}

void GeneralSettingsState::ApplyPage(SettingsPage page)
{
    const SettingsPageValues& values = m_values[Index(page)];
    switch (page) {
    case SettingsPage::Miscellaneous: ApplyMiscellaneous(values); break;
    case SettingsPage::Hotkeys:
        m_profile.SetInt("ASELKey", pendingAselKey);
        m_profile.SetInt("CSELKey", pendingCselKey);
        break;
    case SettingsPage::Airspace: ApplyAirspace(values); break;
    case SettingsPage::DataTags: ApplyDataTags(values); break;
    case SettingsPage::FlightStrips:
        // The strip colours are not here: they were stored when chosen.
        StoreFlags(m_profile, values,
                   {"StripBayTwoCols", "DelPushedStrips", "AddStripOnAccept", "AddStripOnTrack", "AutoAddStripsArr",
                    "AutoAddStripsDep", "DeleteStripOnDrop", "PushStripOnHandoff", "PushStripOnInitHandoff",
                    "DeleteStripOnAccept", "IgnorePushedStrips"});
        // Runs after the flags are stored, because it is not passed the new StripBayTwoCols.
        Tools().ApplyStripBayColumns();
        break;
    case SettingsPage::ConflictAlerts:
        StoreNumbers(m_profile, values, {"CALateralMin", "CAVerticalMin", "CAFloor"});
        StoreFlags(m_profile, values, {"ShowSepRingsOnCA"});
        break;
    case SettingsPage::ButtonBar:
        StoreFlags(m_profile, values,
                   {"DispBtnClock", "DispBtnFilters", "DispBtnTimer", "DispBtnFreqs", "DispBtnWXStations",
                    "DispBtnRuler", "DispBtnReminders", "DispBtnQuicklook"});
        break;
    }
    // Also when nothing differs; it refreshes every display's menus too.
    m_profile.SetModified(true);
}

// Flags are written each time, but the two file names and the two numbers only when they differ
// from the profile, because each of those changes sets off a file load or a rebuild of display
// lists. The new value is stored before the work that follows from it.
void GeneralSettingsState::ApplyMiscellaneous(const SettingsPageValues& values)
{
    StoreFlags(m_profile, values,
               {"PromptSaveProfile", "PromptDisconnect", "FlashOnNewMessage", "FlashOnNewChat", "RequestListReminder",
                "InvertMouse3D", "AssignSquawksRandomly", "FormatMouseCoordsDMS", "EnableCLSeparators",
                "ShowTimestamps", "ChatLogClickClearMsgFlag"});
    Tools().RebuildControllerList();
    StoreFlags(m_profile, values, {"UseSystemCursor"});
    Display().UpdateCursors();

    // Only the name is compared: applying the page again does not reload an alias file whose
    // contents changed under the same name.
    std::string aliasFile = TextOf(values, TextFieldOf(SettingsPage::Miscellaneous, "AliasFile"));
    if (aliasFile != m_profile.GetString("AliasFile")) {
        // The new name stays stored even when it cannot be read.
        m_profile.SetString("AliasFile", aliasFile);
        if (gAliasParser != nullptr) {
            if (Status loaded = gAliasParser->LoadAliasFile(aliasFile); !loaded)
                Display().ShowError("Error loading alias file! " + loaded.error());
        }
    }
    std::string positionFile = TextOf(values, TextFieldOf(SettingsPage::Miscellaneous, "POFFile"));
    if (positionFile != m_profile.GetString("POFFile")) {
        m_profile.SetString("POFFile", positionFile);
        if (gControllerDB != nullptr) {
            if (Status loaded = gControllerDB->LoadPositionFile(); !loaded)
                Display().ShowError("Error loading position file! " + loaded.error());
            // Both run even when the load failed, so the ids are worked out again from whatever
            // the database then holds.
            gControllerDB->RecomputeSectorIds();
            gControllerDB->RecomputePositionIds();
        }
    }
    if (int spacing = NumberOf(values, "RingSpacing"); spacing != m_profile.GetInt("RingSpacing")) {
        m_profile.SetInt("RingSpacing", spacing);
        Display().RebuildDisplayListsAll(DisplayToggles::RangeRings);
    }
    if (int length = NumberOf(values, "CenterlineLength"); length != m_profile.GetInt("CenterlineLength")) {
        m_profile.SetInt("CenterlineLength", length);
        Display().RebuildDisplayListsAll(DisplayToggles::Centerlines);
    }
}

void GeneralSettingsState::ApplyAirspace(const SettingsPageValues& values)
{
    StoreNumbers(m_profile, values, {"TransLevel", "RadarFloor"});
    // Going to a position and back rounds down to a step of 5 and applies the limits: 47 becomes
    // position 9 and is stored as 45, if 9 is within them.
    m_profile.SetInt("VisRange", VisRangeOfPosition(VisRangePosition(NumberOf(values, "VisRange"))));
    for (const char* key : {"ArrivalFields", "DepartureFields"})
        m_profile.SetStringList(key, ParseFieldList(TextOf(values, TextFieldOf(SettingsPage::Airspace, key))));
    Tools().RefreshAircraftList();
    Tools().ReloadAircraftListFields();
}

void GeneralSettingsState::ApplyDataTags(const SettingsPageValues& values)
{
    StoreFlags(m_profile, values,
               {"RealisticTags", "UseSelectedColor", "UseHandoffColor", "UseDangerColors", "TimeBasedVector"});
    StoreNumbers(m_profile, values, {"VectorLength", "HistoryCount", "LeaderLength", "TagPosition"});
    m_profile.SetStringList("VFRCodes", ParseWordList(TextOf(values, TextFieldOf(SettingsPage::DataTags, "VFRCodes"))));
    // Has to follow the line that stores VFRCodes: it is passed no list, so the new codes must
    // already be in the profile.
    m_profile.ParseVFRCodes();
    m_profile.SetStringList("ScratchpadPresets",
                            ParseWordList(TextOf(values, TextFieldOf(SettingsPage::DataTags, "ScratchpadPresets"))));
}

bool GeneralSettingsState::ChoiceDiffersFromStore(const std::string& key, bool chosen) const
{
    // A key absent from the stored values counts as false: choosing true then differs, choosing
    // false does not.
    const auto& stored = m_profile.BoolValues();
    auto found = stored.find(key);
    return chosen != (found != stored.end() && found->second);
}
