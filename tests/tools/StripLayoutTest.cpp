// What a strip lays out: its texts and where they stand, its colour from the
// plan and the airport lists, the annotation boxes, the selection frame, the
// separator's label, the bay's rails, and the word wrapping of route and
// remarks.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/tools/StripBayTestSupport.h"

namespace {

using Lines = std::vector<std::string>;

struct PlacedText {
    int x;
    int y;
    std::string text;
    // The comparison is what lets whole lists of texts be checked with one EXPECT_EQ.
    bool operator==(const PlacedText&) const = default;
};

// GoogleTest finds this function by its name and through the argument's namespace, so it must stay
// beside PlacedText. Without it a failure would print raw bytes.
void PrintTo(const PlacedText& placed, std::ostream* out)
{
    *out << "(" << placed.x << ", " << placed.y << ") \"" << placed.text << "\"";
}

// Keeps the drawing order, so an expected list has to name the texts in the order the strip draws
// them. The first point of a text item is its position.
std::vector<PlacedText> Texts(const StripDrawList& list)
{
    std::vector<PlacedText> texts;
    for (const StripDrawItem& item : list) {
        if (item.kind == StripDrawItem::Kind::Text)
            texts.push_back({item.points[0].x, item.points[0].y, item.text});
    }
    return texts;
}

class StripLayoutTest : public testing::Test {
protected:
    // Drawing also sets the strip's bounds and annotation boxes, so tests that read those or ask
    // for hit parts lay the strip out first.
    StripDrawList Lay(PYMFlightStrip& strip, int x = 0, int y = 0)
    {
        StripDrawList list;
        strip.Draw(x, y, -4, StripDrawContext{host, measure}, list);
        return list;
    }

