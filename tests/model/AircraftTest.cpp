// The target record: reports, track, pressure correction, history and dead reckoning.

#include <gtest/gtest.h>

#include "model/FlightPlan.h"
#include "model/PYMAircraft.h"
#include "settings/PYMProfile.h"
#include "tests/support/TestSupport.h"
#include "util/Geometry.h"

namespace {

// The settings pointer and the longitude scale are globals, so the fixture installs its own values
// before a test and puts them back after it. Without that, the scale that one dead reckoning test
// changes would reach the tests that run later.
class AircraftTest : public ::testing::Test {
protected:
    AircraftTest()
    {
        // The members are already built when the constructor body runs, so the pointer is valid
        // from here on. The destructor body runs before the members are destroyed, so it clears
        // the pointer while the profile still exists.
        gProfile = &profile;
        profile.SetInt("TransLevel", 18000);
        SetLongitudeScale(1.0);
    }
    ~AircraftTest() override
    {
        gProfile = nullptr;
        SetLongitudeScale(1.0);
    }

    // Builds a report from the few values a test cares about. The fixed squawk 4321 and mode 'N'
    // differ from a new aircraft's state and from the 7000 of the coasting test, so a value that
    // was taken over or kept can be told apart.
    static PositionReport At(double lon, double lat, int altitude = 5000, int speed = 200, double heading = 45.0)
    {
        PositionReport report;
        report.longitude = lon;
        report.latitude = lat;
        report.altitude = altitude;
        report.groundSpeed = speed;
        report.heading = heading;
        report.squawk = 4321;
        report.transponderMode = 'N';
        return report;
    }

    test::ScopedManualClock clock;
    PYMProfile profile;
};

TEST_F(AircraftTest, FirstReportTakesHeadingAsTrackAndAltitudeAsPrevious)
{
    PYMAircraft aircraft("DLH1");
    // Before its first report an aircraft counts as being on standby.
    EXPECT_EQ(aircraft.GetTransponderMode(), 'S');
    aircraft.Update(At(8.5, 50.0, 7000, 250, 123.0), false, true);
    EXPECT_DOUBLE_EQ(aircraft.GetTrack(), 123.0);
    EXPECT_EQ(aircraft.GetAltitude(), 7000);
    EXPECT_EQ(aircraft.GetPreviousAltitude(), 7000);
    EXPECT_TRUE(aircraft.IsTildeReport());
    EXPECT_FALSE(aircraft.IsCoasting());
    EXPECT_EQ(aircraft.GetLastUpdateTime(), clock.clock().WallSeconds());
    // The first report has no earlier position to record, so each history point is still the
    // default one.
    for (const GeoPoint& point : aircraft.GetHistory(0.0, 0.0))
        EXPECT_EQ(point, GeoPoint{});
}

TEST_F(AircraftTest, TrackFollowsMovementAndStaysWhenStill)
{
    PYMAircraft aircraft("DLH1");
    aircraft.Update(At(8.0, 50.0, 5000, 200, 10.0), false, false);
    // The longitude grows by 0.1 while the latitude stays, so the movement is due east and the
    // track is 90. Both reports give heading 10, which shows that the heading is no longer used
    // once there is a movement to measure.
    aircraft.Update(At(8.1, 50.0, 5100, 200, 10.0), false, false);
    EXPECT_DOUBLE_EQ(aircraft.GetTrack(), 90.0);
    // The previous altitude is the one from the report before, 5000. The conflict tests rely on
    // this pair of altitudes to make a target climb or descend.
    EXPECT_EQ(aircraft.GetPreviousAltitude(), 5000);
    EXPECT_EQ(aircraft.GetAltitude(), 5100);
    aircraft.Update(At(8.1, 50.0, 5100, 200, 300.0), false, false);
    EXPECT_DOUBLE_EQ(aircraft.GetTrack(), 90.0) << "a report at the same place keeps the track";
    // Only the latitude drops, from 50.0 to 49.9, so the track turns to due south although the
    // heading still says 300.
    aircraft.Update(At(8.1, 49.9, 5100, 200, 300.0), false, false);
    EXPECT_DOUBLE_EQ(aircraft.GetTrack(), 180.0);
}

TEST_F(AircraftTest, PressureCorrectionFromTheTransitionLevel)
{
    struct Row {
        int altitude;
        int difference;
        int expected;
        const char* note;
    };
    const Row rows[] = {
        {17999, 250, 17999, "below the transition level: true altitude"},
        {18000, 250, 18250, "at the transition level: corrected"},
        {35000, -300, 34700, "above: corrected downwards"},
    };
    // A new aircraft for each row keeps the altitude of one row from becoming the previous
    // altitude of the next. The level itself is inclusive: 17999 stays as it is, while 18000 with
    // a difference of 250 becomes 18250.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        PYMAircraft aircraft("DLH1");
        PositionReport report = At(8.0, 50.0, row.altitude);
        report.pressureDifference = row.difference;
        aircraft.Update(report, false, false);
        EXPECT_EQ(aircraft.GetAltitude(), row.expected);
    }
}

