#pragma once
// What the tests of the session's windows under a window manager share: the
// window manager (openbox, started for the test when none runs), a panel
// that takes part of the screen, the screen's size, the windows' rectangles
// as the X server shows them, the main display's bars as a user sees them,
// and real mouse and keyboard input (xdotool).

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <wx/gdicmn.h>

#include "platform/SecretStore.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/TestSupport.h"
#include "util/DisplayServices.h"

class PYMDisplay;
class wxWindow;

namespace test {

// A panel along the screen's right and bottom edges, as a desktop has one:
// the window manager keeps the windows off it, and the screen's work area is
// the rest, from its top-left corner.
class ScreenEdgePanel {
public:
    ScreenEdgePanel(int width, int height);
    ~ScreenEdgePanel();
    ScreenEdgePanel(const ScreenEdgePanel&) = delete;
    ScreenEdgePanel& operator=(const ScreenEdgePanel&) = delete;

private:
    void* m_x = nullptr;
    unsigned long m_window = 0;
};

// The screen at another size (xrandr on the test's X server) for the life of
// the object; IsOk() false when the server cannot take that size.
class ScreenSize {
public:
    ScreenSize(int width, int height);
    ~ScreenSize();
    ScreenSize(const ScreenSize&) = delete;
    ScreenSize& operator=(const ScreenSize&) = delete;
    bool IsOk() const { return m_ok; }

private:
    bool m_ok = false;
    std::string m_before;
};

// What each test of the session's windows holds: its folders, a secret
// store and scripted message boxes. Open starts openbox when no window
// manager runs (the one that runs is kept), writes PYM.ini with one profile
// (as SessionWindowsProfile) and waits for the launcher; Close ends the
// session.
class SessionWindowsFixture {
protected:
    void Open(const std::string& profile, const std::string& lines = "");
    void Close();

    TempDir dir;
    platform::MemorySecretStore secrets;
    ScriptedMessageBoxes boxes;
};

// The outer rectangle at which each window the window manager framed was
// first shown, from the X server's own account of the frames it mapped while
// the object lives: a window first shown at one place or size and then
// brought to another has jumped before the user's eyes.
class FirstShownRects {
public:
    FirstShownRects();
    ~FirstShownRects();
    FirstShownRects(const FirstShownRects&) = delete;
    FirstShownRects& operator=(const FirstShownRects&) = delete;

    // The rectangle the window's frame had when it was first mapped;
    // nothing when it was not mapped while the object lived.
    std::optional<wxRect> Of(const wxWindow& window);

private:
    void Read();
    void* m_x = nullptr;
    unsigned long m_root = 0;
    std::map<unsigned long, wxRect> m_rects;
    std::map<unsigned long, wxRect> m_firstMapped;
};

// A settings file with one session profile as a first start makes it, with
// a comms entry, no sounds, and every web service's host a closed port, so
// that none is reached; `lines` go into the profile.
std::string SessionWindowsProfile(const std::string& name, const std::string& lines = "");

bool Overlap(const wxRect& a, const wxRect& b);
std::string Text(const wxRect& r);

// The main display's menu and button bar, and its radio history and command
// line, as the program reports them.
wxRect BarOf(const MainDisplayArea& area);
wxRect FootOf(const MainDisplayArea& area);

// The same two as the screen shows them, found in its pixels: the bar from
// the display's top to under the lowest button outline of the button bar,
// the foot from the top edge of the radio history's box (or the command
// line without one) to the display's bottom; the pixels of the windows
// given (the ones that lie over the display) left out. Nothing when they
// are not found.
struct DisplayBands {
    wxRect bar;
    wxRect foot;
};
std::optional<DisplayBands> BandsOnScreen(PYMDisplay& main, const std::vector<wxRect>& over = {});

// The window's rectangle as the window manager placed it, frame included:
// as the X server shows it, which the toolkit learns only later.
wxRect Placed(const wxWindow& window);

// Waits until the windows are on the screen where the toolkit has them,
// frame included, and stay there over a round trip to the X server.
void Settle(const std::vector<wxWindow*>& windows);

// A point of the window's title bar (the window manager's frame, wherever
// it draws its title).
wxPoint TitleBarPoint(const wxWindow& window);

// The button, pressed on the window's title bar, held while the pointer
// moves on until the window manager moves the window (from where it was,
// `before`) with it, then let go. A release quicker than the window manager
// reads the press can fall into its own move (jwm then opens its root menu,
// which holds the keyboard).
void DragTitleBarThenRelease(const wxWindow& window, const wxRect& before);

// A click on the window's title bar, as a user gives a window the keyboard.
void ClickTitleBar(const wxWindow& window);

// The mouse to a point of the screen and a click ("--repeat 2" for a double one).
void ClickAt(wxPoint at, const std::string& repeat = "");

// Focus on the main display's scope, then keys typed there.
void TypeOverTheScope(PYMDisplay& main, const std::string& keys);

// The window manager's close box of a window (_NET_CLOSE_WINDOW), and its
// maximise button (_NET_WM_STATE toggled), as a click on them asks.
void CloseBox(const wxWindow& window);
void MaximiseBox(const wxWindow& window);

// The chat window of that name, or null.
wxWindow* ChatWindowOf(const std::string& name);

// Every tool window but the flight plan editor shown with its Alt key over
// the scope, then the editor, as from the arrivals list, once those are on
// the screen.
void ShowEveryToolWindow(PYMDisplay& main);

}  // namespace test
