#include "tools/PYMToolWindow.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include "platform/Clock.h"
#include "platform/Text.h"
#include "platform/WindowFrame.h"
#include "resources/PymIcon.h"
#include "resources/Resources.h"
#include "tools/FreePlace.h"
#include "tools/WindowHelpers.h"
#include "tools/WindowSnapManager.h"
#include "util/DisplayServices.h"
#include "util/MessageBox.h"

namespace {
std::function<wxWindow*()>& OwnerQuery()
{
    static std::function<wxWindow*()> query;
    return query;
}

// Every tool window object alive, for the free places.
std::set<PYMToolWindow*>& Instances()
{
    static std::set<PYMToolWindow*> instances;
    return instances;
}

// The main display's command line.
constexpr int kCommandLineId = 1006;

// How long after a window is shown the window manager may still be placing
// and framing it (milliseconds).
constexpr int64_t kMappingMs = 3000;

// Less than any tool window's inside in either direction (pixels); a rolled-up
// window keeps a strip of kRolledUpStripHeight.
constexpr int kLeastClientExtent = 4;

// The character that a key types, or 0: the key symbol that X reports is
// the character itself for the printable Latin-1 ones (with Shift applied),
// and the number pad's keys are named by the toolkit.
wxChar TypedCharacter(const wxKeyEvent& event)
{
    const uint32_t symbol = event.GetRawKeyCode();
    if ((symbol >= 0x20 && symbol <= 0x7e) || (symbol >= 0xa0 && symbol <= 0xff))
        return static_cast<wxChar>(symbol);
    const int key = event.GetKeyCode();
    if (key >= WXK_NUMPAD0 && key <= WXK_NUMPAD9)
        return static_cast<wxChar>('0' + (key - WXK_NUMPAD0));
    switch (key) {
    case WXK_NUMPAD_ADD: return '+';
    case WXK_NUMPAD_SUBTRACT: return '-';
    case WXK_NUMPAD_MULTIPLY: return '*';
    case WXK_NUMPAD_DIVIDE: return '/';
    case WXK_NUMPAD_DECIMAL: return '.';
    case WXK_NUMPAD_SPACE: return ' ';
    default: return 0;
    }
}

SnapRect SnapRectOf(const wxRect& rect)
{
    return SnapRect::FromBounds(rect.x, rect.y, rect.x + rect.width, rect.y + rect.height);
}

// The windows to show once the main display is on the screen, in the order
// they were shown: each is placed clear of those before it.
std::vector<PYMToolWindow*>& AwaitingWindows()
{
    static std::vector<PYMToolWindow*> windows;
    return windows;
}

// When the first of them was held back (milliseconds of the monotonic clock).
int64_t& AwaitingSinceMs()
{
    static int64_t since = 0;
    return since;
}

// Asks meanwhile, this often (milliseconds), whether the display is there.
constexpr int kMainDisplayPollMs = 20;

std::unique_ptr<wxTimer>& MainDisplayWatch()
{
    static std::unique_ptr<wxTimer> timer;
    return timer;
}
}  // namespace

void PYMToolWindow::SetOwnerQuery(std::function<wxWindow*()> query)
{
    OwnerQuery() = std::move(query);
}

wxWindow* PYMToolWindow::GetOwnerWindow()
{
    return OwnerQuery() ? OwnerQuery()() : nullptr;
}

PYMToolWindow::PYMToolWindow()
{
    Instances().insert(this);
}

PYMToolWindow::~PYMToolWindow()
{
    Instances().erase(this);
    DestroyWindow();
}

namespace {

// A small caption and no button on the task bar.
constexpr long kToolWindowStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxFRAME_TOOL_WINDOW;

long StyleOf(bool sizable)
{
    return kToolWindowStyle | (sizable ? wxRESIZE_BORDER : 0);
}

}  // namespace

bool PYMToolWindow::CreateWindow(const std::string& caption, const std::string& failureText, bool sizable, int height)
{
    DestroyWindow();
    auto* dialog = new wxDialog();
    int width = defaultWidth > 0 ? defaultWidth : 240;
    if (!dialog->Create(GetOwnerWindow(), wxID_ANY, platform::FromCp1252(caption), wxDefaultPosition,
                        wxSize(width, height), StyleOf(sizable))) {
        delete dialog;
        ShowMessageBox({failureText, "PYM", MessageButtons::Ok, MessageIcon::Error, nullptr});
        return false;
    }
    return FinishCreate(dialog, sizable ? Sizing::Sizable : Sizing::Fixed);
}

