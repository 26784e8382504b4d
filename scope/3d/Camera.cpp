/*
 * Builds 4 x 4 matrices and keeps a viewpoint whose angles drive both its moves and its view
 * matrix. Turning only stores an angle and sets dirty; the next MoveForward or Strafe recomputes
 * direction before using it. ViewMatrix works from the angles themselves, so it is current even
 * while direction is stale. LookAt derives both angles from the position, so the position must be
 * set first.
 */
#include "scope/3d/Camera.h"

#include <algorithm>
#include <cmath>

#include "util/Geometry.h"

Matrix4 IdentityMatrix()
{
    return {1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0};
}

// Element (row, column) sits at index column * 4 + row, which puts a matrix's translation at 12 to
// 14.
Matrix4 MultiplyMatrices(const Matrix4& a, const Matrix4& b)
{
    Matrix4 product{};
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += a[static_cast<size_t>(k * 4 + row)] * b[static_cast<size_t>(column * 4 + k)];
            product[static_cast<size_t>(column * 4 + row)] = sum;
        }
    }
    return product;
}

std::array<double, 3> TransformPoint(const Matrix4& m, double x, double y, double z)
{
    double out[4];
    for (int row = 0; row < 4; ++row)
        out[row] = m[static_cast<size_t>(row)] * x + m[static_cast<size_t>(4 + row)] * y +
                   m[static_cast<size_t>(8 + row)] * z + m[static_cast<size_t>(12 + row)];
    // An affine matrix gives w = 1; a w of 0 is replaced by 1 to avoid dividing by zero.
    double w = out[3] != 0.0 ? out[3] : 1.0;
    return {out[0] / w, out[1] / w, out[2] / w};
}

Matrix4 RotationMatrix(double degrees, double x, double y, double z)
{
    double length = std::sqrt(x * x + y * y + z * z);
    // An axis of length zero has no direction to turn about, so the result is no turn instead of a
    // division by zero.
    if (length == 0.0)
        return IdentityMatrix();
    x /= length;
    y /= length;
    z /= length;
    double radians = degrees * 3.14159265358979323846 / 180.0;
    double c = std::cos(radians);
    double s = std::sin(radians);
    double t = 1.0 - c;
    // Column by column.
    return {x * x * t + c,     y * x * t + z * s, x * z * t - y * s, 0.0,
            x * y * t - z * s, y * y * t + c,     y * z * t + x * s, 0.0,
            x * z * t + y * s, y * z * t - x * s, z * z * t + c,     0.0,
            0.0,               0.0,               0.0,               1.0};
}

Matrix4 TranslationMatrix(double x, double y, double z)
{
    Matrix4 m = IdentityMatrix();
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

Matrix4 ScaleMatrix(double x, double y, double z)
{
    Matrix4 m = IdentityMatrix();
    m[0] = x;
    m[5] = y;
    m[10] = z;
    return m;
}

// 170 + 20 = 190 becomes -170, while 180 and -180 both stay. Only one turn is removed, so 550
// gives 190.
double NormalizeSignedAngle(double degrees)
{
    if (degrees < -180.0)
        return degrees + 360.0;
    if (degrees > 180.0)
        return degrees - 360.0;
    return degrees;
}

void Camera::SetPitch(float degrees)
{
    pitch = degrees;
    dirty = true;
}

void Camera::SetYaw(float degrees)
{
    yaw = degrees;
    dirty = true;
}

void Camera::AddPitch(float degrees)
{
    pitch = std::clamp(pitch + degrees, -90.0f, 90.0f);
    dirty = true;
}

void Camera::AddYaw(float degrees)
{
    yaw = static_cast<float>(NormalizeSignedAngle(yaw + degrees));
    dirty = true;
}

void Camera::UpdateDirection()
{
    // Yaw grows to the left: yaw 90 gives cos(180°) = -1, so the camera faces west (-x).
    double yawRad = DegToRad(yaw + 90.0);
    double pitchRad = DegToRad(pitch);
    direction = {static_cast<float>(std::cos(yawRad) * std::cos(pitchRad)), static_cast<float>(std::sin(pitchRad)),
                 static_cast<float>(-std::sin(yawRad) * std::cos(pitchRad))};
    dirty = false;
}

void Camera::MoveForward(float d)
{
    if (dirty)
        UpdateDirection();
    // The horizontal part of direction has length cos(pitch), so at pitch 60 a step covers half of
    // d.
    position.x += -d * direction.x;
    position.z += -d * direction.z;
}

void Camera::Strafe(float s)
{
    if (dirty)
        UpdateDirection();
    position.x += -s * direction.z;
    position.z += s * direction.x;
}

void Camera::MoveUp(float d)
{
    position = position + up.Scaled(d);
    if (position.y < 0.0f)
        position.y = 0.0f;
}

void Camera::LookAt(double x, double height, double z, double longitudeScale)
{
    // z is minus the latitude, so this bearing is mirrored north to south;
    // reflecting it about east-west gives the true bearing.
    double bearing = BearingBetween(position.x * longitudeScale, position.z, x * longitudeScale, z, false);
    // The choice of axis keeps the reflected bearing within a full circle: 30 becomes 180 - 30 =
    // 150, and 200 becomes 540 - 200 = 340 rather than -20.
    double axis = bearing <= 180.0 ? 90.0 : 270.0;
    SetYaw(static_cast<float>(HeadingToSignedAngle(2.0 * axis - bearing)));
    // The ground distance counts longitudes as the scene draws them, so that
    // the camera looks straight at the point at every latitude.
    double distance = ScaledDistance(position.x, position.z, x, z, longitudeScale);
    double drop = position.y - height;
    if (drop == 0.0) {
        SetPitch(0.0f);
        return;
    }
    // With the camera higher by as much as the ground distance, atan(1) = 45 gives a pitch of 45 -
    // 90 = -45; with it as far below, -45 + 90 = 45.
    double angle = RadToDeg(std::atan(distance / drop));
    // Above the camera (drop < 0) the camera looks up, also straight up.
    SetPitch(static_cast<float>(drop < 0.0 ? angle + 90.0 : angle - 90.0));
}

Matrix4 Camera::ViewMatrix() const
{
    Matrix4 view = RotationMatrix(-pitch, 1.0, 0.0, 0.0);
    view = MultiplyMatrices(view, RotationMatrix(-yaw, 0.0, 1.0, 0.0));
    view = MultiplyMatrices(view, RotationMatrix(-roll, 0.0, 0.0, 1.0));
    return MultiplyMatrices(view, TranslationMatrix(-position.x, -position.y, -position.z));
}
