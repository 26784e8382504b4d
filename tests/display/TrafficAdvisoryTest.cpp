// The traffic advisory's words and the ".rsb" readout, from tables: clock
// positions and directions at their bounds, the ground, standby and VFR
// calls, altitudes, distances, and the readout's headings and times.
#include <gtest/gtest.h>

#include <map>

#include "display/TrafficAdvisory.h"
#include "model/PYMAircraftDB.h"
#include "model/PositionReport.h"
#include "settings/PYMProfile.h"

namespace {

// Checks the wording of advisories and readouts against tables of exact sentences. The first tests
// feed angles straight to the two naming functions, the next composes whole advisories from pairs
// of aircraft built by small helpers, and the fixture tests go through a real aircraft database
// and a map of named points. Positions are x east and y north in degrees, so a distance in miles
// is multiplied by this constant; with a longitude scale of 1, a mile east and a mile north are
// equally long.
constexpr double kNm = 1.0 / 60.0;  // one nautical mile in degrees of latitude

TEST(TrafficAdvisoryTest, ClockPositions)
{
    // Sectors are 30 degrees wide and centred on the hour, and a lower bound belongs to its own
    // sector: 14.9 is still twelve, 15.0 is one, 45.0 is two. Twelve wraps around north, from 345
    // up to 15.
    const struct {
        double relative;
        const char* text;
    } rows[] = {
        {360.0, "twelve o'clock"}, {1.0, "twelve o'clock"},   {14.9, "twelve o'clock"},  {15.0, "one o'clock"},
        {44.9, "one o'clock"},     {45.0, "two o'clock"},     {90.0, "three o'clock"},   {105.0, "four o'clock"},
        {135.0, "five o'clock"},   {180.0, "six o'clock"},    {195.0, "seven o'clock"},  {225.0, "eight o'clock"},
        {270.0, "nine o'clock"},   {285.0, "ten o'clock"},    {315.0, "eleven o'clock"}, {344.9, "eleven o'clock"},
        {345.0, "twelve o'clock"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.relative);
        EXPECT_EQ(ClockPositionText(row.relative), row.text);
    }
}

TEST(TrafficAdvisoryTest, DirectionsOfFlightAnyTrack)
{
    // Eight sectors of 45 degrees, centred on the compass points, with the lower bound included:
    // 22.4 is north, 22.5 northeast. The last rows need the track brought into one turn first: 400
    // becomes 40, -100 becomes 260 and 725 becomes 5.
    const struct {
        double track;
        const char* text;
    } rows[] = {
        {0.0, "north bound"},       {22.4, "north bound"},     {22.5, "northeast bound"}, {67.5, "east bound"},
        {112.5, "southeast bound"}, {157.5, "south bound"},    {202.5, "southwest bound"}, {247.5, "west bound"},
        {292.5, "northwest bound"}, {337.4, "northwest bound"}, {337.5, "north bound"},    {360.0, "north bound"},
        // Outside 0 to 360 the track names the way it points.
        {400.0, "northeast bound"}, {-10.0, "north bound"},    {-100.0, "west bound"},    {725.0, "north bound"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.track);
        EXPECT_EQ(DirectionOfFlightText(row.track), row.text);
    }
}

AdvisoryAircraft Selected()
{
    AdvisoryAircraft aircraft;
    aircraft.callsign = "DLH1";
    aircraft.groundSpeed = 250;
    return aircraft;  // at the origin, flying north
}

// Places the traffic by miles north and east of the origin, where the selected aircraft sits;
// negative values lie south or west. The defaults give the plain case, and a test changes just the
// field its row is about. The altitude of 4420 is deliberately no round hundred, so the expected
// 4500 shows rounding up.
AdvisoryAircraft Traffic(double northNm, double eastNm)
{
    AdvisoryAircraft aircraft;
    aircraft.callsign = "BAW2";
    aircraft.position = {eastNm * kNm, northNm * kNm};
    aircraft.track = 90.0;
    aircraft.groundSpeed = 300;
    aircraft.altitude = 4420;
    aircraft.transponderMode = 'N';
    aircraft.typeCode = "B744";
    return aircraft;
}

TEST(TrafficAdvisoryTest, Calls)
{
    struct Row {
        AdvisoryAircraft selected;
        AdvisoryAircraft traffic;
        double variation;
        double scale;
        const char* text;
        const char* note;
    };
    std::vector<Row> rows;
    // 10.9 miles are called as 10, so the distance is cut, not rounded, while 4420 feet goes up to
    // 4500.
    rows.push_back({Selected(), Traffic(10.9, 0), 0, 1,
                    "DLH1, traffic twelve o'clock and 10 miles, east bound, a B744 at 4500.",
                    "dead ahead, miles truncated, altitude rounded up to hundreds"});
    {
        // Due east of an aircraft flying north is a relative bearing of 90, hence three o'clock.
        // 35000 is above the 18000 passed as transition level and is spoken as FL350.
        AdvisoryAircraft traffic = Traffic(0, 5.5);
        traffic.altitude = 35000;
        rows.push_back({Selected(), traffic, 0, 1, "DLH1, traffic three o'clock and 5 miles, east bound, a B744 at FL350.",
                        "right, a flight level from the transition level on"});
    }
    {
        // The bearing to the traffic and the selected track are both 90, so the clock stays at
        // twelve whatever the variation. The traffic's own direction does take it: 355 + 10 = 365,
        // which must wrap to 5.
        AdvisoryAircraft selected = Selected();
        selected.track = 90.0;
        AdvisoryAircraft traffic = Traffic(0, 5.5);
        traffic.track = 355.0;
        rows.push_back({selected, traffic, 10.0, 1,
                        "DLH1, traffic twelve o'clock and 5 miles, north bound, a B744 at 4500.",
                        "variation cancels in the clock; the direction is magnetic (365 names north)"});
    }
    {
        // 11 miles of longitude at a scale of 0.5 are 5.5 miles on the ground, called as 5.
        AdvisoryAircraft traffic = Traffic(0, 11);
        traffic.track = 40.0;
        rows.push_back({Selected(), traffic, 0, 0.5,
                        "DLH1, traffic three o'clock and 5 miles, northeast bound, a B744 at 4500.",
                        "longitude scaled"});
    }
    {
        AdvisoryAircraft traffic = Traffic(3.5, 0);
        traffic.typeCode.clear();
        rows.push_back({Selected(), traffic, 0, 1,
                        "DLH1, traffic twelve o'clock and 3 miles, east bound, type unknown, at 4500.", "no type"});
    }
    {
        AdvisoryAircraft traffic = Traffic(-3.5, 0);
        traffic.squawkIsVfr = true;
        rows.push_back({Selected(), traffic, 0, 1,
                        "DLH1, traffic six o'clock and 3 miles, east bound, type unknown, altitude indicates 4500 "
                        "unverified.",
                        "VFR code: type unknown even with a plan"});
    }
    {
        // Differs from the row before in the transponder mode alone: with 'S' the altitude is not
        // given at all, not even as unverified.
        AdvisoryAircraft traffic = Traffic(-3.5, 0);
        traffic.squawkIsVfr = true;
        traffic.transponderMode = 'S';
        rows.push_back({Selected(), traffic, 0, 1,
                        "DLH1, traffic six o'clock and 3 miles, east bound, type and altitude unknown.",
                        "standby wins"});
    }
    {
        // Give way is called when both ground speeds are below 50. The following rows reuse these
        // two locals and change one thing at a time; push_back copies them into the row, so later
        // changes leave earlier rows as they were.
        AdvisoryAircraft selected = Selected();
        selected.groundSpeed = 10;
        AdvisoryAircraft traffic = Traffic(0, -1.5);
        traffic.groundSpeed = 10;
        rows.push_back({selected, traffic, 0, 1, "DLH1, give way to the B744 at your nine o'clock.", "both taxiing"});
        traffic.typeCode.clear();
        rows.push_back({selected, traffic, 0, 1, "DLH1, give way to the aircraft at your nine o'clock.",
                        "taxiing traffic without a type"});
        traffic.groundSpeed = 60;
        rows.push_back({selected, traffic, 0, 1,
                        "DLH1, traffic nine o'clock and 1 miles, east bound, type unknown, at 4500.",
                        "the traffic moving: no give-way"});
        traffic.groundSpeed = 50;
        rows.push_back({selected, traffic, 0, 1,
                        "DLH1, traffic nine o'clock and 1 miles, east bound, type unknown, at 4500.",
                        "the traffic at 50 knots is no longer taxiing"});
        // 49 puts the traffic back under the limit, so the selected aircraft's 50 is what rules
        // out the give-way call here.
        traffic.groundSpeed = 49;
        selected.groundSpeed = 50;
        rows.push_back({selected, traffic, 0, 1,
                        "DLH1, traffic nine o'clock and 1 miles, east bound, type unknown, at 4500.",
                        "nor is the selected aircraft at 50 knots"});
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        EXPECT_EQ(ComposeTrafficAdvisory(row.selected, row.traffic, row.variation, row.scale, 18000), row.text);
    }
}

class ReadoutTest : public ::testing::Test {
protected:
    ReadoutTest()
    {
        // The profile member is already constructed when this body runs, and the destructor body
        // clears the pointer before the member is destroyed, so the global does not dangle after a
        // test.
        gProfile = &profile;
        points["KONAN"] = {0.0, 0.0};
        points["EAST"] = {10 * kNm, 0.0};
        points["NORTH"] = {0.0, 12 * kNm};
    }
    ~ReadoutTest() override { gProfile = nullptr; }

