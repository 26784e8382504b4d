// The login handshake, the challenge chains in both directions, a server
// that answers wrongly or never identifies itself, and the session's
// connection lifecycle, against a raw loopback server that plays the part
// of the network's server.
#include <algorithm>

#include <gtest/gtest.h>

#include "net/Challenge.h"
#include "net/ZOLTSession.h"
#include "tests/net/SessionRecorder.h"
#include "tests/support/TestSupport.h"

namespace {

using State = ZOLTConnectionState;
// Both ends compute answers from this identity, so the expected answers match only while the test
// session uses the same default values.
const ClientIdentity kIdentity;
// Compared as a whole: the session hands this text to the TextMessage callback as if SERVER had
// sent it to EGLL_TWR.
const char* kNotAServer = "ERROR: the server you are connected to is not a VATSIM server.";

// Uses the same ChallengeAnswer as declared in net/Challenge.h, with ID and key slices fixed. The
// tests therefore check the chaining and the message order, not the digest itself.
std::string Answer(const std::string& key, const std::string& challenge)
{
    return ChallengeAnswer(key, challenge, kIdentity.clientId, kIdentity.keySlices);
}

// A line without a colon comes back whole, because npos + 1 wraps to 0. "$ZCEGLL_TWR:SERVER:ab12"
// gives "ab12".
std::string LastField(const std::string& line)
{
    return line.substr(line.rfind(':') + 1);
}

// The server's side of both challenge chains, as the server keeps them.
struct ServerChains {
    // Each seed is the answer to the challenge sent in the other side's identification, and each
    // working key starts out equal to its seed.
    ServerChains(const std::string& serverChallenge, const std::string& clientChallenge)
        : serverSeed(Answer(kIdentity.clientKey, serverChallenge)),
          serverKey(serverSeed),
          clientSeed(Answer(kIdentity.clientKey, clientChallenge)),
          clientKey(clientSeed)
    {
    }
    // What the client must answer to our challenge.
    std::string ExpectFromClient(const std::string& challenge)
    {
        // The answer uses the current key, and only then does the key move on. With seed S, the
        // first answer is A1 = Answer(S, c1), and the second is Answer(ChainNext(S, A1), c2). The
        // seed itself never changes, so one skipped or repeated call puts all later answers out of
        // step.
        const std::string answer = Answer(serverKey, challenge);
        serverKey = ChainNext(serverSeed, answer);
        return answer;
    }
    // Our answer to the client's challenge.
    std::string AnswerClient(const std::string& challenge)
    {
        const std::string answer = Answer(clientKey, challenge);
        // Call this once for each client challenge, in the order they were received, even when the
        // answer will be spoilt or sent later.
        clientKey = ChainNext(clientSeed, answer);
        return answer;
    }
    // The order of declaration matters: members are initialised in this order, and each key is
    // copied from the seed before it.
    std::string serverSeed, serverKey, clientSeed, clientKey;
};

// The members build on each other in this order: the link logs in first, then the recorder
// attaches, so the login's own callbacks are not in its list, and last the chains are seeded from
// the two challenges the link kept.
struct LoginFixture : ::testing::Test {
    test::LoggedInSession link;
    test::SessionRecorder recorder{*link.session};
    ServerChains chains{link.serverChallenge, LastField(link.identificationLine)};

