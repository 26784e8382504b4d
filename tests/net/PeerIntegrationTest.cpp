// The session against the independent loopback server in tests/peer: the
// login at revision 100, challenges both ways, a server that answers wrongly
// or stays silent, and every packet of the catalogue through the peer
// (lines the peer sends in, calls out; calls in, the exact line the peer
// receives and what a second client gets relayed).
#include <algorithm>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "net/ZOLTSession.h"
#include "tests/net/ReceiveCases.h"
#include "tests/net/SessionRecorder.h"
#include "tests/support/TestSupport.h"

#include "tests/support/PeerProcess.h"

namespace {

// The tests depend on the peer script being among the fixtures. Without it they are skipped, not
// failed.
bool PeerAvailable()
{
    return std::filesystem::exists(test::FixturePath("peer/peer.py"));
}

// GTEST_SKIP returns from the function it stands in, so this has to be used in the test body
// itself: inside a helper it would leave the helper and let the test run on.
#define SKIP_WITHOUT_PEER()                                                 \
    if (!PeerAvailable())                                                   \
    GTEST_SKIP() << "tests/peer/peer.py is not in this tree"

using State = ZOLTConnectionState;
using namespace std::chrono_literals;

// One client of the peer: a session with a recorder.
struct Client {
    // The recorder is built on *session, so session has to stay declared before it: members are
    // initialised in the order of their declaration and destroyed in reverse, which also lets the
    // recorder go before the session.
    explicit Client(std::string callsign) : session(test::MakeTestSession()), recorder(*session), name(callsign) {}
    std::unique_ptr<ZOLTSession> session;
    test::SessionRecorder recorder;
    std::string name;
};

// Runs one peer process and any number of clients against it. The wait helpers poll all clients
// while they wait, so a test that waits in another way leaves its sessions standing still.
// Connection numbers in peer events count from 1 in the order of connecting, which the helpers
// derive from the size of the clients list.
class PeerTest : public ::testing::Test {
protected:
    // A peer that does not start is reported as a failure here, and the false result lets the
    // caller stop with ASSERT_TRUE before it uses a null peer.
    bool StartPeer(const std::string& misbehave = "none", std::vector<std::string> arguments = {})
    {
        test::PeerProcess::Options options;
        options.misbehave = misbehave;
        options.arguments = std::move(arguments);
        options.host = DistinctLoopbackAddress();
        auto started = test::PeerProcess::Start(options);
        EXPECT_TRUE(started.ok()) << (started.ok() ? "" : started.error());
        if (!started.ok())
            return false;
        // Assigning ends an earlier peer only now, after the new one has started, so for a moment
        // both run on the same host address.
        peer = std::move(started.value());
        return true;
    }

    // Polls every client while waiting for a peer event.
    std::optional<std::string> PollUntilEvent(const std::function<bool(const std::string&)>& match,
                                              std::chrono::milliseconds deadline = test::kWaitDeadline)
    {
        // Time is taken from the real steady clock, so the deadline still passes while a test
        // holds the sessions on a manual clock.
        const auto end = std::chrono::steady_clock::now() + deadline;
        while (std::chrono::steady_clock::now() < end) {
            for (auto& client : clients)
                client->session->Poll();
            // The wait is cut into slices of 20 ms so that the clients are polled again in
            // between. A session often has to be polled before it sends the very line the event is
            // about, so one long wait could block both sides.
            if (auto event = peer->WaitForEvent(match, 20ms))
                return event;
        }
        return std::nullopt;
    }
    std::optional<std::string> PollUntilReceived(int conn, const std::string& line)
    {
        // The whole event is compared, for example "RECV 1 #TMEGLL_TWR:*:all", so an additional or
        // missing character in the line makes the wait run out.
        const std::string wanted = "RECV " + std::to_string(conn) + " " + line;
        return PollUntilEvent([&](const std::string& event) { return event == wanted; });
    }
    bool PollUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline = test::kWaitDeadline)
    {
        // The clients are polled before the condition is asked, so it sees what has just arrived.
        return test::WaitFor(
            [&] {
                for (auto& client : clients)
                    client->session->Poll();
                return done();
            },
            deadline);
    }

