// The TAAATS mode's layout around its label: the colour by jurisdiction, the
// position symbols with the selection octagon and the ident flash, the
// standby plus, the trail marks, the leader from the target with the label
// origin by direction, the anchor box and the speed vector with its ticks.
#include <cmath>

#include "scope/targets/PYMTargetBuilderTAAATS.h"
#include "scope/targets/TAAATSTrackLabel.h"
#include "tests/scope/targets/TargetTestSupport.h"

namespace {

using namespace taaats;

using Points = std::vector<WindowPoint>;

// Build() changes the fixture's own target here, so the tests restore or set again what a case
// alters.
class TAAATSBuilderTest : public test::BuilderTest<PYMTargetBuilderTAAATS> {
protected:
    TAAATSBuilderTest()
    {
        // The assigned code matches the target's own, which gives the full label, and equal
        // altitudes make it level. Together with speed 0 they produce the line "240>350 00" that
        // LabelOrigin() looks for; speed 0 also keeps the speed vector out of tests that do not
        // set a speed.
        target.assignedSquawk = 2345;
        target.altitude = 24000;
        target.previousAltitude = 24000;
        target.cruiseAltitude = 35000;
        target.groundSpeed = 0;
        target.tagAircraftType = "L";
        context.clockMs = 10'500;
    }

