// What a user does to the display windows under Xvfb: keys typed over any
// display's scope land in the main display's command line and its handling,
// the mouse over a scope reaches the scope, the windows follow a resize, the
// menu saves the profile under a new name, and secondary displays belong to
// the main display's window.
#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/glcanvas.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "display/CommandHistory.h"
#include "display/FrameTick.h"
#include "display/PYMDisplay.h"
#include "display/PYMDisplayManager.h"
#include "display/ProgramState.h"
#include "display/SaveProfileAsDialog.h"
#include "resources/Resources.h"
#include "scope/PYMDisplayScope.h"
#include "settings/PYMProfile.h"
#include "settings/SaveProfileAs.h"
#include "tests/display/DisplayTestFixture.h"
#include "tests/display/KeyInput.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/support/GuiTestSupport.h"

namespace {

using DisplayInputTest = test::DisplayWindowsTest;

using test::Press;
using test::Settle;
using test::Type;

TEST_F(DisplayInputTest, SecondaryDisplaysAreOwnedByTheMainDisplaysWindow)
{
    profile->SetInt("DisplayCount", 2);
    SetDisplay(1, 20, 30, 500, 400);
    SetDisplay(2, 540, 30, 400, 300);
    ASSERT_TRUE(OpenDisplayWindows());
    PYMDisplay* main = gDisplayManager->GetDisplayByNumber(1);
    PYMDisplay* second = gDisplayManager->GetDisplayByNumber(2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(main->GetWindow()->GetParent(), nullptr);
    EXPECT_EQ(second->GetWindow()->GetParent(), main->GetWindow());
    PYMDisplay* clone = gDisplayManager->CloneDisplay(second);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetWindow()->GetParent(), main->GetWindow());

    // Should the main window go first, the windows it owns go with it and
    // their displays are left without a window, not with a dangling one.
    gDisplayManager->StopFrameTimer();
    gDisplayManager->DestroyDisplay(main->GetWindow());
    EXPECT_TRUE(test::PumpUntil([&] { return !second->HasWindow() && !clone->HasWindow(); }));
    EXPECT_FALSE(second->IsUsable());
    gDisplayManager->RedrawAll(false);
    EXPECT_TRUE(gDisplayManager->GetLayoutSettings().empty());
}

// Every key goes to the main display's command line: the keys its handling
// takes (Enter, Escape, Home on an empty line, Up, Down) and the edit's own
// (characters, arrows, Home, End, Delete, Backspace), also function keys.
TEST_F(DisplayInputTest, KeysOverAnyDisplayGoToTheMainCommandLineAndItsHandling)
{
    PYMDisplay* main = Open(10, 10, 500, 400);
    PYMDisplay* second = Open(520, 10, 400, 300);
    ASSERT_NE(second, nullptr);
    gDisplayManager->StopFrameTimer();
    wxTextCtrl* line = main->GetCommandLine();
    std::vector<int> reached;
    line->Bind(wxEVT_KEY_DOWN, [&](wxKeyEvent& event) {
        reached.push_back(event.GetKeyCode());
        event.Skip();
    });

    for (PYMDisplay* display : {second, main}) {
        SCOPED_TRACE(display == main ? "over the main display" : "over a secondary display");
        wxWindow* scope = display->GetGLWindow();
        reached.clear();
        main->SetCommandLineText("");

        Type(scope, "abc");
        EXPECT_FALSE(Press(scope, WXK_LEFT)) << "an arrow never moves the focus off the scope";
        Press(scope, WXK_LEFT);
        Press(scope, WXK_DELETE);
        Settle();
        EXPECT_EQ(main->GetCommandLineText(), "ac");
        Press(scope, WXK_END);
        Press(scope, WXK_BACK, WXK_BACK);
        Press(scope, WXK_HOME);
        Type(scope, "x");
        EXPECT_TRUE(Press(scope, WXK_F10)) << "the window's accelerators see it too";
        Settle();
        EXPECT_EQ(main->GetCommandLineText(), "xa") << "Home on a line with text moves the caret";

        gDisplayManager->SetASELCallsign("AAL123");
        Press(scope, WXK_ESCAPE, WXK_ESCAPE);
        Settle();
        EXPECT_EQ(main->GetCommandLineText(), "");
        EXPECT_EQ(gDisplayManager->GetASELCallsign(), "AAL123") << "the first Escape empties the line";
        Press(scope, WXK_ESCAPE, WXK_ESCAPE);
        Settle();
        EXPECT_EQ(gDisplayManager->GetASELCallsign(), "") << "Escape on an empty line clears the selection";

        Press(scope, WXK_HOME);
        Settle();
        EXPECT_EQ(main->GetCommandLineText(), ".contactme ");
        Press(scope, WXK_ESCAPE, WXK_ESCAPE);
        Type(scope, ".qd  45");
        Press(scope, WXK_RETURN, WXK_RETURN);
        Settle();
        EXPECT_EQ(main->GetCommandLineText(), "") << "Enter hands the line over and empties it";
        Press(scope, WXK_UP);
        Settle();
        EXPECT_EQ(main->GetCommandLineText(), ".qd 45") << "recalled from the history, blanks collapsed";
        Press(scope, WXK_DOWN);
        Settle();
        EXPECT_EQ(main->GetCommandLineText(), "");

        for (int key : {WXK_LEFT, WXK_DELETE, WXK_END, WXK_HOME, WXK_F10, WXK_ESCAPE, WXK_RETURN, WXK_UP, WXK_DOWN})
            EXPECT_NE(std::find(reached.begin(), reached.end(), key), reached.end()) << "key " << key;

        // Alt with a letter opens the window's menu; the line never sees it.
        reached.clear();
        EXPECT_TRUE(Press(scope, 'F', 'f', wxMOD_ALT));
        Settle();
        EXPECT_TRUE(reached.empty());
        EXPECT_EQ(main->GetCommandLineText(), "");
    }
    EXPECT_EQ(main->GetCommandHistory()->Entries().size(), 3u);
    EXPECT_EQ(second->GetCommandHistory(), nullptr);
    second->AddToCommandHistory(".an");
    EXPECT_EQ(main->GetCommandHistory()->Entries().at(1), ".an") << "a secondary display records into the main one";
}

TEST_F(DisplayInputTest, CtrlUpAndDownSizeTheRadioHistoryWithinItsLimits)
{
    PYMDisplay* main = Open(10, 10, 500, 400);
    ASSERT_NE(main, nullptr);
    struct Row {
        int before;
        int key;
        int after;
    } rows[] = {{5, WXK_UP, 6}, {50, WXK_UP, 50}, {5, WXK_DOWN, 4}, {3, WXK_DOWN, 3}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.before));
        profile->SetInt("RadioHistorySize", row.before);
        profile->SetModified(false);
        main->SetCommandLineText("kept");
        Press(main->GetGLWindow(), row.key, WXK_NONE, wxMOD_CONTROL);
        Settle();
        EXPECT_EQ(profile->GetInt("RadioHistorySize"), row.after);
        EXPECT_TRUE(profile->IsModified());
        EXPECT_EQ(main->GetCommandLineText(), "kept");
    }
    // With Alt the arrows are the toolkit's, also typed in the line itself.
    main->AddToCommandHistory(".qd 45");
    EXPECT_TRUE(Press(main->GetCommandLine(), WXK_UP, WXK_NONE, wxMOD_ALT));
    EXPECT_EQ(main->GetCommandLineText(), "kept");
}

