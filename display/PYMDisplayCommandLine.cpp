// The command line of the main display: its keys, the keys typed over every
// display's scope, the command history and the hand-over of a typed line.
#include "display/CommandLineCtrl.h"

#include <algorithm>

#include <wx/glcanvas.h>

#include "display/CommandHistory.h"
#include "display/PYMDisplay.h"
#include "display/PYMDisplayManager.h"
#include "platform/Keys.h"
#include "platform/Text.h"
#include "settings/PYMProfile.h"
#include "util/Text.h"

namespace {

// Virtual-key codes of the keys the command line handles itself.
constexpr int kKeyEnter = 0x0D;
constexpr int kKeyEscape = 0x1B;
constexpr int kKeyHome = 0x24;
constexpr int kKeyUp = 0x26;
constexpr int kKeyDown = 0x28;
constexpr int kKeyA = 'A';

// The characters the line never takes: Tab, Enter and Escape (their keys
// have done their work), and Ctrl+A.
bool IsSwallowedChar(const wxKeyEvent& event)
{
    int code = event.GetKeyCode();
    if (code == WXK_TAB || code == WXK_RETURN || code == WXK_ESCAPE || code == WXK_NUMPAD_ENTER)
        return true;
    return code == WXK_CONTROL_A && event.ControlDown();
}

}  // namespace

CommandLineCtrl::CommandLineCtrl(wxWindow* parent, PYMDisplay* owner)
    // Tab and Enter come to the key handling instead of moving the focus or
    // pressing a default button.
    : wxTextCtrl(parent, 1006, wxString(), wxDefaultPosition, wxDefaultSize,
                 wxBORDER_SIMPLE | wxTE_PROCESS_TAB | wxTE_PROCESS_ENTER | wxWANTS_CHARS),
      m_owner(owner)
{
    Bind(wxEVT_KEY_DOWN, &CommandLineCtrl::OnKeyDown, this);
    Bind(wxEVT_CHAR, &CommandLineCtrl::OnChar, this);
}

void CommandLineCtrl::PostKey(const wxKeyEvent& event, wxWindow* source)
{
    auto* posted = static_cast<wxKeyEvent*>(event.Clone());
    posted->SetEventObject(source);
    posted->SetId(GetId());
    QueueEvent(posted);
}

void CommandLineCtrl::OnKeyDown(wxKeyEvent& event)
{
    // Alt with a key is a menu key, never the line's.
    if (event.AltDown()) {
        event.Skip();
        return;
    }
    if (m_owner != nullptr &&
        m_owner->OnCommandLineKey(platform::WxKeyToVirtualKey(event.GetKeyCode()), event.GetModifiers()))
        return;
    if (IsPosted(event))
        EditKey(event.GetKeyCode());
    else
        event.Skip();
}

void CommandLineCtrl::OnChar(wxKeyEvent& event)
{
    if (IsSwallowedChar(event))
        return;
    if (IsPosted(event))
        EditChar(event);
    else
        event.Skip();
}

bool CommandLineCtrl::RemoveSelection()
{
    long from = 0;
    long to = 0;
    GetSelection(&from, &to);
    if (from == to)
        return false;
    Remove(from, to);
    SetInsertionPoint(from);
    return true;
}

void CommandLineCtrl::EditKey(int keyCode)
{
    long caret = GetInsertionPoint();
    long last = GetLastPosition();
    switch (keyCode) {
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT: SetInsertionPoint(std::max(0L, caret - 1)); break;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT: SetInsertionPoint(std::min(last, caret + 1)); break;
    case WXK_HOME:
    case WXK_NUMPAD_HOME: SetInsertionPoint(0); break;
    case WXK_END:
    case WXK_NUMPAD_END: SetInsertionPointEnd(); break;
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE:
        if (!RemoveSelection() && caret < last)
            Remove(caret, caret + 1);
        break;
    default: break;
    }
}

