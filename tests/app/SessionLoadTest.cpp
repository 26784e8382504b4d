// Loading a session profile from the launcher with a real PYM.ini, position,
// alias and type files in a temporary data folder: the windows it opens, the
// failures it reports, closing with the prompts, and the launcher that comes
// back for the next profile.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <dlfcn.h>

#include <wx/app.h>
#include <wx/display.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/glcanvas.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include "app/AppShell.h"
#include "app/Launcher.h"
#include "app/SessionLoader.h"
#include "display/RadioHistory.h"
#include "display/PYMDisplay.h"
#include "display/PYMDisplayManager.h"
#include "display/ProgramState.h"
#include "model/PYMAircraftDB.h"
#include "model/PYMControllerDB.h"
#include "net/PYMNetworkManager.h"
#include "platform/DataFolder.h"
#include "platform/Registry.h"
#include "scope/PYMDisplayScope.h"
#include "scope/PYMSectorParser.h"
#include "settings/PYMProfile.h"
#include "tests/app/ChildProcess.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/HttpService.h"
#include "tests/support/OnScreen.h"
#include "tests/support/TestSupport.h"
#include "tools/PYMToolManagers.h"

namespace {

// Two displays, placed tool windows, the three files; no ":CP:Default", so
// the displays take the built-in default colours. "@WEB@" stands for the
// loopback web services.
const char* const kSettingsTemplate =
    "[:META]\r\nVersion=4\r\n"
    "[Default]\r\nCallsign=TEST\r\n"
    "[EDDF_APP]\r\nCallsign=EDDF_APP\r\nPOFFile=facility.pof\r\nAliasFile=aliases.txt\r\nShowTimestamps=0\r\n"
    "WebStatusHost=@WEB@\r\nWebVersionHost=@WEB@\r\n"
    "CommsPanelVisible=1\r\nCommsPanelLocX=700\r\nCommsPanelLocY=620\r\n"
    "ControllerListLocX=1250\r\nControllerListLocY=40\r\nControllerListHeight=320\r\n"
    "WeatherPanelVisible=0\r\nArrivalFields=EDDF\r\nDepartureFields=EDDF|EDDM\r\n"
    "StripBaySeparators0=ARR|DEP\r\nWxStations=EDDF|EDDM\r\n"
    "DisplayCount=2\r\n"
    "DisplayLocX1=10\r\nDisplayLocY1=10\r\nDisplayWidth1=760\r\nDisplayHeight1=520\r\n"
    "DisplayLocX2=790\r\nDisplayLocY2=420\r\nDisplayWidth2=450\r\nDisplayHeight2=340\r\nDisplayMode2=11\r\n"
    "ColorProfile2=Night\r\n"
    "[KSEA_TWR]\r\nCallsign=SEA_TWR\r\nPOFFile=missing.pof\r\nAliasFile=\r\nShowTimestamps=0\r\n"
    "WebStatusHost=@WEB@\r\nWebVersionHost=@WEB@\r\n"
    "DisplayLocX1=30\r\nDisplayLocY1=30\r\nDisplayWidth1=500\r\nDisplayHeight1=400\r\n";

const char* const kPositionFile =
    "; Langen\r\nLangen Radar:Langen:120.800:AR:R:EDDF:APP\r\nFrankfurt Tower:Frankfurt:119.900:TF:T:EDDF:TWR\r\n";
const char* const kAliasFile = ".hi Hello $callsign\r\n";
const char* const kTypeFile = "version=2024-01\tx\tx\t1\tJ\tM\t1\t1\tA\r\nA320\tAirbus\tA320\t2\tJ\tM\t1500\t2000\tF\r\n";

class SessionLoadTest : public testing::Test {
protected:
    void SetUp() override
    {
        auto started = test::HttpService::Start();
        ASSERT_TRUE(started) << started.error();
        web = std::move(started.value());
        settingsFile = kSettingsTemplate;
        for (size_t at = settingsFile.find("@WEB@"); at != std::string::npos; at = settingsFile.find("@WEB@"))
            settingsFile.replace(at, 5, web->BaseUrl());
        SetDataFolder(dir.path());
        platform::SetRegistryFileForTesting(dir.File("registry.ini"));
        dir.Write("PYM.ini", settingsFile);
        dir.Write("facility.pof", kPositionFile);
        dir.Write("aliases.txt", kAliasFile);
        dir.Write("aircraft_info.dat", kTypeFile);
        CreateManagers();
        ASSERT_TRUE(ReadSettingsFile());
        gProfile->SetBool("UseSounds", false);
        SetQuitHandler([this](int code) { quitCodes.push_back(code); });
        // Worker results wait in the manager until a test runs them.
        gNetworkManager->SetUiTaskPoster({});
    }

