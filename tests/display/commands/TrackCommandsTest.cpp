// Track, coordination and strip commands on the loopback peer, one after the
// other as a controller would type them: the exact packets EDDF_APP sends,
// its radio-history lines and the calls that reach the windows; then every
// refusal.
#include <algorithm>

#include <gtest/gtest.h>

#include "net/PYMNetworkManager.h"
#include "tests/display/commands/CommandTestSupport.h"

namespace {

using test::Lines;

// A row's condition is what must have happened before the records are taken.
using Row = test::CommandRow;

// Rows share one connection and one aircraft list, so tracks, offers and plan changes carry over
// from row to row; the order of a table is part of what it tests.
class TrackCommandsTest : public test::CommandsTest {
protected:
    // Compares whole lines at the other end of the connection. It asks for the received lines anew
    // on each call, so it can serve as a condition that is awaited.
    bool PeerReceived(const std::string& line)
    {
        const Lines received = test::ReceivedLines(*peer, 1);
        return std::find(received.begin(), received.end(), line) != received.end();
    }

    // Hides the base method and fixes its mode: a row's condition is awaited first, and only then
    // are packets, history and calls compared. Rows whose outcome depends on an answer over the
    // network would otherwise be compared too early.
    void RunRows(const std::vector<Row>& rows) { CommandsTest::RunRows(rows, test::RowCondition::AwaitedBefore); }
};

// BAW1 is tracked, amended, offered, taken back and dropped, then tracked again together with BAW2
// so that .transfer has two tracks to offer. The deletions come last, since DLH3 is gone
// afterwards.
TEST_F(TrackCommandsTest, EveryCommandSendsItsPackets)
{
    ASSERT_NO_FATAL_FAILURE(ConnectBoth());
    const std::string badCode = "Error: Invalid code. Must be four digits from 0 to 7, or V, R or T for the voice type.";
    // These fields come back in the $AM packets of the table, so a change here changes the lines
    // expected there.
    FlightPlan plan;
    plan.flightRules = 'I';
    plan.aircraftType = "B744";
    plan.departure = "EGLL";
    plan.destination = "EDDF";
    // Differs from the 35000 that .qz sets, so the later packets show that the new altitude was
    // stored.
    plan.cruiseAltitude = "33000";
    plan.route = "DVR UL9";
    me->aircraft->OnFlightPlan("BAW1", plan);

    // Altitudes are typed in hundreds of feet: 350 is sent as 35000 and 240 as 24000. .qz also
    // changes the stored plan, so the $AM packets of the .qb rows repeat 35000. A voice letter
    // goes into the remarks and replaces the one before it, /v/ then /r/ then /t/. While a handoff
    // is on offer, .qt takes the offer back instead of starting a track. The two .ss rows with
    // conditions wait for the GET line to reach the peer and for the error to reach the display.
    const std::vector<Row> rows = {
        {".qt BAW1", {"$CQEDDF_APP:@94835:IT:BAW1"}, {}, {}, "start a track"},
        {".qz 350 {#BAW1}",
         {"$AMEDDF_APP:SERVER:BAW1:I:B744:0:EGLL:0:0:35000:EDDF:0:0:0:0:NONE::+DVR UL9",
          "$CQEDDF_APP:@94835:FA:BAW1:35000"},
         {}, {}, "cruise altitude by target number"},
        {".qq 240 baw1", {"$CQEDDF_APP:@94835:TA:BAW1:24000"}, {}, {}, "temporary altitude"},
        {".qq BAW1", {"$CQEDDF_APP:@94835:TA:BAW1:0"}, {}, {}, "temporary altitude cleared"},
        {".qb 4521 BAW1", {"$CQEDDF_APP:@94835:BC:BAW1:4521", "#TMEDDF_APP:FP:BAW1 SET 4521"}, {}, {}, "code"},
        {".qb V BAW1",
         {"$AMEDDF_APP:SERVER:BAW1:I:B744:0:EGLL:0:0:35000:EDDF:0:0:0:0:NONE:/v/:+DVR UL9",
          "$CQEDDF_APP:@94835:VT:BAW1:v"},
         {}, {}, "voice, the letter lower-cased"},
        {".qb r BAW1",
         {"$AMEDDF_APP:SERVER:BAW1:I:B744:0:EGLL:0:0:35000:EDDF:0:0:0:0:NONE:/r/:+DVR UL9",
          "$CQEDDF_APP:@94835:VT:BAW1:r"},
         {}, {}, "receive only"},
        {".qb t BAW1",
         {"$AMEDDF_APP:SERVER:BAW1:I:B744:0:EGLL:0:0:35000:EDDF:0:0:0:0:NONE:/t/:+DVR UL9",
          "$CQEDDF_APP:@94835:VT:BAW1:t"},
         {}, {}, "text only"},
        {".qb 452 BAW1", {}, {badCode}, {}, "a code of three digits is refused"},
        {".qb 4529 BAW1", {}, {badCode}, {}, "a code with a digit that is not octal is refused"},
        {".qb BAW1", {"$CQEDDF_APP:@94835:BC:BAW1:1000", "#TMEDDF_APP:FP:BAW1 SET 1000"}, {}, {},
         "an automatic code"},
        {".qs RW25 BAW1 extra", {"$CQEDDF_APP:@94835:SC:BAW1:RW25"}, {}, {}, "scratchpad, extra words ignored"},
        {".qs A:B BAW1", {"$CQEDDF_APP:@94835:SC:BAW1:A B"}, {}, {}, "a ':' never reaches the packet"},
        {".qs BAW1", {"$CQEDDF_APP:@94835:SC:BAW1:"}, {}, {}, "scratchpad cleared"},
        {".qp {B} BAW1", {"#PCEDDF_APP:EDDF_TWR:CCP:PT:BAW1"}, {"Pointout sent: EDDF_TWR->BAW1"}, {}, "pointout"},
        {".qp BAW1", {}, {}, {"scope1|ToggleFullDataBlock|BAW1"}, "full data block"},
        {".qx {B} BAW1", {"$HOEDDF_APP:EDDF_TWR:BAW1"}, {}, {"host|ShowControllerInfo|EDDF_TWR"}, "handoff"},
        {".qt BAW1", {"#PCEDDF_APP:EDDF_TWR:CCP:HC:BAW1"}, {}, {}, "my offer taken back"},
        {".qx /ok BAW1", {"$CQEDDF_APP:@94835:WH:BAW1"}, {"Attempting to force drop track on BAW1."}, {}, "who has"},
        {".own baw1", {}, {"BAW1 is owned by EDDF_APP."}, {}, "owner"},
        {".qx BAW1", {"$CQEDDF_APP:@94835:DR:BAW1", "#TMEDDF_APP:FP:BAW1 release"}, {}, {}, "drop"},
        {".own BAW1", {}, {"BAW1 is not owned by any known controller."}, {}, "no owner"},
        {".qt BAW1", {"$CQEDDF_APP:@94835:IT:BAW1"}, {}, {}, "track again"},
        {".qt BAW2", {"$CQEDDF_APP:@94835:IT:BAW2"}, {}, {}, "a second track"},
        {".transfer {B}", {"$HOEDDF_APP:EDDF_TWR:BAW1", "$HOEDDF_APP:EDDF_TWR:BAW2"}, {},
         {"host|ShowControllerInfo|EDDF_TWR"}, "every track offered"},
        {".ss BAW1", {"$CQEDDF_APP:SERVER:FP:BAW1", "#TMEDDF_APP:FP:BAW1 GET"}, {},
         {"host|SetLastFlightPlanRequest|BAW1", "host|ShowFlightPlanEditor|BAW1", "host|ActivateMainWindow"},
         "flight plan request: the server's plan arrives", [this] { return PeerReceived("#TMEDDF_APP:FP:BAW1 GET"); }},
        {".ss BAW2", {"$CQEDDF_APP:SERVER:FP:BAW2"}, {"Error: No flightplan"},
         {"host|SetLastFlightPlanRequest|BAW2", "host|ShowFlightPlanEditor|BAW2", "host|ActivateMainWindow"},
         "no plan for the aircraft asked for", [this] { return me->display.Has("error|No flightplan"); }},
        {".ss", {}, {}, {"host|HideFlightPlanEditor"}, "editor hidden"},
        {".ss {B} BAW1", {"#PCEDDF_APP:EDDF_TWR:CCP:ST:BAW1:1"}, {"Flight strip for BAW1 pushed to EDDF_TWR."},
         {"host|PushStrip|BAW1|EDDF_TWR"}, "strip push"},
        {".strip baw9", {}, {}, {"host|AddStrip|BAW9"}, "strip"},
        {".sep  Arrivals   north ", {}, {}, {"host|AddStripSeparator|Arrivals north |0"}, "separator label"},
        {".delstrip baw9", {}, {}, {"host|DeleteStrip|baw9"}, "strip deleted, passed as typed"},
        {".nostrips", {}, {}, {"host|ClearStrips"}, "every strip"},
        {".deletetarget baw2", {}, {"Error: Target not deleted: it is tracked by you."}, {},
         "a target I track is kept, and the line says so"},
        {".deletetarget nobody", {}, {"Error: Aircraft not found."}, {}, "no such target: nothing deleted"},
        {".deletetarget dlh3", {}, {"Target deleted."}, {}, "another controller's target goes"},
        {".silence", {}, {}, {}, "no alert pending"},
    };
    RunRows(rows);
    // The amendment has to change the plan held here as well as go out in a packet.
    EXPECT_EQ(me->aircraft->GetFlightPlan("BAW1").cruiseAltitude, "35000");
    // Two earlier rows set a scratchpad, so the empty value is the work of the last .qs row.
    EXPECT_EQ(me->aircraft->GetScratchpad("BAW1"), "");
    // The refused deletion must leave the tracked aircraft in the list, while the callsign typed
    // as dlh3 must have removed DLH3.
    EXPECT_TRUE(me->aircraft->AircraftExists("BAW2"));
    EXPECT_FALSE(me->aircraft->AircraftExists("DLH3"));
}

// The table needs a connection, a track of my own and a track of another controller. The later
// steps first show the editor and then take the controller status away, which the observer rows at
// the end require.
TEST_F(TrackCommandsTest, RefusalsAndIgnoredForms)
{
    ASSERT_NO_FATAL_FAILURE(ConnectBoth());
    // With BAW1 under my control, the altitude rows fail on the altitude and not with "Not your
    // control."
    Run(".qt BAW1");
    // Discards the packet of the track just started; the first row expects no packets and would
    // otherwise find this one.
    TakePackets();
    // The limits stand for 100 to 99900 feet. Words, negative numbers and a number too large to
    // hold get the same line as 0 and 1000.
    const std::string badAltitude = "Error: Invalid altitude. Must be between 1 and 999 hundreds of feet.";

    // No row sends a packet, and several settle the order of the checks. ".qb 45 DLH3" has both a
    // bad code and a foreign track, and the track is what gets reported. ".delstrip baw7" does
    // call the window, because the window is what finds that there is no such strip.
    const std::vector<Row> rows = {
        {".qp ZZZ BAW1", {}, {"Error: Controller not found."}, {}, "pointout to nobody"},
        {".qp", {}, {"Error: Must specify callsign."}, {}, "no argument"},
        {".qp {B} BAW1 X", {}, {"Error: Too many parameters."}, {}, "three arguments"},
        {".qt", {}, {"Error: Must specify callsign."}, {}, "no aircraft"},
        {".qt DLH3", {}, {"Error: Not your control."}, {}, "another controller's track"},
        {".qx ZZZ BAW1", {}, {"Error: Controller not found."}, {}, "handoff to nobody"},
        {".qx {B} BAW1 X", {}, {"Error: Too many parameters."}, {}, "three arguments"},
        {".qz 350", {}, {"Error: Not enough parameters."}, {}, "altitude without aircraft"},
        {".qz 350 BAW1 X", {}, {"Error: Not enough parameters."}, {}, "three arguments"},
        {".qz 0 BAW1", {}, {badAltitude}, {}, "altitude 0"},
        {".qz FL350 BAW1", {}, {badAltitude}, {}, "not a number"},
        {".qz -10 BAW1", {}, {badAltitude}, {}, "negative altitude"},
        {".qz 1000 BAW1", {}, {badAltitude}, {}, "too high"},
        {".qz 99999999999 BAW1", {}, {badAltitude}, {}, "beyond any number"},
        {".qq 0 BAW1", {}, {badAltitude}, {}, "temporary altitude 0"},
        {".qq -1 BAW1", {}, {badAltitude}, {}, "negative temporary altitude"},
        {".qq 1000 BAW1", {}, {badAltitude}, {}, "temporary altitude too high"},
        {".qq", {}, {"Error: Must specify callsign."}, {}, "no argument"},
        {".qq 1 2 3", {}, {"Error: Too many parameters."}, {}, "three arguments"},
        {".qb 4521 DLH3", {}, {"Error: Not your control."}, {}, "code for another's track"},
        {".qb 45 DLH3", {}, {"Error: Not your control."}, {}, "the control check comes first"},
        {".qb DLH3", {}, {"Error: Not your control."}, {}, "automatic code for another's track"},
        {".qb 4521 NOPE", {}, {"Error: Aircraft not found."}, {}, "no such aircraft"},
        {".qb", {}, {"Error: Must specify callsign."}, {}, "no argument"},
        {".qb 1 2 3", {}, {"Error: Too many parameters."}, {}, "three arguments"},
        {".qs RW25 DLH3", {}, {"Error: Not your control."}, {}, "scratchpad of another's track"},
        {".qs", {}, {"Error: Must specify callsign."}, {}, "no argument"},
        {".ss ZZZ BAW1", {}, {"Error: Controller not found."}, {}, "strip push to nobody"},
        {".ss {B} BAW1 X", {}, {"Error: Too many parameters."}, {}, "three arguments"},
        {".ss BA:W1", {}, {"Error: Callsign may hold only the letters A to Z, digits, '_' and '-'."}, {},
         "no flight plan request for a callsign with a colon"},
        {".qx /ok BA:W1", {}, {"Error: Callsign may hold only the letters A to Z, digits, '_' and '-'."}, {},
         "no forced drop for it either"},
        {".am", {}, {"Error: Not enough parameters."}, {}, "no amendment"},
        {".am RTE", {}, {"Error: Not enough parameters."}, {}, "no route"},
        {".am ALT 350", {}, {"Error: Amendment command not supported. Please use flight strip window."}, {},
         "only routes"},
        {".am rte DCT EDDF", {}, {"Error: No flight plan selected."}, {}, "editor hidden"},
        {".transfer ZZZ", {}, {"Error: Controller not found."}, {}, "transfer to nobody"},
        {".transfer", {}, {"Error: Not enough parameters."}, {}, "no argument"},
        {".own", {}, {"Error: Must specify a single callsign."}, {}, "no callsign"},
        {".own BAW1 BAW2", {}, {"Error: Must specify a single callsign."}, {}, "two callsigns"},
        {".own NOPE", {}, {"Error: Aircraft not found."}, {}, "no such aircraft"},
        {".deletetarget", {}, {"Error: Must specify aircraft callsign."}, {}, "no callsign"},
        {".strip", {}, {"Error: Must specify callsign."}, {}, "no callsign"},
        {".sep", {}, {"Error: Must specify at least one separator label."}, {}, "no label"},
        {".delstrip", {}, {"Error: Must specify a single callsign."}, {}, "no callsign"},
        {".delstrip BAW1 BAW2", {}, {"Error: Must specify a single callsign."}, {}, "two callsigns"},
        {".delstrip baw7", {}, {"Error: Flight strip not found for specified callsign."}, {"host|DeleteStrip|baw7"},
         "no such strip"},
    };
    RunRows(rows);

    // With the editor showing BAW1 the route goes out.
    host->editorCallsign = "BAW1";
    // Needed for the amendment: with the editor hidden, the table above got "No flight plan
    // selected." for the same kind of command.
    host->editorVisible = true;
    // This test files no plan for BAW1, so the packet carries ZZZZ, NONE and 0 around the new
    // route. The route follows the '+' with its double blank collapsed.
    RunRows({{".am rte DCT  EDDF", {"$AMEDDF_APP:SERVER:BAW1:I:ZZZZ:0:NONE:0:0:0:NONE:0:0:0:0:NONE::+DCT EDDF"}, {}, {},
              "route amended"}});

    // The server no longer takes EDDF_APP as a controller.
    ASSERT_TRUE(test::Deliver(*me, *peer, 1, "$CRSERVER:EDDF_APP:ATC:N:EDDF_APP"));
    // Ends the test if the status was not lost, since the rows below would then meet an ordinary
    // controller.
    ASSERT_FALSE(me->manager->IsValidAtc());
    // ".qp ZZZ BAW1" answered "Controller not found." in the first table; now the missing status
    // is reported before the name is looked up. .ss does it the other way round, so its unknown
    // controller is still reported first.
    RunRows({
        {".qp {B} BAW1", {}, {"Error: Invalid control."}, {}, "observer's pointout"},
        {".qp ZZZ BAW1", {}, {"Error: Invalid control."}, {}, "the control check comes before the lookup"},
        {".ss ZZZ BAW1", {}, {"Error: Controller not found."}, {}, "the lookup comes before the control check"},
        {".ss {B} BAW1", {}, {"Error: Not valid control."}, {}, "observer's strip push"},
        {".qt BAW2", {}, {"Error: Invalid control."}, {}, "observer's track"},
    });
}

// Builds a real conflict from two position reports, so that .silence has an alert to end. The
// command table above covers the case with none pending.
TEST_F(TrackCommandsTest, SilenceStopsAPendingConflictAlert)
{
    ASSERT_NO_FATAL_FAILURE(ConnectBoth());
    me->profile.SetString("SoundConflict", "conflict.wav");
    // The two targets below are at the same altitude and 0.001 degrees apart in latitude and in
    // longitude, far inside both minima.
    me->profile.SetInt("CALateralMin", 5);
    me->profile.SetInt("CAVerticalMin", 1000);
    Run(".qt BAW1");
    ASSERT_NO_FATAL_FAILURE(AddTarget("@N:CON1:3001:1:50.031:8.571:5000:250:0:0"));
    // Moves BAW1 next to CON1. The report arrives over the connection, so its effect has to be
    // awaited.
    ASSERT_TRUE(peer->Send(0, "@N:BAW1:1200:1:50.032:8.572:5000:250:0:0"));
    // Must be fatal: without a pending alert the last check would pass even if .silence did
    // nothing.
    ASSERT_TRUE(Settle([&] { return me->aircraft->IsAlertPending(); }));
    Run(".silence");
    EXPECT_FALSE(me->aircraft->IsAlertPending());
}

}  // namespace
