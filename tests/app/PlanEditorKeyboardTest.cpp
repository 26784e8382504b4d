// The flight plan editor opened by a double-click on a flight in the arrivals
// list of the running program, under each window manager of the tests
// (openbox, fluxbox, icewm), with the real mouse and keyboard (xdotool): the
// editor takes the keyboard, so that letters typed next land in its first
// field and not in the main command line, which had the keyboard before. It
// runs alone on the X server, where no other window takes the focus.
#include <gtest/gtest.h>

#include <string>

#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/vlbox.h>

#include "display/PYMDisplay.h"
#include "model/PYMAircraftDB.h"
#include "platform/Text.h"
#include "tests/app/SessionTestSupport.h"
#include "tests/app/SessionWindowsSupport.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/OnScreen.h"
#include "tests/support/SectorFixture.h"
#include "tests/support/WindowManagers.h"
#include "tools/PYMAircraftList.h"
#include "tools/PYMFlightPlanEditor.h"

namespace {

class PlanEditorKeyboardTest : public testing::TestWithParam<test::WindowManagerKind>,
                               protected test::SessionWindowsFixture {
protected:
    // A sector with the airport LSAA, whose arrivals the aircraft list shows,
    // open at a saved place away from the main display.
    void SetUp() override
    {
        std::string why;
        ASSERT_TRUE(test::UseWindowManager(GetParam(), test::Decor::AsUsual, why)) << why;
        const std::string sector = dir.File("terminal.sct2");
        ASSERT_TRUE(WriteSectorFixture(sector, {100 * 1024}));
        ASSERT_NO_FATAL_FAILURE(Open("Default", "DisplaySectorFile1=" + sector +
                                                    "\r\nArrivalFields=LSAA\r\nAircraftListVisible=1\r\n"
                                                    "AircraftListLocX=900\r\nAircraftListLocY=100\r\n"
                                                    "AircraftListHeight=300\r\n"));
    }
    void TearDown() override { Close(); }

    static std::string Value(wxTextCtrl* field) { return field != nullptr ? platform::ToCp1252(field->GetValue()) : ""; }
};

TEST_P(PlanEditorKeyboardTest, ADoubleClickedArrivalsEditorTakesTheTypedLetters)
{
    PYMDisplay* main = test::LoadSessionFromLauncher();
    ASSERT_NE(main, nullptr);
    wxTextCtrl* commandLine = main->GetCommandLine();
    ASSERT_NE(commandLine, nullptr);
    // A degree north of the field.
    test::AddFlight("BAW3", kSectorFixtureCentreLatitude + 1.0, kSectorFixtureCentreLongitude, "LSAA",
                    "TOBAK Y163 NATOR");

    // The arrivals list on the screen with the flight, where the window
    // manager placed it, and the keyboard in the command line as a session
    // starts.
    auto row = [] {
        for (size_t n = 0; n < gAircraftList->GetRows().size(); ++n) {
            if (gAircraftList->GetRows()[n].callsign == "BAW3")
                return static_cast<int>(n);
        }
        return -1;
    };
    ASSERT_TRUE(test::PumpUntil([&] {
        return gAircraftList->GetHwnd() != nullptr && test::IsOnScreen(gAircraftList->GetHwnd()) && row() >= 0;
    }));
    test::Settle({main->GetWindow(), gAircraftList->GetHwnd()});
    ASSERT_TRUE(test::PumpUntil([&] { return wxWindow::FindFocus() == commandLine; }));
    ASSERT_EQ(Value(commandLine), "");

    // A double-click on the flight's row.
    auto& list = static_cast<wxVListBox&>(*gAircraftList->GetList());
    const wxRect item = list.GetItemRect(static_cast<size_t>(row()));
    test::ClickAt(list.ClientToScreen(wxPoint(item.x + 40, item.y + item.height / 2)), "--repeat 2 --delay 80");
    ASSERT_TRUE(test::PumpUntil([] {
        return gFlightPlanEditor->GetCallsign() == "BAW3" && test::IsOnScreen(gFlightPlanEditor->GetHwnd());
    }));

    // Once the window manager has made it the active window, as a user sees
    // it come up, letters typed land in its first field that takes text
    // (upper-cased), none in the command line.
    auto* editor = static_cast<wxTopLevelWindow*>(gFlightPlanEditor->GetHwnd());
    wxTextCtrl* first = gFlightPlanEditor->GetField(PlanField::Type);
    ASSERT_NE(first, nullptr);
    auto focusName = [] {
        wxWindow* focus = wxWindow::FindFocus();
        if (focus == nullptr)
            return std::string("nothing");
        return std::string(wxGetTopLevelParent(focus)->GetLabel().utf8_str()) + " / " +
               std::string(wxString(focus->GetClassInfo()->GetClassName()).utf8_str()) + " " +
               std::to_string(focus->GetId());
    };
    // Typed all the same when it does not come up active, to show where the
    // letters go then.
    EXPECT_TRUE(test::PumpUntil([&] { return editor->IsActive(); })) << "the keyboard is in " << focusName();
    EXPECT_TRUE(test::SendInput("type --delay 40 zq"));
    EXPECT_TRUE(test::PumpUntil([&] {
        return Value(first).find("ZQ") != std::string::npos || Value(commandLine).find("zq") != std::string::npos;
    }));
    EXPECT_NE(Value(first).find("ZQ"), std::string::npos) << "the type field holds \"" << Value(first) << "\"";
    EXPECT_EQ(Value(commandLine), "") << "the command line";
    EXPECT_EQ(wxWindow::FindFocus(), first) << "the keyboard is in " << focusName();
}

// icewm maps a window without the keyboard when its owner, the main display,
// is not the active window: the program asks for the activation then.
INSTANTIATE_TEST_SUITE_P(EachWindowManager, PlanEditorKeyboardTest,
                         testing::Values(test::WindowManagerKind::Openbox, test::WindowManagerKind::Fluxbox,
                                         test::WindowManagerKind::IceWM),
                         [](const testing::TestParamInfo<test::WindowManagerKind>& info) {
                             return test::NameOf(info.param);
                         });

}  // namespace
