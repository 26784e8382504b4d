// The geography layers built from a small sector file and drawn in a real GL
// context (Mesa under Xvfb) with an orthographic view of 0.2 by 0.2 degrees
// around 0N 0E on 200 by 200 pixels, and read back pixel by pixel.

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/glcanvas.h>
#include <wx/image.h>

#include "display/BitmapFonts.h"
#include "resources/PymTerminalFont.h"
#include "scope/GeographyLists.h"
#include "scope/PYMSectorParser.h"
#include "scope/RasterTexts.h"
#include "scope/TextImages.h"
#include "scope/ShownItems.h"
#include "settings/DisplaySettings.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/OnScreen.h"
#include "tests/support/SectorFixture.h"
#include "tests/support/TestSupport.h"

namespace {

namespace Bits = DisplayToggles;
using Rgb = std::array<uint8_t, 3>;

constexpr double kHalfView = 0.1;  // degrees either side of the centre

// The window pixel of a position under the current transforms.
std::pair<int, int> WindowPixelOf(GeoPoint point)
{
    GLdouble model[16];
    GLdouble projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLdouble x = 0;
    GLdouble y = 0;
    GLdouble z = 0;
    gluProject(point.x, point.y, 0, model, projection, viewport, &x, &y, &z);
    return {static_cast<int>(x), static_cast<int>(y)};
}

class GeographyListsGlTest : public testing::Test {
protected:
    virtual wxSize ClientSize() const { return {200, 200}; }

    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "Geography lists", wxPoint(40, 40));
        wxGLAttributes attributes;
        attributes.PlatformDefaults().RGBA().DoubleBuffer().Depth(16).EndList();
        ASSERT_TRUE(wxGLCanvas::IsDisplaySupported(attributes));
        m_canvas = new wxGLCanvas(m_frame, attributes, wxID_ANY);
        m_frame->SetClientSize(ClientSize());
        m_frame->Show();
        ASSERT_TRUE(test::PumpUntil([this] { return test::IsOnScreen(m_canvas) && Size() == ClientSize(); }));
        m_context = std::make_unique<wxGLContext>(m_canvas);
        ASSERT_TRUE(m_canvas->SetCurrent(*m_context));
        m_fonts[1] = BitmapFontLists::Build({1, "Terminal", 10, 32, 127});
        m_fonts[2] = BitmapFontLists::Build({2, kPymTerminalFaceName, 11, 32, 255});
        ASSERT_TRUE(m_fonts[1] && m_fonts[2]);

        test::TempDir dir;
        PYMSectorParser parser;
        ASSERT_TRUE(parser.Parse(test::FixturePath("scope/fixtures/lists.sct2"), &m_sector, ""))
            << parser.GetLastError().message;
        ASSERT_TRUE(parser.GetErrors().empty()) << parser.GetErrors()[0].message;

