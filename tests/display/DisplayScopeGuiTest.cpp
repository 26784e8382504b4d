// The scope inside real display windows: File > Open Sector, the wheel, the
// layout the profile saves, the clipboard and the mouse position above the
// radio history.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/clipbrd.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/modalhook.h>
#include <wx/frame.h>
#include <wx/glcanvas.h>

#include "display/RadioHistory.h"
#include "display/SectorFileDialog.h"
#include "platform/Text.h"
#include "resources/Resources.h"
#include "scope/PYMDisplayScope.h"
#include "scope/ScopeTools.h"
#include "scope/targets/PYMTargetManager.h"
#include "tests/display/DisplayTestFixture.h"
#include "tests/scope/ScopeTestSupport.h"

namespace {

using namespace test;

// These tests drive the scope through real display windows. The fixture writes two sector files,
// OpenWith opens a display on one of them or on none, and Command sends a menu command to that
// display's window. The tests then read the result back from the scope, the main display's radio
// history, the profile, the clipboard or the pixels of the frame. What a file dialog would answer
// comes from a chooser function shared by the displays, so a test sets it before it sends the open
// command.
class DisplayScopeGuiTest : public DisplayWindowsTest {
protected:
    void SetUp() override
    {
        DisplayWindowsTest::SetUp();
        // Pure green on black lets the pixel test at the end tell drawn text from background by
        // simple channel limits.
        profile->SetColor("Default", "ColorBackground", 0x000000);
        profile->SetColor("Default", "ColorToolLines", 0x00FF00);
        dir.Write("scope.sct", kScopeSector);
        dir.Write("other.sct", kOtherSector);
    }
    void TearDown() override
    {
        // The choosers set by the tests hold references to locals of the test body or to the
        // fixture, so the function must not stay behind for a later test.
        SetSectorFileChooser(nullptr);
        DisplayWindowsTest::TearDown();
    }
    // The sector is a file name inside the test's folder; an empty one opens a display without a
    // sector. The default window covers x from 10 to 510, so a second one at left 520 stands
    // beside it and covers nothing. The result can be null, which is why the tests assert on it.
    PYMDisplay* OpenWith(const std::string& sector, int left = 10)
    {
        DisplaySettings s;
        s.left = left;
        s.top = 10;
        s.width = 500;
        s.height = 400;
        s.zoom = 1.0;
        s.centerLon = -74.0;
        s.centerLat = 40.0;
        s.sectorFile = sector.empty() ? std::string() : dir.File(sector);
        // The layout test expects ALPHA and the camera altitude 911 back from the scope, so
        // changing them here changes that test too.
        s.visibleFixes = {"ALPHA"};
        s.cameraAlt = 911;
        return Placed(gDisplayManager->CreateDisplay(s), wxRect(left, 10, 500, 400));
    }
    // ProcessEvent handles the event before it returns, so a test can check the effect on its next
    // line without pumping events.
    void Command(PYMDisplay* display, int command)
    {
        wxCommandEvent event(wxEVT_MENU, MenuIdOfCommand(command));
        display->GetWindow()->GetEventHandler()->ProcessEvent(event);
    }
};

TEST_F(DisplayScopeGuiTest, OpenSectorLoadsIntoThatDisplayAndRecentres)
{
    PYMDisplay* main = OpenWith("scope.sct");
    PYMDisplay* second = OpenWith("", 520);
    ASSERT_NE(second, nullptr);
    gDisplayManager->StopFrameTimer();
    // Cleared after the displays are open, so that a set flag later can come only from the command
    // under test.
    profile->SetModified(false);

    // An empty name stands for a cancelled dialog: nothing is loaded and the profile stays
    // unmodified.
    SetSectorFileChooser([](wxWindow*) { return std::string(); });
    Command(second, 122);
    EXPECT_EQ(second->GetScope()->GetSectorName(), "");
    EXPECT_FALSE(profile->IsModified());

    std::string chosen = dir.File("other.sct");
    wxWindow* owner = nullptr;
    // The chosen name is captured by reference, so assigning it again further down changes the
    // answer without setting a new chooser.
    SetSectorFileChooser([&](wxWindow* window) {
        owner = window;
        return chosen;
    });
    // A centre away from the expected 0, 0 shows that the load itself moved the view.
    second->GetScope()->SetCenter({3.0, 3.0});
    Command(second, 122);
    EXPECT_EQ(owner, second->GetWindow());
    EXPECT_EQ(second->GetScope()->GetSectorName(), "Other Sector");
    EXPECT_EQ(second->GetScope()->GetCenter(), (GeoPoint{0.0, 0.0}));
    EXPECT_EQ(main->GetScope()->GetSectorName(), "Scope Test");
    // The message goes to the main display's history even though the second display loaded the
    // file, and it says nothing of visibility centres. The same load on the main display, below,
    // gives the longer text.
    EXPECT_EQ(main->GetRadioHistory()->Lines().back(), "Sector file loaded.");
    EXPECT_TRUE(profile->IsModified());

    Command(main, 122);
    EXPECT_EQ(main->GetScope()->GetSectorName(), "Other Sector");
    EXPECT_EQ(main->GetRadioHistory()->Lines().back(), "Sector file loaded. Visibility center(s) reset.");

    // A file that does not parse: its error in a box over that display.
    dir.Write("broken.sct", "[INFO]\nBroken\n");
    chosen = dir.File("broken.sct");
    Command(second, 122);
    // Exactly one box also proves that the cancelled and the successful loads before it raised
    // none.
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].owner, second->GetWindow());
    // A failed load leaves the earlier sector in place.
    EXPECT_EQ(second->GetScope()->GetSectorName(), "Other Sector");
}

