#include "tests/support/GuiTestMain.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <X11/Xlib.h>

#include "platform/WindowCover.h"
#include "resources/Resources.h"

namespace {
class TestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

// Whether the X server answers now. GTK given a server that refuses the
// connection does not always fail cleanly (a program can hang or draw into
// nothing), so the connection is tried first, on its own.
bool XServerAnswers()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    XCloseDisplay(display);
    return true;
}

}  // namespace

namespace test {

int RunGuiTests(int argc, char** argv)
{
    // Window placement needs X11 under GTK, and no test makes a sound.
    setenv("GDK_BACKEND", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("NO_AT_BRIDGE", "1", 0);
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no X server.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    // The one X server of a parallel run now and then refuses a connection
    // while it is busy; a test program tries again before it gives up.
    bool started = false;
    for (int attempt = 0; attempt < 5 && !started; ++attempt) {
        if (attempt > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(500 * attempt));
        if (!XServerAnswers())
            continue;
        // A failed start logs its reason; the default log target would show
        // it in a modal box that nobody closes, and the program would hang.
        // A failed start also deletes the target, so each try sets its own.
        delete wxLog::SetActiveTarget(new wxLogStderr());
        wxApp::SetInstance(new TestApp());
        started = wxEntryStart(argc, argv);
    }
    if (!started) {
        std::fprintf(stderr, "cannot start wx (no X display?)\n");
        return 2;
    }
    wxTheApp->CallOnInit();
    InitPYMResources();
    // Other test programs' windows may cover this one's at any moment on the
    // shared X server; a display must draw here whatever lies over it.
    platform::SetWindowCoverWatch(false);
    int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}

}  // namespace test
