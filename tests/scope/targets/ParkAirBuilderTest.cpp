// The Park Air mode's layout: the fading return bars across the radial, the
// white symbols by jurisdiction, the full and limited data blocks by phase
// with the flash of whatever needs attention, the transition-level prefix,
// the conflict box, the steady ring and the tag rectangle.
#include "scope/targets/PYMTargetBuilderParkAir.h"
#include "tests/scope/targets/TargetTestSupport.h"

namespace {

using Points = std::vector<WindowPoint>;

constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kWhite{255, 255, 255};

class ParkAirBuilderTest : public test::BuilderTest<PYMTargetBuilderParkAir> {
protected:
    // The altitude lies just under the transition level to separate two rules: the figure is
    // rounded to 180, but the prefix compares the unrounded 17,950 with 18,000 and stays A. Equal
    // altitudes give the level mark, and the distance of 0.5 gives bars of a round half length of
    // 8.
    ParkAirBuilderTest()
    {
        source.ints["TransLevel"] = 18000;
        target.altitude = 17950;
        target.previousAltitude = 17950;
        target.scratchpad = "EDDF";
        target.fullDataBlock = true;
        target.visCenterBearing = 90.0;
        target.visCenterDistance = 0.5;
    }

    // The tag's texts by height above the text origin, which lies at origin from point 0.
    std::map<int, std::string> TagLines(WindowPoint origin = {28, -6}) const
    {
        // The font test leaves out the anchor readout, and the text test the coasting symbol,
        // which would otherwise be taken for a line of the tag.
        return LinesAbove(origin, [](const TargetText& text) { return text.font == kTagFont && text.text != "#"; });
    }
    // Finds a return bar by its line width of 3, the current return first and then the trail. The
    // result is null when fewer bars were drawn, which the tests use to check the count. Fetch it
    // again after a Build, since it points at a shape of the current list.
    const TargetShape* Bar(size_t index) const
    {
        size_t seen = 0;
        for (const TargetShape& shape : list.Shapes()) {
            // The counter moves only for shapes of the right width, because the second operand is
            // not evaluated for the others.
            if (shape.lineWidth == 3.0f && seen++ == index)
                return &shape;
        }
        return nullptr;
    }

};

TEST_F(ParkAirBuilderTest, ReturnBarsAcrossTheRadialFade)
{
    AddHistory(4);
    // Four history points against a limit of three give four bars in all, so Bar(4) must be null.
    source.ints["HistoryCount"] = 3;
    Build();
    // The centre lies east: the bars run north-south, 10 × 0.5 + 3 pixels each way.
    const Rgb colours[] = {{255, 255, 0}, {0, 192, 0}, {0, 153, 0}, {0, 122, 0}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const TargetShape* bar = Bar(i);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->primitive, TargetPrimitive::Lines);
        EXPECT_EQ(bar->colour, colours[i]);
        auto v = list.VerticesOf(*bar);
        // Trail points are compared with the target's y, as the history made here differs from the
        // target in x.
        WindowPoint at = i == 0 ? Point0() : context.ToPixel(target.history[i - 1].x, target.y);
        EXPECT_NEAR(v[0].x, at.x, 1e-9);
        EXPECT_NEAR(v[0].y - at.y, 8.0, 1e-9);
        EXPECT_NEAR(v[1].y - at.y, -8.0, 1e-9);
        EXPECT_DOUBLE_EQ(v[0].z, i == 0 ? 0.97 : 0.965);
    }
    EXPECT_EQ(Bar(4), nullptr);

