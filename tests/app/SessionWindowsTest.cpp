// The session's windows as a user meets them under a window manager
// (openbox, started for the test when none runs), with the real mouse and
// keyboard (xdotool): on a first start the tool windows open beside the main
// display, clear of its menu, its button bar and each other, also once all
// are shown; a key typed in a tool window without text fields goes to the
// main command line instead of the box last clicked; a profile loaded again
// after File > Open Session Profile... opens its display and draws. It leaves
// a picture in the build folder and runs alone on the X server.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include <wx/checkbox.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/glcanvas.h>
#include <wx/listbox.h>
#include <wx/xrc/xmlres.h>

#include "app/Launcher.h"
#include "display/PYMDisplay.h"
#include "display/PYMDisplayManager.h"
#include "platform/SecretStore.h"
#include "platform/WindowFrame.h"
#include "tests/app/ChildProcess.h"
#include "tests/app/SessionTestSupport.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/OnScreen.h"
#include "tests/support/ScreenPictures.h"
#include "tests/support/TestSupport.h"
#include "tools/ChatConversation.h"
#include "tools/ChatView.h"
#include "tools/PYMChatManager.h"
#include "tools/PYMChatWindow.h"
#include "tools/PYMToolManagers.h"

namespace {

using test::Shell;

// The toolkit's assertions, which would otherwise stop the test in a box.
std::vector<std::string>& Assertions()
{
    static std::vector<std::string> assertions;
    return assertions;
}

void RecordAssertion(const wxString&, int, const wxString&, const wxString&, const wxString& message)
{
    Assertions().push_back(std::string(message.utf8_str()));
}

// A window manager as users have one; the one that runs already is kept.
class WindowManager {
public:
    WindowManager()
    {
        if (Running())
            return;
        std::string binary = test::CommandOutput("command -v openbox");
        while (!binary.empty() && (binary.back() == '\n' || binary.back() == '\r'))
            binary.pop_back();
        if (binary.empty())
            return;
        m_pid = test::StartChild({binary, "--sm-disable"}, {}, "/dev/null");
        test::PumpUntil([] { return Running(); }, std::chrono::seconds(20));
    }
    ~WindowManager()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            test::WaitChild(m_pid, 10);
        }
    }
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    static bool Running() { return test::WindowManagerRuns(); }

private:
    pid_t m_pid = 0;
};

bool Overlap(const wxRect& a, const wxRect& b)
{
    return a.Intersects(b) && a.Intersect(b).GetWidth() > 0 && a.Intersect(b).GetHeight() > 0;
}

std::string Text(const wxRect& r)
{
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

class SessionWindowsTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(WindowManager::Running()) << "openbox is needed (scripts/install-deps.sh)";
        test::UseTestFolders(dir, secrets);
        // The profile "Default" as the first start makes it: no window has a
        // saved place. No web service is reached: every host is a closed port.
        dir.Write("PYM.ini", "[:META]\r\nVersion=4\r\n[Default]\r\nUseSounds=0\r\nShowTimestamps=0\r\n"
                             "CommsEntryFreq0=119900\r\nCommsEntryName0=TOWER\r\n"
                             "WebStatusHost=https://127.0.0.1:9\r\nWebVersionHost=https://127.0.0.1:9\r\n"
                             "WebAuthHost=https://127.0.0.1:9\r\nWebLocatorHost=https://127.0.0.1:9\r\n");
        ASSERT_NO_FATAL_FAILURE(test::OpenLauncher());
        ASSERT_TRUE(test::PumpUntil([] { return GetLauncher()->IsShownOnScreen(); }));
    }

    void TearDown() override { test::EndSession(); }

    // The mouse to a point of the screen and a click ("--repeat 2" for a double one).
    static void ClickAt(wxPoint at, const std::string& repeat = "")
    {
        EXPECT_TRUE(Shell("xdotool mousemove --sync " + std::to_string(at.x) + " " + std::to_string(at.y)));
        EXPECT_TRUE(Shell("xdotool click " + repeat + " 1"));
    }

    // The window's rectangle as the window manager placed it, frame included:
    // as the X server shows it, which the toolkit learns only later.
    static wxRect Placed(const wxWindow& window)
    {
        const auto outer = platform::OuterRectOf(window.GetHandle());
        return outer ? wxRect(outer->x, outer->y, outer->width, outer->height) : window.GetRect();
    }

    test::TempDir dir;
    platform::MemorySecretStore secrets;
    test::ScriptedMessageBoxes boxes;
    WindowManager windowManager;
};

