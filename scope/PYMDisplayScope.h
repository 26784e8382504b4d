#pragma once
// The radar scope of one display window: the sector in scene coordinates
// (geographic minus the sector centre), shared with the other displays that
// loaded the same file, as are the layers built from it; the 2D view with its
// projection and navigation, the geography of each layer, the tools drawn
// over the map, the target manager and sticky notes, and the 3D camera.
//
// The display owns the scope and reaches it for drawing (Paint), mouse
// events, menu toggles and typed commands; the model and the network reach
// the main display's scope through the display manager. User-interface
// thread only. The scope draws and compiles only while its display's GL
// context can be made current.
//
// The work is split by job: view, projection and navigation in
// PYMDisplayScope.cpp; the sector load, the lists and the shown items in
// ScopeSector.cpp; the Diagrams dialog's link in ScopeDiagrams.cpp; the
// frame in ScopeFrame.cpp; the tool operations in ScopeToolOps.cpp; the 3D
// view in 3d/: the camera's operations in ScopeCamera.cpp, the 3D scene and
// the camera step of each 3D frame in Scope3D.cpp. The numbers behind them
// are in ScopeView.h, SectorScene.h, ScopeTools.h and 3d/View3D.h; the
// lists' layout and GL step in GeographyLayout.h and GeographyLists.h; what
// the displays share in SceneSector.h and SharedGeography.h.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "scope/3d/Camera.h"
#include "scope/3d/View3D.h"
#include "scope/GeographyLayout.h"
#include "scope/GeographyLists.h"
#include "scope/MapImage.h"
#include "scope/PYMSectorData.h"
#include "scope/RasterTexts.h"
#include "scope/ScopeAnchor.h"
#include "scope/ScopeHost.h"
#include "scope/ScopeTools.h"
#include "scope/ScopeView.h"
#include "scope/SceneSector.h"
#include "scope/SectorScene.h"
#include "scope/ShownItems.h"
#include "scope/TextLayers.h"
#include "scope/targets/TargetChange.h"
#include "scope/targets/TargetStamps.h"
#include "settings/DisplaySettings.h"

class AircraftModelList;
class DiagramsDialog;
class FrameHash;
class PYMStickyBuilder;
class PYMTargetManager;
struct SharedGeographyLayer;

// The shown-item kinds: the named-point kinds plus centerlines and airways.
inline constexpr int kShownCenterlines = 4;
inline constexpr int kShownAirways = 5;


class PYMDisplayScope {
public:
    // Keeps the host without owning it (the display, which owns the scope).
    // Takes the view, layers, shown items, camera and filters of the record
    // and loads its sector file.
    PYMDisplayScope(ScopeHost* display, const DisplaySettings& settings);
    virtual ~PYMDisplayScope();
    PYMDisplayScope(const PYMDisplayScope&) = delete;
    PYMDisplayScope& operator=(const PYMDisplayScope&) = delete;

    // ---- Drawing (GL context current, the display swaps) ----

    // With resized the projection is set up again first; then one frame.
    void Paint(bool resized);
    // The prepared frame, of the targets only those items that touch the
    // tiles PreparedTargetChange told, and of the map only those tiles; it
    // returns them as rectangles, the only pixels the caller may show.
    std::vector<PixelRect> PaintTargetChange();
    // Reads the client size and sets the viewport and projection.
    void SetupProjection();
    // The GL part of SetupProjection, for the view as last laid out.
    void ApplyProjection();
    // The part of SetupProjection that takes no GL: the viewport size and the
    // view bounds the mouse transforms use.
    void RelayoutView();
    void DrawFrame();
    // The display's bitmap fonts with their images of whole texts; none
    // without a display.
    DisplayFonts GetFonts();
    // Deletes the scope's textures and lists (its GL context current); they
    // are made again when next drawn.
    void ReleaseGraphics();

    // ---- Coordinates ----

    void ToSceneCoords(GeoPoint& point) const;
    void FromSceneCoords(GeoPoint& point) const;
    GeoPoint GetSceneOrigin() const { return sceneOrigin; }
    WindowPoint WorldToWindow(double x, double y) const;
    WindowPoint WorldToWindowTopDown(double x, double y) const;
    GeoPoint WindowToScene(int x, int y) const;
    GeoPoint GetMouseScenePosition() const { return mouseScene; }
    WindowPoint GetMousePixel() const { return {mouseX, mouseY}; }
    ClientSize GetViewportSize() const { return {view.viewportWidth, view.viewportHeight}; }
    const ScopeView& GetView() const { return view; }

