#include "tools/PYMToolWindow.h"

#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/xrc/xmlres.h>

#include "platform/Text.h"
#include "resources/Resources.h"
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
}  // namespace

void PYMToolWindow::SetOwnerQuery(std::function<wxWindow*()> query)
{
    OwnerQuery() = std::move(query);
}

wxWindow* PYMToolWindow::GetOwnerWindow()
{
    return OwnerQuery() ? OwnerQuery()() : nullptr;
}

PYMToolWindow::~PYMToolWindow()
{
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
    // The owner's end takes its tool windows with it; the manager then has none.
    dialog->Bind(wxEVT_DESTROY, &PYMToolWindow::OnWindowDestroy, this);
    dialog->Bind(wxEVT_CLOSE_WINDOW, &PYMToolWindow::OnWindowClose, this);
    dialog->Bind(wxEVT_CHAR_HOOK, &PYMToolWindow::OnWindowKey, this);
    dialog->Bind(wxEVT_LEFT_DCLICK, &PYMToolWindow::OnWindowDoubleClick, this);
    dialog->Bind(wxEVT_SIZE, &PYMToolWindow::OnWindowSize, this);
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
    if (!IsPointOnMonitor(rect.x, rect.y))
        window->Move(15, 15);
    window->ShowWithoutActivating();
    window->Raise();
    if (rolledUp)
        ToggleRollUp();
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

void PYMToolWindow::Activate()
{
    if (window != nullptr)
        window->Raise();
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
    wxRect rect = window->GetRect();
    window->SetSizeHints(-1, -1, -1, -1);
    if (rolledUp) {
        window->SetSize(rect.width, savedHeight);
        rolledUp = false;
        ApplySizeHints();
        OnLayout();
        return;
    }
    savedHeight = rect.height;
    const int frameHeight = rect.height - window->GetClientSize().y;
    window->SetSize(rect.width, frameHeight + kRolledUpStripHeight);
    rolledUp = true;
    ApplySizeHints();
    // The derived window learns of it too (the strip bay stops drawing).
    OnLayout();
    Display().ActivateMainWindow();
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
    if (content != nullptr)
        content->SetSize(window->GetClientSize());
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
    if (event.GetKeyCode() != WXK_ESCAPE || !OnEscapeKey())
        event.Skip();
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
