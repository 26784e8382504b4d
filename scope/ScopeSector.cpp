// The scope's sector: loading a sector file into the scope, the geography
// of each layer built from it, the layer toggles and the lists of items
// shown one by one.
#include "scope/GeographyLists.h"
#include "scope/PYMDisplayScope.h"
#include "scope/PYMStickyBuilder.h"
#include "scope/PYMSectorParser.h"
#include "scope/SharedGeography.h"
#include "settings/OwnFiles.h"
#include "settings/PYMProfile.h"
#include "util/DisplayServices.h"
#include "util/MessageBox.h"
#include "util/Text.h"

// Asks LoadSector for a parse that other displays may share, where ReloadSector demands a fresh
// read. False means the load failed and the sector held before is still in place.
bool PYMDisplayScope::LoadSectorFile(const std::string& path, bool recentre)
{
    return LoadSector(path, recentre, SectorParse::Shared);
}

// Before the first successful load this returns one static empty sector, so callers get a valid
// reference either way. A reference into a loaded sector must not be kept across a later load,
// which replaces the pointer that holds it.
const PYMSectorData& PYMDisplayScope::GetSectorData() const
{
    static const PYMSectorData none;
    return sector != nullptr ? sector->data : none;
}

// Nothing of the scope's state changes until the load has succeeded: a failure returns with the
// old path, sector, origin and view intact. After that the order matters, because the rebuild near
// the end reads the new sector, ring centre, variation and longitude scale.
bool PYMDisplayScope::LoadSector(const std::string& path, bool recentre, SectorParse parse)
{
    if (display != nullptr)
        display->SetCursor(ScopeCursorKind::Wait);
    std::string reportError;
    Result<std::shared_ptr<const SceneSector>> loaded = LoadSceneSector(path, SectorReportPath(), parse, &reportError);
    if (display != nullptr)
        display->SetCursor(ScopeCursorKind::Arrow);
    // A report that could not be written is shown but does not stop the load, which is judged on
    // its own result below.
    if (!reportError.empty())
        Display().ShowError("Error writing the sector file report. " + reportError);
    if (!loaded) {
        ShowMessageBox({"The following error occurred while loading the sector file:\n\n" + loaded.error(), "Error",
                        MessageButtons::Ok, MessageIcon::Error, display != nullptr ? display->MessageBoxOwner() : nullptr});
        return false;
    }
    sectorFilePath = path;
    SetFileInUse(this, path);
    sector = std::move(loaded.value());
    const PYMSectorData& sectorData = sector->data;
    // The old origin has to be saved before it is overwritten, as MoveHeldPositions works from the
    // difference between the two.
    GeoPoint oldOrigin = sceneOrigin;
    sceneOrigin = sector->origin;
    MoveHeldPositions(oldOrigin, sceneOrigin);
    // This runs after the held positions have moved, so a recentring load overrides the shifted
    // centre, ring centre and camera with fixed starting values.
    if (recentre) {
        view.centre = {};
        // The rings belonged to the old view, which may lie far outside the
        // new sector: they move to the new one with it.
        rangeRingCentre = view.centre;
        camera.SetPosition({0.0f, 0.0025f, 0.0f});
        camera.SetPitch(0.0f);
        camera.SetYaw(0.0f);
        viewFactor3D = 1.0;
        ClearVisibilityCenters(false);
    }
    view.magneticVariation = sectorData.magneticVariation;
    // Only the main display sets the longitude scale; a sector loaded into another display leaves
    // it alone. It must be set before the rebuild, since ListInputs reads it.
    if (display != nullptr && display->IsMain())
        SetLongitudeScale(SectorLongitudeScale(sectorData));
    // Mask 0 rebuilds every layer, needed here because each was built from the previous sector.
    RebuildDisplayLists(0);
    if (recentre) {
        Display().ShowInfo(display != nullptr && display->IsMain() ? "Sector file loaded. Visibility center(s) reset."
                                                                   : "Sector file loaded.");
    }
    if (display != nullptr)
        display->RequestRender(true);
    return true;
}

// With recentre false the camera angles, the 3D view factor and the visibility centers stay as
// they are; the view centre and the other held positions change only by a shift of the origin.
void PYMDisplayScope::ReloadSector()
{
    CloseDiagramsDialog();
    // The file is read again even when other displays hold a parse of it;
    // they keep theirs until they reload. A failed load has shown its error;
    // only a load that worked is reported as one.
    if (LoadSector(sectorFilePath, false, SectorParse::Fresh))
        Display().ShowInfo("Sector file reloaded.");
}

// Adds the new origin minus the old one to each scene position the scope keeps between frames.
// With origins (1, 2) and (4, 2) the shift is (3, 0). A new member that stores a scene position
// has to be added here too, or it stays behind when the origin changes.
void PYMDisplayScope::MoveHeldPositions(GeoPoint oldOrigin, GeoPoint newOrigin)
{
    GeoPoint shift{newOrigin.x - oldOrigin.x, newOrigin.y - oldOrigin.y};
    if (shift.x == 0.0 && shift.y == 0.0)
        return;
    auto move = [shift](GeoPoint& point) {
        point.x += shift.x;
        point.y += shift.y;
    };
    move(view.centre);
    move(rangeRingCentre);
    move(rulerStart);
    move(findMarkPoint);
    move(locationMarkerPoint);
    for (GeoPoint& point : routePoints)
        move(point);
    for (auto& entry : anchors)
        move(entry.second.position);
    stickyBuilder->MoveNotes(shift);
    // The camera's y is left alone, and the scene's y runs along its negative z: a shift of (3, 1)
    // takes a camera at (0, h, 0) to (3, h, -1).
    auto moveCamera = [shift](Vec3 position) {
        return Vec3{static_cast<float>(position.x + shift.x), position.y, static_cast<float>(position.z - shift.y)};
    };
    camera.SetPosition(moveCamera(camera.GetPosition()));
    if (spot.HasSavedPosition())
        spot.savedPosition = moveCamera(spot.savedPosition);
}

