// Track, coordination and strip commands: tracks, handoffs, point-outs and
// quick-looks; cruise and temporary altitudes, beacon codes and voice types;
// scratchpads and route amendments; flight strips. The aircraft database
// keeps the control state, sends the coordination packets and reports its
// own errors ("Invalid control.", "Not your control.", ...).
#include <algorithm>

#include "display/commands/CommandTable.h"
#include "model/FlightPlan.h"
#include "model/ModelSettings.h"
#include "model/PYMAircraftDB.h"
#include "net/PYMNetworkManager.h"
#include "util/Text.h"

namespace commands {

namespace {

// Typed altitudes are in hundreds of feet; what a flight plan can carry.
constexpr int kHighestAltitudeHundreds = 999;

// A typed altitude in feet; 0, with the error line, when the text is no
// altitude (0, no number, or out of range).
int TypedAltitudeFeet(const std::string& text)
{
    // The range test also turns away 0 and negative numbers, so "0" and "1000" both end in the
    // error line.
    const int hundreds = ReadNumber(text);
    if (hundreds < 1 || hundreds > kHighestAltitudeHundreds) {
        ShowErrorLine("Invalid altitude. Must be between 1 and 999 hundreds of feet.");
        return 0;
    }
    // Typed 350 becomes 35000 feet. The smallest accepted result is 100, so callers can take 0 as
    // "refused, message already shown".
    return hundreds * 100;
}

// The length test is needed besides the digit test, which alone would accept an empty text. "0412"
// passes, "412" fails on length and "1280" on its 8.
bool IsOctalCode(const std::string& text)
{
    return text.size() == 4 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '7'; });
}

}  // namespace

// One argument quick-looks a controller or, if no sector ID matches, toggles a data block. Two
// arguments send a point-out, with the sector ID typed first and the aircraft second.
void CommandQp(CommandCall& call)
{
    if (!CheckArgumentCount(call, 1, 2, kMustSpecifyCallsign))
        return;
    if (call.Count() == 1) {
        // The sector lookup goes first, so text that fits both a sector ID and an aircraft is
        // taken as the controller.
        const std::string& argument = call.Upper(1);
        const std::string controller = ControllerBySectorId(argument);
        if (!controller.empty()) {
            if (Traffic() != nullptr)
                Traffic()->QuickLook(controller);
            // Leaves even when there is no aircraft database, so a sector ID never falls through
            // to the data block toggle.
            return;
        }
        if (CommandScope* scope = call.Scope())
            scope->ToggleFullDataBlock(call.Target(1));
        return;
    }
    const std::string& aircraft = call.Target(2);
    const std::string& sectorId = call.Upper(1);
    // Control, callsign and controller are checked in this order, and the first failure ends the
    // command; nothing is sent until the three have passed.
    if (!IsValidAtc()) {
        ShowErrorLine("Invalid control.");
        return;
    }
    if (!CheckTypedCallsign(aircraft))
        return;
    const std::string controller = ControllerBySectorId(sectorId);
    if (controller.empty()) {
        ShowErrorLine("Controller not found.");
        return;
    }
    NetworkManager()->SendPointOut(aircraft, controller);
    ShowInfoLine("Pointout sent: " + controller + "->" + aircraft);
}

void CommandQt(CommandCall& call)
{
    // The count is tested before the database, so a wrong count is handled the same way with or
    // without one. Words after the first are accepted and not used.
    if (!CheckArgumentCount(call, 1, kAnyCount, kMustSpecifyCallsign) || Traffic() == nullptr)
        return;
    Traffic()->StartTrack(call.Target(1));
}

// With one argument the track is dropped. With two, the first is either "/OK" or the sector ID to
// hand off to, and the aircraft comes second.
void CommandQx(CommandCall& call)
{
    if (!CheckArgumentCount(call, 1, 2, kMustSpecifyCallsign) || Traffic() == nullptr)
        return;
    if (call.Count() == 1) {
        Traffic()->DropTrack(call.Target(1), Me());
        return;
    }
    const std::string& aircraft = call.Target(2);
    const std::string& choice = call.Upper(1);
    // Tested before the sector lookup, so "/OK" is never taken for a sector ID; the upper-cased
    // argument lets "/ok" work too. This branch does not touch the aircraft database, it only
    // sends a query about the aircraft.
    if (choice == "/OK") {
        if (!CheckTypedCallsign(aircraft))
            return;
        if (NetworkManager() != nullptr)
            NetworkManager()->SendWhoHas(aircraft);
        ShowInfoLine("Attempting to force drop track on " + aircraft + ".");
        return;
    }
    const std::string controller = ControllerBySectorId(choice);
    if (controller.empty()) {
        ShowErrorLine("Controller not found.");
        return;
    }
    // The handoff takes the sector ID as looked up, while the information display takes the
    // controller it resolved to. The two strings are not interchangeable.
    Traffic()->InitiateHandoff(aircraft, choice);
    call.host.ShowControllerInfo(controller);
}

