// The STARS mode: the return, primary bar and position letter oriented from
// the visibility centre, the fading trail, the leader table, the full block
// by phase with its status and code lines, and the two forms of the limited
// block with their rectangles.
#include <functional>

#include "scope/targets/PYMTargetBuilderSTARS.h"
#include "tests/scope/targets/TargetTestSupport.h"

namespace {

// BuildOn::Copy makes Build() work on a copy, scratch. Clamped or shortened values are therefore
// read from scratch, while target keeps what the test set.
class StarsTest : public test::BuilderTest<PYMTargetBuilderSTARS, test::BuildOn::Copy> {
protected:
    StarsTest()
    {
        // Chosen so that each field can be told apart in the block: altitude 12'300 shows as 123,
        // speed 250 as 25. The destination matters too, because without one the lower line does
        // not alternate to the type.
        target.altitude = 12'300;
        target.groundSpeed = 250;
        target.typeCode = "B738";
        target.destination = "KBOS";
        target.ownerSectorId = "TR";
        target.ownerPositionId = "T";
        target.fullDataBlock = true;
        target.visCenterBearing = 180.0;  // the site lies south: away is north
        target.visCenterDistance = 0.1;
        // The lowest byte is red, so 0x00FFFF comes out as Rgb{255, 255, 0}.
        target.positionSymbolColor = 0x00FFFF;
    }

    // Direction 6 with leader 10 puts the text origin at (16, -8).
    std::string Line(int dy) const { return TextAt(16, -8 + dy); }
    const TargetText* TextNamed(const std::string& text) const { return FindText(text); }