        m_inputs.sector = &m_sector;  // the centre is 0N 0E: scene = geographic
        m_inputs.shown = &m_shown;
        m_inputs.colour = [](const std::string& key) { return key == "ColorVOR" ? 0xFFFF00u : 0x808080u; };
        for (auto& [id, font] : m_fonts) {
            m_displayFonts.bases[static_cast<size_t>(id)] = font->ListBase();
            m_displayFonts.fonts[static_cast<size_t>(id)] = font.get();
        }
    }

    void TearDown() override
    {
        if (m_context && m_canvas->SetCurrent(*m_context)) {
            m_fonts.clear();
            glFinish();
        }
        m_context.reset();
        m_frame->Destroy();
        test::RunPendingEvents();
    }

    wxSize Size() const { return m_canvas->GetClientSize(); }

    // The colours and depths of the whole frame.
    std::pair<std::vector<uint8_t>, std::vector<uint16_t>> ReadFrame() const
    {
        std::vector<uint8_t> rgb(static_cast<size_t>(Size().x * Size().y * 3));
        std::vector<uint16_t> depth(static_cast<size_t>(Size().x * Size().y));
        glFinish();
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, Size().x, Size().y, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        glReadPixels(0, 0, Size().x, Size().y, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, depth.data());
        return {rgb, depth};
    }

    // The scope's depth rule: larger z nearer, passing when nearer or equal.
    void BeginFrame()
    {
        wxSize size = Size();
        glViewport(0, 0, size.x, size.y);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-kHalfView, kHalfView, -kHalfView, kHalfView, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glClearColor(0, 0, 0, 0);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    GeographyListReport Build(GeographyLayer layer, uint32_t toggles)
    {
        m_inputs.toggles = toggles;
        return BuildGeographyLayer(layer, m_inputs, m_geometry, m_texts);
    }

    // The layer, then its texts, as the scope's frame draws them.
    void DrawLayer(GeographyLayer layer, uint32_t toggles)
    {
        Build(layer, toggles);
        BeginFrame();
        m_geometry.Draw();
        m_texts.Draw(m_displayFonts);
        glFinish();
    }

    // The pixel of a scene position (x to the right, y up from the bottom).
    std::pair<int, int> PixelOf(double x, double y) const
    {
        wxSize size = Size();
        return {static_cast<int>((x + kHalfView) / (2 * kHalfView) * size.x),
                static_cast<int>((y + kHalfView) / (2 * kHalfView) * size.y)};
    }

    Rgb PixelAt(double x, double y) const
    {
        auto [px, py] = PixelOf(x, y);
        Rgb rgb{};
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(px, py, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        return rgb;
    }

    // Lit pixels of a block given in pixels, row 0 at the bottom.
    int LitIn(int x, int y, int width, int height) const
    {
        std::vector<uint8_t> rgb(static_cast<size_t>(width * height * 3));
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, y, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        int lit = 0;
        for (size_t i = 0; i < rgb.size(); i += 3)
            lit += rgb[i] + rgb[i + 1] + rgb[i + 2] > 96 ? 1 : 0;
        return lit;
    }

    int LitAround(double x, double y, int radius) const
    {
        auto [px, py] = PixelOf(x, y);
        return LitIn(px - radius, py - radius, 2 * radius + 1, 2 * radius + 1);
    }

    // The brightest pixel of a block around a scene position: thin lines on
    // a pixel boundary may fall to either side of it.
    Rgb BrightestAround(double x, double y, int radius) const
    {
        auto [px, py] = PixelOf(x, y);
        Rgb brightest{};
        for (int dx = -radius; dx <= radius; ++dx) {
            for (int dy = -radius; dy <= radius; ++dy) {
                Rgb rgb{};
                glReadPixels(px + dx, py + dy, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
                if (rgb[0] + rgb[1] + rgb[2] > brightest[0] + brightest[1] + brightest[2])
                    brightest = rgb;
            }
        }
        return brightest;
    }

    int LitEverywhere() const { return LitIn(0, 0, Size().x, Size().y); }

    wxFrame* m_frame = nullptr;
    wxGLCanvas* m_canvas = nullptr;
    std::unique_ptr<wxGLContext> m_context;
    std::map<int, std::unique_ptr<BitmapFontLists>> m_fonts;
    DisplayFonts m_displayFonts;
    GeographyGeometry m_geometry;
    GeographyTexts m_texts;
    PYMSectorData m_sector;
    ShownItems m_shown;
    GeographyListInputs m_inputs;
};

// The region's outline runs corner to corner and crosses itself at the
// centre: the two side lobes fill, above and below the crossing stays empty.
TEST_F(GeographyListsGlTest, RegionWhoseOutlineCrossesItselfIsFilled)
{
    ASSERT_EQ(m_sector.regions.size(), 1u);
    EXPECT_EQ(Build(GeographyLayer::Regions, Bits::Regions).unfilledRegions, 0);
    BeginFrame();
    m_geometry.Draw();
    glFinish();
    Rgb red{255, 0, 0};
    Rgb black{0, 0, 0};
    EXPECT_EQ(PixelAt(0.03, 0.0), red);
    EXPECT_EQ(PixelAt(-0.03, 0.0), red);
    EXPECT_EQ(PixelAt(0.045, 0.04), red);
    EXPECT_EQ(PixelAt(0.0, 0.03), black);
    EXPECT_EQ(PixelAt(0.0, -0.03), black);
    EXPECT_EQ(PixelAt(0.08, 0.0), black);
}

TEST_F(GeographyListsGlTest, LabelIsDrawnAtItsPlaceInItsColour)
{
    DrawLayer(GeographyLayer::Labels, Bits::StaticText);
    // "HELLO" begins at (-0.08, -0.08): pixel (20, 20), the text to its right.
    auto [px, py] = PixelOf(-0.08, -0.08);
    int lit = LitIn(px, py - 2, 40, 14);
    EXPECT_GT(lit, 40);
    EXPECT_EQ(LitEverywhere(), lit) << "nothing drawn elsewhere";
    EXPECT_EQ(LitIn(0, 0, px, Size().y), 0) << "nothing left of the raster position";
    // 33023 is 0x0080FF: orange.
    EXPECT_EQ(BrightestAround(-0.08 + 0.01, -0.08 + 0.003, 6), (Rgb{255, 128, 0}));
}

// The texts of a layer are glyph quads from the fonts' textures; they light
// exactly the pixels, in the colours and depths, that glBitmap through the
// fonts' lists lights from the same raster positions, wherever in a pixel
// the position falls, across runs of two fonts and for a byte the font has
// no glyph for. Without the textures the lists draw them.
TEST_F(GeographyListsGlTest, TextsLightThePixelsTheirListsWould)
{
    std::vector<LayoutText> texts;
    const double pixel = 2 * kHalfView / Size().x;
    const double fractions[] = {0.0, 0.25, 0.4999, 0.5, 0.75, 0.99995};
    for (size_t i = 0; i < std::size(fractions); ++i) {
        double x = -0.09 + fractions[i] * pixel;
        double y = -0.09 + 0.03 * static_cast<double>(i) + fractions[(i + 2) % std::size(fractions)] * pixel;
        ColourBytes colour{static_cast<uint8_t>(40 * i + 50), 200, static_cast<uint8_t>(255 - 30 * i)};
        texts.push_back({{x, y}, 0.5, colour, {{kSymbolFont, "\xC5"}, {kLabelFont, "AB\xDCg12"}}});
        texts.push_back({{x + 0.1, y}, 0.25 + 0.1 * static_cast<double>(i), colour, {{kLabelFont, "W"}}});
    }
    // A text whose raster position is outside the view draws nothing, not
    // even where its glyphs would reach into the view.
    texts.push_back({{-0.1005, 0.0}, 0.5, {255, 255, 255}, {{kLabelFont, "OUTSIDE"}}});

    auto read = [this] { return ReadFrame(); };
    BeginFrame();
    glPushAttrib(GL_LIST_BIT);
    for (const LayoutText& text : texts) {
        glColor3ub(text.colour[0], text.colour[1], text.colour[2]);
        glRasterPos3d(text.position.x, text.position.y, text.depth);
        for (const LayoutTextRun& run : text.runs) {
            glListBase(m_displayFonts.Of(run.fontId) - 32);
            glCallLists(static_cast<GLsizei>(run.text.size()), GL_UNSIGNED_BYTE, run.text.data());
        }
    }
    glPopAttrib();
    auto lists = read();
    EXPECT_GT(std::count_if(lists.first.begin(), lists.first.end(), [](uint8_t c) { return c != 0; }), 300);

    GeographyTexts batch;
    batch.Assign(texts);
    BeginFrame();
    batch.Draw(m_displayFonts);
    EXPECT_TRUE(read() == lists) << "glyph quads";

    DisplayFonts listsOnly = m_displayFonts;
    listsOnly.fonts = {};
    BeginFrame();
    batch.Draw(listsOnly);
    EXPECT_TRUE(read() == lists) << "lists alone";
}

// Texts at raster positions in window pixels, as the scope's tools and notes
// draw them, light through RasterTexts the pixels (colour and depth) that
// glRasterPos and the font's lists light: new texts from the glyph textures
// while their images are made, the same texts again from their images once
// sent, with the glyph textures alone, and with the lists alone.
TEST_F(GeographyListsGlTest, RasterTextsLightThePixelsTheirListsWould)
{
    struct Case {
        double x, y;
        int font;
        const char* text;
        Rgb colour;
        const char* note;
    };
    const Case cases[] = {
        {20, 20, 1, "D:50.0", {255, 255, 255}, "inside the view"},
        {20.5, 40.25, 2, "H:090-270", {0, 255, 0}, "between pixels"},
        {20.75, 60.9999, 2, "AB\xDCg12", {200, 100, 50}, "nearly on the next pixel"},
        {170, 80, 1, "PAST THE RIGHT EDGE", {255, 255, 0}, "reaching past the right edge"},
        {-3, 100, 1, "OUTSIDE", {255, 255, 255}, "position left of the view: nothing"},
        {20, 200, 1, "TOP EDGE", {255, 0, 255}, "position on the top edge"},
        {20, 120, 1, "\xC5x", {0, 200, 255}, "a byte without a glyph"},
        // Texts of two fonts over one place: the later covers the earlier.
        {60, 140, 1, "WWWW", {255, 0, 0}, "first of three over one place"},
        {60, 140, 2, "MMMM", {0, 0, 255}, "second, in another font"},
        {60, 140, 1, "HHHH", {0, 255, 0}, "third, in the first font again"},
    };
    constexpr double kDepth = 0.99;
    const Rgb kLater{90, 90, 90};
    auto pixelSpace = [this] {
        BeginFrame();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0.0, Size().x, 0.0, Size().y, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
    };
    // The colour set after a text's raster position does not colour it.
    pixelSpace();
    for (const Case& c : cases) {
        glColor3ub(c.colour[0], c.colour[1], c.colour[2]);
        glRasterPos3d(c.x, c.y, kDepth);
        glColor3ub(kLater[0], kLater[1], kLater[2]);
        PrintGLText(m_displayFonts.Of(c.font), c.text);
    }
    auto lists = ReadFrame();
    EXPECT_GT(std::count_if(lists.first.begin(), lists.first.end(), [](uint8_t c) { return c != 0; }), 400);

    std::map<int, std::unique_ptr<TextImages>> images;
    for (auto& [id, font] : m_fonts)
        images[id] = std::make_unique<TextImages>(*font);
    DisplayFonts withImages = m_displayFonts;
    for (auto& [id, image] : images)
        withImages.images[static_cast<size_t>(id)] = image.get();
    DisplayFonts listsOnly = m_displayFonts;
    listsOnly.fonts = {};
    const std::pair<const char*, DisplayFonts*> ways[] = {{"new texts", &withImages},
                                                          {"text images", &withImages},
                                                          {"glyph textures", &m_displayFonts},
                                                          {"lists alone", &listsOnly}};
    RasterTexts texts;
    for (const auto& [way, fonts] : ways) {
        SCOPED_TRACE(way);
        // New texts are made as images, but no texture changes in the frame.
        if (std::string_view(way) == "text images") {
            EXPECT_EQ(images[1]->Sent("D:50.0"), nullptr);
            for (auto& [id, image] : images)
                image->Upload();
            EXPECT_NE(images[1]->Sent("D:50.0"), nullptr);
            EXPECT_NE(images[2]->Sent("H:090-270"), nullptr);
        }
        pixelSpace();
        texts.Begin(*fonts);
        for (const Case& c : cases) {
            glColor3ub(c.colour[0], c.colour[1], c.colour[2]);
            texts.Add(c.font, c.x, c.y, kDepth, c.text);
            glColor3ub(kLater[0], kLater[1], kLater[2]);
        }
        texts.Flush();
        auto drawn = ReadFrame();
        EXPECT_TRUE(drawn.second == lists.second) << "depths";
        // Name the first case whose pixels differ.
        for (const Case& c : cases) {
            const int left = std::clamp(static_cast<int>(c.x), 0, Size().x - 1);
            const int bottom = std::clamp(static_cast<int>(c.y) - 5, 0, Size().y - 1);
            bool same = true;
            for (int y = bottom; y < std::min(bottom + 20, Size().y); ++y) {
                for (int x = left; x < Size().x; ++x) {
                    const size_t i = (static_cast<size_t>(y) * Size().x + x) * 3;
                    same &= std::equal(drawn.first.begin() + i, drawn.first.begin() + i + 3, lists.first.begin() + i);
                }
            }
            EXPECT_TRUE(same) << c.note;
        }
        EXPECT_TRUE(drawn.first == lists.first);
        // The caller's colour stays current.
        GLfloat colour[4];
        glGetFloatv(GL_CURRENT_COLOR, colour);
        EXPECT_EQ(static_cast<int>(colour[0] * 255.0f + 0.5f), kLater[0]);
    }
    for (auto& [id, image] : images)
        image->Release();
}

// A layer of named points holds all points with its bit on, only the shown
// ones with it off, and nothing when neither.
TEST_F(GeographyListsGlTest, VORListHoldsAllOrTheShownOrNothing)
{
    const double alp[2] = {0.07, -0.07};
    const double brv[2] = {0.07, 0.03};

    DrawLayer(GeographyLayer::VORs, Bits::VORLabels);
    EXPECT_EQ(LitEverywhere(), 0) << "bit off, nothing shown";

    DrawLayer(GeographyLayer::VORs, Bits::VORs);
    EXPECT_GT(LitAround(alp[0], alp[1], 8), 8);
    EXPECT_GT(LitAround(brv[0], brv[1], 8), 8);
    int symbolsOnly = LitEverywhere();

    m_shown[ShownList::VORs] = {"BRV"};
    DrawLayer(GeographyLayer::VORs, 0);
    EXPECT_EQ(LitAround(alp[0], alp[1], 8), 0);
    EXPECT_GT(LitAround(brv[0], brv[1], 8), 8);

    // With labels the name follows the symbol; the VOR colour is yellow.
    DrawLayer(GeographyLayer::VORs, Bits::VORs | Bits::VORLabels);
    EXPECT_GT(LitEverywhere(), symbolsOnly + 20);
    EXPECT_EQ(BrightestAround(alp[0], alp[1], 6), (Rgb{0, 255, 255})) << "0xFFFF00 is 0x00BBGGRR: cyan";
    EXPECT_EQ(BrightestAround(brv[0], brv[1], 6), (Rgb{0, 255, 255}));
}

TEST_F(GeographyListsGlTest, GeographyLineAndCenterlineDashesLieWhereTheyBelong)
{
    DrawLayer(GeographyLayer::Geography, Bits::Geography);
    EXPECT_EQ(BrightestAround(0.0, 0.09, 1), (Rgb{0, 255, 0}));
    EXPECT_EQ(BrightestAround(0.0, 0.08, 1), (Rgb{0, 0, 0}));

    // Four miles north in one-mile dashes: 1-2 and 3-4 drawn, 2-3 a gap.
    BeginFrame();
    glColor3ub(255, 255, 255);
    DrawCenterlineDashes({0, 0}, 360, 4, 1.0, 1.0, nullptr);
    glFinish();
    Rgb white{255, 255, 255};
    Rgb black{0, 0, 0};
    EXPECT_EQ(BrightestAround(0.0, 1.5 / 60, 1), white);
    EXPECT_EQ(BrightestAround(0.0, 2.5 / 60, 1), black);
    EXPECT_EQ(BrightestAround(0.0, 3.5 / 60, 1), white);
    EXPECT_EQ(BrightestAround(0.0, 4.5 / 60, 1), black);
    EXPECT_EQ(BrightestAround(0.0, 0.5 / 60, 1), black);
}

// A view of the layer tests: the centre, half the height in scene degrees,
// the turn and longitude scale of the scope's frame, or a perspective from
// above the ground as in the 3D view.
struct TestView {
    const char* name;
    GeoPoint centre;
    double halfHeight = kHalfView;
    double turn = 0.0;
    double longitudeScale = 1.0;
    bool perspective = false;
};

class GeographyChunksGlTest : public GeographyListsGlTest {
protected:
    void BeginView(const TestView& view)
    {
        BeginFrame();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        if (view.perspective)
            gluPerspective(60.0, 1.0, 0.01, 10.0);
        else
            glOrtho(-view.halfHeight, view.halfHeight, -view.halfHeight, view.halfHeight, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        if (view.perspective)
            gluLookAt(view.centre.x + 0.05, view.centre.y - 0.2, 0.08, view.centre.x, view.centre.y, 0, 0, 0, 1);
        glRotated(view.turn, 0, 0, 1);
        glScaled(view.longitudeScale, 1, 1);
        glTranslated(-view.centre.x, -view.centre.y, 0);
    }

    // The current raster position and whether it is valid.
    static std::array<GLfloat, 5> RasterPosition()
    {
        std::array<GLfloat, 5> raster{};
        glGetFloatv(GL_CURRENT_RASTER_POSITION, raster.data());
        GLint valid = 0;
        glGetIntegerv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
        raster[4] = static_cast<GLfloat>(valid);
        return raster;
    }

};

// Short lines of many colours and directions, small filled squares, a ring
// and labels over an area three views wide, drawn once with the chunks and
// texts in view and once with all of them: under views whose edges fall on, just inside
// and just outside primitives, turned and scaled as the frame does it, and
// in perspective, the colours and depths are the same pixel for pixel; a
// view of a corner leaves most chunks out.
TEST_F(GeographyChunksGlTest, ChunksInViewDrawWhatEveryChunkDraws)
{
    constexpr int kGrid = 30;
    constexpr double kStep = 0.02;
    auto at = [](int i) { return -0.3 + kStep * i; };
    std::vector<std::array<GeoPoint, 4>> squares;
    for (int row = 0; row < kGrid; row += 2) {
        for (int column = row % 4; column < kGrid; column += 3) {
            GeoPoint c{at(column) + 0.01, at(row) + 0.006};
            squares.push_back({{{c.x - 0.003, c.y - 0.003}, {c.x + 0.003, c.y - 0.003},
                                {c.x + 0.003, c.y + 0.003}, {c.x - 0.003, c.y + 0.003}}});
        }
    }
    GeographyLayout layout;
    for (int row = 0; row < kGrid; ++row) {
        for (int column = 0; column < kGrid; ++column) {
            double angle = (row * kGrid + column) * 0.7;
            ColourBytes colour{static_cast<uint8_t>(40 + 7 * column), static_cast<uint8_t>(40 + 7 * row),
                               static_cast<uint8_t>(250 - 4 * (row + column))};
            GeoPoint from{at(column), at(row)};
            layout.lines.push_back(
                {from, {from.x + 0.015 * std::cos(angle), from.y + 0.015 * std::sin(angle)}, 0.1, colour});
            if (row % 5 == 0 && column % 5 == 0)
                layout.texts.push_back({from, 0.3, colour, {{kLabelFont, "T" + std::to_string(row + column)}}});
        }
    }
    LayoutLoop ring{{}, 0.2, {255, 255, 255}};
    for (int i = 0; i < 90; ++i)
        ring.points.push_back({0.25 * std::cos(i * M_PI / 45), 0.25 * std::sin(i * M_PI / 45)});
    layout.loops.push_back(ring);
    for (size_t i = 0; i < squares.size(); ++i)
        layout.regions.push_back({squares[i], 0.05 * static_cast<double>(i % 3), {255, 0, static_cast<uint8_t>(i)}});
    BuildGeographyLayout(std::move(layout), m_geometry, m_texts);
    const size_t chunks = m_geometry.Chunks().size();
    ASSERT_GT(chunks, 10u);

    const TestView views[] = {
        {"centred, the edges on the starts of lines", {0.0, 0.0}},
        {"edges a hair inside and outside lines", {at(20) + 1e-7, at(5) - 1e-7}},
        {"turned and scaled as the frame does it", {0.05, 0.03}, 0.08, -13.0, 0.68},
        {"turned the other way on a corner", {0.3, -0.3}, 0.06, 47.0, 0.5},
        {"the corner of the area", {-0.3, -0.3}, 0.05},
        {"close on one square", {at(4) + 0.013, at(2) + 0.006}, 0.004},
        {"beyond the area", {0.7, 0.1}},
        {"in perspective", {0.0, 0.0}, kHalfView, 0.0, 1.0, true},
        {"in perspective over a corner", {-0.28, 0.25}, kHalfView, 20.0, 0.7, true},
    };
    size_t fewestInView = chunks;
    for (const TestView& view : views) {
        SCOPED_TRACE(view.name);
        BeginView(view);
        m_geometry.Draw(GeographyView::Everything());
        m_texts.Draw(m_displayFonts);
        auto everything = ReadFrame();
        std::array<GLfloat, 5> rasterAfter = RasterPosition();
        BeginView(view);
        GeographyView inView = GeographyView::Current();
        m_geometry.Draw(inView);
        m_texts.Draw(m_displayFonts, inView);
        EXPECT_TRUE(ReadFrame() == everything);
        EXPECT_EQ(RasterPosition(), rasterAfter) << "the raster position of the last text stays current";
        fewestInView = std::min<size_t>(
            fewestInView, std::count_if(m_geometry.Chunks().begin(), m_geometry.Chunks().end(),
                                        [&inView](const GeographyChunk& chunk) { return inView.Meets(chunk); }));
    }
    EXPECT_LT(fewestInView, chunks / 4) << "chunks out of view are left out";
}

// A region GLU refuses (a corner beyond the largest coordinate it takes) is
// drawn as its outline in its colour and counted.
TEST_F(GeographyChunksGlTest, RefusedRegionIsDrawnAsItsOutlineAndCounted)
{
    const GeoPoint outline[] = {{-0.06, -0.06}, {0.06, -0.06}, {0.06, 0.06}, {1e160, 0.0}};
    GeographyLayout layout;
    layout.regions.push_back({outline, 0.03, {0, 200, 255}});
    EXPECT_EQ(BuildGeographyLayout(std::move(layout), m_geometry, m_texts).unfilledRegions, 1);
    ASSERT_FALSE(m_geometry.Chunks().empty());
    const GeographyChunk& last = m_geometry.Chunks().back();
    EXPECT_EQ(last.primitive, GeographyPrimitive::LineLoop);
    EXPECT_EQ(last.count, 4u);
    BeginFrame();
    m_geometry.Draw();
    glFinish();
    EXPECT_EQ(BrightestAround(0.0, -0.06, 1), (Rgb{0, 200, 255})) << "the edge along the bottom";
    EXPECT_EQ(BrightestAround(0.06, 0.0, 1), (Rgb{0, 200, 255})) << "the edge up the right";
}

// Dashed lines go four pixels on, four off; drawing a layer leaves the GL
// state as calling its list did, in view or not: the stipple off with its
// pattern set, and the colour of the layer's last region current, even of
// a region too small to fill.
TEST_F(GeographyChunksGlTest, DashedLayerLeavesTheStateItsListLeft)
{
    const GeoPoint tiny[] = {{0.01, 0.01}, {0.02, 0.02}};
    GeographyLayout layout;
    layout.stippled = true;
    layout.lines.push_back({{-0.1, 0.0005}, {0.1, 0.0005}, 0.5, {255, 255, 255}});
    layout.regions.push_back({tiny, 0.03, {10, 20, 30}});
    BuildGeographyLayout(std::move(layout), m_geometry, m_texts);
    for (const TestView& view : {TestView{"in view", {0.0, 0.0}}, TestView{"out of view", {5.0, 5.0}}}) {
        SCOPED_TRACE(view.name);
        BeginView(view);
        glColor3ub(1, 2, 3);
        m_geometry.Draw();
        glFinish();
        EXPECT_FALSE(glIsEnabled(GL_LINE_STIPPLE));
        GLint repeat = 0;
        GLint pattern = 0;
        glGetIntegerv(GL_LINE_STIPPLE_REPEAT, &repeat);
        glGetIntegerv(GL_LINE_STIPPLE_PATTERN, &pattern);
        EXPECT_EQ(repeat, 4);
        EXPECT_EQ(pattern, 0xAAAA);
        GLfloat colour[4] = {};
        glGetFloatv(GL_CURRENT_COLOR, colour);
        EXPECT_EQ(std::lround(colour[0] * 255), 10);
        EXPECT_EQ(std::lround(colour[1] * 255), 20);
        EXPECT_EQ(std::lround(colour[2] * 255), 30);
        glLineStipple(1, 0xFFFF);
    }
    BeginView({"in view", {0.0, 0.0}});
    m_geometry.Draw();
    glFinish();
    auto [x, y] = PixelOf(0.0, 0.0005);
    std::vector<uint8_t> row(static_cast<size_t>(Size().x * 3));
    glReadPixels(0, y, Size().x, 1, GL_RGB, GL_UNSIGNED_BYTE, row.data());
    std::string lit;
    for (int i = 0; i < 32; ++i)
        lit += row[static_cast<size_t>(i * 3)] != 0 ? '#' : '.';
    EXPECT_TRUE(lit == std::string("####....").append(lit.substr(8)) || lit.substr(0, 8) == "....####") << lit;
    EXPECT_EQ(lit.substr(0, 16), lit.substr(16, 16)) << lit;
    EXPECT_EQ(std::count(lit.begin(), lit.end(), '#'), 16) << lit;
}

// The pixels that differ between two frames (colours only) and are not a
// line moved by a pixel: lit in the first with nothing lit at or beside
// them in the second (something vanished), or lit in the second with
// nothing lit within three pixels in the first (something appeared where
// the first drew nothing; Mesa leaves gaps of up to five pixels along a
// chain of segments far shorter than a pixel, which a simplified chain
// fills).
int PixelsAppearedOrVanished(const std::vector<uint8_t>& full, const std::vector<uint8_t>& other, int width,
                             int height, int* differing)
{
    auto lit = [width](const std::vector<uint8_t>& rgb, int x, int y) {
        size_t at = static_cast<size_t>((y * width + x) * 3);
        return rgb[at] != 0 || rgb[at + 1] != 0 || rgb[at + 2] != 0;
    };
    auto litWithin = [&](const std::vector<uint8_t>& rgb, int x, int y, int radius) {
        for (int dy = -radius; dy <= radius; ++dy) {
            for (int dx = -radius; dx <= radius; ++dx) {
                int nx = x + dx;
                int ny = y + dy;
                if (nx >= 0 && ny >= 0 && nx < width && ny < height && lit(rgb, nx, ny))
                    return true;
            }
        }
        return false;
    };
    int strays = 0;
    *differing = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            size_t at = static_cast<size_t>((y * width + x) * 3);
            if (std::equal(&full[at], &full[at + 3], &other[at]))
                continue;
            ++*differing;
            bool vanished = lit(full, x, y) && !litWithin(other, x, y, 1);
            bool appeared = lit(other, x, y) && !litWithin(full, x, y, 3);
            strays += vanished || appeared ? 1 : 0;
        }
    }
    return strays;
}

// Known lines for the scale tests over 1.2 by 1 degrees: three wavy chains
// of 0.002-degree segments in three colours, 0.3 degrees apart, some of
// their segments pointing backwards; a short line on its own; a round
// region of many points and a square one smaller than a pixel of a
// whole-sector view.
constexpr ColourBytes kChainColours[] = {{255, 60, 60}, {60, 255, 60}, {90, 90, 255}};
constexpr ColourBytes kShortLineColour{255, 255, 255};
constexpr ColourBytes kRoundColour{0, 120, 200};
constexpr double kChainWave = 0.01;

double ChainY(int chain, double x)
{
    return -0.3 + 0.3 * chain + kChainWave * std::sin(x * 100.0);
}

GeographyLayout ScaleFixture()
{
    GeographyLayout layout;
    for (int chain = 0; chain < 3; ++chain) {
        for (int i = 0; i < 600; ++i) {
            GeoPoint from{-0.6 + 0.002 * i, ChainY(chain, -0.6 + 0.002 * i)};
            GeoPoint to{-0.6 + 0.002 * (i + 1), ChainY(chain, -0.6 + 0.002 * (i + 1))};
            if (i % 7 == 3)
                std::swap(from, to);
            layout.lines.push_back({from, to, 0.1, kChainColours[chain]});
        }
    }
    layout.lines.push_back({{0.5, 0.45}, {0.52, 0.45}, 0.4, kShortLineColour});
    static std::vector<GeoPoint> round;
    static std::vector<GeoPoint> square;
    if (round.empty()) {
        for (int i = 0; i < 300; ++i)
            round.push_back({-0.4 + 0.1 * std::cos(i * M_PI / 150), 0.45 + 0.1 * std::sin(i * M_PI / 150)});
        square = {{0.3, 0.45}, {0.304, 0.45}, {0.304, 0.454}, {0.3, 0.454}};
    }
    layout.regions.push_back({round, 0.03, kRoundColour});
    layout.regions.push_back({square, 0.03, {200, 0, 200}});
    return layout;
}

// Views on 200 pixels of the scale fixture, and which version each draws:
// the full geometry at the zooms of a terminal area and up to just under
// 0.4 NM a pixel, and where the view stretches longitudes so that they are
// finer than that; a coarse one from 0.4 NM a pixel; the full one in any
// perspective. Where the full geometry is drawn, the pixels are those of
// the full geometry drawn without culling; where a coarse version is, they
// differ only where a line moved by a pixel.
TEST_F(GeographyChunksGlTest, CoarseVersionIsDrawnOnlyFromItsScale)
{
    BuildGeographyLayout(ScaleFixture(), m_geometry, m_texts);
    const std::vector<ColourVertex>& full = m_geometry.Vertices();
    // 0.4 NM a pixel is 2 / 300 degrees: a view 200 pixels high then spans
    // 1 1/3 degrees, a half height of 2 / 3.
    struct Row {
        TestView view;
        bool coarse;
    } rows[] = {
        {{"terminal area, 0.1 NM a pixel", {0.0, 0.0}, 1.0 / 6.0}, false},
        {{"just under 0.4 NM a pixel", {0.0, 0.0}, 0.66}, false},
        {{"just over 0.4 NM a pixel", {0.0, 0.0}, 0.68}, true},
        {{"longitudes stretched twice", {0.0, 0.0}, 0.68, 0.0, 2.0}, false},
        {{"longitudes stretched twice, turned", {0.0, 0.0}, 0.68, 30.0, 2.0}, false},
        {{"longitudes scaled down, turned", {0.0, 0.0}, 0.68, -20.0, 0.6}, true},
        {{"a whole sector at 2 NM a pixel", {0.0, 0.0}, 10.0 / 3.0}, true},
        {{"in perspective", {0.0, 0.0}, 0.68, 0.0, 1.0, true}, false},
    };
    size_t previous = full.size();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.view.name);
        BeginView(row.view);
        m_geometry.Draw(GeographyView::Everything());
        auto everything = ReadFrame();
        BeginView(row.view);
        GeographyView inView = GeographyView::Current();
        const std::vector<ColourVertex>& drawn = m_geometry.VerticesFor(inView);
        m_geometry.Draw(inView);
        auto frame = ReadFrame();
        EXPECT_EQ(&drawn != &full, row.coarse);
        if (!row.coarse) {
            EXPECT_TRUE(frame == everything) << "the full geometry, pixel for pixel";
            continue;
        }
        EXPECT_LT(drawn.size(), full.size() / 2);
        EXPECT_LE(drawn.size(), previous) << "a wider view draws no more";
        previous = drawn.size();
        int differing = 0;
        EXPECT_EQ(PixelsAppearedOrVanished(everything.first, frame.first, Size().x, Size().y, &differing), 0);
        EXPECT_GT(differing, 0) << "the wave is simplified";
    }
    // A perspective from high above, whose pixels span far more than that
    // near the centre, draws the full geometry all the same: its scale
    // changes across the view.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60.0, 1.0, 1.0, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0, 0, 50, 0, 0, 0, 0, 1, 0);
    EXPECT_EQ(&m_geometry.VerticesFor(GeographyView::Current()), &full);

    // A layer laid out for a view that draws longitudes half as wide
    // measures its pixels so: such a view takes its coarse version from
    // 0.4 NM a pixel, one that draws them full width only from twice that.
    GeographyLayout halfWide = ScaleFixture();
    halfWide.longitudeScale = 0.5;
    BuildGeographyLayout(std::move(halfWide), m_geometry, m_texts);
    const TestView halfWideViews[] = {
        {"half-width longitudes, 0.4 NM a pixel", {0.0, 0.0}, 0.68, 0.0, 0.5},
        {"full-width longitudes, 0.4 NM a pixel", {0.0, 0.0}, 0.68, 0.0, 1.0},
        {"full-width longitudes, 0.8 NM a pixel", {0.0, 0.0}, 1.36, 0.0, 1.0},
    };
    const bool halfWideCoarse[] = {true, false, true};
    for (size_t i = 0; i < std::size(halfWideViews); ++i) {
        SCOPED_TRACE(halfWideViews[i].name);
        BeginView(halfWideViews[i]);
        m_geometry.Draw(GeographyView::Everything());
        auto everything = ReadFrame();
        BeginView(halfWideViews[i]);
        GeographyView inView = GeographyView::Current();
        EXPECT_EQ(&m_geometry.VerticesFor(inView) != &m_geometry.Vertices(), halfWideCoarse[i]);
        m_geometry.Draw(inView);
        int differing = 0;
        EXPECT_EQ(PixelsAppearedOrVanished(everything.first, ReadFrame().first, Size().x, Size().y, &differing), 0);
    }
}