// The dialog of File > Open Sector... opens in the data folder, not in the
// folder PYM was started from (the test's, here). The dialog is answered
// before it shows.
TEST_F(DisplayScopeGuiTest, TheSectorFileDialogOpensInTheDataFolder)
{
    class Answer final : public wxModalDialogHook {
    public:
        // wxID_NONE lets a dialog go on as usual; any other value becomes the result of ShowModal
        // and the dialog is not shown.
        int Enter(wxDialog* dialog) override
        {
            auto* files = dynamic_cast<wxFileDialog*>(dialog);
            if (files == nullptr)
                return wxID_NONE;
            folders.push_back(platform::ToCp1252(files->GetDirectory()));
            return wxID_CANCEL;
        }
        void Exit(wxDialog*) override {}
        std::vector<std::string> folders;
    } answer;
    answer.Register();
    // If both folders were the same, the test could not tell which one the dialog took.
    ASSERT_NE(wxGetCwd(), platform::FromCp1252(dir.path()));
    EXPECT_EQ(ChooseSectorFile(nullptr), "");
    answer.Unregister();
    EXPECT_EQ(answer.folders, (std::vector<std::string>{dir.path()}));
}

// View > Diagrams... opens the last active display's dialog once; a reload
// and another sector file close it.
TEST_F(DisplayScopeGuiTest, DiagramsDialogOpensOnceAndClosesBeforeALoad)
{
    PYMDisplay* main = OpenWith("scope.sct");
    ASSERT_NE(main, nullptr);
    gDisplayManager->StopFrameTimer();
    gDisplayManager->SetLastActiveDisplay(main->GetWindow());
    Command(main, 145);
    ASSERT_TRUE(main->GetScope()->IsDiagramsDialogOpen());
    // A second command while the dialog is open must leave it open, not toggle it shut.
    Command(main, 145);
    EXPECT_TRUE(main->GetScope()->IsDiagramsDialogOpen());
    main->GetScope()->ReloadSector();
    EXPECT_FALSE(main->GetScope()->IsDiagramsDialogOpen());
    // Opened again so that the sector load that follows has a dialog to close.
    Command(main, 145);
    ASSERT_TRUE(main->GetScope()->IsDiagramsDialogOpen());
    SetSectorFileChooser([this](wxWindow*) { return dir.File("other.sct"); });
    Command(main, 122);
    EXPECT_FALSE(main->GetScope()->IsDiagramsDialogOpen());
    Command(main, 145);
    EXPECT_TRUE(main->GetScope()->IsDiagramsDialogOpen());
}

