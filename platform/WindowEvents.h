#pragma once
// What the window manager does with one of the program's top-level windows,
// as the X server tells the toolkit's connection: the frame it will put or
// has put around the window, its maximised and minimised states, its
// framing, mapping and each change of place or size. A window asks the
// window manager instead of guessing, and learns the answer from these
// events, never from a time that usually suffices. User-interface thread
// only.

#include <functional>
#include <memory>
#include <vector>

namespace platform {

enum class WindowNews {
    // _NET_FRAME_EXTENTS changed: the answer to AskFrameExtents, or the
    // frame of a window the window manager has taken in.
    FrameExtents,
    // _NET_WM_STATE changed (maximised, minimised, full screen).
    State,
    // The window manager took the window into its frame.
    Framed,
    // The window manager let the window go from its frame (the program
    // hid it, or it ended).
    Unframed,
    Mapped,
    Unmapped,
    // The window's place or size changed, or the window manager answered a
    // request for one (it answers each, also when it changes nothing).
    Configured,
    // The window manager has dealt with every request that the toolkit's
    // connection made before the watch's last AskWindowManager: its answers
    // to them, and their news, have come.
    CaughtUp,
};

struct WindowEvent {
    WindowNews news;
    // Whether the window manager had taken the window into its frame when
    // the event came: a frame told before is the answer to a request.
    bool framed = false;
    // The serial of the toolkit connection's last request that the X server
    // had taken when the event came: an event with a serial at or after a
    // request's (NextRequestSerial before it) came after that request.
    unsigned long serial = 0;
};

// The serial that the toolkit connection's next request will carry; 0
// without one.
unsigned long NextRequestSerial();

// Hears the X events of the toolkit's top-level widget
// (wxWindow::GetHandle()) for as long as it lives. The listener runs after
// the toolkit has handled each event, once per event, in their order, and
// never after the watch has gone. Realises the widget; without an X window
// (another toolkit back end) it hears nothing.
class WindowEventWatch {
public:
    using Listener = std::function<void(const WindowEvent&)>;
    WindowEventWatch(void* widget, Listener listener);
    ~WindowEventWatch();
    WindowEventWatch(const WindowEventWatch&) = delete;
    WindowEventWatch& operator=(const WindowEventWatch&) = delete;

    // Asks the window manager a question that every one answers, and only
    // once it has dealt with the requests it had before (it deals with
    // them in their order): a request to configure a window of the
    // program's own that is never shown. The answer comes as CaughtUp news;
    // without a window manager the X server gives it at once. So the
    // program learns that an answer will not come (a frame the window
    // manager does not tell), or that one that came is the last, from the
    // window manager and not from a time that usually suffices.
    void AskWindowManager();