    test::FakeStripHost host;
    test::FixedMeasure measure;
};

TEST_F(StripLayoutTest, AircraftStripTextsStandInTheirFields)
{
    FlightPlan plan = FlightPlan::Placeholder();
    plan.aircraftType = "H/B744/F";
    plan.departure = "EGLL";
    plan.destination = "KJFK";
    plan.alternate = "KBOS";
    plan.cruiseAltitude = "35000";
    plan.route = "+DVR UL9 KONAN";
    plan.remarks = "/v/";
    host.plans["BAW1"] = plan;
    host.targetNumbers["BAW1"] = 123;
    host.squawks["BAW1"] = 2345;
    host.temporaryAltitudes["BAW1"] = 8000;
    host.scratchpads["BAW1"] = "R27";
    PYMFlightStripPYM strip("BAW1");
    strip.SetAnnotation(0, "FL3");
    strip.SetAnnotation(8, "LONG");
    // Levels are shown in hundreds with three digits: 8000 becomes "080" and 35000 becomes "350".
    // The route loses its leading plus sign. The strip is laid at x 100, so its first field, at 5,
    // stands at 105.
    const std::vector<PlacedText> expected = {
        {105, 49, "BAW1"},
        {105, 28, "H/B744/F"},
        {105, 7, "123   I"},
        {180, 49, "2345"},
        {184, 28, "080"},
        {184, 7, "350"},
        {229, 49, "EGLL"},
        {229, 35, "KJFK"},
        {229, 21, "KBOS"},
        {229, 7, "R27"},
        {271, 49, "DVR UL9 KONAN"},
        {271, 7, "/v/"},
        {100 + 452 + (31 - 21) / 2, 49, "FL3"},  // three characters are centred
        {100 + 518 + 2, 7, "LONG"},               // longer ones start 2 from the left
    };
    EXPECT_EQ(Texts(Lay(strip, 100, 0)), expected);
    // Boxes are given as left, top, right and bottom with y up, and their edges belong to them: a
    // strip spans 0 to 550 and 0 to 63 from its corner.
    EXPECT_EQ(strip.GetBounds(), (StripBox{100, 63, 650, 0}));
    EXPECT_EQ(strip.GetAnnotationBoxes()[4], (StripBox{100 + 485, 41, 100 + 516, 23}));
    EXPECT_EQ(strip.GetAnnotationBoxes()[6], (StripBox{100 + 452, 20, 100 + 483, 1}));
}

// A text too long for its field stops at the field's edge, so that it never
// runs over the next field or out of its annotation box.
TEST_F(StripLayoutTest, LongTextsStopAtTheirFieldsEdges)
{
    FlightPlan plan = FlightPlan::Placeholder();
    plan.aircraftType = "B738/M-SDE2E3FGHIJ1RWXY";
    plan.departure = "EDDFXYZ";
    plan.destination = "EDDS";
    host.plans["DLH1234AB"] = plan;
    host.scratchpads["DLH1234AB"] = "ILS26RIGHT";
    PYMFlightStripPYM strip("DLH1234AB");
    strip.SetAnnotation(2, "ABCDEFGHIJ");
    const std::vector<PlacedText> texts = Texts(Lay(strip));
    // Looks a text up by its exact position. A text that is not there gives "(none)", so the
    // failure message says so and the test goes on.
    auto shown = [&texts](int x, int y) {
        for (const PlacedText& placed : texts) {
            if (placed.x == x && placed.y == y)
                return placed.text;
        }
        return std::string("(none)");
    };
    EXPECT_EQ(shown(5, 49), "DLH1234AB") << "nine characters fit the callsign's field";
    EXPECT_EQ(shown(5, 28), "B738/M-SD") << "the type stops before the code's field";
    // Five characters of 7 end at 164. A sixth would reach 171, where the route begins.
    EXPECT_EQ(shown(129, 49), "EDDFX");
    EXPECT_EQ(shown(129, 35), "EDDS");
    EXPECT_EQ(shown(129, 7), "ILS26");
    // The box is 31 wide and the text starts 2 inside it, so four characters take 30 and a fifth
    // would need 37.
    EXPECT_EQ(shown(518 + 2, 49), "ABCD") << "an annotation stays in its box";
}

// A strip keeps what it showed of the flight once the flight is gone from the
// program (the pilot disconnected), and follows the flight again when it is
// back.
TEST_F(StripLayoutTest, AStripKeepsItsDataWhenThePilotDisconnects)
{
    FlightPlan plan = FlightPlan::Placeholder();
    plan.aircraftType = "A320/L";
    plan.departure = "EDDF";
    plan.destination = "EDDS";
    plan.cruiseAltitude = "24000";
    plan.route = "TOBAK";
    host.plans["DLH9"] = plan;
    host.squawks["DLH9"] = 4521;
    host.temporaryAltitudes["DLH9"] = 7000;
    host.scratchpads["DLH9"] = "R25";
    host.targetNumbers["DLH9"] = 12;
    PYMFlightStripPYM strip("DLH9");
    // This first drawing is needed: it is when the strip picks up the data that it shows later,
    // after the host has lost it.
    const std::vector<PlacedText> before = Texts(Lay(strip));
    // Makes sure that real data was shown, so the comparisons below cannot pass on two strips full
    // of defaults.
    ASSERT_NE(std::find(before.begin(), before.end(), PlacedText{80, 49, "4521"}), before.end());

    host.plans.clear();
    host.squawks.clear();
    host.temporaryAltitudes.clear();
    host.scratchpads.clear();
    host.targetNumbers.clear();
    EXPECT_EQ(Texts(Lay(strip)), before);
    EXPECT_EQ(Texts(Lay(*strip.Clone())), before) << "a copy keeps them too";

    plan.destination = "EDDM";
    // Only the plan comes back, not the squawk. The strip then follows the host in everything, so
    // the code it had kept gives way to "0000".
    host.plans["DLH9"] = plan;
    const std::vector<PlacedText> after = Texts(Lay(strip));
    EXPECT_NE(std::find(after.begin(), after.end(), PlacedText{129, 35, "EDDM"}), after.end());
    EXPECT_NE(std::find(after.begin(), after.end(), PlacedText{80, 49, "0000"}), after.end());
}

TEST_F(StripLayoutTest, LevelsAndRulesFromThePlan)
{
    struct Row {
        const char* cruise;
        int temporary;
        int rules;
        Lines expected;  // target number and rules, cleared level, cruise level
        const char* note;
    };
    // The cruise text is read as a number and shown in hundreds, so "4500" gives "045". With a
    // temporary altitude of 0 the cleared level shows the cruise level instead; 12000 gives "120".
    const Row rows[] = {
        {"FL350", 0, 'V', {"000   V", "000", "000"}, "a cruise text without leading digits is 0"},
        {"4500", 0, 'I', {"000   I", "045", "045"}, "no temporary altitude: the cruise level twice"},
        {"", 12000, 0, {"000   ", "120", "000"}, "a rules value of 0 ends the text after the padding"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        FlightPlan plan = FlightPlan::Placeholder();
        plan.cruiseAltitude = row.cruise;
        plan.flightRules = row.rules;
        host.plans["BAW1"] = plan;
        host.temporaryAltitudes["BAW1"] = row.temporary;
        PYMFlightStripPYM strip("BAW1");
        Lines shown;
        for (const PlacedText& text : Texts(Lay(strip))) {
            // The target number and rules stand at (5, 7). Both levels share x 84, the cleared one
            // above the cruise one, so they come out in that order.
            if ((text.x == 5 && text.y == 7) || text.x == 84)
                shown.push_back(text.text);
        }
        EXPECT_EQ(shown, row.expected);
    }
}

TEST_F(StripLayoutTest, BackgroundFollowsRulesAndAirports)
{
    const char* keys[] = {"ColorStripLocal", "ColorStripArrivals", "ColorStripDepartures", "ColorStripOverflights",
                          "ColorStripVFR"};
    // Each key gets a colour of its own, so taking the wrong key cannot go unnoticed.
    for (uint32_t i = 0; i < 5; ++i)
        host.colors[keys[i]] = 0x010000 * (i + 1);
    host.arrivalFields = {"EDDF"};
    host.departureFields = {"EGLL"};
    struct Row {
        const char* departure;
        const char* destination;
        int rules;
        const char* key;
    };
    // The rows fix which rule wins: local comes before VFR, VFR before arrival, and arrival before
    // departure. The last row has two equal but empty airports, which must not count as a local
    // flight.
    const Row rows[] = {
        {"EDDF", "EDDF", 'V', "ColorStripLocal"},
        {"EGLL", "EDDF", 'I', "ColorStripArrivals"},
        {"EGLL", "KJFK", 'I', "ColorStripDepartures"},
        {"LFPG", "KJFK", 'I', "ColorStripOverflights"},
        {"EGLL", "EDDF", 'V', "ColorStripVFR"},
        {"", "", 'I', "ColorStripOverflights"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.departure) + "-" + row.destination + " " + static_cast<char>(row.rules));
        FlightPlan plan = FlightPlan::Placeholder();
        plan.departure = row.departure;
        plan.destination = row.destination;
        plan.flightRules = row.rules;
        host.plans["BAW1"] = plan;
        PYMFlightStripPYM strip("BAW1");
        const StripDrawList list = Lay(strip);
        // The background has to be the first item, since items drawn before it would be painted
        // over.
        ASSERT_EQ(list.front().kind, StripDrawItem::Kind::FilledRect);
        EXPECT_EQ(list.front().color, StripColorOf(host.colors[row.key]));
    }
}

TEST_F(StripLayoutTest, LongRouteFillsThreeLinesAndEndsInDotsRemarksOneLine)
{
    FlightPlan plan = FlightPlan::Placeholder();
    std::string route;
    // Each word takes 7 characters with its blank, so the loop stops after 29 words, at 203
    // characters. That is more than three lines of 39 can hold.
    for (int i = 0; route.size() < 200; ++i)
        route += "WPT" + std::to_string(100 + i) + " ";
    plan.route = route;
    plan.remarks = "PBN/A1B1 NAV/RNVD1E2A1 DOF/240101 REG/GABCD EET/EGTT0012 RMK/TCAS SIMBRIEF";
    host.plans["BAW1"] = plan;
    PYMFlightStripPYM strip("BAW1");
    Lines route3;
    std::string remarks;
    for (const PlacedText& text : Texts(Lay(strip))) {
        // Route and remarks start at the same x. The remarks are the line at y 7, and the others
        // belong to the route.
        if (text.x == 171 && text.y != 7)
            route3.push_back(text.text);
        if (text.x == 171 && text.y == 7)
            remarks = text.text;
    }
    ASSERT_EQ(route3.size(), 3u);
    // A line is 274 wide, and 39 characters of 7 take 273. The dots have to fit within that as
    // well.
    for (const std::string& line : route3)
        EXPECT_LE(line.size(), 39u) << line;
    EXPECT_EQ(route3[2].substr(route3[2].size() - 4), " ...");
    EXPECT_EQ(route3[0].substr(0, 7), "WPT100 ");
    EXPECT_EQ(remarks.substr(remarks.size() - 4), " ...");
    EXPECT_EQ(remarks.find("SIMBRIEF"), std::string::npos);
}

TEST_F(StripLayoutTest, SelectionFrameOnlyForTheAselAircraft)
{
    PYMFlightStripPYM strip("BAW1");
    // Lays the strip out anew on each call, so it follows a change of the selected aircraft.
    // Colour and the count of eight points together pick the frame out from other loops.
    auto redLoops = [&] {
        int count = 0;
        for (const StripDrawItem& item : Lay(strip))
            count += item.kind == StripDrawItem::Kind::LineLoop && item.color == StripColor{255, 0, 0} &&
                     item.points.size() == 8;
        return count;
    };
    EXPECT_EQ(redLoops(), 0);
    host.asel = "BAW1";
    EXPECT_EQ(redLoops(), 1);
}

TEST_F(StripLayoutTest, SeparatorCentresItsLabelAndTakesAnEditedOne)
{
    PYMFlightStripSeparator separator("ARR");
    // The label is 54 wide, which leaves 248 on its left within the strip. Its y is the lower edge
    // of the label's box, 64 + 19.
    EXPECT_EQ(Texts(Lay(separator, 0, 64)), (std::vector<PlacedText>{{248, 64 + 13 + 6, "ARR"}}));
    EXPECT_EQ(separator.GetAnnotationBoxes()[0], (StripBox{248, 64 + 19 + 37, 302, 64 + 19}));
    separator.SetAnnotation(0, "DEPARTURES");
    // The callsign is read after a drawing, in which the separator takes over its edited label.
    Lay(separator);
    EXPECT_EQ(separator.GetCallsign(), "DEPARTURES");
    separator.SetAnnotation(0, "");
    EXPECT_EQ(Texts(Lay(separator))[0].text, "  ") << "an empty label is drawn as two blanks";
}

TEST_F(StripLayoutTest, HitPartsIncludeEdges)
{
    PYMFlightStripPYM strip("BAW1");
    Lay(strip);
    struct Row {
        int x;
        int y;
        int part;
        int index;
    };
    // (483, 43) is the lower right corner of box 0. One pixel further, 484 lies between two boxes
    // and counts as the body, and 551 is just outside the strip.
    const Row rows[] = {{0, 0, 1, -1}, {550, 63, 1, -1}, {551, 10, 0, -1}, {483, 43, 2, 0}, {549, 1, 2, 8}, {484, 50, 1, -1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.x) + "," + std::to_string(row.y));
        // Starts at -1 and has to keep that value when the body or nothing is hit; only a box sets
        // it.
        int index = -1;
        EXPECT_EQ(strip.HitPart(row.x, row.y, index), row.part);
        EXPECT_EQ(index, row.index);
    }
}

