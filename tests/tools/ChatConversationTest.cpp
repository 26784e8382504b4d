// One chat window's logic without its window: typed lines (messages, the
// window's own dot commands, the interpreter's words, aliases), members and
// their queued messages, titles, logs written with CR LF, and the ATIS
// request that only a private window makes.
#include <gtest/gtest.h>

#include "platform/Registry.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/ChatFakes.h"

namespace {

using Lines = std::vector<std::string>;

// The fixture opens one private window (EDDF_TWR) and one group (:NORTH) over a recording host.
// Tests feed typed lines to ProcessInput and compare the "kind|..." lines from Take(), which also
// empties the record, so each comparison covers only what happened since the last Take().
class ChatConversationTest : public testing::Test {
protected:
    ChatConversationTest()
    {
        // Set before the manager exists, so that anything it reads or stores through the registry
        // uses the test's own file.
        platform::SetRegistryFileForTesting(dir.File("registry.cfg"));
        world = std::make_unique<test::FakeChatWorld>();
        // Only sector IDs are set here. The controllers map stays empty, so no title starts with a
        // real name.
        world->host.sectors = {{"T", "EDDF_TWR"}, {"G", "EDDF_GND"}};
        world->manager->OpenChatWindow("EDDF_TWR", "", true);
        world->manager->OpenChatWindow(":NORTH", "", true);
        // Drops whatever opening the two windows recorded, so that tests start from an empty list.
        world->host.Take();
    }
    ~ChatConversationTest() override
    {
        // The world goes first, while the registry still points into the temporary folder; dir, as
        // a member, outlives this body.
        world.reset();
        platform::SetRegistryFileForTesting("");
    }

    // Both accessors dereference without a check, since Window() gives null for a closed chat.
    // Call them only while the window is open.
    ChatConversation& Private() { return *world->Window("EDDF_TWR"); }
    ChatConversation& Group() { return *world->Window(":NORTH"); }
    test::FakeChatHost& Host() { return world->host; }

    test::TempDir dir;
    std::unique_ptr<test::FakeChatWorld> world;
};

TEST_F(ChatConversationTest, TypedLinesGoWhereTheyBelong)
{
    // Keys are whole typed lines. The ".loop LOOP" entry is never looked up: the fake host fails
    // on "LOOP" before it searches the map.
    Host().aliases = {{".hi", "hello there"}, {".cmd", ".qt BAW1"}, {".loop LOOP", "x"}};
    struct Row {
        std::string typed;
        Lines lines;
        const char* note;
    };
    // The rows share one window and run in order. The lines' order matters too: the alias subject
    // is switched for the expansion and put back before its result is acted on, so ".cmd" gives
    // subject BAW1, expand, subject NOBODY, and only then the command.
    const Row rows[] = {
        {"request   on   frequency", {"send|EDDF_TWR|request on frequency"}, "text, blank runs collapsed"},
        {"/ATC channel", {"command|/ATC channel"}, "the controllers' channel through the interpreter"},
        {".qt BAW1", {"command|.qt BAW1"}, "an interpreter word"},
        {".QT baw1", {"command|.QT baw1"}, "in any case, the line as typed"},
        {".atis EDDF_GND", {"command|.atis EDDF_GND"}, "ATIS of a named controller"},
        {".atis", {"atis|EDDF_TWR"}, "ATIS of the correspondent"},
        {".ov BAW1", {"command|.ov BAW1"}, "a word the interpreter ignores"},
        {".qp BAW1", {"subject|BAW1", "expand|.qp BAW1|BAW1", "subject|NOBODY", "error|Unknown command: .qp"},
         "not for chat: tried as an alias, and said so when it is none"},
        {".foo bar", {"subject|BAW1", "expand|.foo bar|BAW1", "subject|NOBODY", "error|Unknown command: .foo"},
         "neither a command nor an alias"},
        {".a EDDF_GND", {"error|Members can be added and removed only in a group chat."}, "no members here"},
        {".hi", {"subject|BAW1", "expand|.hi|BAW1", "subject|NOBODY", "send|EDDF_TWR|hello there"},
         "an alias of plain text goes to the correspondent"},
        {".cmd", {"subject|BAW1", "expand|.cmd|BAW1", "subject|NOBODY", "command|.qt BAW1"},
         "an alias of a command reaches the interpreter"},
        {".loop LOOP",
         {"subject|BAW1", "expand|.loop LOOP|BAW1", "error|Error parsing alias. It may contain an alias loop.",
          "subject|NOBODY"},
         "a failed expansion runs nothing"},
        {".", {}, "a lone dot"},
        {".log", {"error|Must specify filename as a single parameter."}, "a log without a name"},
        {".log a b", {"error|Must specify filename as a single parameter."}, "a log with two words"},
    };
    // The selected aircraft becomes the alias subject during an expansion, hence BAW1 in the
    // "subject" and "expand" lines.
    Host().asel = "BAW1";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        Private().ProcessInput(row.typed, true, true);
        Lines lines = Host().Take();
        EXPECT_EQ(lines, row.lines);
    }
}

