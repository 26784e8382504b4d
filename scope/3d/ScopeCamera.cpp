// The scope's 3D camera operations that typed commands and the profile use.
#include <cmath>

#include "model/PYMAircraftDB.h"
#include "scope/PYMDisplayScope.h"
#include "util/DisplayServices.h"

GeoPoint PYMDisplayScope::GetCameraPosition() const
{
    Vec3 position = camera.GetPosition();
    return {position.x, -position.z};
}

int PYMDisplayScope::GetCameraAltitudeFeet() const
{
    // Rounded: the height is held in single precision, and truncating would
    // lose a foot on every save and load.
    return static_cast<int>(std::lround(DegreesToFeet(camera.GetPosition().y)));
}

void PYMDisplayScope::Set3DAltitude(int feet)
{
    Vec3 position = camera.GetPosition();
    position.y = static_cast<float>(FeetToDegrees(feet));
    camera.SetPosition(position);
}

void PYMDisplayScope::Set3DCenter(const std::string& name)
{
    GeoPoint point;
    int kind = 0;
    if (!FindNamedPoint(name, point, kind)) {
        Display().ShowError("Fix, airport or navaid not found.");
        return;
    }
    Vec3 position = camera.GetPosition();
    camera.SetPosition({static_cast<float>(point.x), position.y, static_cast<float>(-point.y)});
}

void PYMDisplayScope::SetSpotView(const std::string& callsign, bool orbit)
{
    bool known = gAircraftDB != nullptr && !callsign.empty() && gAircraftDB->FindAircraft(callsign) != nullptr;
    spot.Set(callsign, orbit, known, camera);
}

double PYMDisplayScope::Map3DLongitude(double x) const
{
    return ::Map3DLongitude(x, camera.GetPosition().x, LongitudeScale());
}

Matrix4 PYMDisplayScope::ViewProjection3D() const
{
    Perspective3D perspective = PerspectiveFor(viewFactor3D, view.viewportWidth, view.viewportHeight);
    return MultiplyMatrices(PerspectiveMatrix(perspective), camera.ViewMatrix());
}
