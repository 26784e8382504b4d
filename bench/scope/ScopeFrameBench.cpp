// Draws frames of a scope holding the generated 10 MB sector, the map alone,
// at three zooms with every map layer and with a new display's layers, and
// prints the milliseconds per frame (each sample the mean of a run of
// frames, at least seven runs) and their ratio to a frame that only clears;
// at the widest zoom next to the goal: under 10 ms on Mesa's software
// renderer. The geography is built into arrays once, by the load.
// Each view twice: standing still, as on most frames (the map comes from
// its copy), and moving a pixel on every frame, as while it is dragged (the
// copy moved, the map drawn again in the strips the move uncovers and where
// texts cross the edges). Without an X display it runs itself again under
// xvfb-run.
#include <GL/gl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/common/BenchSupport.h"
#include "bench/common/WindowBench.h"
#include "bench/common/FrameBench.h"
#include "platform/DataFolder.h"
#include "scope/PYMDisplayScope.h"
#include "settings/PYMProfile.h"
#include "tests/scope/GlScopeHost.h"
#include "tests/support/SectorFixture.h"
#include "util/Geometry.h"

namespace {

constexpr size_t kSectorBytes = 10 * 1024 * 1024;
constexpr int kStillFramesPerRun = 50;
constexpr int kMovingFramesPerRun = 5;
constexpr int kWidth = 1024;
constexpr int kHeight = 768;

int Run()
{
    bench::TempFolder folder("scope-frame");
    SetDataFolder(folder.path());
    std::string path = folder.File("bench.sct2");
    if (!WriteSectorFixture(path, {kSectorBytes})) {
        std::fprintf(stderr, "cannot write the sector\n");
        return 1;
    }
    PYMProfile profile;
    gProfile = &profile;
    test::GlScopeHost host(kWidth, kHeight, 10, 10);
    if (!host.IsUsable()) {
        std::fprintf(stderr, "no GL context\n");
        return 1;
    }
    std::printf("renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    std::printf("sector file: %.2f MB\n", std::filesystem::file_size(path) / (1024.0 * 1024.0));

    DisplaySettings settings;
    settings.sectorFile = path;
    settings.centerLon = kSectorFixtureCentreLongitude;
    settings.centerLat = kSectorFixtureCentreLatitude;
    // Every map layer on: geography, boundaries, airways, navaids with
    // labels and frequencies, airports, runways, centerlines, regions, labels.
    settings.toggles = 0x07FF3FFF;
    settings.zoom = 1.0;
    auto start = std::chrono::steady_clock::now();
    auto scope = std::make_unique<PYMDisplayScope>(&host, settings);
    double loadMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    host.Attach(scope.get());
    const PYMSectorData& sector = scope->GetSectorData();
    const GeoPoint centre = scope->GetCenter();
    std::printf("geography: %zu segments, %zu regions, %zu labels\n", sector.geography.size(), sector.regions.size(),
                sector.labels.size());
    std::printf("load and layer build, once: %.0f ms\n", loadMs);

    bench::Summary clearOnly = bench::TimeFrames(kStillFramesPerRun, [&host] {
        host.MakeCurrent();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glFinish();
        host.SwapBuffers();
    });
    bench::PrintSummary("clear only, per frame", clearOnly, 1000.0, "ms");

    struct Zoom {
        const char* name;
        double nmPerPixel;
    } zooms[] = {{"widest (the whole sector)", 0.5}, {"terminal area", 0.1}, {"airport", 0.01}};
    struct Layers {
        const char* name;
        uint32_t toggles;
    } layerSets[] = {{"every map layer", 0x07FF3FFF}, {"a new display's layers", DisplayToggles::Default}};
    for (const Layers& layers : layerSets) {
        std::printf("%s (layer bits 0x%X):\n", layers.name, layers.toggles);
        for (int menuId : {115, 144, 114, 135, 136, 137, 138, 134, 139, 140, 141, 142, 143, 133, 173, 174, 226, 227, 225,
                           224, 228, 229, 40050, 40051}) {
            uint32_t bit = DisplayToggles::BitForCommand(menuId);
            if (((scope->GetDisplayToggles() & bit) != 0) != ((layers.toggles & bit) != 0))
                scope->ToggleLayer(menuId);
        }
        for (const Zoom& zoom : zooms) {
            scope->SetZoom(zoom.nmPerPixel);
            scope->SetCenter(centre);
            host.Draw(true);
            bench::Summary still = bench::TimeFrames(kStillFramesPerRun, [&host] { host.Draw(false); });
            // The view moving: the centre steps a pixel back and forth, each
            // step moved and laid out as a drag by the mouse makes it.
            int step = 0;
            bench::Summary moving = bench::TimeFrames(kMovingFramesPerRun, [&] {
                ++step;
                scope->SetCenter(scope->GetView().PanCentre(step % 2 != 0 ? 1 : -1, 0, kWidth, kHeight, LongitudeScale()));
                host.Draw(true);
            });
            std::string label = std::string(zoom.name) + ", " + layers.name;
            if (zoom.nmPerPixel == zooms[0].nmPerPixel) {
                bench::ReportFrame(label + ", view still", still);
                bench::ReportFrame(label + ", view moving", moving);
            } else {
                bench::PrintSummary(label + ", view still, per frame", still, 1000.0, "ms");
                bench::PrintSummary(label + ", view moving, per frame", moving, 1000.0, "ms");
            }
            std::printf("    %.3f NM per pixel; still %.1f x, moving %.1f x a clear-only frame\n", zoom.nmPerPixel,
                        still.median / clearOnly.median, moving.median / clearOnly.median);
        }
    }
    host.Attach(nullptr);
    host.MakeCurrent();
    scope.reset();
    gProfile = nullptr;
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunWithWindows(argc, argv, "bench_scope_frame", "1280x1024x24", Run);
}
