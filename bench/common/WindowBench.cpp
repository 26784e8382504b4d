/*
 * Starts wx around one benchmark callback and shuts it down again. When DISPLAY is unset, the
 * process first replaces itself with xvfb-run, which starts the same command again with a display,
 * so the callback runs only in that second start.
 */
#include "bench/common/WindowBench.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include <wx/app.h>
#include <wx/init.h>

#include "platform/Renderer.h"
#include "resources/Resources.h"

namespace bench {

namespace {

class BenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

}  // namespace

int RunWithWindows(int argc, char** argv, const char* name, const char* screen, const std::function<int()>& run)
{
    if (std::getenv("DISPLAY") == nullptr) {
        std::string size = std::string("-screen 0 ") + screen;
        std::vector<char*> command = {const_cast<char*>("xvfb-run"), const_cast<char*>("-a"), const_cast<char*>("-s"),
                                      size.data()};
        command.insert(command.end(), argv, argv + argc);
        command.push_back(nullptr);
        // execvp returns only on failure, so what follows is the error path. The list holds bare
        // pointers: size must live until the call, and the null entry marks its end.
        execvp("xvfb-run", command.data());
        std::fprintf(stderr, "%s: no X display and no xvfb-run\n", name);
        return 1;
    }
    // Set before wxEntryStart, because GTK reads them as it starts. The last argument decides who
    // wins: 1 replaces the user's GDK_BACKEND, 0 keeps a NO_AT_BRIDGE already set.
    setenv("GDK_BACKEND", "x11", 1);
    setenv("NO_AT_BRIDGE", "1", 0);
    // The frames are drawn as the program draws them.
    platform::LimitSoftwareRendererThreads();
    wxApp::SetInstance(new BenchApp());
    int wxArgc = 1;
    if (!wxEntryStart(wxArgc, argv)) {
        std::fprintf(stderr, "cannot start wx\n");
        return 1;
    }
    wxTheApp->CallOnInit();
    InitPYMResources();
    int result = run();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}

}  // namespace bench