    // The longitude keeps its default, so the aircraft differ from one another in latitude and
    // speed.
    void AddAircraft(const std::string& callsign, double northNm, int speed)
    {
        PositionReport report;
        report.latitude = northNm * kNm;
        report.groundSpeed = speed;
        report.transponderMode = 'N';
        traffic.OnPositionReport(callsign, report, false);
    }

    BearingDistanceResult Readout(const std::string& from, const std::string& to, double variation = 0.0)
    {
        const NamedPointLookup find = [this](const std::string& name) -> std::optional<GeoPoint> {
            // Recorded before the search, so failed lookups are listed too; UnknownPoints relies
            // on this.
            lookups.push_back(name);
            auto found = points.find(name);
            return found != points.end() ? std::optional<GeoPoint>(found->second) : std::nullopt;
        };
        return BearingDistanceReadout(from, to, find, &traffic, {}, variation, 1.0);
    }

    PYMProfile profile;
    PYMAircraftDB traffic;
    std::map<std::string, GeoPoint> points;
    std::vector<std::string> lookups;
};

TEST_F(ReadoutTest, HeadingsDistancesAndTimes)
{
    AddAircraft("DLH1", 20.0, 240);
    AddAircraft("STAND", 6.0, 0);
    // The first heading runs from the first point to the second, the other is its reverse, and
    // variation is added to both: 90 + 2 gives 92/272. Due north with -1.5 wraps to 358.5, shown
    // as 358. With an aircraft the heading starts from it even when it is named second: DLH1, 20
    // miles north of KONAN, flies 180. Its time is 20 / 240 * 60 = 5.0 minutes; at speed 0 the
    // time reads 0.0.
    const struct {
        const char* from;
        const char* to;
        double variation;
        const char* text;
        const char* note;
    } rows[] = {
        {"KONAN", "EAST", 0.0, "Heading: 90/270 - Distance: 10.0", "fix to fix due east"},
        {"KONAN", "EAST", 2.0, "Heading: 92/272 - Distance: 10.0", "both corrected by the variation"},
        {"EAST", "KONAN", 0.0, "Heading: 270/90 - Distance: 10.0", "back west"},
        {"KONAN", "NORTH", -1.5, "Heading: 358/178 - Distance: 12.0", "variation below north"},
        {"KONAN", "DLH1", 0.0, "Heading: 180/360 - Distance: 20.0 - Time: 5.0",
         "an aircraft: heading from it first, minutes at its speed"},
        {"KONAN", "STAND", 0.0, "Heading: 180/360 - Distance: 6.0 - Time: 0.0", "an aircraft standing still"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.note);
        const BearingDistanceResult result = Readout(row.from, row.to, row.variation);
        EXPECT_TRUE(result.found);
        EXPECT_EQ(result.text, row.text);
    }
}

TEST_F(ReadoutTest, UnknownPoints)
{
    BearingDistanceResult result = Readout("NOWHERE", "EAST");
    EXPECT_FALSE(result.found);
    EXPECT_EQ(result.text, "Could not find point: NOWHERE.");
    EXPECT_EQ(lookups, std::vector<std::string>{"NOWHERE"}) << "the second point is not looked up";

    // Here the first point is found, so the message has to name the second.
    result = Readout("KONAN", "BAW9");
    EXPECT_FALSE(result.found);
    EXPECT_EQ(result.text, "Could not find point: BAW9.");
}

TEST_F(ReadoutTest, AdvisoryAircraftFromTheDatabase)
{
    // The list is set before it is parsed, and both come before the lookup that tests squawk 1200
    // against the codes.
    profile.SetStringList("VFRCodes", {"1200"});
    profile.ParseVFRCodes();
    PositionReport report;
    report.latitude = 0.5;
    report.longitude = 8.0;
    report.altitude = 7000;
    report.groundSpeed = 280;
    report.heading = 45.0;
    report.squawk = 1200;
    report.transponderMode = 'N';
    traffic.OnPositionReport("BAW2", report, false);
    EXPECT_FALSE(FindAdvisoryAircraft(traffic, "NOBODY", {}).has_value());
    // The last argument is an offset added to the position: longitude 8.0 - 8.0 and latitude 0.5 -
    // 0.5 put the aircraft at the scene's origin.
    const std::optional<AdvisoryAircraft> found = FindAdvisoryAircraft(traffic, "BAW2", {-8.0, -0.5});
    // Stops the test here if nothing was found, since the lines below dereference the optional.
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->position, (GeoPoint{0.0, 0.0})) << "in scene coordinates";
    EXPECT_EQ(found->altitude, 7000);
    EXPECT_EQ(found->groundSpeed, 280);
    EXPECT_TRUE(found->squawkIsVfr);
    // The database was given a position report and nothing else, so the type stays empty.
    EXPECT_EQ(found->typeCode, "");
}

}  // namespace
