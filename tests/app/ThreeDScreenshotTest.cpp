// The 3D view over traffic the whole way in: a session with its main display
// in radar mode 6 loaded through the launcher with a generated sector, File
// > Connect... to the loopback server, which then relays 500 pilots' reports
// with headings, altitudes and banks. The free camera looks north over
// them; ".lockview" typed into the command line turns it to one aircraft;
// ".spotview" flies it behind that aircraft, with one of my tracks and its
// separation cylinder ahead; ".spotview" alone puts it back. Pictures of
// the three cameras are left in the build folder for a person to look at, and their
// pixels are checked where aircraft, labels, drop lines and the cylinder
// must be. It runs alone so that no other window covers the display.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include <wx/frame.h>
#include <wx/glcanvas.h>
#include <wx/image.h>

#include "display/PYMDisplay.h"
#include "model/PYMAircraftDB.h"
#include "net/PYMNetworkManager.h"
#include "platform/Registry.h"
#include "platform/SecretStore.h"
#include "scope/PYMDisplayScope.h"
#include "tests/app/SessionTestSupport.h"
#include "tests/display/DisplayFrames.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/ScreenPictures.h"
#include "tests/support/SectorFixture.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kPilots = 500;
constexpr int kColumns = 20;
// The spotted aircraft heads north at 8,000 ft; my track flies 3 NM ahead
// of it at 7,000 ft.
constexpr int kSpotted = 10;
constexpr int kMine = 30;

using test::ColourRef;
using test::CountIn;
using test::Rgb;
constexpr Rgb kUntracked{255, 255, 0};
constexpr Rgb kTracked{0, 255, 255};
constexpr Rgb kDropLine{255, 0, 255};
constexpr Rgb kToolLines{0, 0, 255};

std::string Callsign(int i) { return test::PilotCallsign(i); }

// A 20 by 25 grid of pilots about 3 NM apart north of 46.8 N, each on its
// own heading and level, some of them banked.
double LatitudeOf(int i)
{
    return kSectorFixtureCentreLatitude - 0.2 + (i / kColumns) * 0.05;
}
double LongitudeOf(int i)
{
    return kSectorFixtureCentreLongitude + ((i % kColumns) - (kColumns - 1) / 2.0) * 0.07;
}
int AltitudeOf(int i)
{
    if (i == kSpotted)
        return 8000;
    if (i == kMine)
        return 7000;
    return 3000 + (i * 7 % 30) * 1000;
}
double HeadingOf(int i)
{
    return i == kSpotted ? 0.0 : (i * 37) % 360;
}

// Pitch, bank and heading packed as the network sends them.
uint32_t PackedAttitude(double heading, double bank)
{
    uint32_t h = static_cast<uint32_t>(heading / 360.0 * 1024.0) & 0x3FF;
    uint32_t b = static_cast<uint32_t>(static_cast<int>(-bank / 360.0 * 1024.0)) & 0x3FF;
    return (b << 12) | (h << 2);
}

std::string Report(int i)
{
    char line[160];
    std::snprintf(line, sizeof line, "@N:%s:%04d:1:%.6f:%.6f:%d:%d:%u:0", Callsign(i).c_str(), 2000 + i, LatitudeOf(i),
                  LongitudeOf(i), AltitudeOf(i), 250, PackedAttitude(HeadingOf(i), i % 5 == 0 ? 20.0 : 0.0));
    return line;
}

wxImage Picture(const std::string& name)
{
    return test::ScreenPicture(PYM_BUILD_DIR, name);
}

// The model's greys and its lights; a translucent cylinder drawn after it
// may tint it red.
bool IsModel(int r, int g, int b)
{
    bool grey = g == b && g > 40 && r >= g;
    return grey || (r > 200 && g < 40 && b < 40) || (g > 150 && r < 40 && b < 40);
}

class ThreeDScreenshotTest : public ::testing::Test {
protected:
    void TearDown() override { test::EndSession(); }

