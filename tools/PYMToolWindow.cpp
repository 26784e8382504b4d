#include "tools/PYMToolWindow.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "platform/Clock.h"
#include "platform/Text.h"
#include "platform/WindowFrame.h"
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

// Whether a window still stands at its free place: the window manager may
// have put it there with its frame a title bar's height off, which no user
// move of a window is.
bool NearFreePlace(const wxPoint& at, const wxPoint& place)
{
    constexpr int kFrameOffset = 40;
    return std::abs(at.x - place.x) <= kFrameOffset && std::abs(at.y - place.y) <= kFrameOffset;
}

SnapRect SnapRectOf(const wxRect& rect)
{
    return SnapRect::FromBounds(rect.x, rect.y, rect.x + rect.width, rect.y + rect.height);
}

// The frame that the window manager puts around a window, as the main
// display has it (without its menu bar); none while the main display's frame
// is not known yet.
wxSize FrameOfMainDisplay(const wxWindow& main)
{
    wxSize frame = main.GetSize() - main.GetClientSize();
    if (const auto* withMenu = dynamic_cast<const wxFrame*>(&main); withMenu != nullptr && withMenu->GetMenuBar() != nullptr)
        frame.y -= withMenu->GetMenuBar()->GetSize().y;
    return wxSize(std::max(0, frame.x), std::max(0, frame.y));
}

