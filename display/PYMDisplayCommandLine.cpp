// The command line of the main display: its keys, the keys typed over every
// display's scope, the command history and the hand-over of a typed line.
#include "display/CommandLineCtrl.h"

#include <algorithm>

#include <wx/glcanvas.h>
#include <wx/utils.h>

#include "display/AircraftClick.h"
#include "display/CommandHistory.h"
#include "display/CommandRunner.h"
#include "display/DisplayCommandTarget.h"
#include "display/MainDisplayServices.h"
#include "display/PYMDisplay.h"
#include "display/PYMDisplayManager.h"
#include "display/RadioHistory.h"
#include "net/PYMNetworkManager.h"
#include "platform/Keys.h"
#include "scope/PYMDisplayScope.h"
#include "platform/Text.h"
#include "settings/PYMProfile.h"
#include "util/Text.h"
#include "util/ToolServices.h"

namespace {

// The characters the line never takes: Tab, Enter and Escape (their keys
// have done their work), and Ctrl+A.
bool IsSwallowedChar(const wxKeyEvent& event)
{
    // The key code is compared, so the numeric keypad's Enter has to be listed beside the ordinary
    // one.
    int code = event.GetKeyCode();
    if (code == WXK_TAB || code == WXK_RETURN || code == WXK_ESCAPE || code == WXK_NUMPAD_ENTER)
        return true;
    // Ctrl+A arrives as character code 1, not as the letter A with a flag, hence the test for
    // WXK_CONTROL_A.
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
    // Handlers bound here run before the native edit sees the key. An event they do not Skip()
    // ends with them, which is how a handled key is kept out of the text.
    Bind(wxEVT_KEY_DOWN, &CommandLineCtrl::OnKeyDown, this);
    Bind(wxEVT_KEY_UP, &CommandLineCtrl::OnKeyUp, this);
    Bind(wxEVT_CHAR, &CommandLineCtrl::OnChar, this);
}

// Sends a key typed over a scope through the same handlers as one typed in the line. The event
// object stays the source window while the id becomes this control's, so a handler can still tell
// where the key came from.
void CommandLineCtrl::PostKey(const wxKeyEvent& event, wxWindow* source)
{
    // The original event dies when its handler returns, so a heap copy is queued. QueueEvent takes
    // ownership of it, and nothing here may touch it afterwards.
    auto* posted = static_cast<wxKeyEvent*>(event.Clone());
    posted->SetEventObject(source);
    posted->SetId(GetId());
    QueueEvent(posted);
}

HeldModifiers CommandLineCtrl::Held(const wxKeyEvent& event) const
{
    // The toolkit's flags may leave out the modifier whose key goes down now.
    int key = event.GetKeyCode();
    // The key going down now is added to the flags: for the Ctrl key itself the first argument is
    // true even if ControlDown() still says false.
    return m_modifiers.Current(event.ControlDown() || key == WXK_CONTROL, event.AltDown() || key == WXK_ALT,
                               event.ShiftDown() || key == WXK_SHIFT);
}

void CommandLineCtrl::OnKeyDown(wxKeyEvent& event)
{
    // This comes before the Alt test below, which returns early; otherwise the side of a modifier
    // pressed with Alt held would be lost. A result of 0 means the key is not a modifier.
    if (int sided = platform::SidedModifierVirtualKey(event.GetKeyCode(), event.GetRawKeyCode()); sided != 0)
        m_modifiers.OnKeyDown(sided);
    // Alt with a key is a menu key, never the line's.
    if (event.AltDown() && event.GetKeyCode() != WXK_ALT) {
        event.Skip();
        return;
    }
    // Without an owner no key counts as handled, and the control behaves as a plain edit.
    bool handled = m_owner != nullptr &&
                   m_owner->OnCommandLineKey(platform::WxKeyToVirtualKey(event.GetKeyCode()), Held(event));
    // For a real key, not skipping the key-down also stops its character event. A posted character
    // is queued on its own and comes regardless, so the outcome is kept for OnChar to drop it.
    if (IsPosted(event))
        m_swallowPostedChar = handled;
    if (handled)
        return;
    // Skipping a posted event would not make the native edit act on it, since the toolkit never
    // received that key for this control. The caret and Delete keys are therefore carried out by
    // hand.
    if (IsPosted(event))
        EditKey(event.GetKeyCode());
    else
        event.Skip();
}

void CommandLineCtrl::OnKeyUp(wxKeyEvent& event)
{
    // Releases are skipped in every case, because only the record of which side is held depends on
    // them.
    if (int sided = platform::SidedModifierVirtualKey(event.GetKeyCode(), event.GetRawKeyCode()); sided != 0)
        m_modifiers.OnKeyUp(sided);
    event.Skip();
}

void CommandLineCtrl::OnChar(wxKeyEvent& event)
{
    // The flag is good for one character: it is cleared as it is used, so that the next posted
    // character is judged by its own key-down.
    if (IsPosted(event) && m_swallowPostedChar) {
        m_swallowPostedChar = false;
        return;
    }
    if (IsSwallowedChar(event))
        return;
    if (IsPosted(event))
        EditChar(event);
    else
        event.Skip();
}

// Returns whether there was a selection to remove. Delete and Backspace rely on this: with a
// selection they take just that, without one they take a single character.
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
    // Both caret moves are held within 0 and the last position, so Left at 0 and Right at the end
    // leave the caret where it is.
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
        // At the end of the text there is no character after the caret, and without a selection
        // nothing is removed.
        if (!RemoveSelection() && caret < last)
            Remove(caret, caret + 1);
        break;
    default: break;
    }
}

