// Frames of 2,000 targets in every 2D radar mode, each target with a trail of
// five history points and its full data block, and goal: every mode under
// 20 ms per frame on Mesa's software renderer. The traffic is a mix a scope
// meets: flight plans, a third of the targets my tracks (some handed off),
// a third another controller's, emergencies, idents, standbys and VFR
// flights; quicklook shows every data block in full. For each mode it prints
// the milliseconds per frame (each sample the mean of 20 frames) of the
// targets on an empty scope, which the goal is for, of the same targets over
// the generated 10 MB sector, and of the walk that lays them out alone,
// without GL. Radar-mode numbers on the command line limit the run to those
// modes (for a profiler). Without an X display it runs itself again under
// xvfb-run.
#include <GL/gl.h>

#include <algorithm>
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
constexpr int kFramesPerSample = 20;
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr double kGoalMs = 20.0;
constexpr const char* kMe = "BENCH_CTR";
constexpr const char* kOther = "BENCH_APP";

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
        seconds = seconds * 1000.0 / kFramesPerSample;
    return bench::Summarize(runs.samples);
}

std::string Callsign(int i)
{
    char callsign[16];
    std::snprintf(callsign, sizeof callsign, "PIL%04d", i);
    return callsign;
}

// 2,000 pilots on a 50 by 40 grid over the sector, each reported six times so
// that it has a trail, with a flight plan; every third mine, every third the
// other controller's.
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

int Run(const std::vector<int>& only)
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
    profile.SetString("Callsign", kMe);
    profile.SetInt("HistoryCount", 5);
    profile.SetInt("LeaderLength", 10);
    profile.SetInt("TagPosition", 6);
    profile.SetInt("VectorLength", 3);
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
    // The software renderer shares the processors with everything else: the
    // load tells how far the figures below are from a quiet machine's.
    if (std::FILE* load = std::fopen("/proc/loadavg", "r")) {
        char line[64] = {};
        if (std::fgets(line, sizeof line, load) != nullptr)
            std::printf("load average: %s", line);
        std::fclose(load);
    }
    std::printf("sector file: %.2f MB\n", std::filesystem::file_size(path) / (1024.0 * 1024.0));

    // Two scopes on the same view: one over the sector, one empty.
    DisplaySettings settings;
    settings.sectorFile = path;
    settings.centerLon = kSectorFixtureCentreLongitude;
    settings.centerLat = kSectorFixtureCentreLatitude;
    settings.toggles = DisplayToggles::Default;
    settings.zoom = 0.5;  // the whole sector
    settings.mode = 1;
    auto mapScope = std::make_unique<PYMDisplayScope>(&host, settings);
    settings.sectorFile.clear();
    settings.toggles = 0;
    auto emptyScope = std::make_unique<PYMDisplayScope>(&host, settings);
    FeedTraffic(*aircraft, *controllers);
    mapScope->ToggleQuicklook();
    emptyScope->ToggleQuicklook();
    std::printf("targets: %zu, each with a trail of 5 and its full data block\n", aircraft->Count());

    auto framesOf = [&host](PYMDisplayScope* scope) {
        host.Attach(scope);
        host.Draw(true);
        return TimeFrames([&host] { host.Draw(false); });
    };
    SetDebugFlags(kDebugHideTargets);
    bench::Summary clearOnly = framesOf(emptyScope.get());
    bench::Summary mapOnly = framesOf(mapScope.get());
    SetDebugFlags(0);
    bench::PrintSummary("empty scope, per frame", clearOnly, 1.0, "ms");
    bench::PrintSummary("the map alone, per frame", mapOnly, 1.0, "ms");

    struct Mode {
        const char* name;
        int mode;
    } modes[] = {{"Simple", 1},   {"PSR", 8}, {"ARTS", 3}, {"STARS", 11},   {"Tower", 2},
                 {"Ground", 7},   {"PYM", 5}, {"DSR", 4},  {"Park Air", 9}, {"TAAATS", 10}};
    bool allMet = true;
    for (const Mode& mode : modes) {
        if (!only.empty() && std::find(only.begin(), only.end(), mode.mode) == only.end())
            continue;
        mapScope->SetRadarMode(mode.mode);
        emptyScope->SetRadarMode(mode.mode);
        std::printf("%s (radar mode %d)\n", mode.name, mode.mode);
        bench::Summary targets = framesOf(emptyScope.get());
        bench::PrintSummary("  2,000 targets, per frame", targets, 1.0, "ms");
        bench::Summary overMap = framesOf(mapScope.get());
        bench::PrintSummary("  the same over the map, per frame", overMap, 1.0, "ms");
        TargetDrawList list;
        bench::Summary layout = TimeFrames([&] {
            list.Clear();
            emptyScope->GetTargetManager()->LayOutTargets(list);
        });
        bench::PrintSummary("  the walk alone (no GL), per frame", layout, 1.0, "ms");
        std::printf("    %zu items drawn\n", list.ItemCount());
        allMet &= bench::ReportGoal(std::string(mode.name) + ": frame of 2,000 targets", targets.median, kGoalMs, "ms");
    }
    std::printf("every mode under %.0f ms: %s\n", kGoalMs, allMet ? "yes" : "no");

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
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<int> only;
    for (int i = 1; i < argc; ++i)
        only.push_back(std::atoi(argv[i]));
    if (std::getenv("DISPLAY") == nullptr) {
        std::vector<char*> command = {const_cast<char*>("xvfb-run"), const_cast<char*>("-a"), const_cast<char*>("-s"),
                                      const_cast<char*>("-screen 0 1280x1024x24")};
        command.insert(command.end(), argv, argv + argc);
        command.push_back(nullptr);
        execvp("xvfb-run", command.data());
        std::fprintf(stderr, "bench_traffic_frame: no X display and no xvfb-run\n");
        return 1;
    }
    setenv("GDK_BACKEND", "x11", 1);
    setenv("NO_AT_BRIDGE", "1", 0);
    wxApp::SetInstance(new BenchApp());
    int wxArgc = 1;  // the mode numbers are ours, not wx's
    if (!wxEntryStart(wxArgc, argv)) {
        std::fprintf(stderr, "cannot start wx\n");
        return 1;
    }
    wxTheApp->CallOnInit();
    InitPYMResources();
    int result = Run(only);
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
