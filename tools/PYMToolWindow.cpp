#include "tools/PYMToolWindow.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <utility>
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

// The last fallbacks, for a window manager that answers nothing at all, not
// even AskWindowManager: how long a window waits for the frame it asked for
// before it is shown with the frame of the program's other windows, and for
// the answer to a showing, sizing or moving before it takes the screen as it
// is (milliseconds). A window manager that is only slow is waited for.
constexpr int kFrameAnswerMs = 10000;
constexpr int kMostSettleMs = 10000;
// The wait for a frame not told: kFrameAnswerMs unless a test sets another.
int& FrameAnswerWait()
{
    static int wait = kFrameAnswerMs;
    return wait;
}
// How often a place or size that the window manager did not give is asked
// for again.
constexpr int kMostAsks = 2;
// How often a window whose showing the window manager dropped is mapped
// again before the program lets it be.
constexpr int kMostRemaps = 4;
// How far beside its frame the pointer can be while it drags a window (pixels).
constexpr int kDragSlack = 8;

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

void PYMToolWindow::SetFrameAnswerWait(int milliseconds)
{
    FrameAnswerWait() = milliseconds;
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
    return FinishCreate(dialog, sizable ? Sizing::Sizable : Sizing::Fixed, std::nullopt);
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
    const wxSize client = panel->GetSize();
    dialog->SetClientSize(client);
    return FinishCreate(dialog, sizing, client);
}

bool PYMToolWindow::FinishCreate(wxDialog* dialog, Sizing sizing, std::optional<wxSize> client)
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
    answeredFrame.reset();
    mapped = false;
    framed = false;
    frameAsked = false;
    frameUnanswered = false;
    phase = Phase::Hidden;
    wantsKeyboard = false;
    activateWhenMapped = false;
    keyboardUnwanted = false;
    StopSettling();
    // The size asked at creation, or a resource's panel with the frame: the
    // toolkit counts a window it has not framed with a frame of its own guess.
    outer = wxRect(dialog->GetPosition(), dialog->GetSize());
    outerFrame = ExpectedFrame(sizing);
    if (client)
        outer.SetSize(*client + outerFrame);
    // The owner's end takes its tool windows with it; the manager then has none.
    dialog->Bind(wxEVT_DESTROY, &PYMToolWindow::OnWindowDestroy, this);
    dialog->Bind(wxEVT_CLOSE_WINDOW, &PYMToolWindow::OnWindowClose, this);
    dialog->Bind(wxEVT_CHAR_HOOK, &PYMToolWindow::OnWindowKey, this);
    dialog->Bind(wxEVT_LEFT_DCLICK, &PYMToolWindow::OnWindowDoubleClick, this);
    dialog->Bind(wxEVT_SIZE, &PYMToolWindow::OnWindowSize, this);
    dialog->Bind(wxEVT_ACTIVATE, &PYMToolWindow::OnWindowActivate, this);
    dialog->Bind(wxEVT_SHOW, &PYMToolWindow::OnWindowShow, this);
    if (content != nullptr)
        content->Bind(wxEVT_LEFT_DCLICK, &PYMToolWindow::OnWindowDoubleClick, this);
    // What the window manager does with the window comes as X events.
    askedWindowManager = 0;
    events = std::make_unique<platform::WindowEventWatch>(
        dialog->GetHandle(), [this](const platform::WindowEvent& event) { OnWindowEvent(event); });
    // Realised now: a window of a fixed size has a sizing frame for the
    // toolkit only (see CreateWindowFromResource).
    if (sizing == Sizing::Fixed) {
        platform::DeclareNotUserResizable(dialog->GetHandle());
        // The toolkit tells the window manager its own again at times.
        dialog->m_gdkFunc = platform::kNotUserResizableFunctions;
        dialog->m_gdkDecor = platform::kNotUserResizableDecorations;
    }
    ApplyOuterRect();
    OnLayout();
    WindowSnapManager::Instance().RegisterWindow(dialog);
    // The toolkit counts every tool window with one frame, which the window
    // manager may give only to some of them.
    WindowSnapManager::Instance().TrustScreenOnly(dialog);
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
    // A window of a fixed size keeps its client size whatever frame it
    // gets; the others keep their outer size.
    wxSize client = outer.GetSize() - (m_sizing == Sizing::Fixed ? outerFrame : FrameSize());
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
    phase = Phase::Hidden;
    windowManagerBusy = false;
    shownWhenCaughtUp.reset();
    askedWindowManager = 0;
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
    dialog->Unbind(wxEVT_ACTIVATE, &PYMToolWindow::OnWindowActivate, this);
    dialog->Unbind(wxEVT_SHOW, &PYMToolWindow::OnWindowShow, this);
    events.reset();
    if (content != nullptr)
        content->Unbind(wxEVT_LEFT_DCLICK, &PYMToolWindow::OnWindowDoubleClick, this);
    content = nullptr;
    dialog->Destroy();
}