    // The distance is held within 0.1 and 1.0 and written back.
    struct Case {
        double bearing;
        double distance;
        double written;
        double dx;
        double dy;
    } cases[] = {{90.0, 5.0, 1.0, 0.0, 13.0}, {90.0, 0.01, 0.1, 0.0, 4.0}, {180.0, 1.0, 1.0, 13.0, 0.0},
                 {45.0, 1.0, 1.0, -9.19, 9.19}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bearing << " " << c.distance);
        target.visCenterBearing = c.bearing;
        // Both inputs are set for each case, because the previous Build has overwritten the
        // distance with its held value.
        target.visCenterDistance = c.distance;
        Build();
        EXPECT_DOUBLE_EQ(target.visCenterDistance, c.written);
        auto v = list.VerticesOf(*Bar(0));
        EXPECT_NEAR(v[0].x - Point0().x, c.dx, 0.01);
        EXPECT_NEAR(v[0].y - Point0().y, c.dy, 0.01);
    }
}

TEST_F(ParkAirBuilderTest, StandbyShowsOnlyItsReturns)
{
    AddHistory(2);
    target.transponderMode = 'S';
    EXPECT_EQ(Build(), kEmptyTagRect);
    // Three items are the current return and two trail returns, so neither a symbol nor trail dots
    // nor text were drawn.
    EXPECT_EQ(list.ItemCount(), 3u);
    EXPECT_NE(Bar(2), nullptr);
    target.seeAll = true;
    EXPECT_FALSE(Build().IsEmpty());
    target.seeAll = false;
    target.transponderMode = 'N';
    // A hidden tag reduces the target to its returns just as standby does, while hideTarget below
    // removes the returns as well.
    target.hideTag = true;
    EXPECT_EQ(Build(), kEmptyTagRect);
    EXPECT_EQ(list.ItemCount(), 3u);
    target.hideTarget = true;
    Build();
    EXPECT_TRUE(list.Empty());
}

TEST_F(ParkAirBuilderTest, WhiteSymbolsByJurisdictionAndTrailDots)
{
    struct Case {
        void (*setup)(PYMTargetRecord&);
        TargetPrimitive primitive;
        Points vertices;
        const char* note;
    } cases[] = {
        {[](PYMTargetRecord& t) { t.trackedByMe = true, t.ownerSectorId = "--"; }, TargetPrimitive::LineLoop,
         {{-4, 0}, {0, -4}, {4, 0}, {0, 4}}, "mine: a hollow diamond"},
        {[](PYMTargetRecord& t) { t.ownerSectorId = "APP"; }, TargetPrimitive::Quads,
         {{-4, 0}, {0, -4}, {4, 0}, {0, 4}}, "another controller's: filled"},
        {[](PYMTargetRecord&) {}, TargetPrimitive::Lines, {{-4, 0}, {5, 0}, {0, -4}, {0, 5}}, "untracked: a plus"},
    };
    AddHistory(2);
    target.fullDataBlock = false;
    // The limited block and the zero length keep a leader out of the shapes, so the symbol is easy
    // to find by position.
    target.leaderLength = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        // A setup and the Build both change the record, so it is copied first and put back, or one
        // case's ownership would leak into the next.
        PYMTargetRecord saved = target;
        c.setup(target);
        Build();
        // Shapes 0 to 2 are the return bars of the target and its two history points, drawn before
        // the symbol. Another AddHistory count would move this index.
        const TargetShape& symbol = list.Shapes()[3];
        EXPECT_EQ(symbol.primitive, c.primitive);
        EXPECT_EQ(symbol.colour, kWhite);
        Points vertices;
        for (const TargetVertex& v : list.VerticesOf(symbol)) {
            vertices.push_back({static_cast<int>(v.x) - Point0().x, static_cast<int>(v.y) - Point0().y});
            // The expected depth is computed from the record after its setup, so it follows the
            // state of the case and is not a fixed number.
            EXPECT_DOUBLE_EQ(v.z, TagDepth(target));
        }
        EXPECT_EQ(vertices, c.vertices);
        target = saved;
    }
    target.coasting = true;
    Build();
    const TargetText& hash = list.Texts()[0];
    EXPECT_EQ(hash.text, "#");
    EXPECT_EQ(hash.x - Point0().x, -3);
    EXPECT_EQ(hash.y - Point0().y, -2);
    auto dots = ShapesOf(TargetPrimitive::Points);
    ASSERT_EQ(dots.size(), 2u);
    WindowPoint first = context.ToPixel(target.history[0].x, target.y);
    // The dots lie one pixel to the right of their history point. Both sides are taken relative to
    // point 0, as ShapesOf returns its vertices that way.
    EXPECT_EQ(dots[0][0], (WindowPoint{first.x + 1 - Point0().x, first.y - Point0().y}));
}

