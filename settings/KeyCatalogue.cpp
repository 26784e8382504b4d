/*
 * Holds the tables of profile keys as data and derives from them the names for a given number of
 * displays. The profile table and the display table are each built once and then shared by
 * reference. Display names stay as formats in their table; Keys and FileKeys run them through
 * DisplayKey for displays 1 to the count, which they take as given, so a count from a file goes
 * through ClampDisplayCount first. The checks on window extents work on the unnumbered format
 * names, before that expansion.
 */
#include "settings/KeyCatalogue.h"

#include <algorithm>

#include "util/Text.h"

int ClampDisplayCount(int count)
{
    // A count of 0 or -3 becomes 1 and a count of 40 becomes 16; 1 to 16 pass unchanged.
    return std::clamp(count, 1, kMaxDisplayCount);
}

bool IsWindowExtentKey(std::string_view name)
{
    // The two display formats end in "%d", so the suffix test can't catch them and they are named
    // in full. The suffix catches the tool windows, such as "WeatherPanelHeight". A name already
    // numbered, such as "DisplayHeight1", matches nothing here.
    return name == "DisplayWidth%d" || name == "DisplayHeight%d" || name.ends_with("Height");
}

bool IsUsableWindowExtent(std::string_view name, int value)
{
    if (!IsWindowExtentKey(name))
        return true;
    // Both ends are included: 200 and 16384 pass, 199 and 16385 do not.
    if (name == "DisplayWidth%d")
        return value >= kSmallestDisplayWidth && value <= kLargestWindowExtent;
    if (name == "DisplayHeight%d")
        return value >= kSmallestDisplayHeight && value <= kLargestWindowExtent;
    // What is left is a tool window's height, which has an upper limit only.
    return value <= kLargestWindowExtent;
}