    const TargetText* TextRelative(int dx, int dy) const
    {
        WindowPoint p = Point0();
        for (const TargetText& text : list.Texts()) {
            if (text.x - p.x == dx && text.y - p.y == dy)
                return &text;
        }
        return nullptr;
    }
    // The label origin: where the level line ("240>350 00" and the like) starts.
    std::optional<WindowPoint> LabelOrigin() const
    {
        WindowPoint p = Point0();
        for (const TargetText& text : list.Texts()) {
            // rfind with position 0 can match only at the start, so this is a prefix test. The
            // length of 10 keeps out other texts that begin with 240. A test that changes the
            // altitude gets nullopt from here.
            if (text.text.rfind("240", 0) == 0 && text.text.size() == 10)
                return WindowPoint{text.x - p.x, text.y - p.y};
        }
        return std::nullopt;
    }
    std::vector<Rgb> ShapeColours() const
    {
        std::vector<Rgb> colours;
        for (const TargetShape& shape : list.Shapes())
            colours.push_back(shape.colour);
        return colours;
    }

};

TEST_F(TAAATSBuilderTest, ColourTellsJurisdiction)
{
    // The orange of a handoff outranks both selection and ownership. Otherwise selection turns
    // black and dark blue to white, and pale green to green.
    struct Case {
        void (*setup)(PYMTargetRecord&);
        Rgb colour;
        Rgb selectedColour;
        const char* note;
    } cases[] = {
        {[](PYMTargetRecord&) {}, kBlack, kWhite, "nobody's"},
        {[](PYMTargetRecord& t) { t.ownerSectorId = "CTR"; }, kDarkBlue, kWhite, "another controller's"},
        {[](PYMTargetRecord& t) { t.ownerSectorId = "--", t.trackedByMe = true; }, kPaleGreen, kGreen, "mine"},
        {[](PYMTargetRecord& t) { t.trackedByMe = true, t.handoffSectorId = "APP"; }, kOrange, kOrange,
         "I hand it off"},
        {[](PYMTargetRecord& t) { t.ownerSectorId = "CTR", t.handoffOffered = true; }, kOrange, kOrange,
         "handed off to me, until I accept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        PYMTargetRecord saved = target;
        c.setup(target);
        for (bool selected : {false, true}) {
            target.selected = selected;
            Build();
            Rgb expected = selected ? c.selectedColour : c.colour;
            EXPECT_EQ(list.Shapes()[0].colour, expected) << "symbol";
            EXPECT_EQ(TextRelative(LabelOrigin()->x, LabelOrigin()->y)->colour, expected) << "label";
        }
        target = saved;
    }
}

TEST_F(TAAATSBuilderTest, PositionSymbolAndOctagon)
{
    // Each octagon is a list of separate segments, so every inner corner appears twice, as the end
    // of one edge and the start of the next. The large one reaches 8 to the right and up, the
    // small one 7 both ways, and the one for the glyph 7 to the right and 8 up.
    const Points large{{-3, -8}, {3, -8}, {3, -8}, {8, -3}, {8, -3}, {8, 4}, {8, 4}, {4, 8}, {4, 8}, {-3, 8},
                       {-3, 8}, {-8, 3}, {-8, 3}, {-8, -2}, {-8, -2}, {-2, -8}};
    const Points small{{-3, -8}, {2, -8}, {2, -8}, {7, -3}, {7, -3}, {7, 3}, {7, 3}, {3, 7}, {3, 7}, {-3, 7},
                       {-3, 7}, {-8, 2}, {-8, 2}, {-8, -2}, {-8, -2}, {-2, -8}};
    const Points glyph{{-3, -8}, {2, -8}, {2, -8}, {7, -3}, {7, -3}, {7, 4}, {7, 4}, {3, 8}, {3, 8}, {-3, 8},
                       {-3, 8}, {-8, 3}, {-8, 3}, {-8, -2}, {-8, -2}, {-2, -8}};
    struct Case {
        void (*setup)(PYMTargetRecord&);
        TargetPrimitive primitive;
        Points symbol;  // empty: the glyph of font 5
        const Points* octagon;
        const char* note;
    } cases[] = {
        {[](PYMTargetRecord& t) { t.squawk = 100; }, TargetPrimitive::LineStrip, {{-4, 5}, {-4, -4}, {4, -4}, {4, 5}},
         &large, "0100: the cup"},
        {[](PYMTargetRecord& t) { t.squawk = 2000, t.trackedByMe = true; }, TargetPrimitive::Lines, {}, &glyph,
         "2000: the glyph, even when tracked"},
        {[](PYMTargetRecord& t) { t.squawk = 1200; }, TargetPrimitive::Lines,
         {{-5, -5}, {5, -5}, {5, -5}, {-5, 5}, {-5, 4}, {5, 4}, {5, 5}, {-5, -5}}, &small, "VFR: the bow tie"},
        {[](PYMTargetRecord& t) { t.coasting = true; }, TargetPrimitive::LineStrip,
         {{-4, 4}, {-4, -4}, {4, -4}, {4, 4}}, &large, "coasting: the square"},
    };
    // Without a leader the octagon is the last segment shape.
    target.leaderLength = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        PYMTargetRecord saved = target;
        c.setup(target);
        target.selected = true;
        Build();
        auto segments = ShapesOf(TargetPrimitive::Lines);
        ASSERT_FALSE(segments.empty());
        // The symbol is drawn first and the octagon last. For the bow tie both are line shapes, so
        // the first is the symbol and the last the octagon.
        EXPECT_EQ(segments.back(), *c.octagon);
        if (c.symbol.empty()) {
            // The glyph is a text placed 8 pixels left of and 7 below the target, so it is looked
            // for there and not among the shapes.
            const TargetText* text = TextRelative(-8, -7);
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->font, kSingleGlyphFont);
            EXPECT_EQ(text->text, "\xD1");
        } else {
            EXPECT_EQ(ShapesOf(c.primitive)[0], c.symbol);
        }
        if (target.coasting) {
            // The square's strip is open at the top; a separate line shape closes it, ahead of the
            // octagon.
            EXPECT_EQ(segments[0], (Points{{5, 4}, {-4, 4}})) << "the square's top bar";
        }
        target = saved;
    }
    // Otherwise a circle of radius 5 with the small octagon.
    target.selected = true;
    Build();
    auto circle = ShapesOf(TargetPrimitive::LineLoop);
    ASSERT_EQ(circle.size(), 1u);
    EXPECT_EQ(circle[0].size(), 30u);
    EXPECT_EQ(circle[0][0], (WindowPoint{5, 0}));
    EXPECT_EQ(ShapesOf(TargetPrimitive::Lines)[0], small);
    for (const TargetShape& shape : list.Shapes())
        EXPECT_DOUBLE_EQ(list.VerticesOf(shape)[0].z, 0.97);
}

