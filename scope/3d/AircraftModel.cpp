/*
 * Describes a small aircraft as coloured parts in model units, converts them to plain triangles
 * and places them in the 3D space. MakeParts builds the wing, fin and lights once, and
 * AircraftModelParts hands out that single list. AircraftModelTriangles unfolds its quads and
 * strips into a new vector at each call, so a caller should keep the result. AircraftModelMatrix
 * is independent of the parts and holds position, attitude and scale.
 */
#include "scope/3d/AircraftModel.h"

#include "util/Geometry.h"

namespace {

ModelVertex V(float x, float y, float z, float grey)
{
    return {x, y, z, grey, grey, grey};
}

ModelVertex V(float x, float y, float z, float red, float green, float blue)
{
    return {x, y, z, red, green, blue};
}

// A wing-tip light: a small box on top of the wing; mirror -1 puts it on the
// right wing.
void AddLight(std::vector<ModelPart>& parts, float mirror, float red, float green, float blue)
{
    // Unmirrored, the light lies at negative x, the left wing. Mirroring negates x, which also
    // reverses the winding of the faces, so the two lights would differ under back-face culling.
    auto at = [&](float x, float y, float z) { return V(x * mirror, y, z, red, green, blue); };
    parts.push_back({ModelPrimitive::Quads,
                     {at(-1.35f, 0.3f, -0.05f), at(-1.15f, 0.3f, -0.05f), at(-1.15f, 0.3f, -0.25f),
                      at(-1.35f, 0.3f, -0.25f)}});
    // Five pairs make the four side walls, the last pair repeating the first to close the ring.
    // The box has no floor, as it stands on the wing at y 0.25. At z -0.25 the wing's edge is at x
    // -1.375, so the corner at -1.35 is just inside it.
    parts.push_back({ModelPrimitive::QuadStrip,
                     {at(-1.35f, 0.3f, -0.05f), at(-1.35f, 0.25f, -0.05f), at(-1.15f, 0.3f, -0.05f),
                      at(-1.15f, 0.25f, -0.05f), at(-1.15f, 0.3f, -0.25f), at(-1.15f, 0.25f, -0.25f),
                      at(-1.35f, 0.3f, -0.25f), at(-1.35f, 0.25f, -0.25f), at(-1.35f, 0.3f, -0.05f),
                      at(-1.35f, 0.25f, -0.05f)}});
}

std::vector<ModelPart> MakeParts()
{
    std::vector<ModelPart> parts;
    // The wing: a light upper face, a dark lower face and a grey edge.
    parts.push_back({ModelPrimitive::Triangles,
                     {V(-1.5f, 0.25f, 0.0f, 0.6f), V(0.0f, 0.25f, -3.0f, 0.6f), V(1.5f, 0.25f, 0.0f, 0.6f),
                      V(-1.5f, 0.0f, 0.0f, 0.2f), V(0.0f, 0.0f, -3.0f, 0.2f), V(1.5f, 0.0f, 0.0f, 0.2f)}});
    // Four pairs make three quads, one per side of the triangle; the repeated first pair closes
    // the edge.
    parts.push_back({ModelPrimitive::QuadStrip,
                     {V(-1.5f, 0.25f, 0.0f, 0.4f), V(-1.5f, 0.0f, 0.0f, 0.4f), V(1.5f, 0.25f, 0.0f, 0.4f),
                      V(1.5f, 0.0f, 0.0f, 0.4f), V(0.0f, 0.25f, -3.0f, 0.4f), V(0.0f, 0.0f, -3.0f, 0.4f),
                      V(-1.5f, 0.25f, 0.0f, 0.4f), V(-1.5f, 0.0f, 0.0f, 0.4f)}});
    // The fin: two white faces and an edge, dark at the back, light along the top.
    parts.push_back({ModelPrimitive::Triangles,
                     {V(-0.1f, 1.2f, 0.0f, 1.0f), V(-0.05f, 0.25f, -2.6f, 1.0f), V(-0.1f, 0.25f, 0.0f, 1.0f),
                      V(0.1f, 1.2f, 0.0f, 1.0f), V(0.05f, 0.25f, -2.6f, 1.0f), V(0.1f, 0.25f, 0.0f, 1.0f)}});
    // Three pairs make two quads, the back and the sloping top. The foot at y 0.25 rests on the
    // wing and gets none.
    parts.push_back({ModelPrimitive::QuadStrip,
                     {V(-0.1f, 0.25f, 0.0f, 0.4f), V(0.1f, 0.25f, 0.0f, 0.4f), V(-0.1f, 1.2f, 0.0f, 0.8f),
                      V(0.1f, 1.2f, 0.0f, 0.8f), V(-0.05f, 0.25f, -2.6f, 0.8f), V(0.05f, 0.25f, -2.6f, 0.8f)}});
    // Red on the left wing tip, green on the right.
    AddLight(parts, 1.0f, 1.0f, 0.0f, 0.0f);
    AddLight(parts, -1.0f, 0.0f, 0.7f, 0.0f);
    return parts;
}

}  // namespace

const std::vector<ModelPart>& AircraftModelParts()
{
    static const std::vector<ModelPart> parts = MakeParts();
    return parts;
}

std::vector<ModelVertex> AircraftModelTriangles()
{
    std::vector<ModelVertex> triangles;
    auto quad = [&triangles](const ModelVertex& a, const ModelVertex& b, const ModelVertex& c, const ModelVertex& d) {
        // Splits the quad along its a-c diagonal, so the corners must come in order around the
        // outline. Each copied vertex keeps its own colour.
        triangles.insert(triangles.end(), {a, b, c, a, c, d});
    };
    // The parts come to 34 triangles, or 102 vertices: 8 triangles for the wing, 6 for the fin and
    // 10 for each light.
    for (const ModelPart& part : AircraftModelParts()) {
        const std::vector<ModelVertex>& v = part.vertices;
        switch (part.primitive) {
        case ModelPrimitive::Triangles:
            triangles.insert(triangles.end(), v.begin(), v.end());
            break;
        case ModelPrimitive::Quads:
            // Adding 3 to i, rather than subtracting from the unsigned size, keeps the test right
            // for an empty part and skips an incomplete last quad.
            for (size_t i = 0; i + 3 < v.size(); i += 4)
                quad(v[i], v[i + 1], v[i + 2], v[i + 3]);
            break;
        case ModelPrimitive::QuadStrip:
            // Quad i of a strip runs through vertices 2i, 2i + 1, 2i + 3, 2i + 2.
            for (size_t i = 0; i + 3 < v.size(); i += 2)
                quad(v[i], v[i + 1], v[i + 3], v[i + 2]);
            break;
        }
    }
    return triangles;
}

Matrix4 AircraftModelMatrix(double x, double height, double z, double heading, double pitch, double bank)
{
    // The factor multiplied in last acts on a vertex first: scale, bank, pitch, heading, then the
    // move. Changing the order would scale the position or turn the model about the wrong axes.
    Matrix4 m = TranslationMatrix(x, height, z);
    m = MultiplyMatrices(m, RotationMatrix(HeadingToSignedAngle(heading), 0.0, 1.0, 0.0));
    // Unlike heading and bank, the pitch goes in negated, so that a positive one raises the nose.
    m = MultiplyMatrices(m, RotationMatrix(HeadingToSignedAngle(-pitch), 1.0, 0.0, 0.0));
    m = MultiplyMatrices(m, RotationMatrix(HeadingToSignedAngle(bank), 0.0, 0.0, 1.0));
    return MultiplyMatrices(m, ScaleMatrix(kAircraftModelScale, kAircraftModelScale, kAircraftModelScale));
}
