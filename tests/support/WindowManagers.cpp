#include "tests/support/WindowManagers.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/app.h>

#include "tests/support/GuiTestSupport.h"
#include "tests/support/OnScreen.h"
#include "tests/support/TestSupport.h"

// Last: Xlib defines short macro names (None, Status) that other headers use.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace test {

namespace {

// A loaded machine with two cores starts a window manager slowly.
constexpr std::chrono::seconds kStartDeadline(60);
constexpr std::chrono::seconds kStopDeadline(10);

// The one this module started.
struct Started {
    pid_t pid = -1;
    WindowManagerKind kind = WindowManagerKind::Openbox;
    Decor decor = Decor::AsUsual;
    FocusModel focus = FocusModel::AsUsual;
    // Its home and configuration, made for it and removed after it.
    std::string folder;
};

// Waits with the toolkit's events running once there is a toolkit, so that
// its windows take in their new frames meanwhile.
bool Await(const std::function<bool()>& done, std::chrono::milliseconds deadline)
{
    if (wxTheApp != nullptr)
        return PumpUntil(done, deadline);
    return WaitFor(done, deadline, std::chrono::milliseconds(10));
}

// Whether the child has ended (it is then reaped).
bool Ended(pid_t pid)
{
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) == pid;
}

// The signal that ends it. Fluxbox shuts down from within its signal
// handler, which now and then hangs on a lock that the signal interrupted:
// it is killed outright, as a crash would end it (the X server gives its
// windows back to the screen all the same).
int StopSignalOf(WindowManagerKind kind)
{
    return kind == WindowManagerKind::Fluxbox ? SIGKILL : SIGTERM;
}

// Ends the child and waits for it; waiting for a child to end needs no
// events run, and runs none at the program's end.
void End(const Started& manager)
{
    ::kill(manager.pid, StopSignalOf(manager.kind));
    ReapWithin(manager.pid, kStopDeadline);
    std::error_code ignored;
    std::filesystem::remove_all(manager.folder, ignored);
}

// Ends it and waits for its check window to go; false with the reason when
// the screen stays managed.
bool Stop(const Started& manager, std::string& why)
{
    End(manager);
    // Its windows go with its connection to the server.
    Display* x = XOpenDisplay(nullptr);
    if (x == nullptr)
        return true;
    const bool gone = Await([&] { return !ScreenIsManaged(x); }, kStopDeadline);
    XCloseDisplay(x);
    if (!gone)
        why = NameOf(manager.kind) + " has ended, but the screen is still managed";
    return gone;
}

// Ends the one this module started when the program ends; a program killed
// takes it along by the signal its child asked for.
struct Running {
    std::optional<Started> manager;
    ~Running()
    {
        if (manager)
            End(*manager);
    }
};

Running& Current()
{
    static Running running;
    return running;
}

std::optional<std::string> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool WriteFile(const std::string& path, const std::string& text, std::string& why)
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    if (!out || error) {
        why = "cannot write " + path;
        return false;
    }
    return true;
}

// A packaged default configuration with lines added, written where the
// window manager reads the user's own.
bool WriteAdded(const std::string& packaged, const std::string& added, const std::string& path, std::string& why)
{
    const std::optional<std::string> text = ReadFile(packaged);
    if (!text) {
        why = "cannot read " + packaged;
        return false;
    }
    return WriteFile(path, *text + "\n" + added, why);
}