void PYMToolWindow::Show()
{
    if (window == nullptr)
        return;
    if (windowManagerBusy) {
        shownWhenCaughtUp = true;
        return;
    }
    // A window comes to the screen once the main display stands at its
    // place: the window manager may still be placing and framing the display
    // while a profile loads, and a free place is taken from it as the screen
    // shows it.
    if (!IsVisible() && AwaitsMainDisplay()) {
        ShowOnceMainDisplayIsOnScreen();
        return;
    }
    ShowNow(/*raise=*/true);
}

void PYMToolWindow::ShowNow(bool raise)
{
    StopAwaitingMainDisplay();
    if (phase == Phase::AwaitingFrame)
        return;
    if (window->IsShown()) {
        // The toolkit's own raise would give the window the keyboard.
        if (raise)
            platform::RaiseWithoutFocus(window->GetHandle());
        return;
    }
    // Unrolled before it is shown: a window manager that maps it first
    // may still hold it to the strip's size when the new size comes.
    if (rolledUp) {
        rolledUp = false;
        OnLayout();
    }
    // A window fitted to its contents takes their size only now.
    if (IsFittedToContents()) {
        FitToRealizedContents();
        SetOuterSize(WantedClientSize());
    }
    // Sized for the frame it is to have before it is placed: a window of a
    // fixed size was counted with the frame known when it was made.
    OnFrameCounted();
    if (m_sizing == Sizing::Fixed)
        SetOuterSize(WantedClientSize());
    freePlaced = false;
    if (placeWhenShown) {
        placeWhenShown = false;
        if (std::optional<wxPoint> free = FreePlaceBesideMainDisplay(window, outer.GetSize(), roomBelow)) {
            outer.SetPosition(*free);
            freePlaced = true;
        }
    }
    if (!IsPointOnMonitor(outer.x, outer.y)) {
        // 15, 15 would lie over the main display's menu.
        const std::optional<wxPoint> free = FreePlaceBesideMainDisplay(window, outer.GetSize(), roomBelow);
        outer.SetPosition(free.value_or(wxPoint(15, 15)));
        freePlaced = free.has_value();
    }
    // The frame is asked for before the window first shows, so that it
    // comes to the screen at its size at once; a window manager that does
    // not answer gets the frame of the program's other windows.
    // The window manager frames a window of a fixed size without sizing
    // handles: it is told so first.
    if (!ownFrame && m_sizing == Sizing::Fixed) {
        const wxSize client = WantedClientSize();
        platform::DeclareFixedClientSize(window->GetHandle(), client.x, client.y);
    }
    if (!ownFrame && !platform::WindowManagerIgnoresFrameRequests() &&
        platform::AskFrameExtents(window->GetHandle())) {
        phase = Phase::AwaitingFrame;
        frameAsked = true;
        frameUnanswered = false;
        // Once the window manager has dealt with the request, the frame it
        // tells has come, or it tells none before it takes the window in.
        AskWindowManager();
        StartFallbackTimer(FrameAnswerWait());
        return;
    }
    MapNow();
}

void PYMToolWindow::MapNow()
{
    // A window of a fixed size is sized for the frame it now has.
    if (m_sizing == Sizing::Fixed)
        SetOuterSize(WantedClientSize());
    StartSettling();
    ApplyOuterRect();
    // Where the keyboard is now: should the window manager give this window
    // the keyboard unasked, it goes back there.
    keyboardBefore = wxWindow::FindFocus();
    // Unless the user has clicked elsewhere since it was asked for.
    if (wantsKeyboard && ClickedSince(inputAtActivation))
        wantsKeyboard = false;
    keyboardUnwanted = !wantsKeyboard;
    chosen = false;
    givenBack = false;
    inputAtShow = platform::UserInputSoFar();
    keysGotAtShow = platform::KeysGot();
    // The program gives the keyboard itself once the window is on the
    // screen, where the user has not gone elsewhere since: a window manager
    // would give it as of the older input that asked for the window, also
    // after a click into another program, or none (icewm, when the owner is
    // not the active window); fluxbox and icewm give every new window the
    // keyboard unless it refuses it.
    platform::SetFocusOnShow(window->GetHandle(), false);
    refusingKeyboard = platform::SetAcceptsKeyboard(window->GetHandle(), false);
    activateWhenMapped = wantsKeyboard;
    wantsKeyboard = false;
    askedSerial = platform::NextRequestSerial();
    // The place asked of the X server as well: a window manager may have
    // moved the window while it answered for its frame (openbox does), and
    // the toolkit, seeing its size unchanged, would map it there.
    platform::AskPosition(window->GetHandle(), outer.x, outer.y);
    mapSerial = askedSerial;
    remaps = 0;
    window->Show();
    AwaitWindowManager();
}

