#pragma once
// One glyph of a bitmap font, as the glyph lists and textures take it.

#include <cstddef>
#include <cstdint>
#include <vector>

// Rows run from the top; a pixel is 0 or 1. The glyph is placed with its
// lower-left corner `descent` pixels below the baseline at the pen position,
// and the pen then moves on by `advance`.
struct BitmapGlyph {
    int width = 0;
    int height = 0;
    int descent = 0;
    int advance = 0;
    std::vector<uint8_t> pixels;  // width * height
    bool At(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)] != 0; }
};