// A first start: the controller list, and then every tool window shown
// with its Alt key, lies on the screen clear of each other and of the main
// display's menu and button bar; beside the display where the screen has
// room (the 640 x 480 display of a new profile), over its scope where the
// display fills the screen.
struct FirstStart {
    const char* displayKeys;
    bool besideTheDisplay;
    const char* picture;
};

class SessionWindowsFirstStartTest : public SessionWindowsTest, public testing::WithParamInterface<FirstStart> {};

TEST_P(SessionWindowsFirstStartTest, ToolWindowsWithoutASavedPlaceStandClearOfTheDisplayAndEachOther)
{
    dir.Write("PYM.ini", dir.Read("PYM.ini") + GetParam().displayKeys);
    PYMDisplay* main = test::LoadSessionFromLauncher();
    ASSERT_NE(main, nullptr);
    wxFrame& frame = *main->GetWindow();
    ASSERT_TRUE(test::PumpUntil([&] { return frame.IsShownOnScreen() && gControllerList->IsVisible(); }));

    // Focus on the scope, then every other tool window with its key.
    ClickAt(main->GetGLWindow()->GetScreenRect().GetBottomRight() - wxPoint(60, 60));
    ASSERT_TRUE(test::PumpUntil([&] { return wxGetTopLevelParent(wxWindow::FindFocus()) == &frame; }));
    EXPECT_TRUE(Shell("xdotool key alt+1 alt+3 alt+4 alt+5 alt+6 alt+7"));
    gFlightPlanEditor->Show();
    const std::vector<PYMToolWindow*> tools = {gControllerList,   gAircraftList, gCommsPanel,   gWeatherPanel,
                                               gFlightPlanEditor, gFlightStripBay, gSELCALPanel};
    auto windows = [&] {
        std::vector<wxWindow*> shown;
        for (PYMToolWindow* tool : tools)
            shown.push_back(tool->GetHwnd());
        ChatConversation* log = gChatManager->FindWindow(kIncomingChatLog);
        if (auto* window = log != nullptr ? dynamic_cast<PYMChatWindow*>(&log->View()) : nullptr)
            shown.push_back(window->GetHwnd());
        return shown;
    };

    const wxRect screen = wxDisplay(0u).GetClientArea();
    std::string report;
    wxRect kept;
    // The window manager maps, decorates and places each window in its own
    // time; the windows must come to rest clear of each other and of the
    // display: of all of it, or of its menu and button bar (from its frame's
    // top to the first row of its scope under the button bar).
    const bool clear = test::PumpUntil(
        [&] {
            report.clear();
            std::optional<MainDisplayArea> area = gDisplayManager->GetMainDisplayArea();
            if (!area)
                return false;
            kept = Placed(frame);
            if (!GetParam().besideTheDisplay)
                kept.height = area->scopeTop - kept.y;
            std::vector<wxWindow*> shown = windows();
            if (shown.size() != tools.size() + 1)
                return false;
            bool ok = true;
            for (size_t i = 0; i < shown.size(); ++i) {
                if (shown[i] == nullptr || !shown[i]->IsShownOnScreen())
                    return false;
                const wxRect rect = Placed(*shown[i]);
                report += std::string(shown[i]->GetLabel().utf8_str()) + " " + Text(rect) + "; ";
                ok = ok && screen.Contains(rect) && !Overlap(rect, kept);
                for (size_t j = 0; j < i; ++j)
                    ok = ok && !Overlap(rect, Placed(*shown[j]));
            }
            return ok;
        },
        std::chrono::seconds(20));
    EXPECT_TRUE(clear) << "kept clear " << Text(kept) << "; " << report;

    // The picture shows the display's button bar, uncovered: its clock
    // button's outline (blue) along the top of the scope.
    const wxImage shot = test::ScreenPicture(PYM_BUILD_DIR, GetParam().picture);
    ASSERT_TRUE(shot.IsOk());
    std::optional<MainDisplayArea> area = gDisplayManager->GetMainDisplayArea();
    ASSERT_TRUE(area);
    const wxPoint scope = main->GetGLWindow()->GetScreenPosition();
    const wxRect bar(scope.x, scope.y, 340, area->scopeTop - scope.y);
    EXPECT_GT(test::CountIn(shot, bar, [](int r, int g, int b) { return b > 150 && r < 80 && g < 80; }), 400)
        << "the button bar's outlines";
}

// Beside a 640 x 480 display: the windows take their sizes and frames only
// once the window manager has shown them, and must still find room together.
INSTANTIATE_TEST_SUITE_P(Beside, SessionWindowsFirstStartTest,
                         testing::Values(FirstStart{"", true, "session-windows-first-start.png"}));
