// Communication and query commands on the loopback peer, one after the
// other as a controller would type them: the exact packets EDDF_APP sends,
// its radio-history lines, the calls that reach the windows and the state
// the network manager keeps; then the refusals, offline and for users
// without supervisor rights.
#include <algorithm>

#include <gtest/gtest.h>

#include "model/FlightPlan.h"
#include "net/PYMNetworkManager.h"
#include "tests/display/commands/CommandTestSupport.h"

namespace {

using test::Lines;

// A row's condition is what must hold afterwards.
using Row = test::CommandRow;

// The tables run top to bottom against one manager, one profile and one set of windows, so what
// .busy, .setatis or a raised rating leaves behind is what later rows start from. Moving a row can
// change what the rows after it must expect.
class CommunicationCommandsTest : public test::CommandsTest {
protected:
    // Hides the base method of the same name and fixes its mode. The qualified call is needed: an
    // unqualified one would find this single-argument method and not compile.
    void RunRows(const std::vector<Row>& rows) { CommandsTest::RunRows(rows, test::RowCondition::HoldsAfter); }

    // Hands BAW1 a plan from EGLL to EDDF by calling the aircraft list directly, so no packet is
    // involved. BAW2 gets none here, and the refusals for a missing departure or destination
    // depend on that.
    void FilePlans()
    {
        FlightPlan plan;
        plan.flightRules = 'I';
        plan.aircraftType = "B744";
        plan.departure = "EGLL";
        plan.destination = "EDDF";
        me->aircraft->OnFlightPlan("BAW1", plan);
    }
};

// The table forms one session: .nobreak undoes .break, .busyall widens .busy until .nobusy ends
// both, and .setatis stores the text that .atis then reads out. The ping follows separately
// because its packet varies, and the supervisors' commands come last because they need another
// rating.
TEST_F(CommunicationCommandsTest, EveryCommandSendsItsPacketsAndShowsItsLines)
{
    // A fatal failure inside the helper only leaves the helper. The macro ends the test as well,
    // so no row runs on a connection that did not come up.
    ASSERT_NO_FATAL_FAILURE(ConnectBoth());
    FilePlans();
    // The ASEL aircraft is the subject of the variables in the ATIS: $myrw becomes RWY-BAW2 in the
    // .atis row, although neither the command nor the text names BAW2.
    host->asel = "BAW2";
    const std::string contact =
        "Please contact me on 118.500. Please do not respond via private message - use the frequency instead.";
    PYMNetworkManager& network = *me->manager;
    // Clears whatever the set-up marked, so that IsModified() in the .setatis row speaks for the
    // commands run since.
    me->profile.SetModified(false);

    // A row holds the typed text, packets, history lines, window calls, a note and an optional
    // condition; an empty list says that nothing of that kind appears. In ".qd ksea egll abc
    // kbfi2" the words of three and five characters drop out, the first station is upper-cased and
    // egll is passed as typed. For ".help need: a hand" the packet has a blank for the colon,
    // hence two blanks in a row, while the history line keeps the colon.
    const std::vector<Row> rows = {
        {".wallop All  stations, check in", {"#TMEDDF_APP:*S:All stations, check in"},
         {"[WALLOP] EDDF_APP: All stations, check in"}, {}, "to the supervisors, blank runs collapsed"},
        {".wall Good Evening", {"#TMEDDF_APP:*:Good Evening"}, {"[BROADCAST] EDDF_APP: Good Evening"}, {},
         "to everyone"},
        {".msg baw1 Turn Left heading 270", {"#TMEDDF_APP:baw1:Turn Left heading 270"},
         {"[PRIVATE] EDDF_APP->baw1: Turn Left heading 270"}, {}, "the recipient keeps its case"},
        {".info baw1", {"$CQEDDF_APP:BAW1:INF"}, {"Information request sent for callsign: BAW1"}, {}, "information"},
        {".inf Baw2", {"$CQEDDF_APP:BAW2:INF"}, {"Information request sent for callsign: BAW2"}, {}, "the short word"},
        {".atis baw1", {"$CQEDDF_APP:BAW1:ATIS"}, {"ATIS request sent."}, {}, "a controller's ATIS"},
        {".showatis dlh3", {"$CQEDDF_APP:DLH3:ATIS"}, {"ATIS request sent."}, {}, "the other word"},
        {".contactme {#BAW1}", {"#TMEDDF_APP:BAW1:" + contact}, {"Contact request message sent to BAW1."}, {},
         "contact request by target number, on the primary frequency"},
        {".group north {B}  EDDF_CTR", {}, {}, {"host|OpenChatWindow|:NORTH|{B} EDDF_CTR|activate"},
         "a group window with its members"},
        {".group North", {}, {}, {"host|OpenChatWindow|:NORTH||activate"}, "a group window alone"},
        {".chat eddf_twr", {}, {}, {"host|OpenChatWindow|EDDF_TWR||activate"}, "a private window"},
        {".qd {#BAW1} KSEA", {}, {}, {"host|ToggleWeatherStation|EDDF"}, "an aircraft's destination"},
        {".qd ksea egll abc kbfi2", {}, {}, {"host|ToggleWeatherStation|KSEA", "host|ToggleWeatherStation|egll"},
         "stations of four characters, the first upper-cased"},
        {".wx baw1", {}, {"METAR requested for EDDF."},
         {"host|RequestMetar|EDDF", "host|ShowWeatherPanel", "host|ActivateMainWindow"}, "an aircraft's destination"},
        {".wx ksea", {}, {}, {"host|RequestMetar|KSEA", "host|ShowWeatherPanel", "host|ActivateMainWindow"},
         "a station"},
        {".ow BAW1", {}, {"METAR requested for EGLL."}, {"host|RequestMetar|EGLL", "host|ShowWeatherPanel"},
         "an aircraft's departure, the main window left alone"},
        {".break", {"$CQEDDF_APP:@94835:BY"}, {"You are now requesting a break."}, {}, "break",
         [&] { return network.IsBreakRequested(); }},
        {".nobreak", {"$CQEDDF_APP:@94835:HI"}, {"You are no longer requesting a break."}, {}, "no break",
         [&] { return !network.IsBreakRequested(); }},
        {".busy", {}, {"You are now rejecting private messages from pilots and out of range ATC."}, {},
         "busy with the standard reply",
         [&] {
             // Without a text .busy rejects pilots only and sets the standard reply. Checking that
             // the wider flag is off keeps the two modes apart, since .busyall in the next row has
             // to switch it on.
             return network.IsRejectingPilotMessages() && !network.IsRejectingAllMessages() &&
                    network.GetAutoReply() == "I am not currently accepting private messages.";
         }},
        {".busyall Back in  five Minutes", {}, {"You are now rejecting all private messages."}, {},
         "busy for everyone with a reply of my own",
         [&] { return network.IsRejectingAllMessages() && network.GetAutoReply() == "Back in five Minutes"; }},
        {".nobusy", {}, {"You are no longer rejecting private messages."}, {}, "ends both",
         [&] { return !network.IsRejectingPilotMessages() && !network.IsRejectingAllMessages(); }},
        {".help Need a Hand", {"$CQEDDF_APP:@94835:HLP:Need a Hand"}, {"You are now requesting help. (Need a Hand)"},
         {}, "help"},
        {".help", {"$CQEDDF_APP:@94835:HLP:"}, {"You are now requesting help. (No message.)"}, {}, "help, no message"},
        {".help need: a hand", {"$CQEDDF_APP:@94835:HLP:need  a hand"}, {"You are now requesting help. (need: a hand)"},
         {}, "a colon in the message would end it for the receivers: a blank goes in its place"},
        {".nohelp", {"$CQEDDF_APP:@94835:NOHLP:"}, {"You are no longer requesting help."}, {}, "no help"},
        {".logofftime 21:30", {}, {"Your logoff time is now set to: 2130"}, {}, "logoff time",
         [&] { return network.GetLogoffTime() == "2130"; }},
        {".logofftime", {}, {"Your logoff time has been cleared."}, {}, "alone it clears",
         [&] { return network.GetLogoffTime().empty(); }},
        {".nologofftime", {}, {"Your logoff time has been cleared."}, {}, "cleared"},
        {".setatis Information  Alpha|Runway $myrw", {}, {"Your ATIS has been updated."}, {},
         "the ATIS, and the profile has changed",
         [&] { return me->profile.GetString("ATIS") == "Information Alpha|Runway $myrw" && me->profile.IsModified(); }},
        {".atis", {}, {"[ATIS] Information Alpha", "[ATIS] Runway RWY-BAW2"}, {},
         "my ATIS, its variables for the ASEL aircraft",
         [&] { return me->tools.aliasSubject == "NOBODY"; }},
        {".showname eddf_twr", {}, {"Real name for EDDF_TWR: Jane Doe"}, {}, "a controller's name"},
        {".showname BAW2", {}, {"Name not found."}, {}, "a pilot without a name"},
        {".kill baw1 Rude  words", {"$!!EDDF_APP:BAW1:Rude words"}, {}, {}, "kill with a reason"},
        {".kill baw1", {"$!!EDDF_APP:BAW1:"}, {}, {}, "kill without one"},
        {".kill baw1 Rude: words", {"$!!EDDF_APP:BAW1:Rude  words"}, {}, {}, "the reason stays one field"},
        {".ver baw1", {}, {}, {}, "nothing sent, and no line, for a user who is no supervisor"},
    };
    // Has to run before the rating is raised further down: the last row expects .ver to stay
    // silent for a user without supervisor rights.
    RunRows(rows);
    // Each ATIS line is expanded with the ASEL aircraft as subject, and the former subject is put
    // back afterwards. The stored text has two lines, split at '|', which makes two pairs.
    EXPECT_EQ(me->tools.aliasSubjects, (Lines{"BAW2", "NOBODY", "BAW2", "NOBODY"}));

    // A ping carries the time it left.
    Run(".ping Baw1");
    Lines ping = TakePackets();
    // Ends the test on an empty list, where ping[0] below would read past the end.
    ASSERT_EQ(ping.size(), 1u);
    // With position 0, rfind can match only at the very start, so this compares the prefix and
    // leaves the time open. The callsign typed as Baw1 goes out upper-cased.
    EXPECT_EQ(ping[0].rfind("$PIEDDF_APP:BAW1:", 0), 0u) << ping[0];
    EXPECT_EQ(TakeHistory(), (Lines{"Ping sent to BAW1."}));

    // The supervisors' commands.
    me->profile.SetInt("Rating", 11);
    // With the higher rating the same ".ver baw1" that did nothing in the first table sends its
    // request. .findac sends two packets, one to the aircraft and one to the server, and the
    // manager remembers the callsign it asked about.
    RunRows({
        {".com? baw1", {"$CQEDDF_APP:BAW1:C?"}, {"Frequency request sent."}, {}, "frequency request"},
        {".findac baw1", {"$CQEDDF_APP:BAW1:INF", "#TMEDDF_APP:SERVER:IP BAW1"}, {"Searching for callsign: BAW1"}, {},
         "find an aircraft", [&] { return network.GetPendingInfoCallsign() == "BAW1"; }},
        {".ver baw1", {"#PCEDDF_APP:BAW1:CCP:VER"}, {"Version request sent to BAW1."}, {}, "version of a client"},
    });
    Run(".ghost baw1");
    // The packet has to cross the loopback connection first, so the lines at the other end are
    // looked through repeatedly. Whole lines are compared, so a packet with anything after the
    // callsign does not count.
    EXPECT_TRUE(Settle([&] {
        const Lines received = test::ReceivedLines(*peer, 1);
        return std::find(received.begin(), received.end(), "$OBEDDF_APP:BAW1") != received.end();
    }));
}

// In the first table each refused command gives exactly one history line, no packet and no window
// call. The steps after it change the primary frequency, the ATIS text and the rating in turn; the
// primary frequency is not put back, so a row that needs one belongs before them.
TEST_F(CommunicationCommandsTest, RefusalsAndIgnoredForms)
{
    ASSERT_NO_FATAL_FAILURE(ConnectBoth());
    FilePlans();
    const std::string restricted = "Error: Command restricted to supervisors and admins.";
    const std::string badCallsign = "Error: Callsign may hold only the letters A to Z, digits, '_' and '-'.";
    // ".msg BAW1 " adds 10 characters, so the typed line is 1022 long. The packet header
    // "#TMEDDF_APP:BAW1:" takes 17, which with 1004 characters of room makes 1021; the text is 8
    // over. The string is a named local, so the pointer from c_str() stays valid while the table
    // runs.
    const std::string longMessage = ".msg BAW1 " + std::string(1012, 'x');
    // Some rows show which check speaks first. ".qd BAW2 KSEA" stops at the aircraft without a
    // destination and does not go on to KSEA. ".ver" alone asks for a callsign even without
    // supervisor rights, while ".ver baw1" in the test above stays silent for the same user.
    const std::vector<Row> rows = {
        {".qd BAW2 KSEA", {}, {"Error: No destination airport filed."}, {}, "no destination, no other station"},
        {".wx BAW2", {}, {"Error: No destination airport filed."}, {}, "no destination"},
        {".ow KSEA", {}, {"Error: Aircraft not found."}, {}, "a station is no aircraft"},
        {".ow BAW2", {}, {"Error: No departure airport filed."}, {}, "no departure"},
        {".msg BAW1", {}, {"Error: No text entered."}, {}, "a message without text"},
        {".showname", {}, {"Error: Must specify callsign."}, {}, "no callsign"},
        {".kill", {}, {"Error: Not enough parameters."}, {}, "no callsign"},
        {".ver", {}, {"Error: Must specify callsign."}, {}, "no callsign"},
        {".ping", {}, {"Error: Must specify callsign."}, {}, "no callsign"},
        {".com? BAW1", {}, {restricted}, {}, "supervisors only"},
        {".findac BAW1", {}, {restricted}, {}, "supervisors only"},
        {".ghost BAW1", {}, {restricted}, {}, "supervisors only"},
        {".setatis", {}, {"Error: No text entered."}, {}, "no ATIS text"},
        // A typed callsign goes into a packet's callsign field only when it
        // is made of letters, digits, '_' and '-': a ':' would split the packet.
        {".msg BA:W1 hello", {}, {badCallsign}, {}, "a message to a callsign with a colon"},
        {".chat A:B", {}, {badCallsign}, {}, "no chat window for it"},
        {".info BAW1:X", {}, {badCallsign}, {}, "information"},
        {".atis EDDF.TWR", {}, {badCallsign}, {}, "ATIS"},
        {".ping B:1", {}, {badCallsign}, {}, "ping"},
        {".kill B:1 go", {}, {badCallsign}, {}, "kill"},
        {".contactme B:1", {}, {badCallsign}, {}, "contact request"},
        {".msg AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA hi", {}, {"Error: Callsign is too long (at most 31 characters)."}, {},
         "longer than any callsign"},
        // A full command line holds more text than one network line.
        {longMessage.c_str(), {},
         {"Error: The message to BAW1 was not sent: one network line takes at most 1004 characters of text (\"" +
          std::string(40, 'x') + "...\")."},
         {}, "a message longer than one line is not shown as sent"},
    };
    RunRows(rows);

    // Without a primary frequency a contact request would name 0.000.
    me->tools.primary = 0;
    RunRows({{".contactme BAW1", {}, {"Error: No primary frequency selected."}, {}, "no primary frequency"}});

    // A line of my ATIS that fails still shows, empty.
    me->profile.SetString("ATIS", "Information Bravo|LOOP here");
    // The text is split at '|'. The error comes just before the empty line it belongs to, and the
    // line ahead of it is shown as usual.
    RunRows({{".atis", {},
              {"[ATIS] Information Bravo", "Error: Error parsing alias within ATIS. It may contain an alias loop.",
               "[ATIS] "},
              {}, "an alias loop"}});
    me->profile.SetString("ATIS", "");
    RunRows({{".atis", {}, {"Error: ATIS is currently empty."}, {}, "no ATIS"}});

    // With this rating the supervisor restriction cannot be the answer, so the rows below reach
    // the argument checks.
    me->profile.SetInt("Rating", 11);
    RunRows({
        {".com?", {}, {"Error: Must specify a single callsign."}, {}, "no callsign"},
        {".com? BAW1 BAW2", {}, {"Error: Must specify a single callsign."}, {}, "two callsigns"},
        {".ghost", {}, {"Error: Must specify callsign."}, {}, "no callsign"},
        {".findac", {}, {"Error: Must specify callsign."}, {}, "no callsign"},
    });
}

// The refusal takes the place of the usual echo. For the first two texts the room depends on the
// packet header: "#TMEDDF_APP:*S:" has 15 characters and leaves 1006, "#TMEDDF_APP:*:" has 14 and
// leaves 1007, 1021 in total both times. Radio and channel text share one limit of 1020.
TEST_F(CommunicationCommandsTest, TextTooLongForOneLineIsNotShownAsSent)
{
    ASSERT_NO_FATAL_FAILURE(ConnectBoth());
    // With an aircraft selected, radio text gets its callsign in front, which would change both
    // the length and the quoted beginning.
    host->asel = "";
    const std::string wallop = ".wallop " + std::string(1014, 'w');
    const std::string broadcast = ".wall " + std::string(1014, 'b');
    const std::string radio(1021, 'r');
    // The slash selects the controllers' channel and is not part of the text: only the 1021
    // letters after it count, one over the limit, and the refusal quotes them without the slash.
    const std::string channel = "/" + std::string(1021, 'c');
    // Builds the expected line; the quote holds the first 40 characters of the text. A different
    // letter for each text shows that a refusal quotes its own text.
    auto refusal = [](const std::string& what, int room, char letter) {
        return "Error: " + what + " was not sent: one network line takes at most " + std::to_string(room) +
               " characters of text (\"" + std::string(40, letter) + "...\").";
    };
    RunRows({
        {wallop.c_str(), {}, {refusal("The wallop", 1006, 'w')}, {}, "wallop"},
        {broadcast.c_str(), {}, {refusal("The broadcast", 1007, 'b')}, {}, "broadcast"},
        {radio.c_str(), {}, {refusal("The radio text", 1020, 'r')}, {}, "radio text"},
        {channel.c_str(), {}, {refusal("The text on the controllers' channel", 1020, 'c')}, {}, "controllers' channel"},
    });
}

// There is no ConnectBoth() here: commands that need the network must refuse, while the busy
// state, the logoff time, the ATIS text and the chat windows still work.
TEST_F(CommunicationCommandsTest, OfflineOnlyTheOwnStateChanges)
{
    const std::string notConnected = "Error: Not connected.";
    const std::string station = "Error: Must specify weather station or aircraft callsign.";
    // Some checks come before the one for the connection: .qd, .wx, .wallop and .msg without
    // arguments ask for what is lacking, and .contactme answers that observers cannot use it.
    const std::vector<Row> rows = {
        {".wallop hi", {}, {notConnected}, {}, "wallop"},
        {".wall hi", {}, {notConnected}, {}, "broadcast"},
        {".info BAW1", {}, {notConnected}, {}, "information"},
        {".msg BAW1 hi", {}, {notConnected}, {}, "message"},
        {".atis", {}, {notConnected}, {}, "my ATIS: only this line"},
        {".atis EDDF_TWR", {}, {notConnected}, {}, "a controller's ATIS"},
        {".qd KSEA", {}, {notConnected}, {}, "station list"},
        {".wx KSEA", {}, {notConnected}, {}, "weather"},
        {".ow BAW1", {}, {notConnected}, {}, "departure weather"},
        {".break", {}, {notConnected}, {}, "break"},
        {".nobreak", {}, {notConnected}, {}, "no break"},
        {".contactme BAW1", {}, {"Error: Observers cannot use this function."}, {}, "contact request"},
        {".qd", {}, {station}, {}, "no station"},
        {".wx", {}, {station}, {}, "no station"},
        {".wallop", {}, {"Error: No text entered."}, {}, "no text"},
        {".msg", {}, {"Error: Must specify callsign."}, {}, "no recipient"},
        {".group", {}, {"Error: Must specify group name."}, {}, "no group"},
        {".chat", {}, {"Error: Must specify callsign."}, {}, "no callsign"},
        {".chat baw1", {}, {}, {"host|OpenChatWindow|BAW1||activate"}, "chat windows open offline"},
        {".busy", {}, {"You are now rejecting private messages from pilots and out of range ATC."}, {}, "busy"},
        {".logofftime 2200", {}, {"Your logoff time is now set to: 2200"}, {}, "logoff time"},
        {".setatis Hello", {}, {"Your ATIS has been updated."}, {}, "ATIS text"},
    };
    RunRows(rows);
}

}  // namespace
