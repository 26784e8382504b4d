#include "platform/WindowEvents.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include <dlfcn.h>

#include <wx/app.h>

#include "platform/WindowFrame.h"

// Last: Xlib defines short macro names (None, Status) that other headers use.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>

namespace platform {

namespace {

// The toolkit's calls that wx does not wrap, found in the libraries wx has
// loaded (the build has no GTK headers). Each is null if not found.
template <typename Function>
Function Toolkit(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

// GdkFilterReturn: go on with the event as usual.
constexpr int kFilterContinue = 0;
using FilterFunction = int (*)(void* xevent, void* event, void* data);

void* GdkWindowOf(void* widget)
{
    static auto widgetWindow = Toolkit<void* (*)(void*)>("gtk_widget_get_window");
    return widget != nullptr && widgetWindow != nullptr ? widgetWindow(widget) : nullptr;
}

void* GdkDisplayOf(void* gdkWindow)
{
    static auto windowDisplay = Toolkit<void* (*)(void*)>("gdk_window_get_display");
    return gdkWindow != nullptr && windowDisplay != nullptr ? windowDisplay(gdkWindow) : nullptr;
}

struct XRef {
    ::Display* connection = nullptr;
    ::Window window = 0;
    void* gdkDisplay = nullptr;
};

XRef XRefOf(void* widget)
{
    static auto xDisplay = Toolkit<::Display* (*)(void*)>("gdk_x11_display_get_xdisplay");
    static auto xWindow = Toolkit<unsigned long (*)(void*)>("gdk_x11_window_get_xid");
    void* gdkWindow = GdkWindowOf(widget);
    void* gdkDisplay = GdkDisplayOf(gdkWindow);
    if (gdkDisplay == nullptr || xDisplay == nullptr || xWindow == nullptr)
        return {};
    return {xDisplay(gdkDisplay), xWindow(gdkWindow), gdkDisplay};
}

// The toolkit ends the program on an X error it did not expect: a window
// that another client destroys meanwhile (the window manager's check
// window) must not end it.
class ErrorTrap {
public:
    explicit ErrorTrap(void* gdkDisplay) : m_display(gdkDisplay)
    {
        static auto push = Toolkit<void (*)(void*)>("gdk_x11_display_error_trap_push");
        if (m_display != nullptr && push != nullptr)
            push(m_display);
    }
    ~ErrorTrap()
    {
        static auto pop = Toolkit<void (*)(void*)>("gdk_x11_display_error_trap_pop_ignored");
        if (m_display != nullptr && pop != nullptr)
            pop(m_display);
    }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

private:
    void* m_display;
};

// The window's parent (the root for a window not framed); nothing where the
// X server does not know the window.
std::optional<::Window> ParentOf(::Display* connection, ::Window window)
{
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(connection, window, &root, &parent, &children, &count) == 0)
        return std::nullopt;
    if (children != nullptr)
        XFree(children);
    return parent;
}

// A property of 32-bit items (windows, atoms, cardinals); empty when absent.
std::vector<long> LongsOf(::Display* connection, ::Window window, Atom property, long most)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    std::vector<long> items;
    if (XGetWindowProperty(connection, window, property, 0, most, False, AnyPropertyType, &type, &format, &count,
                           &left, &data) == Success &&
        format == 32 && data != nullptr) {
        // Format 32 comes as longs, whatever their width.
        const auto* values = reinterpret_cast<const long*>(data);
        items.assign(values, values + count);
    }
    if (data != nullptr)
        XFree(data);
    return items;
}

// The window by which the running window manager names itself, or 0.
::Window WindowManagerCheck(::Display* connection)
{
    const ::Window root = DefaultRootWindow(connection);
    const Atom check = XInternAtom(connection, "_NET_SUPPORTING_WM_CHECK", False);
    const std::vector<long> onRoot = LongsOf(connection, root, check, 1);
    if (onRoot.size() != 1)
        return 0;
    // A manager that has gone leaves the property; its window has gone too.
    const std::vector<long> onItself = LongsOf(connection, static_cast<::Window>(onRoot[0]), check, 1);
    return onItself.size() == 1 && onItself[0] == onRoot[0] ? static_cast<::Window>(onRoot[0]) : 0;
}

// The identity (WindowManagerIdentity) of the manager seen ignoring frame
// requests, or 0.
unsigned long& IgnoringManager()
{
    static unsigned long manager = 0;
    return manager;
}

void* DefaultGdkDisplay()
{
    static auto defaultDisplay = Toolkit<void* (*)()>("gdk_display_get_default");
    return defaultDisplay != nullptr ? defaultDisplay() : nullptr;
}

::Display* ToolkitConnection()
{
    static auto xDisplay = Toolkit<::Display* (*)(void*)>("gdk_x11_display_get_xdisplay");
    void* display = DefaultGdkDisplay();
    return display != nullptr && xDisplay != nullptr ? xDisplay(display) : nullptr;
}

}  // namespace

struct WindowEventWatch::State {
    Listener listener;
    void* gdkWindow = nullptr;
    ::Window window = 0;
    Atom frameExtents = 0;
    Atom wmState = 0;
    bool framed = false;
    std::deque<WindowEvent> queue;
    bool flushPending = false;
    // The watch has gone. A flush holds the state while it runs: a listener
    // that ends the watch would else still hear the events queued behind.
    bool ended = false;
    std::weak_ptr<State> self;

    void Post(WindowNews news, unsigned long serial)
    {
        queue.push_back({news, framed, serial});
        if (flushPending)
            return;
        flushPending = true;
        auto flush = [weak = self] {
            if (std::shared_ptr<State> state = weak.lock())
                state->Flush();
        };
        // After the toolkit has handled the event; without an application
        // (nothing runs the events) at once.
        if (wxTheApp != nullptr)
            wxTheApp->CallAfter(flush);
        else
            flush();
    }

    void Flush()
    {
        flushPending = false;
        // The listener may end the watch: each event is taken off first.
        while (!ended && !queue.empty()) {
            const WindowEvent event = queue.front();
            queue.pop_front();
            const Listener call = listener;
            call(event);
        }
    }

    // Hears the answers to AskWindowManager.
    static int CatchUpFilter(void* xevent, void*, void* data);

