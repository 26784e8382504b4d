// Whole texts composed into the strip texture of a font, with a small atlas
// of three glyphs: the strip's box and texels, a text found again, slots that
// run out within a batch and are taken over from earlier batches, and the
// texts that get no strip.
#include <GL/gl.h>

#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "resources/TextStrips.h"
#include "tests/scope/GlScopeHost.h"

namespace {

// 'A': a 2 by 3 block on the baseline; 'B': a 1 by 2 bar one pixel below it;
// ' ' has no pixels. Every glyph advances by 3.
constexpr int kAtlasWidth = 8;
constexpr int kSide = 64;

class TextStripsGlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.IsUsable());
        ASSERT_TRUE(host.MakeCurrent());
        std::vector<uint8_t> atlas(kAtlasWidth * 4, 0);
        for (int y = 0; y < 3; ++y) {
            atlas[y * kAtlasWidth + 0] = 255;
            atlas[y * kAtlasWidth + 1] = 255;
        }
        atlas[0 * kAtlasWidth + 4] = 255;
        atlas[1 * kAtlasWidth + 4] = 255;
        std::array<TextStripCache::Glyph, 256> glyphs{};
        for (auto& glyph : glyphs)
            glyph.advance = 3;
        glyphs['A'] = {0, 0, 0, 0, 2, 3, 3};
        glyphs['B'] = {4, 0, 1, -1, 1, 2, 3};
        cache = std::make_unique<TextStripCache>(atlas, kAtlasWidth, glyphs, kSide);
    }

    // The texture's texels (row 0 at the bottom) after an upload.
    std::vector<uint8_t> Texels()
    {
        unsigned texture = cache->Upload();
        EXPECT_NE(texture, 0u);
        std::vector<uint8_t> texels(kSide * kSide, 0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_ALPHA, GL_UNSIGNED_BYTE, texels.data());
        return texels;
    }

    // A text of n bytes that no other number gives: 'A' and 'B' as its bits.
    static std::string Numbered(int n)
    {
        std::string text;
        for (int bit = 0; bit < 6; ++bit)
            text += (n >> bit) & 1 ? 'B' : 'A';
        return text;
    }

    test::GlScopeHost host{64, 64, 10, 10};
    std::unique_ptr<TextStripCache> cache;
};

TEST_F(TextStripsGlTest, StripHoldsTheGlyphsWhereThePenPutsThem)
{
    cache->BeginBatch();
    auto strip = cache->Find("A B");
    ASSERT_TRUE(strip.has_value());
    // 'A' from x 0 to 2, 'B' at 6 + 1; from one below the baseline to 3 above.
    EXPECT_EQ(strip->left, 0);
    EXPECT_EQ(strip->bottom, -1);
    EXPECT_EQ(strip->width, 8);
    EXPECT_EQ(strip->height, 4);
    std::vector<uint8_t> texels = Texels();
    int x0 = static_cast<int>(strip->u0 * kSide);
    int y0 = static_cast<int>(strip->v0 * kSide);
    EXPECT_EQ(static_cast<int>(strip->u1 * kSide), x0 + 8);
    EXPECT_EQ(static_cast<int>(strip->v1 * kSide), y0 + 4);
    std::vector<std::string> rows;
    for (int y = 3; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < 8; ++x)
            row += texels[(y0 + y) * kSide + x0 + x] != 0 ? '#' : '.';
        rows.push_back(row);
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"##......", "##......", "##.....#", ".......#"}));

    // Found again: the same strip, composed once.
    auto again = cache->Find("A B");
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->u0, strip->u0);
    EXPECT_EQ(again->v0, strip->v0);
}

TEST_F(TextStripsGlTest, TextsWithoutAStrip)
{
    cache->BeginBatch();
    EXPECT_FALSE(cache->Find("   ").has_value()) << "nothing lit";
    EXPECT_FALSE(cache->Find(std::string(30, 'A')).has_value()) << "wider than the widest slot (64)";
    EXPECT_TRUE(cache->Find(std::string(21, 'A')).has_value()) << "62 wide";
}

// Rows of 64 by 4 texels (a row holds the tallest glyph box) take two
// slots of 32 each, or one of 64; a batch can use them all, and the next
// batch takes over those it does not draw, the least recently drawn first.
TEST_F(TextStripsGlTest, SlotsRunOutInABatchAndPassToTheNext)
{
    constexpr int kRows = kSide / 4;
    constexpr int kSlots = kRows * 2;
    cache->BeginBatch();
    int found = 0;
    for (int n = 0; n < kSlots + 3; ++n)
        found += cache->Find(Numbered(n)).has_value() ? 1 : 0;
    EXPECT_EQ(found, kSlots);
    EXPECT_FALSE(cache->Find(Numbered(kSlots + 1)).has_value()) << "still full in this batch";
    EXPECT_TRUE(cache->Find(Numbered(0)).has_value()) << "a text it holds";

    // The next batch draws text 1 again, then as many new ones as fit.
    cache->BeginBatch();
    auto kept = cache->Find(Numbered(1));
    ASSERT_TRUE(kept.has_value());
    found = 0;
    for (int n = 100; n < 100 + kSlots; ++n)
        found += cache->Find(Numbered(n % 32) + "A" + std::to_string(n)).has_value() ? 1 : 0;
    EXPECT_EQ(found, kSlots - 1) << "every slot but the one of text 1";
    auto still = cache->Find(Numbered(1));
    ASSERT_TRUE(still.has_value());
    EXPECT_EQ(still->u0, kept->u0);
    EXPECT_EQ(still->v0, kept->v0);
}

}  // namespace
