#pragma once
// The keys of the main display's command line: Enter runs the line, Escape
// clears it, Up and Down walk the command history, Page Up and Page Down
// scroll the radio history, the two configurable selection keys (ASEL picks
// an aircraft, CSEL a controller or chat group from the typed text), Home,
// Ctrl+End and Ctrl+Tab. The function keys that put a command prefix into
// the line belong to the program's accelerator table
// (display/menus/DisplayAccelerators.h). Keys arrive as Windows virtual-key
// codes (platform/Keys.h).
//
// These functions take no window: they act through CommandLineServices,
// which the main display implements and tests replace with a recorder.

#include <optional>
#include <string>
#include <vector>

class PYMDisplayRadioHistory;

// The modifier keys held, by side: a selection key may be a modifier such as
// the right Ctrl key.
struct HeldModifiers {
    bool leftCtrl = false;
    bool rightCtrl = false;
    bool leftAlt = false;
    bool rightAlt = false;
    bool leftShift = false;
    bool rightShift = false;

    bool Ctrl() const { return leftCtrl || rightCtrl; }
    bool Alt() const { return leftAlt || rightAlt; }
    bool Shift() const { return leftShift || rightShift; }
    bool Any() const { return Ctrl() || Alt() || Shift(); }
};

// Virtual-key codes of the sided modifiers.
namespace SidedKey {
inline constexpr int LeftShift = 160;
inline constexpr int RightShift = 161;
inline constexpr int LeftCtrl = 162;
inline constexpr int RightCtrl = 163;
inline constexpr int LeftAlt = 164;
inline constexpr int RightAlt = 165;
}  // namespace SidedKey

// Follows which side of each modifier is down from the key-downs and key-ups
// of the modifier keys themselves. The window system's own modifier flags
// win: a side whose flag is up is forgotten (its key-up went to another
// window), and a flag that is down with no side seen counts as the left key.
class ModifierTracker {
public:
    // A key-down or key-up of any key; only the sided codes 160 to 165 count.
    void OnKeyDown(int sidedKey) { Set(sidedKey, true); }
    void OnKeyUp(int sidedKey) { Set(sidedKey, false); }
    HeldModifiers Current(bool ctrlDown, bool altDown, bool shiftDown) const;

private:
    void Set(int sidedKey, bool down);
    HeldModifiers m_held;
};

// The key that counts for the selection keys: the held modifier's sided code
// (right Ctrl, left Ctrl, right Alt, left Alt, right Shift, left Shift, in
// that order) when one is held, else the key itself.
int SelectionKey(int virtualKey, const HeldModifiers& held);

// What the command line acts on.
class CommandLineServices {
public:
    virtual ~CommandLineServices() = default;

    // The main command line; the text is at most 1022 characters.
    virtual std::string GetCommandLineText() = 0;
    // Replaces the text, caret at its end.
    virtual void SetCommandLineText(const std::string& text) = 0;
    virtual void SelectAllCommandLineText() = 0;
    virtual void FocusCommandLine() = 0;
    // Runs the text on the main display, aliases expanded, recorded in the history.
    virtual void ProcessCommand(const std::string& text) = 0;
    // PYMCommandHistory::Older / Newer of the main display's history.
    virtual std::string OlderHistoryLine(const std::string& current) = 0;
    virtual std::string NewerHistoryLine(const std::string& current) = 0;
    // The main display's radio history; null when there is none.
    virtual PYMDisplayRadioHistory* RadioHistory() = 0;

    // The settings "ASELKey" and "CSELKey" (virtual-key codes).
    virtual int ASELKey() = 0;
    virtual int CSELKey() = 0;
    virtual std::string GetASELCallsign() = 0;
    virtual void SetASELCallsign(const std::string& callsign) = 0;
    // The aircraft database's request list, target numbers and callsign search.
    virtual void ToggleRequest(const std::string& callsign) = 0;
    virtual std::string ResolveTargetNumber(const std::string& text) = 0;
    virtual std::vector<std::string> MatchCallsigns(const std::string& text) = 0;
    // The arrivals and departures list's callsign of the row with that letter or digit.
    virtual std::string CallsignForLetter(const std::string& text) = 0;
    // Plays "SoundError".
    virtual void PlayErrorSound() = 0;

    virtual std::string FindCallsignBySectorId(const std::string& sectorId) = 0;
    // The chat manager opens (or brings up) the chat window of that name.
    virtual void OpenChatWindow(const std::string& name) = 0;
    virtual void ActivateLastChatWindow() = 0;
    // The controller list shows the controller's information.
    virtual void ShowControllerInfo(const std::string& callsign) = 0;
    // The controller list's chat group in slot 1 to 9; empty when none.
    virtual std::string ChatGroupName(int slot) = 0;
    // An error line with its sound.
    virtual void ShowError(const std::string& text) = 0;
};

namespace CommandLine {

// A key-down in the command line (or over any display's scope); true when
// the command line took it and the edit must not see it.
bool OnKey(CommandLineServices& services, int virtualKey, const HeldModifiers& held);
// The ASEL key: radio-select an aircraft from the typed text.
void OnASELKey(CommandLineServices& services);
// The CSEL key: open a controller's or a chat group's window from the typed text.
void OnCSELKey(CommandLineServices& services);
// Replaces the line by the prefix, caret at its end, and focuses the line.
void InsertCommandPrefix(CommandLineServices& services, const std::string& prefix);

// What a plain click on a target does with the typed line: a line starting
// with "." runs with one blank and the callsign appended (on the display
// that was clicked) and the line is emptied. A callsign from the network is
// appended only when it is made of letters, digits, '_' and '-'; otherwise
// the click is refused with an error.
struct ClickCompletion {
    std::optional<std::string> command;  // the text to run
    std::optional<std::string> error;    // the refusal to show
};
ClickCompletion CompleteTypedCommand(const std::string& line, const std::string& callsign);

}  // namespace CommandLine
