/*
 * Estimates which pixels a draw list's items can light and gathers them into rectangles of the
 * viewport. ItemBox gives each item a box that is rather too large than too small, from its
 * vertices or from the font extremes that TextReach collected. TileMask marks the tiles under such
 * boxes, tells whether another box meets a marked tile, and joins the marked tiles into
 * rectangles. Boxes are half open: right and top are the first pixels outside. Reset sizes the
 * tile grid, so it comes before any marking.
 */
#include "scope/targets/TargetChange.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "resources/BitmapFonts.h"
#include "scope/targets/TargetDrawList.h"

namespace {

// Beyond what the arithmetic says an item lights: rounding at a pixel's
// edge, a smoothed edge's pixel.
constexpr int kSlack = 2;
// The largest point the scope draws (its frame sets 6 or 4).
constexpr double kLargestPoint = 6.0;
// Coordinates beyond this are held here: such an item reaches past any
// viewport, and an int must hold the box.
constexpr double kFar = 1.0e6;

// The clamp comes before the cast, because converting a double outside int's range is undefined.
// It holds infinities but lets a NaN through, so callers must rule that out first.
int Floor(double value)
{
    return static_cast<int>(std::floor(std::clamp(value, -kFar, kFar)));
}

int Ceil(double value)
{
    return static_cast<int>(std::ceil(std::clamp(value, -kFar, kFar)));
}

}  // namespace

void PixelBox::Add(const PixelBox& other)
{
    if (other.Empty())
        return;
    // The edges of an empty box mean nothing, so they must not enter the minimum and maximum
    // below.
    if (Empty()) {
        *this = other;
        return;
    }
    left = std::min(left, other.left);
    bottom = std::min(bottom, other.bottom);
    right = std::max(right, other.right);
    top = std::max(top, other.top);
}

// Reduces each font to the extremes over its 256 glyphs, so that Box needs only the number of
// bytes and never looks at the text.
TextReach::TextReach(const DisplayFonts& fonts)
{
    for (int id = 1; id <= 5; ++id) {
        const BitmapFontLists* lists = fonts.BatchFontOf(id);
        if (lists == nullptr)
            continue;
        Font& font = this->fonts[id];
        font.known = true;
        for (int byte = 0; byte < 256; ++byte) {
            const BitmapFontLists::AtlasGlyph& glyph = lists->AtlasGlyphOf(static_cast<unsigned char>(byte));
            // Box relies on the first pen being leftmost and the last rightmost. A glyph that
            // moves the pen back breaks that, so the whole font counts as unknown.
            if (glyph.advance < 0)
                font.known = false;
            font.advance = std::max(font.advance, glyph.advance);
            // A blank glyph such as a space moves the pen but lights nothing, so only its advance
            // counts.
            if (glyph.width <= 0 || glyph.height <= 0)
                continue;
            font.left = std::min(font.left, glyph.left);
            font.overhang = std::max(font.overhang, glyph.left + glyph.width);
            font.bottom = std::min(font.bottom, glyph.bottom);
            font.top = std::max(font.top, glyph.bottom + glyph.height);
        }
    }
}

bool TextReach::Box(int id, int x, int y, size_t bytes, PixelBox& box) const
{
    if (id < 1 || id > 5 || !fonts[id].known)
        return false;
    const Font& font = fonts[id];
    if (bytes == 0) {
        box = {};
        return true;
    }
    // Every pen lies at most the widest advance after the one before.
    const double lastPen = static_cast<double>(x) + static_cast<double>(bytes - 1) * font.advance;
    // With x 100, three bytes, a widest advance of 8, an overhang of 9 and left 0, the last pen is
    // at 116 and the box runs from 98 to 127, slack included.
    box.left = Floor(static_cast<double>(x) + font.left) - kSlack;
    box.right = Ceil(lastPen + font.overhang) + kSlack;
    box.bottom = Floor(static_cast<double>(y) + font.bottom) - kSlack;
    box.top = Ceil(static_cast<double>(y) + font.top) + kSlack;
    return true;
}

// True with an empty box means the item lights nothing. False means its reach is unknown, and then
// the box must not be used.
bool ItemBox(const TargetDrawList& list, size_t index, const TextReach& reach, PixelBox& box)
{
    const TargetDrawList::Item& item = list.Items()[index];
    switch (item.kind) {
    case TargetDrawList::ItemKind::Shape: {
        const TargetShape& shape = list.Shapes()[item.index];
        std::span<const TargetVertex> vertices = list.VerticesOf(shape);
        box = {};
        if (vertices.empty())
            return true;
        // Starting from the infinities lets the first vertex set all four edges.
        double left = std::numeric_limits<double>::infinity();
        double bottom = left;
        double right = -left;
        double top = -left;
        for (const TargetVertex& v : vertices) {
            // A NaN lights nothing certain: no box is told for it.
            if (std::isnan(v.x) || std::isnan(v.y))
                return false;
            left = std::min(left, v.x);
            right = std::max(right, v.x);
            bottom = std::min(bottom, v.y);
            top = std::max(top, v.y);
        }
        const double width = static_cast<double>(shape.lineWidth);
        // Written as a negation so that a NaN width fails as well.
        if (!(width >= 0.0 && width < 1000.0))
            return false;
        // A line spreads half its width to either side, and a thinner one counts as one pixel.
        // Width 3 from x 10 to 20 reaches 8.5 to 21.5, which rounding and slack widen to 6 and 24.
        double reachOut = std::max(width, 1.0) / 2.0;
        if (shape.primitive == TargetPrimitive::Points)
            reachOut = std::max(width, kLargestPoint) / 2.0;
        box.left = Floor(left - reachOut) - kSlack;
        box.right = Ceil(right + reachOut) + kSlack;
        box.bottom = Floor(bottom - reachOut) - kSlack;
        box.top = Ceil(top + reachOut) + kSlack;
        return true;
    }
    case TargetDrawList::ItemKind::Text: {
        const TargetText& text = list.Texts()[item.index];
        return reach.Box(text.font, text.x, text.y, text.text.size(), box);
    }
    default:
        return false;
    }
}

