// What a frame of the scope is drawn from, as a hash: the view, the layers
// and their content, the tools and what they follow, the notes and the
// targets. Whatever changes only through the user's own actions (shown
// items, commands, the mouse) also reaches the display through the frame
// inputs' count (util/FrameInputs.h); the rest, which changes by itself
// (time, reports, the network), is read here.
#include "model/PYMAircraft.h"
#include "model/PYMAircraftDB.h"
#include "platform/Clock.h"
#include "scope/PYMDisplayScope.h"
#include "scope/PYMStickyBuilder.h"
#include "scope/targets/PYMTargetManager.h"
#include "util/DebugFlags.h"
#include "util/FrameHash.h"
#include "util/Geometry.h"

namespace {

void AddPoint(FrameHash& hash, GeoPoint point)
{
    hash.Add(point.x);
    hash.Add(point.y);
}

// Where an aircraft that a tool follows is, and how it moves; a marker when
// it has gone.
void AddAircraft(FrameHash& hash, const std::string& callsign, GeoPoint origin)
{
    hash.Add(std::string_view(callsign));
    const PYMAircraft* aircraft = gAircraftDB != nullptr ? gAircraftDB->FindAircraft(callsign) : nullptr;
    if (aircraft == nullptr) {
        hash.Add(0u);
        return;
    }
    AddPoint(hash, aircraft->GetPosition(origin.x, origin.y));
    hash.Add(aircraft->GetGroundSpeed());
    hash.Add(aircraft->GetTrack());
    hash.Add(aircraft->GetAltitude());
    hash.Add(aircraft->GetHeading());
}

}  // namespace

void PYMDisplayScope::PrepareFrame(FrameHash& hash, FrameHash* targets)
{
    DropPreparedFrame();
    const bool threeD = radarMode == 6;
    if (threeD)
        StepCamera3D();
    hash.Add(radarMode);
    hash.Add(displayToggles);
    hash.Add(loadingSector);
    hash.Add(listContent);
    hash.Add(LongitudeScale());
    hash.Add(DebugFlags());
    AddPoint(hash, view.centre);
    hash.Add(view.zoom);
    hash.Add(view.magneticVariation);
    hash.Add(view.viewportWidth);
    hash.Add(view.viewportHeight);
    hash.Add(view.extentWidth);
    hash.Add(view.extentHeight);
    hash.Add(ToolColor());
    AddPoint(hash, rangeRingCentre);
    for (const GeoPoint& centre : visibilityCentres)
        AddPoint(hash, centre);
    // The mouse: its position readout, the ruler, a dragged note.
    hash.Add(mouseX);
    hash.Add(mouseY);
    AddPoint(hash, mouseScene);
    hash.Add(rulerActive);

    // Tools shown until a time: whether each is shown now.
    const int64_t now = WallSeconds();
    for (int64_t expiry : {routeExpiry, closestApproachExpiry, findMarkExpiry, visibilityOverlayExpiry,
                           locationMarkerExpiry})
        hash.Add(expiry != 0 && now <= expiry);
    if (visibilityOverlayExpiry != 0) {
        // The main scope's centres, which every display's overlay shows.
        for (int index = 0; index < 4; ++index)
            AddPoint(hash, GetVisibilityCenter(index));
    }
    // Tools that follow aircraft.
    for (const auto& [from, to] : separationLinks) {
        AddAircraft(hash, from, sceneOrigin);
        AddAircraft(hash, to, sceneOrigin);
    }
    for (const auto& [callsign, anchor] : anchors) {
        AddAircraft(hash, callsign, sceneOrigin);
        AddPoint(hash, anchor.position);
    }
    if (closestApproachExpiry != 0) {
        AddAircraft(hash, closestApproachCallsign1, sceneOrigin);
        AddAircraft(hash, closestApproachCallsign2, sceneOrigin);
    }

    if (threeD) {
        for (double value : camera.ViewMatrix())
            hash.Add(value);
        hash.Add(viewFactor3D);
        hash.Add(terrainAltitude);
    } else {
        stickyBuilder->PrepareFrame(hash);
    }
    if ((DebugFlags() & kDebugHideTargets) == 0)
        targetManager->PrepareFrame(targets != nullptr ? *targets : hash);
    framePrepared = true;
}

const TileMask* PYMDisplayScope::PreparedTargetChange() const
{
    if (!framePrepared || radarMode == 6 || (DebugFlags() & kDebugHideTargets) != 0)
        return nullptr;
    return targetManager->PreparedChange();
}

void PYMDisplayScope::DropPreparedFrame()
{
    framePrepared = false;
    if (targetManager != nullptr)
        targetManager->DropPreparedFrame();
}
