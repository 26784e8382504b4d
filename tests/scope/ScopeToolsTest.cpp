// The tools' geometry and readings: label sides, separation links, the
// closest approach, anchor times, the ruler, circles, the heading tape and
// the mouse-position text.
#include <gtest/gtest.h>

#include <cmath>

#include "scope/ScopeTools.h"
#include "util/Format.h"

namespace {

// Checks the scope tools as plain functions on values, with no scope, window or GL context.
// Callers hand in positions, speeds, headings and the longitude scale, and get back readings,
// points or outcomes to draw or print. The separation link functions differ in that they change a
// collection owned by the caller. Scene distances are in degrees, 60 nautical miles to one, and
// GeoPoint holds longitude in x and latitude in y.
TEST(ScopeTools, LabelsGoBelowOrAboveByTheQuadrantOfTheBearing)
{
    // The edges belong to fixed sides: bearings above 0 up to and including 90, and above 180 up
    // to and including 270, give the negative offsets, while 0, 180 and 360 give the positive
    // ones.
    struct Row {
        double bearing;
        int link;
        int box;
    } rows[] = {
        {0.0, 9, 10},   {0.5, -15, -40}, {45.0, -15, -40}, {90.0, -15, -40}, {90.5, 9, 10},  {180.0, 9, 10},
        {181.0, -15, -40}, {270.0, -15, -40}, {271.0, 9, 10}, {360.0, 9, 10},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.bearing);
        EXPECT_EQ(LabelYOffset(row.bearing, LabelPlacement::SeparationLink), row.link);
        EXPECT_EQ(LabelYOffset(row.bearing, LabelPlacement::Box), row.box);
    }
}

TEST(ScopeTools, SeparationLinksToggleReplaceAndCoexist)
{
    SeparationLinks links;
    // Naming one aircraft twice is refused even with the presence flag true, and neither refusal
    // may leave an entry behind.
    EXPECT_EQ(ToggleSeparationLink(links, "A", "A", true), SeparationLinkChange::SameAircraft);
    EXPECT_EQ(ToggleSeparationLink(links, "A", "B", false), SeparationLinkChange::AircraftMissing);
    EXPECT_TRUE(links.empty());

    EXPECT_EQ(ToggleSeparationLink(links, "A", "B", true), SeparationLinkChange::Added);
    // A link matches in either order, so asking for B to A removes the link stored as A to B
    // instead of adding a second one.
    EXPECT_EQ(ToggleSeparationLink(links, "B", "A", true), SeparationLinkChange::Removed);
    EXPECT_TRUE(links.empty());

    ToggleSeparationLink(links, "A", "B", true);
    // A callsign holds one link as the first of a pair, so A to C takes the place of A to B and
    // still reports Added.
    EXPECT_EQ(ToggleSeparationLink(links, "A", "C", true), SeparationLinkChange::Added);
    EXPECT_EQ(links, (SeparationLinks{{"A", "C"}}));
    EXPECT_EQ(ToggleSeparationLink(links, "A", "C", true), SeparationLinkChange::Removed);

    ToggleSeparationLink(links, "B", "A", true);
    ToggleSeparationLink(links, "A", "C", true);
    // B to A survives the adding of A to C because the two have different first callsigns, even
    // though A is part of both.
    EXPECT_EQ(links, (SeparationLinks{{"A", "C"}, {"B", "A"}}));
    // Removal looks at both ends: A is first in one link and second in the other, and both go.
    RemoveSeparationLinksOf(links, "A");
    EXPECT_TRUE(links.empty());
}

TEST(ScopeTools, ClosestApproachOfHeadOnTraffic)
{
    // 360 knots each: 1/120 degree per 5-second step, closing 1/60 degree a step.
    ApproachTrack west{{0.0, 0.0}, 360, 90.0};
    // The tracks are 0.05 degrees apart in latitude, so the traffic passes at 3 miles instead of
    // meeting. One degree of longitude closed at 1/60 a step takes 60 steps, in which each
    // aircraft covers half a degree.
    ApproachTrack east{{1.0, 0.05}, 360, 270.0};
    ClosestApproach approach = FindClosestApproach(west, east, 1.0);
    ASSERT_EQ(approach.outcome, ClosestApproachOutcome::Found);
    EXPECT_NEAR(approach.distance * 60.0, 3.0, 1e-9);
    EXPECT_NEAR(approach.closest1.x, 0.5, 1e-9);
    EXPECT_NEAR(approach.closest2.x, 0.5, 1e-9);
    // 60 steps closing and the 61st, which no longer closes, are counted.
    EXPECT_EQ(approach.seconds, 305);
}

