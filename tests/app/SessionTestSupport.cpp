/*
 * Drives a GUI session of the application inside a test process, against servers on the given
 * host. StartLoopbackNetwork fills the struct whose web half supplies settings text and a server
 * list. UseTestFolders must run before OpenLauncher, which reads settings and creates the global
 * managers that the later helpers dereference. LoadSessionFromLauncher then yields the display
 * that takes dialog and keyboard input, and EndSession tears the globals down.
 */
#include "tests/app/SessionTestSupport.h"

#include <cstdio>

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/glcanvas.h>

#include "app/AppShell.h"
#include "app/Launcher.h"
#include "display/PYMDisplay.h"
#include "display/PYMDisplayManager.h"
#include "display/dialogs/ConnectDialog.h"
#include "model/PYMAircraftDB.h"
#include "net/PYMNetworkManager.h"
#include "platform/DataFolder.h"
#include "platform/Registry.h"
#include "platform/SecretStore.h"
#include "resources/Resources.h"
#include "tests/display/KeyInput.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/TestSupport.h"

namespace test {

// All four host settings get the same base URL, so one web service answers for each role. The web
// member must already be set.
std::string LoopbackNetwork::WebHostLines() const
{
    const std::string base = web->BaseUrl();
    return "WebStatusHost=" + base + "\r\nWebVersionHost=" + base + "\r\nWebAuthHost=" + base +
           "\r\nWebLocatorHost=" + base + "\r\nWebCAFile=" + web->CaFile() + "\r\n";
}

void LoopbackNetwork::WriteServerFile(const TempDir& dir) const
{
    dir.Write("myservers.txt", web->host() + " TEST-PEER\r\n");
}

// A failed ASSERT returns from this function only, so the caller has to check for a fatal failure
// itself. If the peer fails to start, network.web is already set while network.peer is left as it
// was.
void StartLoopbackNetwork(const std::string& host, LoopbackNetwork& network)
{
    HttpService::Options webOptions;
    webOptions.host = host;
    webOptions.tls = true;
    webOptions.token = kLoopbackToken;
    auto web = HttpService::Start(webOptions);
    ASSERT_TRUE(web) << web.error();
    network.web = std::move(web.value());
    PeerProcess::Options peerOptions;
    peerOptions.host = host;
    peerOptions.password = kLoopbackToken;
    auto peer = PeerProcess::Start(peerOptions);
    ASSERT_TRUE(peer) << peer.error();
    network.peer = std::move(peer.value());
}

// The store is handed over by address, so secrets must outlive the session until EndSession
// replaces it with null.
void UseTestFolders(const TempDir& dir, platform::MemorySecretStore& secrets)
{
    SetDataFolder(dir.path());
    platform::SetRegistryFileForTesting(dir.File("registry.ini"));
    platform::SetSecretStore(&secrets);
}

void OpenLauncher(const LoopbackNetwork* network)
{
    CreateManagers();
    ASSERT_TRUE(ReadSettingsFile());
    if (network != nullptr)
        gNetworkManager->SetServerPort(static_cast<uint16_t>(network->peer->port()));
    ASSERT_TRUE(CreateLauncher());
}

PYMDisplay* LoadSessionFromLauncher()
{
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    ok.SetEventObject(GetLauncher());
    GetLauncher()->ProcessWindowEvent(ok);
    return gDisplayManager->GetMainDisplay();
}

void AwaitServerList()
{
    gNetworkManager->WaitForWorkers();
    ASSERT_TRUE(PumpUntil([] { return gNetworkManager->IsServerListLoaded(); }));
}

// CallAfter queues the steps before the menu event is sent, because ProcessEvent does not return
// while the modal dialog is open. The lambda copies inDialog since it runs later, and an empty
// function is skipped.
void ConnectThroughDialog(PYMDisplay& display, const std::function<void(ConnectDialog&)>& inDialog)
{
    // The menu item opens the dialog modally: the steps run inside its loop.
    display.GetWindow()->CallAfter([inDialog] {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<ConnectDialog*>(window);
            if (dialog == nullptr || !dialog->IsModal())
                continue;
            PumpUntil([&] { return dialog->GetConnectButton()->IsEnabled(); });
            if (inDialog)
                inDialog(*dialog);
            Click(dialog->GetConnectButton());
        }
    });
    wxCommandEvent connect(wxEVT_MENU, MenuIdOfCommand(106));
    display.GetWindow()->GetEventHandler()->ProcessEvent(connect);
}

void EnterCommand(PYMDisplay& display, const std::string& line)
{
    wxWindow* canvas = display.GetGLWindow();
    Type(canvas, line);
    Press(canvas, WXK_RETURN, WXK_RETURN);
    Settle();
    EXPECT_EQ(display.GetCommandLineText(), "") << line;
}

void AddFlight(const std::string& callsign, double latitude, double longitude, const std::string& destination,
               const std::string& route, const std::string& remarks)
{
    PositionReport report;
    report.latitude = latitude;
    report.longitude = longitude;
    report.altitude = 9000;
    report.groundSpeed = 280;
    report.squawk = 1200;
    FlightPlan plan;
    plan.flightRules = 'I';
    plan.aircraftType = "B738/L";
    plan.departure = "EGLL";
    plan.destination = destination;
    plan.cruiseAltitude = "35000";
    plan.route = route;
    plan.remarks = remarks;
    // The plan arrives for a callsign that already has a position, and the same report is then
    // repeated after it.
    gAircraftDB->OnPositionReport(callsign, report, false);
    gAircraftDB->OnFlightPlan(callsign, plan);
    gAircraftDB->OnPositionReport(callsign, report, false);
}

void EndSession()
{
    // The managers may not exist if setup stopped early, so the null test lets teardown run
    // anyway.
    if (gNetworkManager != nullptr)
        gNetworkManager->Disconnect();
    DeleteManagers();
    RunPendingEvents();
    platform::SetSecretStore(nullptr);
    platform::SetRegistryFileForTesting("");
}

std::string PilotCallsign(int i)
{
    // Sixteen bytes hold any int: three letters, at most eleven characters and the terminator. 7
    // gives PIL0007, and 12345 widens to PIL12345.
    char callsign[16];
    std::snprintf(callsign, sizeof callsign, "PIL%04d", i);
    return callsign;
}

std::string HexBytes(const std::string& bytes)
{
    static const char* const kDigits = "0123456789abcdef";
    std::string hex;
    // Reading each byte as unsigned keeps values above 127 from becoming negative indexes. Byte
    // 175 splits into 10 and 15, giving "af".
    for (unsigned char c : bytes) {
        hex.push_back(kDigits[c >> 4]);
        hex.push_back(kDigits[c & 15]);
    }
    return hex;
}

}  // namespace test
