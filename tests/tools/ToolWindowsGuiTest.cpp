// The weather panel, the SELCAL panel, the arrivals and departures list and
// the flight plan editor as windows under Xvfb, alone on the X server: the
// lines and rows they show, clicks and keys with the real mouse and keyboard
// (xdotool), their context menus chosen from with the keyboard. Each leaves
// a picture of the screen in the build folder for a person to look at, and
// reads it back where its text and colours must be.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/textctrl.h>
#include <wx/vlbox.h>

#include "model/PYMAircraftDB.h"
#include "platform/WindowFrame.h"
#include "platform/Text.h"
#include "tests/net/ManagerWorld.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/OnScreen.h"
#include "tests/support/ScreenPictures.h"
#include "tools/PYMAircraftList.h"
#include "tools/PYMFlightPlanEditor.h"
#include "tools/PYMSELCALPanel.h"
#include "tools/PYMToolWindow.h"
#include "tools/PYMToolServices.h"
#include "tools/PYMWeatherPanel.h"
#include "tools/TabbedListBox.h"
#include "util/DebugFlags.h"
#include "util/Geometry.h"

namespace {

using test::SendInput;
using test::When;

using Lines = std::vector<std::string>;

// The display seams the tool windows reach: the main scope's airports, and
// what they ask the main display to do, recorded.
class ToolDisplay : public test::RecordingDisplay {
public:
    std::optional<GeoPoint> MainScopeFindNamedPoint(const std::string& name) override
    {
        auto found = points.find(name);
        return found != points.end() ? std::optional<GeoPoint>(found->second) : std::nullopt;
    }
    void RunMainDisplayCommand(const std::string& text) override { lines.push_back("command|" + text); }
    void ShowAircraftMenu(const std::string& callsign, int, int) override { lines.push_back("menu|" + callsign); }
    void PlotRouteOnMainScope(const std::string& text, bool showPoints) override
    {
        lines.push_back("plot|" + text + (showPoints ? "|points" : ""));
    }
    std::map<std::string, GeoPoint> points;

    // The main display, as a session always has one when its tool windows
    // show: they belong to it and are placed around it.
    void* GetMainWindow() override { return mainWindow; }
    std::vector<void*> GetDisplayWindows() override
    {
        return mainWindow != nullptr ? std::vector<void*>{mainWindow} : std::vector<void*>{};
    }
    std::optional<MainDisplayArea> GetMainDisplayArea() override
    {
        if (mainWindow == nullptr)
            return std::nullopt;
        const std::optional<platform::FrameRect> outer = platform::OuterRectOf(mainWindow->GetHandle());
        const wxRect rect = outer ? wxRect(outer->x, outer->y, outer->width, outer->height) : mainWindow->GetRect();
        return MainDisplayArea{rect.x, rect.y, rect.width, rect.height, rect.y + 40, rect.GetBottom() + 1 - 40,
                               outer.has_value()};
    }
    wxFrame* mainWindow = nullptr;
};

class ToolWindowsGuiTest : public test::ManagerTest {
protected:
    ToolWindowsGuiTest() : world("EDDF_APP")
    {
        SetDisplayServices(&display);
        display.points["EDDF"] = {8.57, 50.03};
        display.points["EDDM"] = {11.79, 48.35};
        SetLongitudeScale(1.0);
        display.mainWindow = new wxFrame(nullptr, wxID_ANY, "Main display", wxPoint(10, 10), wxSize(640, 480));
        display.mainWindow->Show();
        PYMToolWindow::SetOwnerQuery([this] { return static_cast<wxWindow*>(display.mainWindow); });
        EXPECT_TRUE(test::WaitUntilOnScreen(display.mainWindow));
    }
    ~ToolWindowsGuiTest() override
    {
        PYMToolWindow::SetOwnerQuery({});
        gWeatherPanel = nullptr;
        gSELCALPanel = nullptr;
        gAircraftList = nullptr;
        gFlightPlanEditor = nullptr;
        display.mainWindow->Destroy();
        test::RunPendingEvents();
    }

    template <typename Window>
    void Open(Window& tool, int x, int y, int height)
    {
        tool.Create();
        ASSERT_NE(tool.GetHwnd(), nullptr);
        tool.MoveResize(x, y, height);
        tool.Show();
        EXPECT_TRUE(test::WaitUntilOnScreen(tool.GetHwnd()));
        // Clicks aim from where the window is: on a busy machine a window
        // manager may move it to its place a good while after it is shown.
        wxWindow& window = *tool.GetHwnd();
        EXPECT_TRUE(test::PumpUntil([&] {
            return window.GetPosition() == wxPoint(x, y) && (height < 1 || window.GetSize().y == height);
        })) << "at " << window.GetPosition().x << ", " << window.GetPosition().y << ", height "
            << window.GetSize().y;
    }

