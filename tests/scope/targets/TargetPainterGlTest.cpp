// The target painter in a GL window under Xvfb, with the display's five
// bitmap fonts, in the scope's pixel space: colours, widths and depths of
// shapes, texts at their raster positions, and a byte that a font has no
// glyph for drawn as '?'.
#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "scope/TextImages.h"
#include "scope/TextLayers.h"
#include "scope/targets/TargetDrawList.h"
#include "scope/targets/TargetPainter.h"
#include "scope/targets/TargetStamps.h"
#include "tests/scope/GlScopeHost.h"
#include "tests/support/GuiTestSupport.h"

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 120;

class TargetPainterGlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.IsUsable());
        ASSERT_TRUE(host.MakeCurrent());
        for (int font = 1; font <= 5; ++font) {
            fonts.bases[static_cast<size_t>(font)] = host.GetFontListBase(font);
            fonts.fonts[static_cast<size_t>(font)] = host.GetFontLists(font);
            images[static_cast<size_t>(font)] = std::make_unique<TextImages>(*host.GetFontLists(font));
        }
        ASSERT_NE(fonts.FontOf(1), nullptr);
        ASSERT_NE(fonts.Of(5), 0u);
    }

    void TearDown() override
    {
        if (host.MakeCurrent()) {
            for (auto& made : images) {
                if (made != nullptr)
                    made->Release();
            }
            layers.Release();
        }
    }

    // The scope's pixel phase: x and y in pixels, y up, larger depth in front.
    void Paint()
    {
        ASSERT_TRUE(host.MakeCurrent());
        test::UsePixelSpace(kWidth, kHeight);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDepthFunc(depthFunction);
        if (!depthTest)
            glDisable(GL_DEPTH_TEST);
        PaintTargetDrawList(list, fonts, 0, nullptr, nullptr, withLayers ? &layers : nullptr, paintOnly);
        glFinish();
        pixels.assign(static_cast<size_t>(kWidth * kHeight * 3), 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        depths.assign(static_cast<size_t>(kWidth * kHeight), 0);
        glReadPixels(0, 0, kWidth, kHeight, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, depths.data());
        host.SwapBuffers();
    }

    // Paints the list with its texts one by one, then as layers: whether
    // both leave the same pixels and depths.
    bool LayersPaintAsTheTextsWould()
    {
        withLayers = false;
        Paint();
        const auto glyphs = std::pair{pixels, depths};
        withLayers = true;
        Paint();
        withLayers = false;
        return std::pair{pixels, depths} == glyphs;
    }

    // With the fonts themselves texts go in one batch from their glyph
    // textures, with the text images too one quad per text; with the list
    // bases alone, text by text through the lists.
    enum class Way { Images, Glyphs, Lists };
    static constexpr Way kWays[] = {Way::Images, Way::Glyphs, Way::Lists};
    static const char* NameOf(Way way)
    {
        return way == Way::Images ? ", as text images" : way == Way::Glyphs ? ", glyph by glyph" : ", through the lists";
    }
    void DrawTexts(Way way)
    {
        for (size_t font = 1; font <= 5; ++font) {
            fonts.fonts[font] = way != Way::Lists ? host.GetFontLists(static_cast<int>(font)) : nullptr;
            fonts.images[font] = way == Way::Images ? images[font].get() : nullptr;
        }
    }

    Rgb At(int x, int y) const
    {
        size_t i = static_cast<size_t>((y * kWidth + x) * 3);
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }

    // The lit pixels of a box as a pattern relative to its corner.
    std::vector<std::pair<int, int>> LitPattern(int x0, int y0, int w, int h) const
    {
        std::vector<std::pair<int, int>> lit;
        for (int y = y0; y < y0 + h; ++y) {
            for (int x = x0; x < x0 + w; ++x) {
                if (At(x, y) != Rgb{})
                    lit.push_back({x - x0, y - y0});
            }
        }
        return lit;
    }

    test::GlScopeHost host{kWidth, kHeight, 20, 20};
    TargetFontBases fonts;
    std::array<std::unique_ptr<TextImages>, 6> images;
    TargetDrawList list;
    std::vector<uint8_t> pixels;
    std::vector<uint16_t> depths;
    // The state Paint draws in, and whether it hands the painter layers.
    GLenum depthFunction = GL_LEQUAL;
    bool depthTest = true;
    bool withLayers = false;
    std::vector<uint8_t> paintOnly;  // a byte per item; empty: all
    TextLayers layers;
};

TEST_F(TargetPainterGlTest, ShapesTakeTheirColourWidthAndDepth)
{
    constexpr Rgb red{255, 0, 0};
    constexpr Rgb green{0, 255, 0};
    constexpr Rgb blue{0, 0, 255};
    // Two segments batched into one glBegin keep their own colours.
    list.Segment(red, 0.98, 10.5, 10.5, 40.5, 10.5);
    list.Segment(green, 0.98, 10.5, 20.5, 40.5, 20.5);
    // A wide line.
    list.BeginShape(TargetPrimitive::Lines, blue, 5.0f);
    list.Vertex(10.5, 60.5, 0.98);
    list.Vertex(40.5, 60.5, 0.98);
    // The nearer quad covers the farther one although it is drawn first.
    list.BeginShape(TargetPrimitive::Quads, green);
    for (auto [x, y] : {std::pair{100, 20}, {140, 20}, {140, 60}, {100, 60}})
        list.Vertex(x, y, 0.98);
    list.BeginShape(TargetPrimitive::Quads, red);
    for (auto [x, y] : {std::pair{110, 30}, {150, 30}, {150, 70}, {110, 70}})
        list.Vertex(x, y, 0.97);
    Paint();

    EXPECT_EQ(At(25, 10), red);
    EXPECT_EQ(At(25, 20), green);
    EXPECT_EQ(At(25, 62), blue) << "five pixels wide";
    EXPECT_EQ(At(25, 58), blue);
    EXPECT_EQ(At(25, 15), Rgb{});
    EXPECT_EQ(At(120, 40), green) << "depth 0.98 in front of 0.97";
    EXPECT_EQ(At(145, 65), red);
}