    // ---- View and navigation ----

    GeoPoint GetCenter() const { return view.centre; }
    void SetCenter(GeoPoint scene) { view.centre = scene; }
    void Recenter(GeoPoint scene);
    GeoPoint GetRangeRingCenter() const { return rangeRingCentre; }
    // Stores it and rebuilds the range-ring list.
    void SetRangeRingCenter(GeoPoint scene);
    double GetZoom() const { return view.zoom; }
    // Kept inside the zoom limits of the view's width.
    void SetZoom(double zoom);
    void ZoomIn(bool ctrlStep);
    void ZoomOut(bool ctrlStep);
    double GetMagneticVariation() const { return view.magneticVariation; }
    // "Fix, airport or navaid not found." when the name is unknown.
    void CenterOnNamedPoint(const std::string& name);
    // Empty name: rings off. Otherwise the rings move to the point and go on.
    void SetRangeRingCenterByName(const std::string& name);

    // ---- Mouse (the display passes its events on) ----

    void OnLButtonDown(const MouseMessage& mouse);
    void OnLButtonUp(const MouseMessage& mouse);
    void OnLButtonDblClk(const MouseMessage& mouse);
    bool OnMButtonDown(const MouseMessage& mouse);
    void OnRButtonDown(const MouseMessage& mouse);
    void OnRButtonDblClk(const MouseMessage& mouse);
    void OnMouseMove(const MouseMessage& mouse);

    // ---- Radar mode, layers and filters ----

    int GetRadarMode() const { return radarMode; }
    void SetRadarMode(int mode);
    uint32_t GetDisplayToggles() const { return displayToggles; }
    // Flips the layer bit of a View-menu command and rebuilds the list that
    // depends on it; the Diagrams command opens the Diagrams dialog. The
    // display's check marks are refreshed; nothing is redrawn.
    void ToggleLayer(int menuId);
    bool AreFiltersActive() const { return filtersActive; }
    void ToggleFilters();
    bool IsQuicklookOn() const { return quicklook; }
    void ToggleQuicklook();
    int GetAirspaceFloor() const { return airspaceFloor; }
    void SetAirspaceFloor(int feet) { airspaceFloor = feet; }
    int GetAirspaceCeiling() const { return airspaceCeiling; }
    void SetAirspaceCeiling(int feet) { airspaceCeiling = feet; }
    bool GetShowTargetsAboveCeiling() const { return showTargetsAboveCeiling; }
    bool GetShowTagsAboveCeiling() const { return showTagsAboveCeiling; }
    bool GetShowTargetsBelowFloor() const { return showTargetsBelowFloor; }
    bool GetShowTagsBelowFloor() const { return showTagsBelowFloor; }
    void SetShowTargetsAboveCeiling(bool show) { showTargetsAboveCeiling = show; }
    void SetShowTagsAboveCeiling(bool show) { showTagsAboveCeiling = show; }
    void SetShowTargetsBelowFloor(bool show) { showTargetsBelowFloor = show; }
    void SetShowTagsBelowFloor(bool show) { showTagsBelowFloor = show; }

    // ---- Geography lists and shown items ----