    // A target latitudeOffset degrees north of EDDF with a plan.
    void AddFlight(const std::string& callsign, double north, int speed, const std::string& from,
                   const std::string& to, const std::string& remarks = "/V/")
    {
        PositionReport report;
        report.latitude = 50.03 + north;
        report.longitude = 8.57;
        report.altitude = 4000;
        report.groundSpeed = speed;
        report.squawk = 1200;
        FlightPlan plan;
        plan.flightRules = 'I';
        plan.aircraftType = "B738/L";
        plan.departure = from;
        plan.destination = to;
        plan.cruiseAltitude = "35000";
        plan.remarks = remarks;
        plan.route = "+TOBAK Y163 NATOR";
        world.aircraft->OnPositionReport(callsign, report, false);
        world.aircraft->OnFlightPlan(callsign, plan);
        world.aircraft->OnPositionReport(callsign, report, false);
    }

    static wxColour At(const wxImage& shot, wxWindow& window, int x, int y)
    {
        const wxPoint at = window.ClientToScreen(wxPoint(x, y));
        return wxColour(shot.GetRed(at.x, at.y), shot.GetGreen(at.x, at.y), shot.GetBlue(at.x, at.y));
    }

    // Pixels of a box of a window's client area that match the test.
    static int Count(const wxImage& shot, wxWindow& window, const wxRect& box,
                     const std::function<bool(const wxColour&)>& matches)
    {
        int count = 0;
        for (int y = box.GetTop(); y <= box.GetBottom(); ++y) {
            for (int x = box.GetLeft(); x <= box.GetRight(); ++x)
                count += matches(At(shot, window, x, y)) ? 1 : 0;
        }
        return count;
    }

    static bool Dark(const wxColour& c) { return c.Red() + c.Green() + c.Blue() < 250; }

    // The mouse to a point of a window's client area and a click of a button
    // ("1" left, "3" right; "--repeat 2" before it for a double-click).
    static void Click(wxWindow& window, int x, int y, const std::string& button = "1")
    {
        const wxPoint at = window.ClientToScreen(wxPoint(x, y));
        EXPECT_TRUE(SendInput("mousemove " + std::to_string(at.x) + " " + std::to_string(at.y)));
        EXPECT_TRUE(SendInput("click " + button));
    }

    // A point in line n of a list box, x pixels from its left.
    static wxPoint InLine(wxVListBox& list, size_t n, int x)
    {
        const wxRect rect = list.GetItemRect(n);
        return {rect.x + x, rect.y + rect.height / 2};
    }