// An identing symbol shows in cyan in the second half of each second and not
// at all in the first; the label keeps the jurisdiction colour.
TEST_F(TAAATSBuilderTest, IdentFlashesTheSymbolCyan)
{
    target.transponderMode = 'Y';
    target.ownerSectorId = "CTR";
    // 20'499 is 499 ms into the second, the last moment without the symbol; 20'500 is 500 ms into
    // it and the first with it.
    context.clockMs = 20'499;
    Build();
    EXPECT_TRUE(ShapesOf(TargetPrimitive::LineLoop).empty());
    context.clockMs = 20'500;
    Build();
    ASSERT_EQ(ShapesOf(TargetPrimitive::LineLoop).size(), 1u);
    EXPECT_EQ(list.Shapes()[0].colour, kCyan);
    EXPECT_EQ(TextRelative(LabelOrigin()->x, LabelOrigin()->y)->colour, kDarkBlue);

    // A coasting track's square does not ident.
    target.coasting = true;
    // At 100 ms into the second an identing symbol would be blank, so a visible square shows that
    // coasting comes first.
    context.clockMs = 20'100;
    Build();
    EXPECT_EQ(list.Shapes()[0].colour, kDarkBlue);
}

TEST_F(TAAATSBuilderTest, StandbyShowsABlackPlusOnly)
{
    // The owner, speed, vector and history set below would each add something or change the colour
    // for another target. A single black item shows that standby drops them.
    target.transponderMode = 'S';
    target.ownerSectorId = "CTR";
    target.groundSpeed = 300;
    target.vectorLength = 3;
    AddHistory(3);
    EXPECT_EQ(Build(), kEmptyTagRect);
    ASSERT_EQ(list.ItemCount(), 1u);
    EXPECT_EQ(ShapesOf(TargetPrimitive::Lines)[0], (Points{{-5, 0}, {6, 0}, {0, 6}, {0, -5}}));
    EXPECT_EQ(list.Shapes()[0].colour, kBlack);
    target.selected = true;
    EXPECT_EQ(Build(), kEmptyTagRect);
    ASSERT_EQ(list.ItemCount(), 2u);
    EXPECT_EQ(ShapesOf(TargetPrimitive::Lines)[1][0], (WindowPoint{-3, -8})) << "the large octagon";
    EXPECT_EQ(list.Shapes()[1].colour, kBlack);
    target.seeAll = true;
    EXPECT_FALSE(Build().IsEmpty()) << "see-all draws it as any other";
}

TEST_F(TAAATSBuilderTest, TrailAndFilteredTargets)
{
    AddHistory(8);
    source.ints["HistoryCount"] = 3;
    // A filtered target keeps its symbol and trail but loses leader, label and vector; the speed
    // and vector length are set so that the missing vector means something.
    target.filtered = true;
    target.groundSpeed = 300;
    target.vectorLength = 3;
    EXPECT_EQ(Build(), kEmptyTagRect);
    ASSERT_EQ(list.Texts().size(), 3u) << "three trail marks and no label";
    EXPECT_EQ(list.ItemCount(), 4u) << "the circle, no leader, no vector";
    for (int i = 0; i < 3; ++i) {
        const TargetText& mark = list.Texts()[static_cast<size_t>(i)];
        WindowPoint at = context.ToPixel(target.history[static_cast<size_t>(i)].x, target.y);
        EXPECT_EQ(mark.text, "\xDC");
        EXPECT_EQ(mark.x, at.x - 3);
        EXPECT_EQ(mark.y, at.y - 4);
        EXPECT_DOUBLE_EQ(mark.depth, 0.965);
        EXPECT_EQ(mark.colour, kBlack);
    }
    target.selected = true;
    EXPECT_FALSE(Build().IsEmpty()) << "unless selected";
}

