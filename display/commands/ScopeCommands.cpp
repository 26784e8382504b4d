// Scope and view commands: what the display that runs them shows. Almost
// every one calls one operation of this display's scope, which shows its
// own messages; a few act on every display through the display manager.
#include <algorithm>

#include "display/commands/CommandTable.h"
#include "model/PYMController.h"
#include "model/PYMControllerDB.h"
#include "settings/PYMProfile.h"
#include "util/Text.h"

namespace commands {

namespace {

// The kinds of individually shown items, in the order of the ".f" and ".no" words.
enum ShownKind { kFixes = 0, kVors = 1, kNdbs = 2, kAirports = 3, kCenterlines = 4, kAirways = 5 };

// Both limits are inclusive: 5 and 600 are accepted, 4 and 601 refused. The error text in
// CommandVisRange spells the numbers out, so a change here needs one there too.
constexpr int kLowestVisRange = 5;
constexpr int kHighestVisRange = 600;

// Shared body of the commands that switch single items on and off. The whole remainder is passed
// on, so one command can name several items separated by blanks.
void ToggleShown(CommandCall& call, int kind)
{
    CommandScope* scope = call.Scope();
    // The count is tested before the scope, so a missing name is reported even on a display that
    // has no scope.
    if (!CheckArgumentCount(call, 1, kAnyCount, kNotEnoughParameters) || scope == nullptr)
        return;
    scope->ToggleShownItems(call.remainder, kind, /*addOnly=*/false);
}

// Takes no argument and clears one kind only; items of the other kinds stay shown.
void ClearShown(CommandCall& call, int kind)
{
    if (CommandScope* scope = call.Scope())
        scope->ClearShownItems(kind);
}

// The index counts from 0 while the command words count from 1, so CommandVis3 passes 2. Only the
// first name is used.
void SetOneVisibilityCenter(CommandCall& call, int index)
{
    if (!CheckArgumentCount(call, 1, kAnyCount, kMustSpecifyFix))
        return;
    if (CommandScope* scope = call.Scope())
        scope->SetVisibilityCenterByName(index, call.Upper(1));
}

// The name argument of a named-point command, upper-cased; empty when missing.
std::string NameArgument(CommandCall& call)
{
    // The callers in this file check the count first, so they do not pass on the empty string.
    // That matters for the range rings, where an empty name means off.
    return call.Count() >= 1 ? call.Upper(1) : std::string();
}

// Without a callsign the camera is released, and the locked argument plays no part.
void SetSpotView(CommandCall& call, bool locked)
{
    CommandScope* scope = call.Scope();
    if (scope == nullptr)
        return;
    if (call.Count() >= 1)
        scope->SetSpotView(call.Upper(1), locked);
    else
        scope->SetSpotView("", false);
}

// The member pointer selects which height of the 3D camera is set, so both altitude commands share
// one check and one error line.
void SetCameraFeet(CommandCall& call, void (CommandScope::*set)(int))
{
    // Exactly one word is required: a second one is refused rather than silently dropped.
    if (call.Count() != 1) {
        ShowErrorLine("Must specify an altitude in feet.");
        return;
    }
    if (CommandScope* scope = call.Scope())
        (scope->*set)(ReadNumber(call.Arg(1)));
}

}  // namespace

// Shows the route without its points; CommandQr is the same call with them. Target resolves the
// argument to an aircraft, where Upper would only change its case.
void CommandQu(CommandCall& call)
{
    CommandScope* scope = call.Scope();
    if (CheckArgumentCount(call, 1, kAnyCount, kMustSpecifyCallsign) && scope != nullptr)
        scope->ShowFiledRoute(call.Target(1), /*showPoints=*/false);
}

void CommandQr(CommandCall& call)
{
    CommandScope* scope = call.Scope();
    if (CheckArgumentCount(call, 1, kAnyCount, kMustSpecifyCallsign) && scope != nullptr)
        scope->ShowFiledRoute(call.Target(1), /*showPoints=*/true);
}

void CommandRings(CommandCall& call)
{
    CommandScope* scope = call.Scope();
    // The count check keeps a bare command from reaching the scope with an empty name, which would
    // turn the rings off. CommandNoRings passes that empty name on purpose.
    if (CheckArgumentCount(call, 1, kAnyCount, kMustSpecifyFix) && scope != nullptr)
        scope->SetRangeRingCenterByName(NameArgument(call));
}

void CommandNoRings(CommandCall& call)
{
    if (CommandScope* scope = call.Scope())
        scope->SetRangeRingCenterByName("");
}

void CommandShowFixes(CommandCall& call) { ToggleShown(call, kFixes); }
void CommandShowVors(CommandCall& call) { ToggleShown(call, kVors); }
void CommandShowNdbs(CommandCall& call) { ToggleShown(call, kNdbs); }
void CommandShowAirports(CommandCall& call) { ToggleShown(call, kAirports); }
void CommandShowCenterlines(CommandCall& call) { ToggleShown(call, kCenterlines); }
void CommandShowAirways(CommandCall& call) { ToggleShown(call, kAirways); }

// Diagrams have no kind number and go through their own scope operation, so ToggleShown cannot
// serve them.
void CommandShowDiagrams(CommandCall& call)
{
    CommandScope* scope = call.Scope();
    if (CheckArgumentCount(call, 1, kAnyCount, kNotEnoughParameters) && scope != nullptr)
        scope->ToggleDiagram(call.remainder);
}

void CommandNoFixes(CommandCall& call) { ClearShown(call, kFixes); }
void CommandNoVors(CommandCall& call) { ClearShown(call, kVors); }
void CommandNoNdbs(CommandCall& call) { ClearShown(call, kNdbs); }
void CommandNoAirports(CommandCall& call) { ClearShown(call, kAirports); }
void CommandNoCenterlines(CommandCall& call) { ClearShown(call, kCenterlines); }
void CommandNoAirways(CommandCall& call) { ClearShown(call, kAirways); }

void CommandNoDiagrams(CommandCall& call)
{
    if (CommandScope* scope = call.Scope())
        scope->ClearDiagrams();
}

void CommandCenter(CommandCall& call)
{
    CommandScope* scope = call.Scope();
    if (CheckArgumentCount(call, 1, kAnyCount, kMustSpecifyFix) && scope != nullptr)
        scope->CenterOnNamedPoint(NameArgument(call));
}

// Moves the view and the range rings to the same point, as CommandCenter followed by CommandRings
// would.
void CommandCenter2(CommandCall& call)
{
    CommandScope* scope = call.Scope();
    if (!CheckArgumentCount(call, 1, kAnyCount, kMustSpecifyFix) || scope == nullptr)
        return;
    const std::string name = NameArgument(call);
    scope->CenterOnNamedPoint(name);
    scope->SetRangeRingCenterByName(name);
}

void CommandVis(CommandCall& call)
{
    if (!CheckArgumentCount(call, 1, kAnyCount, kMustSpecifyFix))
        return;
    CommandScope* scope = call.Scope();
    if (scope == nullptr)
        return;
    // Four centres; further names are ignored.
    const int count = std::min(call.Count(), 4);
    // Arguments count from 1 and centres from 0, hence k - 1. Three names set centres 0, 1 and 2
    // and leave centre 3 as it was.
    for (int k = 1; k <= count; ++k)
        scope->SetVisibilityCenterByName(k - 1, call.Upper(k));
}

void CommandVis1(CommandCall& call) { SetOneVisibilityCenter(call, 0); }
void CommandVis2(CommandCall& call) { SetOneVisibilityCenter(call, 1); }
void CommandVis3(CommandCall& call) { SetOneVisibilityCenter(call, 2); }
void CommandVis4(CommandCall& call) { SetOneVisibilityCenter(call, 3); }

void CommandNoVis(CommandCall& call)
{
    if (CommandScope* scope = call.Scope())
        scope->ClearVisibilityCenters(/*report=*/true);
}

void CommandShowVis(CommandCall& call)
{
    if (CommandScope* scope = call.Scope())
        scope->ShowVisibilityCenters();
}

void CommandVisRange(CommandCall& call)
{
    if (call.Count() < 1) {
        ShowErrorLine("Must specify range in nautical miles.");
        return;
    }
    const int range = ReadNumber(call.Arg(1));
    // Tested before anything is stored, so a refused value leaves the profile and its modified
    // mark untouched.
    if (range < kLowestVisRange || range > kHighestVisRange) {
        ShowErrorLine("Invalid range. Must be between 5 and 600.");
        return;
    }
    if (gProfile != nullptr) {
        gProfile->SetInt("VisRange", range);
        // Marks the profile as changed so that saving it includes the new range.
        gProfile->SetModified(true);
    }
    ShowInfoLine("Your visibility range is now " + FormatInt(range) + " NM.");
    // Comes last, so the profile already holds the new range when the scope shows the centres.
    if (CommandScope* scope = call.Scope())
        scope->ShowVisibilityCenters();
}

void CommandFind(CommandCall& call)
{
    CommandScope* scope = call.Scope();
    if (CheckArgumentCount(call, 1, kAnyCount, kMustSpecifyFix) && scope != nullptr)
        scope->MarkNamedPoint(NameArgument(call));
}

void CommandDeclutter(CommandCall& call)
{
    if (CommandScope* scope = call.Scope())
        scope->Declutter();
}

void CommandSepRings(CommandCall& call)
{
    if (CommandScope* scope = call.Scope())
        scope->ToggleSeparationRings();
}

void CommandFilters(CommandCall& call)
{
    if (CommandScope* scope = call.Scope())
        scope->ToggleFilters();
}

void CommandQuicklook(CommandCall& call)
{
    if (CommandScope* scope = call.Scope())
        scope->ToggleQuicklook();
}

// Goes to the display rather than its scope, so it needs no scope check. Words after the second
// are ignored.
void CommandRsb(CommandCall& call)
{
    if (call.Count() < 2) {
        ShowErrorLine("Specify two points or one point and select an aircraft.");
        return;
    }
    call.display.ShowBearingDistance(call.Upper(1), call.Upper(2));
}

// Acts through the display manager, so it is not limited to the display that ran the command.
void CommandSeeAll(CommandCall& call)
{
    call.host.ToggleSeeAll();
}

// One argument is an aircraft, whose anchor is removed on every display. Two arguments are a point
// and then an aircraft, and set an anchor on this display's scope only.
void CommandAn(CommandCall& call)
{
    if (call.Count() == 1) {
        call.host.RemoveAnchorAll(call.Target(1));
        return;
    }
    if (call.Count() != 2) {
        ShowErrorLine("Must specify a callsign or use <ASEL>.");
        return;
    }
    CommandScope* scope = call.Scope();
    if (scope == nullptr)
        return;
    const std::string& aircraft = call.Target(2);
    const std::string& name = call.Upper(1);
    GeoPoint position;
    int kind = 0;
    // The position is filled in only when the point is found, so the result must be checked before
    // SetAnchor uses it. The kind is required by the call but not used here.
    if (!scope->FindNamedPoint(name, position, kind)) {
        ShowErrorLine("Point not found.");
        return;
    }
    scope->SetAnchor(aircraft, name, position);
}

void CommandNoAnchors(CommandCall& call)
{
    // An empty callsign stands for every aircraft, so this clears the anchors on every display.
    call.host.RemoveAnchorAll("");
}

void CommandSet3DAlt(CommandCall& call)
{
    SetCameraFeet(call, &CommandScope::Set3DAltitude);
}

void CommandSetTerrainAlt(CommandCall& call)
{
    SetCameraFeet(call, &CommandScope::SetTerrainAltitude);
}

void CommandSet3DCenter(CommandCall& call)
{
    CommandScope* scope = call.Scope();
    if (CheckArgumentCount(call, 1, kAnyCount, kMustSpecifyFix) && scope != nullptr)
        scope->Set3DCenter(NameArgument(call));
}

void CommandShowLoc(CommandCall& call)
{
    if (call.Count() < 1) {
        ShowErrorLine("Must specify controller's callsign.");
        return;
    }
    const std::string& callsign = call.Upper(1);
    // With no controller database the lookup yields null and ends in the same error line as an
    // unknown callsign.
    const PYMController* controller = ControllerDB() != nullptr ? ControllerDB()->FindController(callsign) : nullptr;
    if (controller == nullptr) {
        ShowErrorLine("Controller not found.");
        return;
    }
    CommandScope* scope = call.Scope();
    if (scope == nullptr)
        return;
    // Scope positions are geographic plus the scene origin, so the origin is passed in; without it
    // the marker would be displaced by that amount.
    const GeoPoint origin = scope->GetSceneOrigin();
    scope->ShowLocationMarker(callsign, controller->GetPosition(origin.x, origin.y), controller->GetVisRange());
}

void CommandSpotView(CommandCall& call)
{
    SetSpotView(call, /*locked=*/true);
}

void CommandLockView(CommandCall& call)
{
    SetSpotView(call, /*locked=*/false);
}

void CommandReloadSector(CommandCall& call)
{
    if (CommandScope* scope = call.Scope())
        scope->ReloadSector();
}

void CommandSepLink(CommandCall& call)
{
    if (!CheckArgumentCount(call, 2, kAnyCount, kNotEnoughParameters))
        return;
    CommandScope* scope = call.Scope();
    if (scope == nullptr)
        return;
    const std::string& first = call.Upper(1);
    const std::string& second = call.Upper(2);
    // The result is false when an aircraft has no target. The callsigns go in reverse of the typed
    // order: for "A1 B2" the scope gets B2 first.
    if (!scope->AddSeparationLink(second, first))
        ShowErrorLine("Aircraft not found.");
}

void CommandNoSepLinks(CommandCall& call)
{
    if (CommandScope* scope = call.Scope())
        scope->ClearSeparationLinks();
}

void CommandSticky(CommandCall& call)
{
    if (!CheckArgumentCount(call, 1, kAnyCount, kNoTextEntered))
        return;
    // The note is placed at the current view centre, and its text comes from the remainder, so
    // case and inner blanks survive.
    if (CommandScope* scope = call.Scope())
        scope->AddStickyNote(scope->GetCenter(), call.remainder);
}

void CommandNoStickies(CommandCall& call)
{
    if (CommandScope* scope = call.Scope())
        scope->RemoveAllStickyNotes();
}

}  // namespace commands