    struct State;

private:
    std::shared_ptr<State> m_state;
};

// Asks the window manager which frame it will put around the toolkit's
// top-level widget before it is shown (_NET_REQUEST_FRAME_EXTENTS); the
// answer comes as FrameExtents news. False where no window manager runs that
// lists the request among those it supports, or the widget has no window.
bool AskFrameExtents(void* widget);

// Whether a window manager runs now (it names itself on the root window).
bool WindowManagerRuns();
// Which one: the window by which it names itself, which one started since
// (another, or the same again) does not share; 0 without one.
unsigned long WindowManagerIdentity();

// Whether the window manager that runs now has been seen not to answer
// AskFrameExtents (it lists the request but sets the frame only once it has
// taken the window in), or to answer with another frame than it then puts
// around the window; marked by the program when it sees that.
bool WindowManagerIgnoresFrameRequests();
void MarkWindowManagerIgnoresFrameRequests(bool ignores);

// The states the window manager gives the toolkit's top-level widget now
// (_NET_WM_STATE); all false without a window manager.
struct WindowStates {
    bool maximized = false;
    bool minimized = false;
    bool fullScreen = false;
};
WindowStates WindowStatesOf(void* widget);

// Whether the toolkit's top-level widget takes the keyboard when it is next
// shown: with it, the window manager is told the time of the user's last
// key or click (focus-stealing prevention honours that); without it, the
// time 0, which asks the window manager not to give it the keyboard.
void SetFocusOnShow(void* widget, bool takesKeyboard);

// Whether the window manager may give the toolkit's top-level widget the
// keyboard at all (the window's input hint): a window shown refusing it is
// never given it as it is mapped, whatever time the window manager honours
// (fluxbox and icewm give every new window the keyboard otherwise). The
// program's own moves of the keyboard are not refused. False where the
// toolkit lacks the call.
bool SetAcceptsKeyboard(void* widget, bool accepts);

// Whether the toolkit is handling a key or a click of the user's now: a
// window shown then is one the user asked for.
bool HandlingUserInput();

// Asks for the user's attention to the toolkit's top-level widget as the
// desktop shows it (the urgency hint, which window managers show as
// _NET_WM_STATE_DEMANDS_ATTENTION), until the window next has the keyboard.
void AskForAttention(void* widget);
// Whether the window asks for the user's attention now.
bool AsksForAttention(void* widget);

// Hands the keyboard from one of the toolkit's shown top-level widgets to
// another at once, as of the user's last key or click (its X server time),
// where the X server gives it to `from` now (a window of its, or of its
// frame's): done before `from` is hidden, the keyboard never passes through
// no window, where the X server would drop a key typed before the window
// manager gave it to another. The X server refuses the move where the
// keyboard has moved since that input (the user clicked into another
// program), so nothing is taken from another program. The window manager
// learns of it as of any change of the keyboard's window.
void HandKeyboardOver(void* from, void* to);

// Keeps the keyboard for the program while the window that has it goes and
// the one it goes to is not on the screen yet: hidden at once, the window
// would leave the keyboard with no window until the window manager gave it
// to another, and the X server drops a key typed meanwhile. Made before
// `from` is hidden, where the keyboard is in it: a window of the program's
// that is never seen takes the keyboard, and the keys typed into it go to
// the SetKeyboardHome window. HandTo gives the keyboard on where the hold
// still has it and `to` is on the screen; the hold ends with the object.
// Both moves are made as of the user's key or click that made the hold, so
// that a click into another program since wins.
class KeyboardHold {
public:
    explicit KeyboardHold(void* from);
    ~KeyboardHold();
    KeyboardHold(const KeyboardHold&) = delete;
    KeyboardHold& operator=(const KeyboardHold&) = delete;

