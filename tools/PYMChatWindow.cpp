#include "tools/PYMChatWindow.h"

#include <wx/clipbrd.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "platform/Text.h"
#include "platform/WindowEvents.h"
#include "tools/ChatConversation.h"
#include "tools/ChatMemberList.h"
#include "tools/WindowHelpers.h"
#include "util/DisplayServices.h"

namespace {

// The margin between the controls and the window's edges.
constexpr int kMargin = 3;
// The member list's width in dialog units.
constexpr int kMemberListWidthDu = 54;
// The popup menu opens this far above the click.
constexpr int kPopupLift = 38;

// The title of the member list's popup menu, kept for the life of the process.
std::string& MemberMenuTitle()
{
    static std::string title;
    return title;
}

// Windows line ends in the transcript; the desktop's clipboard wants plain ones.
std::string WithPlainLineEnds(const std::string& text)
{
    std::string plain;
    plain.reserve(text.size());
    for (char c : text) {
        if (c != '\r')
            plain += c;
    }
    return plain;
}

}  // namespace

std::unique_ptr<ChatView> MakeChatWindow(ChatConversation& conversation, const ChatPlacement& placement)
{
    return std::make_unique<PYMChatWindow>(conversation, placement);
}

PYMChatWindow::PYMChatWindow(ChatConversation& conversation, const ChatPlacement& placement)
    : conversation(conversation)
{
    if (!CreateWindowFromResource("ChatWindow", "Group Chat", "Error creating chat dialog!", Sizing::Sizable))
        return;
    transcript = XRCCTRL(*window, "ChatTranscript", wxTextCtrl);
    input = XRCCTRL(*window, "ChatInput", wxTextCtrl);
    const std::string& name = conversation.GetPartyName();
    if (!name.empty() && name[0] == ':') {
        memberList = new ChatMemberList(content);
        memberList->SetSize(window->ConvertDialogToPixels(wxSize(kMemberListWidthDu, 66)));
    }
    if (name == kIncomingChatLog && input != nullptr) {
        input->Destroy();
        input = nullptr;
    }
    SetOuterRect(wxRect(placement.x, placement.y, placement.width, placement.height));
    // A free place is chosen again when the window is first shown, as the
    // screen stands then.
    placeWhenShown = placement.free;
    BindControls();
    OnLayout();
}

PYMChatWindow::~PYMChatWindow()
{
    UnbindControls();
    DestroyWindow();
}

template <typename Connect>
void PYMChatWindow::ForEachControlEvent(const Connect& connect)
{
    connect(window, wxEVT_ACTIVATE, &PYMChatWindow::OnActivateEvent);
    if (input != nullptr) {
        connect(input, wxEVT_KEY_DOWN, &PYMChatWindow::OnInputKeyDown);
        connect(input, wxEVT_CHAR, &PYMChatWindow::OnInputChar);
    }
    if (transcript != nullptr) {
        connect(transcript, wxEVT_KEY_DOWN, &PYMChatWindow::OnTranscriptKey);
        connect(transcript, wxEVT_CHAR, &PYMChatWindow::OnTranscriptKey);
        connect(transcript, wxEVT_LEFT_UP, &PYMChatWindow::OnTranscriptLeftUp);
        connect(transcript, wxEVT_LEFT_DCLICK, &PYMChatWindow::OnTranscriptDoubleClick);
    }
    if (memberList != nullptr) {
        connect(memberList, wxEVT_CONTEXT_MENU, &PYMChatWindow::OnMembersContextMenu);
        connect(memberList, wxEVT_SET_FOCUS, &PYMChatWindow::OnMembersFocus);
    }
}

void PYMChatWindow::BindControls()
{
    ForEachControlEvent([this](wxEvtHandler* control, const auto& type, auto handler) {
        control->Bind(type, handler, this);
    });
}

void PYMChatWindow::UnbindControls()
{
    // The dialog is deleted later by the toolkit; no event of it may reach
    // this object once it has gone.
    if (window == nullptr)
        return;
    ForEachControlEvent([this](wxEvtHandler* control, const auto& type, auto handler) {
        control->Unbind(type, handler, this);
    });
}

