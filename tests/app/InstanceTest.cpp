// The real program under Xvfb: it starts to its launcher, and a second start
// exits 0 after bringing the first one's launcher, or once a profile is
// loaded its main display, to the front.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <sys/wait.h>

#include <wx/frame.h>

#include "tests/app/ChildProcess.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/HttpService.h"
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

// A window of the test over one of the program's: shown, then raised with
// Xlib until it is above the target, so that no raise still pending in
// either process can reorder the two after the check.
class Cover {
public:
    Cover(Display* x, const std::string& title) : m_x(x)
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, title, wxPoint(0, 0), wxSize(1600, 1000));
        m_frame->Show();
        std::vector<unsigned long> ids;
        test::PumpUntil([&] {
            ids = WindowIds("--onlyvisible --name '^" + title + "$'");
            return !ids.empty();
        });
        if (ids.size() == 1)
            m_id = ids[0];
    }
    ~Cover() { m_frame->Destroy(); }

    unsigned long id() const { return m_id; }

    bool RaiseAbove(unsigned long window)
    {
        bool above = test::PumpUntil([&] {
            XRaiseWindow(m_x, m_id);
            XSync(m_x, False);
            return StackIndex(m_x, m_id) > StackIndex(m_x, window);
        });
        test::Pump(std::chrono::milliseconds(100));
        return above && StackIndex(m_x, m_id) > StackIndex(m_x, window);
    }

private:
    Display* m_x;
    wxFrame* m_frame = nullptr;
    unsigned long m_id = 0;
};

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

// A session loaded with the keyboard from the launcher; a second start then
// raises the main display.
TEST(InstanceTest, SecondStartDuringASessionRaisesTheMainDisplay)
{
    // The load asks the loopback web services for the server list and version.
    auto web = test::HttpService::Start();
    ASSERT_TRUE(web) << web.error();
    test::TempDir home;
    std::filesystem::create_directories(home.File("PYM"));
    home.Write("PYM/PYM.ini", "[:META]\r\nVersion=4\r\n[EDDF_APP]\r\nCallsign=EDDF_APP\r\nControllerListVisible=0\r\n"
                              "DisplayLocX1=40\r\nDisplayLocY1=40\r\nDisplayWidth1=600\r\nDisplayHeight1=400\r\n"
                              "WebStatusHost=" + web.value()->BaseUrl() + "\r\nWebVersionHost=" + web.value()->BaseUrl() + "\r\n");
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

    // Enter in the launcher's list loads the only, selected profile, and the
    // launcher goes. Other tests share the server and may take the focus, so
    // Enter is pressed again while the launcher is still there.
    std::string pattern = "--onlyvisible --pid " + std::to_string(first) + " --name '^\\[1\\] PYM 1.3.0 - \"EDDF_APP\"'";
    std::vector<unsigned long> display;
    auto launcherShown = [&] {
        std::vector<unsigned long> shown = WindowIds("--onlyvisible --pid " + std::to_string(first) + " --name '.'");
        return std::find(shown.begin(), shown.end(), launcher[0]) != shown.end();
    };
    for (int attempt = 0; attempt < 5 && launcherShown(); ++attempt) {
        test::CommandOutput("xdotool windowfocus --sync " + std::to_string(launcher[0]) + " key Return 2>/dev/null");
        test::PumpUntil([&] { return !launcherShown(); }, std::chrono::seconds(4));
    }
    test::PumpUntil(
        [&] {
            display = WindowIds(pattern);
            return !display.empty();
        },
        std::chrono::seconds(10));
    ASSERT_EQ(display.size(), 1u) << home.Read("first.txt");
    EXPECT_TRUE(web.value()->WaitForRequest("GET", test::HttpService::kStatusPath));

    // The load raises the new main display; let that settle before covering it.
    test::Pump(std::chrono::milliseconds(300));
    Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    Cover cover(x, "session cover " + std::to_string(getpid()));
    ASSERT_NE(cover.id(), 0u);
    ASSERT_TRUE(cover.RaiseAbove(display[0]));

    pid_t second = test::StartChild({PYM_BINARY}, environment, home.File("second.txt"));
    int status = test::WaitChild(second, 20);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(test::PumpUntil([&] { return StackIndex(x, display[0]) > StackIndex(x, cover.id()); },
                                std::chrono::seconds(10)))
        << StackIndex(x, display[0]) << " " << StackIndex(x, cover.id()) << " " << display[0] << " "
        << test::CommandOutput("xwininfo -root -children") << home.Read("first.txt");

    kill(first, SIGTERM);
    test::WaitChild(first, 10);
    XCloseDisplay(x);
}

}  // namespace
