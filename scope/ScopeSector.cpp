// The scope's sector: loading a sector file into the scope, the geography
// display lists built from it, the layer toggles and the lists of items
// shown one by one.
#include <algorithm>

#include "scope/PYMDisplayScope.h"
#include "scope/PYMSectorParser.h"
#include "scope/ScopeLayers.h"
#include "settings/PYMProfile.h"
#include "util/DisplayServices.h"
#include "util/MessageBox.h"
#include "util/Text.h"

namespace {

// Appends each name missing from the list; removes each present one unless addOnly.
void ToggleNames(std::vector<std::string>& list, const std::vector<std::string>& names, bool addOnly)
{
    for (const std::string& name : names) {
        auto found = std::find(list.begin(), list.end(), name);
        if (found == list.end())
            list.push_back(name);
        else if (!addOnly)
            list.erase(found);
    }
}

}  // namespace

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
    move(mouseScene);
    move(rulerStart);
    move(findMarkPoint);
    move(locationMarkerPoint);
    for (GeoPoint& point : routePoints)
        move(point);
    for (auto& entry : anchors)
        move(entry.second.position);
    Vec3 position = camera.GetPosition();
    camera.SetPosition({static_cast<float>(position.x + shift.x), position.y, static_cast<float>(position.z - shift.y)});
}

// ---- Display lists ----

GeographyListInputs PYMDisplayScope::ListInputs() const
{
    GeographyListInputs inputs;
    inputs.sector = &sectorData;
    inputs.toggles = displayToggles;
    inputs.shown[0] = &shownSIDs;
    inputs.shown[1] = &shownSTARs;
    inputs.shown[2] = &shownFixes;
    inputs.shown[3] = &shownVORs;
    inputs.shown[4] = &shownNDBs;
    inputs.shown[5] = &shownAirports;
    inputs.shown[6] = &shownCenterlines;
    inputs.shown[7] = &shownAirways;
    inputs.rangeRingCentre = rangeRingCentre;
    ScopeHost* host = display;
    inputs.colour = [host](const std::string& key) -> uint32_t {
        if (gProfile == nullptr || host == nullptr)
            return 0;
        return gProfile->GetDisplayColor(host->GetColorProfileName(), key);
    };
    inputs.fontListBase = [host](int fontId) -> unsigned { return host != nullptr ? host->GetFontListBase(fontId) : 0; };
    return inputs;
}

void PYMDisplayScope::RebuildLayer(GeographyLayer layer)
{
    unsigned name = listNames[static_cast<size_t>(layer)];
    if (name == 0 || display == nullptr || !display->MakeCurrent())
        return;
    CompileGeographyList(layer, name, ListInputs());
}

void PYMDisplayScope::RebuildDisplayLists(uint32_t mask)
{
    if (display == nullptr || listNames[0] == 0 || !display->MakeCurrent())
        return;
    GeographyListInputs inputs = ListInputs();
    for (GeographyLayer layer : LayersToRebuild(mask))
        CompileGeographyList(layer, listNames[static_cast<size_t>(layer)], inputs);
}

void PYMDisplayScope::ToggleLayer(int menuId)
{
    constexpr int kDiagramsCommand = 145;
    if (menuId == kDiagramsCommand) {
        OpenDiagramsDialog();
    } else if (uint32_t bit = LayerBitOfMenuCommand(menuId); bit != 0) {
        displayToggles ^= bit;
        if (std::optional<GeographyLayer> layer = LayerRebuiltOnToggle(bit))
            RebuildLayer(*layer);
    }
    if (display != nullptr)
        display->UpdateMenu();
}

// ---- Shown items ----

std::vector<std::string>* PYMDisplayScope::ShownList(int kind)
{
    switch (kind) {
    case NamedPointVOR: return &shownVORs;
    case NamedPointNDB: return &shownNDBs;
    case NamedPointAirport: return &shownAirports;
    case kShownCenterlines: return &shownCenterlines;
    case kShownAirways: return &shownAirways;
    default: return &shownFixes;
    }
}

void PYMDisplayScope::RebuildShownKind(int kind)
{
    switch (kind) {
    case NamedPointVOR: RebuildLayer(GeographyLayer::VORs); break;
    case NamedPointNDB: RebuildLayer(GeographyLayer::NDBs); break;
    case NamedPointAirport: RebuildLayer(GeographyLayer::Airports); break;
    case kShownCenterlines: RebuildLayer(GeographyLayer::Centerlines); break;
    case kShownAirways:
        RebuildLayer(GeographyLayer::LowAirways);
        RebuildLayer(GeographyLayer::HighAirways);
        break;
    default: RebuildLayer(GeographyLayer::Fixes); break;
    }
}

void PYMDisplayScope::ToggleShownItems(std::string text, int kind, bool addOnly)
{
    std::vector<std::string> names;
    SplitByChars(ToUpper(text), names, 0, " ");
    std::vector<std::string>* list = ShownList(kind);
    std::vector<std::string> changed = *list;
    ToggleNames(changed, names, addOnly);
    *list = std::move(changed);
    RebuildShownKind(kind);
}

void PYMDisplayScope::ClearShownItems(int kind)
{
    ShownList(kind)->clear();
    RebuildShownKind(kind);
}

void PYMDisplayScope::ToggleDiagram(std::string text)
{
    std::vector<std::string> names;
    SplitByChars(text, names, 0, "|");
    // The same names go through both lists: a name is a SID or a STAR only
    // by which map of the sector holds it.
    std::vector<std::string> sids = shownSIDs;
    ToggleNames(sids, names, false);
    shownSIDs = std::move(sids);
    std::vector<std::string> stars = shownSTARs;
    ToggleNames(stars, names, false);
    shownSTARs = std::move(stars);
    RebuildLayer(GeographyLayer::Diagrams);
}

void PYMDisplayScope::ClearDiagrams()
{
    shownSIDs.clear();
    shownSTARs.clear();
    RebuildLayer(GeographyLayer::Diagrams);
}