    static int Filter(void* xevent, void*, void* data)
    {
        auto* state = static_cast<State*>(data);
        const auto* event = static_cast<const XEvent*>(xevent);
        switch (event->type) {
        case PropertyNotify:
            if (event->xproperty.window != state->window)
                break;
            if (event->xproperty.atom == state->frameExtents)
                state->Post(WindowNews::FrameExtents, event->xany.serial);
            else if (event->xproperty.atom == state->wmState)
                state->Post(WindowNews::State, event->xany.serial);
            break;
        case ReparentNotify:
            if (event->xreparent.window != state->window)
                break;
            state->framed = event->xreparent.parent != DefaultRootWindow(event->xreparent.display);
            state->Post(state->framed ? WindowNews::Framed : WindowNews::Unframed, event->xany.serial);
            break;
        case MapNotify:
            if (event->xmap.window == state->window)
                state->Post(WindowNews::Mapped, event->xany.serial);
            break;
        case UnmapNotify:
            if (event->xunmap.window == state->window)
                state->Post(WindowNews::Unmapped, event->xany.serial);
            break;
        case ConfigureNotify:
            if (event->xconfigure.window == state->window)
                state->Post(WindowNews::Configured, event->xany.serial);
            break;
        default: break;
        }
        return kFilterContinue;
    }
};

namespace {

// The window whose configure requests ask the window manager to catch up: a
// child of the root on the toolkit's connection that is never mapped, so
// that each of its requests goes to the window manager as a new top-level
// window's do, behind what the connection asked before. The width it asks
// for tells which question an answer is to.
struct CatchUp {
    static constexpr unsigned long kWidths = 1000;
    ::Display* connection = nullptr;
    ::Window probe = 0;
    // _NET_SUPPORTING_WM_CHECK on the root, which every window manager that
    // starts sets anew: how many times it has changed since the program
    // heard the root. A window manager started again may get the check
    // window's number of the one before.
    Atom managerCheck = 0;
    unsigned long managers = 0;
    unsigned long asked = 0;
    struct Waiting {
        unsigned long number;
        std::weak_ptr<WindowEventWatch::State> watch;
    };
    std::deque<Waiting> waiting;
};

CatchUp& TheCatchUp()
{
    static CatchUp catchUp;
    return catchUp;
}

// The probe and the filter of the toolkit's connection, made on first need;
// null without a connection.
CatchUp* CatchUpOfToolkit()
{
    static auto addFilter = Toolkit<void (*)(void*, FilterFunction, void*)>("gdk_window_add_filter");
    ::Display* connection = ToolkitConnection();
    CatchUp& catchUp = TheCatchUp();
    if (connection == nullptr || addFilter == nullptr)
        return nullptr;
    if (catchUp.connection != connection) {
        ErrorTrap trap(DefaultGdkDisplay());
        XSetWindowAttributes attributes{};
        attributes.event_mask = StructureNotifyMask;
        const ::Window root = DefaultRootWindow(connection);
        catchUp.connection = connection;
        catchUp.probe = XCreateWindow(connection, root, -100, -100, 1, 1, 0, 0, InputOnly, CopyFromParent,
                                      CWEventMask, &attributes);
        catchUp.managerCheck = XInternAtom(connection, "_NET_SUPPORTING_WM_CHECK", False);
        catchUp.waiting.clear();
        // The root's property changes, beside what the toolkit hears of it.
        XWindowAttributes rootAttributes{};
        if (XGetWindowAttributes(connection, root, &rootAttributes) != 0)
            XSelectInput(connection, root, rootAttributes.your_event_mask | PropertyChangeMask);
        // Every event of the connection, the probe's and the root's among
        // them: neither is a window of the toolkit's.
        addFilter(nullptr, &WindowEventWatch::State::CatchUpFilter, &catchUp);
    }
    return &catchUp;
}

}  // namespace

void WindowEventWatch::AskWindowManager()
{
    CatchUp* found = m_state ? CatchUpOfToolkit() : nullptr;
    if (found == nullptr)
        return;
    CatchUp& catchUp = *found;
    ::Display* connection = catchUp.connection;
    const unsigned long number = ++catchUp.asked;
    catchUp.waiting.push_back({number, m_state});
    XWindowChanges changes{};
    changes.width = static_cast<int>(number % CatchUp::kWidths) + 1;
    XConfigureWindow(connection, catchUp.probe, CWWidth, &changes);
    XFlush(connection);
}

int WindowEventWatch::State::CatchUpFilter(void* xevent, void*, void* data)
{
    auto* catchUp = static_cast<CatchUp*>(data);
    const auto* event = static_cast<const XEvent*>(xevent);
    if (event->type == PropertyNotify && event->xproperty.atom == catchUp->managerCheck &&
        event->xproperty.window == DefaultRootWindow(event->xproperty.display)) {
        ++catchUp->managers;
        return kFilterContinue;
    }
    if (event->type != ConfigureNotify || event->xconfigure.window != catchUp->probe ||
        event->xconfigure.display != catchUp->connection)
        return kFilterContinue;
    // The answers come in the order asked: this one answers the questions
    // up to the first with its width.
    const auto answered = std::find_if(catchUp->waiting.begin(), catchUp->waiting.end(), [&](const auto& waiting) {
        return static_cast<int>(waiting.number % CatchUp::kWidths) + 1 == event->xconfigure.width;
    });
    if (answered == catchUp->waiting.end())
        return kFilterContinue;
    std::vector<CatchUp::Waiting> done(catchUp->waiting.begin(), answered + 1);
    catchUp->waiting.erase(catchUp->waiting.begin(), answered + 1);
    for (const CatchUp::Waiting& waiting : done) {
        if (std::shared_ptr<State> state = waiting.watch.lock())
            state->Post(WindowNews::CaughtUp, event->xany.serial);
    }
    return kFilterContinue;
}

WindowEventWatch::WindowEventWatch(void* widget, Listener listener)
{
    static auto realize = Toolkit<void (*)(void*)>("gtk_widget_realize");
    static auto addFilter = Toolkit<void (*)(void*, FilterFunction, void*)>("gdk_window_add_filter");
    if (widget == nullptr || realize == nullptr || addFilter == nullptr)
        return;
    realize(widget);
    const XRef x = XRefOf(widget);
    if (x.connection == nullptr)
        return;
    auto state = std::make_shared<State>();
    state->self = state;
    state->listener = std::move(listener);
    state->gdkWindow = GdkWindowOf(widget);
    state->window = x.window;
    state->frameExtents = XInternAtom(x.connection, "_NET_FRAME_EXTENTS", False);
    state->wmState = XInternAtom(x.connection, "_NET_WM_STATE", False);
    {
        // Framed already (a window shown before the watch began).
        ErrorTrap trap(x.gdkDisplay);
        const std::optional<::Window> parent = ParentOf(x.connection, x.window);
        state->framed = parent && *parent != 0 && *parent != DefaultRootWindow(x.connection);
    }
    // The toolkit's window is held, so that the filter can be taken off it
    // also after the widget has gone.
    static auto reference = Toolkit<void* (*)(void*)>("g_object_ref");
    if (reference == nullptr)
        return;
    reference(state->gdkWindow);
    addFilter(state->gdkWindow, &State::Filter, state.get());
    m_state = std::move(state);
}

