// The program's memory with a busy session: four display windows (GL
// canvases on the X server, under xvfb-run when there is no display) that
// each load the generated 10 MB sector, and 2,000 aircraft with their trails.
// Prints the resident memory and our own share of it, the resident memory
// less the pages of shared libraries (read from /proc/self/smaps), after each
// step; goal: our own under 100 MB. Seven samples of the final figures, a
// frame of every display apart, give the minimum, median and maximum. Our own
// share includes what the software GL renderer allocates for the context the
// displays share (its heap is the program's), which the breakdown shows beside what
// the program's allocator holds.

#include <GL/gl.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/common/BenchSupport.h"
#include "bench/common/ProcessFigures.h"
#include "bench/common/WindowBench.h"
#include "display/PYMDisplay.h"
#include "display/PYMDisplayManager.h"
#include "model/PYMAircraftDB.h"
#include "model/PYMControllerDB.h"
#include "platform/DataFolder.h"
#include "platform/Registry.h"
#include "scope/PYMDisplayScope.h"
#include "settings/PYMProfile.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/SectorFixture.h"

namespace {

constexpr size_t kSectorBytes = 10 * 1024 * 1024;
constexpr int kDisplays = 4;
constexpr int kAircraft = 2000;
constexpr double kGoalMB = 100.0;

void PrintResident(const char* step, const bench::Resident& resident)
{
    // What the C library's allocator holds for the program (in use), of all
    // the anonymous memory; the rest is the GL driver's own and freed pages.
    struct mallinfo2 heap = mallinfo2();
    std::printf("%-40s resident %6.1f MB, own %6.1f MB (anonymous %6.1f, of it allocated %6.1f; files %4.1f), "
                "libraries %6.1f MB\n",
                step, resident.total / 1024.0, resident.Own() / 1024.0, resident.anonymous / 1024.0,
                static_cast<double>(heap.uordblks + heap.hblkhd) / (1024.0 * 1024.0), resident.other / 1024.0,
                resident.libraries / 1024.0);
}

void SetDisplay(PYMProfile& profile, int n, const std::string& sector)
{
    const std::string k = std::to_string(n);
    profile.SetInt("DisplayLocX" + k, 10 + (n - 1) % 2 * 640);
    profile.SetInt("DisplayLocY" + k, 10 + (n - 1) / 2 * 500);
    profile.SetInt("DisplayWidth" + k, 620);
    profile.SetInt("DisplayHeight" + k, 480);
    profile.SetInt("DisplayMode" + k, n == 1 ? 3 : 1);
    profile.SetString("DisplaySectorFile" + k, sector);
    profile.SetFloat("DisplayCenterLon" + k, static_cast<float>(kSectorFixtureCentreLongitude));
    profile.SetFloat("DisplayCenterLat" + k, static_cast<float>(kSectorFixtureCentreLatitude));
    profile.SetFloat("DisplayZoom" + k, 0.5f);
    profile.SetInt("DisplayToggles" + k, 0x3FCC40E | 0x1 | 0x80 | 0x10000 | 0x4000000 | 0x8000000);
}

// 2,000 pilots over the sector, each reported six times so that it has a trail.
void FeedTraffic(PYMAircraftDB& database)
{
    for (int report = 0; report < 6; ++report) {
        for (int i = 0; i < kAircraft; ++i) {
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
    bench::TempFolder folder("memory");
    SetDataFolder(folder.path());
    platform::SetRegistryFileForTesting(folder.File("registry.ini"));
    const std::string sector = folder.File("bench.sct2");
    if (!WriteSectorFixture(sector, {kSectorBytes})) {
        std::fprintf(stderr, "cannot write the sector\n");
        return 1;
    }
    PrintResident("started, wx and resources loaded:", bench::ReadResident());

    auto profile = std::make_unique<PYMProfile>();
    gProfile = profile.get();
    profile->SetString("Callsign", "BENCH_CTR");
    profile->SetBool("UseSounds", false);
    profile->SetInt("HistoryCount", 5);
    profile->SetInt("DisplayCount", kDisplays);
    for (int n = 1; n <= kDisplays; ++n)
        SetDisplay(*profile, n, sector);
    auto controllers = std::make_unique<PYMControllerDB>();
    gControllerDB = controllers.get();
    auto aircraft = std::make_unique<PYMAircraftDB>();
    gAircraftDB = aircraft.get();
    gDisplayManager = new PYMDisplayManager();

    OpenDisplayWindows();
    gDisplayManager->StopFrameTimer();
    test::Pump(std::chrono::milliseconds(300));
    int loaded = 0;
    for (int n = 1; n <= kDisplays; ++n) {
        PYMDisplay* display = gDisplayManager->GetDisplayByNumber(n);
        if (display != nullptr && display->GetScope() != nullptr && !display->GetScope()->GetSectorName().empty())
            ++loaded;
    }
    if (loaded != kDisplays) {
        std::fprintf(stderr, "%d of %d displays hold the sector\n", loaded, kDisplays);
        return 1;
    }
    gDisplayManager->RedrawAll(false);
    test::Pump(std::chrono::milliseconds(100));
    // The last display drawn still has its context current.
    const GLubyte* renderer = glGetString(GL_RENDERER);
    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf("displays: %d windows on the X server, renderer %s (LP_NUM_THREADS %s)\n", kDisplays,
                renderer != nullptr ? reinterpret_cast<const char*>(renderer) : "unknown",
                threads != nullptr ? threads : "not set");
    PrintResident("four displays with the 10 MB sector:", bench::ReadResident());

    FeedTraffic(*aircraft);
    gDisplayManager->RedrawAll(false);
    test::Pump(std::chrono::milliseconds(100));
    std::printf("aircraft: %zu\n", aircraft->Count());
    PrintResident("and 2,000 aircraft, a frame drawn:", bench::ReadResident());

    std::vector<double> totals;
    std::vector<double> owns;
    std::vector<double> libraries;
    for (int run = 0; run < bench::kMinimumRuns; ++run) {
        gDisplayManager->RedrawAll(false);
        test::Pump(std::chrono::milliseconds(50));
        bench::Resident resident = bench::ReadResident();
        totals.push_back(resident.total / 1024.0);
        owns.push_back(resident.Own() / 1024.0);
        libraries.push_back(resident.libraries / 1024.0);
    }
    bench::Summary own = bench::Summarize(owns);
    bench::PrintSummary("resident", bench::Summarize(totals), 1, "MB");
    bench::PrintSummary("shared libraries", bench::Summarize(libraries), 1, "MB");
    bench::PrintSummary("own (resident less shared libraries)", own, 1, "MB");
    bench::ReportGoal("own memory, median", own.median, kGoalMB, "MB");

    delete gDisplayManager;
    gDisplayManager = nullptr;
    aircraft->Clear();
    gAircraftDB = nullptr;
    aircraft.reset();
    gControllerDB = nullptr;
    controllers.reset();
    gProfile = nullptr;
    profile.reset();
    test::Pump(std::chrono::milliseconds(30));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return bench::RunWithWindows(argc, argv, "bench_memory", "1600x1200x24", Run);
}
