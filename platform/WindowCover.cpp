#include "platform/WindowCover.h"

#include <cstdlib>
#include <map>

#include <X11/Xlib.h>

namespace platform {

namespace {

struct CoverWatch {
    ::Display* connection = nullptr;
    bool tried = false;
    // The last visibility reported per window: VisibilityUnobscured,
    // VisibilityPartiallyObscured or VisibilityFullyObscured.
    std::map<unsigned long, int> states;
};

CoverWatch& Watch()
{
    static CoverWatch watch;
    return watch;
}

bool g_enabled = true;

// A window of the watch may go before the watch hears of it; the error of
// asking about it must not end the program (Xlib's default handler would).
bool g_failed = false;
int NoteError(::Display*, XErrorEvent*)
{
    g_failed = true;
    return 0;
}

::Display* Connection()
{
    CoverWatch& watch = Watch();
    if (!watch.tried) {
        watch.tried = true;
        const char* display = std::getenv("DISPLAY");
        if (display != nullptr && *display != '\0')
            watch.connection = XOpenDisplay(nullptr);
    }
    return watch.connection;
}

void ReadReports()
{
    CoverWatch& watch = Watch();
    ::Display* connection = watch.connection;
    if (connection == nullptr)
        return;
    while (XPending(connection) > 0) {
        XEvent event;
        XNextEvent(connection, &event);
        if (event.type != VisibilityNotify)
            continue;
        auto found = watch.states.find(event.xvisibility.window);
        if (found != watch.states.end())
            found->second = event.xvisibility.state;
    }
}

// Selects what our connection hears about the window, with errors caught.
void Select(::Display* connection, unsigned long window, long mask)
{
    XErrorHandler previous = XSetErrorHandler(&NoteError);
    g_failed = false;
    XSelectInput(connection, window, mask);
    XSync(connection, False);
    XSetErrorHandler(previous);
}

}  // namespace

void WatchWindowCover(unsigned long window)
{
    ::Display* connection = Connection();
    if (window == 0 || connection == nullptr || Watch().states.count(window) != 0)
        return;
    Select(connection, window, VisibilityChangeMask);
    if (!g_failed)
        Watch().states[window] = VisibilityUnobscured;
}

void ForgetWindowCover(unsigned long window)
{
    CoverWatch& watch = Watch();
    if (watch.states.erase(window) == 0 || watch.connection == nullptr)
        return;
    Select(watch.connection, window, NoEventMask);
}

void SetWindowCoverWatch(bool enabled)
{
    g_enabled = enabled;
}

bool IsWindowCovered(unsigned long window)
{
    if (!g_enabled)
        return false;
    ReadReports();
    const CoverWatch& watch = Watch();
    auto found = watch.states.find(window);
    return found != watch.states.end() && found->second == VisibilityFullyObscured;
}

}  // namespace platform
