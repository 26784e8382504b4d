#include "display/CommandLine.h"

#include "display/RadioHistory.h"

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
constexpr int kKeyA = 'A';
constexpr int kF1 = 0x70;
constexpr int kInsert = 0x2D;
constexpr int kSpace = 0x20;
constexpr int kKeyT = 'T';

// Other: a combination no prefix key uses.
enum class KeyModifiers { None, Shift, Ctrl, Other };

struct AcceleratorKey {
    int virtualKey;
    KeyModifiers modifiers;
    int commandId;
};

// A key counts only with exactly these modifiers, as accelerators do.
constexpr AcceleratorKey kAcceleratorKeys[] = {
    {kSpace, KeyModifiers::Ctrl, CommandLine::kClearFlashCommand},
    {kKeyT, KeyModifiers::Ctrl, CommandLine::kRadioHistoryCommand},
    {kF1 + 0, KeyModifiers::None, 40008},  {kF1 + 0, KeyModifiers::Shift, 40009}, {kF1 + 1, KeyModifiers::None, 40010},
    {kF1 + 2, KeyModifiers::None, 40011},  {kF1 + 3, KeyModifiers::None, 40012},  {kF1 + 4, KeyModifiers::None, 40013},
    {kF1 + 5, KeyModifiers::None, 40014},  {kF1 + 5, KeyModifiers::Shift, 40015}, {kF1 + 5, KeyModifiers::Ctrl, 40053},
    {kF1 + 6, KeyModifiers::None, 40016},  {kF1 + 6, KeyModifiers::Shift, 40017}, {kF1 + 7, KeyModifiers::None, 40018},
    {kF1 + 8, KeyModifiers::None, 40019},  {kInsert, KeyModifiers::None, 40044},
};

struct PrefixCommand {
    int commandId;
    const char* prefix;
};

constexpr PrefixCommand kPrefixCommands[] = {
    {40008, ".QP "}, {40009, ".AN "}, {40010, ".QD "}, {40011, ".QT "}, {40012, ".QX "},
    {40013, ".QZ "}, {40014, ".SS "}, {40015, ".QU "}, {40016, ".WX "}, {40017, ".OW "},
    {40018, ".QQ "}, {40019, ".QB "}, {40044, ".QS "}, {40053, ".QR "},
};

KeyModifiers ModifiersOf(const HeldModifiers& held)
{
    if (held.Alt() || (held.Ctrl() && held.Shift()))
        return KeyModifiers::Other;
    if (held.Ctrl())
        return KeyModifiers::Ctrl;
    if (held.Shift())
        return KeyModifiers::Shift;
    return KeyModifiers::None;
}

void ClearSelection(CommandLineServices& services)
{
    services.SetASELCallsign("");
    services.PlayErrorSound();
}

// Callsigns from the network may hold anything; only these characters may
// become part of a command's text.
bool IsCommandSafeCallsign(const std::string& callsign)
{
    if (callsign.empty())
        return false;
    for (unsigned char c : callsign) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok)
            return false;
    }
    return true;
}

}  // namespace

HeldModifiers ModifierTracker::Current(bool ctrlDown, bool altDown, bool shiftDown) const
{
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
        if (std::string line = services.GetCommandLineText(); !line.empty()) {
            services.ProcessCommand(line);
            services.SetCommandLineText("");
        }
        return true;
    case kEscape:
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
    if (line.empty()) {
        if (!asel.empty())
            services.ToggleRequest(asel);
        return;
    }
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
        std::string number = line.substr(0, 3);
        std::string callsign = services.ResolveTargetNumber(number);
        if (callsign != number)
            services.SetASELCallsign(callsign);
        else
            ClearSelection(services);
    } else {
        std::vector<std::string> matches = services.MatchCallsigns(line);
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
    if (line.empty() || line.size() > 3) {
        services.ShowError("Invalid parameter. Enter either the sectorID or single-digit chat group index.");
    } else if (std::string callsign = services.FindCallsignBySectorId(line); !callsign.empty()) {
        services.OpenChatWindow(callsign);
        services.ShowControllerInfo(callsign);
    } else if (line.size() == 1 && line[0] >= '1' && line[0] <= '9') {
        std::string group = services.ChatGroupName(line[0] - '0');
        if (!group.empty())
            services.OpenChatWindow(group);
        else
            services.ShowError("Unknown controller list index.");
    } else {
        services.ShowError("Unknown controller list index.");
    }
    services.SetCommandLineText("");
}

void InsertCommandPrefix(CommandLineServices& services, const std::string& prefix)
{
    services.SetCommandLineText(prefix);
    services.FocusCommandLine();
}

std::optional<int> AcceleratorOfKey(int virtualKey, const HeldModifiers& held)
{
    KeyModifiers modifiers = ModifiersOf(held);
    for (const AcceleratorKey& key : kAcceleratorKeys) {
        if (key.virtualKey == virtualKey && key.modifiers == modifiers)
            return key.commandId;
    }
    return std::nullopt;
}

std::optional<std::string> PrefixOfCommand(int commandId)
{
    for (const PrefixCommand& command : kPrefixCommands) {
        if (command.commandId == commandId)
            return std::string(command.prefix);
    }
    return std::nullopt;
}

ClickCompletion CompleteTypedCommand(const std::string& line, const std::string& callsign)
{
    if (line.empty() || line.front() != '.')
        return {};
    if (!IsCommandSafeCallsign(callsign))
        return {std::nullopt, "The clicked callsign cannot be added to a command: it holds characters other than "
                              "letters, digits, '_' and '-'."};
    return {line + " " + callsign, std::nullopt};
}

}  // namespace CommandLine