    // A missing line becomes "(nothing)", so a comparison fails with readable text instead of
    // reading an empty optional.
    std::string Line() { return link.server.ReadLine(*link.session).value_or("(nothing)"); }
    // Challenges the client; checks its answer and returns its own challenge.
    std::string Challenge(const std::string& challenge)
    {
        // The client must reply with two lines in a fixed order, its answer and then a challenge
        // of its own. Both are read here, so the next Line() call starts clean. The returned
        // challenge stays unanswered until the test sends a $ZR.
        link.server.Send("$ZCSERVER:EGLL_TWR:" + challenge + "\r\n");
        EXPECT_EQ(Line(), "$ZREGLL_TWR:SERVER:" + chains.ExpectFromClient(challenge));
        const std::string own = Line();
        EXPECT_EQ(own.rfind("$ZCEGLL_TWR:SERVER:", 0), 0u) << own;
        return LastField(own);
    }
    // A ping round trip proves that the connection still works.
    void ExpectAlive()
    {
        // Since the very next line must be the pong, this also shows that the client sent nothing
        // unexpected before it, such as a #DA.
        link.server.Send("$PISERVER:EGLL_TWR:77\r\n");
        EXPECT_EQ(Line(), "$POEGLL_TWR:SERVER:77");
        EXPECT_EQ(link.session->GetState(), State::Connected);
    }
};

TEST(SessionLogin, IdentificationLoginAndReportInOnePoll)
{
    auto session = test::MakeTestSession();
    test::SessionRecorder recorder(*session);
    test::RawServer server;
    ASSERT_TRUE(test::SetTestLogin(*session, server.port()).ok());
    ASSERT_TRUE(session->Connect());
    ASSERT_TRUE(server.Accept(*session));
    // GetState() already says Connected once the link is up, but the callback for that change is
    // held back until the login has gone out. That is why only the step 1 to 2 is recorded below.
    ASSERT_TRUE(test::WaitFor([&] {
        session->Poll();
        return session->GetState() == State::Connected;
    }));
    EXPECT_EQ(recorder.Take(), "StateChanged|1|2") << "connected is not reported before the login";
    EXPECT_FALSE(session->IsLoginComplete());
    // Nothing but the login goes out before it is complete.
    EXPECT_EQ(session->SendText("LON_CTR", "too early"), 0);
    server.Send("$PILON_CTR:EGLL_TWR:1\r\n");  // its answer would come before "$ID"

    server.Send("$DISERVER:CLIENT:VATSIM FSD V3.43:0123456789abcdef0123456789abcdef\r\n");
    const std::string identification = server.ReadLine(*session).value_or("");
    // Only the start is compared, because the line ends with the client's own challenge, which
    // differs on each login.
    EXPECT_EQ(identification.rfind("$IDEGLL_TWR:SERVER:7a31:", 0), 0u) << identification;
    EXPECT_EQ(server.ReadLine(*session).value_or(""), "#AAEGLL_TWR:SERVER:Jane Doe:1234567:token.abc:5:100");
    EXPECT_EQ(recorder.Take(), "StateChanged|2|3");
    EXPECT_TRUE(session->IsLoginComplete());
}

TEST_F(LoginFixture, ChallengesInBothDirections)
{
    const std::string own = Challenge("00112233445566778899aabbccddeeff");
    link.server.Send("$ZRSERVER:EGLL_TWR:" + chains.AnswerClient(own) + "\r\n");
    ExpectAlive();
    // A second round moves both chains on.
    const std::string own2 = Challenge("ffeeddccbbaa99887766554433221100");
    link.server.Send("$ZRSERVER:EGLL_TWR:" + chains.AnswerClient(own2) + "\r\n");
    ExpectAlive();
    // Challenges and pings are handled inside the session and reach no callback.
    EXPECT_EQ(recorder.Take(), "");
}

TEST_F(LoginFixture, CrossingChallengesAreAllKept)
{
    // Two server challenges before the server answers either of ours.
    const std::string first = Challenge("00112233445566778899aabbccddeeff");
    const std::string second = Challenge("0f1e2d3c4b5a69788796a5b4c3d2e1f0");
    // Both answers are worked out in the order the challenges came: the second depends on the key
    // that the first one left behind. They go out in one write, so the session must still hold
    // what it expects for each.
    const std::string answerFirst = chains.AnswerClient(first);
    const std::string answerSecond = chains.AnswerClient(second);
    link.server.Send("$ZRSERVER:EGLL_TWR:" + answerFirst + "\r\n$ZRSERVER:EGLL_TWR:" + answerSecond + "\r\n");
    ExpectAlive();
    EXPECT_EQ(recorder.Take(), "");
}

TEST_F(LoginFixture, WrongAnswerEndsTheConnection)
{
    test::ScopedManualClock clock;
    const std::string own = Challenge("00112233445566778899aabbccddeeff");
    std::string answer = chains.AnswerClient(own);
    // Changes one character and keeps the length, so the answer is sure to differ whatever the
    // digest was.
    answer[0] = answer[0] == '0' ? '1' : '0';
    link.server.Send("$ZRSERVER:EGLL_TWR:" + answer + "\r\n");
    EXPECT_EQ(Line(), "#DAEGLL_TWR:SERVER");
    EXPECT_TRUE(link.server.WaitForClientClose(*link.session)) << "the sending direction closes after #DA";
    EXPECT_EQ(recorder.Take(), std::string("TextMessage|SERVER|EGLL_TWR|") + kNotAServer);
    // The server does not close: the forced end comes 5 seconds later.
    link.session->Poll();
    // The goodbye alone does not change the state; with the manual clock standing still, the wait
    // cannot run out by itself.
    EXPECT_EQ(link.session->GetState(), State::Connected);
    clock.clock().AdvanceSeconds(5);
    link.session->Poll();
    EXPECT_EQ(link.session->GetState(), State::Disconnected);
    EXPECT_EQ(recorder.Take(), "StateChanged|3|4");
}

TEST_F(LoginFixture, AnswerDifferingOnlyInCaseIsWrong)
{
    const std::string own = Challenge("00112233445566778899aabbccddeeff");
    const std::string right = chains.AnswerClient(own);
    std::string answer = right;
    for (char& c : answer)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Guards the test itself: an answer made of digits only would be unchanged by the upper-casing
    // and would be right.
    ASSERT_NE(answer, right);
    link.server.Send("$ZRSERVER:EGLL_TWR:" + answer + "\r\n");
    EXPECT_EQ(Line(), "#DAEGLL_TWR:SERVER");
}

TEST_F(LoginFixture, AnswerWithoutChallengeIsWrong)
{
    // The client has sent no $ZC yet, so there is nothing this answer could belong to.
    link.server.Send("$ZRSERVER:EGLL_TWR:00112233445566778899aabbccddeeff\r\n");
    EXPECT_EQ(Line(), "#DAEGLL_TWR:SERVER");
    EXPECT_EQ(recorder.Take(), std::string("TextMessage|SERVER|EGLL_TWR|") + kNotAServer);
}

TEST_F(LoginFixture, AnswerFromAnotherClientChangesNothing)
{
    const std::string own = Challenge("00112233445566778899aabbccddeeff");
    // The sender is LON_CTR, not SERVER. The line must neither end the connection nor use up the
    // pending challenge, which the correct answer that follows still has to match.
    link.server.Send("$ZRLON_CTR:EGLL_TWR:00000000000000000000000000000000\r\n");
    link.server.Send("$ZRSERVER:EGLL_TWR:" + chains.AnswerClient(own) + "\r\n");
    ExpectAlive();
}

TEST_F(LoginFixture, SecondIdentificationRepeatsTheLogin)
{
    link.server.Send("$DISERVER:CLIENT:VATSIM FSD V3.43:ffffffffffffffffffffffffffffffff\r\n");
    const std::string identification = Line();
    EXPECT_EQ(identification.rfind("$IDEGLL_TWR:SERVER:7a31:", 0), 0u);
    EXPECT_NE(LastField(identification), LastField(link.identificationLine)) << "a fresh own challenge";
    EXPECT_EQ(Line(), link.loginLine);
    // The change to 3 is reported a second time although the session was already connected, as the
    // report goes with the login and not with the link.
    EXPECT_EQ(recorder.Take(), "StateChanged|2|3");
    // The chains restart from the new challenges.
    chains = ServerChains("ffffffffffffffffffffffffffffffff", LastField(identification));
    const std::string own = Challenge("00112233445566778899aabbccddeeff");
    link.server.Send("$ZRSERVER:EGLL_TWR:" + chains.AnswerClient(own) + "\r\n");
    ExpectAlive();
}

TEST_F(LoginFixture, DisconnectSendsDeleteAndClosesAfterIt)
{
    link.session->SendText("LON_CTR", "bye");
    // Text queued before the call must still go out ahead of the #DA.
    link.session->Disconnect(-1);
    EXPECT_EQ(Line(), "#TMEGLL_TWR:LON_CTR:bye");
    EXPECT_EQ(Line(), "#DAEGLL_TWR:SERVER");
    EXPECT_TRUE(link.server.WaitForClientClose(*link.session));
    // Lines the server sent before it closed still arrive.
    link.server.Send("#TMSERVER:EGLL_TWR:goodbye\r\n");
    link.server.CloseClient();
    EXPECT_TRUE(test::WaitFor([&] {
        link.session->Poll();
        return link.session->GetState() == State::Disconnected;
    }));
    // The loop stops as soon as the state changes, so one more poll picks up a text that is still
    // waiting to be delivered.
    link.session->Poll();
    // Both arrive; when they come in one read the state change is heard first.
    const std::vector<std::string> calls = recorder.calls;
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "TextMessage|SERVER|EGLL_TWR|goodbye"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "StateChanged|3|4"), calls.end());
    EXPECT_FALSE(link.session->IsLoginComplete());
    EXPECT_EQ(link.session->SendText("LON_CTR", "gone"), 0);
}

