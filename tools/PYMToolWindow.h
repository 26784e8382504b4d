#pragma once
// The base of every tool window: a modeless dialog owned by the main display
// that shows without taking the focus, hides on its close box and Escape,
// rolls up to a strip and back, snaps to the other windows and, for most
// windows, keeps a fixed width. The derived managers live for the whole
// process; their windows are made anew at each profile load.
//
// X11 gives the caption to the window manager, so the roll-up answers a
// double-click on the window's own background (the margin around its
// controls) and leaves a strip of that background to double-click again.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <wx/gdicmn.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "platform/WindowEvents.h"

struct FreePlaceRequest;
class wxActivateEvent;
class wxCloseEvent;
class wxDialog;
class wxKeyEvent;
class wxMouseEvent;
class wxShowEvent;
class wxSizeEvent;
class wxTextCtrl;
class wxTimer;
class wxWindowDestroyEvent;

class PYMToolWindow {
public:
    // The client height left of a rolled-up window.
    static constexpr int kRolledUpStripHeight = 8;

    PYMToolWindow();
    virtual ~PYMToolWindow();
    PYMToolWindow(const PYMToolWindow&) = delete;
    PYMToolWindow& operator=(const PYMToolWindow&) = delete;

    // Shows the window without activating it, brings it to the top and
    // unrolls it; a window whose corner lies on no monitor goes beside the
    // main display first (to 15, 15 without one). A window without a place
    // yet gets its free place now (FindFreePlace), as the screen shows the
    // main display and the other windows. While a main display is still on
    // its way to the screen, the window shows once it is there. A window
    // shown for the first time comes to the screen once the window manager
    // has said which frame it will put around it, at its outer size with
    // that frame. The program never moves a shown window to another free
    // place: only the user does. Should the window manager give the window
    // the keyboard all the same, the program gives it back at once to the
    // window that had it, unless the user clicked meanwhile.
    void Show();
    // Hides it; a rolled-up window stays so until it is shown again.
    void Hide();
    void ToggleVisible();
    // Shown, or to be shown once the main display is on the screen.
    bool IsVisible() const;
    // Makes it the active window, to be typed in: shown, or once it is on
    // the screen, with the time of the user's last key or click, which the
    // window manager's focus-stealing prevention honours.
    void Activate();
    // The keyboard goes to the main display now: an activation asked for
    // before and still waiting for the window manager is dropped.
    static void DropPendingActivations();
    void Move(int x, int y);
    // Moves the window and gives it the height with its fixed width; a height
    // below 1 only moves it.
    void MoveResize(int x, int y, int height);
    // For a window without a saved place: gives it the height (a height below
    // 1 keeps its own); its place beside the main display is chosen when it
    // is first shown.
    void PlaceBesideMainDisplay(int height);
    // The free place beside the main display for a window of that outer
    // size (frame included) with that room below it, clear of every visible
    // window and of every tool window that has a place, except the window
    // given; nothing without a main display.
    static std::optional<wxPoint> FreePlaceBesideMainDisplay(const wxWindow* except, const wxSize& size,
                                                             int roomBelow = 0);
    // The window's outer rectangle in screen pixels, frame included, as the
    // program or the user last gave it: what a save stores. While rolled up
    // with its full height, while hidden where it comes back.
    wxRect GetWindowRect() const;
    // Whether the window has a place to save: a saved or given one, or its
    // free place once it has been shown.
    bool HasPlace() const { return window != nullptr && !placeWhenShown; }
    wxWindow* GetHwnd() const;
    int GetDefaultWidth() const { return defaultWidth; }
    bool IsRolledUp() const { return rolledUp; }
    // Whether the window still waits for the window manager's answer to the
    // program's showing, sizing or rolling (a drag of the user's ends that).
    bool IsSettling() const { return phase == Phase::AwaitingFrame || phase == Phase::Settling; }
    // Whether no tool window waits for the main display, the window manager's
    // frame or its answer: every window is where the program put it, or
    // where the window manager would have it.
    static bool AllAtRest();
    // Rolls the window up to a strip (no sizing, the main display becomes
    // the active window) or back to its full height.
    void ToggleRollUp();
    // Destroys the window; the manager stays without one.
    void DestroyWindow();
    // Fits the controls into the window; nothing in the base.
    virtual void OnLayout() {}
    // The frame that FrameSize counts with may have changed: the window is
    // about to show (the frame the program's other windows have now), or
    // the window manager has told the frame it puts around it; nothing in
    // the base.
    virtual void OnFrameCounted() {}

