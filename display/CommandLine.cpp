/*
 * Turns key-downs into calls on CommandLineServices. OnKey first folds the pressed key and the
 * held modifiers into one code and compares it with the two configurable selection keys, then
 * switches on the plain key; its result tells whether the key was used up here. The typed text is
 * held behind the services, so the handlers read it, act on it and write it back. Completing a
 * command from a click works on plain strings instead and hands the outcome to its caller.
 */
#include "display/CommandLine.h"

#include "display/RadioHistory.h"
#include "util/Text.h"

namespace {

// Virtual-key codes of the keys the command line handles itself.
constexpr int kTab = 0x09;
constexpr int kEnter = 0x0D;
constexpr int kEscape = 0x1B;
constexpr int kPageUp = 0x21;
constexpr int kPageDown = 0x22;
constexpr int kEnd = 0x23;
constexpr int kHome = 0x24;
constexpr int kUp = 0x26;
constexpr int kDown = 0x28;
// The virtual-key code of a letter is its uppercase ASCII code, so this matches with or without
// Shift.
constexpr int kKeyA = 'A';

void ClearSelection(CommandLineServices& services)
{
    services.SetASELCallsign("");
    services.PlayErrorSound();
}

}  // namespace

HeldModifiers ModifierTracker::Current(bool ctrlDown, bool altDown, bool shiftDown) const
{
    // The corrections go into a copy: m_held itself changes through Set alone.
    HeldModifiers held = m_held;
    auto settle = [](bool flag, bool& left, bool& right) {
        if (!flag) {
            left = false;
            right = false;
        } else if (!left && !right) {
            left = true;
        }
    };
    settle(ctrlDown, held.leftCtrl, held.rightCtrl);
    settle(altDown, held.leftAlt, held.rightAlt);
    settle(shiftDown, held.leftShift, held.rightShift);
    return held;
}

void ModifierTracker::Set(int sidedKey, bool down)
{
    switch (sidedKey) {
    case SidedKey::LeftShift: m_held.leftShift = down; break;
    case SidedKey::RightShift: m_held.rightShift = down; break;
    case SidedKey::LeftCtrl: m_held.leftCtrl = down; break;
    case SidedKey::RightCtrl: m_held.rightCtrl = down; break;
    case SidedKey::LeftAlt: m_held.leftAlt = down; break;
    case SidedKey::RightAlt: m_held.rightAlt = down; break;
    default: break;
    }
}

// A held modifier hides the pressed key: with left Ctrl down, A gives 162, not 65. A selection key
// set to an ordinary key therefore does not match while a modifier is held.
int SelectionKey(int virtualKey, const HeldModifiers& held)
{
    if (held.rightCtrl)
        return SidedKey::RightCtrl;
    if (held.leftCtrl)
        return SidedKey::LeftCtrl;
    if (held.rightAlt)
        return SidedKey::RightAlt;
    if (held.leftAlt)
        return SidedKey::LeftAlt;
    if (held.rightShift)
        return SidedKey::RightShift;
    if (held.leftShift)
        return SidedKey::LeftShift;
    return virtualKey;
}

