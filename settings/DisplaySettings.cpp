/*
 * Ties each layer bit to its View-menu command and caption in one table, which the lookup from
 * command to bit reads too, so an entry added there serves both.
 */
#include "settings/DisplaySettings.h"

namespace DisplayToggles {

const std::vector<MenuItem>& MenuItems()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // Entries stand in the order of the bits; the command numbers follow no order, hence the
    // linear search below.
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

// Command 144 gives 0x2. The 0 for a foreign command is no layer's bit, so callers can test for
// it.
uint32_t BitForCommand(int commandId)
{
    for (const MenuItem& item : MenuItems()) {
        if (item.commandId == commandId)
            return item.bit;
    }
    return 0;
}

}  // namespace DisplayToggles