    PYMDisplayScope* Scope() const { return display->GetScope(); }
    wxPoint Screen(int x, int y) const { return display->GetGLWindow()->ClientToScreen(wxPoint(x, y)); }
    wxPoint Centre() const
    {
        ClientSize size = Scope()->GetViewportSize();
        return Screen(size.width / 2, size.height / 2);
    }
    // Where the 3D view puts a point of an aircraft raised by `rise`
    // degrees; false when it is outside the window.
    bool ScreenOfAircraft(const std::string& callsign, double rise, wxPoint& at) const
    {
        GeoPoint origin = Scope()->GetSceneOrigin();
        const PYMAircraft* aircraft = gAircraftDB->FindAircraft(callsign);
        GeoPoint scene = aircraft->GetPosition(origin.x, origin.y);
        std::array<double, 3> clip = TransformPoint(Scope()->ViewProjection3D(), Scope()->Map3DLongitude(scene.x),
                                                    FeetToDegrees(aircraft->GetAltitude()) + rise, -scene.y);
        // Behind the camera the division turns the point over.
        std::array<double, 3> eye = TransformPoint(Scope()->GetCamera().ViewMatrix(), Scope()->Map3DLongitude(scene.x),
                                                   FeetToDegrees(aircraft->GetAltitude()), -scene.y);
        if (eye[2] >= 0.0 || std::abs(clip[0]) > 0.95 || std::abs(clip[1]) > 0.95)
            return false;
        ClientSize size = Scope()->GetViewportSize();
        at = Screen(static_cast<int>((clip[0] + 1.0) * 0.5 * size.width),
                    size.height - static_cast<int>((clip[1] + 1.0) * 0.5 * size.height));
        return true;
    }
    // A frame of what the test did so far, on the screen.
    void Frames() { ASSERT_TRUE(test::DrawOnScreen(*display)); }
    void Enter(const std::string& line) { test::EnterCommand(*display, line); }

    PYMDisplay* display = nullptr;
    platform::MemorySecretStore secrets;
};