    void TearDown() override
    {
        // A download still held would keep the managers from ending.
        if (web != nullptr)
            web->Release("*");
        CloseLauncher();
        Launcher().loadProfile = nullptr;
        test::RunPendingEvents();
        DeleteManagers();
        test::RunPendingEvents();
        SetQuitHandler(nullptr);
        platform::SetRegistryFileForTesting("");
    }

    wxListBox* List() { return dynamic_cast<wxListBox*>(GetLauncher()->FindWindow(1002)); }

    // The launcher's OK button with the entry selected.
    void Load(const std::string& name)
    {
        ASSERT_NE(GetLauncher(), nullptr);
        ASSERT_TRUE(List()->SetStringSelection(name));
        wxCommandEvent event(wxEVT_BUTTON, wxID_OK);
        event.SetEventObject(GetLauncher());
        GetLauncher()->ProcessWindowEvent(event);
    }

    std::vector<std::string> RadioLines()
    {
        PYMDisplay* main = gDisplayManager->GetMainDisplay();
        return main != nullptr ? main->GetRadioHistory()->Lines() : std::vector<std::string>{};
    }

    // Runs frame ticks until the displays queued for closing are gone.
    void RunTicks(int count)
    {
        for (int i = 0; i < count; ++i)
            gDisplayManager->RunFrameTick();
        test::RunPendingEvents();
    }

    test::TempDir dir;
    test::ScriptedMessageBoxes boxes;
    std::vector<int> quitCodes;
    std::unique_ptr<test::HttpService> web;
    std::string settingsFile;
};

TEST_F(SessionLoadTest, LoadOpensTheDisplaysToolWindowsAndFilesOfTheProfile)
{
    ASSERT_TRUE(platform::WriteRegistryString("", "LastProfile", "EDDF_APP"));
    ASSERT_TRUE(CreateLauncher());
    EXPECT_EQ(List()->GetStringSelection(), "EDDF_APP");
    wxFrame* launcher = GetLauncher();
    Load("EDDF_APP");

    EXPECT_TRUE(boxes.asked.empty()) << boxes.asked.front().text;
    EXPECT_EQ(GetLauncher(), nullptr);
    EXPECT_FALSE(launcher->IsShown());
    ASSERT_EQ(gDisplayManager->GetDisplayCount(), 2);
    PYMDisplay* main = gDisplayManager->GetDisplayByNumber(1);
    PYMDisplay* second = gDisplayManager->GetDisplayByNumber(2);
    ASSERT_NE(main, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(gDisplayManager->GetMainDisplay(), main);
    EXPECT_EQ(SharedInstanceWindow, main->GetWindow());
    // A key or click that still reaches the launcher before it is deleted
    // (which the next events do) loads nothing again.
    wxCommandEvent again(wxEVT_BUTTON, wxID_OK);
    again.SetEventObject(launcher);
    launcher->ProcessWindowEvent(again);
    EXPECT_EQ(gDisplayManager->GetMainDisplay(), main);
    EXPECT_EQ(gDisplayManager->GetDisplayCount(), 2);
    ASSERT_TRUE(test::WaitUntilOnScreen(main->GetWindow()));
    ASSERT_TRUE(test::WaitUntilOnScreen(second->GetWindow()));
    EXPECT_TRUE(test::PumpUntil([&] {
        return main->GetWindow()->GetRect() == wxRect(10, 10, 760, 520) &&
               second->GetWindow()->GetRect() == wxRect(790, 420, 450, 340);
    }));
    // With every window on the screen, the keyboard is in the main display's
    // command line, not on its frame or another window.
    EXPECT_TRUE(test::PumpUntil([&] { return wxWindow::FindFocus() == main->GetCommandLine(); }));
    EXPECT_EQ(main->GetWindow()->GetTitle(), "[1] PYM 1.3.0 - \"EDDF_APP\" - Not connected - Filters Enabled");
    EXPECT_EQ(second->GetWindow()->GetTitle(), "[2] PYM 1.3.0 - \"EDDF_APP\" - Filters Enabled");
    EXPECT_EQ(main->GetWindow()->GetRect(), wxRect(10, 10, 760, 520));
    EXPECT_EQ(second->GetWindow()->GetRect(), wxRect(790, 420, 450, 340));
    EXPECT_EQ(second->GetScope()->GetRadarMode(), 11);
    EXPECT_TRUE(gDisplayManager->IsFrameTimerRunning());

    // The tool windows exist, placed and shown as the profile says.
    EXPECT_TRUE(gCommsPanel->IsVisible());
    EXPECT_TRUE(gControllerList->IsVisible()) << "visible by default";
    // A window manager maps the tool windows after the displays, and may
    // pass them through other places before they stand at their own.
    EXPECT_TRUE(test::PumpUntil([] {
        return gCommsPanel->GetWindowRect().GetTopLeft() == wxPoint(700, 620) &&
               gControllerList->GetWindowRect() == wxRect(1250, 40, 212, 320);
    }));
    EXPECT_EQ(gCommsPanel->GetWindowRect().GetTopLeft(), wxPoint(700, 620));
    EXPECT_EQ(gControllerList->GetWindowRect(), wxRect(1250, 40, 212, 320));
    EXPECT_FALSE(gWeatherPanel->IsVisible());
    EXPECT_FALSE(gAircraftList->IsVisible());
    EXPECT_NE(gWeatherPanel->GetHwnd(), nullptr);
    EXPECT_NE(gFlightStripBay->GetHwnd(), nullptr);
    EXPECT_NE(gSELCALPanel->GetHwnd(), nullptr);
    EXPECT_NE(gFlightPlanEditor->GetHwnd(), nullptr);
    EXPECT_EQ(gCommsPanel->GetHwnd()->GetParent(), main->GetWindow());
    // The weather stations and the list's airports come from the profile.
    EXPECT_EQ(gWeatherPanel->GetStations(), (std::vector<std::string>{"EDDF", "EDDM"}));
    EXPECT_EQ(gWeatherPanel->GetListLines().size(), 2u);
    EXPECT_TRUE(gAircraftList->IsArrivalField("EDDF"));
    EXPECT_FALSE(gAircraftList->IsArrivalField("EDDM"));
    EXPECT_TRUE(gAircraftList->IsDepartureField("EDDM"));

    EXPECT_EQ(gControllerDB->GetPositionEntries().size(), 2u);
    EXPECT_EQ(gAircraftDB->GetTypeTable().count("A320"), 1u);
    EXPECT_EQ(platform::ReadRegistryString("", "LastProfile"), "EDDF_APP");
    EXPECT_FALSE(gProfile->IsModified());
    EXPECT_EQ(RadioLines(), (std::vector<std::string>{"Performing version check...", "Loading network information..."}));
    EXPECT_TRUE(web->WaitForRequest("GET", test::HttpService::kVersionPath));
    EXPECT_TRUE(web->WaitForRequest("GET", test::HttpService::kStatusPath));
    // Their results reach the radio history on the interface thread.
    gNetworkManager->WaitForWorkers();
    gNetworkManager->RunPostedTasks();
    std::vector<std::string> lines = RadioLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Version check complete. You have the latest version."), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Network info loaded. 2 servers found."), lines.end());