TEST_F(AircraftTest, HistoryHoldsTheTenPositionsBeforeTheCurrentOne)
{
    PYMAircraft aircraft("DLH1");
    // After twelve reports number 12 is the current position and the history runs from 11 back to
    // 2. Report 1 has dropped out, since only ten places are kept.
    for (int i = 1; i <= 12; ++i)
        aircraft.Update(At(i, 50.0), false, false);
    PYMAircraft::History history = aircraft.GetHistory(0.0, 0.0);
    ASSERT_EQ(history.size(), 10u);
    for (int i = 0; i < 10; ++i)
        EXPECT_DOUBLE_EQ(history[i].x, 11 - i) << "newest first";
    EXPECT_EQ(aircraft.GetPosition(0.0, 0.0), (GeoPoint{12.0, 50.0}));

    PYMAircraft fresh("DLH2");
    fresh.Update(At(1.0, 2.0), false, false);
    fresh.Update(At(1.5, 2.0), false, false);
    // The arguments are added to each point: (1.0, 2.0) with the offset (10, 20) gives (11, 22). A
    // place that was never filled is (0, 0) and so comes out as the offset itself.
    PYMAircraft::History moved = fresh.GetHistory(10.0, 20.0);
    EXPECT_EQ(moved[0], (GeoPoint{11.0, 22.0}));
    EXPECT_EQ(moved[1], (GeoPoint{10.0, 20.0})) << "unfilled points move with the offset";
}

TEST_F(AircraftTest, DeadReckoningMovesOneFiveSecondStep)
{
    PYMAircraft aircraft("DLH1");
    // At 360 knots a step of 5 seconds covers 360 * 5 / 3600 = 0.5 nautical miles, which is 0.5 /
    // 60 of a degree. Heading 90 becomes the track of this first report, so the whole step goes
    // east.
    aircraft.Update(At(0.0, 0.0, 5000, 360, 90.0), false, false);
    aircraft.DeadReckon();
    EXPECT_TRUE(aircraft.IsCoasting());
    EXPECT_NEAR(aircraft.GetPosition(0.0, 0.0).x, 0.5 / 60.0, 1e-9);
    EXPECT_NEAR(aircraft.GetPosition(0.0, 0.0).y, 0.0, 1e-9);
    // A dead reckoned move records the position it leaves, just as a report does.
    EXPECT_EQ(aircraft.GetHistory(0.0, 0.0)[0], (GeoPoint{0.0, 0.0}));

    // With scale 0.5 the same 0.5 nautical miles become 0.5 / 60 / 0.5 = 1 / 60 of a degree, added
    // to the first step.
    SetLongitudeScale(0.5);
    aircraft.DeadReckon();
    EXPECT_NEAR(aircraft.GetPosition(0.0, 0.0).x, 0.5 / 60.0 + 1.0 / 60.0, 1e-9)
        << "the east offset is divided by the longitude scale";
}

TEST_F(AircraftTest, DeadReckoningOutsideItsLimitsOnlyCoasts)
{
    struct Row {
        int speed;
        double heading;
        const char* note;
    };
    const Row rows[] = {
        {0, 90.0, "speed 0"},
        {20000, 90.0, "speed above 10000"},
        {300, 400.0, "track 400"},
        {300, -5.0, "negative track"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        PYMAircraft aircraft("DLH1");
        // This is the first report, so the heading is taken as the track unchecked; that is how
        // 400 and -5 get as far as DeadReckon.
        aircraft.Update(At(3.0, 4.0, 5000, row.speed, row.heading), false, false);
        aircraft.DeadReckon();
        EXPECT_TRUE(aircraft.IsCoasting());
        EXPECT_EQ(aircraft.GetPosition(0.0, 0.0), (GeoPoint{3.0, 4.0}));
        // With no move made, the history must stay empty too, or the target would leave trail
        // points at a place it never left.
        EXPECT_EQ(aircraft.GetHistory(0.0, 0.0)[0], GeoPoint{});
    }
}

TEST_F(AircraftTest, CoastingReportKeepsReportedValuesOut)
{
    PYMAircraft aircraft("DLH1");
    aircraft.Update(At(0.0, 0.0, 5000, 360, 90.0), false, false);
    // Seven seconds pass, yet the move expected below is still 0.5 nautical miles and not 0.7. The
    // step is fixed and does not depend on the time since the last report.
    clock.clock().AdvanceSeconds(7);
    PositionReport other = At(5.0, 5.0, 9000, 100, 180.0);
    other.squawk = 7000;
    // The second argument marks the report as coasting. Its position, altitude, speed and squawk
    // are all dropped, but it still renews the last update time.
    aircraft.Update(other, true, false);
    EXPECT_TRUE(aircraft.IsCoasting());
    EXPECT_EQ(aircraft.GetLastUpdateTime(), clock.clock().WallSeconds());
    EXPECT_EQ(aircraft.GetAltitude(), 5000);
    EXPECT_EQ(aircraft.GetGroundSpeed(), 360);
    EXPECT_EQ(aircraft.GetSquawk(), 4321);
    EXPECT_NEAR(aircraft.GetPosition(0.0, 0.0).x, 0.5 / 60.0, 1e-9) << "moved by dead reckoning instead";
}

TEST(FlightPlanText, CruiseAltitudeNormalisation)
{
    struct Row {
        const char* text;
        const char* normalised;
        int feet;
        const char* note;
    };
    // Short numbers are hundreds of feet and get "00" appended as text, which is why "A080" keeps
    // its leading zero as "08000". The switch lies between 999 and 1000. In "VFR" just the F goes,
    // and the "VR" left holds no number, so the feet are 0.
    const Row rows[] = {
        {"FL350", "35000", 35000, "flight level"},
        {"fl350", "35000", 35000, "lower case"},
        {"F350", "35000", 35000, "F prefix"},
        {"A080", "08000", 8000, "altitude in hundreds"},
        {"12000", "12000", 12000, "feet stay"},
        {"350", "35000", 35000, "hundreds"},
        {"1", "100", 100, "the lowest in hundreds"},
        {"999", "99900", 99900, "the highest in hundreds"},
        {"1000", "1000", 1000, "from a thousand on, feet"},
        {"", "", 0, "empty"},
        {"VFR", "VR", 0, "no number"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        EXPECT_EQ(NormalizeCruiseAltitude(row.text), row.normalised);
        EXPECT_EQ(CruiseAltitudeFeet(row.text), row.feet);
    }
}

}  // namespace
