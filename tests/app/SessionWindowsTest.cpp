// The session's windows as a user meets them under a window manager
// (openbox, started for the test when none runs), with the real mouse and
// keyboard (xdotool): on a first start the tool windows open beside the main
// display, clear of its menu, its button bar, its radio history and command
// line and each other, also once all are shown, and wholly on a small
// screen; a tool window once shown stays where it is while the display grows
// and other windows open and close; the comms panel's editor opens where the
// panel has room; a key typed in a tool window without text fields goes to
// the main command line instead of the box last clicked; a profile loaded
// again after File > Open Session Profile... opens its display and draws,
// its tool windows with their icon and on the screen. It leaves pictures in
// the build folder and runs alone on the X server.
#include <gtest/gtest.h>

#include <csignal>
#include <map>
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
#include "tests/app/SessionWindowsSupport.h"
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

using test::ChatWindowOf;
using test::ClickAt;
using test::Placed;
using test::ScreenEdgePanel;
using test::Settle;
using test::Shell;
using test::ShowEveryToolWindow;
using test::Text;
using test::TypeOverTheScope;
using test::BarOf;
using test::FootOf;
using test::Overlap;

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

class SessionWindowsTest : public testing::Test, protected test::SessionWindowsFixture {
protected:
    // The profile "Default" as the first start makes it: no window has a
    // saved place.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(Open("Default")); }
    void TearDown() override { Close(); }
};

// The main display comes to the screen at the size the profile gives it,
// frame included, and the toolkit says so too: the size saved is the one
// loaded, not one that grows by the frame's bottom edge at every load.
TEST_F(SessionWindowsTest, TheDisplayStandsAtTheSizeTheProfileGivesIt)
{
    dir.Write("PYM.ini", dir.Read("PYM.ini") +
                             "DisplayLocX1=10\r\nDisplayLocY1=10\r\nDisplayWidth1=640\r\nDisplayHeight1=480\r\n");
    PYMDisplay* main = test::LoadSessionFromLauncher();
    ASSERT_NE(main, nullptr);
    wxFrame& frame = *main->GetWindow();
    ASSERT_TRUE(test::WaitUntilOnScreen(&frame));
    const wxRect asked(10, 10, 640, 480);
    EXPECT_TRUE(test::PumpUntil([&] {
        test::SyncWithXServer();
        return Placed(frame) == asked && frame.GetRect() == asked;
    })) << "on the screen " << Text(Placed(frame)) << ", the toolkit " << Text(frame.GetRect());
}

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

// The test's name tells the case by its picture, the same in every run.
void PrintTo(const FirstStart& start, std::ostream* out)
{
    *out << start.picture;
}

class SessionWindowsFirstStartTest : public SessionWindowsTest, public testing::WithParamInterface<FirstStart> {};