// The window manager's own configuration in its home folder, before it
// starts: the packaged defaults, read where it finds none of the user's,
// but for what the decor asks and what would disturb a test.
bool WriteConfiguration(WindowManagerKind kind, Decor decor, FocusModel focus, const std::string& home,
                        std::string& why)
{
    const bool frameless = decor == Decor::FramelessDialogs;
    const bool followsPointer = focus == FocusModel::FollowsPointer;
    if (followsPointer && kind != WindowManagerKind::Openbox) {
        why = "only openbox is set up here for focus that follows the pointer";
        return false;
    }
    switch (kind) {
    case WindowManagerKind::Openbox: {
        if (!frameless && !followsPointer)
            return true;
        const std::string packaged = "/etc/xdg/openbox/rc.xml";
        std::optional<std::string> rc = ReadFile(packaged);
        // The program's tool windows are dialogs (_NET_WM_WINDOW_TYPE_DIALOG).
        const std::string applications = "<applications>";
        const size_t at = rc ? rc->find(applications) : std::string::npos;
        if (at == std::string::npos) {
            why = "no <applications> in " + packaged;
            return false;
        }
        if (frameless)
            rc->insert(at + applications.size(), "<application type=\"dialog\"><decor>no</decor></application>");
        // New windows get no keyboard unasked; the window under the pointer
        // gets it at once, also when the window that had it goes.
        const std::pair<std::string, std::string> focusSettings[] = {
            {"<focusNew>yes</focusNew>", "<focusNew>no</focusNew>"},
            {"<followMouse>no</followMouse>", "<followMouse>yes</followMouse>"},
            {"<underMouse>no</underMouse>", "<underMouse>yes</underMouse>"},
            {"<focusDelay>200</focusDelay>", "<focusDelay>0</focusDelay>"},
        };
        for (const auto& [packagedSetting, setting] : focusSettings) {
            if (!followsPointer)
                continue;
            const size_t setAt = rc->find(packagedSetting);
            if (setAt == std::string::npos) {
                why = "no " + packagedSetting + " in " + packaged;
                return false;
            }
            rc->replace(setAt, packagedSetting.size(), setting);
        }
        return WriteFile(home + "/.config/openbox/rc.xml", *rc, why);
    }
    case WindowManagerKind::Fluxbox:
        // Debian's style sets its wallpaper through fbsetbg, which, failing on
        // the test's server, leaves a message box there that takes the focus.
        if (!WriteAdded("/etc/X11/fluxbox/overlay", "background: none\n", home + "/.fluxbox/overlay", why))
            return false;
        // Fluxbox 1.3 applies no rule of its apps file to transient windows,
        // which the program's dialogs are: every window gets no frame by
        // default, and a rule gives the others their usual one back.
        return !frameless ||
               (WriteAdded("/etc/X11/fluxbox/init", "session.screen0.defaultDeco: NONE\n", home + "/.fluxbox/init",
                           why) &&
                WriteAdded("/etc/X11/fluxbox/apps", "[app] (transient=no)\n  [Deco] {NORMAL}\n[end]\n",
                           home + "/.fluxbox/apps", why));
    case WindowManagerKind::IceWM: {
        if (!frameless)
            return true;
        // IceWM tells windows apart by WM_CLASS only, whose instance part the
        // toolkit takes from the program's name: every window of the program
        // goes unframed. Only the first options file found is read.
        const std::string program = program_invocation_short_name;
        const std::string packaged = ::access("/etc/X11/icewm/winoptions", R_OK) == 0 ? "/etc/X11/icewm/winoptions"
                                                                                     : "/usr/share/icewm/winoptions";
        return WriteAdded(packaged, program + ".dTitleBar: 0\n" + program + ".dBorder: 0\n",
                          home + "/icewm/winoptions", why);
    }
    case WindowManagerKind::Jwm:
    case WindowManagerKind::Fvwm3:
        if (frameless) {
            why = "only openbox, fluxbox and icewm are set up here to leave dialogs unframed";
            return false;
        }
        return true;
    }
    return false;
}

// The program's path from PATH, or empty.
std::string FindProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

std::vector<std::string> ArgumentsOf(WindowManagerKind kind)
{
    switch (kind) {
    case WindowManagerKind::Openbox: return {"openbox", "--sm-disable"};
    case WindowManagerKind::Fluxbox: return {"fluxbox"};
    case WindowManagerKind::IceWM: return {"icewm"};
    case WindowManagerKind::Jwm: return {"jwm"};
    case WindowManagerKind::Fvwm3: return {"fvwm3"};
    }
    return {};
}

