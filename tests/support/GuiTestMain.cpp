#include "tests/support/GuiTestMain.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

// Ends a child the program started (none when pid is not positive) and
// waits for it.
void StopChild(pid_t pid)
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

// An Xvfb of the program's own, for a run that names no X display. It ends
// with the program: asked to, or by itself once the program's connections
// are gone (-terminate), so that a program killed leaves no server behind.
class OwnXServer {
public:
    ~OwnXServer()
    {
        if (m_keepAlive != nullptr)
            XCloseDisplay(m_keepAlive);
        StopChild(m_pid);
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
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The write end must survive the exec; dup2 onto itself clears close-on-exec.
        posix_spawn_file_actions_adddup2(&actions, ready[1], ready[1]);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        int spawned =
            ::posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, const_cast<char* const*>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(ready[1]);
        if (spawned != 0) {
            m_pid = -1;
            ::close(ready[0]);
            displayOrReason = std::string("cannot run Xvfb: ") + std::strerror(spawned);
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
                    return true;  // Xvfb ended without a number
                number.append(buffer, static_cast<size_t>(got));
                return number.find('\n') != std::string::npos;
            },
            std::chrono::seconds(60));
        ::close(ready[0]);
        if (!read || number.find('\n') == std::string::npos) {
            displayOrReason = read ? "Xvfb ended before it took connections" : "Xvfb gave no display within 60 s";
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

    // The connection kept open to the server, null before Start.
    Display* Connection() const { return m_keepAlive; }

private:
    pid_t m_pid = -1;
    Display* m_keepAlive = nullptr;
};

// A window manager on the program's own X server, for a run that asks for
// one (PYM_TEST_WINDOW_MANAGER holds its command line): each test program
// then meets it as a desktop would, and programs run side by side never
// take the keyboard focus from each other as they would on one shared
// server. It ends with the program, also when the program is killed.
// A manager says it manages the screen before it has taken in the windows
// already there; windows mapped meanwhile would be framed and moved under a
// running test. The command therefore also creates the file that
// PYM_TEST_WM_READY names in its environment once it has started (openbox:
// --startup 'touch "$PYM_TEST_WM_READY"'), and the tests wait for both.
class OwnWindowManager {
public:
    ~OwnWindowManager()
    {
        if (!m_folder.empty()) {
            std::remove(Ready().c_str());
            ::rmdir(m_folder.c_str());
        }
        StopChild(m_pid);
    }

    // False with the reason when it does not manage the screen within 60 s.
    bool Start(const std::string& command, Display* display, std::string& reason)
    {
        const std::string line = "exec " + command;
        char folder[] = "/tmp/pym-wm-XXXXXX";
        if (::mkdtemp(folder) == nullptr) {
            reason = std::string("mkdtemp: ") + std::strerror(errno);
            return false;
        }
        m_folder = folder;
        const std::string ready = Ready();
        m_pid = ::fork();
        if (m_pid < 0) {
            reason = std::string("fork: ") + std::strerror(errno);
            return false;
        }
        if (m_pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            ::setenv("PYM_TEST_WM_READY", ready.c_str(), 1);
            const int quiet = ::open("/dev/null", O_WRONLY);
            if (quiet >= 0) {
                ::dup2(quiet, STDOUT_FILENO);
                ::dup2(quiet, STDERR_FILENO);
            }
            ::execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        bool ended = false;
        const bool managed = test::WaitFor(
            [&] {
                int status = 0;
                if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                    ended = true;
                    m_pid = -1;
                    return true;
                }
                return test::ScreenIsManaged(display) && ::access(ready.c_str(), F_OK) == 0;
            },
            std::chrono::seconds(60), std::chrono::milliseconds(50));
        if (ended || !managed) {
            reason = "the window manager '" + command +
                     (ended ? "' ended before it managed the screen"
                            : "' did not manage the screen and create $PYM_TEST_WM_READY within 60 s");
            return false;
        }
        return true;
    }

private:
    std::string Ready() const { return m_folder + "/ready"; }

    pid_t m_pid = -1;
    std::string m_folder;
};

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

    OwnXServer ownServer;
    // Declared after the server, so that it ends first.
    OwnWindowManager ownManager;
    const char* given = std::getenv("DISPLAY");
    const char* manager = std::getenv("PYM_TEST_WINDOW_MANAGER");
    std::string display;
    if (given != nullptr && *given != '\0') {
        display = given;
    } else if (ownServer.Start(display)) {
        setenv("DISPLAY", display.c_str(), 1);
        std::fprintf(stderr, "no X display given (DISPLAY is unset): the tests run on an Xvfb of their own, %s\n",
                     display.c_str());
        if (manager != nullptr && *manager != '\0') {
            std::string reason;
            if (!ownManager.Start(manager, ownServer.Connection(), reason)) {
                std::fprintf(stderr, "%s\n", reason.c_str());
                return 2;
            }
            std::fprintf(stderr, "with the window manager '%s' on it\n", manager);
        }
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
    int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}

}  // namespace test