void PYMToolWindow::AskWindowManager()
{
    if (!events)
        return;
    events->AskWindowManager();
    ++askedWindowManager;
}

void PYMToolWindow::StartSettling()
{
    if (window == nullptr)
        return;
    phase = Phase::Settling;
    asks = 0;
    restAsked = false;
    askedSerial = platform::NextRequestSerial();
    WindowSnapManager::Instance().Hold(window);
    StartFallbackTimer(kMostSettleMs);
}

void PYMToolWindow::StartFallbackTimer(int milliseconds)
{
    // Made on first need: a timer needs the application.
    if (!fallbackTimer) {
        fallbackTimer = std::make_unique<wxTimer>();
        fallbackTimer->Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnFallbackTimer(); });
    }
    fallbackTimer->StartOnce(milliseconds);
}

void PYMToolWindow::StopSettling()
{
    if (fallbackTimer)
        fallbackTimer->Stop();
    restAsked = false;
    if (phase != Phase::Settling && phase != Phase::AwaitingFrame)
        return;
    phase = window != nullptr && window->IsShown() ? Phase::AtRest : Phase::Hidden;
    if (window != nullptr)
        WindowSnapManager::Instance().Release(window);
}

void PYMToolWindow::OnFallbackTimer()
{
    if (window == nullptr)
        return;
    if (phase == Phase::AwaitingFrame) {
        // No answer: shown with the frame of the program's other windows.
        frameUnanswered = true;
        MapNow();
        return;
    }
    if (phase == Phase::Settling) {
        // Shown, yet not on the screen all this time: the window manager
        // dropped the showing.
        if (window->IsShown() && !mapped && platform::WindowManagerRuns() && MapAgain())
            return;
        StopSettling();
        FollowScreen();
    }
}

bool PYMToolWindow::MapAgain()
{
    if (remaps >= kMostRemaps)
        return false;
    ++remaps;
    StartSettling();
    // At the program's place: a window manager takes a window it let go in
    // where its client stands, inside where the frame stood.
    platform::AskPosition(window->GetHandle(), outer.x, outer.y);
    refusingKeyboard = platform::SetAcceptsKeyboard(window->GetHandle(), false);
    platform::AskToMap(window->GetHandle());
    return true;
}

bool PYMToolWindow::AllAtRest()
{
    for (const PYMToolWindow* tool : Instances()) {
        if (tool->window != nullptr && (tool->awaitingMainDisplay || tool->IsSettling()))
            return false;
    }
    return true;
}

namespace {
struct LearnedFrame {
    unsigned long manager = 0;
    std::optional<wxSize> frame;
};

LearnedFrame& LearnedFrameOf(bool fixed)
{
    static LearnedFrame fixedFrame;
    static LearnedFrame sizableFrame;
    return fixed ? fixedFrame : sizableFrame;
}
}  // namespace

std::optional<wxSize> PYMToolWindow::LastFrameOf(Sizing sizing)
{
    const LearnedFrame& learned = LearnedFrameOf(sizing == Sizing::Fixed);
    if (!learned.frame || learned.manager != platform::WindowManagerIdentity())
        return std::nullopt;
    return learned.frame;
}

void PYMToolWindow::RememberFrame(Sizing sizing, const wxSize& frame)
{
    LearnedFrameOf(sizing == Sizing::Fixed) = {platform::WindowManagerIdentity(), frame};
}

bool PYMToolWindow::LearnFrame()
{
    // The strip of a rolled-up window is framed without a sizing handle.
    if (rolledUp)
        return false;
    const std::optional<platform::FrameExtents> frame = platform::FrameExtentsOf(window->GetHandle());
    if (!frame)
        return false;
    ownFrame = wxSize(std::max(0, frame->left + frame->right), std::max(0, frame->top + frame->bottom));
    // The windows of a profile loaded later are framed alike.
    RememberFrame(m_sizing, *ownFrame);
    return true;
}