namespace {

// Appends one key for each name, in the order given, all with the same type, default and use.
void Add(std::vector<SettingKey>& keys, SettingType type, std::string_view defaultText,
         std::initializer_list<const char*> names, SettingUse use = SettingUse::Value)
{
    for (const char* name : names)
        keys.push_back({name, type, std::string(defaultText), use});
}

// Both first and last are included, so 0 and 11 make twelve keys. Their use stays
// SettingUse::Value.
void AddNumbered(std::vector<SettingKey>& keys, SettingType type, std::string_view defaultText,
                 std::string_view prefix, int first, int last)
{
    for (int i = first; i <= last; ++i)
        keys.push_back({std::string(prefix) + FormatInt(i), type, std::string(defaultText)});
}

std::vector<SettingKey> BuildProfileKeys()
{
    using T = SettingType;
    // The order of the appends below is the order in which ProfileKeys hands out the keys.
    std::vector<SettingKey> keys;
    Add(keys, T::Bool, "1",
        {"PromptSaveProfile", "PromptDisconnect", "ShowSepRingsOnCA", "UseSounds", "ControllerListVisible",
         "DispBtnClock", "DispBtnFilters", "DispBtnTimer", "DispBtnFreqs", "DispBtnWXStations", "DispBtnRuler",
         "DispBtnReminders", "DispBtnQuicklook", "RequestListReminder", "FlashOnNewMessage", "UseSelectedColor",
         "UseHandoffColor", "UseDangerColors", "FormatMouseCoordsDMS", "EnableCLSeparators", "ShowTimestamps",
         "ChatLogClickClearMsgFlag"});
    Add(keys, T::Bool, "0",
        {"UseSystemCursor", "CommsPanelVisible", "WeatherPanelVisible", "AircraftListVisible", "FlightStripVisible",
         "StripBayVisible", "SELCALPanelVisible", "ChatLogVisible", "TimeBasedVector", "FlashOnNewChat",
         "StripBayTwoCols", "DelPushedStrips", "InvertMouse3D", "AddStripOnAccept", "AddStripOnTrack",
         "AutoAddStripsArr", "AutoAddStripsDep", "DeleteStripOnDrop", "IgnorePushedStrips", "PushStripOnHandoff",
         "PushStripOnInitHandoff", "DeleteStripOnAccept", "RealisticTags", "AssignSquawksRandomly"});

    // These defaults differ from key to key, so each name is paired with its own. They are kept as
    // text, like every default in the catalogue.
    const std::pair<const char*, const char*> ints[] = {
        {"VisRange", "150"},
        {"CALateralMin", "5"},
        {"CAVerticalMin", "1000"},
        {"CAFloor", "0"},
        {"RadioHistorySize", "5"},
        {"ColorStripSeparators", "12632256"},
        {"ColorStripArrivals", "12562383"},
        {"ColorStripDepartures", "13610927"},
        {"ColorStripOverflights", "10466783"},
        {"ColorStripVFR", "14016458"},
        {"ColorStripLocal", "10477535"},
        {"VectorLength", "3"},
        {"HistoryCount", "5"},
        {"LeaderLength", "10"},
        {"TagPosition", "6"},
        {"CenterlineLength", "20"},
        {"RingSpacing", "5"},
        {"Facility", "0"},
        {"Rating", "1"},
        {"CommsPanelLocX", "10"},
        {"CommsPanelLocY", "10"},
        {"WeatherPanelLocX", "20"},
        {"WeatherPanelLocY", "20"},
        {"WeatherPanelHeight", "200"},
        {"ControllerListLocX", "30"},
        {"ControllerListLocY", "30"},
        {"ControllerListHeight", "300"},
        {"AircraftListLocX", "40"},
        {"AircraftListLocY", "40"},
        {"AircraftListHeight", "300"},
        {"FlightStripLocX", "50"},
        {"FlightStripLocY", "50"},
        {"StripBayLocX", "60"},
        {"StripBayLocY", "60"},
        {"StripBayHeight", "400"},
        {"SELCALPanelLocX", "70"},
        {"SELCALPanelLocY", "70"},
        {"SELCALPanelHeight", "200"},
        {"TransLevel", "18000"},
        {"RadarFloor", "0"},
        {"CSELKey", "220"},
        {"ASELKey", "107"},
    };
    for (auto [name, value] : ints)
        keys.push_back({name, T::Int, value});
    // Numbered from 0, unlike bookmarks and displays, and over the same range as CommsEntryName
    // below; a change of one range needs the other changed too.
    AddNumbered(keys, T::Int, "0", "CommsEntryFreq", 0, 11);
    // The same default that PymDataFiles uses for a section without this key.
    keys.push_back({"DisplayCount", T::Int, "1"});

    // Grouped by bookmark: the five keys of bookmark 1 come first, then those of bookmark 2, which
    // makes 45 in all.
    for (int bookmark = 1; bookmark <= 9; ++bookmark) {
        for (const char* prefix : {"BookmarkLon", "BookmarkLat", "BookmarkZoom", "BookmarkRingLon", "BookmarkRingLat"})
            keys.push_back({prefix + FormatInt(bookmark), T::Float, "0.0"});
    }

    Add(keys, T::String, "", {"ATIS"});
    // The FileName mark is what brings a key into FileKeys, and so into the files that
    // CheckUserNamedFile refuses to have overwritten. A new key that names a file needs it;
    // without it a log could replace that file.
    Add(keys, T::String, "", {"AliasFile", "POFFile"}, SettingUse::FileName);
    Add(keys, T::String, "", {"Callsign", "Server", "CID", "Password", "RealName"});
    Add(keys, T::String, "",
        {"SoundConnect", "SoundDisconnect", "SoundHandoffReq", "SoundHandoffAcc", "SoundConflict", "SoundRadioMsg",
         "SoundChatMsg", "SoundATCMsg", "SoundBcastMsg", "SoundGuardMsg", "SoundError", "SoundReminder",
         "SoundPointout", "SoundStripReceived"},
        SettingUse::FileName);
    AddNumbered(keys, T::String, "", "CommsEntryName", 0, 11);

    Add(keys, T::List, "",
        {"ArrivalFields", "DepartureFields", "ScratchpadPresets", "StripBaySeparators0", "StripBaySeparators1",
         "WxStations"});
    Add(keys, T::List, "1200", {"VFRCodes"});
    return keys;
}

std::vector<SettingKey> BuildDisplayKeys()
{
    using T = SettingType;
    // Each name holds "%d" once, since DisplayKey fills in only the first. Entries without a
    // fourth member have the use Value; the sector file is the one display key marked FileName.
    return {
        {"DisplayLocX%d", T::Int, "10"},
        {"DisplayLocY%d", T::Int, "10"},
        {"DisplayWidth%d", T::Int, "640"},
        {"DisplayHeight%d", T::Int, "480"},
        {"DisplayMaximized%d", T::Bool, "0"},
        {"DisplayCenterLon%d", T::Float, "83.0"},
        {"DisplayCenterLat%d", T::Float, "-70.0"},
        {"DisplayRingLon%d", T::Float, "83.0"},
        {"DisplayRingLat%d", T::Float, "-70.0"},
        {"DisplayZoom%d", T::Float, "1.0"},
        {"DisplayMode%d", T::Int, "3"},
        {"DisplaySectorFile%d", T::String, "", SettingUse::FileName},
        {"DisplayToggles%d", T::Int, "66896910"},
        {"ColorProfile%d", T::String, "Default"},
        {"AirspaceFloor%d", T::Int, "0"},
        {"AirspaceCeiling%d", T::Int, "0"},
        {"ShowTargetsAboveCeiling%d", T::Bool, "1"},
        {"ShowTagsAboveCeiling%d", T::Bool, "1"},
        {"ShowTargetsBelowFloor%d", T::Bool, "1"},
        {"ShowTagsBelowFloor%d", T::Bool, "1"},
        {"VisibleSIDs%d", T::List, ""},
        {"VisibleSTARs%d", T::List, ""},
        {"VisibleFixes%d", T::List, ""},
        {"VisibleVORs%d", T::List, ""},
        {"VisibleNDBs%d", T::List, ""},
        {"VisibleAirports%d", T::List, ""},
        {"VisibleCenterlines%d", T::List, ""},
        {"VisibleAirways%d", T::List, ""},
        {"DisplayCameraLon%d", T::Float, "0.0"},
        {"DisplayCameraLat%d", T::Float, "0.0"},
        {"DisplayCameraAlt%d", T::Int, "500"},
        {"DisplayTerrainAlt%d", T::Int, "20"},
    };
}

}  // namespace

