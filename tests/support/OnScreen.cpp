#include "tests/support/OnScreen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include <dlfcn.h>

#include <wx/app.h>
#include <wx/eventfilter.h>
#include <wx/glcanvas.h>
#include <wx/image.h>
#include <wx/utils.h>
#include <wx/settings.h>
#include <wx/window.h>

#include "tests/support/GuiTestSupport.h"

// Last: Xlib defines short macro names (None, Status) that other headers use.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace test {

namespace {

// The toolkit's own calls that wx does not wrap, found in the libraries wx
// has loaded (the build has no GTK headers). Each is null if not found.
template <typename Function>
Function Toolkit(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

// The GdkWindow of a wx window, or null.
void* GdkWindowOf(wxWindow* window)
{
    static auto widgetWindow = Toolkit<void* (*)(void*)>("gtk_widget_get_window");
    if (window == nullptr || widgetWindow == nullptr || window->GetHandle() == nullptr)
        return nullptr;
    return widgetWindow(window->GetHandle());
}

// The X window of a wx window (wx names it only for GL canvases), or 0.
unsigned long XWindowOf(wxWindow* window)
{
    static auto windowXid = Toolkit<unsigned long (*)(void*)>("gdk_x11_window_get_xid");
    void* gdkWindow = GdkWindowOf(window);
    return gdkWindow != nullptr && windowXid != nullptr ? windowXid(gdkWindow) : 0;
}

// How many frames the toolkit has begun for the window's top level: it
// draws what was asked to be drawn anew in the next frame it begins. -1 when
// unknown.
long long FrameCounterOf(wxWindow* window)
{
    static auto frameClock = Toolkit<void* (*)(void*)>("gdk_window_get_frame_clock");
    static auto frameCounter = Toolkit<long long (*)(void*)>("gdk_frame_clock_get_frame_counter");
    void* gdkWindow = GdkWindowOf(window);
    if (gdkWindow == nullptr || frameClock == nullptr || frameCounter == nullptr)
        return -1;
    void* clock = frameClock(gdkWindow);
    return clock != nullptr ? frameCounter(clock) : -1;
}

// The pointer motions the windows have had while it lives, in screen
// coordinates. A pointer that jumps into a window brings it only an enter
// event, which counts too.
class MotionWatch final : public wxEventFilter {
public:
    MotionWatch() { wxEvtHandler::AddFilter(this); }
    ~MotionWatch() override { wxEvtHandler::RemoveFilter(this); }
    MotionWatch(const MotionWatch&) = delete;
    MotionWatch& operator=(const MotionWatch&) = delete;
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_MOTION || event.GetEventType() == wxEVT_ENTER_WINDOW) {
            if (auto* window = wxDynamicCast(event.GetEventObject(), wxWindow))
                m_seen.push_back(window->ClientToScreen(static_cast<wxMouseEvent&>(event).GetPosition()));
        }
        return Event_Skip;
    }
    bool Saw(const wxPoint& at) const { return std::find(m_seen.begin(), m_seen.end(), at) != m_seen.end(); }

private:
    std::vector<wxPoint> m_seen;
};

// Where the pointer is on the screen now.
wxPoint PointerPosition(Display* display)
{
    ::Window root = 0, child = 0;
    int x = -1, y = -1, winX = 0, winY = 0;
    unsigned int mask = 0;
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &winX, &winY, &mask);
    return {x, y};
}

// The innermost X window under the pointer.
unsigned long WindowUnderPointer(Display* display)
{
    ::Window window = DefaultRootWindow(display);
    for (int depth = 0; depth < 32; ++depth) {
        ::Window root = 0, child = 0;
        int x = 0, y = 0, winX = 0, winY = 0;
        unsigned int mask = 0;
        if (!XQueryPointer(display, window, &root, &child, &x, &y, &winX, &winY, &mask) || child == 0)
            break;
        window = child;
    }
    return window;
}

// Whether the X window is a GL canvas of ours, inside `window` or below it.
bool IsCanvasOf(wxWindow* window, unsigned long id)
{
    if (wxDynamicCast(window, wxGLCanvas) != nullptr && XWindowOf(window) == id)
        return true;
    for (wxWindow* child : window->GetChildren()) {
        if (IsCanvasOf(child, id))
            return true;
    }
    return false;
}

