// Whole texts composed into a font's text-image texture: an image holds the
// glyphs where the pen puts them and is found again in its place; the
// texture runs out within a frame without losing the images that frame
// already has, and the next frame that needs room starts it again empty;
// a frame of texts the texture holds draws from the same images the frame
// before made.
#include <GL/gl.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "resources/BitmapFonts.h"
#include "scope/GlyphQuads.h"
#include "scope/TextImages.h"
#include "tests/scope/GlScopeHost.h"

namespace {

constexpr int kFont = 2;

// Pixels in rows from the bottom, each row left to right, each once.
std::vector<std::pair<int, int>> Sorted(std::vector<std::pair<int, int>> lit)
{
    std::sort(lit.begin(), lit.end(),
              [](auto a, auto b) { return std::pair{a.second, a.first} < std::pair{b.second, b.first}; });
    lit.erase(std::unique(lit.begin(), lit.end()), lit.end());
    return lit;
}

class TextImagesGlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.IsUsable());
        ASSERT_TRUE(host.MakeCurrent());
        font = host.GetFontLists(kFont);
        ASSERT_NE(font, nullptr);
        ASSERT_NE(font->AtlasTexture(), 0u);
        images = std::make_unique<TextImages>(*font);
    }

    void TearDown() override
    {
        if (images != nullptr && host.MakeCurrent())
            images->Release();
    }

    // The texture's alpha values (row 0 at the bottom) after an upload.
    std::vector<unsigned char> Texels(int& width, int& height)
    {
        EXPECT_TRUE(images->Upload());
        glBindTexture(GL_TEXTURE_2D, images->Texture());
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        std::vector<unsigned char> texels(static_cast<size_t>(width * height), 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_ALPHA, GL_UNSIGNED_BYTE, texels.data());
        return texels;
    }

    // The lit texels of an image as "x,y" from the pen and the baseline.
    std::vector<std::pair<int, int>> LitOfImage(const TextImages::Image& image)
    {
        int width = 0;
        int height = 0;
        std::vector<unsigned char> texels = Texels(width, height);
        int x0 = static_cast<int>(image.u0 * static_cast<float>(width) + 0.5f);
        int y0 = static_cast<int>(image.v0 * static_cast<float>(height) + 0.5f);
        std::vector<std::pair<int, int>> lit;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                if (texels[static_cast<size_t>((y0 + y) * width + x0 + x)] != 0)
                    lit.push_back({image.left + x, image.bottom + y});
            }
        }
        return lit;
    }

    // The lit pixels of the glyphs of a text as the pen puts them, from the
    // font's own glyph texture.
    std::vector<std::pair<int, int>> LitOfGlyphs(const std::string& text) const
    {
        std::vector<std::pair<int, int>> lit;
        const std::vector<unsigned char>& atlas = font->AtlasPixels();
        int pen = 0;
        for (char c : text) {
            const BitmapFontLists::AtlasGlyph& glyph = font->AtlasGlyphOf(static_cast<unsigned char>(c));
            for (int y = 0; y < glyph.height; ++y) {
                for (int x = 0; x < glyph.width; ++x) {
                    if (atlas[static_cast<size_t>((glyph.texelY + y) * font->AtlasWidth() + glyph.texelX + x)] != 0)
                        lit.push_back({pen + glyph.left + x, glyph.bottom + y});
                }
            }
            pen += glyph.advance;
        }
        return Sorted(std::move(lit));
    }

    // A text of its own for each number.
    static std::string Numbered(int n) { return "N" + std::to_string(n) + "XYZW"; }

    // Images of new texts until the texture has no room; returns how many.
    int FillUp(int from)
    {
        int made = 0;
        while (images->Find(Numbered(from + made)) != nullptr) {
            ++made;
            if (made > 100000)
                break;
        }
        return made;
    }

    test::GlScopeHost host{64, 64, 10, 10};
    const BitmapFontLists* font = nullptr;
    std::unique_ptr<TextImages> images;
};

