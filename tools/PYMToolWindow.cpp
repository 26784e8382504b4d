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

// How long the tool windows wait for the main display to come to the screen
// at its place (milliseconds).
constexpr int64_t kMappingMs = 3000;

// How long after the screen shows a window that the program has shown, sized
// or rolled the window manager may still be placing and framing it, and
// answering (milliseconds); at most so long after the program asked; how
// often the X server is looked at meanwhile; and how often a size is asked
// for again.
constexpr int64_t kSettleMs = 3000;
constexpr int64_t kMostSettleMs = 10000;
constexpr int kSettlePollMs = 25;
constexpr int kMostSizeReasks = 4;
// How many looks (each kSettlePollMs) an answer may take before it is asked
// for again.
constexpr int kLooksForAnAnswer = 4;
// How often the screen is looked at after a change that the toolkit reported
// before the screen showed it (each kSettlePollMs).
constexpr int kFollowChecks = 60;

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
    placeWhenShown = false;
    roomBelow = 0;
    grownUpwards = 0;
    ownFrame.reset();
    StopSettling();
    // The toolkit's size of a window it has not framed is its client size
    // (a resource's panel) or the size asked at creation.
    outer = wxRect(dialog->GetPosition(), dialog->GetSize());
    if (content != nullptr)
        outer.SetSize(dialog->GetClientSize() + ExpectedFrame(sizing));
    // The owner's end takes its tool windows with it; the manager then has none.
    dialog->Bind(wxEVT_DESTROY, &PYMToolWindow::OnWindowDestroy, this);
    dialog->Bind(wxEVT_CLOSE_WINDOW, &PYMToolWindow::OnWindowClose, this);
    dialog->Bind(wxEVT_CHAR_HOOK, &PYMToolWindow::OnWindowKey, this);
    dialog->Bind(wxEVT_LEFT_DCLICK, &PYMToolWindow::OnWindowDoubleClick, this);
    dialog->Bind(wxEVT_SIZE, &PYMToolWindow::OnWindowSize, this);
    dialog->Bind(wxEVT_MOVE, &PYMToolWindow::OnWindowMove, this);
    if (content != nullptr)
        content->Bind(wxEVT_LEFT_DCLICK, &PYMToolWindow::OnWindowDoubleClick, this);
    ApplyOuterRect();
    OnLayout();
    WindowSnapManager::Instance().RegisterWindow(dialog);
    if (sizing == Sizing::Sizable && defaultWidth > 0)
        WindowSnapManager::Instance().SetFixedWidth(dialog, defaultWidth);
    return true;
}

bool PYMToolWindow::IsFittedToContents() const
{
    // A window without a sizing frame takes the size its sizer gives it.
    return m_sizing == Sizing::Fixed && content == nullptr;
}

void PYMToolWindow::FitToRealizedContents()
{
    // The controls take their font and style once realised: measured before,
    // the window would be placed for a size it does not have.
    std::vector<wxWindow*> pending = {window};
    while (!pending.empty()) {
        wxWindow* next = pending.back();
        pending.pop_back();
        platform::RealizeWidget(next->GetHandle());
        next->InvalidateBestSize();
        for (wxWindow* child : next->GetChildren())
            pending.push_back(child);
    }
    if (wxSizer* contents = window->GetSizer())
        contents->SetSizeHints(window);
}

wxSize PYMToolWindow::WantedClientSize() const
{
    wxSize client = outer.GetSize() - FrameSize();
    if (IsFittedToContents()) {
        client = window->GetClientSize();
        if (wxSizer* contents = window->GetSizer())
            client.IncTo(contents->GetMinSize());
    }
    if (rolledUp)
        client.y = kRolledUpStripHeight;
    return wxSize(std::max(1, client.x), std::max(1, client.y));
}

void PYMToolWindow::ApplySizeHints()
{
    if (window == nullptr || IsFittedToContents())
        return;
    // Outer sizes as the toolkit counts them, for the client size wanted.
    const wxSize toolkitFrame = window->GetSize() - window->GetClientSize();
    const wxSize held = WantedClientSize() + toolkitFrame;
    // A rolled-up window, and a fixed one with a sizing frame, keep their
    // size; a window of a fixed width its width.
    if (rolledUp || m_sizing == Sizing::Fixed)
        window->SetSizeHints(held, held);
    else if (defaultWidth > 0)
        window->SetSizeHints(held.x, -1, held.x, -1);
    else
        window->SetSizeHints(-1, -1, -1, -1);
}