TEST_F(LoginFixture, ConnectAndLoginAreRefusedWhileConnected)
{
    EXPECT_FALSE(link.session->Connect());
    // A refused login must leave the running connection as it was, which the ping below confirms.
    EXPECT_FALSE(test::SetTestLogin(*link.session, link.server.port()).ok());
    ExpectAlive();
}

TEST(SessionLogin, ServerThatNeverIdentifiesFailsAfterTheTimeout)
{
    // Set up before Connect(), so that the login wait is measured on the manual clock from its
    // start.
    test::ScopedManualClock clock;
    auto session = test::MakeTestSession();
    test::SessionRecorder recorder(*session);
    test::RawServer server;
    ASSERT_TRUE(test::SetTestLogin(*session, server.port()).ok());
    ASSERT_TRUE(session->Connect());
    ASSERT_TRUE(server.Accept(*session));
    // Stops 1 ms short of the limit, then adds that millisecond, which pins the failure to exactly
    // kLoginTimeoutMs. The check is "not Failed" because the link may or may not be up by now.
    clock.clock().AdvanceMs(ZOLTSession::kLoginTimeoutMs - 1);
    session->Poll();
    EXPECT_NE(session->GetState(), State::Failed);
    clock.clock().AdvanceMs(1);
    session->Poll();
    EXPECT_EQ(session->GetState(), State::Failed);
    // State 3 is never reported, even if the link came up, because no login was sent.
    EXPECT_EQ(recorder.Take(), "StateChanged|1|2 / StateChanged|2|5");
    // A failed connection may be started again.
    EXPECT_TRUE(session->Connect());
}

