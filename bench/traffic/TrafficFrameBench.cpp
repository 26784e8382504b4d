// Draws frames of a scope holding the generated 10 MB sector and 2,000
// targets, each with a trail of five history points and a data block, and
// prints the milliseconds per frame (each sample the mean of 50 frames) and
// their ratio to the frame that draws the map alone, in each radar mode of
// the table below; goal: every mode under 20 ms per frame on Mesa's software
// renderer. The walk that lays the targets out is also timed alone, without
// GL. Without an X display it runs itself again under xvfb-run.
#include <GL/gl.h>

#include <chrono>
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
#include "model/PYMAircraftDB.h"
#include "model/PYMControllerDB.h"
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
constexpr int kFramesPerSample = 50;
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr double kGoalMs = 20.0;

class BenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

template <typename DrawOne>
bench::Summary TimeFrames(DrawOne draw)
{
    draw();  // warm up
    bench::Summary runs = bench::TimeRuns(bench::kMinimumRuns, [&draw] {
        for (int i = 0; i < kFramesPerSample; ++i)
            draw();
    });
    for (double& seconds : runs.samples)
        seconds /= kFramesPerSample;
    return bench::Summarize(runs.samples);
}

// 2,000 pilots on a 50 by 40 grid over the sector, each reported six times so
// that it has a trail; codes from 1000 upwards.
void FeedTraffic(PYMAircraftDB& database)
{
    for (int report = 0; report < 6; ++report) {
        for (int i = 0; i < kTargets; ++i) {
            char callsign[16];
            std::snprintf(callsign, sizeof callsign, "PIL%04d", i);
            PositionReport position;
            position.latitude = kSectorFixtureCentreLatitude - 3.0 + (i / 50) * 0.15 + report * 0.01;
            position.longitude = kSectorFixtureCentreLongitude - 4.0 + (i % 50) * 0.16;
            position.altitude = 3000 + (i % 40) * 1000;
            position.groundSpeed = 200 + i % 200;
            position.heading = 0.0;
            position.squawk = static_cast<int16_t>(1000 + i % 6000);
            position.transponderMode = 'N';
            database.OnPositionReport(callsign, position, false);
        }
    }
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
    PYMProfile profile;
    gProfile = &profile;
    profile.SetString("Callsign", "BENCH_CTR");
    profile.SetInt("HistoryCount", 5);
    profile.SetInt("LeaderLength", 10);
    profile.SetInt("TagPosition", 6);
    profile.SetInt("VectorLength", 3);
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
    // The software renderer shares the processors with everything else: the
    // load tells how far the figures below are from a quiet machine's.
    if (std::FILE* load = std::fopen("/proc/loadavg", "r")) {
        char line[64] = {};
        if (std::fgets(line, sizeof line, load) != nullptr)
            std::printf("load average: %s", line);
        std::fclose(load);
    }
    std::printf("sector file: %.2f MB\n", std::filesystem::file_size(path) / (1024.0 * 1024.0));

    DisplaySettings settings;
    settings.sectorFile = path;
    settings.centerLon = kSectorFixtureCentreLongitude;
    settings.centerLat = kSectorFixtureCentreLatitude;
    settings.toggles = DisplayToggles::Default;
    settings.zoom = 0.5;  // the whole sector
    settings.mode = 1;
    auto scope = std::make_unique<PYMDisplayScope>(&host, settings);
    host.Attach(scope.get());
    FeedTraffic(*aircraft);
    std::printf("targets: %zu, each with a trail of 5 and a data block\n", aircraft->Count());

    SetDebugFlags(kDebugHideTargets);
    host.Draw(true);
    bench::Summary mapOnly = TimeFrames([&host] { host.Draw(false); });
    SetDebugFlags(0);
    bench::PrintSummary("map only, per frame", mapOnly, 1000.0, "ms");

    struct Mode {
        const char* name;
        int mode;
    } modes[] = {{"Simple", 1}, {"PSR", 8}, {"Tower", 2}, {"Ground", 7}, {"Park Air", 9}, {"TAAATS", 10}};
    for (const Mode& mode : modes) {
        scope->SetRadarMode(mode.mode);
        host.Draw(true);
        bench::Summary frame = TimeFrames([&host] { host.Draw(false); });
        bench::PrintSummary(std::string(mode.name) + ": map and 2,000 targets, per frame", frame, 1000.0, "ms");
        std::printf("    %.1f x the map-only frame\n", frame.median / mapOnly.median);
        TargetDrawList list;
        bench::Summary layout = TimeFrames([&] {
            list.Clear();
            scope->GetTargetManager()->LayOutTargets(list);
        });
        bench::PrintSummary(std::string(mode.name) + ": the walk alone (no GL), per frame", layout, 1000.0, "ms");
        std::printf("    %zu items drawn\n", list.ItemCount());
        bench::ReportGoal(std::string(mode.name) + ": frame with 2,000 targets", frame.median * 1000.0, kGoalMs,
                          "ms");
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
