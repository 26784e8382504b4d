// The Ground mode's layout: its two tag lines by phase, the leader and text
// origin by direction (shared with the Tower mode), the symbols and trail,
// and the tags that are hidden or flash off.
#include "scope/targets/AirportTargetRules.h"
#include "scope/targets/PYMTargetBuilderGND.h"
#include "tests/scope/targets/TargetTestSupport.h"

namespace {


// One row of the placement table: a direction and requested length, then the start, end and text
// origin expected for them. Points are pixel offsets with y growing upwards, so the rows below the
// target have negative y. The written field is the length handed back, which differs from the
// request when a diagonal is shortened.
struct LeaderCase {
    int direction;
    int length;
    WindowPoint start;
    WindowPoint end;
    WindowPoint text;
    int written;
    const char* note;
};

TEST(AirportLeaderTest, LeaderAndTextOriginByDirection)
{
    // The text origin is the leader's end plus a fixed offset per direction. Direction 1 uses
    // (-60, -30), so an end of (-17, -17) gives (-77, -47), and the length 0 end of (3, -10) gives
    // (-57, -40). A diagonal length of 10 becomes 7, and 1 becomes 0, which then counts as no
    // leader. Direction 2 has no x 3 rule and keeps its end at x 0.
    const LeaderCase cases[] = {
        {1, 10, {-10, -10}, {-17, -17}, {-77, -47}, 7, "lower left, shortened to 7"},
        {2, 10, {0, -10}, {0, -20}, {-25, -50}, 10, "below: the bottom line 50 pixels down"},
        {3, 10, {10, -10}, {17, -17}, {24, -47}, 7, "lower right"},
        {4, 10, {-10, 1}, {-20, 1}, {-85, -11}, 10, "left"},
        {5, 10, {10, 1}, {20, 1}, {28, -11}, 10, "5 as 6"},
        {6, 10, {10, 1}, {20, 1}, {28, -11}, 10, "right"},
        {7, 10, {-10, 10}, {-17, 17}, {-77, 14}, 7, "upper left"},
        {8, 10, {0, 13}, {0, 23}, {-25, 23}, 10, "above"},
        {9, 10, {13, 13}, {20, 20}, {23, 14}, 7, "upper right"},
        {1, 0, {-10, -10}, {3, -10}, {-57, -40}, 0, "length 0 on the left ends at x 3"},
        {3, 0, {10, -10}, {3, -10}, {10, -40}, 0, "length 0 lower right"},
        {4, 0, {-10, 1}, {3, 1}, {-62, -11}, 0, "length 0 left"},
        {6, 0, {10, 1}, {3, 1}, {11, -11}, 0, "length 0 right"},
        {7, 1, {-10, 10}, {3, 10}, {-57, 7}, 0, "shortened to 0"},
        {9, 0, {13, 13}, {3, 13}, {6, 7}, 0, "length 0 upper right"},
        {2, 0, {0, -10}, {0, -10}, {-25, -40}, 0, "below keeps its end"},
        {0, 10, {0, 0}, {0, 0}, {0, 0}, 10, "no direction 0"},
    };
    for (const LeaderCase& c : cases) {
        SCOPED_TRACE(c.note);
        // EndAtX3 selects how a zero length is handled: the sideways and diagonal rows then end at
        // x 3 whatever their start, which pulls the text in towards the target.
        LeaderPlacement placed = PlaceLeader(kAirportLeaderTable, c.direction, c.length, ZeroLeader::EndAtX3);
        EXPECT_EQ(placed.start, c.start);
        EXPECT_EQ(placed.end, c.end);
        EXPECT_EQ(placed.textOrigin, c.text);
        EXPECT_EQ(placed.length, c.written);
    }
}

// Build works on the fixture's own record here, so what the builder writes back shows in target
// and carries over into the next Build of the same test.
class GroundBuilderTest : public test::BuilderTest<PYMTargetBuilderGND> {
protected:
    // The scratchpad equals the destination on purpose: this mode then leaves it out, and the
    // second line falls back to the ground speed unless a case gives it something else to show.
    GroundBuilderTest()
    {
        target.typeCode = "B738";
        target.destination = "EDDF";
        target.scratchpad = "EDDF";
        target.groundSpeed = 12;
    }

