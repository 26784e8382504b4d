// The aircraft context menu on a display window under Xvfb, alone on the X
// server: the menu the popup shows for each track state of the model, the
// real popup chosen from with the keyboard (xdotool) so that the chosen
// item's command reaches the display's command runner, and the popup
// timer with a click, a right drag and a right double-click. A picture of
// the open menu is left in the build folder for a person to look at.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <wx/frame.h>
#include <wx/glcanvas.h>
#include <wx/image.h>
#include <wx/menu.h>

#include <wx/textctrl.h>

#include "display/CommandRunner.h"
#include "display/menus/AircraftMenuPopup.h"
#include "model/ModelNetwork.h"
#include "model/PYMAircraftDB.h"
#include "model/PYMController.h"
#include "model/PYMControllerDB.h"
#include "platform/Text.h"
#include "tests/display/DisplayFrames.h"
#include "tests/display/DisplayTestFixture.h"
#include "tests/support/MenuLines.h"
#include "tests/support/ScreenPictures.h"
#include "tools/TextEntryDialog.h"

namespace {

using test::MenuLines;
using test::SendInput;
using test::When;

using Lines = std::vector<std::string>;

class RecordingRunner : public CommandRunner {
public:
    void ProcessCommand(PYMDisplay&, std::string text, bool expandAliases, bool addToHistory) override
    {
        runs.push_back(text + (expandAliases ? " +aliases" : "") + (addToHistory ? " +history" : ""));
    }
    Lines runs;
};

class AircraftMenuGuiTest : public test::DisplayWindowsTest {
protected:
    void SetUp() override
    {
        DisplayWindowsTest::SetUp();
        profile->SetString("Callsign", "EDDF_APP");
        profile->SetColor("Default", "ColorBackground", 0x000000);
        profile->SetInt("Rating", 5);
        network.validAtc = true;
        SetModelNetwork(&network);
        controllers = std::make_unique<PYMControllerDB>();
        gControllerDB = controllers.get();
        aircraft = std::make_unique<PYMAircraftDB>();
        gAircraftDB = aircraft.get();
        ATCPositionReport tower;
        tower.frequency = 119900;
        tower.facility = 4;
        tower.rating = 5;
        controllers->AddOrUpdate("EDDF_TWR", tower);
        PositionReport report;
        report.latitude = 50.03;
        report.longitude = 8.57;
        report.altitude = 5000;
        report.groundSpeed = 250;
        for (const char* callsign : {"BAW1", "DLH3", "AFR5", "KLM7"})
            aircraft->OnPositionReport(callsign, report, false);
        SetCommandRunner(&runner);
        display = Open(100, 100, 700, 500);
        ASSERT_NE(display, nullptr);
        ASSERT_TRUE(test::DrawOnScreen(*display));
    }

    void TearDown() override
    {
        SetCommandRunner(nullptr);
        DisplayWindowsTest::TearDown();
        gAircraftDB = nullptr;
        gControllerDB = nullptr;
        aircraft.reset();
        controllers.reset();
        SetModelNetwork(nullptr);
    }

    // The menu the popup would show for the callsign now.
    Lines Shown(const std::string& callsign)
    {
        class NoWindows : public AircraftMenuTarget {
        public:
            void RunCommand(const std::string&) override {}
            bool HasSelcal(const std::string&) override { return false; }
            void SendSelcal(const std::string&) override {}
            void AddStrip(const std::string&) override {}
            void RequestMetar(const std::string&) override {}
            void ShowControllerInfo(const std::string&) override {}
            void EditScratchpad(const std::string&, const std::string&) override {}
            void EditAnchor(const std::string&) override {}
        } target;
        std::unique_ptr<wxMenu> menu =
            CreateAircraftPopupMenu(BuildAircraftMenu(GatherAircraftMenuFacts(callsign, target)), callsign);
        return MenuLines(*menu);
    }

    // Whether the screen shows the menu's light background where a menu
    // opened for the click stands (just below its top, 38 pixels above the
    // click), rather than the black scope.
    static bool MenuShownAbove(const wxPoint& click)
    {
        const test::Rgb probe = test::ScreenPixel(click.x + 30, click.y - 38 + 10);
        return probe.r + probe.g + probe.b > 450;
    }
    // Escape for a menu that never came, so that its loop ends.
    static void CloseMenu() { SendInput("key Escape"); }

