// Starts the program several times with a fresh home folder holding a small
// PYM.ini and prints how long each start took until the launcher window was
// mapped on the X server (goal: median under 0.5 s). Without an X display it
// runs itself again under xvfb-run.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <X11/Xlib.h>

#include "bench/common/BenchSupport.h"

namespace {

constexpr const char* kLauncherTitle = " PYM 1.3.0";

bool IsLauncher(Display* x, Window window)
{
    char* name = nullptr;
    bool match = XFetchName(x, window, &name) != 0 && name != nullptr && std::strcmp(name, kLauncherTitle) == 0;
    if (name != nullptr)
        XFree(name);
    return match;
}

// Milliseconds from the start of the program to the launcher's map, or -1.
double TimeOneStart(Display* x, const std::string& home)
{
    XSelectInput(x, DefaultRootWindow(x), SubstructureNotifyMask);
    XSync(x, True);
    auto start = std::chrono::steady_clock::now();
    pid_t child = fork();
    if (child == 0) {
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (home + "/runtime").c_str(), 1);
        execl(PYM_BINARY, PYM_BINARY, static_cast<char*>(nullptr));
        _exit(127);
    }
    double elapsed = -1;
    auto deadline = start + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline && elapsed < 0) {
        while (XPending(x) > 0) {
            XEvent event;
            XNextEvent(x, &event);
            if (event.type == MapNotify && IsLauncher(x, event.xmap.window)) {
                elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
                break;
            }
        }
        if (elapsed < 0)
            usleep(200);
    }
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    return elapsed;
}

}  // namespace

int main(int argc, char** argv)
{
    if (std::getenv("DISPLAY") == nullptr) {
        std::vector<char*> command = {const_cast<char*>("xvfb-run"), const_cast<char*>("-a"), argv[0], nullptr};
        execvp("xvfb-run", command.data());
        std::fprintf(stderr, "bench_startup: no X display and no xvfb-run\n");
        return 1;
    }
    (void)argc;
    setenv("GDK_BACKEND", "x11", 1);
    // Everything the program writes stays in this folder: its documents, its
    // configuration and its instance lock, so that no running PYM is found.
    bench::TempFolder folder("startup");
    const std::string home = folder.path();
    std::filesystem::create_directories(home + "/PYM");
    std::filesystem::create_directories(home + "/runtime");
    std::filesystem::permissions(home + "/runtime", std::filesystem::perms::owner_all);
    std::ofstream(home + "/PYM/PYM.ini", std::ios::binary)
        << "[:META]\r\nVersion=4\r\n[Default]\r\nCallsign=TEST\r\n[EDDF_APP]\r\nCallsign=EDDF_APP\r\n[KSEA_TWR]\r\nCallsign=SEA_TWR\r\n";

    Display* x = XOpenDisplay(nullptr);
    if (x == nullptr) {
        std::fprintf(stderr, "bench_startup: cannot open the X display\n");
        return 1;
    }
    std::vector<double> times;
    for (int run = 0; run < bench::kMinimumRuns; ++run) {
        double ms = TimeOneStart(x, home);
        if (ms < 0) {
            std::fprintf(stderr, "bench_startup: the launcher did not appear\n");
            return 1;
        }
        std::printf("start %d: %.1f ms\n", run + 1, ms);
        times.push_back(ms);
    }
    XCloseDisplay(x);
    bench::Summary starts = bench::Summarize(times);
    bench::PrintSummary("start to launcher", starts, 1, "ms");
    bench::ReportGoal("start to launcher, median", starts.median, 500, "ms");
    return 0;
}
