#pragma once
// The camera of a scope's 3D view: a position in 3D space (x = scene
// longitude, y = height in degrees, z = minus the scene latitude), a view
// direction kept from pitch and yaw, and the moves the mouse, the zoom keys,
// the spot view and the typed commands make. With yaw 0 and pitch 0 it looks
// north (-z). Pure maths: the GL step that applies the view is
// Scope3DGl.h's, from ViewMatrix.

#include <array>

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    void Set(float newX, float newY, float newZ)
    {
        x = newX;
        y = newY;
        z = newZ;
    }
    Vec3 Scaled(float factor) const { return {x * factor, y * factor, z * factor}; }
    Vec3 operator+(const Vec3& other) const { return {x + other.x, y + other.y, z + other.z}; }
    Vec3 operator-(const Vec3& other) const { return {x - other.x, y - other.y, z - other.z}; }
    bool operator==(const Vec3&) const = default;
};

// A 4 x 4 matrix in OpenGL's order: column by column.
using Matrix4 = std::array<double, 16>;

Matrix4 IdentityMatrix();
// a × b: b is applied to a point first.
Matrix4 MultiplyMatrices(const Matrix4& a, const Matrix4& b);
// The point (x, y, z, 1) through the matrix, divided by w.
std::array<double, 3> TransformPoint(const Matrix4& m, double x, double y, double z);
// glRotate's matrix: degrees about the axis (x, y, z), turning
// counter-clockwise when the axis points at the viewer.
Matrix4 RotationMatrix(double degrees, double x, double y, double z);
Matrix4 TranslationMatrix(double x, double y, double z);
Matrix4 ScaleMatrix(double x, double y, double z);

// One step into [-180, 180]: below -180 adds 360, above 180 subtracts 360.
double NormalizeSignedAngle(double degrees);

class Camera {
public:
    Vec3 GetPosition() const { return position; }
    void SetPosition(Vec3 p) { position = p; }
    Vec3 GetDirection() const { return direction; }
    float GetPitch() const { return pitch; }
    float GetYaw() const { return yaw; }
    // Every turn, however made, has the next move recompute the direction, so
    // that a free camera never moves along the direction of an earlier view
    // (a spot view turns the camera through these).
    void SetPitch(float degrees);
    void SetYaw(float degrees);

    // Pitch held within [-90, 90]; yaw kept within [-180, 180].
    void AddPitch(float degrees);
    void AddYaw(float degrees);
    // direction = (cos(yaw + 90°) cos(pitch), sin(pitch), -sin(yaw + 90°) cos(pitch)).
    void UpdateDirection();
    // Positive d moves back, negative forward; the height stays.
    void MoveForward(float d);
    // Positive s moves to the right of the view; the height stays.
    void Strafe(float s);
    // Along the up axis; a height below 0 becomes 0.
    void MoveUp(float d);
    // Turns the camera towards the point (x, height, z). The bearing and the
    // ground distance count longitudes times longitudeScale, as the 3D scene
    // draws them.
    void LookAt(double x, double height, double z, double longitudeScale);
    // The view transform: a turn of -pitch about x, then of -yaw about y,
    // then of -roll about z, then a move by -position.
    Matrix4 ViewMatrix() const;

private:
    Vec3 position;
    Vec3 direction{0.0f, 0.0f, -1.0f};
    Vec3 up{0.0f, 1.0f, 0.0f};
    bool dirty = false;
    float pitch = 0.0f;
    float yaw = 0.0f;
    float roll = 0.0f;
};
