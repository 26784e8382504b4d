// The whole way in: a session loaded through the launcher, File > Connect...
// with the dialog filled from the profile (the password from the secret
// store), the login to the loopback server through the loopback web
// services, and the radio history showing the connection's lines and the
// radio text that the server relays, each kind in its colour. Pictures of
// the dialog and of the connected display are left in the build folder for
// a person to look at; it runs alone so that no other window covers them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include "app/AppShell.h"
#include "app/Launcher.h"
#include "display/PYMDisplay.h"
#include "display/PYMDisplayManager.h"
#include "display/RadioHistory.h"
#include "display/dialogs/ConnectDialog.h"
#include "net/PYMNetworkManager.h"
#include "platform/DataFolder.h"
#include "platform/Registry.h"
#include "platform/SecretStore.h"
#include "resources/Resources.h"
#include "settings/PYMProfile.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/HttpService.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr const char* kToken = "tok-en.1234567.signature";

void Picture(const std::string& name)
{
    std::filesystem::path picture = std::filesystem::path(PYM_BUILD_DIR) / name;
    std::filesystem::remove(picture);
    std::string command = "import -window root '" + picture.string() + "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_TRUE(std::filesystem::exists(picture));
}

bool HasLineEnding(const std::vector<std::string>& lines, const std::string& end)
{
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.size() >= end.size() && line.compare(line.size() - end.size(), end.size(), end) == 0;
    });
}

TEST(ConnectScreenshotTest, ConnectDialogLogsInAndTheRadioHistoryShowsIt)
{
    test::HttpService::Options webOptions;
    webOptions.host = "127.3.0.1";
    webOptions.tls = true;
    webOptions.token = kToken;
    auto web = test::HttpService::Start(webOptions);
    ASSERT_TRUE(web) << web.error();
    test::PeerProcess::Options peerOptions;
    peerOptions.host = webOptions.host;
    peerOptions.password = kToken;
    auto peer = test::PeerProcess::Start(peerOptions);
    ASSERT_TRUE(peer) << peer.error();
    std::string base = web.value()->BaseUrl();

    test::TempDir dir;
    SetDataFolder(dir.path());
    platform::SetRegistryFileForTesting(dir.File("registry.ini"));
    platform::MemorySecretStore secrets;
    platform::SetSecretStore(&secrets);
    ASSERT_FALSE(secrets.Store("profile:eddf_app", "secret"));
    // The user's own server file names the loopback server.
    dir.Write("myservers.txt", peerOptions.host + " TEST-PEER\r\n");
    dir.Write("PYM.ini",
              "[:META]\r\nVersion=4\r\n[Default]\r\nCallsign=TEST\r\n"
              "[EDDF_APP]\r\nCallsign=EDDF_APP\r\nRealName=Jane Doe\r\nCID=1234567\r\nRating=5\r\nFacility=5\r\n"
              "Server=TEST-PEER\r\nUseSounds=0\r\nControllerListVisible=0\r\n"
              "WebStatusHost=" + base + "\r\nWebVersionHost=" + base + "\r\nWebAuthHost=" + base +
                  "\r\nWebLocatorHost=" + base + "\r\nWebCAFile=" + web.value()->CaFile() + "\r\n"
              "DisplayCount=1\r\nDisplayLocX1=10\r\nDisplayLocY1=10\r\nDisplayWidth1=900\r\nDisplayHeight1=600\r\n");
    ASSERT_TRUE(platform::WriteRegistryString("", "LastProfile", "EDDF_APP"));
    test::ScriptedMessageBoxes boxes;
    CreateManagers();
    ASSERT_TRUE(ReadSettingsFile());
    gNetworkManager->SetServerPort(static_cast<uint16_t>(peer.value()->port()));
    ASSERT_TRUE(CreateLauncher());
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    ok.SetEventObject(GetLauncher());
    GetLauncher()->ProcessWindowEvent(ok);
    PYMDisplay* main = gDisplayManager->GetMainDisplay();
    ASSERT_NE(main, nullptr);
    PYMDisplayRadioHistory* history = main->GetRadioHistory();
    gNetworkManager->WaitForWorkers();
    ASSERT_TRUE(test::PumpUntil([&] { return gNetworkManager->IsServerListLoaded(); }));

    // File > Connect...: the dialog shows the stored entries; Connect logs in.
    bool dialogSeen = false;
    main->GetWindow()->CallAfter([&] {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<ConnectDialog*>(window);
            if (dialog == nullptr || !dialog->IsModal())
                continue;
            dialogSeen = true;
            test::PumpUntil([&] { return dialog->GetConnectButton()->IsEnabled(); });
            EXPECT_EQ(dialog->FieldOf(ConnectField::Callsign)->GetValue(), "EDDF_APP");
            EXPECT_EQ(dialog->FieldOf(ConnectField::Password)->GetValue(), "secret");
            EXPECT_EQ(dialog->GetServerList()->GetStringSelection(), "TEST-PEER");
            test::Pump(std::chrono::milliseconds(300));
            Picture("connect-dialog-screenshot.png");
            wxCommandEvent click(wxEVT_BUTTON, dialog->GetConnectButton()->GetId());
            click.SetEventObject(dialog->GetConnectButton());
            dialog->GetConnectButton()->GetEventHandler()->ProcessEvent(click);
        }
    });
    wxCommandEvent connect(wxEVT_MENU, MenuIdOfCommand(106));
    main->GetWindow()->GetEventHandler()->ProcessEvent(connect);
    EXPECT_TRUE(dialogSeen);
    EXPECT_TRUE(boxes.asked.empty());

    // The frame ticks run the network: the login, then the relayed texts.
    auto loggedIn = [&] {
        auto events = peer.value()->Events();
        return std::find(events.begin(), events.end(), "LOGIN 1 EDDF_APP") != events.end();
    };
    ASSERT_TRUE(test::PumpUntil(loggedIn, std::chrono::seconds(10))) << ::testing::PrintToString(peer.value()->Events());
    const int conn = 1;
    ASSERT_TRUE(test::PumpUntil([&] { return HasLineEnding(history->Lines(), "Connected."); },
                                std::chrono::seconds(10)))
        << ::testing::PrintToString(history->Lines());
    EXPECT_TRUE(HasLineEnding(history->Lines(), "Connecting to network..."));
    peer.value()->Send(conn, "#TMDLH123:@21500:DLH123 mayday, engine fire");
    peer.value()->Send(conn, "#TMEDDF_CTR:@49999:EDDF_APP, release DLH4AB when ready");
    peer.value()->Send(conn, "#TMSUP1:*:Server restart at 2200z");
    ASSERT_TRUE(test::PumpUntil([&] { return HasLineEnding(history->Lines(), "Server restart at 2200z"); }));
    EXPECT_TRUE(HasLineEnding(history->Lines(), "[GUARD] DLH123: DLH123 mayday, engine fire"));
    EXPECT_TRUE(HasLineEnding(history->Lines(), "[ATC] EDDF_CTR: EDDF_APP, release DLH4AB when ready"));
    main->SetCommandLineText(".qd 45");
    test::Pump(std::chrono::milliseconds(700));
    Picture("connect-screenshot.png");

    gNetworkManager->Disconnect();
    DeleteManagers();
    test::Pump(std::chrono::milliseconds(30));
    platform::SetSecretStore(nullptr);
    platform::SetRegistryFileForTesting("");
}

}  // namespace
