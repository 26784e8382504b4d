// Every way a session ends with a save of its changed profile, each with the
// save failing: on a full disk and with PYM.ini read-only, Yes to the save
// question and OK to the failure box leave the session as Cancel does (the
// main display open, the profile still changed, PYM.ini as it was), so that
// the user can make room and save again; once the cause is gone, the same
// way saves and ends the session. Under a window manager (openbox, started
// for the test when none runs), whose close box one of the ways is.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <wx/frame.h>

#include "app/Launcher.h"
#include "display/PYMDisplay.h"
#include "display/PYMDisplayManager.h"
#include "display/ProgramState.h"
#include "resources/Resources.h"
#include "settings/PYMProfile.h"
#include "tests/app/SessionTestSupport.h"
#include "tests/app/SessionWindowsSupport.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/OnScreen.h"
#include "tests/support/TestSupport.h"

namespace {

// What ends the session once the program has dealt with it.
enum class After { Quit, Launcher };

struct Way {
    const char* note;
    // The user's action; returns once the program has taken it.
    std::function<void(PYMDisplay& main, const test::ScriptedMessageBoxes& boxes)> end;
    After after;
};

void ChooseMenuItem(PYMDisplay& main, int command)
{
    wxCommandEvent item(wxEVT_MENU, MenuIdOfCommand(command));
    main.GetWindow()->ProcessWindowEvent(item);
}

const Way kWays[] = {
    {"File > Exit", [](PYMDisplay& main, const auto&) { ChooseMenuItem(main, 108); }, After::Quit},
    {"File > Open Session Profile...", [](PYMDisplay& main, const auto&) { ChooseMenuItem(main, 125); },
     After::Launcher},
    // The close box asks the window manager, which asks the program.
    {"the main display's close box",
     [](PYMDisplay& main, const test::ScriptedMessageBoxes& boxes) {
         const size_t asked = boxes.asked.size();
         test::CloseBox(*main.GetWindow());
         ASSERT_TRUE(test::PumpUntil([&] { return boxes.asked.size() > asked; }));
     },
     After::Quit},
};

class SessionEndTest : public testing::Test, protected test::SessionWindowsFixture {
protected:
    void SetUp() override
    {
        SetQuitHandler([this](int code) { quitCodes.push_back(code); });
    }
    void TearDown() override
    {
        EndRow();
        SetQuitHandler(nullptr);
    }

    // The launcher that Open Session Profile brought back goes with the session.
    void EndRow()
    {
        CloseLauncher();
        test::RunPendingEvents();
        Close();
    }

    std::string BoxTexts() const
    {
        std::string texts;
        for (const MessageBoxRequest& box : boxes.asked)
            texts += box.text + "\n";
        return texts;
    }

    // The way, with Yes to the save question.
    void End(const Way& way, PYMDisplay& main)
    {
        boxes.answers = {MessageAnswer::Yes};
        ASSERT_NO_FATAL_FAILURE(way.end(main, boxes));
    }

    void EndWithFailingSaves(const Way& way);

    std::vector<int> quitCodes;
};

// A row's session, from the launcher to its end; a fatal failure ends the
// row, and the next row runs all the same.
void SessionEndTest::EndWithFailingSaves(const Way& way)
{
    ASSERT_NO_FATAL_FAILURE(Open("EDDF_TWR"));
    PYMDisplay* main = test::LoadSessionFromLauncher();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(test::WaitUntilOnScreen(main->GetWindow()));
    gDisplayManager->StopFrameTimer();
    main->ProcessCommand(".visrange 50", /*expandAliases=*/true, /*addToHistory=*/true);
    ASSERT_TRUE(gProfile->IsModified());
    const std::string settings = dir.File("PYM.ini");
    const std::string before = dir.Read("PYM.ini");

    struct Cause {
        const char* reason;
        std::function<void()> make;
        std::function<void()> remove;
    };
    std::optional<test::ScopedFileSizeLimit> fullDisk;
    const Cause causes[] = {
        // The new file is longer than the old one, which is all the disk holds.
        {"File too large", [&] { fullDisk.emplace(before.size()); }, [&] { fullDisk.reset(); }},
        {"Permission denied", [&] { ASSERT_EQ(::chmod(settings.c_str(), 0444), 0); },
         [&] { ASSERT_EQ(::chmod(settings.c_str(), 0600), 0); }},
    };
    for (const Cause& cause : causes) {
        SCOPED_TRACE(cause.reason);
        boxes.asked.clear();
        ASSERT_NO_FATAL_FAILURE(cause.make());
        ASSERT_NO_FATAL_FAILURE(End(way, *main));
        ASSERT_NO_FATAL_FAILURE(cause.remove());
        ASSERT_EQ(boxes.asked.size(), 2u) << BoxTexts();
        EXPECT_EQ(boxes.asked[0].caption, "Save Profile");
        EXPECT_EQ(boxes.asked[1].text,
                  std::string("The settings were not saved. Cannot write ") + settings + ": " + cause.reason);
        // As after Cancel: nothing closed, the changes kept.
        EXPECT_TRUE(main->GetWindow()->IsShown());
        EXPECT_TRUE(quitCodes.empty());
        EXPECT_EQ(GetLauncher(), nullptr);
        EXPECT_FALSE(ReopenLauncher);
        EXPECT_TRUE(gProfile->IsModified());
        EXPECT_EQ(dir.Read("PYM.ini"), before);
        // A session on its way out ends the row.
        ASSERT_FALSE(gDisplayManager->IsPendingClose(main));
    }

    // The cause gone, the same way saves and ends the session.
    boxes.asked.clear();
    ASSERT_NO_FATAL_FAILURE(End(way, *main));
    ASSERT_EQ(boxes.asked.size(), 1u) << BoxTexts();
    EXPECT_FALSE(gProfile->IsModified());
    EXPECT_NE(dir.Read("PYM.ini").find("VisRange=50\r\n"), std::string::npos);
    EXPECT_TRUE(gDisplayManager->IsPendingClose(main));
    if (way.after == After::Quit) {
        EXPECT_EQ(quitCodes, std::vector<int>{0});
    } else {
        EXPECT_TRUE(quitCodes.empty());
        EXPECT_NE(GetLauncher(), nullptr);
    }
}

TEST_F(SessionEndTest, ASaveThatFailsKeepsTheSessionOpenUntilASaveWorks)
{
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.note);
        EndWithFailingSaves(way);
        quitCodes.clear();
        EndRow();
    }
}

}  // namespace
