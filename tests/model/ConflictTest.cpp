// Conflict alert: the vertical and lateral rules, who takes part, the alert,
// and the grid that finds the traffic near a report.

#include <cmath>
#include <limits>
#include <random>

#include "tests/model/ModelTestSupport.h"
#include "util/Geometry.h"

namespace {

using test::ModelTest;

// Two flights with default values are in conflict: same place, same altitude, both fast enough and
// not on standby. Each row of a test therefore names just the values that it changes.
struct Flight {
    double northNm = 0.0;
    int altitude = 10000;
    int previousAltitude = 0;  // a first report at this altitude when not 0 (climb or descent)
    int speed = 300;
    double heading = 90.0;
    int16_t squawk = 2345;
    char mode = 'N';
};

class ConflictTest : public ModelTest {
protected:
    // ParseVFRCodes has to follow SetStringList, because it works on the list that is stored at
    // that moment.
    ConflictTest()
    {
        profile.SetInt("CAVerticalMin", 1000);
        profile.SetInt("CALateralMin", 3);
        profile.SetStringList("VFRCodes", {"7000", "1200"});
        profile.ParseVFRCodes();
    }

    // Feeds one flight to the database. A single report leaves the previous altitude equal to the
    // current one, so the target is steady; a previous altitude sends a second report in front, at
    // the same place, and gives the target a climb or descent.
    void Fly(const std::string& callsign, const Flight& flight)
    {
        if (flight.previousAltitude != 0)
            Feed(callsign, Report(flight.northNm, 0.0, flight.previousAltitude, flight.speed, flight.heading,
                                  flight.squawk, flight.mode));
        Feed(callsign, Report(flight.northNm, 0.0, flight.altitude, flight.speed, flight.heading, flight.squawk,
                              flight.mode));
    }
};

TEST_F(ConflictTest, Matrix)
{
    struct Row {
        Flight a;
        Flight b;
        bool conflict;
        const char* note;
    };
    // With a minimum of 1000 ft the vertical limit V is 900, and 15 % of it is 135: targets that
    // move apart conflict at 100 ft but not at 500. For the lateral limit of 3 nm the 15 % is
    // 0.45, so 0.4 nm conflicts even when diverging. A sits at north 0 and B to its north, so A
    // closes in with heading 360 and draws away with 180.
    const Row rows[] = {
        // Vertical, both at the same place (laterally too close).
        {{}, {.altitude = 10899}, true, "899 ft apart, steady: under V = 900"},
        {{}, {.altitude = 10900}, false, "900 ft apart: vertically clear"},
        {{}, {.altitude = 10100, .previousAltitude = 10000}, true, "100 ft apart diverging: under 15 % of V"},
        {{}, {.altitude = 10500, .previousAltitude = 10400}, false, "500 ft apart diverging: clear"},
        {{}, {.altitude = 10500, .previousAltitude = 10600}, true, "500 ft apart converging"},
        // Lateral, both at the same altitude.
        {{.heading = 360.0}, {.northNm = 2.9}, true, "2.9 nm converging"},
        {{.heading = 180.0}, {.northNm = 2.9}, false, "2.9 nm diverging"},
        {{.heading = 180.0}, {.northNm = 0.4}, true, "0.4 nm diverging: under 15 % of L"},
        {{.heading = 360.0}, {.northNm = 3.1}, false, "3.1 nm: laterally clear"},
        {{.heading = 360.0}, {.northNm = 3.1, .altitude = 10100}, false, "a conflict needs both"},
        // Who takes part as the partner.
        {{}, {.mode = 'S'}, false, "partner on standby"},
        {{}, {.speed = 40}, false, "partner below 50 kt"},
        {{}, {.altitude = 10000, .squawk = 7000}, true, "only the partner squawks VFR"},
        {{.squawk = 1200}, {.squawk = 7000}, false, "both squawk VFR codes"},
        // Who takes part as the reporting aircraft.
        {{.mode = 'S'}, {}, false, "reporting aircraft on standby"},
        {{.speed = 40}, {}, false, "reporting aircraft below 50 kt"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        // Without this the targets of the last row would remain, and their old positions and
        // altitudes would give the new reports a track and a climb that the row does not ask for.
        db().Clear();
        // B has to be there first, because the check runs on the report of A and looks for
        // partners already known. B reported while it was alone, so its own flag stays false even
        // when A finds it.
        Fly("B", row.b);
        Fly("A", row.a);
        EXPECT_EQ(db().IsInConflict("A"), row.conflict);
        EXPECT_EQ(db().GetConflictPartner("A"), row.conflict ? "B" : "");
        EXPECT_FALSE(db().IsInConflict("B")) << "the partner's flag comes from its own reports";
    }
}

TEST_F(ConflictTest, FloorsDecideWhoTakesPart)
{
    profile.SetInt("CAFloor", 5000);
    profile.SetInt("RadarFloor", 3000);
    // The two are 500 ft apart, within the vertical limit, so the floors alone decide. A at
    // exactly 5000 shows that the CA floor itself still takes part.
    Fly("B", {.altitude = 4500});
    Fly("A", {.altitude = 5000});
    EXPECT_TRUE(db().IsInConflict("A")) << "a partner under the CA floor but above the radar floor counts";

    // At 4900 A is even closer to B than before, so the conflict ends because of the floor and not
    // because of the distance. The partner has to be forgotten along with the flag.
    Fly("A", {.altitude = 4900});
    EXPECT_FALSE(db().IsInConflict("A")) << "the reporting aircraft under the CA floor takes no part";
    EXPECT_EQ(db().GetConflictPartner("A"), "");

    db().Clear();
    Fly("B", {.altitude = 2900});
    Fly("A", {.altitude = 5000, .previousAltitude = 0});
    EXPECT_FALSE(db().IsInConflict("A")) << "a partner under the radar floor is passed over";
}

TEST_F(ConflictTest, AlertForMyTracksOnly)
{
    profile.SetString("SoundConflict", "conflict.wav");
    Fly("B", {});
    // This target is 100 nm from the other two and must not become the partner of either.
    Fly("OTHER", {.northNm = 100.0});
    Fly("A", {});
    EXPECT_TRUE(db().IsInConflict("A"));
    EXPECT_FALSE(db().IsAlertPending()) << "not my track";

    // Taking the track in the middle of a conflict raises nothing. The alert belongs to the moment
    // a conflict begins, and this one began before the track was mine.
    db().OnTrackedBy("A", kMe);
    Fly("A", {});
    EXPECT_FALSE(db().IsAlertPending()) << "a conflict that continues does not alert";

    // A climb to 20000 ft ends the conflict, so that the next report at 10000 starts a new one,
    // this time on my track.
    Fly("A", {.altitude = 20000});
    EXPECT_FALSE(db().IsInConflict("A"));
    Fly("A", {});
    EXPECT_TRUE(db().IsAlertPending());
    // The count is 1 although A has entered a conflict twice: the first time it was not my track
    // and raised no alert.
    EXPECT_EQ(db().GetCounters().conflictsDetected, 1);
    Fly("A", {});
    EXPECT_EQ(db().GetCounters().conflictsDetected, 1);

    // Silencing ends the pending alert only. The conflict flag follows the traffic and stays until
    // a report clears it.
    db().SilenceAlert();
    EXPECT_FALSE(db().IsAlertPending());
    EXPECT_TRUE(db().IsInConflict("A"));

    profile.SetString("SoundConflict", "");
    Fly("A", {.altitude = 20000});
    Fly("A", {});
    EXPECT_TRUE(db().IsInConflict("A"));
    EXPECT_FALSE(db().IsAlertPending()) << "no conflict sound set: no alert";
    // The conflict that has just begun did not alert, and the counter does not count it either.
    EXPECT_EQ(db().GetCounters().conflictsDetected, 1);
}

// The grid must find exactly the partners that a look at every target finds.
// Seeded random traffic in tight clusters at close levels (so that conflicts
// come and go), slow and standby targets, VFR codes, targets at places the
// grid keeps apart (not a number, far beyond the earth) and targets leaving;
// the minimums and the longitude scale change on the way.
TEST_F(ConflictTest, GridFindsWhatTheScanFinds)
{
    // Both databases read the same settings and the same longitude scale, and they get the same
    // input below. They differ in the search method, so a mismatch points to the grid.
    PYMAircraftDB& grid = db();
    PYMAircraftDB scan;
    scan.SetConflictSearch(PYMAircraftDB::ConflictSearch::Scan);
    // The fixed seed repeats the same number sequence on each run, so the step named in a failure
    // can be reached again.
    std::mt19937 random(2024);
    auto uniform = [&random](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    // The first two centres are 0.02 and 0.03 degrees apart and their clusters overlap, so traffic
    // of one meets that of the other. The cluster around (0, 0) spreads over both signs of
    // latitude and longitude.
    const double centres[][2] = {{51.5, -0.5}, {51.52, -0.47}, {48.0, 2.5}, {0.0, 0.0}, {-33.9, 151.2}};
    const double oddPlaces[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                1e7, -1e12};
    const int16_t codes[] = {2345, 1200, 7000, 4567};
    int conflicts = 0;
    int checks = 0;
    for (int step = 0; step < 20000; ++step) {
        // Eight times in the run the minimums and the scale change while targets are in the air,
        // so the grid has to cope with positions it stored under the old values. The scale
        // alternates between 0.62 and -0.7, which brings in a negative one as well.
        if (step % 2500 == 0) {
            profile.SetInt("CALateralMin", 1 + static_cast<int>(random() % 8));
            profile.SetInt("CAVerticalMin", 500 + static_cast<int>(random() % 1500));
            SetLongitudeScale(step % 5000 == 0 ? 0.62 : -0.7);
        }
        // With 400 callsigns over 20000 steps each target reports about 50 times, so it is moved
        // many times and not just added.
        const std::string callsign = "T" + std::to_string(random() % 400);
        // About one step in a hundred removes a target, or tries to remove one that is absent.
        // Both databases must do it, or they would hold different traffic from then on.
        if (random() % 100 == 0) {
            grid.RemoveAircraft(callsign, /*keepIfMine=*/false);
            scan.RemoveAircraft(callsign, /*keepIfMine=*/false);
            continue;
        }
        const double* centre = centres[random() % 5];
        PositionReport report;
        report.latitude = centre[0] + uniform(-0.2, 0.2);
        report.longitude = centre[1] + uniform(-0.3, 0.3);
        if (random() % 200 == 0)
            report.latitude = oddPlaces[random() % 4];
        if (random() % 200 == 0)
            report.longitude = oddPlaces[random() % 4];
        report.altitude = 10000 + static_cast<int>(random() % 3000);
        report.groundSpeed = static_cast<int>(random() % 10 == 0 ? random() % 60 : 120 + random() % 300);
        report.heading = uniform(0.0, 360.0);
        report.squawk = codes[random() % 4];
        report.transponderMode = random() % 30 == 0 ? 'S' : 'N';
        // All random values are drawn before this point, so both databases get the very same
        // report.
        grid.OnPositionReport(callsign, report, false);
        scan.OnPositionReport(callsign, report, false);
        ASSERT_EQ(grid.IsInConflict(callsign), scan.IsInConflict(callsign)) << callsign << " at step " << step;
        // Several targets can qualify at once in a tight cluster. The grid must then name the same
        // partner as the scan, whatever order it visits them in.
        ASSERT_EQ(grid.GetConflictPartner(callsign), scan.GetConflictPartner(callsign))
            << callsign << " at step " << step;
        conflicts += scan.IsInConflict(callsign) ? 1 : 0;
        ++checks;
    }
    // The traffic is dense enough for the comparison to mean something.
    EXPECT_GT(conflicts, checks / 10);
    // Between a tenth and nine tenths of the checks must be conflicts. Outside that range a search
    // that gave the same answer each time would pass nearly every comparison above.
    EXPECT_LT(conflicts, checks * 9 / 10);
    // This database is local to the test, and the fixture's destructor clears only its own.
    scan.Clear();
}

}  // namespace