// The buttons over a scope reach the scope's handlers with the buttons and
// keys held; the right button's drag state follows drags, double-clicks and
// releases.
TEST_F(DisplayInputTest, MouseOverTheScopeReachesTheScopeAndTracksTheRightButton)
{
    PYMDisplay* main = Open(10, 10, 500, 400);
    PYMDisplay* second = Open(520, 10, 400, 300);
    ASSERT_NE(second, nullptr);
    gDisplayManager->StopFrameTimer();
    gDisplayManager->SetASELCallsign("AAL1");
    struct Row {
        wxEventType type;
        bool rightHeld;
        bool shift;
        int dragState;
        // What the scope shows of it afterwards.
        std::function<bool(PYMDisplayScope&, int x)> seen;
    } rows[] = {
        {wxEVT_MOTION, false, false, 0,
         [](PYMDisplayScope& scope, int x) { return scope.GetMousePixel() == (WindowPoint{x, 30}); }},
        {wxEVT_LEFT_DCLICK, false, false, 0, [](PYMDisplayScope& scope, int) { return scope.IsRulerActive(); }},
        {wxEVT_LEFT_UP, false, false, 0, [](PYMDisplayScope& scope, int) { return !scope.IsRulerActive(); }},
        {wxEVT_LEFT_DOWN, false, true, 0, [](PYMDisplayScope&, int) { return true; }},
        {wxEVT_MIDDLE_DOWN, false, false, 0, [](PYMDisplayScope&, int) { return true; }},
        // Shift with the right button anchors the selected aircraft there.
        {wxEVT_RIGHT_DOWN, false, true, 0,
         [](PYMDisplayScope& scope, int) {
             ScopeAnchor anchor;
             return scope.GetAnchor("AAL1", anchor);
         }},
        {wxEVT_MOTION, true, false, 1, [](PYMDisplayScope& scope, int) { return scope.GetCenter() != GeoPoint{}; }},
        {wxEVT_RIGHT_UP, false, false, 0, [](PYMDisplayScope&, int) { return true; }},
        {wxEVT_RIGHT_UP, false, false, 0, [](PYMDisplayScope&, int) { return true; }},
        {wxEVT_RIGHT_DCLICK, false, false, 2,
         [](PYMDisplayScope& scope, int x) {
             // Recentred on the point under the mouse, which is now the middle.
             WindowPoint middle = scope.WorldToWindowTopDown(scope.GetCenter().x, scope.GetCenter().y);
             (void)x;
             return middle.x == scope.GetViewportSize().width / 2;
         }},
        {wxEVT_RIGHT_UP, false, false, 1, [](PYMDisplayScope&, int) { return true; }},
        {wxEVT_MOTION, false, false, 1,
         [](PYMDisplayScope& scope, int x) { return scope.GetMousePixel() == (WindowPoint{x, 30}); }},
    };
    for (PYMDisplay* display : {second, main}) {
        PYMDisplayScope* scope = display->GetScope();
        wxWindow* canvas = display->GetGLWindow();
        RightButtonDragState = 0;
        int x = 40;
        for (const Row& row : rows) {
            SCOPED_TRACE(std::to_string(row.type) + " at " + std::to_string(x));
            wxMouseEvent event(row.type);
            event.m_x = x;
            event.m_y = 30;
            event.m_rightDown = row.rightHeld;
            event.m_shiftDown = row.shift;
            event.SetEventObject(canvas);
            canvas->GetEventHandler()->ProcessEvent(event);
            scope->RelayoutView();
            EXPECT_TRUE(row.seen(*scope, x));
            EXPECT_EQ(RightButtonDragState, row.dragState);
            ++x;
        }
    }
}