// ---- Geography layers ----

GeographyListInputs PYMDisplayScope::ListInputs() const
{
    GeographyListInputs inputs;
    // The sector and the shown items go in as pointers, so the inputs are good only while this
    // scope holds its present sector. RebuildLayers makes new ones for each call.
    inputs.sector = &GetSectorData();
    inputs.toggles = displayToggles;
    inputs.shown = &shown;
    inputs.rangeRingCentre = rangeRingCentre;
    // A key the profile lacks keeps the layout's default.
    if (gProfile != nullptr && gProfile->IntValues().count("RingSpacing") != 0)
        inputs.ringSpacingNm = gProfile->GetInt("RingSpacing");
    if (gProfile != nullptr && gProfile->IntValues().count("CenterlineLength") != 0)
        inputs.centerlineLengthNm = gProfile->GetInt("CenterlineLength");
    inputs.magneticVariation = view.magneticVariation;
    inputs.longitudeScale = LongitudeScale();
    ScopeHost* host = display;
    // Captures the display pointer and looks the colour up when called, so the colour profile in
    // force at that moment decides. Without a profile or a display the colour is 0.
    inputs.colour = [host](const std::string& key) -> uint32_t {
        if (gProfile == nullptr || host == nullptr)
            return 0;
        return gProfile->GetDisplayColor(host->GetColorProfileName(), key);
    };
    return inputs;
}

void PYMDisplayScope::RebuildLayer(GeographyLayer layer)
{
    RebuildLayers({layer});
}

void PYMDisplayScope::RebuildLayers(const std::vector<GeographyLayer>& layers)
{
    // A scope without a display draws nothing, so it builds nothing either.
    if (layers.empty() || display == nullptr)
        return;
    GeographyListInputs inputs = ListInputs();
    // Serial 0 goes with the empty data that GetSectorData returns when no sector is loaded.
    uint64_t serial = sector != nullptr ? sector->serial : 0;
    for (GeographyLayer layer : layers) {
        auto index = static_cast<size_t>(layer);
        sharedLayers[index] = ShareGeographyLayer(layer, serial, inputs);
        listTexts[index].Share(sharedLayers[index]->texts);
    }
    // Counts once for each call that built something, not once for each layer; the early return
    // above leaves it unchanged.
    ++listContent;
}

void PYMDisplayScope::SetLayerLayoutForTesting(GeographyLayer layer, GeographyLayout&& layout)
{
    // Built for this scope alone: no other scope has the same layout.
    auto built = std::make_shared<SharedGeographyLayer>();
    GeographyTexts texts;
    BuildGeographyLayout(std::move(layout), built->geometry, texts);
    built->texts = texts.Shared();
    auto index = static_cast<size_t>(layer);
    // The texts are taken from the new layer before the move below, which leaves the local pointer
    // empty.
    listTexts[index].Share(built->texts);
    sharedLayers[index] = std::move(built);
}

// Collects the selected layers in enum order and passes them on in one call, so that listContent
// rises once however many layers match.
void PYMDisplayScope::RebuildDisplayLists(uint32_t mask)
{
    std::vector<GeographyLayer> layers;
    for (int i = 0; i < kGeographyLayerCount; ++i) {
        auto layer = static_cast<GeographyLayer>(i);
        if (IsRebuiltByMask(layer, mask))
            layers.push_back(layer);
    }
    RebuildLayers(layers);
}

void PYMDisplayScope::ToggleLayer(int menuId)
{
    constexpr int kDiagramsCommand = 145;
    if (menuId == kDiagramsCommand) {
        OpenDiagramsDialog();
    } else if (uint32_t bit = DisplayToggles::BitForCommand(menuId); bit != 0) {
        // The bit is flipped before the rebuild because ListInputs copies the toggles. A command
        // without a bit changes no layer, but the menu is still updated.
        displayToggles ^= bit;
        RebuildLayers(LayersRebuiltByToggle(bit));
    }
    if (display != nullptr)
        display->UpdateMenu();
}

// ---- Shown items ----

void PYMDisplayScope::ToggleShownItems(std::string text, int kind, bool addOnly)
{
    // The leading :: picks the free function, not this method. It updates the shown items first
    // and returns the layers to rebuild; an empty list ends in the early return of RebuildLayers.
    // The three methods below work the same way.
    RebuildLayers(::ToggleShownItems(shown, text, kind, addOnly));
}

void PYMDisplayScope::ClearShownItems(int kind)
{
    RebuildLayers(::ClearShownItems(shown, kind));
}

void PYMDisplayScope::ToggleDiagram(std::string text)
{
    RebuildLayers(::ToggleDiagram(shown, text));
}

void PYMDisplayScope::ClearDiagrams()
{
    RebuildLayers(::ClearDiagrams(shown));
}
