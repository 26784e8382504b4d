// The numbers of the 3D view without a window: the camera's turns, moves and
// view transform, LookAt, feet and degrees, the longitude mapping and the
// ground plane, the perspective, the zoom steps, the spot camera and its
// orbit, and the spot view's saved free camera.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "scope/3d/Camera.h"
#include "scope/3d/View3D.h"

namespace {

// Lengths in the 3D scene are in degrees, so 1e-5 is about 3.6 feet. The camera works with floats,
// which rules out exact comparison after a turn or move.
constexpr double kTight = 1e-5;

void ExpectPoint(std::array<double, 3> got, std::array<double, 3> want, double tolerance = kTight)
{
    EXPECT_NEAR(got[0], want[0], tolerance);
    EXPECT_NEAR(got[1], want[1], tolerance);
    EXPECT_NEAR(got[2], want[2], tolerance);
}

void ExpectVec(Vec3 got, Vec3 want, double tolerance = kTight)
{
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

// A camera at a place, turned by the two setters.
Camera CameraAt(Vec3 position, float yaw = 0.0f, float pitch = 0.0f)
{
    Camera camera;
    camera.SetPosition(position);
    camera.SetYaw(yaw);
    camera.SetPitch(pitch);
    return camera;
}

TEST(CameraTest, StartsAtTheOriginLookingNorth)
{
    Camera camera;
    EXPECT_EQ(camera.GetPosition(), (Vec3{0.0f, 0.0f, 0.0f}));
    // The axes used throughout: north is -z, east is +x and up is +y. A northward 2D y therefore
    // turns up in 3D as a negative z.
    EXPECT_EQ(camera.GetDirection(), (Vec3{0.0f, 0.0f, -1.0f}));
    EXPECT_EQ(camera.GetPitch(), 0.0f);
    EXPECT_EQ(camera.GetYaw(), 0.0f);
}

TEST(CameraTest, TurnsAreHeldInTheirRanges)
{
    // Yaw wraps while pitch stops: 175 + 10 = 185 becomes -175, but 85 + 10 stays at 90. The start
    // values go in through the setters and the turns through the Add methods, so both paths are
    // used.
    struct Row {
        float startYaw, addYaw, wantYaw;
        float startPitch, addPitch, wantPitch;
        const char* note;
    } rows[] = {
        {0, 10, 10, 0, 10, 10, "small turns add up"},
        {175, 10, -175, 85, 10, 90, "yaw wraps past 180; pitch stops at 90"},
        {-175, -10, 175, -85, -10, -90, "yaw wraps past -180; pitch stops at -90"},
        {0, 360, 0, 90, 0.5f, 90, "a whole turn is no turn"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        Camera camera = CameraAt({}, row.startYaw, row.startPitch);
        camera.AddYaw(row.addYaw);
        camera.AddPitch(row.addPitch);
        EXPECT_NEAR(camera.GetYaw(), row.wantYaw, 1e-4);
        EXPECT_NEAR(camera.GetPitch(), row.wantPitch, 1e-4);
    }
    // Both ends of the range stay as they are: -180 is not turned into 180, nor the other way
    // round. Beyond them a whole turn is taken off or added, so 540 gives 180 and -181 gives 179.
    struct Angle {
        double in, out;
    } angles[] = {{-181, 179}, {-180, -180}, {180, 180}, {181, -179}, {540, 180}, {0, 0}};
    for (const Angle& angle : angles)
        EXPECT_DOUBLE_EQ(NormalizeSignedAngle(angle.in), angle.out) << angle.in;
}

TEST(CameraTest, MovesGoAlongTheViewOnTheLevel)
{
    // Moves of 1 from the origin; the direction follows the turn before them.
    struct Row {
        // Positive yaw turns left. At yaw a, a forward move of -1 goes to (-sin a, 0, -cos a): for
        // 10 degrees that is (-0.1736, 0, -0.9848).
        float yaw, pitch;
        float forward, strafe, up;
        Vec3 want;
        const char* note;
    } rows[] = {
        {0, 0, -1, 0, 0, {0, 0, -1}, "forward (negative) looking north goes north"},
        {0, 0, 1, 0, 0, {0, 0, 1}, "positive moves back"},
        {10, 0, -1, 0, 0, {-0.173648f, 0, -0.984808f}, "10 degrees left of north"},
        {-90, 0, -1, 0, 0, {1, 0, 0}, "yaw -90 looks east"},
        {0, 0, 0, 1, 0, {1, 0, 0}, "strafe right looking north goes east"},
        {-90, 0, 0, 1, 0, {0, 0, 1}, "strafe right looking east goes south"},
        {0, 45, -1, 0, 0, {0, 0, -0.707107f}, "pitched up: only the level part, no climb"},
        {0, 0, 0, 0, 0.5f, {0, 0.5f, 0}, "up"},
        {0, 0, 0, 0, -0.5f, {0, 0, 0}, "down below 0 stops at 0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        Camera camera;
        // The turns come first because the moves follow the direction held at that time. At pitch
        // 45 the level part of a step of 1 is cos 45 = 0.7071, so a pitched camera covers less
        // ground per step.
        camera.AddYaw(row.yaw);
        camera.AddPitch(row.pitch);
        camera.MoveForward(row.forward);
        camera.Strafe(row.strafe);
        // The height is held at 0 or above, so from the ground a move of -0.5 changes nothing.
        camera.MoveUp(row.up);
        ExpectVec(camera.GetPosition(), row.want);
    }
}

TEST(CameraTest, LookAtTurnsTowardsThePoint)
{
    // The camera at (0, 0.01, 0); the point (x, height, z) in 3D space.
    struct Row {
        // The wanted yaw is the compass bearing with its sign turned: east, bearing 90, gives -90.
        // The east-west difference is multiplied by the scale first, so a point 1 east and 1 north
        // at scale 0.5 gives atan(0.5) = 26.5651 degrees. At the same scale, 0.02 east counts as
        // 0.01 on the ground, as much as the camera's height, hence the pitch of -45.
        double x, height, z, scale;
        double yaw, pitch;
        const char* note;
    } rows[] = {
        {0, 0.01, -1, 1, 0, 0, "north at the camera's height"},
        {1, 0.01, 0, 1, -90, 0, "east"},
        {-1, 0.01, 0, 1, 90, 0, "west"},
        {0, 0.01, 1, 1, -180, 0, "south"},
        {1, 0.01, -1, 1, -45, 0, "north-east"},
        {1, 0.01, -1, 0.5, -26.5651, 0, "longitudes count at the longitude scale"},
        {0, 0, 0, 1, -90, -90, "straight below (the bearing of one point is 90)"},
        {0, 0.02, 0, 1, -90, 90, "straight above"},
        {0, 0, -0.01, 1, 0, -45, "as far ahead as below"},
        {0.02, 0, 0, 0.5, -90, -45, "the ground distance at the longitude scale too"},
        {0, 0.02, -0.01, 1, 0, 45, "as far ahead as above"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        Camera camera = CameraAt({0.0f, 0.01f, 0.0f});
        camera.LookAt(row.x, row.height, row.z, row.scale);
        // A point straight above or below has no bearing of its own. The yaw is then -90, whatever
        // way the camera faced before.
        EXPECT_NEAR(camera.GetYaw(), row.yaw, 1e-3);
        EXPECT_NEAR(camera.GetPitch(), row.pitch, 1e-3);
    }
}

TEST(CameraTest, AFreeCameraMovesAlongItsLatestViewAfterASpotView)
{
    // A camera that was never turned by hand, turned east by a spot view:
    // its next move goes east, not north along the direction it started with.
    Camera camera = CameraAt({0.0f, 0.01f, 0.0f});
    // LookAt has to refresh the direction that the moves use, not just the two angles. Otherwise
    // this step would go north to z = -0.5 instead of east to x = 0.5.
    camera.LookAt(1.0, 0.01, 0.0, 1.0);
    camera.MoveForward(-0.5f);
    ExpectVec(camera.GetPosition(), {0.5f, 0.01f, 0.0f});
    // The camera now stands at x = 0.5 and looks south, where right is west. The strafe of 0.5
    // therefore brings it back to x = 0.
    camera.LookAt(0.5, 0.01, 1.0, 1.0);
    camera.Strafe(0.5f);
    ExpectVec(camera.GetPosition(), {0.0f, 0.01f, 0.0f});
}

TEST(CameraTest, ViewPutsWhatTheCameraLooksAtStraightAhead)
{
    // Straight ahead in eye space is -z; right is +x; up is +y.
    struct Row {
        // The world is shifted by the camera's place and then turned. In the last row (0.5, 0.02,
        // -1.5) less (0.5, 0.01, -0.5) leaves (0, 0.01, -1), a point ahead and slightly above.
        Vec3 position;
        float yaw, pitch;
        std::array<double, 3> world;
        std::array<double, 3> eye;
        const char* note;
    } rows[] = {
        {{0, 0.01f, 0}, 0, 0, {0, 0.01, -1}, {0, 0, -1}, "north looking north"},
        {{0, 0.01f, 0}, 0, 0, {1, 0.01, 0}, {1, 0, 0}, "east is on the right"},
        {{0, 0.01f, 0}, -90, 0, {1, 0.01, 0}, {0, 0, -1}, "east looking east"},
        {{0, 0.01f, 0}, 90, 0, {0, 0.01, -1}, {1, 0, 0}, "looking west, north is on the right"},
        {{0, 0.01f, 0}, 0, -90, {0, 0, 0}, {0, 0, -0.01}, "looking down at the ground below"},
        {{0.5f, 0.01f, -0.5f}, 0, 0, {0.5, 0.02, -1.5}, {0, 0.01, -1}, "the camera's place moves the world"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        Camera camera = CameraAt(row.position, row.yaw, row.pitch);
        ExpectPoint(TransformPoint(camera.ViewMatrix(), row.world[0], row.world[1], row.world[2]), row.eye);
    }
}

TEST(View3DTest, FeetAndDegrees)
{
    EXPECT_NEAR(FeetToDegrees(3646), 0.01, 1e-6);
    // One degree is 60 nautical miles of 6076.11549 feet, about 364,567 feet. So 0.0025 degrees in
    // the next check come to 911.4 feet.
    EXPECT_NEAR(FeetToDegrees(6076.11549 * 60), 1.0, 1e-9);
    EXPECT_NEAR(DegreesToFeet(0.0025), 911.4, 0.1);
}

TEST(View3DTest, LongitudesAreCompressedAroundTheCamera)
{
    // The mapped longitude is cameraX + (x - cameraX) * scale. For x = 0, cameraX = 1 and scale
    // 0.68 that is 1 - 0.68 = 0.32. The camera's own longitude is the fixed point, so the result
    // changes whenever the camera moves east or west.
    struct Row {
        double x, cameraX, scale, want;
        const char* note;
    } rows[] = {
        {1.0, 0.0, 0.5, 0.5, "east of the camera at the origin"},
        {1.0, 1.0, 0.5, 1.0, "the camera's own longitude stays"},
        {0.0, 1.0, 0.68, 0.32, "west of the camera"},
        {-2.0, 0.5, 1.0, -2.0, "a scale of 1 changes nothing"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        EXPECT_NEAR(Map3DLongitude(row.x, row.cameraX, row.scale), row.want, 1e-12);
        // The ground plane puts every 2D point, whatever its depth, there.
        Matrix4 ground = GroundPlaneMatrix(row.cameraX, row.scale, 0.003);
        // The matrix must agree with Map3DLongitude, or flat drawings and 3D objects would drift
        // apart. The 2D y of 0.25 becomes z = -0.25, the depth of 0.7 is dropped, and the height
        // is the matrix's own 0.003.
        ExpectPoint(TransformPoint(ground, row.x, 0.25, 0.7), {row.want, 0.003, -0.25}, 1e-12);
    }
}

TEST(View3DTest, PerspectiveAndZoomSteps)
{
    // The field of view is 45 degrees times the view factor, so 0.05 gives 2.25. A window of
    // height 0 gets an aspect of 1, which avoids a division by zero.
    struct Row {
        double viewFactor;
        int width, height;
        double fov, aspect;
    } rows[] = {{1.0, 800, 600, 45.0, 800.0 / 600.0}, {0.05, 1000, 500, 2.25, 2.0}, {0.5, 640, 0, 22.5, 1.0}};
    for (const Row& row : rows) {
        Perspective3D p = PerspectiveFor(row.viewFactor, row.width, row.height);
        EXPECT_NEAR(p.fieldOfViewY, row.fov, 1e-9);
        EXPECT_NEAR(p.aspect, row.aspect, 1e-6);
        EXPECT_NEAR(p.nearPlane, 0.0001, 1e-9);
        EXPECT_EQ(p.farPlane, 10.0);
    }
    // A step is 0.1, held between 0.05 and 1. From 0.1 a full step in would reach 0 and leave no
    // field of view, so it ends at 0.05; from 0.95 a step out ends at 1.
    struct Zoom {
        double from;
        ZoomDirection direction;
        double to;
    } zooms[] = {{1.0, ZoomDirection::In, 0.9},   {0.1, ZoomDirection::In, 0.05},  {0.05, ZoomDirection::In, 0.05},
                 {0.95, ZoomDirection::Out, 1.0}, {0.5, ZoomDirection::Out, 0.6}};
    for (const Zoom& zoom : zooms)
        EXPECT_NEAR(ZoomedViewFactor(zoom.from, zoom.direction), zoom.to, 1e-12) << zoom.from;

    // The floor is applied after the step: 1050 - 100 = 950 lies below the terrain at 1000 and is
    // raised to it, and 50 - 100 is raised to 0.
    struct Height {
        double feet;
        ZoomDirection direction;
        int terrain;
        double want;
        const char* note;
    } heights[] = {
        {1000, ZoomDirection::In, 20, 900, "100 ft down"},
        {1000, ZoomDirection::Out, 20, 1100, "100 ft up"},
        {1050, ZoomDirection::In, 1000, 1000, "not below the terrain"},
        {50, ZoomDirection::In, 0, 0, "not below 0"},
    };
    for (const Height& h : heights) {
        SCOPED_TRACE(h.note);
        // The height goes from feet to degrees as a float and back, so the result is compared
        // within 0.01 foot.
        Camera camera = CameraAt({0.0f, static_cast<float>(FeetToDegrees(h.feet)), 0.0f});
        StepCameraHeight(camera, h.direction, h.terrain);
        EXPECT_NEAR(DegreesToFeet(camera.GetPosition().y), h.want, 0.01);
    }
}

TEST(View3DTest, PerspectiveMatrixAndViewVolume)
{
    // gluPerspective's matrix: a point on the edge of the field of view lies
    // on the clip volume's edge; the near and far planes map to -1 and 1.
    Perspective3D p = PerspectiveFor(1.0, 800, 400);
    Matrix4 m = PerspectiveMatrix(p);
    // Half of the 45 degree field of view: at distance 1 the upper edge of the view lies at t =
    // 0.414. With an aspect of 800 / 400 = 2 the side edge lies at 2t = 0.828.
    double t = std::tan(22.5 * M_PI / 180.0);
    // The wanted depth is taken from the same matrix for a point on the axis. This checks that
    // depth depends on distance alone and leaves its actual values to the near and far checks
    // below.
    ExpectPoint(TransformPoint(m, 0, t, -1), {0, 1, TransformPoint(m, 0, 0, -1)[2]}, 1e-9);
    ExpectPoint(TransformPoint(m, 2 * t, 0, -1), {1, 0, TransformPoint(m, 0, 0, -1)[2]}, 1e-6);
    EXPECT_NEAR(TransformPoint(m, 0, 0, -p.nearPlane)[2], -1.0, 1e-6);
    EXPECT_NEAR(TransformPoint(m, 0, 0, -p.farPlane)[2], 1.0, 1e-9);

    // The camera at (0, 0.01, 0) looking north.
    Matrix4 view = MultiplyMatrices(m, CameraAt({0.0f, 0.01f, 0.0f}).ViewMatrix());
    struct Row {
        // Two opposite corners of a box in world coordinates, with each low value at or below its
        // high one. At distance 1 the view reaches 0.828 sideways and 0.414 up from the camera, so
        // boxes starting at x = 1.5 or y = 0.6 are outside.
        std::array<double, 3> low, high;
        bool outside;
        const char* note;
    } rows[] = {
        {{-0.001, 0.009, -1.001}, {0.001, 0.011, -0.999}, false, "ahead"},
        {{-0.001, 0.009, 0.999}, {0.001, 0.011, 1.001}, true, "behind"},
        {{-0.001, 0.009, -20.0}, {0.001, 0.011, -19.0}, true, "beyond the far plane"},
        {{1.5, 0.009, -1.001}, {1.6, 0.011, -0.999}, true, "far to the right"},
        {{-0.001, 0.6, -1.001}, {0.001, 0.7, -0.999}, true, "far above"},
        {{-0.001, 0.0, 0.5}, {0.001, 0.011, 0.6}, true, "a drop line behind"},
        {{-2.0, 0.0, -1.5}, {2.0, 0.02, 1.5}, false, "a box around the camera"},
        {{0.5, 0.009, -1.001}, {0.7, 0.011, -0.999}, false, "reaching into the view from the right"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        // A box may be dropped only when it lies wholly beyond one side of the view. The box
        // around the camera shows why testing corners one by one is not enough: at z = -1.5 the
        // view reaches 1.24 sideways and the corners are at 2, yet the box fills the view.
        EXPECT_EQ(IsBoxOutsideView(view, row.low, row.high), row.outside);
    }
}

TEST(View3DTest, OrbitTurnsByHalfADegreePerPixel)
{
    struct Row {
        // Moving the mouse right lowers the bearing and moving it up raises the elevation, by half
        // a degree per pixel: dx = 10 and dy = -4 turn (90, 5) into (85, 7). The bearing wraps, 2
        // - 5 giving 357, while the elevation stops at 89 either way, one degree short of the
        // vertical.
        SpotOrbit start;
        int dx, dy;
        double bearing, elevation;
    } rows[] = {
        {{90, 5}, 10, -4, 85, 7},
        {{2, 5}, 10, 0, 357, 5},
        {{90, 88}, 0, -10, 90, 89},
        {{90, -88}, 0, 10, 90, -89},
    };
    for (const Row& row : rows) {
        SpotOrbit orbit = row.start;
        orbit.Turn(row.dx, row.dy);
        EXPECT_DOUBLE_EQ(orbit.bearing, row.bearing);
        EXPECT_DOUBLE_EQ(orbit.elevation, row.elevation);
    }
}

TEST(View3DTest, SpotCameraFollowsAndOrbits)
{
    // An aircraft at scene (0.2, 0.1), 5000 ft, heading 90; the camera
    // starts at (0, 0.01, 0).
    const SpotAircraft aircraft{{0.2, 0.1}, 5000.0, 90.0};
    const double height = FeetToDegrees(5000);
    struct Row {
        // The camera sits 0.008 degrees from the aircraft, about 2,900 feet, at the orbit's
        // bearing and elevation. Heading 90 puts a fresh orbit at bearing 270. Bearing 180 at
        // elevation 0 gives z = -0.1 + 0.008 = -0.092. At elevation -60 the level part is 0.008 *
        // cos 60 = 0.004, hence z = -0.104, and the height is raised to the terrain.
        bool orbit;
        SpotOrbit start;
        int terrain;
        double scale;
        Vec3 wantPosition;
        double wantBearing, wantElevation;
        const char* note;
    } rows[] = {
        {true, {}, 0, 1.0,
         {static_cast<float>(0.2 - 0.008 * std::cos(5 * M_PI / 180)),
          static_cast<float>(height + 0.008 * std::sin(5 * M_PI / 180)), -0.1f},
         270, 5, "a fresh orbit starts behind the aircraft, 5 degrees up"},
        {true, {180, 0}, 0, 1.0, {0.2f, static_cast<float>(height), -0.092f}, 180, 0, "an orbit already chosen stays"},
        {true, {0, -60}, 20000, 1.0, {0.2f, static_cast<float>(FeetToDegrees(20000)), -0.104f}, 0, -60,
         "never below the terrain"},
        {false, {}, 0, 1.0, {0.0f, 0.01f, 0.0f}, -1, 100, "without the orbit the camera stays"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        Camera camera = CameraAt({0.0f, 0.01f, 0.0f});
        SpotOrbit orbit = row.start;
        StepSpotCamera(camera, aircraft, row.orbit, orbit, row.terrain, row.scale);
        ExpectVec(camera.GetPosition(), row.wantPosition, 1e-5);
        // A fresh orbit holds -1 and 100, values that Turn cannot produce, so it can be told from
        // one already chosen. Without the orbit they stay, and the next orbit still starts behind
        // the aircraft.
        EXPECT_NEAR(orbit.bearing, row.wantBearing, 1e-9);
        EXPECT_NEAR(orbit.elevation, row.wantElevation, 1e-9);
        // Whatever the place, the aircraft is straight ahead.
        std::array<double, 3> eye = TransformPoint(camera.ViewMatrix(), Map3DLongitude(0.2, camera.GetPosition().x, row.scale),
                                                   height, -0.1);
        double distance = std::sqrt(eye[0] * eye[0] + eye[1] * eye[1] + eye[2] * eye[2]);
        // Dividing by the distance turns the sideways miss into an angle, so the tolerance means
        // the same at any range. The check on z below rules out an aircraft exactly behind the
        // camera.
        EXPECT_NEAR(eye[0] / distance, 0.0, 1e-3);
        EXPECT_NEAR(eye[1] / distance, 0.0, 1e-3);
        EXPECT_LT(eye[2], 0.0);
    }
}

TEST(View3DTest, SpottedAircraftIsStraightAheadAtAnyLatitude)
{
    // At a longitude scale of 0.6 the scene draws the aircraft 0.6 of its
    // longitude difference east; the camera aims there.
    const SpotAircraft aircraft{{0.3, 0.1}, 8000.0, 45.0};
    for (bool orbit : {true, false}) {
        SCOPED_TRACE(orbit ? "orbit" : "lock");
        Camera camera = CameraAt({0.0f, 0.02f, 0.0f});
        SpotOrbit state;
        StepSpotCamera(camera, aircraft, orbit, state, 0, 0.6);
        // The mapping is taken after the step because it is centred on the camera's longitude,
        // which the orbit has just changed. In the lock case the camera stays at 0 and the
        // aircraft is drawn at 0.3 * 0.6 = 0.18.
        double x = Map3DLongitude(0.3, camera.GetPosition().x, 0.6);
        std::array<double, 3> eye = TransformPoint(camera.ViewMatrix(), x, FeetToDegrees(8000), -0.1);
        double distance = std::sqrt(eye[0] * eye[0] + eye[1] * eye[1] + eye[2] * eye[2]);
        EXPECT_NEAR(eye[0] / distance, 0.0, 1e-4);
        EXPECT_NEAR(eye[1] / distance, 0.0, 1e-4);
    }
}

TEST(View3DTest, SpotViewSavesAndRestoresTheFreeCamera)
{
    const Vec3 free{0.3f, 0.01f, -0.2f};
    const Vec3 moved{0.9f, 0.05f, -0.9f};
    struct Call {
        std::string callsign;
        bool orbit;
        // Whether the callsign was found is decided by the caller and passed in. When it is false,
        // Set treats the name like an empty one.
        bool known;
        std::string wantCallsign;
        bool wantOrbit;
        Vec3 wantCamera;  // after the call
        bool wantSaved;
    };
    struct Row {
        std::vector<Call> calls;
        const char* note;
    } rows[] = {
        {{{"AAL1", true, true, "AAL1", true, free, true}, {"", false, false, "", false, free, false}},
         "the first spot saves the free camera; leaving puts it back"},
        {{{"AAL1", true, true, "AAL1", true, free, true},
          {"UAL2", true, true, "UAL2", true, moved, true},
          {"", false, false, "", false, free, false}},
         "a second orbiting spot keeps the first saved place"},
        {{{"AAL1", true, true, "AAL1", true, free, true}, {"UAL2", false, true, "UAL2", false, free, false}},
         "a spot without orbit while a place is saved returns there"},
        {{{"AAL1", false, true, "AAL1", false, free, true}}, "locking without orbit saves too"},
        {{{"NOPE", true, false, "", false, free, false}}, "an unknown callsign is refused"},
        {{{"AAL1", true, true, "AAL1", true, free, true}, {"NOPE", true, false, "", false, free, false}},
         "an unknown callsign ends the spot view like an empty one"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        Camera camera = CameraAt(free);
        // One spot view and one camera serve all calls of a row, so the saved place carries over
        // from call to call.
        SpotView spot;
        for (size_t i = 0; i < row.calls.size(); ++i) {
            SCOPED_TRACE("call " + std::to_string(i + 1));
            const Call& call = row.calls[i];
            // The frames of a spot view move the camera between calls.
            if (!spot.callsign.empty())
                camera.SetPosition(moved);
            // Set works on the camera it is given: it saves the place when a spot begins and
            // writes it back when the spot ends. In the second row the camera has moved by the
            // time UAL2 is spotted; saving again there would lose the free place that the last
            // call has to restore.
            spot.Set(call.callsign, call.orbit, call.known, camera);
            EXPECT_EQ(spot.callsign, call.wantCallsign);
            EXPECT_EQ(spot.orbit, call.wantOrbit);
            ExpectVec(camera.GetPosition(), call.wantCamera);
            // Putting the place back also uses it up. So a spot without orbit ends with nothing
            // saved if it follows an orbit, but with a saved place if it starts from the free
            // camera.
            EXPECT_EQ(spot.HasSavedPosition(), call.wantSaved);
        }
    }
}

}  // namespace