    void HandTo(void* to);

private:
    void* m_connection = nullptr;  // the toolkit's X connection
    void* m_gdkDisplay = nullptr;
    unsigned long m_window = 0;
    unsigned long m_userTime = 0;
};

// Whether the X server gives the keyboard now to one of the program's own
// windows (a window of the toolkit's, the frame a window manager put around
// one, a KeyboardHold's), or to no window. The program moves the keyboard by
// itself only then: where it is in another program's window, the user has
// gone there.
bool KeyboardInProgramOrNone();

// The X server time of the user's last key or click in the program.
unsigned long LastUserTime();
// Follows, from its first call on, the keys the program's windows get and
// the keyboard's coming to them (see KeyboardBackToOwner).
void FollowKeyboard();
// The toolkit's top-level widget that gets the keys typed into a window of
// the program's that was hidden before they came (typed before the X server
// learnt that the keyboard went elsewhere), which the toolkit would drop;
// null: none. Follows the keyboard too.
void SetKeyboardHome(void* widget);
// How many key presses (and repeats) the X server has given the program's
// windows that the toolkit has read, from FollowKeyboard on: beside
// UserInputSoFar, a key the program did not get went to another program or
// to the window manager.
unsigned long long KeysGot();
// Gives the keyboard to the toolkit's top-level widget on the screen and
// brings it to the top, as the user's input at that time asked for it: only
// where the keyboard is in one of the program's windows or in none
// (KeyboardInProgramOrNone), or, with the user's input count taken as that
// input was handled, where the user has pressed nothing since (the window
// manager moved the keyboard by itself); the X server refuses it where the
// keyboard has moved since that input. The program moves the keyboard itself
// rather than asking the window manager, which may honour a request older
// than the user's click into another program. True where the window has the
// keyboard then.
// With the windows the X server showed on the root as that input was
// handled (ShownOnRoot), the keyboard is taken from another program's
// window only where that window was among them: a window another program
// put up since, and gave the keyboard, keeps it; one it put up since stays
// above the window, also where the window takes the keyboard.
struct InputCount;
bool ActivateAsOf(void* widget, unsigned long userTime, const InputCount* askedAt = nullptr,
                  const std::vector<unsigned long>* shownAtAsk = nullptr);
// The windows on the root that the X server shows now: window managers'
// frames, and the windows of programs that have none.
std::vector<unsigned long> ShownOnRoot();

// The toolkit's top-level widget of a widget (wxWindow::GetHandle()).
void* TopLevelOf(void* widget);
// Whether the toolkit counts the top-level widget as shown, and as the
// window that has the keyboard.
bool IsShownWidget(void* topLevelWidget);
bool IsActiveWidget(void* topLevelWidget);
// Makes the widget the one that gets the keys of its top-level window,
// without activating that window (the toolkit's own way asks the window
// manager to, as of the user's last input, whichever program has the
// keyboard now).
void FocusWithin(void* widget);

// Gives the keyboard to a control (wxWindow or any type with GetHandle and
// SetFocus) in its top-level window, activating that window as ActivateAsOf
// does as of the user's last key or click.
template <typename Control>
void GiveKeyboardTo(Control& control)
{
    void* top = TopLevelOf(control.GetHandle());
    if (!IsShownWidget(top) || IsActiveWidget(top)) {
        control.SetFocus();
        return;
    }
    FocusWithin(control.GetHandle());
    ActivateAsOf(top, LastUserTime());
}

// How often the user has pressed a mouse button and a key anywhere on the
// screen, frames and other programs' windows included, up to now (XInput
// 2's raw events, heard by a connection of the program's own); the count
// asks the X server, so that every press before the call is in it. Not
// known where the X server cannot tell.
struct InputCount {
    bool known = false;
    unsigned long long clicks = 0;
    unsigned long long keys = 0;
    // X server times of the latest click and key press, anywhere.
    unsigned long lastClick = 0;
    unsigned long lastKey = 0;
};
InputCount UserInputSoFar();

// How a window of the program's comes on the screen. Made just before the
// toolkit's top-level widget is shown, it shows the window refusing the
// keyboard to the window manager (SetAcceptsKeyboard) until the window is on
// the screen: a window manager would give it the keyboard as of an older
// input, also after the user's click into another program, and fluxbox and
// icewm give every new window the keyboard whatever its time. A window to
// type in (Keyboard::Takes: a dialog, the launcher, a message box) is then
// activated by the program itself, as of the user's key or click that opened
// it (the X server refuses the move where the keyboard has moved since). A
// window manager that gives new windows no keyboard (focus following the
// pointer) would leave it without one. The keyboard is taken only from the
// program's own windows or none, or, for a window that the user's input
// asked for, where the user has made no input since and the keyboard is in
// a window that was on the screen at the asking. A window shown while
// the toolkit handled no key or click of the user's (a box after a network
// answer) that cannot take the keyboard asks for the user's attention instead
// (AskForAttention), and takes the keyboard at the user's click. Before the
// user's first key or click in the program, a window to type in comes as
// any new window does (the window manager decides). Kept while the window is
// on its way to the screen; the widget must outlive it.
class WindowArrival {
public:
    enum class Keyboard { Takes, Leaves };
    WindowArrival(void* widget, Keyboard keyboard);
    ~WindowArrival();
    WindowArrival(const WindowArrival&) = delete;
    WindowArrival& operator=(const WindowArrival&) = delete;

private:
    void OnScreen();
    void LetTakeKeyboard();

    void* m_widget;
    Keyboard m_keyboard;
    unsigned long m_userTime;
    InputCount m_inputBefore;
    // Shown in the handling of a key or click of the user's.
    bool m_asked;
    // What the X server showed then, where asked.
    std::vector<unsigned long> m_shownBefore;
    // Refused to the window manager until the window is on the screen.
    bool m_withheld = false;
    std::unique_ptr<WindowEventWatch> m_watch;
};

// For a modal dialog: made just before it runs, it gives the keyboard back to
// the window that opened it (the window it is kept over) as the dialog goes,
// in the handler of the key or click that closes it and as of that input,
// where the dialog has the keyboard: the keyboard never passes through no
// window, nor through a window that a window manager would choose (jwm gives
// it to another window of the program's, where a key typed blind would go
// astray). Keys typed into the dialog before the X server moved the keyboard
// go to the SetKeyboardHome window. Nothing where that window is not on the
// screen. The dialog must outlive the object.
class KeyboardBackToOwner {
public:
    explicit KeyboardBackToOwner(void* dialogWidget);
    ~KeyboardBackToOwner();
    KeyboardBackToOwner(const KeyboardBackToOwner&) = delete;
    KeyboardBackToOwner& operator=(const KeyboardBackToOwner&) = delete;

private:
    static void OnHide(void* dialogWidget, void* self);

    void* m_dialog;
    unsigned long m_handler = 0;
};

}  // namespace platform
