/*
 * Turns one geography layer at a time into plain drawing data: lines, loops, region outlines and
 * texts. LayOutGeographyList picks the function for the layer, which filters the sector's items by
 * layer bit or by the names shown one by one, and appends the rest with depth and colour. The
 * remaining public functions decide from the same bits which layers are drawn and which need
 * rebuilding, so a new layer has to be added to both sides. Regions are borrowed from the sector,
 * which must therefore stay unchanged for as long as the layout is in use.
 */
#include "scope/GeographyLayout.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "scope/PYMSectorData.h"
#include "scope/ScopeColours.h"
#include "scope/ShownItems.h"
#include "settings/DisplaySettings.h"
#include "util/Format.h"

namespace {

namespace Bits = DisplayToggles;

// Depths: the projection maps larger z nearer to the viewer.
constexpr double kRangeRingDepth = 0.05;
constexpr double kGeographyDepth = 0.06;
constexpr double kLowBoundaryDepth = 0.7;
constexpr double kHighBoundaryDepth = 0.8;
constexpr double kARTCCDepth = 0.9;
constexpr double kLowAirwayDepth = 0.1;
constexpr double kLowAirwayLabelDepth = 0.15;
constexpr double kHighAirwayDepth = 0.2;
constexpr double kHighAirwayLabelDepth = 0.25;
// The largest depth here, which puts diagrams nearest to the viewer.
constexpr double kDiagramDepth = 0.91;
constexpr double kRunwayDepth = 0.4;
constexpr double kCenterlineDepth = 0.4;
// The smallest depth here, so filled regions lie furthest from the viewer, behind the range rings
// at 0.05 and the geography at 0.06.
constexpr double kRegionDepth = 0.03;
constexpr double kLabelDepth = 0.7;

constexpr int kRingCount = 50;
constexpr int kRingVertices = 50;
constexpr int kLongestCenterlineNm = 100;
constexpr double kAirwayLabelBrightening = 1.6;
// Labels of longer airway segments and of diagrams sit this far north of their point.
constexpr double kLabelRaise = 0.01;

// Static because Shown returns a reference to it; a local object would be gone by the time the
// caller reads it.
const ShownItems& NothingShown()
{
    static const ShownItems empty;
    return empty;
}

const ShownItems& Shown(const GeographyListInputs& inputs)
{
    return inputs.shown != nullptr ? *inputs.shown : NothingShown();
}

// The result is used as a divisor, so zero, infinity and NaN become 1 instead of spreading into
// the coordinates.
double Scale(const GeographyListInputs& inputs)
{
    return inputs.longitudeScale == 0.0 || !std::isfinite(inputs.longitudeScale) ? 1.0 : inputs.longitudeScale;
}

// Calling an empty std::function throws, so without a colour lookup every key gives colour 0.
ColourBytes KeyColour(const GeographyListInputs& inputs, const char* key)
{
    return ColorToBytes(inputs.colour ? inputs.colour(key) : 0u);
}

// The cast keeps the bits, so -1 would turn into 0xFFFFFFFF. LayOutDiagramKind, where -1 means no
// colour of its own, tests for it before calling this.
ColourBytes OwnColour(int32_t colour)
{
    return ColorToBytes(static_cast<uint32_t>(colour));
}

// One degree of latitude is 60 NM, so the raise of 0.01 is 0.6 NM at any zoom.
GeoPoint Raised(GeoPoint point)
{
    return {point.x, point.y + kLabelRaise};
}

// Positions compared as numbers, longitude first; a later label at the same
// position replaces the earlier text.
using LabelMap = std::map<std::pair<double, double>, std::string>;

// The texts come out in the map's order, by x and then by y, not in the order in which the labels
// were found.
void AddLabels(GeographyLayout& layout, const LabelMap& labels, double depth, ColourBytes colour)
{
    for (const auto& [position, text] : labels)
        layout.texts.push_back({{position.first, position.second}, depth, colour, {{kLabelFont, text}}});
}

void LayOutRangeRings(const GeographyListInputs& inputs, GeographyLayout& layout)
{
    ColourBytes colour = KeyColour(inputs, "ColorRangeRings");
    double scale = Scale(inputs);
    for (int ring = 1; ring <= kRingCount; ++ring) {
        // Miles to degrees of latitude: with a spacing of 5 NM, ring 12 has radius 1.0 and the
        // outermost, ring 50, about 4.17.
        double radius = ring * static_cast<double>(inputs.ringSpacingNm) / 60.0;
        LayoutLoop loop{{}, kRangeRingDepth, colour};
        loop.points.reserve(kRingVertices);
        for (int i = 0; i < kRingVertices; ++i) {
            // Steps of 7.2 degrees. The last point is at 352.8 degrees and the first is not
            // repeated, because the loop is closed when it is drawn.
            double angle = i * 2.0 * M_PI / kRingVertices;
            // Only x is divided by the scale, since the view draws longitudes narrower by that
            // factor. With radius 1.0 and scale 0.5 the ring reaches 2.0 units east but 1.0 north,
            // and appears round.
            loop.points.push_back({inputs.rangeRingCentre.x + radius * std::cos(angle) / scale,
                                   inputs.rangeRingCentre.y + radius * std::sin(angle)});
        }
        layout.loops.push_back(std::move(loop));
    }
}

void LayOutGeography(const PYMSectorData& sector, GeographyLayout& layout)
{
    layout.lines.reserve(sector.geography.size());
    // Drawn from the last segment to the first.
    for (auto segment = sector.geography.rbegin(); segment != sector.geography.rend(); ++segment)
        layout.lines.push_back({segment->from, segment->to, kGeographyDepth, OwnColour(segment->colour)});
}

// The whole layer takes one colour; a colour stored with a segment is ignored here. There is no
// filter by name either, as boundaries cannot be shown one by one.
void LayOutBoundaries(const SegmentMap& boundaries, double depth, ColourBytes colour, GeographyLayout& layout)
{
    for (const auto& [name, segments] : boundaries) {
        for (const SectorSegment& segment : segments)
            layout.lines.push_back({segment.from, segment.to, depth, colour});
    }
}

struct AirwayLayer {
    // Held by reference, so an AirwayLayer must not outlive the sector. It is made as a temporary
    // for a single call.
    const SegmentMap& airways;
    const char* colourKey;
    double depth;
    double labelDepth;
    uint32_t layerBit;
    uint32_t labelBit;
};

// With the layer bit set every airway is laid out, otherwise those shown by name. Low and high
// airways test the same ShownList::Airways, so a name found in both maps appears in both layers.
void LayOutAirways(const AirwayLayer& layer, const GeographyListInputs& inputs, GeographyLayout& layout)
{
    ColourBytes colour = KeyColour(inputs, layer.colourKey);
    bool all = (inputs.toggles & layer.layerBit) != 0;
    bool labelled = (inputs.toggles & layer.labelBit) != 0;
    const ShownItems& shown = Shown(inputs);
    LabelMap labels;
    for (const auto& [name, segments] : layer.airways) {
        if (!all && !shown.Holds(ShownList::Airways, name))
            continue;
        for (const SectorSegment& segment : segments) {
            layout.lines.push_back({segment.from, segment.to, layer.depth, colour});
            if (!labelled)
                continue;
            auto [x, y] = Midpoint(segment.from.x, segment.from.y, segment.to.x, segment.to.y);
            // A segment counts as short when both differences are under 1/60 degree. Its label
            // stays on the midpoint; differences of 0.01 and 0.02 already make it a longer one,
            // and the label is raised.
            bool shortSegment = std::fabs(segment.to.x - segment.from.x) < 1.0 / 60.0 &&
                                std::fabs(segment.to.y - segment.from.y) < 1.0 / 60.0;
            if (!shortSegment)
                y += kLabelRaise;
            // Where two airways share a segment their labels fall on the same position, and the
            // airway visited later gives the text. This avoids names printed over each other.
            labels[{x, y}] = name;
        }
    }
    // The lines already hold copies of the plain colour, so brightening it at this point affects
    // the labels alone.
    ScaleColorBytes(colour, kAirwayLabelBrightening);
    AddLabels(layout, labels, layer.labelDepth, colour);
}

void LayOutDiagramKind(const SegmentMap& diagrams, const std::vector<std::string>& names, ColourBytes layerColour,
                       GeographyLayout& layout, LabelMap& labels)
{
    // Follows the shown list, not the sector. A shown name that this sector does not have is
    // passed over, so a list kept from another sector does no harm.
    for (const std::string& name : names) {
        auto found = diagrams.find(name);
        if (found == diagrams.end())
            continue;
        bool first = true;
        for (const SectorSegment& segment : found->second) {
            ColourBytes colour = segment.colour == -1 ? layerColour : OwnColour(segment.colour);
            layout.lines.push_back({segment.from, segment.to, kDiagramDepth, colour});
            // One label for a diagram, above the start of its first segment. A diagram without
            // segments gets none.
            if (first) {
                GeoPoint at = Raised(segment.from);
                labels[{at.x, at.y}] = name;
                first = false;
            }
        }
    }
}

void LayOutDiagrams(const PYMSectorData& sector, const GeographyListInputs& inputs, GeographyLayout& layout)
{
    ColourBytes sidColour = KeyColour(inputs, "ColorSID");
    ColourBytes starColour = KeyColour(inputs, "ColorSTAR");
    const ShownItems& shown = Shown(inputs);
    // Separate maps, so that a SID and a STAR starting at the same point do not replace each
    // other's label. The labels use the layer colour even where the segments have their own.
    LabelMap sidLabels;
    LabelMap starLabels;
    LayOutDiagramKind(sector.sids, shown[ShownList::SIDs], sidColour, layout, sidLabels);
    LayOutDiagramKind(sector.stars, shown[ShownList::STARs], starColour, layout, starLabels);
    AddLabels(layout, sidLabels, kDiagramDepth, sidColour);
    AddLabels(layout, starLabels, kDiagramDepth, starColour);
}

struct PointLayer {
    const char* colourKey;
    ShownList shownList;
    unsigned char symbol;
    double depth;
    uint32_t layerBit;
    uint32_t labelBit;
    uint32_t frequencyBit;  // 0: the layer shows no frequency
};

// Airports, fixes, NDBs and VORs: the symbol in font 2 and, with the label
// bit, the name (and with the frequency bit its frequency) right after it.
template <typename PointMap>
void LayOutPoints(const PointMap& points, const PointLayer& layer, const GeographyListInputs& inputs,
                  GeographyLayout& layout)
{
    // The filter below goes by point.name, not by the map's key. The frequency is read in an
    // ordinary if, so every point type passed in needs a frequency member, even for a layer that
    // never shows it.
    ColourBytes colour = KeyColour(inputs, layer.colourKey);
    bool all = (inputs.toggles & layer.layerBit) != 0;
    bool labelled = (inputs.toggles & layer.labelBit) != 0;
    // A frequency is added to a name and never stands alone, so the label bit is needed as well. A
    // frequencyBit of 0 makes the test false whatever the toggles are.
    bool withFrequency = labelled && (inputs.toggles & layer.frequencyBit) != 0;
    const ShownItems& shown = Shown(inputs);
    for (const auto& [key, point] : points) {
        if (!all && !shown.Holds(layer.shownList, point.name))
            continue;
        // The symbol codes lie above 127; the cast to char keeps the byte, which is what selects
        // the glyph.
        LayoutText text{point.position, layer.depth, colour, {{kSymbolFont, std::string(1, static_cast<char>(layer.symbol))}}};
        if (labelled) {
            std::string label = point.name;
            if (withFrequency)
                label += " (" + point.frequency + ")";
            // A second run in the same text, so it starts where the symbol ends. Name ABC with
            // frequency 113.60 reads "ABC (113.60)".
            text.runs.push_back({kLabelFont, std::move(label)});
        }
        layout.texts.push_back(std::move(text));
    }
}

void LayOutRunways(const PYMSectorData& sector, const GeographyListInputs& inputs, GeographyLayout& layout)
{
    ColourBytes colour = KeyColour(inputs, "ColorRunway");
    for (const RunwayRecord& runway : sector.runways)
        layout.lines.push_back({runway.end1, runway.end2, kRunwayDepth, colour});
}

void LayOutCenterlines(const PYMSectorData& sector, const GeographyListInputs& inputs, GeographyLayout& layout)
{
    // A setting of 250 is cut to 100 NM, which bounds the number of dashes per runway end; zero or
    // less lays out nothing.
    int length = std::min(inputs.centerlineLengthNm, kLongestCenterlineNm);
    if (length <= 0)
        return;
    ColourBytes colour = KeyColour(inputs, "ColorCenterlines");
    bool all = (inputs.toggles & Bits::Centerlines) != 0;
    const ShownItems& shown = Shown(inputs);
    auto layOutEnd = [&](const std::string& name, int32_t heading, GeoPoint end) {
        // Heading 0 is taken as no heading, so that end gets no centerline.
        if (heading == 0)
            return;
        if (!all && !shown.Holds(ShownList::Centerlines, name))
            return;
        // Subtracting the variation makes the heading true, and the reciprocal leads away from the
        // runway, back along the approach. Heading 90 with variation 10 gives 80, and so a bearing
        // of 260.
        double bearing = ReciprocalHeading(heading - inputs.magneticVariation);
        for (const auto& [from, to] : CenterlineDashes(end, bearing, length, 1.0, Scale(inputs)))
            layout.lines.push_back({from, to, kCenterlineDepth, colour});
    };
    for (const RunwayRecord& runway : sector.runways) {
        // The two ends are tested by their own names, so one can be shown without the other.
        layOutEnd(runway.name1, runway.heading1, runway.end1);
        layOutEnd(runway.name2, runway.heading2, runway.end2);
    }
}

void LayOutRegions(const PYMSectorData& sector, GeographyLayout& layout)
{
    layout.regions.reserve(sector.regions.size());
    // The outline is a span over the sector's points, not a copy; changing or freeing the sector
    // leaves it dangling.
    for (const SectorRegion& region : sector.regions)
        layout.regions.push_back({region.points, kRegionDepth, OwnColour(region.colour)});
}

void LayOutLabels(const PYMSectorData& sector, GeographyLayout& layout)
{
    layout.texts.reserve(sector.labels.size());
    for (const SectorLabel& label : sector.labels)
        layout.texts.push_back({label.position, kLabelDepth, OwnColour(label.colour), {{kLabelFont, label.text}}});
}

uint32_t RebuildBit(GeographyLayer layer)
{
    switch (layer) {
    case GeographyLayer::RangeRings: return Bits::RangeRings;
    case GeographyLayer::Geography: return Bits::Geography;
    case GeographyLayer::LowBoundaries: return Bits::LowBoundaries;
    case GeographyLayer::HighBoundaries: return Bits::HighBoundaries;
    case GeographyLayer::ARTCC: return Bits::ARTCCBoundaries;
    case GeographyLayer::LowAirways: return Bits::LowAirways;
    case GeographyLayer::HighAirways: return Bits::HighAirways;
    // Diagrams have no layer bit. With 0 no mask can match, so callers have to treat this layer
    // separately.
    case GeographyLayer::Diagrams: return 0;
    case GeographyLayer::Airports: return Bits::Airports;
    case GeographyLayer::Runways: return Bits::Runways;
    case GeographyLayer::Centerlines: return Bits::Centerlines;
    case GeographyLayer::Fixes: return Bits::Fixes;
    case GeographyLayer::NDBs: return Bits::NDBs;
    case GeographyLayer::VORs: return Bits::VORs;
    case GeographyLayer::Regions: return Bits::Regions;
    case GeographyLayer::Labels: return Bits::StaticText;
    }
    return 0;
}

}  // namespace

