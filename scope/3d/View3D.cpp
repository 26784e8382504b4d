/*
 * Computes the 3D view's matrices, visibility test and zoom steps, and drives the camera of a spot
 * view. SpotView::Set starts or ends that view and saves or restores the camera's position;
 * StepSpotCamera then places and aims the camera for each frame. The orbit's angles live in
 * SpotOrbit between frames, so a drag through Turn shows at the next step.
 */
#include "scope/3d/View3D.h"

#include <algorithm>
#include <cmath>

double Map3DLongitude(double x, double cameraX, double longitudeScale)
{
    // With the camera at -80 and a scale of 0.75, -79 maps to -79.25; the camera's own longitude
    // stays put.
    return (x - cameraX) * longitudeScale + cameraX;
}

// The x part must match Map3DLongitude, or targets would shift against the ground beneath them.
// The depth column stays zero, so whatever depth a vertex has is dropped.
Matrix4 GroundPlaneMatrix(double cameraX, double longitudeScale, double groundHeight)
{
    Matrix4 m{};
    m[0] = longitudeScale;                         // x -> x
    m[6] = -1.0;                                   // y -> -z
    m[12] = cameraX * (1.0 - longitudeScale);      // the mapping's offset
    m[13] = groundHeight;                          // every point on the ground
    m[15] = 1.0;
    return m;
}

Perspective3D PerspectiveFor(double viewFactor, int width, int height)
{
    Perspective3D p;
    p.fieldOfViewY = 45.0 * viewFactor;
    p.aspect = height > 0 ? static_cast<double>(static_cast<float>(width) / static_cast<float>(height)) : 1.0;
    p.nearPlane = static_cast<double>(0.0001f);
    p.farPlane = 10.0;
    return p;
}

Matrix4 PerspectiveMatrix(const Perspective3D& p)
{
    double f = 1.0 / std::tan(p.fieldOfViewY * 3.14159265358979323846 / 360.0);
    double depth = p.nearPlane - p.farPlane;
    Matrix4 m{};
    m[0] = f / p.aspect;
    m[5] = f;
    m[10] = (p.farPlane + p.nearPlane) / depth;
    // This makes w = -z, the distance ahead of the camera, so z = -nearPlane ends at -1 after the
    // division by w and z = -farPlane at 1.
    m[11] = -1.0;
    m[14] = 2.0 * p.farPlane * p.nearPlane / depth;
    return m;
}

bool IsBoxOutsideView(const Matrix4& m, const std::array<double, 3>& low, const std::array<double, 3>& high)
{
    // Per plane (-x, +x, -y, +y, -z, +z of clip space), whether every corner
    // lies beyond it: -w <= c <= w inside.
    bool outside[6] = {true, true, true, true, true, true};
    for (int corner = 0; corner < 8; ++corner) {
        double x = (corner & 1) != 0 ? high[0] : low[0];
        double y = (corner & 2) != 0 ? high[1] : low[1];
        double z = (corner & 4) != 0 ? high[2] : low[2];
        double clip[4];
        for (int row = 0; row < 4; ++row)
            clip[row] = m[static_cast<size_t>(row)] * x + m[static_cast<size_t>(4 + row)] * y +
                        m[static_cast<size_t>(8 + row)] * z + m[static_cast<size_t>(12 + row)];
        double w = clip[3];
        for (int axis = 0; axis < 3; ++axis) {
            // Compared without dividing by w, so that corners behind the camera, where w is
            // negative, are not flipped into view.
            if (clip[axis] >= -w)
                outside[axis * 2] = false;
            if (clip[axis] <= w)
                outside[axis * 2 + 1] = false;
        }
    }
    for (bool beyond : outside) {
        if (beyond)
            return true;
    }
    return false;
}

double ZoomedViewFactor(double viewFactor, ZoomDirection direction)
{
    // From 0.1 a step in stops at 0.05, and the next step out gives 0.15, so the factor need not
    // stay on tenths.
    if (direction == ZoomDirection::In)
        return std::max(viewFactor - 0.1, 0.05);
    return std::min(viewFactor + 0.1, 1.0);
}

void StepCameraHeight(Camera& camera, ZoomDirection direction, int terrainAltitudeFeet)
{
    float step = static_cast<float>(FeetToDegrees(100.0));
    if (direction == ZoomDirection::Out) {
        camera.MoveUp(step);
        return;
    }
    // From 1050 ft over terrain at 1000 ft this step gives 950 ft, and the check below lifts the
    // camera back to 1000.
    camera.MoveUp(-step);
    Vec3 position = camera.GetPosition();
    float ground = static_cast<float>(FeetToDegrees(terrainAltitudeFeet));
    if (position.y < ground) {
        position.y = ground;
        camera.SetPosition(position);
    }
}

void SpotOrbit::Turn(int dx, int dy)
{
    bearing = NormalizeHeading(bearing - dx * 0.5);
    // The limit keeps the camera off the vertical, where it would have no bearing from the
    // aircraft, and below the 100 that marks an unchosen elevation.
    elevation = std::clamp(elevation - dy * 0.5, -89.0, 89.0);
}

void StepSpotCamera(Camera& camera, const SpotAircraft& aircraft, bool orbit, SpotOrbit& state,
                    int terrainAltitudeFeet, double longitudeScale)
{
    double height = FeetToDegrees(aircraft.altitudeFeet);
    if (orbit) {
        // Chosen once and then kept, so the camera does not swing round when the aircraft turns.
        if (state.bearing < 0.0)
            state.bearing = ReciprocalHeading(aircraft.heading);
        if (state.elevation >= 100.0)
            state.elevation = 5.0;
        double rise = std::sin(DegToRad(state.elevation)) * kOrbitDistance;
        double reach = std::cos(DegToRad(state.elevation)) * kOrbitDistance;
        auto [ox, oy] = OffsetByBearing(reach, state.bearing);
        double ground = FeetToDegrees(terrainAltitudeFeet);
        camera.SetPosition({static_cast<float>(aircraft.position.x + ox),
                            static_cast<float>(std::max(height + rise, ground)),
                            static_cast<float>(-(aircraft.position.y + oy))});
    }
    camera.LookAt(aircraft.position.x, height, -aircraft.position.y, longitudeScale);
}

void SpotView::Set(const std::string& newCallsign, bool newOrbit, bool known, Camera& camera)
{
    bool hadSaved = HasSavedPosition();
    bool refused = !newCallsign.empty() && !known;
    callsign = refused ? std::string() : newCallsign;
    orbit = refused ? false : newOrbit;
    // Orbiting A and then B leaves the saved place alone, so ending the view returns to where the
    // camera was before A. Only the position comes back; pitch and yaw stay as the spot view left
    // them.
    if ((callsign.empty() || !orbit) && hadSaved) {
        camera.SetPosition(savedPosition);
        savedPosition = {};
    } else if (!callsign.empty() && !hadSaved) {
        savedPosition = camera.GetPosition();
    }
}