void CommandLineCtrl::EditChar(const wxKeyEvent& event)
{
    // Backspace is handled here and not in EditKey because it comes with a character event. With
    // the caret at 5 and no selection, the range 4 to 5 is removed.
    if (event.GetKeyCode() == WXK_BACK) {
        long caret = GetInsertionPoint();
        if (!RemoveSelection() && caret > 0)
            Remove(caret - 1, caret);
        return;
    }
    // Only printable characters are written. Codes below 32, code 127 and anything typed with Ctrl
    // or Alt are dropped, as WriteText would put them into the line as text.
    wxChar character = event.GetUnicodeKey();
    if (character == WXK_NONE || character < 32 || character == 127 || event.ControlDown() || event.AltDown())
        return;
    // Typed text replaces the selection, as in a native edit.
    RemoveSelection();
    WriteText(wxString(character));
}

void PYMDisplay::OnCanvasKey(const wxKeyEvent& event)
{
    // Typing over any display types into the main display's command line.
    PYMDisplay* main = gDisplayManager != nullptr ? gDisplayManager->GetMainDisplay() : nullptr;
    // With no manager or no main display the key goes to this display's own line, if it has one.
    if (main == nullptr)
        main = this;
    // The source is the canvas that was typed over, which need not belong to the main display.
    if (main->m_commandLine != nullptr)
        main->m_commandLine->PostKey(event, m_canvas);
}

bool PYMDisplay::OnCommandLineKey(int virtualKey, const HeldModifiers& held)
{
    // The accelerator keys never get here: the program's table takes them
    // before any window sees them.
    if (m_commandLine == nullptr || m_services == nullptr)
        return false;
    return CommandLine::OnKey(*m_services, virtualKey, held);
}

void PYMDisplay::OnASELKey()
{
    // Without services the key does nothing; the same holds for the two methods below.
    if (m_services != nullptr)
        CommandLine::OnASELKey(*m_services);
}

void PYMDisplay::OnCSELKey()
{
    if (m_services != nullptr)
        CommandLine::OnCSELKey(*m_services);
}

void PYMDisplay::InsertCommandPrefix(const std::string& prefix)
{
    if (m_services != nullptr)
        CommandLine::InsertCommandPrefix(*m_services, prefix);
}

