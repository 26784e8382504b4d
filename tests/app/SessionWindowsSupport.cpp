/*
 * Puts the screen, the window manager and the real mouse and keyboard to work for tests of the
 * session's windows, and measures the result in the X server's terms. Panels, frame records and
 * window manager requests go through Xlib, screen modes and input through xrandr and xdotool
 * commands. Those act in other processes, so a test polls with PumpUntil or Settle until the
 * effect shows. Placed supplies the rectangles that Settle, the title bar helpers and
 * BandsOnScreen work from. Functions with fatal assertions return early, so their callers have to
 * check for that.
 */
#include "tests/app/SessionWindowsSupport.h"

#include <cstdlib>

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/glcanvas.h>
#include <wx/textctrl.h>

#include "app/Launcher.h"
#include "display/PYMDisplay.h"
#include "platform/WindowFrame.h"
#include "tests/app/ChildProcess.h"
#include "tests/app/SessionTestSupport.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/OnScreen.h"
#include "tests/support/ScreenPictures.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WindowManagers.h"
#include "tools/ChatConversation.h"
#include "tools/ChatView.h"
#include "tools/PYMChatManager.h"
#include "tools/PYMChatWindow.h"
#include "tools/PYMToolManagers.h"
#include "tools/PYMToolWindow.h"

// Last: Xlib defines short macro names (None, Status) that other headers use,
// and its display type is named apart from the program's Display().
#define Display XDisplay
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include "tests/app/WindowStack.h"
#undef Display