    // Connects a new client and waits for the peer to accept it.
    Client& Connect(const std::string& callsign)
    {
        // The list holds pointers, so the Client& handed out stays valid when a later Connect
        // makes the list grow.
        clients.push_back(std::make_unique<Client>(callsign));
        Client& client = *clients.back();
        // Taken after the push, so the first client is 1. This matches the peer's numbering as
        // long as the clients list starts empty with each new peer.
        const int conn = static_cast<int>(clients.size());
        // The name and the rating 5 given here come back in the real-name answer: "RN:Jane
        // Doe:London:5" in the table of sent packets.
        EXPECT_TRUE(client.session
                        ->SetAtcLogin(peer->host(), static_cast<uint16_t>(peer->port()), "1234567", "token.abc",
                                      {callsign, "Jane Doe", 5})
                        .ok());
        EXPECT_TRUE(client.session->Connect());
        EXPECT_TRUE(PollUntilEvent([&](const std::string& e) { return e == "CONNECTED " + std::to_string(conn); }));
        return client;
    }
    // Connects and waits for the login to be reported on both sides.
    Client& LogIn(const std::string& callsign)
    {
        Client& client = Connect(callsign);
        const int conn = static_cast<int>(clients.size());
        // The peer's event comes first, then the session's own view is awaited: the peer may have
        // accepted the login before the session has read the reply.
        EXPECT_TRUE(PollUntilEvent([&](const std::string& e) {
            return e == "LOGIN " + std::to_string(conn) + " " + callsign;
        })) << "peer events: " << ::testing::PrintToString(peer->Events());
        EXPECT_TRUE(PollUntil([&] { return client.session->IsLoginComplete(); }));
        // The login's two reports come first (a garbage burst may follow them).
        auto& calls = client.recorder.calls;
        EXPECT_GE(calls.size(), 2u);
        // The check on the size does not stop the test, so std::min keeps the range inside a list
        // of fewer than two calls.
        EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + std::min<size_t>(2, calls.size())),
                  (std::vector<std::string>{"StateChanged|1|2", "StateChanged|2|3"}));
        // With the login's calls removed, a test compares only what came after them. Tests that
        // use Connect instead still find them in the recorder.
        calls.erase(calls.begin(), calls.begin() + std::min<size_t>(2, calls.size()));
        return client;
    }

    // Tests run in parallel: each gets its own 127.x address, picked from its name.
    static std::string DistinctLoopbackAddress()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The hash fills the last two parts of the address, each from 1 to 250, so 0 and 255 do
        // not occur. A hash of 1000 gives 1 + 1000 % 250 = 1 and 1 + 4 % 250 = 5. The same test
        // gets the same address each time it asks within a run.
        const size_t hash = std::hash<std::string>{}(std::string(info->test_suite_name()) + "." + info->name());
        return "127.0." + std::to_string(1 + hash % 250) + "." + std::to_string(1 + (hash / 250) % 250);
    }

    // Declared before the clients, so at the end of a test the sessions are destroyed first and
    // the peer process after them.
    std::unique_ptr<test::PeerProcess> peer;
    std::vector<std::unique_ptr<Client>> clients;
};

TEST_F(PeerTest, LoginAtRevision100)
{
    SKIP_WITHOUT_PEER();
    ASSERT_TRUE(StartPeer());
    Client& client = LogIn("EGLL_TWR");
    EXPECT_EQ(client.session->GetState(), State::Connected);
    const auto events = peer->Events();
    // rfind with position 0 looks at the start of the text alone, which makes it a prefix test.
    // The whole log is searched, so a refused attempt before the good login would be found too.
    EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const std::string& e) { return e.rfind("LOGINFAIL", 0) == 0; }), 0);
}

TEST_F(PeerTest, ChallengesInBothDirections)
{
    SKIP_WITHOUT_PEER();
    ASSERT_TRUE(StartPeer());
    Client& client = LogIn("EGLL_TWR");
    // Only the start of our challenge is matched, as its text differs each time.
    auto ownChallenge = [](const std::string& e) { return e.rfind("RECV 1 $ZCEGLL_TWR:SERVER:", 0) == 0; };
    auto answeredRight = [](const std::string& e) { return e == "ZR-OK 1"; };
    // Several rounds show that the state both sides keep for the challenges still agrees after it
    // has been used.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        peer->Challenge(1);
        EXPECT_TRUE(PollUntilEvent(answeredRight));
        // Our own challenge follows each answer; the peer answers it, and a
        // wrong answer would end the connection.
        EXPECT_TRUE(PollUntilEvent(ownChallenge));
    }
    // Two challenges crossing: both answered, and both of ours in turn.
    peer->Challenge(1);
    peer->Challenge(1);
    EXPECT_TRUE(PollUntilEvent(answeredRight));
    EXPECT_TRUE(PollUntilEvent(answeredRight));
    EXPECT_TRUE(PollUntilEvent(ownChallenge));
    EXPECT_TRUE(PollUntilEvent(ownChallenge));
    // A ping to the server proves every answer of the peer was taken.
    client.session->SendPing("SERVER");
    EXPECT_TRUE(PollUntil([&] { return !client.recorder.calls.empty(); }));
    // The rest of the reply varies, so the start is compared. Being the first call after the
    // login, it also shows that the challenges reported nothing to the user of the session.
    const std::string calls = client.recorder.Take();
    EXPECT_EQ(calls.rfind("PingReply|SERVER|", 0), 0u) << calls;
    EXPECT_EQ(client.session->GetState(), State::Connected);
    const auto events = peer->Events();
    EXPECT_EQ(std::count(events.begin(), events.end(), "ZR-BAD 1"), 0);
    // This is the line a session sends when it rejects the server's answer, as
    // WrongAnswerLeadsToDeleteAndClose shows, so none may appear here.
    EXPECT_EQ(std::count(events.begin(), events.end(), "RECV 1 #DAEGLL_TWR:SERVER"), 0);
}

