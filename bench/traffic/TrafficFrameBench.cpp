// Draws whole frames of a scope holding the generated 10 MB sector, 2,000
// targets with a trail of five history points and a data block each, and
// the tools of a busy minute (separation links with their distances, the
// closest approach with its box, anchors, the ruler, the visibility centres
// and the mouse position), in each 2D radar mode, and prints the
// milliseconds per frame (each sample the mean of a run of frames, at least
// seven runs) next to the goal: under 10 ms on Mesa's software renderer.
//
// Two frames per mode: with the view standing still, as on most frames
// (the map comes from its copy), and with the view moving on every frame,
// as while it is dragged (the map's lists are drawn every frame). The walk
// that lays the targets out is also timed alone, without GL. Without an X
// display it runs itself again under xvfb-run.
#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include <wx/app.h>
#include <wx/init.h>

#include "bench/common/BenchSupport.h"
#include "bench/common/FrameBench.h"
#include "model/PYMAircraftDB.h"
#include "model/PYMControllerDB.h"
#include "platform/Clock.h"
#include "platform/DataFolder.h"
#include "resources/Resources.h"
#include "scope/PYMDisplayScope.h"
#include "scope/targets/PYMTargetManager.h"
#include "settings/PYMProfile.h"
#include "tests/scope/GlScopeHost.h"
#include "tests/support/SectorFixture.h"
#include "util/DebugFlags.h"

