/*
 * Keeps the loaded session profile in memory and fills it from one section of the INI file object.
 * LoadSessionProfile reads the file afresh, empties the five typed maps and sends each catalogue
 * key through StoreSetting, which parses the text by the key's type and puts the default in place
 * of a number it cannot use. The password and the VFR code set come last, the latter parsed from a
 * list just loaded. The getters and GetDisplayLayout then answer from the maps alone, so a change
 * to the file object shows only after another load.
 */
#include "settings/PYMProfile.h"

#include <cmath>
#include <limits>

#include "platform/DataFolder.h"
#include "settings/KeyCatalogue.h"
#include "settings/SettingsFile.h"
#include "util/DisplayServices.h"
#include "util/Text.h"

PYMProfile* gProfile = nullptr;

// The 35 colours that a colour profile falls back to (ProfileColors.cpp).
PYMProfile::ColorProfile DefaultColorTable();

PYMProfile::PYMProfile()
    : ini(std::make_unique<CIniFile>(SettingsFilePath())),
      obsoleteKeys{"AutoAddStrips",     "ColorTracked",      "ColorUntracked",    "ColorLDB",
                   "ColorFiltered",     "ColorHandoff",      "ColorConflict",     "ColorEmergency",
                   "ColorCoasting",     "ColorRangeRings",   "ColorRadioText",    "ColorVOR",
                   "ColorNDB",          "ColorFix",          "ColorAirport",      "ColorHighAirway",
                   "ColorLowAirway",    "ColorARTCCBound",   "ColorLowBound",     "ColorHighBound",
                   "ColorBackground",   "ColorRunway",       "ColorCenterlines",  "ColorSID",
                   "ColorSTAR",         "ColorSelected",     "ColorPrimaryTarget", "ColorHistoryTrail",
                   "ColorAnchorLines",  "ColorToolLines",    "ColorStickyText",   "ColorStickyBorder",
                   "AirspaceFloor",     "AirspaceCeiling",   "ColorOceanicTracks", "HideFilteredTarget",
                   "HideFilteredTag"},
      defaultColors(DefaultColorTable())
{
    // The file can still hold clear-text passwords that the secret store has not taken, so what
    // this object writes is for the owner alone. WriteSettingsFile sets the same on whichever
    // object it saves.
    ini->SetFileAccess(FileAccess::OwnerOnly);
}

PYMProfile::~PYMProfile() = default;

bool PYMProfile::GetBool(const std::string& key)
{
    // try_emplace leaves an existing value alone and inserts false only for an absent key. The
    // inserted key is a full member of the map: the next save writes it into the profile's
    // section.
    return boolValues.try_emplace(key, false).first->second;
}

int32_t PYMProfile::GetInt(const std::string& key)
{
    return intValues.try_emplace(key, 0).first->second;
}

float PYMProfile::GetFloat(const std::string& key)
{
    return floatValues.try_emplace(key, 0.0f).first->second;
}

std::string PYMProfile::GetString(const std::string& key)
{
    return stringValues.try_emplace(key).first->second;
}

std::vector<std::string> PYMProfile::GetStringList(const std::string& key)
{
    return listValues.try_emplace(key).first->second;
}

void PYMProfile::SetBool(const std::string& key, bool value)
{
    boolValues[key] = value;
}

void PYMProfile::SetInt(const std::string& key, int32_t value)
{
    intValues[key] = value;
}

void PYMProfile::SetFloat(const std::string& key, float value)
{
    floatValues[key] = value;
}

void PYMProfile::SetString(const std::string& key, std::string value)
{
    stringValues[key] = std::move(value);
}

void PYMProfile::SetStringList(const std::string& key, std::vector<std::string> value)
{
    listValues[key] = std::move(value);
}

void PYMProfile::SetModified(bool flag)
{
    modified = flag;
    Display().RefreshMenus();
}

void PYMProfile::GetSessionProfileNames(std::vector<std::string>& names) const
{
    names.clear();
    for (int i = 0; i < ini->GetSectionCount(); ++i) {
        std::string name = ini->GetSectionName(i);
        // Names with a leading ':' hold other data, such as ":CP:" colour profiles and ":META".
        // The test for an empty name comes first because front() is undefined on an empty string.
        if (name.empty() || name.front() != ':')
            names.push_back(std::move(name));
    }
}

bool PYMProfile::HasSessionProfile(const std::string& name) const
{
    return ini->FindSection(name) >= 0;
}

