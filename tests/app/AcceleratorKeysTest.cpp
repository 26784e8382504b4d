// The accelerator keys in the running program (managers, launcher and a
// session loaded through it), typed with the real keyboard (xdotool) into
// whichever window has the focus: every key of a table of cases reaches its
// action from the main display, from a tool window and from a chat window;
// while only the launcher is open the keys do nothing. The display menu
// keeps its ticks (tool windows included), grey states and colour-profile
// submenu current, and its Help items open the browser or say that none
// started. A picture of the session is left in the
// build folder; it runs alone so that no other window takes the focus.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "app/Launcher.h"
#include "display/PYMDisplay.h"
#include "display/PYMDisplayManager.h"
#include "display/RadioHistory.h"
#include "display/SessionSeams.h"
#include "display/WindowActions.h"
#include "model/PYMAircraftDB.h"
#include "platform/Registry.h"
#include "platform/SecretStore.h"
#include "platform/Text.h"
#include "resources/Resources.h"
#include "scope/PYMDisplayScope.h"
#include "scope/targets/PYMTargetManager.h"
#include "settings/PYMProfile.h"
#include "tests/app/ChildProcess.h"
#include "tests/app/SessionTestSupport.h"
#include "tests/app/SessionWindowsSupport.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/OnScreen.h"
#include "tests/support/MenuLines.h"
#include "tools/PYMToolWindow.h"
#include "tests/support/ScreenPictures.h"
#include "tests/support/SectorFixture.h"
#include "tests/support/TestSupport.h"
#include "tools/ChatConversation.h"
#include "tools/ChatView.h"
#include "tools/PYMChatWindow.h"
#include "tools/PYMToolManagers.h"

namespace {


// Closes the modal dialog that opens, keeping its title: the keys run their
// commands from the event loop, so the dialog's own loop runs this timer.
class ModalCloser final : public wxTimer {
public:
    ModalCloser() { Start(20); }
    void Notify() override
    {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = wxDynamicCast(window, wxDialog);
            if (dialog == nullptr || !dialog->IsModal())
                continue;
            title = platform::ToCp1252(dialog->GetTitle());
            dialog->EndModal(wxID_CANCEL);
        }
    }
    std::string title;
};

// One key of the table: what is made ready before it, and what shows that
// its command arrived: asked until it holds, so it must not change anything;
// with settle, asked once, after the keys' handlers have run.
struct KeyCase {
    std::string keys;
    int command;
    std::function<void()> prepare;
    std::function<bool()> done;
    bool settle = false;
};

class AcceleratorKeysTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::UseTestFolders(dir, secrets);
        ASSERT_TRUE(WriteSectorFixture(dir.File("terminal.sct2"), {100 * 1024}));
        std::string displays;
        for (int n : {1, 2}) {
            const std::string k = std::to_string(n);
            displays += "DisplaySectorFile" + k + "=" + dir.File("terminal.sct2") + "\r\nDisplayCenterLon" + k +
                        "=8.0\r\nDisplayCenterLat" + k + "=47.0\r\nDisplayZoom" + k + "=0.15\r\nDisplayToggles" + k +
                        "=" + std::to_string(0x8000 | 0x4000) + "\r\n";
        }
        dir.Write("PYM.ini",
                  "[:META]\r\nVersion=4\r\n[Default]\r\nCallsign=TEST\r\n"
                  "[EDDF_APP]\r\nCallsign=EDDF_APP\r\nRealName=Jane Doe\r\nCID=1234567\r\nRating=5\r\n"
                  "Facility=5\r\nUseSounds=0\r\nShowTimestamps=0\r\nSoundConflict=conflict.wav\r\n"
                  "ControllerListVisible=1\r\nControllerListLocX=700\r\nControllerListLocY=20\r\n"
                  "ChatLogVisible=0\r\nDisplayCount=2\r\n"
                  // No web service is reached: every host is a closed local port.
                  "WebStatusHost=https://127.0.0.1:9\r\nWebVersionHost=https://127.0.0.1:9\r\n"
                  "WebAuthHost=https://127.0.0.1:9\r\nWebLocatorHost=https://127.0.0.1:9\r\n"
                  "DisplayLocX1=10\r\nDisplayLocY1=10\r\nDisplayWidth1=660\r\nDisplayHeight1=500\r\n"
                  "DisplayLocX2=960\r\nDisplayLocY2=10\r\nDisplayWidth2=500\r\nDisplayHeight2=400\r\n" +
                      displays);
        ASSERT_TRUE(platform::WriteRegistryString("", "LastProfile", "EDDF_APP"));
        ASSERT_NO_FATAL_FAILURE(test::OpenLauncher());
        ASSERT_TRUE(test::WaitUntilOnScreen(GetLauncher()));
    }

    void TearDown() override { test::EndSession(); }

    void LoadSession()
    {
        main = test::LoadSessionFromLauncher();
        ASSERT_NE(main, nullptr);
        second = gDisplayManager->GetDisplayByNumber(2);
        ASSERT_NE(second, nullptr);
        gDisplayManager->StopFrameTimer();
        ASSERT_TRUE(test::WaitUntilOnScreen(main->GetWindow()));
        ASSERT_TRUE(test::PumpUntil([&] {
            return gControllerList->GetHwnd() != nullptr && test::IsOnScreen(gControllerList->GetHwnd());
        }));
    }

    // Gives the X focus to the window and the toolkit's focus to the control
    // in it; true once the program knows.
    // The control takes the keyboard in its window, and the user clicks the
    // window's title bar, which gives it the keyboard.
    bool Focus(wxWindow* control)
    {
        wxWindow* top = wxGetTopLevelParent(control);
        control->SetFocus();
        if (!test::WaitUntilOnScreen(top) || !test::PumpUntil([] { return PYMToolWindow::AllAtRest(); }))
            return false;
        test::ClickTitleBar(*top);
        return test::PumpUntil([&] {
            wxWindow* focus = wxWindow::FindFocus();
            return focus != nullptr && wxGetTopLevelParent(focus) == top;
        });
    }

    static wxWindow* ChatInput(const std::string& name)
    {
        ChatConversation* chat = gChatManager->FindWindow(name);
        auto* window = chat != nullptr ? dynamic_cast<PYMChatWindow*>(&chat->View()) : nullptr;
        return window != nullptr ? static_cast<wxWindow*>(window->GetInput()) : nullptr;
    }

    // The keys through the X server; their handlers have run when it returns.
    static void Keys(const std::string& keys) { EXPECT_TRUE(test::SendInput("key " + keys)) << keys; }

    bool MenuTick(int command) const
    {
        wxMenuItem* item = main->GetWindow()->GetMenuBar()->FindItem(MenuIdOfCommand(command));
        return item != nullptr && item->IsChecked();
    }

    GeoPoint MainCentre() const
    {
        GeoPoint centre = main->GetScope()->GetCenter();
        main->GetScope()->FromSceneCoords(centre);
        return centre;
    }

    // Two aircraft at one place, one of them tracked by me, meet anew: the
    // conflict alert is pending.
    void RaiseConflictAlert()
    {
        PositionReport report;
        report.latitude = 47.0;
        report.longitude = 8.0;
        report.altitude = 10000;
        report.groundSpeed = 300;
        report.heading = 90.0;
        report.squawk = 2345;
        gAircraftDB->OnPositionReport("B", report, false);
        gAircraftDB->OnPositionReport("A", report, false);
        gAircraftDB->OnTrackedBy("A", "EDDF_APP");
        report.altitude = 20000;
        gAircraftDB->OnPositionReport("A", report, false);
        report.altitude = 10000;
        gAircraftDB->OnPositionReport("A", report, false);
    }

    // The table of keys: each key of the accelerator table once.
    std::vector<KeyCase> Cases()
    {
        std::vector<KeyCase> cases;
        auto main = [this] { return this->main; };
        auto scope = [main] { return main()->GetScope(); };

        // Ctrl and a letter.
        cases.push_back({"ctrl+space", 40003, [main] { gDisplayManager->AddRadioMessage("DLH1", 121500, "mayday"); },
                         [main] { return !main()->GetRadioHistory()->IsFlashing(); }});
        cases.push_back({"ctrl+d", 40004,
                         [] {
                             if (!gDisplayManager->IsSeeAll())
                                 gDisplayManager->ToggleSeeAll();
                         },
                         [] { return !gDisplayManager->IsSeeAll(); }});
        auto filters = std::make_shared<bool>();
        cases.push_back({"ctrl+f", 40005, [scope, filters] { *filters = scope()->AreFiltersActive(); },
                         [scope, filters] { return scope()->AreFiltersActive() != *filters; }});
        auto quicklook = std::make_shared<bool>();
        cases.push_back({"ctrl+q", 40056, [scope, quicklook] { *quicklook = scope()->IsQuicklookOn(); },
                         [scope, quicklook] { return scope()->IsQuicklookOn() != *quicklook; }});
        // The rings have no getter: a toggle after the key tells (and turns them off again).
        cases.push_back(
            {"ctrl+r", 40006, [] {}, [scope] { return !scope()->GetTargetManager()->ToggleSeparationRings(); }, true});
        cases.push_back(
            {"ctrl+alt+f", 40069, [this] { modalTitle.clear(); }, [this] { return modalTitle == "Filters"; }});
        cases.push_back(
            {"ctrl+s", 40007, [] { gAircraftDB->SilenceAlert(); }, [] { return !gAircraftDB->IsAlertPending(); }});
        cases.push_back({"ctrl+g", 145, [scope] { scope()->CloseDiagramsDialog(); },
                         [scope] { return scope()->IsDiagramsDialogOpen(); }});
        auto history = std::make_shared<uint32_t>();
        cases.push_back(
            {"ctrl+t", 150,
             [scope, history] { *history = scope()->GetDisplayToggles() & DisplayToggles::RadioHistory; },
             [scope, history] { return (scope()->GetDisplayToggles() & DisplayToggles::RadioHistory) != *history; }});
        // Command prefixes into the main command line, replacing what was typed.
        const struct {
            const char* keys;
            int command;
            const char* prefix;
        } prefixes[] = {
            {"F1", 40008, ".QP "}, {"shift+F1", 40009, ".AN "}, {"F2", 40010, ".QD "},
            {"F3", 40011, ".QT "}, {"F4", 40012, ".QX "},       {"F5", 40013, ".QZ "},
            {"F6", 40014, ".SS "}, {"shift+F6", 40015, ".QU "}, {"ctrl+F6", 40053, ".QR "},
            {"F7", 40016, ".WX "}, {"shift+F7", 40017, ".OW "}, {"F8", 40018, ".QQ "},
            {"F9", 40019, ".QB "}, {"Insert", 40044, ".QS "},
        };
        for (const auto& row : prefixes) {
            const std::string prefix = row.prefix;
            cases.push_back({row.keys, row.command, [main] { main()->SetCommandLineText("typed"); },
                             [main, prefix] { return main()->GetCommandLineText() == prefix; }});
        }
        // Zoom of the last active display (the main display here).
        auto zoom = std::make_shared<double>();
        for (const auto& [keys, command, in] : std::vector<std::tuple<const char*, int, bool>>{
                 {"F11", 40020, true}, {"ctrl+F11", 40021, true}, {"F12", 40022, false}, {"ctrl+F12", 40023, false}}) {
            const bool zoomIn = in;
            cases.push_back(
                {keys, command, [scope, zoom] { *zoom = scope()->GetZoom(); },
                 [scope, zoom, zoomIn] { return zoomIn ? scope()->GetZoom() < *zoom : scope()->GetZoom() > *zoom; }});
        }
        // Bookmarks 1 to 9: saved with Ctrl+Alt, recalled with Ctrl, each also
        // with the keypad digit (NumLock on).
        for (int n = 1; n <= 9; ++n) {
            const std::string k = std::to_string(n);
            for (const std::string& digit : {k, "KP_" + k}) {
                cases.push_back({"ctrl+alt+" + digit, 40024 + 2 * (n - 1),
                                 [k] { gProfile->SetFloat("BookmarkLon" + k, 0.0f); },
                                 [k] { return gProfile->GetFloat("BookmarkLon" + k) != 0.0f; }});
                const double lon = 8.0 + 0.01 * n;
                const double lat = 47.0 - 0.01 * n;
                cases.push_back({"ctrl+" + digit, 40025 + 2 * (n - 1),
                                 [k, lon, lat, scope] {
                                     gProfile->SetFloat("BookmarkLon" + k, static_cast<float>(lon));
                                     gProfile->SetFloat("BookmarkLat" + k, static_cast<float>(lat));
                                     gProfile->SetFloat("BookmarkZoom" + k, 0.2f);
                                     scope()->SetZoom(0.15);
                                 },
                                 [lon, lat, scope] {
                                     GeoPoint centre = scope()->GetCenter();
                                     scope()->FromSceneCoords(centre);
                                     return std::abs(centre.x - lon) < 1e-4 && std::abs(centre.y - lat) < 1e-4;
                                 }});
            }
        }
        // Ctrl+0: back to the view before the last recall.
        for (const char* keys : {"ctrl+0", "ctrl+KP_0"}) {
            cases.push_back({keys, 40043,
                             [main, scope] {
                                 GeoPoint away{8.3, 47.3};
                                 scope()->ToSceneCoords(away);
                                 scope()->SetCenter(away);
                                 gProfile->SetFloat("BookmarkLon1", 8.01f);
                                 gProfile->SetFloat("BookmarkLat1", 46.99f);
                                 gProfile->SetFloat("BookmarkZoom1", 0.2f);
                                 main()->RecallBookmark(1);
                             },
                             [scope] {
                                 GeoPoint centre = scope()->GetCenter();
                                 scope()->FromSceneCoords(centre);
                                 return std::abs(centre.x - 8.3) < 1e-4 && std::abs(centre.y - 47.3) < 1e-4;
                             }});
        }
        // The tool windows: each flips, and its menu tick follows.
        const struct {
            const char* keys;
            int command;
            std::function<bool()> visible;
        } tools[] = {
            {"alt+1", 232, [] { return gFlightStripBay->IsVisible(); }},
            {"alt+2", 148, [] { return gControllerList->IsVisible(); }},
            {"alt+3", 147, [] { return gAircraftList->IsVisible(); }},
            {"alt+4", 146, [] { return gCommsPanel->IsVisible(); }},
            {"alt+5", 149, [] { return gWeatherPanel->IsVisible(); }},
            {"alt+6", 243, [] { return gSELCALPanel->IsVisible(); }},
            {"alt+7", 40063, [] { return gChatManager->IsIncomingLogVisible(); }},
        };
        for (const auto& tool : tools) {
            auto before = std::make_shared<bool>();
            const int command = tool.command;
            const std::function<bool()> visible = tool.visible;
            cases.push_back({tool.keys, command, [visible, before] { *before = visible(); },
                             [visible, before, main, command] {
                                 wxMenuItem* item =
                                     main()->GetWindow()->GetMenuBar()->FindItem(MenuIdOfCommand(command));
                                 return visible() != *before && item != nullptr && item->IsChecked() == visible();
                             }});
        }
        return cases;
    }

    test::TempDir dir;
    platform::MemorySecretStore secrets;
    test::ScriptedMessageBoxes boxes;
    PYMDisplay* main = nullptr;
    PYMDisplay* second = nullptr;
    // The title of the last modal dialog that a key opened.
    std::string modalTitle;
};

