// The launcher, the managers and the tool-window shells in process.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/menu.h>

#include "app/AppShell.h"
#include "app/Launcher.h"
#include "display/PYMDisplayManager.h"
#include "display/ProgramState.h"
#include "model/PYMAircraftDB.h"
#include "model/PYMControllerDB.h"
#include "net/PYMNetworkManager.h"
#include "platform/DataFolder.h"
#include "platform/Registry.h"
#include "settings/PYMProfile.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/OnScreen.h"
#include "tests/support/TestSupport.h"
#include "tools/PYMToolManagers.h"
#include "tools/WindowHelpers.h"
#include "util/DisplayServices.h"
#include "util/ToolServices.h"

namespace {

// Gives each test its own temporary data folder, a registry kept in a file there and a set of
// managers. Exits are recorded in quitCodes and message boxes are answered by script. The launcher
// is left for the test to create, and the helpers below dereference it, so call CreateLauncher
// first.
class AppGuiTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetDataFolder(dir.path());
        platform::SetRegistryFileForTesting(dir.File("registry.ini"));
        // The file has five sections but the launcher lists three profiles: the names that start
        // with a colon are not session profiles. KSEA_TWR stands before EDDF_APP so that a sorted
        // list can be told from one in file order.
        dir.Write("PYM.ini",
                  "[:META]\r\nVersion=4\r\n[Default]\r\nCallsign=TEST\r\n[KSEA_TWR]\r\nCallsign=SEA_TWR\r\n[:CP:Default]\r\n"
                  "ColorBackground=0\r\n[EDDF_APP]\r\nCallsign=EDDF_APP\r\n");
        // Comes after the folder, the registry file and PYM.ini are in place, so whatever the
        // managers look up belongs to this test.
        CreateManagers();
        SetQuitHandler([this](int code) { quitCodes.push_back(code); });
    }

    void TearDown() override
    {
        // A test may have closed the launcher already, or not have made one. Destroying a frame is
        // deferred by wxWidgets, so the pending events have to run before the managers are
        // deleted.
        if (GetLauncher() != nullptr)
            GetLauncher()->Destroy();
        test::RunPendingEvents();
        DeleteManagers();
        // The handler captures this fixture and must not outlive it.
        SetQuitHandler(nullptr);
        // Tests install lambdas that hold references to their own local variables. Those are gone
        // by now, so the handlers go back to their defaults.
        Launcher() = LauncherHandlers{};
        platform::SetRegistryFileForTesting("");
    }

    // Finds the list by its window id, 1002. The result is null if the launcher has no such child
    // or if it is not a list box.
    wxListBox* List() { return dynamic_cast<wxListBox*>(GetLauncher()->FindWindow(1002)); }

    // Reads the entries from top to bottom, so comparing the result checks the order as well as
    // the names.
    std::vector<std::string> Entries()
    {
        std::vector<std::string> entries;
        for (unsigned i = 0; i < List()->GetCount(); ++i)
            entries.push_back(List()->GetString(i).ToStdString());
        return entries;
    }

    std::string Selected() { return List()->GetStringSelection().ToStdString(); }

    // Hands a button event straight to the launcher without a real click. Its handler has run by
    // the time this returns, so callers can check the outcome on the next line.
    void Press(int id)
    {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(GetLauncher());
        GetLauncher()->ProcessWindowEvent(event);
    }

    test::TempDir dir;
    test::ScriptedMessageBoxes boxes;
    std::vector<int> quitCodes;
};

TEST_F(AppGuiTest, ManagersAreCreatedAndInstalledAndDeletedAgain)
{
    EXPECT_NE(gProfile, nullptr);
    EXPECT_NE(gDisplayManager, nullptr);
    EXPECT_NE(gNetworkManager, nullptr);
    EXPECT_NE(gAircraftDB, nullptr);
    EXPECT_NE(gControllerDB, nullptr);
    // The cast compares the address of the DisplayServices base, which can differ from that of the
    // whole object.
    EXPECT_EQ(&Display(), static_cast<DisplayServices*>(gDisplayManager));
    // The managers have unrelated types; as plain void pointers they fit in one list.
    for (const void* manager : {static_cast<const void*>(gAircraftList), static_cast<const void*>(gControllerList),
                                static_cast<const void*>(gCommsPanel), static_cast<const void*>(gFlightPlanEditor),
                                static_cast<const void*>(gWeatherPanel), static_cast<const void*>(gFlightStripBay),
                                static_cast<const void*>(gChatManager), static_cast<const void*>(gAliasParser),
                                static_cast<const void*>(gSELCALPanel)})
        EXPECT_NE(manager, nullptr);
    std::vector<int> received = Tools().ReceiveFrequencies();
    EXPECT_EQ(received, (std::vector<int>{121500, 149999}));
    std::string expanded;
    // No alias file is loaded in this test: expansion still succeeds and leaves the text as it
    // was.
    EXPECT_TRUE(Tools().ExpandAliases(".hello", expanded));
    EXPECT_EQ(expanded, ".hello");
    EXPECT_TRUE(ReadSettingsFile());

    DeleteManagers();
    EXPECT_EQ(gProfile, nullptr);
    EXPECT_EQ(gDisplayManager, nullptr);
    EXPECT_EQ(gSELCALPanel, nullptr);
    EXPECT_EQ(gNetworkManager, nullptr);
    EXPECT_EQ(gAircraftDB, nullptr);
    EXPECT_EQ(gControllerDB, nullptr);
    EXPECT_NE(&Display(), nullptr);
    // Puts back what SetUp made, because TearDown deletes the managers again.
    CreateManagers();
}