// Whether a pointer motion now reaches a window of ours as a motion event:
// the pointer is over one of our GL canvases (the windows the tests drag
// in), or a window of ours holds the mouse.
bool MotionReachesUs(Display* display)
{
    if (wxWindow::GetCapture() != nullptr)
        return true;
    const unsigned long under = WindowUnderPointer(display);
    for (wxWindow* top : wxTopLevelWindows) {
        if (IsCanvasOf(top, under))
            return true;
    }
    return false;
}

// The target of a plain "mousemove X Y"; nothing for any other input.
std::optional<wxPoint> MoveTarget(const std::string& xdotoolArguments)
{
    int x = 0, y = 0, end = 0;
    if (std::sscanf(xdotoolArguments.c_str(), "mousemove %d %d%n", &x, &y, &end) == 2 &&
        end == static_cast<int>(xdotoolArguments.size()))
        return wxPoint(x, y);
    return std::nullopt;
}

}  // namespace

unsigned long XWindowIdOf(wxWindow* window)
{
    return XWindowOf(window);
}

unsigned long ActiveWindow()
{
    Display* x = wxGetX11Display();
    if (x == nullptr)
        return 0;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    unsigned long active = 0;
    if (XGetWindowProperty(x, DefaultRootWindow(x), XInternAtom(x, "_NET_ACTIVE_WINDOW", False), 0, 1, False,
                           XA_WINDOW, &type, &format, &count, &left, &data) == Success &&
        data != nullptr && count == 1)
        active = static_cast<unsigned long>(*reinterpret_cast<const long*>(data));
    if (data != nullptr)
        XFree(data);
    return active;
}

bool HasXFocus(wxWindow* window)
{
    Display* display = wxGetX11Display();
    const Window top = XWindowOf(wxGetTopLevelParent(window));
    if (display == nullptr || top == 0)
        return false;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    // The focus may be on an inner window of the top level's.
    const Window root = DefaultRootWindow(display);
    while (focus != 0 && focus != PointerRoot && focus != root) {
        if (focus == top)
            return true;
        Window parent = 0;
        Window rootReturned = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, focus, &rootReturned, &parent, &children, &count) == 0)
            return false;
        if (children != nullptr)
            XFree(children);
        focus = parent;
    }
    return false;
}

bool IsOnScreen(wxWindow* window)
{
    // The toolkit draws into a window only once it has seen the server's
    // map; until then a refresh asked of the window is dropped.
    static auto viewable = Toolkit<int (*)(void*)>("gdk_window_is_viewable");
    void* gdkWindow = GdkWindowOf(window);
    if (gdkWindow == nullptr || (viewable != nullptr && viewable(gdkWindow) == 0))
        return false;
    Display* display = wxGetX11Display();
    const unsigned long id = XWindowOf(window);
    if (display == nullptr || id == 0)
        return false;
    // IsViewable: the window and every ancestor up to the root are mapped.
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, id, &attributes) != 0 && attributes.map_state == IsViewable;
}

bool WaitUntilOnScreen(wxWindow* window, std::chrono::milliseconds deadline)
{
    return PumpUntil([window] { return IsOnScreen(window); }, deadline);
}

namespace {

// The window that the property of `window` names, or 0.
Window SupportingWindowOf(Display* display, Window window)
{
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    const int status =
        XGetWindowProperty(display, window, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &left, &data);
    Window named = 0;
    if (status == Success && type == XA_WINDOW && format == 32 && count == 1 && data != nullptr)
        named = static_cast<Window>(*reinterpret_cast<const unsigned long*>(data));
    if (data != nullptr)
        XFree(data);
    return named;
}

bool g_badWindow = false;

int NoteBadWindow(Display*, XErrorEvent* error)
{
    g_badWindow = g_badWindow || error->error_code == BadWindow;
    return 0;
}

}  // namespace

unsigned long WindowManagerCheckWindow()
{
    Display* display = wxGetX11Display();
    return display != nullptr ? SupportingWindowOf(display, DefaultRootWindow(display)) : 0;
}

bool ScreenIsManaged(Display* display)
{
    // A window manager that has gone may leave its property on the root
    // window: it runs while the window the property names exists and names
    // itself the same way.
    const Window named = SupportingWindowOf(display, DefaultRootWindow(display));
    if (named == 0)
        return false;
    XSync(display, False);
    g_badWindow = false;
    XErrorHandler previous = XSetErrorHandler(NoteBadWindow);
    const Window itself = SupportingWindowOf(display, named);
    XSync(display, False);
    XSetErrorHandler(previous);
    return !g_badWindow && itself == named;
}

bool WindowManagerRuns()
{
    Display* display = wxGetX11Display();
    return display != nullptr && ScreenIsManaged(display);
}

