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
#include <optional>
#include <string>

#include <wx/gdicmn.h>

struct FreePlaceRequest;
class wxCloseEvent;
class wxDialog;
class wxKeyEvent;
class wxMouseEvent;
class wxMoveEvent;
class wxSizeEvent;
class wxWindow;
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
    // its way to the screen, the window shows once it is there. The program
    // never moves a shown window to another free place: only the user does.
    void Show();
    // Hides it; a rolled-up window stays so until it is shown again.
    void Hide();
    void ToggleVisible();
    // Shown, or to be shown once the main display is on the screen.
    bool IsVisible() const;
    // Makes it the active window.
    void Activate();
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
    // The window rectangle in screen pixels; while rolled up with its full
    // height, so that a saved placement keeps it.
    wxRect GetWindowRect() const;
    // Whether the window has a place to save: a saved or given one, or its
    // free place once it has been shown.
    bool HasPlace() const { return window != nullptr && !placeWhenShown; }
    wxWindow* GetHwnd() const;
    int GetDefaultWidth() const { return defaultWidth; }
    bool IsRolledUp() const { return rolledUp; }
    // Rolls the window up to a strip (no sizing, the main display becomes
    // the active window) or back to its full height.
    void ToggleRollUp();
    // Destroys the window; the manager stays without one.
    void DestroyWindow();
    // Fits the controls into the window; nothing in the base.
    virtual void OnLayout() {}

    // The owner of the tool windows (the main display's window), asked at creation.
    static void SetOwnerQuery(std::function<wxWindow*()> query);
    static wxWindow* GetOwnerWindow();

protected:
    enum class Sizing { Fixed, Sizable };

    // Destroys a window that exists and makes the dialog anew, empty or with
    // the XRC panel of that name filling it (the panel's size is the
    // client size); on failure shows the failure text (caption "PYM") and
    // stays without a window. Registers it for snapping.
    bool CreateWindow(const std::string& caption, const std::string& failureText, bool sizable, int height);
    bool CreateWindowFromResource(const std::string& resourceName, const std::string& caption,
                                  const std::string& failureText, Sizing sizing);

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
    int savedHeight = 0;
    // The frame's height (outer less client) of the window as it was
    // rolled up: the unrolled client height is the saved height less it.
    int savedFrameHeight = 0;
    int defaultWidth = 0;
    // The window was put somewhere (a move, a saved or a free place) since
    // it was made: other windows opening keep clear of it also while it is
    // hidden.
    bool placed = false;
    // It has no place yet: it gets a free place when it is first shown.
    bool placeWhenShown = false;
    // The outer height that the window keeps free under itself for a part
    // it may open (the comms panel's editor): it is placed with that room,
    // and other windows are placed clear of it.
    int roomBelow = 0;

private:
    bool FinishCreate(wxDialog* dialog, Sizing sizing);
    void ApplySizeHints();
    // Gives the window that client height, keeping its width, and keeps it
    // so against late answers of the window manager for a while.
    void AskClientHeight(int height);
    void SetClientHeight(int height);
    // Asks again for the client height last asked for where the window
    // got another that can only be a late answer; true when it did.
    bool KeepAskedClientHeight();
    void OnWindowDestroy(wxWindowDestroyEvent& event);
    void OnWindowClose(wxCloseEvent& event);
    void OnWindowKey(wxKeyEvent& event);
    // True when the key went to the main display's command line.
    bool TypeIntoCommandLine(const wxKeyEvent& event);
    void OnWindowDoubleClick(wxMouseEvent& event);
    void OnWindowSize(wxSizeEvent& event);
    void OnWindowMove(wxMoveEvent& event);
    // The request for a free place for a window of that outer size, clear
    // of the other windows; false without a main display.
    static bool FillFreePlaceRequest(const wxWindow* except, const wxSize& size, int roomBelow,
                                     FreePlaceRequest& request);
    // The window's outer rectangle on the screen, frame included: as the X
    // server shows it, or, before it is on the screen, where it was put with
    // its client size in the frame to come (ExpectedFrame); a rolled-up
    // window with its full height, and the room it keeps below.
    wxRect OuterRect() const;
    static wxRect OuterRectOf(const wxWindow& window);
    // The frame that the window manager puts around a window (outer less
    // client size), as the main display has it; for a window that has not
    // been framed yet. None without a window manager.
    static wxSize ExpectedFrame();
    // Whether a main display exists that is not on the screen yet (nor
    // minimised).
    static bool AwaitsMainDisplay();
    // Shows the window now, brought to the top when asked (which may give
    // it the keyboard).
    void ShowNow(bool raise);
    // Before a window is shown for the first time: a client size that gives
    // it the asked outer size once the window manager has framed it.
    void FitFrameBeforeShowing();
    void ShowOnceMainDisplayIsOnScreen();
    void StopAwaitingMainDisplay();
    // Shows the windows held back once the main display is on the screen.
    static void ShowWindowsAwaitingMainDisplay();
    // Moves the window's frame to that corner and gives it the outer
    // height, keeping its width.
    void SetWindowRect(int left, int top, int height);

    // Held back until the main display is on the screen.
    bool awaitingMainDisplay = false;
    // How far the window last grew upwards (SetHeightWhereRoom).
    int grownUpwards = 0;
    // The outer height last asked for with a place (MoveResize).
    int askedHeight = 0;
    // The client height last asked for by a roll-up or unrolling, when
    // (milliseconds of the monotonic clock), and how often it was asked
    // again since (KeepAskedClientHeight).
    int wantedClientHeight = 0;
    int64_t askedClientMs = 0;
    int reasks = 0;

    Sizing m_sizing = Sizing::Sizable;
    // Where the window was when it was last shown, until its first move
    // after that, and when (milliseconds of the monotonic clock).
    std::optional<wxPoint> shownAt;
    int64_t shownAtMs = 0;
};