TEST_F(ChatConversationTest, SentTextIsEchoedOnceAndNeedsAConnection)
{
    Private().ProcessInput("hello", true, true);
    // The time comes from the fake clock, because ShowTimestamps is on, and the name is the host's
    // own callsign.
    EXPECT_EQ(world->View("EDDF_TWR")->transcript, (Lines{"[12:34:56] EDDF_APP: hello"}));

    // One member by callsign and one by sector ID: "t" is looked up as "T" and gives EDDF_TWR. The
    // text below is then sent twice but echoed once.
    Group().ProcessInput(".a EDDF_GND t", true, true);
    Host().Take();
    Group().ProcessInput("all listen", true, true);
    EXPECT_EQ(Host().Take(), (Lines{"send|EDDF_GND|all listen", "send|EDDF_TWR|all listen"}));
    EXPECT_EQ(world->View(":NORTH")->transcript, (Lines{"[12:34:56] EDDF_APP: all listen"}));

    Host().connected = false;
    Private().ProcessInput("anyone?", true, true);
    Group().ProcessInput(".atis", true, true);
    Private().OnTranscriptDoubleClick();
    // A group's ".atis" is refused for its missing callsign even when offline, so that check comes
    // before the one for a connection.
    EXPECT_EQ(Host().Take(), (Lines{"error|Not connected.", "error|Must specify callsign.", "error|Not connected."}));
    // Still only "hello": text refused for want of a connection is not echoed.
    EXPECT_EQ(world->View("EDDF_TWR")->transcript.size(), 1u);
}

TEST_F(ChatConversationTest, TextThatCouldNotGoStaysInTheWindowAsNotSent)
{
    // The text below has 19 characters, over this limit of 10. The fake records a send before
    // reporting its failure, so the "send" line appears all the same.
    Host().longestText = 10;
    Private().ProcessInput("far too long a text", true, true);
    EXPECT_EQ(Host().Take(), (Lines{"send|EDDF_TWR|far too long a text"}));
    EXPECT_EQ(world->View("EDDF_TWR")->transcript, (Lines{"--- Not sent to EDDF_TWR: far too long a text"}));

    Group().ProcessInput(".a EDDF_GND t", true, true);
    Host().Take();
    Host().longestText = 1000;
    Group().ProcessInput("short", true, true);
    EXPECT_EQ(world->View(":NORTH")->transcript, (Lines{"[12:34:56] EDDF_APP: short"}));
}

TEST_F(ChatConversationTest, GroupMembersAreCallsignsOfTheNetwork)
{
    const std::string rule = " was not added: Callsign may hold only the letters A to Z, digits, '_' and '-'.";
    // Names are put in upper case before they are checked, as the errors show. The escape \x01
    // ends at the "x", which is no hex digit. A refused name does not stop the ones after it, and
    // the controller list is rebuilt once for the whole line.
    Group().ProcessInput(".a tst:app tst\x01x EDDF_GND", true, true);
    EXPECT_EQ(Group().GetMembers(), (Lines{"EDDF_GND"}));
    EXPECT_EQ(Host().Take(), (Lines{"error|TST:APP" + rule, "error|TST\x01X" + rule, "rebuildlist"}));
}