    // The tag's texts relative to point 0, in drawing order, without the symbols.
    std::vector<std::pair<WindowPoint, std::string>> TagLines() const
    {
        std::vector<std::pair<WindowPoint, std::string>> lines;
        WindowPoint p = Point0();
        for (const TargetText& text : list.Texts()) {
            // The tag is told from the symbols by colour alone, so the data block colour must
            // differ from the symbol colours or symbols would be counted as lines. Drawing order
            // is kept: index 0 is the callsign line, index 1 the line below it.
            if (text.colour == ColorRgb(target.dataBlockColor))
                lines.push_back({{text.x - p.x, text.y - p.y}, text.text});
        }
        return lines;
    }

};

// The second line by phase: a status or the scratchpad in phases 1, 2, 5 and
// 6, the ground speed in knots with the VFR and heavy marks in the others.
TEST_F(GroundBuilderTest, SecondLineByPhase)
{
    struct Case {
        // A plain function pointer accepts only lambdas without captures, so a setup can change
        // nothing but the record it is given.
        void (*setup)(PYMTargetRecord&);
        std::string firstPhases;
        std::string otherPhases;
        const char* note;
    } cases[] = {
        {[](PYMTargetRecord& t) { t.squawk = 7600; }, "B738 RDOF", "B738 12 ", "radio failure, 12 knots"},
        {[](PYMTargetRecord& t) { t.squawk = 7700; }, "B738 EMER", "B738 12 ", "emergency"},
        {[](PYMTargetRecord& t) { t.squawk = 7500; }, "B738 HIJK", "B738 12 ", "hijack"},
        {[](PYMTargetRecord& t) { t.coasting = true, t.squawk = 7700; }, "B738 CST", "B738 12 ", "coasting first"},
        {[](PYMTargetRecord& t) { t.assignedSquawk = 4321; }, "B738 2345", "B738 12 ", "the wrong code shows"},
        {[](PYMTargetRecord& t) { t.assignedSquawk = 2345; }, "B738 12 ", "B738 12 ", "the right code does not"},
        {[](PYMTargetRecord& t) { t.duplicateSquawk = true; }, "B738 CODE", "B738 12 ", "duplicate code"},
        {[](PYMTargetRecord& t) { t.duplicateSquawk = true, t.squawk = 1200; }, "B738 12 ", "B738 12 ",
         "a duplicate VFR code is no fault"},
        {[](PYMTargetRecord& t) { t.scratchpad = "RW25"; }, "B738 RW25", "B738 12 ", "scratchpad"},
        {[](PYMTargetRecord& t) { t.scratchpad = "ABCDEF"; }, "B738 CDEF", "B738 12 ", "its last four"},
        {[](PYMTargetRecord&) {}, "B738 12 ", "B738 12 ", "a scratchpad equal to the destination is not shown"},
        {[](PYMTargetRecord& t) { t.vfr = true, t.heavy = true; }, "B738 12V H", "B738 12V H", "the marks"},
        {[](PYMTargetRecord& t) { t.heavy = true, t.groundSpeed = 5; }, "B738 05 H", "B738 05 H", "two digits"},
        {[](PYMTargetRecord& t) { t.typeCode.clear(); }, "NOFP 12 ", "NOFP 12 ", "no flight plan"},
        {[](PYMTargetRecord& t) { t.typeCode = "C25"; }, "C25  12 ", "C25  12 ", "type padded to four"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        // ASSERT_EQ inside the lambda returns from the lambda alone. It protects the access to
        // lines[1] in that phase without ending the loop over the cases.
        ForEachPhase(c.setup, [&](int phase) {
            auto lines = TagLines();
            ASSERT_EQ(lines.size(), 2u);
            // The pattern repeats after four phases: 1 and 2 show the status or scratchpad, 3 and
            // 4 the speed, and 5 to 8 do the same again.
            bool first = phase == 1 || phase == 2 || phase == 5 || phase == 6;
            EXPECT_EQ(lines[1].second, first ? c.firstPhases : c.otherPhases);
        });
    }
}

TEST_F(GroundBuilderTest, LinesAndRecordAfterTheBuild)
{
    target.voiceType = 1;
    target.scratchpad = "ABCDEF";
    target.typeCode.clear();
    target.tagPosition = 2;
    TagRect rect = Build();
    // With direction 2 and length 10 the text origin is (-25, -50). The second line sits on it and
    // the callsign 12 pixels higher, at -38.
    auto lines = TagLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], (std::pair<WindowPoint, std::string>{{-25, -38}, "DLH123/t"}));
    EXPECT_EQ(lines[1].first, (WindowPoint{-25, -50}));
    // The builder stores the shortened scratchpad and the substitute type in the record, so later
    // builds start from "CDEF" and "NOFP".
    EXPECT_EQ(target.scratchpad, "CDEF");
    EXPECT_EQ(target.typeCode, "NOFP");
    WindowPoint p = Point0();
    // The rectangle runs left, top, right, bottom from the text origin: 48 pixels wide, from -25
    // to 23, and 33 high, from -50 to -17.
    EXPECT_EQ(rect, (TagRect{p.x - 25, p.y - 17, p.x + 23, p.y - 50}));

