// The scope's tool operations that typed commands, clicks and other windows
// call: anchors, separation links, the closest approach, routes, markers,
// the ruler reading and the target manager's data-block switches.
#include "model/PYMAircraftDB.h"
#include "platform/Clock.h"
#include "scope/PYMDisplayScope.h"
#include "scope/targets/PYMTargetManager.h"
#include "util/DisplayServices.h"
#include "util/Text.h"

namespace {

// How long a plotted route, a found point and a location marker stay, counted from the latest call
// that set them.
constexpr int64_t kToolSeconds = 5;
constexpr int64_t kClosestApproachSeconds = 7;

// Without an aircraft database no aircraft exists, so AddSeparationLink then refuses every pair of
// different callsigns.
bool AircraftExists(const std::string& callsign)
{
    return gAircraftDB != nullptr && gAircraftDB->FindAircraft(callsign) != nullptr;
}

}  // namespace

// An anchor already held for the callsign is replaced, so each aircraft has at most one.
void PYMDisplayScope::SetAnchor(const ScopeAnchor& anchor)
{
    anchors[anchor.callsign] = anchor;
    targetManager->ShowFullDataBlock(anchor.callsign);
}

// An empty callsign removes all anchors; one without an anchor changes nothing.
void PYMDisplayScope::RemoveAnchor(const std::string& callsign)
{
    if (callsign.empty())
        anchors.clear();
    else
        anchors.erase(callsign);
}

// The caller gets a copy, and its anchor is left untouched when the result is false.
bool PYMDisplayScope::GetAnchor(const std::string& callsign, ScopeAnchor& anchor) const
{
    auto found = anchors.find(callsign);
    if (found == anchors.end())
        return false;
    anchor = found->second;
    return true;
}

// False means only that an aircraft is missing. The same callsign twice returns true although no
// link changed, since its error has already been shown here. That case is tested before existence,
// so an unknown callsign given twice also gets this error.
bool PYMDisplayScope::AddSeparationLink(const std::string& cs1, const std::string& cs2)
{
    bool exist = AircraftExists(cs1) && AircraftExists(cs2);
    switch (ToggleSeparationLink(separationLinks, cs1, cs2, exist)) {
    case SeparationLinkChange::SameAircraft:
        Display().ShowError("Must select two different aircraft.");
        return true;
    case SeparationLinkChange::AircraftMissing: return false;
    case SeparationLinkChange::Removed:
    case SeparationLinkChange::Added: break;
    }
    return true;
}

void PYMDisplayScope::RemoveSeparationLinks(const std::string& callsign)
{
    RemoveSeparationLinksOf(separationLinks, callsign);
}

void PYMDisplayScope::ClearSeparationLinks()
{
    separationLinks.clear();
}

// Only records the pair and when it expires; the approach itself is not computed here. A new pair
// replaces the old one and starts the time again, while a refused call leaves the earlier pair
// running.
void PYMDisplayScope::ShowClosestApproach(const std::string& cs1, const std::string& cs2)
{
    if (cs1.empty() || cs2.empty())
        return;
    if (cs1 == cs2) {
        Display().ShowError("You must select two different aircraft.");
        return;
    }
    closestApproachCallsign1 = cs1;
    closestApproachCallsign2 = cs2;
    closestApproachExpiry = WallSeconds() + kClosestApproachSeconds;
}

void PYMDisplayScope::ShowFiledRoute(const std::string& callsign, bool showPoints)
{
    if (callsign.empty() || gAircraftDB == nullptr)
        return;
    FlightPlan plan = gAircraftDB->GetFlightPlan(callsign);
    if (plan.route.empty()) {
        Display().ShowError("No route for selected aircraft.");
        return;
    }
    std::string route = ToUpper(plan.route);
    // One leading plus sign is dropped so that it does not stick to the first word and spoil its
    // lookup.
    if (!route.empty() && route[0] == '+')
        route.erase(0, 1);
    // The end airports are put around the route so that they are looked up like its other words.
    // Departure AAA, route "+bbb.ccc" and destination DDD give "AAA BBB.CCC DDD", which PlotRoute
    // splits at blanks and dots.
    PlotRoute(plan.departure + " " + route + " " + plan.destination, showPoints);
}

// Words that name no known point are skipped without an error. Text in which nothing is found
// still clears the previous route, while empty text leaves it in place.
void PYMDisplayScope::PlotRoute(const std::string& text, bool showPoints)
{
    if (text.empty())
        return;
    std::vector<std::string> words;
    SplitByChars(text, words, 0, " .");
    routePoints.clear();
    for (const std::string& word : words) {
        GeoPoint point;
        int kind = 0;
        if (word.empty() || !FindNamedPoint(word, point, kind))
            continue;
        // Points are kept in the order of the words, and a name that occurs twice is added twice.
        routePoints.push_back(point);
        if (showPoints)
            ToggleShownItems(word, kind, true);
    }
    routeExpiry = WallSeconds() + kToolSeconds;
}

// A failed lookup leaves an earlier mark and its expiry as they were.
void PYMDisplayScope::MarkNamedPoint(const std::string& name)
{
    GeoPoint point;
    int kind = 0;
    if (!FindNamedPoint(name, point, kind)) {
        Display().ShowError("Fix, airport or navaid not found.");
        return;
    }
    findMarkPoint = point;
    findMarkExpiry = WallSeconds() + kToolSeconds;
}

// The point must be in scene coordinates, as it is kept and then shifted by MoveHeldPositions when
// a sector with another origin is loaded.
void PYMDisplayScope::ShowLocationMarker(const std::string& label, GeoPoint scene, int radiusNm)
{
    locationMarkerLabel = label;
    locationMarkerPoint = scene;
    locationMarkerRadius = radiusNm;
    locationMarkerExpiry = WallSeconds() + kToolSeconds;
}

// Returns what SetRulerData stored last; nothing is measured here.
void PYMDisplayScope::GetRulerData(int& heading, double& distance) const
{
    heading = rulerHeading;
    distance = rulerDistance;
}

void PYMDisplayScope::SetRulerData(int heading, double distance)
{
    rulerHeading = heading;
    rulerDistance = distance;
}

// This and the calls below only pass on to the target manager without checking the pointer, so it
// must exist before any of them is used.
void PYMDisplayScope::ShowFullDataBlock(const std::string& callsign)
{
    targetManager->ShowFullDataBlock(callsign);
}

void PYMDisplayScope::ToggleFullDataBlock(const std::string& callsign)
{
    targetManager->ToggleFullDataBlock(callsign);
}

void PYMDisplayScope::Declutter()
{
    targetManager->Declutter();
}

bool PYMDisplayScope::ToggleSeparationRings()
{
    return targetManager->ToggleSeparationRings();
}