bool PYMToolWindow::CreateWindowFromResource(const std::string& resourceName, const std::string& caption,
                                             const std::string& failureText, Sizing sizing)
{
    DestroyWindow();
    InitPYMResources();
    // The resource holds the controls on a panel: the dialog resource of the
    // toolkit cannot ask for a tool window's frame.
    auto* dialog = new wxDialog();
    wxPanel* panel = nullptr;
    // With a sizing frame in any case: GTK resizes a window without one only
    // to the size its contents ask for, and the program resizes these
    // (roll-up, an editor strip). A fixed window is held by size hints.
    if (dialog->Create(GetOwnerWindow(), wxID_ANY, platform::FromCp1252(caption), wxDefaultPosition, wxDefaultSize,
                       StyleOf(/*sizable=*/true)))
        panel = wxXmlResource::Get()->LoadPanel(dialog, wxString::FromUTF8(resourceName));
    if (panel == nullptr) {
        dialog->Destroy();
        ShowMessageBox({failureText, "PYM", MessageButtons::Ok, MessageIcon::Error, nullptr});
        return false;
    }
    content = panel;
    dialog->SetClientSize(panel->GetSize());
    return FinishCreate(dialog, sizing);
}

bool PYMToolWindow::FinishCreate(wxDialog* dialog, Sizing sizing)
{
    // The program's icon in the title bar. The toolkit would take the owner's
    // only where the owner had its icon before this window was realised,
    // which a display opened again after another session's need not.
    dialog->SetIcons(PYMIcons());
    window = dialog;
    m_sizing = sizing;
    rolledUp = false;
    placed = false;
    placeWhenShown = false;
    roomBelow = 0;
    grownUpwards = 0;
    askedHeight = 0;
    wantedClientHeight = 0;
    // The owner's end takes its tool windows with it; the manager then has none.
    dialog->Bind(wxEVT_DESTROY, &PYMToolWindow::OnWindowDestroy, this);
    dialog->Bind(wxEVT_CLOSE_WINDOW, &PYMToolWindow::OnWindowClose, this);
    dialog->Bind(wxEVT_CHAR_HOOK, &PYMToolWindow::OnWindowKey, this);
    dialog->Bind(wxEVT_LEFT_DCLICK, &PYMToolWindow::OnWindowDoubleClick, this);
    dialog->Bind(wxEVT_SIZE, &PYMToolWindow::OnWindowSize, this);
    dialog->Bind(wxEVT_MOVE, &PYMToolWindow::OnWindowMove, this);
    if (content != nullptr)
        content->Bind(wxEVT_LEFT_DCLICK, &PYMToolWindow::OnWindowDoubleClick, this);
    ApplySizeHints();
    OnLayout();
    WindowSnapManager::Instance().RegisterWindow(dialog);
    if (sizing == Sizing::Sizable && defaultWidth > 0)
        WindowSnapManager::Instance().SetFixedWidth(dialog, defaultWidth);
    return true;
}

void PYMToolWindow::ApplySizeHints()
{
    if (window == nullptr)
        return;
    wxSize size = window->GetSize();
    // A rolled-up window, and a fixed one with a sizing frame, keep their size;
    // a fixed frame without one needs no hints.
    if (rolledUp || (m_sizing == Sizing::Fixed && content != nullptr))
        window->SetSizeHints(size, size);
    else if (m_sizing == Sizing::Fixed)
        window->SetSizeHints(-1, -1, -1, -1);
    else if (defaultWidth > 0)
        window->SetSizeHints(defaultWidth, -1, defaultWidth, -1);
    else
        window->SetSizeHints(-1, -1, -1, -1);
}

void PYMToolWindow::DestroyWindow()
{
    StopAwaitingMainDisplay();
    if (window == nullptr)
        return;
    wxDialog* dialog = window;
    window = nullptr;
    WindowSnapManager::Instance().UnregisterWindow(dialog);
    dialog->Unbind(wxEVT_DESTROY, &PYMToolWindow::OnWindowDestroy, this);
    dialog->Unbind(wxEVT_CLOSE_WINDOW, &PYMToolWindow::OnWindowClose, this);
    dialog->Unbind(wxEVT_CHAR_HOOK, &PYMToolWindow::OnWindowKey, this);
    dialog->Unbind(wxEVT_LEFT_DCLICK, &PYMToolWindow::OnWindowDoubleClick, this);
    dialog->Unbind(wxEVT_SIZE, &PYMToolWindow::OnWindowSize, this);
    dialog->Unbind(wxEVT_MOVE, &PYMToolWindow::OnWindowMove, this);
    if (content != nullptr)
        content->Unbind(wxEVT_LEFT_DCLICK, &PYMToolWindow::OnWindowDoubleClick, this);
    content = nullptr;
    dialog->Destroy();
}