GeographyLayout LayOutGeographyList(GeographyLayer layer, const GeographyListInputs& inputs)
{
    GeographyLayout layout;
    layout.longitudeScale = Scale(inputs);
    // Handled before the sector is tested, because the rings need just a centre and a spacing and
    // are drawn without a sector too.
    if (layer == GeographyLayer::RangeRings) {
        LayOutRangeRings(inputs, layout);
        return layout;
    }
    if (inputs.sector == nullptr)
        return layout;
    const PYMSectorData& sector = *inputs.sector;
    switch (layer) {
    case GeographyLayer::RangeRings:
        break;
    case GeographyLayer::Geography:
        LayOutGeography(sector, layout);
        break;
    case GeographyLayer::LowBoundaries:
        LayOutBoundaries(sector.artccLow, kLowBoundaryDepth, KeyColour(inputs, "ColorLowBound"), layout);
        // The only dashed layer. The geometry builder makes no coarse version of a stippled
        // layout, so this one is drawn in full at every zoom.
        layout.stippled = true;
        break;
    case GeographyLayer::HighBoundaries:
        LayOutBoundaries(sector.artccHigh, kHighBoundaryDepth, KeyColour(inputs, "ColorHighBound"), layout);
        break;
    case GeographyLayer::ARTCC:
        LayOutBoundaries(sector.artcc, kARTCCDepth, KeyColour(inputs, "ColorARTCCBound"), layout);
        break;
    case GeographyLayer::LowAirways:
        // The fields are filled by position, and the layer bit and label bit have the same type:
        // swapping them would still compile. The same holds for the point layers below.
        LayOutAirways({sector.lowAirways, "ColorLowAirway", kLowAirwayDepth, kLowAirwayLabelDepth, Bits::LowAirways,
                       Bits::LowAirwayLabels},
                      inputs, layout);
        break;
    case GeographyLayer::HighAirways:
        LayOutAirways({sector.highAirways, "ColorHighAirway", kHighAirwayDepth, kHighAirwayLabelDepth,
                       Bits::HighAirways, Bits::HighAirwayLabels},
                      inputs, layout);
        break;
    case GeographyLayer::Diagrams:
        LayOutDiagrams(sector, inputs, layout);
        break;
    case GeographyLayer::Airports:
        LayOutPoints(sector.airports,
                     {"ColorAirport", ShownList::Airports, kAirportSymbol, 0.4, Bits::Airports, Bits::AirportLabels,
                      Bits::AirportFreqs},
                     inputs, layout);
        break;
    case GeographyLayer::Runways:
        LayOutRunways(sector, inputs, layout);
        break;
    case GeographyLayer::Centerlines:
        LayOutCenterlines(sector, inputs, layout);
        break;
    case GeographyLayer::Fixes:
        LayOutPoints(sector.fixes, {"ColorFix", ShownList::Fixes, kFixSymbol, 0.6, Bits::Fixes, Bits::FixLabels, 0},
                     inputs, layout);
        break;
    case GeographyLayer::NDBs:
        LayOutPoints(sector.ndbs,
                     {"ColorNDB", ShownList::NDBs, kNDBSymbol, 0.6, Bits::NDBs, Bits::NDBLabels, Bits::NDBFreqs},
                     inputs, layout);
        break;
    case GeographyLayer::VORs:
        LayOutPoints(sector.vors,
                     {"ColorVOR", ShownList::VORs, kVORSymbol, 0.7, Bits::VORs, Bits::VORLabels, Bits::VORFreqs},
                     inputs, layout);
        break;
    case GeographyLayer::Regions:
        LayOutRegions(sector, layout);
        break;
    case GeographyLayer::Labels:
        LayOutLabels(sector, layout);
        break;
    }
    return layout;
}

