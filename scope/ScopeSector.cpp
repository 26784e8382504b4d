// The scope's sector: loading a sector file into the scope, the geography
// of each layer built from it, the layer toggles and the lists of items
// shown one by one.
#include "scope/GeographyLists.h"
#include "scope/PYMDisplayScope.h"
#include "scope/PYMStickyBuilder.h"
#include "scope/PYMSectorParser.h"
#include "settings/PYMProfile.h"
#include "util/DisplayServices.h"
#include "util/MessageBox.h"
#include "util/Text.h"

bool PYMDisplayScope::LoadSectorFile(const std::string& path, bool recentre)
{
    PYMSectorData parsed;
    if (display != nullptr)
        display->SetCursor(ScopeCursorKind::Wait);
    bool ok = false;
    ParseError error;
    {
        PYMSectorParser parser;
        ok = parser.Parse(path, &parsed, SectorReportPath());
        if (!ok)
            error = parser.GetLastError();
    }
    if (display != nullptr)
        display->SetCursor(ScopeCursorKind::Arrow);
    if (!ok) {
        ShowMessageBox({"The following error occurred while loading the sector file:\n\n" + error.message, "Error",
                        MessageButtons::Ok, MessageIcon::Error, display != nullptr ? display->MessageBoxOwner() : nullptr});
        return false;
    }
    sectorFilePath = path;
    sectorData = std::move(parsed);
    GeoPoint oldOrigin = sceneOrigin;
    sceneOrigin = {-sectorData.centre.x, -sectorData.centre.y};
    MoveHeldPositions(oldOrigin, sceneOrigin);
    ConvertSectorToScene();
    if (recentre) {
        view.centre = {};
        camera.SetPosition({0.0f, 0.0025f, 0.0f});
        camera.SetPitch(0.0f);
        camera.SetYaw(0.0f);
        viewFactor3D = 1.0;
        ClearVisibilityCenters(false);
    }
    view.magneticVariation = sectorData.magneticVariation;
    if (display != nullptr && display->IsMain())
        SetLongitudeScale(SectorLongitudeScale(sectorData));
    RebuildDisplayLists(0);
    if (recentre) {
        Display().ShowInfo(display != nullptr && display->IsMain() ? "Sector file loaded. Visibility center(s) reset."
                                                                   : "Sector file loaded.");
    }
    if (display != nullptr)
        display->RequestRender(true);
    return true;
}

void PYMDisplayScope::ReloadSector()
{
    CloseDiagramsDialog();
    // A failed load has shown its error; only a load that worked is reported as one.
    if (LoadSectorFile(sectorFilePath, false))
        Display().ShowInfo("Sector file reloaded.");
}

void PYMDisplayScope::ConvertSectorToScene()
{
    ::ConvertSectorToScene(sectorData, sceneOrigin);
}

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
    inputs.sector = &sectorData;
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
    for (GeographyLayer layer : layers) {
        auto index = static_cast<size_t>(layer);
        BuildGeographyLayer(layer, inputs, layerGeometry[index], listTexts[index]);
    }
    ++listContent;
}

void PYMDisplayScope::SetLayerLayoutForTesting(GeographyLayer layer, GeographyLayout&& layout)
{
    auto index = static_cast<size_t>(layer);
    BuildGeographyLayout(std::move(layout), layerGeometry[index], listTexts[index]);
}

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
        displayToggles ^= bit;
        RebuildLayers(LayersRebuiltByToggle(bit));
    }
    if (display != nullptr)
        display->UpdateMenu();
}

// ---- Shown items ----

void PYMDisplayScope::ToggleShownItems(std::string text, int kind, bool addOnly)
{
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
