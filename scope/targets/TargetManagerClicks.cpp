// Clicks on targets and tags: a left click selects the aircraft and completes
// a typed command with it, or starts dragging a tag; a right click opens the
// aircraft's context menu; a middle click flips the extended data block.
// Symbols are tested before any tag, each in callsign order. What the last
// frame did not draw takes no click.
#include "model/PYMAircraft.h"
#include "model/PYMAircraftDB.h"
#include "scope/PYMDisplayScope.h"
#include "scope/targets/PYMTargetManager.h"
#include "scope/targets/TargetRecordRules.h"
#include "scope/targets/TargetBuildContext.h"
#include "settings/PYMProfile.h"
#include "util/Text.h"
#include "util/ToolServices.h"

namespace {

// A target's box around its pixel.
bool InTargetBox(WindowPoint target, int x, int y)
{
    // Both ends are included and y runs up: a target at (100, 200) takes x 98 to 107 and y 194 to
    // 205.
    return target.x - 2 <= x && x <= target.x + 7 && target.y - 6 <= y && y <= target.y + 5;
}

std::string MyCallsign()
{
    return gProfile != nullptr ? gProfile->GetString("Callsign") : std::string();
}

}  // namespace

PYMTargetManager::ClickPoint PYMTargetManager::ToPixelSpace(const MouseMessage& mouse) const
{
    // The mouse counts y from the top, while tag boxes and targets are tested with y up: in a view
    // 600 high, mouse y 10 becomes 590.
    return {mouse.x, scope->GetViewportSize().height - mouse.y};
}

bool PYMTargetManager::RealisticTagsForClicks(bool exceptions, const MouseMessage& mouse) const
{
    bool seeAll = display != nullptr && display->IsSeeAll();
    // A false result makes every aircraft clickable by the realistic rule, so Shift or the typed
    // command lifts it; only the left button asks for these exceptions.
    if (exceptions && mouse.Has(MouseFlags::Shift))
        return false;
    if (exceptions && display != nullptr && display->MainCommandLineText() == ".contactme ")
        return false;
    ProfileTargetSettings source(display != nullptr ? display->GetColorProfileName() : std::string("Default"));
    TargetSettings settings(source);
    return UsesRealisticTags(seeAll, scope->GetRadarMode(), settings);
}

bool PYMTargetManager::IsUnclickable(const std::string& callsign, bool realisticTags) const
{
    // The database is used unchecked from here on; the button handlers that lead here return early
    // when there is none.
    if (!realisticTags)
        return false;
    const PYMAircraft* aircraft = gAircraftDB->FindAircraft(callsign);
    if (aircraft == nullptr)
        return true;
    int16_t assigned = gAircraftDB->GetAssignedSquawk(callsign);
    // An assigned code of 0 never matches, even when the aircraft's own code is 0 too.
    bool codeMatches = aircraft->GetSquawk() == assigned && assigned != 0;
    return aircraft->GetTransponderMode() == 'S' || !codeMatches;
}

bool PYMTargetManager::IsSkippedForClicks(const std::string& callsign) const
{
    // What the last frame did not draw (hidden by a filter, below the radar
    // floor, new since then) cannot have been aimed at.
    if (!WasDrawn(callsign))
        return true;
    // Seeing all lifts only the radar floor rule; an aircraft the last frame did not draw has
    // already been skipped.
    if (display != nullptr && display->IsSeeAll())
        return false;
    return gAircraftDB->IsBelowRadarFloor(callsign) && gAircraftDB->GetOwner(callsign) != MyCallsign();
}

std::optional<std::string> PYMTargetManager::HitTarget(ClickPoint point, bool realisticTags) const
{
    GeoPoint origin = scope->GetSceneOrigin();
    for (auto it = gAircraftDB->Begin(); !gAircraftDB->IsEnd(it); ++it) {
        const std::string& callsign = it->first;
        if (IsSkippedForClicks(callsign))
            continue;
        GeoPoint position = it->second->GetPosition(origin.x, origin.y);
        if (!InTargetBox(scope->WorldToWindow(position.x, position.y), point.x, point.y))
            continue;
        // The search goes on past an unclickable aircraft, so one whose box overlaps it can still
        // take the click.
        if (IsUnclickable(callsign, realisticTags))
            continue;
        return callsign;
    }
    return std::nullopt;
}

