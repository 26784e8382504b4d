// The scope's 3D camera operations that typed commands and the profile use.
#include <cmath>

#include "model/PYMAircraftDB.h"
#include "scope/PYMDisplayScope.h"
#include "util/DisplayServices.h"

// The camera's y is its height and its z runs against the scene's y, hence the sign; Set3DCenter
// turns it back the same way.
GeoPoint PYMDisplayScope::GetCameraPosition() const
{
    Vec3 position = camera.GetPosition();
    return {position.x, -position.z};
}

int PYMDisplayScope::GetCameraAltitudeFeet() const
{
    // Rounded: the height is held in single precision, and truncating would
    // lose a foot on every save and load.
    return static_cast<int>(std::lround(camera.GetPosition().y * kFeetPerDegree));
}

void PYMDisplayScope::Set3DAltitude(int feet)
{
    Vec3 position = camera.GetPosition();
    position.y = static_cast<float>(feet / kFeetPerDegree);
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
    // Moves over the ground alone: the height is carried over.
    Vec3 position = camera.GetPosition();
    camera.SetPosition({static_cast<float>(point.x), position.y, static_cast<float>(-point.y)});
}

void PYMDisplayScope::SetSpotView(const std::string& callsign, bool orbit)
{
    // A saved x and y of zero mean that no position is saved.
    bool hasSaved = savedCameraPosition.x != 0.0f || savedCameraPosition.y != 0.0f;
    std::string followed = callsign;
    // An aircraft that is not in the database ends the following, as an empty callsign does.
    if (!followed.empty() && (gAircraftDB == nullptr || gAircraftDB->FindAircraft(followed) == nullptr)) {
        followed.clear();
        orbit = false;
    }
    spotCallsign = followed;
    spotOrbit = orbit;
    // Ending the orbit puts the camera back and forgets the saved place. Going from one orbited
    // aircraft to another keeps the first saved place.
    if ((followed.empty() || !orbit) && hasSaved) {
        camera.SetPosition(savedCameraPosition);
        savedCameraPosition = {};
    } else if (!followed.empty() && !hasSaved) {
        savedCameraPosition = camera.GetPosition();
    }
}

double PYMDisplayScope::Correct3DLongitude(double x) const
{
    // Squeezes the distance from the camera, not x itself: with the camera at 8 and a scale of
    // 0.5, 10 becomes 9.
    double cameraX = camera.GetPosition().x;
    return (x - cameraX) * LongitudeScale() + cameraX;
}
