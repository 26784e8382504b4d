#pragma once
// Texts that a frame draws one at a time where glRasterPos puts them (the
// tools' distances and boxes, the markers, the notes), gathered into glyph
// quads from the font's text images instead of one glBitmap per character:
// each text lights the pixels the font's lists would light from its raster
// position, in the colour latched there, and nothing where that position is
// invalid. Texts of one font in a row go in one batch; a text of another
// font, or Flush, draws the batch first, so that the texts keep their order
// against each other and against what the caller draws between them. The
// caller flushes before drawing anything that may overlap a text. A font
// without a glyph texture draws through its lists as before. GL calls need
// the display's context current; user-interface thread only.

#include <deque>
#include <string>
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
    int batchFont = 0;
    FontTextBatch batch;
    // The bytes of the texts in the batch; a deque, so that the batch's
    // views stay valid as it grows.
    std::deque<std::string> held;
};
