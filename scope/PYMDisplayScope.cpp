// The scope's construction, coordinates, view and navigation, mouse handling
// and visibility centres.
#include "scope/PYMDisplayScope.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <GL/gl.h>

#include "net/PYMNetworkManager.h"
#include "platform/Clock.h"
#include "scope/3d/AircraftModelList.h"
#include "scope/PYMStickyBuilder.h"
#include "scope/ScopeDiagramsLink.h"
#include "scope/targets/PYMTargetManager.h"
#include "settings/OwnFiles.h"
#include "settings/PYMProfile.h"
#include "util/DisplayServices.h"
#include "util/Text.h"

namespace {

constexpr int64_t kOverlaySeconds = 5;
constexpr const char* kNotFound = "Fix, airport or navaid not found.";

// Gives false when no profile is loaded, so each switch read through here needs false to mean its
// default behaviour.
bool ProfileBool(const char* key)
{
    return gProfile != nullptr && gProfile->GetBool(key);
}

}  // namespace

// Runs in a fixed order: plain settings first, then the target manager and sticky builder, a first
// frame with the loading note, the sector load, and last the positions that depend on the sector's
// origin. The host may be null; the scope is then set up without drawing anything.
PYMDisplayScope::PYMDisplayScope(ScopeHost* display, const DisplaySettings& settings) : display(display)
{
    radarMode = settings.mode;
    // No viewport has been laid out yet, so the clamp gets a width of 0 here; SetZoom later clamps
    // against the real width.
    view.zoom = ClampScopeZoom(settings.zoom, 0);
    displayToggles = static_cast<uint32_t>(settings.toggles);
    shown[ShownList::SIDs] = settings.visibleSIDs;
    shown[ShownList::STARs] = settings.visibleSTARs;
    shown[ShownList::Fixes] = settings.visibleFixes;
    shown[ShownList::VORs] = settings.visibleVORs;
    shown[ShownList::NDBs] = settings.visibleNDBs;
    shown[ShownList::Airports] = settings.visibleAirports;
    shown[ShownList::Centerlines] = settings.visibleCenterlines;
    shown[ShownList::Airways] = settings.visibleAirways;
    airspaceFloor = settings.airspaceFloor;
    airspaceCeiling = settings.airspaceCeiling;
    // Has to follow the assignment of radarMode, because the target manager created inside is
    // constructed with that mode.
    InitGraphics();
    showTargetsAboveCeiling = settings.showTargetsAboveCeiling;
    showTagsAboveCeiling = settings.showTagsAboveCeiling;
    showTargetsBelowFloor = settings.showTargetsBelowFloor;
    showTagsBelowFloor = settings.showTagsBelowFloor;
    stickyBuilder = std::make_unique<PYMStickyBuilder>(this);
    terrainAltitude = settings.terrainAlt;

    // The window shows the loading note while the sector file is read.
    loadingSector = true;
    // This frame is painted from inside the constructor, so whatever Paint reaches must already
    // exist, which is why the target manager and sticky builder are made above.
    if (display != nullptr && display->MakeCurrent()) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        Paint(true);
        display->SwapBuffers();
    }
    sectorFilePath = settings.sectorFile;
    // The load is told not to recentre because the view centre comes from the settings and is set
    // further down. An empty path leaves the scope without a sector.
    if (!sectorFilePath.empty())
        LoadSectorFile(sectorFilePath, false);
    // Cleared whether or not the load succeeded, so a file that does not parse cannot leave the
    // loading note up.
    loadingSector = false;

    // A ring centre or camera of exactly (0, 0) stands for the view centre.
    GeoPoint centre{settings.centerLon, settings.centerLat};
    GeoPoint ring{settings.ringLon, settings.ringLat};
    GeoPoint cameraGround{settings.cameraLon, settings.cameraLat};
    if (ring.x == 0.0 && ring.y == 0.0)
        ring = centre;
    if (cameraGround.x == 0.0 && cameraGround.y == 0.0)
        cameraGround = centre;
    // The settings hold geographic positions, and the load may move sceneOrigin, so the conversion
    // must wait until after it. The (0, 0) tests above have to come before it, since they apply to
    // the stored values.
    ToSceneCoords(centre);
    ToSceneCoords(ring);
    ToSceneCoords(cameraGround);
    view.centre = centre;
    rangeRingCentre = ring;
    // The ring list was last built around an earlier centre, so it is built again now that
    // rangeRingCentre has its final value.
    RebuildDisplayLists(DisplayToggles::RangeRings);
    // Camera space has height on y and scene latitude negated on z, so a scene point (0.5, 0.2)
    // puts the camera at x 0.5 and z -0.2. The height is converted from feet to degrees to match
    // the unit of the other two axes.
    camera.SetPosition({static_cast<float>(cameraGround.x), static_cast<float>(FeetToDegrees(settings.cameraAlt)),
                        static_cast<float>(-cameraGround.y)});
    if (display != nullptr && display->MakeCurrent()) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        Paint(true);
        display->SwapBuffers();
    }
}