void PYMToolWindow::ApplyOuterRect()
{
    if (window == nullptr)
        return;
    // The toolkit reports the size asked for at once, before the place:
    // nothing it reports meanwhile is the user's.
    const bool wasApplying = applying;
    applying = true;
    if (!IsFittedToContents()) {
        window->SetSizeHints(-1, -1, -1, -1);
        const wxSize client = WantedClientSize();
        if (window->GetClientSize() != client)
            window->SetClientSize(client);
        ApplySizeHints();
    }
    if (window->GetPosition() != outer.GetPosition())
        window->Move(outer.GetPosition());
    applying = wasApplying;
}

void PYMToolWindow::DestroyWindow()
{
    StopAwaitingMainDisplay();
    StopSettling();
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
    // A window comes to the screen once the main display stands at its
    // place: the window manager may still be placing and framing the display
    // while a profile loads, and a free place and the frame to allow for are
    // taken from it as the screen shows it.
    if (!window->IsShown() && AwaitsMainDisplay()) {
        ShowOnceMainDisplayIsOnScreen();
        return;
    }
    ShowNow(/*raise=*/true);
}

void PYMToolWindow::ShowNow(bool raise)
{
    StopAwaitingMainDisplay();
    if (!window->IsShown()) {
        // Unrolled before it is shown: a window manager that maps it first
        // may still hold it to the strip's size when the new size comes.
        if (rolledUp) {
            rolledUp = false;
            OnLayout();
        }
        // A window fitted to its contents takes their size only now.
        if (IsFittedToContents()) {
            FitToRealizedContents();
            outer.SetSize(WantedClientSize() + FrameSize());
        }
        if (placeWhenShown) {
            placeWhenShown = false;
            if (std::optional<wxPoint> free = FreePlaceBesideMainDisplay(window, outer.GetSize(), roomBelow))
                outer.SetPosition(*free);
        }
        if (!IsPointOnMonitor(outer.x, outer.y)) {
            // 15, 15 would lie over the main display's menu.
            outer.SetPosition(FreePlaceBesideMainDisplay(window, outer.GetSize(), roomBelow).value_or(wxPoint(15, 15)));
        }
        ApplyOuterRect();
        window->ShowWithoutActivating();
        StartSettling();
    }
    // The toolkit's own raise would give the window the keyboard.
    if (raise)
        platform::RaiseWithoutFocus(window->GetHandle());
}

void PYMToolWindow::StartSettling()
{
    if (window == nullptr || !window->IsShown())
        return;
    settling = true;
    settleSinceMs = MonotonicMs();
    onScreenSinceMs.reset();
    sizeReasks = 0;
    placeLooks = 0;
    sizeLooks = 0;
    WindowSnapManager::Instance().Hold(window);
    // The window manager may answer without a configure event the toolkit reports.
    StartSettleTimer();
}

void PYMToolWindow::StartSettleTimer()
{
    // Made on first need: a timer needs the application.
    if (!settleTimer) {
        settleTimer = std::make_unique<wxTimer>();
        settleTimer->Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnSettleTimer(); });
    }
    if (!settleTimer->IsRunning())
        settleTimer->Start(kSettlePollMs);
}

void PYMToolWindow::StopSettling()
{
    if (settleTimer)
        settleTimer->Stop();
    if (!settling)
        return;
    settling = false;
    if (window != nullptr)
        WindowSnapManager::Instance().Release(window);
}

std::optional<wxSize>& PYMToolWindow::LastFrameOf(Sizing sizing)
{
    static std::optional<wxSize> fixed;
    static std::optional<wxSize> sizable;
    return sizing == Sizing::Fixed ? fixed : sizable;
}

