#pragma once
// Stands in for the radar scope of a display until the scope exists: it keeps
// the view, layers, radar mode, camera and filter values of the display's
// record so that layouts, bookmarks, titles and menus work, and paints
// nothing but the background. The display reaches it as DisplayScope, so the
// real scope replaces it by changing that one alias.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "display/DisplaySettings.h"
#include "util/Geometry.h"
#include "util/MouseMessage.h"

class PYMDisplay;

// The mouse messages a display hands to its scope.
enum class ScopeMouse { Move, LeftDown, LeftUp, LeftDoubleClick, RightDown, RightDoubleClick, MiddleDown, Count };

class ScopeStandIn {
public:
    // Keeps the display pointer without owning it.
    ScopeStandIn(PYMDisplay* display, const DisplaySettings& settings);
    virtual ~ScopeStandIn() = default;

    PYMDisplay* GetDisplay() const { return m_display; }

    // Called with the display's GL context current. When resized, the viewport
    // size is taken again and the zoom kept inside its limits for it.
    void Paint(bool resized);
    void SetViewportSize(int width, int height);
    int GetViewportWidth() const { return m_viewportWidth; }
    int GetViewportHeight() const { return m_viewportHeight; }

    // The scene origin is the negated sector centre; with no sector it is 0.
    GeoPoint GetSceneOrigin() const { return m_sceneOrigin; }
    void ToSceneCoords(GeoPoint& point) const;
    void FromSceneCoords(GeoPoint& point) const;

    GeoPoint GetCenter() const { return m_center; }
    void SetCenter(GeoPoint center) { m_center = center; }
    GeoPoint GetRangeRingCenter() const { return m_ringCenter; }
    void SetRangeRingCenter(GeoPoint center) { m_ringCenter = center; }
    double GetZoom() const { return m_zoom; }
    // Kept inside the zoom limits of the current viewport width.
    void SetZoom(double zoom);
    void ZoomIn(bool ctrlStep);
    void ZoomOut(bool ctrlStep);

    int GetRadarMode() const { return m_radarMode; }
    void SetRadarMode(int mode) { m_radarMode = mode; }
    std::string GetSectorFilePath() const { return m_settings.sectorFile; }
    std::string GetSectorName() const { return {}; }

    uint32_t GetDisplayToggles() const { return m_toggles; }
    // Inverts the bit of a View-menu command; other commands change nothing.
    void ToggleLayer(int commandId);
    void RebuildDisplayLists(uint32_t mask) { (void)mask; }
    void SetBackgroundColor(const std::string& colorProfile, uint32_t color);

    bool AreFiltersActive() const { return m_filtersActive; }
    void ToggleFilters() { m_filtersActive = !m_filtersActive; }
    bool IsQuicklookOn() const { return m_quicklook; }
    void ToggleQuicklook() { m_quicklook = !m_quicklook; }

    GeoPoint GetCameraPosition() const { return m_camera; }
    int GetCameraAltitudeFeet() const { return m_settings.cameraAlt; }
    int GetTerrainAltitude() const { return m_settings.terrainAlt; }
    int GetAirspaceFloor() const { return m_settings.airspaceFloor; }
    int GetAirspaceCeiling() const { return m_settings.airspaceCeiling; }
    bool GetShowTargetsAboveCeiling() const { return m_settings.showTargetsAboveCeiling; }
    bool GetShowTagsAboveCeiling() const { return m_settings.showTagsAboveCeiling; }
    bool GetShowTargetsBelowFloor() const { return m_settings.showTargetsBelowFloor; }
    bool GetShowTagsBelowFloor() const { return m_settings.showTagsBelowFloor; }
    // The altitude filter in feet and its four rules; used from the next frame.
    void SetAirspaceFloor(int feet) { m_settings.airspaceFloor = feet; }
    void SetAirspaceCeiling(int feet) { m_settings.airspaceCeiling = feet; }
    void SetShowTargetsAboveCeiling(bool show) { m_settings.showTargetsAboveCeiling = show; }
    void SetShowTagsAboveCeiling(bool show) { m_settings.showTagsAboveCeiling = show; }
    void SetShowTargetsBelowFloor(bool show) { m_settings.showTargetsBelowFloor = show; }
    void SetShowTagsBelowFloor(bool show) { m_settings.showTagsBelowFloor = show; }
    const DisplaySettings& Settings() const { return m_settings; }

    // The mouse, with the names and arguments of the scope's handlers. Until
    // the scope acts on the mouse, each message is only counted and kept as
    // the last of its kind.
    void OnMouseMove(const MouseMessage& message) { Keep(ScopeMouse::Move, message); }
    void OnLButtonDown(const MouseMessage& message) { Keep(ScopeMouse::LeftDown, message); }
    void OnLButtonUp(const MouseMessage& message) { Keep(ScopeMouse::LeftUp, message); }
    void OnLButtonDblClk(const MouseMessage& message) { Keep(ScopeMouse::LeftDoubleClick, message); }
    void OnRButtonDown(const MouseMessage& message) { Keep(ScopeMouse::RightDown, message); }
    void OnRButtonDblClk(const MouseMessage& message) { Keep(ScopeMouse::RightDoubleClick, message); }
    // Whether a data block took the click; none exist yet.
    bool OnMButtonDown(const MouseMessage& message)
    {
        Keep(ScopeMouse::MiddleDown, message);
        return false;
    }
    int MouseCount(ScopeMouse kind) const { return m_mouse[static_cast<size_t>(kind)].count; }
    MouseMessage LastMouse(ScopeMouse kind) const { return m_mouse[static_cast<size_t>(kind)].last; }

private:
    struct MouseSeen {
        int count = 0;
        MouseMessage last;
    };
    void Keep(ScopeMouse kind, const MouseMessage& message)
    {
        MouseSeen& seen = m_mouse[static_cast<size_t>(kind)];
        ++seen.count;
        seen.last = message;
    }

    PYMDisplay* m_display;
    DisplaySettings m_settings;
    GeoPoint m_sceneOrigin;
    GeoPoint m_center;
    GeoPoint m_ringCenter;
    GeoPoint m_camera;
    double m_zoom = 0.0;
    int m_radarMode = 0;
    uint32_t m_toggles = 0;
    bool m_filtersActive = true;
    bool m_quicklook = false;
    int m_viewportWidth = 0;
    int m_viewportHeight = 1;
    std::array<MouseSeen, static_cast<size_t>(ScopeMouse::Count)> m_mouse{};
};

using DisplayScope = ScopeStandIn;
