#pragma once
// Program-wide values that the entry owns and the display windows share:
// the window a second instance raises, the flag that reopens the launcher
// when the displays close, the start clock of the blink phases, and the two
// hooks through which the displays open the launcher and end the program
// (the entry installs them; the displays sit below the entry).

#include <cstdint>
#include <functional>

class wxWindow;

// The launcher while it is open, then the main display; null before either.
// A second start of the program raises this window.
extern wxWindow* SharedInstanceWindow;
// Set by "Open Session Profile..." so that closing the displays reopens the launcher.
extern bool ReopenLauncher;
// What the right button did last over a scope: 1 after a move with it held
// (a drag), 2 after a double-click, one less (not below 0) after each release.
// The context menus read it to tell a drag or a double-click from a click.
extern uint16_t RightButtonDragState;
// MonotonicMs() at start; blink phase = ((now - StartClock) % 1000) / 500.
extern int64_t StartClock;

// Opens the session-profile launcher; false when it could not be created.
bool CreateSessionProfileDialog();
void SetSessionProfileDialogFactory(std::function<bool()> factory);

// Ends the message loop (the quit message); tests install a recorder.
void RequestQuit(int exitCode);
void SetQuitHandler(std::function<void(int)> handler);