void PYMToolWindow::OnWindowEvent(const platform::WindowEvent& event)
{
    if (window == nullptr)
        return;
    framed = event.framed;
    switch (event.news) {
    case platform::WindowNews::FrameExtents: OnFrameNews(event.framed); break;
    case platform::WindowNews::Mapped:
        mapped = true;
        // The X server gives the keyboard only to a window it shows, which a
        // window mapped inside a frame not yet shown is not: then once the
        // window manager has dealt with the map.
        if (platform::OuterRectOf(window->GetHandle()))
            LetTakeKeyboard();
        if (activateWhenMapped && !ActivateOnceOnScreen())
            AskWindowManager();
        [[fallthrough]];
    case platform::WindowNews::Configured:
        if (phase == Phase::Settling) {
            // Events from before the last request are no answer to it.
            if (event.serial >= askedSerial)
                CheckAnswer();
        } else if (phase == Phase::AtRest && !applying) {
            FollowScreen();
        }
        break;
    case platform::WindowNews::Unmapped: mapped = false; break;
    case platform::WindowNews::CaughtUp:
        if (askedWindowManager > 0)
            --askedWindowManager;
        // The window manager has dealt with the map: the window takes the
        // keyboard at the user's click from now on, also where it is not
        // shown (minimised).
        if (mapped)
            LetTakeKeyboard();
        if (activateWhenMapped && mapped)
            ActivateOnceOnScreen();
        // No frame came: the window manager tells none before it takes the
        // window in. Shown with the frame of the program's other windows.
        if (askedWindowManager != 0)
            break;
        if (phase == Phase::AwaitingFrame) {
            frameUnanswered = true;
            MapNow();
            break;
        }
        if (windowManagerBusy) {
            // The last showing or hiding asked meanwhile is done now.
            windowManagerBusy = false;
            if (const std::optional<bool> shown = std::exchange(shownWhenCaughtUp, std::nullopt))
                *shown ? Show() : Hide();
        }
        if (restAsked && phase == Phase::Settling) {
            // Every request before is dealt with: at rest where the screen
            // still shows what was asked for, else asked again.
            restAsked = false;
            if (std::optional<Shown> shown = CompareWithScreen(); shown && shown->place && shown->size)
                StopSettling();
            else
                CheckAnswer();
        }
        break;
    case platform::WindowNews::Unframed:
        // Shown and hidden faster than the window manager answers, the
        // window may be let go after the program showed it again: the
        // window manager took it in for a showing before, and lets it go
        // for the hiding that followed, dropping the program's last
        // showing. The window is shown again, so often.
        if (event.serial >= mapSerial && (phase == Phase::Settling || phase == Phase::AtRest))
            MapAgain();
        break;
    case platform::WindowNews::State:
    case platform::WindowNews::Framed: break;
    }
}

void PYMToolWindow::LetTakeKeyboard()
{
    if (refusingKeyboard)
        platform::SetAcceptsKeyboard(window->GetHandle(), true);
    refusingKeyboard = false;
}

bool PYMToolWindow::ActivateOnceOnScreen()
{
    // Unless the user has clicked elsewhere meanwhile.
    if (ClickedSince(inputAtActivation)) {
        activateWhenMapped = false;
        return true;
    }
    if (!platform::OuterRectOf(window->GetHandle()))
        return false;
    activateWhenMapped = false;
    keyboardUnwanted = false;
    platform::ActivateAsOf(window->GetHandle(), activationTime);
    return true;
}