// A layer whose bit is off is still drawn while items are shown one by one, and its layout then
// holds just those. One shown airway brings in both airway layers, since they share a list.
bool IsGeographyLayerDrawn(GeographyLayer layer, uint32_t toggles, const ShownItems& shown)
{
    auto shows = [&shown](ShownList list) { return !shown[list].empty(); };
    switch (layer) {
    case GeographyLayer::LowAirways:
    case GeographyLayer::HighAirways:
        return (toggles & RebuildBit(layer)) != 0 || shows(ShownList::Airways);
    case GeographyLayer::Diagrams:
        return shows(ShownList::SIDs) || shows(ShownList::STARs);
    case GeographyLayer::Airports:
        return (toggles & Bits::Airports) != 0 || shows(ShownList::Airports);
    case GeographyLayer::Centerlines:
        return (toggles & Bits::Centerlines) != 0 || shows(ShownList::Centerlines);
    case GeographyLayer::Fixes:
        return (toggles & Bits::Fixes) != 0 || shows(ShownList::Fixes);
    case GeographyLayer::NDBs:
        return (toggles & Bits::NDBs) != 0 || shows(ShownList::NDBs);
    case GeographyLayer::VORs:
        return (toggles & Bits::VORs) != 0 || shows(ShownList::VORs);
    default:
        return (toggles & RebuildBit(layer)) != 0;
    }
}