// With 31 characters the halves are 15 each and the last character is unused; with 1 both halves
// are empty and the answer must still be right. The "first" and "second" rows show that the peer
// does notice a different split, so the good rows prove something.
TEST_F(PeerTest, ChallengesOfOddLength)
{
    SKIP_WITHOUT_PEER();
    // The halves of an odd challenge leave its last character out; a server
    // that splits it otherwise gets a wrong answer.
    const struct {
        const char* length;
        const char* split;
        const char* verdict;
    } rows[] = {
        {"31", "drop", "ZR-OK 1"},
        {"33", "drop", "ZR-OK 1"},
        {"1", "drop", "ZR-OK 1"},
        {"31", "first", "ZR-BAD 1"},
        {"33", "second", "ZR-BAD 1"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.length) + " " + row.split);
        // The old sessions go before the new peer comes, so the next client is connection 1 again,
        // as the verdicts and LogIn expect.
        clients.clear();
        ASSERT_TRUE(StartPeer("none", {"--challenge-length", row.length, "--odd-split", row.split}));
        LogIn("EGLL_TWR");
        peer->Challenge(1);
        EXPECT_TRUE(PollUntilEvent([&](const std::string& e) { return e == row.verdict; }));
        // The verdict was already found above, so this looks for a second one: a challenge must be
        // judged once. An empty result after 100 ms is the pass.
        EXPECT_EQ(peer->WaitForEvent([](const std::string& e) { return e.rfind("ZR-", 0) == 0; }, 100ms),
                  std::nullopt);
    }
}

// The peer signs its lines as "server" while the session addresses "SERVER". Its challenge and its
// replies must still be taken as the server's, and the name is reported as it was written.
TEST_F(PeerTest, ServerThatWritesItsNameInSmallLetters)
{
    SKIP_WITHOUT_PEER();
    ASSERT_TRUE(StartPeer("none", {"--server-name", "server", "--metar-fields", "3", "--metar", "27010KT"}));
    Client& client = LogIn("EGLL_TWR");
    peer->Challenge(1);
    EXPECT_TRUE(PollUntilEvent([](const std::string& e) { return e == "ZR-OK 1"; }));
    // Waits for at least one call and then takes all that are recorded. If nothing comes, the text
    // is empty and the comparison that follows fails, so the wait needs no check of its own.
    auto next = [&] {
        PollUntil([&] { return !client.recorder.calls.empty(); });
        return client.recorder.Take();
    };
    client.session->SendMetarRequest("EGLL");
    EXPECT_EQ(next(), "MetarReply|EGLL 27010KT");
    client.session->SendClientQuery(ClientQueryType::Ip, "");
    EXPECT_EQ(next().rfind("ClientResponse|server|8|127.", 0), 0u);
    client.session->SendClientQuery(ClientQueryType::Atc, "EGLL_TWR");
    EXPECT_EQ(next(), "ClientResponse|server|6|N|EGLL_TWR");
    // The order matters: the same query gives N before this position is sent and Y after it,
    // because the peer then knows the client as a controller.
    client.session->SendAtcPosition({118700, 4, 50, 5, 51.47, -0.46, 0});
    client.session->SendClientQuery(ClientQueryType::Atc, "EGLL_TWR");
    EXPECT_EQ(next(), "ClientResponse|server|6|Y|EGLL_TWR");
    client.session->SendText("NOBODY", "hello");
    EXPECT_EQ(next(), "ServerError|7|No such callsign|NOBODY");
    EXPECT_EQ(client.session->GetState(), State::Connected);
}