void PYMToolWindow::OnFrameNews(bool framed)
{
    // A frame told before the window manager took the window in answers the
    // request; one told only then shows that the request went unanswered.
    // A window manager that lets a hidden window go takes its frame away.
    if (!frameAsked && !window->IsShown())
        return;
    if (!framed) {
        if (!frameAsked)
            return;
        platform::MarkWindowManagerIgnoresFrameRequests(false);
    } else if (frameAsked && frameUnanswered) {
        platform::MarkWindowManagerIgnoresFrameRequests(true);
    }
    const bool answer = frameAsked && !framed;
    frameAsked = false;
    const std::optional<wxSize> before = ownFrame;
    const wxSize used = FrameSize();
    if (!LearnFrame())
        return;
    if (answer)
        answeredFrame = ownFrame;
    // A window manager that puts another frame around the window than it
    // answered is not asked again: the frames it gave count instead.
    if (framed && answeredFrame && *answeredFrame != *ownFrame) {
        platform::MarkWindowManagerIgnoresFrameRequests(true);
        answeredFrame.reset();
    }
    // A window of a fixed size is as large as its controls: its client size
    // stays, its outer size takes the frame.
    const wxSize sizeBefore = outer.GetSize();
    if (m_sizing == Sizing::Fixed && *ownFrame != outerFrame)
        SetOuterSize(outer.GetSize() - outerFrame);
    if (before != ownFrame)
        OnFrameCounted();
    if (phase == Phase::AwaitingFrame) {
        // Placed freely for the size it was counted with: placed again for
        // a larger real one before it comes to the screen.
        if (freePlaced && (outer.width > sizeBefore.x || outer.height > sizeBefore.y)) {
            if (std::optional<wxPoint> free = FreePlaceBesideMainDisplay(window, outer.GetSize(), roomBelow))
                outer.SetPosition(*free);
        }
        MapNow();
        return;
    }
    if (!window->IsShown())
        return;
    // Shown with another frame than the window manager put around it (one
    // that did not answer, or answered another): the client size is asked
    // for again for the real one (a window of a fixed size keeps its client,
    // which is right). A window the program has just placed freely is
    // placed again for its real size where that is larger: a smaller one
    // covers only what the place kept free for it, and stays.
    const bool resized = outer.GetSize() != sizeBefore;
    const bool grown = outer.width > sizeBefore.x || outer.height > sizeBefore.y;
    const bool resize = m_sizing != Sizing::Fixed && *ownFrame != used && (!before || *before != *ownFrame);
    if (freePlaced && (grown || resize)) {
        if (std::optional<wxPoint> free = FreePlaceBesideMainDisplay(window, outer.GetSize(), roomBelow))
            outer.SetPosition(*free);
    }
    if (resize || (freePlaced && resized))
        AskForOuterRect();
}

std::optional<PYMToolWindow::Shown> PYMToolWindow::CompareWithScreen() const
{
    const std::optional<platform::FrameRect> server = platform::OuterRectOf(window->GetHandle());
    const std::optional<platform::ClientSize> onScreen = platform::ServerClientSizeOf(window->GetHandle());
    // Not on the screen yet: the window manager is still taking it in.
    if (!server || !onScreen)
        return std::nullopt;
    return Shown{wxPoint(server->x, server->y) == outer.GetPosition(),
                 IsFittedToContents() || wxSize(onScreen->width, onScreen->height) == WantedClientSize()};
}

void PYMToolWindow::AskForOuterRect()
{
    StartSettling();
    ApplyOuterRect();
    if (!window->IsShown())
        return;
    // The toolkit sends a place or size only where it counts another, and
    // the window manager answers each request, also one that changes
    // nothing: asked directly too, the answer always comes.
    const wxSize wanted = WantedClientSize();
    if (!IsFittedToContents())
        platform::AskClientSize(window->GetHandle(), wanted.x, wanted.y);
    platform::AskPosition(window->GetHandle(), outer.x, outer.y);
    // Where the screen shows it so already, no answer is awaited.
    if (std::optional<Shown> shown = CompareWithScreen(); shown && shown->place && shown->size)
        ComeToRest();
}

void PYMToolWindow::ComeToRest()
{
    if (restAsked)
        return;
    // Without a watch no answer would come.
    if (!events) {
        StopSettling();
        return;
    }
    restAsked = true;
    AskWindowManager();
}

void PYMToolWindow::CheckAnswer()
{
    if (!window->IsShown()) {
        StopSettling();
        return;
    }
    // Not on the screen yet: the window manager is still taking it in, and
    // the place and size the screen shows are not yet the ones it gives.
    const std::optional<Shown> shown = CompareWithScreen();
    if (!shown || !mapped || (!framed && platform::WindowManagerRuns()))
        return;
    // A drag on the title bar or a frame edge is the user's; a button held
    // elsewhere (a click into the command line) is none of this window's.
    if (DraggedByTheUser()) {
        StopSettling();
        FollowScreen();
        return;
    }
    // The frame the window manager tells comes as news of its own, which
    // sizes the window for it where it differs from the one counted with:
    // until then the window is not where it will be.
    const std::optional<platform::FrameExtents> extents = platform::FrameExtentsOf(window->GetHandle());
    if (extents && !rolledUp &&
        (!ownFrame || wxSize(extents->left + extents->right, extents->top + extents->bottom) != *ownFrame))
        return;
    // A window manager that does not tell the frame: the frame is what the
    // screen shows around the client.
    if (!extents && !ownFrame && framed && !rolledUp) {
        const std::optional<platform::FrameRect> outerShown = platform::OuterRectOf(window->GetHandle());
        const std::optional<platform::ClientSize> client = platform::ServerClientSizeOf(window->GetHandle());
        if (outerShown && client) {
            ownFrame = wxSize(std::max(0, outerShown->width - client->width),
                              std::max(0, outerShown->height - client->height));
            RememberFrame(m_sizing, *ownFrame);
        }
    }
    if (shown->place && shown->size) {
        ComeToRest();
        return;
    }
    // Not as asked (any more): a catching up asked before ends nothing.
    restAsked = false;
    if (asks >= kMostAsks) {
        // The window manager would have it so: the screen is the window's.
        StopSettling();
        FollowScreen();
        return;
    }
    ++asks;
    askedSerial = platform::NextRequestSerial();
    if (!shown->size) {
        const wxSize wanted = WantedClientSize();
        applying = true;
        window->SetSizeHints(-1, -1, -1, -1);
        window->SetClientSize(wanted);
        ApplySizeHints();
        applying = false;
        platform::AskClientSize(window->GetHandle(), wanted.x, wanted.y);
    }
    if (!shown->place)
        platform::AskPosition(window->GetHandle(), outer.x, outer.y);
}