TEST(SessionLogin, RefusedConnectionReportsFailure)
{
    auto session = test::MakeTestSession();
    test::SessionRecorder recorder(*session);
    uint16_t port = 0;
    {
        // Opened only to obtain a port number; once it is destroyed at the end of the block,
        // nothing of this test listens there.
        test::RawServer closed;
        port = closed.port();
    }
    ASSERT_TRUE(test::SetTestLogin(*session, port).ok());
    ASSERT_TRUE(session->Connect());
    EXPECT_TRUE(test::WaitFor([&] {
        session->Poll();
        return session->GetState() == State::Failed;
    }));
    const std::string calls = recorder.Take();
    // The last character recorded is the new state of the last change, 5 for Failed.
    EXPECT_EQ(calls.back(), '5') << calls;
    EXPECT_EQ(calls.find("|3"), std::string::npos) << "never connected: " << calls;
}

TEST(SessionLogin, UnresolvableHostIsRefusedAtConnect)
{
    auto session = test::MakeTestSession();
    // Setting the login does not look the name up, so it succeeds; Connect() does the lookup and
    // leaves the state at Idle when that fails. Names under .invalid are reserved and never
    // resolve.
    ASSERT_TRUE(session->SetAtcLogin("no-such-host.invalid", 6809, "1", "t", {"EGLL_TWR", "Jane", 5}).ok());
    EXPECT_FALSE(session->Connect());
    EXPECT_EQ(session->GetState(), State::Idle);
}