// A window that was never mapped has no frame yet: its outer size is its
// client size until the window manager adds its frame, so the frame is
// counted in before the window is placed or kept clear of.
wxSize WithFrame(const wxWindow* window, wxSize size, const wxSize& frame)
{
    if (window == nullptr || window->GetSize() == window->GetClientSize())
        size += frame;
    return size;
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
    window = dialog;
    m_sizing = sizing;
    rolledUp = false;
    placed = false;
    placeWhenShown = false;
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
    WatchOwner(dialog->GetParent());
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
    wxRect rect = window->GetRect();
    if (!IsPointOnMonitor(rect.x, rect.y)) {
        // 15, 15 would lie over the main display's menu.
        if (std::optional<wxPoint> free = FreePlaceBesideMainDisplay(window, GetWindowRect().GetSize())) {
            window->Move(*free);
            StandAtFreePlace(*free);
        } else {
            window->Move(15, 15);
        }
    }
    if (placeWhenShown && !window->IsShown()) {
        // The place was chosen when the profile loaded, before the other
        // windows had come on the screen with their frames; it is kept
        // where it is still as good as any (the windows were placed largest
        // first and fill the room best so), else chosen again.
        placeWhenShown = false;
        MoveToBetterFreePlace();
    }
    if (!window->IsShown()) {
        settlingMoves = 0;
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
    window->Raise();
    SettleFreePlacesSoon();
}

void PYMToolWindow::OnWindowMove(wxMoveEvent& event)
{
    event.Skip();
    if (!shownAt || window == nullptr || event.GetEventObject() != window)
        return;
    const wxPoint place = *shownAt;
    shownAt.reset();
    // Only the window manager's move right after the window was mapped; a
    // later one is the user's. A move of the program's own comes here too,
    // at once, with the place it asked for.
    if (window->GetPosition() != place && MonotonicMs() - shownAtMs < kMappingMs)
        window->Move(place);
}

void PYMToolWindow::Hide()
{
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
    return window != nullptr && window->IsShown();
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
    freePlace.reset();
    // The program's own place: no longer the one to keep against the window
    // manager (the toolkit may report the move at once).
    shownAt.reset();
    window->Move(x, y);
}

void PYMToolWindow::MoveResize(int x, int y, int height)
{
    if (window == nullptr)
        return;
    placed = true;
    placeWhenShown = false;
    freePlace.reset();
    shownAt.reset();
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
    const wxRect rect = GetWindowRect();
    const wxSize size(rect.width, height >= 1 ? height : rect.height);
    std::optional<wxPoint> free = FreePlaceBesideMainDisplay(window, size);
    if (!free)
        return;
    MoveResize(free->x, free->y, height);
    placeWhenShown = true;
    StandAtFreePlace(*free);
}

bool PYMToolWindow::FillFreePlaceRequest(const wxWindow* except, const wxSize& size, FreePlaceRequest& request)
{
    return FillFreePlaceRequest(std::set<const wxWindow*>{except}, size, request);
}

bool PYMToolWindow::FillFreePlaceRequest(const std::set<const wxWindow*>& except, const wxSize& size,
                                         FreePlaceRequest& request)
{
    const wxWindow* sized = except.size() == 1 ? *except.begin() : nullptr;
    std::optional<MainDisplayArea> main = Display().GetMainDisplayArea();
    if (!main)
        return false;
    const auto* mainWindow = static_cast<const wxWindow*>(Display().GetMainWindow());
    const wxSize frame = mainWindow != nullptr ? FrameOfMainDisplay(*mainWindow) : wxSize();
    const wxRect mainRect(main->left, main->top, main->width, main->height);
    request.mainDisplay = SnapRectOf(mainRect);
    request.scopeTop = main->scopeTop;
    int screen = wxDisplay::GetFromPoint(mainRect.GetPosition() + wxSize(15, 15));
    if (screen == wxNOT_FOUND)
        screen = 0;
    request.workArea = SnapRectOf(wxDisplay(static_cast<unsigned>(screen)).GetClientArea());
    const wxSize framed = WithFrame(sized, size, frame);
    request.width = framed.x;
    request.height = framed.y;

    std::set<const wxWindow*> placedWindows;
    for (const PYMToolWindow* tool : Instances()) {
        if (tool->window != nullptr && tool->placed)
            placedWindows.insert(tool->window);
    }
    // The main display is kept clear of in any case.
    request.taken.clear();
    for (const wxWindow* other : WindowSnapManager::Instance().RegisteredWindows()) {
        if (except.count(other) != 0 || other == mainWindow || (!other->IsShown() && placedWindows.count(other) == 0))
            continue;
        request.taken.push_back(SnapRectOf(wxRect(other->GetPosition(), WithFrame(other, other->GetSize(), frame))));
    }
    return true;
}

std::optional<wxPoint> PYMToolWindow::FreePlaceBesideMainDisplay(const wxWindow* except, const wxSize& size)
{
    FreePlaceRequest request;
    if (!FillFreePlaceRequest(except, size, request))
        return std::nullopt;
    const SnapRect place = FindFreePlace(request);
    return wxPoint(place.left(), place.top());
}

void PYMToolWindow::StandAtFreePlace(const wxPoint& place)
{
    static uint64_t lastOrder = 0;
    if (!freePlace)
        freePlaceOrder = ++lastOrder;
    freePlace = place;
}

void PYMToolWindow::SettleFreePlacesSoon()
{
    static bool pending = false;
    if (pending || wxTheApp == nullptr)
        return;
    pending = true;
    wxTheApp->CallAfter([] {
        pending = false;
        SettleFreePlaces();
    });
}

void PYMToolWindow::SettleFreePlaces()
{
    std::vector<PYMToolWindow*> standing;
    for (PYMToolWindow* tool : Instances()) {
        if (tool->window != nullptr && tool->window->IsShown() && tool->freePlace &&
            NearFreePlace(tool->window->GetPosition(), *tool->freePlace))
            standing.push_back(tool);
    }
    if (PlaceAllAgain(standing))
        return;
    std::sort(standing.begin(), standing.end(),
              [](const PYMToolWindow* a, const PYMToolWindow* b) { return a->freePlaceOrder > b->freePlaceOrder; });
    for (PYMToolWindow* tool : standing)
        tool->MoveToBetterFreePlace();
}

bool PYMToolWindow::PlaceAllAgain(const std::vector<PYMToolWindow*>& standing)
{
    if (standing.size() < 2)
        return false;
    // Each window with the size it has on the screen now, its frame counted.
    std::set<const wxWindow*> windows;
    for (const PYMToolWindow* tool : standing)
        windows.insert(tool->window);
    FreePlaceRequest base;
    if (!FillFreePlaceRequest(windows, wxSize(), base))
        return false;
    const auto* mainWindow = static_cast<const wxWindow*>(Display().GetMainWindow());
    const wxSize frame = mainWindow != nullptr ? FrameOfMainDisplay(*mainWindow) : wxSize();
    std::vector<SnapRect> now;
    for (const PYMToolWindow* tool : standing) {
        const wxRect rect = tool->GetWindowRect();
        now.push_back(SnapRectOf(wxRect(rect.GetPosition(), WithFrame(tool->window, rect.GetSize(), frame))));
    }
    // How badly the windows stand together: each against the others and
    // what the request keeps clear of.
    auto cover = [&](const std::vector<SnapRect>& rects) {
        std::pair<long long, long long> sum{0, 0};
        for (size_t i = 0; i < rects.size(); ++i) {
            FreePlaceRequest request = base;
            for (size_t j = 0; j < rects.size(); ++j) {
                if (j != i)
                    request.taken.push_back(rects[j]);
            }
            const auto [taken, main] = PlaceCover(request, rects[i]);
            sum.first += taken;
            sum.second += main;
        }
        return sum;
    };
    // All placed anew, the largest first, which leaves the fewest gaps.
    std::vector<size_t> order(standing.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return static_cast<long long>(now[a].width()) * now[a].height() >
               static_cast<long long>(now[b].width()) * now[b].height();
    });
    std::vector<SnapRect> plan(now);
    FreePlaceRequest request = base;
    for (size_t i : order) {
        request.width = now[i].width();
        request.height = now[i].height();
        plan[i] = FindFreePlace(request);
        request.taken.push_back(plan[i]);
    }
    // Only when they stand better so together: the windows that fitted
    // one by one as they came may leave no room for the last.
    if (cover(plan) >= cover(now))
        return false;
    for (size_t i = 0; i < standing.size(); ++i) {
        PYMToolWindow* tool = standing[i];
        const wxPoint place(plan[i].left(), plan[i].top());
        if (place == tool->window->GetPosition())
            continue;
        tool->MoveToFreePlace(place);
    }
    return true;
}