// At the widest views every line and region of the fixture still lights
// pixels along its whole length and where it is filled, in its colour.
TEST_F(GeographyChunksGlTest, WideViewsStillDrawEveryLineAndRegion)
{
    BuildGeographyLayout(ScaleFixture(), m_geometry, m_texts);
    auto pixelOf = [](GeoPoint point) { return WindowPixelOf(point); };
    auto hasColourAround = [&pixelOf](GeoPoint point, const ColourBytes& colour) {
        auto [px, py] = pixelOf(point);
        Rgb block[9] = {};
        // Rows of 9 bytes: packed, or the read runs past the block.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(px - 1, py - 1, 3, 3, GL_RGB, GL_UNSIGNED_BYTE, block);
        return std::find(std::begin(block), std::end(block), Rgb{colour[0], colour[1], colour[2]}) != std::end(block);
    };
    for (double halfHeight : {0.7, 1.5, 3.5}) {
        SCOPED_TRACE(halfHeight);
        BeginView({"wide", {0.0, 0.0}, halfHeight});
        GeographyView inView = GeographyView::Current();
        ASSERT_NE(&m_geometry.VerticesFor(inView), &m_geometry.Vertices());
        m_geometry.Draw(inView);
        glFinish();
        double pixel = 2.0 * halfHeight / Size().y;
        for (int chain = 0; chain < 3; ++chain) {
            int missing = 0;
            for (double x = -0.6; x <= 0.6; x += 2.0 * pixel)
                missing += hasColourAround({x, ChainY(chain, x)}, kChainColours[chain]) ? 0 : 1;
            EXPECT_EQ(missing, 0) << "chain " << chain;
        }
        EXPECT_TRUE(hasColourAround({0.51, 0.45}, kShortLineColour)) << "the short line";
        auto [cx, cy] = pixelOf({-0.4, 0.45});
        EXPECT_EQ(LitIn(cx, cy, 1, 1), 1) << "the round region";
        Rgb centre{};
        glReadPixels(cx, cy, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, centre.data());
        EXPECT_EQ(centre, (Rgb{kRoundColour[0], kRoundColour[1], kRoundColour[2]}));
    }
}

