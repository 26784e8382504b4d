#include "scope/3d/Camera.h"

#include <algorithm>
#include <cmath>

#include <GL/gl.h>

#include "util/Geometry.h"

double NormalizeSignedAngle(double degrees)
{
    if (degrees < -180.0)
        return degrees + 360.0;
    if (degrees > 180.0)
        return degrees - 360.0;
    return degrees;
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
    position.x += up.x * d;
    position.y += up.y * d;
    position.z += up.z * d;
    if (position.y < 0.0f)
        position.y = 0.0f;
}

void Camera::ApplyView() const
{
    glRotatef(-pitch, 1.0f, 0.0f, 0.0f);
    glRotatef(-yaw, 0.0f, 1.0f, 0.0f);
    glRotatef(-roll, 0.0f, 0.0f, 1.0f);
    glTranslatef(-position.x, -position.y, -position.z);
}