void PYMChatWindow::OnLayout()
{
    if (window == nullptr || content == nullptr || transcript == nullptr || rolledUp)
        return;
    const wxSize client = content->GetClientSize();
    const int inputHeight = input != nullptr ? input->GetSize().y : 0;
    const int memberWidth = memberList != nullptr ? memberList->GetSize().x : 0;
    if (input != nullptr)
        input->SetSize(kMargin, client.y - inputHeight - kMargin, client.x - 2 * kMargin, inputHeight);
    if (memberList != nullptr)
        memberList->SetSize(client.x - memberWidth - kMargin, kMargin, memberWidth, client.y - inputHeight - 3 * kMargin);
    const int transcriptWidth = memberList != nullptr ? client.x - memberWidth - 3 * kMargin : client.x - 2 * kMargin;
    transcript->SetSize(kMargin, kMargin, transcriptWidth, client.y - inputHeight - 2 * kMargin);
}

void PYMChatWindow::AppendLine(const std::string& line)
{
    if (transcript == nullptr || window == nullptr)
        return;
    wxString text = platform::FromCp1252(line);
    if (!transcript->IsEmpty())
        text.Prepend("\n");
    transcript->AppendText(text);
}

void PYMChatWindow::SetTitle(const std::string& title)
{
    if (window != nullptr)
        window->SetTitle(platform::FromCp1252(title));
}

void PYMChatWindow::ShowMembers(const std::vector<ChatMemberRow>& rows)
{
    if (window != nullptr && memberList != nullptr)
        memberList->SetRows(rows);
}

void PYMChatWindow::Show()
{
    PYMToolWindow::Show();
}

void PYMChatWindow::Hide()
{
    PYMToolWindow::Hide();
}

bool PYMChatWindow::IsVisible() const
{
    return PYMToolWindow::IsVisible();
}

void PYMChatWindow::Activate()
{
    // The incoming chat log has no line to type in: it is shown, and the
    // keyboard stays where it is.
    if (input == nullptr) {
        PYMToolWindow::Show();
        return;
    }
    PYMToolWindow::Activate();
    if (window != nullptr)
        platform::GiveKeyboardTo(*input);
}

void PYMChatWindow::ScrollToEnd()
{
    if (transcript != nullptr && window != nullptr)
        transcript->ShowPosition(transcript->GetLastPosition());
}

bool PYMChatWindow::IsForeground() const
{
    return window != nullptr && window->IsActive();
}

void PYMChatWindow::SetFlash(bool on)
{
    flashing = on;
    // The window manager ends the request once the window is activated. The
    // toolkit's request runs the active event loop and fails without one
    // (while nothing but a test drives the events).
    if (on && window != nullptr && wxEventLoopBase::GetActive() != nullptr)
        window->RequestUserAttention(wxUSER_ATTENTION_INFO);
}

void PYMChatWindow::Move(int x, int y)
{
    PYMToolWindow::Move(x, y);
}

std::optional<ChatPlacement> PYMChatWindow::GetPlacement() const
{
    if (window == nullptr)
        return std::nullopt;
    wxRect rect = GetWindowRect();
    return ChatPlacement{rect.x, rect.y, rect.width, rect.height};
}

void PYMChatWindow::CopyText(const std::string& text)
{
    if (!wxTheClipboard->Open())
        return;
    wxTheClipboard->SetData(new wxTextDataObject(platform::FromCp1252(WithPlainLineEnds(text))));
    wxTheClipboard->Close();
}

void PYMChatWindow::OnCloseRequest()
{
    conversation.RequestClose();
}

std::string PYMChatWindow::InputText() const
{
    std::string text = platform::ToCp1252(input->GetValue());
    if (text.size() > kMaxInputLength)
        text.resize(kMaxInputLength);
    return text;
}