void PYMToolWindow::Show()
{
    if (window == nullptr)
        return;
    // A window comes to the screen once the main display is there: the
    // window manager may still be placing and framing the display while a
    // profile loads, and a free place and the frame to allow for
    // (FitFrameBeforeShowing) are taken from it as the screen shows it.
    if (!window->IsShown() && AwaitsMainDisplay()) {
        ShowOnceMainDisplayIsOnScreen();
        return;
    }
    ShowNow(/*raise=*/true);
}

void PYMToolWindow::ShowNow(bool raise)
{
    StopAwaitingMainDisplay();
    if (!window->IsShown())
        FitFrameBeforeShowing();
    const wxRect outer = OuterRect();
    const wxSize size(outer.width, outer.height - roomBelow);
    if (placeWhenShown && !window->IsShown()) {
        placeWhenShown = false;
        if (std::optional<wxPoint> free = FreePlaceBesideMainDisplay(window, size, roomBelow)) {
            window->Move(*free);
            placed = true;
        }
    }
    const wxPoint corner = window->GetPosition();
    if (!IsPointOnMonitor(corner.x, corner.y)) {
        // 15, 15 would lie over the main display's menu.
        window->Move(FreePlaceBesideMainDisplay(window, size, roomBelow).value_or(wxPoint(15, 15)));
        placed = true;
    }
    if (!window->IsShown()) {
        // Window managers place a window that they map as they see fit and
        // most ignore the program's place then; the place is asked for again
        // when the window manager moves it on the way (OnWindowMove).
        shownAt = window->GetPosition();
        shownAtMs = MonotonicMs();
    }
    // Unrolled before it is shown: a window manager that maps it first may
    // still hold it to the strip's size when the new size comes.
    if (rolledUp)
        ToggleRollUp();
    window->ShowWithoutActivating();
    if (raise)
        window->Raise();
}

void PYMToolWindow::OnWindowMove(wxMoveEvent& event)
{
    event.Skip();
    if (!shownAt || window == nullptr || event.GetEventObject() != window)
        return;
    // Only the window manager's moves while it maps the window are undone: a
    // later one, or one with a mouse button held (a drag on the title bar),
    // is the user's. The toolkit may map a window more than once on the way
    // to the screen (again, once it knows the frame, for a window of a fixed
    // size), and the window manager places it anew each time. A move of the
    // program's own comes here too, at once, with the place it asked for.
    if (MonotonicMs() - shownAtMs >= kMappingMs || wxGetMouseState().ButtonIsDown(wxMOUSE_BTN_ANY)) {
        shownAt.reset();
        return;
    }
    if (window->GetPosition() != *shownAt)
        window->Move(*shownAt);
}

void PYMToolWindow::Hide()
{
    StopAwaitingMainDisplay();
    shownAt.reset();
    if (window != nullptr)
        window->Hide();
}

void PYMToolWindow::ToggleVisible()
{
    if (IsVisible())
        Hide();
    else
        Show();
}

bool PYMToolWindow::IsVisible() const
{
    return window != nullptr && (window->IsShown() || awaitingMainDisplay);
}

void PYMToolWindow::Activate()
{
    if (window != nullptr)
        window->Raise();
}

void PYMToolWindow::Move(int x, int y)
{
    if (window == nullptr)
        return;
    placed = true;
    placeWhenShown = false;
    // The program's own place: no longer the one to keep against the window
    // manager (the toolkit may report the move at once).
    shownAt.reset();
    grownUpwards = 0;
    window->Move(x, y);
}