TEST_F(AcceleratorKeysTest, KeysDoNothingWhileOnlyTheLauncherIsOpen)
{
    ASSERT_TRUE(Focus(GetLauncher()));
    Keys("alt+2 ctrl+t F2 ctrl+alt+f");
    EXPECT_EQ(gDisplayManager->GetMainDisplay(), nullptr);
    EXPECT_EQ(gControllerList->GetHwnd(), nullptr);
    EXPECT_NE(GetLauncher(), nullptr) << "the launcher is still open";
    EXPECT_TRUE(boxes.asked.empty());

    // Once a session runs, the same keys work.
    ASSERT_NO_FATAL_FAILURE(LoadSession());
    ASSERT_TRUE(Focus(main->GetCommandLine()));
    const bool listShown = gControllerList->IsVisible();
    Keys("alt+2");
    EXPECT_TRUE(test::PumpUntil([&] { return gControllerList->IsVisible() != listShown; }));
}

TEST_F(AcceleratorKeysTest, EveryKeyReachesItsActionFromTheMainDisplayAToolWindowAndAChat)
{
    ASSERT_NO_FATAL_FAILURE(LoadSession());
    Keys("Num_Lock");
    gChatManager->OpenChatWindow("DLH2", "", false);
    ChatConversation* chat = gChatManager->FindWindow("DLH2");
    ASSERT_NE(chat, nullptr);
    chat->View().Move(700, 560);
    chat->View().Show();
    RaiseConflictAlert();
    ASSERT_TRUE(gAircraftDB->IsAlertPending());
    const std::vector<KeyCase> cases = Cases();
    EXPECT_EQ(cases.size(), 72u) << "every key of the table";

    const struct {
        const char* name;
        std::function<wxWindow*()> control;
    } sources[] = {
        {"main display", [&] { return static_cast<wxWindow*>(main->GetCommandLine()); }},
        {"controller list", [&] { return gControllerList->GetList(); }},
        {"chat window", [&] { return ChatInput("DLH2"); }},
    };
    for (const auto& source : sources) {
        for (const KeyCase& key : cases) {
            SCOPED_TRACE(std::string(source.name) + ": " + key.keys + " (" + std::to_string(key.command) + ")");
            // The source window is open and has the focus.
            if (!gControllerList->IsVisible())
                gControllerList->Show();
            ASSERT_TRUE(Focus(source.control()));
            if (key.command == 40007)
                RaiseConflictAlert();
            key.prepare();
            ModalCloser closer;
            Keys(key.keys);
            if (key.settle) {
                EXPECT_TRUE(key.done());
            } else {
                EXPECT_TRUE(test::PumpUntil([&] {
                    if (!closer.title.empty())
                        modalTitle = closer.title;
                    return key.done();
                }));
            }
            if (key.command == 145)
                main->GetScope()->CloseDiagramsDialog();
        }
    }
}

}  // namespace