    // Rebuilds the lists whose layer bit is in the mask (0: all); the
    // diagram list on every call.
    void RebuildDisplayLists(uint32_t mask);
    // Upper-cases the names and splits them at blanks; each name is added to
    // the kind's list, or removed when it is there and addOnly is false.
    void ToggleShownItems(std::string text, int kind, bool addOnly);
    void ClearShownItems(int kind);
    // Names split at '|', each toggled in the shown SIDs and the shown STARs.
    void ToggleDiagram(std::string text);
    void ClearDiagrams();
    std::vector<std::string> GetShownSIDs() const { return shown[ShownList::SIDs]; }
    std::vector<std::string> GetShownSTARs() const { return shown[ShownList::STARs]; }
    std::vector<std::string> GetShownFixes() const { return shown[ShownList::Fixes]; }
    std::vector<std::string> GetShownVORs() const { return shown[ShownList::VORs]; }
    std::vector<std::string> GetShownNDBs() const { return shown[ShownList::NDBs]; }
    std::vector<std::string> GetShownAirports() const { return shown[ShownList::Airports]; }
    std::vector<std::string> GetShownCenterlines() const { return shown[ShownList::Centerlines]; }
    std::vector<std::string> GetShownAirways() const { return shown[ShownList::Airways]; }
    // Replaces a layer's geometry and texts with those of a layout made
    // elsewhere, until the next rebuild of the layer. The copy of the map is
    // not told, so a frame served from it still shows the map before.
    void SetLayerLayoutForTesting(GeographyLayer layer, GeographyLayout&& layout);
    // Opens the Diagrams dialog of this scope, or brings the open one forward.
    void OpenDiagramsDialog();
    void CloseDiagramsDialog();
    bool IsDiagramsDialogOpen() const { return diagramsDialog != nullptr; }

    // ---- Sector, named points and visibility centres ----

    // Parses the file; on success the scope takes the sector (and with
    // recentre the view moves to its centre). A file that does not parse
    // shows the parser's error in a message box and changes nothing. True
    // when the sector was taken.
    bool LoadSectorFile(const std::string& path, bool recentre);
    // Loads the same file again and says whether it worked.
    void ReloadSector();
    std::string GetSectorFilePath() const { return sectorFilePath; }
    std::string GetSectorName() const { return GetSectorData().name; }
    // In scene coordinates; an empty record before a sector is taken.
    const PYMSectorData& GetSectorData() const;
    // The sector record and the geometry of a layer, shared with the scopes
    // that show the same; null before they are made.
    std::shared_ptr<const SceneSector> GetSharedSector() const { return sector; }
    std::shared_ptr<const SharedGeographyLayer> GetSharedLayer(GeographyLayer layer) const
    {
        return sharedLayers[static_cast<size_t>(layer)];
    }
    // The named point in scene coordinates; the outputs change only when found.
    bool FindNamedPoint(std::string name, GeoPoint& scene, int& kind) const;
    // Geographic; on a secondary display the main display's centres.
    GeoPoint GetVisibilityCenter(int index) const;
    void SetVisibilityCenter(int index, GeoPoint geographic);
    // Sets the centre only when the name is found.
    void SetVisibilityCenterByName(int index, const std::string& name);
    void ClearVisibilityCenters(bool announce);

    // ---- Tools ----

    void SetAnchor(const ScopeAnchor& anchor);
    void RemoveAnchor(const std::string& callsign);
    bool GetAnchor(const std::string& callsign, ScopeAnchor& anchor) const;
    bool AddSeparationLink(const std::string& cs1, const std::string& cs2);
    void RemoveSeparationLinks(const std::string& callsign);
    void ClearSeparationLinks();
    const SeparationLinks& GetSeparationLinks() const { return separationLinks; }
    void ShowClosestApproach(const std::string& cs1, const std::string& cs2);
    void ShowFiledRoute(const std::string& callsign, bool showPoints);
    void PlotRoute(const std::string& text, bool showPoints);
    const std::vector<GeoPoint>& GetRoutePoints() const { return routePoints; }
    void MarkNamedPoint(const std::string& name);
    void ShowLocationMarker(const std::string& label, GeoPoint scene, int radiusNm);
    void ShowVisibilityCenters();
    void GetRulerData(int& heading, double& distance) const;
    void SetRulerData(int heading, double distance);
    bool IsRulerActive() const { return rulerActive; }
    void ShowFullDataBlock(const std::string& callsign);
    void ToggleFullDataBlock(const std::string& callsign);
    void Declutter();
    bool ToggleSeparationRings();

    // ---- 3D view ----