    // The vertices of the first shape of a primitive, relative to point 0, unrounded.
    std::vector<std::pair<double, double>> Vertices(TargetPrimitive primitive) const
    {
        WindowPoint p = Point0();
        for (const TargetShape& shape : list.Shapes()) {
            if (shape.primitive != primitive)
                continue;
            std::vector<std::pair<double, double>> found;
            for (const TargetVertex& v : list.VerticesOf(shape))
                found.push_back({v.x - p.x, v.y - p.y});
            return found;
        }
        return {};
    }
};

TEST_F(StarsTest, ReturnAndPrimaryBarAcrossTheRadial)
{
    // The distance is clamped to 0.1 to 1.0 and written back; the half width is 2.5 + 2.5 times
    // the result. So 0.05 counts as 0.1 and gives 2.75, 0.5 gives 3.75, and 4.0 counts as 1.0 and
    // gives 5.
    struct Case {
        double distance;
        double halfWidth;
        double written;
    } cases[] = {{0.1, 2.75, 0.1}, {0.05, 2.75, 0.1}, {1.0, 5.0, 1.0}, {4.0, 5.0, 1.0}, {0.5, 3.75, 0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        target.visCenterDistance = c.distance;
        Build();
        EXPECT_DOUBLE_EQ(scratch.visCenterDistance, c.written);
        auto quad = Vertices(TargetPrimitive::Quads);
        ASSERT_EQ(quad.size(), 4u);
        const double w = c.halfWidth;
        // With the site to the south, y = 2 is the edge away from it. The order starts at the far
        // right corner and runs counterclockwise.
        const std::pair<double, double> corners[] = {{w, 2}, {-w, 2}, {-w, -2}, {w, -2}};
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(quad[i].first, corners[i].first, 1e-9);
            EXPECT_NEAR(quad[i].second, corners[i].second, 1e-9);
        }
        // The bar spans the far edge at three times the return's half width: 2.75 gives ends at
        // 8.25 and -8.25. It comes before the leader among the line shapes, so the first match is
        // the bar.
        auto bar = Vertices(TargetPrimitive::Lines);
        ASSERT_GE(bar.size(), 2u);
        EXPECT_NEAR(bar[0].first, 3 * w, 1e-9) << "three times as wide";
        EXPECT_NEAR(bar[0].second, 2, 1e-9) << "on the far edge";
        EXPECT_NEAR(bar[1].first, -3 * w, 1e-9);
    }
    // The list still holds the last row's build; the return is shape 0 and the bar shape 1.
    const TargetShape& barShape = list.Shapes()[1];
    EXPECT_EQ(barShape.lineWidth, 2.0f);
    EXPECT_EQ(barShape.colour, (Rgb{255, 0, 0})) << "the primary-target colour";
    EXPECT_DOUBLE_EQ(list.VerticesOf(barShape)[0].z, 0.976);
    EXPECT_EQ(list.Shapes()[0].colour, (Rgb{255, 255, 255})) << "the return in the target-symbol colour";

    // The site to the east: the return's depth lies east-west.
    target.visCenterBearing = 90.0;
    target.visCenterDistance = 0.1;
    Build();
    auto quad = Vertices(TargetPrimitive::Quads);
    // A quarter turn moves the corner (2.75, 2) to (-2, 2.75): the far edge now lies to the west.
    EXPECT_NEAR(quad[0].first, -2, 1e-9);
    EXPECT_NEAR(quad[0].second, 2.75, 1e-9);
}

TEST_F(StarsTest, PositionSymbolBesideTheReturn)
{
    struct Case {
        const char* note;
        std::function<void(PYMTargetRecord&)> set;
        const char* symbol;
        WindowPoint at;
    };
    const Case cases[] = {
        {"the owner's letter, 4 pixels out", {}, "T", {-3, 1}},
        {"untracked: a star one row lower", [](auto& t) { t.ownerSectorId.clear(); }, "*", {-3, -2}},
        {"VFR code", [](auto& t) { t.squawk = 1200; }, "V", {-3, 1}},
        {"standby", [](auto& t) { t.transponderMode = 'S'; }, "+", {-3, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        PYMTargetRecord saved = target;
        // Calling an empty std::function throws, so rows without a change are skipped here.
        if (c.set)
            c.set(target);
        Build();
        EXPECT_EQ(TextAt(c.at.x, c.at.y), c.symbol);
        const TargetText* symbol = TextItemAt(c.at.x, c.at.y);
        ASSERT_NE(symbol, nullptr);
        EXPECT_EQ(symbol->colour, (Rgb{255, 255, 0}));
        EXPECT_DOUBLE_EQ(symbol->depth, 0.98);
        target = saved;
    }
    Build();
    // The shadow lies one pixel right of and one below the letter at (-3, 1), and is drawn first
    // so that the letter covers it.
    EXPECT_EQ(TextAt(-2, 0), "T") << "the letter's shadow";
    EXPECT_EQ(list.Texts()[0].colour, (Rgb{0, 0, 0})) << "drawn first, in black";
}

TEST_F(StarsTest, TrailOfFadingDots)
{
    AddHistory(10);
    source.ints["HistoryCount"] = 9;
    settings.Forget();
    Build();
    std::vector<const TargetShape*> dots;
    for (const TargetShape& shape : list.Shapes()) {
        if (shape.primitive == TargetPrimitive::Points)
            dots.push_back(&shape);
    }
    ASSERT_EQ(dots.size(), 4u) << "at most four";
    // Each level is 0.6 of the one before, cut to a whole number: 128 gives 76.8, so 76, then
    // 45.6, so 45, then 27.
    const uint8_t levels[] = {128, 76, 45, 27};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(dots[i]->colour, (Rgb{levels[i], levels[i], levels[i]}));
        EXPECT_NEAR(list.VerticesOf(*dots[i])[0].z, 0.973 - 0.001 * i, 1e-12);
    }
    source.ints["HistoryCount"] = 2;
    // Drops the value read for the previous build, so that the new count takes effect; below the
    // limit of four the count is used as it is.
    settings.Forget();
    Build();
    EXPECT_EQ(ShapesOf(TargetPrimitive::Points).size(), 2u);
}

TEST_F(StarsTest, LeaderByDirectionAndLength)
{
    // Here a straight leader to the right ends 5 pixels beyond its length and the text starts one
    // pixel after that: length 10 gives 15 and 16, length 5 gives 10 and 11. Length 4 is too short
    // to be drawn, and so is length 5 on the diagonal.
    struct Case {
        int direction;
        int length;
        bool drawn;
        WindowPoint end;
        WindowPoint text;
    } cases[] = {
        {6, 10, true, {15, 1}, {16, -8}},   {2, 10, true, {0, -20}, {1, -35}}, {8, 10, true, {0, 26}, {1, 10}},
        {7, 10, true, {-12, 12}, {-70, 4}}, {9, 5, false, {}, {9, -1}},         {6, 4, false, {}, {10, -8}},
        {6, 5, true, {10, 1}, {11, -8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.direction << " " << c.length);
        target.tagPosition = c.direction;
        target.leaderLength = static_cast<int16_t>(c.length);
        Build();
        // The primary bar is the first GL_LINES shape; a leader the second.
        auto lines = ShapesOf(TargetPrimitive::Lines);
        ASSERT_EQ(lines.size(), c.drawn ? 2u : 1u);
        if (c.drawn) {
            EXPECT_EQ(lines[1][1], c.end);
        }
        // The callsign stands one line up in the block, 12 pixels above the text origin; its
        // trailing space is part of the text.
        EXPECT_EQ(TextAt(c.text.x, c.text.y + 12), "DLH123 ");
    }
    EXPECT_EQ(scratch.leaderLength, 5);
}

TEST_F(StarsTest, FullBlockByPhase)
{
    // Phases 1 to 4 show altitude and speed, phases 5 to 8 the scratchpad, or the altitude when
    // there is none, with the type. The last three characters of the scratchpad are used, padded
    // on the left: ABCDE gives CDE, and AB gets a space in front. The fourth character is the
    // receiving position's letter during a handoff, otherwise a space.
    struct Case {
        const char* note;
        std::function<void(PYMTargetRecord&)> set;
        int phase;
        const char* callsignLine;
        const char* bottom;
        const char* below;  // the code line under the block
    };
    // When the assigned code differs, the line below shows the target's own code in both phases
    // and adds the assigned one in even phases.
    const Case cases[] = {
        {"altitude and speed", {}, 1, "DLH123 ", "123 25 ", ""},
        {"the same for two seconds", {}, 4, "DLH123 ", "123 25 ", ""},
        {"altitude and type without a scratchpad", {}, 5, "DLH123 ", "123 B738", ""},
        {"scratchpad and type", [](auto& t) { t.scratchpad = "ABCDE"; }, 8, "DLH123 ", "CDE B738", ""},
        {"a short scratchpad is padded", [](auto& t) { t.scratchpad = "AB"; }, 6, "DLH123 ", " AB B738", ""},
        {"handing off", [](auto& t) { t.handoffSectorId = "AP"; t.handoffPositionId = "A"; }, 2, "DLH123 ",
         "123A25 ", ""},
        {"handing off, type phase", [](auto& t) { t.handoffSectorId = "AP"; t.handoffPositionId = "A"; }, 7,
         "DLH123 ", "123AB738", ""},
        {"coasting: altitude", [](auto& t) { t.coasting = true; }, 3, "DLH123 ", "CST 25 ", ""},
        {"coasting: scratchpad", [](auto& t) { t.coasting = true; }, 5, "DLH123 ", "CST B738", ""},
        {"VFR heavy", [](auto& t) { t.vfr = true; t.heavy = true; }, 1, "DLH123 ", "123 25 VH", ""},
        {"no destination: no alternation", [](auto& t) { t.destination.clear(); }, 6, "DLH123 ", "123 25 ", ""},
        {"ident", [](auto& t) { t.transponderMode = 'Y'; }, 2, "DLH123 ID", "123 25 ", ""},
        {"voice suffix", [](auto& t) { t.voiceType = 2; }, 1, "DLH123/r ", "123 25 ", ""},
        {"assigned code differs, even phase", [](auto& t) { t.assignedSquawk = 4321; }, 2, "DLH123 ", "123 25 ",
         "2345 4321"},
        {"assigned code differs, odd phase", [](auto& t) { t.assignedSquawk = 4321; }, 5, "DLH123 ", "123 B738",
         "2345"},
        {"duplicate code", [](auto& t) { t.duplicateSquawk = true; }, 1, "DLH123 ", "123 25 ", "DB"},
        {"a special code has no code line", [](auto& t) { t.squawk = 7700; t.assignedSquawk = 4321; }, 2,
         "DLH123 ", "123 25 ", ""},
    };
    // The lambda does not call c.set itself; ForEachCase has applied it by then, which is why
    // target.squawk below is the case's own code.
    ForEachCase(cases, [&](const Case& c) {
        target.blinkPhase = static_cast<int16_t>(c.phase);
        TagRect rect = Build();
        EXPECT_EQ(Line(12), c.callsignLine);
        EXPECT_EQ(Line(0), c.bottom);
        EXPECT_EQ(Line(-12), c.below);
        WindowPoint p = Point0();
        // The rectangle grows 12 pixels downward when there is a code line. Code 7700 also gets
        // the taller rectangle although no text stands there.
        bool lower = *c.below != '\0' || target.squawk == 7700;
        EXPECT_EQ(rect, (TagRect{p.x + 16, p.y - 8 + 31, p.x + 16 + 57, p.y - 8 - (lower ? 12 : 0)}));
    });
}

TEST_F(StarsTest, StatusLine)
{
    // A conflict blinks on even phases while its alert is pending and shows steadily once
    // silenced. The status for a special code shows on even phases.
    struct Case {
        const char* note;
        bool conflict;
        bool alertPending;
        int16_t squawk;
        int phase;
        const char* status;
    } cases[] = {
        {"conflict, alert pending: even phases", true, true, 2345, 2, "CA"},
        {"conflict, alert pending: not odd ones", true, true, 2345, 1, ""},
        {"conflict, alert silenced: steady", true, false, 2345, 1, "CA"},
        {"military", false, false, 7777, 4, "MI"},
        {"emergency", false, false, 7700, 6, "EM"},
        {"emergency, odd phase", false, false, 7700, 5, ""},
        {"radio failure", false, false, 7600, 8, "RF"},
        {"hijack", false, false, 7500, 2, "HJ"},
        {"1236", false, false, 1236, 2, "SA"},
        {"no status", false, false, 2345, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        target.inConflict = c.conflict;
        context.conflictAlertPending = c.alertPending;
        target.squawk = c.squawk;
        target.blinkPhase = static_cast<int16_t>(c.phase);
        Build();
        EXPECT_EQ(Line(24), c.status);
        // TextNamed() gives null when no status is drawn, so the colour is checked just for rows
        // that expect one.
        if (*c.status != '\0') {
            EXPECT_EQ(TextNamed(c.status)->colour, (Rgb{255, 0, 0}));
        }
    }
}

TEST_F(StarsTest, LimitedBlocks)
{
    target.fullDataBlock = false;
    // There are two forms. The short one is a single line in a rectangle 30 wide, from 8 to 19
    // above the origin; a hijack or emergency code or a conflict brings the larger one, 44 wide
    // and from 0 to 31.
    struct Case {
        const char* note;
        std::function<void(PYMTargetRecord&)> set;
        int direction;
        int phase;
        std::vector<std::pair<int, std::string>> lines;  // (dy from the moved origin, text)
        int shift;   // the origin's move toward the target
        int width;
        int bottom;  // rectangle bottom and top from the moved origin
        int top;
    };
    const Case cases[] = {
        {"altitude only", {}, 6, 1, {{12, "123 "}}, 0, 30, 8, 19},
        {"on the left it moves 30 toward the target", {}, 4, 1, {{12, "123 "}}, 30, 30, 8, 19},
        {"heavy", [](auto& t) { t.heavy = true; }, 6, 1, {{12, "123 H"}}, 0, 30, 8, 19},
        {"VFR code", [](auto& t) { t.squawk = 1200; }, 6, 1, {{12, "123 V"}}, 0, 30, 8, 19},
        {"coasting", [](auto& t) { t.coasting = true; }, 6, 1, {{12, "CST"}}, 0, 30, 8, 19},
        {"hijack, even phase: three lines", [](auto& t) { t.squawk = 7500; }, 6, 2,
         {{24, "HJ"}, {12, "7500"}, {0, "123 25"}}, 0, 44, 0, 31},
        {"hijack, odd phase: the same form without the status", [](auto& t) { t.squawk = 7500; }, 6, 3,
         {{24, ""}, {12, "7500"}, {0, "123 25"}}, 0, 44, 0, 31},
        {"conflict on the left moves 10", [](auto& t) { t.inConflict = true; }, 7, 1,
         {{24, "CA"}, {12, "2345"}, {0, "123 25"}}, 10, 44, 0, 31},
        {"coasting emergency", [](auto& t) { t.squawk = 7700; t.coasting = true; }, 6, 1, {{0, "CST 25"}}, 0, 44,
         0, 31},
    };
    ForEachCase(cases, [&](const Case& c) {
        target.tagPosition = c.direction;
        target.leaderLength = 10;
        target.blinkPhase = static_cast<int16_t>(c.phase);
        TagRect rect = Build();
        // The unmoved origins of these directions with leader 10.
        WindowPoint origin = c.direction == 6 ? WindowPoint{16, -8}
                             : c.direction == 4 ? WindowPoint{-73, -8}
                                                : WindowPoint{-70, 4};
        // On the left the narrower block moves toward the target: in direction 4, -73 + 30 = -43,
        // so the right edge is at -13. The origins above cover directions 6, 4 and 7; a row with
        // another direction needs its own.
        origin.x += c.shift;
        for (const auto& [dy, text] : c.lines)
            EXPECT_EQ(TextAt(origin.x, origin.y + dy), text) << dy;
        WindowPoint p = Point0();
        EXPECT_EQ(rect, (TagRect{p.x + origin.x, p.y + origin.y + c.top, p.x + origin.x + c.width,
                                 p.y + origin.y + c.bottom}));
    });
}

TEST_F(StarsTest, TagsThatPulseOrVanish)
{
    target.transponderMode = 'Y';
    target.blinkPhase = 1;
    Build();
    EXPECT_EQ(FindText("DLH123 ID")->colour, ScaledRgb({0, 255, 0}, 0.33)) << "identing: dim on odd phases";
    target.blinkPhase = 2;
    Build();
    EXPECT_EQ(FindText("DLH123 ID")->colour, (Rgb{0, 255, 0}));
    // Still identing on an odd phase, where the lines were dimmed a moment ago; the conflict
    // status drawn before them is what changes the result.
    target.inConflict = true;
    target.blinkPhase = 1;
    Build();
    EXPECT_EQ(FindText("DLH123 ID")->colour, (Rgb{0, 255, 0})) << "after a status the lines are undimmed";
    target.inConflict = false;

    target.transponderMode = 'N';
    target.handoffOffered = true;
    for (int phase = 1; phase <= 8; ++phase) {
        target.blinkPhase = static_cast<int16_t>(phase);
        EXPECT_EQ(Build().IsEmpty(), phase == 4 || phase == 8) << phase;
    }
    target.handoffOffered = false;
    target.transponderMode = 'S';
    EXPECT_EQ(Build(), kEmptyTagRect);
    EXPECT_EQ(ShapesOf(TargetPrimitive::Quads).size(), 1u) << "the return stays";
    target.seeAll = true;
    EXPECT_FALSE(Build().IsEmpty());
}

}  // namespace