// This environment with the home and every configuration folder in `home`,
// and the packaged defaults only beside them.
std::vector<std::string> EnvironmentIn(const std::string& home)
{
    const std::vector<std::pair<std::string, std::string>> own = {
        {"HOME", home},
        {"XDG_CONFIG_HOME", home + "/.config"},
        {"XDG_CACHE_HOME", home + "/.cache"},
        {"XDG_DATA_HOME", home + "/.local/share"},
        {"XDG_STATE_HOME", home + "/.local/state"},
        {"XDG_CONFIG_DIRS", "/etc/xdg"},
        {"ICEWM_PRIVCFG", home + "/icewm"},
    };
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        bool replaced = false;
        for (const auto& [ownName, value] : own)
            replaced = replaced || name == ownName;
        if (!replaced)
            environment.push_back(text);
    }
    for (const auto& [name, value] : own)
        environment.push_back(name + "=" + value);
    return environment;
}

std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Starts the program with its output in `log`; -1 with the reason when it
// cannot. It gets `endSignal` when this program ends, also when this one is
// killed.
pid_t Spawn(const std::string& binary, std::vector<std::string> arguments, std::vector<std::string> environment,
            const std::string& log, int endSignal, std::string& why)
{
    // Everything the child needs is made before the fork: it may call only
    // what is safe between fork and exec in a program with threads.
    std::vector<char*> argv = Pointers(arguments);
    std::vector<char*> envp = Pointers(environment);
    const int output = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (output < 0 || input < 0) {
        why = "cannot open " + log + " or /dev/null: " + std::strerror(errno);
        if (output >= 0)
            ::close(output);
        if (input >= 0)
            ::close(input);
        return -1;
    }
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, endSignal);
        if (::getppid() != parent)
            ::_exit(1);
        ::dup2(input, STDIN_FILENO);
        ::dup2(output, STDOUT_FILENO);
        ::dup2(output, STDERR_FILENO);
        ::execve(binary.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    const int forkError = errno;
    ::close(output);
    ::close(input);
    if (pid < 0)
        why = std::string("fork: ") + std::strerror(forkError);
    return pid;
}

// The last lines the window manager wrote, for a start that failed.
std::string LogTail(const std::string& log)
{
    std::string text = ReadFile(log).value_or("");
    if (text.size() > 600)
        text = "..." + text.substr(text.size() - 600);
    return text.empty() ? "" : "; it wrote:\n" + text;
}

// Traps the X errors of the calls made while it lives (a window that went
// meanwhile) instead of ending the program.
class ErrorTrap {
public:
    explicit ErrorTrap(Display* x) : m_x(x)
    {
        XSync(m_x, False);
        s_failed = false;
        m_previous = XSetErrorHandler(Note);
    }
    ~ErrorTrap()
    {
        XSync(m_x, False);
        XSetErrorHandler(m_previous);
    }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;
    bool Failed()
    {
        XSync(m_x, False);
        return s_failed;
    }

private:
    static int Note(Display*, XErrorEvent*)
    {
        s_failed = true;
        return 0;
    }
    static inline bool s_failed = false;
    Display* m_x;
    XErrorHandler m_previous = nullptr;
};

// The window's ancestor that is a child of the root (itself when it is
// one), or 0 when the window is gone.
Window TopLevelOf(Display* x, Window window)
{
    ErrorTrap trap(x);
    const Window root = DefaultRootWindow(x);
    for (int depth = 0; depth < 32; ++depth) {
        Window rootOut = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(x, window, &rootOut, &parent, &children, &count) == 0 || trap.Failed())
            return 0;
        if (children != nullptr)
            XFree(children);
        if (parent == root || parent == 0)
            return window;
        window = parent;
    }
    return 0;
}