TEST_F(PeerTest, WrongAnswerLeadsToDeleteAndClose)
{
    SKIP_WITHOUT_PEER();
    ASSERT_TRUE(StartPeer("wrong-answer"));
    Client& client = LogIn("EGLL_TWR");
    peer->Challenge(1);  // we answer and challenge back; the peer answers wrongly
    // The three waits follow the order of the events: the session sends its delete line, the peer
    // sees the connection close, and the session reports Disconnected.
    EXPECT_TRUE(PollUntilReceived(1, "#DAEGLL_TWR:SERVER"));
    EXPECT_TRUE(PollUntilEvent([](const std::string& e) { return e == "CLOSED 1"; }));
    EXPECT_TRUE(PollUntil([&] { return client.session->GetState() == State::Disconnected; }));
    // The warning has to reach the user before the change of state from 3 to 4, and no other call
    // may come between or after.
    EXPECT_EQ(client.recorder.Take(),
              "TextMessage|SERVER|EGLL_TWR|ERROR: the server you are connected to is not a VATSIM server. / "
              "StateChanged|3|4");
}

TEST_F(PeerTest, SilentServerFailsAfterTheTimeout)
{
    SKIP_WITHOUT_PEER();
    ASSERT_TRUE(StartPeer("silent"));
    // In place before the session connects, so that the login timeout is measured on a clock the
    // test can move and nobody has to wait for it.
    test::ScopedManualClock clock;
    // Connect and not LogIn, which would wait for a login that this peer never lets happen.
    Client& client = Connect("EGLL_TWR");
    // The result is left unchecked on purpose: the calls expected below go from state 2 straight
    // to 5, so Connected, which is 3, is not reached. The wait just gives the session real time to
    // receive anything the peer might send.
    PollUntil([&] { return client.session->GetState() == State::Connected; });
    EXPECT_FALSE(client.session->IsLoginComplete());
    // Exactly the timeout and not a millisecond more: reaching the limit already counts, and a
    // single Poll has to notice it.
    clock.clock().AdvanceMs(ZOLTSession::kLoginTimeoutMs);
    client.session->Poll();
    EXPECT_EQ(client.session->GetState(), State::Failed);
    EXPECT_EQ(client.recorder.Take(), "StateChanged|1|2 / StateChanged|2|5");
    // Nothing but the login may go out, and without "$DI" not even that.
    const auto events = peer->Events();
    EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const std::string& e) { return e.rfind("RECV", 0) == 0; }), 0);
}

TEST_F(PeerTest, LinesFromThePeerGiveTheirFields)
{
    SKIP_WITHOUT_PEER();
    ASSERT_TRUE(StartPeer("no-relay"));
    Client& client = LogIn("EGLL_TWR");
    for (const test::ReceiveCase& row : test::ReceiveCases()) {
        SCOPED_TRACE(row.note);
        peer->Send(1, row.input);
        // Lines arrive in the order they were sent, so once the sentinel is recorded, whatever the
        // input caused is recorded too. That also makes a row testable when its input must cause
        // no call at all.
        peer->Send(1, "#TMSENTINEL:EGLL_TWR:end");
        // ASSERT, because after a missed sentinel the calls of one row would be counted for the
        // next.
        ASSERT_TRUE(PollUntil([&] {
            return !client.recorder.calls.empty() &&
                   client.recorder.calls.back() == "TextMessage|SENTINEL|EGLL_TWR|end";
        })) << row.input;
        // The sentinel's own call is the last one and is removed before the comparison.
        client.recorder.calls.pop_back();
        EXPECT_EQ(client.recorder.Take(), row.expected) << row.input;
    }
}

// An empty relayed or answered text demands that no call came on that side, whereas an empty line
// switches its check off.
struct RelayCase {
    std::function<void(ZOLTSession&)> call;  // made on the first client, EGLL_TWR
    std::string line;                        // what the peer receives, exactly ("" when it varies)
    std::string relayed;                     // calls on the second client, LON_CTR
    std::string answered;                    // calls back on the first client
    const char* note;
};

// "-" accepts anything (the peer's own treatment of server lines is its
// business); a trailing "*" compares only what comes before it.
bool Matches(const std::string& actual, const std::string& expected)
{
    if (expected == "-")
        return true;
    // The test for an empty text must come first, since back() may not be called on one. As an
    // example, "MetarReply|EGLL *" accepts any report for EGLL.
    if (!expected.empty() && expected.back() == '*')
        return actual.rfind(expected.substr(0, expected.size() - 1), 0) == 0;
    return actual == expected;
}

