/*
 * Pins the conventions for bearings, headings, distances and rounding, and checks elapsed time
 * against a manual clock. Bearings run clockwise from north, with x to the east and y to the
 * north, and due north is 360 rather than 0. The longitude scale is shared state, so the test that
 * changes it ends by putting it back to 1.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"
#include "util/Geometry.h"
#include "util/Timer.h"

namespace {

struct BearingCase {
    double x2, y2, expected;
    const char* note;
};

TEST(Geometry, BearingBetweenCompassPoints)
{
    const BearingCase cases[] = {
        {0, 1, 360, "north"},   {1, 0, 90, "east"},        {0, -1, 180, "south"},    {-1, 0, 270, "west"},
        {1, 1, 45, "north-east"}, {-1, -1, 225, "south-west"}, {-1, 1, 315, "north-west"}, {1, -1, 135, "south-east"},
        {0, 0, 90, "equal points"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.note);
        EXPECT_NEAR(BearingBetween(0, 0, row.x2, row.y2, false), row.expected, 1e-9);
    }
}

TEST(Geometry, BearingUsesLongitudeScaleOnlyWhenAsked)
{
    SetLongitudeScale(0.5);
    // The scale shrinks x from 2 to 1, equal to y, hence 45 degrees. With false it is ignored.
    EXPECT_NEAR(BearingBetween(0, 0, 2, 1, true), 45.0, 1e-9);
    EXPECT_NEAR(BearingBetween(0, 0, 1, 1, false), 45.0, 1e-9);
    SetLongitudeScale(0.0);  // never stored: falls back to 1
    EXPECT_EQ(LongitudeScale(), 1.0);
}

TEST(Geometry, HeadingArithmetic)
{
    EXPECT_EQ(NormalizeHeading(0), 360);
    EXPECT_EQ(NormalizeHeading(0.5), 360.5);
    // The result may exceed 360: 725 loses a single turn and stays at 365, just as 0.5 becomes
    // 360.5 above.
    EXPECT_EQ(NormalizeHeading(725), 365);
    EXPECT_EQ(NormalizeHeading(360), 360);
    EXPECT_EQ(ReciprocalHeading(270), 90);
    EXPECT_EQ(ReciprocalHeading(180), 360);
    EXPECT_EQ(SignedAngleToHeading(0), 360);
    // The sign is reversed between the two forms: -30 is heading 30, and 30 is 360 - 30 = 330.
    EXPECT_EQ(SignedAngleToHeading(-30), 30);
    EXPECT_EQ(SignedAngleToHeading(30), 330);
    EXPECT_EQ(HeadingToSignedAngle(180), -180);
    EXPECT_EQ(HeadingToSignedAngle(90), -90);
    EXPECT_EQ(HeadingToSignedAngle(270), 90);
}

TEST(Geometry, DistancesAndOffsets)
{
    EXPECT_NEAR(ScaledDistance(0, 0, 3, 4, 1.0), 5.0, 1e-12);
    // Only x is scaled: -6 * 0.5 = -3, which with 4 gives 5.
    EXPECT_NEAR(ScaledDistance(0, 0, -6, 4, 0.5), 5.0, 1e-12);
    auto [dx, dy] = OffsetByBearing(10, 90);
    EXPECT_NEAR(dx, 10, 1e-9);
    EXPECT_NEAR(dy, 0, 1e-9);
    auto [nx, ny] = OffsetByBearing(10, 360);
    EXPECT_NEAR(nx, 0, 1e-9);
    EXPECT_NEAR(ny, 10, 1e-9);
    auto [mx, my] = Midpoint(1, 2, 3, 6);
    EXPECT_EQ(mx, 2);
    EXPECT_EQ(my, 4);
}

TEST(Geometry, Rounding)
{
    const std::pair<double, double> hundreds[] = {{-5, 100}, {0, 100}, {50, 100}, {100, 100}, {101, 200}, {17999, 18000}};
    for (auto [in, out] : hundreds)
        EXPECT_EQ(RoundUpToHundreds(in), out) << in;
    // Unlike the hundreds, tens have no minimum, and a fraction below 1 does not lift the result:
    // 0.5 gives 0 but 1 gives 10.
    const std::pair<double, double> tens[] = {{0, 0}, {0.5, 0}, {1, 10}, {9, 10}, {10, 10}, {11, 20}};
    for (auto [in, out] : tens)
        EXPECT_EQ(RoundUpToTens(in), out) << in;
}

}  // namespace

namespace {

TEST(Timer, SecondsSinceStartFollowsTheClock)
{
    test::ScopedManualClock clock;
    double start = SecondsSinceStart();
    clock.clock().AdvanceMs(1500);
    EXPECT_NEAR(SecondsSinceStart() - start, 1.5, 1e-9);
}

}  // namespace