TEST_F(AppGuiTest, LauncherListsTheSessionProfilesSortedAndSelectsTheLastOne)
{
    ASSERT_TRUE(ReadSettingsFile());
    // Must be written before the launcher is created, as the selection is checked right after.
    ASSERT_TRUE(platform::WriteRegistryString("", "LastProfile", "KSEA_TWR"));
    ASSERT_TRUE(CreateLauncher());
    ASSERT_NE(GetLauncher(), nullptr);
    EXPECT_EQ(GetLauncher()->GetTitle(), " PYM 1.3.0");
    EXPECT_EQ(SharedInstanceWindow, GetLauncher());
    EXPECT_TRUE(GetLauncher()->IsShown());
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Default", "EDDF_APP", "KSEA_TWR"}));
    EXPECT_EQ(Selected(), "KSEA_TWR");
    wxMenuBar* menu = GetLauncher()->GetMenuBar();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetMenuCount(), 3u);

    std::vector<std::string> loaded;
    // Set after the launcher exists, so this also shows that the handler is looked up when the
    // button is pressed.
    Launcher().loadProfile = [&](wxWindow*, const std::string& name) { loaded.push_back(name); };
    Press(wxID_OK);
    EXPECT_EQ(loaded, (std::vector<std::string>{"KSEA_TWR"}));

    // With nothing selected there is no name to load.
    List()->SetSelection(wxNOT_FOUND);
    Press(wxID_OK);
    EXPECT_EQ(loaded.size(), 1u);
}

TEST_F(AppGuiTest, DeletingRefusesTheDefaultAndTheLastProfileAndAsksFirst)
{
    ASSERT_TRUE(ReadSettingsFile());
    ASSERT_TRUE(CreateLauncher());
    auto deleteSelected = [&] {
        wxCommandEvent event(wxEVT_MENU, 370);
        GetLauncher()->ProcessWindowEvent(event);
    };

    // Three profiles are listed here, so the refusal comes from the name and not from the count.
    List()->SetStringSelection("Default");
    deleteSelected();
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].text, "The default session profile cannot be deleted.");
    EXPECT_EQ(boxes.asked[0].icon, MessageIcon::Warning);

    List()->SetStringSelection("EDDF_APP");
    boxes.answers = {MessageAnswer::No};
    deleteSelected();
    ASSERT_EQ(boxes.asked.size(), 2u);
    EXPECT_EQ(boxes.asked[1].caption, "Confirm Delete");
    EXPECT_EQ(boxes.asked[1].defaultAnswer, MessageAnswer::No);
    EXPECT_NE(dir.Read("PYM.ini").find("[EDDF_APP]"), std::string::npos);
    // The same selection is tried again, this time confirmed; the section must leave both the file
    // and the list.
    boxes.answers = {MessageAnswer::Yes};
    deleteSelected();
    EXPECT_EQ(dir.Read("PYM.ini").find("[EDDF_APP]"), std::string::npos);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Default", "KSEA_TWR"}));

    // Just the list is cut to one entry, while PYM.ini still holds Default and KSEA_TWR. The
    // refusal therefore goes by what the list shows.
    List()->Clear();
    List()->Append("KSEA_TWR");
    deleteSelected();
    EXPECT_EQ(boxes.asked.back().text, "You cannot delete the last session profile!");
}

// A key as the toolkit first reports it, from the window that has the focus.
bool PressKey(wxWindow* window, int keyCode)
{
    // A char hook event climbs from the window to its parents, which lets the launcher see keys
    // pressed in its children. The result is true when a handler skipped the key, leaving it to
    // normal processing.
    wxKeyEvent event(wxEVT_CHAR_HOOK);
    event.m_keyCode = keyCode;
    event.SetEventObject(window);
    window->ProcessWindowEvent(event);
    return event.GetSkipped();
}