namespace test {

// The size given is what stays free, not the panel's own: the reserved strips are the rest of the
// screen. With 800 x 500 asked on a 1600 x 1000 screen, right is 1600 - 800 = 800 and bottom is
// 1000 - 500 = 500. The window itself is a single pixel at the corner of the free area; only its
// strut takes up room.
ScreenEdgePanel::ScreenEdgePanel(int width, int height)
{
    XDisplay* x = XOpenDisplay(nullptr);
    m_x = x;
    // Without a connection m_x stays null, which the destructor takes as nothing to undo.
    if (x == nullptr)
        return;
    const int screen = DefaultScreen(x);
    const long right = DisplayWidth(x, screen) - width;
    const long bottom = DisplayHeight(x, screen) - height;
    m_window = XCreateSimpleWindow(x, RootWindow(x, screen), width, height, 1, 1, 0, 0, 0);
    const Atom dock = XInternAtom(x, "_NET_WM_WINDOW_TYPE_DOCK", False);
    // Xlib reads properties of format 32 as an array of longs, whatever a long's size, so the atom
    // and the strut below are passed as such and not as 32-bit integers.
    XChangeProperty(x, m_window, XInternAtom(x, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&dock), 1);
    // left, right, top, bottom, then the spans of each along its edge.
    const long strut[12] = {0, right, 0, bottom, 0, 0, 0, DisplayHeight(x, screen) - 1, 0, 0, 0, width - 1};
    XChangeProperty(x, m_window, XInternAtom(x, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(strut), 12);
    // Mapped only after both properties are set, so that the window manager finds the type and the
    // strut when it takes the window in.
    XMapWindow(x, m_window);
    // No event loop runs on this connection, so the requests would otherwise wait in Xlib's
    // buffer.
    XFlush(x);
}

// Listens on a connection of its own, so its events do not mix with the toolkit's. They queue
// there until Of asks for them.
FirstShownRects::FirstShownRects()
{
    XDisplay* x = XOpenDisplay(nullptr);
    m_x = x;
    if (x == nullptr)
        return;
    m_root = DefaultRootWindow(x);
    // The frames are the root's children: their creation, sizes and maps.
    XSelectInput(x, m_root, SubstructureNotifyMask);
    // The server has taken the event selection once this returns, so a window created after the
    // constructor is sure to be reported.
    XSync(x, False);
}

FirstShownRects::~FirstShownRects()
{
    if (m_x != nullptr)
        XCloseDisplay(static_cast<XDisplay*>(m_x));
}

// Replays the queued events in order: m_rects holds each window's latest rectangle, and a map
// copies it to m_firstMapped. It needs an open connection, which Of checks first.
void FirstShownRects::Read()
{
    auto* x = static_cast<XDisplay*>(m_x);
    XSync(x, False);
    while (XPending(x) > 0) {
        XEvent event;
        XNextEvent(x, &event);
        switch (event.type) {
        // The X border (fluxbox draws one round its frames) is part of what
        // the user sees.
        case CreateNotify:
            // X gives the position of the border's outer corner but the size without the border,
            // so only the size grows: 200 x 100 with a border of 1 becomes 202 x 102.
            m_rects[event.xcreatewindow.window] =
                wxRect(wxPoint(event.xcreatewindow.x, event.xcreatewindow.y),
                       wxSize(event.xcreatewindow.width, event.xcreatewindow.height) +
                           wxSize(2, 2) * event.xcreatewindow.border_width);
            break;
        case ConfigureNotify:
            if (event.xconfigure.event == m_root)
                m_rects[event.xconfigure.window] =
                    wxRect(wxPoint(event.xconfigure.x, event.xconfigure.y),
                           wxSize(event.xconfigure.width, event.xconfigure.height) +
                               wxSize(2, 2) * event.xconfigure.border_width);
            break;
        case MapNotify:
            // A window that existed before this object and has not been configured since has no
            // known rectangle, so its map is passed over. The emplace keeps the first entry, so
            // hiding and showing a window again does not change the answer.
            if (event.xmap.event == m_root && m_rects.count(event.xmap.window) != 0)
                m_firstMapped.emplace(event.xmap.window, m_rects[event.xmap.window]);
            break;
        default: break;
        }
    }
}

std::optional<wxRect> FirstShownRects::Of(const wxWindow& window)
{
    if (m_x == nullptr)
        return std::nullopt;
    Read();
    auto* x = static_cast<XDisplay*>(m_x);
    // The frame: the window's ancestor that is a child of the root.
    const unsigned long at = TopLevelOf(x, XWindowIdOf(const_cast<wxWindow*>(&window)));
    auto found = m_firstMapped.find(at);
    if (found == m_firstMapped.end())
        return std::nullopt;
    return found->second;
}

ScreenEdgePanel::~ScreenEdgePanel()
{
    auto* x = static_cast<XDisplay*>(m_x);
    if (x == nullptr)
        return;
    RetireConnection(x, m_window);
    // The next test may measure the work area at once, so this waits until it is the whole screen
    // again.
    PumpUntil([] { return wxDisplay(0u).GetClientArea() == wxDisplay(0u).GetGeometry(); });
}

// Defines a mode of that size, adds it to the first connected output and switches to it. For 800 x
// 600 the mode is pym-800x600 with the timings 800 816 912 960 and 600 610 612 645. The mode stays
// defined afterwards, so only the switch decides the result: defining it a second time may fail
// without harm.
ScreenSize::ScreenSize(int width, int height)
{
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    // The output's mode now, to go back to.
    m_before = CommandOutput("xrandr | awk '/\\*/ {print $1; exit}'");
    // The name is put into a command line later, and an empty one tells the destructor that there
    // is no mode to go back to.
    while (!m_before.empty() && (m_before.back() == '\n' || m_before.back() == ' '))
        m_before.pop_back();
    const std::string mode = "pym-" + size;
    // Left for the shell to expand in each command that uses it.
    const std::string output = "$(xrandr | awk '/ connected/ {print $1; exit}')";
    Shell("xrandr --newmode " + mode + " 25 " + std::to_string(width) + " " + std::to_string(width + 16) + " " +
          std::to_string(width + 112) + " " + std::to_string(width + 160) + " " + std::to_string(height) + " " +
          std::to_string(height + 10) + " " + std::to_string(height + 12) + " " + std::to_string(height + 45));
    Shell("xrandr --addmode " + output + " " + mode);
    // Both must hold: xrandr accepted the mode, and the toolkit has learned the new size, which
    // the tests measure against.
    m_ok = Shell("xrandr --output " + output + " --mode " + mode) &&
           PumpUntil([&] { return wxDisplay(0u).GetGeometry().GetSize() == wxSize(width, height); });
}

ScreenSize::~ScreenSize()
{
    if (m_before.empty())
        return;
    Shell("xrandr --output $(xrandr | awk '/ connected/ {print $1; exit}') --mode " + m_before);
    // A width above 1000 counts as the old mode being back, which presumes a usual screen wider
    // than that and a test size that is not.
    PumpUntil([] { return wxDisplay(0u).GetGeometry().GetWidth() > 1000; });
}

void SessionWindowsFixture::Open(const std::string& profile, const std::string& lines)
{
    if (!WindowManagerRuns()) {
        std::string why;
        ASSERT_TRUE(UseWindowManager(WindowManagerKind::Openbox, Decor::AsUsual, why)) << why;
    }
    // The folders come first, then PYM.ini in them, then the launcher, which needs the settings to
    // be there when it opens.
    UseTestFolders(dir, secrets);
    dir.Write("PYM.ini", SessionWindowsProfile(profile, lines));
    ASSERT_NO_FATAL_FAILURE(OpenLauncher());
    ASSERT_TRUE(PumpUntil([] { return GetLauncher()->IsShownOnScreen(); }));
}

// The test framework runs TearDown even when SetUp failed, so this can follow an Open that stopped
// halfway.
void SessionWindowsFixture::Close()
{
    EndSession();
}

// The profile is the last section and `lines` its last part, so a test can append further keys to
// the file and they still belong to the profile. Each line given has to bring its own line end.
std::string SessionWindowsProfile(const std::string& name, const std::string& lines)
{
    return "[:META]\r\nVersion=4\r\n[" + name +
           "]\r\nUseSounds=0\r\nShowTimestamps=0\r\n"
           "CommsEntryFreq0=119900\r\nCommsEntryName0=TOWER\r\n"
           "WebStatusHost=https://127.0.0.1:9\r\nWebVersionHost=https://127.0.0.1:9\r\n"
           "WebAuthHost=https://127.0.0.1:9\r\nWebLocatorHost=https://127.0.0.1:9\r\n" +
           lines;
}

// Rectangles that only touch do not overlap: 0,0 100x50 and 100,0 100x50 share an edge but no
// pixel.
bool Overlap(const wxRect& a, const wxRect& b)
{
    return a.Intersects(b) && a.Intersect(b).GetWidth() > 0 && a.Intersect(b).GetHeight() > 0;
}

// Gives "10,10 640x480". Tests also compare places in this form, so that a failure prints them
// readably.
std::string Text(const wxRect& r)
{
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

wxRect BarOf(const MainDisplayArea& area)
{
    return wxRect(area.left, area.top, area.width, area.scopeTop - area.top);
}

// scopeBottom is the foot's first row: with top 10, height 480 and scopeBottom 400 the foot is 10
// + 480 - 400 = 90 high.
wxRect FootOf(const MainDisplayArea& area)
{
    return wxRect(area.left, area.scopeBottom, area.width, area.top + area.height - area.scopeBottom);
}

// Takes a picture of the whole screen, so pixel and screen coordinates are the same, and searches
// the scope's rows for both bands. Without a bar there is no result, while a foot that is not
// found falls back to the command line's top.
std::optional<DisplayBands> BandsOnScreen(PYMDisplay& main, const std::vector<wxRect>& over)
{
    wxFrame& frame = *main.GetWindow();
    wxWindow* canvas = main.GetGLWindow();
    wxTextCtrl* line = main.GetCommandLine();
    if (canvas == nullptr || line == nullptr)
        return std::nullopt;
    SyncWithXServer();
    const wxImage screen = ScreenImage();
    if (!screen.IsOk())
        return std::nullopt;
    const wxRect display = Placed(frame);
    const wxRect scope = canvas->GetScreenRect();
    // A pixel counts only when it lies on the picture and under none of the windows in `over`,
    // whose own colours could pass for a band.
    auto inside = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= screen.GetWidth() || y >= screen.GetHeight())
            return false;
        for (const wxRect& window : over) {
            if (window.Contains(x, y))
                return false;
        }
        return true;
    };
    // The button bar: the lowest row near the scope's top that holds the
    // blue outlines of its buttons.
    int barBottom = -1;
    for (int y = scope.y; y < scope.y + 80 && y <= scope.GetBottom(); ++y) {
        int blue = 0;
        for (int x = scope.x; x <= scope.GetRight(); ++x) {
            if (inside(x, y) && screen.GetBlue(x, y) > 150 && screen.GetRed(x, y) < 80 && screen.GetGreen(x, y) < 80)
                ++blue;
        }
        // Later rows overwrite earlier ones, so the lowest match wins. barBottom is the row after
        // it: a last match at 70 gives 71.
        if (blue >= 4)
            barBottom = y + 1;
    }
    // The radio history: the highest row in the scope's lower half that a
    // line of one colour (its box's top edge) crosses nearly whole.
    int footTop = line->GetScreenRect().y;
    for (int y = scope.y + scope.height / 2; y <= scope.GetBottom(); ++y) {
        // The colour of the row's first pixel that no window covers.
        int first = scope.x;
        while (first <= scope.GetRight() && !inside(first, y))
            ++first;
        if (first > scope.GetRight())
            continue;
        const int r = screen.GetRed(first, y);
        const int g = screen.GetGreen(first, y);
        const int b = screen.GetBlue(first, y);
        // An empty dark row is of one colour too and would pass the test below, so a row whose
        // first pixel is nearly black, such as 9 + 9 + 9 = 27, is skipped.
        if (r + g + b < 30)
            continue;
        int same = 0;
        int seen = 0;
        for (int x = scope.x; x <= scope.GetRight(); ++x) {
            if (!inside(x, y))
                continue;
            ++seen;
            if (std::abs(screen.GetRed(x, y) - r) < 10 && std::abs(screen.GetGreen(x, y) - g) < 10 &&
                std::abs(screen.GetBlue(x, y) - b) < 10)
                ++same;
        }
        // Nine tenths must match, 540 of 600 visible pixels for instance, which lets text or a
        // line cross the edge. With fewer than 40 visible the row proves too little.
        if (seen >= 40 && same * 10 >= seen * 9) {
            footTop = y;
            break;
        }
    }
    if (barBottom < 0)
        return std::nullopt;
    DisplayBands bands;
    bands.bar = wxRect(display.x, display.y, display.width, barBottom - display.y);
    bands.foot = wxRect(display.x, footTop, display.width, display.GetBottom() + 1 - footTop);
    return bands;
}

// Falls back on the toolkit's rectangle when the platform gives no outer one.
wxRect Placed(const wxWindow& window)
{
    const auto outer = platform::OuterRectOf(window.GetHandle());
    return outer ? wxRect(outer->x, outer->y, outer->width, outer->height) : window.GetRect();
}

void Settle(const std::vector<wxWindow*>& windows)
{
    auto places = [&] {
        std::vector<wxRect> rects;
        for (const wxWindow* window : windows)
            rects.push_back(Placed(*window));
        return rects;
    };
    // The tool windows are where the program put them once it says they
    // are at rest (the toolkit counts all of them with one frame, which the
    // window manager may give only to some); a display, once the toolkit
    // agrees with the server.
    auto agreed = [&] {
        if (!PYMToolWindow::AllAtRest())
            return false;
        for (wxWindow* window : windows) {
            if (!IsOnScreen(window) || (!wxDynamicCast(window, wxDialog) && Placed(*window) != window->GetRect()))
                return false;
        }
        return true;
    };
    std::string seen;
    // One look passes only if the windows agree, and still agree at the same places after the
    // round trip. The text is rebuilt at each look, so a failure shows the last state: each
    // window's place on the server, then the toolkit's.
    EXPECT_TRUE(PumpUntil([&] {
        seen.clear();
        for (wxWindow* window : windows)
            seen += std::string(window->GetLabel().utf8_str()) + " " + Text(Placed(*window)) + " / " +
                    Text(window->GetRect()) + (IsOnScreen(window) ? "" : " (not on the screen)") + "; ";
        if (!agreed())
            return false;
        const std::vector<wxRect> before = places();
        SyncWithXServer();
        return agreed() && places() == before;
    })) << seen;
}

// Halfway along the top, half the frame's top edge down: a window at 100,100 that is 300 wide with
// a top edge of 24 gives 250,112. With no known frame, or a top edge of 4 or less, it goes 8
// pixels down.
wxPoint TitleBarPoint(const wxWindow& window)
{
    const wxRect rect = Placed(window);
    const std::optional<platform::FrameExtents> frame = platform::FrameExtentsOf(window.GetHandle());
    const int title = frame && frame->top > 4 ? frame->top / 2 : 8;
    return rect.GetPosition() + wxPoint(rect.width / 2, title);
}

// Sends no press itself: button 1 must already be down on the title bar, and `before` must be the
// place from before the press.
void DragTitleBarThenRelease(const wxWindow& window, const wxRect& before)
{
    // A window manager hears the pointer's motion only once it has taken
    // the pointer for the move: the hand moves on until the window follows.
    auto moved = [&] { return Placed(window).GetPosition() != before.GetPosition(); };
    // At most 40 steps of 4 pixels, so 160 in all, with up to half a second after each for the
    // window to follow.
    for (int step = 0; step < 40 && !moved(); ++step) {
        EXPECT_TRUE(SendInput("mousemove_relative 4 0"));
        PumpUntil(moved, std::chrono::milliseconds(500));
    }
    EXPECT_TRUE(moved()) << "the window manager did not move the window with the pointer";
    // Reached even when the window never moved, since the checks above are not fatal; a button
    // left down would disturb whatever comes next.
    EXPECT_TRUE(SendInput("mouseup 1"));
}

void ClickTitleBar(const wxWindow& window)
{
    ClickAt(TitleBarPoint(window));
}

// `repeat` goes between the click command and the button number, as in "mousemove 250 112 click
// --repeat 2 1".
void ClickAt(wxPoint at, const std::string& repeat)
{
    // One command: the server takes the motion before the click. (A
    // motion --sync to where the pointer is already waits for ever.)
    EXPECT_TRUE(SendInput("mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) + " click " + repeat + " 1"));
}

// `keys` are xdotool key names separated by spaces, such as "alt+3 alt+5", and not text to type.
void TypeOverTheScope(PYMDisplay& main, const std::string& keys)
{
    wxFrame& frame = *main.GetWindow();
    // The click lands where the display stands once the window manager has
    // placed it.
    ASSERT_TRUE(PumpUntil([&] { return main.StandsWhereAsked() && IsOnScreen(&frame); }));
    Settle({&frame});
    // The scope must be uncovered 60 pixels in from its bottom right corner, or the click goes to
    // the window lying over it.
    ClickAt(main.GetGLWindow()->GetScreenRect().GetBottomRight() - wxPoint(60, 60));
    // xdotool's keys go to the window with the X focus, and the toolkit hands them on by its own
    // idea of the focus, so both must have reached the display first.
    ASSERT_TRUE(PumpUntil([&] { return wxGetTopLevelParent(wxWindow::FindFocus()) == &frame && HasXFocus(&frame); }));
    EXPECT_TRUE(Shell("xdotool key " + keys));
}

namespace {

// A request about the window to the window manager, as its buttons or a
// pager send it (the source 2: the user's own doing).
void AskWindowManager(const wxWindow& window, const char* type, const std::vector<long>& data)
{
    XDisplay* x = wxGetX11Display();
    const auto id = static_cast<Window>(XWindowIdOf(const_cast<wxWindow*>(&window)));
    ASSERT_TRUE(x != nullptr && id != 0);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = id;
    event.xclient.message_type = XInternAtom(x, type, False);
    event.xclient.format = 32;
    // A client message holds five longs. Those not given stay zero from the event's
    // initialisation.
    for (size_t i = 0; i < data.size() && i < 5; ++i)
        event.xclient.data.l[i] = data[i];
    // Window managers listen for such requests on the root window with these masks, so the message
    // goes there and names its window inside.
    XSendEvent(x, DefaultRootWindow(x), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    // Sends the request without waiting for the window manager to act; the caller has to wait for
    // the effect.
    XFlush(x);
}

}  // namespace

void CloseBox(const wxWindow& window)
{
    AskWindowManager(window, "_NET_CLOSE_WINDOW", {CurrentTime, 2});
}

// Both directions go in one message, so the window changes once. As a toggle, a second call
// restores the window.
void MaximiseBox(const wxWindow& window)
{
    XDisplay* x = wxGetX11Display();
    ASSERT_NE(x, nullptr);
    const long toggle = 2;
    AskWindowManager(window, "_NET_WM_STATE",
                     {toggle, static_cast<long>(XInternAtom(x, "_NET_WM_STATE_MAXIMIZED_VERT", False)),
                      static_cast<long>(XInternAtom(x, "_NET_WM_STATE_MAXIMIZED_HORZ", False)), 2});
}

// Null also when there is no chat manager yet, or when the conversation's view is not a
// PYMChatWindow, so a test can poll this until the window appears.
wxWindow* ChatWindowOf(const std::string& name)
{
    ChatConversation* chat = gChatManager != nullptr ? gChatManager->FindWindow(name) : nullptr;
    auto* window = chat != nullptr ? dynamic_cast<PYMChatWindow*>(&chat->View()) : nullptr;
    return window != nullptr ? window->GetHwnd() : nullptr;
}

// Neither the keys nor the wait take in the controller list; the tests wait for that one
// themselves before they call this.
void ShowEveryToolWindow(PYMDisplay& main)
{
    ASSERT_NO_FATAL_FAILURE(TypeOverTheScope(main, "alt+1 alt+3 alt+4 alt+5 alt+6 alt+7"));
    ASSERT_TRUE(PumpUntil([] {
        const PYMToolWindow* tools[] = {gAircraftList, gCommsPanel, gWeatherPanel, gFlightStripBay, gSELCALPanel};
        for (const PYMToolWindow* tool : tools) {
            if (!IsOnScreen(tool->GetHwnd()))
                return false;
        }
        wxWindow* log = ChatWindowOf(kIncomingChatLog);
        return log != nullptr && IsOnScreen(log);
    }));
    // Shown last, when the others already have their places, and not waited for here: the caller
    // lets it settle.
    gFlightPlanEditor->Show();
}

}  // namespace test