TEST_F(TAAATSBuilderTest, LeaderFromTheTargetAndLabelOriginByDirection)
{
    // The label origin lies 10 pixels below the height the length reaches: a straight 10 downward
    // gives -20, a diagonal 7 downward gives -17. On the left the label starts 78 pixels beyond
    // the leader's end, -10 giving -88. Diagonals take three quarters of the length, cut down: 10
    // gives 7, and 1 gives 0, so no leader.
    struct Case {
        int direction;
        int length;
        Points leader;  // empty: none
        WindowPoint origin;
        int written;
    } cases[] = {
        {1, 10, {{0, 0}, {-7, -7}}, {-85, -17}, 7},
        {2, 10, {{0, 0}, {0, -10}}, {3, -20}, 10},
        {3, 10, {{0, 0}, {7, -7}}, {8, -17}, 7},
        {4, 10, {{0, 0}, {-10, 1}}, {-88, -10}, 10},
        {5, 10, {{0, 0}, {10, 1}}, {12, -10}, 10},
        {6, 10, {{0, 0}, {10, 1}}, {12, -10}, 10},
        {7, 10, {{0, 0}, {-7, 7}}, {-85, -3}, 7},
        {8, 10, {{0, 0}, {0, 10}}, {3, 0}, 10},
        {9, 10, {{0, 0}, {7, 7}}, {9, -3}, 7},
        {6, 0, {}, {5, -10}, 0},
        {4, 0, {}, {-75, -10}, 0},
        {9, 1, {}, {5, -10}, 0},
        {8, 0, {}, {3, -10}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "direction " << c.direction << " length " << c.length);
        target.tagPosition = c.direction;
        target.leaderLength = static_cast<int16_t>(c.length);
        TagRect rect = Build();
        auto lines = ShapesOf(TargetPrimitive::Lines);
        if (c.leader.empty()) {
            EXPECT_TRUE(lines.empty());
        } else {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0], c.leader);
        }
        ASSERT_TRUE(LabelOrigin().has_value());
        EXPECT_EQ(*LabelOrigin(), c.origin);
        EXPECT_EQ(target.leaderLength, c.written);
        // The label origin is the lower left corner of the returned rectangle.
        EXPECT_EQ(rect.left, Point0().x + c.origin.x);
        EXPECT_EQ(rect.bottom, Point0().y + c.origin.y);
    }
}