WindowEventWatch::~WindowEventWatch()
{
    static auto removeFilter = Toolkit<void (*)(void*, FilterFunction, void*)>("gdk_window_remove_filter");
    static auto release = Toolkit<void (*)(void*)>("g_object_unref");
    if (!m_state)
        return;
    m_state->ended = true;
    if (removeFilter != nullptr)
        removeFilter(m_state->gdkWindow, &State::Filter, m_state.get());
    if (release != nullptr)
        release(m_state->gdkWindow);
}

unsigned long NextRequestSerial()
{
    ::Display* connection = ToolkitConnection();
    return connection != nullptr ? NextRequest(connection) : 0;
}

bool AskFrameExtents(void* widget)
{
    const XRef x = XRefOf(widget);
    if (x.connection == nullptr)
        return false;
    ErrorTrap trap(x.gdkDisplay);
    const ::Window manager = WindowManagerCheck(x.connection);
    if (manager == 0)
        return false;
    const ::Window root = DefaultRootWindow(x.connection);
    const Atom request = XInternAtom(x.connection, "_NET_REQUEST_FRAME_EXTENTS", False);
    const std::vector<long> supported =
        LongsOf(x.connection, root, XInternAtom(x.connection, "_NET_SUPPORTED", False), 1024);
    bool listed = false;
    for (long atom : supported)
        listed = listed || static_cast<Atom>(atom) == request;
    if (!listed)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = x.window;
    event.xclient.message_type = request;
    event.xclient.format = 32;
    XSendEvent(x.connection, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(x.connection);
    return true;
}

bool WindowManagerRuns()
{
    ::Display* connection = ToolkitConnection();
    if (connection == nullptr)
        return false;
    ErrorTrap trap(DefaultGdkDisplay());
    return WindowManagerCheck(connection) != 0;
}

unsigned long WindowManagerIdentity()
{
    CatchUp* catchUp = CatchUpOfToolkit();
    if (catchUp == nullptr)
        return 0;
    ErrorTrap trap(DefaultGdkDisplay());
    const unsigned long check = WindowManagerCheck(catchUp->connection);
    // The changes heard, and the window manager's own check window.
    return check == 0 ? 0 : (catchUp->managers << 32) ^ check;
}

bool WindowManagerIgnoresFrameRequests()
{
    return IgnoringManager() != 0 && WindowManagerIdentity() == IgnoringManager();
}

void MarkWindowManagerIgnoresFrameRequests(bool ignores)
{
    IgnoringManager() = ignores ? WindowManagerIdentity() : 0;
}

WindowStates WindowStatesOf(void* widget)
{
    const XRef x = XRefOf(widget);
    WindowStates states;
    if (x.connection == nullptr)
        return states;
    ErrorTrap trap(x.gdkDisplay);
    const Atom maximizedVert = XInternAtom(x.connection, "_NET_WM_STATE_MAXIMIZED_VERT", False);
    const Atom maximizedHorz = XInternAtom(x.connection, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
    const Atom hidden = XInternAtom(x.connection, "_NET_WM_STATE_HIDDEN", False);
    const Atom fullScreen = XInternAtom(x.connection, "_NET_WM_STATE_FULLSCREEN", False);
    bool vertical = false;
    bool horizontal = false;
    for (long item : LongsOf(x.connection, x.window, XInternAtom(x.connection, "_NET_WM_STATE", False), 64)) {
        const auto atom = static_cast<Atom>(item);
        vertical = vertical || atom == maximizedVert;
        horizontal = horizontal || atom == maximizedHorz;
        states.minimized = states.minimized || atom == hidden;
        states.fullScreen = states.fullScreen || atom == fullScreen;
    }
    states.maximized = vertical && horizontal;
    return states;
}

void SetFocusOnShow(void* widget, bool takesKeyboard)
{
    static auto focusOnMap = Toolkit<void (*)(void*, int)>("gtk_window_set_focus_on_map");
    if (widget != nullptr && focusOnMap != nullptr)
        focusOnMap(widget, takesKeyboard ? 1 : 0);
}

bool SetAcceptsKeyboard(void* widget, bool accepts)
{
    static auto acceptFocus = Toolkit<void (*)(void*, int)>("gtk_window_set_accept_focus");
    if (widget == nullptr || acceptFocus == nullptr)
        return false;
    acceptFocus(widget, accepts ? 1 : 0);
    RealizeWidget(widget);
    const XRef x = XRefOf(widget);
    if (x.connection == nullptr || x.window == 0)
        return true;
    ErrorTrap trap(x.gdkDisplay);
    // The toolkit writes the hint only while it counts the window as on the
    // screen: one the window manager let go (to be mapped again) would keep
    // the one before.
    XWMHints* hints = XGetWMHints(x.connection, x.window);
    XWMHints changed = hints != nullptr ? *hints : XWMHints{};
    if (hints != nullptr)
        XFree(hints);
    changed.flags |= InputHint;
    changed.input = accepts ? True : False;
    XSetWMHints(x.connection, x.window, &changed);
    // A window that refuses the keyboard but takes part in the window
    // manager's focus protocol is still made active by some window managers
    // (jwm), which then give the keyboard to no window at all: it leaves the
    // protocol too (the toolkit would ignore the window manager's message
    // meanwhile anyway), and joins it again with the keyboard.
    const Atom takeFocus = XInternAtom(x.connection, "WM_TAKE_FOCUS", False);
    Atom* protocols = nullptr;
    int count = 0;
    std::vector<Atom> kept;
    if (XGetWMProtocols(x.connection, x.window, &protocols, &count) != 0 && protocols != nullptr) {
        kept.assign(protocols, protocols + count);
        XFree(protocols);
    }
    std::erase(kept, takeFocus);
    if (accepts)
        kept.push_back(takeFocus);
    XSetWMProtocols(x.connection, x.window, kept.data(), static_cast<int>(kept.size()));
    XFlush(x.connection);
    return true;
}

bool HandlingUserInput()
{
    // GdkEventType: the presses and releases of a button and of a key.
    constexpr int kButtonPress = 4;
    constexpr int kKeyRelease = 9;
    static auto current = Toolkit<void* (*)()>("gtk_get_current_event");
    static auto release = Toolkit<void (*)(void*)>("gdk_event_free");
    void* event = current != nullptr ? current() : nullptr;
    if (event == nullptr)
        return false;
    // Every event begins with its type.
    const int type = *static_cast<const int*>(event);
    if (release != nullptr)
        release(event);
    return type >= kButtonPress && type <= kKeyRelease;
}

namespace {

// Takes the window's call for attention back once it has the keyboard.
int EndAttention(void* widget, void*, void*)
{
    static auto urgency = Toolkit<void (*)(void*, int)>("gtk_window_set_urgency_hint");
    static auto disconnect =
        Toolkit<unsigned (*)(void*, int, unsigned, unsigned, void*, void*, void*)>("g_signal_handlers_disconnect_matched");
    if (urgency != nullptr)
        urgency(widget, 0);
    // G_SIGNAL_MATCH_FUNC: once.
    constexpr int kMatchFunction = 1 << 3;
    if (disconnect != nullptr)
        disconnect(widget, kMatchFunction, 0, 0, nullptr, reinterpret_cast<void*>(&EndAttention), nullptr);
    // The toolkit goes on with the event.
    return 0;
}

}  // namespace

void AskForAttention(void* widget)
{
    static auto urgency = Toolkit<void (*)(void*, int)>("gtk_window_set_urgency_hint");
    static auto connect =
        Toolkit<unsigned long (*)(void*, const char*, void*, void*, void*, int)>("g_signal_connect_data");
    if (widget == nullptr || urgency == nullptr || connect == nullptr || AsksForAttention(widget))
        return;
    urgency(widget, 1);
    connect(widget, "focus-in-event", reinterpret_cast<void*>(&EndAttention), nullptr, nullptr, 0);
}

bool AsksForAttention(void* widget)
{
    static auto urgency = Toolkit<int (*)(void*)>("gtk_window_get_urgency_hint");
    return widget != nullptr && urgency != nullptr && urgency(widget) != 0;
}

unsigned long LastUserTime()
{
    static auto userTime = Toolkit<unsigned int (*)(void*)>("gdk_x11_display_get_user_time");
    void* display = DefaultGdkDisplay();
    return display != nullptr && userTime != nullptr ? userTime(display) : 0;
}

namespace {

// The toolkit's window of that X window (a top-level window's inner ones
// included), or null.
void* GdkWindowOfX(::Window window)
{
    static auto lookup = Toolkit<void* (*)(void*, unsigned long)>("gdk_x11_window_lookup_for_display");
    void* display = DefaultGdkDisplay();
    return display != nullptr && lookup != nullptr && window != 0 ? lookup(display, window) : nullptr;
}

bool IsViewableTopLevel(void* gdkWindow)
{
    static auto topLevel = Toolkit<void* (*)(void*)>("gdk_window_get_toplevel");
    static auto viewable = Toolkit<int (*)(void*)>("gdk_window_is_viewable");
    return gdkWindow != nullptr && topLevel != nullptr && viewable != nullptr && viewable(topLevel(gdkWindow)) != 0;
}

// Where the keys typed into a window of the program's that has gone from
// the screen go: the window whose keys they become, once it is set.
struct KeyboardHome {
    int opcode = 0;
    bool heard = false;
    ::Window window = 0;
    // Windows whose keys all go home, also those read after the window
    // went: a KeyboardHold's, and the dialogs that handed the keyboard on
    // as they closed (a dialog is destroyed before the keys typed into it
    // meanwhile are read). The last few; X window numbers are not soon
    // used again.
    std::deque<::Window> gone;
    unsigned long long keysGot = 0;

    static constexpr std::size_t kMostGone = 8;
    void NoteGone(::Window departed)
    {
        if (departed == 0)
            return;
        gone.push_back(departed);
        if (gone.size() > kMostGone)
            gone.pop_front();
    }
    bool IsGone(::Window window) const { return std::find(gone.begin(), gone.end(), window) != gone.end(); }
};

KeyboardHome& TheKeyboardHome()
{
    static KeyboardHome home;
    return home;
}

// Whether the X server gives the keyboard to the window now: to it, to a
// window inside it (the toolkit's own focus window), or to the frame around
// it (the window manager's); one of them lies in the other.
bool HasKeyboard(::Display* connection, ::Window window)
{
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(connection, &focus, &revert);
    const ::Window root = DefaultRootWindow(connection);
    auto liesIn = [&](::Window inner, ::Window outer) {
        for (::Window at = inner; at != 0 && at != root;) {
            if (at == outer)
                return true;
            const std::optional<::Window> parent = ParentOf(connection, at);
            if (!parent)
                return false;
            at = *parent;
        }
        return false;
    };
    return focus != None && focus != PointerRoot && (liesIn(focus, window) || liesIn(window, focus));
}

bool IsProgramWindow(::Window window)
{
    return GdkWindowOfX(window) != nullptr || TheKeyboardHome().IsGone(window);
}

// Whether the X server gives the keyboard to whichever window the pointer is
// in (or to none): the toolkit then counts the window under the pointer as
// the one with the keyboard.
bool KeyboardFollowsPointer(::Display* connection)
{
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(connection, &focus, &revert);
    return focus == None || focus == PointerRoot;
}

// Whether a window of the program's lies in the window, down to that depth:
// a window manager's frame holds the client a level or two down.
// Whether a window below `window`, down to `depth` levels, is one `is` names.
template <typename Is>
bool Holds(::Display* connection, ::Window window, int depth, const Is& is)
{
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (depth <= 0 || XQueryTree(connection, window, &root, &parent, &children, &count) == 0)
        return false;
    bool holds = false;
    for (unsigned int i = 0; i < count && !holds; ++i)
        holds = is(children[i]) || Holds(connection, children[i], depth - 1, is);
    if (children != nullptr)
        XFree(children);
    return holds;
}

bool HoldsProgramWindow(::Display* connection, ::Window window, int depth)
{
    return Holds(connection, window, depth, [](::Window w) { return IsProgramWindow(w); });
}

// A program's window that a window manager manages: it carries WM_STATE.
bool IsManagedClient(::Display* connection, ::Window window)
{
    const Atom state = XInternAtom(connection, "WM_STATE", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    const bool has = XGetWindowProperty(connection, window, state, 0, 0, False, AnyPropertyType, &type, &format,
                                        &count, &left, &data) == Success &&
                     type != None;
    if (data != nullptr)
        XFree(data);
    return has;
}

// Gives the keyboard to the window where the X server shows it, as of the
// user's input at that time: the server refuses it where the keyboard has
// moved since (a click into another program).
bool GiveKeyboard(::Display* connection, ::Window window, unsigned long userTime)
{
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(connection, window, &attributes) == 0 || attributes.map_state != IsViewable)
        return false;
    XSetInputFocus(connection, window, RevertToParent, userTime);
    return true;
}

}  // namespace

namespace {

enum class KeyboardPlace { NoWindow, Program, WindowManager, Elsewhere };

KeyboardPlace WhereKeyboardIs(::Display* connection)
{
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(connection, &focus, &revert);
    const ::Window root = DefaultRootWindow(connection);
    if (focus == None || focus == PointerRoot || focus == root)
        return KeyboardPlace::NoWindow;
    // The focus window or one it lies in, up to the one on the root.
    ::Window top = focus;
    for (::Window at = focus; at != 0 && at != root;) {
        if (IsProgramWindow(at))
            return KeyboardPlace::Program;
        top = at;
        const std::optional<::Window> parent = ParentOf(connection, at);
        if (!parent)
            return KeyboardPlace::Elsewhere;
        at = *parent;
    }
    if (HoldsProgramWindow(connection, top, 3))
        return KeyboardPlace::Program;
    // A window of the window manager's own (icewm's while the launcher goes):
    // no program's.
    if (!IsManagedClient(connection, top) &&
        !Holds(connection, top, 3, [&](::Window w) { return IsManagedClient(connection, w); }))
        return KeyboardPlace::WindowManager;
    return KeyboardPlace::Elsewhere;
}

}  // namespace

bool KeyboardInProgramOrNone()
{
    ::Display* connection = ToolkitConnection();
    if (connection == nullptr)
        return false;
    ErrorTrap trap(DefaultGdkDisplay());
    return WhereKeyboardIs(connection) != KeyboardPlace::Elsewhere;
}

void HandKeyboardOver(void* from, void* to)
{
    const XRef source = XRefOf(from);
    const XRef target = XRefOf(to);
    if (source.connection == nullptr || target.connection != source.connection || target.window == 0)
        return;
    ErrorTrap trap(source.gdkDisplay);
    if (HasKeyboard(source.connection, source.window))
        GiveKeyboard(source.connection, target.window, LastUserTime());
}

namespace {

// Whether the X server time `pressed` came after `time`; the server's
// millisecond clock wraps in 32 bits.
bool IsAfter(unsigned long pressed, unsigned long time)
{
    return pressed != 0 && static_cast<std::int32_t>(static_cast<std::uint32_t>(pressed - time)) > 0;
}

// Whether a press counted in `input` came after the X server time `time`.
bool PressedAfter(const InputCount& input, unsigned long time)
{
    return IsAfter(input.lastClick, time) || IsAfter(input.lastKey, time);
}

}  // namespace

std::vector<unsigned long> ShownOnRoot()
{
    std::vector<unsigned long> shown;
    ::Display* connection = ToolkitConnection();
    if (connection == nullptr)
        return shown;
    ErrorTrap trap(DefaultGdkDisplay());
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(connection, DefaultRootWindow(connection), &root, &parent, &children, &count) == 0)
        return shown;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(connection, children[i], &attributes) != 0 && attributes.map_state == IsViewable)
            shown.push_back(children[i]);
    }
    if (children != nullptr)
        XFree(children);
    return shown;
}