void PYMProfile::ParseVFRCodes()
{
    std::vector<std::string> entries = GetStringList("VFRCodes");
    vfrCodes.clear();
    for (const std::string& entry : entries) {
        // A range is four characters, '-', four characters: "1200-1277" gives low 1200 and high
        // 1277. The count runs in decimal, so all 78 numbers from low to high enter, 1208 and 1209
        // included. A range whose low end is above its high end adds nothing, and an entry of
        // another shape is read as one number.
        if (entry.size() == 9 && entry[4] == '-') {
            int low = static_cast<int16_t>(AtoI(entry.substr(0, 4)));
            int high = static_cast<int16_t>(AtoI(entry.substr(5, 4)));
            for (int code = low; code <= high; ++code)
                vfrCodes.emplace(static_cast<int16_t>(code), true);
        } else {
            vfrCodes.emplace(static_cast<int16_t>(AtoI(entry)), true);
        }
    }
}

bool PYMProfile::IsVFRCode(int16_t code) const
{
    return vfrCodes.count(code) != 0;
}

namespace {

// A float setting as the store keeps it, in single precision. A value that is
// no finite number there (nan, inf, beyond the range of a float) would spoil
// every view or distance worked out from it: it reads as the default.
float FloatSetting(const std::string& text, const std::string& defaultText)
{
    const std::optional<double> value = FiniteAtoF(text);
    // The range is checked while the value is still a double, since converting one that a float
    // cannot hold is undefined. "1e39" is finite as a double but above the largest float, about
    // 3.4e38, and so takes the default.
    if (value && std::abs(*value) <= std::numeric_limits<float>::max())
        return static_cast<float>(*value);
    return static_cast<float>(AtoF(defaultText));
}

// An int setting that is wholly an integer: anything else ("1e9", which atoi
// reads as 1) reads as the key's default, and so does a window extent that no
// window can have or use (see KeyCatalogue.h).
int32_t IntSetting(const std::string& text, const SettingKey& entry)
{
    const std::optional<int32_t> value = WholeAtoI(text);
    if (!value || !IsUsableWindowExtent(entry.name, *value))
        return AtoI(entry.defaultText);
    return *value;
}

void StoreSetting(PYMProfile& profile, const CIniFile& file, const std::string& section, const std::string& key,
                  const SettingKey& entry)
{
    // The parameter key is the name in the file and the maps, entry the catalogue's description;
    // they differ for display keys, as in "DisplayZoom2" and "DisplayZoom%d". An absent key yields
    // the default text, which then goes through the same parsing as text from the file.
    std::string text = file.GetValue(section, key, entry.defaultText);
    switch (entry.type) {
    // As an int setting is read: "yes" or "true" is no number and reads as the default.
    case SettingType::Bool: profile.SetBool(key, WholeAtoI(text).value_or(AtoI(entry.defaultText)) != 0); break;
    case SettingType::Int: profile.SetInt(key, IntSetting(text, entry)); break;
    case SettingType::Float: profile.SetFloat(key, FloatSetting(text, entry.defaultText)); break;
    case SettingType::String: profile.SetString(key, std::move(text)); break;
    case SettingType::List: {
        std::vector<std::string> items;
        // The reverse of the JoinStrings call with "|" in SaveLoadedProfile, so an item that
        // itself contains '|' comes back as more than one.
        SplitByChars(text, items, 0, "|");
        profile.SetStringList(key, std::move(items));
        break;
    }
    }
}

}  // namespace

bool PYMProfile::LoadSessionProfile(const std::string& name)
{
    // The file as it stands: upgrading it and taking passwords out of it are
    // the business of ReadIniFile (start-up and the transfer dialogs), and a
    // load writes nothing.
    ini->Clear();
    const bool loaded = ini->Load();
    if (!loaded && ini->GetLoadOutcome() == IniLoadOutcome::NoSections) {
        // As at start-up: "Default" is offered until the user saves.
        AddStarterProfiles(*ini, defaultColors);
    } else if (!loaded || !SettingsFileVersion(*ini)) {
        // This return and the next come before the maps are touched: the profile loaded earlier
        // keeps its name and values, though the file object already holds the new read.
        lastError = ReadFailureMessage(*ini, ReadFailureAction::LoadProfile);
        return false;
    }
    if (ini->FindSection(name) < 0) {
        lastError = "Specified profile not found in INI file!";
        return false;
    }
    sessionProfileName = name;
    SetModified(false);

    // Without this, keys of the profile loaded before would linger, for example those of display 5
    // when the new profile has two displays, and the next save would write them into the new
    // profile's section.
    boolValues.clear();
    intValues.clear();
    floatValues.clear();
    stringValues.clear();
    listValues.clear();

    for (const SettingKey& entry : SettingsKeyCatalogue::ProfileKeys())
        StoreSetting(*this, *ini, name, entry.name, entry);
    // A profile always opens at least one display, and a count from a damaged
    // file must not open thousands.
    int displayCount = ClampDisplayCount(intValues["DisplayCount"]);
    // The corrected count goes back into the map so that later readers and the next save see the
    // number of displays loaded here: 0 becomes 1, 5000 becomes 16.
    intValues["DisplayCount"] = displayCount;
    for (int display = 1; display <= displayCount; ++display) {
        for (const SettingKey& entry : SettingsKeyCatalogue::DisplayKeys())
            StoreSetting(*this, *ini, name, SettingsKeyCatalogue::DisplayKey(entry.name, display), entry);
    }
    // Set after the loops so that it overrides any password text they may have stored.
    // RecallPassword tries the session's unsaved passwords, then the file object, then the secret
    // store.
    stringValues["Password"] = RecallPassword(name);
    ParseVFRCodes();
    return true;
}

