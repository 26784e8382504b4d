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
    // The lock and the socket go to the private run-time folder, not home.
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
    ASSERT_EQ(launcher.size(), 1u) << home.Read("first.txt");
    EXPECT_TRUE(std::filesystem::exists(home.File("PYM")));
    EXPECT_TRUE(std::filesystem::exists(home.File("run/PYM.lock")));
    EXPECT_TRUE(std::filesystem::is_socket(home.File("run/PYM.sock")));
    for (const auto& entry : std::filesystem::directory_iterator(home.path())) {
        std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "PYM" || name == ".config" || name == "run" || name == "first.txt") << name;
    }

    test::ExpectSecondStartRaises(launcher[0], "cover " + std::to_string(getpid()), environment,
                                  home.File("second.txt"), home.Read("first.txt"));

    kill(first, SIGTERM);
    test::WaitChild(first, 30);
}

}  // namespace
