// The network manager's handling of received packets, each line sent by the
// loopback peer: what reaches the radio history, the tool windows and the
// model, what is answered, and the refusal of private messages.
#include <functional>

#include <gtest/gtest.h>

#include "model/PYMController.h"
#include "net/PYMNetworkManager.h"
#include "net/ZOLTSession.h"
#include "tests/net/ManagerWorld.h"

namespace {

using Lines = std::vector<std::string>;

// Holds one peer process and one client connected to it. The setup is a method that tests call
// themselves, not the automatic one of the test framework, so that a test can install a manual
// clock first or do without a peer altogether.
class ManagerHandlersTest : public test::ManagerTest {
protected:
    // A client logged in to the peer as valid ATC, with controller LON_CTR
    // and aircraft BAW1 and BAW2 known.
    void SetUpClient()
    {
        peer = test::StartPeer();
        ASSERT_TRUE(peer);
        client = std::make_unique<test::ManagerWorld>("EDDF_APP");
        client->ConnectTo(*peer);
        // Validity arrives as an answer from the peer, so the client has to be ticked until it has
        // been handled; the lines below are sent only then.
        ASSERT_TRUE(test::TickUntil({client.get()}, [&] { return client->manager->IsValidAtc(); }));
        ASSERT_TRUE(test::Deliver(*client, *peer, 1, "%LON_CTR:27500:6:300:5:51.5:-0.1:0"));
        ASSERT_TRUE(test::Deliver(*client, *peer, 1, "@N:BAW1:1200:1:50.1:8.6:5000:250:0:0"));
        ASSERT_TRUE(test::Deliver(*client, *peer, 1, "@N:BAW2:2000:1:50.2:8.7:6000:260:0:0"));
        ASSERT_EQ(client->controllers->Count(), 1u);
        ASSERT_EQ(client->aircraft->Count(), 2u);
        // The login and the positions have already caused traffic and window output. All three
        // records are emptied so that a test sees only what its own lines bring about.
        sent = std::make_unique<test::SentLines>(*client, *peer, 1);
        sent->Take();
        client->display.Take();
        client->tools.Take();
    }

