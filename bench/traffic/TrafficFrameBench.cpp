// Frames of 2,000 targets in every 2D radar mode on a display of 620 x 480
// pixels, each target with a trail of five history points and its full data
// block, as the program draws them: between two frames the clock moves on
// by a redraw's 100 ms and 40 position reports arrive (2,000 pilots, each
// reporting every 5 s: 400 a second), so that targets move, altitudes and
// speeds change, data blocks change and blink as they do in the program.
// The traffic is a mix a scope meets: flight plans, a third of the targets
// my tracks (some handed off), a third another controller's, emergencies,
// idents, standbys and VFR flights, climbing, descending, turning and
// changing speed; quicklook shows every data block in full.
//
// For each mode it prints the milliseconds per frame (min / median / max,
// each frame a sample; the work between frames, the reports and the
// database's tick, apart) of:
// - the targets on an empty scope, against their goal of 20 ms;
// - the whole frame over the generated 10 MB sector with the tools of a busy
//   minute (separation links with their distances, the closest approach
//   with its box, anchors, the ruler, the visibility centres and the mouse
//   position), with the view standing still, as on most frames (the map
//   comes from its copy), and with the view moving a pixel on every frame,
//   as while it is dragged (the map's copy moved and the strips it uncovers
//   drawn, the targets laid out anew), each against the frame goal of 10 ms;
// - for comparison, the still frame with nothing arriving and the clock
//   stopped (every data block as the frame before drew it);
// - the walk that lays the targets out alone, without GL.
// A frame of the still view is drawn as the program's tick draws it: the
// frame's key first (the targets' walk and the hash of what it laid out),
// then the paint from that walk, of the targets only those touching the
// tiles where targets changed, and only those tiles put on the screen; the
// same frames drawn whole every time follow for comparison. A frame of the
// moving view is drawn as a drag draws it, the walk in the paint.
// Every sixteenth frame is read back instead of timed and goes into a
// checksum printed with the figure: two builds that draw the same pixels
// print the same checksums for the same modes on the command line. The load
// average stands beside every figure. A figure over its goal is reported,
// not a failure. Radar-mode numbers on the command line limit the run to
// those modes, and "--long" draws ten times as many frames (both for a
// profiler). Without an X display it runs itself again
// under xvfb-run.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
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
#include "util/FrameHash.h"
#include "util/Geometry.h"

namespace {

constexpr size_t kSectorBytes = 10 * 1024 * 1024;
constexpr int kTargets = 2000;
// The program redraws every 100 ms; each pilot reports every 5 s.
constexpr int kFrameMs = 100;
constexpr int kReportSeconds = 5;
constexpr int kReportsPerFrame = kTargets * kFrameMs / (kReportSeconds * 1000);
// "--long" on the command line draws ten times as many, for a profiler.
int gFrameScale = 1;
constexpr int kLiveFrames = 96;
constexpr int kMovingFrames = 48;
constexpr int kTargetFrames = 48;
constexpr int kStillFramesPerRun = 20;
constexpr int kWidth = 620;
constexpr int kHeight = 480;
constexpr double kTargetsGoalMs = 20.0;
constexpr const char* kMe = "BENCH_CTR";
constexpr const char* kOther = "BENCH_APP";

std::string Callsign(int i)
{
    char callsign[16];
    std::snprintf(callsign, sizeof callsign, "PIL%04d", i);
    return callsign;
}

// The 2,000 pilots as the network reports them: each flies on from report
// to report by its speed over 5 s, some turning, some climbing or
// descending, some changing speed; the reports go round the pilots in turn.
class LiveTraffic {
public:
    LiveTraffic()
    {
        for (int i = 0; i < kTargets; ++i) {
            Pilot pilot;
            // A 50 by 40 grid over the sector; the first two fly towards
            // each other, for the closest approach.
            pilot.latitude = kSectorFixtureCentreLatitude - 3.0 + (i / 50) * 0.15;
            pilot.longitude = kSectorFixtureCentreLongitude - 4.0 + (i % 50) * 0.16;
            pilot.heading = (i * 37) % 360;
            pilot.turn = i % 4 == 0 ? 6 : i % 4 == 1 ? -6 : 0;
            if (i < 2) {
                pilot.latitude = kSectorFixtureCentreLatitude;
                pilot.longitude = kSectorFixtureCentreLongitude + (i == 0 ? -0.5 : 0.5);
                pilot.heading = i == 0 ? 90 : 270;
                pilot.turn = 0;
            }
            pilot.altitude = 3000 + (i % 40) * 1000;
            pilot.climb = (i % 3 - 1) * 100;
            pilot.speed = 200 + i % 200;
            pilot.speedStep = i % 5 == 0 ? 5 : 0;
            pilot.squawk = static_cast<int16_t>(1000 + i % 6000);
            if (i % 50 == 7)
                pilot.squawk = 7700;
            pilot.mode = i % 30 == 11 ? 'Y' : i % 45 == 13 ? 'S' : 'N';
            pilots.push_back(pilot);
        }
    }

