// Every sender of the network manager against the loopback peer: the exact
// lines the peer receives for each call, the ones that send nothing, and the
// ATIS reply in its two forms.
#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "model/FlightPlan.h"
#include "net/PYMNetworkManager.h"
#include "tests/net/ManagerWorld.h"

namespace {

using Lines = std::vector<std::string>;

// Drives a real client through a login to the peer, then calls one sender after another and
// compares what arrives line by line. Each test first runs SetUpClient, except the one without a
// connection, and then empties the collected lines and the display so that leftovers from the
// setup do not count. The table tests share one client across their rows, so a row that changes a
// setting a later row relies on has to put it back. The long-line tests also check the display,
// where a shortened or refused line is reported to the user.
class ManagerSendersTest : public test::ManagerTest {
protected:
    // A client logged in to the peer as valid ATC, with BAW1 on its scope
    // carrying values other controllers set, and BAW2 with none.
    void SetUpClient()
    {
        peer = test::StartPeer();
        ASSERT_TRUE(peer);
        client = std::make_unique<test::ManagerWorld>("EDDF_APP");
        client->ConnectTo(*peer);
        // Two things are awaited because they are separate conditions: the ATC status and the
        // ATCINFO capability. Going on after the first alone could let a test run before the
        // capability is known.
        ASSERT_TRUE(test::TickUntil({client.get()}, [&] {
            return client->manager->IsValidAtc() && client->manager->GetServerCapability("ATCINFO") == "1";
        }));
        ASSERT_TRUE(test::Deliver(*client, *peer, 1, "%LON_CTR:27500:6:300:5:51.5:-0.1:0"));
        // BAW1 squawks 1200 here, while the code assigned below is 123. The two differ on purpose,
        // so a sender that reports the wrong one shows up in the track-state row.
        ASSERT_TRUE(test::Deliver(*client, *peer, 1, "@N:BAW1:1200:1:50.1:8.6:5000:250:0:0"));
        ASSERT_TRUE(test::Deliver(*client, *peer, 1, "@N:BAW2:2000:1:50.2:8.7:6000:260:0:0"));
        // LON_CTR is named as the one who sets these four values, so they stand in the model as
        // another controller's entries. BAW2 gets none of them, which gives the track-state rows
        // their empty case.
        client->aircraft->SetBeaconCode("BAW1", "LON_CTR", 123);
        client->aircraft->SetTemporaryAltitude("BAW1", "LON_CTR", 5000);
        client->aircraft->SetVoiceType("BAW1", "LON_CTR", VoiceTypeReceiveOnly);
        client->aircraft->SetScratchpad("BAW1", "LON_CTR", "RW25", false);
        // Two frequencies, so that the radio rows show how several are joined. Each goes out
        // without its leading 1: 118500 becomes @18500 and 119000 becomes @19000, with & between
        // them.
        client->tools.transmit = {118500, 119000};
        sent = std::make_unique<test::SentLines>(*client, *peer, 1);
    }