// Loops, strips and fans go into the painter's batches as their segments,
// triangles and quads: their pixels are those GL draws for the primitive
// itself.
TEST_F(TargetPainterGlTest, JoinedPrimitivesDrawTheirOwnPixels)
{
    struct Case {
        TargetPrimitive primitive;
        GLenum mode;
        std::vector<std::pair<double, double>> points;
        const char* note;
    } cases[] = {
        {TargetPrimitive::LineLoop, GL_LINE_LOOP, {{20, 20}, {70, 25}, {60, 90}, {25, 70}}, "line loop"},
        {TargetPrimitive::LineStrip, GL_LINE_STRIP, {{20, 20}, {70, 25}, {60, 90}, {25, 70}, {26, 71}}, "line strip"},
        {TargetPrimitive::LineLoop, GL_LINE_LOOP, {{30.5, 30.5}, {80.5, 60.5}}, "a loop of two points"},
        {TargetPrimitive::TriangleFan, GL_TRIANGLE_FAN, {{50, 50}, {90, 50}, {80, 80}, {50, 95}, {20, 70}}, "fan"},
        {TargetPrimitive::QuadStrip, GL_QUAD_STRIP, {{10, 10}, {10, 40}, {50, 15}, {55, 45}, {95, 5}, {90, 50}},
         "quad strip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        list.Clear();
        // A segment of another kind before it, so that the shape joins a batch.
        list.Segment({0, 0, 255}, 0.98, 150.5, 10.5, 190.5, 10.5);
        list.BeginShape(c.primitive, {255, 255, 0});
        for (auto [x, y] : c.points)
            list.Vertex(x, y, 0.98);
        Paint();
        auto painted = LitPattern(0, 0, 120, kHeight);
        ASSERT_TRUE(host.MakeCurrent());
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glColor3ub(255, 255, 0);
        glBegin(c.mode);
        for (auto [x, y] : c.points)
            glVertex3d(x, y, 0.98);
        glEnd();
        glFinish();
        glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        host.SwapBuffers();
        auto drawn = LitPattern(0, 0, 120, kHeight);
        EXPECT_GT(drawn.size(), 40u);
        EXPECT_EQ(painted, drawn);
    }
}

// Shapes of several widths in turn each keep their own width, and a shape
// whose last vertices complete no primitive does not shift the next one.
TEST_F(TargetPainterGlTest, BatchesKeepEachShapesWidthAndVertices)
{
    constexpr Rgb red{255, 0, 0};
    constexpr Rgb green{0, 255, 0};
    for (int i = 0; i < 3; ++i) {
        double y = 20.5 + 30 * i;
        list.BeginShape(TargetPrimitive::Lines, red, 3.0f);
        list.Vertex(10.5, y, 0.98);
        list.Vertex(50.5, y, 0.98);
        list.Segment(green, 0.98, 60.5, y, 100.5, y);
    }
    // Three vertices of a segment list, then a quad.
    list.BeginShape(TargetPrimitive::Lines, green);
    for (double x : {120.5, 150.5, 160.5})
        list.Vertex(x, 10.5, 0.98);
    list.BeginShape(TargetPrimitive::Quads, red);
    for (auto [x, y] : {std::pair{120, 60}, {150, 60}, {150, 90}, {120, 90}})
        list.Vertex(x, y, 0.98);
    list.BeginShape(TargetPrimitive::Lines, green);
    list.Vertex(120.5, 100.5, 0.98);
    list.Vertex(150.5, 100.5, 0.98);
    Paint();
    for (int i = 0; i < 3; ++i) {
        int y = 20 + 30 * i;
        EXPECT_EQ(At(30, y + 1), red) << i;
        EXPECT_EQ(At(30, y - 1), red) << i;
        EXPECT_EQ(At(80, y), green) << i;
        EXPECT_EQ(At(80, y + 1), Rgb{}) << i << ": one pixel wide";
    }
    EXPECT_EQ(At(135, 10), green);
    EXPECT_EQ(At(155, 10), Rgb{}) << "the odd vertex draws nothing";
    EXPECT_EQ(At(135, 75), red);
    EXPECT_EQ(At(135, 100), green);
}

// A group larger than one draw goes in parts: every point and segment of
// each part is drawn, in its own colour, where its vertices put it, and a
// line strip whose segments straddle a part's end stays whole.
TEST_F(TargetPainterGlTest, GroupsLargerThanOneDrawLoseNothing)
{
    // One point per pixel of the lower rows and a segment one pixel long
    // per pixel of the rows above (GL leaves a segment's last pixel out):
    // both groups hold more primitives than one draw takes.
    auto colourOf = [](int x, int y) { return Rgb{static_cast<uint8_t>(x), static_cast<uint8_t>(y), 7}; };
    constexpr int kPointRows = 45;
    constexpr int kSegmentRows = 46;
    static_assert(kWidth * kPointRows > kTargetPrimitivesPerDraw, "points in two draws");
    static_assert(kWidth * (kSegmentRows - 1) > kTargetPrimitivesPerDraw, "segments in two draws");
    for (int y = 0; y < kPointRows; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            list.BeginShape(TargetPrimitive::Points, colourOf(x, y));
            list.Vertex(x + 0.5, y + 0.5, 0.98);
        }
    }
    for (int y = kPointRows; y < kPointRows + kSegmentRows - 1; ++y) {
        for (int x = 0; x < kWidth; ++x)
            list.Segment(colourOf(x, y), 0.98, x + 0.5, y + 0.5, x + 1.5, y + 0.5);
    }
    // The last row as one strip of single-pixel steps.
    const int strip = kPointRows + kSegmentRows - 1;
    list.BeginShape(TargetPrimitive::LineStrip, colourOf(0, strip));
    for (int x = 0; x <= kWidth; ++x)
        list.Vertex(x + 0.5, strip + 0.5, 0.98);
    Paint();
    std::string wrong;
    for (int y = 0; y < kPointRows + kSegmentRows; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            Rgb expected = y < kPointRows ? colourOf(x, y) : y < strip ? colourOf(x, y) : colourOf(0, strip);
            if (At(x, y) != expected && wrong.size() < 200)
                wrong += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
        }
    }
    EXPECT_EQ(wrong, "");
}

// Where the order decides what shows, shapes keep it: with the depth test
// switched off the last shape drawn covers the others, and a translucent
// shape blends with what was drawn before it; after the depth test is back,
// depth decides again.
TEST_F(TargetPainterGlTest, OrderHoldsWhereItDecides)
{
    constexpr Rgb red{255, 0, 0};
    constexpr Rgb green{0, 255, 0};
    constexpr Rgb blue{0, 0, 255};
    auto quad = [this](Rgb colour, int x, int y, double depth, uint8_t alpha = 255) {
        list.BeginShape(TargetPrimitive::Quads, colour, 1.0f, alpha);
        for (auto [dx, dy] : {std::pair{0, 0}, {30, 0}, {30, 30}, {0, 30}})
            list.Vertex(x + dx, y + dy, depth);
    };
    list.Switch(TargetSwitch::DepthTestOff);
    quad(red, 10, 10, 0.99);
    list.Segment(green, 0.99, 5.5, 25.5, 60.5, 25.5);
    quad(blue, 10, 10, 0.5);
    list.Switch(TargetSwitch::BlendOn);
    quad(red, 100, 10, 0.99);
    quad(blue, 100, 10, 0.99, 128);
    list.Segment(green, 0.99, 95.5, 50.5, 150.5, 50.5);
    list.Switch(TargetSwitch::BlendOff);
    list.Switch(TargetSwitch::DepthTestOn);
    quad(red, 10, 60, 0.99);
    list.Segment(green, 0.5, 5.5, 75.5, 60.5, 75.5);
    Paint();
    EXPECT_EQ(At(25, 25), blue) << "the last one drawn, though deepest";
    EXPECT_EQ(At(50, 25), green) << "the segment beyond the quads";
    Rgb blended = At(115, 25);
    EXPECT_GT(blended.red, 100);
    EXPECT_GT(blended.blue, 100);
    EXPECT_EQ(At(120, 50), green);
    EXPECT_EQ(At(25, 75), red) << "depth decides again";
}