    // The next `count` reports, in turn.
    void Report(PYMAircraftDB& aircraft, int count)
    {
        for (int n = 0; n < count; ++n) {
            const int i = next;
            next = (next + 1) % kTargets;
            Pilot& pilot = pilots[static_cast<size_t>(i)];
            pilot.Fly();
            PositionReport position;
            position.latitude = pilot.latitude;
            position.longitude = pilot.longitude;
            position.altitude = pilot.altitude;
            position.groundSpeed = pilot.speed;
            position.heading = pilot.heading;
            position.squawk = pilot.squawk;
            position.transponderMode = pilot.mode;
            aircraft.OnPositionReport(Callsign(i), position, false);
        }
    }

private:
    struct Pilot {
        double latitude = 0.0;
        double longitude = 0.0;
        double heading = 0.0;
        double turn = 0.0;
        int altitude = 0;
        int climb = 0;
        int speed = 0;
        int speedStep = 0;
        int16_t squawk = 0;
        int mode = 'N';

        // 5 s of flight.
        void Fly()
        {
            constexpr double kPi = 3.14159265358979323846;
            const double nm = speed * kReportSeconds / 3600.0;
            latitude += nm / 60.0 * std::cos(heading * kPi / 180.0);
            longitude += nm / 60.0 * std::sin(heading * kPi / 180.0) / std::cos(latitude * kPi / 180.0);
            heading = std::fmod(heading + turn + 360.0, 360.0);
            altitude += climb;
            if (altitude <= 2000 || altitude >= 45000)
                climb = -climb;
            speed += speedStep;
            speedStep = -speedStep;
        }
    };
    std::vector<Pilot> pilots;
    int next = 0;
};

// Six reports of every pilot, so that each has a trail, then flight plans,
// tracks, scratchpads, temporary altitudes and handoffs.
void FeedTraffic(LiveTraffic& traffic, PYMAircraftDB& aircraft, PYMControllerDB& controllers)
{
    ATCPositionReport other;
    other.frequency = 119100;
    other.facility = 5;
    other.visRange = 150;
    other.rating = 5;
    other.latitude = kSectorFixtureCentreLatitude;
    other.longitude = kSectorFixtureCentreLongitude;
    controllers.AddOrUpdate(kOther, other);

    traffic.Report(aircraft, 6 * kTargets);
    const char* types[] = {"B738", "A320", "H/B744/L", "C172", "E145", "H/A388/L", "DH8D"};
    const char* airports[] = {"EDDF", "EDDM", "LSZH", "LFSB", "EDDS"};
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

// The tools that expire (closest approach, visibility centres) shown again,
// as a controller calls them up again while working.
void ShowExpiringTools(PYMDisplayScope& scope)
{
    scope.ShowClosestApproach(Callsign(0), Callsign(1));
    scope.ShowVisibilityCenters();
}

// The tools of a busy minute, all shown at once.
void OpenTools(PYMDisplayScope& scope)
{
    for (int i = 0; i < 10; ++i)
        scope.AddSeparationLink(Callsign(100 + 7 * i), Callsign(151 + 7 * i));
    for (int i = 0; i < 5; ++i) {
        ScopeAnchor anchor;
        anchor.callsign = Callsign(300 + 11 * i);
        anchor.position = {0.2 * i - 0.4, 0.3};
        scope.SetAnchor(anchor);
    }
    scope.SetVisibilityCenter(0, {kSectorFixtureCentreLongitude + 0.5, kSectorFixtureCentreLatitude - 0.2});
    scope.SetVisibilityCenter(1, {kSectorFixtureCentreLongitude - 1.0, kSectorFixtureCentreLatitude + 0.6});
    ShowExpiringTools(scope);
    scope.RelayoutView();
    scope.OnMouseMove(MouseMessage{0, 200, 300});
    scope.OnLButtonDblClk(MouseMessage{0, 200, 300});
    scope.OnMouseMove(MouseMessage{0, 320, 230});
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
    // The program's clocks, moved on by the benchmark: a redraw's 100 ms
    // between live frames, so that every run draws the same frames.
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
    settings.zoom = 1.0;  // a new display's zoom: the whole sector
    settings.mode = 1;
    auto mapScope = std::make_unique<PYMDisplayScope>(&host, settings);
    settings.sectorFile.clear();
    settings.toggles = 0;
    auto emptyScope = std::make_unique<PYMDisplayScope>(&host, settings);
    LiveTraffic traffic;
    FeedTraffic(traffic, *aircraft, *controllers);
    mapScope->ToggleQuicklook();
    emptyScope->ToggleQuicklook();
    host.Attach(mapScope.get());
    OpenTools(*mapScope);
    std::printf("targets: %zu, each with a trail of 5 and its full data block; a new display's map layers at the "
                "widest zoom\n",
                aircraft->Count());
    std::printf("between frames: %d ms of the clock, %d position reports and the database's tick\n", kFrameMs,
                kReportsPerFrame);
    std::printf("tools: 10 separation links, closest approach, 5 anchors, ruler, 2 visibility centres, mouse position\n");

    // What the program does between two redraws: the clock moves on, the
    // reports read in the tick arrive, the database sweeps when its time has
    // come; and a controller calls the expiring tools up again every 4 s.
    int liveFrame = 0;
    auto between = [&] {
        ++liveFrame;
        clock.AdvanceMs(kFrameMs);
        traffic.Report(*aircraft, kReportsPerFrame);
        aircraft->Tick();
        if (liveFrame % 40 == 0)
            ShowExpiringTools(*mapScope);
    };
    // A frame of the tick, as the program draws it: the frame's key made
    // first (the targets' walk and the hash of what it laid out, which tell
    // whether the pixels change), then the scope painted from that walk.
    auto prepare = [&host] {
        if (auto* scope = host.Attached()) {
            FrameHash key;
            scope->PrepareFrame(key);
        }
    };
    auto draw = [&] {
        prepare();
        host.Draw(false);
    };
    // As the program draws it: where only targets changed, only their tiles.
    auto drawChange = [&] {
        prepare();
        host.DrawTargetChange();
    };
    auto capture = [&] {
        prepare();
        return host.Capture(false);
    };

    // The targets alone: the empty scope's frames, its view standing still.
    auto targetFrames = [&] {
        host.Attach(emptyScope.get());
        host.Draw(true);
        return bench::TimeLiveFrames(kTargetFrames * gFrameScale, between, draw, capture);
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
        return bench::TimeLiveFrames(kLiveFrames * gFrameScale, between, draw, capture);
    };
    auto changeFrames = [&] {
        resetView();
        return bench::TimeLiveFrames(kLiveFrames * gFrameScale, between, drawChange, capture);
    };
    auto frozenFrames = [&] {
        resetView();
        return bench::TimeFrames(kStillFramesPerRun, draw);
    };
    auto movingFrames = [&] {
        resetView();
        auto moveView = [&] {
            ++step;
            mapScope->SetCenter(
                mapScope->GetView().PanCentre(step % 2 != 0 ? 1 : -1, 0, kWidth, kHeight, LongitudeScale()));
        };
        return bench::TimeLiveFrames(
            kMovingFrames * gFrameScale,
            [&] {
                between();
                moveView();
            },
            [&host] { host.Draw(true); }, [&host] { return host.Capture(true); });
    };

    SetDebugFlags(kDebugHideTargets);
    bench::PrintSummary("empty scope, per frame", bench::TimeFrames(kStillFramesPerRun, [&] {
                            host.Attach(emptyScope.get());
                            draw();
                        }),
                        1000.0, "ms");
    bench::PrintSummary("map and tools, view still, per frame", frozenFrames(), 1000.0, "ms");
    bench::PrintSummary("map and tools, view moving, per frame", movingFrames().frame, 1000.0, "ms");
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
        bench::LiveFrames targets = targetFrames();
        bench::PrintSummary(name + ": 2,000 targets on an empty scope, per frame", targets.frame, 1000.0, "ms");
        bench::PrintSummary("    processor time per frame", targets.cpu, 1000.0, "ms");
        bench::PrintSummary("    of which the drawing thread's", targets.thread, 1000.0, "ms");
        std::printf("    checksum of the frames read back: %016llx\n",
                    static_cast<unsigned long long>(targets.checksum));
        targetsMet &=
            bench::ReportGoal(name + ": frame of 2,000 targets", targets.frame.median * 1000.0, kTargetsGoalMs, "ms");
        // The program draws only the tiles where targets changed while the
        // rest stands still; drawn whole every time, for comparison.
        stillMet &= bench::ReportLiveFrames(name + ": whole frame, view still", changeFrames());
        bench::ReportLiveFrames(name + ": the same drawn whole every frame", stillFrames());
        movingMet &= bench::ReportLiveFrames(name + ": whole frame, view moving", movingFrames());
        bench::PrintSummary(name + ": whole frame, view still, nothing arriving, per frame", frozenFrames(), 1000.0,
                            "ms");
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
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--long")
            gFrameScale = 10;
        else
            only.push_back(std::atoi(argv[i]));
    }
    return bench::RunWithWindows(argc, argv, "bench_traffic_frame", "1280x1024x24", [&] { return Run(only); });
}
