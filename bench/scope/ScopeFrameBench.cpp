// Draws 100 frames of a scope holding a generated 10 MB sector at three
// zooms and prints the milliseconds per frame and their ratio to a frame that
// only clears (goal: under 20 ms at the widest zoom on Mesa's software
// renderer). The geography is compiled into display lists once, by the load;
// the frames only call them. Without an X display it runs itself again under
// xvfb-run.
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

#include "platform/DataFolder.h"
#include "resources/Resources.h"
#include "scope/PYMDisplayScope.h"
#include "settings/PYMProfile.h"
#include "tests/scope/GlScopeHost.h"
#include "tests/scope/SectorGenerator.h"

namespace {

constexpr size_t kSectorBytes = 10 * 1024 * 1024;
constexpr int kFrames = 100;
constexpr int kWidth = 1024;
constexpr int kHeight = 768;

class BenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

double Milliseconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Milliseconds per frame of n frames, each finished and swapped.
template <typename DrawOne>
double TimeFrames(DrawOne draw)
{
    draw();  // warm up
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i)
        draw();
    return Milliseconds(std::chrono::steady_clock::now() - start) / kFrames;
}

}  // namespace

int main(int argc, char** argv)
{
    if (std::getenv("DISPLAY") == nullptr) {
        std::vector<char*> command = {const_cast<char*>("xvfb-run"), const_cast<char*>("-a"), const_cast<char*>("-s"),
                                      const_cast<char*>("-screen 0 1280x1024x24"), argv[0], nullptr};
        execvp("xvfb-run", command.data());
        std::fprintf(stderr, "bench_scope_frame: no X display and no xvfb-run\n");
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

    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("pym-bench-scope-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    SetDataFolder(folder.string());
    std::string path = (folder / "bench.sct2").string();
    if (!WriteTestSector(path, kSectorBytes)) {
        std::fprintf(stderr, "cannot write the sector\n");
        return 1;
    }
    auto profile = std::make_unique<PYMProfile>();
    gProfile = profile.get();

    int result = 0;
    {
        test::GlScopeHost host(kWidth, kHeight, 10, 10);
        if (!host.IsUsable()) {
            std::fprintf(stderr, "no GL context\n");
            return 1;
        }
        std::printf("renderer:          %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
        std::printf("sector file:       %.2f MB\n", std::filesystem::file_size(path) / (1024.0 * 1024.0));

        DisplaySettings settings;
        settings.sectorFile = path;
        settings.centerLon = -73.7786;
        settings.centerLat = 40.6397;
        // Every map layer on: geography, boundaries, airways, navaids with
        // labels, airports, runways, centerlines, regions and labels.
        settings.toggles = 0x07FF3FFF;
        settings.zoom = 1.0;
        auto start = std::chrono::steady_clock::now();
        auto scope = std::make_unique<PYMDisplayScope>(&host, settings);
        double loadMs = Milliseconds(std::chrono::steady_clock::now() - start);
        host.Attach(scope.get());
        std::printf("load and compile:  %.0f ms (once; frames only call the lists)\n", loadMs);
        std::printf("geography:         %zu segments, %zu regions, %zu labels\n",
                    scope->GetSectorData().geography.size(), scope->GetSectorData().regions.size(),
                    scope->GetSectorData().labels.size());

        double clearOnly = TimeFrames([&host] {
            host.MakeCurrent();
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glFinish();
            host.SwapBuffers();
        });
        std::printf("clear only:        %.2f ms per frame\n", clearOnly);

        struct Zoom {
            const char* name;
            double nmPerPixel;
        } zooms[] = {{"widest (whole sector)", 0.5}, {"terminal area", 0.1}, {"airport", 0.01}};
        for (const Zoom& zoom : zooms) {
            scope->SetZoom(zoom.nmPerPixel);
            host.Draw(true);
            double ms = TimeFrames([&host] { host.Draw(false); });
            std::printf("%-22s %6.2f ms per frame, %6.1f x clear only (%.3f NM per pixel)\n", zoom.name, ms,
                        ms / clearOnly, zoom.nmPerPixel);
            if (zoom.nmPerPixel == 0.5 && ms >= 20.0)
                result = 2;
        }
        host.Attach(nullptr);
        host.MakeCurrent();
        scope.reset();
    }
    gProfile = nullptr;
    profile.reset();
    std::filesystem::remove_all(folder);
    wxTheApp->OnExit();
    wxEntryCleanup();
    if (result != 0)
        std::printf("widest zoom is above the goal of 20 ms per frame\n");
    return 0;
}