void PYMToolWindow::FollowScreen()
{
    // A window the window manager has let go (it is hidden, or is being
    // taken in again after it was shown and hidden fast) stands where the
    // window manager left its client: no place of the user's.
    if (window == nullptr || !window->IsShown() || (!framed && platform::WindowManagerRuns()))
        return;
    const std::optional<platform::FrameRect> server = platform::OuterRectOf(window->GetHandle());
    const std::optional<platform::ClientSize> client = platform::ServerClientSizeOf(window->GetHandle());
    if (!server || !client)
        return;
    // A frame that the window manager has told or changed is taken in first
    // (its news is on its way): the screen's size counts with it.
    const std::optional<platform::FrameExtents> extents = platform::FrameExtentsOf(window->GetHandle());
    if (!rolledUp && extents &&
        (!ownFrame || wxSize(extents->left + extents->right, extents->top + extents->bottom) != *ownFrame))
        return;
    // Moved elsewhere: the place is no longer the program's free one.
    if (wxPoint(server->x, server->y) != outer.GetPosition())
        freePlaced = false;
    outer.SetPosition(wxPoint(server->x, server->y));
    // Not a size of a pixel or two that the toolkit passes through, nor the
    // strip of a rolled-up window, which keeps its full height.
    if (!rolledUp && client->width >= kLeastClientExtent && client->height >= kLeastClientExtent) {
        outer.SetSize(wxSize(server->width, server->height));
        outerFrame = FrameSize();
    }
}

void PYMToolWindow::OnWindowSize(wxSizeEvent& event)
{
    event.Skip();
    if (window == nullptr)
        return;
    // While the toolkit maps a window again it passes through a size of a
    // pixel or two, which no tool window has: nothing is laid out for that.
    const wxSize client = window->GetClientSize();
    if (client.x < kLeastClientExtent || client.y < kLeastClientExtent)
        return;
    if (content != nullptr)
        content->SetSize(client);
    OnLayout();
}

void PYMToolWindow::Hide()
{
    StopAwaitingMainDisplay();
    if (window == nullptr)
        return;
    if (windowManagerBusy) {
        shownWhenCaughtUp = false;
        return;
    }
    if (phase == Phase::AtRest)
        FollowScreen();
    StopSettling();
    phase = Phase::Hidden;
    wantsKeyboard = false;
    activateWhenMapped = false;
    keyboardUnwanted = false;
    freePlaced = false;
    // Where the keyboard belongs, before the window goes: the X server would
    // give it to no window until the window manager chose one.
    if (wxTextCtrl* line = MainCommandLine())
        platform::HandKeyboardOver(window->GetHandle(), wxGetTopLevelParent(line)->GetHandle());
    window->Hide();
    AwaitWindowManager();
}

void PYMToolWindow::AwaitWindowManager()
{
    // Shown and hidden faster than the window manager deals with it, a
    // window may be taken in again where its client stood, or not at all.
    if (!events || !platform::WindowManagerRuns())
        return;
    AskWindowManager();
    windowManagerBusy = true;
}

void PYMToolWindow::OnWindowShow(wxShowEvent& event)
{
    event.Skip();
    // The toolkit counts a window as shown again when the window manager
    // maps it after the program hid it (shown and hidden faster than the
    // window manager answers), and hides it on the screen itself: the
    // program's word stands, so that its next showing reaches the screen
    // and the menus and the profile say what the screen shows.
    if (event.IsShown() && window != nullptr && phase != Phase::Settling && phase != Phase::AtRest)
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
    if (shownWhenCaughtUp)
        return *shownWhenCaughtUp;
    return window != nullptr && (window->IsShown() || awaitingMainDisplay || phase == Phase::AwaitingFrame);
}