// Items left out of a paint leave the others as the whole list draws them:
// where shapes of two groups meet at one depth, the groups go in the order
// the whole list first uses them, though its first line is left out.
TEST_F(TargetPainterGlTest, ItemsLeftOutLeaveTheOthersAsTheWholeListDrawsThem)
{
    constexpr Rgb red{255, 0, 0};
    constexpr Rgb green{0, 255, 0};
    list.Segment(green, 0.5, 120.5, 100.5, 180.5, 100.5);
    list.Text(green, 1, 120, 70, 0.5, "FAR");
    list.BeginShape(TargetPrimitive::Quads, red);
    for (auto [x, y] : {std::pair{10, 10}, {40, 10}, {40, 40}, {10, 40}})
        list.Vertex(x, y, 0.5);
    list.Segment(green, 0.5, 5.5, 25.5, 60.5, 25.5);
    for (bool layered : {false, true}) {
        SCOPED_TRACE(layered ? "texts as layers" : "texts one by one");
        withLayers = layered;
        paintOnly.clear();
        Paint();
        ASSERT_EQ(At(25, 25), red) << "the lines' group goes first, the quad over them";
        ASSERT_EQ(At(50, 25), green);
        ASSERT_EQ(At(150, 100), green);
        auto farText = [this] {
            size_t lit = 0;
            for (int y = 62; y < 90; ++y) {
                for (int x = 112; x < 170; ++x)
                    lit += At(x, y) == Rgb{0, 0, 0} ? 0 : 1;
            }
            return lit;
        };
        ASSERT_GT(farText(), 0u);
        paintOnly = {0, 0, 1, 1};
        Paint();
        EXPECT_EQ(At(25, 25), red);
        EXPECT_EQ(At(50, 25), green);
        EXPECT_EQ(At(150, 100), (Rgb{0, 0, 0})) << "the far line left out";
        EXPECT_EQ(farText(), 0u) << "the far text left out";
        paintOnly = {1, 1};
        Paint();
        EXPECT_EQ(pixels, std::vector<uint8_t>(pixels.size(), 0)) << "a byte per item or nothing";
    }
    withLayers = false;
    paintOnly.clear();
}

TEST_F(TargetPainterGlTest, TextIsDrawnAtItsRasterPositionInItsColour)
{
    list.Text({255, 255, 0}, 2, 20, 50, 0.99, "DLH123");
    Paint();
    auto lit = LitPattern(20, 45, 60, 20);
    EXPECT_GT(lit.size(), 30u);
    for (auto [x, y] : lit)
        EXPECT_EQ(At(20 + x, 45 + y), (Rgb{255, 255, 0}));
    EXPECT_TRUE(LitPattern(0, 0, 18, kHeight).empty()) << "nothing left of the raster position";
}

// A text's glyphs stand exactly where the font's display lists would put
// them with glBitmap from the same raster position, in every font, whether
// the painter draws them from the font's texture or through its lists.
TEST_F(TargetPainterGlTest, GlyphsStandWhereTheFontListsWouldDrawThem)
{
    const std::string text = "DLH123/t {gy*}";
    for (Way way : kWays) {
        DrawTexts(way);
        for (int font = 1; font <= 4; ++font) {
            SCOPED_TRACE(std::to_string(font) + NameOf(way));
            list.Clear();
            list.Text({255, 255, 255}, font, 10, 75, 0.99, text);
            Paint();
            auto painted = LitPattern(5, 60, 190, 45);
            // The same text through the lists, at the same place.
            ASSERT_TRUE(host.MakeCurrent());
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glColor3ub(255, 255, 255);
            glRasterPos3d(10, 75, 0.99);
            glListBase(host.GetFontListBase(font) - 32);
            glCallLists(static_cast<GLsizei>(text.size()), GL_UNSIGNED_BYTE, text.data());
            glFinish();
            glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
            host.SwapBuffers();
            auto listed = LitPattern(5, 60, 190, 45);
            EXPECT_FALSE(listed.empty());
            EXPECT_EQ(painted, listed);
        }
    }
}

// A byte outside a font's glyph range is drawn as '?', never as a list of
// another font: control bytes in the tag font, bytes above 127 in font 1,
// and any byte but 209 in the one-glyph font 5.
TEST_F(TargetPainterGlTest, BytesWithoutAGlyphAreDrawnAsQuestionMarks)
{
    struct Case {
        int font;
        std::string odd;
        std::string plain;
        const char* note;
    } cases[] = {
        {2, std::string("\x01\x1F", 2), "??", "control bytes in the tag font"},
        {1, "\xC8\xFF", "??", "high bytes in font 1"},
        {1, std::string("A\x05" "B", 3), "A?B", "one odd byte among letters"},
        {5, "A", "?", "font 5 has only its one glyph"},
    };
    for (Way way : kWays) {
        DrawTexts(way);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.note) + NameOf(way));
            list.Clear();
            list.Text({255, 255, 255}, c.font, 10, 80, 0.99, c.odd);
            list.Text({255, 255, 255}, c.font, 10, 20, 0.99, c.plain);
            Paint();
            auto odd = LitPattern(5, 70, 150, 40);
            auto plain = LitPattern(5, 10, 150, 40);
            EXPECT_FALSE(plain.empty());
            EXPECT_EQ(odd, plain);
        }
        // Font 5's glyph itself is no question mark.
        list.Clear();
        list.Text({255, 255, 255}, 5, 10, 80, 0.99, "\xD1");
        list.Text({255, 255, 255}, 5, 10, 20, 0.99, "?");
        Paint();
        auto glyph = LitPattern(5, 70, 150, 40);
        EXPECT_FALSE(glyph.empty());
        EXPECT_NE(glyph, LitPattern(5, 10, 150, 40));
    }
}

// A text drawn as one quad from the font's text images lights the pixels,
// colours and depths its glyphs would, also where texts overlap at one
// depth (the later one wins) or at different depths, across the fonts; and
// when a frame's texts outgrow the image texture even after it starts again
// empty, that frame draws them glyph by glyph, the next one as images again.
TEST_F(TargetPainterGlTest, TextImagesLightWhatTheGlyphsWould)
{
    auto frame = [this](Way way) {
        DrawTexts(way);
        Paint();
        return std::pair{pixels, depths};
    };
    const char* texts[] = {"DLH123", "/t {gy*}", "A", "\xC8\xD1?", "WWWW", "  ", "310 45"};
    for (int i = 0; i < 60; ++i) {
        int font = 1 + i % 5;
        Rgb colour{static_cast<uint8_t>(60 + 3 * i), static_cast<uint8_t>(255 - 4 * i), static_cast<uint8_t>(i * 7)};
        list.Text(colour, font, 3 + (i * 37) % 170, 5 + (i * 23) % 100, i % 3 == 0 ? 0.99 : 0.995, texts[i % 7]);
    }
    auto glyphs = frame(Way::Glyphs);
    EXPECT_GT(std::count_if(glyphs.first.begin(), glyphs.first.end(), [](uint8_t c) { return c != 0; }), 1000);
    EXPECT_TRUE(frame(Way::Images) == glyphs);

    // Enough different texts for the image texture to grow, then more than
    // it holds.
    for (int count : {500, 6000}) {
        SCOPED_TRACE(count);
        list.Clear();
        for (int i = 0; i < count; ++i) {
            char text[32];
            std::snprintf(text, sizeof text, "N%05dXYZW%d", i, i % 7);
            list.Text({255, 255, 255}, 2, (i * 13) % 190, (i * 7) % 110, 0.99, text);
        }
        auto many = frame(Way::Glyphs);
        EXPECT_TRUE(frame(Way::Images) == many);
    }
    list.Clear();
    list.Text({255, 0, 0}, 2, 10, 50, 0.99, "AFTER");
    auto after = frame(Way::Glyphs);
    EXPECT_TRUE(frame(Way::Images) == after);
}