bool HasFrameExtents(Display* x, Window window)
{
    ErrorTrap trap(x);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(x, window, XInternAtom(x, "_NET_FRAME_EXTENTS", False), 0, 4, False,
                                          XA_CARDINAL, &type, &format, &count, &left, &data);
    if (data != nullptr)
        XFree(data);
    return status == Success && !trap.Failed() && type == XA_CARDINAL && count == 4;
}

bool Shows(Display* x, Window window)
{
    ErrorTrap trap(x);
    XWindowAttributes attributes;
    return XGetWindowAttributes(x, window, &attributes) != 0 && !trap.Failed() &&
           attributes.map_state == IsViewable;
}

// Maps a window and waits until the window manager has framed it; mapped
// again while it is neither framed nor mapped, ever less often (a window
// manager in its first moments drops a window mapped then). The frame, or 0.
Window MapFramed(Display* x, Window window, std::chrono::milliseconds firstGap = std::chrono::milliseconds(50))
{
    auto gap = firstGap;
    auto mapAgain = std::chrono::steady_clock::now();
    Window frame = 0;
    const bool framed = Await(
        [&] {
            frame = TopLevelOf(x, window);
            if ((frame != 0 && frame != window) || HasFrameExtents(x, window))
                return true;
            if (std::chrono::steady_clock::now() >= mapAgain && !Shows(x, window)) {
                XMapWindow(x, window);
                XSync(x, False);
                mapAgain = std::chrono::steady_clock::now() + gap;
                gap = std::max(firstGap, std::min(gap * 2, std::chrono::milliseconds(2000)));
            }
            return false;
        },
        kStartDeadline);
    return framed ? (frame != 0 ? frame : window) : 0;
}

// A window manager says it manages the screen before it handles new
// windows: openbox drops a window mapped in its first moments, and a window
// mapped meanwhile may be framed and moved under a running test. It is
// ready once a window mapped now has been framed. The probe and its frame
// are gone again on return.
bool FramesNewWindows(Display* x)
{
    const Window probe = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 64, 64, 0, 0, 0);
    const Window frame = MapFramed(x, probe);
    XDestroyWindow(x, probe);
    XSync(x, False);
    return frame != 0 && Await([&] { return frame == probe || !Shows(x, frame); }, kStartDeadline);
}

bool Start(WindowManagerKind kind, Decor decor, FocusModel focus, Display* x, std::string& why)
{
    const std::string name = NameOf(kind);
    const std::string binary = FindProgram(name);
    if (binary.empty()) {
        why = name + " is not installed (scripts/install-deps.sh)";
        return false;
    }
    char folder[] = "/tmp/pym-wm-XXXXXX";
    if (::mkdtemp(folder) == nullptr) {
        why = std::string("mkdtemp: ") + std::strerror(errno);
        return false;
    }
    Started started{-1, kind, decor, focus, folder};
    auto giveUp = [&](const std::string& reason) {
        why = reason;
        if (started.pid > 0) {
            std::string ignored;
            Stop(started, ignored);
        } else {
            std::error_code ignored;
            std::filesystem::remove_all(started.folder, ignored);
        }
        return false;
    };
    std::string reason;
    if (!WriteConfiguration(kind, decor, focus, started.folder, reason))
        return giveUp(reason);
    const std::string log = started.folder + "/log";
    started.pid = Spawn(binary, ArgumentsOf(kind), EnvironmentIn(started.folder), log, StopSignalOf(kind), reason);
    if (started.pid < 0)
        return giveUp("cannot start " + name + ": " + reason);
    bool ended = false;
    const bool managed = Await(
        [&] {
            ended = Ended(started.pid);
            return ended || ScreenIsManaged(x);
        },
        kStartDeadline);
    if (ended) {
        started.pid = -1;
        return giveUp(name + " ended before it managed the screen" + LogTail(log));
    }
    if (!managed)
        return giveUp(name + " did not manage the screen within 60 s" + LogTail(log));
    if (!FramesNewWindows(x))
        return giveUp(name + " manages the screen but framed no new window within 60 s" + LogTail(log));
    Current().manager = started;
    return true;
}

}  // namespace

