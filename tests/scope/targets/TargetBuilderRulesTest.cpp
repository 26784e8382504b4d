// The rules every radar mode shares: leader geometry by direction, the point
// list of position and trail, depths, text bounds, the separation ring, the
// anchor readout, the basic symbols, the settings a frame reads once, and the
// draw list's order.
#include <climits>
#include <cmath>
#include <cstdio>

#include "tests/scope/targets/TargetTestSupport.h"

namespace {

using test::TargetLayoutTest;

// The three points are offsets from the target. Diagonal leaders get three quarters of the length,
// cut to a whole number, and it is this shorter length that is written back.
struct LeaderCase {
    int direction;
    int length;
    ZeroLeader zero;
    WindowPoint start;
    WindowPoint end;
    WindowPoint text;
    int written;  // the length written back
    const char* note;
};

// Tag lines are formatted without printf where they can be: every form a
// data block uses must come out as printf has it, and any other form is
// still printf's.
TEST(FormatTagLineTest, WritesWhatPrintfWrites)
{
    // Longer than the 256-byte buffer below, to test the cut at 255 characters.
    const std::string longText(300, 'B');
    auto check = [](const char* format, auto... args) {
        SCOPED_TRACE(format);
        char expected[256];
        // The result is the length the full text would have, not what fitted: the long row gives
        // 302.
        int written = std::snprintf(expected, sizeof expected, format, args...);
        // A failure here leaves the lambda, not the test, so the remaining formats still run.
        ASSERT_GE(written, 0);
        std::string printf(expected, std::min<size_t>(static_cast<size_t>(written), 255));
        // 400 is more than the buffer holds, so the row with the long text also shows that the
        // result ends at 255 characters whatever length is asked for.
        EXPECT_EQ(FormatTagLine(400, format, args...), printf);
        EXPECT_EQ(FormatTagLine(3, format, args...), printf.substr(0, 3)) << "cut to the length asked for";
    };
    // Some formats use the number alone; printf ignores the spare text argument. The rows seek the
    // edges: a sign counts toward the width, so -7 gives -007, and INT_MIN has no positive
    // counterpart in an int.
    struct NumberFirst {
        const char* format;
        int number;
        const char* text;
    } numberFirst[] = {
        {"%04d", 7, ""},          {"%04d", 12345, ""},  {"%04d", -7, ""},       {"%03d", -123, ""},
        {"%d", INT_MIN, ""},      {"%d", INT_MAX, ""},  {"%03d", 0, ""},        {"%-4d|", 5, ""},
        {"%-04d|", -5, ""},       {"%2d", 123, ""},     {"R%03d%s", 42, " EMRG"}, {"%02d%s", 9, longText.c_str()},
        {"%5.1d|%s", 3, "x"},     {"%+d %s", 4, "p"},   {"% d%s", 4, "q"},      {"%x %s", 255, "h"},
        {"%03d%%%s", 5, "z"},
    };
    for (const NumberFirst& c : numberFirst)
        check(c.format, c.number, c.text);
    // A width is a minimum and never cuts, so "AB" stays whole under %1s while an empty text
    // becomes one blank. A precision does cut: %.2s makes "ab" of "abc".
    struct TextFirst {
        const char* format;
        const char* text;
        int number;
    } textFirst[] = {
        {"%4s %03d", "B7", 120}, {"%-4s %03d", "B7", 120}, {"%1s%02d", "", 5}, {"%1s%02d", "AB", 5},
        {"%s*", "", 0},          {"%.2s|%d", "abc", 1},    {"%20s|%d", "right", 2}, {"%-20s|%d", "left", 2},
    };
    for (const TextFirst& c : textFirst)
        check(c.format, c.text, c.number);
    check("%3s%1s%s", "AB", "", "B738");
    // Gives "A045 { R2 ID".
    check("%s%03d %s %s%s", "A", 45, "{", "R2", " ID");
}

// The text origin is the leader's end plus a fixed offset for the direction. To the right that is
// 8 and -7: an end of {20, 1} gives {28, -6}, and an end moved to x 3 takes the text along to {11,
// -6}. A direction outside 1 to 9 gives zero points and leaves the length alone.
TEST(LeaderGeometryTest, TerminalTableByDirection)
{
    const LeaderCase cases[] = {
        {1, 10, ZeroLeader::AsTable, {-10, -10}, {-17, -17}, {-77, -42}, 7, "lower left, shortened to 7"},
        {2, 10, ZeroLeader::AsTable, {0, -10}, {0, -20}, {-25, -45}, 10, "below"},
        {3, 10, ZeroLeader::AsTable, {10, -10}, {17, -17}, {24, -42}, 7, "lower right"},
        {4, 10, ZeroLeader::AsTable, {-10, 1}, {-20, 1}, {-85, -6}, 10, "left"},
        {5, 10, ZeroLeader::AsTable, {10, 1}, {20, 1}, {28, -6}, 10, "5 is drawn as 6"},
        {6, 10, ZeroLeader::AsTable, {10, 1}, {20, 1}, {28, -6}, 10, "right"},
        {7, 10, ZeroLeader::AsTable, {-10, 10}, {-17, 17}, {-77, 19}, 7, "upper left"},
        {8, 10, ZeroLeader::AsTable, {0, 13}, {0, 23}, {-25, 28}, 10, "above"},
        {9, 10, ZeroLeader::AsTable, {13, 13}, {20, 20}, {23, 19}, 7, "upper right"},
        {9, 1, ZeroLeader::AsTable, {13, 13}, {13, 13}, {16, 12}, 0, "0.75 is cut to 0"},
        {0, 10, ZeroLeader::AsTable, {0, 0}, {0, 0}, {0, 0}, 10, "no direction 0"},
        {10, 10, ZeroLeader::AsTable, {0, 0}, {0, 0}, {0, 0}, 10, "no direction 10"},
        {6, 0, ZeroLeader::EndAtX3, {10, 1}, {3, 1}, {11, -6}, 0, "length 0 ends at x 3"},
        {2, 0, ZeroLeader::EndAtX3, {0, -10}, {0, -10}, {-25, -35}, 0, "below keeps its end"},
        {8, 0, ZeroLeader::EndAtX3, {0, 13}, {0, 13}, {-25, 18}, 0, "above keeps its end"},
        {6, 0, ZeroLeader::AsTable, {10, 1}, {10, 1}, {18, -6}, 0, "without the rule the table stands"},
    };
    for (const LeaderCase& c : cases) {
        SCOPED_TRACE(c.note);
        LeaderPlacement placed = PlaceLeader(kTerminalLeaderTable, c.direction, c.length, c.zero);
        EXPECT_EQ(placed.start, c.start);
        EXPECT_EQ(placed.end, c.end);
        EXPECT_EQ(placed.textOrigin, c.text);
        EXPECT_EQ(placed.length, c.written);
    }
}

TEST_F(TargetLayoutTest, PointsAreThePositionAndTheTrailUpToHistoryCount)
{
    AddHistory(10);
    struct Case {
        // The position comes on top of the history, so 5 draws six points. More than there are is
        // capped at 11, and -1 leaves not even the position.
        int historyCount;
        int drawn;
    } cases[] = {{0, 1}, {5, 6}, {10, 11}, {40, 11}, {-1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.historyCount);
        source.ints["HistoryCount"] = c.historyCount;
        // The settings keep a value once read, so without this later rows would still see the
        // first count.
        settings.Forget();
        TargetPoints points = TargetPointsOf(target, context);
        // The setting limits what is drawn, not what is collected.
        EXPECT_EQ(points.count, 11);
        EXPECT_EQ(points.drawn, c.drawn);
        EXPECT_EQ(points.Current(), Point0());
    }
    // A history point with a zero coordinate is no position.
    target.history = {{0.0, 0.02}, {0.04, 0.0}, {0.04, 0.02}};
    // A count given here takes the place of the HistoryCount setting.
    TargetPoints points = TargetPointsOf(target, context, 5);
    EXPECT_EQ(points.count, 2);
    // The two dropped points leave no gap: the third history entry moves up to index 1, right
    // after the position.
    EXPECT_EQ(points[1], context.ToPixel(0.04, 0.02));
}

TEST_F(TargetLayoutTest, TrailPointsTakeTheTrailColourAndDepth)
{
    AddHistory(2);
    TargetPoints points = TargetPointsOf(target, context, 5);
    std::vector<std::pair<Rgb, double>> seen;
    ForEachDrawnPoint(points, Rgb{1, 1, 1}, Rgb{2, 2, 2}, [&](WindowPoint, Rgb colour, double depth) {
        seen.push_back({colour, depth});
    });
    // Stops here on a wrong count, since the lines below index into the vector.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].first, (Rgb{1, 1, 1}));
    // The position has depth 0.98 and the trail 0.975, so the two stay apart where they overlap.
    EXPECT_DOUBLE_EQ(seen[0].second, 0.98);
    EXPECT_EQ(seen[2].first, (Rgb{2, 2, 2}));
    EXPECT_DOUBLE_EQ(seen[2].second, 0.975);
}

TEST_F(TargetLayoutTest, TagDepthAndTextRules)
{
    // The flags add up here: the last value is for a full data block that is also my track.
    EXPECT_DOUBLE_EQ(TagDepth(target), 0.99);
    target.fullDataBlock = true;
    EXPECT_DOUBLE_EQ(TagDepth(target), 0.995);
    target.trackedByMe = true;
    EXPECT_DOUBLE_EQ(TagDepth(target), 0.998);

    EXPECT_STREQ(VoiceSuffix(0), "/?");
    EXPECT_STREQ(VoiceSuffix(1), "/t");
    EXPECT_STREQ(VoiceSuffix(2), "/r");
    EXPECT_STREQ(VoiceSuffix(3), "");
    // An unknown voice type is treated like type 0.
    EXPECT_STREQ(VoiceSuffix(7), "/?");

    std::string longCallsign(80, 'A');
    // 82 characters are cut to the 51 of kTagLineLength.
    EXPECT_EQ(FormatTagLine(kTagLineLength, "%s%s", longCallsign.c_str(), "/t").size(), 51u);
    EXPECT_EQ(FormatTagLine(49, "%s", longCallsign.c_str()).size(), 49u);
    EXPECT_EQ(FormatTagLine(kTagLineLength, "%03d %s", 45, "X"), "045 X");

    TagRect rect = TagRectAt({100, 200}, {18, -16});
    // The offset gives the lower left corner, 100 + 18 and 200 - 16. The rectangle is 48 wide and
    // 33 high from there.
    EXPECT_EQ(rect, (TagRect{118, 217, 166, 184}));
    // The edges belong to the rectangle: 166 is inside and 167 outside.
    EXPECT_TRUE(rect.Contains(118, 184));
    EXPECT_TRUE(rect.Contains(166, 217));
    EXPECT_FALSE(rect.Contains(167, 200));
    EXPECT_TRUE(kEmptyTagRect.IsEmpty());
    // An empty rectangle must not be hit even at its own corner, or a click at the origin would
    // find a tag that was never drawn.
    EXPECT_FALSE(kEmptyTagRect.Contains(0, 0));
    EXPECT_FALSE(kEmptyTagRect.Contains(1, 1));
}

TEST_F(TargetLayoutTest, SeparationRingForMyFastTracksAndMyConflicts)
{
    // Clearing first makes the ring shape 0 in the checks that follow.
    auto rings = [this] {
        list.Clear();
        AddSeparationRing(list, target, context, Point0());
        return ShapesOf(TargetPrimitive::LineLoop);
    };
    // 40 knots is the slowest speed that still gets a ring; 39 below does not.
    target.groundSpeed = 40;
    context.separationRings = true;
    EXPECT_TRUE(rings().empty()) << "not my track";
    target.trackedByMe = true;
    auto drawn = rings();
    ASSERT_EQ(drawn.size(), 1u);
    ASSERT_EQ(drawn[0].size(), 30u);
    // 5 NM at 0.06 NM per pixel: 83 pixels; vertex 0 lies east of the target.
    EXPECT_NEAR(drawn[0][0].x, 83, 1);
    EXPECT_NEAR(drawn[0][0].y, 0, 1);
    EXPECT_EQ(list.Shapes()[0].colour, kBrightRingColour);
    EXPECT_DOUBLE_EQ(list.VerticesOf(list.Shapes()[0])[0].z, 0.97);

    target.groundSpeed = 39;
    EXPECT_TRUE(rings().empty()) << "slow";
    target.inConflict = true;
    EXPECT_TRUE(rings().empty()) << "conflict rings are off";
    source.bools["ShowSepRingsOnCA"] = true;
    // The conflict setting was already read as off, and that value would otherwise stay.
    settings.Forget();
    // With the general rings off and the speed at 39, the ring can come from the conflict alone.
    context.separationRings = false;
    // The blink follows the clock's place within the second: 499 ms is still dim, 500 is bright.
    context.clockMs = 12'499;
    ASSERT_EQ(rings().size(), 1u);
    EXPECT_EQ(list.Shapes()[0].colour, kDimRingColour) << "dim in the first half of a second";
    context.clockMs = 12'500;
    rings();
    EXPECT_EQ(list.Shapes()[0].colour, kBrightRingColour);
}

TEST_F(TargetLayoutTest, AnchorReadoutBelowTheTextOrigin)
{
    // The low byte of a colour setting is red, so this is pure red.
    source.colors["ColorAnchorLines"] = 0x0000FF;
    target.hasAnchor = true;
    target.anchor = ScopeAnchor{"DLH123", "ALPHA", {}, 7, 12.345, "3:05"};
    AddAnchorReadout(list, target, context, {100, 50}, 0.99);
    ASSERT_EQ(list.Texts().size(), 4u);
    const char* expected[] = {"H: 007", "D: 12.3", "T: 3:05", "ALPHA"};
    for (int i = 0; i < 4; ++i) {
        const TargetText& text = list.Texts()[static_cast<size_t>(i)];
        EXPECT_EQ(text.text, expected[i]);
        EXPECT_EQ(text.x, 100);
        // The first line is 11 pixels below the origin and the others follow every 10: 39, 29, 19,
        // 9.
        EXPECT_EQ(text.y, 50 - 11 - 10 * i);
        EXPECT_EQ(text.font, kAnchorFont);
        EXPECT_EQ(text.colour, (Rgb{255, 0, 0}));
    }
    list.Clear();
    target.anchor.pointName.clear();
    AddAnchorReadout(list, target, context, {100, 50}, 0.99);
    EXPECT_EQ(list.Texts().size(), 3u) << "a mouse anchor has no name line";
    list.Clear();
    // The time text decides about the whole readout, not just about its own line.
    target.anchor.timeText.clear();
    AddAnchorReadout(list, target, context, {100, 50}, 0.99);
    EXPECT_TRUE(list.Empty()) << "no readout before the frame timed the anchor";
}

// The changes pile up, so each step shows what outranks what: the position letter gives way to
// code 1200, and that to transponder mode S.
TEST_F(TargetLayoutTest, BasicSymbolByTransponderCodeAndOwner)
{
    EXPECT_EQ(ChooseBasicSymbol(target, settings), BasicSymbol::Untracked);
    target.ownerSectorId = "--";
    target.ownerPositionId = "N";
    EXPECT_EQ(ChooseBasicSymbol(target, settings), BasicSymbol::PositionLetter);
    target.squawk = 1200;
    EXPECT_EQ(ChooseBasicSymbol(target, settings), BasicSymbol::VFR);
    target.transponderMode = 'S';
    EXPECT_EQ(ChooseBasicSymbol(target, settings), BasicSymbol::Standby);

    AddBasicSymbol(list, BasicSymbol::Standby, target, Point0(), {}, 0.98, -5);
    auto bars = ShapesOf(TargetPrimitive::Lines);
    ASSERT_EQ(bars.size(), 1u);
    // Points are taken in pairs, giving two level bars at 0 and -1 and one upright from 2 to -2.
    EXPECT_EQ(bars[0], (std::vector<WindowPoint>{{-1, 0}, {2, 0}, {-1, -1}, {2, -1}, {0, 2}, {0, -2}}));
    AddBasicSymbol(list, BasicSymbol::VFR, target, Point0(), {}, 0.98, -5);
    EXPECT_EQ(ShapesOf(TargetPrimitive::LineLoop)[0], (std::vector<WindowPoint>{{-2, 2}, {2, 3}, {2, -2}, {-2, -2}}));
    AddBasicSymbol(list, BasicSymbol::PositionLetter, target, Point0(), {}, 0.98, -5);
    AddBasicSymbol(list, BasicSymbol::Untracked, target, Point0(), {}, 0.98, -7);
    // The list was not cleared in between, so the letter is text 0 and the star text 1.
    ASSERT_EQ(list.Texts().size(), 2u);
    EXPECT_EQ(list.Texts()[0].text, "N");
    EXPECT_EQ(list.Texts()[0].x - Point0().x, -3);
    EXPECT_EQ(list.Texts()[0].y - Point0().y, -3);
    EXPECT_EQ(list.Texts()[1].text, "*");
    // The last argument sets the star's height.
    EXPECT_EQ(list.Texts()[1].y - Point0().y, -7);
    target.ownerPositionId.clear();
    list.Clear();
    AddBasicSymbol(list, BasicSymbol::PositionLetter, target, Point0(), {}, 0.98, -5);
    EXPECT_TRUE(list.Empty()) << "an empty position ID draws nothing";
}

// A key the source does not hold is remembered as well: RealisticTags reads as false and counts as
// one of the three reads.
TEST(TargetSettingsTest, EachKeyIsReadOncePerFrame)
{
    test::FakeTargetSettings source;
    source.ints["HistoryCount"] = 3;
    source.colors["ColorTracked"] = 0x123456;
    TargetSettings settings(source);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(settings.Int("HistoryCount"), 3);
        EXPECT_EQ(settings.Color("ColorTracked"), 0x123456u);
        EXPECT_FALSE(settings.Bool("RealisticTags"));
    }
    EXPECT_EQ(source.reads, 3);
    source.ints["HistoryCount"] = 4;
    EXPECT_EQ(settings.Int("HistoryCount"), 3) << "unchanged within the frame";
    // Forgetting starts a new frame, and only then does the changed value come through.
    settings.Forget();
    EXPECT_EQ(settings.Int("HistoryCount"), 4);
}