// Small shapes that many targets share (rings of many segments, smoothed
// points) may be drawn by other means; whatever the means, each pixel's
// colour and depth are those GL gives the shape itself, over a background
// the blending shows through, with and without a shape in front, at pixel
// centres and off them, in every direction a segment can take; with stamps
// made for the paint and with stamps kept from paints in another state
// (point size, blending).
TEST_F(TargetPainterGlTest, ManyAlikeShapesDrawTheirOwnPixels)
{
    struct Shape {
        TargetPrimitive primitive;
        GLenum mode;
        Rgb colour;
        double depth;
        std::vector<std::pair<double, double>> points;
        uint8_t alpha = 255;
    };
    auto ring = [](double cx, double cy, double radius, Rgb colour, double depth) {
        Shape shape{TargetPrimitive::LineLoop, GL_LINE_LOOP, colour, depth, {}};
        for (int i = 0; i < 30; ++i) {
            double angle = i * 2.0 * M_PI / 30;
            shape.points.push_back({cx + std::cos(angle) * radius, cy + std::sin(angle) * radius});
        }
        return shape;
    };
    auto point = [](double x, double y, Rgb colour, double depth) {
        return Shape{TargetPrimitive::Points, GL_POINTS, colour, depth, {{x, y}}};
    };
    // Eight segments from a centre, one into each octant.
    auto star = [](double cx, double cy, Rgb colour) {
        Shape shape{TargetPrimitive::Lines, GL_LINES, colour, 0.97, {}};
        const std::pair<double, double> ends[] = {{9, 2},  {3, 8},  {-2, 9}, {-8, 3},
                                                  {-9, -2}, {-3, -8}, {2, -9}, {8, -3}};
        for (auto [dx, dy] : ends) {
            shape.points.push_back({cx, cy});
            shape.points.push_back({cx + dx, cy + dy});
        }
        return shape;
    };
    auto zigzag = [](double x, double y, Rgb colour) {
        Shape shape{TargetPrimitive::LineStrip, GL_LINE_STRIP, colour, 0.97, {}};
        for (int i = 0; i < 10; ++i)
            shape.points.push_back({x + i * 2, y + (i % 2 == 0 ? 0 : 7)});
        return shape;
    };
    // A symbol of three segments from a centre, the first into the octant,
    // the others three and five octants on.
    auto tripod = [](double cx, double cy, int octant, Rgb colour, double depth) {
        Shape shape{TargetPrimitive::Lines, GL_LINES, colour, depth, {}};
        const std::pair<double, double> ends[] = {{7, 2},  {2, 7},  {-2, 7}, {-7, 2},
                                                  {-7, -2}, {-2, -7}, {2, -7}, {7, -2}};
        for (int k : {octant, octant + 3, octant + 5}) {
            auto [dx, dy] = ends[k % 8];
            shape.points.push_back({cx, cy});
            shape.points.push_back({cx + dx, cy + dy});
        }
        return shape;
    };
    // A closed outline of four segments: a box or a diamond.
    auto box = [](double cx, double cy, double half, bool diamond, Rgb colour, double depth) {
        Shape shape{TargetPrimitive::LineLoop, GL_LINE_LOOP, colour, depth, {}};
        if (diamond)
            shape.points = {{cx + half, cy}, {cx, cy + half}, {cx - half, cy}, {cx, cy - half}};
        else
            shape.points = {{cx - half, cy - half}, {cx + half, cy - half}, {cx + half, cy + half},
                            {cx - half, cy + half}};
        return shape;
    };
    auto quad = [](double x0, double y0, double x1, double y1, Rgb colour, double depth) {
        return Shape{TargetPrimitive::Quads, GL_QUADS, colour, depth, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}};
    };
    // A translucent shape is painted before what follows it: the lower left
    // corner then holds more than the background.
    auto translucent = [](Shape shape) {
        shape.alpha = 128;
        return shape;
    };
    constexpr Rgb yellow{255, 255, 0};
    constexpr Rgb cyan{0, 200, 255};
    constexpr Rgb dim{90, 30, 140};
    struct Case {
        const char* note;
        float pointSize;
        std::vector<Shape> shapes;
        bool blend = true;
        GLenum depthFunction = GL_LEQUAL;
        bool smoothLines = false;
    };
    std::vector<Case> cases = {
        // Unblended first: its coverage must not stand for the blended one.
        {"smoothed points of six pixels, unblended",
         6.0f,
         {point(10, 10, yellow, 0.97), point(57, 33, cyan, 0.97), point(150, 90, dim, 0.96)},
         false},
        {"smoothed points of six pixels",
         6.0f,
         {point(10, 10, yellow, 0.97), point(57, 33, cyan, 0.97), point(150, 90, dim, 0.96),
          point(58, 33, yellow, 0.975), point(20.5, 40.5, cyan, 0.97), point(30.25, 70.75, yellow, 0.97),
          point(199, 60, yellow, 0.97), point(100, 0, cyan, 0.97)}},
        {"smoothed points of four pixels",
         4.0f,
         {point(11, 12, yellow, 0.97), point(80, 40, dim, 0.97), point(81, 41, cyan, 0.97),
          point(120.5, 30.5, yellow, 0.97), point(140.3, 50.8, cyan, 0.97)}},
        {"rings about pixel corners and elsewhere",
         6.0f,
         {ring(20, 20, 5, yellow, 0.97), ring(60, 25, 5, cyan, 0.97), ring(63, 28, 5, dim, 0.96),
          ring(100, 100, 5, yellow, 0.97), ring(140.5, 60.5, 5, cyan, 0.97), ring(34.3, 80.7, 5, yellow, 0.97),
          ring(180, 50, 9, dim, 0.97), ring(2, 60, 5, yellow, 0.97), ring(197, 117, 5, cyan, 0.97)}},
        {"segments in every octant, strips",
         6.0f,
         {star(30, 30, yellow), star(80.5, 60.5, cyan), star(150.2, 30.7, dim), zigzag(100, 90, yellow),
          zigzag(20.5, 90.25, cyan)}},
        {"symbols of three segments in every direction",
         6.0f,
         {tripod(20, 20, 0, yellow, 0.97), tripod(40, 20, 1, cyan, 0.97), tripod(60, 20, 2, dim, 0.97),
          tripod(80, 20, 3, yellow, 0.97), tripod(100.5, 20.5, 4, cyan, 0.97), tripod(120.5, 20.5, 5, yellow, 0.97),
          tripod(140.25, 20.75, 6, dim, 0.97), tripod(160.3, 20.6, 7, yellow, 0.97), tripod(20, 60, 0, cyan, 0.97),
          tripod(40.5, 60.5, 4, yellow, 0.97), tripod(60.3, 60.6, 6, cyan, 0.97), tripod(198, 60, 2, yellow, 0.97),
          tripod(23, 24, 3, cyan, 0.96)}},
        {"boxes and diamonds of four segments",
         6.0f,
         {box(20, 90, 4, false, yellow, 0.97), box(40, 90, 4, false, cyan, 0.97), box(60.5, 90.5, 4, false, dim, 0.97),
          box(80.5, 90.5, 4, true, yellow, 0.97), box(100, 90, 4, true, cyan, 0.97),
          box(120.3, 90.7, 3.5, true, dim, 0.97), box(140.25, 90.25, 3.5, false, yellow, 0.97),
          box(43, 92, 4, false, yellow, 0.98), box(1, 10, 4, false, cyan, 0.97)}},
        // Partly inside the window: what shows is what GL shows of the
        // shape, whose centre lies outside.
        {"rings and points about centres outside the window",
         6.0f,
         {ring(-4, 50, 9, yellow, 0.97), ring(203, 30, 9, cyan, 0.97), ring(100, -3, 9, dim, 0.97),
          ring(60, 123, 9, yellow, 0.97), point(-1, 70, cyan, 0.97), point(201, 80, yellow, 0.97),
          point(0, 90, cyan, 0.97), point(200, 100, yellow, 0.97)}},
        {"shapes behind and in front of others",
         6.0f,
         {translucent(quad(2, 3, 30, 27, cyan, 0.99)), quad(15, 15, 25, 25, dim, 0.98), ring(20, 20, 5, yellow, 0.97), ring(60, 60, 5, cyan, 0.98),
          quad(55, 55, 70, 62, dim, 0.97), point(100, 30, yellow, 0.97), quad(99, 29, 110, 40, dim, 0.975),
          quad(140, 20, 150, 30, cyan, 0.96), point(142, 22, yellow, 0.97), star(150, 80, yellow),
          quad(145, 75, 160, 90, dim, 0.975), tripod(40, 100, 1, yellow, 0.97), quad(36, 96, 44, 104, dim, 0.975),
          box(70, 100, 4, false, cyan, 0.97), quad(66, 96, 74, 104, dim, 0.96)}},
    };
    // A shape drawn again where it stands, in another colour: what shows of
    // the first depends on the depth test, the blend and smoothed edges.
    const std::vector<Shape> twice = {
        quad(10, 10, 30, 30, yellow, 0.97),     quad(10, 10, 30, 30, cyan, 0.97),
        translucent(quad(10, 10, 30, 30, dim, 0.97)),
        quad(40, 10, 60, 30, yellow, 0.97),     translucent(quad(40, 10, 60, 30, cyan, 0.97)),
        box(80, 20, 6, false, yellow, 0.97),    box(80, 20, 6, false, cyan, 0.97),
        tripod(110, 20, 1, yellow, 0.97),       tripod(110, 20, 1, dim, 0.97), tripod(110, 20, 1, cyan, 0.97),
        star(150.5, 30.5, yellow),              star(150.5, 30.5, cyan),
        point(40, 70, yellow, 0.97),            point(40, 70, cyan, 0.97),
        tripod(80, 70, 3, yellow, 0.97),        tripod(80, 70, 3, cyan, 0.96),
    };
    for (auto [note, blend, depthFunction, smoothLines] :
         {std::tuple{"shapes drawn again", true, GL_LEQUAL, false},
          {"shapes drawn again, unblended", false, GL_LEQUAL, false},
          {"shapes drawn again, where an equal depth fails", true, GL_LESS, false},
          {"shapes drawn again, smoothed lines", true, GL_LEQUAL, true}})
        cases.push_back({note, 4.0f, twice, blend, static_cast<GLenum>(depthFunction), smoothLines});
    auto prepare = [&](const Case& c) {
        ASSERT_TRUE(host.MakeCurrent());
        test::UsePixelSpace(kWidth, kHeight);
        if (c.blend)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthFunc(c.depthFunction);
        if (c.smoothLines)
            glEnable(GL_LINE_SMOOTH);
        else
            glDisable(GL_LINE_SMOOTH);
        glEnable(GL_POINT_SMOOTH);
        glPointSize(c.pointSize);
        glClearColor(0.2f, 0.4f, 0.1f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    };
    auto read = [&] {
        glFinish();
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        glReadPixels(0, 0, kWidth, kHeight, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, depths.data());
        host.SwapBuffers();
    };
    pixels.assign(static_cast<size_t>(kWidth * kHeight * 3), 0);
    depths.assign(static_cast<size_t>(kWidth * kHeight), 0);
    // Stamps kept across every case and paint, as a scope keeps them, and
    // stamps made for one paint.
    TargetStamps kept;
    enum class Stamps { OnePaint, KeptFirst, KeptAgain };
    for (const Case& c : cases) {
        for (Stamps stamps : {Stamps::OnePaint, Stamps::KeptFirst, Stamps::KeptAgain}) {
            SCOPED_TRACE(c.note);
            SCOPED_TRACE(stamps == Stamps::OnePaint    ? "stamps of one paint"
                         : stamps == Stamps::KeptFirst ? "kept stamps"
                                                       : "kept stamps again");
            list.Clear();
            for (const Shape& shape : c.shapes) {
                list.BeginShape(shape.primitive, shape.colour, 1.0f, shape.alpha);
                for (auto [x, y] : shape.points)
                    list.Vertex(x, y, shape.depth);
            }
            prepare(c);
            const size_t captures = kept.Captures();
            PaintTargetDrawList(list, fonts, 0, nullptr, stamps == Stamps::OnePaint ? nullptr : &kept);
            read();
            // A paint with the stamps of the paint before makes none.
            if (stamps == Stamps::KeptAgain) {
                EXPECT_EQ(kept.Captures(), captures);
            }
            const std::vector<uint8_t> painted = pixels;
            const std::vector<uint16_t> paintedDepths = depths;
            // The state the painter leaves is the state it found.
            EXPECT_EQ(glIsEnabled(GL_BLEND), c.blend ? GL_TRUE : GL_FALSE);
            EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
            EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));

            prepare(c);
            for (const Shape& shape : c.shapes) {
                glColor4ub(shape.colour.red, shape.colour.green, shape.colour.blue, shape.alpha);
                glBegin(shape.mode);
                for (auto [x, y] : shape.points)
                    glVertex3d(x, y, shape.depth);
                glEnd();
            }
            read();
            int lit = 0;
            int differing = 0;
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kWidth; ++x) {
                    size_t i = static_cast<size_t>(y * kWidth + x);
                    if (pixels[i * 3] != 51 || pixels[i * 3 + 1] != 102)
                        ++lit;
                    bool same = std::equal(&pixels[i * 3], &pixels[i * 3 + 3], &painted[i * 3]) &&
                                depths[i] == paintedDepths[i];
                    if (!same && ++differing <= 5)
                        ADD_FAILURE() << "pixel " << x << "," << y << ": painted " << int(painted[i * 3]) << ","
                                      << int(painted[i * 3 + 1]) << "," << int(painted[i * 3 + 2]) << " depth "
                                      << paintedDepths[i] << ", drawn " << int(pixels[i * 3]) << ","
                                      << int(pixels[i * 3 + 1]) << "," << int(pixels[i * 3 + 2]) << " depth "
                                      << depths[i];
                }
            }
            EXPECT_GT(lit, 40);
            EXPECT_EQ(differing, 0);
        }
    }
    EXPECT_GT(kept.Captures(), 0u);
    if (host.MakeCurrent())
        kept.Release();
}