// In the list Enter loads and Delete deletes the selected profile; Escape
// anywhere ends the program. Other keys go on to the list.
TEST_F(AppGuiTest, LauncherKeysLoadDeleteAndExit)
{
    ASSERT_TRUE(ReadSettingsFile());
    ASSERT_TRUE(CreateLauncher());
    std::vector<std::string> loaded;
    Launcher().loadProfile = [&](wxWindow*, const std::string& name) { loaded.push_back(name); };

    List()->SetStringSelection("KSEA_TWR");
    boxes.answers = {MessageAnswer::Yes};
    EXPECT_FALSE(PressKey(List(), WXK_DELETE));
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].caption, "Confirm Delete");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Default", "EDDF_APP"}));
    EXPECT_EQ(dir.Read("PYM.ini").find("[KSEA_TWR]"), std::string::npos);

    List()->SetStringSelection("EDDF_APP");
    EXPECT_FALSE(PressKey(List(), WXK_RETURN));
    EXPECT_EQ(loaded, (std::vector<std::string>{"EDDF_APP"}));
    EXPECT_TRUE(PressKey(List(), WXK_DOWN)) << "the list moves its selection itself";
    // Delete and Enter outside the list are the other window's business.
    wxWindow* ok = GetLauncher()->FindWindow(wxID_OK);
    EXPECT_TRUE(PressKey(ok, WXK_DELETE));
    // Still the one box from the first Delete, so the key on the button asked nothing.
    EXPECT_EQ(boxes.asked.size(), 1u);
    EXPECT_TRUE(quitCodes.empty());

    EXPECT_FALSE(PressKey(ok, WXK_ESCAPE));
    EXPECT_EQ(quitCodes, (std::vector<int>{0}));
    // The window goes later, from the event loop, so events are pumped until the pointer is
    // cleared.
    EXPECT_TRUE(test::PumpUntil([] { return GetLauncher() == nullptr; }));
}

TEST_F(AppGuiTest, ExitEndsTheProgramAndTheLauncherGoes)
{
    ASSERT_TRUE(CreateLauncher());
    Press(wxID_EXIT);
    EXPECT_EQ(quitCodes, (std::vector<int>{0}));
    EXPECT_TRUE(test::PumpUntil([] { return GetLauncher() == nullptr; }));
    EXPECT_EQ(SharedInstanceWindow, nullptr);
}

// The tool-window shells: made anew, shown without focus at a corner on a
// monitor, fixed width, hidden by the session's end.
TEST_F(AppGuiTest, ToolWindowsAreMadeShownMovedAndHidden)
{
    gControllerList->Create();
    ASSERT_NE(gControllerList->GetHwnd(), nullptr);
    EXPECT_EQ(gControllerList->GetHwnd()->GetLabel(), "Controllers & Chat");
    // The point 4000, 4000 is expected to lie off the monitors, so the window lands at 15, 15
    // instead. The height of 300 is kept and the width is 212.
    gControllerList->MoveResize(4000, 4000, 300);
    gControllerList->Show();
    ASSERT_TRUE(test::WaitUntilOnScreen(gControllerList->GetHwnd()));
    EXPECT_TRUE(gControllerList->IsVisible());
    // The window system may apply the geometry late, hence the wait. The comparison after it
    // prints the actual rectangle if the wait fails.
    EXPECT_TRUE(test::PumpUntil([] { return gControllerList->GetWindowRect() == wxRect(15, 15, 212, 300); }));
    EXPECT_EQ(gControllerList->GetWindowRect(), wxRect(15, 15, 212, 300));
    // A height of 0 keeps the current one: the window moves to 40, 50 and stays 300 high.
    gControllerList->MoveResize(40, 50, 0);
    EXPECT_EQ(gControllerList->GetWindowRect(), wxRect(40, 50, 212, 300));
    gControllerList->ToggleVisible();
    EXPECT_FALSE(gControllerList->IsVisible());
    wxWindow* first = gControllerList->GetHwnd();
    // Calling Create while a window already exists must again leave a window in place.
    gControllerList->Create();
    EXPECT_NE(gControllerList->GetHwnd(), nullptr);
    (void)first;
    gCommsPanel->Create();
    EXPECT_EQ(gCommsPanel->GetHwnd()->GetLabel(), "Communications");
    gSELCALPanel->Create();
    EXPECT_EQ(gSELCALPanel->GetDefaultWidth(), 148);
    // The bare name has to reach the PYM.ini that SetUp wrote to the temporary folder.
    EXPECT_TRUE(gAliasParser->LoadAliasFile("PYM.ini"));
    EXPECT_FALSE(gAliasParser->LoadAliasFile(""));
    EXPECT_FALSE(gAliasParser->LoadAliasFile("missing.txt"));
}

TEST(WindowHelpersTest, MonitorCheckAndMenuTitle)
{
    EXPECT_TRUE(IsPointOnMonitor(0, 0));
    // The check allows a margin of 15 pixels beyond the edge: -15 still counts as on the monitor
    // and -16 does not.
    EXPECT_TRUE(IsPointOnMonitor(-15, -15));
    EXPECT_FALSE(IsPointOnMonitor(-16, 100));
    EXPECT_FALSE(IsPointOnMonitor(100000, 100));

    wxMenu menu;
    menu.Append(wxID_ANY, "Track");
    InsertMenuTitle(menu, "AAL123");
    // One item plus the title and a separator placed above it make three.
    ASSERT_EQ(menu.GetMenuItemCount(), 3u);
    wxMenuItem* title = menu.FindItemByPosition(0);
    EXPECT_EQ(title->GetItemLabelText(), "AAL123");
    EXPECT_FALSE(title->IsEnabled());
    EXPECT_TRUE(menu.FindItemByPosition(1)->IsSeparator());
    EXPECT_TRUE(CreateBoldMenuFont().IsOk());
    EXPECT_EQ(CreateBoldMenuFont().GetWeight(), wxFONTWEIGHT_BOLD);
}

}  // namespace
