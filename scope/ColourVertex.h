#pragma once
// A coloured vertex with the layout of GL_C4UB_V3F, for glInterleavedArrays:
// the map's layers and the target painter draw from arrays of it. Positions
// are floats because GL keeps glVertex3d's doubles as floats anyway, so the
// pixels are those of immediate mode.

#include <array>
#include <cstdint>

struct ColourVertex {
    std::array<uint8_t, 4> rgba{};
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};
static_assert(sizeof(ColourVertex) == 16, "a vertex must have the layout of GL_C4UB_V3F");