TEST_P(SessionWindowsFirstStartTest, ToolWindowsWithoutASavedPlaceStandClearOfTheDisplayAndEachOther)
{
    dir.Write("PYM.ini", dir.Read("PYM.ini") + GetParam().displayKeys);
    PYMDisplay* main = test::LoadSessionFromLauncher();
    ASSERT_NE(main, nullptr);
    wxFrame& frame = *main->GetWindow();
    ASSERT_TRUE(test::PumpUntil([&] { return frame.IsShownOnScreen() && gControllerList->IsVisible(); }));

    ASSERT_NO_FATAL_FAILURE(ShowEveryToolWindow(*main));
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
    wxRect foot;
    // The window manager maps, decorates and places each window in its own
    // time; the windows must come to rest clear of each other and of the
    // display: of all of it, or of its menu and button bar (from its frame's
    // top to the first row of its scope under the button bar) and its radio
    // history and command line.
    const bool clear = test::PumpUntil(
        [&] {
            report.clear();
            // Until then a window may still be on its way: shown for the
            // toolkit, but not yet where the window manager puts it.
            if (!PYMToolWindow::AllAtRest())
                return false;
            std::optional<MainDisplayArea> area = gDisplayManager->GetMainDisplayArea();
            if (!area)
                return false;
            kept = Placed(frame);
            if (!GetParam().besideTheDisplay)
                kept.height = area->scopeTop - kept.y;
            foot = FootOf(*area);
            std::vector<wxWindow*> shown = windows();
            if (shown.size() != tools.size() + 1)
                return false;
            bool ok = true;
            for (size_t i = 0; i < shown.size(); ++i) {
                if (shown[i] == nullptr || !shown[i]->IsShownOnScreen())
                    return false;
                const wxRect rect = Placed(*shown[i]);
                report += std::string(shown[i]->GetLabel().utf8_str()) + " " + Text(rect) + "; ";
                ok = ok && screen.Contains(rect) && !Overlap(rect, kept) && !Overlap(rect, foot);
                for (size_t j = 0; j < i; ++j)
                    ok = ok && !Overlap(rect, Placed(*shown[j]));
            }
            return ok;
        },
        std::chrono::seconds(20));
    EXPECT_TRUE(clear) << "kept clear " << Text(kept) << " and " << Text(foot) << "; " << report;

    // The screen shows the display's button bar, uncovered, once the display
    // has drawn at its place: its clock button's outline (blue) along the
    // top of the scope.
    // Where the bar lies is asked anew at each look: the toolkit learns
    // where its windows stand from the X server's events, which a busy
    // machine brings late.
    auto outlines = [&](const wxImage& shot) {
        std::optional<MainDisplayArea> area = gDisplayManager->GetMainDisplayArea();
        if (!area)
            return 0;
        const wxPoint scope = main->GetGLWindow()->GetScreenPosition();
        const wxRect bar(scope.x, scope.y, 340, area->scopeTop - scope.y);
        return test::CountIn(shot, bar, [](int r, int g, int b) { return b > 150 && r < 80 && g < 80; });
    };
    test::PumpUntil([&] {
        test::SyncWithXServer();
        return outlines(test::ScreenImage()) > 400;
    });
    const wxImage shot = test::ScreenPicture(PYM_BUILD_DIR, GetParam().picture);
    ASSERT_TRUE(shot.IsOk());
    std::string now;
    for (wxWindow* window : windows())
        now += window != nullptr ? std::string(window->GetLabel().utf8_str()) + " " + Text(Placed(*window)) + "; " : "";
    EXPECT_GT(outlines(shot), 400) << "the button bar's outlines; the display " << Text(Placed(frame)) << ", " << now;
}

// Beside a 640 x 480 display: the windows take their sizes and frames only
// once the window manager has shown them, and must still find room together.
INSTANTIATE_TEST_SUITE_P(Beside, SessionWindowsFirstStartTest,
                         testing::Values(FirstStart{"", true, "session-windows-first-start.png"}));
INSTANTIATE_TEST_SUITE_P(
    FullScreen, SessionWindowsFirstStartTest,
    testing::Values(FirstStart{"DisplayLocX1=0\r\nDisplayLocY1=0\r\nDisplayWidth1=1600\r\nDisplayHeight1=1000\r\n",
                               false, "session-windows-first-start-full-screen.png"}));