void PYMToolWindow::MoveResize(int x, int y, int height)
{
    if (window == nullptr)
        return;
    placed = true;
    placeWhenShown = false;
    shownAt.reset();
    grownUpwards = 0;
    if (height < 1) {
        window->Move(x, y);
        return;
    }
    askedHeight = height;
    int width = defaultWidth > 0 ? defaultWidth : window->GetSize().x;
    if (rolledUp) {
        // Restored on unrolling.
        savedHeight = height;
        window->Move(x, y);
        return;
    }
    window->SetSizeHints(-1, -1, -1, -1);
    window->SetSize(x, y, width, height);
    ApplySizeHints();
}

void PYMToolWindow::PlaceBesideMainDisplay(int height)
{
    if (window == nullptr)
        return;
    if (height >= 1 && !rolledUp) {
        askedHeight = height;
        SetWindowHeight(height);
    }
    placed = false;
    placeWhenShown = true;
}

void PYMToolWindow::FitFrameBeforeShowing()
{
    // The toolkit guesses a new window's frame from the windows framed
    // before it (none at first) and keeps the client size once the window
    // manager has framed it: the window would come to the screen larger or
    // smaller than asked, and the window manager would place it so. The
    // client size is made the asked outer size less the frame that the
    // main display has; without a main display (or a frame) the toolkit
    // is left to it. A fixed window's size is its contents' and stays.
    const wxSize frame = ExpectedFrame();
    if (m_sizing != Sizing::Sizable || rolledUp || frame == wxSize())
        return;
    const wxSize asked = window->GetSize();
    window->SetSizeHints(-1, -1, -1, -1);
    window->SetClientSize(asked - frame);
    ApplySizeHints();
}

wxSize PYMToolWindow::ExpectedFrame()
{
    // Window managers frame their windows alike: the main display's frame,
    // as the window manager tells it.
    const auto* main = static_cast<const wxWindow*>(Display().GetMainWindow());
    const std::optional<platform::FrameExtents> frame =
        main != nullptr ? platform::FrameExtentsOf(main->GetHandle()) : std::nullopt;
    if (!frame)
        return wxSize();
    return wxSize(std::max(0, frame->left + frame->right), std::max(0, frame->top + frame->bottom));
}

bool PYMToolWindow::AwaitsMainDisplay()
{
    const auto* main = static_cast<const wxWindow*>(Display().GetMainWindow());
    if (main == nullptr || !Display().GetMainDisplayArea())
        return false;
    const auto* frame = dynamic_cast<const wxTopLevelWindow*>(main);
    return !platform::OuterRectOf(main->GetHandle()) && (frame == nullptr || !frame->IsIconized());
}

void PYMToolWindow::ShowOnceMainDisplayIsOnScreen()
{
    if (awaitingMainDisplay)
        return;
    awaitingMainDisplay = true;
    std::vector<PYMToolWindow*>& waiting = AwaitingWindows();
    waiting.push_back(this);
    if (waiting.size() > 1)
        return;
    AwaitingSinceMs() = MonotonicMs();
    // Made on first need: a timer needs the application.
    std::unique_ptr<wxTimer>& timer = MainDisplayWatch();
    if (!timer) {
        timer = std::make_unique<wxTimer>();
        timer->Bind(wxEVT_TIMER, [](wxTimerEvent&) { ShowWindowsAwaitingMainDisplay(); });
    }
    timer->Start(kMainDisplayPollMs);
}

void PYMToolWindow::ShowWindowsAwaitingMainDisplay()
{
    // A window manager that never maps the display holds the windows back
    // only so long.
    if (AwaitsMainDisplay() && MonotonicMs() - AwaitingSinceMs() < kMappingMs && !AwaitingWindows().empty())
        return;
    if (MainDisplayWatch())
        MainDisplayWatch()->Stop();
    const std::vector<PYMToolWindow*> waiting = AwaitingWindows();
    for (PYMToolWindow* tool : waiting) {
        // Come late, after the main display took the keyboard: raising one
        // would give it the keyboard.
        if (tool->awaitingMainDisplay && tool->window != nullptr)
            tool->ShowNow(/*raise=*/false);
    }
    AwaitingWindows().clear();
}

void PYMToolWindow::StopAwaitingMainDisplay()
{
    if (!awaitingMainDisplay)
        return;
    awaitingMainDisplay = false;
    std::vector<PYMToolWindow*>& waiting = AwaitingWindows();
    waiting.erase(std::remove(waiting.begin(), waiting.end(), this), waiting.end());
    if (waiting.empty() && MainDisplayWatch())
        MainDisplayWatch()->Stop();
}