TEST(WrapTextTest, Table)
{
    struct Row {
        const char* text;
        int charWidth;
        int width;
        Lines lines;
        const char* note;
    };
    // A width of 274 holds 39 characters of 7. In the fifth row 28 holds exactly four, so the
    // second word goes to its own line, and in the sixth ten characters are cut into 4, 4 and 2.
    const Row rows[] = {
        {"", 7, 274, {}, "no lines"},
        {"DVR UL9 KONAN", 7, 274, {"DVR UL9 KONAN"}, "one line"},
        {"A.B  C", 7, 274, {"A B C"}, "full stops and double blanks go"},
        {"...", 7, 274, {"..."}, "no words: the text itself"},
        {"AAAA BBBB", 7, 28, {"AAAA", "BBBB"}, "a word joins only with room for its blank"},
        {"ABCDEFGHIJ", 1, 4, {"ABCD", "EFGH", "IJ"}, "a word wider than the line is cut"},
        {"AB CD", 0, 5, {"AB CD"}, "width 0 counts as 1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        EXPECT_EQ(WrapText(row.text, row.charWidth, row.width), row.lines);
    }
}

TEST(StripBayLayoutTest, RailsPerColumnReachTheViewTop)
{
    // The view is not given the bay here. The test calls Layout itself, so it sees each result
    // directly.
    test::FakeStripHost host;
    test::FakeStripView view;
    StripBay bay(host, view);
    bay.SetClientSize(551, 300);
    auto rails = [&] {
        std::vector<StripPoint> corners;
        for (const StripDrawItem& item : bay.Layout(view.measure)) {
            // The second point of a rail is at its top end, so its y must equal the client height
            // of 300 even though the bay is empty.
            if (item.kind == StripDrawItem::Kind::RailQuad)
                corners.push_back(item.points[1]);
        }
        return corners;
    };
    EXPECT_EQ(rails(), (std::vector<StripPoint>{{141, 300}, {512, 300}}));
    host.bools["StripBayTwoCols"] = true;
    // The setting is read again at each layout, with no resize in between. The second pair of
    // rails stands 551 to the right of the first: 141 + 551 = 692 and 512 + 551 = 1063.
    EXPECT_EQ(rails(), (std::vector<StripPoint>{{141, 300}, {512, 300}, {692, 300}, {1063, 300}}));
}

}  // namespace