// Picks one action from the modifiers held and carries it out on this display. Only the typed text
// is taken from the main display, which has the command line.
void PYMDisplay::OnAircraftClicked(const std::string& callsign)
{
    // The keys are read as the click is handled.
    AircraftClickAction action =
        AircraftClickActionFor(wxGetKeyState(WXK_CONTROL), wxGetKeyState(WXK_ALT), wxGetKeyState(WXK_SHIFT));
    PYMDisplay* main = gDisplayManager != nullptr ? gDisplayManager->GetMainDisplay() : nullptr;
    if (main == nullptr)
        main = this;
    // Copied before the action runs, so LinkAndSelect links from the aircraft selected until now
    // even though it then moves the selection to the clicked one.
    std::string selected = gDisplayManager != nullptr ? gDisplayManager->GetASELCallsign() : std::string();
    switch (action) {
    case AircraftClickAction::CompleteCommand: {
        CommandLine::ClickCompletion completion =
            CommandLine::CompleteTypedCommand(main->GetCommandLineText(), callsign);
        // There are three outcomes: an error is shown and the typed text stays for correction, no
        // command means the click does nothing, and a completed command runs and clears the line.
        if (completion.error) {
            ShowError(*completion.error);
            return;
        }
        if (!completion.command)
            return;
        // The command runs on the display that was clicked, while the line cleared afterwards is
        // the main display's, where the text was typed.
        ProcessCommand(*completion.command, /*expandAliases=*/true, /*addToHistory=*/true);
        main->SetCommandLineText("");
        return;
    }
    case AircraftClickAction::ClosestApproach:
        if (m_scope != nullptr)
            m_scope->ShowClosestApproach(callsign, selected);
        return;
    case AircraftClickAction::AddStrip: Tools().AddStrip(callsign); return;
    case AircraftClickAction::LinkAndSelect:
        if (m_scope != nullptr)
            m_scope->AddSeparationLink(selected, callsign);
        if (gDisplayManager != nullptr)
            gDisplayManager->SetASELCallsign(callsign);
        return;
    case AircraftClickAction::FlightPlan:
        if (gDisplayManager != nullptr)
            gDisplayManager->SetLastFlightPlanRequestCallsign(callsign);
        if (gNetworkManager != nullptr)
            gNetworkManager->RequestFlightPlan(callsign);
        Tools().ShowFlightPlanInEditor(callsign);
        // This comes last because ActivateMainWindow also drops tool-window activations still
        // pending, so the editor just asked for does not take the keyboard when it appears.
        if (gDisplayManager != nullptr)
            gDisplayManager->ActivateMainWindow();
        return;
    case AircraftClickAction::FiledRoute:
        if (m_scope != nullptr)
            m_scope->ShowFiledRoute(callsign, false);
        return;
    case AircraftClickAction::TrafficAdvisory: {
        // An empty refusal means the advisory may be sent; otherwise it is the text to show.
        std::string refusal = TrafficAdvisoryRefusal(selected, callsign);
        if (!refusal.empty()) {
            ShowError(refusal);
            return;
        }
        SendTrafficAdvisory(callsign);
        return;
    }
    }
}

// Passes itself along as the display the command acts on. The text is taken by value and moved on,
// so callers keep their own copy.
void PYMDisplay::ProcessCommand(std::string text, bool expandAliases, bool addToHistory)
{
    ActiveCommandRunner().ProcessCommand(*this, std::move(text), expandAliases, addToHistory);
}

CommandTarget& PYMDisplay::GetCommandTarget()
{
    if (m_commandTarget == nullptr)
        m_commandTarget = std::make_unique<DisplayCommandTarget>(*this);
    return *m_commandTarget;
}

PYMCommandHistory* PYMDisplay::GetCommandHistory() const
{
    return m_commandHistory.get();
}

void PYMDisplay::AddToCommandHistory(const std::string& text)
{
    // Only the main display keeps a history; the others record into it.
    PYMCommandHistory* history = m_commandHistory.get();
    // The main display's history is looked up only when this display has none. With neither, the
    // text is not recorded.
    if (history == nullptr && gDisplayManager != nullptr && gDisplayManager->GetMainDisplay() != nullptr)
        history = gDisplayManager->GetMainDisplay()->GetCommandHistory();
    if (history != nullptr)
        history->Add(text);
}

std::string PYMDisplay::GetCommandLineText() const
{
    if (m_commandLine == nullptr)
        return {};
    // The text is converted to code page 1252 first, so the limit below counts one byte per
    // character: a line of 1030 characters comes back as its first 1022.
    std::string text = platform::ToCp1252(m_commandLine->GetValue());
    if (text.size() > 1022)
        text.resize(1022);
    return text;
}

void PYMDisplay::SetCommandLineText(const std::string& text)
{
    if (m_commandLine != nullptr) {
        // ChangeValue, unlike SetValue, sends no text-changed event, so filling the line from code
        // does not look like typing.
        m_commandLine->ChangeValue(platform::FromCp1252(text));
        m_commandLine->SetInsertionPointEnd();
    }
}