namespace {

// Whether the keyboard is in a window that lies in one of the root's
// windows given.
bool KeyboardInOneOf(::Display* connection, const std::vector<unsigned long>& onRoot)
{
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(connection, &focus, &revert);
    const ::Window root = DefaultRootWindow(connection);
    for (::Window at = focus; at != 0 && at != PointerRoot && at != root;) {
        const std::optional<::Window> parent = ParentOf(connection, at);
        if (!parent)
            return false;
        if (*parent == root)
            return std::find(onRoot.begin(), onRoot.end(), at) != onRoot.end();
        at = *parent;
    }
    return false;
}

// Whether a window of another program's that was not on the screen at the
// asking (a voice client's call that came meanwhile) stands above the
// window's frame.
bool NewcomerAbove(::Display* connection, ::Window window, const std::vector<unsigned long>& shownAtAsk)
{
    bool above = false;
    // From the bottom of the stack up.
    for (const unsigned long at : ShownOnRoot()) {
        if (above && std::find(shownAtAsk.begin(), shownAtAsk.end(), at) == shownAtAsk.end() &&
            !IsProgramWindow(at) && !HoldsProgramWindow(connection, at, 3))
            return true;
        if (at == window || Holds(connection, at, 3, [&](::Window held) { return held == window; }))
            above = true;
    }
    return false;
}

}  // namespace