// Settings > Radar Mode switches the display whose menu it is, in every
// mode, with the check mark on that mode alone.
TEST_F(DisplayScopeGuiTest, RadarModeMenuSwitchesItsDisplayInEveryMode)
{
    PYMDisplay* main = OpenWith("scope.sct");
    PYMDisplay* second = OpenWith("scope.sct", 520);
    ASSERT_NE(main, nullptr);
    ASSERT_NE(second, nullptr);
    gDisplayManager->StopFrameTimer();
    // Each row pairs a menu command with the radar mode it must set; the eleven rows cover modes 1
    // to 11 once each.
    const struct {
        int command;
        int mode;
    } items[] = {{242, 1}, {127, 7}, {128, 2}, {130, 3}, {40070, 11}, {129, 4},
                 {131, 5}, {40047, 9}, {40048, 10}, {40049, 8}, {241, 6}};
    for (PYMDisplay* display : {second, main}) {
        for (const auto& item : items) {
            SCOPED_TRACE(item.command);
            profile->SetModified(false);
            Command(display, item.command);
            EXPECT_EQ(display->GetScope()->GetRadarMode(), item.mode);
            // The target manager builds targets by its own copy of the mode, which has to follow
            // the scope's.
            EXPECT_EQ(display->GetScope()->GetTargetManager()->GetBuilderMode(), item.mode);
            EXPECT_TRUE(profile->IsModified());
            wxMenuBar* bar = display->GetWindow()->GetMenuBar();
            // All eleven items are looked at after each command, so a check mark left on the
            // previous mode fails as well.
            for (const auto& other : items) {
                wxMenuItem* menuItem = bar->FindItem(MenuIdOfCommand(other.command));
                ASSERT_NE(menuItem, nullptr) << other.command;
                EXPECT_EQ(menuItem->IsChecked(), other.command == item.command) << other.command;
            }
        }
    }
    EXPECT_EQ(second->GetScope()->GetRadarMode(), 6) << "the main display's menu left it alone";
}

TEST_F(DisplayScopeGuiTest, LayoutTakesTheScopesShownItemsAndCamera)
{
    PYMDisplay* main = OpenWith("scope.sct");
    ASSERT_NE(main, nullptr);
    // The name is given in lower case and comes back as BRAVO, listed after the ALPHA that the
    // display was opened with.
    main->GetScope()->ToggleShownItems("bravo", NamedPointFix, false);
    main->GetScope()->ToggleDiagram("KTST DEP 1");
    std::vector<DisplaySettings> layout = gDisplayManager->GetLayoutSettings();
    ASSERT_EQ(layout.size(), 1u);
    EXPECT_EQ(layout[0].visibleFixes, (std::vector<std::string>{"ALPHA", "BRAVO"}));
    EXPECT_EQ(layout[0].visibleSIDs, std::vector<std::string>{"KTST DEP 1"});
    EXPECT_EQ(layout[0].cameraAlt, 911);
    EXPECT_NEAR(layout[0].centerLon, -74.0, 1e-9);
    EXPECT_NEAR(layout[0].centerLat, 40.0, 1e-9);
    EXPECT_EQ(layout[0].sectorFile, dir.File("scope.sct"));
}

TEST_F(DisplayScopeGuiTest, WheelZoomsTheScopeUnderIt)
{
    PYMDisplay* main = OpenWith("scope.sct");
    ASSERT_NE(main, nullptr);
    // One wheel step of 120 multiplies the zoom by 0.9, from 1.0 to 0.9. The step back, with the
    // flag set, multiplies by 1.3 and gives 1.17, so the two do not cancel out.
    main->OnMouseWheel(120, false);
    EXPECT_DOUBLE_EQ(main->GetScope()->GetZoom(), 0.9);
    main->OnMouseWheel(-120, true);
    EXPECT_DOUBLE_EQ(main->GetScope()->GetZoom(), 0.9 * 1.3);
}

TEST_F(DisplayScopeGuiTest, MouseCoordinatesGoToTheClipboard)
{
    PYMDisplay* main = OpenWith("scope.sct");
    ASSERT_NE(main, nullptr);
    main->Render(true, 0);
    wxSize size = main->GetGLWindow()->GetClientSize();
    // Shift makes the difference here: with Ctrl and Alt alone the same double click sets a
    // visibility centre, as the next test shows. The history is compared whole, so a message about
    // the centre would fail this test.
    MouseMessage click{MouseFlags::RightButton | MouseFlags::Control | MouseFlags::Alt | MouseFlags::Shift,
                       size.x / 2, size.y / 2};
    main->GetScope()->OnRButtonDblClk(click);
    ASSERT_EQ(main->GetRadioHistory()->Lines(), std::vector<std::string>{"Mouse coordinates copied to clipboard."});
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTextDataObject text;
    EXPECT_TRUE(wxTheClipboard->GetData(text));
    wxTheClipboard->Close();
    // The expected text is worked out from the same pixel: first to scene coordinates, then turned
    // in place into longitude and latitude by FromSceneCoords.
    GeoPoint geographic = main->GetScope()->WindowToScene(size.x / 2, size.y / 2);
    main->GetScope()->FromSceneCoords(geographic);
    EXPECT_EQ(platform::ToCp1252(text.GetText()), MousePositionText(geographic, false));
}

