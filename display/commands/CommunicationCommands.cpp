// Communication and query commands: text to other users (private messages,
// broadcasts, wallops, chat windows, contact requests), requests to other
// clients and the server (information, ATIS, frequency, version, ping), the
// user's own state on the network (break, busy, help, logoff time, ATIS
// text), weather requests and the supervisors' commands. Most end in one
// sender of the network manager, which also shows the status lines of
// status changes.
//
// Free text (messages, replies, the ATIS text, a kill's reason) is taken from
// the remainder, so it keeps its case and its inner blanks.
#include <algorithm>
#include <optional>

#include "display/commands/CommandTable.h"
#include "model/FlightPlan.h"
#include "model/PYMAircraft.h"
#include "model/PYMAircraftDB.h"
#include "model/PYMController.h"
#include "model/PYMControllerDB.h"
#include "net/PYMNetworkManager.h"
#include "settings/PYMProfile.h"
#include "util/DisplayServices.h"
#include "util/Text.h"
#include "util/ToolServices.h"

namespace commands {

namespace {

constexpr const char* kDefaultBusyReply = "I am not currently accepting private messages.";
constexpr const char* kMustSpecifyStation = "Must specify weather station or aircraft callsign.";
// A weather station is an ICAO code of four characters.
constexpr size_t kStationLength = 4;

// The aircraft a resolved argument names, or null.
PYMAircraft* AircraftOf(const std::string& callsign)
{
    return Traffic() != nullptr ? Traffic()->FindAircraft(callsign) : nullptr;
}

// An airport of the aircraft's flight plan; empty, with the error line,
// when none is filed.
std::string FiledAirport(const std::string& callsign, std::string FlightPlan::*field, const char* noneFiled)
{
    const std::string airport = Traffic() != nullptr ? Traffic()->GetFlightPlan(callsign).*field : std::string();
    if (airport.empty())
        ShowErrorLine(noneFiled);
    return airport;
}

// Argument 1 as the callsign of a request to another client, upper-cased;
// none, with the line that says why, when it is missing or no callsign.
std::optional<std::string> CallsignArgument(CommandCall& call, const char* missing)
{
    if (call.Count() < 1) {
        ShowErrorLine(missing);
        return std::nullopt;
    }
    const std::string& callsign = call.Upper(1);
    if (!CheckTypedCallsign(callsign))
        return std::nullopt;
    return callsign;
}

// The busy commands' automatic reply: the remainder, or the standard text.
std::string BusyReply(const CommandCall& call)
{
    return call.Count() == 0 ? std::string(kDefaultBusyReply) : call.remainder;
}

void RequestMetarFor(CommandCall& call, const std::string& airport)
{
    call.host.RequestMetar(airport);
    ShowInfoLine("METAR requested for " + airport + ".");
}

void ShowWeatherPanelAndMenus(CommandCall& call)
{
    call.host.ShowWeatherPanel();
    Display().RefreshMenus();
}

// The user's own ATIS, each line expanded with the ASEL aircraft as the
// aircraft its variables refer to.
void ShowOwnAtis(CommandCall& call)
{
    const std::string atis = gProfile != nullptr ? gProfile->GetString("ATIS") : std::string();
    if (atis.empty()) {
        ShowErrorLine("ATIS is currently empty.");
        return;
    }
    std::vector<std::string> lines;
    SplitByChars(atis, lines, 0, "|");
    for (const std::string& line : lines) {
        const std::string subject = Tools().AliasSubjectCallsign();
        Tools().SetAliasSubjectCallsign(call.host.GetASELCallsign());
        std::string expanded;
        if (!Tools().ExpandAliases(line, expanded)) {
            expanded.clear();
            ShowErrorLine("Error parsing alias within ATIS. It may contain an alias loop.");
        }
        Tools().SetAliasSubjectCallsign(subject);
        ShowInfoLine("[ATIS] " + expanded);
    }
}

}  // namespace

void CommandQd(CommandCall& call)
{
    if (!CheckArgumentCount(call, 1, kAnyCount, kMustSpecifyStation) || !RequireConnected())
        return;
    const std::string& first = call.Target(1);
    if (AircraftOf(first) != nullptr) {
        const std::string destination = FiledAirport(first, &FlightPlan::destination, "No destination airport filed.");
        if (!destination.empty())
            call.host.ToggleWeatherStation(destination);
        return;
    }
    for (int k = 1; k <= call.Count(); ++k) {
        if (call.Arg(k).size() == kStationLength)
            call.host.ToggleWeatherStation(call.Arg(k));
    }
}

void CommandWx(CommandCall& call)
{
    if (!CheckArgumentCount(call, 1, kAnyCount, kMustSpecifyStation) || !RequireConnected())
        return;
    const std::string& first = call.Target(1);
    if (AircraftOf(first) != nullptr) {
        const std::string destination = FiledAirport(first, &FlightPlan::destination, "No destination airport filed.");
        if (destination.empty())
            return;
        RequestMetarFor(call, destination);
    } else {
        call.host.RequestMetar(first);
    }
    ShowWeatherPanelAndMenus(call);
    call.host.ActivateMainWindow();
}

void CommandOw(CommandCall& call)
{
    if (!CheckArgumentCount(call, 1, kAnyCount, kMustSpecifyCallsign) || !RequireConnected())
        return;
    const std::string& aircraft = call.Target(1);
    if (AircraftOf(aircraft) == nullptr) {
        ShowErrorLine("Aircraft not found.");
        return;
    }
    const std::string departure = FiledAirport(aircraft, &FlightPlan::departure, "No departure airport filed.");
    if (departure.empty())
        return;
    RequestMetarFor(call, departure);
    ShowWeatherPanelAndMenus(call);
}

void CommandContactMe(CommandCall& call)
{
    if (!CheckArgumentCount(call, 1, kAnyCount, kMustSpecifyCallsign))
        return;
    if (!IsValidAtc()) {
        ShowErrorLine("Observers cannot use this function.");
        return;
    }
    const std::string& aircraft = call.Target(1);
    if (!CheckTypedCallsign(aircraft))
        return;
    const int primary = Tools().PrimaryFrequency();
    // Without a primary frequency the request would name 0.000.
    if (primary == 0) {
        ShowErrorLine("No primary frequency selected.");
        return;
    }
    // The frequency in MHz as the single-precision value it always was.
    const float megahertz = static_cast<float>(primary) / 1000.0f;
    NetworkManager()->SendTextMessage(aircraft, "Please contact me on " + FormatFixed(megahertz, 3) +
                                                    ". Please do not respond via private message - use the "
                                                    "frequency instead.");
    ShowInfoLine("Contact request message sent to " + aircraft + ".");
}

void CommandGroup(CommandCall& call)
{
    if (!CheckArgumentCount(call, 1, kAnyCount, "Must specify group name."))
        return;
    const std::string& name = call.Upper(1);
    call.host.OpenChatWindow(":" + name, call.Count() == 1 ? std::string() : call.RemainderAfterFirst(), true);
}

void CommandChat(CommandCall& call)
{
    if (!CheckArgumentCount(call, 1, kAnyCount, kMustSpecifyCallsign) || !CheckTypedCallsign(call.Upper(1)))
        return;
    call.host.OpenChatWindow(call.Upper(1), "", true);
}

void CommandWallop(CommandCall& call)
{
    if (!CheckArgumentCount(call, 1, kAnyCount, kNoTextEntered) || !RequireConnected())
        return;
    if (NetworkManager()->SendWallop(call.remainder))
        call.host.AddOwnText(call.remainder, "", OwnTextKind::Wallop);
}

void CommandWall(CommandCall& call)
{
    if (!CheckArgumentCount(call, 1, kAnyCount, kNoTextEntered) || !RequireConnected())
        return;
    if (NetworkManager()->SendBroadcastMessage(call.remainder))
        call.host.AddOwnText(call.remainder, "", OwnTextKind::Broadcast);
}

void CommandInfo(CommandCall& call)
{
    if (!CheckArgumentCount(call, 1, kAnyCount, kMustSpecifyCallsign) || !RequireConnected())
        return;
    const std::string& callsign = call.Upper(1);
    if (!CheckTypedCallsign(callsign))
        return;
    NetworkManager()->RequestInfo(callsign);
    ShowInfoLine("Information request sent for callsign: " + callsign);
}

void CommandMsg(CommandCall& call)
{
    if (!CheckArgumentCount(call, 1, kAnyCount, kMustSpecifyCallsign) ||
        !CheckArgumentCount(call, 2, kAnyCount, kNoTextEntered) || !RequireConnected() ||
        !CheckTypedCallsign(call.Arg(1)))
        return;
    // The recipient keeps the case it was typed in.
    const std::string text = call.RemainderAfterFirst();
    // A text that did not go is not shown as sent; the error says why.
    if (NetworkManager()->SendTextMessage(call.Arg(1), text))
        call.host.AddOwnText(text, call.Arg(1), OwnTextKind::Private);
}

void CommandAtis(CommandCall& call)
{
    if (!RequireConnected())
        return;
    if (call.Count() == 0) {
        ShowOwnAtis(call);
        return;
    }
    if (!CheckTypedCallsign(call.Upper(1)))
        return;
    ShowInfoLine("ATIS request sent.");
    NetworkManager()->RequestAtis(call.Upper(1));
}

void CommandSetAtis(CommandCall& call)
{
    if (!CheckArgumentCount(call, 1, kAnyCount, kNoTextEntered) || gProfile == nullptr)
        return;
    gProfile->SetString("ATIS", call.remainder);
    // The ATIS is a setting of the session profile: saving must not forget it.
    gProfile->SetModified(true);
    ShowInfoLine("Your ATIS has been updated.");
}

void CommandBreak(CommandCall&)
{
    if (RequireConnected())
        NetworkManager()->ToggleBreakRequest(true);
}

void CommandNoBreak(CommandCall&)
{
    if (RequireConnected())
        NetworkManager()->ToggleBreakRequest(false);
}

void CommandBusy(CommandCall& call)
{
    if (NetworkManager() != nullptr)
        NetworkManager()->SetRejectPilotMessages(true, BusyReply(call));
}

void CommandBusyAll(CommandCall& call)
{
    if (NetworkManager() != nullptr)
        NetworkManager()->RejectAllMessages(BusyReply(call));
}

void CommandNoBusy(CommandCall&)
{
    if (NetworkManager() != nullptr)
        NetworkManager()->SetRejectPilotMessages(false, "");
}

void CommandHelp(CommandCall& call)
{
    if (NetworkManager() != nullptr)
        NetworkManager()->ToggleHelpRequest(true, call.remainder);
}

void CommandNoHelp(CommandCall&)
{
    if (NetworkManager() != nullptr)
        NetworkManager()->ToggleHelpRequest(false, "");
}

void CommandNoLogoffTime(CommandCall&)
{
    if (NetworkManager() != nullptr)
        NetworkManager()->SetLogoffTime("");
    ShowInfoLine("Your logoff time has been cleared.");
}

void CommandLogoffTime(CommandCall& call)
{
    if (call.Count() < 1) {
        CommandNoLogoffTime(call);
        return;
    }
    // A typed 21:30 is 2130.
    std::string time = call.Arg(1);
    time.erase(std::remove(time.begin(), time.end(), ':'), time.end());
    if (NetworkManager() != nullptr)
        NetworkManager()->SetLogoffTime(time);
    ShowInfoLine("Your logoff time is now set to: " + time);
}

void CommandShowName(CommandCall& call)
{
    if (call.Count() < 1) {
        ShowErrorLine("Must specify callsign.");
        return;
    }
    const std::string& callsign = call.Upper(1);
    std::string name;
    if (const PYMAircraft* aircraft = AircraftOf(callsign))
        name = aircraft->GetRealName();
    else if (const PYMController* controller = ControllerDB() != nullptr ? ControllerDB()->FindController(callsign) : nullptr)
        name = controller->GetRealName();
    ShowInfoLine(name.empty() ? "Name not found." : "Real name for " + callsign + ": " + name);
}

void CommandKill(CommandCall& call)
{
    const std::optional<std::string> callsign = CallsignArgument(call, "Not enough parameters.");
    if (callsign && NetworkManager() != nullptr)
        NetworkManager()->SendKill(*callsign, call.Count() == 1 ? std::string() : call.RemainderAfterFirst());
}

void CommandVer(CommandCall& call)
{
    const std::optional<std::string> callsign = CallsignArgument(call, "Must specify callsign.");
    // The network manager asks only for a supervisor: the line says so only
    // when the request went out.
    if (callsign && NetworkManager() != nullptr && NetworkManager()->SendVersionQuery(*callsign))
        ShowInfoLine("Version request sent to " + *callsign + ".");
}

void CommandPing(CommandCall& call)
{
    const std::optional<std::string> callsign = CallsignArgument(call, "Must specify callsign.");
    if (!callsign)
        return;
    if (NetworkManager() != nullptr)
        NetworkManager()->SendPing(*callsign);
    ShowInfoLine("Ping sent to " + *callsign + ".");
}

void CommandFrequencyQuery(CommandCall& call)
{
    if (call.Count() != 1) {
        ShowErrorLine("Must specify a single callsign.");
        return;
    }
    const std::string& callsign = call.Upper(1);
    if (!CheckTypedCallsign(callsign))
        return;
    if (NetworkManager() != nullptr)
        NetworkManager()->RequestFrequency(callsign);
    ShowInfoLine("Frequency request sent.");
}

void CommandFindAc(CommandCall& call)
{
    if (!CheckArgumentCount(call, 1, kAnyCount, kMustSpecifyCallsign) || NetworkManager() == nullptr)
        return;
    const std::string& callsign = call.Upper(1);
    if (!CheckTypedCallsign(callsign))
        return;
    // The information reply recentres the first scope on the sender.
    NetworkManager()->SetPendingInfoCallsign(callsign);
    NetworkManager()->RequestInfo(callsign);
    NetworkManager()->SendTextMessage("SERVER", "IP " + callsign);
    ShowInfoLine("Searching for callsign: " + callsign);
}

void CommandGhost(CommandCall& call)
{
    const std::optional<std::string> callsign = CallsignArgument(call, "Must specify callsign.");
    if (callsign && NetworkManager() != nullptr)
        NetworkManager()->SendGhost(*callsign);
}

}  // namespace commands