// The anchor box lies on the other side of the target from the label, and a
// short label has none.
TEST_F(TAAATSBuilderTest, AnchorBoxOppositeTheLabel)
{
    source.colors["ColorAnchorLines"] = 0xFF0000;
    target.hasAnchor = true;
    target.anchor = ScopeAnchor{"DLH123", "ALPHA", {}, 45, 12.34, "4:10"};
    // The box is given by its lower left corner. Labels on the right or straight above or below
    // put the box on the left, from -46 to -8; labels on the left put it from 8 to 46. It stands
    // upward from the target's level unless the label is above, when it drops by 38.
    struct Case {
        int direction;
        WindowPoint box;
    } cases[] = {{6, {-46, 0}}, {2, {-46, 0}}, {4, {8, 0}}, {1, {8, 0}}, {8, {-46, -38}}, {9, {-46, -38}},
                 {7, {8, -38}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        target.tagPosition = c.direction;
        Build();
        auto boxes = ShapesOf(TargetPrimitive::LineLoop);
        ASSERT_EQ(boxes.size(), 2u) << "the circle and the box";
        const WindowPoint b = c.box;
        EXPECT_EQ(boxes[1], (Points{b, {b.x + 37, b.y}, {b.x + 38, b.y + 37}, {b.x, b.y + 37}}));
        const struct {
            int dy;
            const char* text;
        } lines[] = {{27, "12.3"}, {15, "045"}, {3, "4:10"}};
        for (const auto& line : lines) {
            const TargetText* text = TextRelative(b.x + 2, b.y + line.dy);
            ASSERT_NE(text, nullptr) << line.text;
            EXPECT_EQ(text->text, line.text);
            EXPECT_EQ(text->colour, (Rgb{0, 0, 255}));
        }
    }
    // An assigned code that differs from the target's own shortens the label; the single loop left
    // is the circle.
    target.assignedSquawk = 4000;
    Build();
    EXPECT_EQ(ShapesOf(TargetPrimitive::LineLoop).size(), 1u) << "no box beside a short label";
}

// "VectorLength" nautical miles with a tick at each mile, or with
// "TimeBasedVector" the distance flown in as many minutes, a tick each minute.
TEST_F(TAAATSBuilderTest, SpeedVectorWithTicks)
{
    target.groundSpeed = 240;
    target.track = 90.0;
    target.vectorLength = 3;
    target.trackedByMe = true;
    // 3 miles at 0.06 a pixel make 50 pixels. At 240 knots the target flies 4 miles a minute, so 3
    // minutes make 12 miles or 200 pixels. Ticks stand at the first and second unit, with none at
    // the end.
    struct Case {
        bool timeBased;
        double endPixels;  // at 0.06 NM per pixel
        std::vector<double> ticks;
    } cases[] = {{false, 50.0, {16.7, 33.3}}, {true, 200.0, {66.7, 133.3}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeBased);
        source.bools["TimeBasedVector"] = c.timeBased;
        settings.Forget();
        Build();
        const TargetShape* vector = nullptr;
        for (const TargetShape& shape : list.Shapes()) {
            // Depth 0.98 tells the vector from the leader, which is also a line shape.
            if (shape.primitive == TargetPrimitive::Lines && list.VerticesOf(shape)[0].z == 0.98)
                vector = &shape;
        }
        ASSERT_NE(vector, nullptr);
        auto v = list.VerticesOf(*vector);
        EXPECT_EQ(v[0].x, Point0().x);
        EXPECT_NEAR(v[1].x - Point0().x, c.endPixels, 1.0);
        EXPECT_NEAR(v[1].y - Point0().y, 0.0, 1.0);
        EXPECT_EQ(vector->colour, kPaleGreen);
        std::vector<double> ticks;
        for (const TargetText& text : list.Texts()) {
            if (text.text == "\xDC") {
                EXPECT_NEAR(text.y - Point0().y, -4, 1);
                // The glyph is drawn 2 pixels left of the point it marks, hence the + 2. No
                // history is added here, so the trail's use of the same glyph does not disturb the
                // count.
                ticks.push_back(text.x + 2 - Point0().x);
            }
        }
        ASSERT_EQ(ticks.size(), c.ticks.size());
        for (size_t i = 0; i < ticks.size(); ++i)
            EXPECT_NEAR(ticks[i], c.ticks[i], 1.0);
    }
    target.groundSpeed = 0;
    Build();
    for (const TargetShape& shape : list.Shapes())
        EXPECT_NE(list.VerticesOf(shape)[0].z, 0.98) << "no vector standing still";
}

// A vector far longer than the view (a "VectorLength" edited into the
// profile by hand) lays out the ticks up to the view's farthest corner, not
// one for each of its miles.
TEST_F(TAAATSBuilderTest, TicksStopBeyondTheView)
{
    target.groundSpeed = 240;
    target.track = 90.0;
    target.trackedByMe = true;
    auto ticks = [this] {
        int n = 0;
        for (const TargetText& text : list.Texts())
            n += text.text == "\xDC" ? 1 : 0;
        return n;
    };
    // 20 miles are 333 pixels; the ticks fall at miles 1 to 19, since the end has none.
    target.vectorLength = 20;
    Build();
    EXPECT_EQ(ticks(), 19) << "all within the view";
    target.vectorLength = 2'000'000'000;
    Build();
    // 800 by 600 pixels at 0.06 NM a pixel, a tick every 16.7 pixels: the
    // farthest corner lies within 500 pixels of the target, 30 miles.
    EXPECT_GE(ticks(), 24);
    // Leaves room above the 30 miles of the farthest corner, while one tick per mile would be far
    // beyond it.
    EXPECT_LE(ticks(), 40);
    int farthestTick = 0;
    for (const TargetText& text : list.Texts()) {
        if (text.text == "\xDC")
            farthestTick = std::max(farthestTick, text.x + 2);
    }
    // Here x is a window pixel, not an offset from the target, so it is compared with the view's
    // width of 800.
    EXPECT_GE(farthestTick, 800) << "ticks reach the view's edge";
}

TEST(TargetBuilderFactoryTest, TAAATSHasItsBuilder)
{
    // This suite name is shared with the test of the other modes; that works because both use
    // plain TEST, and the test names differ.
    EXPECT_NE(dynamic_cast<PYMTargetBuilderTAAATS*>(CreateTargetBuilder(10).get()), nullptr);
}

}  // namespace