    auto leaders = ShapesOf(TargetPrimitive::Lines);
    ASSERT_EQ(leaders.size(), 1u);
    EXPECT_EQ(leaders[0], (std::vector<WindowPoint>{{0, -10}, {0, -20}}));
    for (const TargetText& text : list.Texts()) {
        if (text.text != "*") {
            EXPECT_DOUBLE_EQ(text.depth, 0.99);
        }
    }

    // A diagonal leader is shortened and written back; length 0 draws none.
    target.tagPosition = 9;
    // The length is set afresh before the diagonal build, since that build replaces 10 with 7 in
    // the record.
    target.leaderLength = 10;
    Build();
    EXPECT_EQ(target.leaderLength, 7);
    target.tagPosition = 6;
    target.leaderLength = 0;
    rect = Build();
    EXPECT_TRUE(ShapesOf(TargetPrimitive::Lines).empty());
    // Without a leader the end falls at x 3, and direction 6 adds 8, so the tag begins at 11
    // instead of 28.
    EXPECT_EQ(rect.left, p.x + 11);
    // A long callsign is cut to the line's bound.
    target.callsign = std::string(60, 'C');
    Build();
    EXPECT_EQ(TagLines()[0].second.size(), 51u);
}

TEST_F(GroundBuilderTest, HiddenAndFlashingTags)
{
    target.hideTarget = true;
    EXPECT_EQ(Build(), kEmptyTagRect);
    EXPECT_TRUE(list.Empty()) << "a hidden target draws nothing";
    target.seeAll = true;
    EXPECT_FALSE(Build().IsEmpty()) << "see-all shows it";

    // Both flags go back first: see-all would override the hiding, and a hidden target would take
    // the symbol away with the tag.
    target.seeAll = false;
    target.hideTarget = false;
    target.hideTag = true;
    EXPECT_EQ(Build(), kEmptyTagRect);
    EXPECT_TRUE(TagLines().empty());
    EXPECT_EQ(list.Texts().size(), 1u) << "the symbol stays";

    target.hideTag = false;
    target.handoffOffered = true;
    // An offered handoff blanks the tag on every fourth phase, so it is off in 4 and 8 and on in
    // the other six. The empty rectangle goes with it, so a tag that is not drawn has no area
    // either.
    for (int phase = 1; phase <= 8; ++phase) {
        SCOPED_TRACE(phase);
        target.blinkPhase = static_cast<int16_t>(phase);
        bool off = phase == 4 || phase == 8;
        EXPECT_EQ(Build().IsEmpty(), off);
        EXPECT_EQ(TagLines().size(), off ? 0u : 2u);
        EXPECT_EQ(ShapesOf(TargetPrimitive::Lines).size(), off ? 0u : 1u) << "the leader flashes with the tag";
    }
}

// The symbol of the current state at every drawn point, chosen once.
TEST_F(GroundBuilderTest, SymbolsAndTrail)
{
    // Hiding the tag leaves the symbols as the only texts, and the leader out of the line shapes,
    // so the counts below are counts of drawn points.
    target.hideTag = true;
    AddHistory(3);
    // Three history points exist but the setting allows two, so three symbols are expected: the
    // target and two trail points.
    source.ints["HistoryCount"] = 2;
    Build();
    ASSERT_EQ(list.Texts().size(), 3u);
    EXPECT_EQ(list.Texts()[0].text, "*");
    EXPECT_EQ(list.Texts()[0].x - Point0().x, -3);
    EXPECT_EQ(list.Texts()[0].y - Point0().y, -5);
    EXPECT_EQ(list.Texts()[0].colour, (Rgb{255, 255, 255}));
    EXPECT_DOUBLE_EQ(list.Texts()[0].depth, 0.98);
    EXPECT_EQ(list.Texts()[2].colour, (Rgb{128, 128, 128}));
    EXPECT_DOUBLE_EQ(list.Texts()[2].depth, 0.975);

    target.ownerSectorId = "--";
    target.ownerPositionId = "N";
    Build();
    EXPECT_EQ(list.Texts()[0].text, "N");
    target.squawk = 1200;
    Build();
    EXPECT_EQ(ShapesOf(TargetPrimitive::LineLoop).size(), 3u) << "the VFR square";
    // The squawk is still 1200 here, so this also checks that standby takes precedence over the
    // VFR square and the letter.
    target.transponderMode = 'S';
    Build();
    EXPECT_EQ(ShapesOf(TargetPrimitive::Lines).size(), 3u) << "the standby bars";
    EXPECT_TRUE(list.Texts().empty());
}

TEST(TargetBuilderFactoryTest, AirportModesHaveTheirBuilders)
{
    // The cast gives null both for a missing builder and for one of another type, so one
    // comparison covers both failures.
    EXPECT_NE(dynamic_cast<PYMTargetBuilderGND*>(CreateTargetBuilder(7).get()), nullptr);
}

}  // namespace