void RetireConnection(void* display, unsigned long window)
{
    auto* x = static_cast<Display*>(display);
    if (window != 0)
        XDestroyWindow(x, window);
    XSync(x, False);
    // Never freed: the connections live to the program's end.
    static auto* retired = new std::vector<Display*>;
    retired->push_back(x);
}

bool MapFramedByWindowManager(void* display, unsigned long window)
{
    auto* x = static_cast<Display*>(display);
    if (!RunningWindowManager()) {
        XMapWindow(x, window);
        XSync(x, False);
        return true;
    }
    // Mapped once: the window manager frames new windows by now (it was
    // waited for as it started), and fluxbox docks a window mapped again
    // while it frames it, which a busy machine makes slow.
    return MapFramed(x, window, kStartDeadline) != 0;
}

std::string NameOf(WindowManagerKind kind)
{
    switch (kind) {
    case WindowManagerKind::Openbox: return "openbox";
    case WindowManagerKind::Fluxbox: return "fluxbox";
    case WindowManagerKind::IceWM: return "icewm";
    case WindowManagerKind::Jwm: return "jwm";
    case WindowManagerKind::Fvwm3: return "fvwm3";
    }
    return "?";
}

std::optional<WindowManagerKind> RunningWindowManager()
{
    std::optional<Started>& manager = Current().manager;
    if (manager && Ended(manager->pid)) {
        std::error_code ignored;
        std::filesystem::remove_all(manager->folder, ignored);
        manager.reset();
    }
    return manager ? std::optional(manager->kind) : std::nullopt;
}

bool UseWindowManager(WindowManagerKind kind, Decor decor, std::string& why)
{
    return UseWindowManager(kind, decor, FocusModel::AsUsual, why);
}

bool UseWindowManager(WindowManagerKind kind, Decor decor, FocusModel focus, std::string& why)
{
    std::optional<Started>& manager = Current().manager;
    if (RunningWindowManager() == kind && manager->decor == decor && manager->focus == focus)
        return true;
    if (manager) {
        const Started old = *manager;
        manager.reset();
        if (!Stop(old, why))
            return false;
    }
    Display* x = XOpenDisplay(nullptr);
    if (x == nullptr) {
        why = "no X display to start " + NameOf(kind) + " on";
        return false;
    }
    bool started = false;
    if (ScreenIsManaged(x))
        why = "a window manager that the tests did not start manages the screen; " + NameOf(kind) +
              " does not replace it";
    else
        started = Start(kind, decor, focus, x, why);
    // It made the window manager's probe window.
    RetireConnection(x);
    return started;
}

BusyWindowManager::BusyWindowManager(std::chrono::milliseconds howLong)
{
    if (!RunningWindowManager() || ::kill(Current().manager->pid, SIGSTOP) != 0)
        return;
    m_goesOn = std::thread([pid = Current().manager->pid, howLong] {
        std::this_thread::sleep_for(howLong);
        ::kill(pid, SIGCONT);
    });
}

BusyWindowManager::~BusyWindowManager()
{
    if (m_goesOn.joinable())
        m_goesOn.join();
}