    // Neither display has a colour profile in the file: both clear to the
    // default black, not white.
    for (PYMDisplay* display : {main, second}) {
        ASSERT_TRUE(display->MakeCurrent());
        glClear(GL_COLOR_BUFFER_BIT);
        glFinish();
        unsigned char pixel[3] = {255, 255, 255};
        glReadBuffer(GL_BACK);
        glReadPixels(20, 20, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, pixel);
        EXPECT_EQ(pixel[0] + pixel[1] + pixel[2], 0) << display->GetColorProfileName();
    }
}

// Window sizes that no window can have or use, from a damaged file, open the
// windows at their default sizes instead of ending the program in the X
// library or opening a strip with a menu bar; a display larger than the
// screen is no layout a user made, and opens at the screen's size, on it (a
// window 16384 pixels square took gigabytes and half a minute to show).
TEST_F(SessionLoadTest, WindowSizesNoWindowCanHaveOpenAsTheDefaults)
{
    const wxSize screen = wxDisplay(0u).GetGeometry().GetSize();
    ASSERT_EQ(wxDisplay::GetCount(), 1u);
    struct Row {
        const char* width;
        const char* height;
        wxSize expected;
        const char* note;
    };
    const Row rows[] = {
        {"2147483647", "40000", {640, 480}, "beyond any window"},
        {"1e9", "1e9", {640, 480}, "not wholly a number: atoi reads 1"},
        {"900px", "700.5", {640, 480}, "not wholly a number: atoi reads 900 and 700"},
        {"199", "199", {640, 480}, "too small to use"},
        {"16384", "16384", screen, "larger than the screen"},
        // As low as a display may be; the toolkit keeps the menu bar's width.
        {"260", "200", {260, 200}, "a small display"},
    };
    std::string file = "[:META]\r\nVersion=4\r\n";
    for (const Row& row : rows) {
        file += std::string("[") + row.note + "]\r\nCallsign=EDDF_APP\r\nDisplayCount=1\r\nShowTimestamps=0\r\n"
                "DisplayLocX1=10\r\nDisplayLocY1=10\r\nDisplayWidth1=" + row.width + "\r\nDisplayHeight1=" +
                row.height + "\r\nWeatherPanelVisible=1\r\nWeatherPanelLocX=700\r\nWeatherPanelLocY=40\r\n"
                "WeatherPanelHeight=2147483647\r\n";
    }
    dir.Write("PYM.ini", file);
    ASSERT_TRUE(ReadSettingsFile());
    ASSERT_TRUE(CreateLauncher());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        Load(row.note);
        PYMDisplay* main = gDisplayManager->GetMainDisplay();
        ASSERT_NE(main, nullptr);
        ASSERT_TRUE(test::WaitUntilOnScreen(main->GetWindow()));
        const wxRect expected(row.expected == screen ? wxPoint(0, 0) : wxPoint(10, 10), row.expected);
        EXPECT_TRUE(test::PumpUntil([&] { return main->GetWindow()->GetRect() == expected; }))
            << main->GetWindow()->GetRect().GetWidth() << "x" << main->GetWindow()->GetRect().GetHeight();
        ASSERT_TRUE(test::WaitUntilOnScreen(gWeatherPanel->GetHwnd()));
        // The frame's height counts once the window manager has told it, which
        // may come a while after the window is shown on a busy machine.
        EXPECT_TRUE(test::PumpUntil([] { return gWeatherPanel->GetWindowRect() == wxRect(700, 40, 212, 200); }))
            << gWeatherPanel->GetWindowRect().GetHeight();
        // File > Open Session Profile: the launcher again, for the next row.
        gDisplayManager->StopFrameTimer();
        main->OnMenuCommand(125);
        RunTicks(10);
        ASSERT_NE(GetLauncher(), nullptr);
    }
    EXPECT_TRUE(boxes.asked.empty()) << boxes.asked.front().text;
}

