#pragma once
// The layout of a scope's sixteen geography layers: from the sector data (in
// scene coordinates), the layer bits and the items shown one by one to a
// plain list of what to draw: lines, closed loops, regions to tessellate and
// texts with their fonts, each with its colour and depth. The GL step
// (scope/GeographyLists.h) builds such a layout into the arrays the 2D and
// the 3D view draw. Nothing here calls GL.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "util/Geometry.h"

struct PYMSectorData;
struct ShownItems;

// The sixteen lists, in the order in which the frame calls them and in which
// a rebuild of several builds them.
enum class GeographyLayer {
    RangeRings,
    Geography,
    LowBoundaries,
    HighBoundaries,
    ARTCC,
    LowAirways,
    HighAirways,
    Diagrams,
    Airports,
    Runways,
    Centerlines,
    Fixes,
    NDBs,
    VORs,
    Regions,
    Labels,
};
inline constexpr int kGeographyLayerCount = 16;

// Font 1 draws names and labels; font 2 holds the navaid symbols.
inline constexpr int kLabelFont = 1;
inline constexpr int kSymbolFont = 2;
inline constexpr unsigned char kAirportSymbol = 196;
inline constexpr unsigned char kVORSymbol = 197;
inline constexpr unsigned char kFixSymbol = 199;
inline constexpr unsigned char kNDBSymbol = 201;

using ColourBytes = std::array<uint8_t, 3>;  // red, green, blue

// What a list is built from. The scope fills it from its own fields and the
// settings; the pointers are borrowed for the call.
struct GeographyListInputs {
    const PYMSectorData* sector = nullptr;  // in scene coordinates; null draws no geography
    uint32_t toggles = 0;                   // DisplayToggles bits
    const ShownItems* shown = nullptr;      // null counts as nothing shown
    GeoPoint rangeRingCentre;               // scene
    int ringSpacingNm = 5;                  // "RingSpacing"
    int centerlineLengthNm = 20;            // "CenterlineLength"
    double magneticVariation = 0.0;         // the scope's, degrees
    double longitudeScale = 1.0;            // LongitudeScale(); 0 counts as 1
    // A colour key of the display's colour profile to 0x00BBGGRR.
    std::function<uint32_t(const std::string& key)> colour;
};

struct LayoutLine {
    GeoPoint from;
    GeoPoint to;
    double depth = 0.0;
    ColourBytes colour{};
};

// A closed line loop (a range ring).
struct LayoutLoop {
    std::vector<GeoPoint> points;
    double depth = 0.0;
    ColourBytes colour{};
};

// A region outline, filled by the tessellator with the odd winding rule. The
// points are the sector's own: their addresses are the tessellator's vertex data.
struct LayoutRegion {
    std::span<const GeoPoint> outline;
    double depth = 0.0;
    ColourBytes colour{};
};

// Bytes drawn with one font, continuing at the raster position where the
// previous run ended.
struct LayoutTextRun {
    int fontId = kLabelFont;
    std::string text;
    bool operator==(const LayoutTextRun&) const = default;
};

// Text at a raster position. A position outside the view draws nothing.
struct LayoutText {
    GeoPoint position;
    double depth = 0.0;
    ColourBytes colour{};
    std::vector<LayoutTextRun> runs;
};

// One list's content, drawn in this order: lines, loops, regions, texts.
struct GeographyLayout {
    std::vector<LayoutLine> lines;
    std::vector<LayoutLoop> loops;
    std::vector<LayoutRegion> regions;
    std::vector<LayoutText> texts;
    bool stippled = false;  // the lines dashed with factor 4, pattern 0xAAAA
    // How much narrower than a degree of latitude the view draws a degree
    // of longitude: the coarse versions of the layer measure pixels so.
    double longitudeScale = 1.0;
};

// The content of one list.
GeographyLayout LayOutGeographyList(GeographyLayer layer, const GeographyListInputs& inputs);

// Whether the frame calls the layer's list: its layer bit, or for the layers
// that have one, a non-empty list of items shown one by one.
bool IsGeographyLayerDrawn(GeographyLayer layer, uint32_t toggles, const ShownItems& shown);
// Whether a rebuild with this mask of DisplayToggles bits rebuilds the layer:
// mask 0 rebuilds all, and the diagram list is rebuilt by every rebuild.
bool IsRebuiltByMask(GeographyLayer layer, uint32_t mask);
// The lists whose content a layer bit changes, rebuilt when the bit is
// toggled; empty for bits that only decide whether a list is called.
std::vector<GeographyLayer> LayersRebuiltByToggle(uint32_t bit);

// The dashes of an extended centerline from start along the bearing (true
// degrees) for lengthNm, each dash dashNm long with a gap of the same length
// before it. Longitudes are divided by the longitude scale.
std::vector<std::pair<GeoPoint, GeoPoint>> CenterlineDashes(GeoPoint start, double bearing, int lengthNm,
                                                            double dashNm, double longitudeScale);