void PYMToolWindow::LearnFrame()
{
    // The strip of a rolled-up window is framed without a sizing handle.
    if (rolledUp)
        return;
    if (std::optional<platform::FrameExtents> frame = platform::FrameExtentsOf(window->GetHandle())) {
        ownFrame = wxSize(std::max(0, frame->left + frame->right), std::max(0, frame->top + frame->bottom));
    } else {
        // A window manager that does not tell the frame, or none: the frame
        // is what the screen shows around the client.
        const std::optional<platform::FrameRect> outer = platform::OuterRectOf(window->GetHandle());
        const std::optional<platform::ClientSize> client = platform::ServerClientSizeOf(window->GetHandle());
        if (!outer || !client)
            return;
        ownFrame = wxSize(std::max(0, outer->width - client->width), std::max(0, outer->height - client->height));
    }
    // The windows of a profile loaded later are framed alike.
    LastFrameOf(m_sizing) = ownFrame;
}

void PYMToolWindow::KeepSettling()
{
    if (!settling || window == nullptr)
        return;
    if (!window->IsShown()) {
        StopSettling();
        return;
    }
    const int64_t now = MonotonicMs();
    const std::optional<platform::FrameRect> server = platform::OuterRectOf(window->GetHandle());
    // The time counts from when the screen shows the window: a busy window
    // manager may map it late. A window never mapped is let go at last.
    if (server && !onScreenSinceMs)
        onScreenSinceMs = now;
    if (now - settleSinceMs >= kMostSettleMs) {
        StopSettling();
        return;
    }
    if (!server)
        return;
    // A drag on the title bar or a frame edge is the user's.
    if (wxGetMouseState().ButtonIsDown(wxMOUSE_BTN_ANY)) {
        StopSettling();
        FollowScreen();
        return;
    }
    LearnFrame();
    const std::optional<platform::ClientSize> onScreen = platform::ServerClientSizeOf(window->GetHandle());
    const wxSize client = WantedClientSize();
    const bool sizeShown = IsFittedToContents() || (onScreen && wxSize(onScreen->width, onScreen->height) == client);
    // A busy window manager may answer a size asked again after the usual
    // while: until it shows the size, or has answered the last one asked
    // with another, its answer is still awaited, or what comes later would
    // be taken for the user's.
    const bool refused = sizeReasks >= kMostSizeReasks && onScreen &&
                         window->GetClientSize() == wxSize(onScreen->width, onScreen->height);
    if (onScreenSinceMs && now - *onScreenSinceMs >= kSettleMs && (sizeShown || refused)) {
        StopSettling();
        return;
    }
    const wxRect shown(server->x, server->y, server->width, server->height);
    if (shown.GetPosition() != outer.GetPosition()) {
        // The toolkit moves a window only to a place other than the one it
        // counts it at: where it knows the window manager's place, it is
        // asked; where it holds the place asked for already while the
        // screen shows another for a while, the window manager is.
        if (window->GetPosition() == shown.GetPosition()) {
            window->Move(outer.GetPosition());
        } else if (++placeLooks >= kLooksForAnAnswer) {
            placeLooks = 0;
            platform::AskPosition(window->GetHandle(), outer.x, outer.y);
        }
    }
    if (sizeShown || !onScreen || sizeReasks >= kMostSizeReasks)
        return;
    const wxSize shownClient(onScreen->width, onScreen->height);
    // An answer may still be on its way while the toolkit counts a size the
    // screen does not show; each time it is asked again, it is given longer.
    if (window->GetClientSize() != shownClient && ++sizeLooks < (kLooksForAnAnswer << sizeReasks))
        return;
    sizeLooks = 0;
    ++sizeReasks;
    applying = true;
    window->SetSizeHints(-1, -1, -1, -1);
    window->SetClientSize(client);
    ApplySizeHints();
    applying = false;
    // The toolkit may hold the size for asked already and send nothing.
    platform::AskClientSize(window->GetHandle(), client.x, client.y);
}

bool PYMToolWindow::FollowScreen()
{
    if (window == nullptr || !window->IsShown())
        return true;
    const std::optional<platform::FrameRect> server = platform::OuterRectOf(window->GetHandle());
    const std::optional<platform::ClientSize> client = platform::ServerClientSizeOf(window->GetHandle());
    if (!server || !client)
        return true;
    LearnFrame();
    const wxRect shown(server->x, server->y, server->width, server->height);
    // Not a place or size that the toolkit has asked for and the screen
    // does not show yet (a move of the program's on its way), nor a size of
    // a pixel or two that the toolkit passes through.
    const bool placeAgreed = window->GetPosition() == shown.GetPosition();
    const bool sizeAgreed = window->GetClientSize() == wxSize(client->width, client->height);
    if (placeAgreed)
        outer.SetPosition(shown.GetPosition());
    if (sizeAgreed && !rolledUp && client->width >= kLeastClientExtent && client->height >= kLeastClientExtent)
        outer.SetSize(shown.GetSize());
    return placeAgreed && sizeAgreed;
}

