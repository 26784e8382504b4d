#pragma once
// What the X server shows, for the GUI tests that look at the screen or send
// real input: whether a window is on the screen, and a round trip that lets
// what the server did before now (a map, input sent by xdotool) reach the
// windows. Each waits for the condition with a deadline, never a fixed time.

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include <wx/gdicmn.h>

#include "tests/support/TestSupport.h"

class wxImage;
class wxWindow;
struct _XDisplay;

namespace test {

// Whether the window is viewable on the X server now (it, its top-level
// window and any frame a window manager put around that are mapped), and
// the toolkit has seen it mapped, so that it draws what it is asked to.
bool IsOnScreen(wxWindow* window);
// Runs events until IsOnScreen(window); false when the deadline passed first.
bool WaitUntilOnScreen(wxWindow* window, std::chrono::milliseconds deadline = kWaitDeadline);

// Whether a window manager says that it manages the display's screen (its
// check window on the root, as window managers of today set it), and
// whether one manages the toolkit's.
bool ScreenIsManaged(_XDisplay* display);
bool WindowManagerRuns();

// Draws a frame of a GL surface through `draw` once `canvas` is on the
// screen, until `frames` counts one more, and waits until the frame has
// reached the X server; false when that does not happen. `draw` forces a
// redraw, whether anything changed or not.
bool DrawFrameOnScreen(wxWindow* canvas, const std::function<int()>& frames, const std::function<void()>& draw,
                       std::chrono::milliseconds deadline = kWaitDeadline);

// Asks the window to be drawn anew, once it is on the screen, and waits until
// the toolkit has drawn a frame of its top-level window since and that frame
// has reached the X server; false when that does not happen. For the
// toolkit's own drawing (controls, lists, dialogs), not for GL canvases.
bool DrawAnew(wxWindow* window, std::chrono::milliseconds deadline = kWaitDeadline);

// A round trip to the X server on the toolkit's own connection, then the
// events it brought are run: what the server did before the call (a window
// mapped, input sent by another client such as xdotool) has reached the
// windows, and what the windows drew before it is on the screen.
void SyncWithXServer();

// The window by which the running window manager names itself
// (_NET_SUPPORTING_WM_CHECK on the root window), or 0; it may be left from one
// that has gone (ScreenIsManaged tells).
unsigned long WindowManagerCheckWindow();

// The X window of a toolkit window (its top level's for a top-level window),
// or 0 while it has none.
unsigned long XWindowIdOf(wxWindow* window);
// Whether the X server gives the keyboard to the window's top level now:
// the toolkit counts a field as focused as soon as it is asked to, before
// the window manager has made its window the active one.
bool HasXFocus(wxWindow* window);
// The window the window manager names active (_NET_ACTIVE_WINDOW), or 0.
unsigned long ActiveWindow();
// Real input through the X server: runs `xdotool <arguments>` (its errors
// dropped), then SyncWithXServer, so that the windows have had the input
// when it returns; false when xdotool fails. xdotool ends with a round trip
// of its own, so its input is through the server before ours starts. A
// "mousemove X Y" onto a GL canvas of ours, or while a window of ours holds
// the mouse, returns once that motion (or, for a jump into the window, the
// enter event) has reached the window; false when it does not within the
// deadline.
bool SendInput(const std::string& xdotoolArguments);

struct Rgb {
    int r, g, b;
};

// The colour of one pixel of the screen as the X server has it now (quicker
// than a picture, for a wait that looks for something to appear); black
// outside the screen.
Rgb ScreenPixel(int x, int y);
// The whole screen as the X server has it now, in screen coordinates; not
// IsOk() when it cannot be read.
wxImage ScreenImage();

}  // namespace test
