/*
 * Decides what the color profile dialogs may do, and reads and stores the colours behind their
 * swatches. Two tables divide the keys: strip colours are plain integer settings, while profile
 * colours belong to the profile named by EditedColorProfileName, which must be set before either
 * is read or stored. Storing a colour also refreshes what is drawn with it and marks the store
 * modified. The checks on buttons and renames change nothing; they return a refusal or a verdict
 * for the dialog to act on.
 */
#include "display/dialogs/ColorProfileRules.h"

#include "settings/DisplaySettings.h"
#include "settings/IniFile.h"
#include "settings/PYMProfile.h"
#include "util/DisplayServices.h"
#include "util/Text.h"
#include "util/ToolServices.h"

namespace {

// Group, label and key of each swatch. The key has to match the button's resource name as well as
// the stored colour; a key in neither table reads as white and is not stored.
const std::vector<ColorSwatch> kProfileSwatches = {
    {"Sector Data", "Background:", "ColorBackground"},
    {"Sector Data", "Range Rings:", "ColorRangeRings"},
    {"Sector Data", "Airports:", "ColorAirport"},
    {"Sector Data", "Runways:", "ColorRunway"},
    {"Sector Data", "Centerlines:", "ColorCenterlines"},
    {"Sector Data", "Fixes:", "ColorFix"},
    {"Sector Data", "VORs:", "ColorVOR"},
    {"Sector Data", "NDBs:", "ColorNDB"},
    {"Sector Data", "Low Airways:", "ColorLowAirway"},
    {"Sector Data", "High Airways:", "ColorHighAirway"},
    {"Sector Data", "ARTCC Boundaries:", "ColorARTCCBound"},
    {"Sector Data", "Low Boundaries:", "ColorLowBound"},
    {"Sector Data", "High Boundaries:", "ColorHighBound"},
    {"Sector Data", "SIDs:", "ColorSID"},
    {"Sector Data", "STARs:", "ColorSTAR"},
    {"Aircraft Datablocks", "Selected:", "ColorSelected"},
    {"Aircraft Datablocks", "Tracked:", "ColorTracked"},
    {"Aircraft Datablocks", "Untracked:", "ColorUntracked"},
    {"Aircraft Datablocks", "Handoff:", "ColorHandoff"},
    {"Aircraft Datablocks", "Limited Data Block:", "ColorLDB"},
    {"Aircraft Datablocks", "Filtered:", "ColorFiltered"},
    {"Aircraft Datablocks", "In Conflict:", "ColorConflict"},
    {"Aircraft Datablocks", "Emergency:", "ColorEmergency"},
    {"Aircraft Datablocks", "Coasting:", "ColorCoasting"},
    {"Aircraft Targets", "Position Symbol:", "ColorPositionSymbol"},
    {"Aircraft Targets", "Target Symbol:", "ColorTargetSymbol"},
    {"Aircraft Targets", "Primary Target:", "ColorPrimaryTarget"},
    {"Aircraft Targets", "History Trail:", "ColorHistoryTrail"},
    {"Misc", "Anchor Lines:", "ColorAnchorLines"},
    {"Misc", "Tool Lines:", "ColorToolLines"},
    {"Misc", "Vector Lines:", "ColorVectorLine"},
    {"Sticky Notes", "Text:", "ColorStickyText"},
    {"Sticky Notes", "Border:", "ColorStickyBorder"},
};

// No key here also appears in the profile table, so the order in which the two tables are tested
// does not change the result.
const std::vector<ColorSwatch> kStripSwatches = {
    {"Colors", "Arrivals:", "ColorStripArrivals"},   {"Colors", "Departures:", "ColorStripDepartures"},
    {"Colors", "Overflights:", "ColorStripOverflights"}, {"Colors", "Local Traffic:", "ColorStripLocal"},
    {"Colors", "VFR:", "ColorStripVFR"},             {"Colors", "Separators:", "ColorStripSeparators"},
};

// The display lists drawn in each map colour; a colour drawn each frame
// needs none rebuilt.
struct ColorLists {
    const char* key;
    uint32_t mask;
};
// All 32 bits set, so a rebuild with this mask covers every list that has a bit.
constexpr uint32_t kAllLists = 0xFFFFFFFF;
// The background is absent because StoreSwatchColor passes it to the displays by a call of its
// own.
constexpr ColorLists kColorLists[] = {
    {"ColorRangeRings", DisplayToggles::RangeRings},
    {"ColorAirport", DisplayToggles::Airports},
    {"ColorRunway", DisplayToggles::Runways},
    {"ColorCenterlines", DisplayToggles::Centerlines},
    {"ColorFix", DisplayToggles::Fixes},
    {"ColorVOR", DisplayToggles::VORs},
    {"ColorNDB", DisplayToggles::NDBs},
    {"ColorLowAirway", DisplayToggles::LowAirways},
    {"ColorHighAirway", DisplayToggles::HighAirways},
    {"ColorARTCCBound", DisplayToggles::ARTCCBoundaries},
    {"ColorLowBound", DisplayToggles::LowBoundaries},
    {"ColorHighBound", DisplayToggles::HighBoundaries},
    // SID and STAR diagrams have no bit of their own.
    {"ColorSID", kAllLists},
    {"ColorSTAR", kAllLists},
};

bool IsProfileSwatchKey(const std::string& key)
{
    for (const ColorSwatch& swatch : kProfileSwatches) {
        if (key == swatch.key)
            return true;
    }
    return false;
}

DialogRefusal ErrorBox(std::string text)
{
    return {std::move(text), "Error", MessageIcon::Error};
}

}  // namespace