void CommandLineCtrl::EditChar(const wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_BACK) {
        long caret = GetInsertionPoint();
        if (!RemoveSelection() && caret > 0)
            Remove(caret - 1, caret);
        return;
    }
    wxChar character = event.GetUnicodeKey();
    if (character == WXK_NONE || character < 32 || character == 127 || event.ControlDown() || event.AltDown())
        return;
    RemoveSelection();
    WriteText(wxString(character));
}

void PYMDisplay::OnCanvasKey(const wxKeyEvent& event)
{
    // Typing over any display types into the main display's command line.
    PYMDisplay* main = gDisplayManager != nullptr ? gDisplayManager->GetMainDisplay() : nullptr;
    if (main == nullptr)
        main = this;
    if (main->m_commandLine != nullptr)
        main->m_commandLine->PostKey(event, m_canvas);
}

bool PYMDisplay::OnCommandLineKey(int virtualKey, int modifiers)
{
    if (m_commandLine == nullptr)
        return false;
    bool ctrl = (modifiers & wxMOD_CONTROL) != 0;
    switch (virtualKey) {
    case kKeyEnter:
        if (std::string line = GetCommandLineText(); !line.empty()) {
            ProcessCommand(line, /*expandAliases=*/true, /*addToHistory=*/true);
            SetCommandLineText("");
        }
        return true;
    case kKeyEscape:
        if (!GetCommandLineText().empty())
            SetCommandLineText("");
        else if (gDisplayManager != nullptr)
            gDisplayManager->SetASELCallsign("");
        return true;
    case kKeyHome:
        // On a line with text Home only moves the caret.
        if (!GetCommandLineText().empty())
            return false;
        SetCommandLineText(".contactme ");
        return true;
    case kKeyUp:
    case kKeyDown:
        if (ctrl)
            ChangeRadioHistorySize(virtualKey == kKeyUp ? 1 : -1);
        else if (m_commandHistory != nullptr)
            SetCommandLineText(virtualKey == kKeyUp ? m_commandHistory->Older(GetCommandLineText())
                                                    : m_commandHistory->Newer(GetCommandLineText()));
        return true;
    case kKeyA:
        if (!ctrl)
            return false;
        m_commandLine->SelectAll();
        return true;
    default: return false;
    }
}

void PYMDisplay::ChangeRadioHistorySize(int step)
{
    if (gProfile == nullptr)
        return;
    int rows = std::clamp(gProfile->GetInt("RadioHistorySize") + step, 3, 50);
    gProfile->SetInt("RadioHistorySize", rows);
    gProfile->SetModified(true);
    Render(true, 0);
}

void PYMDisplay::ProcessCommand(std::string text, bool expandAliases, bool addToHistory)
{
    (void)expandAliases;
    // Every run of blanks counts as one blank.
    text = ReplaceAll(std::move(text), "  ", " ");
    // Recorded before the command runs, whether it succeeds or not.
    if (addToHistory) {
        PYMDisplay* main = gDisplayManager != nullptr ? gDisplayManager->GetMainDisplay() : nullptr;
        (main != nullptr ? main : this)->AddToCommandHistory(text);
    }
}

PYMCommandHistory* PYMDisplay::GetCommandHistory() const
{
    return m_commandHistory.get();
}

void PYMDisplay::AddToCommandHistory(const std::string& text)
{
    // Only the main display keeps a history; the others record into it.
    PYMCommandHistory* history = m_commandHistory.get();
    if (history == nullptr && gDisplayManager != nullptr && gDisplayManager->GetMainDisplay() != nullptr)
        history = gDisplayManager->GetMainDisplay()->GetCommandHistory();
    if (history != nullptr)
        history->Add(text);
}

std::string PYMDisplay::GetCommandLineText() const
{
    if (m_commandLine == nullptr)
        return {};
    std::string text = platform::ToCp1252(m_commandLine->GetValue());
    if (text.size() > 1022)
        text.resize(1022);
    return text;
}

void PYMDisplay::SetCommandLineText(const std::string& text)
{
    if (m_commandLine != nullptr) {
        m_commandLine->ChangeValue(platform::FromCp1252(text));
        m_commandLine->SetInsertionPointEnd();
    }
}
