#include "settings/PYMProfile.h"

#include "platform/DataFolder.h"
#include "util/DisplayServices.h"
#include "util/Text.h"

PYMProfile* gProfile = nullptr;

PYMProfile::PYMProfile()
    : ini(std::make_unique<CIniFile>(DataFilePath("PYM.ini"))),
      obsoleteKeys{"AutoAddStrips",     "ColorTracked",      "ColorUntracked",    "ColorLDB",
                   "ColorFiltered",     "ColorHandoff",      "ColorConflict",     "ColorEmergency",
                   "ColorCoasting",     "ColorRangeRings",   "ColorRadioText",    "ColorVOR",
                   "ColorNDB",          "ColorFix",          "ColorAirport",      "ColorHighAirway",
                   "ColorLowAirway",    "ColorARTCCBound",   "ColorLowBound",     "ColorHighBound",
                   "ColorBackground",   "ColorRunway",       "ColorCenterlines",  "ColorSID",
                   "ColorSTAR",         "ColorSelected",     "ColorPrimaryTarget", "ColorHistoryTrail",
                   "ColorAnchorLines",  "ColorToolLines",    "ColorStickyText",   "ColorStickyBorder",
                   "AirspaceFloor",     "AirspaceCeiling",   "ColorOceanicTracks", "HideFilteredTarget",
                   "HideFilteredTag"}
{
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