TEST(SessionLogin, LoginTextsThatDoNotFitAreRefused)
{
    auto session = test::MakeTestSession();
    // The callsign limit is tested on both sides, 31 characters accepted and 32 refused. In
    // "\xC9GLL_TWR" the escape ends before the G, which is not a hex digit, so the first byte is
    // 0xC9.
    const struct {
        std::string callsign, realName, cid;
        bool ok;
        const char* note;
    } rows[] = {
        {"EGLL_TWR", "Jane Doe", "1234567", true, "plain"},
        {std::string(31, 'A'), "Jane", "1", true, "31-character callsign"},
        {std::string(32, 'A'), "Jane", "1", false, "32-character callsign is not cut"},
        {"", "Jane", "1", false, "empty callsign"},
        {"EGLL:TWR", "Jane", "1", false, "colon in the callsign"},
        {"EDDF_N-APP9", "Jane", "1", true, "capitals, digits, '_' and '-'"},
        {"egll_twr", "Jane", "1", false, "small letters: the server refuses them"},
        {"EGLL TWR", "Jane", "1", false, "blank in the callsign"},
        {"EGLL.TWR", "Jane", "1", false, "full stop in the callsign"},
        {"\xC9GLL_TWR", "Jane", "1", false, "letter outside A to Z"},
        {"EGLL_TWR", "Jane\r\nDoe", "1", false, "line break in the name"},
        {"EGLL_TWR", "Jane", "12:3", false, "colon in the CID"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.note);
        // One session serves all rows, since nothing connects and the login can be set again each
        // time.
        const Status status = session->SetAtcLogin("127.0.0.1", 6809, row.cid, "token", {row.callsign, row.realName, 1});
        EXPECT_EQ(status.ok(), row.ok);
        // A refusal must come with a reason.
        if (!status.ok()) {
            EXPECT_FALSE(status.error().empty());
        }
    }
}

TEST(SessionLogin, OlderRevisionLogsInOnConnect)
{
    auto session = test::MakeTestSession(/*protocolRevision=*/9);
    test::SessionRecorder recorder(*session);
    test::RawServer server;
    ASSERT_TRUE(test::SetTestLogin(*session, server.port()).ok());
    ASSERT_TRUE(session->Connect());
    ASSERT_TRUE(server.Accept(*session));
    // The login goes out without waiting for $DI, and its last field carries the revision, 9 here
    // and 100 in the default session.
    EXPECT_EQ(server.ReadLine(*session).value_or(""), "#AAEGLL_TWR:SERVER:Jane Doe:1234567:token.abc:5:9");
    EXPECT_EQ(recorder.Take(), "StateChanged|1|2 / StateChanged|2|3");
    // No handshake at this revision; a plan gets no received note below revision 10.
    server.Send("$DISERVER:CLIENT:x:0123\r\n$FPBAW123:*A:I:B738:450:EGLL:1200:1205:FL350:LFPG:1:5:3:0:EGLL:r:DCT\r\n");
    ASSERT_TRUE(test::WaitFor([&] {
        session->Poll();
        return !recorder.calls.empty();
    }));
    EXPECT_EQ(recorder.Take().rfind("FlightPlanReceived|BAW123|", 0), 0u);
    // The sentinel has to be the next line the server reads. An $ID in reply to the $DI, or a note
    // for the flight plan, would have arrived before it and failed the comparison.
    session->SendText("SENTINEL", "end");
    EXPECT_EQ(server.ReadLine(*session).value_or(""), "#TMEGLL_TWR:SENTINEL:end");
}

}  // namespace
