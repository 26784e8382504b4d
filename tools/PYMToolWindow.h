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
#include <set>
#include <string>
#include <vector>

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
    // main display first (to 15, 15 without one).
    void Show();
    // Hides it; a rolled-up window stays so until it is shown again.
    void Hide();
    void ToggleVisible();
    bool IsVisible() const;
    // Makes it the active window.
    void Activate();
    void Move(int x, int y);
    // Moves the window and gives it the height with its fixed width; a height
    // below 1 only moves it.
    void MoveResize(int x, int y, int height);
    // For a window without a saved place: gives it the height (a height below
    // 1 keeps its own) and moves it to a free place beside the main display,
    // clear of the other windows (FindFreePlace); nothing moves without a
    // main display. The place is chosen again when the window is first
    // shown, as the windows on the screen stand then.
    void PlaceBesideMainDisplay(int height);
    // The free place beside the main display for a window of that size,
    // clear of every visible window and of every tool window that has a
    // place, except the window given; nothing without a main display.
    static std::optional<wxPoint> FreePlaceBesideMainDisplay(const wxWindow* except, const wxSize& size);
    // The window rectangle in screen pixels; while rolled up with its full
    // height, so that a saved placement keeps it.
    wxRect GetWindowRect() const;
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
    // It stands at a free place chosen before it was first shown.
    bool placeWhenShown = false;

    // The window stands at this free place, chosen for it as it came
    // (not saved, not the user's): while it stays there it moves on to a
    // better one when it covers another window or the main display's menu
    // or button bar, as sizes and window frames become known only once the
    // windows are on the screen.
    void StandAtFreePlace(const wxPoint& place);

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
    // The request for a free place for a window of that size (without its
    // frame), clear of the other windows; false without a main display.
    static bool FillFreePlaceRequest(const wxWindow* except, const wxSize& size, FreePlaceRequest& request);
    // The same, clear of every window but these (the size counts the frame
    // of the one window given).
    static bool FillFreePlaceRequest(const std::set<const wxWindow*>& except, const wxSize& size,
                                     FreePlaceRequest& request);
    // Places the windows standing at their free places anew together, the
    // largest first, with the sizes they have on the screen, where they
    // stand better so than where they are; true when they moved.
    static bool PlaceAllAgain(const std::vector<PYMToolWindow*>& standing);
    // Soon after now: every shown window standing at its free place that
    // stands worse there than at a free place now, the latest placed
    // first, moves there.
    static void SettleFreePlacesSoon();
    static void SettleFreePlaces();
    // Moves the window to the free place beside the main display where it
    // stands better there than where it is (PlaceCover).
    void MoveToBetterFreePlace();
    // Moves the window to a free place chosen for it.
    void MoveToFreePlace(const wxPoint& place);
    // The main display's moves and size changes settle the free places too.
    static void WatchOwner(wxWindow* owner);
    static void OnOwnerMove(wxMoveEvent& event);
    static void OnOwnerSize(wxSizeEvent& event);

    std::optional<wxPoint> freePlace;
    // When it was given its first free place, for the order of settling.
    uint64_t freePlaceOrder = 0;
    // Moves to a better free place since the window was last shown.
    int settlingMoves = 0;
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
