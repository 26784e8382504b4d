#pragma once
// The solid aircraft that the 3D view draws for every target: a flat delta
// wing with a fin and a red and a green light on the wing tips, as plain
// data in model units (nose towards -z, y up, wings along x), and where one
// target's model stands. The GL step compiles the parts once per display
// (AircraftModelList.h).

#include <vector>

#include "scope/3d/Camera.h"

enum class ModelPrimitive { Triangles, Quads, QuadStrip };

struct ModelVertex {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    // The colour from this vertex on, 0 to 1.
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
};

struct ModelPart {
    ModelPrimitive primitive = ModelPrimitive::Triangles;
    std::vector<ModelVertex> vertices;
};

// The parts in drawing order.
const std::vector<ModelPart>& AircraftModelParts();
// The same parts as one list of triangles, three vertices each, so that the
// model is drawn as one primitive.
std::vector<ModelVertex> AircraftModelTriangles();

// Model units to degrees: the model is 3 units (about 110 ft) long.
inline constexpr double kAircraftModelScale = 0.0001;

// The model's transform for a target at (x, height, z) in 3D space: moved
// there, turned about y by the heading, about x by the pitch and about z by
// the bank (each as HeadingToSignedAngle gives it: heading 90 points the nose
// east, a positive pitch raises it), and scaled to degrees.
Matrix4 AircraftModelMatrix(double x, double height, double z, double heading, double pitch, double bank);
