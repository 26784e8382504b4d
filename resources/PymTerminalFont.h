#pragma once
// "PYM Terminal", the program's own bitmap face: a 7 by 11 pixel terminal
// font for ASCII, the navaid symbols 196 airport, 197 VOR, 199 fix and
// 201 NDB, the ident mark 209 and the trail dot 220; '{' and '}' are the
// climb and descent arrows. Other sizes are scaled from the 11-pixel design,
// except 209, which is drawn for each size.

#include <cstdint>
#include <optional>
#include <vector>

inline constexpr const char* kPymTerminalFaceName = "PYM Terminal";

// One glyph as a bitmap. Rows run from the top; a pixel is 0 or 1. The glyph
// is placed with its lower-left corner `descent` pixels below the baseline at
// the pen position, and the pen then moves on by `advance`.
struct BitmapGlyph {
    int width = 0;
    int height = 0;
    int descent = 0;
    int advance = 0;
    std::vector<uint8_t> pixels;  // width * height
    bool At(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)] != 0; }
};

// The glyph of character c at a character height in pixels, or nothing when
// the face has no glyph for c.
std::optional<BitmapGlyph> PymTerminalGlyph(unsigned char c, int pixelHeight);
