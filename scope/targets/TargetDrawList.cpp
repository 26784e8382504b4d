/*
 * Lays out the draw list as one vector of items in drawing order plus one vector for each kind of
 * entry. An item holds its kind and an index into that kind's vector, so the order across kinds
 * lives in the items alone. Shapes also own a run of one shared vertex vector, which stays
 * unbroken because vertices are added only at the end, for the shape begun last. Apart from
 * clearing, entries are only appended, so indexes already handed out stay right.
 */
#include "scope/targets/TargetDrawList.h"

#include <algorithm>

void TargetDrawList::Clear()
{
    // Everything is emptied together: an item left behind would index into an emptied vector.
    items.clear();
    shapes.clear();
    vertices.clear();
    texts.clear();
    sceneTexts.clear();
    models.clear();
    switches.clear();
}

void TargetDrawList::AppendItems(const TargetDrawList& from, size_t first, size_t last)
{
    // A range reaching past the end is cut to it; with first at or beyond last the loop copies
    // nothing.
    last = std::min(last, from.items.size());
    auto copy = [this](ItemKind kind, auto& to, const auto& entry) {
        // The index is the size before the entry goes in, which is the place the entry then takes.
        items.push_back({kind, static_cast<uint32_t>(to.size())});
        to.push_back(entry);
    };
    for (size_t at = first; at < last; ++at) {
        const Item& item = from.items[at];
        switch (item.kind) {
        case ItemKind::Shape: {
            TargetShape shape = from.shapes[item.index];
            // The span points into the other list's vertices, so that list must not be this one:
            // growing the vector would move them during the copy.
            std::span<const TargetVertex> points = from.VerticesOf(shape);
            // Only the start of the run changes. With 10 vertices already here, a shape of 4 that
            // began at 40 there begins at 10 and covers 10 to 13.
            shape.firstVertex = static_cast<uint32_t>(vertices.size());
            vertices.insert(vertices.end(), points.begin(), points.end());
            copy(ItemKind::Shape, shapes, shape);
            break;
        }
        case ItemKind::Text: copy(ItemKind::Text, texts, from.texts[item.index]); break;
        case ItemKind::SceneText: copy(ItemKind::SceneText, sceneTexts, from.sceneTexts[item.index]); break;
        case ItemKind::Model: copy(ItemKind::Model, models, from.models[item.index]); break;
        case ItemKind::Switch: copy(ItemKind::Switch, switches, from.switches[item.index]); break;
        }
    }
}

void TargetDrawList::BeginShape(TargetPrimitive primitive, Rgb colour, float lineWidth, uint8_t alpha)
{
    TargetShape shape;
    shape.primitive = primitive;
    shape.colour = colour;
    shape.alpha = alpha;
    shape.lineWidth = lineWidth;
    // The run starts empty at the end of the shared vertices; each Vertex call then lengthens it
    // by one.
    shape.firstVertex = static_cast<uint32_t>(vertices.size());
    items.push_back({ItemKind::Shape, static_cast<uint32_t>(shapes.size())});
    shapes.push_back(shape);
}

void TargetDrawList::Segment(Rgb colour, double depth, double x1, double y1, double x2, double y2)
{
    BeginShape(TargetPrimitive::Lines, colour);
    Vertex(x1, y1, depth);
    Vertex(x2, y2, depth);
}

// Texts are made in place, their bytes copied once: a frame adds thousands.
TargetText& TargetDrawList::AddText(Rgb colour, int font, int x, int y, double depth)
{
    items.push_back({ItemKind::Text, static_cast<uint32_t>(texts.size())});
    // The reference holds only until the next text is added, as the vector may move when it grows.
    TargetText& added = texts.emplace_back();
    added.colour = colour;
    added.font = font;
    added.x = x;
    added.y = y;
    added.depth = depth;
    return added;
}

void TargetDrawList::Text(Rgb colour, int font, int x, int y, double depth, std::string_view text)
{
    // An empty text leaves no item at all, so item counts cover only texts with bytes.
    if (!text.empty())
        AddText(colour, font, x, y, depth).text.assign(text.data(), text.size());
}

void TargetDrawList::Text(Rgb colour, int font, int x, int y, double depth, std::string&& text)
{
    if (!text.empty())
        AddText(colour, font, x, y, depth).text = std::move(text);
}

void TargetDrawList::SceneText(Rgb colour, int font, double x, double y, double z, std::string_view text)
{
    if (text.empty())
        return;
    items.push_back({ItemKind::SceneText, static_cast<uint32_t>(sceneTexts.size())});
    sceneTexts.push_back({colour, font, x, y, z, std::string(text)});
}

void TargetDrawList::Model(const std::array<double, 16>& transform)
{
    items.push_back({ItemKind::Model, static_cast<uint32_t>(models.size())});
    models.push_back({transform});
}

void TargetDrawList::Switch(TargetSwitch change)
{
    items.push_back({ItemKind::Switch, static_cast<uint32_t>(switches.size())});
    switches.push_back(change);
}
