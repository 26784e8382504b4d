#pragma once
// Texts that a frame draws one at a time where glRasterPos puts them (the
// tools' distances and boxes, the markers, the notes), as glyph quads
// instead of one glBitmap per character: each text lights the pixels the
// font's lists would light from its raster position, in the colour latched
// there, and nothing where that position is invalid. A text whose image the
// font's text images already hold in their texture goes as one quad; a new
// one goes glyph by glyph from the font's glyph texture, and its image is
// made for the next frames' uploads: these texts come late in a frame, and
// a texture changed after draws from it makes a software renderer finish
// those draws first. Texts in a row that draw from one texture go in one
// draw; another texture, or Flush, draws them first, so that the texts keep
// their order against each other and against what the caller draws between
// them. The caller flushes before drawing anything that may overlap a text.
// A font without a glyph texture draws through its lists as before. GL
// calls need the display's context current; user-interface thread only.

#include <string_view>

#include "scope/GlyphQuads.h"

class RasterTexts {
public:
    // Starts with the display's fonts (their lists, glyph textures and text
    // images, borrowed until the next Begin); texts not yet drawn are
    // dropped.
    void Begin(const DisplayFonts& fonts);
    // The bytes of text, as they stand, at the raster position (x, y, z)
    // under the current matrices, in the current colour, with font id font.
    // Nothing for an empty text or a font the display lacks.
    void Add(int font, double x, double y, double z, std::string_view text);
    // Draws the texts added since the last flush; the current colour and
    // raster position are those the last Add left.
    void Flush();

private:
    DisplayFonts fonts;
    // The texture the quads waiting draw from, 0 when none wait.
    unsigned texture = 0;
    GlyphQuads quads;
};
