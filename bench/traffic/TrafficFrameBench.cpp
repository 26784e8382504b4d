// Frames of 2,000 targets in every 2D radar mode, each target with a trail of
// five history points and its full data block. The traffic is a mix a scope
// meets: flight plans, a third of the targets my tracks (some handed off), a
// third another controller's, emergencies, idents, standbys and VFR flights;
// quicklook shows every data block in full.
//
// For each mode it prints the milliseconds per frame (min / median / max,
// each sample the mean of a run of frames, at least seven runs) of:
// - the targets on an empty scope, against their goal of 20 ms;
// - the whole frame over the generated 10 MB sector with the tools of a busy
//   minute (separation links with their distances, the closest approach
//   with its box, anchors, the ruler, the visibility centres and the mouse
//   position), with the view standing still, as on most frames (the map
//   comes from its copy), and with the view moving a pixel on every frame,
//   as while it is dragged (the map's copy moved and the strips it uncovers
//   drawn, the targets laid out anew), each against the frame goal of 10 ms;
// - the walk that lays the targets out alone, without GL.
// A figure over its goal is reported, not a failure. Radar-mode numbers on
// the command line limit the run to those modes (for a profiler). Without an
// X display it runs itself again under xvfb-run.
#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/common/BenchSupport.h"
#include "bench/common/FrameBench.h"
#include "bench/common/WindowBench.h"
#include "model/PYMAircraftDB.h"
#include "model/PYMControllerDB.h"
#include "platform/Clock.h"
#include "platform/DataFolder.h"
#include "scope/PYMDisplayScope.h"
#include "scope/targets/PYMTargetManager.h"
#include "settings/PYMProfile.h"
#include "tests/scope/GlScopeHost.h"
#include "tests/support/SectorFixture.h"
#include "util/DebugFlags.h"
#include "util/Geometry.h"