OtherProgramWindow::OtherProgramWindow()
{
    Display* x = XOpenDisplay(nullptr);
    m_x = x;
    if (x == nullptr)
        return;
    const int screen = DefaultScreen(x);
    const int width = DisplayWidth(x, screen);
    const int height = DisplayHeight(x, screen);
    // fluxbox now and then docks a new window into its slit, small, rather
    // than framing it: such a window is made anew.
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (m_window != 0)
            XDestroyWindow(x, m_window);
        m_window = XCreateSimpleWindow(x, RootWindow(x, screen), 0, 0, width, height, 0, 0, 0x404040);
        XStoreName(x, m_window, "other program");
        XWMHints hints{};
        hints.flags = InputHint | StateHint;
        hints.input = True;
        hints.initial_state = NormalState;
        XSetWMHints(x, m_window, &hints);
        XClassHint classHint{const_cast<char*>("other"), const_cast<char*>("Other")};
        XSetClassHint(x, m_window, &classHint);
        XSelectInput(x, m_window, KeyPressMask);
        MapFramedByWindowManager(x, m_window);
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(x, m_window, &attributes) != 0 && attributes.width >= width / 2)
            break;
    }
}

OtherProgramWindow::~OtherProgramWindow()
{
    if (m_x != nullptr)
        RetireConnection(m_x, m_window);
}

std::string OtherProgramWindow::Typed()
{
    auto* x = static_cast<Display*>(m_x);
    if (x == nullptr)
        return m_typed;
    // A round trip first: every key the server gave the window before now is here.
    XSync(x, False);
    while (XPending(x) > 0) {
        XEvent event;
        XNextEvent(x, &event);
        if (event.type != KeyPress)
            continue;
        char text[8] = {};
        KeySym symbol = 0;
        const int length = XLookupString(&event.xkey, text, sizeof text, &symbol, nullptr);
        m_typed.append(text, static_cast<std::size_t>(std::max(length, 0)));
    }
    return m_typed;
}

bool OtherProgramWindow::HasKeyboard() const
{
    auto* x = static_cast<Display*>(m_x);
    if (x == nullptr)
        return false;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(x, &focus, &revert);
    return focus == m_window;
}

void OtherProgramWindow::TakeKeyboard()
{
    auto* x = static_cast<Display*>(m_x);
    if (x == nullptr)
        return;
    XSetInputFocus(x, m_window, RevertToParent, CurrentTime);
    XSync(x, False);
}

std::optional<wxPoint> OtherProgramWindow::UncoveredPoint() const
{
    auto* x = static_cast<Display*>(m_x);
    if (x == nullptr)
        return std::nullopt;
    const Window root = DefaultRootWindow(x);
    // The windows on the root, bottom first, and the one among them that
    // holds this window (its frame, or itself).
    Window rootReturned = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(x, root, &rootReturned, &parent, &children, &count) == 0)
        return std::nullopt;
    std::vector<Window> stack(children, children + count);
    if (children != nullptr)
        XFree(children);
    Window own = m_window;
    for (Window at = m_window; at != 0 && at != root;) {
        own = at;
        Window* inner = nullptr;
        unsigned int innerCount = 0;
        if (XQueryTree(x, at, &rootReturned, &parent, &inner, &innerCount) == 0)
            return std::nullopt;
        if (inner != nullptr)
            XFree(inner);
        at = parent;
    }
    struct Shown {
        Window window;
        wxRect rect;
    };
    std::vector<Shown> shown;
    for (Window window : stack) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(x, window, &attributes) != 0 && attributes.map_state == IsViewable)
            shown.push_back({window, wxRect(attributes.x, attributes.y, attributes.width + 2 * attributes.border_width,
                                            attributes.height + 2 * attributes.border_width)});
    }
    const int screen = DefaultScreen(x);
    const int width = DisplayWidth(x, screen);
    const int height = DisplayHeight(x, screen);
    // A point a step inside the screen's edges, where the topmost window is this one.
    for (int py = height - 40; py > 40; py -= 40) {
        for (int px = width - 40; px > 40; px -= 40) {
            const auto top = std::find_if(shown.rbegin(), shown.rend(),
                                          [&](const Shown& s) { return s.rect.Contains(px, py); });
            if (top != shown.rend() && top->window == own)
                return wxPoint(px, py);
        }
    }
    return std::nullopt;
}

}  // namespace test