// The store's error text in an "Error" box owned by the launcher, which
// stays; missing files of a loaded profile are reported and the session opens.
TEST_F(SessionLoadTest, FailuresAreReportedAndOnlyAFailedProfileLoadKeepsTheLauncher)
{
    ASSERT_TRUE(CreateLauncher());
    wxFrame* launcher = GetLauncher();

    // The section went from the file after the list was filled.
    dir.Write("PYM.ini", settingsFile.substr(0, settingsFile.find("[KSEA_TWR]")));
    Load("KSEA_TWR");
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].text, "Specified profile not found in INI file!");
    EXPECT_EQ(boxes.asked[0].caption, "Error");
    EXPECT_EQ(boxes.asked[0].icon, MessageIcon::Error);
    EXPECT_EQ(boxes.asked[0].owner, static_cast<void*>(static_cast<wxWindow*>(launcher)));
    EXPECT_EQ(GetLauncher(), launcher);
    EXPECT_EQ(gDisplayManager->GetDisplayCount(), 0);

    dir.Write("PYM.ini", std::string("\x01 not a settings file\r\n"));
    Load("EDDF_APP");
    ASSERT_EQ(boxes.asked.size(), 2u);
    EXPECT_EQ(boxes.asked[1].text.substr(0, 47), "Could not read and/or parse PYM.ini\n\nLine 1 of ");
    EXPECT_EQ(GetLauncher(), launcher);

    // A named position file that is missing: reported, the session opens;
    // an empty alias file name is no error.
    dir.Write("PYM.ini", settingsFile);
    Load("KSEA_TWR");
    ASSERT_EQ(boxes.asked.size(), 3u);
    EXPECT_EQ(boxes.asked[2].text, "Error loading POF file!\n\n" + dir.File("missing.pof") + ": No such file or directory");
    EXPECT_EQ(boxes.asked[2].owner, nullptr);
    EXPECT_EQ(GetLauncher(), nullptr);
    EXPECT_EQ(gDisplayManager->GetDisplayCount(), 1);
    EXPECT_EQ(gDisplayManager->GetMainFrame()->GetRect(), wxRect(30, 30, 500, 400));
}

