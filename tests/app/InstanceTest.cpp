// The real program under Xvfb: it starts to its launcher, and a second start
// exits 0 after bringing the first one's launcher to the front.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <sys/wait.h>

#include "tests/app/ChildProcess.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/TestSupport.h"

// Last: it includes Xlib, whose short macro names other headers use.
#include "tests/app/WindowStack.h"

namespace {

using test::Cover;
using test::StackIndex;
using test::WindowIds;

TEST(InstanceTest, SecondStartRaisesTheFirstAndExitsZero)
{
    test::TempDir home;
    std::filesystem::create_directories(home.File("PYM"));
    home.Write("PYM/PYM.ini", "[:META]\r\nVersion=4\r\n[Default]\r\nCallsign=TEST\r\n[EDDF_APP]\r\nCallsign=EDDF_APP\r\n");
    std::vector<std::string> environment = {"HOME=" + home.path(), "XDG_CONFIG_HOME=" + home.File(".config")};

    pid_t first = test::StartChild({PYM_BINARY}, environment, home.File("first.txt"));
    ASSERT_GT(first, 0);
    std::vector<unsigned long> launcher;
    test::PumpUntil(
        [&] {
            launcher = WindowIds("--onlyvisible --pid " + std::to_string(first) + " --name '^ PYM 1.3.0$'");
            return !launcher.empty();
        },
        std::chrono::seconds(20));
    ASSERT_EQ(launcher.size(), 1u) << home.Read("first.txt");
    EXPECT_TRUE(std::filesystem::exists(home.File("PYM")));

    Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    Cover cover(x, "cover " + std::to_string(getpid()));
    ASSERT_NE(cover.id(), 0u);
    ASSERT_TRUE(cover.RaiseAbove(launcher[0]));

    pid_t second = test::StartChild({PYM_BINARY}, environment, home.File("second.txt"));
    int status = test::WaitChild(second, 20);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(test::PumpUntil([&] { return StackIndex(x, launcher[0]) > StackIndex(x, cover.id()); },
                                std::chrono::seconds(10)))
        << launcher[0] << test::CommandOutput("xwininfo -root -children") << home.Read("first.txt");
    // The second start opened no window of its own.
    EXPECT_TRUE(WindowIds("--pid " + std::to_string(second)).empty());

    kill(first, SIGTERM);
    test::WaitChild(first, 10);
    XCloseDisplay(x);
}

}  // namespace