const std::vector<ColorSwatch>& ColorProfileSwatches()
{
    return kProfileSwatches;
}

const std::vector<ColorSwatch>& StripColorSwatches()
{
    return kStripSwatches;
}

bool IsStripColorKey(const std::string& key)
{
    for (const ColorSwatch& swatch : kStripSwatches) {
        if (key == swatch.key)
            return true;
    }
    return false;
}

// One name shared by the whole program. It is returned by reference so that the dialogs can assign
// it, and later colour reads and writes follow the change at once.
std::string& EditedColorProfileName()
{
    static std::string name;
    return name;
}

// Lives as long as the program, so changes made through the reference last from one use to the
// next; nothing here saves them.
std::array<uint32_t, 16>& CustomColors()
{
    static std::array<uint32_t, 16> colors{};
    return colors;
}

uint32_t ColorForControl(PYMProfile& profile, const std::string& key)
{
    uint32_t color = 0xFFFFFF;
    if (IsStripColorKey(key))
        color = static_cast<uint32_t>(profile.GetInt(key));
    else if (IsProfileSwatchKey(key))
        color = profile.GetColor(EditedColorProfileName(), key);
    // Keeps the low 24 bits: 0xFF123456 becomes 0x123456, and a stored -1 reads as white.
    return color & 0xFFFFFF;
}

void StoreSwatchColor(PYMProfile& profile, const std::string& key, uint32_t color)
{
    // Masked before storing, so the value also fits the signed integer used for strip colours.
    color &= 0xFFFFFF;
    if (IsStripColorKey(key)) {
        profile.SetInt(key, static_cast<int32_t>(color));
        Tools().RedrawStripBay();
    } else if (IsProfileSwatchKey(key)) {
        const std::string& name = EditedColorProfileName();
        // The colour must be in the store before the displays are told, so that lists rebuilt
        // below can pick up the new value.
        profile.SetColor(name, key, color);
        if (key == "ColorBackground")
            Display().SetBackgroundColorAll(name, color);
        // For "ColorFix" only the fixes are rebuilt; for "ColorSID" every list is. A key without
        // an entry, such as "ColorTracked", matches nothing and rebuilds nothing.
        for (const ColorLists& lists : kColorLists) {
            if (key == lists.key)
                Display().RebuildDisplayListsAll(lists.mask);
        }
    } else {
        // An unknown key leaves before SetModified, so the store is not marked as changed when
        // nothing was stored.
        return;
    }
    profile.SetModified(true);
}

// The whole name must consist of word characters and blanks, at least one of them: "Approach 2"
// passes, "A-B" fails on the hyphen.
bool IsValidColorProfileName(const std::string& name)
{
    return RegexFullMatch(name, "^[\\w ]+$", 64);
}

// Both sides are case-folded, so "DEFAULT" is protected like "Default".
bool IsDefaultColorProfileName(const std::string& name)
{
    return CIniFile::FoldCase(name) == CIniFile::FoldCase("Default");
}

// An empty result means the action may go ahead. The tests run in order and the first that applies
// gives the message, so Copy on a full list reports the limit even when nothing is selected.
std::optional<DialogRefusal> RefuseColorProfileAction(ColorProfileAction action, size_t profileCount,
                                                      const std::optional<std::string>& selected)
{
    switch (action) {
    case ColorProfileAction::Add:
        // At the limit itself the action is already refused, because it would add one more
        // profile.
        if (profileCount >= kMaxColorProfiles)
            return ErrorBox("You have reached the maximum number of color profiles.");
        return std::nullopt;
    case ColorProfileAction::Copy:
        if (profileCount >= kMaxColorProfiles)
            return ErrorBox("You have reached the maximum number of color profiles.");
        if (!selected)
            return ErrorBox("You must first select a color profile to copy.");
        return std::nullopt;
    case ColorProfileAction::Modify:
        if (!selected)
            return ErrorBox("You must first select a color profile to modify.");
        return std::nullopt;
    case ColorProfileAction::Delete:
        if (!selected)
            return ErrorBox("You must first select a color profile to delete.");
        // Comes before the count test, so when the default profile is the only one left the
        // message is about the default, not about the last profile. It is built by hand because
        // ErrorBox has no warning icon.
        if (IsDefaultColorProfileName(*selected))
            return DialogRefusal{"The default color profile cannot be deleted.", "Error", MessageIcon::Warning};
        if (profileCount == 1)
            return ErrorBox("You cannot delete the last color profile!");
        return std::nullopt;
    }
    // Reached only by a value outside the four actions, which is not refused.
    return std::nullopt;
}

ColorProfileRename CheckColorProfileRename(const PYMProfile& profile, const std::string& oldName,
                                           const std::string& newName)
{
    // Must come first: the profile's own name is in the store, so HasColorProfile would report it
    // as taken and OK would refuse an untouched name.
    if (newName == oldName)
        return ColorProfileRename::Unchanged;
    if (profile.HasColorProfile(newName))
        return ColorProfileRename::NameExists;
    // "Default" keeps its name; its box is read-only, so only a name that
    // reached the dialog another way could get here.
    if (!IsValidColorProfileName(newName) || IsDefaultColorProfileName(oldName))
        return ColorProfileRename::InvalidName;
    return ColorProfileRename::Rename;
}

// Meant for the two refusing verdicts only, since any value but NameExists gets the invalid name
// text.
DialogRefusal RenameRefusal(ColorProfileRename check)
{
    if (check == ColorProfileRename::NameExists)
        return ErrorBox("A color profile already exists with the name you entered.");
    return ErrorBox("Invalid profile name. It must consist of only letters, numbers, underscores and spaces. "
                    "Maximum length is 64 characters.");
}