    // Members are destroyed in reverse order, so the line collector goes first, then the client it
    // was built on, and the peer last. Keep this order when adding members.
    std::unique_ptr<test::PeerProcess> peer;
    std::unique_ptr<test::ManagerWorld> client;
    std::unique_ptr<test::SentLines> sent;
};

// One call and its complete result. The call also receives the world, so that a row can change the
// profile or the tools around the sender.
struct SenderRow {
    std::function<void(PYMNetworkManager&, test::ManagerWorld&)> call;
    // An empty list is a check too: it demands that the call sends nothing at all.
    Lines lines;  // what the peer receives, in order
    const char* note;
};

TEST_F(ManagerSendersTest, EverySenderSendsItsExactLines)
{
    // The ping row compares with a time read once before the loop, so the clock has to stand still
    // while the rows run. It is set up before the client for the same reason.
    test::ScopedManualClock clock;  // the ping's time
    ASSERT_NO_FATAL_FAILURE(SetUpClient());
    // Guards the premise of the track-state row: without an assigned code of 123 the expected 0123
    // would mean nothing.
    ASSERT_EQ(client->aircraft->GetAssignedSquawk("BAW1"), 123);

    // The sparse plan. Its line shows each substitute: the empty type becomes ZZZZ, empty airports
    // become NONE, the empty altitude becomes 0, and the speed of -5 and the -1 hours both become
    // 0. The colon in the remarks becomes a blank, since it would otherwise open a new field. The
    // empty route stays empty, so the line ends in a colon.
    FlightPlan amended;
    amended.flightRules = 'I';
    amended.trueAirspeed = -5;
    amended.estimatedDeparture = 1200;
    amended.hoursEnroute = -1;
    amended.remarks = "PBN:A1 /v/";
    amended.route = "";
    // The filled plan. The line carries aircraftType, H/B744/F, and not typeCode. The remarks are
    // left unset and, unlike airports, get no substitute, hence the two colons in a row before the
    // route. The route keeps its leading plus sign.
    FlightPlan full;
    full.flightRules = 'V';
    full.aircraftType = "H/B744/F";
    full.typeCode = "B744";
    full.trueAirspeed = 480;
    full.departure = "EGLL";
    full.cruiseAltitude = "35000";
    full.destination = "EDDF";
    full.alternate = "EDDM";
    full.hoursEnroute = 1;
    full.minutesEnroute = 30;
    full.route = "+DVR UL9 KONAN";
    const std::string now = std::to_string(clock.clock().WallSeconds());

    using M = PYMNetworkManager;
    using W = test::ManagerWorld;
    // The order of the rows matters. The rows that send a scratchpad, code 7700 and altitude -500
    // come before the track-state row, which still expects RW25, 0123 and 5000: those senders
    // write to the network and leave the model's values alone. The track-state row also shows that
    // a missing code drops its BC line, while a missing altitude, voice type or scratchpad still
    // sends a line with 0 or nothing in it.
    const SenderRow rows[] = {
        {[](M& m, W&) { m.SendHandoffOffer("BAW1", "LON_CTR"); }, {"$HOEDDF_APP:LON_CTR:BAW1"}, "handoff offer"},
        {[](M& m, W&) { m.SendHandoffAccept("BAW1", "LON_CTR"); },
         {"$HAEDDF_APP:LON_CTR:BAW1", "$CQEDDF_APP:@94835:HT:BAW1:LON_CTR"},
         "handoff accept: the answer, then the broadcast"},
        {[](M& m, W&) { m.SendHandoffCancel("BAW1", "LON_CTR"); }, {"#PCEDDF_APP:LON_CTR:CCP:HC:BAW1"},
         "handoff cancel"},
        {[](M& m, W&) { m.SendInitiateTrack("BAW1"); }, {"$CQEDDF_APP:@94835:IT:BAW1"}, "initiate track"},
        {[](M& m, W&) { m.SendDropTrack("BAW1"); }, {"$CQEDDF_APP:@94835:DR:BAW1"}, "drop track"},
        {[](M& m, W&) { m.SendWhoHas("BAW1"); }, {"$CQEDDF_APP:@94835:WH:BAW1"}, "who has"},
        {[](M& m, W&) { m.SendPointOut("BAW1", "LON_CTR"); }, {"#PCEDDF_APP:LON_CTR:CCP:PT:BAW1"}, "point out"},
        {[](M& m, W&) { m.SendScratchpad("BAW1", "RW25 DCT"); }, {"$CQEDDF_APP:@94835:SC:BAW1:RW25 DCT"},
         "scratchpad"},
        {[](M& m, W&) { m.SendVoiceType("BAW1", "V"); }, {"$CQEDDF_APP:@94835:VT:BAW1:v"},
         "voice type, lower-cased"},
        {[](M& m, W&) { m.SendBeaconCode("BAW1", 123); },
         {"$CQEDDF_APP:@94835:BC:BAW1:0123", "#TMEDDF_APP:FP:BAW1 SET 0123"},
         "beacon code with four digits, and the note to the plan service"},
        {[](M& m, W&) { m.SendBeaconCode("BAW1", 7700); },
         {"$CQEDDF_APP:@94835:BC:BAW1:7700", "#TMEDDF_APP:FP:BAW1 SET 7700"}, "emergency code"},
        {[](M& m, W&) { m.SendBeaconCode("BAW1", 10000); }, {}, "a code above 9999 sends nothing"},
        {[](M& m, W&) { m.SendBeaconCode("BAW1", -1); }, {}, "a negative code sends nothing"},
        {[](M& m, W&) { m.SendFinalAltitude("BAW1", 35000); }, {"$CQEDDF_APP:@94835:FA:BAW1:35000"},
         "final altitude"},
        {[](M& m, W&) { m.SendTempAltitude("BAW1", -500); }, {"$CQEDDF_APP:@94835:TA:BAW1:-500"},
         "temporary altitude"},
        {[](M& m, W&) { m.SendTrackState("BAW1", "LON_CTR"); },
         {"#PCEDDF_APP:LON_CTR:CCP:IH:BAW1", "#PCEDDF_APP:LON_CTR:CCP:TA:BAW1:5000", "#PCEDDF_APP:LON_CTR:CCP:VT:BAW1:r",
          "#PCEDDF_APP:LON_CTR:CCP:BC:BAW1:0123", "#PCEDDF_APP:LON_CTR:CCP:SC:BAW1:RW25"},
         "who-has answer: the assigned code 0123, not the squawked 1200"},
        {[](M& m, W&) { m.SendTrackState("BAW2", "LON_CTR"); },
         {"#PCEDDF_APP:LON_CTR:CCP:IH:BAW2", "#PCEDDF_APP:LON_CTR:CCP:TA:BAW2:0", "#PCEDDF_APP:LON_CTR:CCP:VT:BAW2:",
          "#PCEDDF_APP:LON_CTR:CCP:SC:BAW2:"},
         "who-has answer without an assigned code, voice type or scratchpad"},
        {[](M& m, W&) { m.SendTrackState("NOPE1", "LON_CTR"); }, {}, "who-has answer for no target"},
        {[](M& m, W&) { m.RequestFlightPlan("BAW1"); }, {"$CQEDDF_APP:SERVER:FP:BAW1"}, "flight plan request"},
        {[&](M& m, W&) { m.SendAmendedFlightPlan("BAW1", amended); },
         {"$AMEDDF_APP:SERVER:BAW1:I:ZZZZ:0:NONE:1200:0:0:NONE:0:0:0:0:NONE:PBN A1 /v/:"},
         "amendment: placeholders, no negative numbers, no colon in the remarks"},
        {[&](M& m, W&) { m.SendAmendedFlightPlan("BAW2", full); },
         {"$AMEDDF_APP:SERVER:BAW2:V:H/B744/F:480:EGLL:0:0:35000:EDDF:1:30:0:0:EDDM::+DVR UL9 KONAN"},
         "amendment of a full plan"},
        {[](M& m, W&) { m.SendStripPush("BAW1", "LON_CTR", 2, {"FL350", "RW25:L", ""}); },
         {"#PCEDDF_APP:LON_CTR:CCP:ST:BAW1:2:FL350:RW25 L:"}, "strip push, colons of annotations as blanks"},
        {[](M& m, W&) { m.RequestFrequency("LON_CTR"); }, {"$CQEDDF_APP:LON_CTR:C?"}, "frequency query"},
        {[](M& m, W&) { m.RequestInfo("LON_CTR"); }, {"$CQEDDF_APP:LON_CTR:INF"}, "information query"},
        {[](M& m, W&) { m.RequestAtis("LON_CTR"); }, {"$CQEDDF_APP:LON_CTR:ATIS"}, "ATIS query"},
        {[](M& m, W&) { m.RequestRealName("LON_CTR"); }, {"$CQEDDF_APP:LON_CTR:RN"}, "real-name query"},
        {[](M& m, W&) { m.RequestAtcValidity("LON_CTR"); }, {"$CQEDDF_APP:SERVER:ATC:LON_CTR"}, "ATC validity"},
        {[](M& m, W&) { m.RequestMetar("EDDF"); }, {"$AXEDDF_APP:SERVER:METAR:EDDF"}, "METAR request"},
        {[](M& m, W&) { m.RequestPlaneInfo("BAW1"); }, {"#SBEDDF_APP:BAW1:PIR"}, "plane information request"},
        {[](M& m, W&) { m.SendStatusQuery("LON_CTR"); }, {"#PCEDDF_APP:LON_CTR:CCP:ID"}, "status query"},
        {[](M& m, W&) { m.SendPing("LON_CTR"); }, {"$PIEDDF_APP:LON_CTR:" + now}, "ping with the time"},
        {[](M& m, W&) { EXPECT_FALSE(m.SendVersionQuery("LON_CTR")); }, {}, "version query by an ordinary rating"},
        {[](M& m, W& w) {
             // Raised for this one call and put back to 5, because the position rows further down
             // expect 5 in the rating field and the next version queries must pass without a
             // supervisor's rating.
             w.profile.SetInt("Rating", 11);
             EXPECT_TRUE(m.SendVersionQuery("LON_CTR"));
             w.profile.SetInt("Rating", 5);
         },
         {"#PCEDDF_APP:LON_CTR:CCP:VER"}, "version query by a supervisor"},
        {[](M& m, W& w) {
             // The rating is the ordinary 5 again here, so the member id alone has to open the
             // query.
             w.profile.SetString("CID", "402938");
             EXPECT_TRUE(m.SendVersionQuery("LON_CTR"));
             w.profile.SetString("CID", "1234567");
         },
         {"#PCEDDF_APP:LON_CTR:CCP:VER"}, "version query by the privileged member"},
        {[](M& m, W& w) {
             // The other way round: the client keeps its own id and the setting is changed to
             // match it.
             w.profile.SetString("SupervisorMemberId", "1234567");
             EXPECT_TRUE(m.SendVersionQuery("LON_CTR"));
             w.profile.SetString("SupervisorMemberId", "");
         },
         {"#PCEDDF_APP:LON_CTR:CCP:VER"}, "version query by the member the setting names"},
        {[](M& m, W& w) {
             // Both are changed together. The id that was accepted two rows earlier is now
             // refused, because the setting names somebody else.
             w.profile.SetString("CID", "402938");
             w.profile.SetString("SupervisorMemberId", "1234567");
             EXPECT_FALSE(m.SendVersionQuery("LON_CTR"));
             w.profile.SetString("CID", "1234567");
             w.profile.SetString("SupervisorMemberId", "");
         },
         {}, "the setting replaces the built-in member id"},
        {[](M& m, W&) { m.SendScratchpad("BAW1", "A:B"); }, {"$CQEDDF_APP:@94835:SC:BAW1:A B"},
         "a scratchpad's ':' is no field separator"},
        {[](M& m, W&) { m.SendTextMessage("LON_CTR", "hello: there"); }, {"#TMEDDF_APP:LON_CTR:hello: there"},
         "private text"},
        {[](M& m, W&) { m.SendBroadcastMessage("to all"); }, {"#TMEDDF_APP:*:to all"}, "broadcast"},
        {[](M& m, W&) { m.SendWallop("help"); }, {"#TMEDDF_APP:*S:help"}, "wallop"},
        {[](M& m, W&) { m.SendRadioText("DLH1 climb FL100"); }, {"#TMEDDF_APP:@18500&@19000:DLH1 climb FL100"},
         "radio text on every transmit frequency"},
        {[](M& m, W&) { m.SendRadioText(""); }, {}, "empty radio text"},
        {[](M& m, W& w) {
             // The list is filled again right after the call, since the SELCAL row needs both
             // frequencies.
             w.tools.transmit.clear();
             m.SendRadioText("nobody hears");
             w.tools.transmit = {118500, 119000};
         },
         {}, "radio text without a transmit frequency"},
        {[](M& m, W&) { m.SendAtcChannelMessage("coordination"); }, {"#TMEDDF_APP:@49999:coordination"},
         "controllers' channel"},
        {[](M& m, W&) { m.SendAtcChannelMessage(""); }, {}, "empty channel text"},
        {[](M& m, W&) { m.SendSelcal("ABCD"); }, {"#TMEDDF_APP:@18500&@19000:SELCAL AB-CD"}, "SELCAL"},
        {[](M& m, W&) { m.SendSelcal("A"); }, {}, "a SELCAL code of one letter"},
        {[](M& m, W&) { m.SendKill("BAW1", "bye"); }, {"$!!EDDF_APP:BAW1:bye"}, "kill"},
        {[](M& m, W&) { m.SendGhost("x"); }, {"$OBEDDF_APP:x"}, "ghost"},
        {[](M& m, W&) { m.SendAtcPosition(); }, {"%EDDF_APP:18500:5:150:5:50.000000:8.500000:0"}, "own position"},
        {[](M& m, W& w) {
             // With no primary frequency the line carries 99998 in its place. Facility and range
             // are changed in the same row to show that both are read from the profile at the time
             // of the call: 5 and 150 become 6 and 600. These two are not put back, so a position
             // row added after this one would see the new values.
             w.tools.primary = 0;
             w.profile.SetInt("Facility", 6);
             w.profile.SetInt("VisRange", 600);
             m.SendAtcPosition();
             w.tools.primary = 118500;
         },
         {"%EDDF_APP:99998:6:600:5:50.000000:8.500000:0"}, "own position without a primary frequency"},
        {[](M& m, W&) { m.ToggleBreakRequest(true); }, {"$CQEDDF_APP:@94835:BY"}, "break on"},
        {[](M& m, W&) { m.ToggleBreakRequest(false); }, {"$CQEDDF_APP:@94835:HI"}, "break off"},
        {[](M& m, W&) { m.SendBreakState(); }, {"$CQEDDF_APP:@94835:BY"}, "break state"},
        {[](M& m, W&) { m.ToggleHelpRequest(true, "need help"); }, {"$CQEDDF_APP:@94835:HLP:need help"},
         "help on"},
        {[](M& m, W&) { m.ToggleHelpRequest(true, ""); }, {"$CQEDDF_APP:@94835:HLP:"}, "help on without a message"},
        {[](M& m, W&) { m.ToggleHelpRequest(false, "ignored"); }, {"$CQEDDF_APP:@94835:NOHLP:"}, "help off"},
        {[](M& m, W&) { m.SetRejectPilotMessages(true, "busy"); }, {}, "refusing messages sends nothing"},
    };
    sent->Take();
    // The display is not emptied again inside the loop, as the check after it expects the messages
    // of the whole table in one list.
    client->display.Take();
    for (const SenderRow& row : rows) {
        SCOPED_TRACE(row.note);
        client->Activate();
        row.call(*client->manager, *client);
        // Whole lists are compared, so an extra line, a missing one or a changed order fails the
        // row. Taking the lines also empties the collector for the next row.
        EXPECT_EQ(sent->Take(), row.lines);
    }
    // Six messages in the order of the last rows. The row for SendBreakState adds none, and
    // neither the text given when help is switched off nor the reason for refusing messages
    // appears.
    EXPECT_EQ(client->display.Texts("info"),
              (Lines{"You are now requesting a break.", "You are no longer requesting a break.",
                     "You are now requesting help. (need help)", "You are now requesting help. (No message.)",
                     "You are no longer requesting help.",
                     "You are now rejecting private messages from pilots and out of range ATC."}));
    EXPECT_TRUE(client->manager->IsRejectingPilotMessages());
    EXPECT_FALSE(client->manager->IsHelpRequested());
}

TEST_F(ManagerSendersTest, AStripPushTooLongForOneLineHasItsNotesShortened)
{
    ASSERT_NO_FATAL_FAILURE(SetUpClient());
    sent->Take();
    client->display.Take();
    // Five long notes and a short one: more than the 4096 bytes a server takes.
    std::vector<std::string> notes(5, std::string(1000, 'x'));
    // Whole, the line would take 34 characters of head, 5000 of long notes, 5 of this one and 5
    // colons, with CR LF 5046 bytes. The short note comes last, where a plain cut at the end of
    // the line would destroy it.
    notes.push_back("FL350");
    client->manager->SendStripPush("BAW1", "LON_CTR", 1, notes);
    const Lines lines = sent->Take();
    ASSERT_EQ(lines.size(), 1u);
    const std::string& line = lines[0];
    // The 2 stands for CR LF, which the collected line lacks but which counts towards the limit.
    EXPECT_LE(line.size() + 2, 4096u);
    // One more character for each of the five long notes costs 5 bytes, so equal shares can leave
    // a small gap. Shares of 810 give exactly 4096 bytes, and shares of 809 give 4091, the lowest
    // value accepted here.
    EXPECT_GE(line.size() + 2, 4096u - 5) << "shortened no more than needed";
    const std::string head = "#PCEDDF_APP:LON_CTR:CCP:ST:BAW1:1:";
    // The head must match before the line is split, because the code below skips that many
    // characters unseen.
    ASSERT_EQ(line.rfind(head, 0), 0u) << line;
    // Each long note keeps the same share; the short one stays whole.
    std::vector<std::string> fields;
    std::string rest = line.substr(head.size());
    // Cuts off one field per colon. What remains after the last colon is the sixth field, which
    // the loop cannot add, so it is pushed separately.
    for (size_t colon; (colon = rest.find(':')) != std::string::npos; rest.erase(0, colon + 1))
        fields.push_back(rest.substr(0, colon));
    fields.push_back(rest);
    // Asserted, not merely expected, since the checks below index up to field 5.
    ASSERT_EQ(fields.size(), 6u);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(fields[i], std::string(fields[0].size(), 'x'));
    EXPECT_EQ(fields[5], "FL350");
    EXPECT_EQ(client->display.Take(),
              (Lines{"info|The notes of the flight strip for BAW1 were shortened to fit one network line."}));
    const auto events = peer->Events();
    EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const std::string& e) { return e.rfind("CUT", 0) == 0; }),
              0);

    // A note longer than one piece of a line is shortened too.
    client->manager->SendStripPush("BAW1", "LON_CTR", 1, {std::string(1500, 'y')});
    const Lines single = sent->Take();
    ASSERT_EQ(single.size(), 1u);
    // This line would be only 1536 bytes long with CR LF, far below 4096, yet the note is cut from
    // 1500 to 1022. A single note thus has a limit of its own, apart from that of the line.
    EXPECT_EQ(single[0], head + std::string(1022, 'y'));
}