// A window once shown is never placed again by the program: the display
// growing, the flight plan editor opening and closing, a chat and a panel
// opening leave the others where they are, and each new window opens clear
// of the display's menu, button bar, radio history and command line.
TEST_F(SessionWindowsTest, AToolWindowOnceShownStaysWhereItIs)
{
    PYMDisplay* main = test::LoadSessionFromLauncher();
    ASSERT_NE(main, nullptr);
    wxFrame& frame = *main->GetWindow();
    ASSERT_TRUE(test::PumpUntil([&] { return frame.IsShownOnScreen() && gControllerList->IsVisible(); }));
    ASSERT_NO_FATAL_FAILURE(TypeOverTheScope(*main, "alt+3 alt+5"));
    std::vector<wxWindow*> shown = {gControllerList->GetHwnd(), gAircraftList->GetHwnd(), gWeatherPanel->GetHwnd()};
    Settle(shown);
    std::map<wxWindow*, wxRect> places;
    for (wxWindow* window : shown)
        places[window] = Placed(*window);

    // Each step shows a new window (or none), which then stands clear of
    // the display's bars and wholly on the screen; the others stay.
    auto check = [&](const std::string& step, wxWindow* opened) {
        SCOPED_TRACE(step);
        std::vector<wxWindow*> settle = shown;
        if (opened != nullptr)
            settle.push_back(opened);
        Settle(settle);
        for (wxWindow* window : shown)
            EXPECT_EQ(Text(Placed(*window)), Text(places[window])) << window->GetLabel();
        std::optional<MainDisplayArea> area = gDisplayManager->GetMainDisplayArea();
        ASSERT_TRUE(area);
        if (opened == nullptr)
            return;
        const wxRect rect = Placed(*opened);
        EXPECT_TRUE(wxDisplay(0u).GetClientArea().Contains(rect)) << Text(rect);
        EXPECT_FALSE(Overlap(rect, BarOf(*area))) << Text(rect) << " over the bar " << Text(BarOf(*area));
        EXPECT_FALSE(Overlap(rect, FootOf(*area))) << Text(rect) << " over the radio history " << Text(FootOf(*area));
        shown.push_back(opened);
        places[opened] = rect;
    };

    frame.SetSize(1100, 820);
    ASSERT_TRUE(test::PumpUntil([&] { return Placed(frame).GetSize() == wxSize(1100, 820); }));
    check("the display enlarged", nullptr);

    gFlightPlanEditor->Show();
    check("the plan editor opened", gFlightPlanEditor->GetHwnd());
    gFlightPlanEditor->Hide();
    ASSERT_TRUE(test::PumpUntil([] { return !gFlightPlanEditor->GetHwnd()->IsShownOnScreen(); }));
    shown.pop_back();
    check("the plan editor closed", nullptr);

    test::EnterCommand(*main, ".chat aca123");
    ASSERT_TRUE(test::PumpUntil([] { return ChatWindowOf("ACA123") != nullptr; }));
    check("a chat opened", ChatWindowOf("ACA123"));

    ASSERT_NO_FATAL_FAILURE(TypeOverTheScope(*main, "alt+6"));
    check("the SELCAL panel opened", gSELCALPanel->GetHwnd());
    test::ScreenPicture(PYM_BUILD_DIR, "session-windows-stay.png");
}

// On a screen with little room beside the display (a panel takes the rest;
// the window manager lets it take at most half the screen each way), every
// tool window shown lies wholly on the screen with its frame; one that fits
// under the button bar covers none of it, one that fits between it and the
// radio history covers neither.
TEST_F(SessionWindowsTest, OnASmallScreenEveryToolWindowIsWhollyOnIt)
{
    ScreenEdgePanel panel(800, 500);
    const wxRect screen(0, 0, 800, 500);
    ASSERT_TRUE(test::PumpUntil([&] { return wxDisplay(0u).GetClientArea() == screen; }))
        << Text(wxDisplay(0u).GetClientArea());
    PYMDisplay* main = test::LoadSessionFromLauncher();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(test::PumpUntil([&] { return main->GetWindow()->IsShownOnScreen() && gControllerList->IsVisible(); }));
    ASSERT_NO_FATAL_FAILURE(ShowEveryToolWindow(*main));
    std::vector<wxWindow*> windows = {gControllerList->GetHwnd(), gAircraftList->GetHwnd(), gCommsPanel->GetHwnd(),
                                      gWeatherPanel->GetHwnd(),   gFlightPlanEditor->GetHwnd(),
                                      gFlightStripBay->GetHwnd(), gSELCALPanel->GetHwnd()};
    ASSERT_TRUE(test::PumpUntil([] { return ChatWindowOf(kIncomingChatLog) != nullptr; }));
    windows.push_back(ChatWindowOf(kIncomingChatLog));
    Settle(windows);

    std::optional<MainDisplayArea> area = gDisplayManager->GetMainDisplayArea();
    ASSERT_TRUE(area);
    for (wxWindow* window : windows) {
        const wxRect rect = Placed(*window);
        SCOPED_TRACE(std::string(window->GetLabel().utf8_str()) + " " + Text(rect));
        EXPECT_TRUE(screen.Contains(rect));
        if (rect.height <= screen.GetBottom() + 1 - area->scopeTop) {
            EXPECT_FALSE(Overlap(rect, BarOf(*area))) << "over the bar " << Text(BarOf(*area));
        }
        if (rect.height <= area->scopeBottom - area->scopeTop) {
            EXPECT_FALSE(Overlap(rect, FootOf(*area))) << "over the radio history " << Text(FootOf(*area));
        }
    }
    test::ScreenPicture(PYM_BUILD_DIR, "session-windows-small-screen.png");
}

