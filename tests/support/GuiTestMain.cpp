#include "tests/support/GuiTestMain.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <X11/Xlib.h>

#include "platform/WindowCover.h"
#include "resources/Resources.h"
#include "tests/support/OnScreen.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WindowManagers.h"

extern char** environ;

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

// An Xvfb of the program's own, for a run that names no X display. It is
// never stopped while the program runs: it ends once the program has ended
// (the signal its child asked for), or by itself once the program's
// connections are gone (-terminate). Stopping it at the end would pull the
// server from under whatever still holds a connection to it, and make the
// program's end depend on which of its children ends first.
class OwnXServer {
public:
    ~OwnXServer()
    {
        if (m_keepAlive != nullptr)
            XCloseDisplay(m_keepAlive);
    }

    // The display's name (":N"), or the reason it could not start.
    bool Start(std::string& displayOrReason)
    {
        int ready[2];
        if (::pipe2(ready, O_CLOEXEC) != 0) {
            displayOrReason = std::string("pipe2: ") + std::strerror(errno);
            return false;
        }
        // Xvfb picks a free number itself and writes it once it takes connections.
        const std::string fd = std::to_string(ready[1]);
        const char* argv[] = {"Xvfb",        "-displayfd", fd.c_str(), "-screen", "0", "1600x1000x24",
                              "-nolisten", "tcp",        "-terminate", nullptr};
        // Everything the child needs is made before the fork: it may call only
        // what is safe between fork and exec in a program with threads.
        const int nothing = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        if (nothing < 0) {
            displayOrReason = std::string("cannot open /dev/null: ") + std::strerror(errno);
            ::close(ready[0]);
            ::close(ready[1]);
            return false;
        }
        const pid_t parent = ::getpid();
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (::getppid() != parent)
                ::_exit(1);
            ::dup2(nothing, STDIN_FILENO);
            ::dup2(nothing, STDOUT_FILENO);
            ::dup2(nothing, STDERR_FILENO);
            // The write end must survive the exec.
            ::fcntl(ready[1], F_SETFD, 0);
            ::execvp("Xvfb", const_cast<char* const*>(argv));
            ::_exit(127);
        }
        const int forkError = errno;
        ::close(nothing);
        ::close(ready[1]);
        if (pid < 0) {
            ::close(ready[0]);
            displayOrReason = std::string("cannot start Xvfb: ") + std::strerror(forkError);
            return false;
        }
        std::string number;
        const bool read = test::WaitFor(
            [&] {
                pollfd descriptor{ready[0], POLLIN, 0};
                if (::poll(&descriptor, 1, 100) <= 0)
                    return false;
                char buffer[32];
                ssize_t got = ::read(ready[0], buffer, sizeof buffer);
                if (got <= 0)
                    return true;  // Xvfb ended (or never ran) without a number
                number.append(buffer, static_cast<size_t>(got));
                return number.find('\n') != std::string::npos;
            },
            std::chrono::seconds(60));
        ::close(ready[0]);
        if (!read || number.find('\n') == std::string::npos) {
            displayOrReason = read ? "Xvfb ended before it took connections (is it installed?)"
                                   : "Xvfb gave no display within 60 s";
            return false;
        }
        displayOrReason = ":" + number.substr(0, number.find('\n'));
        // The server ends when its last client goes: this one stays until the end.
        m_keepAlive = XOpenDisplay(displayOrReason.c_str());
        if (m_keepAlive == nullptr) {
            displayOrReason = "Xvfb took no connection on " + displayOrReason;
            return false;
        }
        return true;
    }

private:
    Display* m_keepAlive = nullptr;
};

