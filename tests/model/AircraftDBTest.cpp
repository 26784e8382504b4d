// The aircraft database: intake, sweeps, removal, target numbers and lookups.

#include <set>

#include "tests/model/ModelTestSupport.h"
#include "util/Text.h"

namespace {

using test::ModelTest;
using Call = ModelNetworkCall;

// The first report of an unknown callsign does all the setup: requests go out, the aircraft list
// is refreshed, a target number is given, and default plan and model entries appear. A second
// report for the same callsign may only update the position.
TEST_F(ModelTest, NewTargetIsQueriedAndGetsItsEntries)
{
    Feed("BAW1", Report(1.0, 2.0, 3000, 180, 270.0, 1234));
    ASSERT_NE(db().FindAircraft("BAW1"), nullptr);
    // The vectors are compared element by element, so the order of the four requests is checked as
    // well as their number.
    EXPECT_EQ(network.Calls(), (std::vector<Call>{{"RequestFlightPlan", {"BAW1"}},
                                                   {"RequestRealName", {"BAW1"}},
                                                   {"SendWhoHas", {"BAW1"}},
                                                   {"RequestPlaneInfo", {"BAW1"}}}));
    EXPECT_EQ(tools.Count("RefreshAircraftList"), 1);
    uint16_t number = db().GetTargetNumber("BAW1");
    EXPECT_GE(number, 100);
    EXPECT_LE(number, 999);
    EXPECT_TRUE(db().GetFlightPlan("BAW1").noPlan);
    EXPECT_EQ(db().GetFlightPlan("BAW1").flightRules, 'I') << "an aircraft without a plan counts as IFR";
    EXPECT_FALSE(db().HasFiledFlightPlan("BAW1"));
    EXPECT_EQ(db().GetOwner("BAW1"), "");
    // -1 means that the target exists but the distance is not known; a callsign without a target
    // gives 0 instead, as GettersCreateNoEntries checks.
    EXPECT_EQ(db().GetDestinationDistance("BAW1"), -1.0);
    EXPECT_EQ(db().GetReportedSquawk("BAW1"), 1234);
    // Checked with ASSERT because the result is dereferenced next. The entry exists before any
    // answer has come, and received tells the two states apart.
    ASSERT_TRUE(db().GetModelInfo("BAW1"));
    EXPECT_FALSE(db().GetModelInfo("BAW1")->received);

    // Emptied so that the next check sees only what the second report sends.
    network.ClearCalls();
    Feed("BAW1", Report(1.1, 2.0, 3000, 180, 270.0, 1234));
    EXPECT_TRUE(network.Calls().empty()) << "a known target is not queried again";
}

TEST_F(ModelTest, RadarFloor)
{
    struct Row {
        int floor;
        int altitude;
        bool below;
        const char* note;
    };
    const Row rows[] = {
        {0, 100, false, "floor 0 disables it"},
        {-500, 100, false, "negative floor disables it"},
        {2000, 2000, false, "exactly at the floor is not below"},
        {2000, 1999, true, "below the floor"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        // Set before the feed, so the row holds whether the floor is applied at intake or when the
        // question is asked. The same callsign is used throughout, so each row must replace the
        // result of the one before.
        profile.SetInt("RadarFloor", row.floor);
        Feed("BAW1", Report(0.0, 0.0, row.altitude, 200, 90.0));
        EXPECT_EQ(db().IsBelowRadarFloor("BAW1"), row.below);
    }
}

TEST_F(ModelTest, MyTrackBelowTheFloorCoastsButKeepsItsReportedCode)
{
    AddMyTarget("BAW1");
    profile.SetInt("RadarFloor", 2000);
    // The report differs from the track in position, altitude, speed and code, so each value taken
    // over by mistake would show up below.
    PositionReport low = Report(30.0, 30.0, 1500, 400, 0.0, 4567);
    Feed("BAW1", low);
    const PYMAircraft* target = db().FindAircraft("BAW1");
    EXPECT_TRUE(target->IsCoasting());
    EXPECT_EQ(target->GetAltitude(), 10000) << "the reported altitude is ignored";
    EXPECT_EQ(target->GetSquawk(), 2345);
    // One step of 5 seconds at 250 knots: 250 / 3600 is about 0.0694 a second, / 60 * 5 gives
    // about 0.00579. Taking the report would have put x at 30.
    EXPECT_NEAR(target->GetPosition(0.0, 0.0).x, 250.0 / 3600.0 / 60.0 * 5.0, 1e-9)
        << "moved along its own track instead of jumping to the report";
    // Two codes are kept apart: the coasting track still shows 2345, while the database remembers
    // the 4567 that was last reported.
    EXPECT_EQ(db().GetReportedSquawk("BAW1"), 4567);

    AddTarget("AFR2");
    Feed("AFR2", Report(30.0, 30.0, 1500, 400, 0.0));
    EXPECT_FALSE(db().FindAircraft("AFR2")->IsCoasting()) << "other tracks take the report";
}

TEST_F(ModelTest, SilentTargetsCoastThenGo)
{
    AddTarget("OTHER1");
    AddMyTarget("MINE1");
    // The clock does not move in this test before this point, so the seconds counted from here are
    // also the seconds each target has been silent.
    const int64_t start = clock.clock().WallSeconds();
    // Sweeps come when more than 5 whole seconds passed: at +6, +12, +18, +24.
    struct Step {
        int second;
        bool otherExists;
        bool otherCoasting;
        const char* note;
    };
    const Step steps[] = {
        {12, true, false, "12 s silent: not yet"},
        {17, true, false, "no sweep between +12 and +18"},
        {18, true, true, "first sweep after 15 silent seconds: coasting"},
        {23, true, true, "still coasting until the next sweep"},
        {24, false, false, "next sweep removes a target that is not mine"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.note);
        // The clock moves one second at a time with a Tick after each, so every sweep falls on its
        // own second. The steps continue from the time the previous one reached: from +12 to +17
        // is five ticks, with no sweep among them.
        while (clock.clock().WallSeconds() < start + step.second) {
            clock.clock().AdvanceSeconds(1);
            db().Tick();
        }
        const PYMAircraft* other = db().FindAircraft("OTHER1");
        EXPECT_EQ(other != nullptr, step.otherExists);
        if (other != nullptr) {
            EXPECT_EQ(other->IsCoasting(), step.otherCoasting);
        }
    }
    // The removal must be announced exactly once, although ticks go on over several sweeps.
    EXPECT_EQ(tools.Count("OnAircraftRemoved OTHER1"), 1);

    const PYMAircraft* mine = db().FindAircraft("MINE1");
    ASSERT_NE(mine, nullptr) << "my track stays";
    EXPECT_TRUE(mine->IsCoasting());
    // My track moved at the sweeps at +18 and +24: two steps of about 0.00579, so about 0.01157.
    // Each step counts 5 seconds even though the sweeps here are 6 seconds apart.
    EXPECT_NEAR(mine->GetPosition(0.0, 0.0).x, 2 * 250.0 / 3600.0 / 60.0 * 5.0, 1e-9)
        << "one 5-second step per sweep";
}

TEST_F(ModelTest, RemovalTakesTheControlStateWithIt)
{
    AddTarget("BAW1");
    // An owner, a request and a scratchpad are set first, so that the empty answers after the
    // removal show something was really taken away.
    db().OnTrackedBy("BAW1", "LON_N_CTR");
    db().ToggleRequest("BAW1");
    db().SetScratchpad("BAW1", "LON_N_CTR", "HOLD", false);
    db().RemoveAircraft("BAW1", true);
    EXPECT_EQ(db().FindAircraft("BAW1"), nullptr);
    EXPECT_FALSE(db().HasRequests());
    EXPECT_EQ(db().GetOwner("BAW1"), "");
    EXPECT_EQ(db().GetScratchpad("BAW1"), "");
    EXPECT_EQ(db().GetTargetNumber("BAW1"), 0);

    // Cleared so that Errors() holds only the message from the CheckControl call below.
    display.Clear();
    EXPECT_FALSE(db().CheckControl("BAW1"));
    EXPECT_EQ(Errors(), (std::vector<std::string>{"Aircraft not found."}));

    AddMyTarget("MINE1");
    db().RemoveAircraft("MINE1", true);
    EXPECT_NE(db().FindAircraft("MINE1"), nullptr) << "a pilot who leaves while I track him stays";
}

TEST_F(ModelTest, GettersCreateNoEntries)
{
    EXPECT_EQ(db().GetOwner("GHOST"), "");
    EXPECT_EQ(db().GetHandoffTarget("GHOST"), "");
    EXPECT_FALSE(db().HasHandoffOffer("GHOST"));
    EXPECT_EQ(db().GetVoiceType("GHOST"), 0);
    EXPECT_EQ(db().GetTemporaryAltitude("GHOST"), 0);
    EXPECT_FALSE(db().IsInConflict("GHOST"));
    EXPECT_EQ(db().GetDestinationDistance("GHOST"), 0.0);
    // This comes after the getters on purpose: had one of them inserted an entry for GHOST while
    // looking it up, the control check could find it and succeed.
    EXPECT_FALSE(db().CheckControl("GHOST")) << "a getter must not make a phantom aircraft controllable";
    EXPECT_EQ(Errors(), (std::vector<std::string>{"Aircraft not found."}));
}

// The target manager's one-search read gives what each getter gives, for
// callsigns asked in order, out of order, and for one without state.
TEST_F(ModelTest, TargetFactsReadAsTheGettersDo)
{
    // The three targets carry different state: AAA1 is owned by another controller with a handoff
    // and a pointout, BBB2 has a plan, scratchpad, altitude and voice type, and CCC3 is mine with
    // a code and an outgoing handoff. With equal state, mixed-up callsigns would go unnoticed.
    AddTarget("AAA1");
    AddTarget("BBB2");
    AddMyTarget("CCC3");
    FlightPlan plan;
    plan.departure = "EDDF";
    plan.aircraftType = "H/B744/L";
    db().OnFlightPlan("BBB2", plan);
    std::string other = AddController("OTHER_CTR", 127000);
    db().OnTrackedBy("AAA1", "OTHER_CTR");
    db().OnHandoffRequest("AAA1", "OTHER_CTR");
    db().OnPointout("AAA1", "OTHER_CTR");
    db().SetScratchpad("BBB2", "OTHER_CTR", "R25", false);
    db().SetTemporaryAltitude("BBB2", "OTHER_CTR", 9000);
    db().SetVoiceType("BBB2", "OTHER_CTR", 2);
    db().SetBeaconCode("CCC3", kMe, -1);
    db().InitiateHandoff("CCC3", other);

    for (const char* callsign : {"AAA1", "BBB2", "CCC3", "BBB2", "AAA1", "GHOST", "CCC3"}) {
        SCOPED_TRACE(callsign);
        const PYMAircraftDB::TargetFacts facts = db().GetTargetFacts(callsign);
        // Addresses are compared, not contents: the facts refer to the stored plan instead of
        // holding a copy, so they are valid only as long as that plan stays where it is.
        EXPECT_EQ(&facts.plan, &db().FlightPlanOf(callsign));
        EXPECT_EQ(facts.scratchpad, db().GetScratchpad(callsign));
        EXPECT_EQ(facts.weightClass, db().GetWeightClass(callsign));
        EXPECT_EQ(facts.owner, db().GetOwner(callsign));
        EXPECT_EQ(facts.handoffTarget, db().GetHandoffTarget(callsign));
        EXPECT_EQ(facts.temporaryAltitude, db().GetTemporaryAltitude(callsign));
        EXPECT_EQ(facts.targetNumber, db().GetTargetNumber(callsign));
        EXPECT_EQ(facts.voiceType, db().GetVoiceType(callsign));
        EXPECT_EQ(facts.assignedSquawk, db().GetAssignedSquawk(callsign));
        // Zero stands for no picked code. The getter takes a code and answers yes or no, so it
        // must confirm a non-zero picked code and deny zero.
        EXPECT_EQ(facts.pickedSquawk != 0, db().IsAutoAssignedSquawk(callsign, facts.pickedSquawk));
        EXPECT_EQ(facts.nearestVisCenterBearing, db().GetNearestVisCenterBearing(callsign));
        EXPECT_EQ(facts.nearestVisCenterDistance, db().GetNearestVisCenterDistance(callsign));
        EXPECT_EQ(facts.departureDistance, db().GetDepartureDistance(callsign));
        EXPECT_EQ(facts.pointoutPending, db().IsPointoutPending(callsign));
        EXPECT_EQ(facts.heavy, db().IsHeavy(callsign));
        EXPECT_EQ(facts.inConflict, db().IsInConflict(callsign));
        EXPECT_EQ(facts.handoffOffered, db().HasHandoffOffer(callsign));
        EXPECT_EQ(facts.belowRadarFloor, db().IsBelowRadarFloor(callsign));
    }
    // The cases must tell the fields apart.
    EXPECT_TRUE(db().GetTargetFacts("AAA1").handoffOffered);
    EXPECT_TRUE(db().GetTargetFacts("AAA1").pointoutPending);
    EXPECT_EQ(db().GetTargetFacts("BBB2").scratchpad, "R25");
    EXPECT_EQ(db().GetTargetFacts("BBB2").plan.departure, "EDDF");
    EXPECT_NE(db().GetTargetFacts("CCC3").pickedSquawk, 0);
    EXPECT_EQ(db().GetTargetFacts("CCC3").handoffTarget, other);
    EXPECT_EQ(db().GetTargetFacts("GHOST").owner, "");
}

TEST_F(ModelTest, AirportDistancesWithAndWithoutATarget)
{
    FlightPlan plan;
    plan.departure = "LFPG";
    plan.destination = "EGLL";  // neither is a point of the scope
    db().OnFlightPlan("PLANONLY", plan);
    // BAW1 gets the same plan as PLANONLY, so the only difference between their rows is that BAW1
    // also has a target.
    db().OnFlightPlan("BAW1", plan);
    AddTarget("BAW1");
    struct Row {
        const char* callsign;
        double distance;
        const char* note;
    };
    const Row rows[] = {
        {"GHOST", 0.0, "never seen: 0"},
        {"PLANONLY", 0.0, "a plan but never a target: 0"},
        {"BAW1", -1.0, "a target whose airports are not found: -1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        EXPECT_EQ(db().GetDestinationDistance(row.callsign), row.distance);
        EXPECT_EQ(db().GetDepartureDistance(row.callsign), row.distance);
    }
}

TEST_F(ModelTest, ConnectionEndClearsEverything)
{
    AddMyTarget("MINE1");
    // FAR1 and NOTARGET get control state without ever sending a report. Clearing only the list of
    // targets would leave their owner and request behind, and Count() alone would not show it.
    db().OnTrackedBy("FAR1", "LON_N_CTR");
    db().ToggleRequest("NOTARGET");
    db().OnHandoffRequest("MINE1", "LON_N_CTR");
    db().OnConnectionEnded();
    EXPECT_EQ(db().Count(), 0u);
    EXPECT_FALSE(db().HasRequests());
    EXPECT_FALSE(db().AnyHandoffOffer());
    EXPECT_EQ(db().GetOwner("FAR1"), "");
    EXPECT_FALSE(db().CheckControl("FAR1"));
}

TEST_F(ModelTest, TargetNumbersRunOutWithoutHanging)
{
    std::set<uint16_t> numbers;
    // There are 999 - 100 + 1 = 900 numbers. The set drops duplicates, so a size of 900 with 100
    // as lowest and 999 as highest means that each number was given exactly once.
    for (int i = 0; i < 900; ++i) {
        std::string callsign = "T" + FormatInt(i);
        Feed(callsign, Report(0.0, 0.0, 1000, 0, 0.0));
        numbers.insert(db().GetTargetNumber(callsign));
    }
    EXPECT_EQ(numbers.size(), 900u);
    EXPECT_EQ(*numbers.begin(), 100);
    EXPECT_EQ(*numbers.rbegin(), 999);

    // With no number free, the search must end and the target must still be taken in; 0 marks it
    // as having none.
    Feed("EXTRA", Report(0.0, 0.0, 1000, 0, 0.0));
    EXPECT_NE(db().FindAircraft("EXTRA"), nullptr);
    EXPECT_EQ(db().GetTargetNumber("EXTRA"), 0) << "the 901st target has no number";

    // The number is read before the removal, because afterwards the callsign answers 0.
    uint16_t freed = db().GetTargetNumber("T5");
    db().RemoveAircraft("T5", false);
    Feed("LATE", Report(0.0, 0.0, 1000, 0, 0.0));
    // Only one number is free at this point, so LATE must get exactly that one. EXTRA, which still
    // has none, does not take it first.
    EXPECT_EQ(db().GetTargetNumber("LATE"), freed);
}

TEST_F(ModelTest, TargetNumbersAndCallsignSearch)
{
    for (const char* callsign : {"AB1", "AB12", "XAB"})
        AddTarget(callsign);
    std::string number = FormatInt(db().GetTargetNumber("AB12"));
    // Only the exact number resolves to a callsign. If it were 457, then "0457" and "45" would
    // come back unchanged, as does text that is no number, so callers can pass whatever was typed.
    EXPECT_EQ(db().ResolveTargetNumber(number), "AB12");
    EXPECT_EQ(db().ResolveTargetNumber("0" + number), "0" + number);
    EXPECT_EQ(db().ResolveTargetNumber(number.substr(0, 2)), number.substr(0, 2));
    EXPECT_EQ(db().ResolveTargetNumber("ABC"), "ABC");

    // The search ignores case and finds the text anywhere in the callsign, which is why XAB is
    // included.
    EXPECT_EQ(db().MatchCallsigns("ab"), (std::vector<std::string>{"AB1", "AB12", "XAB"}));
    // A full match wins alone: AB12 also contains AB1 but is not returned, so an exact callsign is
    // never ambiguous.
    EXPECT_EQ(db().MatchCallsigns("AB1"), (std::vector<std::string>{"AB1"}));
    EXPECT_TRUE(db().MatchCallsigns("ZZ").empty());
}

TEST_F(ModelTest, OverlongCallsignsAreDropped)
{
    // Both sides of the limit are tested: 32 characters are dropped without creating a target, and
    // 31 are accepted.
    Feed(std::string(32, 'A'), Report(0.0, 0.0, 1000, 100, 0.0));
    EXPECT_EQ(db().Count(), 0u);
    Feed(std::string(31, 'A'), Report(0.0, 0.0, 1000, 100, 0.0));
    EXPECT_EQ(db().Count(), 1u);
}

TEST_F(ModelTest, LandedAircraftIsDroppedOnce)
{
    // Only the destination gets a point, which is enough for a landing: the departure LFPG stays
    // unknown in this test.
    display.namedPoints["EGLL"] = {0.0, 0.0};
    AddMyTarget("MINE1");
    AddTarget("OTHER1");
    db().OnTrackedBy("OTHER1", "LON_N_CTR");
    FlightPlan plan;
    plan.departure = "LFPG";
    plan.destination = "EGLL";
    db().OnFlightPlan("MINE1", plan);
    db().OnFlightPlan("OTHER1", plan);
    ClearRecords();

    // Each aircraft reports twice from the same spot, 2.9 from EGLL, at altitude 100 and speed 40.
    // The second round shows which effects repeat and which happen once.
    for (int i = 0; i < 2; ++i) {
        Feed("MINE1", Report(2.9, 0.0, 100, 40, 90.0));
        Feed("OTHER1", Report(2.9, 0.0, 100, 40, 90.0));
    }
    EXPECT_NEAR(db().GetDestinationDistance("MINE1"), 2.9, 1e-9);
    // The first report drops my track and clears its owner, so the second finds nothing left to
    // drop. OTHER1 lands too, but its track belongs to LON_N_CTR and is left alone.
    EXPECT_EQ(Sent("SendDropTrack"), (std::vector<Call>{{"SendDropTrack", {"MINE1"}}}));
    EXPECT_EQ(Sent("SendTextMessage"), (std::vector<Call>{{"SendTextMessage", {"FP", "MINE1 release"}}}));
    EXPECT_EQ(db().GetOwner("MINE1"), "");
    EXPECT_EQ(db().GetOwner("OTHER1"), "LON_N_CTR");
    // Unlike the drop, the removal of separation links repeats with each landed report and does
    // not depend on who owns the track: two aircraft and two rounds give four entries.
    EXPECT_EQ(display.sepLinksRemoved, (std::vector<std::string>{"MINE1", "OTHER1", "MINE1", "OTHER1"}));

    ClearRecords();
    // Same place and altitude as before, with only the speed raised from 40 to 50, so the speed
    // limit alone decides here.
    Feed("OTHER1", Report(2.9, 0.0, 100, 50, 90.0));
    AddTarget("NOPLAN", 100, 10);
    EXPECT_TRUE(display.sepLinksRemoved.empty()) << "50 knots is not landed; no plan never lands";
}

TEST_F(ModelTest, NearestVisibilityCentre)
{
    Feed("BAW1", Report(0.0, 0.0, 5000, 200, 90.0));
    // 361 is the answer when a target exists but there is no centre to measure to. The GHOST
    // values below, 45 and 1, are separate defaults for a callsign without a target.
    EXPECT_DOUBLE_EQ(db().GetNearestVisCenterDistance("BAW1"), 361.0) << "all centres unset";
    EXPECT_DOUBLE_EQ(db().GetNearestVisCenterBearing("GHOST"), 45.0);
    EXPECT_DOUBLE_EQ(db().GetNearestVisCenterDistance("GHOST"), 1.0);

    display.centres[1] = {2.0, 0.0};
    // This centre is 1.0 away and the other 2.0, so it wins although it has the higher index. It
    // lies straight below the target in y, so the bearing is 180. The unset slots must not count
    // as centres.
    display.centres[3] = {0.0, -1.0};
    // The same report is fed again after the centres change, so the check does not depend on the
    // getter noticing the change by itself.
    Feed("BAW1", Report(0.0, 0.0, 5000, 200, 90.0));
    EXPECT_DOUBLE_EQ(db().GetNearestVisCenterDistance("BAW1"), 1.0);
    EXPECT_DOUBLE_EQ(db().GetNearestVisCenterBearing("BAW1"), 180.0);

    // The scale changes which centre is nearest: 2.0 * 0.25 = 0.5 is now less than the 1.0 in
    // latitude, which is not scaled. The answer moves to the first centre, at bearing 90.
    SetLongitudeScale(0.25);
    Feed("BAW1", Report(0.0, 0.0, 5000, 200, 90.0));
    EXPECT_DOUBLE_EQ(db().GetNearestVisCenterDistance("BAW1"), 0.5) << "longitude differences are scaled";
    EXPECT_DOUBLE_EQ(db().GetNearestVisCenterBearing("BAW1"), 90.0);
}

}  // namespace
