// The Tower mode's layout: the bottom line's fields by phase, the blinking
// status, the frozen phase without a destination, the anchor readout, the
// symbols and the tags that are hidden or flash off.
#include "scope/targets/PYMTargetBuilderTWR.h"
#include "tests/scope/targets/TargetTestSupport.h"

namespace {


// The tests start from the target set up here and change only the fields they are about, so the
// expected strings follow from these values: altitude 4500 reads 045, speed 250 reads 25 and
// cruise altitude 35000 reads 350. The callsign and the squawk come from the base fixture.
class TowerBuilderTest : public test::BuilderTest<PYMTargetBuilderTWR> {
protected:
    TowerBuilderTest()
    {
        target.typeCode = "B738";
        target.destination = "EDDF";
        target.scratchpad = "EDDF";
        target.altitude = 4500;
        target.groundSpeed = 250;
        target.cruiseAltitude = 35000;
    }

    // The tag's texts in the data-block colour by their height above the text
    // origin (0 bottom line, 12 callsign, 24 status).
    std::map<int, std::string> TagLines(WindowPoint origin = {28, -11}) const
    {
        // The result is keyed by height, so a line that was not drawn is a missing key. Asking for
        // it with operator[] gives an empty string, which fails the comparison with the expected
        // text instead of crashing.
        return LinesAbove(origin, [&](const TargetText& text) { return text.colour == ColorRgb(target.dataBlockColor); });
    }

};

// With a destination the phases go in pairs: 1-2 and 5-6 show altitude and speed, 3-4 the
// scratchpad, 7-8 the cruise altitude. The last row pins truncation: altitude 50 gives 000 and
// speed 9 gives 00, where rounding would give 001 and 01. A handoff position takes the place of
// the blank after the altitude.
TEST_F(TowerBuilderTest, BottomLineByPhase)
{
    struct Case {
        // A plain function pointer, which the captureless lambdas of the table convert to; a row
        // works on the record it is handed, not on the fixture.
        void (*setup)(PYMTargetRecord&);
        const char* phases[8];
        const char* note;
    } cases[] = {
        {[](PYMTargetRecord&) {},
         {"045 25 ", "045 25 ", "EDDF*B738", "EDDF*B738", "045 25 ", "045 25 ", "350*B738", "350*B738"},
         "altitude and speed, scratchpad and type, cruise altitude and type"},
        {[](PYMTargetRecord& t) { t.handoffSectorId = "TWR", t.handoffPositionId = "T"; },
         {"045T25 ", "045T25 ", "EDDF*B738", "EDDF*B738", "045T25 ", "045T25 ", "350*B738", "350*B738"},
         "handing off to position T"},
        {[](PYMTargetRecord& t) { t.temporaryAltitude = 3000, t.scratchpad = "ABCDEF"; },
         {"045 25 ", "045 25 ", "CDEF*B738", "CDEF*B738", "045 25 ", "045 25 ", "030*B738", "030*B738"},
         "temporary altitude, the scratchpad's last four"},
        {[](PYMTargetRecord& t) { t.transponderMode = 'Y', t.vfr = true; },
         {"045 25V", "045 25VID", "EDDF*25V", "EDDF*25VID", "045 25V", "045 25VID", "350*25V", "350*25VID"},
         "ident replaces the type and blinks ID"},
        {[](PYMTargetRecord& t) { t.coasting = true, t.heavy = true; },
         {"CST 25 H", "CST 25 H", "EDDF*B738", "EDDF*B738", "CST 25 H", "CST 25 H", "350*B738", "350*B738"},
         "coasting, heavy"},
        {[](PYMTargetRecord& t) { t.assignedSquawk = 4321; },
         {"045 2345", "045 2345", "EDDF*B738", "EDDF*B738", "045 2345", "045 2345", "350*B738", "350*B738"},
         "the wrong code"},
        {[](PYMTargetRecord& t) { t.duplicateSquawk = true; },
         {"045 CODE", "045 CODE", "EDDF*B738", "EDDF*B738", "045 CODE", "045 CODE", "350*B738", "350*B738"},
         "duplicate code"},
        {[](PYMTargetRecord& t) { t.duplicateSquawk = true, t.squawk = 1200; },
         {"045 25 ", "045 25 ", "EDDF*B738", "EDDF*B738", "045 25 ", "045 25 ", "350*B738", "350*B738"},
         "a duplicate VFR code"},
        {[](PYMTargetRecord& t) { t.destination.clear(), t.scratchpad = "RW25"; },
         {"045 25 ", "045 25 ", "045 25 ", "045 25 ", "045 25 ", "045 25 ", "045 25 ", "045 25 "},
         "no destination: the first fields always"},
        {[](PYMTargetRecord& t) { t.altitude = 50, t.cruiseAltitude = 0, t.groundSpeed = 9; },
         {"000 00 ", "000 00 ", "EDDF*B738", "EDDF*B738", "000 00 ", "000 00 ", "000*B738", "000*B738"},
         "on the ground without a cruise altitude"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        // Phases count from 1 and the array from 0, hence the minus one.
        ForEachPhase(c.setup, [&](int phase) { EXPECT_EQ(TagLines()[0], c.phases[phase - 1]); });
    }
}

TEST_F(TowerBuilderTest, StatusBlinksAboveTheCallsign)
{
    struct Case {
        int16_t squawk;
        const char* status;
    } cases[] = {{7700, "EM"}, {7600, "RF"}, {7500, ""}, {2345, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.squawk);
        target.squawk = c.squawk;
        for (int phase = 1; phase <= 8; ++phase) {
            target.blinkPhase = static_cast<int16_t>(phase);
            Build();
            auto lines = TagLines();
            // The callsign has to stay at 12 in odd and even phases alike, so a blinking status
            // does not shift the line under it.
            EXPECT_EQ(lines[12], "DLH123");
            // Even phases show the status, odd ones do not. The count comes first so that a line
            // that was not drawn compares equal to an empty status, as 7500 and 2345 expect in
            // every phase.
            EXPECT_EQ(lines.count(24) ? lines[24] : "", phase % 2 == 0 ? c.status : "") << phase;
        }
    }
    // Without a destination the phase stays 1: no status, and it is written back.
    target.squawk = 7700;
    target.destination.clear();
    // Phase 4 would show EM if there were a destination, so the missing line below is due to the
    // frozen phase.
    target.blinkPhase = 4;
    Build();
    EXPECT_EQ(TagLines().count(24), 0u);
    EXPECT_EQ(target.blinkPhase, 1);
}

TEST_F(TowerBuilderTest, HiddenAndFlashingTags)
{
    target.hideTag = true;
    // hideTag takes away the tag but not the target's symbol: the rectangle is empty while one
    // text, the star, is still drawn.
    EXPECT_EQ(Build(), kEmptyTagRect);
    EXPECT_TRUE(TagLines().empty());
    ASSERT_EQ(list.Texts().size(), 1u);
    EXPECT_EQ(list.Texts()[0].text, "*");
    EXPECT_EQ(list.Texts()[0].y - Point0().y, -7) << "the Tower's star sits lower";
    target.seeAll = true;
    EXPECT_FALSE(Build().IsEmpty());

    target.seeAll = false;
    target.hideTag = false;
    // hideTarget goes further than hideTag: the star goes too, so the whole list is empty.
    target.hideTarget = true;
    EXPECT_EQ(Build(), kEmptyTagRect);
    EXPECT_TRUE(list.Empty());

    target.hideTarget = false;
    target.handoffOffered = true;
    for (int phase = 1; phase <= 8; ++phase) {
        target.blinkPhase = static_cast<int16_t>(phase);
        EXPECT_EQ(Build().IsEmpty(), phase == 4 || phase == 8) << phase;
    }
    // Without a destination an offered tag does not flash.
    target.destination.clear();
    // Phase 8 is one of the two in which the loop above saw the tag go blank.
    target.blinkPhase = 8;
    EXPECT_FALSE(Build().IsEmpty());
}

TEST_F(TowerBuilderTest, RectangleLeaderAndAnchorReadout)
{
    target.tagPosition = 2;
    target.trackedByMe = true;
    // Red sits in the low byte: 0x0000FF comes out as Rgb{255, 0, 0} below. A colour with equal
    // red and blue would not show swapped bytes.
    source.colors["ColorAnchorLines"] = 0x0000FF;
    target.hasAnchor = true;
    target.anchor = ScopeAnchor{"DLH123", "", {}, 270, 4.26, "1:30"};
    TagRect rect = Build();
    WindowPoint p = Point0();
    // Position 2 puts the tag below the target: it reaches from 17 to 50 under the point, so the
    // leader's end at 20 lies just inside it.
    EXPECT_EQ(rect, (TagRect{p.x - 25, p.y - 17, p.x + 23, p.y - 50})) << "the readout lies outside";
    EXPECT_EQ(ShapesOf(TargetPrimitive::Lines)[0], (std::vector<WindowPoint>{{0, -10}, {0, -20}}));
    std::vector<std::pair<int, std::string>> readout;
    for (const TargetText& text : list.Texts()) {
        // The readout is told from the other texts by its font. Its distance is rounded to one
        // decimal, 4.26 to 4.3.
        if (text.font == 1) {
            EXPECT_EQ(text.x - p.x, -25);
            EXPECT_EQ(text.colour, (Rgb{255, 0, 0}));
            readout.push_back({text.y - p.y, text.text});
        } else if (text.text != "*") {
            EXPECT_DOUBLE_EQ(text.depth, 0.998);
        }
    }
    // The first line is 11 below the rectangle's lower edge at -50, and each further one 10 lower.
    EXPECT_EQ(readout, (std::vector<std::pair<int, std::string>>{
                           {-61, "H: 270"}, {-71, "D: 4.3"}, {-81, "T: 1:30"}}));
}

TEST(TargetBuilderFactoryTest, TowerHasItsBuilder)
{
    // The cast gives null for a builder of another type. The returned owner lives to the end of
    // the statement, so the raw pointer is used only while its object exists.
    EXPECT_NE(dynamic_cast<PYMTargetBuilderTWR*>(CreateTargetBuilder(2).get()), nullptr);
}

}  // namespace