const std::vector<SettingKey>& SettingsKeyCatalogue::ProfileKeys()
{
    // Built on the first call, which the language makes safe between threads, and kept until the
    // program ends, so callers may hold on to the reference.
    static const std::vector<SettingKey> keys = BuildProfileKeys();
    return keys;
}

const std::vector<SettingKey>& SettingsKeyCatalogue::DisplayKeys()
{
    static const std::vector<SettingKey> keys = BuildDisplayKeys();
    return keys;
}

std::vector<SettingKey> SettingsKeyCatalogue::Keys(int displayCount)
{
    // A copy, so that the display keys added below don't end up in the shared table. With a count
    // of 0 or less it is returned as it is.
    std::vector<SettingKey> keys = ProfileKeys();
    for (int display = 1; display <= displayCount; ++display) {
        for (const SettingKey& key : DisplayKeys())
            keys.push_back({DisplayKey(key.name, display), key.type, key.defaultText, key.use});
    }
    return keys;
}

std::string SettingsKeyCatalogue::DisplayKey(std::string_view format, int display)
{
    std::string name(format);
    // Plain text replacement, not printf formatting: "DisplayZoom%d" for display 12 gives
    // "DisplayZoom12". A name without the mark comes back unchanged.
    size_t mark = name.find("%d");
    if (mark != std::string::npos)
        name.replace(mark, 2, FormatInt(display));
    return name;
}

std::vector<std::string> SettingsKeyCatalogue::FileKeys(int displayCount)
{
    // For two displays this gives 19 names: 16 from the profile keys, one sector file for each
    // display, and the CA file. A count of 0, which PymDataFiles passes when the loaded profile
    // has no DisplayCount, leaves out the sector files.
    std::vector<std::string> keys;
    for (const SettingKey& key : ProfileKeys()) {
        if (key.use == SettingUse::FileName)
            keys.push_back(key.name);
    }
    for (int display = 1; display <= displayCount; ++display) {
        for (const SettingKey& key : DisplayKeys()) {
            if (key.use == SettingUse::FileName)
                keys.push_back(DisplayKey(key.name, display));
        }
    }
    // Added by hand because neither table holds it, so the loops above can't find it.
    keys.push_back(kWebCAFileKey);
    return keys;
}
