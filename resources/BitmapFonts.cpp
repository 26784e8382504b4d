#include "resources/BitmapFonts.h"

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include <GL/gl.h>

#include "resources/BakedFonts.h"
#include "resources/PymTerminalFont.h"

namespace {

// Rasterised glyphs by face, height and character; glyphs never change, so
// later displays reuse the images of the first.
using GlyphKey = std::tuple<std::string, int, int>;
std::map<GlyphKey, std::optional<BitmapGlyph>>& GlyphCache()
{
    static std::map<GlyphKey, std::optional<BitmapGlyph>> cache;
    return cache;
}
int g_rasterised = 0;

// The face a font asks for, from the program itself: "PYM Terminal" drawn by
// our code, the other faces baked at build time; a face or height we do not
// carry draws in "PYM Terminal" at that height.
std::optional<BitmapGlyph> DrawGlyph(const std::string& face, int height, unsigned char c)
{
    if (face != kPymTerminalFaceName) {
        if (const BakedFace* baked = FindBakedFace(face, height))
            return BakedGlyph(*baked, c);
    }
    return PymTerminalGlyph(c, height);
}

const std::optional<BitmapGlyph>& Glyph(const std::string& face, int height, unsigned char c)
{
    GlyphKey key{face, height, c};
    auto found = GlyphCache().find(key);
    if (found != GlyphCache().end())
        return found->second;
    ++g_rasterised;
    return GlyphCache().emplace(key, DrawGlyph(face, height, c)).first->second;
}

// One glBitmap list: rows bottom-up, eight pixels a byte, leftmost in the high bit.
void CompileGlyph(const BitmapGlyph& glyph)
{
    int rowBytes = (glyph.width + 7) / 8;
    std::vector<GLubyte> bits(static_cast<size_t>(rowBytes * glyph.height), 0);
    for (int row = 0; row < glyph.height; ++row) {
        int glRow = glyph.height - 1 - row;
        for (int x = 0; x < glyph.width; ++x) {
            if (glyph.At(x, row))
                bits[static_cast<size_t>(glRow * rowBytes + x / 8)] |= static_cast<GLubyte>(0x80 >> (x % 8));
        }
    }
    glBitmap(glyph.width, glyph.height, 0.0f, static_cast<GLfloat>(glyph.descent), static_cast<GLfloat>(glyph.advance),
             0.0f, bits.data());
}

}  // namespace

std::unique_ptr<BitmapFontLists> BitmapFontLists::Build(const BitmapFontDefinition& font)
{
    GLuint block = glGenLists(kBlockSize);
    if (block == 0)
        return nullptr;
    std::unique_ptr<BitmapFontLists> lists(new BitmapFontLists());
    lists->m_block = block;

    const std::optional<BitmapGlyph>& question = Glyph(font.face, font.pixelHeight, '?');
    BitmapGlyph fallback = question ? *question : BitmapGlyph{1, font.pixelHeight, 0, 1, std::vector<uint8_t>(font.pixelHeight)};
    lists->m_lineHeight = fallback.height;

    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    bool single = font.firstChar == font.lastChar;
    const BitmapGlyph* slotGlyphs[256] = {};
    for (unsigned slot = 0; slot < kBlockSize; ++slot) {
        // With the base less 32, slot c is character c; a one-character font
        // has its character at the base itself.
        int character = -1;
        if (single) {
            if (slot == kLowSlack)
                character = font.firstChar;
        } else if (slot < 256 && static_cast<int>(slot) >= font.firstChar && static_cast<int>(slot) <= font.lastChar) {
            character = static_cast<int>(slot);
        }
        const BitmapGlyph* glyph = &fallback;
        if (character >= 0) {
            const std::optional<BitmapGlyph>& drawn = Glyph(font.face, font.pixelHeight, static_cast<unsigned char>(character));
            if (drawn)
                glyph = &*drawn;
        }
        glNewList(block + slot, GL_COMPILE);
        CompileGlyph(*glyph);
        glEndList();
        if (slot < 256)
            slotGlyphs[slot] = glyph;
        lists->m_advance[slot] = glyph->advance;
        lists->m_lineHeight = std::max(lists->m_lineHeight, glyph->height);
    }
    lists->BuildAtlas(slotGlyphs);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    return lists;
}

