// The PYM mode: the full block's lines by phase with the climb mark, status
// and altitude fields, the limited block beside the target, the speed vector
// on my tracks, the leader table and the wider rectangle; and the table of
// builders for the terminal modes.
#include <functional>
#include <typeinfo>

#include "scope/targets/PYMTargetBuilderARTS.h"
#include "scope/targets/PYMTargetBuilderDSR.h"
#include "scope/targets/PYMTargetBuilderPYM.h"
#include "scope/targets/PYMTargetBuilderSTARS.h"
#include "tests/scope/targets/TargetTestSupport.h"

namespace {

// Build works on a copy of the record held in scratch, so target keeps its values from one Build
// to the next. What the builder writes back must therefore be read from scratch.
class PymTest : public test::BuilderTest<PYMTargetBuilderPYM, test::BuildOn::Copy> {
protected:
    // The track belongs to another controller and is level at 12,300 feet, far below its cruise
    // altitude, so no case starts with a status or a cruise mark. The scratchpad equals the
    // destination, which this mode shows nevertheless. The speed of 452 is not a multiple of ten,
    // so its rounding up to 460 is visible.
    PymTest()
    {
        target.altitude = 12'300;
        target.previousAltitude = 12'300;
        target.cruiseAltitude = 35'000;
        target.groundSpeed = 452;
        target.typeCode = "B738";
        target.destination = "KBOS";
        target.scratchpad = "KBOS";
        target.ownerSectorId = "TR";
        target.ownerPositionId = "T";
        target.fullDataBlock = true;
        target.vectorLineColor = 0xFF0000;
    }