void PYMToolWindow::DropPendingActivations()
{
    for (PYMToolWindow* tool : Instances()) {
        tool->wantsKeyboard = false;
        tool->activateWhenMapped = false;
        // One on its way to the screen gives the keyboard back if it gets it.
        if (tool->window != nullptr && tool->window->IsShown() && !tool->mapped)
            tool->keyboardUnwanted = true;
    }
}

void PYMToolWindow::Activate()
{
    if (window == nullptr)
        return;
    inputAtActivation = platform::UserInputSoFar();
    // As of the user's key or click that asked for it, also where the
    // window manager takes it in only later (it takes an activation only
    // for a window it has taken in).
    activationTime = platform::LastUserTime();
    if (!window->IsShown()) {
        // Shown with the keyboard once it comes to the screen.
        wantsKeyboard = true;
        if (!IsVisible())
            Show();
        return;
    }
    if (!platform::OuterRectOf(window->GetHandle())) {
        // Until then an activation by the window manager is not yet wanted:
        // the program may take the keyboard back first.
        activateWhenMapped = true;
        return;
    }
    keyboardUnwanted = false;
    platform::ActivateAsOf(window->GetHandle(), activationTime);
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
    if (phase == Phase::Settling && platform::OuterRectOf(window->GetHandle()))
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
    const wxSize frame = FrameSize();
    if (m_sizing == Sizing::Fixed && rect.GetSize() != outer.GetSize()) {
        // A window of a fixed size holds its client size: what changes is
        // counted with the frame of now, what stays as it was counted.
        wxSize client = outer.GetSize() - outerFrame;
        if (rect.width != outer.width)
            client.x = rect.width - frame.x;
        if (rect.height != outer.height)
            client.y = rect.height - frame.y;
        outer = wxRect(rect.GetPosition(), client + frame);
        outerFrame = frame;
    } else {
        // A move keeps the size as it was counted.
        if (rect.GetSize() != outer.GetSize())
            outerFrame = frame;
        outer = rect;
    }
    if (defaultWidth > 0 && m_sizing == Sizing::Sizable)
        outer.width = defaultWidth;
    // A hidden window takes it when it is shown; a window waiting for its
    // frame, when that comes.
    if (window->IsShown())
        AskForOuterRect();
    else
        ApplyOuterRect();
}

void PYMToolWindow::PlaceBesideMainDisplay(int height)
{
    if (window == nullptr)
        return;
    if (height >= 1) {
        outer.height = height;
        outerFrame = FrameSize();
        ApplyOuterRect();
    }
    placeWhenShown = true;
}

void PYMToolWindow::SetOuterSize(const wxSize& client)
{
    outerFrame = FrameSize();
    outer.SetSize(client + outerFrame);
}

wxSize PYMToolWindow::FrameSize() const
{
    return ownFrame ? *ownFrame : ExpectedFrame(m_sizing);
}