// Ties that lead back to this scope from outside are cut before its members go: the dialog, which
// reaches the scope through its link, and the host's record of who holds a dragged note.
PYMDisplayScope::~PYMDisplayScope()
{
    ForgetFilesInUse(this);
    CloseDiagramsDialog();
    ClearSeparationLinks();
    // Other scopes follow this pointer in OnMouseMove to fetch the dragged note, so it must not
    // outlive the scope it names.
    if (display != nullptr && display->DraggedNoteScope() == this)
        display->SetDraggedNoteScope(nullptr);
    // The context outlives a scope that is replaced and is shared with other
    // displays, so the textures are freed here when it can be made current.
    if (display != nullptr && display->MakeCurrent()) {
        ReleaseGraphics();
    } else {
        // Without a current context no GL object may be deleted, so the holders are told to
        // abandon their textures instead of releasing them.
        aircraftModel.reset();
        mapImage.Abandon();
        targetStamps.Abandon();
        targetTextLayers.Abandon();
    }
}

void PYMDisplayScope::ReleaseGraphics()
{
    aircraftModel.reset();
    mapImage.Release();
    targetStamps.Release();
    targetTextLayers.Release();
}

// Despite its name this makes no GL call of its own: it resets the ruler, mouse and visibility
// state and creates the target manager, so it can run before a context is current.
void PYMDisplayScope::InitGraphics()
{
    rulerActive = false;
    rulerHeading = 0;
    rulerDistance = 0.0;
    // Passing false keeps the constructor from announcing cleared centres to the user.
    ClearVisibilityCenters(false);
    mouseX = mouseY = lastMouseX = lastMouseY = 0;
    mouseScene = {};
    frameCounter = 0;
    view.magneticVariation = 0.0;
    targetManager = std::make_unique<PYMTargetManager>(display, this, radarMode);
}

void PYMDisplayScope::Paint(bool resized)
{
    // Reset before drawing so that the flag speaks for this Paint alone and never carries over
    // from the frame before.
    mapDrawnAnew = false;
    if (resized) {
        RelayoutView();
        // A relayout draws the map anew, whatever a copy of it holds.
        mapImage.Forget();
    }
    // The GL context may be shared with other displays, which leave their
    // own viewport and projection in it.
    ApplyProjection();
    DrawFrame();
}

std::vector<PixelRect> PYMDisplayScope::PaintTargetChange()
{
    // The change is read before Paint, which uses up the prepared frame. With no change to report
    // the rectangle list is empty, so the caller has no pixels to show.
    const TileMask* change = PreparedTargetChange();
    changeRects = change != nullptr ? change->Rects() : std::vector<PixelRect>{};
    onlyTargetChange = true;
    // Passes false because a resize would forget the map's copy and draw the whole map anew. The
    // flag around the call limits the frame to changeRects and must be down again before any
    // ordinary Paint.
    Paint(false);
    onlyTargetChange = false;
    // Returning a member would copy it, so it is moved out. Its content afterwards does not
    // matter, since the next call assigns it before use.
    return std::move(changeRects);
}