namespace {

using Lines = std::vector<std::string>;

using test::MenuLines;

wxMenu& ColorProfileMenu(PYMDisplay& display)
{
    return *display.GetWindow()->GetMenuBar()->GetMenu(1)->FindItemByPosition(1)->GetSubMenu();
}

void Choose(PYMDisplay& display, int command)
{
    wxCommandEvent event(wxEVT_MENU, MenuIdOfCommand(command));
    display.GetWindow()->ProcessWindowEvent(event);
}

TEST_F(AcceleratorKeysTest, MenuKeepsTicksGreyStatesAndColourProfilesCurrent)
{
    ASSERT_NO_FATAL_FAILURE(LoadSession());
    // The tool window's tick follows it: Escape in the window hides it, the
    // menu item shows it again.
    EXPECT_TRUE(MenuTick(148));
    ASSERT_TRUE(Focus(gControllerList->GetList()));
    Keys("Escape");
    EXPECT_TRUE(test::PumpUntil([] { return !gControllerList->IsVisible(); }));
    EXPECT_FALSE(MenuTick(148));
    Choose(*main, 148);
    EXPECT_TRUE(gControllerList->IsVisible());
    EXPECT_TRUE(MenuTick(148));
    for (bool shown : {true, false}) {
        Choose(*main, 40063);
        EXPECT_EQ(gChatManager->IsIncomingLogVisible(), shown);
        EXPECT_EQ(MenuTick(40063), shown);
    }

    // A picture of the open Tools menu for a person to look at.
    ASSERT_TRUE(Focus(main->GetCommandLine()));
    {
        test::MenuWatch menus;
        Keys("alt+t");
        EXPECT_TRUE(test::PumpUntil([&] { return menus.IsOpen(); }));
        test::ScreenPicture(PYM_BUILD_DIR, "display-menu-tools.png");
        Keys("Escape");
        EXPECT_TRUE(test::PumpUntil([&] { return !menus.IsOpen(); }));
    }

    // Connect and Disconnect greyed by the connection; Disconnect without the prompt.
    wxMenuBar& bar = *main->GetWindow()->GetMenuBar();
    EXPECT_TRUE(bar.IsEnabled(MenuIdOfCommand(106)));
    EXPECT_FALSE(bar.IsEnabled(MenuIdOfCommand(107)));
    bool connected = true;
    Seams().isConnected = [&connected] { return connected; };
    Seams().disconnect = [&connected] { connected = false; };
    gDisplayManager->RefreshMenus();
    EXPECT_FALSE(bar.IsEnabled(MenuIdOfCommand(106)));
    EXPECT_TRUE(bar.IsEnabled(MenuIdOfCommand(107)));
    gProfile->SetBool("PromptDisconnect", false);
    Choose(*main, 107);
    EXPECT_FALSE(connected);
    for (const MessageBoxRequest& box : boxes.asked)
        EXPECT_NE(box.caption, "Confirm Disconnect") << "no prompt";
    gDisplayManager->RefreshMenus();
    EXPECT_TRUE(bar.IsEnabled(MenuIdOfCommand(106)));
    Seams() = SessionSeams{};

    // The colour profiles in byte order, this display's ticked; choosing one
    // switches the display, and its tick follows.
    gProfile->SetColor("Default", "ColorBackground", 0x000000);
    gProfile->SetColor("B&W", "ColorBackground", 0xFFFFFF);
    gProfile->SetColor("Night_Ops", "ColorBackground", 0x101010);
    gProfile->SetModified(true);
    EXPECT_EQ(MenuLines(ColorProfileMenu(*main)), (Lines{"B&W", "Default [x]", "Night_Ops", "-", "Modify Current..."}));
    EXPECT_EQ(platform::ToCp1252(bar.GetMenu(1)->FindItemByPosition(1)->GetItemLabel()), "Color &Profile");
    Choose(*main, 2000);
    EXPECT_EQ(main->GetColorProfileName(), "B&W");
    EXPECT_EQ(MenuLines(ColorProfileMenu(*main)), (Lines{"B&W [x]", "Default", "Night_Ops", "-", "Modify Current..."}));
    EXPECT_TRUE(gProfile->IsModified());
    EXPECT_EQ(MenuLines(ColorProfileMenu(*second))[1], "Default [x]") << "each display ticks its own";
    Choose(*second, 2002);
    EXPECT_EQ(second->GetColorProfileName(), "Night_Ops");

    // A thirty-first profile gets id 2030, which does nothing.
    for (int n = 0; n < 28; ++n)
        gProfile->SetColor("Z" + std::to_string(100 + n), "ColorBackground", 0);
    gProfile->SetModified(true);
    ASSERT_EQ(ColorProfileMenu(*main).GetMenuItemCount(), 33u);
    EXPECT_NE(ColorProfileMenu(*main).FindItem(2030), nullptr);
    Choose(*main, 2030);
    EXPECT_EQ(main->GetColorProfileName(), "B&W");
    Choose(*main, 2029);
    EXPECT_EQ(main->GetColorProfileName(), "Z126");

    // Help pages open in the browser; a line says when no browser starts.
    Lines opened;
    bool browserStarts = true;
    SetWebBrowserOpener([&](const std::string& address) {
        opened.push_back(address);
        return browserStarts;
    });
    for (int command : {181, 170, 117, 182, 171})
        Choose(*main, command);
    // The pages that ship beside the program; only the forum is on the web.
    ASSERT_NO_FATAL_FAILURE(test::ExpectHelpItemAddresses(opened));
    const size_t lines = main->GetRadioHistory()->Lines().size();
    browserStarts = false;
    Choose(*main, 181);
    ASSERT_EQ(main->GetRadioHistory()->Lines().size(), lines + 1);
    EXPECT_EQ(main->GetRadioHistory()->Lines().back(),
              "Error: No web browser could be started for " + opened[0] + ".");
    SetWebBrowserOpener(nullptr);
    boxes.asked.clear();
    Choose(*main, 118);
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].caption, "About PYM");
    EXPECT_EQ(boxes.asked[0].text.rfind("Pymaris\r\n\r\nVersion: 1.3.0", 0), 0u);
    EXPECT_NE(boxes.asked[0].text.find("Visit " + opened[2] + " for"), std::string::npos) << boxes.asked[0].text;
}

}  // namespace