wxRect PYMToolWindow::OuterRectOf(const wxWindow& window)
{
    if (std::optional<platform::FrameRect> outer = platform::OuterRectOf(window.GetHandle()))
        return wxRect(outer->x, outer->y, outer->width, outer->height);
    return window.GetRect();
}

wxRect PYMToolWindow::OuterRect() const
{
    if (window == nullptr)
        return wxRect();
    wxRect rect;
    if (std::optional<platform::FrameRect> outer = platform::OuterRectOf(window->GetHandle())) {
        rect = wxRect(outer->x, outer->y, outer->width, outer->height);
    } else {
        // Not on the screen: where it was put, its client size in the
        // frame to come (the toolkit's own idea of the frame is a guess
        // until the window manager has framed the window). A window fitted
        // to its contents takes their size only once it is shown.
        wxSize client = window->GetClientSize();
        if (wxSizer* contents = window->GetSizer())
            client.IncTo(contents->GetMinSize());
        rect = wxRect(window->GetPosition(), client + ExpectedFrame());
    }
    // A rolled-up window keeps the room for its full height.
    if (rolledUp)
        rect.height = std::max(rect.height, savedHeight);
    rect.height += roomBelow;
    return rect;
}

bool PYMToolWindow::FillFreePlaceRequest(const wxWindow* except, const wxSize& size, int roomBelow,
                                         FreePlaceRequest& request)
{
    std::optional<MainDisplayArea> main = Display().GetMainDisplayArea();
    if (!main)
        return false;
    const auto* mainWindow = static_cast<const wxWindow*>(Display().GetMainWindow());
    const wxRect mainRect(main->left, main->top, main->width, main->height);
    request.mainDisplay = SnapRectOf(mainRect);
    request.scopeTop = main->scopeTop;
    request.scopeBottom = main->scopeBottom;
    int screen = wxDisplay::GetFromPoint(mainRect.GetPosition() + wxSize(15, 15));
    if (screen == wxNOT_FOUND)
        screen = 0;
    request.workArea = SnapRectOf(wxDisplay(static_cast<unsigned>(screen)).GetClientArea());
    request.width = size.x;
    request.height = size.y;
    request.roomBelow = roomBelow;

    // The windows on the screen, and the tool windows put somewhere that
    // are hidden now: they come back there.
    request.taken.clear();
    for (const wxWindow* other : WindowSnapManager::Instance().RegisteredWindows()) {
        if (other == except || other == mainWindow)
            continue;
        const PYMToolWindow* tool = nullptr;
        for (const PYMToolWindow* instance : Instances()) {
            if (instance->window == other)
                tool = instance;
        }
        if (!other->IsShown() && (tool == nullptr || !tool->placed))
            continue;
        request.taken.push_back(SnapRectOf(tool != nullptr ? tool->OuterRect() : OuterRectOf(*other)));
    }
    return true;
}

std::optional<wxPoint> PYMToolWindow::FreePlaceBesideMainDisplay(const wxWindow* except, const wxSize& size,
                                                                 int roomBelow)
{
    FreePlaceRequest request;
    if (!FillFreePlaceRequest(except, size, roomBelow, request))
        return std::nullopt;
    const SnapRect place = FindFreePlace(request);
    return wxPoint(place.left(), place.top());
}

void PYMToolWindow::SetHeightWhereRoom(int height)
{
    if (window == nullptr || rolledUp)
        return;
    const wxRect outer = OuterRect();
    const int change = height - window->GetSize().y;
    if (!window->IsShown() || change == 0) {
        grownUpwards = 0;
        SetWindowHeight(height);
        return;
    }
    // Shrinking: back the way it grew, so that it stands where it stood.
    if (change < 0) {
        const int back = std::min(grownUpwards, -change);
        grownUpwards = 0;
        if (back > 0)
            SetWindowRect(outer.x, outer.y + back, height);
        else
            SetWindowHeight(height);
        return;
    }
    FreePlaceRequest request;
    if (!FillFreePlaceRequest(window, outer.GetSize(), 0, request)) {
        SetWindowHeight(height);
        return;
    }
    const SnapRect down = SnapRect::FromBounds(outer.x, outer.y, outer.GetRight() + 1, outer.GetBottom() + 1 + change);
    const SnapRect up = SnapRect::FromBounds(outer.x, outer.y - change, outer.GetRight() + 1, outer.GetBottom() + 1);
    if (PlaceCover(request, up) < PlaceCover(request, down)) {
        grownUpwards += change;
        SetWindowRect(outer.x, outer.y - change, height);
    } else {
        SetWindowHeight(height);
    }
}

