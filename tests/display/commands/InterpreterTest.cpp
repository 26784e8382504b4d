// The frame of the interpreter: blank collapsing, the command history, the
// controllers' channel and radio text on the loopback peer, display routing,
// word lookup in any case, the supervisor restriction and the alias fallback.
#include <gtest/gtest.h>

#include "net/NetSettings.h"
#include "net/PYMNetworkManager.h"
#include "tests/display/commands/CommandTestSupport.h"

namespace {

using test::Lines;

// Adds nothing to the base fixture; the separate type gives these tests a suite name of their own.
class InterpreterTest : public test::CommandsTest {};

TEST_F(InterpreterTest, TextWhileDisconnected)
{
    Run("/hello");
    Run("DLH1 climb");
    EXPECT_EQ(TakeHistory(), (Lines{"Error: Not connected.", "Error: Not connected."}));
    // Both lines are recorded although neither could be sent, so the command history does not
    // depend on success.
    EXPECT_EQ(host->history, (Lines{"/hello", "DLH1 climb"}));
}

TEST_F(InterpreterTest, ChannelAndRadioTextGoOutAndAreEchoedOnce)
{
    ASSERT_NO_FATAL_FAILURE(ConnectBoth());
    // The two frequencies share one packet, joined by '&', each without its leading 1: 118500
    // becomes @18500 and 119000 becomes @19000.
    me->tools.transmit = {118500, 119000};

    Run("/coordination  with   TWR");
    EXPECT_EQ(TakePackets(), (Lines{"#TMEDDF_APP:@49999:coordination with TWR"}));
    EXPECT_EQ(TakeHistory(), (Lines{"[ATC] EDDF_APP: coordination with TWR"}));

    Run("/");
    EXPECT_EQ(TakePackets(), Lines{}) << "an empty channel text sends nothing";
    EXPECT_EQ(TakeHistory(), (Lines{"[ATC] EDDF_APP: "})) << "and is echoed all the same";

    Run("DLH1 climb FL100");
    EXPECT_EQ(TakePackets(), (Lines{"#TMEDDF_APP:@18500&@19000:DLH1 climb FL100"}));
    EXPECT_EQ(TakeHistory(), (Lines{"EDDF_APP: DLH1 climb FL100"}));

    // From here on radio text gets the selected callsign and a comma in front, in the packet and
    // in the echo alike.
    host->asel = "ABC123";
    Run("climb FL100");
    EXPECT_EQ(TakePackets(), (Lines{"#TMEDDF_APP:@18500&@19000:ABC123, climb FL100"}));
    EXPECT_EQ(TakeHistory(), (Lines{"EDDF_APP: ABC123, climb FL100"}));

    // The server's N takes away the status of active controller. It must have arrived before the
    // next line is run, or the text would still go out.
    ASSERT_TRUE(test::Deliver(*me, *peer, 1, "$CRSERVER:EDDF_APP:ATC:N:EDDF_APP"));
    Run("climb FL100");
    EXPECT_EQ(TakePackets(), Lines{});
    EXPECT_EQ(TakeHistory(), (Lines{"Error: You must be an active controller to send text radio messages."}));
}

TEST_F(InterpreterTest, WordsMatchInAnyCaseAndBlanksCollapse)
{
    // The command word matches in any case and its argument is upper-cased for the call, while the
    // history keeps the typed case and loses only the extra blank.
    Run(".QP  abc");
    EXPECT_EQ(TakeCalls(), (Lines{"scope1|ToggleFullDataBlock|ABC"}));
    EXPECT_EQ(host->history, (Lines{".QP abc"}));
    Run(".");
    EXPECT_EQ(TakeHistory(), Lines{}) << "a lone dot does nothing";
    Run(".unknownword BAW1");
    EXPECT_EQ(TakeCalls(), Lines{});
    EXPECT_EQ(TakeHistory(), (Lines{"Error: Unknown command: .unknownword"}));
}

TEST_F(InterpreterTest, DisplayRouting)
{
    struct Row {
        const char* text;
        Lines calls;
        Lines history;
        const char* note;
    };
    // A number after the slash picks the display and is removed before the command runs there.
    // "/x" is no number, so the line stays an ordinary pointout, which is refused because this
    // test never connects.
    const Row rows[] = {
        {".qp /2 AB", {"scope2|ToggleFullDataBlock|AB"}, {}, "runs .qp AB on display 2"},
        {".qp /2", {}, {"Error: Must specify callsign."}, "runs .qp alone on display 2, which asks for more"},
        {".qp /9", {}, {"Error: Specified display does not exist."}, "no display 9"},
        {".sticky /2 a  b c", {"scope2|AddStickyNote|1.50,-2.50|a b c"}, {}, "the rest keeps its blanks"},
        {".qp /x AB", {}, {"Error: Invalid control."}, "not a display number: a pointout to sector /X"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        Run(row.text);
        // Taking empties the record, so each row sees only what its own command caused.
        EXPECT_EQ(TakeCalls(), row.calls);
        EXPECT_EQ(TakeHistory(), row.history);
    }
    EXPECT_EQ(host->history.size(), 5u) << "a routed line is recorded once, on its way in";

    // The flag covers the second pass on display 2 as well: the count stays at 5.
    Run(".qp /2 AB", /*expandAliases=*/true, /*addToHistory=*/false);
    EXPECT_EQ(host->history.size(), 5u);
}

// Access comes from the rating or from the member id. The checks rely on .seeall being a toggle,
// so the flag tells a command that ran from one that was refused.
TEST_F(InterpreterTest, SupervisorRestriction)
{
    me->profile.SetString("CID", "1234567");
    me->profile.SetInt("Rating", 5);
    Run(".seeall");
    EXPECT_EQ(TakeHistory(), (Lines{"Error: Command restricted to supervisors and admins."}));
    EXPECT_FALSE(host->seeAll);

    me->profile.SetInt("Rating", 11);
    Run(".seeall");
    EXPECT_TRUE(host->seeAll);

    // Back to the refused rating, so that from here on only the member id can grant access.
    me->profile.SetInt("Rating", 5);
    me->profile.SetString("CID", kBuiltInSupervisorMemberId);
    Run(".seeall");
    // The flag was on after the previous run. A refusal would have left it on, so finding it off
    // proves that the command ran.
    EXPECT_FALSE(host->seeAll) << "the built-in supervisor member id";

    me->profile.SetString(kSupervisorMemberIdKey, "1234567");
    Run(".seeall");
    EXPECT_EQ(TakeHistory(), (Lines{"Error: Command restricted to supervisors and admins."}))
        << "the setting replaces the built-in id";
    // Now the id matches the setting, and the toggle turns the flag on again with the rating still
    // at 5.
    me->profile.SetString("CID", "1234567");
    Run(".seeall");
    EXPECT_TRUE(host->seeAll);
    EXPECT_EQ(TakeHistory(), Lines{});
}

TEST_F(InterpreterTest, AliasFallback)
{
    // The second alias leads to another alias, and the third has the name of a real command.
    me->tools.aliases = {{".hi", ".qp BAW1"}, {".twice", ".hi"}, {".wx", ".qp WX"}};
    host->asel = "DLH2";

    Run(".hi");
    EXPECT_EQ(TakeCalls(), (Lines{"scope1|ToggleFullDataBlock|BAW1"})) << "the alias runs once";
    EXPECT_EQ(me->tools.aliasSubjects, (Lines{"DLH2", "NOBODY"})) << "the ASEL aircraft, then the saved one";
    EXPECT_EQ(host->history, Lines{".hi"}) << "the expansion is not recorded";

    Run(".twice");
    EXPECT_EQ(TakeCalls(), Lines{}) << "an expansion is not expanded again";
    EXPECT_EQ(TakeHistory(), (Lines{"Error: Unknown command: .hi"})) << "and what it names is no command";

    Run(".LOOP");
    EXPECT_EQ(TakeHistory(), (Lines{"Error: Error parsing alias. It may contain an alias loop."}));
    // The saved subject is put back even when the expansion fails.
    EXPECT_EQ(me->tools.aliasSubject, "NOBODY");
    EXPECT_EQ(TakeCalls(), Lines{});

    Run(".hi", /*expandAliases=*/false);
    EXPECT_EQ(TakeCalls(), Lines{}) << "without expansion an unknown word runs nothing";
    EXPECT_EQ(TakeHistory(), (Lines{"Error: Unknown command: .hi"}));

    // A word that is neither a command nor an alias is said so, once.
    Run(".foo  bar");
    EXPECT_EQ(TakeCalls(), Lines{});
    EXPECT_EQ(TakeHistory(), (Lines{"Error: Unknown command: .foo"}));

    // A command word is never tried as an alias, even one the alias file names.
    const size_t subjects = me->tools.aliasSubjects.size();
    // Had the alias been used, the full data block of WX would have been toggled. The unchanged
    // number of subjects shows that no expansion was even tried.
    Run(".wx");
    EXPECT_EQ(TakeCalls(), Lines{});
    EXPECT_EQ(me->tools.aliasSubjects.size(), subjects);
}

}  // namespace