bool DrawFrameOnScreen(wxWindow* canvas, const std::function<int()>& frames, const std::function<void()>& draw,
                       std::chrono::milliseconds deadline)
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    if (!WaitUntilOnScreen(canvas, deadline))
        return false;
    const int before = frames();
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    const bool drawn = PumpUntil(
        [&] {
            draw();
            return frames() > before;
        },
        left);
    SyncWithXServer();
    return drawn;
}

bool DrawAnew(wxWindow* window, std::chrono::milliseconds deadline)
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    if (!WaitUntilOnScreen(window, deadline))
        return false;
    const long long before = FrameCounterOf(window);
    if (before < 0)
        return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    // Asked again on each turn: a window manager busy placing or stacking
    // the window may make the toolkit drop a request.
    const bool drawn = PumpUntil(
        [&] {
            window->Refresh();
            return FrameCounterOf(window) > before;
        },
        left);
    SyncWithXServer();
    return drawn;
}

void SyncWithXServer()
{
    if (Display* display = wxGetX11Display())
        XSync(display, False);
    RunPendingEvents();
}

bool SendInput(const std::string& xdotoolArguments)
{
    // Two presses of a button within the toolkit's double-click time make a
    // double click, which a test that clicks twice does not mean; a press
    // waits until that time has passed since the one before. A double click
    // is asked for as one input ("click --repeat 2").
    static std::chrono::steady_clock::time_point lastPress;
    const bool press = xdotoolArguments.find("click") != std::string::npos ||
                       xdotoolArguments.find("mousedown") != std::string::npos;
    if (press) {
        const int doubleClickMs = std::max(wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC), 500);
        const auto apart = lastPress + std::chrono::milliseconds(doubleClickMs + 50);
        PumpUntil([&] { return std::chrono::steady_clock::now() >= apart; }, std::chrono::seconds(5));
    }
    // What the windows asked of the server before (a grab, a map) comes first.
    Display* display = wxGetX11Display();
    if (display != nullptr)
        XSync(display, False);
    const std::optional<wxPoint> target = MoveTarget(xdotoolArguments);
    const bool moves = display != nullptr && target && PointerPosition(display) != *target;
    MotionWatch motions;
    const bool sent = std::system(("xdotool " + xdotoolArguments + " 2>/dev/null").c_str()) == 0;
    if (press)
        lastPress = std::chrono::steady_clock::now();
    SyncWithXServer();
    // The toolkit holds the newest pointer motion back until its next frame
    // (it merges motions), so a round trip does not bring it: where a window
    // of ours gets the motion, wait until it has had it (or, for a jump into
    // the window, its enter event).
    if (sent && moves && MotionReachesUs(display))
        return PumpUntil([&] { return motions.Saw(*target); });
    return sent;
}

Rgb ScreenPixel(int x, int y)
{
    Display* display = wxGetX11Display();
    if (display == nullptr)
        return {0, 0, 0};
    const int screen = DefaultScreen(display);
    // A point outside the root window would be an X error, which ends the program.
    if (x < 0 || y < 0 || x >= DisplayWidth(display, screen) || y >= DisplayHeight(display, screen))
        return {0, 0, 0};
    XImage* image = XGetImage(display, RootWindow(display, screen), x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr)
        return {0, 0, 0};
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    // The test servers are TrueColor of depth 24: eight bits a channel.
    return {static_cast<int>((pixel >> 16) & 0xff), static_cast<int>((pixel >> 8) & 0xff),
            static_cast<int>(pixel & 0xff)};
}

wxImage ScreenImage()
{
    Display* display = wxGetX11Display();
    if (display == nullptr)
        return wxImage();
    const int screen = DefaultScreen(display);
    const int width = DisplayWidth(display, screen);
    const int height = DisplayHeight(display, screen);
    XImage* image = XGetImage(display, RootWindow(display, screen), 0, 0, width, height, AllPlanes, ZPixmap);
    if (image == nullptr)
        return wxImage();
    wxImage picture(width, height, /*clear=*/false);
    unsigned char* rgb = picture.GetData();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x, rgb += 3) {
            const unsigned long pixel = XGetPixel(image, x, y);
            rgb[0] = static_cast<unsigned char>((pixel >> 16) & 0xff);
            rgb[1] = static_cast<unsigned char>((pixel >> 8) & 0xff);
            rgb[2] = static_cast<unsigned char>(pixel & 0xff);
        }
    }
    XDestroyImage(image);
    return picture;
}

}  // namespace test