    // Direction 6 with leader 10 puts the text origin at (28, -14).
    std::string Line(int dy) const { return TextAt(28, -14 + dy); }
};

TEST_F(PymTest, FullBlockLinesByPhase)
{
    struct Case {
        const char* note;
        // An empty function stands for the unchanged record, so the first cases differ only in
        // their phase.
        std::function<void(PYMTargetRecord&)> set;
        int phase;
        const char* altitudeLine;
        const char* bottomLine;
    };
    // A level track 350 feet below cruise counts as being at cruise and shows 350C, but at 400
    // feet below it shows 346. At cruise the second field returns to the scratchpad even in the
    // altitude phases, as the figure would otherwise appear twice. Without a cruise altitude the
    // figure is 0, so a level 200 feet is close enough to read 000C.
    const Case cases[] = {
        {"status phase: the scratchpad", {}, 1, "123? KBOS", "B738 460"},
        {"altitude phase: the cruise altitude", {}, 3, "123? 350C", "B738 460"},
        {"phases 5 and 6 repeat 1 and 2", {}, 6, "123? KBOS", "B738 460"},
        {"phases 7 and 8 repeat 3 and 4", {}, 8, "123? 350C", "B738 460"},
        {"climbing", [](auto& t) { t.previousAltitude = 11'000; }, 1, "123{ KBOS", "B738 460"},
        {"descending", [](auto& t) { t.previousAltitude = 12'400; }, 1, "123} KBOS", "B738 460"},
        {"30 feet is level", [](auto& t) { t.previousAltitude = 12'270; }, 1, "123? KBOS", "B738 460"},
        {"350 feet below cruise: the cruise figure", [](auto& t) { t.altitude = t.previousAltitude = 34'650; }, 3,
         "350C KBOS", "B738 460"},
        {"400 feet below cruise is not at cruise", [](auto& t) { t.altitude = t.previousAltitude = 34'600; }, 3,
         "346? 350C", "B738 460"},
        {"at cruise without a scratchpad", [](auto& t) { t.altitude = t.previousAltitude = 34'650; t.scratchpad.clear(); },
         3, "350C ---", "B738 460"},
        {"climbing near cruise shows the altitude", [](auto& t) { t.altitude = 34'650; t.previousAltitude = 34'000; }, 3,
         "346{ 350C", "B738 460"},
        {"at the temporary altitude",
         [](auto& t) { t.altitude = t.previousAltitude = 12'800; t.temporaryAltitude = 13'000; }, 3, "128T 130T",
         "B738 460"},
        {"handing off without a temporary altitude",
         [](auto& t) { t.handoffSectorId = "AP"; t.handoffPositionId = "A"; }, 4, "123? HO-A", "B738 460"},
        {"no cruise altitude", [](auto& t) { t.cruiseAltitude = 0; }, 7, "123? 000", "B738 460"},
        {"coasting", [](auto& t) { t.coasting = true; }, 2, "123? CSTG", "B738 460"},
        {"emergency", [](auto& t) { t.squawk = 7700; }, 1, "123? EMRG", "B738 460"},
        {"radio failure", [](auto& t) { t.squawk = 7600; }, 1, "123? RDOF", "B738 460"},
        {"hijack", [](auto& t) { t.squawk = 7500; }, 1, "123? HIJK", "B738 460"},
        {"duplicate code", [](auto& t) { t.duplicateSquawk = true; }, 5, "123? CODE", "B738 460"},
        {"assigned code differs", [](auto& t) { t.assignedSquawk = 4321; }, 5, "123? 2345", "B738 460"},
        {"no scratchpad", [](auto& t) { t.scratchpad.clear(); }, 5, "123? ---", "B738 460"},
        {"a six-character scratchpad keeps its last four", [](auto& t) { t.scratchpad = "ABCDEF"; }, 1, "123? CDEF",
         "B738 460"},
        {"4,501 feet", [](auto& t) { t.altitude = t.previousAltitude = 4'501; }, 1, "045? KBOS", "B738 460"},
        {"VFR flight plan and heavy", [](auto& t) { t.vfr = true; t.heavy = true; }, 1, "123? KBOS", "B738 460V H"},
        {"ident on an even phase", [](auto& t) { t.transponderMode = 'Y'; }, 2, "123? KBOS", "B738 460 ID"},
        {"ident on an odd phase", [](auto& t) { t.transponderMode = 'Y'; }, 3, "123? 350C", "B738 460"},
        {"no flight plan", [](auto& t) { t.typeCode.clear(); t.cruiseAltitude = 0; t.altitude = t.previousAltitude = 200; },
         3, "000C KBOS", "UNKN 460"},
        {"a short type is padded", [](auto& t) { t.typeCode = "C17"; t.groundSpeed = 5; }, 1, "123? KBOS", " C17 010"},
    };
    const PYMTargetRecord base = target;
    ForEachCase(cases, [&](const Case& c) {
        target.blinkPhase = static_cast<int16_t>(c.phase);
        Build();
        EXPECT_EQ(Line(24), "DLH123");
        EXPECT_EQ(Line(12), c.altitudeLine);
        EXPECT_EQ(Line(0), c.bottomLine);
    });
    // The cases left their phase and their changes in target, so the starting record is put back
    // before the check of what the builder writes.
    target = base;
    target.typeCode.clear();
    Build();
    EXPECT_EQ(scratch.typeCode, "UNKN") << "written into the record";
    EXPECT_EQ(scratch.groundSpeed, 460);
}

TEST_F(PymTest, LimitedBlockBesideTheTargetCannotBeClicked)
{
    target.fullDataBlock = false;
    target.altitude = 4'501;
    EXPECT_EQ(Build(), kEmptyTagRect);
    EXPECT_EQ(TextAt(7, 4), "2345");
    // The limited block rounds up, so 4,501 feet reads 046, whereas the full block shows 045 for
    // the same altitude.
    EXPECT_EQ(TextAt(7, -9), "046");
    EXPECT_TRUE(ShapesOf(TargetPrimitive::Lines).empty()) << "no leader";
    target.squawk = 1200;
    // The full block is asked for again to show that a VFR code overrides it and still leaves a
    // single altitude text.
    target.fullDataBlock = true;
    Build();
    EXPECT_EQ(AllTexts(), (std::vector<std::string>{"046"})) << "a VFR code: only the altitude";
    EXPECT_EQ(ShapesOf(TargetPrimitive::LineLoop).size(), 1u) << "the VFR square";
}

TEST_F(PymTest, LeaderAndRectangle)
{
    struct Case {
        int direction;
        WindowPoint end;
        WindowPoint text;
    } cases[] = {{6, {20, 1}, {28, -14}}, {9, {20, 20}, {27, 27}}, {2, {0, -20}, {-25, -60}}, {1, {-17, -17}, {-77, -57}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        target.tagPosition = c.direction;
        target.leaderLength = 10;
        TagRect rect = Build();
        WindowPoint p = Point0();
        auto leaders = ShapesOf(TargetPrimitive::Lines);
        ASSERT_EQ(leaders.size(), 1u);
        EXPECT_EQ(leaders[0][1], c.end);
        EXPECT_EQ(TextAt(c.text.x, c.text.y + 24), "DLH123");
        // The rectangle starts at the text origin and measures 54 by 33 pixels in all four
        // directions.
        EXPECT_EQ(rect, (TagRect{p.x + c.text.x, p.y + c.text.y + 33, p.x + c.text.x + 54, p.y + c.text.y}));
    }
    // This is the length from the last case, direction 1. The 10 in target is untouched because
    // the builder shortened its copy.
    EXPECT_EQ(scratch.leaderLength, 7);

    target.tagPosition = 6;
    target.handoffOffered = true;
    target.blinkPhase = 8;
    EXPECT_EQ(Build(), kEmptyTagRect);
    target.blinkPhase = 7;
    EXPECT_FALSE(Build().IsEmpty());
}

TEST_F(PymTest, SpeedVectorOnMyTracksOnly)
{
    target.groundSpeed = 240;
    target.track = 90.0;
    target.vectorLength = 3;
    // Without the full block there is no leader, so a line shape found below can only be the
    // vector.
    target.fullDataBlock = false;
    Build();
    EXPECT_TRUE(ShapesOf(TargetPrimitive::Lines).empty()) << "another's track";
    target.trackedByMe = true;
    target.ownerSectorId = "--";
    Build();
    auto vectors = ShapesOf(TargetPrimitive::Lines);
    ASSERT_EQ(vectors.size(), 1u);
    EXPECT_NEAR(vectors[0][1].x, 50, 1) << "3 NM";
    // The record's colour has blue in its high byte, so 0xFF0000 comes out as pure blue.
    EXPECT_EQ(list.Shapes()[0].colour, (Rgb{0, 0, 255}));
    EXPECT_DOUBLE_EQ(list.VerticesOf(list.Shapes()[0])[0].z, 0.98);
    source.bools["TimeBasedVector"] = true;
    // The setting was already read by the builds above, so it has to be forgotten before the
    // changed value can take effect.
    settings.Forget();
    Build();
    // Three minutes at 240 knots are 12 nautical miles, four times the 3 miles before, so the end
    // moves from 50 to 200 pixels.
    EXPECT_NEAR(ShapesOf(TargetPrimitive::Lines)[0][1].x, 200, 1) << "3 minutes at 240 knots";
    target.groundSpeed = 0;
    Build();
    EXPECT_TRUE(ShapesOf(TargetPrimitive::Lines).empty()) << "standing still";

    // Standby: symbol, no tag.
    target.transponderMode = 'S';
    EXPECT_EQ(Build(), kEmptyTagRect);
    EXPECT_TRUE(list.Texts().empty());
}

TEST(BuilderTableTest, TerminalModesHaveTheirBuilders)
{
    struct Case {
        int mode;
        // A reference is needed because type_info cannot be copied, and it stays valid because
        // type_info objects live until the program ends.
        const std::type_info& builder;
    } cases[] = {
        {3, typeid(PYMTargetBuilderARTS)}, {4, typeid(PYMTargetBuilderDSR)}, {5, typeid(PYMTargetBuilderPYM)},
        {11, typeid(PYMTargetBuilderSTARS)}, {0, typeid(PYMTargetBuilderPYM)}, {42, typeid(PYMTargetBuilderPYM)},
    };
    for (const Case& c : cases) {
        std::unique_ptr<PYMTargetBuilder> builder = CreateTargetBuilder(c.mode);
        // This has to stop the test, since typeid on a dereferenced null pointer throws. The
        // comparison after it is on the exact type, so a derived builder would not pass.
        ASSERT_NE(builder, nullptr) << c.mode;
        EXPECT_EQ(typeid(*builder), c.builder) << c.mode;
    }
}

}  // namespace