// Text from a file or the network is drawn byte for byte: "%s%n" is text.
TEST_F(GeographyListsGlTest, PrintGLTextDrawsItsTextAsItStands)
{
    BeginFrame();
    glDisable(GL_DEPTH_TEST);
    glColor3ub(255, 255, 255);
    glRasterPos3d(-0.09, 0.05, 0.5);
    glListBase(7);
    PrintGLText(m_displayFonts.Of(1), "%s%s%n%d");
    GLint base = -1;
    glGetIntegerv(GL_LIST_BASE, &base);
    EXPECT_EQ(base, 7) << "the caller's list base is kept";
    glRasterPos3d(-0.09, -0.05, 0.5);
    glListBase(m_displayFonts.Of(1) - 32);
    glCallLists(8, GL_UNSIGNED_BYTE, "%s%s%n%d");
    glFinish();
    auto [x1, y1] = PixelOf(-0.09, 0.05);
    auto [x2, y2] = PixelOf(-0.09, -0.05);
    int printed = LitIn(x1, y1 - 3, 100, 15);
    EXPECT_GT(printed, 30);
    EXPECT_EQ(printed, LitIn(x2, y2 - 3, 100, 15));
}

// The generated multi-megabyte sector, every layer built once and the frame
// drawn at three zooms with layers on and off. With PYM_SCREENSHOT_DIR set,
// each frame is also written there as a PNG to look at.
class GeneratedSectorGlTest : public GeographyListsGlTest {
protected:
    wxSize ClientSize() const override { return {800, 600}; }