    // The screen point of a display's client point.
    wxPoint Screen(int x, int y) { return display->GetWindow()->ClientToScreen(wxPoint(x, y)); }

    RecordingModelNetwork network;
    std::unique_ptr<PYMControllerDB> controllers;
    std::unique_ptr<PYMAircraftDB> aircraft;
    RecordingRunner runner;
    PYMDisplay* display = nullptr;
};

Lines Head(const Lines& lines, size_t count)
{
    return Lines(lines.begin(), lines.begin() + static_cast<long>(std::min(count, lines.size())));
}

TEST_F(AircraftMenuGuiTest, TheMenuShowsTheItemsOfEachTrackState)
{
    // BAW1 untracked; DLH3 offered to me; AFR5 mine; KLM7 mine and being handed off.
    aircraft->OnHandoffRequest("DLH3", "EDDF_TWR");
    aircraft->OnTrackedBy("AFR5", "EDDF_APP");
    aircraft->OnTrackedBy("KLM7", "EDDF_APP");
    aircraft->InitiateHandoff("KLM7", controllers->FindController("EDDF_TWR")->GetSectorId());
    ASSERT_FALSE(aircraft->GetHandoffTarget("KLM7").empty());

    EXPECT_EQ(Head(Shown("BAW1"), 6), (Lines{"BAW1 (off)", "-", "Toggle FDB", "Assign Squawk", "Start Track", "Pointout >"}));
    EXPECT_EQ(Head(Shown("DLH3"), 7),
              (Lines{"DLH3 (off)", "-", "Toggle FDB", "Assign Squawk", "Accept Handoff", "Pointout >", "Refuse Handoff"}));
    EXPECT_EQ(Head(Shown("AFR5"), 7),
              (Lines{"AFR5 (off)", "-", "Toggle FDB", "Assign Squawk", "Handoff >", "Drop Track", "Pointout >"}));
    EXPECT_EQ(Head(Shown("KLM7"), 6),
              (Lines{"KLM7 (off)", "-", "Toggle FDB", "Assign Squawk", "Cancel Handoff", "Pointout >"}));
    const Lines all = Shown("BAW1");
    EXPECT_EQ(Lines(all.end() - 3, all.end()), (Lines{"Show Name", "Aircraft Info", "Send Contact Me"}))
        << "rating 5: no supervisor items";
    profile->SetInt("Rating", 11);
    const Lines supervisor = Shown("BAW1");
    EXPECT_EQ(Lines(supervisor.end() - 4, supervisor.end()),
              (Lines{"-", "Request INF", "Request COM Freq", "Toggle Ghost"}));
}

TEST_F(AircraftMenuGuiTest, TheChosenItemsCommandReachesTheDisplay)
{
    const wxPoint click = Screen(300, 60);
    EXPECT_FALSE(MenuShownAbove(click)) << "the scope is black there before";
    When choose([&] { return MenuShownAbove(click); },
                [&] {
                    test::ScreenPicture(PYM_BUILD_DIR, "aircraft-menu.png");
                    // The title is no choice: the first Down selects "Toggle
                    // FDB", the second "Assign Squawk".
                    EXPECT_TRUE(SendInput("key Down Down Return"));
                },
                CloseMenu);
    ShowAircraftMenu(*display, click.x, click.y, "BAW1");
    EXPECT_TRUE(choose.Held()) << "the menu stood 38 pixels above the click";
    EXPECT_EQ(runner.runs, Lines{".QB BAW1"}) << "neither alias-expanded nor recorded";
    EXPECT_EQ(PopupMenuTitle, "BAW1");
}

TEST_F(AircraftMenuGuiTest, TheTimerOpensTheMenuUnlessTheRightButtonDraggedOrDoubleClicked)
{
    const wxPoint click = Screen(300, 60);
    // A plain click: the menu opens when the timer fires; Escape closes it unchosen.
    When escape([&] { return MenuShownAbove(click); }, CloseMenu);
    ArmAircraftMenuTimer(*display, click.x, click.y, "BAW1");
    EXPECT_TRUE(IsPopupTimerArmed(*display));
    EXPECT_TRUE(test::PumpUntil([&] { return escape.Held() && !IsPopupTimerArmed(*display); }));
    EXPECT_TRUE(escape.Held()) << "the menu opened";
    // The menu's loop ended with the Escape, before the wait above did.
    EXPECT_TRUE(runner.runs.empty()) << "an Escape chooses nothing";

    // A double-click (drag state 2) or a drag (1) before the timer fires: no menu.
    for (uint16_t state : {2, 1}) {
        SCOPED_TRACE(state);
        ArmAircraftMenuTimer(*display, click.x, click.y, "BAW1");
        RightButtonDragState = state;
        EXPECT_TRUE(test::PumpUntil([&] { return !IsPopupTimerArmed(*display); }));
        EXPECT_EQ(RightButtonDragState, 0);
        EXPECT_EQ(PopupMenuTitle, "") << "the title is emptied";
    }

    // A second arming restarts the time and replaces the title. The scope is
    // drawn anew first, so that no pixel of the first menu is taken for it.
    ASSERT_TRUE(test::DrawOnScreen(*display));
    ASSERT_FALSE(MenuShownAbove(click));
    When choose([&] { return MenuShownAbove(click); }, [] { EXPECT_TRUE(SendInput("key Down Return")); }, CloseMenu);
    ArmAircraftMenuTimer(*display, click.x, click.y, "BAW1");
    ArmAircraftMenuTimer(*display, click.x, click.y, "DLH3");
    EXPECT_TRUE(test::PumpUntil([&] { return !runner.runs.empty(); }));
    EXPECT_EQ(runner.runs, Lines{".QP DLH3"});
}

TEST_F(AircraftMenuGuiTest, SetScratchpadOpensTheTextEntryBoxWithTheCurrentText)
{
    aircraft->OnTrackedBy("AFR5", "EDDF_APP");
    aircraft->SetScratchpad("AFR5", "EDDF_APP", "RW", /*refreshEditor=*/false);
    const wxPoint click = Screen(300, 60);
    std::string shownText = "(no box)";
    // Eleven items down the menu of a track of mine: "Set Scratchpad".
    When choose([&] { return MenuShownAbove(click); },
                [] { EXPECT_TRUE(SendInput("key Down Down Down Down Down Down Down Down Down Down Down Return")); },
                CloseMenu);
    // Once the box is up with the keyboard focus in its edit.
    auto edit = [] {
        auto* box = wxDynamicCast(wxWindow::FindWindowById(kTextEntryEditId), wxTextCtrl);
        return box != nullptr && wxWindow::FindFocus() == box && test::IsOnScreen(box) ? box : nullptr;
    };
    When type([&] { return edit() != nullptr; },
              [&] {
                  shownText = platform::ToCp1252(edit()->GetValue());
                  // The text is selected: typing replaces it.
                  EXPECT_TRUE(SendInput("type --delay 20 ABC"));
                  EXPECT_TRUE(SendInput("key Return"));
              });
    ShowAircraftMenu(*display, click.x, click.y, "AFR5");
    EXPECT_TRUE(test::PumpUntil([&] { return aircraft->GetScratchpad("AFR5") == "ABC"; }));
    EXPECT_EQ(shownText, "RW");
    EXPECT_EQ(aircraft->GetScratchpad("AFR5"), "ABC");
    EXPECT_TRUE(runner.runs.empty()) << "the box acts itself, no command";
}

TEST_F(AircraftMenuGuiTest, ANotesMenuAndAnAircraftsMenuShareOneTimer)
{
    const wxPoint click = Screen(300, 60);
    // An aircraft's right click, then a note's before the delay ends: only the note's menu opens.
    When escape([&] { return MenuShownAbove(click); }, CloseMenu);
    ArmAircraftMenuTimer(*display, click.x, click.y, "BAW1");
    const wxPoint client = display->GetGLWindow()->ScreenToClient(click);
    display->ArmStickyNoteMenuTimer(client.x, client.y, 7);
    EXPECT_TRUE(display->IsPopupMenuArmed());
    EXPECT_EQ(display->GetPopupMenuTitle(), "Sticky Note");
    EXPECT_EQ(popupNoteId, 7);
    EXPECT_TRUE(test::PumpUntil([&] { return escape.Held() && !IsPopupTimerArmed(*display); }));
    EXPECT_TRUE(escape.Held()) << "the note's menu opened";
    EXPECT_TRUE(runner.runs.empty()) << "no aircraft menu after the note's";
}

}  // namespace
