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
    if (vertices.empty())
        return true;
    auto all = [&](auto beyond) { return std::all_of(vertices.begin(), vertices.end(), beyond); };
    return all([&](const TargetVertex& v) { return v.x < -reach; }) ||
           all([&](const TargetVertex& v) { return v.x > width + reach; }) ||
           all([&](const TargetVertex& v) { return v.y < -reach; }) ||
           all([&](const TargetVertex& v) { return v.y > height + reach; });
}

bool TextOffView(const TargetText& text, int width, int height)
{
    const long long right = static_cast<long long>(text.x) + static_cast<long long>(text.text.size()) * kTextReach;
    return text.x > width + kTextReach || text.y > height + kTextReach || text.y < -kTextReach ||
           right < -kTextReach;
}

void AddShape(FrameHash& hash, const TargetShape& shape, std::span<const TargetVertex> vertices)
{
    hash.Add(static_cast<unsigned>(shape.primitive));
    hash.Add(static_cast<unsigned>(shape.colour.red << 16 | shape.colour.green << 8 | shape.colour.blue));
    hash.Add(static_cast<unsigned>(shape.alpha));
    hash.Add(static_cast<double>(shape.lineWidth));
    hash.Add(static_cast<unsigned>(vertices.size()));
    for (const TargetVertex& v : vertices) {
        hash.Add(v.x);
        hash.Add(v.y);
        hash.Add(v.z);
    }
}

}  // namespace

void AddTargetListToHash(FrameHash& hash, const TargetDrawList& list, int width, int height, bool flat)
{
    for (const TargetDrawList::Item& item : list.Items()) {
        switch (item.kind) {
        case TargetDrawList::ItemKind::Shape: {
            const TargetShape& shape = list.Shapes()[item.index];
            std::span<const TargetVertex> vertices = list.VerticesOf(shape);
            if (flat && ShapeOffView(vertices, kShapeReach + shape.lineWidth, width, height))
                continue;
            hash.Add(1u);
            AddShape(hash, shape, vertices);
            break;
        }
        case TargetDrawList::ItemKind::Text: {
            const TargetText& text = list.Texts()[item.index];
            if (flat && TextOffView(text, width, height))
                continue;
            hash.Add(2u);
            hash.Add(static_cast<unsigned>(text.colour.red << 16 | text.colour.green << 8 | text.colour.blue));
            hash.Add(text.font);
            hash.Add(text.x);
            hash.Add(text.y);
            hash.Add(text.depth);
            hash.Add(std::string_view(text.text));
            break;
        }
        case TargetDrawList::ItemKind::SceneText: {
            const TargetSceneText& text = list.SceneTexts()[item.index];
            hash.Add(3u);
            hash.Add(static_cast<unsigned>(text.colour.red << 16 | text.colour.green << 8 | text.colour.blue));
            hash.Add(text.font);
            hash.Add(text.x);
            hash.Add(text.y);
            hash.Add(text.z);
            hash.Add(std::string_view(text.text));
            break;
        }
        case TargetDrawList::ItemKind::Model:
            hash.Add(4u);
            for (double value : list.Models()[item.index].transform)
                hash.Add(value);
            break;
        case TargetDrawList::ItemKind::Switch:
            hash.Add(5u);
            hash.Add(static_cast<unsigned>(list.Switches()[item.index]));
            break;
        }
    }
}
