#include "settings/PYMProfile.h"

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
    ini->SetFileAccess(FileAccess::OwnerOnly);
}

PYMProfile::~PYMProfile() = default;

bool PYMProfile::GetBool(const std::string& key)
{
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

void StoreSetting(PYMProfile& profile, const CIniFile& file, const std::string& section, const std::string& key,
                  const SettingKey& entry)
{
    std::string text = file.GetValue(section, key, entry.defaultText);
    switch (entry.type) {
    case SettingType::Bool: profile.SetBool(key, AtoI(text) != 0); break;
    case SettingType::Int: profile.SetInt(key, AtoI(text)); break;
    case SettingType::Float: profile.SetFloat(key, static_cast<float>(AtoF(text))); break;
    case SettingType::String: profile.SetString(key, std::move(text)); break;
    case SettingType::List: {
        std::vector<std::string> items;
        SplitByChars(text, items, 0, "|");
        profile.SetStringList(key, std::move(items));
        break;
    }
    }
}

}  // namespace

bool PYMProfile::LoadSessionProfile(const std::string& name)
{
    if (!ReadSettingsFile(*ini)) {
        lastError = "Could not read and/or parse PYM.ini";
        return false;
    }
    if (ini->FindSection(name) < 0) {
        lastError = "Specified profile not found in INI file!";
        return false;
    }
    sessionProfileName = name;
    SetModified(false);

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
    intValues["DisplayCount"] = displayCount;
    for (int display = 1; display <= displayCount; ++display) {
        for (const SettingKey& entry : SettingsKeyCatalogue::DisplayKeys())
            StoreSetting(*this, *ini, name, SettingsKeyCatalogue::DisplayKey(entry.name, display), entry);
    }
    stringValues["Password"] = RecallPassword(name);
    ParseVFRCodes();
    return true;
}

DisplayLayoutRecord PYMProfile::GetDisplayLayout(int display)
{
    auto key = [display](const char* format) { return SettingsKeyCatalogue::DisplayKey(format, display); };
    DisplayLayoutRecord record;
    record.left = GetInt(key("DisplayLocX%d"));
    record.top = GetInt(key("DisplayLocY%d"));
    record.width = GetInt(key("DisplayWidth%d"));
    record.height = GetInt(key("DisplayHeight%d"));
    record.maximized = GetBool(key("DisplayMaximized%d"));
    record.minimized = false;
    record.centerLon = GetFloat(key("DisplayCenterLon%d"));
    record.centerLat = GetFloat(key("DisplayCenterLat%d"));
    record.ringLon = GetFloat(key("DisplayRingLon%d"));
    record.ringLat = GetFloat(key("DisplayRingLat%d"));
    record.zoom = GetFloat(key("DisplayZoom%d"));
    record.mode = GetInt(key("DisplayMode%d"));
    record.sectorFile = GetString(key("DisplaySectorFile%d"));
    record.toggles = GetInt(key("DisplayToggles%d"));
    record.visibleSIDs = GetStringList(key("VisibleSIDs%d"));
    record.visibleSTARs = GetStringList(key("VisibleSTARs%d"));
    record.visibleFixes = GetStringList(key("VisibleFixes%d"));
    record.visibleVORs = GetStringList(key("VisibleVORs%d"));
    record.visibleNDBs = GetStringList(key("VisibleNDBs%d"));
    record.visibleAirports = GetStringList(key("VisibleAirports%d"));
    record.visibleCenterlines = GetStringList(key("VisibleCenterlines%d"));
    record.visibleAirways = GetStringList(key("VisibleAirways%d"));
    record.colorProfile = GetString(key("ColorProfile%d"));
    record.airspaceFloor = GetInt(key("AirspaceFloor%d"));
    record.airspaceCeiling = GetInt(key("AirspaceCeiling%d"));
    record.showTargetsAboveCeiling = GetBool(key("ShowTargetsAboveCeiling%d"));
    record.showTagsAboveCeiling = GetBool(key("ShowTagsAboveCeiling%d"));
    record.showTargetsBelowFloor = GetBool(key("ShowTargetsBelowFloor%d"));
    record.showTagsBelowFloor = GetBool(key("ShowTagsBelowFloor%d"));
    record.cameraLon = GetFloat(key("DisplayCameraLon%d"));
    record.cameraLat = GetFloat(key("DisplayCameraLat%d"));
    record.cameraAlt = GetInt(key("DisplayCameraAlt%d"));
    record.terrainAlt = GetInt(key("DisplayTerrainAlt%d"));
    return record;
}