    // The owner of the tool windows (the main display's window), asked at creation.
    static void SetOwnerQuery(std::function<wxWindow*()> query);
    static wxWindow* GetOwnerWindow();
    // How long a window waits for a frame that the window manager has not
    // said it will not tell (ten seconds); a test makes it long, so that
    // only the window manager's word can show the window.
    static void SetFrameAnswerWait(int milliseconds);

protected:
    enum class Sizing { Fixed, Sizable };

    // Destroys a window that exists and makes the dialog anew, empty or with
    // the XRC panel of that name filling it (the panel's size is the
    // client size); on failure shows the failure text (caption "PYM") and
    // stays without a window. Registers it for snapping.
    bool CreateWindow(const std::string& caption, const std::string& failureText, bool sizable, int height);
    bool CreateWindowFromResource(const std::string& resourceName, const std::string& caption,
                                  const std::string& failureText, Sizing sizing);

    // Gives the window that outer rectangle, frame included, now or, while it
    // is hidden, when it is next shown; a window of a fixed width keeps it.
    void SetOuterRect(const wxRect& rect);
    // Gives the window a new outer height, keeping its place and width.
    void SetWindowHeight(int height);
    // The same for a shown window that grows where it has room: downwards,
    // or upwards (its bottom edge kept) where that covers less of the other
    // windows, of the main display's menu, bars, radio history and command
    // line and of what lies off the screen; shrinking, back the way it grew.
    void SetHeightWhereRoom(int height);
    // Holds a window of a fixed width to a new outer width (the strip bay's
    // columns), for sizing and snapping alike, and gives it that width now.
    void SetDefaultWidth(int width);
    // The frame that the window manager puts around this window (outer less
    // client size): its own once it has been framed, before that the frame
    // of the program's other windows (ExpectedFrame).
    wxSize FrameSize() const;

    // The close box: hides the window and refreshes the menus' check marks.
    virtual void OnCloseRequest();
    // Escape anywhere in the window: the same; false lets the key go on to
    // the control that has the focus.
    virtual bool OnEscapeKey();
    // Whether typing belongs to the window (it has text fields of its own).
    // In the others a key that types a character goes to the main display's
    // command line, which takes the keyboard from then on; Enter and
    // Backspace follow it there while that line holds text.
    virtual bool TakesTypedText() const { return false; }

    wxDialog* window = nullptr;
    // The panel of a window made from a resource, holding its controls.
    wxWindow* content = nullptr;
    bool rolledUp = false;
    int defaultWidth = 0;
    // It has no place yet: it gets a free place when it is first shown.
    bool placeWhenShown = false;
    // The outer height that the window keeps free under itself for a part
    // it may open (the comms panel's editor): it is placed with that room,
    // and other windows are placed clear of it.
    int roomBelow = 0;

private:
    // `client`: the size of a resource's panel, which the window holds.
    bool FinishCreate(wxDialog* dialog, Sizing sizing, std::optional<wxSize> client);
    // Holds the window to its size (a fixed or rolled-up one) or width (a
    // window of a fixed width), as client sizes: the toolkit takes hints as
    // outer sizes counted with its own guess of the frame.
    void ApplySizeHints();
    // The client size that gives the window its outer size with the frame it
    // has or will have; a rolled-up window's height is the strip's.
    wxSize WantedClientSize() const;
    // Asks the toolkit (and the window manager) for the client size and the
    // place that give the window its outer rectangle.
    void ApplyOuterRect();
    // Whether the window takes the size its sizer gives it (a fixed window
    // without a sizing frame).
    bool IsFittedToContents() const;
    // Realises the window's controls and fits the window to them.
    void FitToRealizedContents();
    // Gives the window that outer rectangle (a fixed width kept) and waits
    // for the window manager's answer.
    void SetWindowRect(const wxRect& rect);

