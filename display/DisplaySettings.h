#pragma once
// The record of one display window and its layer bits. The session-profile
// loader reads one record per display from the profile's numbered keys, the
// display and its scope take their window, view and layers from it, and the
// profile writer stores the records the display manager reads back.

#include <cstdint>
#include <string>
#include <vector>

#include "util/DisplayServices.h"

class PYMProfile;

// The layer bits of a display, one per View-menu item.
namespace DisplayToggles {
inline constexpr uint32_t Airports = 0x1;
inline constexpr uint32_t Geography = 0x2;
inline constexpr uint32_t RangeRings = 0x4;
inline constexpr uint32_t VORs = 0x8;
inline constexpr uint32_t VORFreqs = 0x10;
inline constexpr uint32_t NDBs = 0x20;
inline constexpr uint32_t NDBFreqs = 0x40;
inline constexpr uint32_t Fixes = 0x80;
inline constexpr uint32_t LowAirways = 0x100;
inline constexpr uint32_t HighAirways = 0x200;
inline constexpr uint32_t ARTCCBoundaries = 0x400;
inline constexpr uint32_t LowBoundaries = 0x800;
inline constexpr uint32_t HighBoundaries = 0x1000;
inline constexpr uint32_t AirportFreqs = 0x2000;
inline constexpr uint32_t ButtonBar = 0x4000;
inline constexpr uint32_t RadioHistory = 0x8000;
inline constexpr uint32_t Runways = 0x10000;
inline constexpr uint32_t Centerlines = 0x20000;
inline constexpr uint32_t VORLabels = 0x40000;
inline constexpr uint32_t NDBLabels = 0x80000;
inline constexpr uint32_t FixLabels = 0x100000;
inline constexpr uint32_t AirportLabels = 0x200000;
inline constexpr uint32_t LowAirwayLabels = 0x400000;
inline constexpr uint32_t HighAirwayLabels = 0x800000;
inline constexpr uint32_t AnchorLines = 0x1000000;
inline constexpr uint32_t Regions = 0x2000000;
inline constexpr uint32_t StaticText = 0x4000000;
inline constexpr uint32_t MouseLocation = 0x8000000;

// Geography, range rings, VORs, ARTCC boundaries, button bar, radio history,
// the VOR, NDB, fix, airport and airway labels, anchor lines and regions.
inline constexpr uint32_t Default = 0x3FCC40E;

struct MenuItem {
    uint32_t bit;
    int commandId;
    const char* caption;
};
// The 28 bits with the View-menu command that switches each and its caption.
const std::vector<MenuItem>& MenuItems();
// The bit a View-menu command switches; 0 for any other command.
uint32_t BitForCommand(int commandId);
}  // namespace DisplayToggles

struct DisplaySettings {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    double centerLon = 0.0;
    double centerLat = 0.0;
    double ringLon = 0.0;
    double ringLat = 0.0;
    double zoom = 0.0;  // nautical miles per pixel
    int32_t radarMode = 0;
    std::string sectorFile;
    std::vector<std::string> shownSIDs;
    std::vector<std::string> shownSTARs;
    std::vector<std::string> shownFixes;
    std::vector<std::string> shownVORs;
    std::vector<std::string> shownNDBs;
    std::vector<std::string> shownAirports;
    std::vector<std::string> shownCenterlines;
    std::vector<std::string> shownAirways;
    uint32_t toggles = 0;
    bool minimized = false;
    bool maximized = false;
    double cameraLon = 0.0;
    double cameraLat = 0.0;
    int32_t cameraAltitude = 0;
    int32_t terrainAltitude = 0;
    std::string colorProfile;
    int32_t airspaceFloor = 0;
    int32_t airspaceCeiling = 0;
    bool showTargetsAboveCeiling = false;
    bool showTagsAboveCeiling = false;
    bool showTargetsBelowFloor = false;
    bool showTagsBelowFloor = false;
};

// Reads display `number` (from 1) from the profile's keys. A key the profile
// does not hold yields the display default and is added with it; minimised is
// always false.
DisplaySettings ReadDisplaySettings(PYMProfile& profile, int number);

// Stores the record under the keys of display `number`. A minimised record
// keeps the stored rectangle and maximised flag.
void WriteDisplaySettings(PYMProfile& profile, int number, const DisplaySettings& settings);

// Stores the records as displays 1, 2, ... and sets "DisplayCount".
void WriteDisplayLayout(PYMProfile& profile, const std::vector<DisplaySettings>& layout);

// The same record in the form the settings store saves and loads.
DisplayLayoutRecord ToLayoutRecord(const DisplaySettings& settings);
DisplaySettings FromLayoutRecord(const DisplayLayoutRecord& record);

// The zoom limits of the 2D view: never below 0.00001 NM per pixel, never so
// far out that the view spans more than 16000 NM (16000 when the width is 0).
double ClampZoom(double zoom, int viewportWidth);