// The full data block by phase: an emergency code above the callsign and the
// callsign of a handoff on even phases only, the ident on even phases.
TEST_F(ParkAirBuilderTest, FullDataBlockByPhase)
{
    // The maps are keyed by height above the text origin: 24 for an emergency code, 12 for the
    // callsign, 0 for the altitude line. A line that flashes off is absent from its map while the
    // others keep their heights, so the block does not jump.
    struct Case {
        void (*setup)(PYMTargetRecord&);
        std::map<int, std::string> odd;
        std::map<int, std::string> even;
        Rgb colour;
        const char* note;
    } cases[] = {
        {[](PYMTargetRecord&) {}, {{12, "DLH123"}, {0, "A180 - DF"}}, {{12, "DLH123"}, {0, "A180 - DF"}}, kWhite,
         "17,950 feet below the transition level, the scratchpad's last two"},
        {[](PYMTargetRecord& t) { t.altitude = t.previousAltitude = 18000; }, {{12, "DLH123"}, {0, "F180 - DF"}},
         {{12, "DLH123"}, {0, "F180 - DF"}}, kWhite, "18,000 feet"},
        {[](PYMTargetRecord& t) { t.previousAltitude = 17900; }, {{12, "DLH123"}, {0, "A180 { DF"}},
         {{12, "DLH123"}, {0, "A180 { DF"}}, kWhite, "climbing"},
        {[](PYMTargetRecord& t) { t.previousAltitude = 18000; }, {{12, "DLH123"}, {0, "A180 } DF"}},
         {{12, "DLH123"}, {0, "A180 } DF"}}, kWhite, "descending"},
        {[](PYMTargetRecord& t) { t.squawk = 7600; }, {{12, "DLH123"}, {0, "A180 - DF"}},
         {{24, "7600"}, {12, "DLH123"}, {0, "A180 - DF"}}, kWhite, "radio failure flashes, the tag stays white"},
        {[](PYMTargetRecord& t) { t.squawk = 7700; }, {{12, "DLH123"}, {0, "A180 - DF"}},
         {{24, "7700"}, {12, "DLH123"}, {0, "A180 - DF"}}, kRed, "emergency: a red tag"},
        {[](PYMTargetRecord& t) { t.squawk = 7500; }, {{12, "DLH123"}, {0, "A180 - DF"}},
         {{24, "7500"}, {12, "DLH123"}, {0, "A180 - DF"}}, kRed, "hijack"},
        {[](PYMTargetRecord& t) { t.handoffSectorId = "APP"; }, {{0, "A180 - DF"}},
         {{12, "DLH123"}, {0, "A180 - DF"}}, kWhite, "handing off: the callsign flashes"},
        {[](PYMTargetRecord& t) { t.handoffOffered = true; }, {{0, "A180 - DF"}},
         {{12, "DLH123"}, {0, "A180 - DF"}}, kWhite, "offered to me"},
        {[](PYMTargetRecord& t) { t.transponderMode = 'Y', t.voiceType = 2; }, {{12, "DLH123/r"}, {0, "A180 - DF"}},
         {{12, "DLH123/r"}, {0, "A180 - DF ID"}}, kWhite, "ident"},
        {[](PYMTargetRecord& t) { t.scratchpad.clear(); }, {{12, "DLH123"}, {0, "A180 - "}},
         {{12, "DLH123"}, {0, "A180 - "}}, kWhite, "no scratchpad"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        ForEachPhase(c.setup, [&](int phase) {
            EXPECT_EQ(TagLines(), phase % 2 == 0 ? c.even : c.odd);
            // The colour is checked on both odd and even phases: for 7700 and 7500 the tag stays
            // red even while the code itself is off.
            for (const TargetText& text : list.Texts())
                EXPECT_EQ(text.colour, c.colour);
        });
    }
}

TEST_F(ParkAirBuilderTest, FullDataBlockRectangleLeaderAndAnchor)
{
    target.trackedByMe = true;
    target.ownerSectorId = "--";
    // An even phase is needed for the emergency code to be drawn, which makes the tag three lines
    // high.
    target.blinkPhase = 2;
    target.squawk = 7700;
    source.colors["ColorAnchorLines"] = 0x00FF00;
    target.hasAnchor = true;
    target.anchor = ScopeAnchor{"DLH123", "", {}, 90, 2.0, "0:40"};
    TagRect rect = Build();
    WindowPoint p = Point0();
    // Three lines; the bottom line "A180 - DF" is the longer: 9 × 7 pixels.
    EXPECT_EQ(rect, (TagRect{p.x + 28, p.y - 6 + 24, p.x + 28 + 63, p.y - 6}));
    // The return bars are line shapes too, so the leader is picked as the last one.
    EXPECT_EQ(ShapesOf(TargetPrimitive::Lines).back(), (Points{{10, 1}, {20, 1}}));
    EXPECT_EQ(list.Shapes().back().colour, kRed);
    int readout = 0;
    for (const TargetText& text : list.Texts()) {
        if (text.font == 1) {
            ++readout;
            EXPECT_EQ(text.x - p.x, 28);
        } else if (text.text != "#") {
            EXPECT_DOUBLE_EQ(text.depth, 0.998);
        }
    }
    EXPECT_EQ(readout, 3);

    // On an odd phase the code is gone and the height falls to 16. The width follows the longer
    // line, now the callsign with 12 characters, so 84 pixels.
    target.blinkPhase = 1;
    target.callsign = "DLH123456789";
    rect = Build();
    EXPECT_EQ(rect.top - rect.bottom, 16) << "two lines while the code is off";
    EXPECT_EQ(rect.right - rect.left, 12 * 7) << "the longer callsign line";

    // Length 0 draws no leader and puts the text nearer than length 1 does.
    target.leaderLength = 0;
    rect = Build();
    // Length 0 places the text as if the leader ended at x 3, so at 3 + 8 = 11. Length 1 ends at
    // 11 and gives 19.
    EXPECT_EQ(rect.left, p.x + 11);
    EXPECT_TRUE(ShapesOf(TargetPrimitive::Lines).empty() ||
                ShapesOf(TargetPrimitive::Lines).back() != (Points{{10, 1}, {3, 1}}));
    target.leaderLength = 1;
    rect = Build();
    EXPECT_EQ(rect.left, p.x + 19);
    EXPECT_EQ(ShapesOf(TargetPrimitive::Lines).back(), (Points{{10, 1}, {11, 1}}));

    // Direction 9 shortens the leader and writes it back.
    target.tagPosition = 9;
    // The diagonal turns 10 into 7, so the leader ends at (20, 20) and the text origin is 3 right
    // of it and 1 below, at (23, 19).
    target.leaderLength = 10;
    rect = Build();
    EXPECT_EQ(target.leaderLength, 7);
    EXPECT_EQ(rect.left, p.x + 23);
    EXPECT_EQ(rect.bottom, p.y + 19);
}

TEST_F(ParkAirBuilderTest, LimitedDataBlockBesideTheTargetCannotBeClicked)
{
    target.fullDataBlock = false;
    target.tagPosition = 2;
    target.transponderMode = 'Y';
    target.blinkPhase = 2;
    // The empty rectangle is what keeps the block from being clicked: its texts are drawn all the
    // same, as the next checks show.
    EXPECT_EQ(Build(), kEmptyTagRect);
    EXPECT_EQ(target.tagPosition, 6) << "always to the right";
    EXPECT_EQ(TagLines(), (std::map<int, std::string>{{12, "2345 ID"}, {0, "A180 "}}));
    target.blinkPhase = 3;
    Build();
    EXPECT_EQ(TagLines(), (std::map<int, std::string>{{12, "2345"}, {0, "A180 "}}));

    target.transponderMode = 'N';
    target.squawk = 7500;
    // The phase is still 3, so the emergency code is off. Its row stays empty and the altitude
    // does not move up.
    Build();
    EXPECT_EQ(TagLines(), (std::map<int, std::string>{{0, "A180 "}})) << "an emergency code flashes";
    target.blinkPhase = 4;
    Build();
    EXPECT_EQ(TagLines(), (std::map<int, std::string>{{12, "7500"}, {0, "A180 "}}));

    target.seeAll = true;
    EXPECT_FALSE(Build().IsEmpty()) << "see-all shows the full block";
}

// A red box around the data block on even phases while in conflict, also
// around a limited block: n characters of the longer line, k lines.
TEST_F(ParkAirBuilderTest, ConflictBoxOnEvenPhases)
{
    target.inConflict = true;
    // Returns the last line loop, or no points if there is none. The target must not be tracked by
    // me here, since the hollow diamond of my tracks is also a line loop and would be mistaken for
    // the box.
    auto box = [this] {
        auto loops = ShapesOf(TargetPrimitive::LineLoop);
        return loops.empty() ? Points{} : loops.back();
    };
    target.blinkPhase = 1;
    Build();
    EXPECT_TRUE(box().empty());
    target.blinkPhase = 2;
    Build();
    // The full block: two lines, "A180 - DF" 9 characters, origin (28, -6).
    EXPECT_EQ(box(), (Points{{28 + 63 + 2, -6 + 27}, {25, -6 + 27}, {25, -6}, {28 + 63 + 1, -6}}));
    EXPECT_EQ(list.Shapes().back().colour, kRed);
    EXPECT_DOUBLE_EQ(list.VerticesOf(list.Shapes().back())[0].z, 0.965);

    target.fullDataBlock = false;
    EXPECT_EQ(Build(), kEmptyTagRect);
    // "2345" and "A180 ": five characters.
    EXPECT_EQ(box(), (Points{{28 + 35 + 2, -6 + 27}, {25, -6 + 27}, {25, -6}, {28 + 35 + 1, -6}}));
}

TEST_F(ParkAirBuilderTest, SteadyRingOnlyForMyFastTracksWithTheSwitch)
{
    target.trackedByMe = true;
    target.groundSpeed = 40;
    target.inConflict = true;
    source.bools["ShowSepRingsOnCA"] = true;
    Build();
    for (const TargetShape& shape : list.Shapes())
        EXPECT_NE(shape.vertexCount, 30u) << "no ring for a conflict alone";
    context.separationRings = true;
    // Two clock values half a second apart must give the same ring, which tells a steady one from
    // one that flashes with the clock.
    for (int64_t clock : {10'100, 10'600}) {
        context.clockMs = clock;
        Build();
        const TargetShape* ring = nullptr;
        for (const TargetShape& shape : list.Shapes()) {
            if (shape.vertexCount == 30)
                ring = &shape;
        }
        ASSERT_NE(ring, nullptr);
        EXPECT_EQ(ring->colour, kRed) << "steady";
        EXPECT_DOUBLE_EQ(list.VerticesOf(*ring)[0].z, 0.965);
    }
    // 40 knots is the lowest speed that gets a ring, so 39 must lose it with everything else
    // unchanged.
    target.groundSpeed = 39;
    Build();
    for (const TargetShape& shape : list.Shapes())
        EXPECT_NE(shape.vertexCount, 30u);
}

TEST(TargetBuilderFactoryTest, ParkAirHasItsBuilder)
{
    EXPECT_NE(dynamic_cast<PYMTargetBuilderParkAir*>(CreateTargetBuilder(9).get()), nullptr);
}

}  // namespace
