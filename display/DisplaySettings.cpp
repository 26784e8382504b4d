#include "display/DisplaySettings.h"

#include <algorithm>
#include <cmath>

#include "settings/PYMProfile.h"

namespace DisplayToggles {

const std::vector<MenuItem>& MenuItems()
{
    static const std::vector<MenuItem> items = {
        {Airports, 115, "&Airports"},
        {Geography, 144, "&Geography"},
        {RangeRings, 114, "&Range Rings"},
        {VORs, 135, "&VORs"},
        {VORFreqs, 136, "&VOR Freqs"},
        {NDBs, 137, "&NDBs"},
        {NDBFreqs, 138, "&NDB Freqs"},
        {Fixes, 134, "&Fixes"},
        {LowAirways, 139, "&Low Airways"},
        {HighAirways, 140, "&High Airways"},
        {ARTCCBoundaries, 141, "AR&TCC Boundaries"},
        {LowBoundaries, 142, "&Low Boundaries"},
        {HighBoundaries, 143, "&High Boundaries"},
        {AirportFreqs, 133, "&Airport Freqs"},
        {ButtonBar, 113, "&Button Bar"},
        {RadioHistory, 150, "Ra&dio History"},
        {Runways, 173, "Run&ways"},
        {Centerlines, 174, "Runway &Centerlines"},
        {VORLabels, 226, "&VOR Labels"},
        {NDBLabels, 227, "&NDB Labels"},
        {FixLabels, 225, "&Fix Labels"},
        {AirportLabels, 224, "&Airport Labels"},
        {LowAirwayLabels, 228, "&Low Airway Labels"},
        {HighAirwayLabels, 229, "&High Airway Labels"},
        {AnchorLines, 230, "Anchor L&ines"},
        {Regions, 40050, "R&egions"},
        {StaticText, 40051, "&Static Text"},
        {MouseLocation, 40055, "&Mouse Location"},
    };
    return items;
}

uint32_t BitForCommand(int commandId)
{
    for (const MenuItem& item : MenuItems()) {
        if (item.commandId == commandId)
            return item.bit;
    }
    return 0;
}

}  // namespace DisplayToggles

namespace {

std::string Key(const char* name, int number)
{
    return std::string(name) + std::to_string(number);
}

// The store answers an absent key with the type's empty value; a display key
// has its own default, which the key takes in the store.
int32_t IntOr(PYMProfile& profile, const std::string& key, int32_t fallback)
{
    if (profile.IntValues().count(key) == 0)
        profile.SetInt(key, fallback);
    return profile.GetInt(key);
}

double FloatOr(PYMProfile& profile, const std::string& key, float fallback)
{
    if (profile.FloatValues().count(key) == 0)
        profile.SetFloat(key, fallback);
    return static_cast<double>(profile.GetFloat(key));
}

bool BoolOr(PYMProfile& profile, const std::string& key, bool fallback)
{
    if (profile.BoolValues().count(key) == 0)
        profile.SetBool(key, fallback);
    return profile.GetBool(key);
}

std::string StringOr(PYMProfile& profile, const std::string& key, const char* fallback)
{
    if (profile.StringValues().count(key) == 0)
        profile.SetString(key, fallback);
    return profile.GetString(key);
}

}  // namespace