TEST_F(PeerTest, EveryPacketSentArrivesExactly)
{
    SKIP_WITHOUT_PEER();
    ASSERT_TRUE(StartPeer());
    // The order of the two logins fixes the numbers: EGLL_TWR is connection 1, the one whose
    // received lines are compared, and LON_CTR is 2.
    Client& first = LogIn("EGLL_TWR");
    Client& second = LogIn("LON_CTR");
    // The second is a controller: its position carries a facility.
    second.session->SendAtcPosition({127500, 6, 300, 5, 51.5, -0.1, 0});
    // Waiting for this position and taking it keeps it out of the first row's answers.
    ASSERT_TRUE(PollUntil([&] { return !first.recorder.calls.empty(); }));
    EXPECT_EQ(first.recorder.Take(), "AtcPosition|LON_CTR|127500,6,300,5,51.5,-0.1,0");
    using Q = ClientQueryType;
    using T = TrackOperationCode;
    // The fields left unset go out as zeros and empty texts, which is what the long run of colons
    // in the amendment line shows. The 'I' is recorded as its character code, 73.
    FlightPlanFields plan;
    plan.flightRules = 'I';
    plan.aircraftType = "B738";
    plan.route = "DCT";
    // The strip and amendment rows capture notes and plan by reference, so both have to outlive
    // the table.
    const std::vector<std::string> notes = {"a", "b"};
    // The rows share one connection and run from top to bottom, and some depend on earlier ones:
    // the plan query gets back the plan the amendment row has stored. Put new rows where they do
    // not change what a later row finds.
    const RelayCase cases[] = {
        {[](ZOLTSession& s) { s.SendText("LON_CTR", "hello: there"); }, "#TMEGLL_TWR:LON_CTR:hello: there",
         "TextMessage|EGLL_TWR|LON_CTR|hello: there", "", "private text"},
        {[](ZOLTSession& s) { s.SendText("*", "all"); }, "#TMEGLL_TWR:*:all", "", "",
         "a broadcast from below the supervisor rating goes nowhere"},
        {[](ZOLTSession& s) { s.SendText("*S", "all"); }, "#TMEGLL_TWR:*S:all", "TextMessage|EGLL_TWR|*S|all", "",
         "wallop"},
        {[](ZOLTSession& s) { s.SendFrequencyText(std::vector<int>{118500, 149999}, "radio"); },
         "#TMEGLL_TWR:@18500&@49999:radio", "FrequencyMessage|EGLL_TWR|118500,149999|radio", "", "radio text"},
        {[](ZOLTSession& s) { s.SendHandoff("LON_CTR", "BAW123"); }, "$HOEGLL_TWR:LON_CTR:BAW123",
         "HandoffRequest|EGLL_TWR|BAW123", "", "handoff"},
        {[](ZOLTSession& s) { s.SendHandoffAccept("LON_CTR", "BAW123"); }, "$HAEGLL_TWR:LON_CTR:BAW123",
         "HandoffAccepted|LON_CTR|EGLL_TWR|BAW123 / HandoffAccepted|LON_CTR|EGLL_TWR|BAW123", "",
         "handoff accept and broadcast"},
        {[](ZOLTSession& s) { s.SendHandoffCancel("LON_CTR", "BAW123"); }, "#PCEGLL_TWR:LON_CTR:CCP:HC:BAW123",
         "HandoffCancelled|EGLL_TWR|BAW123", "", "handoff cancel"},
        {[](ZOLTSession& s) { s.SendTrackOperation(T::InitiateTrack, "BAW123", ""); },
         "$CQEGLL_TWR:@94835:IT:BAW123", "TrackOperation|EGLL_TWR|BAW123|0", "", "initiate track"},
        {[](ZOLTSession& s) { s.SendTrackOperation(T::DropTrack, "BAW123", ""); }, "$CQEGLL_TWR:@94835:DR:BAW123",
         "TrackOperation|EGLL_TWR|BAW123|1", "", "drop track"},
        {[](ZOLTSession& s) { s.SendTrackOperation(T::WhoHas, "BAW123", ""); }, "$CQEGLL_TWR:@94835:WH:BAW123",
         "TrackOperation|EGLL_TWR|BAW123|3", "", "who has"},
        {[](ZOLTSession& s) { s.SendTrackOperation(T::IHave, "BAW123", "LON_CTR"); },
         "#PCEGLL_TWR:LON_CTR:CCP:IH:BAW123", "TrackOperation|EGLL_TWR|BAW123|2", "", "I have"},
        {[](ZOLTSession& s) { s.SendTrackOperation(T::PointOut, "BAW123", "LON_CTR"); },
         "#PCEGLL_TWR:LON_CTR:CCP:PT:BAW123", "TrackOperation|EGLL_TWR|BAW123|4", "", "point out"},
        {[](ZOLTSession& s) { s.SendTrackOperation(T::DepartureList, "BAW123", "LON_CTR"); },
         "#PCEGLL_TWR:LON_CTR:CCP:DP:BAW123", "TrackOperation|EGLL_TWR|BAW123|5", "", "departure list"},
        {[](ZOLTSession& s) { s.SendCcpValue(CcpValueKey::Scratchpad, "BAW123", "HELLO", ""); },
         "$CQEGLL_TWR:@94835:SC:BAW123:HELLO", "CcpValue|EGLL_TWR|BAW123|0|HELLO", "", "scratchpad"},
        {[](ZOLTSession& s) { s.SendCcpValue(CcpValueKey::TemporaryAltitude, "BAW123", "5000", "LON_CTR"); },
         "#PCEGLL_TWR:LON_CTR:CCP:TA:BAW123:5000", "CcpValue|EGLL_TWR|BAW123|4|5000", "", "temporary altitude"},
        {[](ZOLTSession& s) { s.SendBreak(true); }, "$CQEGLL_TWR:@94835:BY", "BreakState|EGLL_TWR|1", "", "break"},
        {[](ZOLTSession& s) { s.SendHelpRequest(true, "help me"); }, "$CQEGLL_TWR:@94835:HLP:help me",
         "HelpRequest|EGLL_TWR|1|help me", "", "help"},
        {[](ZOLTSession& s) { s.SendHelpRequest(false, ""); }, "$CQEGLL_TWR:@94835:NOHLP:",
         "HelpRequest|EGLL_TWR|0|", "", "help off"},
        {[](ZOLTSession& s) { s.SendStatusQuery("LON_CTR"); }, "#PCEGLL_TWR:LON_CTR:CCP:ID",
         "StatusQuery|EGLL_TWR", "StatusReply|LON_CTR", "status query and its automatic answer"},
        {[](ZOLTSession& s) { s.SendVersionQuery("LON_CTR"); }, "#PCEGLL_TWR:LON_CTR:CCP:VER", "",
         "TextMessage|LON_CTR|EGLL_TWR|PYM 1.3.0", "version query and its automatic answer"},
        {[&](ZOLTSession& s) { s.SendStripPush("LON_CTR", "BAW123", 1, notes); },
         "#PCEGLL_TWR:LON_CTR:CCP:ST:BAW123:1:a:b", "StripPush|EGLL_TWR|BAW123|1|2[a,b]", "", "strip push"},
        {[](ZOLTSession& s) { s.SendPlaneInfoRequest("LON_CTR"); }, "#SBEGLL_TWR:LON_CTR:PIR",
         "PlaneInfoRequest|EGLL_TWR", "", "plane information request"},
        {[](ZOLTSession& s) { s.SendClientQuery(Q::Frequency, "LON_CTR"); }, "$CQEGLL_TWR:LON_CTR:C?",
         "ClientQuery|EGLL_TWR|1", "", "frequency query"},
        {[](ZOLTSession& s) { s.SendClientQuery(Q::Atis, "LON_CTR"); }, "$CQEGLL_TWR:LON_CTR:ATIS",
         "ClientQuery|EGLL_TWR|3", "", "ATIS query"},
        {[](ZOLTSession& s) { s.SendClientQuery(Q::RealName, "LON_CTR"); }, "$CQEGLL_TWR:LON_CTR:RN",
         "ClientQuery|EGLL_TWR|5", "", "real-name query"},
        {[](ZOLTSession& s) { s.SendClientQuery(Q::Capabilities, "LON_CTR"); }, "$CQEGLL_TWR:LON_CTR:CAPS", "",
         "Capabilities|LON_CTR|VERSION=1,SECPOS=1,ATCINFO=1,MODELDESC=1,OBSPILOT=1",
         "capabilities query and its automatic answer"},
        {[](ZOLTSession& s) { s.SendClientResponse(Q::Frequency, "LON_CTR", "118.500"); },
         "$CREGLL_TWR:LON_CTR:C?:118.500", "ClientResponse|EGLL_TWR|1|118.500|(null)", "", "frequency answer"},
        {[](ZOLTSession& s) { s.SendClientResponse(Q::RealName, "LON_CTR", "London"); },
         "$CREGLL_TWR:LON_CTR:RN:Jane Doe:London:5", "ClientResponse|EGLL_TWR|5|Jane Doe|London", "",
         "real-name answer"},
        {[](ZOLTSession& s) { s.SendClientResponse(Q::Atis, "LON_CTR", "ATIS text"); },
         "#TMEGLL_TWR:LON_CTR:ATIS text", "TextMessage|EGLL_TWR|LON_CTR|ATIS text", "", "ATIS as private text"},
        {[](ZOLTSession& s) { s.SendAtisLine("LON_CTR", 'T', "line"); }, "$CREGLL_TWR:LON_CTR:ATIS:T:line",
         "AtisLine|EGLL_TWR|84|line", "", "ATIS line"},
        {[](ZOLTSession& s) { s.SendPing("LON_CTR"); }, "", "", "PingReply|LON_CTR|*", "ping and its answer"},
        {[](ZOLTSession& s) { s.SendKill("LON_CTR", "bye"); }, "$!!EGLL_TWR:LON_CTR:bye", "", "",
         "a kill from below the supervisor rating goes nowhere"},
        // Lines for the server itself.
        {[](ZOLTSession& s) { s.SendAtcPosition({118500, 4, 50, 5, 51.47, -0.46, 0}); },
         "%EGLL_TWR:18500:4:50:5:51.470000:-0.460000:0", "AtcPosition|EGLL_TWR|118500,4,50,5,51.47,-0.46,0", "",
         "own position"},
        {[](ZOLTSession& s) { s.SendSecondaryCentre(0, 51.5, -0.1); }, "'EGLL_TWR:0:51.500000:-0.100000", "", "",
         "secondary centre"},
        {[](ZOLTSession& s) { s.SendMetarRequest("EGLL"); }, "$AXEGLL_TWR:SERVER:METAR:EGLL", "",
         "MetarReply|EGLL *", "METAR request"},
        {[&](ZOLTSession& s) { s.SendFlightPlanAmendment("BAW123", plan); },
         "$AMEGLL_TWR:SERVER:BAW123:I:B738:0::0:0:::0:0:0:0:::DCT",
         "FlightPlanReceived|BAW123|73,B738,0,,0,0,,,0,0,0,0,,,DCT", "", "amendment"},
        {[](ZOLTSession& s) { s.SendClientQuery(Q::FlightPlan, "BAW123"); }, "$CQEGLL_TWR:SERVER:FP:BAW123", "",
         "FlightPlanReceived|BAW123|73,B738,0,,0,0,,,0,0,0,0,,,DCT", "plan query"},
        {[](ZOLTSession& s) { s.SendClientQuery(Q::Ip, ""); }, "$CQEGLL_TWR:SERVER:IP", "",
         "ClientResponse|SERVER|8|127.*", "address query"},
        {[](ZOLTSession& s) { s.SendClientQuery(Q::Atc, "LON_CTR"); }, "$CQEGLL_TWR:SERVER:ATC:LON_CTR", "",
         "ClientResponse|SERVER|6|Y|LON_CTR", "ATC query"},
        {[](ZOLTSession& s) { s.SendClientQuery(Q::Capabilities, "SERVER"); }, "$CQEGLL_TWR:SERVER:CAPS", "",
         "Capabilities|SERVER|*", "server capabilities"},
        {[](ZOLTSession& s) { s.SendGhost("x"); }, "$OBEGLL_TWR:x", "", "ServerError|4|Syntax error|",
         "ghost: a packet the server does not know"},
        {[](ZOLTSession& s) { s.SendText("NOBODY", "x"); }, "#TMEGLL_TWR:NOBODY:x", "",
         "ServerError|7|No such callsign|NOBODY", "text to a callsign nobody has"},
    };
    for (const RelayCase& row : cases) {
        SCOPED_TRACE(row.note);
        row.call(*first.session);
        // The ping has no fixed line, so it is judged by its answer alone.
        if (!row.line.empty()) {
            EXPECT_TRUE(PollUntilReceived(1, row.line)) << row.line;
        }
        // A sentinel from the first client to the second, then one back, marks
        // the end of what the row caused on each side: the peer relays in order.
        first.session->SendText("LON_CTR", "sentinel");
        // The second client's automatic answers, such as the StatusReply, are caused by lines it
        // reads before this sentinel, so it has sent them by the time the wait ends.
        ASSERT_TRUE(PollUntil([&] {
            return !second.recorder.calls.empty() &&
                   second.recorder.calls.back() == "TextMessage|EGLL_TWR|LON_CTR|sentinel";
        }));
        // Sent only after the first sentinel has arrived, so it follows those automatic answers on
        // the same connection. When it reaches the first client, the answers have been recorded
        // there.
        second.session->SendText("EGLL_TWR", "sentinel");
        ASSERT_TRUE(PollUntil([&] {
            return !first.recorder.calls.empty() &&
                   first.recorder.calls.back() == "TextMessage|LON_CTR|EGLL_TWR|sentinel";
        }));
        // Both lists end with a sentinel at this point, so removing the last call leaves just what
        // the row caused.
        first.recorder.calls.pop_back();
        second.recorder.calls.pop_back();
        const std::string relayed = second.recorder.Take();
        const std::string answered = first.recorder.Take();
        // EXPECT and not ASSERT: the sentinels have brought both sides back in step, so the
        // remaining rows can still be judged after a mismatch.
        EXPECT_TRUE(Matches(relayed, row.relayed)) << relayed << " instead of " << row.relayed;
        EXPECT_TRUE(Matches(answered, row.answered)) << answered << " instead of " << row.answered;
    }
    // Checked once over the complete log, which covers both connections and all rows.
    const auto events = peer->Events();
    EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const std::string& e) { return e.rfind("CUT", 0) == 0; }),
              0);
}

