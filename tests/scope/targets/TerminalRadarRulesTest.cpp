// The rules the terminal-radar modes share: which data block a target gets
// and when its tag is drawn, the terminal symbols, data-block lines, the
// climb trend, the full-block leader table, the limited block beside the
// target, the speed vector and the radial frame of returns.
#include <cmath>

#include "scope/targets/TerminalRadarRules.h"
#include "tests/scope/targets/TargetTestSupport.h"

namespace {

using test::TargetLayoutTest;

// Each case sets all three inputs again because the two calls write their answer into the
// fixture's own record, and a flag left by one case would otherwise feed the next.
TEST_F(TargetLayoutTest, SeeAllAndVFRCodesDecideTheDataBlock)
{
    struct Case {
        bool asked;     // the record's full-data-block flag from the manager
        bool seeAll;
        int16_t squawk;  // 1200 is a VFR code here
        bool full;
        const char* note;
    } cases[] = {
        {false, false, 2345, false, "limited stays limited"},
        {true, false, 2345, true, "full stays full"},
        {false, true, 2345, true, "see-all shows every block in full"},
        {true, false, 1200, false, "a VFR code keeps the block limited"},
        {true, true, 1200, true, "unless see-all is on"},
        {false, true, 1200, true, "see-all also opens a VFR code's block"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        target.fullDataBlock = c.asked;
        target.seeAll = c.seeAll;
        target.squawk = c.squawk;
        // The flag is judged after both calls. With see-all on and code 1200, the VFR rule runs
        // last and must still leave the block full, so it has to take see-all into account itself.
        ApplySeeAll(target);
        LimitDataBlockForVFRCode(target, settings);
        EXPECT_EQ(target.fullDataBlock, c.full);
    }
}

TEST_F(TargetLayoutTest, StandbyAndFilteredTagsAreSuppressedUnlessSeeAll)
{
    // Standby ('S') and the hide flag each suppress the tag on their own, and see-all overrides
    // both at once, as the fourth case shows. Mode 'Y' counts like 'N' here.
    struct Case {
        int mode;
        bool hideTag;
        bool seeAll;
        bool suppressed;
    } cases[] = {
        {'N', false, false, false}, {'S', false, false, true}, {'N', true, false, true},
        {'S', true, true, false},   {'Y', false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        target.transponderMode = c.mode;
        target.hideTag = c.hideTag;
        target.seeAll = c.seeAll;
        EXPECT_EQ(IsTagSuppressed(target), c.suppressed);
    }
}

TEST_F(TargetLayoutTest, AnOfferedTagBlinksOffInTwoPhasesOfEight)
{
    target.handoffOffered = true;
    for (int phase = 1; phase <= 8; ++phase) {
        SCOPED_TRACE(phase);
        target.blinkPhase = static_cast<int16_t>(phase);
        // Without a second argument the dark phases are 4 and 8, so an offered tag is hidden one
        // phase in four.
        EXPECT_EQ(HandoffOfferBlinksOff(target), phase == 4 || phase == 8);
        // The second argument moves the dark phase but keeps the spacing: 1, then 1 + 4 = 5.
        EXPECT_EQ(HandoffOfferBlinksOff(target, 1), phase == 1 || phase == 5);
    }
    target.handoffOffered = false;
    // Phase 4 is dark while an offer stands, so a tag that shows here shows only because the offer
    // is gone.
    target.blinkPhase = 4;
    EXPECT_FALSE(HandoffOfferBlinksOff(target));
}

TEST(TerminalTextTest, LinesMarksAndFigures)
{
    // The cut drops characters from the front: "ABCDEF" kept to 4 loses "AB". A text no longer
    // than the limit, the empty one included, comes back unchanged.
    struct CutCase {
        const char* text;
        size_t keep;
        const char* expected;
    } cuts[] = {{"KJFK", 4, "KJFK"}, {"ABCDEF", 4, "CDEF"}, {"ABCDEF", 3, "DEF"}, {"", 2, ""}, {"AB", 2, "AB"}};
    for (const CutCase& c : cuts) {
        std::string text = c.text;
        KeepLastCharacters(text, c.keep);
        EXPECT_EQ(text, c.expected) << c.text << " to " << c.keep;
    }

    // A change counts as a trend only when it is more than 30 either way: 5031 after 5000 climbs,
    // 5030 is still level. The last case differs by 4294967295, which a 32-bit subtraction can't
    // hold; wrapped to -1 it would read as level.
    struct TrendCase {
        int altitude;
        int previous;
        AltitudeTrend trend;
    } trends[] = {{5031, 5000, AltitudeTrend::Climbing},  {5030, 5000, AltitudeTrend::Level},
                  {4970, 5000, AltitudeTrend::Level},     {4969, 5000, AltitudeTrend::Descending},
                  {12001, 11000, AltitudeTrend::Climbing},
                  // Any pilot's client may send altitudes at the ends of the range.
                  {INT32_MAX, INT32_MAX - 10, AltitudeTrend::Level},
                  {INT32_MIN, INT32_MIN + 10, AltitudeTrend::Level},
                  {INT32_MAX, INT32_MIN, AltitudeTrend::Climbing}};
    for (const TrendCase& c : trends) {
        PYMTargetRecord target;
        target.altitude = c.altitude;
        target.previousAltitude = c.previous;
        EXPECT_EQ(TrendOf(target), c.trend) << c.altitude << " after " << c.previous;
    }

    EXPECT_EQ(HundredsRoundedUp(4501), 46);
    EXPECT_EQ(HundredsRoundedUp(4500), 45);
    EXPECT_EQ(HundredsRoundedUp(0), 0);
    EXPECT_EQ(HundredsRoundedUp(12001), 121);
    // 2147483647 / 100 is 21474836.47, so the result is one more than the whole part. Adding 99
    // before dividing would overflow in 32 bits.
    EXPECT_EQ(HundredsRoundedUp(INT32_MAX), 21474837);
    EXPECT_EQ(AltitudeGap(INT32_MAX, INT32_MIN), 4294967295);

    PYMTargetRecord target;
    target.callsign = "UAL9";
    // Indexed by voice type, 0 to 3; type 3 adds no suffix to the callsign.
    const char* lines[] = {"UAL9/?", "UAL9/t", "UAL9/r", "UAL9"};
    for (int voice = 0; voice <= 3; ++voice) {
        target.voiceType = voice;
        EXPECT_EQ(CallsignLine(target), lines[voice]);
    }
    // The voice type is still 3 from the loop, so the 60 characters get no suffix and the measured
    // length comes from the callsign alone. The optional second argument replaces the default
    // limit.
    target.callsign = std::string(60, 'C');
    EXPECT_EQ(CallsignLine(target).size(), kTagLineLength);
    EXPECT_EQ(CallsignLine(target, 49).size(), 49u);
    EXPECT_TRUE(IsEmergencyCode(7700) && IsEmergencyCode(7600) && IsEmergencyCode(7500));
    EXPECT_FALSE(IsEmergencyCode(7777) || IsEmergencyCode(1200));
}

TEST_F(TargetLayoutTest, TerminalSymbols)
{
    AddTerminalSymbol(list, BasicSymbol::Standby, target, Point0(), {}, 0.98);
    auto bars = ShapesOf(TargetPrimitive::Lines);
    ASSERT_EQ(bars.size(), 1u);
    // Vertices pair up into segments, so these eight make four lines: the bars at heights 1, 0 and
    // -1, then the stem from 3 down to -2. Positive y is up.
    EXPECT_EQ(bars[0], (std::vector<WindowPoint>{{-1, 1}, {2, 1}, {-2, 0}, {3, 0}, {-1, -1}, {2, -1}, {0, 3}, {0, -2}}))
        << "the primary symbol: three bars and a stem";
    // The list gathers what is added to it, so it is emptied before each symbol; the counts and
    // the first entry then belong to that symbol alone.
    list.Clear();
    AddTerminalSymbol(list, BasicSymbol::Untracked, target, Point0(), {}, 0.98);
    ASSERT_EQ(list.Texts().size(), 1u);
    EXPECT_EQ(list.Texts()[0].text, "*");
    EXPECT_EQ(list.Texts()[0].x - Point0().x, -3);
    EXPECT_EQ(list.Texts()[0].y - Point0().y, -3) << "level with the position letter";
    list.Clear();
    AddTerminalSymbol(list, BasicSymbol::VFR, target, Point0(), {}, 0.98);
    EXPECT_EQ(ShapesOf(TargetPrimitive::LineLoop).size(), 1u);
}

TEST(LeaderGeometryTest, FullBlockTableByDirection)
{
    // Directions follow a numeric keypad with y upward: 7 is up and left, 3 down and right.
    // Direction 5 gives the same as 6, and 0 gives no offset at all. To the left the text starts
    // far beyond the leader's end (-77 against -17), since text runs rightward from its origin and
    // would otherwise cross the leader.
    struct Case {
        int direction;
        WindowPoint end;
        WindowPoint text;
    } cases[] = {
        {1, {-17, -17}, {-77, -57}}, {2, {0, -20}, {-25, -60}}, {3, {17, -17}, {24, -57}},
        {4, {-20, 1}, {-85, -14}},   {5, {20, 1}, {28, -14}},   {6, {20, 1}, {28, -14}},
        {7, {-17, 17}, {-77, 24}},   {8, {0, 23}, {-25, 33}},   {9, {20, 20}, {27, 27}},
        {0, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        LeaderPlacement placed = PlaceLeader(kFullBlockLeaderTable, c.direction, 10, ZeroLeader::AsTable);
        EXPECT_EQ(placed.end, c.end);
        EXPECT_EQ(placed.textOrigin, c.text);
    }
    // The leader starts away from the target's centre: in direction 9 with length 10 it runs from
    // 13, 13 to 20, 20.
    EXPECT_EQ(PlaceLeader(kFullBlockLeaderTable, 9, 10, ZeroLeader::AsTable).start, (WindowPoint{13, 13}));
}

TEST_F(TargetLayoutTest, LimitedBlockBesideTheTarget)
{
    // 4501 rounds up to 46 hundreds, which the block shows padded to three digits. The code sits 4
    // pixels above the target's point and the altitude 9 below, 13 pixels between the lines.
    target.altitude = 4501;
    AddBesideTargetBlock(list, target, settings, Point0(), {1, 2, 3}, 0.99);
    ASSERT_EQ(list.Texts().size(), 2u);
    EXPECT_EQ(list.Texts()[0].text, "2345");
    EXPECT_EQ(list.Texts()[0].x - Point0().x, 7);
    EXPECT_EQ(list.Texts()[0].y - Point0().y, 4);
    EXPECT_EQ(list.Texts()[1].text, "046") << "hundreds raised";
    EXPECT_EQ(list.Texts()[1].y - Point0().y, -9);
    EXPECT_DOUBLE_EQ(list.Texts()[1].depth, 0.99);
    list.Clear();
    target.squawk = 1200;
    AddBesideTargetBlock(list, target, settings, Point0(), {}, 0.99);
    EXPECT_EQ(AllTexts(), (std::vector<std::string>{"046"})) << "a VFR code shows only its altitude";
}

TEST_F(TargetLayoutTest, SpeedVectorInMilesOrMinutes)
{
    // 0.06 NM per pixel: 3 NM are 50 pixels, 12 NM 200.
    target.vectorLength = 3;
    // 240 knots is 4 NM a minute, so a length of 3 means 12 NM when read as minutes and 3 NM when
    // read as miles.
    target.groundSpeed = 240;
    struct Case {
        bool timeBased;
        double track;
        double longitudeScale;
        WindowPoint offset;
        const char* note;
    } cases[] = {
        {false, 90.0, 1.0, {50, 0}, "3 NM east whatever the speed"},
        {true, 90.0, 1.0, {200, 0}, "3 minutes at 240 knots: 12 NM"},
        {true, 360.0, 1.0, {0, 200}, "north"},
        {false, 180.0, 1.0, {0, -50}, "south"},
        {false, 90.0, 0.5, {50, 0}, "the east offset undoes the view's longitude scale"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        source.bools["TimeBasedVector"] = c.timeBased;
        // Makes the settings read the source again, so that the flag just written there is the one
        // this case uses.
        settings.Forget();
        context.longitudeScale = c.longitudeScale;
        target.track = c.track;
        // Taken after the longitude scale is set, because the conversion to pixels goes through
        // the same context that draws the vector.
        WindowPoint p0 = Point0();
        list.Clear();
        AddSpeedVector(list, target, context, p0, {}, 0.98);
        auto segments = ShapesOf(TargetPrimitive::Lines);
        ASSERT_EQ(segments.size(), 1u);
        EXPECT_EQ(segments[0][0], (WindowPoint{0, 0}));
        // Pixels are whole numbers, so the far end may land one off the computed offset; the near
        // end must match exactly.
        EXPECT_NEAR(segments[0][1].x, c.offset.x, 1);
        EXPECT_NEAR(segments[0][1].y, c.offset.y, 1);
    }
    // The last case left the scale at 0.5 and the track at 180, so both are set again before the
    // direct call.
    context.longitudeScale = 1.0;
    source.bools["TimeBasedVector"] = true;
    settings.Forget();
    target.track = 90.0;
    // The time argument decides the distance, not the record's vector length, which is still 3: 4
    // NM / 0.06 is 66.7 pixels.
    EXPECT_NEAR(PointAlongTrack(target, context, 1.0).x - Point0().x, 67, 1) << "one minute: 4 NM";
}

TEST(RadialFrameTest, OffsetsAwayFromAndAcrossTheRadial)
{
    // Left and right are those of someone at the target facing the centre: with the centre to the
    // south, left is east. Away is the opposite of the bearing, so at 45 degrees both its parts
    // are negative.
    struct Case {
        double bearing;  // from the target to the centre
        PixelOffset away;
        PixelOffset left;
        PixelOffset right;
    } cases[] = {
        {180.0, {0, 1}, {1, 0}, {-1, 0}},   // centre to the south: away is north
        {90.0, {-1, 0}, {0, 1}, {0, -1}},   // centre to the east
        {360.0, {0, -1}, {-1, 0}, {1, 0}},  // centre to the north
        {45.0, {-M_SQRT1_2, -M_SQRT1_2}, {-M_SQRT1_2, M_SQRT1_2}, {M_SQRT1_2, -M_SQRT1_2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bearing);
        RadialFrame frame(c.bearing);
        PixelOffset away = frame.Radial(2.0);
        EXPECT_NEAR(away.x, 2 * c.away.x, 1e-9);
        EXPECT_NEAR(away.y, 2 * c.away.y, 1e-9);
        // A negative distance runs toward the centre along the same line.
        PixelOffset toward = frame.Radial(-2.0);
        EXPECT_NEAR(toward.y, -2 * c.away.y, 1e-9);
        // The half pixel in 5.5 must survive, so offsets stay fractional and are not rounded here.
        PixelOffset left = frame.Across(RadialFrame::Side::Left, 5.5);
        EXPECT_NEAR(left.x, 5.5 * c.left.x, 1e-9);
        EXPECT_NEAR(left.y, 5.5 * c.left.y, 1e-9);
        PixelOffset right = frame.Across(RadialFrame::Side::Right, 5.5);
        EXPECT_NEAR(right.x, 5.5 * c.right.x, 1e-9);
        EXPECT_NEAR(right.y, 5.5 * c.right.y, 1e-9);
    }

    // The range is 0.1 to 1.0, and both ends are kept as they are.
    struct ClampCase {
        double in;
        double out;
    } clamps[] = {{0.05, 0.1}, {0.1, 0.1}, {0.5, 0.5}, {1.0, 1.0}, {3.0, 1.0}};
    for (const ClampCase& c : clamps) {
        PYMTargetRecord target;
        target.visCenterDistance = c.in;
        // The call both returns the clamped value and stores it in the record, so code that reads
        // the field afterwards sees the clamped distance.
        EXPECT_DOUBLE_EQ(ClampVisCenterDistance(target), c.out);
        EXPECT_DOUBLE_EQ(target.visCenterDistance, c.out) << "written back";
    }
}

}  // namespace