DisplaySettings ReadDisplaySettings(PYMProfile& profile, int n)
{
    DisplaySettings s;
    s.left = IntOr(profile, Key("DisplayLocX", n), 10);
    s.top = IntOr(profile, Key("DisplayLocY", n), 10);
    s.width = IntOr(profile, Key("DisplayWidth", n), 640);
    s.height = IntOr(profile, Key("DisplayHeight", n), 480);
    s.maximized = BoolOr(profile, Key("DisplayMaximized", n), false);
    s.minimized = false;
    s.centerLon = FloatOr(profile, Key("DisplayCenterLon", n), 0.0f);
    s.centerLat = FloatOr(profile, Key("DisplayCenterLat", n), 0.0f);
    s.ringLon = FloatOr(profile, Key("DisplayRingLon", n), 0.0f);
    s.ringLat = FloatOr(profile, Key("DisplayRingLat", n), 0.0f);
    s.zoom = FloatOr(profile, Key("DisplayZoom", n), 0.0f);
    s.radarMode = IntOr(profile, Key("DisplayMode", n), 3);
    s.sectorFile = StringOr(profile, Key("DisplaySectorFile", n), "");
    s.toggles = static_cast<uint32_t>(IntOr(profile, Key("DisplayToggles", n), static_cast<int32_t>(DisplayToggles::Default)));
    s.shownSIDs = profile.GetStringList(Key("VisibleSIDs", n));
    s.shownSTARs = profile.GetStringList(Key("VisibleSTARs", n));
    s.shownFixes = profile.GetStringList(Key("VisibleFixes", n));
    s.shownVORs = profile.GetStringList(Key("VisibleVORs", n));
    s.shownNDBs = profile.GetStringList(Key("VisibleNDBs", n));
    s.shownAirports = profile.GetStringList(Key("VisibleAirports", n));
    s.shownCenterlines = profile.GetStringList(Key("VisibleCenterlines", n));
    s.shownAirways = profile.GetStringList(Key("VisibleAirways", n));
    s.colorProfile = StringOr(profile, Key("ColorProfile", n), "Default");
    s.airspaceFloor = IntOr(profile, Key("AirspaceFloor", n), 0);
    s.airspaceCeiling = IntOr(profile, Key("AirspaceCeiling", n), 0);
    s.showTargetsAboveCeiling = BoolOr(profile, Key("ShowTargetsAboveCeiling", n), true);
    s.showTagsAboveCeiling = BoolOr(profile, Key("ShowTagsAboveCeiling", n), true);
    s.showTargetsBelowFloor = BoolOr(profile, Key("ShowTargetsBelowFloor", n), true);
    s.showTagsBelowFloor = BoolOr(profile, Key("ShowTagsBelowFloor", n), true);
    s.cameraLon = FloatOr(profile, Key("DisplayCameraLon", n), 0.0f);
    s.cameraLat = FloatOr(profile, Key("DisplayCameraLat", n), 0.0f);
    s.cameraAltitude = IntOr(profile, Key("DisplayCameraAlt", n), 500);
    s.terrainAltitude = IntOr(profile, Key("DisplayTerrainAlt", n), 20);
    return s;
}

void WriteDisplaySettings(PYMProfile& profile, int n, const DisplaySettings& s)
{
    // The rectangle of a minimised window says nothing useful; the stored one stays.
    if (!s.minimized) {
        profile.SetInt(Key("DisplayLocX", n), s.left);
        profile.SetInt(Key("DisplayLocY", n), s.top);
        profile.SetInt(Key("DisplayWidth", n), s.width);
        profile.SetInt(Key("DisplayHeight", n), s.height);
        profile.SetBool(Key("DisplayMaximized", n), s.maximized);
    }
    profile.SetFloat(Key("DisplayCenterLon", n), static_cast<float>(s.centerLon));
    profile.SetFloat(Key("DisplayCenterLat", n), static_cast<float>(s.centerLat));
    profile.SetFloat(Key("DisplayRingLon", n), static_cast<float>(s.ringLon));
    profile.SetFloat(Key("DisplayRingLat", n), static_cast<float>(s.ringLat));
    profile.SetFloat(Key("DisplayZoom", n), static_cast<float>(s.zoom));
    profile.SetInt(Key("DisplayMode", n), s.radarMode);
    profile.SetString(Key("DisplaySectorFile", n), s.sectorFile);
    profile.SetInt(Key("DisplayToggles", n), static_cast<int32_t>(s.toggles));
    profile.SetStringList(Key("VisibleSIDs", n), s.shownSIDs);
    profile.SetStringList(Key("VisibleSTARs", n), s.shownSTARs);
    profile.SetStringList(Key("VisibleFixes", n), s.shownFixes);
    profile.SetStringList(Key("VisibleVORs", n), s.shownVORs);
    profile.SetStringList(Key("VisibleNDBs", n), s.shownNDBs);
    profile.SetStringList(Key("VisibleAirports", n), s.shownAirports);
    profile.SetStringList(Key("VisibleCenterlines", n), s.shownCenterlines);
    profile.SetStringList(Key("VisibleAirways", n), s.shownAirways);
    profile.SetString(Key("ColorProfile", n), s.colorProfile);
    profile.SetInt(Key("AirspaceFloor", n), s.airspaceFloor);
    profile.SetInt(Key("AirspaceCeiling", n), s.airspaceCeiling);
    profile.SetBool(Key("ShowTargetsAboveCeiling", n), s.showTargetsAboveCeiling);
    profile.SetBool(Key("ShowTagsAboveCeiling", n), s.showTagsAboveCeiling);
    profile.SetBool(Key("ShowTargetsBelowFloor", n), s.showTargetsBelowFloor);
    profile.SetBool(Key("ShowTagsBelowFloor", n), s.showTagsBelowFloor);
    profile.SetFloat(Key("DisplayCameraLon", n), static_cast<float>(s.cameraLon));
    profile.SetFloat(Key("DisplayCameraLat", n), static_cast<float>(s.cameraLat));
    profile.SetInt(Key("DisplayCameraAlt", n), s.cameraAltitude);
    profile.SetInt(Key("DisplayTerrainAlt", n), s.terrainAltitude);
}

