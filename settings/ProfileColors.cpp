// Colour profiles of the settings store: the default colour table, look-ups
// and the operations that create, copy, rename and delete profiles.
#include "settings/PYMProfile.h"

#include "settings/KeyCatalogue.h"
#include "settings/SettingsFile.h"
#include "util/DisplayServices.h"
#include "util/Text.h"

// These keys also decide what is read from a colour section: ReadColorProfiles asks for the keys
// of defaultColors, which starts as this table. A colour missing here is not loaded unless
// GetColor or GetDisplayColor added its key first.
PYMProfile::ColorProfile DefaultColorTable()
{
    return {
        {"ColorTracked", 0x00FF00},       {"ColorUntracked", 0x008000},        {"ColorLDB", 0x008000},
        {"ColorFiltered", 0x004000},      {"ColorHandoff", 0xFF0000},          {"ColorConflict", 0x0000FF},
        {"ColorEmergency", 0x0000FF},     {"ColorCoasting", 0x0000FF},         {"ColorRangeRings", 0x0A0A0A},
        {"ColorVOR", 0x002E5B},           {"ColorNDB", 0x000062},              {"ColorFix", 0x002B2B},
        {"ColorAirport", 0x001C00},       {"ColorHighAirway", 0x001C55},       {"ColorLowAirway", 0x002B2B},
        {"ColorARTCCBound", 0x313131},    {"ColorLowBound", 0x000080},         {"ColorHighBound", 0x004000},
        {"ColorBackground", 0x000000},    {"ColorRunway", 0x005500},           {"ColorCenterlines", 0x004040},
        {"ColorSID", 0x003500},           {"ColorSTAR", 0x008000},             {"ColorSelected", 0x00FFFF},
        {"ColorPositionSymbol", 0x008000}, {"ColorTargetSymbol", 0x008000},    {"ColorPrimaryTarget", 0x008000},
        {"ColorHistoryTrail", 0x004000},  {"ColorAnchorLines", 0x008080},      {"ColorVectorLine", 0x008000},
        {"ColorToolLines", 0x00FFFF},     {"ColorOceanicTracksWest", 0x808000}, {"ColorOceanicTracksEast", 0x804000},
        {"ColorStickyText", 0x969696},    {"ColorStickyBorder", 0x404080},
    };
}

std::map<std::string, PYMProfile::ColorProfile>::iterator PYMProfile::FindColorProfile(const std::string& name)
{
    auto exact = colorProfiles.find(name);
    if (exact != colorProfiles.end())
        return exact;
    // An exact match above wins; otherwise each stored name is folded and compared, so "night"
    // finds "Night".
    std::string folded = CIniFile::FoldCase(name);
    for (auto it = colorProfiles.begin(); it != colorProfiles.end(); ++it) {
        if (CIniFile::FoldCase(it->first) == folded)
            return it;
    }
    return colorProfiles.end();
}

std::map<std::string, PYMProfile::ColorProfile>::const_iterator PYMProfile::FindColorProfile(
    const std::string& name) const
{
    return const_cast<PYMProfile*>(this)->FindColorProfile(name);
}

uint32_t PYMProfile::GetColor(const std::string& profileName, const std::string& key)
{
    auto profile = FindColorProfile(profileName);
    if (profile == colorProfiles.end())
        return 0xFFFFFF;
    auto color = profile->second.find(key);
    if (color != profile->second.end())
        return color->second;
    // The key joins defaultColors as black, so from then on ReadColorProfiles reads it from each
    // section it loads and NewColorProfile hands it out.
    return defaultColors.try_emplace(key, 0).first->second;
}

uint32_t PYMProfile::GetDisplayColor(const std::string& profileName, const std::string& key)
{
    // The profile is looked up first because GetColor answers white for an unknown name, which
    // could not be told from a colour that is really white.
    if (FindColorProfile(profileName) != colorProfiles.end())
        return GetColor(profileName, key);
    if (FindColorProfile("Default") != colorProfiles.end())
        return GetColor("Default", key);
    return defaultColors.try_emplace(key, 0).first->second;
}

void PYMProfile::SetColor(const std::string& profileName, const std::string& key, uint32_t color)
{
    auto profile = FindColorProfile(profileName);
    // The look-up ignores case so that "night" changes an existing "Night" and no second entry
    // arises that would share its section. A profile created here holds just this one key;
    // GetColor fills in the rest from the defaults.
    if (profile == colorProfiles.end())
        profile = colorProfiles.try_emplace(profileName).first;
    profile->second[key] = color;
}

void PYMProfile::GetColorProfileNames(std::vector<std::string>& names) const
{
    names.clear();
    for (const auto& [name, colors] : colorProfiles)
        names.push_back(name);
}

bool PYMProfile::HasColorProfile(const std::string& name) const
{
    return FindColorProfile(name) != colorProfiles.end();
}

