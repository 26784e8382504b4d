// A main display that the user maximises the window manager's way is saved
// with the rectangle the screen shows it at, the same at every save, and
// comes back maximised when the program starts again and loads the profile,
// under each window manager.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <wx/frame.h>

#include "app/Launcher.h"
#include "display/PYMDisplay.h"
#include "platform/Registry.h"
#include "platform/SecretStore.h"
#include "platform/WindowEvents.h"
#include "platform/WindowFrame.h"
#include "tests/app/SessionTestSupport.h"
#include "tests/app/SessionWindowsSupport.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/OnScreen.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WindowManagers.h"

// Last: Xlib defines short macro names (None, Status) that other headers use,
// and its display type is named apart from the program's Display().
#define Display XDisplay
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#undef Display

namespace {

using namespace std::chrono_literals;

// What wmctrl -b add,maximized_vert,maximized_horz asks the window manager.
void AskMaximised(unsigned long window)
{
    XDisplay* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(x, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 1;  // add
    event.xclient.data.l[1] = static_cast<long>(XInternAtom(x, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    event.xclient.data.l[2] = static_cast<long>(XInternAtom(x, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    event.xclient.data.l[3] = 1;  // a program's request
    XSendEvent(x, DefaultRootWindow(x), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(x, False);
    XCloseDisplay(x);
}

// The frame's widths a window manager tells (_NET_FRAME_EXTENTS) as they
// were before it took the maximised frame's borders off, while the object
// lives: what a save right after the maximising may meet.
class FormerFrameWidths {
public:
    explicit FormerFrameWidths(unsigned long window) : m_x(XOpenDisplay(nullptr)), m_window(window)
    {
        if (m_x == nullptr)
            return;
        m_atom = XInternAtom(m_x, "_NET_FRAME_EXTENTS", False);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long left = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(m_x, m_window, m_atom, 0, 4, False, XA_CARDINAL, &type, &format, &count, &left,
                               &data) == Success &&
            format == 32 && count == 4) {
            const auto* widths = reinterpret_cast<const long*>(data);
            m_told.assign(widths, widths + 4);
        }
        if (data != nullptr)
            XFree(data);
        std::vector<long> former = m_told.empty() ? std::vector<long>{0, 0, 0, 0} : m_told;
        former[0] += 1;
        former[1] += 1;
        former[2] += 1;
        former[3] += 5;
        Write(former);
    }
    ~FormerFrameWidths()
    {
        if (m_x == nullptr)
            return;
        if (m_told.empty())
            XDeleteProperty(m_x, m_window, m_atom);
        else
            Write(m_told);
        XCloseDisplay(m_x);
    }
    FormerFrameWidths(const FormerFrameWidths&) = delete;
    FormerFrameWidths& operator=(const FormerFrameWidths&) = delete;

private:
    void Write(const std::vector<long>& widths)
    {
        XChangeProperty(m_x, m_window, m_atom, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(widths.data()), 4);
        XSync(m_x, False);
    }

    XDisplay* m_x;
    unsigned long m_window;
    Atom m_atom = 0;
    std::vector<long> m_told;
};

// The display's keys as the profile file holds them.
std::string SavedRect(const std::string& profile)
{
    std::map<std::string, std::string> values;
    std::istringstream lines(profile);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t equals = line.find('=');
        if (equals != std::string::npos)
            values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    std::string rect;
    for (const char* key :
         {"DisplayLocX1", "DisplayLocY1", "DisplayWidth1", "DisplayHeight1", "DisplayMaximized1"})
        rect += std::string(key) + "=" + values[key] + " ";
    return rect;
}

class MaximisedDisplayTest : public testing::TestWithParam<test::WindowManagerKind> {
protected:
    static void TearDownTestSuite()
    {
        // The other tests of this program take the window manager as it runs.
        std::string why;
        EXPECT_TRUE(test::UseWindowManager(test::WindowManagerKind::Openbox, test::Decor::AsUsual, why)) << why;
    }

    void SetUp() override
    {
        std::string why;
        ASSERT_TRUE(test::UseWindowManager(GetParam(), test::Decor::AsUsual, why)) << why;
        dir.Write("PYM.ini",
                  "[:META]\r\nVersion=4\r\n[Default]\r\nCallsign=TEST\r\n"
                  "[Tower]\r\nCallsign=EDDF_TWR\r\nUseSounds=0\r\nControllerListVisible=0\r\n"
                  // No web service is reached: every host is a closed local port.
                  "WebStatusHost=https://127.0.0.1:9\r\nWebVersionHost=https://127.0.0.1:9\r\n"
                  "WebAuthHost=https://127.0.0.1:9\r\nWebLocatorHost=https://127.0.0.1:9\r\n"
                  "DisplayCount=1\r\nDisplayLocX1=10\r\nDisplayLocY1=10\r\nDisplayWidth1=700\r\n"
                  "DisplayHeight1=500\r\nDisplayMaximized1=0\r\n");
    }

    void TearDown() override { test::EndSession(); }

    // The program started and the profile loaded from the launcher.
    void Start()
    {
        test::UseTestFolders(dir, secrets);
        ASSERT_TRUE(platform::WriteRegistryString("", "LastProfile", "Tower"));
        ASSERT_NO_FATAL_FAILURE(test::OpenLauncher());
        ASSERT_TRUE(test::WaitUntilOnScreen(GetLauncher()));
        main = test::LoadSessionFromLauncher();
        ASSERT_NE(main, nullptr);
        ASSERT_TRUE(test::WaitUntilOnScreen(main->GetWindow()));
    }

    // Maximised as the window manager tells, and standing still.
    bool AwaitMaximised()
    {
        wxFrame* frame = main->GetWindow();
        return test::PumpUntil(
            [&] {
                if (!platform::WindowStatesOf(frame->GetHandle()).maximized || !frame->IsMaximized())
                    return false;
                const wxRect before = test::Placed(*frame);
                test::SyncWithXServer();
                return test::Placed(*frame) == before;
            },
            20s);
    }

    std::string Save()
    {
        main->OnMenuCommand(123);
        return SavedRect(dir.Read("PYM.ini"));
    }

    // The keys a save should write for the display maximised: its outer
    // rectangle, frame included, as the X server shows it now.
    std::string ShownRect()
    {
        const std::optional<platform::FrameRect> shown = platform::OuterRectOf(main->GetWindow()->GetHandle());
        if (!shown)
            return "the display is not on the screen";
        return "DisplayLocX1=" + std::to_string(shown->x) + " DisplayLocY1=" + std::to_string(shown->y) +
               " DisplayWidth1=" + std::to_string(shown->width) + " DisplayHeight1=" + std::to_string(shown->height) +
               " DisplayMaximized1=1 ";
    }

    test::TempDir dir;
    platform::MemorySecretStore secrets;
    test::ScriptedMessageBoxes boxes;
    PYMDisplay* main = nullptr;
};

TEST_P(MaximisedDisplayTest, IsSavedAsTheScreenShowsItAndReopenedMaximised)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(test::PumpUntil([&] { return main->StandsWhereAsked(); }, 20s));
    AskMaximised(test::XWindowIdOf(main->GetWindow()));
    ASSERT_TRUE(AwaitMaximised()) << "the window manager did not maximise the display";
    const std::string saved = Save();
    EXPECT_EQ(saved, ShownRect()) << "saved as the screen shows it";
    EXPECT_EQ(Save(), saved) << "saved again with nothing moved";
    {
        // Saved at once after the maximising, as the screen shows it.
        FormerFrameWidths former(test::XWindowIdOf(main->GetWindow()));
        EXPECT_EQ(Save(), saved) << "saved while the window manager still told the frame's former widths";
    }

    // The program ends, starts again, and loads the profile.
    test::EndSession();
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_TRUE(AwaitMaximised()) << "the display is not maximised again";
    EXPECT_EQ(Save(), saved) << "saved after the profile was loaded again";
    EXPECT_EQ(saved, ShownRect()) << "reopened as the screen showed it";
}

INSTANTIATE_TEST_SUITE_P(UnderEachWindowManager, MaximisedDisplayTest,
                         testing::Values(test::WindowManagerKind::Openbox, test::WindowManagerKind::Fluxbox,
                                         test::WindowManagerKind::IceWM, test::WindowManagerKind::Jwm,
                                         test::WindowManagerKind::Fvwm3),
                         [](const testing::TestParamInfo<test::WindowManagerKind>& info) {
                             return test::NameOf(info.param);
                         });

}  // namespace