// Kept stamps are bounded: a paint of many kinds of shape waits for a few
// read-backs only and draws the rest as they are, and the kinds kept stay
// few however many paints bring new ones; every pixel stays GL's.
TEST_F(TargetPainterGlTest, KeptStampsAreBounded)
{
    constexpr Rgb yellow{255, 255, 0};
    TargetStamps kept;
    // Rings at a new place within their pixel on every paint: a new kind
    // each.
    auto paintRings = [&](int paint, bool stamped) {
        list.Clear();
        for (int i = 0; i < 40; ++i) {
            double cx = 12 + (i % 10) * 18 + 0.001 + (paint * 40 + i) * 0.0031;
            double cy = 12 + (i / 10) * 25;
            list.BeginShape(TargetPrimitive::LineLoop, yellow);
            for (int k = 0; k < 12; ++k)
                list.Vertex(cx + 5.3 * std::cos(k * M_PI / 6), cy + 5.3 * std::sin(k * M_PI / 6), 0.97);
        }
        ASSERT_TRUE(host.MakeCurrent());
        test::UsePixelSpace(kWidth, kHeight);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (stamped) {
            PaintTargetDrawList(list, fonts, 0, nullptr, &kept);
        } else {
            glColor3ub(yellow.red, yellow.green, yellow.blue);
            for (const TargetShape& shape : list.Shapes()) {
                glBegin(GL_LINE_LOOP);
                for (const TargetVertex& v : list.VerticesOf(shape))
                    glVertex3d(v.x, v.y, v.z);
                glEnd();
            }
        }
        glFinish();
        pixels.assign(static_cast<size_t>(kWidth * kHeight * 3), 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        host.SwapBuffers();
    };
    size_t before = 0;
    for (int paint = 0; paint < 6; ++paint) {
        SCOPED_TRACE(paint);
        paintRings(paint, true);
        const std::vector<uint8_t> painted = pixels;
        EXPECT_GT(kept.Captures(), before);
        EXPECT_LE(kept.Captures() - before, 16u);
        EXPECT_LE(kept.Held(), 64u);
        before = kept.Captures();
        paintRings(paint, false);
        EXPECT_TRUE(painted == pixels);
    }
    if (host.MakeCurrent())
        kept.Release();
    EXPECT_EQ(kept.Held(), 0u);
}

// The renderer rounds a position into window pixels differently at
// different places, which decides a segment that starts or ends on one of
// its ties (a pixel centre, a half or a quarter pixel). Small symbols of a
// few segments, as the radar modes draw them, at whole pixels, half and
// quarter pixels and elsewhere, each at hundreds of places over windows of
// odd sizes: what the painter draws is what GL draws for the symbols.
TEST_F(TargetPainterGlTest, SymbolsLightWhatGlWouldAtEveryPlace)
{
    struct Symbol {
        const char* note;
        TargetPrimitive primitive;
        GLenum mode;
        std::vector<std::pair<double, double>> points;
    };
    std::vector<Symbol> symbols = {
        {"a cross of two segments", TargetPrimitive::Lines, GL_LINES, {{-2, 0}, {3, 0}, {0, 3}, {0, -2}}},
        {"an I of three segments", TargetPrimitive::Lines, GL_LINES,
         {{-1, 5}, {2, 5}, {0, 5}, {0, -2}, {-1, -2}, {2, -2}}},
        {"a diamond", TargetPrimitive::LineLoop, GL_LINE_LOOP, {{-4, 0}, {0, -4}, {4, 0}, {0, 4}}},
        {"three bars", TargetPrimitive::Lines, GL_LINES, {{-3, 4}, {3, 4}, {-3, 1}, {3, 1}, {-3, -2}, {3, -2}}},
        {"slanted segments from a centre", TargetPrimitive::Lines, GL_LINES,
         {{0, 0}, {7, 2}, {0, 0}, {-7, -2}, {0, 0}, {2, -7}}},
        {"a box", TargetPrimitive::LineLoop, GL_LINE_LOOP, {{-3, -3}, {3, -3}, {3, 3}, {-3, 3}}},
        {"a hook", TargetPrimitive::LineStrip, GL_LINE_STRIP, {{-3, 2}, {0, -3}, {4, -1}}},
        {"a star of eight segments", TargetPrimitive::Lines, GL_LINES,
         {{0, 0}, {9, 2}, {0, 0}, {3, 8}, {0, 0}, {-2, 9}, {0, 0}, {-8, 3},
          {0, 0}, {-9, -2}, {0, 0}, {-3, -8}, {0, 0}, {2, -9}, {0, 0}, {8, -3}}},
        {"a zigzag of nine segments", TargetPrimitive::LineStrip, GL_LINE_STRIP,
         {{-9, 0}, {-7, 7}, {-5, 0}, {-3, 7}, {-1, 0}, {1, 7}, {3, 0}, {5, 7}, {7, 0}, {9, 7}}},
    };
    // Rings: one with vertices at half pixels in one direction.
    for (double radius : {5.3, 5.0}) {
        Symbol ring{"a ring", TargetPrimitive::LineLoop, GL_LINE_LOOP, {}};
        for (int i = 0; i < 30; ++i)
            ring.points.push_back({radius * std::cos(i * 2 * M_PI / 30), radius * std::sin(i * 2 * M_PI / 30)});
        symbols.push_back(ring);
    }
    symbols.push_back({"segments ending at half pixels one way", TargetPrimitive::Lines, GL_LINES,
                       {{-2.5, 1.3}, {3.5, -2.1}, {0.5, 4.7}, {-1.5, -3.9}}});
    constexpr Rgb yellow{255, 255, 0};
    for (auto [width, height] : {std::pair{kWidth, kHeight}, {1023, 767}}) {
        test::GlScopeHost window(width, height, 30, 30);
        ASSERT_TRUE(window.MakeCurrent());
        TargetStamps kept;
        std::vector<uint8_t> painted(static_cast<size_t>(width * height * 3));
        std::vector<uint8_t> drawn(painted.size());
        for (const Symbol& symbol : symbols) {
            for (double within : {0.0, 0.5, 0.25, 0.3}) {
                SCOPED_TRACE(std::string(symbol.note) + " at " + std::to_string(within) + " of a pixel, " +
                             std::to_string(width) + " pixels wide");
                auto paint = [&](bool stamped, std::vector<uint8_t>& out) {
                    list.Clear();
                    test::UsePixelSpace(width, height);
                    glClearColor(0, 0, 0, 0);
                    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                    glColor3ub(yellow.red, yellow.green, yellow.blue);
                    for (int y = 9; y < height - 9; y += 13) {
                        for (int x = 9; x < width - 9; x += 11) {
                            if (stamped)
                                list.BeginShape(symbol.primitive, yellow);
                            else
                                glBegin(symbol.mode);
                            for (auto [dx, dy] : symbol.points) {
                                if (stamped)
                                    list.Vertex(x + within + dx, y + within + dy, 0.97);
                                else
                                    glVertex3d(x + within + dx, y + within + dy, 0.97);
                            }
                            if (!stamped)
                                glEnd();
                        }
                    }
                    if (stamped)
                        PaintTargetDrawList(list, fonts, 0, nullptr, &kept);
                    glFinish();
                    glPixelStorei(GL_PACK_ALIGNMENT, 1);
                    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, out.data());
                    window.SwapBuffers();
                };
                paint(true, painted);
                paint(false, drawn);
                int differing = 0;
                for (size_t i = 0; i < painted.size(); i += 3)
                    differing += painted[i] != drawn[i] || painted[i + 1] != drawn[i + 1] ? 1 : 0;
                EXPECT_EQ(differing, 0);
            }
        }
        // The shapes of many segments went as stamps, at whole pixels and
        // elsewhere.
        EXPECT_GE(kept.Captures(), 8u);
        kept.Release();
    }
    ASSERT_TRUE(host.MakeCurrent());
}