TEST_F(TextImagesGlTest, ImageHoldsTheGlyphsWhereThePenPutsThem)
{
    for (std::string text : {"A B", "DLH123", "g", "/t {gy*}"}) {
        SCOPED_TRACE(text);
        const TextImages::Image* image = images->Find(text);
        ASSERT_NE(image, nullptr);
        EXPECT_GT(image->width, 0);
        EXPECT_EQ(Sorted(LitOfImage(*image)), LitOfGlyphs(text));
        // Found again: the same image, made once.
        const TextImages::Image* again = images->Find(text);
        EXPECT_EQ(again, image);
    }
    const TextImages::Image* blank = images->Find("   ");
    ASSERT_NE(blank, nullptr) << "nothing lit: an image without width";
    EXPECT_EQ(blank->width, 0);
    EXPECT_EQ(images->Find(std::string(400, 'W')), nullptr) << "wider than the texture";
}

// Images already in the texture keep their pixels when it grows, and an
// image made where a forgotten one lay holds only its own glyphs.
TEST_F(TextImagesGlTest, SentImagesSurviveGrowthAndClearing)
{
    const std::string first = "DLH123";
    const TextImages::Image* image = images->Find(first);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(Sorted(LitOfImage(*image)), LitOfGlyphs(first)) << "sent";
    const unsigned generation = images->Generation();
    int made = 0;
    while (images->Generation() == generation && made < 100000)
        ASSERT_NE(images->Find(Numbered(made++)), nullptr);
    EXPECT_EQ(Sorted(LitOfImage(*images->Find(first))), LitOfGlyphs(first)) << "the texture grew";
    EXPECT_EQ(Sorted(LitOfImage(*images->Find(Numbered(made - 1)))), LitOfGlyphs(Numbered(made - 1)));

    images->Clear();
    for (std::string text : {"WWWW", "i", ".,"}) {
        SCOPED_TRACE(text);
        image = images->Find(text);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(Sorted(LitOfImage(*image)), LitOfGlyphs(text));
        images->Clear();
    }
}

// Within one frame the texture runs out: new texts get no image, and those
// it holds keep theirs, pixels and all. Starting again empty gives room.
TEST_F(TextImagesGlTest, TextureRunsOutAndStartsAgainEmpty)
{
    const std::string first = Numbered(0);
    int made = FillUp(0);
    EXPECT_GT(made, 1000);
    EXPECT_EQ(images->Find(Numbered(made + 1)), nullptr) << "still full";
    const TextImages::Image* held = images->Find(first);
    ASSERT_NE(held, nullptr) << "a text it holds";
    EXPECT_EQ(Sorted(LitOfImage(*held)), LitOfGlyphs(first)) << "not overwritten by the texts after it";

    unsigned generation = images->Generation();
    images->Clear();
    EXPECT_NE(images->Generation(), generation) << "quads made before must be made again";
    EXPECT_NE(images->Find(Numbered(made + 1)), nullptr);
    EXPECT_GT(FillUp(made + 2), made / 2) << "the whole texture again";
}

// A frame of texts that the texture holds draws from the images the frame
// before made; a frame of more texts than it holds draws glyph by glyph and
// leaves the texture started again with that frame's texts, and the next
// frame of few texts has its images again.
TEST_F(TextImagesGlTest, FramesReuseTheImagesAndOutgrowThem)
{
    std::vector<std::string> few = {"DLH123", "310 45", "BAW9"};
    auto drawFrame = [&](const std::vector<std::string>& texts) {
        FontTextBatch batch;
        batch.Begin(*font, images.get());
        for (size_t i = 0; i < texts.size(); ++i)
            batch.Add(static_cast<int>(i % 50), static_cast<int>(i % 40), 0.5f, 255, 255, 255, texts[i]);
        GlyphQuadState state;
        batch.Draw();
    };
    drawFrame(few);
    unsigned generation = images->Generation();
    const TextImages::Image* image = images->Find(few[0]);
    ASSERT_NE(image, nullptr);
    float u0 = image->u0;
    float v0 = image->v0;
    drawFrame(few);
    EXPECT_EQ(images->Generation(), generation) << "nothing made again";
    EXPECT_EQ(images->Find(few[0]), image);
    EXPECT_EQ(image->u0, u0);
    EXPECT_EQ(image->v0, v0);

    std::vector<std::string> many;
    for (int n = 0; n < 20000; ++n)
        many.push_back(Numbered(n));
    drawFrame(many);
    EXPECT_NE(images->Generation(), generation) << "started again for the frame";
    // What the texture holds now are texts of that frame; the few come back.
    generation = images->Generation();
    drawFrame(few);
    EXPECT_NE(images->Generation(), generation) << "no room: started again with the few";
    generation = images->Generation();
    drawFrame(few);
    EXPECT_EQ(images->Generation(), generation);
}

}  // namespace