// A box of the load runs an event loop of its own for as long as the user
// reads it, and the toolkit deletes the windows waiting for deletion in it.
// The launcher, whose key or click is still being handled around the load,
// must outlive that handling: the toolkit goes on with the window once the
// handler returns, and a launcher deleted in the box's loop crashed the
// program there. Real input through the X server, as a user gives it.
TEST_F(SessionLoadTest, LauncherOutlivesTheKeyOrClickWhoseLoadShowsBoxes)
{
    // The sector file of the profile's display is missing.
    const std::string section = "[KSEA_TWR]\r\n";
    settingsFile.insert(settingsFile.find(section) + section.size(),
                        "DisplaySectorFile1=" + dir.File("missing.sct") + "\r\n");
    dir.Write("PYM.ini", settingsFile);
    ASSERT_TRUE(ReadSettingsFile());

    struct Row {
        const char* note;
        std::function<bool(wxFrame& launcher)> input;
    };
    const Row rows[] = {
        {"Enter in the list",
         [](wxFrame&) {
             return test::SendInput("search --onlyvisible --name '^ PYM 1.3.0$' windowfocus --sync key Return");
         }},
        {"a click on OK",
         [](wxFrame& launcher) {
             const wxPoint ok = launcher.FindWindow(wxID_OK)->GetScreenRect().GetPosition() + wxPoint(8, 8);
             return test::SendInput("mousemove " + std::to_string(ok.x) + " " + std::to_string(ok.y)) &&
                    test::SendInput("click 1");
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        if (GetLauncher() == nullptr) {
            ASSERT_TRUE(CreateLauncher());
        }
        wxWeakRef<wxFrame> launcher(GetLauncher());
        ASSERT_TRUE(List()->SetStringSelection("KSEA_TWR"));
        ASSERT_TRUE(test::WaitUntilOnScreen(launcher.get()));

        std::vector<std::string> texts;
        int boxesWithTheLauncherGoneOrShown = 0;
        SetMessageBoxHandler([&](const MessageBoxRequest& request) {
            texts.push_back(request.text);
            wxGUIEventLoop loop;
            test::When closed([] { return wxPendingDelete.IsEmpty(); }, [&] { loop.Exit(); }, [&] { loop.Exit(); });
            loop.Run();
            if (launcher == nullptr || launcher->IsShown())
                ++boxesWithTheLauncherGoneOrShown;
            return MessageAnswer::Ok;
        });
        ASSERT_TRUE(row.input(*launcher));
        // The session opens with both reports on the way, and the launcher goes.
        EXPECT_TRUE(test::PumpUntil([&] { return launcher == nullptr; }));
        SetMessageBoxHandler(nullptr);
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_NE(texts[0].find("Error opening sector file for reading"), std::string::npos) << texts[0];
        EXPECT_EQ(texts[1].substr(0, 25), "Error loading POF file!\n\n");
        EXPECT_EQ(boxesWithTheLauncherGoneOrShown, 0) << "the launcher is hidden while the boxes are up, and still there";
        ASSERT_NE(gDisplayManager->GetMainDisplay(), nullptr);
        EXPECT_EQ(gDisplayManager->GetDisplayCount(), 1);

        // "Open Session Profile" brings the launcher back for the next row.
        gDisplayManager->StopFrameTimer();
        gDisplayManager->GetMainDisplay()->OnMenuCommand(125);
        RunTicks(10);
    }
}

// The X window of the box captioned "Error" on the screen, or "" (a line
// each where there are more). Asked of the toolkit and the X server, not of
// a process: a timer that asks it is never so slow that the program's idle
// work starves.
std::string ErrorBoxOnScreen()
{
    std::string ids;
    for (wxWindow* window : wxTopLevelWindows) {
        auto* top = dynamic_cast<wxTopLevelWindow*>(window);
        if (top != nullptr && top->GetTitle() == "Error" && test::IsOnScreen(top))
            ids += (ids.empty() ? "" : "\n") + std::to_string(test::XWindowIdOf(window));
    }
    return ids;
}

// Whether that box is up and the window manager has made it the active window.
bool ErrorBoxHasTheKeyboard()
{
    const std::string box = ErrorBoxOnScreen();
    return !box.empty() && std::to_string(test::ActiveWindow()) == box;
}

// Whether the toolkit shows the button held down, as between the press of
// the key that presses it and the click.
bool HeldDown(wxWindow* button)
{
    constexpr unsigned kActive = 1;  // GTK_STATE_FLAG_ACTIVE
    static auto stateOf = reinterpret_cast<unsigned (*)(void*)>(dlsym(RTLD_DEFAULT, "gtk_widget_get_state_flags"));
    return stateOf != nullptr && (stateOf(button->GetHandle()) & kActive) != 0;
}

// A load that fails shows its box once, and the first Return closes it,
// however the load was asked for. The list's Enter comes to the launcher as a
// double-click too, after which the toolkit presses the default button: that
// loaded the profile again, whose box came up in place of the one the Return
// had closed. Real boxes and real input through the X server.
TEST_F(SessionLoadTest, TheFirstReturnClosesTheBoxOfALoadThatFailedHoweverItWasAsked)
{
    ASSERT_TRUE(CreateLauncher());
    wxFrame* launcher = GetLauncher();
    ASSERT_TRUE(test::WaitUntilOnScreen(launcher));
    wxWindow* ok = launcher->FindWindow(wxID_OK);
    ASSERT_NE(ok, nullptr);
    // From now on PYM.ini cannot be read: every load fails with a box.
    std::filesystem::remove(dir.File("PYM.ini"));
    std::filesystem::create_directory(dir.File("PYM.ini"));
    int loads = 0;
    Launcher().loadProfile = [&](wxWindow* from, const std::string& name) {
        ++loads;
        OpenSessionProfile(from, name);
    };

    auto clickAt = [](wxPoint at, const std::string& repeat) {
        return test::SendInput("mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) + " click " + repeat +
                               " 1");
    };
    struct Row {
        const char* note;
        std::function<bool()> input;
    };
    const Row rows[] = {
        {"Enter in the list",
         [] { return test::SendInput("search --onlyvisible --name '^ PYM 1.3.0$' windowfocus --sync key Return"); }},
        {"a click on OK", [&] { return clickAt(ok->GetScreenRect().GetPosition() + wxPoint(8, 8), ""); }},
        {"a double-click in the list",
         [&] {
             // The first entry, selected already.
             const wxPoint at(30, 8);
             EXPECT_EQ(List()->HitTest(at), 0);
             return clickAt(List()->ClientToScreen(at), "--repeat 2 --delay 80");
         }},
    };
    // The boxes after the first of a row.
    std::vector<std::string> later;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        loads = 0;
        later.clear();
        ASSERT_TRUE(List()->SetStringSelection("Default"));
        InstallWxMessageBoxes();
        // One Return once the box has the keyboard; a box after it is only noted.
        auto oneReturn = [&] {
            SetMessageBoxHandler([&](const MessageBoxRequest& request) {
                later.push_back(request.text);
                return MessageAnswer::Ok;
            });
            EXPECT_TRUE(test::SendInput("key Return"));
        };
        // Asked only once a load has begun.
        test::When boxUp([&] { return loads > 0 && ErrorBoxHasTheKeyboard(); }, oneReturn, oneReturn);
        ASSERT_TRUE(row.input());
        EXPECT_TRUE(boxUp.Held()) << "the box came and took the keyboard";
        // A press of the default button that the toolkit began goes on for a
        // moment, and loads once it ends.
        EXPECT_TRUE(test::PumpUntil([&] { return !HeldDown(ok); }));
        EXPECT_EQ(loads, 1);
        EXPECT_TRUE(later.empty()) << later.front();
        EXPECT_EQ(ErrorBoxOnScreen(), "");
        EXPECT_EQ(GetLauncher(), launcher);
        EXPECT_TRUE(test::PumpUntil([&] { return ok->IsEnabled(); })) << "OK loads again";
    }
}

TEST_F(SessionLoadTest, MissingAliasFileIsReportedWithoutOwner)
{
    std::filesystem::remove(dir.File("aliases.txt"));
    ASSERT_TRUE(CreateLauncher());
    Load("EDDF_APP");
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].text, "Error loading alias file!\n\n" + dir.File("aliases.txt") + ": No such file or directory");
    EXPECT_EQ(boxes.asked[0].caption, "Error");
    EXPECT_EQ(boxes.asked[0].owner, nullptr);
    EXPECT_EQ(gDisplayManager->GetDisplayCount(), 2);
}