    // (camera x, - camera z): scene coordinates.
    GeoPoint GetCameraPosition() const;
    // The camera height in whole feet, rounded.
    int GetCameraAltitudeFeet() const;
    // The camera height; x and z stay.
    void Set3DAltitude(int feet);
    int GetTerrainAltitude() const { return terrainAltitude; }
    // Taken by the next frame.
    void SetTerrainAltitude(int feet) { terrainAltitude = feet; }
    // Moves the camera over a named point, keeping its height; "Fix, airport
    // or navaid not found." when the name is unknown.
    void Set3DCenter(const std::string& name);
    // Follows the aircraft (orbiting it with orbit); an empty callsign
    // releases the camera and puts it back where it was. A callsign the
    // aircraft database lacks is refused silently.
    void SetSpotView(const std::string& callsign, bool orbit);
    const SpotView& GetSpotView() const { return spot; }
    const std::string& GetSpotCallsign() const { return spot.callsign; }
    // A scene longitude in 3D space, compressed around the camera.
    double Map3DLongitude(double x) const;
    double Correct3DLongitude(double x) const { return Map3DLongitude(x); }
    double GetViewFactor3D() const { return viewFactor3D; }
    // The 3D view's projection × camera matrix as the frame sets it up.
    Matrix4 ViewProjection3D() const;
    const Camera& GetCamera() const { return camera; }
    // The aircraft model's display list in this display's context, compiled
    // at the first call of a 3D frame (the context current); 0 outside the
    // 3D view or without a context. The list goes when the view leaves mode 6.
    unsigned GetAircraftModelList();

    // ---- Owner access ----

    ScopeHost* GetDisplay() const { return display; }
    PYMStickyBuilder* GetStickyBuilder() const { return stickyBuilder.get(); }
    PYMTargetManager* GetTargetManager() const { return targetManager.get(); }
    // The stamps its targets are painted with, kept in the display's context
    // and released with the scope's other textures.
    TargetStamps& GetTargetStamps() { return targetStamps; }
    // The layers its targets' texts are painted in, the same.
    TextLayers& GetTargetTextLayers() { return targetTextLayers; }
    bool IsLoadingSector() const { return loadingSector; }
    int GetFrameCounter() const { return frameCounter; }
    // Whether the last Paint drew the whole map from the sector's geometry
    // (not from its copy, nor only the strips a move uncovered): the frames
    // after which the renderer frees a map's worth of binned primitives.
    bool DrewMapAnew() const { return mapDrawnAnew; }

    // ---- Frames that would show what is on screen (ScopeFrameKey.cpp) ----

    // Brings what moves by itself up to now (the spot camera, the sticky
    // notes), lays the targets out for the next Paint and adds everything the
    // frame would be drawn from to the hash: while the hash stays the same,
    // so do the pixels. Takes no GL. A prepared frame is painted or dropped
    // before another scope prepares one (the targets' list is shared).
    // With targets, what the targets are drawn from goes there instead.
    void PrepareFrame(FrameHash& hash, FrameHash* targets = nullptr);
    void DropPreparedFrame();
    // Where the prepared frame's targets differ from the frame last drawn,
    // while nothing else differs (the caller's hash tells that); null when
    // a whole frame is to be drawn (TargetChange.h).
    const TileMask* PreparedTargetChange() const;

private:
    void InitGraphics();
    // The load of LoadSectorFile, sharing another scope's parse of the file or not.
    bool LoadSector(const std::string& path, bool recentre, SectorParse parse);
    // Moves every held scene position from the old origin to the new one, so
    // that it keeps its place on Earth.
    void MoveHeldPositions(GeoPoint oldOrigin, GeoPoint newOrigin);
    void RebuildLayer(GeographyLayer layer);
    void RebuildLayers(const std::vector<GeographyLayer>& layers);
    GeographyListInputs ListInputs() const;
    // The scope that owns the visibility centres: the main one.
    PYMDisplayScope& CentreOwner() const;
    uint32_t ToolColor() const;
    void CopyMousePosition(GeoPoint geographic);

