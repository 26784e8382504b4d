#pragma once
// The camera of a scope's 3D view: a position in 3D space (x = scene
// longitude, y = height in degrees, z = minus the scene latitude), a view
// direction kept from pitch and yaw, and the moves the mouse, the zoom keys
// and the typed commands make. With yaw 0 and pitch 0 it looks north (-z).

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    bool operator==(const Vec3&) const = default;
};

// One step into [-180, 180]: below -180 adds 360, above 180 subtracts 360.
double NormalizeSignedAngle(double degrees);

class Camera {
public:
    Vec3 GetPosition() const { return position; }
    void SetPosition(Vec3 p) { position = p; }
    float GetPitch() const { return pitch; }
    float GetYaw() const { return yaw; }
    // Plain setters; they leave the direction as it was.
    void SetPitch(float degrees) { pitch = degrees; }
    void SetYaw(float degrees) { yaw = degrees; }

    // Pitch held within [-90, 90]; yaw kept within [-180, 180].
    void AddPitch(float degrees);
    void AddYaw(float degrees);
    void UpdateDirection();
    // Positive d moves back, negative forward; the height stays.
    void MoveForward(float d);
    // Positive s moves to the right of the view.
    void Strafe(float s);
    // Along the up axis; a height below 0 becomes 0.
    void MoveUp(float d);
    // Multiplies the modelview matrix by the camera's view (GL context current).
    void ApplyView() const;

private:
    Vec3 position;
    Vec3 direction{0.0f, 0.0f, -1.0f};
    Vec3 up{0.0f, 1.0f, 0.0f};
    bool dirty = false;
    float pitch = 0.0f;
    float yaw = 0.0f;
    float roll = 0.0f;
};
