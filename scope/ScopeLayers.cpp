/*
 * Decides which geography layers a frame draws and which ones a rebuild has to make again. Both
 * questions are answered by one walk over a constant table, so the two results list layers in the
 * same order. Drawing looks at the toggles and at the shown items, while rebuilding looks at the
 * mask alone. No state is kept between calls.
 */
#include "scope/ScopeLayers.h"

#include "settings/DisplaySettings.h"

namespace {

using namespace DisplayToggles;

// Drawing order, the bit that draws each list (and rebuilds it in a masked
// rebuild), and the shown-item list that also draws it.
enum class ShownKind { None, SIDsOrSTARs, Fixes, VORs, NDBs, Airports, Centerlines, Airways };

struct LayerRow {
    GeographyLayer layer;
    uint32_t bit;  // 0: drawn only through its shown items, rebuilt always
    ShownKind shown;
};

// Moving a row reorders both results; a layer without a row is neither drawn nor rebuilt through
// these functions.
constexpr LayerRow kLayers[] = {
    {GeographyLayer::RangeRings, RangeRings, ShownKind::None},
    {GeographyLayer::Geography, Geography, ShownKind::None},
    {GeographyLayer::LowBoundaries, LowBoundaries, ShownKind::None},
    {GeographyLayer::HighBoundaries, HighBoundaries, ShownKind::None},
    {GeographyLayer::ARTCC, ARTCCBoundaries, ShownKind::None},
    {GeographyLayer::LowAirways, LowAirways, ShownKind::Airways},
    {GeographyLayer::HighAirways, HighAirways, ShownKind::Airways},
    {GeographyLayer::Diagrams, 0, ShownKind::SIDsOrSTARs},
    {GeographyLayer::Airports, Airports, ShownKind::Airports},
    {GeographyLayer::Runways, Runways, ShownKind::None},
    {GeographyLayer::Centerlines, Centerlines, ShownKind::Centerlines},
    {GeographyLayer::Fixes, Fixes, ShownKind::Fixes},
    {GeographyLayer::NDBs, NDBs, ShownKind::NDBs},
    {GeographyLayer::VORs, VORs, ShownKind::VORs},
    {GeographyLayer::Regions, Regions, ShownKind::None},
    {GeographyLayer::Labels, StaticText, ShownKind::None},
};

bool HasShown(ShownKind kind, const ShownItemsPresent& shown)
{
    switch (kind) {
    case ShownKind::None: return false;
    case ShownKind::SIDsOrSTARs: return shown.sids || shown.stars;
    case ShownKind::Fixes: return shown.fixes;
    case ShownKind::VORs: return shown.vors;
    case ShownKind::NDBs: return shown.ndbs;
    case ShownKind::Airports: return shown.airports;
    case ShownKind::Centerlines: return shown.centerlines;
    case ShownKind::Airways: return shown.airways;
    }
    // Reached only by a value outside the enumerators, which then counts as nothing shown.
    return false;
}

}  // namespace

std::vector<GeographyLayer> LayersToDraw(uint32_t toggles, const ShownItemsPresent& shown)
{
    std::vector<GeographyLayer> layers;
    for (const LayerRow& row : kLayers) {
        // Either reason is enough, and a layer is still listed once when both hold. With toggles 0
        // and shown.airways set, LowAirways and HighAirways are both listed.
        if ((row.bit != 0 && (toggles & row.bit) != 0) || HasShown(row.shown, shown))
            layers.push_back(row.layer);
    }
    return layers;
}

std::vector<GeographyLayer> LayersToRebuild(uint32_t mask)
{
    std::vector<GeographyLayer> layers;
    for (const LayerRow& row : kLayers) {
        // A mask of 0 means everything, so all 16 rows pass. A mask with only the Runways bit
        // gives Diagrams, then Runways.
        if (mask == 0 || row.bit == 0 || (mask & row.bit) != 0)
            layers.push_back(row.layer);
    }
    return layers;
}