void PYMToolWindow::SetWindowRect(int left, int top, int height)
{
    // The program's own move: not one of the window manager's to undo, nor
    // one of the user's to snap to the windows near by.
    shownAt.reset();
    const bool snapping = WindowSnapManager::IsEnabled();
    WindowSnapManager::Disable();
    window->SetSizeHints(-1, -1, -1, -1);
    window->SetSize(left, top, window->GetSize().x, height);
    ApplySizeHints();
    if (snapping)
        WindowSnapManager::Enable();
}

wxRect PYMToolWindow::GetWindowRect() const
{
    if (window == nullptr)
        return wxRect();
    wxRect rect = window->GetRect();
    if (rolledUp)
        rect.height = savedHeight;
    return rect;
}

wxWindow* PYMToolWindow::GetHwnd() const
{
    return window;
}

void PYMToolWindow::ToggleRollUp()
{
    if (window == nullptr)
        return;
    // Both ways by the client height: a window manager frames a window that
    // cannot be resized (the strip) without its sizing handle, so the frame
    // is a few pixels lower while rolled up, and an outer height asked with
    // either frame would come back that much off with the other.
    if (rolledUp) {
        rolledUp = false;
        AskClientHeight(std::max(1, savedHeight - savedFrameHeight));
        OnLayout();
        return;
    }
    savedHeight = window->GetSize().y;
    savedFrameHeight = savedHeight - window->GetClientSize().y;
    rolledUp = true;
    AskClientHeight(kRolledUpStripHeight);
    // The derived window learns of it too (the strip bay stops drawing).
    OnLayout();
    Display().ActivateMainWindow();
}

void PYMToolWindow::AskClientHeight(int height)
{
    wantedClientHeight = height;
    reasks = 0;
    askedClientMs = MonotonicMs();
    SetClientHeight(height);
}

void PYMToolWindow::SetClientHeight(int height)
{
    window->SetSizeHints(-1, -1, -1, -1);
    window->SetClientSize(window->GetClientSize().x, height);
    ApplySizeHints();
}

bool PYMToolWindow::KeepAskedClientHeight()
{
    // A window manager answers each size asked for in turn, in its own time:
    // an answer to an earlier one (the full height just after a roll-up, the
    // strip after the window was unrolled, maybe while it was hidden) comes
    // to the toolkit as the window's size and would stay. The toolkit also
    // counts the strip's fixed size with the frame that the window had when
    // it was asked, and keeps that outer size once the frame changes. The
    // size is asked for again then, a few times, while the answers may still
    // come. The user cannot size the strip, and never to the strip's height
    // right after it was unrolled.
    constexpr int kMostReasks = 4;
    if (wantedClientHeight < 1 || reasks >= kMostReasks || MonotonicMs() - askedClientMs >= kMappingMs)
        return false;
    const int client = window->GetClientSize().y;
    const bool stale = rolledUp ? client != kRolledUpStripHeight
                                : client == kRolledUpStripHeight && wantedClientHeight != kRolledUpStripHeight;
    if (!stale)
        return false;
    ++reasks;
    SetClientHeight(wantedClientHeight);
    // The toolkit may hold the size for asked already and send nothing.
    platform::AskClientSize(window->GetHandle(), window->GetClientSize().x, wantedClientHeight);
    return true;
}

void PYMToolWindow::SetWindowHeight(int height)
{
    if (window == nullptr)
        return;
    window->SetSizeHints(-1, -1, -1, -1);
    window->SetSize(window->GetSize().x, height);
    ApplySizeHints();
}

void PYMToolWindow::SetDefaultWidth(int width)
{
    defaultWidth = width;
    if (window == nullptr)
        return;
    window->SetSizeHints(-1, -1, -1, -1);
    window->SetSize(width, window->GetSize().y);
    ApplySizeHints();
    if (m_sizing == Sizing::Sizable)
        WindowSnapManager::Instance().SetFixedWidth(window, width);
}

void PYMToolWindow::OnCloseRequest()
{
    Hide();
    Display().RefreshMenus();
}

bool PYMToolWindow::OnEscapeKey()
{
    Hide();
    Display().RefreshMenus();
    return true;
}