// Texts of one depth one after the other close together (a data block's
// lines) go as one image, which must light what they light one by one, each
// pixel in the colour and depth of the last text that lights it: where lines
// overlap, where texts of two or three colours or another depth come between
// lines, when a block's texts or colours change from frame to frame, and when
// the blocks of a frame outgrow the room kept for them.
TEST_F(TargetPainterGlTest, BlocksLightWhatTheirTextsWould)
{
    auto sameAsGlyphs = [this] {
        DrawTexts(Way::Glyphs);
        Paint();
        auto glyphs = std::pair{pixels, depths};
        DrawTexts(Way::Images);
        Paint();
        return std::pair{pixels, depths} == glyphs;
    };
    const Rgb green{0, 255, 0};
    const Rgb red{255, 0, 0};
    const Rgb blue{40, 80, 255};
    struct Line {
        Rgb colour;
        int x;
        int y;
        double depth;
        const char* text;
    };
    struct Case {
        std::vector<Line> lines;
        const char* note;
    } cases[] = {
        {{{green, 10, 60, 0.99, "DLH123"}, {green, 14, 52, 0.99, "310 45"}, {green, 8, 44, 0.99, "B738"}},
         "overlapping lines of one block"},
        {{{green, 10, 60, 0.99, "DLH123"}, {red, 12, 56, 0.99, "WWWW"}, {green, 14, 52, 0.99, "310 45"}},
         "another colour between lines: the later line over it"},
        {{{green, 10, 60, 0.99, "DLH123"}, {green, 12, 56, 0.995, "WWWW"}, {green, 14, 52, 0.99, "310 45"}},
         "another depth between lines"},
        {{{red, 10, 60, 0.99, "DLH123"}, {red, 12, 56, 0.99, "WWWW"}, {green, 14, 56, 0.99, "MMMM"},
          {green, 16, 52, 0.99, "310 45"}},
         "two colours over each other"},
        {{{green, 10, 60, 0.99, "DLH123"}, {red, 11, 59, 0.99, "WWWW"}, {blue, 12, 58, 0.99, "MMMM"},
          {red, 10, 57, 0.99, "H#H"}, {green, 14, 52, 0.99, "310 45"}},
         "three colours over each other: each pixel the last text's"},
        {{{green, 10, 60, 0.99, "DLH123"}, {red, 12, 56, 0.99, "WWWW"}, {blue, 14, 52, 0.995, "310 45"},
          {red, 13, 53, 0.995, "MMMM"}},
         "two colours at each of two depths"},
        {{{green, 10, 60, 0.99, "DLH123"}, {green, 150, 20, 0.99, "BAW9"}, {green, 152, 24, 0.99, "gy"}},
         "a text far away"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        list.Clear();
        for (const Line& line : c.lines)
            list.Text(line.colour, 2, line.x, line.y, line.depth, line.text);
        EXPECT_TRUE(sameAsGlyphs());
    }

    // A block whose text or offsets change is a block of its own, not the
    // one of the frame before.
    const char* changes[][2] = {{"DLH123", "310 45"}, {"DLH123", "320 45"}, {"DLH123", "320 45"}};
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        list.Clear();
        list.Text(green, 2, 10, 60, 0.99, changes[frame][0]);
        list.Text(green, 2, 10 + frame / 2, 50, 0.99, changes[frame][1]);
        EXPECT_TRUE(sameAsGlyphs());
    }

    // The same texts with their colours changed, swapped or made one: each
    // frame shows its own colours, not those of a block made before.
    const Rgb colourings[][3] = {
        {green, red, blue}, {red, green, blue}, {green, green, green}, {green, red, blue}, {blue, red, green}};
    for (const auto& colours : colourings) {
        SCOPED_TRACE(testing::Message() << int(colours[0].red) << "," << int(colours[1].red) << ","
                                        << int(colours[2].red));
        list.Clear();
        list.Text(colours[0], 2, 10, 60, 0.99, "DLH123");
        list.Text(colours[1], 2, 12, 57, 0.99, "WWWW");
        list.Text(colours[2], 2, 14, 52, 0.99, "310 45");
        EXPECT_TRUE(sameAsGlyphs());
    }

    // Many different three-line blocks, the middle line in levelColour.
    auto manyBlocks = [&](int count, Rgb levelColour) {
        list.Clear();
        for (int i = 0; i < count; ++i) {
            char callsign[16];
            char level[16];
            std::snprintf(callsign, sizeof callsign, "N%05d", i);
            std::snprintf(level, sizeof level, "%03d %d", i % 400, i % 7);
            const int x = (i * 13) % 170;
            const int y = 20 + (i * 7) % 90;
            list.Text(green, 2, x, y, 0.99, callsign);
            list.Text(levelColour, 2, x + 2, y - 9, 0.99, level);
            list.Text(green, 2, x, y - 18, 0.99, "B738");
        }
    };
    // More different blocks of several colours than the colour sheet has
    // room for: the frame draws from the alpha sheet instead.
    manyBlocks(8000, red);
    EXPECT_TRUE(sameAsGlyphs());

    // More different blocks than the texture has room for: the blocks
    // without room go text by text in the same frame.
    manyBlocks(2500, green);
    EXPECT_TRUE(sameAsGlyphs());
}

