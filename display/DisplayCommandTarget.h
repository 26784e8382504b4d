#pragma once
// The dot commands' view of one display window (display/commands takes no
// window): the display's scope under the names the commands call, and the
// display's own readouts. Each display owns one; the commands reach it
// through the command runner (ProgramCommandRunner.h).

#include "display/commands/CommandTarget.h"

class PYMDisplay;
class PYMDisplayScope;

class DisplayCommandTarget final : public CommandTarget, private CommandScope {
public:
    // Borrows the display, which owns this object.
    explicit DisplayCommandTarget(PYMDisplay& display) : m_display(display) {}

    // CommandTarget
    // This object as the scope while the display has one.
    CommandScope* GetScope() override;
    void ShowBearingDistance(const std::string& from, const std::string& to) override;

private:
    // CommandScope: each call goes to the display's scope, which exists
    // whenever GetScope() handed this object out.
    void ShowFiledRoute(const std::string& callsign, bool showPoints) override;
    void MarkNamedPoint(const std::string& name) override;
    void ShowLocationMarker(const std::string& label, GeoPoint position, int rangeNm) override;
    void SetRangeRingCenterByName(const std::string& name) override;
    void CenterOnNamedPoint(const std::string& name) override;
    bool FindNamedPoint(const std::string& name, GeoPoint& position, int& kind) override;
    GeoPoint GetCenter() override;
    GeoPoint GetSceneOrigin() override;
    void ToggleShownItems(const std::string& names, int kind, bool addOnly) override;
    void ClearShownItems(int kind) override;
    void ToggleDiagram(const std::string& names) override;
    void ClearDiagrams() override;
    void SetVisibilityCenterByName(int index, const std::string& name) override;
    void ClearVisibilityCenters(bool report) override;
    void ShowVisibilityCenters() override;
    void Declutter() override;
    void ToggleSeparationRings() override;
    void ToggleFilters() override;
    void ToggleQuicklook() override;
    void ToggleFullDataBlock(const std::string& callsign) override;
    void SetAnchor(const std::string& callsign, const std::string& pointName, GeoPoint position) override;
    bool AddSeparationLink(const std::string& callsign1, const std::string& callsign2) override;
    void ClearSeparationLinks() override;
    void Set3DAltitude(int feet) override;
    void SetTerrainAltitude(int feet) override;
    void Set3DCenter(const std::string& name) override;
    void SetSpotView(const std::string& callsign, bool locked) override;
    void ReloadSector() override;
    void AddStickyNote(GeoPoint position, const std::string& text) override;
    void RemoveAllStickyNotes() override;

    PYMDisplayScope& Scope() const;

    PYMDisplay& m_display;
};
