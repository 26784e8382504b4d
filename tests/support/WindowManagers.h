#pragma once
// The window manager on the test's own X server: openbox, fluxbox, icewm, jwm or fvwm3,
// each as a user who just installed it has it (or with the program's dialogs
// unframed), in a home folder of its own so that no configuration of the
// user's plays a part. One runs at a time; it ends with the test program.

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include <wx/gdicmn.h>

namespace test {

// Jwm and Fvwm3 run only as they are packaged (Decor::AsUsual, FocusModel::AsUsual).
enum class WindowManagerKind { Openbox, Fluxbox, IceWM, Jwm, Fvwm3 };

// "openbox", "fluxbox", "icewm", "jwm", "fvwm3".
std::string NameOf(WindowManagerKind kind);

// The name in the tests' messages.
inline void PrintTo(WindowManagerKind kind, std::ostream* out)
{
    *out << NameOf(kind);
}

enum class Decor {
    AsUsual,
    // The program's dialogs get no title bar and no frame edges.
    FramelessDialogs,
};

// The window manager that this module started and that still runs; nothing
// when none runs or one runs that this module did not start.
std::optional<WindowManagerKind> RunningWindowManager();

// Makes that window manager, in that configuration, run on the test's X
// server (DISPLAY): kept when it runs already so, otherwise the one this
// module started is stopped first. Returns once the new one manages the
// screen and frames windows mapped from then on; false with the reason in
// `why` when it does not, or when a window manager that this module did not
// start manages the screen (it is left alone).
bool UseWindowManager(WindowManagerKind kind, Decor decor, std::string& why);

enum class FocusModel {
    AsUsual,
    // The keyboard follows the pointer: the window under it gets it, also
    // when the window that had it goes, and a new window gets none
    // unasked (openbox only).
    FollowsPointer,
};
// The same, with that focus model.
bool UseWindowManager(WindowManagerKind kind, Decor decor, FocusModel focus, std::string& why);

// The window manager this module started, held still for that long from
// the object's making, as a machine too busy to run it holds it: it answers
// nothing meanwhile, and deals with what came once it goes on, in its
// order. It goes on by a thread of its own: the program may wait for the
// X server meanwhile, which a window manager held in a grab of the server
// holds too. The object's end waits for it to go on. Nothing where none runs.
class BusyWindowManager {
public:
    explicit BusyWindowManager(std::chrono::milliseconds howLong);
    ~BusyWindowManager();
    BusyWindowManager(const BusyWindowManager&) = delete;
    BusyWindowManager& operator=(const BusyWindowManager&) = delete;

private:
    std::thread m_goesOn;
};

// Destroys the window given, if any, and leaves its X connection (a
// Display*) open to the program's end. The X server gives a new connection
// the ids of a closed one, and a busy window manager may still hold such an
// id for the window it had: fluxbox framed another program's new window with
// the size of the 64x64 probe window of the same id, made on a connection
// closed just before.
void RetireConnection(void* display, unsigned long window = 0);

// Maps a window of the test's own X connection (a Display*) and waits until
// the window manager has framed it, as a program's window is; false where it
// did not within a minute.
bool MapFramedByWindowManager(void* display, unsigned long window);

// Another program's window over the whole screen, mapped at its making,
// that takes the keyboard as any window does; it goes with the object.
class OtherProgramWindow {
public:
    OtherProgramWindow();
    ~OtherProgramWindow();
    OtherProgramWindow(const OtherProgramWindow&) = delete;
    OtherProgramWindow& operator=(const OtherProgramWindow&) = delete;
    unsigned long Id() const { return m_window; }
    // The text of the keys typed into it so far, up to now.
    std::string Typed();
    // Whether the X server gives it the keyboard now.
    bool HasKeyboard() const;
    // Takes the keyboard by itself, as a program does for a window it puts
    // up without the user's asking (a call coming in).
    void TakeKeyboard();
    // A point of the screen where it is the topmost window, for a click
    // into it; nothing where the other windows cover it all.
    std::optional<wxPoint> UncoveredPoint() const;

private:
    void* m_x = nullptr;
    unsigned long m_window = 0;
    std::string m_typed;
};

}  // namespace test
