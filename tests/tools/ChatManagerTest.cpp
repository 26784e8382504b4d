// The chat manager without windows: routing of received messages to private
// and group windows, the queue and the incoming log, unread marks, flashing
// and sounds, bounded queues, saved placements in the registry stand-in with
// the 30-day cleanup, cascading, the last active window, and closing that
// waits for the running handler.
#include <gtest/gtest.h>

#include "platform/Registry.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/ChatFakes.h"

namespace {

using Lines = std::vector<std::string>;

// Each test feeds messages and window events to one manager, then compares the fake windows'
// transcripts, flags and placements with the calls the fake host recorded. Reading those calls
// with Take() also empties the record, so its position in a test decides which calls are seen.
// Closed windows stay alive until the host's RunDeferred() runs. Registry values that the manager
// should find at start must be written before the first World() call, which creates it.
class ChatManagerTest : public testing::Test {
protected:
    ChatManagerTest() { platform::SetRegistryFileForTesting(dir.File("registry.cfg")); }
    ~ChatManagerTest() override { platform::SetRegistryFileForTesting(""); }

    // A world made after the registry file is in place.
    test::FakeChatWorld& World()
    {
        // Creation waits for the first call, so a test can still fill the registry beforehand;
        // later calls return the same world.
        if (!world)
            world = std::make_unique<test::FakeChatWorld>();
        return *world;
    }