// Ctrl and Alt held over a secondary display's scope set the main display's
// visibility centre 1 where the mouse is.
TEST_F(DisplayScopeGuiTest, CtrlAltRightDoubleClickSetsTheMainVisibilityCentre)
{
    PYMDisplay* main = OpenWith("scope.sct");
    PYMDisplay* second = OpenWith("scope.sct", 520);
    ASSERT_NE(second, nullptr);
    gDisplayManager->StopFrameTimer();
    second->Render(true, 0);
    wxWindow* canvas = second->GetGLWindow();
    // The event is sent to the canvas rather than to the scope, so the way from the window to its
    // scope is tested too.
    wxMouseEvent event(wxEVT_RIGHT_DCLICK);
    event.m_x = canvas->GetClientSize().x / 2;
    event.m_y = canvas->GetClientSize().y / 2;
    event.m_controlDown = true;
    event.m_altDown = true;
    event.SetEventObject(canvas);
    // The main view is moved away, so a result near -74, 40 can come only from the second
    // display's view under the mouse.
    main->GetScope()->SetCenter({1.0, 1.0});
    canvas->GetEventHandler()->ProcessEvent(event);
    EXPECT_EQ(main->GetRadioHistory()->Lines(), std::vector<std::string>{"Visibility center reset."});
    GeoPoint centre = main->GetScope()->GetVisibilityCenter(0);
    // At zoom 1.0 a pixel is one nautical mile, about 0.017 degrees of latitude, so 0.02 allows
    // for roughly a pixel of rounding at the canvas's middle.
    EXPECT_NEAR(centre.x, -74.0, 0.02);
    EXPECT_NEAR(centre.y, 40.0, 0.02);
}

// The mouse position stands right-aligned just above the main display's
// radio history.
TEST_F(DisplayScopeGuiTest, MousePositionSitsAboveTheRadioHistory)
{
    PYMDisplay* main = OpenWith("scope.sct");
    ASSERT_NE(main, nullptr);
    gDisplayManager->StopFrameTimer();
    profile->SetInt("RadioHistorySize", 4);
    main->GetScope()->ToggleLayer(40055);
    main->GetScope()->OnMouseMove(MouseMessage{0, 20, 20});
    wxSize size = main->GetGLWindow()->GetClientSize();
    // A full frame lays the radio history out; the scope is then drawn alone
    // and read back before any swap.
    main->Render(true, 0);
    ASSERT_TRUE(main->MakeCurrent());
    // Wipes the full frame, so that the green counted below comes from the scope alone and not
    // from other parts of the display.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    main->GetScope()->Paint(true);
    glFinish();
    int top = main->GetRadioHistory()->GetTopEdge();
    ASSERT_GT(top, 40);
    ASSERT_EQ(main->RadioHistoryTopEdge(), top);
    std::vector<uint8_t> rgb(static_cast<size_t>(size.x) * 40 * 3);
    // By default GL pads each row to a multiple of four bytes. A row of 498 pixels would take 1496
    // bytes instead of 1494, and the read would run past the tightly sized buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL counts rows from the foot of the window, so this takes the 40 rows that start at the
    // history's top edge and go up.
    glReadPixels(0, top, size.x, 40, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    int green = 0;
    int rightmost = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < size.x; ++x) {
            const uint8_t* p = &rgb[(static_cast<size_t>(y) * size.x + x) * 3];
            if (p[1] > 200 && p[0] < 40 && p[2] < 40) {
                ++green;
                rightmost = std::max(rightmost, x);
            }
        }
    }
    EXPECT_GT(green, 50);
    // Together the two limits hold the text's right end to a band of ten columns: on a canvas 500
    // pixels wide, the last green column must lie from 471 to 480.
    EXPECT_LE(rightmost, size.x - 20);
    EXPECT_GT(rightmost, size.x - 30);
}

}  // namespace