void BitmapFontLists::BuildAtlas(const BitmapGlyph* const* glyphs)
{
    // Sixteen rows of sixteen cells, each as large as the largest glyph, in a
    // texture whose sides are powers of two (OpenGL 1.1 wants them so).
    int cellWidth = 1;
    int cellHeight = 1;
    for (int slot = 0; slot < 256; ++slot) {
        cellWidth = std::max(cellWidth, glyphs[slot]->width);
        cellHeight = std::max(cellHeight, glyphs[slot]->height);
    }
    auto powerOfTwo = [](int n) {
        int p = 1;
        while (p < n)
            p *= 2;
        return p;
    };
    int textureWidth = powerOfTwo(16 * cellWidth);
    int textureHeight = powerOfTwo(16 * cellHeight);
    std::vector<GLubyte> alpha(static_cast<size_t>(textureWidth * textureHeight), 0);
    for (int slot = 0; slot < 256; ++slot) {
        const BitmapGlyph& glyph = *glyphs[slot];
        int left = (slot % 16) * cellWidth;
        int bottom = (slot / 16) * cellHeight;
        // Texture rows run upwards, glyph rows downwards.
        for (int row = 0; row < glyph.height; ++row) {
            for (int x = 0; x < glyph.width; ++x) {
                if (glyph.At(x, row))
                    alpha[static_cast<size_t>((bottom + glyph.height - 1 - row) * textureWidth + left + x)] = 255;
            }
        }
        // The quad covers the lit pixels only: the fewer pixels a batch of
        // texts covers, the faster a software renderer draws it.
        int minX = glyph.width;
        int maxX = -1;
        int minRow = glyph.height;
        int maxRow = -1;
        for (int row = 0; row < glyph.height; ++row) {
            for (int x = 0; x < glyph.width; ++x) {
                if (!glyph.At(x, row))
                    continue;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minRow = std::min(minRow, row);
                maxRow = std::max(maxRow, row);
            }
        }
        AtlasGlyph& placed = m_atlasGlyphs[slot];
        placed.advance = glyph.advance;
        if (maxX < 0)
            continue;
        int boxLeft = left + minX;
        int boxBottom = bottom + glyph.height - 1 - maxRow;
        placed.width = maxX - minX + 1;
        placed.height = maxRow - minRow + 1;
        placed.left = minX;
        placed.bottom = glyph.height - 1 - maxRow - glyph.descent;
        placed.texelX = boxLeft;
        placed.texelY = boxBottom;
        placed.u0 = static_cast<float>(boxLeft) / static_cast<float>(textureWidth);
        placed.v0 = static_cast<float>(boxBottom) / static_cast<float>(textureHeight);
        placed.u1 = static_cast<float>(boxLeft + placed.width) / static_cast<float>(textureWidth);
        placed.v1 = static_cast<float>(boxBottom + placed.height) / static_cast<float>(textureHeight);
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    if (texture == 0)
        return;
    glPushAttrib(GL_TEXTURE_BIT);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, textureWidth, textureHeight, 0, GL_ALPHA, GL_UNSIGNED_BYTE, alpha.data());
    glPopAttrib();
    m_atlas = texture;
    m_atlasPixels = std::move(alpha);
    m_atlasWidth = textureWidth;
}

BitmapFontLists::~BitmapFontLists()
{
    if (m_block != 0)
        glDeleteLists(m_block, kBlockSize);
    if (m_atlas != 0)
        glDeleteTextures(1, &m_atlas);
}

wxSize BitmapFontLists::Measure(std::string_view text) const
{
    int width = 0;
    for (unsigned char c : text)
        width += m_advance[c];
    return wxSize(width, m_lineHeight);
}

const BitmapGlyph* FindGlyph(const std::string& face, int height, unsigned char c)
{
    const std::optional<BitmapGlyph>& glyph = Glyph(face, height, c);
    return glyph ? &*glyph : nullptr;
}

int RasterisedGlyphCount()
{
    return g_rasterised;
}