void PYMDisplayScope::RelayoutView()
{
    ClientSize client = display != nullptr ? display->GetClientSize() : ClientSize{};
    view.SetViewport(client.width, client.height);
    // The bounds belong to the flat view; in mode 6 the projection is built from viewFactor3D and
    // the viewport size alone.
    if (radarMode != 6)
        view.ComputeBounds();
}

void PYMDisplayScope::SetupProjection()
{
    RelayoutView();
    ApplyProjection();
}

// Sets the whole projection state from the stored view without reading the client size, so
// RelayoutView must have run after the last size change. It leaves the modelview matrix selected,
// ready for the drawing that follows.
void PYMDisplayScope::ApplyProjection()
{
    glViewport(0, 0, view.viewportWidth, view.viewportHeight);
    glEnable(GL_DEPTH_TEST);
    // With less-or-equal, something drawn later at the same depth still shows, so flat items
    // sharing one plane appear in drawing order.
    glDepthFunc(GL_LEQUAL);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (radarMode == 6) {
        glClearDepth(1.0);
        glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
        Perspective3D perspective = PerspectiveFor(viewFactor3D, view.viewportWidth, view.viewportHeight);
        glMultMatrixd(PerspectiveMatrix(perspective).data());
    } else {
        // The volume is symmetric, so the origin falls in the middle of the window: an extentWidth
        // of 4 spans -2 to 2.
        glOrtho(-view.extentWidth / 2, view.extentWidth / 2, -view.extentHeight / 2, view.extentHeight / 2, -1.0, 1.0);
    }
    glMatrixMode(GL_MODELVIEW);
}

// ---- Coordinates ----

void PYMDisplayScope::ToSceneCoords(GeoPoint& point) const
{
    // The origin is added, so it holds the negated sector centre: with a centre at longitude 10 it
    // is -10, and 10.5 becomes 0.5. FromSceneCoords subtracts it to get 10.5 back.
    point.x += sceneOrigin.x;
    point.y += sceneOrigin.y;
}

void PYMDisplayScope::FromSceneCoords(GeoPoint& point) const
{
    point.x -= sceneOrigin.x;
    point.y -= sceneOrigin.y;
}

WindowPoint PYMDisplayScope::WorldToWindow(double x, double y) const
{
    return view.WorldToWindow({x, y}, LongitudeScale());
}

WindowPoint PYMDisplayScope::WorldToWindowTopDown(double x, double y) const
{
    return view.WorldToWindowTopDown({x, y}, LongitudeScale());
}

GeoPoint PYMDisplayScope::WindowToScene(int x, int y) const
{
    // Takes the client size as it is now instead of the size stored at the last layout.
    ClientSize client = display != nullptr ? display->GetClientSize() : ClientSize{};
    return view.WindowToScene(x, y, client.width, client.height, LongitudeScale());
}

// ---- View and navigation ----

void PYMDisplayScope::Recenter(GeoPoint scene)
{
    // Unlike SetCenter, this also asks the display for a frame.
    view.centre = scene;
    if (display != nullptr)
        display->RequestRender(true);
}

void PYMDisplayScope::SetRangeRingCenter(GeoPoint scene)
{
    // The rings are kept in a built list, so moving the centre shows only after a rebuild. No
    // frame is requested here; that is left to the caller.
    rangeRingCentre = scene;
    RebuildDisplayLists(DisplayToggles::RangeRings);
}

void PYMDisplayScope::SetZoom(double zoom)
{
    view.zoom = ClampScopeZoom(zoom, view.viewportWidth);
}

void PYMDisplayScope::ZoomIn(bool ctrlStep)
{
    // In the flat view both kinds of step change the zoom. In mode 6 a ctrl step changes the
    // camera's height, with the terrain altitude passed along, while a plain step changes the view
    // factor and leaves the camera in place.
    if (radarMode != 6)
        view.zoom = ZoomInStep(view.zoom, ctrlStep);
    else if (ctrlStep)
        StepCameraHeight(camera, ZoomDirection::In, terrainAltitude);
    else
        viewFactor3D = ZoomedViewFactor(viewFactor3D, ZoomDirection::In);
    if (display != nullptr)
        display->RequestRender(true);
}

