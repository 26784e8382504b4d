#pragma once
// The one painter of targets: draws a TargetDrawList with immediate-mode
// OpenGL, whatever radar mode laid it out. It draws in the state the scope's
// frame has set (projection, depth test, blending, point size) with the
// display's GL context current, and restores what it changes.

#include <array>

class BitmapFontLists;
class TargetDrawList;

// The display's bitmap fonts by id (1 to 5): the list of each font's first
// character as the display gives it, 0 for a font the display lacks, whose
// texts are then left out; and, where the caller has it, the font itself,
// whose glyph texture lets all texts of the font go in one batch.
struct TargetFontBases {
    std::array<unsigned, 6> bases{};
    std::array<const BitmapFontLists*, 6> fonts{};
    unsigned Of(int font) const { return font >= 0 && font < 6 ? bases[static_cast<size_t>(font)] : 0; }
    const BitmapFontLists* FontOf(int font) const
    {
        return font >= 0 && font < 6 ? fonts[static_cast<size_t>(font)] : nullptr;
    }
};

// Shapes with their colours, line widths and depths, grouped by GL mode and
// width into one glBegin each (loops and strips as their segments, fans and
// quad strips as their triangles and quads, which gives the same pixels);
// the groups in the order the list first uses them, each in list order.
// Then every text, without blending (a glyph's pixels are clear or opaque):
// with the font at hand, one batch of textured quads per font, a text of
// more than one byte as one quad from the font's text strips where they hold
// it and otherwise a quad per glyph from its glyph texture, each glyph where
// glBitmap would put it from the text's raster position; with the list base
// alone, text by text through the font's lists. Either way a byte the font has no glyph for draws as '?'. Which
// item covers which is the depth's business: items of one depth should not
// overlap.
//
// The 3D view's items go with the shapes, in their order: aircraft models
// through aircraftModelList (a list of the current context; 0 leaves them
// out) and the switches of depth test and blending, which are undone at the
// end; shapes are grouped only between two of them, so that each is drawn in
// the state its place gives it. Its texts at 3D raster positions go with the
// other texts, each where glRasterPos would put it in the current view, and
// none whose position falls outside the view.
void PaintTargetDrawList(const TargetDrawList& list, const TargetFontBases& fonts, unsigned aircraftModelList = 0);