// Without a session bus given, the toolkit would have one started for it
// (dbus-launch --autolaunch, where installed), tied to the test's own X
// server: as that server goes at the program's end, the bus goes, and the
// toolkit's connection to it ends the program with SIGTERM, after its tests
// passed. No test needs a bus, so a run that names none has none.
void NoSessionBusUnlessGiven()
{
    const char* given = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (given == nullptr || *given == '\0')
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

// Runs a command that reports on the program, its output on stderr, for at
// most a minute.
void Report(const char* const* argv)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    pid_t child = -1;
    if (::posix_spawnp(&child, argv[0], &actions, nullptr, const_cast<char* const*>(argv), environ) == 0)
        test::ReapWithin(child, std::chrono::seconds(60));
    posix_spawn_file_actions_destroy(&actions);
}

// Shows where each thread of the program stands, when gdb is there to tell.
void ShowThreads()
{
    const std::string pid = std::to_string(::getpid());
    const char* argv[] = {"gdb", "-p", pid.c_str(), "-batch", "-nx", "-ex", "thread apply all bt", nullptr};
    Report(argv);
}

// A test that hangs (a wait without a bound, a call that never returns) would
// run until the run's time limit and be killed without a word of where. Each
// test gets a bounded time, far above what the slowest takes on a busy
// machine: past it the program says which test, shows the programs it started
// that still run and where its threads stand, and ends as failed.
class HangWatch final : public testing::EmptyTestEventListener {
public:
    explicit HangWatch(std::chrono::seconds limit) : m_state(new State(limit))
    {
        // The watching thread runs to the program's end, so its state is never
        // destroyed under it (the listener is, at the program's exit).
        std::thread([state = m_state] { Watch(*state); }).detach();
    }
    void OnTestStart(const testing::TestInfo& info) override
    {
        std::lock_guard lock(m_state->mutex);
        m_state->name = std::string(info.test_suite_name()) + "." + info.name();
        m_state->end = std::chrono::steady_clock::now() + m_state->limit;
        m_state->changed.notify_all();
    }
    void OnTestEnd(const testing::TestInfo&) override
    {
        std::lock_guard lock(m_state->mutex);
        m_state->end.reset();
        m_state->changed.notify_all();
    }

private:
    struct State {
        explicit State(std::chrono::seconds limit) : limit(limit) {}
        const std::chrono::seconds limit;
        std::mutex mutex;
        std::condition_variable changed;
        std::string name;
        std::optional<std::chrono::steady_clock::time_point> end;
    };

    static void Watch(State& state)
    {
        std::unique_lock lock(state.mutex);
        for (;;) {
            if (!state.end) {
                state.changed.wait(lock);
                continue;
            }
            state.changed.wait_until(lock, *state.end);
            if (!state.end || std::chrono::steady_clock::now() < *state.end)
                continue;
            std::fflush(stdout);
            std::fprintf(stderr, "\n%s has run for more than %lld s: it hangs. The programs it started that still run:\n",
                         state.name.c_str(), static_cast<long long>(state.limit.count()));
            const std::string pid = std::to_string(::getpid());
            const char* ps[] = {"ps", "-o", "pid,etimes,stat,wchan:20,args", "--ppid", pid.c_str(), nullptr};
            Report(ps);
            std::fprintf(stderr, "Where the program's threads stand:\n");
            ShowThreads();
            std::fflush(stderr);
            ::_exit(1);
        }
    }

    State* m_state;
};

// The toolkit's cleanup and the program's end after the tests are no part
// of what they check, and once hung on a busy machine until the run's time
// limit, the tests all passed. They get a bounded time: past it the program
// says so, shows where its threads stand and ends with the tests' result.
void BoundTheEnd(int result, std::chrono::seconds limit)
{
    std::thread([result, limit] {
        std::this_thread::sleep_for(limit);
        std::fprintf(stderr, "the program's end after the tests took more than %lld s; it ends without the rest\n",
                     static_cast<long long>(limit.count()));
        ShowThreads();
        std::fflush(stderr);
        ::_exit(result);
    }).detach();
}