// The comms panel keeps the room for its editor under itself: the windows
// placed after it keep clear of it, and the editor opens there over none of
// them. Where the user has put a window right under the panel, the editor
// opens upwards where that is free; closed, the panel stands where it stood.
TEST_F(SessionWindowsTest, TheCommsPanelsEditorOpensWhereThePanelHasRoom)
{
    PYMDisplay* main = test::LoadSessionFromLauncher();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(test::PumpUntil([&] { return main->GetWindow()->IsShownOnScreen() && gControllerList->IsVisible(); }));
    ASSERT_NO_FATAL_FAILURE(TypeOverTheScope(*main, "alt+4 alt+5 alt+6"));
    wxWindow& panel = *gCommsPanel->GetHwnd();
    const std::vector<wxWindow*> others = {gControllerList->GetHwnd(), gWeatherPanel->GetHwnd(),
                                           gSELCALPanel->GetHwnd()};
    std::vector<wxWindow*> all = others;
    all.push_back(&panel);
    Settle(all);

    auto button = [&](const char* name) {
        wxWindow* found = panel.FindWindow(wxXmlResource::GetXRCID(name));
        EXPECT_NE(found, nullptr) << name;
        return found != nullptr ? found->GetScreenRect() : wxRect();
    };
    // Opens the editor on the first entry, then closes it; the panel's
    // place with the editor open and closed again.
    auto openAndClose = [&](wxRect& open, wxRect& closed) {
        const wxRect before = Placed(panel);
        ClickAt(button("CommsName0").GetPosition() + wxPoint(20, 5));
        ASSERT_TRUE(test::PumpUntil([&] { return Placed(panel).height > before.height + 50; }));
        Settle(all);
        open = Placed(panel);
        ClickAt(button("CommsCancel").GetPosition() + wxPoint(10, 5));
        ASSERT_TRUE(test::PumpUntil([&] { return Placed(panel).height < open.height - 50; }));
        Settle(all);
        closed = Placed(panel);
        EXPECT_EQ(Text(closed), Text(before)) << "closed, where it stood";
    };

    wxRect open;
    wxRect closed;
    ASSERT_NO_FATAL_FAILURE(openAndClose(open, closed));
    EXPECT_EQ(open.GetTopLeft(), closed.GetTopLeft()) << "opened downwards";
    for (wxWindow* other : others)
        EXPECT_FALSE(Overlap(open, Placed(*other))) << Text(open) << " over " << other->GetLabel() << " "
                                                    << Text(Placed(*other));
    EXPECT_TRUE(wxDisplay(0u).GetClientArea().Contains(open)) << Text(open);

    // The user puts the panel in the open, the weather panel right under it
    // and the SELCAL panel out of the way.
    gSELCALPanel->Move(1450, 100);
    gCommsPanel->Move(1100, 400);
    ASSERT_TRUE(test::PumpUntil([&] { return Placed(panel).GetTopLeft() == wxPoint(1100, 400); }));
    const wxRect moved = Placed(panel);
    gWeatherPanel->Move(1100, moved.GetBottom() + 1);
    ASSERT_TRUE(
        test::PumpUntil([&] { return Placed(*gWeatherPanel->GetHwnd()).y == moved.GetBottom() + 1; }));
    Settle(all);
    ASSERT_NO_FATAL_FAILURE(openAndClose(open, closed));
    EXPECT_EQ(open.GetBottom(), moved.GetBottom()) << "opened upwards: " << Text(open);
    for (wxWindow* other : others)
        EXPECT_FALSE(Overlap(open, Placed(*other))) << Text(open) << " over " << other->GetLabel() << " "
                                                    << Text(Placed(*other));
}