namespace {

constexpr size_t kSectorBytes = 10 * 1024 * 1024;
constexpr int kTargets = 2000;
constexpr int kStillFramesPerRun = 40;
constexpr int kMovingFramesPerRun = 10;
constexpr int kWidth = 1024;
constexpr int kHeight = 768;

class BenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

std::string Callsign(int i)
{
    char callsign[16];
    std::snprintf(callsign, sizeof callsign, "PIL%04d", i);
    return callsign;
}

// 2,000 pilots on a 50 by 40 grid over the sector, each reported six times
// (moving north) so that it has a trail; codes from 1000 upwards. The first
// two fly towards each other, for the closest approach.
void FeedTraffic(PYMAircraftDB& database)
{
    for (int report = 0; report < 6; ++report) {
        for (int i = 0; i < kTargets; ++i) {
            PositionReport position;
            position.latitude = kSectorFixtureCentreLatitude - 3.0 + (i / 50) * 0.15 + report * 0.01;
            position.longitude = kSectorFixtureCentreLongitude - 4.0 + (i % 50) * 0.16;
            if (i < 2) {
                position.latitude = kSectorFixtureCentreLatitude;
                position.longitude = kSectorFixtureCentreLongitude + (i == 0 ? -0.5 + report * 0.01 : 0.5 - report * 0.01);
            }
            position.altitude = 3000 + (i % 40) * 1000;
            position.groundSpeed = 200 + i % 200;
            position.heading = 0.0;
            position.squawk = static_cast<int16_t>(1000 + i % 6000);
            position.transponderMode = 'N';
            database.OnPositionReport(Callsign(i), position, false);
        }
    }
}

// The tools of a busy minute, all shown at once.
void OpenTools(PYMDisplayScope& scope)
{
    for (int i = 0; i < 10; ++i)
        scope.AddSeparationLink(Callsign(100 + 7 * i), Callsign(151 + 7 * i));
    scope.ShowClosestApproach(Callsign(0), Callsign(1));
    for (int i = 0; i < 5; ++i) {
        ScopeAnchor anchor;
        anchor.callsign = Callsign(300 + 11 * i);
        anchor.position = {0.2 * i - 0.4, 0.3};
        scope.SetAnchor(anchor);
    }
    scope.SetVisibilityCenter(0, {kSectorFixtureCentreLongitude + 0.5, kSectorFixtureCentreLatitude - 0.2});
    scope.SetVisibilityCenter(1, {kSectorFixtureCentreLongitude - 1.0, kSectorFixtureCentreLatitude + 0.6});
    scope.ShowVisibilityCenters();
    scope.RelayoutView();
    scope.OnMouseMove(MouseMessage{0, 300, 500});
    scope.OnLButtonDblClk(MouseMessage{0, 300, 500});
    scope.OnMouseMove(MouseMessage{0, 420, 430});
}

int Run()
{
    bench::TempFolder folder("traffic-frame");
    SetDataFolder(folder.path());
    std::string path = folder.File("bench.sct2");
    if (!WriteSectorFixture(path, {kSectorBytes})) {
        std::fprintf(stderr, "cannot write the sector\n");
        return 1;
    }
    // Time stands still, so that the tools with an expiry stay on screen.
    platform::ManualClock clock;
    platform::SetClockSource(&clock);
    PYMProfile profile;
    gProfile = &profile;
    profile.SetString("Callsign", "BENCH_CTR");
    profile.SetInt("HistoryCount", 5);
    profile.SetInt("LeaderLength", 10);
    profile.SetInt("TagPosition", 6);
    profile.SetInt("VectorLength", 3);
    profile.SetInt("VisRange", 40);
    auto controllers = std::make_unique<PYMControllerDB>();
    gControllerDB = controllers.get();
    auto aircraft = std::make_unique<PYMAircraftDB>();
    gAircraftDB = aircraft.get();

    test::GlScopeHost host(kWidth, kHeight, 10, 10);
    if (!host.IsUsable()) {
        std::fprintf(stderr, "no GL context\n");
        return 1;
    }
    std::printf("renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    bench::PrintLoadAverage();
    std::printf("sector file: %.2f MB, %d x %d pixels\n", std::filesystem::file_size(path) / (1024.0 * 1024.0), kWidth,
                kHeight);

    DisplaySettings settings;
    settings.sectorFile = path;
    settings.centerLon = kSectorFixtureCentreLongitude;
    settings.centerLat = kSectorFixtureCentreLatitude;
    settings.toggles = DisplayToggles::Default | DisplayToggles::MouseLocation;
    settings.zoom = 0.5;  // the whole sector
    settings.mode = 1;
    auto scope = std::make_unique<PYMDisplayScope>(&host, settings);
    host.Attach(scope.get());
    FeedTraffic(*aircraft);
    OpenTools(*scope);
    std::printf("targets: %zu, each with a trail of 5 and a data block; a new display's map layers at the widest zoom\n",
                aircraft->Count());
    std::printf("tools: 10 separation links, closest approach, 5 anchors, ruler, 2 visibility centres, mouse position\n");

    // The view moving: the centre steps a pixel back and forth, each step a
    // relayout as a drag makes it.
    GeoPoint centre = scope->GetCenter();
    double pixel = scope->GetView().extentWidth / kWidth;
    int step = 0;
    auto still = [&host] { host.Draw(false); };
    auto moving = [&] {
        ++step;
        scope->SetCenter({centre.x + (step % 2) * pixel, centre.y});
        host.Draw(true);
    };
    auto resetView = [&] {
        scope->SetCenter(centre);
        host.Draw(true);
    };

    SetDebugFlags(kDebugHideTargets);
    resetView();
    bench::PrintSummary("map and tools, view still, per frame", bench::TimeFrames(kStillFramesPerRun, still), 1000.0,
                        "ms");
    bench::PrintSummary("map and tools, view moving, per frame", bench::TimeFrames(kMovingFramesPerRun, moving),
                        1000.0, "ms");
    SetDebugFlags(0);

    struct Mode {
        const char* name;
        int mode;
    } modes[] = {{"Simple", 1}, {"PSR", 8}};
    for (const Mode& mode : modes) {
        scope->SetRadarMode(mode.mode);
        resetView();
        std::string name = mode.name;
        bench::ReportFrame(name + ": whole frame, view still", bench::TimeFrames(kStillFramesPerRun, still));
        bench::ReportFrame(name + ": whole frame, view moving", bench::TimeFrames(kMovingFramesPerRun, moving));
        resetView();
        TargetDrawList list;
        bench::Summary layout = bench::TimeFrames(kStillFramesPerRun, [&] {
            list.Clear();
            scope->GetTargetManager()->LayOutTargets(list);
        });
        bench::PrintSummary(name + ": the targets' walk alone (no GL)", layout, 1000.0, "ms");
        std::printf("    %zu items drawn\n", list.ItemCount());
    }

    host.Attach(nullptr);
    host.MakeCurrent();
    scope.reset();
    aircraft->Clear();
    gAircraftDB = nullptr;
    aircraft.reset();
    gControllerDB = nullptr;
    controllers.reset();
    gProfile = nullptr;
    platform::SetClockSource(nullptr);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (std::getenv("DISPLAY") == nullptr) {
        std::vector<char*> command = {const_cast<char*>("xvfb-run"), const_cast<char*>("-a"), const_cast<char*>("-s"),
                                      const_cast<char*>("-screen 0 1280x1024x24"), argv[0], nullptr};
        execvp("xvfb-run", command.data());
        std::fprintf(stderr, "bench_traffic_frame: no X display and no xvfb-run\n");
        return 1;
    }
    setenv("GDK_BACKEND", "x11", 1);
    setenv("NO_AT_BRIDGE", "1", 0);
    wxApp::SetInstance(new BenchApp());
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "cannot start wx\n");
        return 1;
    }
    wxTheApp->CallOnInit();
    InitPYMResources();
    int result = Run();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
