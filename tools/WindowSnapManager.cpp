#include "tools/WindowSnapManager.h"

#include <memory>
#include <vector>

#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "platform/WindowFrame.h"

namespace {

bool g_enabled = true;

// How often and how long the server is looked at after a report: 1.5 s in
// all, for a busy window manager.
constexpr int kRecheckMilliseconds = 15;
constexpr int kRechecks = 100;

// Where the window stands: while it is shown, as the X server has it (with
// the window manager's frame), since the toolkit may report a framed window
// off by its frame for a while, or not report where the frame got to.
SnapRect RectOf(const wxWindow* window)
{
    if (window->IsShown()) {
        if (const auto outer = platform::OuterRectOf(window->GetHandle()))
            return SnapRect::FromBounds(outer->x, outer->y, outer->x + outer->width, outer->y + outer->height);
    }
    wxRect r = window->GetRect();
    return SnapRect::FromBounds(r.x, r.y, r.x + r.width, r.y + r.height);
}

// Maximised, minimised or full screen, as the window manager says.
bool IsManaged(const wxWindow* window)
{
    const platform::WindowStates states = platform::WindowStatesOf(window->GetHandle());
    return states.maximized || states.minimized || states.fullScreen;
}

bool IsOnScreen(const wxWindow* window)
{
    return window->IsShown() && platform::OuterRectOf(window->GetHandle()).has_value();
}

}  // namespace

WindowSnapManager& WindowSnapManager::Instance()
{
    static std::unique_ptr<WindowSnapManager> instance(new WindowSnapManager());
    return *instance;
}

WindowSnapManager::~WindowSnapManager() = default;

void WindowSnapManager::RegisterWindow(wxWindow* window)
{
    if (window == nullptr || m_windows.count(window) != 0)
        return;
    Entry& entry = m_windows[window];
    entry.last = RectOf(window);
    // The window manager's maximising, minimising and restoring come as
    // changes of the window's states.
    entry.events = std::make_shared<platform::WindowEventWatch>(
        window->GetHandle(), [this, window](const platform::WindowEvent& event) {
            if (event.news == platform::WindowNews::State)
                OnStateNews(window);
        });
    entry.managed = IsManaged(window);
    window->Bind(wxEVT_MOVE, [this, window](wxMoveEvent& event) {
        event.Skip();
        OnMoveOrSize(window);
    });
    window->Bind(wxEVT_SIZE, [this, window](wxSizeEvent& event) {
        event.Skip();
        OnMoveOrSize(window);
    });
    window->Bind(wxEVT_DESTROY, [this, window](wxWindowDestroyEvent& event) {
        event.Skip();
        if (event.GetEventObject() == window)
            m_windows.erase(window);
    });
}

void WindowSnapManager::OnStateNews(wxWindow* window)
{
    auto found = m_windows.find(window);
    if (found == m_windows.end())
        return;
    Entry& entry = found->second;
    const bool managed = IsManaged(window);
    if (entry.managed && !managed) {
        entry.restoring = true;
        entry.inputAtRestore = platform::UserInputSoFar();
    }
    entry.managed = managed;
    entry.last = RectOf(window);
}

void WindowSnapManager::UnregisterWindow(wxWindow* window)
{
    // The bound handlers stay with the window but find no entry, so they do nothing.
    m_windows.erase(window);
}

bool WindowSnapManager::IsRegistered(const wxWindow* window) const
{
    return m_windows.count(window) != 0;
}

std::vector<const wxWindow*> WindowSnapManager::RegisteredWindows() const
{
    std::vector<const wxWindow*> windows;
    windows.reserve(m_windows.size());
    for (const auto& entry : m_windows)
        windows.push_back(entry.first);
    return windows;
}

void WindowSnapManager::Disable()
{
    g_enabled = false;
}

void WindowSnapManager::Enable()
{
    g_enabled = true;
    for (auto& [window, entry] : Instance().m_windows)
        entry.last = RectOf(window);
}

bool WindowSnapManager::IsEnabled()
{
    return g_enabled;
}

void WindowSnapManager::SetFixedWidth(const wxWindow* window, int width)
{
    auto found = m_windows.find(window);
    if (found != m_windows.end())
        found->second.fixedWidth = width;
}

SnapRect WindowSnapManager::ToldRect(const wxWindow* window, const Entry& entry)
{
    if (entry.screenOnly)
        return RectOf(window);
    const wxRect told = window->GetRect();
    return SnapRect::FromBounds(told.x, told.y, told.x + told.width, told.y + told.height);
}

void WindowSnapManager::TrustScreenOnly(const wxWindow* window)
{
    auto found = m_windows.find(window);
    if (found != m_windows.end())
        found->second.screenOnly = true;
}