void PYMDisplayScope::ZoomOut(bool ctrlStep)
{
    if (radarMode != 6)
        view.zoom = ZoomOutStep(view.zoom, ctrlStep, view.viewportWidth);
    else if (ctrlStep)
        StepCameraHeight(camera, ZoomDirection::Out, terrainAltitude);
    else
        viewFactor3D = ZoomedViewFactor(viewFactor3D, ZoomDirection::Out);
    if (display != nullptr)
        display->RequestRender(true);
}

void PYMDisplayScope::CenterOnNamedPoint(const std::string& name)
{
    GeoPoint point;
    int kind = 0;
    if (!FindNamedPoint(name, point, kind)) {
        Display().ShowError(kNotFound);
        return;
    }
    Recenter(point);
}

void PYMDisplayScope::SetRangeRingCenterByName(const std::string& name)
{
    // Only the layer bit is cleared; the ring centre stays as it was.
    if (name.empty()) {
        displayToggles &= ~DisplayToggles::RangeRings;
        if (display != nullptr)
            display->UpdateMenu();
        return;
    }
    GeoPoint point;
    int kind = 0;
    if (!FindNamedPoint(name, point, kind)) {
        Display().ShowError(kNotFound);
        return;
    }
    SetRangeRingCenter(point);
    displayToggles |= DisplayToggles::RangeRings;
    if (display != nullptr)
        display->UpdateMenu();
}

// ---- Mouse ----

void PYMDisplayScope::OnLButtonDown(const MouseMessage& mouse)
{
    // The target manager has first claim on the click, and the sticky notes see it only when it
    // was not taken.
    if (!targetManager->OnLButtonDown(mouse))
        stickyBuilder->OnLButtonDown(mouse);
}

void PYMDisplayScope::OnLButtonUp(const MouseMessage& mouse)
{
    // All three possible drags are ended without asking which was running, so a release cannot
    // leave one of them active.
    targetManager->EndTagDrag();
    stickyBuilder->OnLButtonUp(mouse);
    rulerActive = false;
}

void PYMDisplayScope::OnLButtonDblClk(const MouseMessage& mouse)
{
    (void)mouse;
    // The ruler starts at the scene position stored by the last move in the flat view and runs
    // until the next OnLButtonUp.
    rulerStart = mouseScene;
    rulerActive = true;
}

bool PYMDisplayScope::OnMButtonDown(const MouseMessage& mouse)
{
    return targetManager->OnMButtonDown(mouse);
}

void PYMDisplayScope::OnRButtonDown(const MouseMessage& mouse)
{
    // The last position is set along with the current one, so a pan that follows counts from the
    // press: pressed at x 100 and moved to 103, dx is 3.
    mouseX = lastMouseX = mouse.x;
    mouseY = lastMouseY = mouse.y;
    std::string selected = display != nullptr ? display->ASELCallsign() : std::string();
    // Shift with a selected aircraft is claimed for placing its anchor before targets or notes are
    // asked. With nothing selected the click goes on to them as usual.
    if (mouse.Has(MouseFlags::Shift) && !selected.empty()) {
        ScopeAnchor anchor;
        anchor.callsign = selected;
        anchor.position = WindowToScene(mouse.x, mouse.y);
        SetAnchor(anchor);
        return;
    }
    if (!targetManager->OnRButtonDown(mouse))
        stickyBuilder->OnRButtonDown(mouse);
}

// The modifiers choose the action: none recentres the view, Ctrl moves the range rings, Ctrl+Alt
// sets the first visibility centre, and Ctrl+Alt+Shift copies the position. Alt or Shift without
// Ctrl counts as none.
void PYMDisplayScope::OnRButtonDblClk(const MouseMessage& mouse)
{
    mouseX = mouse.x;
    mouseY = mouse.y;
    GeoPoint point = WindowToScene(mouse.x, mouse.y);
    if (!mouse.Has(MouseFlags::Control)) {
        Recenter(point);
        return;
    }
    if (!mouse.Has(MouseFlags::Alt)) {
        SetRangeRingCenter(point);
        if (display != nullptr)
            display->RequestRender(false);
        return;
    }
    GeoPoint geographic = point;
    // The clipboard text and the visibility centres are geographic, while the view and rings above
    // take the scene position unchanged.
    FromSceneCoords(geographic);
    if (mouse.Has(MouseFlags::Shift)) {
        CopyMousePosition(geographic);
        return;
    }
    SetVisibilityCenter(0, geographic);
    Display().ShowInfo("Visibility center reset.");
}