bool IsRebuiltByMask(GeographyLayer layer, uint32_t mask)
{
    // Diagrams are named here because their RebuildBit is 0. Label and frequency bits are not
    // looked up by RebuildBit; LayersRebuiltByToggle maps those to their layers.
    return mask == 0 || layer == GeographyLayer::Diagrams || (mask & RebuildBit(layer)) != 0;
}

std::vector<GeographyLayer> LayersRebuiltByToggle(uint32_t bit)
{
    struct Row {
        uint32_t bit;
        GeographyLayer layer;
    };
    static const Row rows[] = {
        {Bits::Airports, GeographyLayer::Airports},
        {Bits::AirportFreqs, GeographyLayer::Airports},
        {Bits::AirportLabels, GeographyLayer::Airports},
        {Bits::VORs, GeographyLayer::VORs},
        {Bits::VORFreqs, GeographyLayer::VORs},
        {Bits::VORLabels, GeographyLayer::VORs},
        {Bits::NDBs, GeographyLayer::NDBs},
        {Bits::NDBFreqs, GeographyLayer::NDBs},
        {Bits::NDBLabels, GeographyLayer::NDBs},
        {Bits::Fixes, GeographyLayer::Fixes},
        {Bits::FixLabels, GeographyLayer::Fixes},
        {Bits::LowAirways, GeographyLayer::LowAirways},
        {Bits::LowAirwayLabels, GeographyLayer::LowAirways},
        {Bits::HighAirways, GeographyLayer::HighAirways},
        {Bits::HighAirwayLabels, GeographyLayer::HighAirways},
        {Bits::Runways, GeographyLayer::Runways},
        {Bits::Centerlines, GeographyLayer::Centerlines},
    };
    std::vector<GeographyLayer> layers;
    for (const Row& row : rows) {
        // Compared for equality, so the argument must be one single bit; a combination of bits
        // finds no row.
        if (row.bit == bit)
            layers.push_back(row.layer);
    }
    return layers;
}

