#include "tools/WindowSnapManager.h"

#include <memory>
#include <vector>

#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/window.h>

namespace {

bool g_enabled = true;

SnapRect RectOf(const wxWindow* window)
{
    wxRect r = window->GetRect();
    return SnapRect::FromBounds(r.x, r.y, r.x + r.width, r.y + r.height);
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
    m_windows[window].last = RectOf(window);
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

void WindowSnapManager::OnMoveOrSize(wxWindow* window)
{
    auto found = m_windows.find(window);
    if (found == m_windows.end())
        return;
    const SnapRect now = RectOf(window);
    // A maximised or minimised window is where the window manager puts it.
    const auto* topLevel = wxDynamicCast(window, wxTopLevelWindow);
    const bool placedByManager = topLevel != nullptr && (topLevel->IsMaximized() || topLevel->IsIconized());
    if (m_applying || placedByManager || now == found->second.last) {
        found->second.last = now;
        return;
    }
    const SnapRect snapped = SnapWindowPos(window, found->second.last, now);
    found->second.last = snapped;
    if (snapped == now)
        return;
    // The toolkit reports the snapped place later; it then equals the last one.
    m_applying = true;
    window->SetSize(snapped.left(), snapped.top(), snapped.width(), snapped.height());
    m_applying = false;
}