void PYMDisplayScope::CopyMousePosition(GeoPoint geographic)
{
    std::string text = MousePositionText(geographic, ProfileBool("FormatMouseCoordsDMS"));
    // The message appears only when the clipboard took the text.
    if (display != nullptr && display->SetClipboardText(text))
        Display().ShowInfo("Mouse coordinates copied to clipboard.");
}

void PYMDisplayScope::OnMouseMove(const MouseMessage& mouse)
{
    mouseX = mouse.x;
    mouseY = mouse.y;
    // The step has to be taken before the last position is overwritten, or it would always be
    // zero.
    int dx = mouse.x - lastMouseX;
    int dy = mouse.y - lastMouseY;
    lastMouseX = mouse.x;
    lastMouseY = mouse.y;
    if (radarMode != 6) {
        mouseScene = WindowToScene(mouse.x, mouse.y);
        // A note dragged out of another display comes over to this one.
        if (display != nullptr) {
            PYMDisplayScope* holder = display->DraggedNoteScope();
            if (holder != nullptr && holder != this) {
                StickyNote note;
                GeoPoint offset;
                // The offset travels with the note, so the receiving builder can go on with the
                // drag from where the other one left it.
                if (holder->GetStickyBuilder()->TakeDraggedNote(note, offset))
                    stickyBuilder->AcceptDraggedNote(note, offset);
            }
        }
        if (!mouse.Has(MouseFlags::RightButton)) {
            // A ruler, a dragged note or a dragged tag follows the mouse.
            if ((rulerActive || stickyBuilder->IsDragging() || targetManager->IsDraggingTag()) && display != nullptr)
                display->RequestRender(false);
            return;
        }
        if (display != nullptr)
            display->SetCursor(ScopeCursorKind::Hidden);
        ClientSize client = display != nullptr ? display->GetClientSize() : ClientSize{};
        view.centre = view.PanCentre(dx, dy, client.width, client.height, LongitudeScale());
        if (display != nullptr)
            display->RequestRender(true);
        return;
    }
    // A free camera turns or moves with the right button held. Once a spot aircraft is set, a
    // right drag no longer reaches the free camera and goes to the orbit below instead.
    if (spot.callsign.empty() || !mouse.Has(MouseFlags::RightButton)) {
        if (mouse.Has(MouseFlags::RightButton) && !mouse.Has(MouseFlags::LeftButton)) {
            // The turn scales with the view factor: 40 pixels to the right give -10 at a factor of
            // 1 and -5 at 0.5.
            camera.AddYaw(static_cast<float>(dx * -0.25 * viewFactor3D));
            double pitchStep = ProfileBool("InvertMouse3D") ? 0.25 : -0.25;
            camera.AddPitch(static_cast<float>(dy * pitchStep * viewFactor3D));
            if (display != nullptr)
                display->RequestRender(false);
        } else if (mouse.Has(MouseFlags::RightButton) && mouse.Has(MouseFlags::LeftButton)) {
            // With both buttons held the camera travels instead of turning, by fixed steps the
            // view factor does not touch: 100 pixels give 0.02 sideways or 0.1 forward.
            camera.Strafe(static_cast<float>(dx * 0.0002));
            camera.MoveForward(static_cast<float>(dy * 0.001));
            if (display != nullptr)
                display->RequestRender(false);
        }
        return;
    }
    if (spot.orbit)
        spot.orbitState.Turn(dx, dy);
}

// ---- Radar mode and switches ----