bool ActivateAsOf(void* widget, unsigned long userTime, const InputCount* askedAt,
                  const std::vector<unsigned long>* shownAtAsk)
{
    static auto present = Toolkit<void (*)(void*, unsigned int)>("gtk_window_present_with_time");
    const XRef x = XRefOf(widget);
    if (x.connection == nullptr || x.window == 0)
        return false;
    ErrorTrap trap(x.gdkDisplay);
    // No key or click since the input that asked for the window: none after
    // the input's own time nor, where the request was noted, after that.
    auto quiet = [&] {
        const InputCount now = UserInputSoFar();
        return now.known && !PressedAfter(now, userTime) &&
               (askedAt == nullptr ||
                (askedAt->known && now.clicks == askedAt->clicks && now.keys == askedAt->keys));
    };
    auto untouched = [&] {
        return askedAt != nullptr && quiet() &&
               (shownAtAsk == nullptr || KeyboardInOneOf(x.connection, *shownAtAsk));
    };
    // A window another program put up since the input stays above the
    // window: it is neither raised over it nor asked of the window manager,
    // which would raise it. Looked at once, where it matters.
    std::optional<bool> newcomer;
    auto underNewcomer = [&] {
        if (!newcomer)
            newcomer = shownAtAsk != nullptr && NewcomerAbove(x.connection, x.window, *shownAtAsk);
        return *newcomer;
    };
    // A window manager that does not follow the program's own move (jwm)
    // may still name another window active, as after its own move that the
    // X server refused: it is asked too, where no key or click since the
    // input can be waiting for it to handle before the request.
    auto tellWindowManager = [&] {
        const Atom activeAtom = XInternAtom(x.connection, "_NET_ACTIVE_WINDOW", False);
        const std::vector<long> active = LongsOf(x.connection, DefaultRootWindow(x.connection), activeAtom, 1);
        if (present != nullptr && active.size() == 1 && static_cast<::Window>(active[0]) != x.window && quiet() &&
            !underNewcomer())
            present(widget, static_cast<unsigned int>(userTime));
        return true;
    };
    // Given again, a keyboard the window has would leave the toolkit's own
    // focus window inside it for a moment; one it has as the pointer is in
    // it (no window manager, the keyboard following the pointer) would stay
    // with it after the pointer left.
    if (HasKeyboard(x.connection, x.window))
        return tellWindowManager();
    if (IsActiveWidget(widget) && KeyboardFollowsPointer(x.connection))
        return true;
    // Elsewhere, the keyboard stays where the user took it; where the window
    // manager took it by itself (the program's windows went from under the
    // pointer it follows), the user's own input since tells.
    auto mayTake = [&] { return KeyboardInProgramOrNone() || untouched(); };
    if (!mayTake() || !GiveKeyboard(x.connection, x.window, userTime))
        return false;
    // Raised only where the X server gave it the keyboard.
    auto raiseAndTell = [&] {
        if (!underNewcomer())
            XRaiseWindow(x.connection, x.window);
        return tellWindowManager();
    };
    if (HasKeyboard(x.connection, x.window))
        return raiseAndTell();
    // Refused: the window manager moved the keyboard since the user's input,
    // to another window of the program's (one it gives the keyboard as it
    // maps it, or the one the asking click was in, the click handled late on
    // a busy machine), to none, or to a window that was there before (as the
    // program's window that had it went). Where it is in a window of the
    // program's and no key or click has come since, the program moves it on
    // itself, as of the X server's time now (fluxbox leaves a request to
    // activate the window unanswered then): asked again after that time, no
    // press came before it, and a click into another program after it wins.
    if (WhereKeyboardIs(x.connection) == KeyboardPlace::Program) {
        static auto serverTime = Toolkit<std::uint32_t (*)(void*)>("gdk_x11_get_server_time");
        const unsigned long now = serverTime != nullptr ? serverTime(GdkWindowOf(widget)) : 0;
        if (now != 0 && quiet() && GiveKeyboard(x.connection, x.window, now) && HasKeyboard(x.connection, x.window))
            return raiseAndTell();
    }
    // Elsewhere the window manager is asked, as of that input.
    if (present != nullptr && mayTake() && !underNewcomer())
        present(widget, static_cast<unsigned int>(userTime));
    return false;
}

