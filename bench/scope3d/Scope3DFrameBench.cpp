// Draws whole frames of a scope's 3D view (the map on the ground, 2,000
// targets with their models and labels, the heading tape) over the
// generated 10 MB sector from three cameras, and prints the milliseconds per
// frame (each sample the mean of a run of frames, at least seven runs) next
// to the goal: under 10 ms on Mesa's software renderer. Each camera twice:
// standing still, as on most frames (the map comes from its copy), and
// moving on every frame (the map's layers are drawn every frame). The 2D
// frames of the same scope, layers and traffic are printed beside them.
// Without an X display it runs itself again under xvfb-run.
#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/common/BenchSupport.h"
#include "bench/common/WindowBench.h"
#include "bench/common/FrameBench.h"
#include "model/PYMAircraftDB.h"
#include "platform/DataFolder.h"
#include "scope/PYMDisplayScope.h"
#include "scope/targets/PYMTargetManager.h"
#include "settings/PYMProfile.h"
#include "tests/scope/GlScopeHost.h"
#include "tests/support/SectorFixture.h"
#include "util/DebugFlags.h"

namespace {

constexpr size_t kSectorBytes = 10 * 1024 * 1024;
constexpr int kTargets = 2000;
constexpr int kFramesPerRun = 30;
constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// 2,000 aircraft over the sector: 1,000 to 40,000 ft, any heading, 140 to
// 480 knots.
void AddTraffic(PYMAircraftDB& aircraft)
{
    std::mt19937 random(47);
    std::uniform_real_distribution<double> lat(kSectorFixtureCentreLatitude - 2.0, kSectorFixtureCentreLatitude + 2.0);
    std::uniform_real_distribution<double> lon(kSectorFixtureCentreLongitude - 3.0, kSectorFixtureCentreLongitude + 3.0);
    std::uniform_int_distribution<int> altitude(10, 400);
    std::uniform_real_distribution<double> heading(1.0, 360.0);
    std::uniform_int_distribution<int> speed(140, 480);
    for (int i = 0; i < kTargets; ++i) {
        PositionReport report;
        report.latitude = lat(random);
        report.longitude = lon(random);
        report.altitude = altitude(random) * 100;
        report.heading = heading(random);
        report.groundSpeed = speed(random);
        report.squawk = static_cast<int16_t>(1000 + i % 6000);
        report.transponderMode = 'N';
        char callsign[16];
        std::snprintf(callsign, sizeof callsign, "BNC%04d", i);
        aircraft.OnPositionReport(callsign, report, false);
    }
}

int Run()
{
    bench::TempFolder folder("scope3d-frame");
    SetDataFolder(folder.path());
    std::string path = folder.File("bench.sct2");
    if (!WriteSectorFixture(path, {kSectorBytes})) {
        std::fprintf(stderr, "cannot write the sector\n");
        return 1;
    }
    PYMProfile profile;
    gProfile = &profile;
    PYMAircraftDB aircraft;
    gAircraftDB = &aircraft;
    test::GlScopeHost host(kWidth, kHeight, 10, 10);
    if (!host.IsUsable()) {
        std::fprintf(stderr, "no GL context\n");
        return 1;
    }
    std::printf("renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    bench::PrintLoadAverage();
    std::printf("sector file: %.2f MB, %d targets, %d x %d pixels\n",
                std::filesystem::file_size(path) / (1024.0 * 1024.0), kTargets, kWidth, kHeight);

    DisplaySettings settings;
    settings.sectorFile = path;
    settings.centerLon = kSectorFixtureCentreLongitude;
    settings.centerLat = kSectorFixtureCentreLatitude;
    settings.toggles = DisplayToggles::Default;
    settings.zoom = 0.5;
    settings.terrainAlt = 1400;
    auto scope = std::make_unique<PYMDisplayScope>(&host, settings);
    host.Attach(scope.get());
    // The heading tape sits on the radio history's top edge.
    host.radioHistoryTop = 0;
    AddTraffic(aircraft);

    auto drawFrame = [&host] { host.Draw(false); };
    auto relayout = [&host] { host.Draw(true); };
    // The targets a 3D frame lays out: those in the camera's view.
    auto inView = [&scope] {
        TargetDrawList list;
        scope->GetTargetManager()->LayOutTargets(list);
        return list.Models().size();
    };

    // The 2D frame: the same layers and traffic at the widest zoom (the
    // whole sector) and over the terminal area.
    scope->SetRadarMode(3);
    struct Zoom {
        const char* name;
        double nmPerPixel;
    } zooms[] = {{"2D, the whole sector", 0.5}, {"2D, terminal area", 0.1}};
    for (const Zoom& zoom : zooms) {
        scope->SetZoom(zoom.nmPerPixel);
        relayout();
        bench::PrintSummary(std::string(zoom.name) + ", view still, per frame", bench::TimeFrames(kFramesPerRun, drawFrame),
                            1000.0, "ms");
    }

    // The 3D frames: the free camera low over the sector centre looking
    // north, the free camera high looking down across the sector, and an
    // orbiting spot view of one aircraft.
    scope->SetRadarMode(6);
    relayout();
    struct Camera3D {
        const char* name;
        int altitudeFeet;
        int pitchPixels;  // right-drag down: a quarter of a degree each
        const char* spot;
    } cameras[] = {
        {"3D free camera, 3,000 ft looking north", 3000, 20, nullptr},
        {"3D free camera, 60,000 ft looking down 30 degrees", 60000, 120, nullptr},
        {"3D orbiting spot view", 3000, 0, "BNC0042"},
    };
    for (const Camera3D& camera : cameras) {
        scope->SetSpotView("", false);
        scope->Set3DAltitude(camera.altitudeFeet);
        scope->OnRButtonDown(MouseMessage{MouseFlags::RightButton, 0, 0});
        scope->OnMouseMove(MouseMessage{MouseFlags::RightButton, 0, camera.pitchPixels});
        if (camera.spot != nullptr)
            scope->SetSpotView(camera.spot, true);
        relayout();
        std::printf("%s: %zu of the %d targets in view\n", camera.name, inView(), kTargets);
        bench::ReportFrame(std::string(camera.name) + ", still", bench::TimeFrames(kFramesPerRun, drawFrame));
        // The camera moving: its height steps a foot up and down, frame by
        // frame (a spot view's camera moves with its aircraft).
        int step = 0;
        bench::Summary moving = bench::TimeFrames(kFramesPerRun / 3, [&] {
            ++step;
            if (camera.spot == nullptr)
                scope->Set3DAltitude(camera.altitudeFeet + step % 2);
            else
                scope->OnMouseMove(MouseMessage{MouseFlags::RightButton, step % 2, camera.pitchPixels});
            drawFrame();
        });
        bench::ReportFrame(std::string(camera.name) + ", moving", moving);
        SetDebugFlags(kDebugHideTargets);
        bench::PrintSummary("    the same still without targets", bench::TimeFrames(kFramesPerRun, drawFrame), 1000.0,
                            "ms");
        SetDebugFlags(0);
        bench::Summary walk = bench::TimeFrames(kFramesPerRun, [&scope] {
            TargetDrawList list;
            scope->GetTargetManager()->LayOutTargets(list);
        });
        bench::PrintSummary("    the targets' layout alone (no GL)", walk, 1000.0, "ms");
        // Back to level for the next camera.
        scope->OnRButtonDown(MouseMessage{MouseFlags::RightButton, 0, 0});
        scope->OnMouseMove(MouseMessage{MouseFlags::RightButton, 0, -camera.pitchPixels});
    }
    host.Attach(nullptr);
    host.MakeCurrent();
    scope.reset();
    aircraft.Clear();
    gAircraftDB = nullptr;
    gProfile = nullptr;
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunWithWindows(argc, argv, "bench_scope3d_frame", "1280x1024x24", Run);
}
