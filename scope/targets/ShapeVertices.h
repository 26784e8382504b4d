#pragma once
// A target shape as vertices of independent primitives, so that shapes of
// one kind and width go in one draw: strips and loops become their
// segments, fans their triangles, quad strips their quads. GL rasterises a
// strip or a loop segment by segment and a fan or a strip triangle by
// triangle, so the pixels are the same. The painter and its stamps share it.

#include <span>
#include <vector>

#include "scope/ColourVertex.h"
#include "scope/targets/TargetDrawList.h"

// The GL mode (GL_LINES, GL_POINTS, GL_QUADS or GL_TRIANGLES) the shape's
// primitive goes as.
unsigned IndependentMode(TargetPrimitive primitive);

// Appends the vertices of the shape's primitive in the shape's colour and
// alpha; a vertex that completes no primitive is left out, as GL leaves it
// out.
void AppendVertices(const TargetShape& shape, std::span<const TargetVertex> v, std::vector<ColourVertex>& out);