namespace {

constexpr size_t kSectorBytes = 10 * 1024 * 1024;
constexpr int kTargets = 2000;
constexpr int kTargetFramesPerRun = 20;
constexpr int kStillFramesPerRun = 40;
constexpr int kMovingFramesPerRun = 10;
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr double kTargetsGoalMs = 20.0;
constexpr const char* kMe = "BENCH_CTR";
constexpr const char* kOther = "BENCH_APP";

std::string Callsign(int i)
{
    char callsign[16];
    std::snprintf(callsign, sizeof callsign, "PIL%04d", i);
    return callsign;
}

// 2,000 pilots on a 50 by 40 grid over the sector, each reported six times
// (moving north) so that it has a trail, with a flight plan; every third
// mine, every third the other controller's. The first two fly towards each
// other, for the closest approach.
void FeedTraffic(PYMAircraftDB& aircraft, PYMControllerDB& controllers)
{
    ATCPositionReport other;
    other.frequency = 119100;
    other.facility = 5;
    other.visRange = 150;
    other.rating = 5;
    other.latitude = kSectorFixtureCentreLatitude;
    other.longitude = kSectorFixtureCentreLongitude;
    controllers.AddOrUpdate(kOther, other);

    const char* types[] = {"B738", "A320", "H/B744/L", "C172", "E145", "H/A388/L", "DH8D"};
    const char* airports[] = {"EDDF", "EDDM", "LSZH", "LFSB", "EDDS"};
    for (int report = 0; report < 6; ++report) {
        for (int i = 0; i < kTargets; ++i) {
            PositionReport position;
            position.latitude = kSectorFixtureCentreLatitude - 3.0 + (i / 50) * 0.15 + report * 0.01;
            position.longitude = kSectorFixtureCentreLongitude - 4.0 + (i % 50) * 0.16;
            if (i < 2) {
                position.latitude = kSectorFixtureCentreLatitude;
                position.longitude = kSectorFixtureCentreLongitude + (i == 0 ? -0.5 + report * 0.01 : 0.5 - report * 0.01);
            }
            position.altitude = 3000 + (i % 40) * 1000 + report * 100 * (i % 3 - 1);
            position.groundSpeed = 200 + i % 200;
            position.heading = 0.0;
            position.squawk = static_cast<int16_t>(1000 + i % 6000);
            if (i % 50 == 7)
                position.squawk = 7700;
            position.transponderMode = i % 30 == 11 ? 'Y' : i % 45 == 13 ? 'S' : 'N';
            aircraft.OnPositionReport(Callsign(i), position, false);
        }
    }
    for (int i = 0; i < kTargets; ++i) {
        const std::string callsign = Callsign(i);
        FlightPlan plan = FlightPlan::Placeholder();
        plan.noPlan = false;
        plan.flightRules = i % 6 == 5 ? 'V' : 'I';
        plan.aircraftType = types[i % 7];
        plan.typeCode = plan.aircraftType.size() > 4 ? plan.aircraftType.substr(2, 4) : plan.aircraftType;
        plan.departure = airports[i % 5];
        plan.destination = airports[(i + 2) % 5];
        plan.cruiseAltitude = std::to_string(10000 + (i % 30) * 1000);
        aircraft.OnFlightPlan(callsign, plan);
        if (i % 3 == 0)
            aircraft.OnTrackedBy(callsign, kMe);
        else if (i % 3 == 1)
            aircraft.OnTrackedBy(callsign, kOther);
    }
    for (int i = 0; i < kTargets; i += 3) {
        const std::string callsign = Callsign(i);
        if (i % 4 == 0)
            aircraft.SetScratchpad(callsign, kMe, "R25", false);
        if (i % 5 == 0)
            aircraft.SetTemporaryAltitude(callsign, kMe, 9000);
        if (i % 7 == 0)
            aircraft.InitiateHandoff(callsign, "AP");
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

int Run(const std::vector<int>& only)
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
    profile.SetString("Callsign", kMe);
    profile.SetInt("HistoryCount", 5);
    profile.SetInt("LeaderLength", 10);
    profile.SetInt("TagPosition", 6);
    profile.SetInt("VectorLength", 3);
    profile.SetInt("VisRange", 40);
    profile.SetInt("CALateralMin", 5);
    profile.SetInt("TransLevel", 18000);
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

    // Two scopes on the same view: one over the sector with the tools, one
    // empty for the targets alone.
    DisplaySettings settings;
    settings.sectorFile = path;
    settings.centerLon = kSectorFixtureCentreLongitude;
    settings.centerLat = kSectorFixtureCentreLatitude;
    settings.toggles = DisplayToggles::Default | DisplayToggles::MouseLocation;
    settings.zoom = 0.5;  // the whole sector
    settings.mode = 1;
    auto mapScope = std::make_unique<PYMDisplayScope>(&host, settings);
    settings.sectorFile.clear();
    settings.toggles = 0;
    auto emptyScope = std::make_unique<PYMDisplayScope>(&host, settings);
    FeedTraffic(*aircraft, *controllers);
    mapScope->ToggleQuicklook();
    emptyScope->ToggleQuicklook();
    host.Attach(mapScope.get());
    OpenTools(*mapScope);
    std::printf("targets: %zu, each with a trail of 5 and its full data block; a new display's map layers at the "
                "widest zoom\n",
                aircraft->Count());
    std::printf("tools: 10 separation links, closest approach, 5 anchors, ruler, 2 visibility centres, mouse position\n");

    // The targets alone: the empty scope's frames, its view standing still.
    auto targetFrames = [&] {
        host.Attach(emptyScope.get());
        host.Draw(true);
        return bench::TimeFrames(kTargetFramesPerRun, [&host] { host.Draw(false); });
    };
    // The whole frame: the map scope, its view still, or its centre stepping a
    // window pixel back and forth as a mouse drag moves it, each step a
    // relayout as a drag makes it.
    GeoPoint centre = mapScope->GetCenter();
    int step = 0;
    auto resetView = [&] {
        host.Attach(mapScope.get());
        mapScope->SetCenter(centre);
        host.Draw(true);
    };
    auto stillFrames = [&] {
        resetView();
        return bench::TimeFrames(kStillFramesPerRun, [&host] { host.Draw(false); });
    };
    auto movingFrames = [&] {
        resetView();
        return bench::TimeFrames(kMovingFramesPerRun, [&] {
            ++step;
            mapScope->SetCenter(
                mapScope->GetView().PanCentre(step % 2 != 0 ? 1 : -1, 0, kWidth, kHeight, LongitudeScale()));
            host.Draw(true);
        });
    };

    SetDebugFlags(kDebugHideTargets);
    bench::PrintSummary("empty scope, per frame", targetFrames(), 1000.0, "ms");
    bench::PrintSummary("map and tools, view still, per frame", stillFrames(), 1000.0, "ms");
    bench::PrintSummary("map and tools, view moving, per frame", movingFrames(), 1000.0, "ms");
    SetDebugFlags(0);

    struct Mode {
        const char* name;
        int mode;
    } modes[] = {{"Simple", 1},   {"PSR", 8}, {"ARTS", 3}, {"STARS", 11},   {"Tower", 2},
                 {"Ground", 7},   {"PYM", 5}, {"DSR", 4},  {"Park Air", 9}, {"TAAATS", 10}};
    bool targetsMet = true;
    bool stillMet = true;
    bool movingMet = true;
    for (const Mode& mode : modes) {
        if (!only.empty() && std::find(only.begin(), only.end(), mode.mode) == only.end())
            continue;
        mapScope->SetRadarMode(mode.mode);
        emptyScope->SetRadarMode(mode.mode);
        std::string name = mode.name;
        std::printf("%s (radar mode %d)\n", mode.name, mode.mode);
        bench::Summary targets = targetFrames();
        bench::PrintSummary(name + ": 2,000 targets on an empty scope, per frame", targets, 1000.0, "ms");
        targetsMet &=
            bench::ReportGoal(name + ": frame of 2,000 targets", targets.median * 1000.0, kTargetsGoalMs, "ms");
        stillMet &= bench::ReportFrame(name + ": whole frame, view still", stillFrames());
        movingMet &= bench::ReportFrame(name + ": whole frame, view moving", movingFrames());
        TargetDrawList list;
        bench::Summary layout = bench::TimeFrames(kStillFramesPerRun, [&] {
            list.Clear();
            emptyScope->GetTargetManager()->LayOutTargets(list);
        });
        bench::PrintSummary(name + ": the targets' walk alone (no GL), per frame", layout, 1000.0, "ms");
        std::printf("    %zu items drawn\n", list.ItemCount());
    }
    std::printf("every mode's targets under %.0f ms: %s\n", kTargetsGoalMs, targetsMet ? "yes" : "no");
    std::printf("every mode's whole frame under %.0f ms, view still: %s; view moving: %s\n", bench::kFrameGoalMs,
                stillMet ? "yes" : "no", movingMet ? "yes" : "no");

    host.Attach(nullptr);
    host.MakeCurrent();
    mapScope.reset();
    emptyScope.reset();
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
    std::vector<int> only;
    for (int i = 1; i < argc; ++i)
        only.push_back(std::atoi(argv[i]));
    return bench::RunWithWindows(argc, argv, "bench_traffic_frame", "1280x1024x24", [&] { return Run(only); });
}