    void SetUp() override
    {
        GeographyListsGlTest::SetUp();
        if (HasFatalFailure())
            return;
        SectorFixtureOptions options;
        options.targetBytes = 4 * 1024 * 1024;
        ASSERT_TRUE(WriteSectorFixture(m_dir.File("generated.sct2"), options));
        m_generated = PYMSectorData();
        PYMSectorParser parser;
        ASSERT_TRUE(parser.Parse(m_dir.File("generated.sct2"), &m_generated, ""));
        m_inputs.sector = &m_generated;
        m_inputs.longitudeScale = m_generated.nmPerDegreeLongitude / m_generated.nmPerDegreeLatitude;
        m_inputs.magneticVariation = m_generated.magneticVariation;
        m_inputs.rangeRingCentre = m_generated.centre;
        m_inputs.colour = [](const std::string& key) {
            static const std::map<std::string, uint32_t> colours = {
                {"ColorRangeRings", 0x303030}, {"ColorVOR", 0x00A0FF},     {"ColorNDB", 0x4080C0},
                {"ColorFix", 0x808080},        {"ColorAirport", 0xFFFFFF}, {"ColorRunway", 0x00C000},
                {"ColorARTCCBound", 0x606060}, {"ColorLowAirway", 0x505000}, {"ColorHighAirway", 0x500050},
            };
            auto found = colours.find(key);
            return found == colours.end() ? 0x707070u : found->second;
        };
    }