TEST(TargetDrawListTest, ItemsKeepTheirOrder)
{
    TargetDrawList list;
    list.Segment({1, 2, 3}, 0.5, 0, 0, 10, 10);
    list.Text({4, 5, 6}, 2, 3, 4, 0.9, "AB");
    list.Text({4, 5, 6}, 2, 3, 4, 0.9, "");
    // Vertices go to the shape begun last, so a shape must be begun before its points are added.
    list.BeginShape(TargetPrimitive::LineLoop, {7, 8, 9}, 2.0f);
    list.Vertex(1, 1, 0.1);
    list.Vertex(2, 2, 0.1);
    list.Vertex(3, 3, 0.1);
    ASSERT_EQ(list.ItemCount(), 3u) << "an empty text is no item";
    EXPECT_EQ(list.Items()[0].kind, TargetDrawList::ItemKind::Shape);
    EXPECT_EQ(list.Items()[1].kind, TargetDrawList::ItemKind::Text);
    EXPECT_EQ(list.Items()[2].kind, TargetDrawList::ItemKind::Shape);
    // An item's index counts within its own kind: item 2 is the second shape, as the text between
    // them is kept in another list.
    const TargetShape& loop = list.Shapes()[list.Items()[2].index];
    EXPECT_EQ(loop.vertexCount, 3u);
    EXPECT_EQ(loop.lineWidth, 2.0f);
    EXPECT_EQ(list.VerticesOf(loop)[2], (TargetVertex{3, 3, 0.1}));
    list.Clear();
    EXPECT_TRUE(list.Empty());
    EXPECT_TRUE(list.Shapes().empty());

    // Red comes from the lowest byte and blue from the third.
    EXPECT_EQ(ColorRgb(0x00332211), (Rgb{0x11, 0x22, 0x33}));
    // 200 times 1.5 would be 300 and is held at 255, while the other two scale freely.
    EXPECT_EQ(ScaledRgb({200, 100, 10}, 1.5), (Rgb{255, 150, 15}));
}

}  // namespace
