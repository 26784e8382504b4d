// The real program under Xvfb with a session loaded from its launcher by
// the keyboard: a second start exits 0 after bringing the main display to
// the front. It runs alone, since keys go to whichever window has the focus.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/wait.h>

#include "tests/app/ChildProcess.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/HttpService.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WindowManagers.h"

// Last: it includes Xlib, whose short macro names other headers use.
#include "tests/app/WindowStack.h"

namespace {

using test::Cover;
using test::StackIndex;
using test::WindowIds;

// The launcher's title, as an xdotool name pattern.
constexpr const char* kLauncherTitle = "'^ PYM 1.3.0$'";

// The real program on a home of its own with the profile EDDF_APP, its
// launcher on the screen; the load asks the loopback web services for the
// server list and version.
struct StartedProgram {
    std::unique_ptr<test::HttpService> web;
    test::TempDir home;
    std::vector<std::string> environment;
    pid_t pid = -1;
    unsigned long launcher = 0;

    // Fails the test where the program or its launcher does not come.
    void Start()
    {
        auto started = test::HttpService::Start();
        ASSERT_TRUE(started) << started.error();
        web = std::move(started.value());
        std::filesystem::create_directories(home.File("PYM"));
        home.Write("PYM/PYM.ini", "[:META]\r\nVersion=4\r\n[EDDF_APP]\r\nCallsign=EDDF_APP\r\nControllerListVisible=0\r\n"
                                  "DisplayLocX1=40\r\nDisplayLocY1=40\r\nDisplayWidth1=600\r\nDisplayHeight1=400\r\n"
                                  "WebStatusHost=" + web->BaseUrl() + "\r\nWebVersionHost=" + web->BaseUrl() + "\r\n");
        std::filesystem::create_directory(home.File("run"));
        std::filesystem::permissions(home.File("run"), std::filesystem::perms::owner_all);
        // A name without a value takes it out of the program's environment.
        environment = {"HOME=" + home.path(), "XDG_CONFIG_HOME=" + home.File(".config"),
                       "XDG_RUNTIME_DIR=" + home.File("run"), "LP_NUM_THREADS"};
        pid = test::StartChild({PYM_BINARY}, environment, home.File("first.txt"));
        ASSERT_GT(pid, 0);
        std::vector<unsigned long> shown;
        test::PumpUntil([&] {
            shown = Windows(kLauncherTitle);
            return !shown.empty();
        });
        ASSERT_EQ(shown.size(), 1u) << home.Read("first.txt") << test::CommandOutput("xwininfo -root -children");
        launcher = shown[0];
    }

    // How many drawing threads of the software renderer it runs.
    int RendererThreads() const
    {
        int count = 0;
        std::error_code error;
        for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
            std::ifstream comm(task.path() / "comm");
            std::string name;
            if (std::getline(comm, name) && name.rfind("llvmpipe-", 0) == 0)
                ++count;
        }
        return count;
    }

    // Its windows on the screen whose title the pattern matches.
    std::vector<unsigned long> Windows(const std::string& title) const
    {
        return WindowIds("--all --onlyvisible --pid " + std::to_string(pid) + " --name " + title);
    }
};

// A session loaded with the keyboard from the launcher; a second start then
// raises the main display.
TEST(SessionInstanceTest, SecondStartDuringASessionRaisesTheMainDisplay)
{
    StartedProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Start());
    test::ChildGuard firstGuard(program.pid);
    test::TempDir& home = program.home;

    // Enter in the launcher's list loads the only, selected profile, and the
    // launcher goes. Other tests share the server and may take the focus, so
    // Enter is pressed again while the launcher is still there.
    std::vector<unsigned long> display;
    auto launcherShown = [&] {
        std::vector<unsigned long> shown = program.Windows("'.'");
        return std::find(shown.begin(), shown.end(), program.launcher) != shown.end();
    };
    for (int attempt = 0; attempt < 5 && launcherShown(); ++attempt) {
        test::CommandOutput("xdotool windowfocus --sync " + std::to_string(program.launcher) + " key Return 2>/dev/null");
        test::PumpUntil([&] { return !launcherShown(); });
    }
    test::PumpUntil([&] {
        display = program.Windows("'^\\[1\\] PYM 1.3.0 - \"EDDF_APP\"'");
        return !display.empty();
    });
    ASSERT_EQ(display.size(), 1u) << home.Read("first.txt") << test::CommandOutput("xwininfo -root -children");
    EXPECT_TRUE(program.web->WaitForRequest("GET", test::HttpService::kStatusPath));
    // The display's software renderer draws with two threads, however many
    // processors the machine has (Xvfb's GL is Mesa's software renderer).
    EXPECT_TRUE(test::PumpUntil([&] { return program.RendererThreads() > 0; }));
    EXPECT_LE(program.RendererThreads(), 2);

    // The load raises the new main display; that is done before it is covered.
    {
        Display* x = XOpenDisplay(nullptr);
        ASSERT_NE(x, nullptr);
        EXPECT_TRUE(test::PumpUntil([&] { return test::IsTopmost(x, display[0]); }))
            << test::CommandOutput("xwininfo -root -children");
        XCloseDisplay(x);
    }
    test::ExpectSecondStartRaises(display[0], "session cover " + std::to_string(getpid()), program.environment,
                                  home.File("second.txt"), home.Read("first.txt"));

    kill(program.pid, SIGTERM);
    test::WaitChild(program.pid, 30);
}

// An accelerator typed at once after the Enter that loads the profile, as a
// fast typist does: the launcher goes while the key is on its way, and the
// keyboard must pass to the main display with no moment in no window. Under
// openbox, which leaves the keyboard where the program put it.
TEST(SessionInstanceTest, AnAcceleratorTypedRightAfterTheLoadingEnterActs)
{
    std::string why;
    ASSERT_TRUE(test::UseWindowManager(test::WindowManagerKind::Openbox, test::Decor::AsUsual, why)) << why;
    StartedProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Start());
    test::ChildGuard guard(program.pid);
    // The keyboard given as the window manager gives it (asked as a task bar
    // asks), so that the window manager knows where it is when the launcher
    // goes.
    test::CommandOutput("xdotool windowactivate --sync " + std::to_string(program.launcher) +
                        " key --delay 12 Return alt+1 2>/dev/null");
    EXPECT_TRUE(test::PumpUntil([&] { return !program.Windows("'^Flight Strip Bay$'").empty(); }))
        << program.home.Read("first.txt") << test::CommandOutput("xwininfo -root -children");
    EXPECT_TRUE(program.Windows(kLauncherTitle).empty());
}

}  // namespace