// Needs exactly two arguments, altitude first: 350 before the aircraft assigns 35000 feet.
void CommandQz(CommandCall& call)
{
    if (call.Count() != 2) {
        ShowErrorLine("Not enough parameters.");
        return;
    }
    const std::string& aircraft = call.Target(2);
    // Read before the database is tested, so a bad altitude is reported even when there is no
    // database to change.
    const int feet = TypedAltitudeFeet(call.Arg(1));
    if (feet == 0 || Traffic() == nullptr)
        return;
    Traffic()->AssignCruiseAltitude(aircraft, feet);
}

// The argument count picks the action: none hides the flight plan editor, one requests and opens a
// plan, two push a strip to the sector typed first.
void CommandSs(CommandCall& call)
{
    if (!CheckArgumentCount(call, 0, 2, ""))
        return;
    if (call.Count() == 0) {
        call.host.HideFlightPlanEditor();
        return;
    }
    if (call.Count() == 1) {
        const std::string& aircraft = call.Target(1);
        if (!CheckTypedCallsign(aircraft))
            return;
        // The host notes the aircraft before the request goes out. The editor then opens whether
        // or not there was a network manager to ask.
        call.host.SetLastFlightPlanRequest(aircraft);
        if (NetworkManager() != nullptr)
            NetworkManager()->RequestFlightPlan(aircraft);
        call.host.ShowFlightPlanEditor(aircraft);
        call.host.ActivateMainWindow();
        return;
    }
    const std::string& aircraft = call.Target(2);
    const std::string controller = ControllerBySectorId(call.Upper(1));
    if (controller.empty()) {
        ShowErrorLine("Controller not found.");
        return;
    }
    if (!IsValidAtc()) {
        ShowErrorLine("Not valid control.");
        return;
    }
    // The push must precede the optional delete, so that the strip is still there when it is
    // pushed. The delete result is not looked at, unlike in CommandDelStrip.
    call.host.PushStrip(aircraft, controller);
    if (SettingBool("DelPushedStrips"))
        call.host.DeleteStrip(aircraft);
    ShowInfoLine("Flight strip for " + aircraft + " pushed to " + controller + ".");
}

// With the aircraft alone the altitude passed is 0. A typed altitude cannot produce that value,
// because TypedAltitudeFeet refuses 0; 240 gives 24000.
void CommandQq(CommandCall& call)
{
    if (!CheckArgumentCount(call, 1, 2, kMustSpecifyCallsign) || Traffic() == nullptr)
        return;
    if (call.Count() == 1) {
        Traffic()->SetTemporaryAltitude(call.Target(1), Me(), 0);
        return;
    }
    const std::string& aircraft = call.Target(2);
    const int feet = TypedAltitudeFeet(call.Arg(1));
    if (feet == 0)
        return;
    Traffic()->SetTemporaryAltitude(aircraft, Me(), feet);
}

void CommandQb(CommandCall& call)
{
    if (!CheckArgumentCount(call, 1, 2, kMustSpecifyCallsign) || Traffic() == nullptr)
        return;
    // The aircraft is the last argument in both forms: position 1 when alone, position 2 after a
    // code or voice letter.
    const std::string& aircraft = call.Target(call.Count());
    // The control check comes first, so a refusal is reported once whatever was typed.
    if (!Traffic()->CheckControl(aircraft))
        return;
    if (call.Count() == 1) {
        // No typed code can collide with -1, since IsOctalCode admits digits only.
        Traffic()->SetBeaconCode(aircraft, Me(), -1);
        return;
    }
    // A reference, so lower-casing rewrites the argument held by the call itself; "V" and "v" then
    // match the same test.
    std::string& choice = call.Arg(1);
    choice = ToLower(choice);
    if (choice == "v" || choice == "r" || choice == "t") {
        // The enclosing test admits only three letters, so the last branch can only be "t".
        const int32_t type = choice == "v" ? VoiceTypeVoice : choice == "r" ? VoiceTypeReceiveOnly : VoiceTypeTextOnly;
        Traffic()->SetVoiceType(aircraft, Me(), type);
        return;
    }
    // A transponder code is four octal digits; anything else would be a code no aircraft can squawk.
    if (!IsOctalCode(choice)) {
        ShowErrorLine("Invalid code. Must be four digits from 0 to 7, or V, R or T for the voice type.");
        return;
    }
    // The largest code that passes is 7777, which fits in an int16_t, so the cast loses nothing.
    Traffic()->SetBeaconCode(aircraft, Me(), static_cast<int16_t>(ReadNumber(choice)));
}

