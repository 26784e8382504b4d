/*
 * Feeds the items of a draw list into a hash, in list order, leaving out 2D shapes and texts that
 * cannot reach the viewport. Both public functions go through AddItems, which culls, tags each
 * kept item with a number for its kind and adds its fields to the lanes; the lanes are then folded
 * into the caller's hash or into a fresh one. Culling leans towards keeping: an item kept
 * needlessly costs at most a needless redraw, while one dropped wrongly would let a visible change
 * go unnoticed.
 */
#include "scope/targets/TargetDrawListHash.h"

#include <algorithm>

namespace {

// Beyond the largest point (6 pixels) and the widest line of the builders,
// with room to spare.
constexpr double kShapeReach = 32.0;
// Glyphs of the largest font (32 pixels) reach this far from their pen in
// any direction; a text reaches right by at most this much a byte.
constexpr int kTextReach = 48;

bool ShapeOffView(std::span<const TargetVertex> vertices, double reach, int width, int height)
{
    // A shape without vertices lights nothing, so it counts as off the view.
    if (vertices.empty())
        return true;
    auto all = [&](auto beyond) { return std::all_of(vertices.begin(), vertices.end(), beyond); };
    // All vertices must lie beyond the same edge: a line from far left to far right has both ends
    // outside and still crosses the view. With a line width of 1 the reach is 33, so in a view 800
    // wide the right-hand test needs every x above 833.
    return all([&](const TargetVertex& v) { return v.x < -reach; }) ||
           all([&](const TargetVertex& v) { return v.x > width + reach; }) ||
           all([&](const TargetVertex& v) { return v.y < -reach; }) ||
           all([&](const TargetVertex& v) { return v.y > height + reach; });
}

bool TextOffView(const TargetText& text, int width, int height)
{
    // Worked out in 64 bits so that a long text far to the right cannot overflow. At x -500, 10
    // bytes give -20 and the text is kept; 9 bytes give -68, below -48, and it is off.
    const long long right = static_cast<long long>(text.x) + static_cast<long long>(text.text.size()) * kTextReach;
    return text.x > width + kTextReach || text.y > height + kTextReach || text.y < -kTextReach ||
           right < -kTextReach;
}

// The shape's primitive, colour and alpha in one word, then its line width
// and vertices.
void AddShape(FrameHashLanes& lanes, const TargetShape& shape, std::span<const TargetVertex> vertices)
{
    // The fields take separate bits: primitive from 40, alpha from 32, red from 16, green from 8,
    // blue from 0. A new field must not overlap them, or different shapes could give the same
    // word.
    lanes.Add(static_cast<uint64_t>(shape.primitive) << 40 | static_cast<uint64_t>(shape.alpha) << 32 |
              static_cast<uint64_t>(shape.colour.red) << 16 | static_cast<uint64_t>(shape.colour.green) << 8 |
              shape.colour.blue);
    lanes.Add(static_cast<double>(shape.lineWidth));
    // The count goes before the vertices, so that a shape's run cannot be confused with words of
    // the item after it.
    lanes.Add(static_cast<uint64_t>(vertices.size()));
    for (const TargetVertex& v : vertices) {
        lanes.Add(v.x);
        lanes.Add(v.y);
        lanes.Add(v.z);
    }
}

// A text of window pixels (kind 2) or of a 3D raster position (kind 3).
template <typename Position>
void AddText(FrameHashLanes& lanes, uint32_t kind, Rgb colour, int font, Position x, Position y, double depth,
             std::string_view bytes)
{
    lanes.Add(kind);
    // The font passes through 32 unsigned bits first: a negative id would otherwise spread its
    // sign over the colour's bits.
    lanes.Add(static_cast<uint64_t>(colour.red) << 48 | static_cast<uint64_t>(colour.green) << 40 |
              static_cast<uint64_t>(colour.blue) << 32 | static_cast<uint32_t>(font));
    lanes.Add(x);
    lanes.Add(y);
    lanes.Add(depth);
    lanes.Add(bytes);
}

// Returns how many items went in.
size_t AddItems(FrameHashLanes& lanes, const TargetDrawList& list, size_t first, size_t last, int width, int height,
                bool flat)
{
    size_t added = 0;
    const std::vector<TargetDrawList::Item>& items = list.Items();
    last = std::min(last, items.size());
    for (size_t at = first; at < last; ++at) {
        const TargetDrawList::Item& item = items[at];
        switch (item.kind) {
        case TargetDrawList::ItemKind::Shape: {
            const TargetShape& shape = list.Shapes()[item.index];
            std::span<const TargetVertex> vertices = list.VerticesOf(shape);
            // Skipping comes before the count and the first word, so a culled item leaves the hash
            // as if it were not in the list.
            if (flat && ShapeOffView(vertices, kShapeReach + shape.lineWidth, width, height))
                continue;
            ++added;
            lanes.Add(1u);
            AddShape(lanes, shape, vertices);
            break;
        }
        case TargetDrawList::ItemKind::Text: {
            const TargetText& text = list.Texts()[item.index];
            if (flat && TextOffView(text, width, height))
                continue;
            ++added;
            AddText(lanes, 2u, text.colour, text.font, text.x, text.y, text.depth, text.text);
            break;
        }
        case TargetDrawList::ItemKind::SceneText: {
            const TargetSceneText& text = list.SceneTexts()[item.index];
            // Scene texts, models and switches are never culled, even in a flat list; one of them
            // in a range is enough to make its count nonzero.
            ++added;
            AddText(lanes, 3u, text.colour, text.font, text.x, text.y, text.z, text.text);
            break;
        }
        case TargetDrawList::ItemKind::Model:
            ++added;
            lanes.Add(4u);
            for (double value : list.Models()[item.index].transform)
                lanes.Add(value);
            break;
        case TargetDrawList::ItemKind::Switch:
            ++added;
            lanes.Add(5u);
            lanes.Add(static_cast<unsigned>(list.Switches()[item.index]));
            break;
        }
    }
    return added;
}

}  // namespace

void AddTargetListToHash(FrameHash& hash, const TargetDrawList& list, int width, int height, bool flat)
{
    // Thousands of items: their words go through lanes, not one chain.
    FrameHashLanes lanes;
    AddItems(lanes, list, 0, list.ItemCount(), width, height, flat);
    lanes.Into(hash);
}

uint64_t TargetItemsHash(const TargetDrawList& list, size_t first, size_t last, int width, int height)
{
    FrameHashLanes lanes;
    // Zero is kept for a range that added nothing, which is why a real hash that comes out as 0 is
    // returned as 1 below.
    if (AddItems(lanes, list, first, last, width, height, true) == 0)
        return 0;
    FrameHash hash;
    lanes.Into(hash);
    return hash.Value() != 0 ? hash.Value() : 1;
}