// The RX box of an entry clicked with the mouse keeps the tool window active;
// what is typed then goes to the main command line, and the space bar does
// not untick the box.
TEST_F(SessionWindowsTest, KeysTypedInAToolWindowGoToTheCommandLine)
{
    // A saved place, so that the box is where the test looks for it.
    dir.Write("PYM.ini", dir.Read("PYM.ini") + "CommsPanelLocX=700\r\nCommsPanelLocY=100\r\n");
    PYMDisplay* main = test::LoadSessionFromLauncher();
    ASSERT_NE(main, nullptr);
    gCommsPanel->Show();
    wxWindow& panel = *gCommsPanel->GetHwnd();
    auto* receive = wxDynamicCast(panel.FindWindow(wxXmlResource::GetXRCID("CommsReceive0")), wxCheckBox);
    ASSERT_NE(receive, nullptr);
    ASSERT_TRUE(test::PumpUntil([&] { return receive->IsShownOnScreen(); }));
    Settle({&panel});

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
// window manager has answered) and draws, without a toolkit assertion; the
// tool windows come back with the program's icon in their title bar and at
// their saved places, the one along the screen's bottom edge wholly on it.
TEST_F(SessionWindowsTest, AProfileLoadedAgainByDoubleClickOpensAndDraws)
{
    const wxRect screen = wxDisplay(0u).GetClientArea();
    const wxRect saved(1300, screen.GetBottom() + 1 - 300, 212, 300);
    dir.Write("PYM.ini", dir.Read("PYM.ini") + "AircraftListVisible=1\r\nAircraftListLocX=" + std::to_string(saved.x) +
                             "\r\nAircraftListLocY=" + std::to_string(saved.y) + "\r\nAircraftListHeight=300\r\n");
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

    std::vector<wxWindow*> tools = {gControllerList->GetHwnd(), gAircraftList->GetHwnd()};
    Settle(tools);
    EXPECT_EQ(Text(Placed(*gAircraftList->GetHwnd())), Text(saved));
    // The icon as the window manager reads it for the title bar, the main
    // display's (its sizes and its pixels, drawn as text): not the
    // toolkit's stand-in.
    auto icon = [](const std::string& name) {
        const std::string id = test::CommandOutput("xdotool search --onlyvisible --name '" + name + "'");
        return test::CommandOutput("xprop -id " + id.substr(0, id.find('\n')) + " _NET_WM_ICON");
    };
    const std::string programIcon = icon("PYM .* Not connected");
    EXPECT_NE(programIcon.find("Icon (16 x 16)"), std::string::npos) << programIcon.substr(0, 60);
    for (const wxWindow* tool : tools) {
        const std::string toolIcon = icon("^" + std::string(tool->GetLabel().utf8_str()) + "$");
        EXPECT_TRUE(toolIcon == programIcon) << tool->GetLabel() << ": " << toolIcon.substr(0, 60);
    }
}

}  // namespace