// The text comes before the aircraft and is passed as typed, without the upper-casing used for
// sector IDs.
void CommandQs(CommandCall& call)
{
    if (!CheckArgumentCount(call, 1, kAnyCount, kMustSpecifyCallsign) || Traffic() == nullptr)
        return;
    if (call.Count() == 1) {
        Traffic()->SetScratchpad(call.Target(1), Me(), "", /*refreshEditor=*/true);
        return;
    }
    // Only two positions are read: further words after the aircraft are ignored.
    Traffic()->SetScratchpad(call.Target(2), Me(), call.Arg(1), /*refreshEditor=*/true);
}

void CommandSilence(CommandCall&)
{
    if (Traffic() != nullptr && Traffic()->IsAlertPending())
        Traffic()->SilenceAlert();
}

// Only the route can be amended here, and the aircraft is not typed: it is the one shown in the
// flight plan editor.
void CommandAm(CommandCall& call)
{
    if (call.Count() < 2) {
        ShowErrorLine("Not enough parameters.");
        return;
    }
    if (call.Upper(1) != "RTE") {
        ShowErrorLine("Amendment command not supported. Please use flight strip window.");
        return;
    }
    const std::string callsign = call.host.GetFlightPlanEditorCallsign();
    // A callsign alone is not enough. The editor must also be visible, or the route could go to a
    // plan the user is not looking at.
    if (callsign.empty() || !call.host.IsFlightPlanEditorVisible()) {
        ShowErrorLine("No flight plan selected.");
        return;
    }
    // The route follows the keyword and its blank.
    const std::string route = call.remainder.size() > 4 ? call.remainder.substr(4) : std::string();
    // For a remainder of "RTE DCT ABC" the first four characters are cut and "DCT ABC" is passed
    // on, blanks included.
    if (Traffic() != nullptr)
        Traffic()->AmendRoute(callsign, route);
}

// The controller is looked up to refuse an unknown sector before any track moves, and to show its
// information afterwards; the handoff itself uses the sector ID.
void CommandTransfer(CommandCall& call)
{
    if (!CheckArgumentCount(call, 1, 1, kNotEnoughParameters))
        return;
    const std::string& sectorId = call.Upper(1);
    const std::string controller = ControllerBySectorId(sectorId);
    if (controller.empty()) {
        ShowErrorLine("Controller not found.");
        return;
    }
    if (Traffic() != nullptr)
        Traffic()->HandoffAllTracks(sectorId);
    call.host.ShowControllerInfo(controller);
}

void CommandOwn(CommandCall& call)
{
    if (call.Count() != 1) {
        ShowErrorLine("Must specify a single callsign.");
        return;
    }
    const std::string& callsign = call.Upper(1);
    // A missing database is reported as a missing aircraft. Past this test, an empty owner means
    // an existing aircraft without a known owner.
    if (Traffic() == nullptr || !Traffic()->AircraftExists(callsign)) {
        ShowErrorLine("Aircraft not found.");
        return;
    }
    const std::string owner = Traffic()->GetOwner(callsign);
    if (owner.empty())
        ShowInfoLine(callsign + " is not owned by any known controller.");
    else
        ShowInfoLine(callsign + " is owned by " + owner + ".");
}

void CommandDeleteTarget(CommandCall& call)
{
    if (call.Count() < 1) {
        ShowErrorLine("Must specify aircraft callsign.");
        return;
    }
    const std::string& callsign = call.Upper(1);
    if (Traffic() == nullptr || !Traffic()->AircraftExists(callsign)) {
        // A stale entry without a target still goes, but nothing was deleted.
        if (Traffic() != nullptr)
            Traffic()->RemoveAircraft(callsign, /*keepIfMine=*/true);
        ShowErrorLine("Aircraft not found.");
        return;
    }
    // The removal reports nothing back here, so the outcome is found by asking again whether the
    // aircraft exists.
    Traffic()->RemoveAircraft(callsign, /*keepIfMine=*/true);
    // A target I track is kept.
    if (Traffic()->AircraftExists(callsign)) {
        ShowErrorLine("Target not deleted: it is tracked by you.");
        return;
    }
    ShowInfoLine("Target deleted.");
}

void CommandStrip(CommandCall& call)
{
    if (call.Count() < 1) {
        ShowErrorLine("Must specify callsign.");
        return;
    }
    call.host.AddStrip(call.Upper(1));
}

void CommandSep(CommandCall& call)
{
    if (call.Count() < 1) {
        ShowErrorLine("Must specify at least one separator label.");
        return;
    }
    // The whole remainder is passed rather than one argument, so a label may contain blanks.
    call.host.AddStripSeparator(call.remainder, 0);
}

void CommandNoStrips(CommandCall& call)
{
    call.host.ClearStrips();
}

// Silent on success; only a strip that was not found gives a message.
void CommandDelStrip(CommandCall& call)
{
    if (call.Count() != 1) {
        ShowErrorLine("Must specify a single callsign.");
        return;
    }
    // Passed as typed; the strip bay upper-cases it.
    if (!call.host.DeleteStrip(call.Arg(1)))
        ShowErrorLine("Flight strip not found for specified callsign.");
}

}  // namespace commands