namespace {

// The catalogue's default of a display key, for keys the store lacks.
const std::string& DisplayKeyDefault(const char* format)
{
    for (const SettingKey& entry : SettingsKeyCatalogue::DisplayKeys()) {
        if (entry.name == format)
            return entry.defaultText;
    }
    static const std::string none;
    return none;
}

}  // namespace

DisplaySettings PYMProfile::GetDisplayLayout(int display) const
{
    auto key = [display](const char* format) { return SettingsKeyCatalogue::DisplayKey(format, display); };
    auto getInt = [&](const char* format) {
        // The look-ups use find rather than the public getters, which insert absent keys and
        // cannot be called from a const method. For display 2, "DisplayLocX%d" is looked up as
        // "DisplayLocX2".
        auto found = intValues.find(key(format));
        return found != intValues.end() ? found->second : AtoI(DisplayKeyDefault(format));
    };
    auto getBool = [&](const char* format) {
        auto found = boolValues.find(key(format));
        return found != boolValues.end() ? found->second : AtoI(DisplayKeyDefault(format)) != 0;
    };
    // Single precision, as the store keeps it.
    auto getFloat = [&](const char* format) {
        auto found = floatValues.find(key(format));
        // The default is narrowed to float before it is widened again, so a display gets the same
        // number whether its key was loaded or is absent: 0.1 gives about 0.1000000015 either way.
        return static_cast<double>(found != floatValues.end() ? found->second
                                                               : static_cast<float>(AtoF(DisplayKeyDefault(format))));
    };
    auto getString = [&](const char* format) {
        auto found = stringValues.find(key(format));
        return found != stringValues.end() ? found->second : DisplayKeyDefault(format);
    };
    auto getList = [&](const char* format) {
        auto found = listValues.find(key(format));
        return found != listValues.end() ? found->second : std::vector<std::string>{};
    };
    DisplaySettings record;
    record.left = getInt("DisplayLocX%d");
    record.top = getInt("DisplayLocY%d");
    record.width = getInt("DisplayWidth%d");
    record.height = getInt("DisplayHeight%d");
    record.maximized = getBool("DisplayMaximized%d");
    // No key holds this state. SaveLoadedProfile skips the place, size and maximized keys of a
    // minimized display, so a minimized window does not overwrite the placement stored for it
    // earlier.
    record.minimized = false;
    record.centerLon = getFloat("DisplayCenterLon%d");
    record.centerLat = getFloat("DisplayCenterLat%d");
    record.ringLon = getFloat("DisplayRingLon%d");
    record.ringLat = getFloat("DisplayRingLat%d");
    record.zoom = getFloat("DisplayZoom%d");
    record.mode = getInt("DisplayMode%d");
    record.sectorFile = getString("DisplaySectorFile%d");
    record.toggles = getInt("DisplayToggles%d");
    record.visibleSIDs = getList("VisibleSIDs%d");
    record.visibleSTARs = getList("VisibleSTARs%d");
    record.visibleFixes = getList("VisibleFixes%d");
    record.visibleVORs = getList("VisibleVORs%d");
    record.visibleNDBs = getList("VisibleNDBs%d");
    record.visibleAirports = getList("VisibleAirports%d");
    record.visibleCenterlines = getList("VisibleCenterlines%d");
    record.visibleAirways = getList("VisibleAirways%d");
    record.colorProfile = getString("ColorProfile%d");
    record.airspaceFloor = getInt("AirspaceFloor%d");
    record.airspaceCeiling = getInt("AirspaceCeiling%d");
    record.showTargetsAboveCeiling = getBool("ShowTargetsAboveCeiling%d");
    record.showTagsAboveCeiling = getBool("ShowTagsAboveCeiling%d");
    record.showTargetsBelowFloor = getBool("ShowTargetsBelowFloor%d");
    record.showTagsBelowFloor = getBool("ShowTagsBelowFloor%d");
    record.cameraLon = getFloat("DisplayCameraLon%d");
    record.cameraLat = getFloat("DisplayCameraLat%d");
    record.cameraAlt = getInt("DisplayCameraAlt%d");
    record.terrainAlt = getInt("DisplayTerrainAlt%d");
    return record;
}
