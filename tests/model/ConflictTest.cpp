// Conflict alert: the vertical and lateral rules, who takes part, and the alert.

#include "tests/model/ModelTestSupport.h"

namespace {

using test::ModelTest;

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
    ConflictTest()
    {
        profile.SetInt("CAVerticalMin", 1000);
        profile.SetInt("CALateralMin", 3);
        profile.SetStringList("VFRCodes", {"7000", "1200"});
        profile.ParseVFRCodes();
    }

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
        db().Clear();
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
    Fly("B", {.altitude = 4500});
    Fly("A", {.altitude = 5000});
    EXPECT_TRUE(db().IsInConflict("A")) << "a partner under the CA floor but above the radar floor counts";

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
    Fly("OTHER", {.northNm = 100.0});
    Fly("A", {});
    EXPECT_TRUE(db().IsInConflict("A"));
    EXPECT_FALSE(db().IsAlertPending()) << "not my track";

    db().OnTrackedBy("A", kMe);
    Fly("A", {});
    EXPECT_FALSE(db().IsAlertPending()) << "a conflict that continues does not alert";

    Fly("A", {.altitude = 20000});
    EXPECT_FALSE(db().IsInConflict("A"));
    Fly("A", {});
    EXPECT_TRUE(db().IsAlertPending());
    EXPECT_EQ(db().GetCounters().conflictsDetected, 1);
    Fly("A", {});
    EXPECT_EQ(db().GetCounters().conflictsDetected, 1);

    db().SilenceAlert();
    EXPECT_FALSE(db().IsAlertPending());
    EXPECT_TRUE(db().IsInConflict("A"));

    profile.SetString("SoundConflict", "");
    Fly("A", {.altitude = 20000});
    Fly("A", {});
    EXPECT_TRUE(db().IsInConflict("A"));
    EXPECT_FALSE(db().IsAlertPending()) << "no conflict sound set: no alert";
    EXPECT_EQ(db().GetCounters().conflictsDetected, 1);
}

}  // namespace