void PYMToolWindow::OnWindowDestroy(wxWindowDestroyEvent& event)
{
    event.Skip();
    if (window != nullptr && event.GetEventObject() == window) {
        StopAwaitingMainDisplay();
        window = nullptr;
        content = nullptr;
    }
}

void PYMToolWindow::OnWindowSize(wxSizeEvent& event)
{
    event.Skip();
    if (window == nullptr)
        return;
    // While the toolkit maps a window again it passes through a size of a
    // pixel or two, which no tool window has: nothing is laid out or asked
    // for from that (a fixed window would keep that width).
    const wxSize client = window->GetClientSize();
    if (client.x < kLeastClientExtent || client.y < kLeastClientExtent)
        return;
    if (KeepAskedClientHeight())
        return;
    if (content != nullptr)
        content->SetSize(window->GetClientSize());
    // The window manager's frame comes after the window was sized: a window
    // sized before then may come to the screen with the asked height inside
    // the frame, and a saved height would grow at every load. Its height is
    // asked for again then.
    if (askedHeight >= 1 && !rolledUp && window->IsShown() && window->GetSize().y > askedHeight &&
        window->GetClientSize().y == askedHeight && MonotonicMs() - shownAtMs < kMappingMs)
        SetWindowHeight(askedHeight);
    // The toolkit's size hints count the frame it guessed: once it knows the
    // frame, a window of a fixed width is held to its width again.
    if (defaultWidth > 0 && m_sizing == Sizing::Sizable && !rolledUp && window->IsShown() &&
        window->GetSize().x != defaultWidth && MonotonicMs() - shownAtMs < kMappingMs)
        SetDefaultWidth(defaultWidth);
    OnLayout();
}

void PYMToolWindow::OnWindowClose(wxCloseEvent& event)
{
    // The window's manager decides whether it goes; the toolkit never destroys it here.
    if (event.CanVeto())
        event.Veto();
    OnCloseRequest();
}

void PYMToolWindow::OnWindowKey(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_ESCAPE && OnEscapeKey())
        return;
    if (!TypeIntoCommandLine(event))
        event.Skip();
}

bool PYMToolWindow::TypeIntoCommandLine(const wxKeyEvent& event)
{
    // Ctrl and Alt keys belong to the accelerators and menus; a text field
    // of the window keeps what is typed into it (the key comes from the
    // control that has the keyboard in this window).
    if (TakesTypedText() || event.ControlDown() || event.AltDown() || event.MetaDown() ||
        dynamic_cast<wxTextEntry*>(event.GetEventObject()) != nullptr)
        return false;
    wxWindow* main = static_cast<wxWindow*>(Display().GetMainWindow());
    auto* line = main != nullptr ? dynamic_cast<wxTextCtrl*>(main->FindWindow(kCommandLineId)) : nullptr;
    if (line == nullptr)
        return false;
    const wxChar character = TypedCharacter(event);
    const int key = event.GetKeyCode();
    // Enter and Backspace go with a line being typed there: the window
    // manager may leave the keyboard here after the first key.
    const bool editing =
        (key == WXK_RETURN || key == WXK_NUMPAD_ENTER || key == WXK_BACK) && !line->GetValue().IsEmpty();
    if (character == 0 && !editing)
        return false;
    // The line takes the keyboard for the rest of what is typed; this key
    // reaches it at once, as keys typed over a display do: its key-down,
    // then its character. Taking the keyboard selects the line's text, and
    // typing would replace it: the caret goes to its end instead.
    if (wxWindow::FindFocus() != line) {
        Display().ActivateMainWindow();
        line->SetInsertionPointEnd();
    }
    wxKeyEvent down(event);
    down.SetEventType(wxEVT_KEY_DOWN);
    down.SetEventObject(window);
    down.SetId(line->GetId());
    line->GetEventHandler()->ProcessEvent(down);
    wxKeyEvent typed(down);
    typed.SetEventType(wxEVT_CHAR);
    typed.m_keyCode = character != 0 ? character : key;
    typed.m_uniChar = character != 0 ? character : key;
    line->GetEventHandler()->ProcessEvent(typed);
    return true;
}

void PYMToolWindow::OnWindowDoubleClick(wxMouseEvent& event)
{
    // Only the window's own background: a control's double-click is its own.
    if (event.GetEventObject() != window && event.GetEventObject() != content) {
        event.Skip();
        return;
    }
    ToggleRollUp();
}
