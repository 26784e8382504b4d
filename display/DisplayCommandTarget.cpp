/*
 * Carries out the scope side of dot commands by forwarding each call to the scope of one display
 * window. A command first asks GetScope(), which returns this same object under its private scope
 * interface, or nullptr when the display has no scope. Every call made through that pointer then
 * looks the scope up again in Scope(), so nothing is cached between calls. Bearing and distance
 * readouts go to the display itself and need no scope.
 */
#include "display/DisplayCommandTarget.h"

#include <cassert>

#include "display/PYMDisplay.h"
#include "scope/PYMDisplayScope.h"
#include "scope/PYMStickyBuilder.h"

// The result says whether there is a scope now, so a command must test it before calling anything
// through it. The conversion to CommandScope works only inside this class because that base is
// private.
CommandScope* DisplayCommandTarget::GetScope()
{
    return m_display.GetScope() != nullptr ? this : nullptr;
}

// Bypasses Scope(), so it also works on a display for which GetScope() returns nullptr.
void DisplayCommandTarget::ShowBearingDistance(const std::string& from, const std::string& to)
{
    m_display.ShowBearingDistance(from, to);
}

// Every forward below depends on this lookup. The precondition is a display that has a scope,
// which callers establish by testing GetScope() first.
PYMDisplayScope& DisplayCommandTarget::Scope() const
{
    PYMDisplayScope* scope = m_display.GetScope();
    assert(scope != nullptr && "a scope command ran on a display without a scope");
    return *scope;
}

void DisplayCommandTarget::ShowFiledRoute(const std::string& callsign, bool showPoints)
{
    Scope().ShowFiledRoute(callsign, showPoints);
}

void DisplayCommandTarget::MarkNamedPoint(const std::string& name)
{
    Scope().MarkNamedPoint(name);
}

void DisplayCommandTarget::ShowLocationMarker(const std::string& label, GeoPoint position, int rangeNm)
{
    Scope().ShowLocationMarker(label, position, rangeNm);
}

void DisplayCommandTarget::SetRangeRingCenterByName(const std::string& name)
{
    Scope().SetRangeRingCenterByName(name);
}

void DisplayCommandTarget::CenterOnNamedPoint(const std::string& name)
{
    Scope().CenterOnNamedPoint(name);
}

// Both out parameters are handed on by reference, so whatever the scope writes reaches the command
// directly. Nothing is filled in here when the answer is false.
bool DisplayCommandTarget::FindNamedPoint(const std::string& name, GeoPoint& position, int& kind)
{
    return Scope().FindNamedPoint(name, position, kind);
}

GeoPoint DisplayCommandTarget::GetCenter()
{
    return Scope().GetCenter();
}

GeoPoint DisplayCommandTarget::GetSceneOrigin()
{
    return Scope().GetSceneOrigin();
}

void DisplayCommandTarget::ToggleShownItems(const std::string& names, int kind, bool addOnly)
{
    Scope().ToggleShownItems(names, kind, addOnly);
}

void DisplayCommandTarget::ClearShownItems(int kind)
{
    Scope().ClearShownItems(kind);
}

void DisplayCommandTarget::ToggleDiagram(const std::string& names)
{
    Scope().ToggleDiagram(names);
}

void DisplayCommandTarget::ClearDiagrams()
{
    Scope().ClearDiagrams();
}

void DisplayCommandTarget::SetVisibilityCenterByName(int index, const std::string& name)
{
    Scope().SetVisibilityCenterByName(index, name);
}

void DisplayCommandTarget::ClearVisibilityCenters(bool report)
{
    Scope().ClearVisibilityCenters(report);
}

void DisplayCommandTarget::ShowVisibilityCenters()
{
    Scope().ShowVisibilityCenters();
}

void DisplayCommandTarget::Declutter()
{
    Scope().Declutter();
}

void DisplayCommandTarget::ToggleSeparationRings()
{
    // The new state shows on the scope; the command says nothing.
    (void)Scope().ToggleSeparationRings();
}

void DisplayCommandTarget::ToggleFilters()
{
    Scope().ToggleFilters();
}

void DisplayCommandTarget::ToggleQuicklook()
{
    Scope().ToggleQuicklook();
}

void DisplayCommandTarget::ToggleFullDataBlock(const std::string& callsign)
{
    Scope().ToggleFullDataBlock(callsign);
}

void DisplayCommandTarget::SetAnchor(const std::string& callsign, const std::string& pointName, GeoPoint position)
{
    // Packs the three arguments into the one struct the scope takes; only these three fields are
    // set here.
    ScopeAnchor anchor;
    anchor.callsign = callsign;
    anchor.pointName = pointName;
    anchor.position = position;
    Scope().SetAnchor(anchor);
}

bool DisplayCommandTarget::AddSeparationLink(const std::string& callsign1, const std::string& callsign2)
{
    return Scope().AddSeparationLink(callsign1, callsign2);
}

void DisplayCommandTarget::ClearSeparationLinks()
{
    Scope().ClearSeparationLinks();
}

void DisplayCommandTarget::Set3DAltitude(int feet)
{
    Scope().Set3DAltitude(feet);
}

void DisplayCommandTarget::SetTerrainAltitude(int feet)
{
    Scope().SetTerrainAltitude(feet);
}

void DisplayCommandTarget::Set3DCenter(const std::string& name)
{
    Scope().Set3DCenter(name);
}

void DisplayCommandTarget::SetSpotView(const std::string& callsign, bool locked)
{
    // A locked spot view is the scope's orbiting camera.
    Scope().SetSpotView(callsign, /*orbit=*/locked);
}

void DisplayCommandTarget::ReloadSector()
{
    Scope().ReloadSector();
}

void DisplayCommandTarget::AddStickyNote(GeoPoint position, const std::string& text)
{
    // Notes go to the scope's sticky builder rather than through a call on the scope, so the
    // redraw is requested here as a separate step after the change. The false asks for a redraw
    // without a new layout.
    Scope().GetStickyBuilder()->AddNote(position, text);
    m_display.Render(false, 0);
}

void DisplayCommandTarget::RemoveAllStickyNotes()
{
    Scope().GetStickyBuilder()->RemoveAll();
    // Requested after the removal, so that the frame drawn no longer has the notes.
    m_display.Render(false, 0);
}