std::optional<std::string> PYMTargetManager::HitTag(ClickPoint point, bool realisticTags, bool skipUnclickable) const
{
    for (const auto& [callsign, state] : states) {
        if (!state.tagRect.Contains(point.x, point.y))
            continue;
        // A tag's state may name an aircraft the database does not hold. OnLButtonDown uses the
        // aircraft it looks up without a null test and relies on this check.
        if (!gAircraftDB->AircraftExists(callsign) || IsSkippedForClicks(callsign))
            continue;
        if (skipUnclickable && IsUnclickable(callsign, realisticTags))
            continue;
        return callsign;
    }
    return std::nullopt;
}

bool PYMTargetManager::OnLButtonDown(const MouseMessage& mouse)
{
    if (scope->GetRadarMode() == 6 || gAircraftDB == nullptr)
        return false;
    bool realisticTags = RealisticTagsForClicks(/*exceptions=*/true, mouse);
    ClickPoint point = ToPixelSpace(mouse);
    if (std::optional<std::string> callsign = HitTarget(point, realisticTags)) {
        std::string line = display != nullptr ? ToUpper(display->MainCommandLineText()) : std::string();
        // With ".QP " typed, a click on a full data block only completes the command.
        bool quickLook = HasFullDataBlock(*callsign) && line == ".QP ";
        if (display != nullptr) {
            // Shift or quick look keeps the current selection, but the display is still told of
            // the click, so a typed command can complete.
            if (!mouse.Has(MouseFlags::Shift) && !quickLook)
                display->SetASELCallsign(*callsign);
            display->OnAircraftClicked(*callsign);
        }
        return true;
    }
    // Unclickable aircraft are let through here: their tags can still be dragged, though they are
    // not shown in the aircraft list below.
    std::optional<std::string> callsign = HitTag(point, realisticTags, /*skipUnclickable=*/false);
    if (!callsign)
        return false;
    const PYMAircraft* aircraft = gAircraftDB->FindAircraft(*callsign);
    GeoPoint origin = scope->GetSceneOrigin();
    GeoPoint position = aircraft->GetPosition(origin.x, origin.y);
    // The top-down position matches the mouse's own coordinates; the flipped point used for hit
    // tests would give a wrong distance.
    WindowPoint target = scope->WorldToWindowTopDown(position.x, position.y);
    double distance = ScaledDistance(target.x, target.y, mouse.x, mouse.y, 1.0);
    draggedTag = *callsign;
    // Keeps how far the grab lies beyond the leader's length: at distance 50.7 with a length of 30
    // it is 20, the fraction dropped. It is negative for a grab nearer than that length.
    dragOffset = static_cast<int16_t>(distance - GetLeaderLength(*callsign));
    if (!IsUnclickable(*callsign, realisticTags))
        Tools().ShowFlightInAircraftList(*callsign);
    return true;
}

bool PYMTargetManager::OnRButtonDown(const MouseMessage& mouse)
{
    if (scope->GetRadarMode() == 6 || gAircraftDB == nullptr)
        return false;
    bool realisticTags = RealisticTagsForClicks(/*exceptions=*/false, mouse);
    ClickPoint point = ToPixelSpace(mouse);
    std::optional<std::string> callsign = HitTarget(point, realisticTags);
    // Tags are tried only when no symbol was hit, and here unclickable ones are passed over, so
    // they open no menu.
    if (!callsign)
        callsign = HitTag(point, realisticTags, /*skipUnclickable=*/true);
    if (!callsign)
        return false;
    if (display != nullptr)
        display->ArmAircraftMenu(mouse.x, mouse.y, *callsign);
    // The click counts as taken even without a display to open the menu.
    return true;
}

bool PYMTargetManager::OnMButtonDown(const MouseMessage& mouse)
{
    if (scope->GetRadarMode() == 6)
        return false;
    ClickPoint point = ToPixelSpace(mouse);
    for (auto& [callsign, state] : states) {
        // Neither the realistic rule nor the radar floor applies here, only whether the tag was
        // drawn. The first match ends the search, so of overlapping tags just one flips.
        if (state.drawn && state.tagRect.Contains(point.x, point.y)) {
            state.extendedDataBlock = !state.extendedDataBlock;
            return true;
        }
    }
    return false;
}