namespace CommandLine {

bool OnKey(CommandLineServices& services, int virtualKey, const HeldModifiers& held)
{
    int selectionKey = SelectionKey(virtualKey, held);
    // The selection keys come before the switch, so a setting that names one of the keys below
    // takes that key over. ASEL wins when both settings hold the same code.
    if (selectionKey == services.ASELKey()) {
        OnASELKey(services);
        return true;
    }
    if (selectionKey == services.CSELKey()) {
        OnCSELKey(services);
        return true;
    }

    bool ctrl = held.Ctrl();
    PYMDisplayRadioHistory* history = services.RadioHistory();
    switch (virtualKey) {
    case kTab:
        if (ctrl) {
            if (history != nullptr)
                history->ToggleOverlay();
        } else {
            services.ActivateLastChatWindow();
        }
        return true;
    case kEnter:
        // An empty line runs nothing, yet Enter still counts as handled.
        if (std::string line = services.GetCommandLineText(); !line.empty()) {
            services.ProcessCommand(line);
            services.SetCommandLineText("");
        }
        return true;
    case kEscape:
        // The first Escape empties a typed line and leaves the selected aircraft alone; a second
        // one, on the now empty line, drops the selection.
        if (!services.GetCommandLineText().empty())
            services.SetCommandLineText("");
        else
            services.SetASELCallsign("");
        return true;
    case kPageUp:
        if (history != nullptr)
            history->PageOlder();
        return true;
    case kPageDown:
        if (history != nullptr)
            history->PageNewer();
        return true;
    case kEnd:
        // Plain End is left to the edit, like Home on a line with text.
        if (!ctrl)
            return false;
        if (history != nullptr)
            history->ScrollToNewest();
        return true;
    case kHome:
        // On a line with text Home only moves the caret.
        if (!services.GetCommandLineText().empty())
            return false;
        services.SetCommandLineText(".contactme ");
        return true;
    case kUp:
    case kDown:
        if (ctrl) {
            if (history != nullptr)
                history->ChangeSize(virtualKey == kUp ? 1 : -1);
        } else {
            // The current text goes along with the request, and whatever the history returns
            // replaces the line.
            std::string current = services.GetCommandLineText();
            services.SetCommandLineText(virtualKey == kUp ? services.OlderHistoryLine(current)
                                                          : services.NewerHistoryLine(current));
        }
        return true;
    case kKeyA:
        if (!ctrl)
            return false;
        services.SelectAllCommandLineText();
        return true;
    default: return false;
    }
}

void OnASELKey(CommandLineServices& services)
{
    std::string asel = services.GetASELCallsign();
    std::string line = services.GetCommandLineText();
    // With nothing typed the key acts on the aircraft already selected, toggling its request;
    // without a selection it does nothing.
    if (line.empty()) {
        if (!asel.empty())
            services.ToggleRequest(asel);
        return;
    }
    // The tests run from the most specific form to the general search, and the order matters: a
    // lone "." has one character too, but is taken as a command here.
    if (line.front() == '.') {
        // A dot command typed without its aircraft.
        services.ProcessCommand(line + " " + asel);
    } else if (line.size() == 1) {
        std::string callsign = services.CallsignForLetter(line);
        if (!callsign.empty())
            services.SetASELCallsign(callsign);
        else
            ClearSelection(services);
    } else if (line.size() == 4 && line[3] == '/') {
        // "123/" is looked up as "123". A result equal to the number itself means that no aircraft
        // was found.
        std::string number = line.substr(0, 3);
        std::string callsign = services.ResolveTargetNumber(number);
        if (callsign != number)
            services.SetASELCallsign(callsign);
        else
            ClearSelection(services);
    } else {
        std::vector<std::string> matches = services.MatchCallsigns(line);
        // The match must be unique: no match and several matches both clear the selection and
        // sound the error.
        if (matches.size() == 1)
            services.SetASELCallsign(matches.front());
        else
            ClearSelection(services);
    }
    services.SetCommandLineText("");
}

void OnCSELKey(CommandLineServices& services)
{
    std::string line = services.GetCommandLineText();
    // Sector IDs are accepted at one to three characters; anything else is refused before a
    // lookup.
    if (line.empty() || line.size() > 3) {
        services.ShowError("Invalid parameter. Enter either the sectorID or single-digit chat group index.");
    } else if (std::string callsign = services.FindCallsignBySectorId(line); !callsign.empty()) {
        services.OpenChatWindow(callsign);
        // The sector ID is tried before the slot number, so a controller whose ID is "1" hides
        // chat group 1.
        services.ShowControllerInfo(callsign);
    } else if (line.size() == 1 && line[0] >= '1' && line[0] <= '9') {
        // The character becomes its slot by subtraction: '7' - '0' is 7. "0" is no slot and ends
        // in the error below.
        std::string group = services.ChatGroupName(line[0] - '0');
        if (!group.empty())
            services.OpenChatWindow(group);
        else
            services.ShowError("Unknown controller list index.");
    } else {
        services.ShowError("Unknown controller list index.");
    }
    // The line is emptied after an error as well, so the next entry starts fresh.
    services.SetCommandLineText("");
}

void InsertCommandPrefix(CommandLineServices& services, const std::string& prefix)
{
    services.SetCommandLineText(prefix);
    services.FocusCommandLine();
}

// Runs nothing itself. Neither field set means the line is no dot command; otherwise exactly one
// is set. For example, ".abc" and "XYZ12" give the command ".abc XYZ12".
ClickCompletion CompleteTypedCommand(const std::string& line, const std::string& callsign)
{
    if (line.empty() || line.front() != '.')
        return {};
    // The callsign becomes part of a command's text, so a blank or other special character in it
    // could change what the command means.
    if (!IsCommandSafeCallsign(callsign))
        return {std::nullopt, "The clicked callsign cannot be added to a command: it holds characters other than "
                              "letters, digits, '_' and '-'."};
    return {line + " " + callsign, std::nullopt};
}

}  // namespace CommandLine