TEST_F(PeerTest, ServerAnswersItsQueries)
{
    SKIP_WITHOUT_PEER();
    ASSERT_TRUE(StartPeer());
    Client& client = LogIn("EGLL_TWR");
    client.session->SendClientQuery(ClientQueryType::Capabilities, "SERVER");
    EXPECT_TRUE(PollUntil([&] { return !client.recorder.calls.empty(); }));
    // Only the kind of reply and its sender are compared. Take also empties the recorder, so the
    // next wait cannot be satisfied by this reply.
    EXPECT_EQ(client.recorder.Take().rfind("Capabilities|SERVER|", 0), 0u);
    client.session->SendClientQuery(ClientQueryType::Atc, "EGLL_TWR");
    EXPECT_TRUE(PollUntil([&] { return !client.recorder.calls.empty(); }));
    EXPECT_EQ(client.recorder.Take().rfind("ClientResponse|SERVER|6|", 0), 0u);
}

TEST_F(PeerTest, GarbageDoesNotBreakTheSession)
{
    SKIP_WITHOUT_PEER();
    ASSERT_TRUE(StartPeer("garbage"));
    Client& client = LogIn("EGLL_TWR");
    // The burst came before the login; the text comes after it.
    peer->Send(1, "#TMSERVER:EGLL_TWR:still here");
    // Ends on whichever comes first, the loss of the connection or the text. Its result needs no
    // check: if time runs out with the session still connected, the search below fails.
    PollUntil([&] {
        return client.session->GetState() != State::Connected ||
               std::find(client.recorder.calls.begin(), client.recorder.calls.end(),
                         "TextMessage|SERVER|EGLL_TWR|still here") != client.recorder.calls.end();
    });
    // Random packets may include a wrong answer from "SERVER"; that ends the
    // connection properly. Anything else must leave it working.
    if (client.session->GetState() == State::Connected) {
        // The text is searched for among all calls, as the random packets may have caused others
        // before it.
        EXPECT_NE(std::find(client.recorder.calls.begin(), client.recorder.calls.end(),
                            "TextMessage|SERVER|EGLL_TWR|still here"),
                  client.recorder.calls.end());
    }
}

TEST_F(PeerTest, HalfLineThenCloseEndsTheConnection)
{
    SKIP_WITHOUT_PEER();
    ASSERT_TRUE(StartPeer("close-mid-line"));
    // The close may come in the very poll that completes the login.
    Client& client = Connect("EGLL_TWR");
    EXPECT_TRUE(PollUntilEvent([](const std::string& e) { return e == "LOGIN 1 EGLL_TWR"; }));
    EXPECT_TRUE(PollUntil([&] { return client.session->GetState() == State::Disconnected; }));
    // The first two changes are still in the list because LogIn did not remove them. The half line
    // adds no call: without its end it must not be treated as a packet.
    EXPECT_EQ(client.recorder.Take(), "StateChanged|1|2 / StateChanged|2|3 / StateChanged|3|4");
    // The same session object has to accept a new Connect once the old connection has ended.
    EXPECT_TRUE(client.session->Connect()) << "the ended connection is gone";
}

}  // namespace
