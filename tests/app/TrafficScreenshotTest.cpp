// Traffic on the scope the whole way in: a session loaded through the
// launcher with a generated sector, File > Connect... to the loopback server,
// which then relays 500 pilots' reports, six each, so that every target has a
// trail. With the real pointer (xdotool) a click selects a target and a drag
// moves another one's tag. Pictures of the scope in the Simple and the PSR
// modes are left in the build folder for a person to look at, and their
// pixels are checked where the symbols, trails and data blocks must be. It
// runs alone so that no other window covers the display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/glcanvas.h>
#include <wx/image.h>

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
#include "scope/PYMDisplayScope.h"
#include "scope/targets/PYMTargetManager.h"
#include "settings/PYMProfile.h"
#include "tests/app/SessionTestSupport.h"
#include "tests/display/DisplayFrames.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/HttpService.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/ScreenPictures.h"
#include "tests/support/SectorFixture.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr const char* kToken = test::kLoopbackToken;
constexpr int kPilots = 500;
constexpr int kColumns = 20;

// Distinct colours, so that the pictures can be read pixel by pixel.
using test::ColourRef;
using test::CountIn;
using test::Rgb;
constexpr Rgb kSymbol{255, 255, 255};
constexpr Rgb kTrail{128, 128, 128};
constexpr Rgb kTag{255, 255, 0};
constexpr Rgb kSelected{255, 0, 255};
constexpr Rgb kPrimary{255, 128, 0};


std::string Callsign(int i) { return test::PilotCallsign(i); }
std::string Hex(const std::string& bytes) { return test::HexBytes(bytes); }

// One pilot's report on a 20 by 25 grid around the sector's centre, each
// round a little further east.
constexpr double kColumnStep = 0.5;
constexpr double kRowStep = 0.18;

double LongitudeOf(int i, int round)
{
    return kSectorFixtureCentreLongitude + ((i % kColumns) - (kColumns - 1) / 2.0) * kColumnStep - 0.1 + round * 0.03;
}

std::string Report(int i, int round)
{
    int rows = kPilots / kColumns;
    double latitude = kSectorFixtureCentreLatitude + ((i / kColumns) - (rows - 1) / 2.0) * kRowStep;
    char line[128];
    std::snprintf(line, sizeof line, "@N:%s:%04d:1:%.6f:%.6f:%d:%d:0:0", Callsign(i).c_str(), 2000 + i, latitude,
                  LongitudeOf(i, round), 4000 + (i % 30) * 1000, 250);
    return line;
}

std::string Reports(int round)
{
    std::string bytes;
    for (int i = 0; i < kPilots; ++i)
        bytes += Report(i, round) + "\r\n";
    return bytes;
}

wxImage Picture(const std::string& name)
{
    wxImage image = test::ScreenPicture(PYM_BUILD_DIR, name);
    EXPECT_TRUE(image.IsOk()) << name;
    return image;
}

class TrafficScreenshotTest : public ::testing::Test {
protected:
    // Whatever the test reached, the session ends, so that the program can.
    void TearDown() override
    {
        if (gNetworkManager != nullptr)
            gNetworkManager->Disconnect();
        DeleteManagers();
        test::RunPendingEvents();
        platform::SetSecretStore(nullptr);
        platform::SetRegistryFileForTesting("");
    }

    // The screen point of a client pixel of the display's GL window.
    wxPoint Screen(int x, int y) const { return display->GetGLWindow()->ClientToScreen(wxPoint(x, y)); }
    // The target's pixel on the screen.
    wxPoint ScreenOfTarget(const std::string& callsign) const
    {
        PYMDisplayScope* scope = display->GetScope();
        GeoPoint origin = scope->GetSceneOrigin();
        GeoPoint position = gAircraftDB->FindAircraft(callsign)->GetPosition(origin.x, origin.y);
        WindowPoint p = scope->WorldToWindowTopDown(position.x, position.y);
        return Screen(p.x, p.y);
    }
    // A screen box of the target's tag (the rectangle is in pixels with y up).
    wxRect ScreenOfTag(const std::string& callsign) const
    {
        TagRect rect = display->GetScope()->GetTargetManager()->GetTagRect(callsign);
        int height = display->GetScope()->GetViewportSize().height;
        wxPoint topLeft = Screen(rect.left, height - rect.top);
        return wxRect(topLeft.x, topLeft.y, rect.right - rect.left + 1, rect.top - rect.bottom + 1);
    }
    void MouseTo(wxPoint at) { EXPECT_TRUE(test::SendInput("mousemove " + std::to_string(at.x) + " " + std::to_string(at.y))); }
    // A frame of what the test did so far, on the screen.
    void Frames() { ASSERT_TRUE(test::DrawOnScreen(*display)); }