TEST_F(ThreeDScreenshotTest, FreeLockedAndOrbitingCamerasOverTraffic)
{
    test::LoopbackNetwork network;
    ASSERT_NO_FATAL_FAILURE(test::StartLoopbackNetwork("127.3.0.3", network));
    test::PeerProcess& peer = *network.peer;

    test::TempDir dir;
    test::UseTestFolders(dir, secrets);
    ASSERT_FALSE(secrets.Store("profile:eddf_app", "secret"));
    ASSERT_TRUE(WriteSectorFixture(dir.File("traffic.sct2"), {1024 * 1024}));
    network.WriteServerFile(dir);
    // The camera 9,000 ft up 3 NM south of the traffic, looking north; the
    // ground at 1,400 ft.
    dir.Write("PYM.ini",
              "[:META]\r\nVersion=4\r\n[Default]\r\nCallsign=TEST\r\n"
              "[:CP:Default]\r\nColorUntracked=" + ColourRef(kUntracked) + "\r\nColorLDB=" + ColourRef(kUntracked) +
                  "\r\nColorTracked=" + ColourRef(kTracked) + "\r\nColorAnchorLines=" + ColourRef(kDropLine) + "\r\nColorToolLines=" + ColourRef(kToolLines) + "\r\n"
              "[EDDF_APP]\r\nCallsign=EDDF_APP\r\nRealName=Jane Doe\r\nCID=1234567\r\nRating=5\r\nFacility=5\r\n"
              "Server=TEST-PEER\r\nUseSounds=0\r\nControllerListVisible=0\r\nCALateralMin=1\r\n"
              + network.WebHostLines() +
              "DisplayCount=1\r\nDisplayLocX1=10\r\nDisplayLocY1=10\r\nDisplayWidth1=1400\r\nDisplayHeight1=900\r\n"
              "DisplayMode1=6\r\nDisplayZoom1=0.32\r\nDisplayCenterLon1=8.0\r\nDisplayCenterLat1=47.0\r\n"
              "DisplayCameraLon1=8.0\r\nDisplayCameraLat1=46.75\r\nDisplayCameraAlt1=9000\r\nDisplayTerrainAlt1=1400\r\n"
              "DisplaySectorFile1=" + dir.File("traffic.sct2") + "\r\n");
    ASSERT_TRUE(platform::WriteRegistryString("", "LastProfile", "EDDF_APP"));
    test::ScriptedMessageBoxes boxes;
    ASSERT_NO_FATAL_FAILURE(test::OpenLauncher(&network));
    display = test::LoadSessionFromLauncher();
    ASSERT_NE(display, nullptr);
    ASSERT_EQ(Scope()->GetRadarMode(), 6);
    ASSERT_NO_FATAL_FAILURE(test::AwaitServerList());

    test::ConnectThroughDialog(*display);
    ASSERT_TRUE(test::PumpUntil([] { return gNetworkManager->IsConnected(); }));

    // The reports line by line, so that the server counts the pilots as
    // clients and answers the client's queries about them.
    for (int i = 0; i < kPilots; ++i)
        ASSERT_TRUE(peer.Send(1, Report(i)));
    const std::string last = Callsign(kPilots - 1);
    ASSERT_TRUE(test::PumpUntil([&] { return gAircraftDB->FindAircraft(last) != nullptr; }));
    ASSERT_EQ(gAircraftDB->Count(), static_cast<size_t>(kPilots));
    // My track shows its cylinder.
    const std::string spotted = Callsign(kSpotted);
    const std::string mine = Callsign(kMine);
    // The track can start once the server has said who owns the aircraft;
    // until then the call does nothing.
    ASSERT_TRUE(test::PumpUntil([&] {
        gAircraftDB->StartTrack(mine);
        return gAircraftDB->GetOwner(mine) == "EDDF_APP";
    }));
    Enter(".seprings");
    // Looking 4 degrees down, by the right button.
    Scope()->OnRButtonDown(MouseMessage{MouseFlags::RightButton, 100, 100});
    Scope()->OnMouseMove(MouseMessage{MouseFlags::RightButton, 100, 116});
    display->GetWindow()->Raise();
    Frames();
    const Vec3 freeCamera = Scope()->GetCamera().GetPosition();

    // Free camera: many aircraft in view, each with its label above it and
    // its line down to the ground.
    wxImage free = Picture("threed-free-screenshot.png");
    ASSERT_TRUE(free.IsOk());
    int seen = 0;
    int labelled = 0;
    int dropped = 0;
    for (int i = 0; i < kPilots; i += 3) {
        wxPoint at;
        wxPoint label;
        if (!ScreenOfAircraft(Callsign(i), 0.0, at) || !ScreenOfAircraft(Callsign(i), 0.0002, label))
            continue;
        ++seen;
        labelled += CountIn(free, wxRect(label.x, label.y - 12, 50, 14), kUntracked) > 3 ? 1 : 0;
        dropped += CountIn(free, wxRect(at.x - 2, at.y + 3, 5, 6), kDropLine) > 0 ? 1 : 0;
    }
    EXPECT_GT(seen, 60);
    EXPECT_GT(labelled, seen * 6 / 10);
    EXPECT_GT(dropped, seen * 6 / 10);

    // Locked on an aircraft: the camera stays and turns to it, which then
    // stands in the middle of the window with its label and drop line.
    Enter(".lockview " + spotted);
    Frames();
    EXPECT_EQ(Scope()->GetSpotCallsign(), spotted);
    EXPECT_EQ(Scope()->GetCamera().GetPosition(), freeCamera);
    wxImage locked = Picture("threed-lock-screenshot.png");
    ASSERT_TRUE(locked.IsOk());
    wxPoint centre = Centre();
    EXPECT_GT(CountIn(locked, wxRect(centre.x, centre.y - 30, 70, 30), kUntracked), 10) << "its label";
    EXPECT_GT(CountIn(locked, wxRect(centre.x - 2, centre.y + 5, 5, 40), kDropLine), 20) << "its drop line";

    // Orbiting: behind the aircraft and a little above it; my track ahead in
    // its translucent cylinder.
    Enter(".spotview " + spotted);
    Frames();
    wxImage orbit = Picture("threed-orbit-screenshot.png");
    ASSERT_TRUE(orbit.IsOk());
    EXPECT_GT(CountIn(orbit, wxRect(centre.x - 20, centre.y - 10, 41, 21), IsModel), 30) << "the model";
    EXPECT_GT(CountIn(orbit, wxRect(centre.x, centre.y - 150, 150, 150), kUntracked), 10) << "its label";
    wxPoint track;
    ASSERT_TRUE(ScreenOfAircraft(mine, 0.0, track));
    EXPECT_GT(CountIn(orbit, wxRect(track.x, track.y - 30, 80, 30), kTracked), 10) << "my track's label";
    EXPECT_GT(CountIn(orbit, wxRect(track.x - 60, track.y - 20, 121, 41),
                      [](int r, int g, int b) { return r > g + 15 && r > b + 15; }),
              1000)
        << "the cylinder";
    EXPECT_NE(Scope()->GetCamera().GetPosition(), freeCamera);

    // Released: the free camera is back where it was.
    Enter(".spotview");
    Frames();
    EXPECT_EQ(Scope()->GetSpotCallsign(), "");
    EXPECT_EQ(Scope()->GetCamera().GetPosition(), freeCamera);
}

}  // namespace