// The main display loads its sector before it has a radio history: a report
// that cannot be written is said there all the same, once the history
// exists, and the earlier load's report stays as it was.
TEST_F(SessionLoadTest, ASectorReportThatCannotBeWrittenAtTheLoadIsSaid)
{
    std::filesystem::copy_file(test::FixturePath("scope/fixtures/basic.sct"), dir.File("basic.sct"));
    const std::string section = "[KSEA_TWR]\r\n";
    settingsFile.insert(settingsFile.find(section) + section.size(),
                        "DisplaySectorFile1=" + dir.File("basic.sct") + "\r\n");
    dir.Write("PYM.ini", settingsFile);
    ASSERT_TRUE(ReadSettingsFile());
    dir.Write("PYM_sector_parse_results.txt", "an earlier load's report");
    ASSERT_EQ(chmod(SectorReportPath().c_str(), 0444), 0);
    ASSERT_TRUE(CreateLauncher());
    Load("KSEA_TWR");
    ASSERT_NE(gDisplayManager->GetMainDisplay(), nullptr);
    const std::vector<std::string> lines = RadioLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(),
              "Error: Error writing the sector file report. Cannot write " + SectorReportPath() + ": Permission denied");
    EXPECT_EQ(dir.Read("PYM_sector_parse_results.txt"), "an earlier load's report");
}

