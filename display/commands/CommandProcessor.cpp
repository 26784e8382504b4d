/*
 * Takes a typed line and, by its first character, sends it to the controller channel, runs it as a
 * dot command or sends it as radio text. A dot command may be routed to another display, is then
 * looked up in the command table and, if unknown there, is expanded as an alias. Routed and
 * expanded lines go back through ProcessCommand, so they meet the same choices and access checks
 * as typed ones. The shared helpers above the processor show their own error line when a check
 * fails, so their callers just return.
 */
#include "display/commands/CommandProcessor.h"

#include <algorithm>

#include "display/commands/CommandCall.h"
#include "display/commands/CommandTable.h"
#include "model/ModelSettings.h"
#include "model/PYMAircraftDB.h"
#include "model/PYMControllerDB.h"
#include "net/NetSettings.h"
#include "net/PYMNetworkManager.h"
#include "net/ZOLTSession.h"
#include "util/DisplayServices.h"
#include "util/Text.h"
#include "util/ToolServices.h"

namespace commands {

namespace {

// "/" followed by decimal digits only: a display number.
bool IsDisplayRoute(const std::string& token)
{
    // The length test is needed because all_of is true for an empty range: without it a lone "/"
    // would count as a display number.
    return token.size() >= 2 && token[0] == '/' &&
           std::all_of(token.begin() + 1, token.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The comparison is exact, so the word must already be in lower case, as RunDotCommand makes it.
// The first matching row is taken.
const CommandRow* FindCommand(const std::string& word)
{
    for (const CommandRow& row : CommandTable()) {
        if (word == row.word)
            return &row;
    }
    return nullptr;
}

}  // namespace

// ---- Shared conventions ----

PYMAircraftDB* Traffic()
{
    return gAircraftDB;
}

PYMControllerDB* ControllerDB()
{
    return gControllerDB;
}

PYMNetworkManager* NetworkManager()
{
    return gNetworkManager;
}

std::string Me()
{
    return SettingString("Callsign");
}

void ShowInfoLine(const std::string& text)
{
    Display().ShowInfo(text);
}

void ShowErrorLine(const std::string& text)
{
    Display().ShowError(text);
}

bool RequireConnected()
{
    if (NetworkManager() != nullptr && NetworkManager()->IsConnected())
        return true;
    ShowErrorLine("Not connected.");
    return false;
}

bool CheckArgumentCount(const CommandCall& call, int fewest, int most, const char* missing)
{
    if (call.Count() < fewest) {
        ShowErrorLine(missing);
        return false;
    }
    if (call.Count() > most) {
        ShowErrorLine("Too many parameters.");
        return false;
    }
    return true;
}

bool IsValidAtc()
{
    return NetworkManager() != nullptr && NetworkManager()->IsValidAtc();
}

bool CheckTypedCallsign(const std::string& callsign)
{
    // The network's rule for a login callsign, in either case as typed.
    const Status valid = ZOLTSession::CheckLoginCallsign(ToUpper(callsign));
    if (!valid.ok())
        ShowErrorLine(valid.error());
    return valid.ok();
}

std::string ControllerBySectorId(const std::string& sectorId)
{
    return ControllerDB() != nullptr ? ControllerDB()->FindCallsignBySectorId(sectorId) : std::string();
}

int ReadNumber(const std::string& text)
{
    return AtoI(text);
}

// The returned reference is the token itself, so later reads of this argument see the callsign.
// The call's remainder is not changed and still holds what was typed.
std::string& CommandCall::Target(int k)
{
    std::string& argument = Arg(k);
    if (Traffic() != nullptr)
        argument = Traffic()->ResolveTargetNumber(argument);
    argument = ToUpper(argument);
    return argument;
}

std::string& CommandCall::Upper(int k)
{
    std::string& argument = Arg(k);
    argument = ToUpper(argument);
    return argument;
}

std::string CommandCall::RemainderAfterFirst() const
{
    // The remainder begins with argument 1 as typed (a word without blanks), then one blank.
    const size_t blank = remainder.find(' ');
    // For a remainder of "abc turn left" this gives "turn left"; with argument 1 alone there is no
    // blank and the result is empty.
    return blank != std::string::npos ? remainder.substr(blank + 1) : std::string();
}

}  // namespace commands

// ---- The processor ----

using namespace commands;

void CommandProcessor::ProcessCommand(CommandTarget& display, std::string text, bool expandAliases,
                                      bool addToHistory)
{
    text = ReplaceAll(std::move(text), "  ", " ");
    // Recorded before the test for empty text, so an empty line is passed on too. Routing and
    // alias expansion come back with this off, which keeps one typed line to one history entry.
    if (addToHistory)
        m_host.AddToCommandHistory(text);
    if (text.empty())
        return;
    switch (text[0]) {
    case '/': SendAtcChannelText(text.substr(1)); break;
    case '.': RunDotCommand(display, text, expandAliases); break;
    default: SendRadioText(text); break;
    }
}

void CommandProcessor::SendAtcChannelText(const std::string& text)
{
    // Success also means that the network manager exists, which is why it is used below without a
    // null check.
    if (!RequireConnected())
        return;
    // Echoed even when empty, though nothing was sent; not when it was too
    // long to go (the error says so).
    if (NetworkManager()->SendAtcChannelMessage(text))
        m_host.AddOwnText(text, "", OwnTextKind::AtcChannel);
}

void CommandProcessor::SendRadioText(const std::string& text)
{
    if (!RequireConnected())
        return;
    if (!IsValidAtc()) {
        ShowErrorLine("You must be an active controller to send text radio messages.");
        return;
    }
    const std::string asel = m_host.GetASELCallsign();
    // With ABC123 selected, "turn left" is both sent and echoed as "ABC123, turn left".
    const std::string message = asel.empty() ? text : asel + ", " + text;
    if (NetworkManager()->SendRadioText(message))
        m_host.AddOwnText(message, "", OwnTextKind::Radio);
}

void CommandProcessor::RunDotCommand(CommandTarget& display, const std::string& text, bool expandAliases)
{
    // A lone "." is ignored without an error line.
    if (text.size() == 1)
        return;
    CommandCall call{m_host, display, {}, {}, {}};
    SplitByChars(text, call.tokens, 0, " ");
    call.word = ToLower(call.tokens[0]);
    // Skips the word and one blank. The size test matters for a word alone, where substr would get
    // a position past the end and throw.
    if (text.size() > call.tokens[0].size() + 1)
        call.remainder = text.substr(call.tokens[0].size() + 1);

    // Routing comes before the command lookup, so it works for aliases too and a handler never
    // sees the display number as its first argument.
    if (call.Count() >= 1 && IsDisplayRoute(call.Arg(1))) {
        CommandTarget* routed = m_host.GetDisplayByNumber(ReadNumber(call.Arg(1).substr(1)));
        if (routed == nullptr) {
            ShowErrorLine("Specified display does not exist.");
            return;
        }
        const std::string rest = call.RemainderAfterFirst();
        // The command is put together again without the route: ".abc /2 x y" runs as ".abc x y" on
        // display 2. The count test avoids a trailing blank when nothing follows the route.
        ProcessCommand(*routed, call.Count() > 1 ? call.word + " " + rest : call.word, /*expandAliases=*/true,
                       /*addToHistory=*/false);
        return;
    }

    // The table comes first, so an alias cannot replace a command of the same name.
    if (const CommandRow* row = FindCommand(call.word)) {
        if (row->access == CommandAccess::Supervisors && !HasSupervisorRights(gProfile)) {
            ShowErrorLine("Command restricted to supervisors and admins.");
            return;
        }
        row->handler(call);
        return;
    }
    // An unknown word is first tried as an alias; what is still unknown after
    // that (no alias, or an alias that names no command) is said so.
    if (expandAliases)
        ExpandAlias(display, text);
    else
        ShowErrorLine("Unknown command: " + call.tokens[0]);
}

void CommandProcessor::ExpandAlias(CommandTarget& display, const std::string& text)
{
    // The subject callsign is shared state, set to the selected aircraft only for the expansion.
    // It is put back after a failure as well, and before the expanded text runs.
    const std::string saved = Tools().AliasSubjectCallsign();
    Tools().SetAliasSubjectCallsign(m_host.GetASELCallsign());
    std::string expanded;
    if (!Tools().ExpandAliases(text, expanded)) {
        // Cleared so that whatever a failed expansion left behind is not run.
        expanded.clear();
        ShowErrorLine("Error parsing alias. It may contain an alias loop.");
    }
    Tools().SetAliasSubjectCallsign(saved);
    // Run once, unexpanded: a word that is no command after expansion is reported there.
    if (!expanded.empty())
        ProcessCommand(display, expanded, /*expandAliases=*/false, /*addToHistory=*/false);
}
