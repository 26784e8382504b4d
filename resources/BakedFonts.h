#pragma once
// The faces rasterised at build time from font files named by their full
// paths (resources/CMakeLists.txt names them, FontBaker.cpp draws them), so
// that every machine draws the same pixels whichever fonts it has installed.
// Each face is baked at one height for the Windows-1252 bytes 32 to 255.

#include <cstdint>
#include <optional>
#include <string_view>

#include "resources/BitmapGlyph.h"

// One glyph of a baked face: its pixels start `offset` bytes into the face's
// bits, rows from the top of the cell, `width` pixels a row, eight pixels a
// byte with the leftmost in the high bit, rows running on without padding.
struct BakedGlyphEntry {
    uint32_t offset;
    uint8_t width;
    uint8_t advance;
    bool present;  // false: the font file has no glyph for the byte
};

struct BakedFace {
    const char* face;  // the name the displays ask for
    int height;        // the character height they ask for
    int cellHeight;    // every glyph's rows, from the cell's top to its bottom
    int descent;       // rows of the cell below the baseline
    const BakedGlyphEntry* glyphs;  // 256, by byte
    const unsigned char* bits;
};

// The face baked for a name and height; null when none was.
const BakedFace* FindBakedFace(std::string_view face, int height);
// The glyph of a byte; nothing when the face has none for it.
std::optional<BitmapGlyph> BakedGlyph(const BakedFace& face, unsigned char c);