TEST_F(ChatConversationTest, OnlyAPrivateWindowAsksForItsCorrespondentsAtis)
{
    // A group's name (with its colon) or the log's is no callsign: refused,
    // never sent.
    Group().ProcessInput(".atis", false, false);
    Group().ProcessInput(".showatis", false, false);
    EXPECT_EQ(Host().Take(), (Lines{"error|Must specify callsign.", "error|Must specify callsign."}));
    // Opening the log falls under the empty check below as well, so it must not leave a host line
    // either.
    world->manager->OpenChatWindow(kIncomingChatLog, "", false);
    Group().OnTranscriptDoubleClick();
    world->Window(kIncomingChatLog)->OnTranscriptDoubleClick();
    EXPECT_EQ(Host().Take(), Lines{}) << "a double-click there only selects";

    Private().OnTranscriptDoubleClick();
    EXPECT_EQ(Host().Take(), (Lines{"atis|EDDF_TWR"}));
}

TEST_F(ChatConversationTest, MembersBySectorIdAndCallsignWithTheirQueuedMessages)
{
    // Neither sender has a window, so both messages are queued until someone takes the sender in.
    world->manager->OnTextMessage("EDDF_GND", "taxi request");
    world->manager->OnTextMessage("EDDF_CTR", "hand off");
    Host().Take();
    Host().controllers = {{"EDDF_GND", ""}, {"EDDF_CTR", ""}};

    // "eddf_ctr" matches as a callsign in upper case, "g" through the sector map as EDDF_GND, and
    // "x" as neither. Joining moves each member's queue into the group's transcript, framed by
    // marker lines.
    Group().ProcessInput(".a eddf_ctr g x", true, true);
    EXPECT_EQ(Group().GetMembers(), (Lines{"EDDF_CTR", "EDDF_GND"})) << "the unknown sector ID is skipped";
    EXPECT_EQ(world->View(":NORTH")->transcript,
              (Lines{"--- Queued messages for EDDF_CTR: ---", "[12:34:56] EDDF_CTR: hand off",
                     "--- End of queued messages ---", "--- Queued messages for EDDF_GND: ---",
                     "[12:34:56] EDDF_GND: taxi request", "--- End of queued messages ---"}));
    EXPECT_FALSE(world->manager->HasQueuedMessages("EDDF_GND"));
    EXPECT_EQ(Host().Take(), (Lines{"error|No controller holds the sector ID X.", "rebuildlist"}));

    // A member who logs off stays, drawn grey.
    Host().controllers.erase("EDDF_CTR");
    world->manager->RefreshGroupMembers();
    EXPECT_EQ(world->View(":NORTH")->members,
              (std::vector<ChatMemberRow>{{"EDDF_CTR", false}, {"EDDF_GND", true}}));

    Group().ProcessInput(".r EDDF_CTR", true, true);
    EXPECT_EQ(Group().GetMembers(), (Lines{"EDDF_GND"}));
    Host().Take();
    // Removing a stranger reports an error and still rebuilds the controller list, while ".a"
    // without a name stops at its error.
    Group().ProcessInput(".r NOBODY", true, true);
    Group().ProcessInput(".a", true, true);
    EXPECT_EQ(Group().GetMembers(), (Lines{"EDDF_GND"}));
    EXPECT_EQ(Host().Take(), (Lines{"error|NOBODY is not a member of this group.", "rebuildlist",
                                    "error|Must specify callsign."}));

    // A private window has no member list.
    Private().AddOrRemoveMembers(true, "EDDF_GND");
    // A private window counts its correspondent as its one member, and adding another leaves that
    // unchanged.
    EXPECT_EQ(Private().GetMembers(), (Lines{"EDDF_TWR"}));
}

