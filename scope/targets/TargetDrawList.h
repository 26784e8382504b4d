#pragma once
// What the radar modes' builders lay out and the one target painter draws: a
// plain list, in drawing order, of shapes (GL primitives with one colour,
// line width and a run of vertices) and texts (bytes of a display font at a
// raster position). Builders only append; tests read the list back and
// compare it with the numbers of the layout; TargetPainter.h draws it.
//
// Vertices and raster positions are pixel space with a depth (larger in
// front) for the 2D modes, and 3D space for the 3D view, which also places
// aircraft models, draws texts at 3D raster positions and switches depth
// test and blending around its translucent shapes.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "scope/ScopeColours.h"

// A drawing colour as three bytes.
struct Rgb {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    bool operator==(const Rgb&) const = default;
};

// The bytes of a 0x00BBGGRR colour; inline, since builders turn every
// colour of every target with it.
inline Rgb ColorRgb(uint32_t color)
{
    return {static_cast<uint8_t>(color & 0xFF), static_cast<uint8_t>((color >> 8) & 0xFF),
            static_cast<uint8_t>((color >> 16) & 0xFF)};
}
// Each byte times the factor, truncated and held within 0..255.
inline Rgb ScaledRgb(Rgb colour, double factor)
{
    return {ScaleColorByte(colour.red, factor), ScaleColorByte(colour.green, factor),
            ScaleColorByte(colour.blue, factor)};
}

// The GL primitives a target may be drawn with.
enum class TargetPrimitive : uint8_t { Lines, LineLoop, LineStrip, Points, Quads, QuadStrip, Triangles, TriangleFan };

struct TargetVertex {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;  // depth
    bool operator==(const TargetVertex&) const = default;
};

struct TargetShape {
    TargetPrimitive primitive = TargetPrimitive::Lines;
    Rgb colour;
    uint8_t alpha = 255;
    float lineWidth = 1.0f;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
};

// The display's bitmap fonts by id: 1 "Terminal" 10 (32 to 127), 2 "PYM
// Terminal" 11 (32 to 255, the tag font), 3 "Courier New" 12, 4 "Arial" 32,
// 5 "PYM Terminal" 20 holding the one glyph 209. A byte a font has no glyph
// for is drawn as '?'.
inline constexpr int kSingleGlyphFont = 5;
inline constexpr unsigned char kSingleGlyph = 209;

struct TargetText {
    Rgb colour;
    int font = 2;
    int x = 0;  // raster position: the lower left of the first character
    int y = 0;
    double depth = 0.0;
    std::string text;  // drawn byte by byte as it stands
};

// A text at a raster position in 3D space (the 3D view's labels).
struct TargetSceneText {
    Rgb colour;
    int font = 2;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    std::string text;
};

// One aircraft model of the 3D view, drawn through the display's model list
// under this transform (column by column, as OpenGL takes it).
struct TargetModel {
    std::array<double, 16> transform{};
};

// GL switches that the shapes after them are drawn with; the painter undoes
// them at the end of the list.
enum class TargetSwitch : uint8_t { DepthTestOn, DepthTestOff, BlendOn, BlendOff };

class TargetDrawList {
public:
    enum class ItemKind : uint8_t { Shape, Text, SceneText, Model, Switch };
    struct Item {
        ItemKind kind;
        uint32_t index;  // into Shapes() or Texts()
    };

    // Empties the list and keeps its storage for the next frame.
    void Clear();
    bool Empty() const { return items.empty(); }
    size_t ItemCount() const { return items.size(); }

    // ---- Appending (builders) ----

    // Starts a shape; the vertices that follow belong to it.
    void BeginShape(TargetPrimitive primitive, Rgb colour, float lineWidth = 1.0f, uint8_t alpha = 255);
    void Vertex(double x, double y, double z)
    {
        // A vertex before any shape has nothing to belong to. Inline: rings
        // and boxes add thousands per frame.
        if (shapes.empty())
            return;
        vertices.push_back({x, y, z});
        ++shapes.back().vertexCount;
    }
    // One GL_LINES shape of a single segment.
    void Segment(Rgb colour, double depth, double x1, double y1, double x2, double y2);
    void Text(Rgb colour, int font, int x, int y, double depth, std::string_view text);
    // The same, taking over a line that was formatted for it.
    void Text(Rgb colour, int font, int x, int y, double depth, std::string&& text);
    void Text(Rgb colour, int font, int x, int y, double depth, const char* text)
    {
        Text(colour, font, x, y, depth, std::string_view(text));
    }
    void SceneText(Rgb colour, int font, double x, double y, double z, std::string_view text);
    void Model(const std::array<double, 16>& transform);
    void Switch(TargetSwitch change);
    // The items [first, last) of another list, as they stand there.
    void AppendItems(const TargetDrawList& from, size_t first, size_t last);

    // ---- Reading (the painter and tests) ----

    const std::vector<Item>& Items() const { return items; }
    const std::vector<TargetShape>& Shapes() const { return shapes; }
    const std::vector<TargetText>& Texts() const { return texts; }
    const std::vector<TargetSceneText>& SceneTexts() const { return sceneTexts; }
    const std::vector<TargetModel>& Models() const { return models; }
    const std::vector<TargetSwitch>& Switches() const { return switches; }
    std::span<const TargetVertex> VerticesOf(const TargetShape& shape) const
    {
        return {vertices.data() + shape.firstVertex, shape.vertexCount};
    }

private:
    TargetText& AddText(Rgb colour, int font, int x, int y, double depth);

    std::vector<Item> items;
    std::vector<TargetShape> shapes;
    std::vector<TargetVertex> vertices;
    std::vector<TargetText> texts;
    std::vector<TargetSceneText> sceneTexts;
    std::vector<TargetModel> models;
    std::vector<TargetSwitch> switches;
};
