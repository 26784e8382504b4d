#pragma once
// The one painter of targets: draws a TargetDrawList with immediate-mode
// OpenGL, whatever radar mode laid it out. It draws in the state the scope's
// frame has set (projection, depth test, blending, point size) with the
// display's GL context current, and restores the list base, line width and
// current colour that it changes.

#include <array>

class TargetDrawList;

// The display's bitmap-font lists by font id (1 to 5): the list of each
// font's first character as the display gives it; 0 for a font the display
// lacks, whose texts are then left out.
struct TargetFontBases {
    std::array<unsigned, 6> bases{};
    unsigned Of(int font) const { return font >= 0 && font < 6 ? bases[static_cast<size_t>(font)] : 0; }
};

// Shapes in their order with their colours, line widths and depths, each
// independent primitive (lines, points, quads, triangles) of the same width
// batched into one glBegin; texts at their raster positions, byte by byte
// through the font's lists, so that a byte the font lacks draws as '?'.
void PaintTargetDrawList(const TargetDrawList& list, const TargetFontBases& fonts);
