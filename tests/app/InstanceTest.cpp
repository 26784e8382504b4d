// The real program under Xvfb: it starts to its launcher, and a second start
// exits 0 after bringing the first one's launcher to the front.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sstream>
#include <sys/wait.h>

#include <wx/frame.h>

#include "tests/app/ChildProcess.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/TestSupport.h"

// Last: Xlib defines short macro names (None, Status) that other headers use.
#include <X11/Xlib.h>

namespace {

std::vector<unsigned long> WindowIds(const std::string& xdotoolArguments)
{
    std::istringstream lines(test::CommandOutput("xdotool search " + xdotoolArguments + " 2>/dev/null"));
    std::vector<unsigned long> ids;
    unsigned long id = 0;
    while (lines >> id)
        ids.push_back(id);
    return ids;
}

// The place of a top-level window in the stacking order of the root's children.
int StackIndex(Display* x, unsigned long window)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    int index = -1;
    if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count) != 0) {
        for (unsigned int i = 0; i < count; ++i) {
            if (children[i] == window)
                index = static_cast<int>(i);
        }
        XFree(children);
    }
    return index;
}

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

    // A window of ours over the launcher.
    std::string coverTitle = "cover " + std::to_string(getpid());
    auto* cover = new wxFrame(nullptr, wxID_ANY, coverTitle, wxPoint(0, 0), wxSize(1600, 1000));
    cover->Show();
    cover->Raise();
    std::vector<unsigned long> coverIds;
    test::PumpUntil([&] {
        coverIds = WindowIds("--onlyvisible --name '^" + coverTitle + "$'");
        return !coverIds.empty();
    });
    ASSERT_EQ(coverIds.size(), 1u);
    Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    EXPECT_TRUE(test::PumpUntil([&] { return StackIndex(x, coverIds[0]) > StackIndex(x, launcher[0]); }));

    pid_t second = test::StartChild({PYM_BINARY}, environment, home.File("second.txt"));
    int status = test::WaitChild(second, 20);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(test::PumpUntil([&] { return StackIndex(x, launcher[0]) > StackIndex(x, coverIds[0]); }));
    // The second start opened no window of its own.
    EXPECT_TRUE(WindowIds("--pid " + std::to_string(second)).empty());

    XCloseDisplay(x);
    cover->Destroy();
    kill(first, SIGTERM);
    test::WaitChild(first, 10);
}

}  // namespace