INSTANTIATE_TEST_SUITE_P(
    FullScreen, SessionWindowsFirstStartTest,
    testing::Values(FirstStart{"DisplayLocX1=0\r\nDisplayLocY1=0\r\nDisplayWidth1=1600\r\nDisplayHeight1=1000\r\n",
                               false, "session-windows-first-start-full-screen.png"}));

// The RX box of an entry clicked with the mouse keeps the tool window active;
// what is typed then goes to the main command line, and the space bar does
// not untick the box.
TEST_F(SessionWindowsTest, KeysTypedInAToolWindowGoToTheCommandLine)
{
    // A saved place, so that the panel stays where it opens: a window without
    // one may still move to a better free place after it is shown, and the
    // click would miss the box.
    dir.Write("PYM.ini", dir.Read("PYM.ini") + "CommsPanelLocX=700\r\nCommsPanelLocY=100\r\n");
    PYMDisplay* main = test::LoadSessionFromLauncher();
    ASSERT_NE(main, nullptr);
    gCommsPanel->Show();
    wxWindow& panel = *gCommsPanel->GetHwnd();
    auto* receive = wxDynamicCast(panel.FindWindow(wxXmlResource::GetXRCID("CommsReceive0")), wxCheckBox);
    ASSERT_NE(receive, nullptr);
    ASSERT_TRUE(test::PumpUntil([&] { return receive->IsShownOnScreen(); }));

    // Text typed before goes on.
    main->GetCommandLine()->ChangeValue(".wx");
    ClickAt(receive->GetScreenRect().GetPosition() + wxPoint(6, receive->GetSize().y / 2));
    ASSERT_TRUE(test::PumpUntil([&] { return gCommsPanel->IsReceiveChecked(0); }));
    EXPECT_TRUE(Shell("xdotool type --delay 40 ' eddf'"));
    EXPECT_TRUE(test::PumpUntil([&] { return main->GetCommandLineText() == ".wx eddf"; }))
        << main->GetCommandLineText();
    EXPECT_TRUE(gCommsPanel->IsReceiveChecked(0)) << "the space bar left the box alone";
    EXPECT_TRUE(Shell("xdotool key BackSpace"));
    EXPECT_TRUE(test::PumpUntil([&] { return main->GetCommandLineText() == ".wx edd"; }))
        << main->GetCommandLineText();
    EXPECT_TRUE(test::PumpUntil([&] { return wxWindow::FindFocus() == main->GetCommandLine(); }))
        << "the command line keeps the keyboard";
}

// File > Open Session Profile... and a double-click on the profile in the
// launcher: the display opens again (the toolkit shows it only once the
// window manager has answered) and draws, without a toolkit assertion.
TEST_F(SessionWindowsTest, AProfileLoadedAgainByDoubleClickOpensAndDraws)
{
    Assertions().clear();
    const wxAssertHandler_t previous = wxSetAssertHandler(RecordAssertion);

    PYMDisplay* first = test::LoadSessionFromLauncher();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(test::PumpUntil([&] { return first->GetWindow()->IsShownOnScreen(); }));
    gDisplayManager->StopFrameTimer();
    first->OnMenuCommand(125);
    ASSERT_NE(GetLauncher(), nullptr);
    ASSERT_TRUE(test::PumpUntil([] {
        gDisplayManager->RunFrameTick();
        return gDisplayManager->GetDisplayCount() == 0 && GetLauncher()->IsShownOnScreen();
    }));

    auto* list = dynamic_cast<wxListBox*>(GetLauncher()->FindWindow(1002));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetStringSelection(), "Default");
    const wxRect row = list->GetScreenRect();
    ClickAt(row.GetPosition() + wxPoint(30, 10), "--repeat 2 --delay 80");
    ASSERT_TRUE(test::PumpUntil([] { return gDisplayManager->GetMainDisplay() != nullptr; }, std::chrono::seconds(20)));
    PYMDisplay* main = gDisplayManager->GetMainDisplay();
    EXPECT_TRUE(main->IsUsable());
    const int drawn = main->GetFramesDrawn();
    EXPECT_TRUE(test::PumpUntil([&] { return main->GetFramesDrawn() > drawn; }, std::chrono::seconds(20)))
        << "the display draws";
    for (const MessageBoxRequest& box : boxes.asked)
        EXPECT_EQ(box.text.find("GL"), std::string::npos) << box.text;
    wxSetAssertHandler(previous);
    EXPECT_TRUE(Assertions().empty()) << Assertions().front();
}

}  // namespace