void* TopLevelOf(void* widget)
{
    static auto topLevel = Toolkit<void* (*)(void*)>("gtk_widget_get_toplevel");
    return widget != nullptr && topLevel != nullptr ? topLevel(widget) : nullptr;
}

bool IsShownWidget(void* topLevelWidget)
{
    static auto visible = Toolkit<int (*)(void*)>("gtk_widget_get_visible");
    return topLevelWidget != nullptr && visible != nullptr && visible(topLevelWidget) != 0;
}

bool IsActiveWidget(void* topLevelWidget)
{
    static auto active = Toolkit<int (*)(void*)>("gtk_window_is_active");
    return topLevelWidget != nullptr && active != nullptr && active(topLevelWidget) != 0;
}

void FocusWithin(void* widget)
{
    static auto containerType = Toolkit<unsigned long (*)()>("gtk_container_get_type");
    static auto isA = Toolkit<int (*)(void*, unsigned long)>("g_type_check_instance_is_a");
    static auto canFocus = Toolkit<int (*)(void*)>("gtk_widget_get_can_focus");
    static auto childFocus = Toolkit<int (*)(void*, int)>("gtk_widget_child_focus");
    static auto grabFocus = Toolkit<void (*)(void*)>("gtk_widget_grab_focus");
    if (widget == nullptr || containerType == nullptr || isA == nullptr || canFocus == nullptr ||
        childFocus == nullptr || grabFocus == nullptr)
        return;
    // A control made of several widgets (a text of several lines in its
    // scrolled window) has the keyboard in the first one that takes it.
    constexpr int kTabForward = 0;
    if (isA(widget, containerType()) != 0 && canFocus(widget) == 0)
        childFocus(widget, kTabForward);
    else
        grabFocus(widget);
}