    PYMDisplay* display = nullptr;
    platform::MemorySecretStore secrets;
};

TEST_F(TrafficScreenshotTest, FiveHundredPilotsInSimpleAndPsrWithClicks)
{
    test::HttpService::Options webOptions;
    webOptions.host = "127.3.0.2";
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
    platform::SetSecretStore(&secrets);
    ASSERT_FALSE(secrets.Store("profile:eddf_app", "secret"));
    ASSERT_TRUE(WriteSectorFixture(dir.File("traffic.sct2"), {1024 * 1024}));
    dir.Write("myservers.txt", peerOptions.host + " TEST-PEER\r\n");
    dir.Write("PYM.ini",
              "[:META]\r\nVersion=4\r\n[Default]\r\nCallsign=TEST\r\n"
              "[:CP:Default]\r\nColorTargetSymbol=" + ColourRef(kSymbol) + "\r\nColorHistoryTrail=" +
                  ColourRef(kTrail) + "\r\nColorUntracked=" + ColourRef(kTag) + "\r\nColorSelected=" +
                  ColourRef(kSelected) + "\r\nColorPrimaryTarget=" + ColourRef(kPrimary) + "\r\n"
              "[EDDF_APP]\r\nCallsign=EDDF_APP\r\nRealName=Jane Doe\r\nCID=1234567\r\nRating=5\r\nFacility=5\r\n"
              "Server=TEST-PEER\r\nUseSounds=0\r\nControllerListVisible=0\r\nUseSelectedColor=1\r\n"
              "HistoryCount=5\r\nTagPosition=6\r\nLeaderLength=10\r\n"
              "WebStatusHost=" + base + "\r\nWebVersionHost=" + base + "\r\nWebAuthHost=" + base +
                  "\r\nWebLocatorHost=" + base + "\r\nWebCAFile=" + web.value()->CaFile() + "\r\n"
              "DisplayCount=1\r\nDisplayLocX1=10\r\nDisplayLocY1=10\r\nDisplayWidth1=1400\r\nDisplayHeight1=900\r\n"
              "DisplayMode1=1\r\nDisplayZoom1=0.32\r\nDisplayCenterLon1=8.0\r\nDisplayCenterLat1=47.0\r\n"
              "DisplaySectorFile1=" + dir.File("traffic.sct2") + "\r\n");
    ASSERT_TRUE(platform::WriteRegistryString("", "LastProfile", "EDDF_APP"));
    test::ScriptedMessageBoxes boxes;
    CreateManagers();
    ASSERT_TRUE(ReadSettingsFile());
    gNetworkManager->SetServerPort(static_cast<uint16_t>(peer.value()->port()));
    ASSERT_TRUE(CreateLauncher());
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    ok.SetEventObject(GetLauncher());
    GetLauncher()->ProcessWindowEvent(ok);
    display = gDisplayManager->GetMainDisplay();
    ASSERT_NE(display, nullptr);
    gNetworkManager->WaitForWorkers();
    ASSERT_TRUE(test::PumpUntil([&] { return gNetworkManager->IsServerListLoaded(); }));

    // File > Connect...: Connect logs in with the stored entries.
    display->GetWindow()->CallAfter([&] {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<ConnectDialog*>(window);
            if (dialog == nullptr || !dialog->IsModal())
                continue;
            test::PumpUntil([&] { return dialog->GetConnectButton()->IsEnabled(); });
            wxCommandEvent click(wxEVT_BUTTON, dialog->GetConnectButton()->GetId());
            click.SetEventObject(dialog->GetConnectButton());
            dialog->GetConnectButton()->GetEventHandler()->ProcessEvent(click);
        }
    });
    wxCommandEvent connect(wxEVT_MENU, MenuIdOfCommand(106));
    display->GetWindow()->GetEventHandler()->ProcessEvent(connect);
    auto loggedIn = [&] {
        auto events = peer.value()->Events();
        return std::find(events.begin(), events.end(), "LOGIN 1 EDDF_APP") != events.end();
    };
    ASSERT_TRUE(test::PumpUntil(loggedIn));
    ASSERT_TRUE(test::PumpUntil([] { return gNetworkManager->IsConnected(); }));

    // Six rounds of reports: the last pilot's position tells that a round is
    // in. The first comes line by line, so that the server counts the pilots
    // as clients elsewhere on the network and answers the client's queries
    // about them; the others come in one piece.
    for (int round = 0; round < 6; ++round) {
        if (round == 0) {
            for (int i = 0; i < kPilots; ++i)
                ASSERT_TRUE(peer.value()->Send(1, Report(i, round)));
        } else {
            ASSERT_TRUE(peer.value()->Command("RAW 1 " + Hex(Reports(round))));
        }
        const std::string last = Callsign(kPilots - 1);
        double longitude = LongitudeOf(kPilots - 1, round);
        ASSERT_TRUE(test::PumpUntil([&] {
            const PYMAircraft* aircraft = gAircraftDB->FindAircraft(last);
            return aircraft != nullptr && std::abs(aircraft->GetPosition(0, 0).x - longitude) < 1e-6;
        })) << round;
    }
    ASSERT_EQ(gAircraftDB->Count(), static_cast<size_t>(kPilots));
    display->GetWindow()->Raise();
    Frames();
    PYMTargetManager* manager = display->GetScope()->GetTargetManager();

    // A click on a target with the real pointer selects it.
    const std::string selected = Callsign(262);
    MouseTo(ScreenOfTarget(selected) + wxPoint(1, 0));
    EXPECT_TRUE(test::SendInput("click 1"));
    ASSERT_TRUE(test::PumpUntil([&] { return gDisplayManager->GetASELCallsign() == selected; }))
        << gDisplayManager->GetASELCallsign();

    // A drag of another target's tag moves it above the target.
    const std::string dragged = Callsign(287);
    wxRect tag = ScreenOfTag(dragged);
    wxPoint grab(tag.GetLeft() + 10, tag.GetBottom() - 3);
    MouseTo(grab);
    EXPECT_TRUE(test::SendInput("mousedown 1"));
    wxPoint target = ScreenOfTarget(dragged);
    for (int step = 1; step <= 5; ++step)
        MouseTo(wxPoint(grab.x + (target.x + 5 - grab.x) * step / 5, grab.y + (target.y - 70 - grab.y) * step / 5));
    EXPECT_TRUE(test::SendInput("mouseup 1"));
    Frames();
    EXPECT_FALSE(manager->IsDraggingTag());
    EXPECT_EQ(manager->GetTagPosition(dragged), 8);
    EXPECT_GT(manager->GetLeaderLength(dragged), 30);
    MouseTo(Screen(5, 5));
    Frames();

    // Simple: symbols with their trails, leaders and callsign tags.
    wxImage simple = Picture("traffic-simple-screenshot.png");
    ASSERT_TRUE(simple.IsOk());
    int symbols = 0;
    int trails = 0;
    int tags = 0;
    for (int i = 0; i < kPilots; i += 7) {
        std::string callsign = Callsign(i);
        wxPoint at = ScreenOfTarget(callsign);
        symbols += CountIn(simple, wxRect(at.x - 4, at.y - 4, 9, 9), kSymbol) > 0 ? 1 : 0;
        // The trail runs west of the target, 5 pixels a report.
        trails += CountIn(simple, wxRect(at.x - 30, at.y - 4, 22, 9), kTrail) > 0 ? 1 : 0;
        if (callsign != selected)
            tags += CountIn(simple, ScreenOfTag(callsign), kTag) > 5 ? 1 : 0;
    }
    int sampled = (kPilots + 6) / 7;
    EXPECT_GT(symbols, sampled * 8 / 10);
    EXPECT_GT(trails, sampled * 8 / 10);
    EXPECT_GT(tags, sampled * 6 / 10);
    EXPECT_GT(CountIn(simple, ScreenOfTag(selected), kSelected), 5) << "the selected tag in its colour";
    wxRect draggedTag = ScreenOfTag(dragged);
    EXPECT_LT(draggedTag.GetBottom(), ScreenOfTarget(dragged).y - 20) << "the dragged tag sits above";
    EXPECT_GT(CountIn(simple, draggedTag, kTag), 5);

    // PSR: primary returns along the trails, no tags.
    display->GetScope()->SetRadarMode(8);
    Frames();
    wxImage psr = Picture("traffic-psr-screenshot.png");
    ASSERT_TRUE(psr.IsOk());
    int returns = 0;
    for (int i = 0; i < kPilots; i += 7) {
        wxPoint at = ScreenOfTarget(Callsign(i));
        returns += CountIn(psr, wxRect(at.x - 4, at.y - 6, 9, 12), kPrimary) > 0 ? 1 : 0;
    }
    EXPECT_GT(returns, sampled * 8 / 10);
    EXPECT_EQ(CountIn(psr, ScreenOfTag(Callsign(250)), kTag), 0);
    EXPECT_EQ(manager->GetTagRect(Callsign(250)), kEmptyTagRect);
}

}  // namespace
