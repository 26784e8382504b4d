#pragma once
// The numbers of a scope's 3D view besides the camera's own moves: heights
// in feet and degrees, the longitude mapping that compresses the scene around
// the camera, the matrix that lays the 2D geography on the ground plane, the
// perspective, the zoom steps, and the spot view that follows or orbits an
// aircraft. Pure maths on plain values; the scope holds the state and the GL
// step applies what comes out.

#include <string>

#include "scope/3d/Camera.h"
#include "util/Geometry.h"

// Height in 3D space is in degrees of latitude: 60 NM of 6076.11549 ft.
inline constexpr double kFeetPerDegree = 364566.9294;
inline double FeetToDegrees(double feet)
{
    return feet / kFeetPerDegree;
}
inline double DegreesToFeet(double degrees)
{
    return degrees * kFeetPerDegree;
}

// A scene longitude in 3D space: (x - cameraX) × longitudeScale + cameraX, so
// that longitudes are compressed around the camera and a degree east is as
// long as the same distance north.
double Map3DLongitude(double x, double cameraX, double longitudeScale);

// Puts a 2D scene point (x, y, any depth) where the 3D view draws it: at
// (Map3DLongitude(x), groundHeight, -y). The mapping is affine, so the
// geography compiled for the 2D view is drawn on the ground through it.
Matrix4 GroundPlaneMatrix(double cameraX, double longitudeScale, double groundHeight);

// gluPerspective's arguments for the 3D view: 45 × viewFactor degrees, width
// / height (1 for a window without height), near 0.0001 (about 36 ft) and far
// 10 (about 600 NM) in single precision.
struct Perspective3D {
    double fieldOfViewY = 45.0;
    double aspect = 1.0;
    double nearPlane = 0.0001;
    double farPlane = 10.0;
};
Perspective3D PerspectiveFor(double viewFactor, int width, int height);
// The projection matrix gluPerspective makes of them.
Matrix4 PerspectiveMatrix(const Perspective3D& perspective);

// Whether a box of 3D space lies wholly outside the view volume of a
// projection × view matrix: all eight corners beyond one of its six planes.
// A box that only might be seen counts as inside.
bool IsBoxOutsideView(const Matrix4& viewProjection, const std::array<double, 3>& low,
                      const std::array<double, 3>& high);

enum class ZoomDirection { In, Out };
// Without Ctrl the 3D zoom narrows or widens the view: the factor by 0.1,
// within [0.05, 1.0].
double ZoomedViewFactor(double viewFactor, ZoomDirection direction);
// With Ctrl it moves the camera 100 ft down or up; down it stops at height 0
// and then at the terrain altitude.
void StepCameraHeight(Camera& camera, ZoomDirection direction, int terrainAltitudeFeet);

// The orbit of a spot view around its aircraft; the values count as not yet
// chosen while the bearing is below 0 and the elevation 100 or more.
struct SpotOrbit {
    double bearing = -1.0;    // from the aircraft to the camera, degrees
    double elevation = 100.0; // degrees above the aircraft's level

    // Right-drag while orbiting: dx turns the bearing, dy the elevation
    // (held within [-89, 89]), half a degree per pixel.
    void Turn(int dx, int dy);
};

// The spotted aircraft as one frame sees it.
struct SpotAircraft {
    GeoPoint position;      // scene coordinates
    double altitudeFeet = 0.0;
    double heading = 0.0;
};

// Distance of the orbiting camera from its aircraft, degrees (0.48 NM).
inline constexpr double kOrbitDistance = 0.008;

// One frame of a spot view. Orbiting: a bearing not yet chosen becomes the
// aircraft's reciprocal heading (the camera starts behind it), an elevation
// not yet chosen 5 degrees, and the camera goes kOrbitDistance from the
// aircraft along them, never below the terrain. With or without the orbit
// the camera then turns to look at the aircraft.
void StepSpotCamera(Camera& camera, const SpotAircraft& aircraft, bool orbit, SpotOrbit& state,
                    int terrainAltitudeFeet, double longitudeScale);

// Which aircraft the camera follows, whether it orbits, and where the free
// camera was when the first spot view began.
struct SpotView {
    std::string callsign;  // empty: the free camera
    bool orbit = false;
    SpotOrbit orbitState;
    Vec3 savedPosition;    // x and y both 0: nothing saved

    bool HasSavedPosition() const { return savedPosition.x != 0.0f || savedPosition.y != 0.0f; }
    // Starts, changes or ends the spot view. known: the aircraft database
    // holds the callsign; an unknown one counts as empty, without orbit.
    // Leaving the spot view (an empty callsign, or any call without orbit)
    // puts a saved camera back and forgets it; the first spot saves it.
    void Set(const std::string& newCallsign, bool newOrbit, bool known, Camera& camera);
};