    // Members are destroyed in reverse order: the record of sent lines, which is built from the
    // other two, goes first, then the client, and the peer it is connected to last.
    std::unique_ptr<test::PeerProcess> peer;
    std::unique_ptr<test::ManagerWorld> client;
    std::unique_ptr<test::SentLines> sent;
};

// One received line and its whole effect. Both lists are compared exactly, so an empty list means
// that nothing may reach those windows. The check is optional and looks at the state left behind
// in the model or the manager.
struct HandlerRow {
    std::string line;  // what the peer sends
    Lines display;     // what reaches the display windows
    Lines tools;       // what reaches the tool windows
    std::function<void(test::ManagerWorld&)> check;
    const char* note;
};

TEST_F(ManagerHandlersTest, ReceivedPacketsReachTheirPlaces)
{
    // Time stands still unless the test moves it, which makes the "3 seconds" of the ping reply
    // exact.
    test::ScopedManualClock clock;
    // A failed assertion inside the setup returns only from the setup. The wrapper ends the test
    // as well, before it uses a client that is not there.
    ASSERT_NO_FATAL_FAILURE(SetUpClient());
    // Both ping rows use this time. In the second the text is full before the seconds: "Ping reply
    // from " has 16 characters, the name 31 and ": " has 2, which makes 49.
    const std::string threeSecondsAgo = std::to_string(clock.clock().WallSeconds() - 3);
    // The missing flight plan error is shown only for the aircraft named here: the row for BAW9
    // stays silent, the one for BAW1 shows its text.
    client->display.lastFlightPlanRequest = "BAW1";
    using W = test::ManagerWorld;

    // The rows are one continuous story, and each starts from the state the earlier ones left. The
    // ignored final altitude has to come before the flight plan, while the altitude is still
    // empty, and the rows that remove BAW2 and LON_CTR come after those that need them. Radio
    // frequencies are written without their leading 1, so @18500 is 118500 kHz; a line that names
    // three of them is shown twice, as 122800 is not received.
    const HandlerRow rows[] = {
        {"#TMLON_CTR:*:hello all", {"broadcast|LON_CTR|hello all"}, {}, nullptr, "broadcast"},
        {"#TMLON_CTR:*S:sup: here", {"wallop|LON_CTR|sup: here"}, {}, nullptr, "wallop"},
        {"#TMLON_CTR:EDDF_APP:hi: there", {}, {"chat|LON_CTR|hi: there"}, nullptr, "private text to the chat"},
        {"#TMlon_ctr:EDDF_APP:hi", {}, {}, nullptr, "a sender in small letters is no callsign of the network"},
        {"#TMserver:EDDF_APP:hi", {}, {"chat|server|hi"}, nullptr, "the server writes its name in either case"},
        {"#TMLON_CTR:@18500&@21500&@22800:radio", {"radio|LON_CTR|118500|radio", "radio|LON_CTR|121500|radio"}, {},
         nullptr, "radio text once per frequency I receive"},
        {"#TMBAW1:@49999:channel", {"radio|BAW1|149999|channel"}, {}, nullptr, "the controllers' channel"},
        {"#TMBAW1:@33000:elsewhere", {}, {}, nullptr, "a frequency I do not receive"},
        {"$POLON_CTR:EDDF_APP:" + threeSecondsAgo, {"info|Ping reply from LON_CTR: 3 seconds."}, {}, nullptr,
         "ping reply"},
        {"$POABCDEFGHIJKLMNOPQRSTUVWXYZ12345:EDDF_APP:" + threeSecondsAgo,
         {"info|Ping reply from ABCDEFGHIJKLMNOPQRSTUVWXYZ12345: "}, {}, nullptr,
         "ping reply cut to 49 characters"},
        {"$ARSERVER:EDDF_APP:METAR:EDDF 011200Z 27010KT", {}, {"metar|EDDF 011200Z 27010KT"}, nullptr, "METAR"},
        {"$CRLON_CTR:EDDF_APP:C?:127.500", {"info|Frequency for LON_CTR is 127.500"}, {}, nullptr,
         "frequency answer"},
        {"$CRLON_CTR:EDDF_APP:ATIS:T:Langen Radar", {}, {"chat|LON_CTR|Langen Radar"}, nullptr, "ATIS text line"},
        {"$CRLON_CTR:EDDF_APP:ATIS:V:voice.example/lon", {}, {"chat|LON_CTR|Voice URL: voice.example/lon"}, nullptr,
         "ATIS voice line"},
        {"$CRLON_CTR:EDDF_APP:ATIS:Z:1530z", {}, {"chat|LON_CTR|Estimated Logoff Time: 1530z"}, nullptr,
         "ATIS logoff line"},
        {"$CRLON_CTR:EDDF_APP:ATIS:E:4", {}, {}, nullptr, "ATIS closing count"},
        {"$ERSERVER:EDDF_APP:007:BAW9:Invalid callsign", {"error|Invalid callsign: BAW9"}, {}, nullptr,
         "error 7 names its parameter"},
        {"$ERSERVER:EDDF_APP:008:BAW9:No flightplan", {}, {}, nullptr,
         "no flight plan for an aircraft the user did not ask about"},
        {"$ERSERVER:EDDF_APP:008:BAW1:No flightplan", {"error|No flightplan"}, {}, nullptr,
         "no flight plan for the one asked about"},
        {"$ERSERVER:EDDF_APP:009::Not found", {}, {}, nullptr, "error 9 is never shown"},
        {"$ERSERVER:EDDF_APP:004::Syntax error", {"error|Syntax error"}, {}, nullptr, "error 4"},
        {"$ERSERVER:EDDF_APP:099::Something odd", {"error|Something odd"}, {}, nullptr, "an unknown code"},
        {"$CQLON_CTR:@94835:BY", {}, {},
         [](W& w) { EXPECT_TRUE(w.controllers->FindController("LON_CTR")->IsBusy()); }, "break"},
        {"$CQLON_CTR:@94835:HI", {}, {},
         [](W& w) { EXPECT_FALSE(w.controllers->FindController("LON_CTR")->IsBusy()); }, "break over"},
        {"$CQLON_CTR:@94835:HLP:need help", {}, {"controllerinfo|LON_CTR"},
         [](W& w) {
             // The text after the keyword is kept with the request, so that it can be shown later;
             // the controller window is told of the change.
             EXPECT_TRUE(w.controllers->IsRequestingHelp("LON_CTR"));
             EXPECT_EQ(w.controllers->GetHelpMessage("LON_CTR"), "need help");
         },
         "help request"},
        {"$CQLON_CTR:@94835:NOHLP", {}, {"controllerinfo|LON_CTR"},
         [](W& w) {
             // Ending the request must also clear its text, or the old message would turn up with
             // the controller again.
             EXPECT_FALSE(w.controllers->IsRequestingHelp("LON_CTR"));
             EXPECT_EQ(w.controllers->GetHelpMessage("LON_CTR"), "");
         },
         "help over"},
        {"#PCLON_CTR:EDDF_APP:CCP:ST:BAW1:2:FL350:RW25", {"info|Received flight strip for BAW1 from LON_CTR"},
         {"strip|BAW1|2|FL350,RW25"}, nullptr, "strip push"},
        {"#PCBAW9:EDDF_APP:CCP:ST:BAW1:1:FL350",
         {"info|Refused flight strip for BAW1 pushed from BAW9, who is not a known controller."}, {}, nullptr,
         "strip push from someone who is not a known controller"},
        {"$CQLON_CTR:@94835:SC:BAW1:RW25", {}, {},
         [](W& w) { EXPECT_EQ(w.aircraft->GetScratchpad("BAW1"), "RW25"); }, "scratchpad"},
        {"$CQLON_CTR:@94835:VT:BAW1:Receive", {}, {},
         [](W& w) { EXPECT_EQ(w.aircraft->GetVoiceType("BAW1"), VoiceTypeReceiveOnly); }, "voice type by its letter"},
        {"$CQLON_CTR:@94835:VT:BAW1:x", {}, {},
         [](W& w) { EXPECT_EQ(w.aircraft->GetVoiceType("BAW1"), VoiceTypeNone); }, "an unknown voice type"},
        {"$CQLON_CTR:@94835:BC:BAW1:4321", {}, {},
         [](W& w) { EXPECT_EQ(w.aircraft->GetAssignedSquawk("BAW1"), 4321); }, "beacon code"},
        {"$CQLON_CTR:@94835:TA:BAW1:5000", {}, {},
         [](W& w) { EXPECT_EQ(w.aircraft->GetTemporaryAltitude("BAW1"), 5000); }, "temporary altitude"},
        {"$CQLON_CTR:@94835:TA:BAW1:abc", {}, {},
         [](W& w) { EXPECT_EQ(w.aircraft->GetTemporaryAltitude("BAW1"), 0); }, "a value that is no number reads 0"},
        {"$CQLON_CTR:@94835:FA:BAW1:35000", {}, {},
         [](W& w) { EXPECT_EQ(w.aircraft->GetFlightPlan("BAW1").cruiseAltitude, ""); }, "final altitude is ignored"},
        {"$CQLON_CTR:@94835:IT:BAW1", {}, {}, [](W& w) { EXPECT_EQ(w.aircraft->GetOwner("BAW1"), "LON_CTR"); },
         "initiate track"},
        {"#PCLON_CTR:EDDF_APP:CCP:PT:BAW1", {"datablock|BAW1", "info|Pointout from LON_CTR for BAW1."}, {},
         [](W& w) { EXPECT_TRUE(w.aircraft->IsPointoutPending("BAW1")); }, "point out"},
        {"$CQLON_CTR:@94835:DR:BAW1", {}, {}, [](W& w) { EXPECT_EQ(w.aircraft->GetOwner("BAW1"), ""); },
         "drop track"},
        {"#PCLON_CTR:EDDF_APP:CCP:DP:BAW1", {}, {}, nullptr, "departure list push is ignored"},
        {"$HOLON_CTR:EDDF_APP:BAW1", {}, {},
         [](W& w) { EXPECT_EQ(w.aircraft->GetHandoffOffer("BAW1"), "LON_CTR"); }, "handoff offer"},
        {"#PCLON_CTR:EDDF_APP:CCP:HC:BAW1", {}, {}, [](W& w) { EXPECT_FALSE(w.aircraft->HasHandoffOffer("BAW1")); },
         "the offer withdrawn"},
        {"$HOLON_CTR:EDDF_APP:ZZZ9", {"error|LON_CTR attempted to hand you an aircraft (ZZZ9) from outside your range."},
         {}, nullptr, "an offer for an aircraft I do not see"},
        {"$HALON_CTR:EDDF_APP:BAW2", {}, {}, [](W& w) { EXPECT_EQ(w.aircraft->GetOwner("BAW2"), "LON_CTR"); },
         "handoff accepted"},
        {"$CQMUC_CTR:@94835:HT:BAW2:LON_CTR", {}, {},
         [](W& w) { EXPECT_EQ(w.aircraft->GetOwner("BAW2"), "MUC_CTR"); },
         "a handoff between two others, broadcast"},
        {"$FPBAW1:*A:I:H/B744/F:480:EGLL:1200:0:FL350:EDDF:7:30:9:0:EDDM:PBN /v/:DCT", {}, {},
         [](W& w) {
             // The values are converted on the way in: the type code is the middle part of
             // H/B744/F, FL350 becomes 35000 feet, and 7:30 gives the hours and the 30 minutes as
             // separate fields. The tag in the remarks sets the voice type, which an earlier row
             // had left at none. In the next row A045 is 45 hundreds, stored with five digits as
             // 04500.
             const FlightPlan plan = w.aircraft->GetFlightPlan("BAW1");
             EXPECT_FALSE(plan.noPlan);
             EXPECT_EQ(plan.flightRules, 'I');
             EXPECT_EQ(plan.typeCode, "B744");
             EXPECT_EQ(plan.cruiseAltitude, "35000");
             EXPECT_EQ(plan.alternate, "EDDM");
             EXPECT_EQ(plan.minutesEnroute, 30);
             EXPECT_EQ(w.aircraft->GetVoiceType("BAW1"), VoiceTypeVoice);
         },
         "flight plan"},
        {"$FPBAW2:*A:V:C172:100:EDFE:0:0:A045:EDFM:1:0:2:0::none:", {}, {},
         [](W& w) { EXPECT_EQ(w.aircraft->GetFlightPlan("BAW2").cruiseAltitude, "04500"); },
         "a cruise altitude given in hundreds"},
        {"$CRLON_CTR:EDDF_APP:RN:John Smith:Langen Radar:5", {}, {"chattitle|LON_CTR"},
         [](W& w) {
             // The same kind of answer goes to the controllers or to the aircraft, depending on
             // who sent it. For a controller the field after the name is stored too, and the chat
             // title is refreshed.
             EXPECT_EQ(w.controllers->FindController("LON_CTR")->GetRealName(), "John Smith");
             EXPECT_EQ(w.controllers->FindController("LON_CTR")->GetInfo2(), "Langen Radar");
         },
         "a controller's real name"},
        {"$CRBAW1:EDDF_APP:RN:Pat Pilot:x:1", {}, {},
         [](W& w) { EXPECT_EQ(w.aircraft->FindAircraft("BAW1")->GetRealName(), "Pat Pilot"); },
         "a pilot's real name"},
        {"$CRSERVER:EDDF_APP:ATC:N:OTHER_CTR", {}, {}, [](W& w) { EXPECT_TRUE(w.manager->IsValidAtc()); },
         "validity of another callsign changes nothing"},
        {"$CRSERVER:EDDF_APP:ATC:N:EDDF_APP", {}, {}, [](W& w) { EXPECT_FALSE(w.manager->IsValidAtc()); },
         "not valid ATC"},
        {"$CRSERVER:EDDF_APP:ATC:Y:EDDF_APP", {}, {}, [](W& w) { EXPECT_TRUE(w.manager->IsValidAtc()); },
         "valid ATC"},
        {"$CRSERVER:EDDF_APP:CAPS:ATCINFO=0:FOO=BAR", {}, {},
         [](W& w) {
             // Values are kept as the text after the equals sign, so "0" is a stored value and not
             // a missing one.
             EXPECT_EQ(w.manager->GetServerCapability("ATCINFO"), "0");
             EXPECT_EQ(w.manager->GetServerCapability("FOO"), "BAR");
         },
         "the server's capabilities"},
        {"$CRserver:EDDF_APP:CAPS:FOO=BAZ", {}, {},
         [](W& w) { EXPECT_EQ(w.manager->GetServerCapability("FOO"), "BAZ"); },
         "the server's capabilities, its name in small letters"},
        {"$CRLON_CTR:EDDF_APP:CAPS:ATCINFO=1:SECPOS=0", {}, {},
         [](W& w) {
             // LON_CTR claims the opposite of both values and neither moves. SECPOS is in none of
             // the server rows above, so its "1" was there before them.
             EXPECT_EQ(w.manager->GetServerCapability("ATCINFO"), "0");
             EXPECT_EQ(w.manager->GetServerCapability("SECPOS"), "1");
         },
         "another client's capabilities change nothing"},
        {"#SBBAW1:EDDF_APP:PI:GEN:EQUIPMENT=B738:AIRLINE=DLH:LIVERY=RETRO", {}, {},
         [](W& w) {
             // The assertion leaves only this lambda, but that is enough to keep the lines below
             // from reading an empty result.
             auto info = w.aircraft->GetModelInfo("BAW1");
             ASSERT_TRUE(info);
             EXPECT_EQ(info->equipment, "B738");
             EXPECT_EQ(info->airline, "DLH");
         },
         "model information"},
        {"#PCLON_CTR:EDDF_APP:XYZ", {}, {}, nullptr, "a private line that is no coordination"},
        {"#DPBAW2:SERVER", {}, {}, [](W& w) { EXPECT_EQ(w.aircraft->FindAircraft("BAW2"), nullptr); },
         "a pilot leaves"},
        {"#DALON_CTR:SERVER", {}, {}, [](W& w) { EXPECT_EQ(w.controllers->FindController("LON_CTR"), nullptr); },
         "a controller leaves"},
        {"$!!SERVER:EDDF_APP:Abuse", {"error|You were forcibly disconnected from the network. Reason: Abuse"}, {},
         [](W& w) {
             // The kill empties the whole aircraft list, so this row has to stay last. Asking for
             // the scratchpad of an aircraft that is gone gives an empty text.
             EXPECT_EQ(w.aircraft->Count(), 0u);
             EXPECT_EQ(w.aircraft->GetScratchpad("BAW1"), "");
         },
         "kill"},
    };
    for (const HandlerRow& row : rows) {
        SCOPED_TRACE(row.note);
        // A line that does not arrive ends the test, because the later rows build on its effect.
        ASSERT_TRUE(test::Deliver(*client, *peer, 1, row.line));
        // Taking the lines also empties the record, so the next row is compared with its own
        // output alone.
        EXPECT_EQ(client->display.Take(), row.display);
        EXPECT_EQ(client->tools.Take(), row.tools);
        if (row.check)
            row.check(*client);
    }
}

TEST_F(ManagerHandlersTest, QueriesAreAnsweredAsTheStateSays)
{
    ASSERT_NO_FATAL_FAILURE(SetUpClient());
    // The real name comes with the main display's sector, and the login's rating.
    ASSERT_TRUE(test::Deliver(*client, *peer, 1, "$CQLON_CTR:EDDF_APP:RN"));
    // The last field, 5, is the rating and EDDF is the name from the sector.
    EXPECT_EQ(sent->Take(), (Lines{"$CREDDF_APP:LON_CTR:RN:Jane Doe:EDDF:5"}));
    // A status query: the session's automatic answer, and my state as broadcasts.
    ASSERT_TRUE(test::Deliver(*client, *peer, 1, "#PCLON_CTR:EDDF_APP:CCP:ID"));
    EXPECT_EQ(sent->Take(), (Lines{"#PCEDDF_APP:LON_CTR:CCP:DI"}));
    // With a break and a help request on, the same status query must bring two more broadcasts
    // after the automatic answer. Whatever the two toggles send by themselves is dropped before
    // the query.
    client->manager->ToggleBreakRequest(true);
    client->manager->ToggleHelpRequest(true, "too busy");
    sent->Take();
    ASSERT_TRUE(test::Deliver(*client, *peer, 1, "#PCLON_CTR:EDDF_APP:CCP:ID"));
    EXPECT_EQ(sent->Take(), (Lines{"#PCEDDF_APP:LON_CTR:CCP:DI", "$CQEDDF_APP:@94835:BY",
                                   "$CQEDDF_APP:@94835:HLP:too busy"}));
    // A who-has about my track is answered; about someone else's it is not.
    client->aircraft->OnTrackedBy("BAW1", "EDDF_APP");
    ASSERT_TRUE(test::Deliver(*client, *peer, 1, "$CQLON_CTR:@94835:WH:BAW1"));
    // Only the first line is compared; what may follow it is left open.
    EXPECT_EQ(sent->Take().front(), "#PCEDDF_APP:LON_CTR:CCP:IH:BAW1");
    ASSERT_TRUE(test::Deliver(*client, *peer, 1, "$CQLON_CTR:@94835:WH:BAW2"));
    EXPECT_EQ(sent->Take(), Lines{});
    // A ping's value goes back unchanged, or nothing does; only callsigns are answered.
    ASSERT_TRUE(test::Deliver(*client, *peer, 1, "$PILON_CTR:EDDF_APP:1700000000"));
    EXPECT_EQ(sent->Take(), (Lines{"$POEDDF_APP:LON_CTR:1700000000"}));
    // The literal is split because a hex escape takes in all hex digits that follow: written in
    // one piece, the zeros would become part of the character. 0x07 here and 0x7f below are both
    // control characters, and a ping carrying either gets no answer at all.
    ASSERT_TRUE(test::Deliver(*client, *peer, 1, "$PILON_CTR:EDDF_APP:17\x07" "00"));
    ASSERT_TRUE(test::Deliver(*client, *peer, 1, "$PILON_CTR:EDDF_APP:17\x7f" "00"));
    ASSERT_TRUE(test::Deliver(*client, *peer, 1, "$PI*S:EDDF_APP:1700000000"));
    // One check covers the three pings above, the last of which comes from *S, an address and not
    // a callsign.
    EXPECT_EQ(sent->Take(), Lines{});
}

TEST_F(ManagerHandlersTest, TheInformationReplyRecentresTheScopeOnce)
{
    ASSERT_NO_FATAL_FAILURE(SetUpClient());
    // Marks LON_CTR as the one whose reply may move the scope. The mark has to outlast replies
    // without a usable position and go with the first good one.
    client->manager->SetPendingInfoCallsign("LON_CTR");
    ASSERT_TRUE(test::Deliver(*client, *peer, 1, "#TMLON_CTR:EDDF_APP:CID=1 PYM IP=1.2.3.4 FSVER= AL=0"));
    EXPECT_EQ(client->display.Take(), Lines{});
    EXPECT_EQ(client->manager->GetPendingInfoCallsign(), "LON_CTR");
    // A position that is no number counts as none.
    ASSERT_TRUE(test::Deliver(*client, *peer, 1, "#TMLON_CTR:EDDF_APP:CID=1 LT=nan LO=8.25 AL=0"));
    // -1e309 is beyond the range of a double, so the longitude is not finite, and the good
    // latitude beside it does not help.
    ASSERT_TRUE(test::Deliver(*client, *peer, 1, "#TMLON_CTR:EDDF_APP:CID=1 LT=50.5 LO=-1e309 AL=0"));
    EXPECT_EQ(client->display.Take(), Lines{});
    EXPECT_EQ(client->manager->GetPendingInfoCallsign(), "LON_CTR");
    // The keys are found in small and mixed letters too, and among other fields in any amount of
    // blanks.
    const std::string reply = "CID=1 PYM IP=1.2.3.4 SYS_UID=7 FSVER= lt=50.500000 Lo=8.250000   AL=0 John";
    ASSERT_TRUE(test::Deliver(*client, *peer, 1, "#TMLON_CTR:EDDF_APP:" + reply));
    // Longitude comes first in the record, latitude second.
    EXPECT_EQ(client->display.Take(), (Lines{"recenter|8.25,50.50"}));
    // Every reply also goes to the chat with its text unchanged, whether or not it moved the
    // scope. The tool windows were not emptied in between, so all four lines are here in order.
    EXPECT_EQ(client->tools.Take(),
              (Lines{"chat|LON_CTR|CID=1 PYM IP=1.2.3.4 FSVER= AL=0", "chat|LON_CTR|CID=1 LT=nan LO=8.25 AL=0",
                     "chat|LON_CTR|CID=1 LT=50.5 LO=-1e309 AL=0", "chat|LON_CTR|" + reply}));
    EXPECT_EQ(client->manager->GetPendingInfoCallsign(), "");
    // The mark is gone, so the very same reply now leaves the scope where it is.
    ASSERT_TRUE(test::Deliver(*client, *peer, 1, "#TMLON_CTR:EDDF_APP:" + reply));
    EXPECT_EQ(client->display.Take(), Lines{});
}

TEST_F(ManagerHandlersTest, RefusedMessagesGetOneMarkedAutomaticReply)
{
    // The quiet time between automatic replies is measured on this clock, so the rows below all
    // fall into one period.
    test::ScopedManualClock clock;
    ASSERT_NO_FATAL_FAILURE(SetUpClient());
    client->manager->SetRejectPilotMessages(true, "Busy, use voice");
    // Drops what switching on the refusal displayed, so the info texts compared at the end start
    // with the later changes.
    client->display.Take();
    struct Row {
        std::string line;
        Lines chat;
        Lines replies;
        const char* note;
    };
    // The third row depends on the second: BAW1 has just had its reply, so it is refused without
    // another. Texts that begin with *** pass, which keeps two refusing clients from answering
    // each other without end. FAR_CTR is not among the known controllers and is treated like a
    // pilot.
    const Row rows[] = {
        {"#TMLON_CTR:EDDF_APP:hi", {"chat|LON_CTR|hi"}, {}, "a controller in range is heard"},
        {"#TMBAW1:EDDF_APP:hi", {}, {"#TMEDDF_APP:BAW1:*** Busy, use voice"}, "a pilot is refused with the reply"},
        {"#TMBAW1:EDDF_APP:hello?", {}, {}, "the same sender again soon: refused without another reply"},
        {"#TMBAW1:EDDF_APP:*** auto reply", {"chat|BAW1|*** auto reply"}, {}, "an automatic text is never refused"},
        {"#TMSERVER:EDDF_APP:notice", {"chat|SERVER|notice"}, {}, "the server is never refused"},
        {"#TMFAR_CTR:EDDF_APP:hi", {}, {"#TMEDDF_APP:FAR_CTR:*** Busy, use voice"},
         "a controller out of range is refused"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        ASSERT_TRUE(test::Deliver(*client, *peer, 1, row.line));
        EXPECT_EQ(client->tools.Take(), row.chat);
        EXPECT_EQ(sent->Take(), row.replies);
    }
    // Exactly the quiet time is enough for BAW1 to get a reply again.
    clock.clock().AdvanceSeconds(PYMNetworkManager::kAutoReplyQuietSeconds);
    sent->Take();  // the own position and the repeated model queries that time brings
    ASSERT_TRUE(test::Deliver(*client, *peer, 1, "#TMBAW1:EDDF_APP:still there?"));
    EXPECT_EQ(sent->Take(), (Lines{"#TMEDDF_APP:BAW1:*** Busy, use voice"}));

    // From here on even a controller in range is refused. The text already begins with the mark,
    // which is not put in front a second time.
    client->manager->RejectAllMessages("*** Away");
    ASSERT_TRUE(test::Deliver(*client, *peer, 1, "#TMLON_CTR:EDDF_APP:hi"));
    EXPECT_EQ(client->tools.Take(), Lines{});
    EXPECT_EQ(sent->Take(), (Lines{"#TMEDDF_APP:LON_CTR:*** Away"}));
    // Switching the refusal of pilots off also ends the refusal of everyone: BAW2 is heard again.
    client->manager->SetRejectPilotMessages(false, "");
    ASSERT_TRUE(test::Deliver(*client, *peer, 1, "#TMBAW2:EDDF_APP:hi"));
    EXPECT_EQ(client->tools.Take(), (Lines{"chat|BAW2|hi"}));
    // Without a text of its own the automatic reply is the bare mark, once a minute as ever.
    client->manager->RejectAllMessages("");
    // BAW2 has not been answered so far, so it gets the mark at once, without a trailing blank;
    // its second message falls into the quiet time.
    ASSERT_TRUE(test::Deliver(*client, *peer, 1, "#TMBAW2:EDDF_APP:hello?"));
    EXPECT_EQ(sent->Take(), (Lines{"#TMEDDF_APP:BAW2:***"}));
    ASSERT_TRUE(test::Deliver(*client, *peer, 1, "#TMBAW2:EDDF_APP:anyone?"));
    EXPECT_EQ(sent->Take(), Lines{});
    EXPECT_EQ(client->tools.Take(), Lines{});
    EXPECT_EQ(client->display.Texts("info"),
              (Lines{"You are now rejecting all private messages.", "You are no longer rejecting private messages.",
                     "You are now rejecting all private messages."}));
}

TEST_F(ManagerHandlersTest, ServerErrorsThatEndTheConnectionDisconnectFirst)
{
    ASSERT_NO_FATAL_FAILURE(SetUpClient());
    // The line ends the connection, so the test sends it plainly and waits for the state to
    // change.
    ASSERT_TRUE(peer->Send(1, "$ERSERVER:EDDF_APP:001::Callsign in use"));
    ASSERT_TRUE(test::TickUntil({client.get()}, [&] {
        return client->manager->GetConnectionState() == ZOLTConnectionState::Disconnected;
    }));
    // The reason has to appear before the notice that the connection is gone.
    EXPECT_EQ(client->display.Take(), (Lines{"error|Callsign in use", "info|Disconnected."}));
    // The client must still sign off with the server before it closes. The peer is a process of
    // its own, so its record of that line is waited for.
    EXPECT_TRUE(peer->WaitForEvent([](const std::string& e) { return e == "RECV 1 #DAEDDF_APP:SERVER"; }));
}

TEST_F(ManagerHandlersTest, PositionsCountOnlyWhileConnected)
{
    // This client hides the fixture's member of the same name and is never connected; no peer is
    // started.
    test::ManagerWorld client("EDDF_APP");
    // Lines handed to the session without a connection, as a fuzzer would.
    char pilot[] = "@N:BAW1:1200:1:50.1:8.6:5000:250:0:0\r\n";
    char controller[] = "%LON_CTR:27500:6:300:5:51.5:-0.1:0\r\n";
    // The session gets a writable array, not a literal, and the length leaves out the terminating
    // zero.
    client.manager->session().DispatchLine(pilot, sizeof pilot - 1);
    client.manager->session().DispatchLine(controller, sizeof controller - 1);
    // Without a connection the aircraft position is dropped, while the controller position is
    // still taken.
    EXPECT_EQ(client.aircraft->Count(), 0u);
    EXPECT_EQ(client.controllers->Count(), 1u);
}

TEST_F(ManagerHandlersTest, IgnoredStripsAreOnlyMentioned)
{
    ASSERT_NO_FATAL_FAILURE(SetUpClient());
    // The setting takes effect on a client that is already running, as it is changed after the
    // login.
    client->profile.SetBool("IgnorePushedStrips", true);
    ASSERT_TRUE(test::Deliver(*client, *peer, 1, "#PCLON_CTR:EDDF_APP:CCP:ST:BAW1:2:FL350"));
    EXPECT_EQ(client->display.Take(), (Lines{"info|Ignored flight strip for BAW1 pushed from LON_CTR."}));
    // No strip may reach the tool windows; the info line is the only trace of the push.
    EXPECT_EQ(client->tools.Take(), Lines{});
}

}  // namespace
