/*
 * Finds a build-time face by exact name and height, never a nearest size, then unpacks the glyph
 * of one byte from the face's shared bits into one value per pixel.
 */
#include "resources/BakedFonts.h"

#include <cstddef>

// The generated tables (BakedFontData.cpp in the build folder).
extern const BakedFace kBakedFaces[];
extern const size_t kBakedFaceCount;

const BakedFace* FindBakedFace(std::string_view face, int height)
{
    for (size_t i = 0; i < kBakedFaceCount; ++i) {
        if (kBakedFaces[i].face == face && kBakedFaces[i].height == height)
            return &kBakedFaces[i];
    }
    return nullptr;
}

std::optional<BitmapGlyph> BakedGlyph(const BakedFace& face, unsigned char c)
{
    const BakedGlyphEntry& entry = face.glyphs[c];
    if (!entry.present)
        return std::nullopt;
    BitmapGlyph glyph{entry.width, face.cellHeight, face.descent, entry.advance,
                      std::vector<uint8_t>(static_cast<size_t>(entry.width * face.cellHeight))};
    const unsigned char* bits = face.bits + entry.offset;
    // Here i counts pixels across the whole cell, not per row: at width 5, row 1 starts at i = 5,
    // read from byte 0 by a shift of 2.
    for (size_t i = 0; i < glyph.pixels.size(); ++i)
        glyph.pixels[i] = (bits[i / 8] >> (7 - i % 8)) & 1;
    return glyph;
}