void WindowSnapManager::Hold(const wxWindow* window)
{
    auto found = m_windows.find(window);
    if (found != m_windows.end())
        found->second.held = true;
}

void WindowSnapManager::Release(const wxWindow* window)
{
    auto found = m_windows.find(window);
    if (found == m_windows.end())
        return;
    found->second.held = false;
    found->second.last = RectOf(window);
}

void WindowSnapManager::SetControlKeyQuery(std::function<bool()> query)
{
    m_controlKeyQuery = std::move(query);
}

bool WindowSnapManager::IsControlDown() const
{
    return m_controlKeyQuery ? m_controlKeyQuery() : wxGetKeyState(WXK_CONTROL);
}

SnapRect WindowSnapManager::SnapWindowPos(const wxWindow* window, const SnapRect& current, const SnapRect& proposed) const
{
    SnapRect result = proposed;
    if (g_enabled && !IsControlDown()) {
        std::vector<SnapRect> others;
        for (const auto& [other, entry] : m_windows) {
            if (other != window && other->IsShown())
                others.push_back(RectOf(other));
        }
        result = SnapRectangle(current, proposed, others);
    }
    auto found = m_windows.find(window);
    if (found != m_windows.end() && found->second.fixedWidth > 0)
        result[2] = result[0] + found->second.fixedWidth;
    return result;
}

bool WindowSnapManager::IsWatching(const wxWindow* window) const
{
    auto found = m_windows.find(window);
    return found != m_windows.end() && found->second.rechecks > 0;
}

void WindowSnapManager::StartRecheck()
{
    // Made on first need: a timer needs the application.
    if (!m_recheck) {
        m_recheck = std::make_unique<wxTimer>();
        m_recheck->Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Recheck(); });
    }
    if (!m_recheck->IsRunning())
        m_recheck->StartOnce(kRecheckMilliseconds);
}

void WindowSnapManager::Recheck()
{
    std::vector<wxWindow*> due;
    for (auto& [window, entry] : m_windows) {
        if (entry.rechecks > 0)
            due.push_back(const_cast<wxWindow*>(window));
    }
    for (wxWindow* window : due) {
        auto found = m_windows.find(window);
        if (found == m_windows.end())
            continue;
        const SnapRect before = found->second.last;
        int left = found->second.rechecks - 1;
        if (RectOf(window) != before || !found->second.settled)
            OnMoveOrSize(window);
        found = m_windows.find(window);
        if (found == m_windows.end())
            continue;
        // Done once the toolkit and the server agree, nothing moved and a
        // shown window has its first place.
        if (found->second.last == before && (found->second.settled || !window->IsShown()) &&
            RectOf(window) == ToldRect(window, found->second))
            left = 0;
        found->second.rechecks = left;
    }
    for (const auto& [window, entry] : m_windows) {
        if (entry.rechecks > 0) {
            StartRecheck();
            break;
        }
    }
}

void WindowSnapManager::OnMoveOrSize(wxWindow* window)
{
    auto found = m_windows.find(window);
    if (found == m_windows.end())
        return;
    Entry& entry = found->second;
    const SnapRect now = RectOf(window);
    // The toolkit's reports run ahead of the window manager (a move asked
    // for) or behind it, and it may send no report once the frame gets
    // there: the server is looked at again for a while after each.
    entry.rechecks = kRechecks;
    StartRecheck();
    // A maximised or minimised window is where the window manager puts it;
    // a hidden one is where the program puts it, and its first place once
    // shown is no move of the user's.
    const auto* topLevel = wxDynamicCast(window, wxTopLevelWindow);
    // The restore ends with the user's next click (a drag begins with one).
    if (entry.restoring) {
        const platform::InputCount input = platform::UserInputSoFar();
        if (!input.known || input.clicks != entry.inputAtRestore.clicks)
            entry.restoring = false;
    }
    const bool placedByManager = entry.managed || entry.restoring ||
                                 (topLevel != nullptr && (topLevel->IsMaximized() || topLevel->IsIconized()));
    const bool shown = IsOnScreen(window);
    // While the toolkit has asked for a place or size that the server does
    // not show yet, the window is on its way: snapping it now would undo
    // what was asked for with the old place.
    if (shown && entry.settled && !m_applying && !placedByManager && now != ToldRect(window, entry))
        return;
    if (m_applying || placedByManager || entry.held || !shown || !entry.settled || now == entry.last) {
        entry.last = now;
        entry.settled = shown;
        return;
    }
    const SnapRect snapped = SnapWindowPos(window, entry.last, now);
    entry.last = snapped;
    if (snapped == now)
        return;
    // The toolkit reports the snapped place later; it then equals the last one.
    m_applying = true;
    window->SetSize(snapped.left(), snapped.top(), snapped.width(), snapped.height());
    m_applying = false;
}