TEST_F(ChatConversationTest, TitlesNameTheCorrespondent)
{
    EXPECT_EQ(world->View("EDDF_TWR")->title, "Private Chat: EDDF_TWR");
    EXPECT_EQ(world->View(":NORTH")->title, "Group Chat: NORTH");
    // The window is already open, so the new name is brought into its title by UpdatePrivateTitle;
    // BAW1 below gets its name on opening.
    Host().controllers["EDDF_TWR"] = "Jane Doe";
    world->manager->UpdatePrivateTitle("EDDF_TWR");
    EXPECT_EQ(world->View("EDDF_TWR")->title, "Private Chat: EDDF_TWR (Jane Doe)");
    Host().pilots["BAW1"] = "John Smith";
    world->manager->OpenChatWindow("BAW1", "", false);
    EXPECT_EQ(world->View("BAW1")->title, "Private Chat: BAW1 (John Smith)");
    world->manager->OpenChatWindow(kIncomingChatLog, "", false);
    EXPECT_EQ(world->View(kIncomingChatLog)->title, "Incoming Chat Log");
}

TEST_F(ChatConversationTest, LogsAreWrittenWithWindowsLineEnds)
{
    Private().ProcessInput(".log empty.txt", true, true);
    EXPECT_EQ(Host().Take(), (Lines{"error|No history to save!"}));

    world->manager->OnTextMessage("EDDF_TWR", "one");
    Private().ProcessInput("two", true, true);
    Host().Take();
    Private().ProcessInput(".log chat.txt", true, true);
    // CR LF stands between lines, not after the last one. The plain name is joined to the host's
    // data folder.
    EXPECT_EQ(Host().files["/data/chat.txt"], "[12:34:56] EDDF_TWR: one\r\n[12:34:56] EDDF_APP: two");
    Private().ProcessInput(".log unwritable.txt", true, true);
    Private().ProcessInput(".copy", true, true);
    EXPECT_EQ(world->View("EDDF_TWR")->clipboard, "[12:34:56] EDDF_TWR: one\r\n[12:34:56] EDDF_APP: two");
    // The failed save must be the last line, which also shows that ".copy" after it reported
    // nothing.
    Lines lines = Host().Take();
    EXPECT_EQ(lines.front(), "info|Chat log saved.");
    EXPECT_EQ(lines.back(),
              "error|Error saving chat log to specified file. Cannot write /data/unwritable.txt: No space left on device");
}

TEST_F(ChatConversationTest, ALogGoesIntoTheDataFolderOnly)
{
    // Gives the window a history, so that a refusal below cannot come from having nothing to save.
    Private().ProcessInput("something to save", true, true);
    Host().Take();
    Host().files.clear();
    // Any separator is refused, even in "logs/chat.txt", which would stay below the data folder,
    // and the backslash counts as one on every platform.
    for (const char* name : {"/tmp/elsewhere.txt", "../up.txt", "logs/chat.txt", "..\\up.txt"}) {
        SCOPED_TRACE(name);
        Private().ProcessInput(std::string(".log ") + name, true, true);
        EXPECT_EQ(Host().Take(), (Lines{"error|Must specify a plain file name; the log is saved in the data folder."}));
    }
    EXPECT_TRUE(Host().files.empty());
}

TEST_F(ChatConversationTest, ChatWindowsHandTheInterpretersWordsOn)
{
    for (const char* word : {".qd", ".wx", ".contactme", ".group", ".chat", ".wallop", ".msg", ".busy", ".setatis",
                             ".kill", ".ver", ".com?", ".findac", ".ghost", ".nostickys", ".splist"})
        EXPECT_TRUE(IsInterpreterWordForChat(word)) << word;
    // ".atis" is false here although ".atis EDDF_GND" reaches the interpreter: the conversation
    // handles its own words and passes that form on itself. ".qp" is false too, which is why
    // typing it ends in an alias attempt.
    for (const char* word : {".qp", ".fd", ".nodiagrams", ".centre2", ".modelinfo", ".a", ".x", ".atis", ".log"})
        EXPECT_FALSE(IsInterpreterWordForChat(word)) << word;
}

}  // namespace