    // Where the window is in its way to the screen and back.
    enum class Phase {
        Hidden,
        // Shown once the main display is on the screen.
        AwaitingMainDisplay,
        // Asked the window manager for its frame; shown once it answers.
        AwaitingFrame,
        // Shown, sized or moved by the program: waiting for the window
        // manager's answer, each request that it did not meet asked again.
        Settling,
        // On the screen; what changes now is the user's (or the window
        // manager's own doing).
        AtRest,
    };
    // Maps the window at its outer rectangle, with the frame it has or will
    // have.
    void MapNow();
    // Asks the window manager to say when it has dealt with the requests
    // made so far (CaughtUp news).
    void AskWindowManager();
    // The program asks for the window's place or size (shown) and waits for
    // the window manager's answer.
    void StartSettling();
    void StopSettling();
    // What the window manager did: its frame, mapping, placing and sizing.
    void OnWindowEvent(const platform::WindowEvent& event);
    void OnFrameNews(bool framed);
    // The activation asked for before the window was on the screen, once it
    // is; false while it is not yet.
    bool ActivateOnceOnScreen();
    // What the screen shows of the window, against what the program asked
    // for; nothing while it is not on the screen.
    struct Shown {
        bool place = false;
        bool size = false;
    };
    std::optional<Shown> CompareWithScreen() const;
    // Asks for the outer rectangle, and for a shown window waits for the
    // window manager's answer (where the screen shows it already, for the
    // window manager to catch up: ComeToRest).
    void AskForOuterRect();
    // While settling, after an answer of the window manager's to the last
    // request: at rest once the screen shows what was asked for
    // (ComeToRest); otherwise asked again, so often, then the window
    // manager's place and size taken.
    void CheckAnswer();
    // The screen shows the place and size asked for: the window comes to
    // rest once the window manager, asked now, has dealt with every request
    // made before. The toolkit asks of its own for the size it counts, held
    // to the size hints, whenever it lays the window out; until the X
    // server's report of the new size reaches it, that is an older one,
    // which a busy window manager gives after the program's.
    void ComeToRest();
    // The frame the window manager tells for the window, kept; false while
    // it tells none.
    bool LearnFrame();
    // Takes the window's place and size on the screen as the user's (or
    // the window manager's own).
    void FollowScreen();
    void OnFallbackTimer();
    void StartFallbackTimer(int milliseconds);
    void OnWindowDestroy(wxWindowDestroyEvent& event);
    void OnWindowClose(wxCloseEvent& event);
    void OnWindowKey(wxKeyEvent& event);
    void OnWindowActivate(wxActivateEvent& event);
    void OnWindowShow(wxShowEvent& event);
    // Maps the shown window again at its place, after the window manager
    // dropped its showing; false once that was done often enough.
    bool MapAgain();
    // Asks the window manager to say when it has dealt with the showing or
    // hiding just asked.
    void AwaitWindowManager();
    // Gives the keyboard back to the window that had it before this one was
    // shown.
    // The main display's command line; nullptr without one.
    static wxTextCtrl* MainCommandLine();
    void GiveKeyboardBack();
    // True when the key went to the main display's command line.
    bool TypeIntoCommandLine(const wxKeyEvent& event);
    void OnWindowDoubleClick(wxMouseEvent& event);
    void OnWindowSize(wxSizeEvent& event);
    // The request for a free place for a window of that outer size, clear
    // of the other windows; false without a main display.
    static bool FillFreePlaceRequest(const wxWindow* except, const wxSize& size, int roomBelow,
                                     FreePlaceRequest& request);
    // The rectangle that the window takes from the others: its outer
    // rectangle with its full height while rolled up, and the room it keeps
    // below.
    wxRect OuterRect() const;
    static wxRect OuterRectOf(const wxWindow& window);
    // The frame that the window manager puts around the program's windows,
    // for a window that it has not framed and that it did not answer for: a
    // tool window's that it has framed, else the main display's while that
    // is neither maximised nor full screen (where a window manager takes the
    // frame's edges away). None without a window manager.
    static wxSize ExpectedFrame(Sizing sizing);
    // Whether a main display exists that is not on the screen at its place
    // yet (nor minimised).
    static bool AwaitsMainDisplay();
    // Shows the window now, brought to the top when asked.
    void ShowNow(bool raise);
    void ShowOnceMainDisplayIsOnScreen();
    void StopAwaitingMainDisplay();
    // Shows the windows held back once the main display is on the screen.
    static void ShowWindowsAwaitingMainDisplay();