    void BuildAll(uint32_t toggles)
    {
        m_inputs.toggles = toggles;
        for (int i = 0; i < kGeographyLayerCount; ++i)
            BuildGeographyLayer(static_cast<GeographyLayer>(i), m_inputs, m_layers[static_cast<size_t>(i)],
                                m_layerTexts[static_cast<size_t>(i)]);
    }

    // The scope's 2D frame: rotated by the variation, longitudes scaled,
    // the view centre in the middle; the layers in their order.
    enum class Geometry { InView, Full };
    void DrawFrame(GeoPoint centre, double viewHeight, uint32_t toggles, Geometry geometry = Geometry::InView)
    {
        wxSize size = Size();
        double viewWidth = viewHeight * size.x / size.y;
        glViewport(0, 0, size.x, size.y);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-viewWidth / 2, viewWidth / 2, -viewHeight / 2, viewHeight / 2, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glRotated(-m_generated.magneticVariation, 0, 0, 1);
        glScaled(m_inputs.longitudeScale, 1, 1);
        glTranslated(-centre.x, -centre.y, 0);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (int i = 0; i < kGeographyLayerCount; ++i) {
            if (!IsGeographyLayerDrawn(static_cast<GeographyLayer>(i), toggles, m_shown))
                continue;
            if (geometry == Geometry::Full)
                m_layers[static_cast<size_t>(i)].Draw(GeographyView::Everything());
            else
                m_layers[static_cast<size_t>(i)].Draw();
            m_layerTexts[static_cast<size_t>(i)].Draw(m_displayFonts);
        }
        glFinish();
    }