std::string PYMProfile::FreeColorProfileName(const std::string& base) const
{
    // With "Night" taken the result is "Night (2)", and with that taken too "Night (3)"; a
    // difference in case alone does not make a name free.
    if (!HasColorProfile(base))
        return base;
    // Numbers go on past 100 rather than overwrite a profile.
    for (int number = 2;; ++number) {
        std::string name = base + " (" + FormatInt(number) + ")";
        if (!HasColorProfile(name))
            return name;
    }
}

std::string PYMProfile::NewColorProfile()
{
    std::string name = FreeColorProfileName("New Color Profile");
    colorProfiles[name] = defaultColors;
    SetModified(true);
    return name;
}

std::string PYMProfile::CopyColorProfile(const std::string& source)
{
    std::string name = FreeColorProfileName("Copy of " + source);
    auto original = FindColorProfile(source);
    // An unknown source gives a profile without keys, for which GetColor returns the default
    // colours.
    ColorProfile colors = original != colorProfiles.end() ? original->second : ColorProfile{};
    colorProfiles[name] = std::move(colors);
    SetModified(true);
    return name;
}

void PYMProfile::ReplaceColorProfileReferences(const std::string& oldName, const std::string& newName)
{
    std::string folded = CIniFile::FoldCase(oldName);
    for (int i = 0; i < ini->GetSectionCount(); ++i) {
        std::string section = ini->GetSectionName(i);
        if (!IsSessionSection(section) || !IsFirstOfItsName(*ini, i))
            continue;
        // A missing count means one display, and the clamp keeps a damaged count from running the
        // loop thousands of times. References of displays beyond the count stay as they are.
        int displays = ClampDisplayCount(ini->GetInt(section, "DisplayCount", 1));
        for (int display = 1; display <= displays; ++display) {
            std::string key = SettingsKeyCatalogue::DisplayKey("ColorProfile%d", display);
            if (CIniFile::FoldCase(ini->GetValue(section, key, "")) == folded)
                ini->SetValue(section, key, newName, true);
        }
    }
}

void PYMProfile::RenameColorProfile(const std::string& oldName, const std::string& newName)
{
    auto original = FindColorProfile(oldName);
    // The comparison is exact, so a change of case alone, "night" to "Night", is carried out.
    if (original == colorProfiles.end() || original->first == newName)
        return;
    // The name and colours are taken out before erase, which ends the life of the entry that holds
    // them.
    std::string storedOldName = original->first;
    ColorProfile colors = std::move(original->second);
    colorProfiles.erase(original);
    // A profile that already had the new name (callers refuse that) is replaced
    // rather than left to share its section with the renamed one.
    auto clash = FindColorProfile(newName);
    // The old entry is already gone, so renaming "night" to "Night" does not find itself here as a
    // clash.
    if (clash != colorProfiles.end())
        colorProfiles.erase(clash);
    colorProfiles[newName] = std::move(colors);

    Display().ReplaceColorProfileOnRename(storedOldName, newName);
    ReplaceColorProfileReferences(storedOldName, newName);
    ini->DeleteSection(":CP:" + storedOldName);
    SetModified(true);
}

void PYMProfile::DeleteColorProfile(const std::string& name)
{
    auto profile = FindColorProfile(name);
    // A name without a profile is used as given, so that references to it and a leftover section
    // are still dealt with.
    std::string storedName = profile != colorProfiles.end() ? profile->first : name;
    ReplaceColorProfileReferences(storedName, "Default");
    Display().ReplaceColorProfile(storedName, "Default");
    ini->DeleteSection(":CP:" + storedName);
    if (profile != colorProfiles.end())
        colorProfiles.erase(profile);
    SetModified(true);
}

void PYMProfile::ReadColorProfiles()
{
    for (int i = 0; i < ini->GetSectionCount(); ++i) {
        std::string section = ini->GetSectionName(i);
        // A section hidden by an earlier one of the same name is never the one
        // a save writes into, so its colours are not the profile's.
        if (!IsColorProfileSection(section) || !IsFirstOfItsName(*ini, i))
            continue;
        // Drops the four characters ":CP:", so ":CP:Night" gives "Night".
        std::string name = section.substr(4);
        ColorProfile colors;
        // Walking the default table gives the profile every key of it: a colour absent from the
        // section takes its default. The casts are there because the file object deals in signed
        // integers; the save casts the other way.
        for (const auto& [key, fallback] : defaultColors)
            colors[key] = static_cast<uint32_t>(ini->GetInt(section, key, static_cast<int32_t>(fallback)));
        // An entry whose spelling differs only in case is removed first; otherwise the map would
        // hold both "night" and "Night" for one section. Profiles in memory that have no section
        // in the file stay.
        auto existing = FindColorProfile(name);
        if (existing != colorProfiles.end())
            colorProfiles.erase(existing);
        colorProfiles[name] = std::move(colors);
    }
}