namespace {

// A connection of the program's own that hears every press of a mouse
// button and of a key, so that the toolkit's connection and event masks stay
// as they are.
struct PressWatch {
    ::Display* connection = nullptr;
    int opcode = 0;
    unsigned long long clicks = 0;
    unsigned long long keys = 0;
    unsigned long lastClick = 0;
    unsigned long lastKey = 0;
};

// The window field of a key event, or null for another event.
::Window* KeyWindowOf(XEvent& event, int opcode)
{
    if (event.type == KeyPress || event.type == KeyRelease)
        return &event.xkey.window;
    if (event.type != GenericEvent || event.xcookie.extension != opcode ||
        (event.xcookie.evtype != XI_KeyPress && event.xcookie.evtype != XI_KeyRelease) ||
        event.xcookie.data == nullptr)
        return nullptr;
    return &static_cast<XIDeviceEvent*>(event.xcookie.data)->event;
}

// The X window of the program's top-level window that the window lies in
// (the toolkit's own focus window inside it, say), or 0.
::Window TopLevelXOf(::Window window)
{
    static auto topLevel = Toolkit<void* (*)(void*)>("gdk_window_get_toplevel");
    static auto xWindow = Toolkit<unsigned long (*)(void*)>("gdk_x11_window_get_xid");
    void* gdkWindow = GdkWindowOfX(window);
    if (gdkWindow == nullptr || topLevel == nullptr || xWindow == nullptr)
        return 0;
    return xWindow(topLevel(gdkWindow));
}

// The keyboard's coming to a window, as the X server tells it (the toolkit
// hears it through the input extension, or as a core event).
struct FocusArrival {
    ::Window window;
    int detail;
    int mode;
};

std::optional<FocusArrival> FocusArrivalOf(const XEvent& event, int opcode)
{
    if (event.type == FocusIn)
        return FocusArrival{event.xfocus.window, event.xfocus.detail, event.xfocus.mode};
    if (event.type != GenericEvent || event.xcookie.extension != opcode || event.xcookie.evtype != XI_FocusIn ||
        event.xcookie.data == nullptr)
        return std::nullopt;
    const auto* focus = static_cast<const XIFocusInEvent*>(event.xcookie.data);
    return FocusArrival{focus->event, focus->detail, focus->mode};
}

// A change of the keyboard that the window manager or the user made, not one
// within the window or of the pointer's (the extension's modes and details
// are the core ones).
bool IsKeyboardArrival(const FocusArrival& arrival)
{
    return (arrival.mode == NotifyNormal || arrival.mode == NotifyWhileGrabbed) &&
           (arrival.detail == NotifyAncestor || arrival.detail == NotifyVirtual ||
            arrival.detail == NotifyNonlinear || arrival.detail == NotifyNonlinearVirtual);
}

// The window a dialog gave the keyboard back to as it went, until the user's
// next click or a key the program did not get (one of the window manager's,
// Alt+Tab): a window manager that deals with the dialog's going by giving the
// keyboard to another window of the program's (jwm, the controller list),
// also after the user has typed on into the owner, is answered by giving it
// back there, as of the input that closed the dialog.
struct OwnerKeeper {
    void* owner = nullptr;
    unsigned long userTime = 0;
    InputCount input;
    unsigned long long keysGot = 0;
};

OwnerKeeper& TheOwnerKeeper()
{
    static OwnerKeeper keeper;
    return keeper;
}

void LetOwnerGo()
{
    static auto removeWeak = Toolkit<void (*)(void*, void**)>("g_object_remove_weak_pointer");
    OwnerKeeper& keeper = TheOwnerKeeper();
    if (keeper.owner != nullptr && removeWeak != nullptr)
        removeWeak(keeper.owner, &keeper.owner);
    keeper.owner = nullptr;
}

void KeepKeyboardWithOwner(void* owner, unsigned long userTime)
{
    static auto addWeak = Toolkit<void (*)(void*, void**)>("g_object_add_weak_pointer");
    LetOwnerGo();
    OwnerKeeper& keeper = TheOwnerKeeper();
    if (addWeak == nullptr || wxTheApp == nullptr)
        return;
    keeper = {owner, userTime, UserInputSoFar(), KeysGot()};
    // Null once the owner has gone.
    addWeak(owner, &keeper.owner);
}

// The keyboard came to a top-level window of the program's.
void KeepWithOwner(::Window arrivedAt)
{
    OwnerKeeper& keeper = TheOwnerKeeper();
    if (keeper.owner == nullptr)
        return;
    // A click since the input that closed the dialog chose a window, also
    // one that came before the program handled that input.
    const InputCount now = UserInputSoFar();
    const bool keyElsewhere = now.keys - keeper.input.keys > KeysGot() - keeper.keysGot;
    if (!now.known || !keeper.input.known || now.clicks != keeper.input.clicks || keyElsewhere ||
        IsAfter(now.lastClick, keeper.userTime)) {
        LetOwnerGo();
        return;
    }
    if (XRefOf(keeper.owner).window == arrivedAt)
        return;
    // Once the toolkit has handled the keyboard's coming.
    wxTheApp->CallAfter([] {
        const OwnerKeeper& kept = TheOwnerKeeper();
        if (kept.owner != nullptr)
            ActivateAsOf(kept.owner, kept.userTime, &kept.input);
    });
}

// The keyboard's coming to a window of the program's, as the X server tells
// it: a window manager that gave it to another window of the program's than
// the one a dialog gave it back to is answered (KeepWithOwner).
void FollowKeyboardArrival(const XEvent& event, int opcode)
{
    const std::optional<FocusArrival> arrival = FocusArrivalOf(event, opcode);
    const ::Window top = arrival ? TopLevelXOf(arrival->window) : 0;
    if (top != 0 && IsKeyboardArrival(*arrival))
        KeepWithOwner(top);
}

// Runs before the toolkit reads each event (it reads the next one only once
// it has handled the one before): a key typed into a window of the
// program's before the program hid it reaches the program once the window
// is gone, which the toolkit would drop; it goes where the keyboard went.
int SendKeysHome(void* xevent, void*, void*)
{
    FollowKeyboardArrival(*static_cast<XEvent*>(xevent), TheKeyboardHome().opcode);
    KeyboardHome& home = TheKeyboardHome();
    ::Window* window = KeyWindowOf(*static_cast<XEvent*>(xevent), home.opcode);
    const auto& event = *static_cast<XEvent*>(xevent);
    if (window != nullptr &&
        (event.type == KeyPress || (event.type == GenericEvent && event.xcookie.evtype == XI_KeyPress)))
        ++home.keysGot;
    if (window == nullptr || home.window == 0 || *window == home.window)
        return kFilterContinue;
    void* gone = GdkWindowOfX(*window);
    if (home.IsGone(*window) ||
        (gone != nullptr && !IsViewableTopLevel(gone) && IsViewableTopLevel(GdkWindowOfX(home.window)))) {
        *window = home.window;
        // A key event names the inner window the pointer is in too.
        if (static_cast<XEvent*>(xevent)->type == GenericEvent)
            static_cast<XIDeviceEvent*>(static_cast<XEvent*>(xevent)->xcookie.data)->child = 0;
        else
            static_cast<XEvent*>(xevent)->xkey.subwindow = 0;
    }
    return kFilterContinue;
}

PressWatch* OpenPressWatch()
{
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0')
        return nullptr;
    ::Display* connection = XOpenDisplay(nullptr);
    if (connection == nullptr)
        return nullptr;
    int opcode = 0;
    int firstEvent = 0;
    int firstError = 0;
    // 2.1 and later deliver raw events also while another client (a window
    // manager's frame) grabs the pointer.
    int major = 2;
    int minor = 2;
    if (!XQueryExtension(connection, "XInputExtension", &opcode, &firstEvent, &firstError) ||
        XIQueryVersion(connection, &major, &minor) != Success || major < 2) {
        XCloseDisplay(connection);
        return nullptr;
    }
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawButtonPress);
    XISetMask(bits, XI_RawKeyPress);
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
    XISelectEvents(connection, DefaultRootWindow(connection), &mask, 1);
    XSync(connection, False);
    auto* watch = new PressWatch();
    watch->connection = connection;
    watch->opcode = opcode;
    return watch;
}

}  // namespace

unsigned long long KeysGot()
{
    return TheKeyboardHome().keysGot;
}

KeyboardHold::KeyboardHold(void* from)
{
    const XRef source = XRefOf(from);
    if (source.connection == nullptr)
        return;
    ErrorTrap trap(source.gdkDisplay);
    if (!HasKeyboard(source.connection, source.window))
        return;
    // Unseen, and no window manager's: it never frames or activates it.
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    const ::Window root = DefaultRootWindow(source.connection);
    const ::Window window = XCreateWindow(source.connection, root, -10, -10, 1, 1, 0, 0, InputOnly, CopyFromParent,
                                          CWOverrideRedirect, &attributes);
    if (window == 0)
        return;
    // Its keys come as the toolkit hears those of its own windows.
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_KeyPress);
    XISetMask(bits, XI_KeyRelease);
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
    XISelectEvents(source.connection, window, &mask, 1);
    XMapWindow(source.connection, window);
    // As of the key or click that asked for the going: a click into another
    // program since wins.
    m_userTime = LastUserTime();
    XSetInputFocus(source.connection, window, RevertToParent, m_userTime);
    m_connection = source.connection;
    m_gdkDisplay = source.gdkDisplay;
    m_window = window;
    TheKeyboardHome().NoteGone(window);
}

KeyboardHold::~KeyboardHold()
{
    if (m_window == 0)
        return;
    auto* connection = static_cast<::Display*>(m_connection);
    ErrorTrap trap(m_gdkDisplay);
    XDestroyWindow(connection, m_window);
    XFlush(connection);
}

