/*
 * Checks what LayOutGeographyList computes for a layer, the lines, loops, regions and texts with
 * their positions, depths and colours, without drawing anything. A test makes an Inputs, which
 * ties the small sector from SmallSector, a set of shown names and the KeyColour lookup together,
 * adjusts fields on it and calls LayOut with a toggle mask. The expected counts and coordinates
 * come straight from SmallSector, so a change to that data shifts the numbers in many tests. Later
 * tests cover the rules for when a layer is drawn and when it is rebuilt, which need no sector,
 * and the last one covers colour scaling.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scope/GeographyLayout.h"
#include "scope/PYMSectorData.h"
#include "scope/ScopeColours.h"
#include "scope/ShownItems.h"
#include "settings/DisplaySettings.h"

namespace {

namespace Bits = DisplayToggles;

// Every colour key gets a colour of its own, so that a test sees which key a
// list used: red = the key's index, green and blue fixed.
const std::vector<std::string> kKeys = {"ColorRangeRings", "ColorLowBound",  "ColorHighBound", "ColorARTCCBound",
                                        "ColorLowAirway",  "ColorHighAirway", "ColorSID",       "ColorSTAR",
                                        "ColorAirport",    "ColorRunway",     "ColorCenterlines", "ColorFix",
                                        "ColorNDB",        "ColorVOR"};

// Packs red into the lowest byte, then green 0x60 and blue 0x50. The index steps red by 10:
// ColorRangeRings at index 0 gives 10, ColorVOR at index 13 gives 140. Red has to stay below 256,
// or it would spill into the green byte and two keys could look alike. A key that is not in kKeys
// gives white, which none of the listed keys produces.
uint32_t KeyColour(const std::string& key)
{
    auto found = std::find(kKeys.begin(), kKeys.end(), key);
    if (found == kKeys.end())
        return 0xFFFFFF;
    return static_cast<uint32_t>(10 + (found - kKeys.begin()) * 10) | 0x506000u;
}

// Unpacks KeyColour from the low byte up, the order in which layouts hold colours. ColorSID at
// index 6 becomes {70, 96, 80}.
ColourBytes Bytes(const std::string& key)
{
    uint32_t colour = KeyColour(key);
    return {static_cast<uint8_t>(colour), static_cast<uint8_t>(colour >> 8), static_cast<uint8_t>(colour >> 16)};
}

GeoPoint P(double x, double y)
{
    return {x, y};
}

// The default colour of -1 means the segment has no colour of its own; the diagram test expects
// the layer's colour for it.
SectorSegment Segment(GeoPoint from, GeoPoint to, int32_t colour = -1)
{
    return {from, to, colour};
}

NamedPoint Point(const std::string& name, const std::string& frequency, GeoPoint at)
{
    return {name, frequency, at};
}

// Builds the data behind the expected values below. Names are chosen so that key order, insertion
// order and duplicates give different results, and points have distinct coordinates where a test
// must tell which entry came first.
PYMSectorData SmallSector()
{
    PYMSectorData sector;
    sector.vors.insert({"ABC", Point("ABC", "112.50", P(1, 1))});
    sector.vors.insert({"XYZ", Point("XYZ", "113.00", P(2, 2))});
    sector.vors.insert({"ABC", Point("ABC", "114.00", P(3, 3))});  // a second VOR of the same name
    sector.ndbs.insert({"NB", Point("NB", "350", P(4, 4))});
    sector.fixes.insert({"FIXA", Point("FIXA", "0", P(5, 5))});
    sector.fixes.insert({"FIXB", Point("FIXB", "0", P(6, 6))});
    sector.airports["KAAA"] = {"KAAA", "118.300", P(7, 7), 'C'};
    sector.airports["KBBB"] = {"KBBB", "119.100", P(8, 8), 0};
    // Both runways have an end called 27L, but only this one gives it a heading (270). The next
    // one gives its 27L heading 0, which lets the centerline test show that an end without a
    // heading is skipped even when its name matches.
    sector.runways.push_back({"09", "27L", 90, 270, P(0, 0), P(0.1, 0)});
    sector.runways.push_back({"27L", "09R", 0, 90, P(1, 0), P(1.1, 0)});
    sector.artcc["B"] = {Segment(P(0, 0), P(1, 0))};
    // B is stored before A on purpose: a layout in key order must still start with A's two
    // segments.
    sector.artcc["A"] = {Segment(P(2, 0), P(3, 0)), Segment(P(3, 0), P(4, 0))};
    sector.artccLow["L"] = {Segment(P(0, 1), P(1, 1))};
    sector.artccHigh["H"] = {Segment(P(0, 2), P(1, 2))};
    // The first segment keeps -1 and takes the layer's colour; the second brings its own 255,
    // which is pure red because red is the lowest byte.
    sector.sids["SID ONE"] = {Segment(P(0, 0), P(1, 1)), Segment(P(1, 1), P(2, 1), 255)};
    sector.sidNames = {"SID ONE"};
    sector.stars["STAR ONE"] = {Segment(P(5, 5), P(6, 6))};
    sector.starNames = {"STAR ONE"};
    // J1: one short segment (label at its midpoint) and one long one (label raised).
    sector.lowAirways["J1"] = {Segment(P(0, 0), P(0.01, 0.01)), Segment(P(1, 1), P(2, 1))};
    // J2 ends where J1's long segment lies: the same label position, later name wins.
    sector.lowAirways["J2"] = {Segment(P(1, 1), P(2, 1))};
    sector.highAirways["Q1"] = {Segment(P(0, 3), P(1, 3))};
    sector.geography = {Segment(P(0, 0), P(1, 0), 0x0000FF), Segment(P(0, 1), P(1, 1), 0x00FF00)};
    // With red in the lowest byte, 0xFF0000 is blue here, not red.
    sector.regions = {{{P(0, 0), P(1, 0), P(1, 1)}, 0xFF0000}, {{P(2, 2), P(3, 2), P(3, 3)}, 0x00FF00}};
    sector.labels = {{P(1, 2), "Tower", 0x0000FF}, {P(3, 4), "Apron", 0xFFFFFF}};
    return sector;
}

// The constructor points inputs at the sector and shown members of this same object. A copy would
// still point at the members of the object it was copied from, so the tests build one in place and
// use it there.
struct Inputs {
    PYMSectorData sector = SmallSector();
    ShownItems shown;
    GeographyListInputs inputs;

    Inputs()
    {
        inputs.sector = &sector;
        inputs.shown = &shown;
        inputs.colour = KeyColour;
    }
    // Only the toggles are replaced on a call. Other changes to inputs or shown stay in force for
    // the following calls on the same object, which several tests rely on.
    GeographyLayout LayOut(GeographyLayer layer, uint32_t toggles)
    {
        inputs.toggles = toggles;
        return LayOutGeographyList(layer, inputs);
    }
};

// Flattens each text to one string so that a whole layout can be compared at once. A symbol run
// becomes its character code in angle brackets, and other runs are appended as they are, giving
// for example "<197>ABC (112.50)". The cast to unsigned char keeps codes above 127 from coming out
// negative where char is signed. Only the first character of a symbol run is looked at.
std::vector<std::string> Texts(const GeographyLayout& layout)
{
    std::vector<std::string> texts;
    for (const LayoutText& text : layout.texts) {
        std::string joined;
        for (const LayoutTextRun& run : text.runs)
            joined += (run.fontId == kSymbolFont ? "<" + std::to_string(static_cast<unsigned char>(run.text[0])) + ">"
                                                 : run.text);
        texts.push_back(joined);
    }
    return texts;
}

// Named points: the symbol, and with the label bit the name (with the
// frequency bit its frequency) right after it; layer bit off: only the shown.
TEST(GeographyLayoutTest, NamedPointsFollowTheirLayerLabelAndFrequencyBits)
{
    // A row puts its shown names into the given list, lays out the layer with the toggles and
    // compares the flattened texts. An empty expected list means that the layer yields no text at
    // all.
    struct Row {
        const char* note;
        GeographyLayer layer;
        uint32_t toggles;
        ShownList list;
        std::vector<std::string> shown;
        std::vector<std::string> expected;
    } rows[] = {
        {"all VORs in key order, duplicates kept", GeographyLayer::VORs, Bits::VORs, ShownList::VORs, {},
         {"<197>", "<197>", "<197>"}},
        {"VOR labels", GeographyLayer::VORs, Bits::VORs | Bits::VORLabels, ShownList::VORs, {},
         {"<197>ABC", "<197>ABC", "<197>XYZ"}},
        {"VOR labels with frequencies", GeographyLayer::VORs, Bits::VORs | Bits::VORLabels | Bits::VORFreqs,
         ShownList::VORs, {}, {"<197>ABC (112.50)", "<197>ABC (114.00)", "<197>XYZ (113.00)"}},
        {"frequency without label shows nothing more", GeographyLayer::VORs, Bits::VORs | Bits::VORFreqs,
         ShownList::VORs, {}, {"<197>", "<197>", "<197>"}},
        {"VORs off, one shown", GeographyLayer::VORs, Bits::VORLabels, ShownList::VORs, {"XYZ"}, {"<197>XYZ"}},
        {"VORs off, nothing shown", GeographyLayer::VORs, Bits::VORLabels, ShownList::VORs, {}, {}},
        {"shown name the sector lacks", GeographyLayer::VORs, 0, ShownList::VORs, {"NOPE"}, {}},
        {"NDB label and frequency", GeographyLayer::NDBs, Bits::NDBs | Bits::NDBLabels | Bits::NDBFreqs,
         ShownList::NDBs, {}, {"<201>NB (350)"}},
        {"NDB frequency needs its own bit", GeographyLayer::NDBs, Bits::NDBs | Bits::NDBLabels | Bits::VORFreqs,
         ShownList::NDBs, {}, {"<201>NB"}},
        {"fixes have no frequency", GeographyLayer::Fixes, Bits::Fixes | Bits::FixLabels | Bits::VORFreqs,
         ShownList::Fixes, {}, {"<199>FIXA", "<199>FIXB"}},
        {"one fix shown", GeographyLayer::Fixes, Bits::FixLabels, ShownList::Fixes, {"FIXB"}, {"<199>FIXB"}},
        {"airport labels and frequencies", GeographyLayer::Airports,
         Bits::Airports | Bits::AirportLabels | Bits::AirportFreqs, ShownList::Airports, {},
         {"<196>KAAA (118.300)", "<196>KBBB (119.100)"}},
        {"airport frequencies without labels draw nothing", GeographyLayer::Airports,
         Bits::Airports | Bits::AirportFreqs, ShownList::Airports, {}, {"<196>", "<196>"}},
        {"one airport shown", GeographyLayer::Airports, Bits::AirportLabels,
         ShownList::Airports, {"KBBB"}, {"<196>KBBB"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        // A fresh object per row keeps the names shown by one row out of the next.
        Inputs in;
        in.shown[row.list] = row.shown;
        GeographyLayout layout = in.LayOut(row.layer, row.toggles);
        EXPECT_EQ(Texts(layout), row.expected);
        EXPECT_TRUE(layout.lines.empty());
        for (const LayoutText& text : layout.texts) {
            // This must be an ASSERT, since the next check reads runs[0] and would go out of
            // bounds on an empty list.
            ASSERT_FALSE(text.runs.empty());
            EXPECT_EQ(text.runs[0].fontId, kSymbolFont);
            // Without the label bit the symbol is the only run, so the font of the name is checked
            // only where a second run exists.
            if (text.runs.size() > 1) {
                EXPECT_EQ(text.runs[1].fontId, kLabelFont);
            }
        }
    }
}

TEST(GeographyLayoutTest, NamedPointsSitAtTheirPositionsDepthsAndColours)
{
    Inputs in;
    // The position column holds the first point in key order. For VORs that is the ABC at (1, 1),
    // which was inserted before the other ABC at (3, 3).
    struct Row {
        GeographyLayer layer;
        uint32_t toggles;
        double depth;
        const char* key;
        GeoPoint first;
    } rows[] = {
        {GeographyLayer::Airports, Bits::Airports, 0.4, "ColorAirport", P(7, 7)},
        {GeographyLayer::Fixes, Bits::Fixes, 0.6, "ColorFix", P(5, 5)},
        {GeographyLayer::NDBs, Bits::NDBs, 0.6, "ColorNDB", P(4, 4)},
        {GeographyLayer::VORs, Bits::VORs, 0.7, "ColorVOR", P(1, 1)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        GeographyLayout layout = in.LayOut(row.layer, row.toggles);
        ASSERT_FALSE(layout.texts.empty());
        EXPECT_EQ(layout.texts[0].position, row.first);
        EXPECT_DOUBLE_EQ(layout.texts[0].depth, row.depth);
        EXPECT_EQ(layout.texts[0].colour, Bytes(row.key));
    }
}

TEST(GeographyLayoutTest, GeographyRunsFromTheLastSegmentInItsOwnColours)
{
    Inputs in;
    // A mask of 0 still yields the lines: for this layer the layout does not look at the toggle.
    // Whether the list gets drawn is a separate question, answered by IsGeographyLayerDrawn.
    GeographyLayout layout = in.LayOut(GeographyLayer::Geography, 0);
    ASSERT_EQ(layout.lines.size(), 2u);
    // The sector holds the segment from (0, 0) first and the one from (0, 1) second, so the green
    // second one comes out on top of the list.
    EXPECT_EQ(layout.lines[0].from, P(0, 1));
    EXPECT_EQ(layout.lines[0].colour, (ColourBytes{0, 255, 0}));
    EXPECT_EQ(layout.lines[1].from, P(0, 0));
    EXPECT_EQ(layout.lines[1].colour, (ColourBytes{255, 0, 0}));
    EXPECT_DOUBLE_EQ(layout.lines[1].depth, 0.06);
    EXPECT_FALSE(layout.stippled);
}

TEST(GeographyLayoutTest, BoundariesInKeyOrderInTheLayerColourOnlyLowOnesDashed)
{
    Inputs in;
    // Three lines: two from A, in their stored order, then one from B.
    GeographyLayout artcc = in.LayOut(GeographyLayer::ARTCC, 0);
    ASSERT_EQ(artcc.lines.size(), 3u);
    EXPECT_EQ(artcc.lines[0].from, P(2, 0)) << "name A before B";
    EXPECT_EQ(artcc.lines[1].from, P(3, 0));
    EXPECT_EQ(artcc.lines[2].from, P(0, 0));
    EXPECT_EQ(artcc.lines[0].colour, Bytes("ColorARTCCBound"));
    EXPECT_DOUBLE_EQ(artcc.lines[0].depth, 0.9);
    EXPECT_FALSE(artcc.stippled);

    GeographyLayout low = in.LayOut(GeographyLayer::LowBoundaries, 0);
    ASSERT_EQ(low.lines.size(), 1u);
    EXPECT_EQ(low.lines[0].colour, Bytes("ColorLowBound"));
    EXPECT_DOUBLE_EQ(low.lines[0].depth, 0.7);
    EXPECT_TRUE(low.stippled);

    GeographyLayout high = in.LayOut(GeographyLayer::HighBoundaries, 0);
    ASSERT_EQ(high.lines.size(), 1u);
    EXPECT_EQ(high.lines[0].colour, Bytes("ColorHighBound"));
    EXPECT_DOUBLE_EQ(high.lines[0].depth, 0.8);
    EXPECT_FALSE(high.stippled);
}

TEST(GeographyLayoutTest, AirwaysDrawAllOrTheShownAndLabelTheirSegments)
{
    Inputs in;
    EXPECT_EQ(in.LayOut(GeographyLayer::LowAirways, 0).lines.size(), 0u) << "bit off, nothing shown";
    // J1 has two segments and J2 has one, which makes three lines.
    EXPECT_EQ(in.LayOut(GeographyLayer::LowAirways, Bits::LowAirways).lines.size(), 3u);
    EXPECT_TRUE(in.LayOut(GeographyLayer::LowAirways, Bits::LowAirways).texts.empty()) << "labels off";

    GeographyLayout labelled = in.LayOut(GeographyLayer::LowAirways, Bits::LowAirways | Bits::LowAirwayLabels);
    EXPECT_DOUBLE_EQ(labelled.lines[0].depth, 0.1);
    EXPECT_EQ(labelled.lines[0].colour, Bytes("ColorLowAirway"));
    // The short segment's label at its midpoint; the long segments of J1 and
    // J2 share a position 0.01 north of theirs, where J2, the later, wins.
    ASSERT_EQ(labelled.texts.size(), 2u);
    EXPECT_EQ(labelled.texts[0].position, P(0.005, 0.005));
    EXPECT_EQ(labelled.texts[0].runs[0].text, "J1");
    EXPECT_DOUBLE_EQ(labelled.texts[1].position.x, 1.5);
    EXPECT_DOUBLE_EQ(labelled.texts[1].position.y, 1.01);
    EXPECT_EQ(labelled.texts[1].runs[0].text, "J2");
    EXPECT_EQ(labelled.texts[1].runs[0].fontId, kLabelFont);
    EXPECT_DOUBLE_EQ(labelled.texts[1].depth, 0.15);
    // Labels use a brighter version of the line colour. ColorLowAirway is {50, 96, 80}, and
    // scaling by 1.6 gives {80, 153, 128}, with 153.6 cut down to 153.
    ColourBytes bright = Bytes("ColorLowAirway");
    ScaleColorBytes(bright, 1.6);
    EXPECT_EQ(labelled.texts[0].colour, bright);

    // Bit off: only the shown airway, in both airway lists alike.
    in.shown[ShownList::Airways] = {"J2", "Q1"};
    // One list of shown names serves both airway layers. Each layer picks the names it holds, so
    // J2 appears here and Q1 only in the high layer below.
    GeographyLayout shownLow = in.LayOut(GeographyLayer::LowAirways, Bits::LowAirwayLabels);
    ASSERT_EQ(shownLow.lines.size(), 1u);
    EXPECT_EQ(Texts(shownLow), std::vector<std::string>{"J2"});
    GeographyLayout shownHigh = in.LayOut(GeographyLayer::HighAirways, Bits::HighAirwayLabels);
    ASSERT_EQ(shownHigh.lines.size(), 1u);
    EXPECT_DOUBLE_EQ(shownHigh.lines[0].depth, 0.2);
    EXPECT_DOUBLE_EQ(shownHigh.texts[0].depth, 0.25);
    EXPECT_TRUE(in.LayOut(GeographyLayer::HighAirways, Bits::LowAirwayLabels).texts.empty())
        << "each list has its own label bit";
}

TEST(GeographyLayoutTest, DiagramsDrawTheShownInTheirOwnOrLayerColoursWithLabels)
{
    Inputs in;
    // Diagrams have no toggle: even with all bits set nothing appears until a SID or STAR is named
    // in the shown lists.
    EXPECT_TRUE(in.LayOut(GeographyLayer::Diagrams, ~0u).lines.empty()) << "toggles show no diagram";

    // MISSING is not in the sector and is skipped without leaving a line or a label, so the SIDs
    // add two lines and the STARs one.
    in.shown[ShownList::SIDs] = {"SID ONE", "MISSING"};
    in.shown[ShownList::STARs] = {"SID ONE", "STAR ONE"};  // a SID name among the STARs draws nothing
    GeographyLayout layout = in.LayOut(GeographyLayer::Diagrams, 0);
    ASSERT_EQ(layout.lines.size(), 3u);
    EXPECT_EQ(layout.lines[0].colour, Bytes("ColorSID")) << "colour -1";
    EXPECT_EQ(layout.lines[1].colour, (ColourBytes{255, 0, 0})) << "colour 255 is red";
    EXPECT_EQ(layout.lines[2].colour, Bytes("ColorSTAR"));
    EXPECT_DOUBLE_EQ(layout.lines[2].depth, 0.91);
    ASSERT_EQ(layout.texts.size(), 2u);
    EXPECT_EQ(layout.texts[0].runs[0].text, "SID ONE");
    // The label sits 0.01 north of where the diagram's first segment starts: (0, 0) gives (0,
    // 0.01), and the STAR from (5, 5) gives (5, 5.01).
    EXPECT_EQ(layout.texts[0].position, P(0, 0.01));
    EXPECT_EQ(layout.texts[0].colour, Bytes("ColorSID"));
    EXPECT_EQ(layout.texts[1].runs[0].text, "STAR ONE");
    EXPECT_EQ(layout.texts[1].position, P(5, 5.01));
    EXPECT_EQ(layout.texts[1].colour, Bytes("ColorSTAR"));
    EXPECT_DOUBLE_EQ(layout.texts[1].depth, 0.91);
}

// Ring n has a radius of n times the spacing in nautical miles, with 60 to a degree of latitude.
// Longitude offsets are divided by longitudeScale, so a ring is wider in x than in y when the
// scale is below 1.
TEST(GeographyLayoutTest, RangeRingsAreFiftyLoopsAroundTheCentreWithLongitudesScaled)
{
    Inputs in;
    in.inputs.rangeRingCentre = P(1, 2);
    in.inputs.ringSpacingNm = 6;
    in.inputs.longitudeScale = 0.5;
    in.inputs.sector = nullptr;  // rings need no sector
    GeographyLayout layout = in.LayOut(GeographyLayer::RangeRings, 0);
    ASSERT_EQ(layout.loops.size(), 50u);
    EXPECT_EQ(layout.loops[0].colour, Bytes("ColorRangeRings"));
    EXPECT_DOUBLE_EQ(layout.loops[0].depth, 0.05);
    for (const LayoutLoop& loop : layout.loops)
        ASSERT_EQ(loop.points.size(), 50u);
    // Ring 2 is 12 NM = 0.2 degrees: east at vertex 0, north at vertex 12.5 of 50.
    EXPECT_NEAR(layout.loops[1].points[0].x, 1 + 0.2 / 0.5, 1e-12);
    // Vertex 0 lies due east, so its latitude is that of the centre, while its longitude is 1 +
    // 0.4 = 1.4.
    EXPECT_NEAR(layout.loops[1].points[0].y, 2, 1e-12);
    // Index 49 is ring 50, with 50 * 6 = 300 NM or 5 degrees. Vertex 25 of 50 is half a turn from
    // east, so it lies due west at 1 - 10 = -9.
    EXPECT_NEAR(layout.loops[49].points[25].x, 1 - 5.0 / 0.5, 1e-9) << "ring 50 is 300 NM";

    // With no spacing the rings collapse onto the centre. The scale of 0 must not be used as a
    // divisor, because 0 / 0 would give NaN and the comparison with the centre below would fail.
    in.inputs.ringSpacingNm = 0;
    in.inputs.longitudeScale = 0;  // never divides
    GeographyLayout zero = in.LayOut(GeographyLayer::RangeRings, 0);
    ASSERT_EQ(zero.loops.size(), 50u);
    EXPECT_EQ(zero.loops[49].points[10], P(1, 2));
}

// Dashes and gaps alternate, and the first mile from the start point is a gap. With one-mile
// dashes, dash i runs from 2i + 1 to 2i + 2 NM, and a mile is 1/60 of a degree of latitude. The
// last argument is the longitude scale.
TEST(GeographyLayoutTest, CenterlineDashesCoverEveryOtherMile)
{
    // Due north with no scale: dashes 1-2, 3-4, ... 19-20 NM.
    auto dashes = CenterlineDashes(P(0, 0), 360, 20, 1.0, 1.0);
    // Starts at 1, 3, ... 19 fit into 20 NM, which makes ten dashes.
    ASSERT_EQ(dashes.size(), 10u);
    EXPECT_NEAR(dashes[0].first.y, 1.0 / 60, 1e-12);
    EXPECT_NEAR(dashes[0].second.y, 2.0 / 60, 1e-12);
    EXPECT_NEAR(dashes[9].second.y, 20.0 / 60, 1e-12);
    EXPECT_NEAR(dashes[9].second.x, 0, 1e-12);

    auto five = CenterlineDashes(P(0, 0), 360, 5, 1.0, 1.0);
    // The dashes start at 1, 3 and 5. The one at 5 still starts within the length and is drawn
    // whole, so the line can end a mile beyond the length asked for.
    ASSERT_EQ(five.size(), 3u);
    EXPECT_NEAR(five[2].second.y, 6.0 / 60, 1e-12) << "a length of 5 dashes on to 6 NM";

    // East: longitudes divided by the scale.
    auto east = CenterlineDashes(P(0, 0), 90, 2, 1.0, 0.5);
    ASSERT_EQ(east.size(), 1u);
    // The dash ends 2 NM out, 2/60 of a degree, which the scale of 0.5 doubles to about 0.067
    // degrees of longitude.
    EXPECT_NEAR(east[0].second.x, 2.0 / 60 / 0.5, 1e-12);

    EXPECT_TRUE(CenterlineDashes(P(0, 0), 90, 0, 1.0, 1.0).empty());
    EXPECT_TRUE(CenterlineDashes(P(0, 0), 90, 20, 0.4, 1.0).empty()) << "a dash that would never advance";
}

TEST(GeographyLayoutTest, CenterlinesExtendBehindEachRunwayEndWithAHeading)
{
    Inputs in;
    // Four miles give the dashes 1-2 and 3-4, so a line count divided by two is the number of
    // runway ends that were extended.
    in.inputs.centerlineLengthNm = 4;
    GeographyLayout all = in.LayOut(GeographyLayer::Centerlines, Bits::Centerlines);
    // Ends with headings: 09 (90), 27L of runway 1 (270), 09R (90); 27L of
    // runway 2 has heading 0. Two dashes each.
    ASSERT_EQ(all.lines.size(), 6u);
    EXPECT_EQ(all.lines[0].colour, Bytes("ColorCenterlines"));
    EXPECT_DOUBLE_EQ(all.lines[0].depth, 0.4);
    // Runway 09 at (0,0): the line goes out to the west, behind the threshold.
    EXPECT_NEAR(all.lines[0].from.x, -1.0 / 60, 1e-9);
    EXPECT_NEAR(all.lines[0].from.y, 0, 1e-9);

    in.shown[ShownList::Centerlines] = {"27L"};
    GeographyLayout shown = in.LayOut(GeographyLayer::Centerlines, 0);
    ASSERT_EQ(shown.lines.size(), 2u) << "27L of runway 1; runway 2's 27L has no heading";
    // This end lies at (0.1, 0) with heading 270. The line runs the opposite way, east, and its
    // first dash starts 1 NM beyond the threshold, at about 0.117.
    EXPECT_NEAR(shown.lines[0].from.x, 0.1 + 1.0 / 60, 1e-9);

    // The magnetic variation turns the line: heading 90 with variation 90 is
    // true north, so the line extends to the south.
    in.inputs.magneticVariation = 90;
    // This replaces the earlier shown list. Only runway 1 has an end named 09; the 09R of runway 2
    // does not match it.
    in.shown[ShownList::Centerlines] = {"09"};
    GeographyLayout turned = in.LayOut(GeographyLayer::Centerlines, 0);
    ASSERT_EQ(turned.lines.size(), 2u);
    // The variation is subtracted, 90 - 90 = 0, and the line goes out on the reverse of that, due
    // south, so the first dash starts at y = -1/60.
    EXPECT_NEAR(turned.lines[0].from.x, 0, 1e-9);
    EXPECT_NEAR(turned.lines[0].from.y, -1.0 / 60, 1e-9);

    in.inputs.centerlineLengthNm = 150;
    in.inputs.magneticVariation = 0;
    // Only end 09 is still shown from above, so the 50 lines belong to one end: 100 NM with a dash
    // in every second mile. Without the cut, 150 NM would give 75.
    EXPECT_EQ(in.LayOut(GeographyLayer::Centerlines, 0).lines.size(), 50u) << "cut to 100 NM";
    in.inputs.centerlineLengthNm = 0;
    EXPECT_TRUE(in.LayOut(GeographyLayer::Centerlines, Bits::Centerlines).lines.empty());
}

TEST(GeographyLayoutTest, RunwaysRegionsAndLabelsDrawEverythingTheSectorHolds)
{
    Inputs in;
    // Runways, regions and labels are laid out in full with a mask of 0, and in the order the
    // sector stores them, unlike the geography lines.
    GeographyLayout runways = in.LayOut(GeographyLayer::Runways, 0);
    ASSERT_EQ(runways.lines.size(), 2u);
    EXPECT_EQ(runways.lines[1].from, P(1, 0));
    EXPECT_EQ(runways.lines[1].to, P(1.1, 0));
    EXPECT_EQ(runways.lines[0].colour, Bytes("ColorRunway"));

    // The outline refers to the sector's points and does not copy them, as the pointer comparison
    // shows. A layout with regions must therefore not be used after the sector is gone or its
    // region points have moved.
    GeographyLayout regions = in.LayOut(GeographyLayer::Regions, 0);
    ASSERT_EQ(regions.regions.size(), 2u);
    EXPECT_EQ(regions.regions[0].outline.data(), in.sector.regions[0].points.data())
        << "the sector's own points are the vertex data";
    EXPECT_EQ(regions.regions[0].outline.size(), 3u);
    EXPECT_EQ(regions.regions[0].colour, (ColourBytes{0, 0, 255}));
    EXPECT_DOUBLE_EQ(regions.regions[0].depth, 0.03);

    GeographyLayout labels = in.LayOut(GeographyLayer::Labels, 0);
    EXPECT_EQ(Texts(labels), (std::vector<std::string>{"Tower", "Apron"}));
    EXPECT_EQ(labels.texts[0].colour, (ColourBytes{255, 0, 0}));
    EXPECT_EQ(labels.texts[1].position, P(3, 4));
    EXPECT_DOUBLE_EQ(labels.texts[1].depth, 0.7);
}

// The full mask and a shown VOR ask for as much content as possible, so an empty result can only
// come from the null sector. The layer values run from 0 to kGeographyLayerCount - 1, so the loop
// also covers a layer added within that range.
TEST(GeographyLayoutTest, WithoutASectorOnlyTheRangeRingsHaveContent)
{
    Inputs in;
    in.inputs.sector = nullptr;
    in.shown[ShownList::VORs] = {"ABC"};
    for (int i = 0; i < kGeographyLayerCount; ++i) {
        auto layer = static_cast<GeographyLayer>(i);
        GeographyLayout layout = in.LayOut(layer, ~0u);
        bool empty = layout.lines.empty() && layout.loops.empty() && layout.regions.empty() && layout.texts.empty();
        // The comparison works both ways: the range rings must have content and the other layers
        // must have none.
        EXPECT_EQ(empty, layer != GeographyLayer::RangeRings) << i;
    }
}

TEST(GeographyLayoutTest, ListsAreCalledByTheirBitOrByShownItems)
{
    // These functions get only the layer, the mask and the shown names. Whether the sector holds a
    // name plays no part, so the made-up STAR "X" is enough to have the diagrams drawn.
    ShownItems none;
    ShownItems some;
    some[ShownList::VORs] = {"ABC"};
    some[ShownList::Airways] = {"J1"};
    some[ShownList::STARs] = {"X"};
    // Layers such as Fixes have byShown false only because `some` names nothing for them at this
    // point. They are shown to react to their own lists at the end of the test.
    struct Row {
        GeographyLayer layer;
        uint32_t bit;
        bool byShown;  // drawn with the bit off when `some` is shown
    } rows[] = {
        {GeographyLayer::RangeRings, Bits::RangeRings, false},
        {GeographyLayer::Geography, Bits::Geography, false},
        {GeographyLayer::LowBoundaries, Bits::LowBoundaries, false},
        {GeographyLayer::HighBoundaries, Bits::HighBoundaries, false},
        {GeographyLayer::ARTCC, Bits::ARTCCBoundaries, false},
        {GeographyLayer::LowAirways, Bits::LowAirways, true},
        {GeographyLayer::HighAirways, Bits::HighAirways, true},
        {GeographyLayer::Airports, Bits::Airports, false},
        {GeographyLayer::Runways, Bits::Runways, false},
        {GeographyLayer::Centerlines, Bits::Centerlines, false},
        {GeographyLayer::Fixes, Bits::Fixes, false},
        {GeographyLayer::NDBs, Bits::NDBs, false},
        {GeographyLayer::VORs, Bits::VORs, true},
        {GeographyLayer::Regions, Bits::Regions, false},
        {GeographyLayer::Labels, Bits::StaticText, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.layer));
        EXPECT_TRUE(IsGeographyLayerDrawn(row.layer, row.bit, none));
        // The inverted mask sets the other bits, which proves that no other toggle turns the layer
        // on.
        EXPECT_FALSE(IsGeographyLayerDrawn(row.layer, ~row.bit, none));
        EXPECT_EQ(IsGeographyLayerDrawn(row.layer, 0, some), row.byShown);
        // A mask that holds the layer's bit selects it, and a mask of 0 selects any layer in the
        // table, so 0 stands for a full rebuild. A mask made only of other bits leaves it alone.
        EXPECT_TRUE(IsRebuiltByMask(row.layer, row.bit));
        EXPECT_TRUE(IsRebuiltByMask(row.layer, 0));
        EXPECT_FALSE(IsRebuiltByMask(row.layer, ~row.bit));
    }
    // Diagrams depend on shown names alone, so a full mask does not draw them, yet any mask
    // rebuilds them.
    EXPECT_FALSE(IsGeographyLayerDrawn(GeographyLayer::Diagrams, ~0u, none));
    EXPECT_TRUE(IsGeographyLayerDrawn(GeographyLayer::Diagrams, 0, some));
    EXPECT_TRUE(IsRebuiltByMask(GeographyLayer::Diagrams, Bits::RangeRings)) << "every rebuild";
    some[ShownList::Centerlines] = {"27L"};
    some[ShownList::Fixes] = {"A"};
    some[ShownList::NDBs] = {"A"};
    some[ShownList::Airports] = {"A"};
    // Now that their lists hold a name, these four layers are drawn with their bits off too.
    for (GeographyLayer layer : {GeographyLayer::Centerlines, GeographyLayer::Fixes, GeographyLayer::NDBs,
                                 GeographyLayer::Airports})
        EXPECT_TRUE(IsGeographyLayerDrawn(layer, 0, some)) << static_cast<int>(layer);
}

// The last column of the layer-bit table: which list a toggle rebuilds.
TEST(GeographyLayoutTest, ToggledBitsRebuildTheListsWhoseContentTheyChange)
{
    using L = GeographyLayer;
    // An empty list means that the toggle changes no layout. The Geography bit, for example, only
    // decides whether its list is drawn, and its content stays the same. The airway and
    // named-point bits are different: they switch between all items and the shown ones, so the
    // list has to be built again. Label and frequency bits change the texts and rebuild their
    // layer as well.
    struct Row {
        uint32_t bit;
        std::vector<L> rebuilt;
    } rows[] = {
        {Bits::Airports, {L::Airports}},       {Bits::Geography, {}},           {Bits::RangeRings, {}},
        {Bits::VORs, {L::VORs}},               {Bits::VORFreqs, {L::VORs}},     {Bits::NDBs, {L::NDBs}},
        {Bits::NDBFreqs, {L::NDBs}},           {Bits::Fixes, {L::Fixes}},       {Bits::LowAirways, {L::LowAirways}},
        {Bits::HighAirways, {L::HighAirways}}, {Bits::ARTCCBoundaries, {}},     {Bits::LowBoundaries, {}},
        {Bits::HighBoundaries, {}},            {Bits::AirportFreqs, {L::Airports}}, {Bits::ButtonBar, {}},
        {Bits::RadioHistory, {}},              {Bits::Runways, {L::Runways}},   {Bits::Centerlines, {L::Centerlines}},
        {Bits::VORLabels, {L::VORs}},          {Bits::NDBLabels, {L::NDBs}},    {Bits::FixLabels, {L::Fixes}},
        {Bits::AirportLabels, {L::Airports}},  {Bits::LowAirwayLabels, {L::LowAirways}},
        {Bits::HighAirwayLabels, {L::HighAirways}}, {Bits::AnchorLines, {}}, {Bits::Regions, {}},
        {Bits::StaticText, {}},                {Bits::MouseLocation, {}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(LayersRebuiltByToggle(row.bit), row.rebuilt) << std::hex << row.bit;
    // Ties the table to the menu: a new menu toggle fails here until a row is added. Only the
    // number is compared, so a row that repeats a bit would hide a missing one.
    EXPECT_EQ(std::size(rows), DisplayToggles::MenuItems().size());
}

// Both functions change their argument in place. 100 * 1.6 is 160, 200 * 1.6 = 320 is capped at
// 255, and 3 * 1.6 = 4.8 is cut to 4. Halving then starts from the capped values, so 255 gives 127
// and the lost brightness does not come back.
TEST(ScopeColoursTest, ScalingTruncatesAndCapsEachByte)
{
    std::array<uint8_t, 3> bytes{100, 200, 3};
    ScaleColorBytes(bytes, 1.6);
    EXPECT_EQ(bytes, (std::array<uint8_t, 3>{160, 255, 4}));
    ScaleColorBytes(bytes, 0.5);
    EXPECT_EQ(bytes, (std::array<uint8_t, 3>{80, 127, 2}));
    // The same three values packed, lowest byte first: 0x03 becomes 0x04, 0x64 (100) becomes 0xA0
    // (160), and 0xC8 (200) is capped at 0xFF.
    uint32_t packed = 0x01C86403;  // top byte kept
    ScaleColor(packed, 1.6);
    EXPECT_EQ(packed, 0x01FFA004u);
}

}  // namespace