TEST(ScopeTools, ClosestApproachRefusals)
{
    // The refusals have separate causes: speed or track out of range, a first step that gains too
    // little, and too many steps before the closest point. In the slow overtakes, 1 knot of
    // difference gains 1/720 mile in 5 seconds, about 0.000023 degrees, while 6 knots gain
    // 0.000139 and get past the first-step test.
    struct Row {
        ApproachTrack a;
        ApproachTrack b;
        ClosestApproachOutcome expected;
        const char* note;
    } rows[] = {
        {{{0, 0}, 300, 90}, {{0, 0.1}, 300, 90}, ClosestApproachOutcome::NotConverging, "side by side"},
        {{{0, 0}, 300, 270}, {{1, 0}, 300, 90}, ClosestApproachOutcome::NotConverging, "moving apart"},
        {{{0, 0}, 0, 90}, {{1, 0}, 300, 270}, ClosestApproachOutcome::InvalidSpeedOrHeading, "ground speed 0"},
        {{{0, 0}, 300, 90}, {{1, 0}, 10001, 270}, ClosestApproachOutcome::InvalidSpeedOrHeading, "too fast"},
        {{{0, 0}, 300, -1}, {{1, 0}, 300, 270}, ClosestApproachOutcome::InvalidSpeedOrHeading, "track below 0"},
        {{{0, 0}, 300, 90}, {{1, 0}, 300, 360.5}, ClosestApproachOutcome::InvalidSpeedOrHeading, "track above 360"},
        {{{0, 0}, 10, 90}, {{10, 0}, 10, 270}, ClosestApproachOutcome::NotWithinHour, "closing for hours"},
        // One behind the other on one track: the first step closes by the
        // difference of the speeds, 0.0001 degrees being the least that counts.
        {{{0, 0}, 10, 90}, {{1, 0}, 9, 90}, ClosestApproachOutcome::NotConverging,
         "closing by 0.000023 degrees a step counts as not converging"},
        {{{0, 0}, 10, 90}, {{1, 0}, 4, 90}, ClosestApproachOutcome::NotWithinHour,
         "closing by 0.000139 degrees a step converges, too slowly for the hour"},
        // Closest at step 761: more than 760 steps of closing.
        {{{0, 0}, 360, 90}, {{761.0 / 60.0, 0.05}, 360, 270}, ClosestApproachOutcome::NotWithinHour, "761 steps"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        EXPECT_EQ(FindClosestApproach(row.a, row.b, 1.0).outcome, row.expected);
    }
    // Closest at step 760 exactly is still found, 63 min 25 s with the step after it.
    ClosestApproach edge = FindClosestApproach({{0, 0}, 360, 90}, {{760.0 / 60.0, 0.05}, 360, 270}, 1.0);
    EXPECT_EQ(edge.outcome, ClosestApproachOutcome::Found);
    // Here the closest point falls on the last step allowed, so together with the 761-step row
    // this pins the limit from both sides.
    EXPECT_EQ(edge.seconds, 761 * 5);
    EXPECT_EQ(ClosestApproachMessage(ClosestApproachOutcome::NotConverging), "Targets not converging.");
    // The wording says one hour, but the search runs for 760 closing steps of 5 seconds, which is
    // 3800 seconds.
    EXPECT_EQ(ClosestApproachMessage(ClosestApproachOutcome::NotWithinHour),
              "Targets will not converge within one hour.");
    EXPECT_EQ(ClosestApproachMessage(ClosestApproachOutcome::InvalidSpeedOrHeading),
              "Invalid speed and/or heading detected on one of the selected targets.");
}

TEST(ScopeTools, AnchorTimeText)
{
    // Distance in miles over speed in knots: 30 / 120 is a quarter of an hour. Minutes are padded
    // to two digits only when hours are shown.
    EXPECT_EQ(AnchorTimeText(30.0, 120), "15:00");
    EXPECT_EQ(AnchorTimeText(180.0, 120), "1:30:00");
    EXPECT_EQ(AnchorTimeText(120.0, 120), "1:00:00") << "exactly one hour counts its hours";
    EXPECT_EQ(AnchorTimeText(1.0, 120), "0:30");
    // 119.999 miles take 3599.97 seconds; the fraction is cut off, not rounded, or this would read
    // 1:00:00.
    EXPECT_EQ(AnchorTimeText(119.999, 120), "59:59");
    // A speed of zero or less has no arrival time, so dashes replace the division.
    EXPECT_EQ(AnchorTimeText(30.0, 0), "--:--");
    EXPECT_EQ(AnchorTimeText(30.0, -5), "--:--");
}

TEST(ScopeTools, RulerReadsHeadingOnTheScreenAndDistanceInTheScene)
{
    // Window y grows upwards here, so 100 to 200 points north, which reads 360 and not 0.
    RulerReading north = ReadRuler({100, 100}, {100, 200}, {0.0, 0.0}, {0.0, 1.0}, 1.0);
    EXPECT_EQ(north.heading, 360);
    EXPECT_EQ(north.reciprocal, 180);
    EXPECT_NEAR(north.distance, 60.0, 1e-9);
    // The box sits 5 pixels right of the midpoint (100, 150) and 10 above it, the same 10 that
    // LabelYOffset gives a box at bearing 360.
    EXPECT_EQ(north.box, (WindowPoint{105, 160}));

    // The window points run diagonally while the scene points lie due east, so a heading taken
    // from the scene would read 90. Two degrees of longitude at scale 0.5 count as one degree, or
    // 60 miles.
    RulerReading southEast = ReadRuler({0, 100}, {100, 0}, {0.0, 0.0}, {2.0, 0.0}, 0.5);
    EXPECT_EQ(southEast.heading, 135);
    EXPECT_EQ(southEast.reciprocal, 315);
    EXPECT_NEAR(southEast.distance, 60.0, 1e-9);
    EXPECT_EQ(southEast.box, (WindowPoint{55, 60}));
}

TEST(ScopeTools, CirclesAndMarks)
{
    std::vector<GeoPoint> circle = WorldCircle({1.0, 2.0}, 30.0, 0.5);
    // The points start due east and go counterclockwise in steps of 7.2 degrees; the first is not
    // repeated at the end, so whoever draws the circle has to close it.
    ASSERT_EQ(circle.size(), 50u);
    EXPECT_NEAR(circle[0].x, 2.0, 1e-12);  // half a degree, widened by the scale
    EXPECT_NEAR(circle[0].y, 2.0, 1e-12);
    EXPECT_NEAR(circle[25].x, 0.0, 1e-9);
    // Point 12 lies at 86.4 degrees, as 50 points put none exactly at the top. The scale widens
    // only longitude, so the radius in latitude stays 0.5.
    EXPECT_NEAR(circle[12].y, 2.0 + 0.5 * std::sin(12 * 2 * 3.14159265358979 / 50), 1e-12);

    std::vector<GeoPoint> mark = MarkCircle({50, 60});
    ASSERT_EQ(mark.size(), 30u);
    EXPECT_NEAR(mark[0].x, 60.0, 1e-12);
    std::array<PixelSegment, 4> cross = MarkCross({50, 60});
    // The arms leave the middle open: the left one runs from 14 pixels out to 4 pixels short of
    // the centre.
    EXPECT_EQ(cross[0].from, (GeoPoint{36, 60}));
    EXPECT_EQ(cross[0].to, (GeoPoint{46, 60}));
    EXPECT_EQ(cross[1].to, (GeoPoint{55, 60}));
    EXPECT_EQ(cross[3].from, (GeoPoint{50, 74}));
}

TEST(ScopeTools, HeadingTapeSpansHundredDegrees)
{
    // 115 pixels: 100 degrees over 100 pixels.
    HeadingTape tape = LayOutHeadingTape(115, 100, 180.0);
    // The 15 pixels beyond the 100-pixel tape are margin; half of that, 7.5, is cut to 7 and also
    // added to the given 100 to place the bottom edge.
    EXPECT_EQ(tape.left, 7);
    EXPECT_EQ(tape.bottom, 107);
    EXPECT_EQ(tape.right, 107);
    EXPECT_EQ(tape.top, 127);
    ASSERT_EQ(tape.ticks.size(), 11u);  // 130 to 230
    EXPECT_NEAR(tape.ticks.front().x, 7.0, 1e-9);
    EXPECT_NEAR(tape.ticks.back().x, 107.0, 1e-9);
    // Ticks stand 10 degrees apart from 130, so index 2 is 150. The major ticks are the multiples
    // of 30, which is why 140 is a short one.
    const TapeTick& at150 = tape.ticks[2];
    EXPECT_TRUE(at150.major);
    EXPECT_EQ(at150.height, 20);
    EXPECT_EQ(at150.label, "150");
    EXPECT_FALSE(tape.ticks[1].major);
    EXPECT_EQ(tape.ticks[1].height, 13);
    // Labels only left of the last 30 pixels.
    EXPECT_TRUE(tape.ticks[7].labelled);   // x 77
    EXPECT_FALSE(tape.ticks[8].labelled);  // x 87

    HeadingTape north = LayOutHeadingTape(115, 0, 10.0);
    // The tape runs from -40 to 60 around heading 10. Values of zero or less have 360 added for
    // the label, while the major test still holds for -30.
    EXPECT_EQ(north.ticks[1].label, "330");  // -30
    EXPECT_TRUE(north.ticks[1].major);
    EXPECT_EQ(north.ticks[4].label, "360");  // 0

    // A width of 15 is all margin, so no ticks are laid out.
    EXPECT_TRUE(LayOutHeadingTape(15, 0, 10.0).ticks.empty());
}

TEST(ScopeTools, MousePositionText)
{
    // The point holds longitude first, but the text gives latitude first.
    EXPECT_EQ(MousePositionText({-73.5, 40.25}, false), "40.25000 -73.50000");
    EXPECT_EQ(MousePositionText({-73.5, 40.25}, true),
              FormatCoordinate(40.25, true) + " " + FormatCoordinate(-73.5, false));
    EXPECT_LE(MousePositionText({-179.123456, -89.123456}, true).size(), 29u);
}

}  // namespace