// Closing the main display asks about the changed profile, saves the layout
// of the open windows when told to, and ends the program.
TEST_F(SessionLoadTest, ClosingAsksAndWritesTheProfileWhenTold)
{
    ASSERT_TRUE(CreateLauncher());
    Load("EDDF_APP");
    ASSERT_EQ(gDisplayManager->GetDisplayCount(), 2);
    wxFrame* second = gDisplayManager->GetDisplayByNumber(2)->GetWindow();
    ASSERT_TRUE(test::WaitUntilOnScreen(second));
    second->Move(820, 400);
    EXPECT_TRUE(test::PumpUntil([&] { return second->GetPosition() == wxPoint(820, 400); }));

    gDisplayManager->StopFrameTimer();
    gProfile->SetModified(true);
    boxes.answers = {MessageAnswer::Cancel};
    gDisplayManager->GetMainFrame()->Close();
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].caption, "Save Profile");
    EXPECT_TRUE(quitCodes.empty());
    EXPECT_EQ(dir.Read("PYM.ini"), settingsFile) << "nothing written after Cancel";

    boxes.answers = {MessageAnswer::Yes};
    gDisplayManager->GetMainFrame()->Close();
    EXPECT_EQ(quitCodes, (std::vector<int>{0}));
    std::string saved = dir.Read("PYM.ini");
    EXPECT_NE(saved.find("DisplayCount=2\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("DisplayLocX2=820\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("DisplayLocY2=400\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("CommsPanelVisible=1\r\n"), std::string::npos) << saved;
    RunTicks(10);
    EXPECT_EQ(gDisplayManager->GetDisplayCount(), 0);
    EXPECT_EQ(SharedInstanceWindow, nullptr);
}

// The strip bay's separators are saved with the profile, each column in its
// own key from the foot up, and come back at the next load; the aircraft
// strips do not.
TEST_F(SessionLoadTest, StripSeparatorsSurviveSavingAndTheNextLoad)
{
    ASSERT_TRUE(CreateLauncher());
    Load("EDDF_APP");
    gDisplayManager->StopFrameTimer();
    EXPECT_EQ(gFlightStripBay->GetSeparatorTexts(0), (std::vector<std::string>{"ARR", "DEP"}));
    EXPECT_FALSE(gProfile->IsModified()) << "restoring separators leaves the profile unchanged";
    gFlightStripBay->AddStrip("BAW1");
    gFlightStripBay->AddSeparator("Hold|Stack", 0);
    gFlightStripBay->AddSeparator(" North  bound ", 1);
    EXPECT_TRUE(gProfile->IsModified());

    boxes.answers = {MessageAnswer::Yes};
    gDisplayManager->GetMainDisplay()->OnMenuCommand(125);
    std::string saved = dir.Read("PYM.ini");
    EXPECT_NE(saved.find("StripBaySeparators0=ARR|DEP|Hold|Stack\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("StripBaySeparators1= North  bound \r\n"), std::string::npos) << saved;
    RunTicks(10);
    ASSERT_NE(GetLauncher(), nullptr);

    Load("EDDF_APP");
    gDisplayManager->StopFrameTimer();
    EXPECT_EQ(gFlightStripBay->GetSeparatorTexts(0), (std::vector<std::string>{"ARR", "DEP", "Hold", "Stack"}));
    EXPECT_EQ(gFlightStripBay->GetSeparatorTexts(1), (std::vector<std::string>{" North  bound "}));
    EXPECT_FALSE(gFlightStripBay->HasStrip("BAW1"));
    EXPECT_FALSE(gProfile->IsModified());
}

// "Open Session Profile" closes the session and brings the launcher back,
// with the last profile selected; the next load runs in the same process and
// starts the workers again only while no server list has been loaded.
TEST_F(SessionLoadTest, OpenSessionProfileReopensTheLauncherForTheNextLoad)
{
    // The first download is still running at the second load.
    ASSERT_TRUE(web->Hold(test::HttpService::kStatusPath));
    ASSERT_TRUE(CreateLauncher());
    Load("EDDF_APP");
    ASSERT_NE(gDisplayManager->GetMainDisplay(), nullptr);
    ASSERT_TRUE(web->WaitForRequest("GET", test::HttpService::kVersionPath));
    gDisplayManager->StopFrameTimer();
    gDisplayManager->GetMainDisplay()->OnMenuCommand(125);
    EXPECT_TRUE(boxes.asked.empty());
    EXPECT_TRUE(quitCodes.empty());
    ASSERT_NE(GetLauncher(), nullptr);
    EXPECT_TRUE(GetLauncher()->IsShown());
    EXPECT_EQ(SharedInstanceWindow, GetLauncher());
    EXPECT_FALSE(ReopenLauncher);
    EXPECT_EQ(List()->GetStringSelection(), "EDDF_APP");
    EXPECT_FALSE(gCommsPanel->IsVisible());
    RunTicks(10);
    EXPECT_EQ(gDisplayManager->GetDisplayCount(), 0);
    EXPECT_EQ(SharedInstanceWindow, GetLauncher());

    ASSERT_FALSE(gNetworkManager->IsServerListLoaded());
    Load("KSEA_TWR");
    ASSERT_EQ(gDisplayManager->GetDisplayCount(), 1);
    EXPECT_EQ(gDisplayManager->GetDisplayNumber(gDisplayManager->GetMainDisplay()), 1);
    EXPECT_EQ(gDisplayManager->GetMainFrame()->GetTitle(),
              "[1] PYM 1.3.0 - \"KSEA_TWR\" - Not connected - Filters Enabled");
    EXPECT_EQ(RadioLines(), (std::vector<std::string>{"Performing version check...", "Loading network information..."}));
    EXPECT_TRUE(web->WaitForRequest("GET", test::HttpService::kVersionPath)) << "a second check";
    EXPECT_EQ(platform::ReadRegistryString("", "LastProfile"), "KSEA_TWR");

    // Once the downloads have finished, a later load starts neither.
    ASSERT_TRUE(web->Release(test::HttpService::kStatusPath));
    gNetworkManager->WaitForWorkers();
    ASSERT_TRUE(gNetworkManager->IsServerListLoaded());
    boxes.asked.clear();
    gDisplayManager->StopFrameTimer();
    gDisplayManager->GetMainDisplay()->OnMenuCommand(125);
    RunTicks(10);
    EXPECT_EQ(List()->GetStringSelection(), "KSEA_TWR");
    Load("EDDF_APP");
    ASSERT_EQ(gDisplayManager->GetDisplayCount(), 2);
    EXPECT_TRUE(RadioLines().empty());
    EXPECT_FALSE(web->WaitForRequest("GET", test::HttpService::kVersionPath, std::chrono::milliseconds(300)));
}

TEST(MessageDialogTest, StyleAndTextOfTheRealBoxes)
{
    MessageBoxRequest question{"Delete?", "Confirm Delete", MessageButtons::YesNo, MessageIcon::Question, nullptr};
    question.defaultAnswer = MessageAnswer::No;
    EXPECT_EQ(MessageDialogStyle(question), wxYES_NO | wxICON_QUESTION | wxNO_DEFAULT);
    MessageBoxRequest save{"Save?", "Save Profile", MessageButtons::YesNoCancel, MessageIcon::Warning, nullptr};
    EXPECT_EQ(MessageDialogStyle(save), wxYES_NO | wxCANCEL | wxICON_WARNING);
    save.defaultAnswer = MessageAnswer::Cancel;
    EXPECT_EQ(MessageDialogStyle(save), wxYES_NO | wxCANCEL | wxICON_WARNING | wxCANCEL_DEFAULT);
    EXPECT_EQ(MessageDialogStyle({"x", "Error", MessageButtons::Ok, MessageIcon::Error, nullptr}), wxOK | wxICON_ERROR);

    struct Row {
        const char* text;
        const char* expected;
        const char* note;
    } rows[] = {
        {"Pymaris\r\n\r\nVersion: 1.3.0", "Pymaris\n\nVersion: 1.3.0", "Windows line ends"},
        {"one\ntwo", "one\ntwo", "plain line ends stay"},
        {"a\rb\r", "a\rb\r", "a lone CR stays"},
        {"end\r\n", "end\n", "at the end"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        EXPECT_EQ(MessageDialogText(row.text), row.expected);
    }
}

}  // namespace
