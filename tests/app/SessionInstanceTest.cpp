// The real program under Xvfb with a session loaded from its launcher by
// the keyboard: a second start exits 0 after bringing the main display to
// the front. It runs alone, since keys go to whichever window has the focus.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <sys/wait.h>

#include "tests/app/ChildProcess.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/HttpService.h"
#include "tests/support/TestSupport.h"

// Last: it includes Xlib, whose short macro names other headers use.
#include "tests/app/WindowStack.h"

namespace {

using test::Cover;
using test::StackIndex;
using test::WindowIds;

// A session loaded with the keyboard from the launcher; a second start then
// raises the main display.
TEST(SessionInstanceTest, SecondStartDuringASessionRaisesTheMainDisplay)
{
    // The load asks the loopback web services for the server list and version.
    auto web = test::HttpService::Start();
    ASSERT_TRUE(web) << web.error();
    test::TempDir home;
    std::filesystem::create_directories(home.File("PYM"));
    home.Write("PYM/PYM.ini", "[:META]\r\nVersion=4\r\n[EDDF_APP]\r\nCallsign=EDDF_APP\r\nControllerListVisible=0\r\n"
                              "DisplayLocX1=40\r\nDisplayLocY1=40\r\nDisplayWidth1=600\r\nDisplayHeight1=400\r\n"
                              "WebStatusHost=" + web.value()->BaseUrl() + "\r\nWebVersionHost=" + web.value()->BaseUrl() + "\r\n");
    std::filesystem::create_directory(home.File("run"));
    std::filesystem::permissions(home.File("run"), std::filesystem::perms::owner_all);
    std::vector<std::string> environment = {"HOME=" + home.path(), "XDG_CONFIG_HOME=" + home.File(".config"),
                                            "XDG_RUNTIME_DIR=" + home.File("run")};
    pid_t first = test::StartChild({PYM_BINARY}, environment, home.File("first.txt"));
    ASSERT_GT(first, 0);
    test::ChildGuard firstGuard(first);
    std::vector<unsigned long> launcher;
    test::PumpUntil([&] {
        launcher = WindowIds("--all --onlyvisible --pid " + std::to_string(first) + " --name '^ PYM 1.3.0$'");
        return !launcher.empty();
    });
    ASSERT_EQ(launcher.size(), 1u) << home.Read("first.txt") << test::CommandOutput("xwininfo -root -children");

    // Enter in the launcher's list loads the only, selected profile, and the
    // launcher goes. Other tests share the server and may take the focus, so
    // Enter is pressed again while the launcher is still there.
    std::string pattern = "--all --onlyvisible --pid " + std::to_string(first) + " --name '^\\[1\\] PYM 1.3.0 - \"EDDF_APP\"'";
    std::vector<unsigned long> display;
    auto launcherShown = [&] {
        std::vector<unsigned long> shown = WindowIds("--all --onlyvisible --pid " + std::to_string(first) + " --name '.'");
        return std::find(shown.begin(), shown.end(), launcher[0]) != shown.end();
    };
    for (int attempt = 0; attempt < 5 && launcherShown(); ++attempt) {
        test::CommandOutput("xdotool windowfocus --sync " + std::to_string(launcher[0]) + " key Return 2>/dev/null");
        test::PumpUntil([&] { return !launcherShown(); });
    }
    test::PumpUntil([&] {
        display = WindowIds(pattern);
        return !display.empty();
    });
    ASSERT_EQ(display.size(), 1u) << home.Read("first.txt") << test::CommandOutput("xwininfo -root -children");
    EXPECT_TRUE(web.value()->WaitForRequest("GET", test::HttpService::kStatusPath));

    // The load raises the new main display; that is done before it is covered.
    {
        Display* x = XOpenDisplay(nullptr);
        ASSERT_NE(x, nullptr);
        EXPECT_TRUE(test::PumpUntil([&] { return test::IsTopmost(x, display[0]); }))
            << test::CommandOutput("xwininfo -root -children");
        XCloseDisplay(x);
    }
    test::ExpectSecondStartRaises(display[0], "session cover " + std::to_string(getpid()), environment,
                                  home.File("second.txt"), home.Read("first.txt"));

    kill(first, SIGTERM);
    test::WaitChild(first, 30);
}

}  // namespace