void PYMToolWindow::FollowScreenUntilAgreed()
{
    if (FollowScreen())
        return;
    // The toolkit reports a change before the screen shows it, and reports
    // nothing once it does: the screen is looked at again for a while.
    followChecks = kFollowChecks;
    StartSettleTimer();
}

void PYMToolWindow::OnSettleTimer()
{
    if (settling) {
        KeepSettling();
        return;
    }
    if (FollowScreen() || --followChecks <= 0) {
        followChecks = 0;
        if (settleTimer)
            settleTimer->Stop();
    }
}

void PYMToolWindow::OnWindowMove(wxMoveEvent& event)
{
    event.Skip();
    if (window == nullptr || event.GetEventObject() != window)
        return;
    if (applying)
        return;
    if (settling)
        KeepSettling();
    else
        FollowScreenUntilAgreed();
}

void PYMToolWindow::OnWindowSize(wxSizeEvent& event)
{
    event.Skip();
    if (window == nullptr)
        return;
    // While the toolkit maps a window again it passes through a size of a
    // pixel or two, which no tool window has: nothing is laid out or taken
    // from that.
    const wxSize client = window->GetClientSize();
    if (client.x < kLeastClientExtent || client.y < kLeastClientExtent)
        return;
    if (content != nullptr)
        content->SetSize(client);
    if (!applying) {
        if (settling)
            KeepSettling();
        else
            FollowScreenUntilAgreed();
    }
    OnLayout();
}

void PYMToolWindow::Hide()
{
    StopAwaitingMainDisplay();
    if (window == nullptr)
        return;
    if (!settling)
        FollowScreen();
    StopSettling();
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
    placeWhenShown = false;
    grownUpwards = 0;
    outer.SetPosition(wxPoint(x, y));
    // A window on the screen goes where it is moved, as a drag would put it
    // (snapped to the windows near by); one still on its way there keeps
    // waiting for the window manager.
    if (platform::OuterRectOf(window->GetHandle()))
        StopSettling();
    window->Move(x, y);
}

void PYMToolWindow::MoveResize(int x, int y, int height)
{
    if (window == nullptr)
        return;
    wxRect rect = outer;
    rect.SetPosition(wxPoint(x, y));
    if (height >= 1)
        rect.height = height;
    SetOuterRect(rect);
}

void PYMToolWindow::SetOuterRect(const wxRect& rect)
{
    if (window == nullptr)
        return;
    placeWhenShown = false;
    grownUpwards = 0;
    SetWindowRect(rect);
}

void PYMToolWindow::SetWindowRect(const wxRect& rect)
{
    const bool resized = rect.GetSize() != outer.GetSize();
    outer = rect;
    if (defaultWidth > 0 && m_sizing == Sizing::Sizable)
        outer.width = defaultWidth;
    if (resized)
        StartSettling();
    ApplyOuterRect();
}

void PYMToolWindow::PlaceBesideMainDisplay(int height)
{
    if (window == nullptr)
        return;
    if (height >= 1) {
        outer.height = height;
        ApplyOuterRect();
    }
    placeWhenShown = true;
}

wxSize PYMToolWindow::FrameSize() const
{
    return ownFrame ? *ownFrame : ExpectedFrame(m_sizing);
}

wxSize PYMToolWindow::ExpectedFrame(Sizing sizing)
{
    // Window managers frame their windows alike, but for a sizing handle
    // that a window of a fixed size goes without.
    const PYMToolWindow* like = nullptr;
    for (const PYMToolWindow* tool : Instances()) {
        if (tool->ownFrame && (like == nullptr || (tool->m_sizing == sizing && like->m_sizing != sizing)))
            like = tool;
    }
    if (like != nullptr)
        return *like->ownFrame;
    if (const std::optional<wxSize>& last = LastFrameOf(sizing))
        return *last;
    const auto* main = static_cast<const wxWindow*>(Display().GetMainWindow());
    const auto* frame = dynamic_cast<const wxTopLevelWindow*>(main);
    if (main == nullptr || (frame != nullptr && (frame->IsMaximized() || frame->IsFullScreen())))
        return wxSize();
    const std::optional<platform::FrameExtents> extents = platform::FrameExtentsOf(main->GetHandle());
    if (!extents)
        return wxSize();
    return wxSize(std::max(0, extents->left + extents->right), std::max(0, extents->top + extents->bottom));
}

