// Calls in, exact lines out: every sender and every automatic reply of the
// session, read byte for byte by a raw loopback server.
#include <functional>

#include <gtest/gtest.h>

#include "net/ZOLTSession.h"
#include "platform/VolumeSerial.h"
#include "tests/net/SessionRecorder.h"
#include "tests/support/TestSupport.h"

namespace {

using Action = std::function<void(ZOLTSession&)>;

// One row of the table: the action either calls a sender or, through Receive, feeds the session an
// incoming line. The note goes into the failure trace, since the packet text alone does not say
// what a row is about.
struct SendCase {
    Action action;
    std::string expected;  // lines without CR LF, " / " between them; "" for none
    const char* note;
};

// The line reaches the session directly, not over the socket, while a reply still goes out to the
// raw server. It is captured by value because the returned action outlives the parameter, and a
// fresh copy with CR LF is made at each run.
Action Receive(std::string line)
{
    return [line](ZOLTSession& session) {
        std::string bytes = line + "\r\n";
        session.DispatchLine(bytes.data(), bytes.size());
    };
}

// Must equal, character for character, what SendText("SENTINEL", "end") puts on the wire for a
// session logged in as EGLL_TWR. Otherwise Exchange does not recognise its end and waits for the
// deadline in every row.
const std::string kSentinel = "#TMEGLL_TWR:SENTINEL:end";

// Polls out what the action queued, followed by a sentinel line.
std::string Exchange(test::LoggedInSession& link, const Action& action)
{
    action(*link.session);
    // The connection keeps order, so what arrives ahead of the sentinel was sent before it. This
    // makes the check for silence quick and definite: a row that expects nothing is done when the
    // sentinel arrives, with no deadline to wait for.
    link.session->SendText("SENTINEL", "end");
    std::string lines;
    // The loop has two ways out: the sentinel, which is the normal end, and an empty optional from
    // ReadLine once its deadline has passed.
    while (auto line = link.server.ReadLine(*link.session)) {
        if (*line == kSentinel)
            return lines;
        // An accepted handoff yields two lines: the $HA packet becomes the first entry, and the
        // $CQ broadcast follows behind the separator.
        lines += (lines.empty() ? "" : " / ") + *line;
    }
    // Reached when the sentinel did not come. The added words spoil the comparison even for a row
    // that expects an empty string, so a dead connection cannot pass as silence.
    return lines + " (no sentinel)";
}

// The serial differs between machines, so the expected lines take it from the platform at run
// time. The cast makes it signed: a value with the top bit set, such as 0xFFFFFFFE, is written as
// -2.
std::string Serial()
{
    return std::to_string(static_cast<int32_t>(platform::VolumeSerialNumber()));
}

TEST(SessionSend, LoginLines)
{
    test::LoggedInSession link;
    // With start position 0, rfind can match at the very beginning only, so this checks a prefix.
    // ASSERT stops the test on a mismatch, because the search for the last colon below counts on
    // this shape.
    ASSERT_EQ(link.identificationLine.rfind("$IDEGLL_TWR:SERVER:7a31:PYM 1.3.0:1:3:1234567:" + Serial() + ":", 0), 0u)
        << link.identificationLine;
    // What follows the last colon is the session's own challenge. The test does not know its value
    // in advance and so checks the form: 32 characters, all of them digits or the small letters a
    // to f.
    const std::string ownChallenge = link.identificationLine.substr(link.identificationLine.rfind(':') + 1);
    EXPECT_EQ(ownChallenge.size(), 32u);
    EXPECT_EQ(ownChallenge.find_first_not_of("0123456789abcdef"), std::string::npos);
    // The closing 5 and 100 are the rating from SetTestLogin and the default revision of
    // MakeTestSession.
    EXPECT_EQ(link.loginLine, "#AAEGLL_TWR:SERVER:Jane Doe:1234567:token.abc:5:100");
}

// All rows share one logged-in session and run from top to bottom, so their order matters. The
// information reply near the end reports the position sent by the second row (0, 0.5, 100) as
// LT=0.000000 LO=0.500000 AL=100; a further SendAtcPosition between the two would change that
// expected line.
TEST(SessionSend, TableOfSenders)
{
    // Fixes the time that SendPing writes into its packet, so that row can expect 1700000000.
    test::ScopedManualClock clock;  // wall clock 1'700'000'000
    // The constructor has already read the two login lines, so they do not turn up in the result
    // of the first row.
    test::LoggedInSession link;
    test::SessionRecorder recorder(*link.session);  // fills ClientQuery, so CAPS is answered
    FlightPlanFields plan;
    plan.flightRules = 'I';
    plan.aircraftType = "B738";
    plan.trueAirspeed = 450;
    plan.departure = "EGLL";
    plan.estimatedDepartureTime = 1200;
    // Five minutes off the estimated time, so that a sender that swaps the two fields fails the
    // amendment row. The hours and minutes below, 1:5 and 3:0, differ for the same check.
    plan.actualDepartureTime = 1205;
    plan.cruiseAltitude = "FL350";
    plan.destination = "LFPG";
    plan.hoursEnroute = 1;
    plan.minutesEnroute = 5;
    plan.hoursFuel = 3;
    // A zero is still written, as 0, and does not leave its field empty.
    plan.minutesFuel = 0;
    plan.alternate = "EGLL";
    plan.remarks = "/v/";
    plan.route = "DVR UL9";
    // A copy that differs in the flight rules alone. Zero there gives an empty field, not a
    // missing one: the packet reads BAW123::B738 and the later fields keep their places.
    FlightPlanFields noRules = plan;
    noRules.flightRules = 0;
    // A colon in any field would shift every field after it.
    FlightPlanFields colons;
    // The rules are a single character, so the whole field turns into one blank and the packet
    // reads "BAW1: :B7 38". The numbers are not set in this plan and are expected as 0.
    colons.flightRules = ':';
    colons.aircraftType = "B7:38";
    colons.departure = "EG:LL";
    colons.cruiseAltitude = "FL:350";
    colons.destination = "LF:PG";
    colons.alternate = "EG:KK";
    colons.remarks = "a:b";
    colons.route = "DCT:X";
    // Lines of exactly the most a server takes (CR LF included), and one byte more.
    const std::vector<std::string> fullLine = {std::string(1015, 'x'), std::string(1015, 'x'),
                                               std::string(1015, 'x'), std::string(1010, 'x')};
    // The start of the packet, #PCEGLL_TWR:LON_CTR:CCP:ST:BAW123:1: with its last colon, takes 36
    // bytes, the four notes 3 x 1015 + 1010 = 4055, the colons between them 3 and CR LF 2, which
    // makes 4096. Longer or shorter callsigns in the two rows that use these lists would shift the
    // sum, and the note lengths would have to follow.
    std::vector<std::string> overLine = fullLine;
    // The extra byte goes on the shorter last note. At 1011 characters it stays below the 1015
    // that pass in the other notes, so the refusal can be put down to the length of the line and
    // not to that of a piece.
    overLine.back() += 'x';
    // The blank inside the second note has to survive: colons separate notes, blanks do not.
    const std::vector<std::string> annotations = {"a", "b c"};
    using Q = ClientQueryType;
    using T = TrackOperationCode;

    // Frequencies lose their leading 1 on the wire: 118500 goes out as 18500 and 199998 as 99998.
    // Rows that check the return value show three outcomes: a byte count that includes CR LF when
    // the packet went out, 0 when there was nothing to send, as without a frequency or a
    // controller, and -1 when the packet was refused, as with a colon in a callsign or a piece
    // that is too long. Lambdas that use the plans or the note lists hold them by reference, so
    // those are declared above the table and must outlive it.
    const SendCase cases[] = {
        {[](ZOLTSession& s) { s.SendAtcPosition({118500, 4, 50, 3, 51.47, -0.46, 0}); },
         "%EGLL_TWR:18500:4:50:5:51.470000:-0.460000:0", "own position, the login's rating"},
        {[](ZOLTSession& s) { s.SendAtcPosition({199998, 0, 0, 0, 0, 0.5, 100}); },
         "%EGLL_TWR:99998:0:0:5:0.000000:0.500000:100", "no frequency"},
        {[](ZOLTSession& s) { s.SendSecondaryCentre(1, 51.5, -0.1); }, "'EGLL_TWR:1:51.500000:-0.100000",
         "secondary centre"},
        {[](ZOLTSession& s) { s.SendText("BAW123", "hello: there"); }, "#TMEGLL_TWR:BAW123:hello: there",
         "private text"},
        {[](ZOLTSession& s) { s.SendText("*", "one\r\ntwo"); }, "#TMEGLL_TWR:*:one  two",
         "a line break cannot start a second packet"},
        {[](ZOLTSession& s) { s.SendFrequencyText(std::vector<int>{121500, 149999}, "radio"); },
         "#TMEGLL_TWR:@21500&@49999:radio", "radio text on two frequencies"},
        {[](ZOLTSession& s) { EXPECT_EQ(s.SendFrequencyText({}, "radio"), 0); }, "", "no frequency, no text"},
        {[](ZOLTSession& s) { s.SendClientQuery(Q::FlightPlan, "BAW123"); }, "$CQEGLL_TWR:SERVER:FP:BAW123",
         "plan query"},
        {[](ZOLTSession& s) { s.SendClientQuery(Q::Frequency, "LON_CTR"); }, "$CQEGLL_TWR:LON_CTR:C?",
         "frequency query"},
        {[](ZOLTSession& s) { s.SendClientQuery(Q::Info, "BAW123"); }, "$CQEGLL_TWR:BAW123:INF", "info query"},
        {[](ZOLTSession& s) { s.SendClientQuery(Q::Atis, "LON_CTR"); }, "$CQEGLL_TWR:LON_CTR:ATIS", "ATIS query"},
        {[](ZOLTSession& s) { s.SendClientQuery(Q::Sv, "LON_CTR"); }, "$CQEGLL_TWR:LON_CTR:SV", "SV query"},
        {[](ZOLTSession& s) { s.SendClientQuery(Q::RealName, "BAW123"); }, "$CQEGLL_TWR:BAW123:RN",
         "real-name query"},
        {[](ZOLTSession& s) { s.SendClientQuery(Q::Atc, ""); }, "$CQEGLL_TWR:SERVER:ATC", "ATC query"},
        {[](ZOLTSession& s) { s.SendClientQuery(Q::Atc, "EGLL_TWR"); }, "$CQEGLL_TWR:SERVER:ATC:EGLL_TWR",
         "ATC query about a callsign"},
        {[](ZOLTSession& s) { s.SendClientQuery(Q::Capabilities, "SERVER"); }, "$CQEGLL_TWR:SERVER:CAPS",
         "capabilities query"},
        {[](ZOLTSession& s) { s.SendClientQuery(Q::Ip, ""); }, "$CQEGLL_TWR:SERVER:IP", "address query"},
        {[](ZOLTSession& s) { s.SendClientResponse(Q::Frequency, "BAW123", "118.500"); },
         "$CREGLL_TWR:BAW123:C?:118.500", "frequency answer"},
        {[](ZOLTSession& s) { s.SendClientResponse(Q::Atis, "BAW123", "Heathrow"); }, "#TMEGLL_TWR:BAW123:Heathrow",
         "ATIS answer as private text"},
        {[](ZOLTSession& s) { s.SendClientResponse(Q::RealName, "BAW123", "London"); },
         "$CREGLL_TWR:BAW123:RN:Jane Doe:London:5", "real-name answer"},
        {[](ZOLTSession& s) { s.SendClientResponse(Q::RealName, "BAW123", "EG:LL"); },
         "$CREGLL_TWR:BAW123:RN:Jane Doe:EG LL:5", "real-name answer: a colon in the facility becomes a blank"},
        {[](ZOLTSession& s) { s.SendClientResponse(Q::Capabilities, "BAW123", ""); },
         "$CREGLL_TWR:BAW123:CAPS:VERSION=1:SECPOS=1:ATCINFO=1:MODELDESC=1:OBSPILOT=1", "capabilities answer"},
        {[](ZOLTSession& s) { EXPECT_EQ(s.SendClientResponse(Q::Info, "BAW123", "x"), 0); }, "",
         "other kinds send nothing"},
        {[](ZOLTSession& s) { s.SendAtisLine("BAW123", 'T', "Heathrow"); }, "$CREGLL_TWR:BAW123:ATIS:T:Heathrow",
         "ATIS line"},
        {[](ZOLTSession& s) { s.SendHandoff("LON_CTR", "BAW123"); }, "$HOEGLL_TWR:LON_CTR:BAW123", "handoff"},
        {[](ZOLTSession& s) { s.SendHandoffAccept("LON_CTR", "BAW123"); },
         "$HAEGLL_TWR:LON_CTR:BAW123 / $CQEGLL_TWR:@94835:HT:BAW123:LON_CTR", "handoff accept and broadcast"},
        {[](ZOLTSession& s) { s.SendHandoffCancel("LON_CTR", "BAW123"); }, "#PCEGLL_TWR:LON_CTR:CCP:HC:BAW123",
         "handoff cancel"},
        {[](ZOLTSession& s) { s.SendTrackOperation(T::InitiateTrack, "BAW123", ""); },
         "$CQEGLL_TWR:@94835:IT:BAW123", "initiate track"},
        {[](ZOLTSession& s) { s.SendTrackOperation(T::DropTrack, "BAW123", "LON_CTR"); },
         "$CQEGLL_TWR:@94835:DR:BAW123", "drop track is broadcast"},
        {[](ZOLTSession& s) { s.SendTrackOperation(T::WhoHas, "BAW123", ""); }, "$CQEGLL_TWR:@94835:WH:BAW123",
         "who has"},
        {[](ZOLTSession& s) { s.SendTrackOperation(T::IHave, "BAW123", "LON_CTR"); },
         "#PCEGLL_TWR:LON_CTR:CCP:IH:BAW123", "I have"},
        {[](ZOLTSession& s) { s.SendTrackOperation(T::PointOut, "BAW123", "LON_CTR"); },
         "#PCEGLL_TWR:LON_CTR:CCP:PT:BAW123", "point out"},
        {[](ZOLTSession& s) { s.SendTrackOperation(T::DepartureList, "BAW123", "LON_CTR"); },
         "#PCEGLL_TWR:LON_CTR:CCP:DP:BAW123", "departure list"},
        {[](ZOLTSession& s) { EXPECT_EQ(s.SendTrackOperation(T::PointOut, "BAW123", ""), 0); }, "",
         "point out without a controller"},
        {[](ZOLTSession& s) { s.SendCcpValue(CcpValueKey::Scratchpad, "BAW123", "HELLO", ""); },
         "$CQEGLL_TWR:@94835:SC:BAW123:HELLO", "scratchpad broadcast"},
        {[](ZOLTSession& s) { s.SendCcpValue(CcpValueKey::TemporaryAltitude, "BAW123", "5000", "LON_CTR"); },
         "#PCEGLL_TWR:LON_CTR:CCP:TA:BAW123:5000", "temporary altitude to a controller"},
        {[](ZOLTSession& s) { s.SendCcpValue(CcpValueKey::VoiceType, "BAW123", "v", ""); },
         "$CQEGLL_TWR:@94835:VT:BAW123:v", "voice type"},
        {[](ZOLTSession& s) { s.SendCcpValue(CcpValueKey::BeaconCode, "BAW123", "4521", ""); },
         "$CQEGLL_TWR:@94835:BC:BAW123:4521", "beacon code"},
        {[](ZOLTSession& s) { s.SendCcpValue(CcpValueKey::FinalAltitude, "BAW123", "350", ""); },
         "$CQEGLL_TWR:@94835:FA:BAW123:350", "final altitude"},
        {[](ZOLTSession& s) { s.SendBreak(true); }, "$CQEGLL_TWR:@94835:BY", "break on"},
        {[](ZOLTSession& s) { s.SendBreak(false); }, "$CQEGLL_TWR:@94835:HI", "break off"},
        {[](ZOLTSession& s) { s.SendHelpRequest(true, "help me"); }, "$CQEGLL_TWR:@94835:HLP:help me", "help on"},
        {[](ZOLTSession& s) { s.SendHelpRequest(false, ""); }, "$CQEGLL_TWR:@94835:NOHLP:", "help off"},
        {[](ZOLTSession& s) { s.SendStatusQuery("LON_CTR"); }, "#PCEGLL_TWR:LON_CTR:CCP:ID", "status query"},
        {[](ZOLTSession& s) { EXPECT_EQ(s.SendStatusQuery(""), 0); }, "", "status query without a controller"},
        {[](ZOLTSession& s) { s.SendVersionQuery("BAW123"); }, "#PCEGLL_TWR:BAW123:CCP:VER", "version query"},
        {[](ZOLTSession& s) { s.SendVersionQuery(""); }, "$CQEGLL_TWR:@94835:VER", "version query broadcast"},
        {[&](ZOLTSession& s) { s.SendStripPush("LON_CTR", "BAW123", 1, annotations); },
         "#PCEGLL_TWR:LON_CTR:CCP:ST:BAW123:1:a:b c", "strip push"},
        {[](ZOLTSession& s) { s.SendStripPush("LON_CTR", "BAW123", 1, {}); }, "#PCEGLL_TWR:LON_CTR:CCP:ST:BAW123:1",
         "strip push without annotations"},
        {[&](ZOLTSession& s) { s.SendFlightPlanAmendment("BAW123", plan); },
         "$AMEGLL_TWR:SERVER:BAW123:I:B738:450:EGLL:1200:1205:FL350:LFPG:1:5:3:0:EGLL:/v/:DVR UL9", "amendment"},
        {[&](ZOLTSession& s) { s.SendFlightPlanAmendment("BAW1", colons); },
         "$AMEGLL_TWR:SERVER:BAW1: :B7 38:0:EG LL:0:0:FL 350:LF PG:0:0:0:0:EG KK:a b:DCT X",
         "amendment: colons in every field of the plan become blanks"},
        {[&](ZOLTSession& s) { s.SendFlightPlanAmendment("BAW123", noRules); },
         "$AMEGLL_TWR:SERVER:BAW123::B738:450:EGLL:1200:1205:FL350:LFPG:1:5:3:0:EGLL:/v/:DVR UL9",
         "amendment without flight rules"},
        {[](ZOLTSession& s) { s.SendMetarRequest("EGLL"); }, "$AXEGLL_TWR:SERVER:METAR:EGLL", "METAR request"},
        {[](ZOLTSession& s) { s.SendPlaneInfoRequest("BAW123"); }, "#SBEGLL_TWR:BAW123:PIR",
         "plane information request"},
        {[](ZOLTSession& s) { s.SendPing("BAW123"); }, "$PIEGLL_TWR:BAW123:1700000000", "ping"},
        {[](ZOLTSession& s) { s.SendKill("BAW123", "bye"); }, "$!!EGLL_TWR:BAW123:bye", "kill"},
        {[](ZOLTSession& s) { s.SendGhost("x y"); }, "$OBEGLL_TWR:x y", "ghost"},
        {[](ZOLTSession& s) { EXPECT_EQ(s.SendText("BAW123", std::string(1100, 'x')), -1); }, "",
         "an over-long piece sends nothing"},
        // Control bytes mean nothing to the receivers: blanks go in their place.
        {[](ZOLTSession& s) { s.SendText("BAW123", "bell\x07 escape\x1b tab\t del\x7f"); },
         "#TMEGLL_TWR:BAW123:bell  escape  tab  del ", "control bytes in a text"},
        // A ':' in a field that others follow would split the packet there.
        {[](ZOLTSession& s) { s.SendHelpRequest(true, "need: a hand"); }, "$CQEGLL_TWR:@94835:HLP:need  a hand",
         "help message"},
        {[](ZOLTSession& s) { s.SendKill("BAW123", "rule: 2"); }, "$!!EGLL_TWR:BAW123:rule  2", "kill reason"},
        {[](ZOLTSession& s) { s.SendCcpValue(CcpValueKey::Scratchpad, "BAW123", "A:B", "LON_CTR"); },
         "#PCEGLL_TWR:LON_CTR:CCP:SC:BAW123:A B", "coordination value"},
        {[](ZOLTSession& s) { s.SendAtisLine("BAW123", 'T', "QNH: 1013"); }, "$CREGLL_TWR:BAW123:ATIS:T:QNH  1013",
         "ATIS line"},
        {[](ZOLTSession& s) { s.SendStripPush("LON_CTR", "BAW123", 1, std::vector<std::string>{"RW25:L"}); },
         "#PCEGLL_TWR:LON_CTR:CCP:ST:BAW123:1:RW25 L", "strip annotation"},
        {[](ZOLTSession& s) { EXPECT_EQ(s.SendMetarRequest("ED:M"), -1); }, "", "a station with a colon is none"},
        // A callsign field holding ':' or a control byte would split or end
        // the packet: such a packet is not sent at all.
        {[](ZOLTSession& s) { EXPECT_EQ(s.SendText("BA:W1", "hello"), -1); }, "", "recipient with a colon"},
        {[](ZOLTSession& s) { EXPECT_EQ(s.SendText("BAW1\x01", "hello"), -1); }, "", "recipient with a control byte"},
        {[&](ZOLTSession& s) { EXPECT_EQ(s.SendFlightPlanAmendment("BA:W1", plan), -1); }, "", "amended aircraft"},
        {[](ZOLTSession& s) { EXPECT_EQ(s.SendClientQuery(Q::Info, "LON:CTR"), -1); }, "", "queried callsign"},
        {[](ZOLTSession& s) { EXPECT_EQ(s.SendHandoff("LON_CTR", "BAW\x7F"), -1); }, "", "aircraft with DEL"},
        {[](ZOLTSession& s) { EXPECT_EQ(s.SendGhost("A:B"), -1); }, "", "ghosted callsign"},
        {[](ZOLTSession& s) {
             // Three notes of 1000 characters pass, although together they are far longer than the
             // single text of 1100 that an earlier row sees refused. The line comes to 36 + 3 x
             // 1000 + 2 colons + 2 for CR LF = 3040 bytes; the check asks merely for more than
             // 3000.
             EXPECT_GT(s.SendStripPush("LON_CTR", "BAW123", 1, std::vector<std::string>(3, std::string(1000, 'x'))),
                       3000);
         },
         "#PCEGLL_TWR:LON_CTR:CCP:ST:BAW123:1:" + std::string(1000, 'x') + ":" + std::string(1000, 'x') + ":" +
             std::string(1000, 'x'),
         "the limit holds per piece"},
        {[&](ZOLTSession& s) { EXPECT_EQ(s.SendStripPush("LON_CTR", "BAW123", 1, fullLine), 4096); },
         "#PCEGLL_TWR:LON_CTR:CCP:ST:BAW123:1:" + fullLine[0] + ":" + fullLine[1] + ":" + fullLine[2] + ":" +
             fullLine[3],
         "a line of 4096 bytes goes out"},
        {[&](ZOLTSession& s) { EXPECT_EQ(s.SendStripPush("LON_CTR", "BAW123", 1, overLine), -1); }, "",
         "a line of 4097 bytes is not sent, not even cut"},
        // Automatic replies.
        {Receive("$PIABC:EGLL_TWR:12345"), "$POEGLL_TWR:ABC:12345", "ping answered"},
        {Receive("$PIABC:EGLL_TWR:12\x07" "45"), "", "a ping value with a control byte is not echoed"},
        {Receive("$CQABC:EGLL_TWR:CAPS"),
         "$CREGLL_TWR:ABC:CAPS:VERSION=1:SECPOS=1:ATCINFO=1:MODELDESC=1:OBSPILOT=1", "capabilities answered"},
        {Receive("$CQABC:EGLL_TWR:INF"),
         "#TMEGLL_TWR:ABC:CID=1234567 PYM 1.3.0 IP=127.0.0.1 SYS_UID=" + Serial() +
             " FSVER= LT=0.000000 LO=0.500000 AL=100 Jane Doe",
         "information: the last own position sent"},
        {Receive("$CQABC:EGLL_TWR:SV"), "", "SV not answered"},
        {Receive("#PCLON_CTR:EGLL_TWR:CCP:ID"), "#PCEGLL_TWR:LON_CTR:CCP:DI", "status query answered"},
        {Receive("$CQLON_CTR:@94835:VER"), "#TMEGLL_TWR:LON_CTR:PYM 1.3.0", "version answered"},
        {Receive("$FPBAW123:*A:I:B738:450:EGLL:1200:1205:FL350:LFPG:1:5:3:0:EGLL:rmk:DCT"),
         "#TMEGLL_TWR:FP:BAW123 GET", "plan received note"},
        {Receive("$AMLON_CTR:SERVER:BAW123:I:B738:450:EGLL:1200:1205:FL350:LFPG:1:5:3:0:EGLL:rmk:DCT"), "",
         "another controller's amendment gets no note"},
        // A callsign that no server hands out is never written back into a packet.
        {Receive("$PIAB C:EGLL_TWR:12345"), "", "ping from a callsign with a blank"},
        {Receive("$CQAB\x01C:EGLL_TWR:CAPS"), "", "capabilities query from a callsign with a control byte"},
        {Receive("$CQAB C:EGLL_TWR:INF"), "", "information query from a callsign with a blank"},
        {Receive("#PCLON\tCTR:EGLL_TWR:CCP:ID"), "", "status query from a callsign with a tab"},
        {Receive("$CQLON CTR:@94835:VER"), "", "version query from a callsign with a blank"},
        {Receive("$FPBAW 1:*A:I:B738:450:EGLL:1200:1205:FL350:LFPG:1:5:3:0:EGLL:rmk:DCT"), "",
         "plan of a callsign with a blank"},
    };
    // A row reads the connection up to its own sentinel, so the next one starts with nothing left
    // over from it.
    for (const SendCase& row : cases) {
        SCOPED_TRACE(row.note);
        // EXPECT lets the remaining rows run after a mismatch, so one run shows every row that
        // fails.
        EXPECT_EQ(Exchange(link, row.action), row.expected);
    }
}

TEST(SessionSend, CapabilitiesAreAnsweredOnlyWhileQueriesAreHeard)
{
    // No recorder is attached here: it would fill the client query slot, and the first check could
    // not see the session stay silent.
    test::LoggedInSession link;
    EXPECT_EQ(Exchange(link, Receive("$CQABC:EGLL_TWR:CAPS")), "");
    // A function that does nothing, with a null user pointer, is enough. What counts for the
    // answer is that a callback is set, not what it does, and the query after it is the same as
    // before.
    link.session->SetClientQueryCallback([](ZOLTSession&, const char*, ClientQueryType, void*) {}, nullptr);
    EXPECT_EQ(Exchange(link, Receive("$CQABC:EGLL_TWR:CAPS")),
              "$CREGLL_TWR:ABC:CAPS:VERSION=1:SECPOS=1:ATCINFO=1:MODELDESC=1:OBSPILOT=1");
}

// The arguments are valid ones, so the 0 comes from the missing connection; a refused packet gives
// -1 instead. No server is set up, because the session is not told to connect.
TEST(SessionSend, NothingWithoutConnection)
{
    auto session = test::MakeTestSession();
    EXPECT_EQ(session->SendText("BAW123", "hello"), 0);
    EXPECT_EQ(session->SendBreak(true), 0);
}

}  // namespace