    test::ManagerWorld world;
    ToolDisplay display;
};

TEST_F(ToolWindowsGuiTest, TheWeatherPanelListsStationsAndShowsTheClickedReport)
{
    PYMWeatherPanel panel;
    gWeatherPanel = &panel;
    ASSERT_NO_FATAL_FAILURE(Open(panel, 40, 40, 300));
    panel.ToggleStation("eddf");
    panel.ToggleStation("KJFK");
    panel.ToggleStation("LFPG");
    panel.OnMetar("EDDF 121550Z 27010G20KT 240V300 9999 FEW030 15/08 Q1013 NOSIG");
    panel.OnMetar("KJFK 121551Z VRB03KT 10SM CLR 20/10 A2992");
    panel.OnMetar("LFPG 121530Z AUTO /////KT 9999 NCD 14/09 Q1016");
    TabbedListBox& list = *panel.GetList();
    ASSERT_EQ(list.Count(), 3u);
    EXPECT_EQ(list.GetLine(0), "\tEDDF\t1550Z\t1013\t27010G20");
    EXPECT_EQ(list.GetLine(2), "\tLFPG\t1530Z\t1016\t/////");
    EXPECT_EQ(panel.GetHwnd()->GetSize().x, 212);

    // A click on KJFK shows its report below.
    const wxPoint kjfk = InLine(list, 1, 20);
    Click(list, kjfk.x, kjfk.y);
    EXPECT_EQ(panel.GetSelectedStation(), "KJFK");
    EXPECT_EQ(platform::ToCp1252(panel.GetReportBox()->GetValue()), "KJFK 121551Z VRB03KT 10SM CLR 20/10 A2992");

    ASSERT_TRUE(test::DrawAnew(panel.GetHwnd()));
    const wxImage shot = test::ScreenPicture(PYM_BUILD_DIR, "weather-panel.png");
    ASSERT_TRUE(shot.IsOk());
    // Text in each column of the EDDF line (the selected line is KJFK's), and
    // in the report box; the list is empty below its third line.
    const wxRect eddf = list.GetItemRect(0);
    for (int column = 0; column < 4; ++column) {
        SCOPED_TRACE(column);
        const int left = list.TabStops()[static_cast<size_t>(column)];
        EXPECT_GT(Count(shot, list, wxRect(left, eddf.y, 20, eddf.height), Dark), 5);
    }
    EXPECT_EQ(Count(shot, list, wxRect(0, list.GetItemRect(2).GetBottom() + 4, 150, 10), Dark), 0);
    EXPECT_GT(Count(shot, *panel.GetReportBox(), wxRect(4, 4, 150, 12), Dark), 20);

    // The menu of a line: "Request METAR" runs ".WX" on the main display.
    // The pointer leaves the menu first, so that no item is selected under it.
    test::MenuWatch menus;
    When choose([&] { return menus.IsOpen(); },
                [] { EXPECT_TRUE(SendInput("mousemove 1500 950 key Down Down Return")); },
                [] { SendInput("key Escape"); });
    const wxPoint lfpg = InLine(list, 2, 20);
    Click(list, lfpg.x, lfpg.y, "3");
    EXPECT_TRUE(test::PumpUntil([&] { return !display.Texts("command").empty(); }));
    EXPECT_EQ(display.Texts("command"), Lines{".WX LFPG"});

    // A double-click asks for the station's report again: the box, which
    // its first click filled, waits empty for it. The toolkit passes the
    // double-click on in its own time.
    Click(list, lfpg.x, lfpg.y, "--repeat 2 1");
    EXPECT_TRUE(test::PumpUntil(
        [&] { return panel.GetSelectedStation() == "LFPG" && panel.GetReportBox()->GetValue().empty(); }))
        << panel.GetSelectedStation() << ": " << panel.GetReportBox()->GetValue();
}

// A window that has had no place yet saves none, so that it gets a free
// place when it is first shown after the profile is loaded again; shown,
// it has one.
TEST_F(ToolWindowsGuiTest, AWindowWithoutAPlaceYetSavesNone)
{
    PYMWeatherPanel panel;
    gWeatherPanel = &panel;
    panel.Create();
    panel.PlaceBesideMainDisplay(200);
    PYMToolServices services;
    ASSERT_TRUE(services.GetToolWindowPlacement(ToolWindow::WeatherPanel));
    EXPECT_FALSE(services.GetToolWindowPlacement(ToolWindow::WeatherPanel)->placed);
    panel.Show();
    ASSERT_TRUE(test::WaitUntilOnScreen(panel.GetHwnd()));
    EXPECT_TRUE(services.GetToolWindowPlacement(ToolWindow::WeatherPanel)->placed);
}

TEST_F(ToolWindowsGuiTest, TheSelcalPanelListsCodesAndADoubleClickCalls)
{
    PYMSELCALPanel panel;
    gSELCALPanel = &panel;
    ASSERT_NO_FATAL_FAILURE(Open(panel, 300, 40, 220));
    panel.OnFlightPlan("DLH400", "PBN/A1B1 SEL/FQHR");
    panel.OnFlightPlan("BAW117", "RMK/SELCAL AB-CD");
    TabbedListBox& list = *panel.GetList();
    ASSERT_EQ(list.Count(), 2u);
    EXPECT_EQ(list.GetLine(0), "\tBAW117\tABCD");
    // The new width goes through a window manager, when one runs, before the toolkit has it.
    test::PumpUntil([&] { return panel.GetHwnd()->GetSize().x == 148; });
    EXPECT_EQ(panel.GetHwnd()->GetSize().x, 148);

    // Drawn once the program has seen the panel's frame and sized it for it.
    ASSERT_TRUE(test::PumpUntil([&] { return !panel.IsSettling(); }));
    ASSERT_TRUE(test::DrawAnew(panel.GetHwnd()));
    const wxImage shot = test::ScreenPicture(PYM_BUILD_DIR, "selcal-panel.png");
    ASSERT_TRUE(shot.IsOk());
    const wxRect first = list.GetItemRect(0);
    EXPECT_GT(Count(shot, list, wxRect(list.TabStops()[0], first.y, 40, first.height), Dark), 10) << "callsign";
    EXPECT_GT(Count(shot, list, wxRect(list.TabStops()[1], first.y, 25, first.height), Dark), 10) << "code";

    // Not connected as a controller: the double-click says so and sends nothing.
    const wxPoint dlh = InLine(list, 1, 30);
    Click(list, dlh.x, dlh.y, "--repeat 2 1");
    EXPECT_EQ(display.Texts("error"), Lines{"You must be an active controller to send SELCAL alerts."});

    panel.OnAircraftRemoved("DLH400");
    EXPECT_EQ(list.Count(), 1u);
}

TEST_F(ToolWindowsGuiTest, TheArrivalsListDrawsItsSectionsAndAnswersClicks)
{
    world.profile.SetStringList("ArrivalFields", {"EDDF"});
    world.profile.SetStringList("DepartureFields", {"EDDF"});
    AddFlight("DLH1", 0.02, 0, "EDDF", "EGLL");
    AddFlight("BAW3", 0.40, 280, "EGLL", "EDDF");
    AddFlight("AFR5", 0.80, 280, "LFPG", "EDDF");
    world.aircraft->ToggleRequest("AFR5");
    world.aircraft->SetBeaconCode("DLH1", "EDDF_TWR", 4521);

    PYMFlightPlanEditor editor;
    gFlightPlanEditor = &editor;
    editor.Create();
    PYMAircraftList list;
    gAircraftList = &list;
    list.LoadFields();
    ASSERT_NO_FATAL_FAILURE(Open(list, 40, 380, 320));
    list.Refresh();
    ASSERT_TRUE(test::DrawAnew(list.GetHwnd()));
    ASSERT_EQ(list.GetRows().size(), 7u);
    EXPECT_EQ(list.GetRows()[0].callsign, "Request List");
    EXPECT_EQ(list.GetRows()[3].callsign, "DLH1");
    EXPECT_EQ(list.GetCallsignForLetter("c"), "BAW3");

    auto& rows = static_cast<wxVListBox&>(*list.GetList());
    const wxImage shot = test::ScreenPicture(PYM_BUILD_DIR, "aircraft-list.png");
    ASSERT_TRUE(shot.IsOk());
    const wxRect heading = rows.GetItemRect(0);
    EXPECT_EQ(At(shot, rows, heading.x + 40, heading.y + 2), wxColour(210, 210, 210)) << "the heading's grey";
    EXPECT_EQ(At(shot, rows, heading.x + 5, heading.y + 7), wxColour(100, 100, 100)) << "its fold box";
    const wxRect request = rows.GetItemRect(1);
    EXPECT_GT(Count(shot, rows, wxRect(request.x + 25, request.y, 60, request.height),
                    [](const wxColour& c) { return c.Red() > 200 && c.Green() < 80 && c.Blue() < 80; }),
              10)
        << "the request row in red";
    const wxRect departure = rows.GetItemRect(3);
    EXPECT_GT(Count(shot, rows, wxRect(departure.x + 146, departure.y, 30, departure.height), Dark), 10)
        << "the departure's code";
    const wxColour plain = At(shot, rows, departure.x + 80, departure.y + 2);
    EXPECT_GT(plain.Red() + plain.Green() + plain.Blue(), 600) << "other rows on the window colour";

    // A click shows the summary.
    const wxPoint baw3 = InLine(rows, 5, 40);
    Click(rows, baw3.x, baw3.y);
    EXPECT_EQ(list.GetShownCallsign(), "BAW3");
    EXPECT_EQ(platform::ToCp1252(list.GetSummaryPane()->GetValue()),
              "BAW3  B738/L  0000  1200\nEGLL - EDDF  350\nTOBAK Y163 NATOR");

    // A right click opens the aircraft's menu on the main display.
    Click(rows, baw3.x, baw3.y, "3");
    EXPECT_EQ(display.Texts("menu"), Lines{"BAW3"});

    // A double-click loads the flight plan editor and shows it.
    const wxPoint dlh1 = InLine(rows, 3, 40);
    Click(rows, dlh1.x, dlh1.y, "--repeat 2 1");
    EXPECT_EQ(editor.GetCallsign(), "DLH1");
    EXPECT_TRUE(editor.IsVisible());

    // A click in the fold box of "Departures" folds it; its letters go.
    const wxRect departures = rows.GetItemRect(2);
    Click(rows, departures.x + 9, departures.y + 7);
    EXPECT_FALSE(list.IsSectionOpen(kDeparturesSection));
    EXPECT_EQ(list.GetRows().size(), 6u);
    EXPECT_EQ(list.GetCallsignForLetter("B"), "BAW3");

    // Rolled up, the list keeps its rows; unrolled, it rebuilds them again.
    list.ToggleRollUp();
    ASSERT_TRUE(list.IsRolledUp());
    AddFlight("KLM9", 0.60, 280, "EHAM", "EDDF");
    list.Refresh();
    EXPECT_EQ(list.GetRows().size(), 6u);
    list.ToggleRollUp();
    list.Refresh();
    EXPECT_EQ(list.GetRows().size(), 7u);

    // ".debug 8" empties the list on screen; cleared, the next refresh fills it.
    SetDebugFlags(kDebugEmptyAircraftList);
    list.Refresh();
    EXPECT_EQ(rows.GetItemCount(), 0u);
    SetDebugFlags(0);
    list.Refresh();
    EXPECT_EQ(rows.GetItemCount(), 7u);
}

TEST_F(ToolWindowsGuiTest, TheEditorShowsThePlanAndTakesOctalCodesOnly)
{
    AddFlight("BAW1", 0.5, 280, "EGLL", "EDDF", "/V/ SEL/ABCD");
    PYMFlightPlanEditor editor;
    gFlightPlanEditor = &editor;
    editor.ShowPlan("BAW1");
    ASSERT_NO_FATAL_FAILURE(Open(editor, 300, 300, 0));
    // Shown and activated, as the arrivals list opens it.
    editor.Activate();
    wxDialog& window = static_cast<wxDialog&>(*editor.GetHwnd());
    // A window manager focuses the dialog in its own time: the clicks and
    // keys below wait until it has.
    if (test::WindowManagerRuns()) {
        ASSERT_TRUE(test::PumpUntil([&] { return window.IsActive(); }));
    }
    EXPECT_EQ(platform::ToCp1252(window.GetTitle()), "Flight Plan - BAW1 (Name unknown) - Amended");
    EXPECT_EQ(platform::ToCp1252(editor.GetField(PlanField::Route)->GetValue()), "TOBAK Y163 NATOR");
    EXPECT_EQ(platform::ToCp1252(editor.GetField(PlanField::Squawk)->GetValue()), "0000");
    EXPECT_EQ(editor.GetFlightRulesList()->GetStringSelection(), "IFR");
    EXPECT_FALSE(editor.IsPlanDirty()) << "loading dirties nothing";

    // Typed into the code field: only the octal digits stay.
    wxTextCtrl& squawk = *editor.GetField(PlanField::Squawk);
    Click(squawk, 10, squawk.GetSize().y / 2);
    // A window manager gives the window the keyboard on the click, after it.
    ASSERT_TRUE(test::PumpUntil([&] { return squawk.HasFocus() && test::HasXFocus(&squawk); }));
    EXPECT_TRUE(SendInput("key ctrl+a BackSpace 4 8 5 9 1"));
    EXPECT_EQ(platform::ToCp1252(squawk.GetValue()), "451");
    EXPECT_TRUE(editor.IsSquawkDirty());
    EXPECT_TRUE(editor.GetButton(PYMFlightPlanEditor::kAssignSquawkId)->IsEnabled());

    // The scratchpad takes the four characters that go out, and no fifth.
    wxTextCtrl& scratchpad = *editor.GetField(PlanField::Scratchpad);
    Click(scratchpad, 10, scratchpad.GetSize().y / 2);
    EXPECT_TRUE(test::Shell("xdotool key ctrl+a BackSpace"));
    EXPECT_TRUE(test::Shell("xdotool type ils26"));
    // The click comes after the keys: once the code field has the focus, they are all in.
    Click(squawk, 10, squawk.GetSize().y / 2);
    ASSERT_TRUE(test::PumpUntil([&] { return squawk.HasFocus(); }));
    EXPECT_EQ(platform::ToCp1252(scratchpad.GetValue()), "ils2");

    // A change to the route greys "Assign Squawk"; "Refresh Plan" brings the plan back.
    wxTextCtrl& route = *editor.GetField(PlanField::Route);
    Click(route, 20, 10);
    EXPECT_TRUE(SendInput("type ' dct'"));
    EXPECT_EQ(platform::ToCp1252(route.GetValue()).find(" DCT") != std::string::npos, true) << "upper-cased";
    EXPECT_FALSE(editor.GetButton(PYMFlightPlanEditor::kAssignSquawkId)->IsEnabled());

    ASSERT_TRUE(test::DrawAnew(editor.GetHwnd()));
    const wxImage shot = test::ScreenPicture(PYM_BUILD_DIR, "flight-plan-editor.png");
    ASSERT_TRUE(shot.IsOk());
    EXPECT_GT(Count(shot, route, wxRect(4, 4, 120, 12), Dark), 20) << "the route's text";

    Click(*editor.GetButton(PYMFlightPlanEditor::kRefreshPlanId), 10, 10);
    EXPECT_TRUE(editor.GetButton(PYMFlightPlanEditor::kAssignSquawkId)->IsEnabled());
    EXPECT_EQ(platform::ToCp1252(route.GetValue()), "TOBAK Y163 NATOR");
    EXPECT_EQ(platform::ToCp1252(squawk.GetValue()), "0000");

    // "Plot" hands departure, route and destination to the main scope.
    Click(*editor.GetButton(PYMFlightPlanEditor::kPlotId), 10, 10);
    EXPECT_EQ(display.Texts("plot"), Lines{"EGLL TOBAK Y163 NATOR EDDF"});

    // Not connected as a controller: "Amend Plan" is refused and the edit stays.
    Click(route, 20, 10);
    EXPECT_TRUE(SendInput("type ' X'"));
    Click(*editor.GetButton(PYMFlightPlanEditor::kAmendPlanId), 10, 10);
    EXPECT_EQ(display.Texts("error"), Lines{"Invalid control."});
    EXPECT_TRUE(editor.IsPlanDirty());
}

// Keys typed one by one (xdotool) into the editor's upper-case fields come
// out as capitals in the order typed, at the caret and over a selection; the
// toolkit's own upper-casing put each before the one typed earlier (5500
// came out 0055).
TEST_F(ToolWindowsGuiTest, TheEditorsUpperCaseFieldsKeepTheTypedOrder)
{
    AddFlight("BAW1", 0.5, 280, "EGLL", "EDDF");
    PYMFlightPlanEditor editor;
    gFlightPlanEditor = &editor;
    editor.ShowPlan("BAW1");
    ASSERT_NO_FATAL_FAILURE(Open(editor, 300, 300, 0));
    editor.Activate();
    // The window manager focuses the dialog in its own time; a click before
    // that may be followed by the focus going elsewhere.
    if (test::WindowManagerRuns()) {
        ASSERT_TRUE(test::PumpUntil([&] { return static_cast<wxTopLevelWindow*>(editor.GetHwnd())->IsActive(); }));
    }

    struct TypingRow {
        PlanField field;
        std::string before;
        long from;  // the selection typed over, or the caret when to == from
        long to;
        const char* keys;
        std::string expected;
        const char* note;
    };
    const TypingRow rows[] = {
        {PlanField::Departure, "", 0, 0, "eddm", "EDDM", "departure, empty"},
        {PlanField::Type, "B738", 1, 1, "ab", "BAB738", "type, at the caret inside"},
        {PlanField::Alternate, "EDDS", 0, 4, "lowg", "LOWG", "alternate, over a selection"},
        {PlanField::CruiseAltitude, "", 0, 0, "5500", "5500", "cruise altitude, digits"},
        {PlanField::Route, "TOBAK NATOR", 6, 6, "y163 ", "TOBAK Y163 NATOR", "route, at the caret inside"},
    };
    for (const TypingRow& row : rows) {
        SCOPED_TRACE(row.note);
        wxTextCtrl& field = *editor.GetField(row.field);
        // A click gives the window the keyboard.
        Click(field, 10, std::min(10, field.GetSize().y / 2));
        ASSERT_TRUE(test::PumpUntil([&] { return field.HasFocus() && test::HasXFocus(&field); }));
        field.ChangeValue(row.before);
        field.SetSelection(row.from, row.to);
        EXPECT_TRUE(test::Shell(std::string("xdotool type --delay 30 '") + row.keys + "'"));
        EXPECT_TRUE(test::PumpUntil([&] { return platform::ToCp1252(field.GetValue()) == row.expected; }))
            << platform::ToCp1252(field.GetValue());
    }
}

}  // namespace