    // Frame parts (ScopeFrame.cpp).
    // The map of the frame: the copy of the last one when nothing it is
    // drawn from has changed, else the lists in the 2D or the 3D order.
    void DrawMap(bool threeD);
    void DrawGeographyLists(const DisplayFonts& fonts);
    bool DrawMovedMap(const DisplayFonts& fonts, const MapImageKey& key, MapShift shift);
    // Vertices the last full draw of the map handed to GL; a map of fewer is
    // drawn anew when the view moves rather than moved from its copy.
    size_t lastMapVertices = 0;
    bool mapDrawnAnew = false;
    // An airport view of a large sector draws about 2,000, a terminal area
    // about 65,000; moving the copy pays from some tens of thousands.
    static constexpr size_t kMovedMapVertices = 20000;
    void DrawWorldTools();
    void DrawClosestApproach(WindowPoint& box, bool& hasBox);
    void DrawPixelTools(bool hasApproachBox, WindowPoint approachBox);
    void DrawAnchors();
    void DrawRuler();
    void DrawMarks();
    void DrawOverlays();
    void DrawDebugBox();
    void DrawMousePosition();
    void DrawHeadingTape();

    // 3D view (3d/Scope3D.cpp): the spot camera's step, then the scene.
    void StepCamera3D();
    void Draw3D();
    void DrawGeography3D(const DisplayFonts& fonts);

    ScopeHost* display;
    int mouseX = 0;
    int mouseY = 0;
    int lastMouseX = 0;
    int lastMouseY = 0;
    GeoPoint mouseScene;
    ScopeView view;
    GeoPoint rangeRingCentre;
    std::array<GeoPoint, 4> visibilityCentres{};
    bool centre0Explicit = false;
    int frameCounter = 0;
    uint32_t displayToggles = 0;
    bool loadingSector = false;
    bool rulerActive = false;
    std::string sectorFilePath;
    std::shared_ptr<const SceneSector> sector;
    int64_t routeExpiry = 0;
    std::vector<GeoPoint> routePoints;
    int64_t closestApproachExpiry = 0;
    std::string closestApproachCallsign1;
    std::string closestApproachCallsign2;
    // The eight lists of items shown one by one.
    ShownItems shown;
    int radarMode = 3;
    std::unique_ptr<PYMTargetManager> targetManager;
    GeoPoint rulerStart;
    int rulerHeading = 0;
    double rulerDistance = 0.0;
    int64_t findMarkExpiry = 0;
    GeoPoint findMarkPoint;
    int64_t visibilityOverlayExpiry = 0;
    int64_t locationMarkerExpiry = 0;
    GeoPoint locationMarkerPoint;
    int locationMarkerRadius = 0;
    std::string locationMarkerLabel;
    std::map<std::string, ScopeAnchor> anchors;
    SeparationLinks separationLinks;
    GeoPoint sceneOrigin;
    std::unique_ptr<PYMStickyBuilder> stickyBuilder;
    int airspaceFloor = 0;
    int airspaceCeiling = 0;
    bool filtersActive = true;
    bool quicklook = false;
    bool showTargetsAboveCeiling = true;
    bool showTagsAboveCeiling = true;
    bool showTargetsBelowFloor = true;
    bool showTagsBelowFloor = true;
    // The geometry of each layer, and its texts, drawn after it; the texts'
    // content is that of the layer, their batches are this display's.
    std::array<std::shared_ptr<const SharedGeographyLayer>, kGeographyLayerCount> sharedLayers;
    std::array<GeographyTexts, kGeographyLayerCount> listTexts;
    // Counts the builds of the layers, so that a copy of the map knows
    // whether the layers are still those it was drawn from.
    uint64_t listContent = 0;
    MapImage mapImage;
    // The frame's texts in window pixels (tools, markers), kept for their
    // storage.
    RasterTexts pixelTexts;
    TargetStamps targetStamps;
    TextLayers targetTextLayers;
    // The open Diagrams dialog (a window that deletes itself) and what it
    // reaches of this scope; null while it is closed.
    DiagramsDialog* diagramsDialog = nullptr;
    class DiagramsLink;
    std::unique_ptr<DiagramsLink> diagramsLink;
    double viewFactor3D = 1.0;
    Camera camera;
    int terrainAltitude = 0;
    SpotView spot;
    std::unique_ptr<AircraftModelList> aircraftModel;
    // The closest-approach box of this frame: distance NM and time in minutes.
    double approachDistance = 0.0;
    double approachMinutes = 0.0;
    // PrepareFrame ran and the next Paint draws what it prepared.
    bool framePrepared = false;
    // The frame painted draws only the targets' change, in these rectangles.
    bool onlyTargetChange = false;
    std::vector<PixelRect> changeRects;
};