// A text starts a block of its own when it lies far from the block's first
// text, so that a block stays a data block's size; near texts share one.
TEST_F(TargetPainterGlTest, FarTextsStartBlocksOfTheirOwn)
{
    DrawTexts(Way::Images);
    list.Text({0, 255, 0}, 2, 10, 60, 0.99, "DLH123");
    list.Text({0, 255, 0}, 2, 12, 50, 0.99, "310 45");
    list.Text({0, 255, 0}, 2, 170, 20, 0.99, "BAW9");
    Paint();
    TextImages& made = *images[2];
    EXPECT_EQ(made.Held(), 2u) << "the near two as one block, the far one alone";
    const TextImages::Piece near[] = {{0, 0, "DLH123"}, {2, -10, "310 45"}};
    EXPECT_NE(made.FindBlock(near), nullptr);
    EXPECT_NE(made.Find("BAW9"), nullptr);
    EXPECT_EQ(made.Held(), 2u) << "both were there";
}

// Near texts of several colours at one depth go as one image of the colour
// sheet that holds their colours; another depth still starts a block.
TEST_F(TargetPainterGlTest, TextsOfSeveralColoursShareOneBlock)
{
    using Sheet = TextImages::Sheet;
    DrawTexts(Way::Images);
    list.Text({0, 255, 0}, 2, 10, 60, 0.99, "DLH123");
    list.Text({255, 0, 0}, 2, 12, 50, 0.99, "310 45");
    list.Text({0, 255, 0}, 2, 14, 40, 0.99, "B738");
    list.Text({0, 255, 0}, 2, 14, 30, 0.995, "BAW9");
    Paint();
    TextImages& made = *images[2];
    EXPECT_NE(made.Texture(Sheet::Colour), 0u);
    EXPECT_EQ(made.Held(), 2u) << "the three of one depth as one block, the fourth alone";
    const TextImages::Piece block[] = {
        {0, 0, "DLH123", {0, 255, 0}}, {2, -10, "310 45", {255, 0, 0}}, {4, -20, "B738", {0, 255, 0}}};
    EXPECT_NE(made.FindBlock(block, Sheet::Colour), nullptr);
    EXPECT_EQ(made.Held(), 2u) << "it was there";
}