void PYMToolWindow::MoveToBetterFreePlace()
{
    const wxRect rect = GetWindowRect();
    FreePlaceRequest request;
    if (!FillFreePlaceRequest(window, rect.GetSize(), request))
        return;
    const SnapRect now = SnapRectOf(wxRect(rect.GetPosition(), wxSize(request.width, request.height)));
    const SnapRect better = FindFreePlace(request);
    // Only to a place that stands better, so that windows with no room left
    // never chase each other.
    // A few times for each showing: a window manager that keeps the window
    // where it is would otherwise be asked again at every move.
    constexpr int kMostSettlingMoves = 3;
    if (settlingMoves >= kMostSettlingMoves || PlaceCover(request, better) >= PlaceCover(request, now))
        return;
    ++settlingMoves;
    MoveToFreePlace(wxPoint(better.left(), better.top()));
}

void PYMToolWindow::MoveToFreePlace(const wxPoint& place)
{
    // The window manager's move on the way to the screen is undone to this
    // place from now on; the toolkit reports the move at once, and with the
    // place before it would be moved back there.
    if (shownAt)
        shownAt = place;
    StandAtFreePlace(place);
    window->Move(place);
}

void PYMToolWindow::OnOwnerMove(wxMoveEvent& event)
{
    event.Skip();
    SettleFreePlacesSoon();
}

void PYMToolWindow::OnOwnerSize(wxSizeEvent& event)
{
    event.Skip();
    SettleFreePlacesSoon();
}

void PYMToolWindow::WatchOwner(wxWindow* owner)
{
    static wxWindow* watched = nullptr;
    if (owner == nullptr || owner == watched)
        return;
    if (watched != nullptr) {
        watched->Unbind(wxEVT_MOVE, &PYMToolWindow::OnOwnerMove);
        watched->Unbind(wxEVT_SIZE, &PYMToolWindow::OnOwnerSize);
    }
    watched = owner;
    owner->Bind(wxEVT_MOVE, &PYMToolWindow::OnOwnerMove);
    owner->Bind(wxEVT_SIZE, &PYMToolWindow::OnOwnerSize);
    owner->Bind(wxEVT_DESTROY, [owner](wxWindowDestroyEvent& event) {
        event.Skip();
        if (event.GetEventObject() == owner && watched == owner)
            watched = nullptr;
    });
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
        window = nullptr;
        content = nullptr;
    }
}

void PYMToolWindow::OnWindowSize(wxSizeEvent& event)
{
    event.Skip();
    if (window == nullptr)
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
    OnLayout();
    SettleFreePlacesSoon();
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
