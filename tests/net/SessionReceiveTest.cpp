// Received lines in, callback calls out: the packet table, the field
// conversions, the coordination messages, and the packets the session
// refuses.
#include <gtest/gtest.h>

#include "net/ZOLTSession.h"
#include "tests/net/ReceiveCases.h"
#include "tests/net/SessionRecorder.h"
#include "tests/support/TestSupport.h"

namespace {

// The two constants bracket the longest callsign that the rows below expect to pass: 31 characters
// reach a callback, 32 do not. They must stay one character apart, or the limit is no longer
// pinned from both sides.
const std::string kLongCallsign(32, 'A');
const std::string kLongestCallsign(31, 'A');

// One session and one recorder serve the whole table, so state that a row leaves in the session is
// still there for the rows after it. Take() empties the recorder after each line, which keeps the
// calls of one row out of the next comparison.
TEST(SessionReceive, TableOfLines)
{
    auto session = test::MakeTestSession();
    test::SessionRecorder recorder(*session);
    for (const test::ReceiveCase& row : test::ReceiveCases()) {
        SCOPED_TRACE(row.note);
        std::string line = std::string(row.input) + "\r\n";
        session->DispatchLine(line.data(), line.size());
        EXPECT_EQ(recorder.Take(), row.expected) << row.input;
    }
}

// The reply carries back the second at which the ping left, and the session subtracts it from its
// wall clock: 1700000000 - 1699999997 = 3. The manual clock makes that 3 repeatable.
TEST(SessionReceive, PingReplyGivesSecondsSinceThePing)
{
    test::ScopedManualClock clock;  // wall clock 1'700'000'000
    auto session = test::MakeTestSession();
    test::SessionRecorder recorder(*session);
    std::string line = "$POABC:EGLL_TWR:1699999997\r\n";
    session->DispatchLine(line.data(), line.size());
    EXPECT_EQ(recorder.Take(), "PingReply|ABC|3");
}

TEST(SessionReceive, CallsignsOutsideTheNetworksRuleAreRefused)
{
    auto session = test::MakeTestSession();
    test::SessionRecorder recorder(*session);
    // Rows with an empty expectation must call nothing back; the others show that the rule is not
    // too tight. The literal with \x85 is split because a hex escape would take the C1 after it as
    // further digits.
    const struct {
        std::string input;
        std::string expected;
        const char* note;
    } rows[] = {
        {"#DA" + kLongestCallsign, "AtcDeleted|" + kLongestCallsign, "31 characters pass"},
        {"#DA" + kLongCallsign, "", "32 characters are refused, not cut"},
        {"@N:" + kLongCallsign + ":1200:1:1:2:3:4:0:0", "", "pilot position"},
        {"@N:BA W:1200:1:1:2:3:4:0:0", "", "a blank in a pilot's callsign"},
        {"$HOLON_CTR:EGLL_TWR:" + kLongCallsign, "", "aircraft of a handoff"},
        {"$CQLON_CTR:@94835:IT:" + kLongCallsign, "", "aircraft of a track operation"},
        {"$CQLON_CTR:@94835:SC:" + kLongCallsign + ":x", "", "aircraft of a value"},
        {"$CQLON_CTR:@94835:HLP:" + std::string(60, 'x'), "HelpRequest|LON_CTR|1|" + std::string(60, 'x'),
         "a help message is not a callsign"},
        {"#TM" + kLongCallsign + ":DEF:x", "", "sender of a text"},
        {"#TMAB C:DEF:x", "", "a blank in the sender"},
        {"#TMAB\tC:DEF:x", "", "a tab in the sender"},
        {"#DAAB\x01", "", "a control byte"},
        {"#DAAB\x7f", "", "DEL"},
        {"$HOLON_CTR:EGLL_TWR:BAW1:X", "", "a colon in the aircraft of a handoff"},
        {"$HALON_CTR:EGLL_TWR:BAW 1", "", "a blank in the aircraft of an accepted handoff"},
        {"$CQLON_CTR:@94835:HT:BAW1:EG LL", "", "a blank in the controller of a handover"},
        {"#DA\xC9LAN_CTR", "", "a byte above 127"},
        {"#DATST\x85" "C1", "", "a byte above 127 within the sixteen that find the end"},
        {"#DATST?Q", "", "a question mark"},
        {"#DAlon_ctr", "", "small letters"},
        {"#DA:SERVER", "", "an empty callsign"},
        {"$PI*S:EGLL_TWR:1", "", "a ping from an addressee that is no callsign gets no answer"},
        {"#DALON-CTR_2", "AtcDeleted|LON-CTR_2", "capitals, digits, '_' and '-' pass"},
        {"#TMserver:EGLL_TWR:hi", "TextMessage|server|EGLL_TWR|hi", "the server's name in small letters"},
    };
    uint64_t refusedBefore = session->GetCounters().refusedPackets;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.note);
        std::string line = row.input + "\r\n";
        session->DispatchLine(line.data(), line.size());
        EXPECT_EQ(recorder.Take(), row.expected);
    }
    // Silence alone would not tell a refused packet from one that was merely ignored, so the
    // counter is checked as well: 24 rows less the 4 that call back make 20. Another refused row
    // in the table raises this number.
    EXPECT_EQ(session->GetCounters().refusedPackets - refusedBefore, 20u);
}

TEST(SessionReceive, AddressAnswerFromServerBecomesOwnAddress)
{
    auto session = test::MakeTestSession();
    test::SessionRecorder recorder(*session);
    // The answer from LON_CTR goes first and must leave the address as it was; after it, the one
    // from SERVER replaces it. In the other order the starting value would already be gone.
    std::string fromClient = "$CRLON_CTR:EGLL_TWR:IP:6.6.6.6\r\n";
    session->DispatchLine(fromClient.data(), fromClient.size());
    EXPECT_EQ(session->ownAddress(), "127.0.0.1");
    std::string fromServer = "$CRSERVER:EGLL_TWR:IP:1.2.3.4\r\n";
    session->DispatchLine(fromServer.data(), fromServer.size());
    EXPECT_EQ(session->ownAddress(), "1.2.3.4");
}

}  // namespace