bool PYMChatWindow::OnInputKey(int keyCode, bool controlDown)
{
    if (window == nullptr || input == nullptr)
        return false;
    switch (keyCode) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        if (std::string text = InputText(); !text.empty()) {
            input->ChangeValue(wxString());
            // The line may close this window: it goes only after this handler.
            conversation.ProcessInput(text, /*expandAliases=*/true, /*addToHistory=*/true);
        }
        return true;
    case WXK_ESCAPE:
        if (!input->IsEmpty())
            input->ChangeValue(wxString());
        else
            Hide();
        return true;
    case WXK_TAB:
        Display().ActivateMainWindow();
        return true;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
        if (transcript != nullptr)
            transcript->PageUp();
        return true;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN:
        if (transcript != nullptr)
            transcript->PageDown();
        return true;
    case WXK_UP:
    case WXK_NUMPAD_UP:
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN: {
        const std::string current = platform::ToCp1252(input->GetValue());
        const bool older = keyCode == WXK_UP || keyCode == WXK_NUMPAD_UP;
        PYMCommandHistory& history = conversation.GetHistory();
        input->ChangeValue(platform::FromCp1252(older ? history.Older(current) : history.Newer(current)));
        input->SetInsertionPointEnd();
        return true;
    }
    case 'A':
        if (!controlDown)
            return false;
        input->SelectAll();
        return true;
    default: return false;
    }
}

void PYMChatWindow::OnInputKeyDown(wxKeyEvent& event)
{
    if (!OnInputKey(event.GetKeyCode(), event.ControlDown()))
        event.Skip();
}

void PYMChatWindow::OnInputChar(wxKeyEvent& event)
{
    const int code = event.GetKeyCode();
    if (code == WXK_TAB || code == WXK_RETURN || code == WXK_NUMPAD_ENTER || code == WXK_ESCAPE)
        return;
    if (code == WXK_CONTROL_A && event.ControlDown())
        return;
    event.Skip();
}

void PYMChatWindow::OnTranscriptKey(wxKeyEvent& event)
{
    // The transcript takes no typing; Ctrl+C still copies a selection.
    if (event.ControlDown() && (event.GetKeyCode() == 'C' || event.GetKeyCode() == WXK_CONTROL_C))
        event.Skip();
}

void PYMChatWindow::OnTranscriptLeftUp(wxMouseEvent& event)
{
    event.Skip();
    if (transcript == nullptr || window == nullptr)
        return;
    long from = 0;
    long to = 0;
    transcript->GetSelection(&from, &to);
    if (from != to)
        transcript->Copy();
    if (input != nullptr)
        input->SetFocus();
}

void PYMChatWindow::OnTranscriptDoubleClick(wxMouseEvent& event)
{
    event.Skip();
    conversation.OnTranscriptDoubleClick();
}

void PYMChatWindow::OnMembersFocus(wxFocusEvent& event)
{
    event.Skip();
    // Only in a window on the screen: a hidden one must not take the
    // keyboard from the window the user works in.
    if (window == nullptr || !window->IsShown())
        return;
    // After the list has taken the focus; the call goes with the line if it goes first.
    if (wxTextCtrl* line = input)
        line->CallAfter([line] { line->SetFocus(); });
}

void PYMChatWindow::OnMembersContextMenu(wxContextMenuEvent& event)
{
    if (memberList == nullptr)
        return;
    wxPoint point = event.GetPosition();
    wxPoint local = point == wxDefaultPosition ? wxPoint(0, 0) : memberList->ScreenToClient(point);
    int row = memberList->RowAt(local);
    if (row < 0)
        return;
    const std::string callsign = memberList->GetRows()[static_cast<size_t>(row)].callsign;
    MemberMenuTitle() = callsign;
    wxMenu menu;
    menu.Append(kRemoveFromGroup, "Remove From Group");
    menu.Append(kPrivateChat, "Private Chat");
    InsertMenuTitle(menu, MemberMenuTitle());
    const int command =
        memberList->GetPopupMenuSelectionFromUser(menu, wxPoint(local.x, std::max(0, local.y - kPopupLift)));
    RunMemberCommand(command, callsign);
}

void PYMChatWindow::RunMemberCommand(int command, const std::string& callsign)
{
    if (command == kPrivateChat)
        conversation.ProcessInput(".chat " + callsign, /*expandAliases=*/false, /*addToHistory=*/false);
    else if (command == kRemoveFromGroup)
        conversation.ProcessInput(".r " + callsign, /*expandAliases=*/false, /*addToHistory=*/false);
}

void PYMChatWindow::OnActivateEvent(wxActivateEvent& event)
{
    event.Skip();
    if (!event.GetActive())
        return;
    conversation.OnActivated();
    if (input != nullptr)
        input->SetFocus();
}