// Texts composed into layers, one per depth, light every pixel in the
// colour and depth that the texts one by one leave there: over shapes of
// nearer and farther depths, over each other at one depth and at several,
// cut by the edges of the view, with either depth function that lets the
// nearest win and without the depth test; and thousands of data blocks.
TEST_F(TargetPainterGlTest, LayersLightWhatTheTextsWould)
{
    DrawTexts(Way::Glyphs);
    const Rgb green{0, 255, 0};
    const Rgb red{255, 0, 0};
    const Rgb blue{40, 80, 255};
    const Rgb white{255, 255, 255};
    // A bar at each depth under where the texts go.
    auto bars = [&] {
        const double barDepths[] = {0.975, 0.99, 0.995, 0.998};
        for (int i = 0; i < 4; ++i)
            list.Segment(white, barDepths[i], 0, 40 + 6 * i, kWidth, 40 + 6 * i);
    };
    auto texts = [&] {
        list.Text(green, 2, 10, 60, 0.99, "DLH123");
        list.Text(red, 2, 12, 56, 0.99, "WWWW");
        list.Text(blue, 2, 14, 52, 0.995, "310 45");
        list.Text(red, 2, 13, 53, 0.995, "MMMM");
        list.Text(green, 2, 11, 45, 0.98, "B738");
        list.Text(blue, 1, 9, 47, 0.98, "#@#");
        list.Text(white, 3, 16, 50, 0.975, "KLM77");
        // Cut by the left, bottom, right and top edges.
        list.Text(green, 2, -9, 30, 0.99, "EDGE1");
        list.Text(green, 2, 40, -4, 0.99, "gjpqy");
        list.Text(red, 2, kWidth - 12, 30, 0.99, "EDGE2");
        list.Text(red, 2, 60, kHeight - 5, 0.99, "TOP");
    };
    struct State {
        GLenum function;
        bool test;
        const char* note;
    } states[] = {{GL_LEQUAL, true, "less or equal: the last of the nearest"},
                  {GL_LESS, true, "less: the first of the nearest"},
                  {GL_LEQUAL, false, "no depth test: the last"}};
    for (const State& state : states) {
        SCOPED_TRACE(state.note);
        depthFunction = state.function;
        depthTest = state.test;
        list.Clear();
        bars();
        texts();
        EXPECT_TRUE(LayersPaintAsTheTextsWould());
    }
    depthFunction = GL_LEQUAL;
    depthTest = true;

    // Thousands of data blocks over each other at the tag depths, with
    // symbols drawn as texts at theirs.
    list.Clear();
    bars();
    for (int i = 0; i < 3000; ++i) {
        char callsign[16];
        char level[16];
        std::snprintf(callsign, sizeof callsign, "N%05d", i);
        std::snprintf(level, sizeof level, "%03d %d", i % 400, i % 7);
        const int x = (i * 13) % 190 - 10;
        const int y = (i * 7) % 130 - 5;
        const double tag = i % 3 == 0 ? 0.998 : i % 3 == 1 ? 0.995 : 0.99;
        list.Text(i % 5 == 0 ? red : green, 2, x, y, tag, callsign);
        list.Text(green, 2, x + 2, y - 9, tag, level);
        list.Text(blue, 2, x - 8, y - 12, i % 2 == 0 ? 0.98 : 0.975, "*");
    }
    EXPECT_TRUE(LayersPaintAsTheTextsWould());
}

// From paint to paint the layers keep the tiles whose texts stayed and
// compose the others anew: each paint of a changing picture lights what the
// texts one by one would, whether a text moves, changes its bytes, colour or
// depth, goes, comes, or every text goes at once.
TEST_F(TargetPainterGlTest, LayersFollowTheTextsFromPaintToPaint)
{
    const Rgb green{0, 255, 0};
    const Rgb red{255, 0, 0};
    struct Change {
        int moved = -1;    // the block moved a pixel right
        int renamed = -1;  // its second line's bytes changed
        int recoloured = -1;
        int raised = -1;   // its depth changed
        int gone = -1;
        bool empty = false;
        const char* note;
    } changes[] = {
        {.note = "the first paint"},         {.note = "nothing changed"},
        {.moved = 5, .note = "a block moved"}, {.renamed = 7, .note = "a line's bytes changed"},
        {.recoloured = 9, .note = "a colour changed"}, {.raised = 11, .note = "a depth changed"},
        {.gone = 13, .note = "a block went"}, {.note = "it came back"},
        {.empty = true, .note = "every text went"}, {.note = "they all came back"},
    };
    DrawTexts(Way::Glyphs);
    for (const Change& change : changes) {
        SCOPED_TRACE(change.note);
        list.Clear();
        if (!change.empty) {
            for (int i = 0; i < 40; ++i) {
                if (i == change.gone)
                    continue;
                const int x = (i * 37) % 180 + (i == change.moved ? 1 : 0);
                const int y = (i * 23) % 110;
                const double depth = i == change.raised ? 0.998 : i % 2 == 0 ? 0.99 : 0.995;
                list.Text(i == change.recoloured ? red : green, 2, x, y, depth, "DLH123");
                list.Text(green, 2, x + 2, y - 9, depth, i == change.renamed ? "330 45" : "310 45");
            }
        }
        EXPECT_TRUE(LayersPaintAsTheTextsWould());
    }
}

// The kept tiles hold indices into the colours the texts have had: when a
// paint brings more new colours than are left, the colours start again and
// every tile is composed anew, so that a tile kept from before never shows
// another colour than its texts'.
TEST_F(TargetPainterGlTest, LayersKeepTheirColoursWhenTheColoursStartAgain)
{
    DrawTexts(Way::Glyphs);
    const Rgb steady[] = {{0, 255, 0}, {255, 0, 0}};
    // Half the tiles change their text's colour on every paint, twelve new
    // colours a paint; the others keep theirs. The texts of the steady
    // tiles come first on every other paint, so that the colours, when they
    // start again, are numbered in another order than before.
    for (int paint = 0; paint < 30; ++paint) {
        SCOPED_TRACE(paint);
        list.Clear();
        for (int at = 0; at < 24; ++at) {
            const int tile = paint % 2 == 0 ? at : (at + 12) % 24;
            const int x = tile % 6 * 32 + 4;
            const int y = tile / 6 * 32 + 10;
            const Rgb colour = tile < 12 ? Rgb{static_cast<uint8_t>(paint * 12 + tile), 200, 100} : steady[tile % 2];
            list.Text(colour, 2, x, y, 0.99, "WM");
        }
        ASSERT_TRUE(LayersPaintAsTheTextsWould());
    }
}

// The layers take only what they can draw the same: depths that the depth
// buffer cannot tell apart, a depth function that keeps the farthest,
// or a projection that is not one of window pixels leave the texts to the
// caller, who draws them the same either way.
TEST_F(TargetPainterGlTest, LayersLeaveWhatTheyCannotDrawTheSame)
{
    DrawTexts(Way::Glyphs);
    ASSERT_TRUE(host.MakeCurrent());
    test::UsePixelSpace(kWidth, kHeight);
    const BitmapFontLists* font = host.GetFontLists(2);
    auto drawn = [&](std::initializer_list<float> zs) {
        std::vector<TextLayers::Text> texts;
        for (float z : zs)
            texts.push_back({font, 10, 10, z, {0, 255, 0}, "DLH123"});
        GlyphQuadState state;
        return layers.Draw(texts);
    };
    EXPECT_TRUE(drawn({0.99f, 0.995f, 0.998f}));
    const float next = 0.99f + 1e-5f;
    EXPECT_FALSE(drawn({0.99f, next})) << "less than a unit of a 16-bit buffer apart";
    EXPECT_FALSE(drawn({0.9f, 0.91f, 0.92f, 0.93f, 0.94f, 0.95f, 0.96f, 0.97f, 0.98f})) << "more depths than layers";
    glDepthFunc(GL_GEQUAL);
    EXPECT_FALSE(drawn({0.99f}));
    glDepthFunc(GL_LEQUAL);
    glMatrixMode(GL_MODELVIEW);
    glTranslated(0.5, 0.0, 0.0);
    EXPECT_FALSE(drawn({0.99f})) << "half a pixel off the grid";
    glLoadIdentity();
    glScaled(2.0, 2.0, 1.0);
    EXPECT_FALSE(drawn({0.99f})) << "two pixels a unit";
    glLoadIdentity();
    glFinish();

    list.Clear();
    list.Text({0, 255, 0}, 2, 10, 60, 0.99, "DLH123");
    list.Text({255, 0, 0}, 2, 12, 58, next, "WWWW");
    list.Text({0, 0, 255}, 2, 14, 56, 0.99, "MMMM");
    std::vector<uint8_t> glyphs;
    Paint();
    glyphs = pixels;
    withLayers = true;
    Paint();
    EXPECT_EQ(pixels, glyphs);
}

}  // namespace