void WriteDisplayLayout(PYMProfile& profile, const std::vector<DisplaySettings>& layout)
{
    for (size_t i = 0; i < layout.size(); ++i)
        WriteDisplaySettings(profile, static_cast<int>(i) + 1, layout[i]);
    profile.SetInt("DisplayCount", static_cast<int32_t>(layout.size()));
}

double ClampZoom(double zoom, int viewportWidth)
{
    constexpr double kClosest = 0.00001;
    double farthest = viewportWidth > 0 ? 16000.0 / viewportWidth : 16000.0;
    if (!std::isfinite(zoom) || zoom < kClosest)
        return std::isinf(zoom) && zoom > 0 ? farthest : kClosest;
    return std::min(zoom, farthest);
}

DisplayLayoutRecord ToLayoutRecord(const DisplaySettings& s)
{
    DisplayLayoutRecord r;
    r.left = s.left;
    r.top = s.top;
    r.width = s.width;
    r.height = s.height;
    r.maximized = s.maximized;
    r.minimized = s.minimized;
    r.centerLon = s.centerLon;
    r.centerLat = s.centerLat;
    r.ringLon = s.ringLon;
    r.ringLat = s.ringLat;
    r.zoom = s.zoom;
    r.mode = s.radarMode;
    r.sectorFile = s.sectorFile;
    r.toggles = static_cast<int>(s.toggles);
    r.visibleSIDs = s.shownSIDs;
    r.visibleSTARs = s.shownSTARs;
    r.visibleFixes = s.shownFixes;
    r.visibleVORs = s.shownVORs;
    r.visibleNDBs = s.shownNDBs;
    r.visibleAirports = s.shownAirports;
    r.visibleCenterlines = s.shownCenterlines;
    r.visibleAirways = s.shownAirways;
    r.colorProfile = s.colorProfile;
    r.airspaceFloor = s.airspaceFloor;
    r.airspaceCeiling = s.airspaceCeiling;
    r.showTargetsAboveCeiling = s.showTargetsAboveCeiling;
    r.showTagsAboveCeiling = s.showTagsAboveCeiling;
    r.showTargetsBelowFloor = s.showTargetsBelowFloor;
    r.showTagsBelowFloor = s.showTagsBelowFloor;
    r.cameraLon = s.cameraLon;
    r.cameraLat = s.cameraLat;
    r.cameraAlt = s.cameraAltitude;
    r.terrainAlt = s.terrainAltitude;
    return r;
}

DisplaySettings FromLayoutRecord(const DisplayLayoutRecord& r)
{
    DisplaySettings s;
    s.left = r.left;
    s.top = r.top;
    s.width = r.width;
    s.height = r.height;
    s.maximized = r.maximized;
    s.minimized = r.minimized;
    s.centerLon = r.centerLon;
    s.centerLat = r.centerLat;
    s.ringLon = r.ringLon;
    s.ringLat = r.ringLat;
    s.zoom = r.zoom;
    s.radarMode = r.mode;
    s.sectorFile = r.sectorFile;
    s.toggles = static_cast<uint32_t>(r.toggles);
    s.shownSIDs = r.visibleSIDs;
    s.shownSTARs = r.visibleSTARs;
    s.shownFixes = r.visibleFixes;
    s.shownVORs = r.visibleVORs;
    s.shownNDBs = r.visibleNDBs;
    s.shownAirports = r.visibleAirports;
    s.shownCenterlines = r.visibleCenterlines;
    s.shownAirways = r.visibleAirways;
    s.colorProfile = r.colorProfile;
    s.airspaceFloor = r.airspaceFloor;
    s.airspaceCeiling = r.airspaceCeiling;
    s.showTargetsAboveCeiling = r.showTargetsAboveCeiling;
    s.showTagsAboveCeiling = r.showTagsAboveCeiling;
    s.showTargetsBelowFloor = r.showTargetsBelowFloor;
    s.showTagsBelowFloor = r.showTagsBelowFloor;
    s.cameraLon = r.cameraLon;
    s.cameraLat = r.cameraLat;
    s.cameraAltitude = r.cameraAlt;
    s.terrainAltitude = r.terrainAlt;
    return s;
}