void TileMask::Reset(int viewportWidth, int viewportHeight)
{
    width = std::max(0, viewportWidth);
    height = std::max(0, viewportHeight);
    // Rounded up, so that a partial tile at the right or top edge gets its own column or row.
    columns = (width + kTile - 1) / kTile;
    rows = (height + kTile - 1) / kTile;
    tiles.assign(static_cast<size_t>(columns) * static_cast<size_t>(rows), 0);
    marked = 0;
}

bool TileMask::Inside(const PixelBox& box) const
{
    // Mark and Touches rely on this test: a box that passes shares at least one pixel with the
    // viewport, so their tile ranges are neither empty nor outside the grid.
    return !box.Empty() && box.right > 0 && box.top > 0 && box.left < width && box.bottom < height;
}

void TileMask::Mark(const PixelBox& box)
{
    if (!Inside(box))
        return;
    const int c0 = std::max(0, box.left) / kTile;
    const int r0 = std::max(0, box.bottom) / kTile;
    // The last pixel inside is right - 1. Without the subtraction, a box that ends exactly on a
    // tile's edge would take in the next tile too.
    const int c1 = std::min(columns - 1, (box.right - 1) / kTile);
    const int r1 = std::min(rows - 1, (box.top - 1) / kTile);
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
            uint8_t& tile = tiles[static_cast<size_t>(r) * static_cast<size_t>(columns) + static_cast<size_t>(c)];
            // Counts each tile once however many boxes cover it, so it must read the tile before
            // the next line sets it.
            marked += tile == 0 ? 1 : 0;
            tile = 1;
        }
    }
}

bool TileMask::Touches(const PixelBox& box) const
{
    if (!Inside(box))
        return false;
    // The same tile range as in Mark; the two must stay alike. The answer is by tile, so it can be
    // true for boxes that share no pixel.
    const int c0 = std::max(0, box.left) / kTile;
    const int r0 = std::max(0, box.bottom) / kTile;
    const int c1 = std::min(columns - 1, (box.right - 1) / kTile);
    const int r1 = std::min(rows - 1, (box.top - 1) / kTile);
    for (int r = r0; r <= r1; ++r) {
        const uint8_t* row = tiles.data() + static_cast<size_t>(r) * static_cast<size_t>(columns);
        for (int c = c0; c <= c1; ++c) {
            if (row[c] != 0)
                return true;
        }
    }
    return false;
}

std::vector<PixelRect> TileMask::Rects() const
{
    // Runs of each row; a run with the same columns as one ending on the
    // row below grows that one upwards.
    struct Open {
        // Tile indices, both ends included.
        int c0, c1, r0, r1;
    };
    std::vector<Open> done;
    // Rectangles that reached the row below; next collects those that reach the current one.
    std::vector<Open> open;
    for (int r = 0; r < rows; ++r) {
        std::vector<Open> next;
        const uint8_t* row = tiles.data() + static_cast<size_t>(r) * static_cast<size_t>(columns);
        for (int c = 0; c < columns;) {
            if (row[c] == 0) {
                ++c;
                continue;
            }
            int end = c;
            while (end + 1 < columns && row[end + 1] != 0)
                ++end;
            // Only identical column ranges join, which keeps every result a true rectangle and
            // none overlapping. Columns 2 to 4 marked in rows 0 and 1, then 2 to 5 in row 2, give
            // two rectangles.
            auto same = std::find_if(open.begin(), open.end(), [&](const Open& o) { return o.c0 == c && o.c1 == end; });
            if (same != open.end()) {
                Open grown = *same;
                grown.r1 = r;
                next.push_back(grown);
                // Taken out so that what remains in open after the row are the rectangles that
                // ended below it.
                open.erase(same);
            } else {
                next.push_back({c, end, r, r});
            }
            c = end + 1;
        }
        done.insert(done.end(), open.begin(), open.end());
        open = std::move(next);
    }
    // Rectangles that reach the top row have no later row to close them.
    done.insert(done.end(), open.begin(), open.end());
    std::vector<PixelRect> rects;
    rects.reserve(done.size());
    for (const Open& o : done) {
        const int x = o.c0 * kTile;
        const int y = o.r0 * kTile;
        // The last column and row may be partial tiles, so the size is cut at the viewport's edge.
        rects.push_back({x, y, std::min(width, (o.c1 + 1) * kTile) - x, std::min(height, (o.r1 + 1) * kTile) - y});
    }
    return rects;
}
