#pragma once
// Where on the scope a frame's targets differ from the frame on the screen.
// With 2,000 targets about forty report between two frames while the rest
// stand still; a software renderer would shade the whole display again for
// them. Each target's items get a hash and a box of the pixels they can
// light; a target whose hash changed marks the tiles of its old box and its
// new one, and only the items touching marked tiles need drawing there: the
// rest of the screen already shows what a whole frame would.
//
// Pixel space of the scope's viewport, y up, as the draw list's 2D items.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "scope/GlyphQuads.h"

class TargetDrawList;

// A box of pixels, left and bottom inside, right and top outside; empty when
// it holds no pixel.
struct PixelBox {
    int left = 0;
    int bottom = 0;
    int right = 0;
    int top = 0;

    bool Empty() const { return right <= left || top <= bottom; }
    // The smallest box holding both (an empty one adds nothing).
    void Add(const PixelBox& other);
    bool operator==(const PixelBox&) const = default;
};

// A rectangle of viewport pixels, y up.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PixelRect&) const = default;
};

// How far the glyphs of each display font reach from a text's pen, for the
// boxes of texts; a font without glyph boxes (drawn through its lists alone)
// has none, and a text of it has no box.
class TextReach {
public:
    explicit TextReach(const DisplayFonts& fonts);
    // The pixels the text's glyphs can light: false when they are not known.
    bool Box(int font, int x, int y, size_t bytes, PixelBox& box) const;
    bool operator==(const TextReach&) const = default;

private:
    struct Font {
        bool known = false;
        int left = 0;     // the lowest glyph left edge from the pen (0 or less)
        int advance = 0;  // the widest advance
        int overhang = 0; // the furthest a glyph reaches past its advance
        int bottom = 0;   // from the baseline, y up
        int top = 0;
        bool operator==(const Font&) const = default;
    };
    Font fonts[6];
};

// The box of the pixels an item of the list can light, or false when it
// cannot be told (a text of a font without glyph boxes, a 3D item). Shapes
// reach beyond their vertices by half their width or point size and a pixel
// of smoothing.
bool ItemBox(const TargetDrawList& list, size_t item, const TextReach& reach, PixelBox& box);

// The tiles of a viewport that changed.
class TileMask {
public:
    static constexpr int kTile = 16;

    void Reset(int width, int height);
    int Width() const { return width; }
    int Height() const { return height; }
    // Marks every tile the box touches inside the viewport.
    void Mark(const PixelBox& box);
    // Whether the box touches a marked tile.
    bool Touches(const PixelBox& box) const;
    size_t MarkedCount() const { return marked; }
    size_t TileCount() const { return tiles.size(); }
    // The marked tiles as rectangles clipped to the viewport: runs of a row,
    // joined with the same run of the rows above.
    std::vector<PixelRect> Rects() const;

private:
    // Whether the box holds a pixel of the viewport.
    bool Inside(const PixelBox& box) const;

    int width = 0;
    int height = 0;
    int columns = 0;
    int rows = 0;
    size_t marked = 0;
    std::vector<uint8_t> tiles;  // row by row from the bottom
};