// The canvas and the command line reach the window's edges after every
// resize, not one resize late.
TEST_F(DisplayInputTest, ResizingLaysTheWindowOutForItsNewSize)
{
    PYMDisplay* main = Open(10, 10, 600, 420);
    PYMDisplay* second = Open(640, 10, 400, 300);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(test::WaitUntilOnScreen(main->GetWindow()));
    ASSERT_TRUE(test::WaitUntilOnScreen(second->GetWindow()));
    wxTextCtrl* line = main->GetCommandLine();
    wxWindow* asel = main->GetWindow()->FindWindow(1091);
    ASSERT_NE(asel, nullptr);
    struct Row {
        PYMDisplay* display;
        wxSize size;
        bool drawn;  // a display that draws no frame (minimised) is laid out all the same
    } rows[] = {{main, {820, 610}, true},   {main, {480, 330}, true},   {second, {520, 380}, true},
                {second, {300, 240}, true}, {second, {460, 330}, false}, {main, {700, 500}, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.size.x) + "x" + std::to_string(row.size.y));
        wxFrame* frame = row.display->GetWindow();
        row.display->OnIconize(!row.drawn);
        frame->SetSize(row.size);
        wxWindow* canvas = row.display->GetGLWindow();
        // What the layout must be once the toolkit has sized the frame's client.
        auto canvasRect = [&] {
            const wxSize client = frame->GetClientSize();
            return row.display == main ? wxRect(3, 3, client.x - 6, client.y - line->GetSize().y - 7)
                                       : wxRect(3, 3, client.x - 6, client.y - 6);
        };
        EXPECT_TRUE(test::PumpUntil([&] {
            return frame->GetSize() == row.size && canvas->GetParent()->GetSize() == frame->GetClientSize() &&
                   canvas->GetRect() == canvasRect();
        }));
        wxSize client = frame->GetClientSize();
        EXPECT_EQ(canvas->GetParent()->GetSize(), client);
        if (row.display == main) {
            int h = line->GetSize().y;
            int a = asel->GetSize().x;
            EXPECT_EQ(canvas->GetRect(), wxRect(3, 3, client.x - 6, client.y - h - 7));
            EXPECT_EQ(line->GetRect(), wxRect(a + 3, client.y - h - 2, client.x - a - 5, h));
            EXPECT_EQ(asel->GetRect(), wxRect(3, client.y - h - 2, a, h));
        } else {
            EXPECT_EQ(canvas->GetRect(), wxRect(3, 3, client.x - 6, client.y - 6));
        }
        row.display->OnIconize(false);
    }
}