    // Members are destroyed in reverse order, so the directory and the clock outlive the world
    // that uses them.
    test::TempDir dir;
    test::ScopedManualClock clock;
    std::unique_ptr<test::FakeChatWorld> world;
};

TEST_F(ChatManagerTest, AMessageWithoutAWindowIsQueuedLoggedAndReplayedWithItsTime)
{
    auto& w = World();
    w.manager->OpenChatWindow(kIncomingChatLog, "", false);
    w.host.time = "10:00:01";
    // The sender arrives in lower case but is queued, marked and shown as BAW1, so the name is
    // folded to capitals before it is used as a key.
    w.manager->OnTextMessage("baw1", "request descent");
    EXPECT_TRUE(w.manager->HasQueuedMessages("BAW1"));
    EXPECT_EQ(w.host.unread, (std::set<std::string>{"BAW1"}));
    EXPECT_EQ(w.View(kIncomingChatLog)->transcript, (Lines{"[10:00:01] BAW1: request descent"}));
    EXPECT_EQ(w.host.Take(), (Lines{"sound|SoundChatMsg|keep"}));

    // The clock moves on before the window opens: a replay stamped with the opening time would
    // show 10:05:00 instead of 10:00:01.
    w.host.time = "10:05:00";
    w.manager->OpenChatWindow("BAW1", "", true);
    EXPECT_EQ(w.View("BAW1")->transcript, (Lines{"[10:00:01] BAW1: request descent"}));
    EXPECT_TRUE(w.View("BAW1")->visible);
    EXPECT_FALSE(w.manager->HasQueuedMessages("BAW1"));
    EXPECT_TRUE(w.host.unread.empty());
    EXPECT_EQ(w.manager->GetLastActiveName(), "BAW1");

    // Without timestamps the queued line has none either.
    w.host.settings["ShowTimestamps"] = false;
    // A new sender is needed here, since BAW1 now has a window and its messages would no longer
    // wait in the queue.
    w.manager->OnTextMessage("DLH2", "hello");
    w.manager->OpenChatWindow("DLH2", "", true);
    EXPECT_EQ(w.View("DLH2")->transcript, (Lines{"DLH2: hello"}));
}

TEST_F(ChatManagerTest, ServerMessagesOnlyShowAsServerLines)
{
    auto& w = World();
    w.manager->OpenChatWindow(kIncomingChatLog, "", false);
    w.manager->OnTextMessage("server", "Welcome");
    // Take() must return this one entry and nothing else, which also proves that no chat sound was
    // played.
    EXPECT_EQ(w.host.Take(), (Lines{"server|Welcome"}));
    EXPECT_TRUE(w.View(kIncomingChatLog)->transcript.empty());
    EXPECT_FALSE(w.manager->HasQueuedMessages("SERVER"));
    EXPECT_TRUE(w.host.unread.empty());
}

TEST_F(ChatManagerTest, AMemberOfTwoGroupsWithAPrivateWindowGetsItEverywhereWithOneSound)
{
    auto& w = World();
    w.manager->OpenChatWindow(kIncomingChatLog, "", false);
    w.manager->OpenChatWindow("EDDF_TWR", "", true);
    // A leading colon marks a group, and the second argument lists its members separated by
    // blanks. The sender is in :NORTH and :SOUTH; :EAST is there to show that a group without the
    // sender stays empty.
    w.manager->OpenChatWindow(":NORTH", "EDDF_TWR EDDF_GND", true);
    w.manager->OpenChatWindow(":SOUTH", "EDDF_TWR", true);
    w.manager->OpenChatWindow(":EAST", "EDDF_GND", true);
    w.View(":SOUTH")->foreground = true;
    // Drops the calls recorded while the windows were opened, so the next Take() shows only what
    // the message caused.
    w.host.Take();

    w.manager->OnTextMessage("EDDF_TWR", "hi all");
    const Lines line{"[12:34:56] EDDF_TWR: hi all"};
    EXPECT_EQ(w.View("EDDF_TWR")->transcript, line);
    EXPECT_EQ(w.View(":NORTH")->transcript, line);
    EXPECT_EQ(w.View(":SOUTH")->transcript, line);
    EXPECT_EQ(w.View(kIncomingChatLog)->transcript, line);
    EXPECT_TRUE(w.View(":EAST")->transcript.empty());
    EXPECT_FALSE(w.manager->HasQueuedMessages("EDDF_TWR"));
    EXPECT_EQ(w.host.Take(), (Lines{"sound|SoundChatMsg|keep"}));
    // The window in front gets no mark and does not flash; the log gets no mark.
    EXPECT_EQ(w.host.unread, (std::set<std::string>{"EDDF_TWR", ":NORTH"}));
    EXPECT_TRUE(w.View("EDDF_TWR")->flashing);
    EXPECT_TRUE(w.View(":NORTH")->flashing);
    EXPECT_FALSE(w.View(":SOUTH")->flashing);
    EXPECT_TRUE(w.View(kIncomingChatLog)->flashing);

    // Without "FlashOnNewChat" nothing flashes; activation clears the marks.
    w.host.settings["FlashOnNewChat"] = false;
    // The flag is still set from the first message, so it is reset by hand to show that the second
    // one leaves it alone.
    w.View("EDDF_TWR")->flashing = false;
    w.manager->OnTextMessage("EDDF_TWR", "again");
    EXPECT_FALSE(w.View("EDDF_TWR")->flashing);
    // The private window is not activated here; its mark goes because EDDF_TWR is a member of
    // :NORTH.
    w.Window(":NORTH")->OnActivated();
    EXPECT_TRUE(w.host.unread.empty()) << "the group's own mark and each member's";
    EXPECT_EQ(w.manager->GetLastActiveName(), ":NORTH");
}

TEST_F(ChatManagerTest, OverrideTextFromAControllerAlsoShowsInTheRadioHistory)
{
    auto& w = World();
    // The entry under this name is what makes EDDF_TWR a controller. BAW1 has none, so the same
    // three asterisks bring it only the ordinary chat sound.
    w.host.controllers["EDDF_TWR"] = "";
    w.manager->OnTextMessage("EDDF_TWR", "***release DLH2");
    EXPECT_EQ(w.host.Take(), (Lines{"override|EDDF_TWR|release DLH2", "sound|SoundATCMsg|interrupt"}));
    // The asterisks are stripped for the radio history only; the queued chat text keeps them.
    EXPECT_EQ(w.manager->TakeQueuedMessages("EDDF_TWR"),
              (std::vector<QueuedMessage>{{"12:34:56", "***release DLH2"}}));

    w.manager->OnTextMessage("BAW1", "***mayday");
    EXPECT_EQ(w.host.Take(), (Lines{"sound|SoundChatMsg|keep"}));
}

TEST_F(ChatManagerTest, QueuesAreBounded)
{
    auto& w = World();
    // Twenty messages too many push out numbers 0 to 19, so the queue begins with "message 20".
    for (size_t n = 0; n < PYMChatManager::kMaxQueuedPerSender + 20; ++n)
        w.manager->OnTextMessage("FLOOD", "message " + std::to_string(n));
    std::vector<QueuedMessage> kept = w.manager->TakeQueuedMessages("FLOOD");
    ASSERT_EQ(kept.size(), PYMChatManager::kMaxQueuedPerSender);
    EXPECT_EQ(kept.front().text, "message 20");
    EXPECT_EQ(kept.back().text, "message " + std::to_string(PYMChatManager::kMaxQueuedPerSender + 19));

    // Beyond the number of senders the one silent longest goes, mark and all.
    for (size_t n = 0; n < PYMChatManager::kMaxQueuedSenders; ++n)
        w.manager->OnTextMessage("S" + std::to_string(n), "hello");
    // S0 was the first to write, but this second message makes S1 the one silent longest. Without
    // it S0 would be dropped when LATE arrives.
    w.manager->OnTextMessage("S0", "still here");
    w.manager->OnTextMessage("LATE", "hello");
    EXPECT_TRUE(w.manager->HasQueuedMessages("S0"));
    EXPECT_FALSE(w.manager->HasQueuedMessages("S1"));
    EXPECT_FALSE(w.host.unread.count("S1"));
    EXPECT_TRUE(w.manager->HasQueuedMessages("LATE"));
    // S0, S2 and the rest, and LATE add up to exactly the limit, so FLOOD's mark must be gone too.
    EXPECT_EQ(w.host.unread.size(), PYMChatManager::kMaxQueuedSenders);
}

TEST_F(ChatManagerTest, OldPlacementsGoAtStartExceptTheLogs)
{
    const int64_t now = clock.clock().WallSeconds();
    // A day has 86400 seconds, so 31 and 29 days fall on either side of the 30-day limit.
    const std::string old = std::to_string(now - 31 * 86400);
    const std::string recent = std::to_string(now - 29 * 86400);
    // A stored placement is five numbers: time in seconds, x, y, width and height. ODD_TWR below
    // has only four.
    platform::WriteRegistryString("ChatWindows", "OLD_TWR", old + ",1,2,3,4");
    platform::WriteRegistryString("ChatWindows", ":OLDGROUP", old + ",1,2,3,4");
    platform::WriteRegistryString("ChatWindows", kIncomingChatLog, old + ",1,2,3,4");
    platform::WriteRegistryString("ChatWindows", "NEW_TWR", recent + ",1,2,3,4");
    platform::WriteRegistryString("ChatWindows", "ODD_TWR", old + ",1,2,3");
    // Creating the manager runs the cleanup, so all values have to be written before this call.
    World();
    std::map<std::string, std::string> values = platform::ReadRegistryValues("ChatWindows");
    EXPECT_EQ(values.count("OLD_TWR"), 0u);
    EXPECT_EQ(values.count(":OLDGROUP"), 0u);
    EXPECT_EQ(values.count(kIncomingChatLog), 1u);
    EXPECT_EQ(values.count("NEW_TWR"), 1u);
    EXPECT_EQ(values.count("ODD_TWR"), 1u) << "a value of another form stays";
}

TEST_F(ChatManagerTest, AClosedWindowComesBackWhereItWasAndGoesOnlyAfterItsHandler)
{
    auto& w = World();
    w.manager->OpenChatWindow("EDDF_TWR", "", true);
    // The fifth field is given as true where the corner comes from the host's free corner, and
    // left out where it is stored or fixed.
    EXPECT_EQ(w.created.back().second, (ChatPlacement{200, 100, 486, 203, true})) << "the free place";
    w.View("EDDF_TWR")->placement = {300, 310, 500, 250};

    // ".x" typed in the window: it leaves the manager at once, and is
    // deleted once the handler that ran the line has returned.
    w.Window("EDDF_TWR")->ProcessInput(".x", true, true);
    EXPECT_EQ(w.Window("EDDF_TWR"), nullptr);
    // The lookup already finds nothing while the count of living windows is still 1; RunDeferred()
    // brings it to 0.
    EXPECT_EQ(*w.alive, 1) << "not deleted inside the handler";
    EXPECT_EQ(w.host.Take(), (Lines{"removechat|EDDF_TWR"}));
    EXPECT_EQ(w.manager->GetLastActiveName(), "");
    w.host.RunDeferred();
    EXPECT_EQ(*w.alive, 0);
    EXPECT_EQ(platform::ReadRegistryString("ChatWindows", "EDDF_TWR"),
              std::to_string(clock.clock().WallSeconds()) + ",300,310,500,250");

    w.manager->OpenChatWindow("EDDF_TWR", "", true);
    EXPECT_EQ(w.created.back().second, (ChatPlacement{300, 310, 500, 250}));

    // A stored corner on no monitor: the free place, the stored size.
    platform::WriteRegistryString("ChatWindows", ":FAR", "1,5000,5000,400,300");
    // The first stored number is the time, so the corner is 5000,5000 and the size 400 by 300;
    // only the size is kept.
    w.manager->OpenChatWindow(":FAR", "", false);
    EXPECT_EQ(w.created.back().second, (ChatPlacement{200, 100, 400, 300, true}));
    // A malformed value gives the default placement; no main window: 15,15.
    platform::WriteRegistryString("ChatWindows", ":ODD", "1,5,5,400");
    w.host.freeCorner.reset();
    w.manager->OpenChatWindow(":ODD", "", false);
    EXPECT_EQ(w.created.back().second, (ChatPlacement{15, 15, 486, 350}));
}

TEST_F(ChatManagerTest, TheLogOnlyHidesOnItsCloseBox)
{
    auto& w = World();
    w.manager->OpenChatWindow(kIncomingChatLog, "", true);
    EXPECT_TRUE(w.manager->IsIncomingLogVisible());
    w.Window(kIncomingChatLog)->RequestClose();
    EXPECT_FALSE(w.manager->IsIncomingLogVisible());
    EXPECT_NE(w.Window(kIncomingChatLog), nullptr);
    w.manager->ShowIncomingLog();
    EXPECT_TRUE(w.manager->IsIncomingLogVisible());
    EXPECT_EQ(w.View(kIncomingChatLog)->scrolls, 1);
}

TEST_F(ChatManagerTest, CascadeActiveChatAndGroups)
{
    auto& w = World();
    // The windows open in the reverse of their cascade order. The cascade sorts by name, with the
    // colon before letters, in steps of 50: :A at 50, :B at 100, EDDF_TWR at 150.
    w.manager->OpenChatWindow("EDDF_TWR", "", false);
    w.manager->OpenChatWindow(":B", "EDDF_GND", false);
    w.manager->OpenChatWindow(":A", "", false);
    w.manager->CascadeWindows();
    EXPECT_EQ(w.View(":A")->placement.x, 50);
    EXPECT_EQ(w.View(":B")->placement.y, 100);
    EXPECT_EQ(w.View("EDDF_TWR")->placement.x, 150);
    EXPECT_EQ(w.manager->GetGroupNames(), (Lines{"A", "B"}));

    // Group names are passed and returned here without the colon, while window lookups need it.
    w.manager->AddGroupMember("A", "EDDF_CTR");
    EXPECT_TRUE(w.Window(":A")->IsMember("EDDF_CTR"));
    w.manager->SetLastActive(":B");
    // A member of the last active group counts as active; EDDF_CTR belongs to :A, which is not the
    // active one.
    EXPECT_TRUE(w.manager->IsActiveChat("EDDF_GND"));
    EXPECT_FALSE(w.manager->IsActiveChat("EDDF_CTR"));
    EXPECT_FALSE(w.manager->IsActiveChat(":A"));

    // Closing the last active window leaves nothing to activate.
    w.Window(":B")->RequestClose();
    w.manager->ActivateLastWindow();
    // Reopening an existing window with false must not activate it either, so the count of 0
    // covers this call and the one before.
    w.manager->OpenChatWindow("EDDF_TWR", "", false);
    EXPECT_EQ(w.View("EDDF_TWR")->activations, 0);
    w.manager->SetLastActive("EDDF_TWR");
    w.manager->ActivateLastWindow();
    EXPECT_EQ(w.View("EDDF_TWR")->activations, 1);

    // Everything goes at the end of a session, queues included.
    w.manager->OnTextMessage("BAW1", "hi");
    w.manager->CloseAll();
    EXPECT_EQ(w.Window("EDDF_TWR"), nullptr);
    EXPECT_FALSE(w.manager->HasQueuedMessages("BAW1"));
    w.host.RunDeferred();
    EXPECT_EQ(*w.alive, 0);
    // Closing everything saves placements just as closing a single window does.
    EXPECT_TRUE(platform::ReadRegistryString("ChatWindows", ":A").has_value());
}

}  // namespace
