/*
 * Brings the content of an older settings file up to the current format and supplies the built-in
 * colour profiles. ConvertSettingsFile picks the steps by version number, and each step rewrites
 * keys in the CIniFile it is given; none of them calls Save, so writing the result is left to the
 * caller. The steps share one pattern: read the old key, write its replacements, and only then
 * delete it. The order matters, because a read after the deletion would yield the fallback.
 */
#include "settings/ProfileUpgrade.h"

#include <algorithm>

#include "settings/IniFile.h"
#include "settings/KeyCatalogue.h"
#include "settings/PYMProfile.h"
#include "settings/SettingsFile.h"
#include "util/MessageBox.h"
#include "util/Text.h"

namespace {

// Lies outside the colour values, which run from 0 to 0xFFFFFF. The table uses a signed 64-bit
// type so that this mark cannot be confused with any 32-bit colour.
constexpr int64_t kNotWritten = -1;

// One colour key with its value in each of the four built-in profiles. A column set to kNotWritten
// leaves the key out of that profile: ColorLeaderLine is written for the last column only.
struct BuiltInRow {
    const char* key;
    int64_t parkAir, starsR13, starsR14, taaats;
};

// The built-in colour profiles, in the order their keys are written.
constexpr BuiltInRow kBuiltInRows[] = {
    {"ColorARTCCBound", 0xB4B4B4, 0x313131, 0x313131, 0x313131},
    {"ColorAirport", 0xBEB4B4, 0x001C00, 0x001C00, 0x5B5B5B},
    {"ColorAnchorLines", 0xD2D2D2, 0x008080, 0x008080, 0xB4E6FF},
    {"ColorBackground", 0x322828, 0x000000, 0x000000, 0x949494},
    {"ColorCenterlines", 0x322828, 0x004040, 0x004040, 0x4D4D4D},
    {"ColorCoasting", 0xB4B4B4, 0x0000FF, 0x0000FF, 0x373737},
    {"ColorConflict", 0x4650E6, 0x0000FF, 0x0000FF, 0x00FFFF},
    {"ColorEmergency", 0x4650E6, 0x0000FF, 0x0000FF, 0x2E2EC8},
    {"ColorFiltered", 0xF0F0F0, 0x004000, 0x004000, 0x000000},
    {"ColorFix", 0xC8C3B4, 0x002B2B, 0x002B2B, 0x5B5B5B},
    {"ColorHandoff", 0xF0F0F0, 0xFF0000, 0xFF0000, 0x69CDFF},
    {"ColorHighAirway", 0x82AA55, 0x001C55, 0x001C55, 0x7D7D7D},
    {"ColorHighBound", 0x4650E6, 0x004000, 0x004000, 0xB1B291},
    {"ColorHistoryTrail", 0xB4B4B4, 0x009B00, 0xFF0A0A, 0x90BE90},
    {"ColorLDB", 0xF0F0F0, 0x006E00, 0x006E00, 0x000000},
    {"ColorLeaderLine", kNotWritten, kNotWritten, kNotWritten, 0xAFE6AF},
    {"ColorLowAirway", 0x0C8585, 0x002B2B, 0x002B2B, 0x7D7D7D},
    {"ColorLowBound", 0xB4B4B4, 0x000080, 0x000080, 0x5B5B5B},
    {"ColorNDB", 0xC8C3B4, 0x000062, 0x000062, 0x5B5B5B},
    {"ColorOceanicTracksWest", 0x808000, 0x808000, 0x808000, 0x808000},
    {"ColorOceanicTracksEast", 0x804000, 0x804000, 0x804000, 0x804000},
    {"ColorPositionSymbol", 0xF0F0F0, 0xFFFFFF, 0x00F000, kNotWritten},
    {"ColorPrimaryTarget", 0xF0F0F0, 0x00DCDC, 0x00C800, 0xAFE6AF},
    {"ColorRangeRings", 0x464646, 0x0A0A0A, 0x0A0A0A, 0x606060},
    {"ColorRunway", 0x322828, 0x005500, 0x005500, 0xA00000},
    {"ColorSID", 0xC8D2F0, 0x003500, 0x003500, 0xC4ABC4},
    {"ColorSTAR", 0xC8D2F0, 0x008000, 0x008000, 0xC4ABC4},
    {"ColorSelected", 0xF0F0F0, 0x00FFFF, 0x00FFFF, 0xFFFFFF},
    {"ColorStickyBorder", 0x506432, 0x404080, 0x404080, 0x808080},
    {"ColorStickyText", 0x506432, 0x969696, 0x969696, 0x25F1FC},
    {"ColorTargetSymbol", 0xF0F0F0, 0x00D200, 0xE10A0A, 0xAFE6AF},
    {"ColorToolLines", 0xF0F0F0, 0x00FFFF, 0x00FFFF, 0xB4E6FF},
    {"ColorTracked", 0xF0F0F0, 0x00A500, 0xFFFFFF, 0xAFE6AF},
    {"ColorUntracked", 0xF0F0F0, 0x00A500, 0x00A500, 0xBC0000},
    {"ColorVOR", 0xC8C3B4, 0x002E5B, 0x002E5B, 0x5B5B5B},
    {"ColorVectorLine", 0xF0F0F0, 0x008000, 0x008000, 0xAFE6AF},
};

std::vector<BuiltInColorProfile> BuildBuiltIns()
{
    // The order of these names must match the order of the values array below, since both are
    // reached by the same index.
    std::vector<BuiltInColorProfile> profiles = {{"Park Air", {}}, {"STARS R13", {}}, {"STARS R14", {}}, {"TAAATS", {}}};
    for (const BuiltInRow& row : kBuiltInRows) {
        const int64_t values[] = {row.parkAir, row.starsR13, row.starsR14, row.taaats};
        for (size_t i = 0; i < profiles.size(); ++i) {
            // The mark has to be caught before the cast, which would turn -1 into 0xFFFFFFFF and
            // store it as a colour.
            if (values[i] != kNotWritten)
                profiles[i].colors.emplace_back(row.key, static_cast<uint32_t>(values[i]));
        }
    }
    return profiles;
}

// The session profiles a conversion touches: not "Default" (exact case), and
// each section once, since a later section of the same name is never reached
// by name and converting the first twice would undo the first conversion.
std::vector<std::string> ConvertibleProfiles(const CIniFile& file)
{
    // The names are collected before any conversion starts, so callers may add sections to the
    // file while they go through the list.
    std::vector<std::string> names;
    for (int i = 0; i < file.GetSectionCount(); ++i) {
        std::string name = file.GetSectionName(i);
        if (IsSessionSection(name) && name != "Default" && IsFirstOfItsName(file, i))
            names.push_back(std::move(name));
    }
    return names;
}

int DisplayCountOf(const CIniFile& file, const std::string& section)
{
    // A profile without the key counts as having one display, and the clamp keeps an odd value in
    // the file from driving the loops over displays.
    return ClampDisplayCount(file.GetInt(section, "DisplayCount", 1));
}

std::string DisplayKey(const char* format, int display)
{
    return SettingsKeyCatalogue::DisplayKey(format, display);
}

// The colour key that a version-1 profile kept a colour under.
std::string Version1ColorKey(const std::string& key)
{
    // Three later colours came from one old key, so all three start out with the value of
    // ColorPrimaryTarget. Other keys are looked up under their own name.
    if (key == "ColorVectorLine" || key == "ColorPositionSymbol" || key == "ColorTargetSymbol")
        return "ColorPrimaryTarget";
    return key;
}

// The values follow the sorted order of the map, so the same index means the same key in every set
// and two sets can be compared as a whole. A missing key takes its default, which makes a profile
// without the key equal to one that spells the default out.
std::vector<int32_t> Version1ColorSet(const CIniFile& file, const std::string& section,
                                      const std::map<std::string, uint32_t>& defaultColors)
{
    std::vector<int32_t> colors;
    for (const auto& [key, fallback] : defaultColors)
        colors.push_back(file.GetInt(section, Version1ColorKey(key), static_cast<int32_t>(fallback)));
    return colors;
}

std::string ConvertFromVersion1(CIniFile& file, const std::map<std::string, uint32_t>& defaultColors)
{
    // Holds each distinct set of colours once. Its position plus one is the number in the
    // "Imported" name.
    std::vector<std::vector<int32_t>> colorSets;
    for (const std::string& profile : ConvertibleProfiles(file)) {
        bool autoAdd = file.GetBool(profile, "AutoAddStrips", false);
        file.SetBool(profile, "AutoAddStripsArr", autoAdd);
        file.SetBool(profile, "AutoAddStripsDep", file.GetBool(profile, "AutoAddStrips", false));
        file.DeleteKey(profile, "AutoAddStrips");
        file.DeleteKey(profile, "ColorRadioText");

        std::vector<int32_t> colors = Version1ColorSet(file, profile, defaultColors);
        // Profiles with equal colours share one colour profile. If three profiles have the sets X,
        // Y and X, the first creates "Imported 1", the second "Imported 2", and the third finds X
        // at position 0 and uses "Imported 1" again.
        auto same = std::find(colorSets.begin(), colorSets.end(), colors);
        std::string colorProfile;
        if (same != colorSets.end()) {
            colorProfile = "Imported " + FormatInt(same - colorSets.begin() + 1);
        } else {
            colorSets.push_back(colors);
            colorProfile = "Imported " + FormatInt(static_cast<int64_t>(colorSets.size()));
            std::string section = ":CP:" + colorProfile;
            file.AddSection(section);
            // The index moves in step with the map, the same order in which Version1ColorSet
            // filled the vector.
            size_t index = 0;
            for (const auto& entry : defaultColors)
                file.SetInt(section, entry.first, colors[index++]);
        }
        // The colours may go only now that the set has been read from the profile. This runs for
        // shared sets as well, since the session then refers to the colour profile instead.
        for (const auto& entry : defaultColors)
            file.DeleteKey(profile, entry.first);

        int displays = DisplayCountOf(file, profile);
        // The old format had one set of colours for the whole session, so every display gets the
        // same colour profile.
        for (int display = 1; display <= displays; ++display)
            file.SetValue(profile, DisplayKey("ColorProfile%d", display), colorProfile, true);
        // The single floor and ceiling are repeated for each display, with 0 where the old key is
        // missing. With two displays, a floor of 50 becomes AirspaceFloor1 and AirspaceFloor2,
        // both 50.
        for (int display = 1; display <= displays; ++display) {
            file.SetInt(profile, DisplayKey("AirspaceFloor%d", display), file.GetInt(profile, "AirspaceFloor", 0));
            file.SetInt(profile, DisplayKey("AirspaceCeiling%d", display), file.GetInt(profile, "AirspaceCeiling", 0));
        }
        file.DeleteKey(profile, "AirspaceFloor");
        file.DeleteKey(profile, "AirspaceCeiling");
    }

    // Besides the imported sets, the file receives a default profile made from defaultColors and
    // then the four built-in ones.
    file.AddSection(":CP:Default");
    for (const auto& [key, color] : defaultColors)
        file.SetInt(":CP:Default", key, static_cast<int32_t>(color));
    for (const BuiltInColorProfile& builtIn : BuiltInColorProfiles()) {
        std::string section = ":CP:" + builtIn.name;
        file.AddSection(section);
        for (const auto& [key, color] : builtIn.colors)
            file.SetInt(section, key, static_cast<int32_t>(color));
    }
    return "Your INI file has been updated to the latest format. A color profile has\r\n"
           "been created for each unique set of colors in the file. You can edit,\r\n"
           "rename, or delete these color profiles by choosing \"Color Profiles...\"\r\n"
           "from the \"Settings\" menu.";
}

void ConvertFromVersion2(CIniFile& file, const std::map<std::string, uint32_t>& defaultColors)
{
    // The value for a colour profile without the old key; it is 0 when defaultColors does not know
    // the name either.
    auto fallback = [&defaultColors](const char* key) {
        auto found = defaultColors.find(key);
        return found != defaultColors.end() ? static_cast<int32_t>(found->second) : 0;
    };
    for (int i = 0; i < file.GetSectionCount(); ++i) {
        std::string section = file.GetSectionName(i);
        // A repeated section name has to be skipped: access by name would lead to the first
        // section again, where ColorOceanicTracks is already deleted, and the converted values
        // would be replaced by the fallbacks.
        if (!IsColorProfileSection(section) || !IsFirstOfItsName(file, i))
            continue;
        // West and East both take the one old colour, so the key is deleted only after the second
        // read.
        file.SetInt(section, "ColorOceanicTracksWest",
                    file.GetInt(section, "ColorOceanicTracks", fallback("ColorOceanicTracksWest")));
        file.SetInt(section, "ColorOceanicTracksEast",
                    file.GetInt(section, "ColorOceanicTracks", fallback("ColorOceanicTracksEast")));
        file.DeleteKey(section, "ColorOceanicTracks");
    }
}

std::string ConvertFromVersion3(CIniFile& file)
{
    for (const std::string& profile : ConvertibleProfiles(file)) {
        // The meaning is turned round, from hiding to showing. A missing key counts as not hidden
        // and therefore gives true.
        bool showTargets = !file.GetBool(profile, "HideFilteredTarget", false);
        bool showTags = !file.GetBool(profile, "HideFilteredTag", false);
        int displays = DisplayCountOf(file, profile);
        // One old switch covered both limits, so its value goes to the keys above the ceiling and
        // below the floor alike. HideFilteredTarget set with two displays writes false to four
        // keys: ShowTargetsAboveCeiling1 and 2, and ShowTargetsBelowFloor1 and 2.
        for (int display = 1; display <= displays; ++display) {
            file.SetBool(profile, DisplayKey("ShowTargetsAboveCeiling%d", display), showTargets);
            file.SetBool(profile, DisplayKey("ShowTagsAboveCeiling%d", display), showTags);
            file.SetBool(profile, DisplayKey("ShowTargetsBelowFloor%d", display), showTargets);
            file.SetBool(profile, DisplayKey("ShowTagsBelowFloor%d", display), showTags);
        }
        file.DeleteKey(profile, "HideFilteredTarget");
        file.DeleteKey(profile, "HideFilteredTag");
    }
    return "Your INI file has been updated to the latest format.";
}

}  // namespace

// Built on the first call and kept until the program ends, so the reference stays valid.
const std::vector<BuiltInColorProfile>& BuiltInColorProfiles()
{
    static const std::vector<BuiltInColorProfile> profiles = BuildBuiltIns();
    return profiles;
}

// The returned text tells the user what was done. An empty text means that the version has no
// conversion here and the file was left alone.
std::string ConvertSettingsFile(CIniFile& file, int version, const std::map<std::string, uint32_t>& defaultColors)
{
    switch (version) {
    case 1: return ConvertFromVersion1(file, defaultColors);
    // Version 2 takes two steps: the first changes colour profiles, the second session profiles,
    // and the text comes from the second.
    case 2: ConvertFromVersion2(file, defaultColors); return ConvertFromVersion3(file);
    case 3: return ConvertFromVersion3(file);
    default: return {};
    }
}
