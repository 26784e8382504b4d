/*
 * Flattens one target shape into coloured vertices that a single plain GL draw can take together
 * with others. IndependentMode names the GL mode and AppendVertices groups the vertices for it, so
 * the two switches must agree on each primitive: a strip announced as GL_LINES has to arrive as
 * pairs.
 */
#include "scope/targets/ShapeVertices.h"

#include <GL/gl.h>

unsigned IndependentMode(TargetPrimitive primitive)
{
    switch (primitive) {
    case TargetPrimitive::Lines:
    case TargetPrimitive::LineLoop:
    case TargetPrimitive::LineStrip: return GL_LINES;
    case TargetPrimitive::Points: return GL_POINTS;
    case TargetPrimitive::Quads:
    case TargetPrimitive::QuadStrip: return GL_QUADS;
    case TargetPrimitive::Triangles:
    case TargetPrimitive::TriangleFan: return GL_TRIANGLES;
    }
    return GL_LINES;
}

void AppendVertices(const TargetShape& shape, std::span<const TargetVertex> v, std::vector<ColourVertex>& out)
{
    const size_t n = v.size();
    const ColourVertex colour{{shape.colour.red, shape.colour.green, shape.colour.blue, shape.alpha}, 0.0f, 0.0f, 0.0f};
    auto emit = [&](const TargetVertex& vertex) {
        ColourVertex& made = out.emplace_back(colour);
        made.x = static_cast<float>(vertex.x);
        made.y = static_cast<float>(vertex.y);
        made.z = static_cast<float>(vertex.z);
    };
    // Independent primitives of k vertices: whole ones only.
    auto emitWhole = [&](size_t k) {
        // A leftover vertex would shift the grouping of whatever is appended next, so 7 triangle
        // vertices emit 7 - 7 % 3 = 6.
        for (size_t i = 0; i < n - n % k; ++i)
            emit(v[i]);
    };
    switch (shape.primitive) {
    case TargetPrimitive::Points: emitWhole(1); return;
    case TargetPrimitive::Lines: emitWhole(2); return;
    case TargetPrimitive::LineStrip:
    case TargetPrimitive::LineLoop:
        for (size_t i = 0; i + 1 < n; ++i) {
            emit(v[i]);
            emit(v[i + 1]);
        }
        // The closing segment needs two vertices; the test also keeps an empty span from being
        // indexed.
        if (shape.primitive == TargetPrimitive::LineLoop && n >= 2) {
            emit(v[n - 1]);
            emit(v[0]);
        }
        return;
    case TargetPrimitive::Quads: emitWhole(4); return;
    case TargetPrimitive::QuadStrip:
        // Six vertices give the quads 0, 1, 3, 2 and 2, 3, 5, 4: the last two change places
        // because strip order would cross itself.
        for (size_t i = 0; i + 3 < n; i += 2) {
            emit(v[i]);
            emit(v[i + 1]);
            emit(v[i + 3]);
            emit(v[i + 2]);
        }
        return;
    case TargetPrimitive::Triangles: emitWhole(3); return;
    case TargetPrimitive::TriangleFan:
        for (size_t i = 1; i + 1 < n; ++i) {
            emit(v[0]);
            emit(v[i]);
            emit(v[i + 1]);
        }
        return;
    }
}