std::vector<std::pair<GeoPoint, GeoPoint>> CenterlineDashes(GeoPoint start, double bearing, int lengthNm,
                                                            double dashNm, double longitudeScale)
{
    std::vector<std::pair<GeoPoint, GeoPoint>> dashes;
    // The distance covered grows by whole miles; a dash under half a mile
    // would never get it past the length.
    int advance = static_cast<int>(2.0 * dashNm);
    // A dash of 0.4 NM gives 0.8, cut to 0, and the loop below would never end; such a dash yields
    // an empty result.
    if (advance <= 0 || lengthNm <= 0)
        return dashes;
    double scale = longitudeScale == 0.0 || !std::isfinite(longitudeScale) ? 1.0 : longitudeScale;
    // The offset of one dash length, in degrees. It is computed once and reused, so all dashes lie
    // on a straight line in scene coordinates.
    auto [dx, dy] = OffsetByBearing(dashNm / 60.0, bearing);
    dx /= scale;
    GeoPoint point = start;
    // Each round skips one dash length and draws the next. For 6 NM with dashes of 1 NM, covered
    // takes the values 0, 2 and 4, and the dashes run from mile 1 to 2, 3 to 4 and 5 to 6.
    for (int covered = 0; covered < lengthNm; covered += advance) {
        GeoPoint from{point.x + dx, point.y + dy};
        GeoPoint to{point.x + 2.0 * dx, point.y + 2.0 * dy};
        dashes.emplace_back(from, to);
        point = to;
    }
    return dashes;
}
