#include "tools/PYMToolWindow.h"

#include <wx/dialog.h>
#include <wx/frame.h>

#include "platform/Text.h"
#include "tools/WindowHelpers.h"
#include "util/DisplayServices.h"
#include "util/MessageBox.h"

namespace {
std::function<wxWindow*()>& OwnerQuery()
{
    static std::function<wxWindow*()> query;
    return query;
}
}  // namespace

void PYMToolWindow::SetOwnerQuery(std::function<wxWindow*()> query)
{
    OwnerQuery() = std::move(query);
}

PYMToolWindow::~PYMToolWindow()
{
    DestroyWindow();
}

bool PYMToolWindow::CreateWindow(const std::string& caption, const std::string& failureText, bool sizable, int height)
{
    DestroyWindow();
    wxWindow* owner = OwnerQuery() ? OwnerQuery()() : nullptr;
    long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxFRAME_TOOL_WINDOW | (sizable ? wxRESIZE_BORDER : 0);
    auto* dialog = new wxDialog();
    int width = defaultWidth > 0 ? defaultWidth : 240;
    if (!dialog->Create(owner, wxID_ANY, platform::FromCp1252(caption), wxDefaultPosition, wxSize(width, height), style)) {
        delete dialog;
        ShowMessageBox({failureText, "PYM", MessageButtons::Ok, MessageIcon::Error, nullptr});
        return false;
    }
    window = dialog;
    // The owner's end takes its tool windows with it; the manager then has none.
    dialog->Bind(wxEVT_DESTROY, &PYMToolWindow::OnWindowDestroy, this);
    dialog->Bind(wxEVT_CLOSE_WINDOW, &PYMToolWindow::OnWindowClose, this);
    dialog->Bind(wxEVT_CHAR_HOOK, &PYMToolWindow::OnWindowKey, this);
    OnLayout();
    return true;
}

void PYMToolWindow::DestroyWindow()
{
    if (window == nullptr)
        return;
    wxDialog* dialog = window;
    window = nullptr;
    dialog->Unbind(wxEVT_DESTROY, &PYMToolWindow::OnWindowDestroy, this);
    dialog->Unbind(wxEVT_CLOSE_WINDOW, &PYMToolWindow::OnWindowClose, this);
    dialog->Unbind(wxEVT_CHAR_HOOK, &PYMToolWindow::OnWindowKey, this);
    dialog->Destroy();
}

void PYMToolWindow::Show()
{
    if (window == nullptr)
        return;
    wxRect rect = window->GetRect();
    if (!IsPointOnMonitor(rect.x, rect.y))
        window->Move(15, 15);
    window->ShowWithoutActivating();
    window->Raise();
}

void PYMToolWindow::Hide()
{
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

void PYMToolWindow::Move(int x, int y)
{
    if (window != nullptr)
        window->Move(x, y);
}

void PYMToolWindow::MoveResize(int x, int y, int height)
{
    if (window == nullptr)
        return;
    if (height < 1) {
        window->Move(x, y);
        return;
    }
    int width = defaultWidth > 0 ? defaultWidth : window->GetSize().x;
    window->SetSize(x, y, width, height);
}

wxRect PYMToolWindow::GetWindowRect() const
{
    return window != nullptr ? window->GetRect() : wxRect();
}

wxWindow* PYMToolWindow::GetHwnd() const
{
    return window;
}

void PYMToolWindow::OnWindowDestroy(wxWindowDestroyEvent& event)
{
    event.Skip();
    if (window != nullptr && event.GetEventObject() == window)
        window = nullptr;
}

void PYMToolWindow::OnWindowClose(wxCloseEvent&)
{
    Hide();
    Display().RefreshMenus();
}

void PYMToolWindow::OnWindowKey(wxKeyEvent& event)
{
    if (event.GetKeyCode() != WXK_ESCAPE) {
        event.Skip();
        return;
    }
    Hide();
    Display().RefreshMenus();
}