TEST_F(ManagerSendersTest, ALongHaulPlanGoesWholeAndOneLongerThanALineIsRefused)
{
    ASSERT_NO_FATAL_FAILURE(SetUpClient());
    client->aircraft->OnTrackedBy("BAW1", "EDDF_APP");
    FlightPlan plan;
    plan.flightRules = 'I';
    plan.aircraftType = "B77W";
    plan.departure = "EGLL";
    plan.destination = "YSSY";
    plan.cruiseAltitude = "FL350";
    // The head up to the remarks takes 66 characters, so the line is 66 + 359 + 1 + 719, or 1147
    // bytes with CR LF.
    plan.route = std::string(719, 'R');
    plan.remarks = std::string(359, 'M');
    sent->Take();
    client->display.Take();

    // Longer than one piece of a line, well within what a server takes.
    client->aircraft->AmendFlightPlan("BAW1", plan);
    const Lines lines = sent->Take();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "$AMEDDF_APP:SERVER:BAW1:I:B77W:0:EGLL:0:0:FL350:YSSY:0:0:0:0:NONE:" + plan.remarks + ":" +
                            plan.route);
    // The amendment also announces the cruise altitude to the other controllers. The plan line
    // keeps the text FL350, while this one carries it in feet, 35000.
    EXPECT_EQ(lines[1], "$CQEDDF_APP:@94835:FA:BAW1:35000");
    EXPECT_EQ(client->aircraft->GetFlightPlan("BAW1").route, plan.route);

    // A line a server would cut: the plan stays as it was, and the user hears why.
    FlightPlan longer = plan;
    longer.route = std::string(4000, 'X');
    client->aircraft->AmendFlightPlan("BAW1", longer);
    // The second way into the same check: changing only the route must be refused just like a
    // whole plan.
    client->aircraft->AmendRoute("BAW1", std::string(4000, 'Y'));
    // Neither attempt may send anything, the altitude announcement included, or other controllers
    // would hear of a plan that was never amended.
    EXPECT_EQ(sent->Take(), Lines{});
    EXPECT_EQ(client->aircraft->GetFlightPlan("BAW1").route, plan.route);
    const std::string refusal = "error|The flight plan of BAW1 was not amended: it takes ";
    const Lines shown = client->display.Take();
    ASSERT_EQ(shown.size(), 2u);
    // 66 for the head, 359 for the remarks, 1 colon, 4000 for the route and 2 for CR LF make 4428.
    EXPECT_EQ(shown[0], refusal + "4428 characters as one network line, and servers take 4096.");
    EXPECT_EQ(shown[1].rfind(refusal, 0), 0u) << shown[1];

    // A line of exactly what a server takes goes out whole.
    FlightPlan exact = plan;
    // Takes the excess of 332 off the refused route. 3668 characters remain, and 66 + 359 + 1 +
    // 3668 + 2 is exactly 4096, so the limit itself is still allowed.
    exact.route = std::string(4000 - (4428 - 4096), 'Z');
    client->aircraft->AmendFlightPlan("BAW1", exact);
    const Lines exactLines = sent->Take();
    ASSERT_FALSE(exactLines.empty());
    EXPECT_EQ(exactLines[0].size() + 2, 4096u) << "CR LF included";
    // Compares the tail of the line with the route, which proves that the end was not lost.
    EXPECT_EQ(exactLines[0].substr(exactLines[0].size() - exact.route.size()), exact.route);
    EXPECT_EQ(client->aircraft->GetFlightPlan("BAW1").route, exact.route);
    EXPECT_EQ(client->display.Take(), Lines{});
    const auto events = peer->Events();
    EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const std::string& e) { return e.rfind("CUT", 0) == 0; }),
              0);
}

