#pragma once
// The record of one display window and its layer bits. The settings store
// reads one record per display from the profile's numbered keys
// (PYMProfile::GetDisplayLayout), the display and its scope take their
// window, view and layers from it, and the profile writer stores the records
// that the display windows hand back. It is the record of the display
// services, under the name the display code uses. The layer bits come with
// the View-menu command of each, which the display's menu and the scope's
// layer toggle share.

#include <cstdint>
#include <vector>

#include "util/DisplayServices.h"

using DisplaySettings = DisplayLayoutRecord;

// The layer bits of a display ("DisplayToggles%d"), one per View-menu item.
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