    std::pair<int, int> Project(GeoPoint point) const { return WindowPixelOf(point); }

    Rgb PixelAtPoint(GeoPoint point) const
    {
        auto [x, y] = Project(point);
        Rgb rgb{};
        glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        return rgb;
    }

    void SaveScreenshot(const std::string& name) const
    {
        const char* folder = std::getenv("PYM_SCREENSHOT_DIR");
        if (folder == nullptr)
            return;
        wxSize size = Size();
        std::vector<uint8_t> rgb(static_cast<size_t>(size.x * size.y * 3));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, size.x, size.y, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        wxImage image(size.x, size.y);
        for (int y = 0; y < size.y; ++y)
            std::copy_n(&rgb[static_cast<size_t>((size.y - 1 - y) * size.x * 3)], size.x * 3,
                        image.GetData() + static_cast<size_t>(y * size.x * 3));
        if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
            wxImage::AddHandler(new wxPNGHandler);
        image.SaveFile(std::string(folder) + "/" + name + ".png", wxBITMAP_TYPE_PNG);
    }

    test::TempDir m_dir;
    PYMSectorData m_generated;
    std::array<GeographyGeometry, kGeographyLayerCount> m_layers;
    std::array<GeographyTexts, kGeographyLayerCount> m_layerTexts;
};