// File > Save Session Profile As... opens the dialog owned by the display
// window; its OK saves under the new name and retitles the displays.
TEST_F(DisplayInputTest, SaveSessionProfileAsFromTheMenuSavesUnderTheNewName)
{
    InstallSaveProfileAsDialog();
    PYMDisplay* main = Open(10, 10, 500, 400);
    ASSERT_NE(main, nullptr);
    gDisplayManager->StopFrameTimer();
    wxWindow* owner = nullptr;
    wxTheApp->CallAfter([&] {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = wxDynamicCast(window, wxDialog);
            if (dialog == nullptr || !dialog->IsModal())
                continue;
            owner = dialog->GetParent();
            XRCCTRL(*dialog, "ProfileName", wxTextCtrl)->SetValue("Night Shift");
            test::Click(dialog->FindWindow(wxID_OK));
            if (dialog->IsModal())
                dialog->EndModal(wxID_CANCEL);
        }
    });
    wxCommandEvent choose(wxEVT_MENU, MenuIdOfCommand(124));
    main->GetWindow()->ProcessWindowEvent(choose);
    SetSaveProfileAsDialogRunner({});

    EXPECT_EQ(owner, main->GetWindow());
    EXPECT_EQ(profile->GetSessionProfileName(), "Night Shift");
    EXPECT_NE(dir.Read("PYM.ini").find("[Night Shift]\r\n"), std::string::npos);
    EXPECT_EQ(main->GetWindow()->GetTitle(), "[1] PYM 1.3.0 - \"Night Shift\" - Not connected - Filters Enabled");
}

// The frame tick of the main display goes through its work in the tick's order.
TEST_F(DisplayInputTest, FrameTickOfTheMainDisplayRunsTheTickWork)
{
    class Recorder : public FrameTickWork {
    public:
        void NetworkTick() override { calls.push_back("network"); }
        bool Has3DDisplay() override { return false; }
        void RedrawAll(bool) override { calls.push_back("redraw"); }
        void StripBayTick() override { calls.push_back("stripBay"); }
        void WeatherRefresh() override { calls.push_back("weather"); }
        void ControllerTick() override { calls.push_back("controllers"); }
        void AircraftTick() override { calls.push_back("aircraft"); }
        void AircraftListRefresh() override { calls.push_back("aircraftList"); }
        std::vector<std::string> calls;
    } recorder;
    PYMDisplay* main = Open(10, 10, 500, 400);
    ASSERT_NE(main, nullptr);
    gDisplayManager->StopFrameTimer();
    main->SetFrameTickWork(&recorder);
    while (main->GetTickCounter() != 0)
        gDisplayManager->RunFrameTick();
    recorder.calls.clear();
    for (int tick = 1; tick <= 10; ++tick)
        gDisplayManager->RunFrameTick();
    main->SetFrameTickWork(nullptr);
    std::vector<std::string> expected(9, "stripBay");
    for (const char* call : {"network", "redraw", "stripBay", "weather", "controllers", "aircraft", "aircraftList"})
        expected.push_back(call);
    EXPECT_EQ(recorder.calls, expected);
}

}  // namespace