TEST_F(ManagerSendersTest, NothingGoesOutWithoutAConnection)
{
    // This local client hides the fixture's member of the same name and is never connected.
    // SetUpClient is not called, so no peer is started.
    test::ManagerWorld client("EDDF_APP");
    client.manager->ToggleBreakRequest(true);
    client.manager->SendAtcPosition();
    client.manager->SendSelcal("ABCD");
    // The request is remembered and shown although nothing can be sent. The display holds only
    // that message, so the position and the SELCAL pass without an error to the user.
    EXPECT_TRUE(client.manager->IsBreakRequested());
    EXPECT_EQ(client.display.Take(), (Lines{"info|You are now requesting a break."}));
}

// One setting of the ATIS and what the asker receives for it. The atis text separates its lines
// with a bar, and errors lists what the user sees in the meantime.
struct AtisRow {
    std::string atis;
    std::string atcInfo;  // the server's capability
    std::string logoff;
    Lines lines;
    Lines errors;
    const char* note;
};

TEST_F(ManagerSendersTest, TheAtisReplyInBothForms)
{
    ASSERT_NO_FATAL_FAILURE(SetUpClient());
    // The colons are in the alias and not in the ATIS text, so they appear only after expansion. A
    // sender that replaced colons beforehand would miss them.
    client->tools.aliases[".rwy"] = "RWY 25L:ARR 07C:DEP";
    const std::string to = "$CREDDF_APP:LON_CTR:ATIS:";
    const std::string ten = "1|2|3|4|5|6|7|8|9|10";
    // The number after E counts every line sent, itself included: in the first row two T lines,
    // one Z line and the E line make 4. Dropped runway lines and lines that are too long do not
    // count, but the empty line left by an alias loop does. Ten text lines therefore end in E:11.
    // The limit of 994 fits a line of 25 characters of prefix, 2 for T and its colon, 994 of text
    // and CR LF, 1023 in all.
    const AtisRow rows[] = {
        {"Info A|$myrw|QNH 1013: check", "1", "15:30",
         {to + "T:Info A", to + "T:QNH 1013  check", to + "Z:15 30", to + "E:4"},
         {},
         "ATIS lines: runway-only line dropped, colons as blanks, logoff time, count of all lines"},
        {"Info A|$myrw|QNH 1013: check", "1", "", {to + "T:Info A", to + "T:QNH 1013  check", to + "E:3"}, {},
         "without a logoff time"},
        {"Info A|.rwy", "1", "", {to + "T:Info A", to + "T:RWY 25L ARR 07C DEP", to + "E:3"}, {},
         "the colons of an expanded alias cannot split the line"},
        {"$mypvtrw|$myrw", "1", "", {to + "E:1"}, {}, "nothing but runways: only the closing line"},
        {"Info A|LOOP here", "1", "", {to + "T:Info A", to + "T:", to + "E:3"},
         {"Error parsing alias within ATIS. It may contain an alias loop."},
         "an alias loop: the error, and the line goes out empty"},
        {"Info A|$myrw|QNH 1013: check", "0", "15:30",
         {"#TMEDDF_APP:LON_CTR:Info A", "#TMEDDF_APP:LON_CTR:RWY-LON_CTR", "#TMEDDF_APP:LON_CTR:QNH 1013: check"}, {},
         "as private texts, the variables about the asking pilot, without logoff time or count"},
        {ten, "1", "",
         {to + "T:1", to + "T:2", to + "T:3", to + "T:4", to + "T:5", to + "T:6", to + "T:7", to + "T:8", to + "T:9",
          to + "T:10", to + "E:11"},
         {},
         "ten lines are sent"},
        {ten + "|11", "1", "", {}, {"ATIS contains too many lines!"}, "eleven are refused"},
        {"||Info A||", "1", "", {to + "T:Info A", to + "E:2"}, {}, "empty items are no lines"},
        {"Info A|" + std::string(995, 'x') + "|" + std::string(994, 'y'), "1", "",
         {to + "T:Info A", to + "T:" + std::string(994, 'y'), to + "E:3"},
         {"The ATIS line for LON_CTR was not sent: one network line takes at most 994 characters of text (\"" +
          std::string(40, 'x') + "...\")."},
         "a line longer than a network line is told and left out of the count; one at the limit goes"},
    };
    sent->Take();
    for (const AtisRow& row : rows) {
        SCOPED_TRACE(row.note);
        client->profile.SetString("ATIS", row.atis);
        // Overrides what the peer announced at login, so one connection can serve both forms of
        // the reply.
        client->manager->SetServerCapability("ATCINFO", row.atcInfo);
        client->manager->SetLogoffTime(row.logoff);
        client->display.Take();
        // Emptied before the question, so that the list records only the changes of subject made
        // by this reply.
        client->tools.aliasSubjects.clear();
        // The pilot asks, through the peer.
        ASSERT_TRUE(test::Deliver(*client, *peer, 1, "$CQLON_CTR:EDDF_APP:ATIS"));
        EXPECT_EQ(sent->Take(), row.lines);
        EXPECT_EQ(client->display.Texts("error"), row.errors);
        // The variables referred to the asker for the reply only.
        EXPECT_EQ(client->tools.aliasSubject, "NOBODY");
        // Only the row with eleven lines expects no lines. It is refused before the variables are
        // pointed at the asker, so no change is recorded. Every other row records two: to LON_CTR,
        // then back to NOBODY, also when an alias loop was reported on the way.
        if (row.lines.empty())
            EXPECT_TRUE(client->tools.aliasSubjects.empty());
        else
            EXPECT_EQ(client->tools.aliasSubjects, (Lines{"LON_CTR", "NOBODY"}));
    }
}

}  // namespace
