// The scope's 3D view in a frame: the spot camera's step, the camera's view,
// and the 3D scene: the geography on the ground plane at the terrain
// altitude, then the targets.
//
// The scene is the 2D view's geography layers laid on the ground through one
// matrix. The mapping of the 3D view (longitudes compressed around the
// camera, every point at the terrain height, latitude along -z) is affine,
// so applying it to the layers' vertices and the raster positions of their
// texts draws exactly what issuing every vertex, text and tessellated region
// through it would, without walking the sector fifty times a second.
#include <GL/gl.h>

#include <array>

#include "model/PYMAircraftDB.h"
#include "scope/3d/AircraftModelList.h"
#include "scope/PYMDisplayScope.h"
#include "scope/SharedGeography.h"
#include "scope/targets/PYMTargetManager.h"
#include "util/DebugFlags.h"

namespace {

// The layers in the order of the 3D scene, and whether the depth test goes
// off before each (it then stays off for the rest of the frame).
struct Layer3D {
    GeographyLayer layer;
    bool depthTestOff;
};
constexpr std::array<Layer3D, kGeographyLayerCount> kLayers3D = {{
    {GeographyLayer::RangeRings, true},
    {GeographyLayer::Regions, false},
    {GeographyLayer::Geography, true},
    {GeographyLayer::LowBoundaries, false},
    {GeographyLayer::HighBoundaries, false},
    {GeographyLayer::ARTCC, false},
    {GeographyLayer::LowAirways, false},
    {GeographyLayer::HighAirways, false},
    {GeographyLayer::Diagrams, false},
    {GeographyLayer::Airports, false},
    {GeographyLayer::Runways, false},
    {GeographyLayer::Centerlines, false},
    {GeographyLayer::Fixes, false},
    {GeographyLayer::NDBs, false},
    {GeographyLayer::VORs, true},
    {GeographyLayer::Labels, false},
}};

}  // namespace

void PYMDisplayScope::StepCamera3D()
{
    if (spot.callsign.empty())
        return;
    const PYMAircraft* aircraft = gAircraftDB != nullptr ? gAircraftDB->FindAircraft(spot.callsign) : nullptr;
    if (aircraft == nullptr) {
        // The aircraft has gone: the spot view ends and the camera stays.
        spot.callsign.clear();
        return;
    }
    SpotAircraft target{aircraft->GetPosition(sceneOrigin.x, sceneOrigin.y), static_cast<double>(aircraft->GetAltitude()),
                        aircraft->GetHeading()};
    StepSpotCamera(camera, target, spot.orbit, spot.orbitState, terrainAltitude, LongitudeScale());
}

void PYMDisplayScope::Draw3D()
{
    Vec3 eye = camera.GetPosition();
    Matrix4 ground = GroundPlaneMatrix(eye.x, LongitudeScale(), FeetToDegrees(terrainAltitude));
    glPushMatrix();
    glMultMatrixd(ground.data());
    DrawMap(true);
    glPopMatrix();
    if ((DebugFlags() & kDebugHideTargets) == 0)
        targetManager->DrawTargets();
}

void PYMDisplayScope::DrawGeography3D(const DisplayFonts& fonts)
{
    // The ground matrix is current, so the view's clip volume takes it in.
    GeographyView inView = GeographyView::Current();
    for (const Layer3D& entry : kLayers3D) {
        auto index = static_cast<size_t>(entry.layer);
        if (!IsGeographyLayerDrawn(entry.layer, displayToggles, shown))
            continue;
        if (entry.depthTestOff)
            glDisable(GL_DEPTH_TEST);
        if (const auto& built = sharedLayers[index])
            built->geometry.Draw(inView);
        listTexts[index].Draw(fonts, inView);
    }
}

unsigned PYMDisplayScope::GetAircraftModelList()
{
    if (radarMode != 6)
        return 0;
    if (aircraftModel == nullptr)
        aircraftModel = std::make_unique<AircraftModelList>(display);
    return aircraftModel->Name();
}
