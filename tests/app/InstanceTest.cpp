// The real program under Xvfb: it starts to its launcher, and a second start
// exits 0 after bringing the first one's launcher to the front.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/app/ChildProcess.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/TestSupport.h"

// Last: it includes Xlib, whose short macro names other headers use.
#include "tests/app/WindowStack.h"

namespace {

using test::Cover;
using test::StackIndex;
using test::WindowIds;

// Starts the program in `home` (a PYM.ini in its data folder, and the
// temporary of a save that was killed) and returns its launcher's window,
// or 0 when none showed.
unsigned long StartToLauncher(const test::TempDir& home, const std::vector<std::string>& environment, pid_t& first)
{
    std::filesystem::create_directories(home.File("PYM"));
    home.Write("PYM/PYM.ini", "[:META]\r\nVersion=4\r\n[Default]\r\nCallsign=TEST\r\n[EDDF_APP]\r\nCallsign=EDDF_APP\r\n");
    home.Write("PYM/.radio.txt.pym-tmp-Kil1ed", "half a log");
    // Files of the user's whose names look like temporaries of other programs.
    home.Write("PYM/radio.tmp-friday", "mine");
    home.Write("PYM/PYM.ini.tmp-backup", "mine");
    first = test::StartChild({PYM_BINARY}, environment, home.File("first.txt"));
    if (first <= 0)
        return 0;
    std::vector<unsigned long> launcher;
    test::PumpUntil([&] {
        launcher = WindowIds("--all --onlyvisible --pid " + std::to_string(first) + " --name '^ PYM 1.3.0$'");
        return !launcher.empty();
    });
    return launcher.size() == 1 ? launcher[0] : 0;
}

TEST(InstanceTest, SecondStartRaisesTheFirstAndExitsZero)
{
    test::TempDir home;
    // The lock and the socket go to the private run-time folder, not home.
    std::filesystem::create_directory(home.File("run"));
    std::filesystem::permissions(home.File("run"), std::filesystem::perms::owner_all);
    std::vector<std::string> environment = {"HOME=" + home.path(), "XDG_CONFIG_HOME=" + home.File(".config"),
                                            "XDG_RUNTIME_DIR=" + home.File("run")};

    pid_t first = -1;
    unsigned long launcher = StartToLauncher(home, environment, first);
    test::ChildGuard firstGuard(first);
    ASSERT_NE(launcher, 0u) << home.Read("first.txt");
    EXPECT_TRUE(std::filesystem::exists(home.File("PYM")));
    EXPECT_FALSE(std::filesystem::exists(home.File("PYM/.radio.txt.pym-tmp-Kil1ed")))
        << "the start removes what a killed write of a log left";
    EXPECT_EQ(home.Read("PYM/radio.tmp-friday"), "mine");
    EXPECT_EQ(home.Read("PYM/PYM.ini.tmp-backup"), "mine");
    EXPECT_TRUE(std::filesystem::exists(home.File("run/PYM.lock")));
    EXPECT_TRUE(std::filesystem::is_socket(home.File("run/PYM.sock")));
    for (const auto& entry : std::filesystem::directory_iterator(home.path())) {
        std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "PYM" || name == ".config" || name == "run" || name == "first.txt") << name;
    }

    test::ExpectSecondStartRaises(launcher, "cover " + std::to_string(getpid()), environment,
                                  home.File("second.txt"), home.Read("first.txt"));

    kill(first, SIGTERM);
    test::WaitChild(first, 30);
}

// Without a run-time folder, another user holds the program's name in the
// temporary folder while the first start runs and gives it up before the
// second: the second must still find the first, not run beside it.
TEST(InstanceTest, SecondStartFindsTheFirstAfterTheTemporaryFolderChanged)
{
    test::TempDir home;
    std::filesystem::create_directory(home.File("tmp"));
    std::filesystem::permissions(home.File("tmp"), std::filesystem::perms::all | std::filesystem::perms::sticky_bit);
    const std::string taken = home.File("tmp/PYM-" + std::to_string(getuid()));
    if (getuid() == 0) {
        // Another user's folder, as root can make one.
        std::filesystem::create_directory(taken);
        ASSERT_EQ(chown(taken.c_str(), 12345, 12345), 0);
    } else {
        // A link another user could have planted.
        std::filesystem::create_directory(home.File("elsewhere"));
        std::filesystem::create_directory_symlink(home.File("elsewhere"), taken);
    }
    std::vector<std::string> environment = {"HOME=" + home.path(), "XDG_CONFIG_HOME=" + home.File(".config"),
                                            "XDG_RUNTIME_DIR=", "XDG_CACHE_HOME=", "TMPDIR=" + home.File("tmp")};

    pid_t first = -1;
    unsigned long launcher = StartToLauncher(home, environment, first);
    test::ChildGuard firstGuard(first);
    ASSERT_NE(launcher, 0u) << home.Read("first.txt");

    std::filesystem::remove(taken);
    test::ExpectSecondStartRaises(launcher, "cover " + std::to_string(getpid()), environment,
                                  home.File("second.txt"), home.Read("first.txt"));

    kill(first, SIGTERM);
    test::WaitChild(first, 30);
}

}  // namespace
