// Flight plans, amendments and the coordination values.

#include "platform/DataFolder.h"
#include "tests/model/ModelTestSupport.h"

namespace {

using Call = ModelNetworkCall;
using test::ModelTest;

// Each call gives the same plan apart from the remarks; tests then change single fields. The fixed
// values matter to the expectations: EGLL and KJFK match the departure and arrival lists of the
// strip tests, B744 is the code looked up in the type data, and the route starts without a plus
// sign.
FlightPlan PlanWithRemarks(const std::string& remarks)
{
    FlightPlan plan;
    plan.flightRules = 'I';
    plan.aircraftType = "H/B744/F";
    plan.typeCode = "B744";
    plan.departure = "EGLL";
    plan.destination = "KJFK";
    plan.cruiseAltitude = "35000";
    plan.remarks = remarks;
    plan.route = "DVR UL9 KONAN";
    return plan;
}

TEST_F(ModelTest, ReceivedPlanGivesVoiceType)
{
    struct Row {
        const char* remarks;
        int32_t expected;
        const char* note;
    };
    // The rows run in this order on one aircraft. The last one expects text only just because the
    // row before it left that type, so moving rows changes the result.
    const Row rows[] = {
        {"/V/ PBN/A1", VoiceTypeVoice, "upper-case tag"},
        {"/t/ then /r/", VoiceTypeReceiveOnly, "/r/ wins over /t/"},
        {"TCAS /t/", VoiceTypeTextOnly, "text only"},
        {"NO TAG", VoiceTypeTextOnly, "no tag keeps the earlier type"},
    };
    AddTarget("BAW1");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        db().OnFlightPlan("BAW1", PlanWithRemarks(row.remarks));
        EXPECT_EQ(db().GetVoiceType("BAW1"), row.expected);
    }
}

TEST_F(ModelTest, ReceivedPlanIsStoredWithBlanksForTabs)
{
    AddTarget("BAW1");
    // With BAW1 in the editor, a received plan must also refresh the editor, which the count below
    // checks.
    tools.editorCallsign = "BAW1";
    FlightPlan plan = PlanWithRemarks("A\tB");
    plan.route = "DVR\tUL9";
    // Set on purpose: the stored plan must come back with the flag cleared, whatever the received
    // one says.
    plan.noPlan = true;
    db().OnFlightPlan("BAW1", plan);
    FlightPlan stored = db().GetFlightPlan("BAW1");
    EXPECT_FALSE(stored.noPlan);
    EXPECT_TRUE(db().HasFiledFlightPlan("BAW1"));
    EXPECT_EQ(stored.route, "DVR UL9");
    EXPECT_EQ(stored.remarks, "A B");
    EXPECT_EQ(tools.Count("ShowFlightPlanInEditor BAW1"), 1);
    EXPECT_EQ(tools.Count("OnFlightPlanRemarks BAW1 A B"), 1);

    // The same plan for a callsign without a target must not pass its remarks on.
    db().OnFlightPlan("NOTARGET", plan);
    EXPECT_EQ(tools.Count("OnFlightPlanRemarks NOTARGET A B"), 0) << "SELCAL looks only at targets";
}

TEST_F(ModelTest, WeightClassFromTheTypeData)
{
    test::TempDir folder;
    // Two rows share the code B744 and differ in the sixth column, H against M, so the test can
    // tell which of them the lookup takes.
    folder.Write("aircraft_info.dat", "B744\tBoeing\t747-400\t4\tJ\tH\t2000\t2500\tF\r\n"
                                      "B744\tBoeing\t747-400F\t4\tJ\tM\t2000\t2500\tF\r\n"
                                      "A320\tAirbus\tA320\t2\tJ\tM\t2500\t2500\tD\r\n");
    // The folder is needed just while the table loads. It is reset at once so that later tests do
    // not read from this temporary folder; the lookups below work from the loaded rows.
    SetDataFolder(folder.path());
    ASSERT_TRUE(db().LoadAircraftInfo());
    SetDataFolder("");
    AddTarget("BAW1");
    db().OnFlightPlan("BAW1", PlanWithRemarks(""));
    EXPECT_EQ(db().GetWeightClass("BAW1"), "H") << "the first row of the code";
    EXPECT_TRUE(db().IsHeavy("BAW1"));
    FlightPlan small = PlanWithRemarks("");
    small.typeCode = "A320";
    db().OnFlightPlan("BAW1", small);
    EXPECT_EQ(db().GetWeightClass("BAW1"), "M");
    EXPECT_FALSE(db().IsHeavy("BAW1"));
    // A code missing from the table must empty the class, not leave the M of the plan before.
    small.typeCode = "ZZZZ";
    db().OnFlightPlan("BAW1", small);
    EXPECT_EQ(db().GetWeightClass("BAW1"), "");
}

