#pragma once
// The one painter of targets: draws a TargetDrawList with OpenGL 1.1 vertex
// arrays, whatever radar mode laid it out. It draws in the state the scope's
// frame has set (projection, depth test, blending, point size) with the
// display's GL context current, and restores what it changes.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "scope/GlyphQuads.h"

class TargetDrawList;
class TargetStamps;
class TextLayers;
class TileMask;

// The primitives of a group drawn by one call; a larger group goes in
// several, flushed between, so that a software renderer's threads draw one
// part while the next is set up.
inline constexpr size_t kTargetPrimitivesPerDraw = 8192;

// The display's bitmap fonts by id (1 to 5), as GlyphQuads.h says.
using TargetFontBases = DisplayFonts;

// What the painter keeps from frame to frame so that a frame allocates
// nothing its predecessor did not; a caller that paints every frame keeps
// one.
class TargetPaintBuffers {
public:
    TargetPaintBuffers();
    ~TargetPaintBuffers();
    TargetPaintBuffers(const TargetPaintBuffers&) = delete;
    TargetPaintBuffers& operator=(const TargetPaintBuffers&) = delete;

    struct Storage;
    std::unique_ptr<Storage> storage;
};

// Shapes with their colours, line widths and depths, grouped by GL mode and
// width into one vertex array each (loops and strips as their segments, fans
// and quad strips as their triangles and quads, which gives the same
// pixels), drawn kTargetPrimitivesPerDraw primitives at a time; the groups
// in the order the list first uses them, each in list order. In the pixel
// phase, small opaque shapes that many targets draw alike go as one
// point sprite or textured quad each, with the same pixels
// (TargetStamps.h): from the
// caller's stamps, which last from paint to paint in the current context,
// or, without them, from stamps made for this paint alone.
// Then every text, without blending (a glyph's pixels are clear or opaque):
// with the font at hand, one batch of textured quads per font, in the texts'
// order: one quad per text from the font's text images where the caller
// keeps them, else one per glyph from the glyph texture, each glyph where
// glBitmap would put it from the text's raster position; with the list base
// alone, text by text through the font's lists. Either way a byte the font
// has no glyph for draws as '?'. Where the caller keeps text layers
// (TextLayers.h), the texts of window pixels go as layers instead wherever
// the state lets them, with the same pixels. Which item covers which is the depth's
// business: items of one depth should not overlap.
//
// The 3D view's items go with the shapes, in their order: aircraft models
// through aircraftModelList (a list of the current context; 0 leaves them
// out) and the switches of depth test and blending, which are undone at the
// end; shapes are grouped only between two of them, and a translucent shape
// or one drawn without the depth test goes in its place in the list, so that
// each is drawn in the state its place gives it. Its texts at 3D raster
// positions go with the other texts, each where glRasterPos would put it in
// the current view, and none whose position falls outside the view.
//
// With `paint` (a byte per item of the list), only the items whose byte is
// not 0 are drawn, as they would be among the others: the rest of a 2D list
// lies where the caller will not show the pixels (TargetChange.h). A `paint`
// of another size than the list draws nothing. With `shown` as well, the
// layers take every text, so that their tiles keep their pixels from paint
// to paint, and draw only the tiles that touch the shown ones.
void PaintTargetDrawList(const TargetDrawList& list, const TargetFontBases& fonts, unsigned aircraftModelList = 0,
                         TargetPaintBuffers* buffers = nullptr, TargetStamps* stamps = nullptr,
                         TextLayers* layers = nullptr, std::span<const uint8_t> paint = {},
                         const TileMask* shown = nullptr);