bool PYMToolWindow::AwaitsMainDisplay()
{
    const auto* main = static_cast<const wxWindow*>(Display().GetMainWindow());
    std::optional<MainDisplayArea> area = Display().GetMainDisplayArea();
    if (main == nullptr || !area)
        return false;
    const auto* frame = dynamic_cast<const wxTopLevelWindow*>(main);
    if (frame != nullptr && frame->IsIconized())
        return false;
    return !platform::OuterRectOf(main->GetHandle()) || !area->placed;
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

    // The windows on the screen: a hidden window's old place is free.
    request.taken.clear();
    for (const wxWindow* other : WindowSnapManager::Instance().RegisteredWindows()) {
        if (other == except || other == mainWindow)
            continue;
        const PYMToolWindow* tool = nullptr;
        for (const PYMToolWindow* instance : Instances()) {
            if (instance->window == other)
                tool = instance;
        }
        if (!other->IsShown())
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

wxRect PYMToolWindow::OuterRectOf(const wxWindow& window)
{
    if (std::optional<platform::FrameRect> outer = platform::OuterRectOf(window.GetHandle()))
        return wxRect(outer->x, outer->y, outer->width, outer->height);
    return window.GetRect();
}

wxRect PYMToolWindow::OuterRect() const
{
    wxRect rect = GetWindowRect();
    rect.height += roomBelow;
    return rect;
}

wxRect PYMToolWindow::GetWindowRect() const
{
    return window != nullptr ? outer : wxRect();
}

wxWindow* PYMToolWindow::GetHwnd() const
{
    return window;
}

void PYMToolWindow::SetHeightWhereRoom(int height)
{
    if (window == nullptr || rolledUp)
        return;
    const wxRect now = outer;
    const int change = height - now.height;
    wxRect rect = now;
    rect.height = height;
    if (!window->IsShown() || change == 0) {
        grownUpwards = 0;
        SetWindowRect(rect);
        return;
    }
    // Shrinking: back the way it grew, so that it stands where it stood.
    if (change < 0) {
        rect.y += std::min(grownUpwards, -change);
        grownUpwards = 0;
        SetWindowRect(rect);
        return;
    }
    FreePlaceRequest request;
    if (FillFreePlaceRequest(window, now.GetSize(), 0, request)) {
        const SnapRect down = SnapRect::FromBounds(now.x, now.y, now.GetRight() + 1, now.GetBottom() + 1 + change);
        const SnapRect up = SnapRect::FromBounds(now.x, now.y - change, now.GetRight() + 1, now.GetBottom() + 1);
        if (PlaceCover(request, up) < PlaceCover(request, down)) {
            grownUpwards += change;
            rect.y -= change;
        }
    }
    SetWindowRect(rect);
}

void PYMToolWindow::ToggleRollUp()
{
    if (window == nullptr)
        return;
    // Both ways by the client height: a window manager frames a window that
    // cannot be resized (the strip) without its sizing handle, so the frame
    // is a few pixels lower while rolled up; the full height is the outer
    // rectangle's, kept meanwhile.
    if (!rolledUp && !settling)
        FollowScreen();
    rolledUp = !rolledUp;
    StartSettling();
    ApplyOuterRect();
    // The derived window learns of it too (the strip bay stops drawing).
    OnLayout();
    if (rolledUp)
        Display().ActivateMainWindow();
}

void PYMToolWindow::SetWindowHeight(int height)
{
    if (window == nullptr)
        return;
    wxRect rect = outer;
    rect.height = height;
    SetWindowRect(rect);
}

void PYMToolWindow::SetDefaultWidth(int width)
{
    if (window != nullptr && m_sizing == Sizing::Sizable)
        WindowSnapManager::Instance().SetFixedWidth(window, width);
    if (width == defaultWidth && (window == nullptr || outer.width == width))
        return;
    defaultWidth = width;
    if (window == nullptr)
        return;
    wxRect rect = outer;
    rect.width = width;
    SetWindowRect(rect);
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