TEST_F(ModelTest, AutomaticDepartureStrips)
{
    profile.SetBool("AutoAddStripsDep", true);
    profile.SetStringList("DepartureFields", {"EGLL"});
    // The airport lies at the origin, so the north offset of a report is its distance from the
    // airport in nautical miles.
    display.namedPoints["EGLL"] = {0.0, 0.0};
    struct Row {
        const char* callsign;
        double northNm;
        int speed;
        const char* departure;
        bool strip;
        const char* note;
    };
    // The rows bracket the limits one at a time: 4.99 against 5.1 nm, and 40 against 51 kt.
    // UNKNOWN is near and slow enough and fails by its airport alone.
    const Row rows[] = {
        {"NEAR", 4.99, 40, "EGLL", true, "within 5 nm on the ground"},
        {"FAR", 5.1, 40, "EGLL", false, "beyond 5 nm"},
        {"UNKNOWN", 1.0, 40, "EGKK", false, "airport not listed"},
        {"AIRBORNE", 1.0, 51, "EGLL", false, "above 50 kt only arrivals count"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        // The report goes in before the plan, so position and speed are already known when the
        // plan's arrival decides about the strip.
        Feed(row.callsign, Report(row.northNm, 0.0, 0, row.speed, 0.0));
        FlightPlan plan = PlanWithRemarks("");
        plan.departure = row.departure;
        db().OnFlightPlan(row.callsign, plan);
        EXPECT_EQ(tools.Count(std::string("AddStrip ") + row.callsign), row.strip ? 1 : 0);
    }

    // Without the point there is no distance, and the -1 that stands for it must not pass as being
    // within 5 nm.
    display.namedPoints.clear();
    Feed("MISSING", Report(1.0, 0.0, 0, 10, 0.0));
    db().OnFlightPlan("MISSING", PlanWithRemarks(""));
    EXPECT_EQ(tools.Count("AddStrip MISSING"), 0) << "airport not in the sector: distance -1";
}

TEST_F(ModelTest, AutomaticArrivalStripOncePerPlan)
{
    profile.SetBool("AutoAddStripsDep", true);
    profile.SetStringList("ArrivalFields", {"KJFK"});
    // At 450 kt the aircraft is far above the 50 kt limit for departures, so its plan can count as
    // an arrival only.
    Feed("BAW1", Report(100.0, 0.0, 30000, 450, 0.0));
    db().OnFlightPlan("BAW1", PlanWithRemarks(""));
    EXPECT_EQ(tools.Count("AddStrip BAW1"), 0) << "arrivals need their own switch";

    profile.SetBool("AutoAddStripsArr", true);
    // The delivery with the switch off must not use up the one strip this plan may bring: the same
    // plan adds it now.
    db().OnFlightPlan("BAW1", PlanWithRemarks(""));
    EXPECT_EQ(tools.Count("AddStrip BAW1"), 1);
    // The recorder keeps earlier calls, so the count of 1 below means that the repeated plan added
    // no second strip.
    tools.DeleteStrip("BAW1");
    db().OnFlightPlan("BAW1", PlanWithRemarks(""));
    EXPECT_EQ(tools.Count("AddStrip BAW1"), 1) << "a strip the user removed does not come back for the same plan";
}

TEST_F(ModelTest, CruiseAltitudeAndRouteAmendments)
{
    AddMyTarget("BAW1");
    db().OnFlightPlan("BAW1", PlanWithRemarks(""));
    tools.editorCallsign = "BAW1";
    network.ClearCalls();

    // The first assignment puts a plus sign before the route; the second finds it there and adds
    // none.
    db().AssignCruiseAltitude("BAW1", 37000);
    db().AssignCruiseAltitude("BAW1", 39000);
    FlightPlan plan = db().GetFlightPlan("BAW1");
    EXPECT_EQ(plan.cruiseAltitude, "39000");
    EXPECT_EQ(plan.route, "+DVR UL9 KONAN") << "one amendment mark";
    EXPECT_EQ(Sent("SendFinalAltitude"), (std::vector<Call>{{"SendFinalAltitude", {"BAW1", "37000"}},
                                                            {"SendFinalAltitude", {"BAW1", "39000"}}}));
    EXPECT_EQ(db().GetCounters().cruiseAltitudesAssigned, 2);
    EXPECT_EQ(tools.Count("ShowFlightPlanInEditor BAW1"), 2);

    // The colon separates fields in a network line, so it becomes a blank in the stored text. A
    // new route gets its own mark even if it already begins with one: "+DCT:KONAN" is stored as
    // "++DCT KONAN". The change of remarks that follows leaves the route alone.
    db().AmendRoute("BAW1", "+DCT:KONAN");
    EXPECT_EQ(db().GetFlightPlan("BAW1").route, "++DCT KONAN");
    db().AmendRemarks("BAW1", "RMK:ONE");
    EXPECT_EQ(db().GetFlightPlan("BAW1").remarks, "RMK ONE");
    EXPECT_EQ(db().GetFlightPlan("BAW1").route, "++DCT KONAN");
    // Two altitudes, one route and one remarks change send a whole plan each.
    EXPECT_EQ(Sent("SendAmendedFlightPlan").size(), 4u);

    db().ShowStatistics();
    // The line is found by its position, so an info message shown earlier in this test, or a new
    // line ahead of it in the statistics, shifts the index.
    EXPECT_EQ(Infos()[5], "Flight Plans Amended: 1") << "cruise altitudes do not count as amendments";
}

TEST_F(ModelTest, EditorAmendmentSendsTheCruiseAltitudeInFeet)
{
    AddMyTarget("BAW1");
    struct Row {
        const char* cruise;
        const char* feet;
        const char* note;
    };
    // Only the value sent is converted: "FL350" is 350 times 100, so 35000 goes out while the plan
    // keeps "FL350". An empty altitude is sent as 0 and stays empty in the plan.
    const Row rows[] = {
        {"FL350", "35000", "a flight level is not 0 ft"},
        {"24000", "24000", "feet"},
        {"", "0", "none"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        // Cleared for each row, so that exactly one altitude call is expected per amendment.
        network.ClearCalls();
        FlightPlan plan = PlanWithRemarks("");
        plan.cruiseAltitude = row.cruise;
        plan.noPlan = true;
        db().AmendFlightPlan("BAW1", plan);
        EXPECT_FALSE(db().GetFlightPlan("BAW1").noPlan);
        EXPECT_EQ(Sent("SendFinalAltitude"), (std::vector<Call>{{"SendFinalAltitude", {"BAW1", row.feet}}}));
        EXPECT_EQ(db().GetFlightPlan("BAW1").cruiseAltitude, row.cruise) << "the plan is stored as given";
    }
}

TEST_F(ModelTest, RefusedChangesSendNothing)
{
    AddTarget("BAW1");
    // Another controller owns the track, which is why the six changes below are refused.
    db().OnTrackedBy("BAW1", "LON_N_CTR");
    // The tag makes the voice type differ from the text only set later; otherwise the last voice
    // check would prove nothing.
    db().OnFlightPlan("BAW1", PlanWithRemarks("/v/"));
    network.ClearCalls();
    display.Clear();
    db().SetScratchpad("BAW1", kMe, "HOLD", true);
    db().SetTemporaryAltitude("BAW1", kMe, 5000);
    db().AssignCruiseAltitude("BAW1", 5000);
    db().AmendRoute("BAW1", "DCT");
    db().AmendFlightPlan("BAW1", PlanWithRemarks(""));
    db().SetVoiceType("BAW1", kMe, VoiceTypeTextOnly);
    EXPECT_TRUE(network.Calls().empty()) << "not even the voice type";
    // One error for each of the six calls, so no refusal is silent and none is reported twice.
    EXPECT_EQ(Errors(), std::vector<std::string>(6, "Not your control."));
    EXPECT_EQ(db().GetScratchpad("BAW1"), "");
    EXPECT_EQ(db().GetTemporaryAltitude("BAW1"), 0);
    // After the refusal the voice type and the remarks disagree: the type has changed, but the tag
    // in the plan has not.
    EXPECT_EQ(db().GetVoiceType("BAW1"), VoiceTypeTextOnly) << "the voice type is kept here all the same";
    EXPECT_EQ(db().GetFlightPlan("BAW1").route, "DVR UL9 KONAN");
    EXPECT_EQ(db().GetFlightPlan("BAW1").remarks, "/v/");
}

TEST_F(ModelTest, MyBeaconCodeNeedsNoControlCheck)
{
    // The command line checks control before it sets a code; the database
    // itself sets mine on any aircraft, also one another controller tracks.
    controllers().SetPositionEntries(ParsePositionFile("South:-:129.425:S:S:LON:CTR:::4401:4407\n").entries);
    // 129425 kHz is the 129.425 of the position entry, which makes that entry mine and its range
    // 4401 to 4407 the source of automatic codes.
    tools.primaryFrequency = 129425;
    AddTarget("BAW1");
    db().OnTrackedBy("BAW1", "LON_N_CTR");
    ClearRecords();
    db().SetBeaconCode("BAW1", kMe, 1234);
    // -1 asks for an automatic code. No other aircraft holds 4401, so the first code of the range
    // is given, replacing 1234; both settings count.
    db().SetBeaconCode("BAW1", kMe, -1);
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(network.Calls(),
              (std::vector<Call>{{"SendBeaconCode", {"BAW1", "1234"}}, {"SendBeaconCode", {"BAW1", "4401"}}}));
    EXPECT_EQ(db().GetAssignedSquawk("BAW1"), 4401);
    EXPECT_TRUE(db().IsAutoAssignedSquawk("BAW1", 4401));
    EXPECT_EQ(db().GetCounters().squawksAssigned, 2);
    EXPECT_EQ(db().GetOwner("BAW1"), "LON_N_CTR");
}

TEST_F(ModelTest, ValuesFromOtherControllersAreStored)
{
    AddTarget("BAW1");
    db().OnTrackedBy("BAW1", "LON_E_CTR");
    ClearRecords();
    tools.editorCallsign = "BAW1";
    // The sender is neither me nor the owner of the track, LON_E_CTR, and the values are stored
    // all the same. Nothing is sent on, since they came from elsewhere.
    db().SetScratchpad("BAW1", "LON_N_CTR", "DCT", true);
    db().SetTemporaryAltitude("BAW1", "LON_N_CTR", 7000);
    db().SetBeaconCode("BAW1", "LON_N_CTR", 4512);
    db().SetVoiceType("BAW1", "LON_N_CTR", VoiceTypeReceiveOnly);
    EXPECT_EQ(db().GetScratchpad("BAW1"), "DCT");
    EXPECT_EQ(db().GetTemporaryAltitude("BAW1"), 7000);
    EXPECT_EQ(db().GetAssignedSquawk("BAW1"), 4512);
    EXPECT_EQ(db().GetVoiceType("BAW1"), VoiceTypeReceiveOnly);
    EXPECT_EQ(tools.Count("SetEditorSquawk 4512"), 1);
    EXPECT_EQ(tools.Count("ShowFlightPlanInEditor BAW1"), 1);
    EXPECT_TRUE(network.Calls().empty());
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ModelTest, MyValuesAreCountedAndSent)
{
    AddMyTarget("BAW1");
    ClearRecords();
    db().SetScratchpad("BAW1", kMe, "HOLD", false);
    db().SetTemporaryAltitude("BAW1", kMe, 6000);
    // The code goes out as a plain number, "123" without a leading zero. As it was given by hand
    // it is not marked as automatic.
    db().SetBeaconCode("BAW1", kMe, 123);
    EXPECT_EQ(network.Calls(), (std::vector<Call>{{"SendScratchpad", {"BAW1", "HOLD"}},
                                                   {"SendTempAltitude", {"BAW1", "6000"}},
                                                   {"SendBeaconCode", {"BAW1", "123"}}}));
    EXPECT_EQ(db().GetAssignedSquawk("BAW1"), 123);
    EXPECT_FALSE(db().IsAutoAssignedSquawk("BAW1", 123));
    EXPECT_EQ(tools.Count("ShowFlightInAircraftList BAW1"), 1);
    const PYMAircraftDB::Counters& counters = db().GetCounters();
    EXPECT_EQ(counters.scratchpadsAssigned, 1);
    EXPECT_EQ(counters.tempAltitudesAssigned, 1);
    EXPECT_EQ(counters.squawksAssigned, 1);
}

TEST_F(ModelTest, AutomaticCodeFromMyPosition)
{
    controllers().SetPositionEntries(ParsePositionFile("South:-:129.425:S:S:LON:CTR:::4401:4407\n").entries);
    tools.primaryFrequency = 129425;
    AddMyTarget("BAW1");
    AddTarget("AFR2", 10000);
    // AFR2 takes the first code of the range, so the automatic choice for BAW1 has to step on to
    // 4402.
    db().SetBeaconCode("AFR2", "LON_N_CTR", 4401);
    network.ClearCalls();
    db().SetBeaconCode("BAW1", kMe, -1);
    EXPECT_EQ(db().GetAssignedSquawk("BAW1"), 4402);
    EXPECT_TRUE(db().IsAutoAssignedSquawk("BAW1", 4402));
    EXPECT_EQ(network.Calls(), (std::vector<Call>{{"SendBeaconCode", {"BAW1", "4402"}}}));
}

TEST_F(ModelTest, VoiceTypeRewritesTheRemarks)
{
    struct Row {
        const char* remarks;
        int32_t type;
        const char* expected;
        std::vector<Call> letters;
        const char* note;
    };
    // Old tags are cut out with the blanks around them left in place, then the new tag goes to the
    // very front. "A /r/ B /T/" becomes "A  B " and then "/v/A  B ". The slash in PBN/A1 is no tag
    // and stays.
    const Row rows[] = {
        {"/V/ PBN/A1", VoiceTypeReceiveOnly, "/r/ PBN/A1", {{"SendVoiceType", {"BAW1", "r"}}}, "upper-case tag replaced"},
        {"A /r/ B /T/", VoiceTypeVoice, "/v/A  B ", {{"SendVoiceType", {"BAW1", "v"}}}, "every tag removed"},
        {"/v/ PBN/A1", VoiceTypeNone, "// PBN/A1", {}, "no letter: an empty tag, nothing broadcast"},
        {"PBN/A1", 7, "//PBN/A1", {}, "an unknown type has no letter either"},
    };
    AddMyTarget("BAW1");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        // The plan comes in anew for each row and the calls are cleared after it, so just the
        // traffic of the voice change is checked.
        db().OnFlightPlan("BAW1", PlanWithRemarks(row.remarks));
        network.ClearCalls();
        db().SetVoiceType("BAW1", kMe, row.type);
        EXPECT_EQ(db().GetFlightPlan("BAW1").remarks, row.expected);
        EXPECT_EQ(db().GetVoiceType("BAW1"), row.type);
        EXPECT_EQ(Sent("SendVoiceType"), row.letters);
        // This must be an assertion, as the next line follows the pointer to the last amended
        // plan.
        ASSERT_EQ(Sent("SendAmendedFlightPlan").size(), 1u);
        EXPECT_EQ(network.LastAmendedPlan()->remarks, row.expected);
    }

    // AFR2 never received a plan, so the letter is broadcast but no amended plan is sent.
    AddMyTarget("AFR2");
    network.ClearCalls();
    db().SetVoiceType("AFR2", kMe, VoiceTypeTextOnly);
    EXPECT_TRUE(db().GetFlightPlan("AFR2").noPlan) << "the placeholder is not amended";
    EXPECT_EQ(network.Calls(), (std::vector<Call>{{"SendVoiceType", {"AFR2", "t"}}}));
    EXPECT_EQ(db().GetVoiceType("AFR2"), VoiceTypeTextOnly);
}

}  // namespace