wxSize PYMToolWindow::ExpectedFrame(Sizing sizing)
{
    // Window managers frame their windows alike, but for a sizing handle
    // that a window of a fixed size goes without: a window of the same
    // sizing framed now or before counts first, then one of the other.
    for (const Sizing like : {sizing, sizing == Sizing::Fixed ? Sizing::Sizable : Sizing::Fixed}) {
        for (const PYMToolWindow* tool : Instances()) {
            if (tool->ownFrame && tool->m_sizing == like)
                return *tool->ownFrame;
        }
        if (const std::optional<wxSize> last = LastFrameOf(like))
            return *last;
    }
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

    // The windows on the screen or on their way there (a tool window
    // waiting for its frame takes its place already), every display among
    // them: a hidden window's old place is free.
    request.taken.clear();
    for (const PYMToolWindow* tool : Instances()) {
        if (tool->window != nullptr && tool->window != except && tool->IsVisible() && !tool->awaitingMainDisplay)
            request.taken.push_back(SnapRectOf(tool->OuterRect()));
    }
    for (void* handle : Display().GetDisplayWindows()) {
        const auto* display = static_cast<const wxWindow*>(handle);
        if (display != mainWindow && display != except)
            request.taken.push_back(SnapRectOf(OuterRectOf(*display)));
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
    if (!rolledUp && phase == Phase::AtRest)
        FollowScreen();
    rolledUp = !rolledUp;
    if (window->IsShown())
        AskForOuterRect();
    else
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
        StopSettling();
        phase = Phase::Hidden;
        events.reset();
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

void PYMToolWindow::OnWindowActivate(wxActivateEvent& event)
{
    event.Skip();
    if (!event.GetActive()) {
        chosen = false;
        return;
    }
    // The window manager was first to activate a window to be activated.
    if (activateWhenMapped) {
        activateWhenMapped = false;
        keyboardUnwanted = false;
    }
    if (!keyboardUnwanted) {
        // The program's own activation; the next one is judged again.
        keyboardUnwanted = true;
        chosen = true;
        return;
    }
    // A click on the window (its frame too) or a key (the window manager's
    // own) since the window was shown may have been the user's choosing it;
    // a click elsewhere was not. Nor is a window manager's handing the
    // keyboard on, when another window goes, the user's.
    // Keys that the program got were typed into it, not the window
    // manager's choosing the window (a busy one shows the window late, after
    // keys typed into the main display): only a key the program did not
    // get counts.
    const platform::InputCount input = platform::UserInputSoFar();
    const bool typed = input.known && inputAtShow.known &&
                       input.keys - inputAtShow.keys > platform::KeysGot() - keysGotAtShow;
    if (typed || (PointerOnFrame(0) && ClickedSince(inputAtShow))) {
        chosen = true;
        return;
    }
    // Once for each thing the user does: a window manager that insists is
    // not fought.
    if (givenBack && input.known && givenBackAt.clicks == input.clicks && givenBackAt.keys == input.keys)
        return;
    givenBack = true;
    givenBackAt = input;
    // After the toolkit has taken the activation in.
    window->CallAfter([this] { GiveKeyboardBack(); });
}

bool PYMToolWindow::PointerOnFrame(int slack) const
{
    const std::optional<platform::FrameRect> shown = platform::OuterRectOf(window->GetHandle());
    return shown && wxRect(shown->x, shown->y, shown->width, shown->height)
                        .Inflate(slack)
                        .Contains(wxGetMouseState().GetPosition());
}

bool PYMToolWindow::DraggedByTheUser() const
{
    // The pointer stays on the frame it drags; a few pixels beside it
    // while the window follows, or a size hint holds an edge.
    return wxGetMouseState().ButtonIsDown(wxMOUSE_BTN_ANY) && PointerOnFrame(kDragSlack);
}

bool PYMToolWindow::ClickedSince(const platform::InputCount& before)
{
    const platform::InputCount now = platform::UserInputSoFar();
    if (now.known && before.known)
        return now.clicks != before.clicks;
    // Without the count, a button held now is the best sign there is.
    return wxGetMouseState().ButtonIsDown(wxMOUSE_BTN_ANY);
}

wxTextCtrl* PYMToolWindow::MainCommandLine()
{
    wxWindow* main = static_cast<wxWindow*>(Display().GetMainWindow());
    return main != nullptr ? dynamic_cast<wxTextCtrl*>(main->FindWindow(kCommandLineId)) : nullptr;
}

void PYMToolWindow::GiveKeyboardBack()
{
    if (window == nullptr || !window->IsActive())
        return;
    // Where the keyboard was when the window was shown, once; or else where
    // it belongs: the command line (nothing had it while a session was
    // being opened, or a window had it that the user did not choose).
    wxWindow* before = keyboardBefore;
    keyboardBefore = nullptr;
    wxWindow* top = before != nullptr ? wxGetTopLevelParent(before) : nullptr;
    const bool unchosen = std::any_of(Instances().begin(), Instances().end(), [top](const PYMToolWindow* tool) {
        return tool->window == top && !tool->chosen;
    });
    if (top == nullptr || !top->IsShown() || unchosen) {
        before = MainCommandLine();
        top = before != nullptr ? wxGetTopLevelParent(before) : nullptr;
    }
    if (top == nullptr || top == window || !top->IsShown())
        return;
    platform::ActivateAsOf(top->GetHandle(), platform::LastUserTime());
    platform::GiveKeyboardTo(*before);
    // A text field selects its text when it takes the keyboard, and the
    // next key would replace it: the caret goes to its end instead.
    if (auto* field = dynamic_cast<wxTextEntry*>(before))
        field->SetInsertionPointEnd();
}

bool PYMToolWindow::TypeIntoCommandLine(const wxKeyEvent& event)
{
    // Ctrl and Alt keys belong to the accelerators and menus; a text field
    // of the window keeps what is typed into it (the key comes from the
    // control that has the keyboard in this window), a read-only one (the
    // chat log's) does not.
    const auto* field = dynamic_cast<wxTextEntry*>(event.GetEventObject());
    if (TakesTypedText() || event.ControlDown() || event.AltDown() || event.MetaDown() ||
        (field != nullptr && field->IsEditable()))
        return false;
    wxTextCtrl* line = MainCommandLine();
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
