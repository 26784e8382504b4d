#pragma once
// One parsed dot command as its handler sees it, the table row that names the
// handler, and the conventions the command families share (target
// arguments, me, the services). Private to the interpreter's files.

#include <limits>
#include <string>
#include <vector>

#include "display/commands/CommandTarget.h"

class PYMAircraftDB;
class PYMControllerDB;
class PYMNetworkManager;
class PYMProfile;

namespace commands {

struct CommandCall {
    CommandHost& host;
    CommandTarget& display;
    // The command word in lower case.
    std::string word;
    // Token 0 is the word as typed; token k is argument k.
    std::vector<std::string> tokens;
    // The collapsed text after the word and its blank; empty for the word alone.
    std::string remainder;

    // The argument count n.
    int Count() const { return static_cast<int>(tokens.size()) - 1; }
    // Argument k (1 to n) as typed; a command may upper-case it in place.
    std::string& Arg(int k) { return tokens[static_cast<size_t>(k)]; }
    // Argument k as an aircraft: a target number becomes its callsign, then
    // the text is upper-cased (in place as well).
    std::string& Target(int k);
    // Argument k upper-cased in place.
    std::string& Upper(int k);
    // The remainder without argument 1 and its blank.
    std::string RemainderAfterFirst() const;
    // This display's scope; null without one.
    CommandScope* Scope() { return display.GetScope(); }
};

using CommandHandler = void (*)(CommandCall& call);

// Who may run a command.
enum class CommandAccess { Anyone, Supervisors };

struct CommandRow {
    const char* word;  // lower case, with the dot
    CommandAccess access;
    CommandHandler handler;
};

// The error lines that several commands share.
inline constexpr const char* kMustSpecifyCallsign = "Must specify callsign.";
inline constexpr const char* kMustSpecifyFix = "Must specify fix.";
inline constexpr const char* kNotEnoughParameters = "Not enough parameters.";
inline constexpr const char* kNoTextEntered = "No text entered.";

// No upper limit to a command's argument count.
inline constexpr int kAnyCount = std::numeric_limits<int>::max();
// Whether the command has from fewest to most arguments. Otherwise the
// command does nothing, but says why: the error line `missing` for too few,
// "Too many parameters." for too many.
bool CheckArgumentCount(const CommandCall& call, int fewest, int most, const char* missing);

// The shared services; null while they do not exist.
PYMAircraftDB* Traffic();
PYMControllerDB* ControllerDB();
PYMNetworkManager* NetworkManager();
// The own callsign, string setting "Callsign".
std::string Me();
// Lines in the main display's radio history.
void ShowInfoLine(const std::string& text);
void ShowErrorLine(const std::string& text);
// "Not connected." when the network manager is not connected.
bool RequireConnected();
// Whether the server has confirmed me as an active controller.
bool IsValidAtc();
// The callsign of the controller holding the sector ID; empty when nobody does.
std::string ControllerBySectorId(const std::string& sectorId);
// A typed number: sign and leading digits, 0 without digits (as atoi).
int ReadNumber(const std::string& text);
// Whether a typed callsign may go into a packet's callsign field: letters,
// digits, '_' and '-' only, as the network hands them out (a ':' would split
// the packet). Otherwise an error line says what is wrong.
bool CheckTypedCallsign(const std::string& callsign);

}  // namespace commands