void PYMDisplayScope::SetRadarMode(int mode)
{
    // Setting the mode already in force changes no state but still requests a frame.
    if (mode != radarMode) {
        radarMode = mode;
        // The model list lives while the view is 3D.
        if (mode != 6)
            aircraftModel.reset();
        // The target manager was given the mode when it was constructed, so it has to be told of
        // each change.
        targetManager->SetRadarMode(mode);
        if (display != nullptr)
            display->UpdateMenu();
    }
    if (display != nullptr)
        display->RequestRender(true);
}

void PYMDisplayScope::ToggleFilters()
{
    filtersActive = !filtersActive;
    if (display != nullptr)
        display->UpdateTitle();
}

void PYMDisplayScope::ToggleQuicklook()
{
    quicklook = !quicklook;
    if (display != nullptr)
        display->UpdateTitle();
}

// ---- Named points and visibility centres ----

bool PYMDisplayScope::FindNamedPoint(std::string name, GeoPoint& scene, int& kind) const
{
    std::optional<NamedPointHit> hit = LookupNamedPoint(GetSectorData(), name);
    if (!hit)
        return false;
    scene = hit->position;
    kind = hit->kind;
    return true;
}

// Reads and writes of single centres both pass through here, so a secondary display works on the
// main scope's set. Without a main scope this one serves as owner; the cast lets const getters and
// the setter share the lookup.
PYMDisplayScope& PYMDisplayScope::CentreOwner() const
{
    PYMDisplayScope* main = display != nullptr ? display->MainScope() : nullptr;
    return main != nullptr ? *main : const_cast<PYMDisplayScope&>(*this);
}

// Centre 0 follows the owner's view until it is set explicitly. The others give their stored
// value, which is (0, 0) while unset, and so does an index outside 0 to 3.
GeoPoint PYMDisplayScope::GetVisibilityCenter(int index) const
{
    if (index < 0 || index > 3)
        return {};
    const PYMDisplayScope& owner = CentreOwner();
    if (index > 0 || owner.centre0Explicit)
        return owner.visibilityCentres[index];
    GeoPoint centre = owner.view.centre;
    // The owner's own origin is used, since its view centre is in its scene coordinates and this
    // scope may have another sector loaded.
    owner.FromSceneCoords(centre);
    return centre;
}

void PYMDisplayScope::SetVisibilityCenter(int index, GeoPoint geographic)
{
    if (index < 0 || index > 3)
        return;
    PYMDisplayScope& owner = CentreOwner();
    if (index == 0)
        owner.centre0Explicit = true;
    owner.visibilityCentres[index] = geographic;
    // Each change restarts the overlay's time instead of adding to it: set at second 100 and again
    // at 103, it ends at 108.
    owner.visibilityOverlayExpiry = WallSeconds() + kOverlaySeconds;
    if (gNetworkManager != nullptr)
        gNetworkManager->ResetSecondaryCentreTimer();
}

void PYMDisplayScope::SetVisibilityCenterByName(int index, const std::string& name)
{
    if (index < 0 || index > 3)
        return;
    // The centre changes only once the name is found, so that an unknown
    // name never sends a position of 0 N 0 E as the controller's own.
    GeoPoint point;
    int kind = 0;
    if (!FindNamedPoint(name, point, kind)) {
        Display().ShowError("Fix, airport or navaid not found: " + name);
        return;
    }
    // The lookup answers in this scope's coordinates, so the point is made geographic here, before
    // it goes to a setter that may store it in another scope.
    FromSceneCoords(point);
    SetVisibilityCenter(index, point);
    // Indexes count from 0 but the user sees them from 1, so index 0 is reported as center 1.
    Display().ShowInfo("Visibility center " + std::to_string(index + 1) + " reset.");
}

void PYMDisplayScope::ClearVisibilityCenters(bool announce)
{
    // Dropping the flag lets centre 0 follow the view again, which zeroing its stored position
    // alone would not do.
    centre0Explicit = false;
    visibilityCentres.fill(GeoPoint{});
    if (announce)
        Display().ShowInfo("Visibility center(s) cleared.");
}

void PYMDisplayScope::ShowVisibilityCenters()
{
    visibilityOverlayExpiry = WallSeconds() + kOverlaySeconds;
}