void KeyboardHold::HandTo(void* to)
{
    const XRef target = XRefOf(to);
    auto* connection = static_cast<::Display*>(m_connection);
    if (m_window == 0 || target.connection != connection || target.window == 0)
        return;
    ErrorTrap trap(m_gdkDisplay);
    if (HasKeyboard(connection, m_window))
        GiveKeyboard(connection, target.window, m_userTime);
}

void FollowKeyboard()
{
    static auto addFilter = Toolkit<void (*)(void*, FilterFunction, void*)>("gdk_window_add_filter");
    KeyboardHome& home = TheKeyboardHome();
    ::Display* connection = ToolkitConnection();
    if (connection == nullptr || home.heard || addFilter == nullptr)
        return;
    int firstEvent = 0;
    int firstError = 0;
    if (!XQueryExtension(connection, "XInputExtension", &home.opcode, &firstEvent, &firstError))
        home.opcode = -1;
    // The events of every window of the toolkit's.
    addFilter(nullptr, &SendKeysHome, nullptr);
    home.heard = true;
}

void SetKeyboardHome(void* widget)
{
    TheKeyboardHome().window = XRefOf(widget).window;
    FollowKeyboard();
}

InputCount UserInputSoFar()
{
    // Opened on first need and kept for the life of the process.
    static PressWatch* watch = OpenPressWatch();
    if (watch == nullptr)
        return {};
    // A round trip first: every press the server had before now is then here.
    XSync(watch->connection, False);
    while (XPending(watch->connection) > 0) {
        XEvent event;
        XNextEvent(watch->connection, &event);
        if (event.type != GenericEvent || event.xcookie.extension != watch->opcode)
            continue;
        const int type = event.xcookie.evtype;
        if ((type != XI_RawKeyPress && type != XI_RawButtonPress) ||
            !XGetEventData(watch->connection, &event.xcookie))
            continue;
        const auto* raw = static_cast<const XIRawEvent*>(event.xcookie.data);
        if (type == XI_RawKeyPress) {
            ++watch->keys;
            watch->lastKey = raw->time;
        }
        // The wheel's steps come as presses of buttons 4 to 7: no click.
        else if (raw->detail >= 1 && raw->detail <= 3) {
            ++watch->clicks;
            watch->lastClick = raw->time;
        }
        XFreeEventData(watch->connection, &event.xcookie);
    }
    return {true, watch->clicks, watch->keys, watch->lastClick, watch->lastKey};
}

WindowArrival::WindowArrival(void* widget, Keyboard keyboard)
    : m_widget(widget),
      m_keyboard(keyboard),
      m_userTime(LastUserTime()),
      m_inputBefore(UserInputSoFar()),
      m_asked(HandlingUserInput())
{
    if (m_asked)
        m_shownBefore = ShownOnRoot();
    if (m_widget == nullptr)
        return;
    // No key or click of the user's has asked for a window to type in yet.
    if (m_keyboard == Keyboard::Takes && m_userTime == 0)
        return;
    SetFocusOnShow(m_widget, false);
    m_withheld = SetAcceptsKeyboard(m_widget, false);
    // The X server gives the keyboard only to a window it shows: the window
    // is activated once the window manager has put it on the screen.
    if (OuterRectOf(m_widget)) {
        OnScreen();
        return;
    }
    m_watch = std::make_unique<WindowEventWatch>(m_widget, [this](const WindowEvent& event) {
        if (event.news != WindowNews::Mapped && event.news != WindowNews::CaughtUp)
            return;
        if (OuterRectOf(m_widget)) {
            OnScreen();
            m_watch.reset();
            return;
        }
        // Mapped inside a frame not yet shown: once the window manager has
        // dealt with the map. Not shown then (minimised), it is left so.
        if (event.news == WindowNews::Mapped) {
            m_watch->AskWindowManager();
        } else {
            LetTakeKeyboard();
            m_watch.reset();
        }
    });
}

WindowArrival::~WindowArrival()
{
    LetTakeKeyboard();
}

void WindowArrival::LetTakeKeyboard()
{
    if (m_withheld)
        SetAcceptsKeyboard(m_widget, true);
    m_withheld = false;
}

void WindowArrival::OnScreen()
{
    LetTakeKeyboard();
    if (m_keyboard == Keyboard::Leaves)
        return;
    // A window nobody asked for does not take the keyboard from where the
    // window manager put it by itself either.
    if (ActivateAsOf(m_widget, m_userTime, m_asked ? &m_inputBefore : nullptr, m_asked ? &m_shownBefore : nullptr) ||
        m_asked)
        return;
    if (!KeyboardInProgramOrNone())
        AskForAttention(m_widget);
}

KeyboardBackToOwner::KeyboardBackToOwner(void* dialogWidget) : m_dialog(dialogWidget)
{
    using HideHandler = void (*)(void*, void*);
    static auto connect =
        Toolkit<unsigned long (*)(void*, const char*, HideHandler, void*, void*, int)>("g_signal_connect_data");
    if (m_dialog != nullptr && connect != nullptr)
        m_handler = connect(m_dialog, "hide", &KeyboardBackToOwner::OnHide, this, nullptr, 0);
}

KeyboardBackToOwner::~KeyboardBackToOwner()
{
    static auto disconnect = Toolkit<void (*)(void*, unsigned long)>("g_signal_handler_disconnect");
    if (m_handler != 0 && disconnect != nullptr)
        disconnect(m_dialog, m_handler);
}

void KeyboardBackToOwner::OnHide(void* dialogWidget, void*)
{
    // The owner as the dialog has it now: a dialog made without one may be
    // given one while it runs.
    static auto transientFor = Toolkit<void* (*)(void*)>("gtk_window_get_transient_for");
    static auto active = Toolkit<int (*)(void*)>("gtk_window_is_active");
    if (transientFor == nullptr || active == nullptr)
        return;
    void* owner = transientFor(dialogWidget);
    // The toolkit's own account, without a round trip that would let the
    // dialog's going reach the X server first: the dialog has the keyboard
    // as of the input it handles now, and the owner is on the screen.
    if (owner == nullptr || active(dialogWidget) == 0 || !IsViewableTopLevel(GdkWindowOf(owner)))
        return;
    const XRef target = XRefOf(owner);
    if (target.connection == nullptr || target.window == 0)
        return;
    ErrorTrap trap(target.gdkDisplay);
    // Right behind the request that hides the dialog, as of the user's key or
    // click that closes it: the X server refuses it where the user has chosen
    // another window since.
    XSetInputFocus(target.connection, target.window, RevertToParent, LastUserTime());
    KeepKeyboardWithOwner(owner, LastUserTime());
}

}  // namespace platform