// The window manager that PYM_TEST_WINDOW_MANAGER names ("openbox",
// "fluxbox", "icewm", "jwm", "fvwm3"), or nothing when it names none (unset, empty, "none");
// false when it names something else.
bool WindowManagerAsked(std::optional<test::WindowManagerKind>& kind)
{
    const char* asked = std::getenv("PYM_TEST_WINDOW_MANAGER");
    kind.reset();
    if (asked == nullptr || *asked == '\0' || std::strcmp(asked, "none") == 0)
        return true;
    for (auto candidate : {test::WindowManagerKind::Openbox, test::WindowManagerKind::Fluxbox,
                           test::WindowManagerKind::IceWM, test::WindowManagerKind::Jwm,
                           test::WindowManagerKind::Fvwm3}) {
        if (test::NameOf(candidate) == asked)
            kind = candidate;
    }
    return kind.has_value();
}

}  // namespace

namespace test {

int RunGuiTests(int argc, char** argv)
{
    // Window placement needs X11 under GTK, and no test makes a sound.
    setenv("GDK_BACKEND", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("NO_AT_BRIDGE", "1", 0);
    NoSessionBusUnlessGiven();
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no X server.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();

    OwnXServer ownServer;
    const char* given = std::getenv("DISPLAY");
    std::string display;
    if (given != nullptr && *given != '\0') {
        display = given;
    } else if (ownServer.Start(display)) {
        setenv("DISPLAY", display.c_str(), 1);
        std::fprintf(stderr, "no X display given (DISPLAY is unset): the tests run on an Xvfb of their own, %s\n",
                     display.c_str());
        // Each test program meets its window manager as a desktop would, and
        // programs run side by side never take the keyboard focus from each
        // other as they would under one on a shared server.
        std::optional<test::WindowManagerKind> manager;
        if (!WindowManagerAsked(manager)) {
            std::fprintf(stderr, "PYM_TEST_WINDOW_MANAGER must be openbox, fluxbox, icewm, jwm, fvwm3 or none, not '%s'\n",
                         std::getenv("PYM_TEST_WINDOW_MANAGER"));
            return 2;
        }
        std::string why;
        if (manager && !test::UseWindowManager(*manager, test::Decor::AsUsual, why)) {
            std::fprintf(stderr, "%s\n", why.c_str());
            return 2;
        }
        if (manager)
            std::fprintf(stderr, "with the window manager %s on it\n", test::NameOf(*manager).c_str());
    } else {
        std::fprintf(stderr, "no X display given (DISPLAY is unset), and no Xvfb of our own: %s\n", display.c_str());
        return 2;
    }

    // The one X server of a parallel run now and then refuses a connection
    // while it is busy; a test program tries again until a deadline.
    bool answered = false;
    bool started = test::WaitFor(
        [&] {
            if (!XServerAnswers())
                return false;
            answered = true;
            // A failed start logs its reason; the default log target would show
            // it in a modal box that nobody closes, and the program would hang.
            // A failed start also deletes the target, so each try sets its own.
            delete wxLog::SetActiveTarget(new wxLogStderr());
            wxApp::SetInstance(new TestApp());
            return wxEntryStart(argc, argv);
        },
        std::chrono::seconds(30), std::chrono::milliseconds(200));
    if (!started) {
        if (answered)
            std::fprintf(stderr, "the X display %s answers, but GTK cannot start on it\n", display.c_str());
        else
            std::fprintf(stderr, "the X display %s does not answer\n", display.c_str());
        return 2;
    }
    wxTheApp->CallOnInit();
    InitPYMResources();
    // Other test programs' windows may cover this one's at any moment on the
    // shared X server; a display must draw here whatever lies over it.
    platform::SetWindowCoverWatch(false);
    // Below the run's own limit for a test (ctest's --timeout 600), so that a
    // hang is told of here first.
    testing::UnitTest::GetInstance()->listeners().Append(new HangWatch(std::chrono::seconds(420)));
    int result = RUN_ALL_TESTS();
    BoundTheEnd(result, std::chrono::seconds(60));
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}

}  // namespace test