    // The outer rectangle, frame included, without the room below, and the
    // frame its size was counted with: a window of a fixed size keeps its
    // client size when the window manager tells another frame.
    wxRect outer;
    wxSize outerFrame;
    // Gives the outer rectangle the size for that client size with the
    // frame the window has or will have.
    void SetOuterSize(const wxSize& client);
    // The window's own frame (outer less client size), once the window
    // manager has told it.
    std::optional<wxSize> ownFrame;
    // The frame a window of that sizing was last seen with, in any session,
    // under the window manager that runs now: one started since (another,
    // or the same with other settings) frames anew.
    static std::optional<wxSize> LastFrameOf(Sizing sizing);
    static void RememberFrame(Sizing sizing, const wxSize& frame);
    Phase phase = Phase::Hidden;
    // Held back until the main display is on the screen.
    bool awaitingMainDisplay = false;
    // The window manager was asked for the frame and has not told it yet;
    // it did not answer in time.
    bool frameAsked = false;
    bool frameUnanswered = false;
    // The frame the window manager answered with.
    std::optional<wxSize> answeredFrame;
    // The window is mapped, and the window manager has taken it into its frame.
    bool mapped = false;
    bool framed = false;
    // The program placed the window freely at its last show: where the
    // window manager's frame makes it larger than counted, it is placed
    // again for its real size.
    bool freePlaced = false;
    // How far the window last grew upwards (SetHeightWhereRoom).
    int grownUpwards = 0;
    // Settling: the X request serial from which on an event is the window
    // manager's answer to the last request, and how often a request was
    // asked again.
    unsigned long askedSerial = 0;
    int asks = 0;
    // ComeToRest asked the window manager to say when it has caught up.
    bool restAsked = false;
    // Questions of AskWindowManager not yet answered.
    int askedWindowManager = 0;
    // The window manager has yet to deal with the last showing or hiding:
    // one asked meanwhile waits for it, the last one asked counting.
    bool windowManagerBusy = false;
    std::optional<bool> shownWhenCaughtUp;
    // The serial of the last showing, and how often the window was shown
    // again since, after the window manager let it go.
    unsigned long mapSerial = 0;
    int remaps = 0;
    // The program is asking the toolkit for the outer rectangle now.
    bool applying = false;
    // To be given the keyboard once it is on the screen.
    bool wantsKeyboard = false;
    bool activateWhenMapped = false;
    unsigned long activationTime = 0;
    // Shown refusing the keyboard to the window manager, until it is on the
    // screen.
    bool refusingKeyboard = false;
    void LetTakeKeyboard();
    // The next activation is not the program's own: a window manager that
    // gives the window the keyboard unasked (at its showing, or handing it
    // on when another window goes) gets it taken back, unless the user
    // pressed a mouse button over the window or a key since (a click on its
    // frame, a key of the window manager's).
    bool keyboardUnwanted = false;
    // Whether the user (or the program) chose the window that has the
    // keyboard: the keyboard is not given back into a window that took it
    // unasked.
    bool chosen = false;
    // The keyboard given back as of that input: not again before the user
    // does something.
    bool givenBack = false;
    platform::InputCount givenBackAt;
    platform::InputCount inputAtShow;
    // The keys the program had got then.
    unsigned long long keysGotAtShow = 0;
    platform::InputCount inputAtActivation;
    // Whether the user has pressed a mouse button since that count.
    static bool ClickedSince(const platform::InputCount& before);
    // Whether a mouse button is held with the pointer on or beside the
    // window's frame: the user moves or sizes it.
    bool DraggedByTheUser() const;
    // Whether the pointer is on the window's frame or within `slack` pixels of it.
    bool PointerOnFrame(int slack) const;
    wxWeakRef<wxWindow> keyboardBefore;
    std::unique_ptr<platform::WindowEventWatch> events;
    std::unique_ptr<wxTimer> fallbackTimer;

    Sizing m_sizing = Sizing::Sizable;
};