TEST_F(GeneratedSectorGlTest, FrameAtThreeZoomsWithLayersOnAndOff)
{
    namespace B = DisplayToggles;
    uint32_t layersOn = B::Default | B::Airports | B::Runways | B::Centerlines | B::StaticText | B::LowAirways |
                        B::HighAirways | B::LowBoundaries | B::HighBoundaries | B::AirportFreqs;
    m_shown[ShownList::SIDs] = {kSectorFixtureFirstSID};
    m_shown[ShownList::STARs] = {kSectorFixtureFirstSTAR};
    BuildAll(layersOn);

    // The bow tie beside the first airport (see the generator): its east
    // lobe fills with the grass colour, the space above its crossing stays clear.
    GeoPoint airport = m_generated.airports.begin()->second.position;
    ASSERT_EQ(m_generated.airports.begin()->first, "LSAA");
    double lonFactor = 1.0 / std::cos(airport.y * 3.14159265358979 / 180.0);
    GeoPoint tie{airport.x + 0.03 * std::sin(3.14159265358979 / 4) * lonFactor,
                 airport.y + 0.03 * std::cos(3.14159265358979 / 4)};
    GeoPoint eastLobe{tie.x + 0.005 * lonFactor, tie.y};
    GeoPoint aboveCrossing{tie.x, tie.y + 0.005};
    Rgb grass{0x00, 0x60, 0x10};

    // The wide view, 0.6 NM a pixel, draws the coarse map: against the
    // full geometry only pixels beside lines and region edges change.
    struct View {
        const char* name;
        GeoPoint centre;
        double height;
        bool coarse;
    } views[] = {
        {"wide", m_generated.centre, 6.0, true},
        {"middle", airport, 1.0, false},
        {"close", tie, 0.05, false},
    };
    for (const View& view : views) {
        SCOPED_TRACE(view.name);
        DrawFrame(view.centre, view.height, layersOn, Geometry::Full);
        auto full = ReadFrame();
        DrawFrame(view.centre, view.height, layersOn);
        EXPECT_GT(LitEverywhere(), 2000);
        auto frame = ReadFrame();
        int differing = 0;
        EXPECT_EQ(PixelsAppearedOrVanished(full.first, frame.first, Size().x, Size().y, &differing), 0);
        EXPECT_EQ(differing > 0, view.coarse) << differing << " pixels differ";
        SaveScreenshot(std::string("lists-") + view.name + "-on");
        DrawFrame(view.centre, view.height, B::Geography);
        SaveScreenshot(std::string("lists-") + view.name + "-geography");
    }

    DrawFrame(tie, 0.05, B::Regions);
    EXPECT_EQ(PixelAtPoint(eastLobe), grass);
    EXPECT_NE(PixelAtPoint(aboveCrossing), grass);
    DrawFrame(tie, 0.05, layersOn & ~B::Regions);
    EXPECT_NE(PixelAtPoint(eastLobe), grass) << "regions toggled off are gone";
}

}  // namespace
