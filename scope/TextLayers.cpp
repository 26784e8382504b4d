#include "scope/TextLayers.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "resources/BitmapFonts.h"
#include "scope/PixelTexture.h"

namespace {

// Tiles of the images, on the window's pixel grid from the viewport's
// corner, and the texture's width; its height grows in powers of two.
constexpr int kTile = 32;
constexpr int kTextureWidth = 2048;
constexpr int kTilesPerRow = kTextureWidth / kTile;
// More depths than this go text by text: each depth's image costs a pass.
constexpr size_t kMostLayers = 8;
// A glyph texel lights its pixel where the alpha test (greater than one
// half) lets it through.
constexpr unsigned char kLitTexel = 128;

// How one text space pixel (x, y) lies on the window, when the matrices
// map text space to window pixels one to one: text x0 + i is buffer column
// i, text y0 + j buffer row j, the buffer width by height as the viewport.
struct PixelSpace {
    int x0 = 0;
    int y0 = 0;
    int width = 0;
    int height = 0;
    // Window depth = depthScale * z + depthOffset.
    double depthScale = 0.0;
    double depthOffset = 0.0;
};

// The space of the current matrices and viewport, when it maps the texts'
// pixels one to one onto window pixels without rotation or perspective.
bool CurrentPixelSpace(PixelSpace& space)
{
    GLfloat modelview[16];
    GLfloat projection[16];
    GLint viewport[4];
    GLfloat depthRange[2];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetFloatv(GL_DEPTH_RANGE, depthRange);
    for (int i = 0; i < 16; ++i) {
        if (modelview[i] != (i % 5 == 0 ? 1.0f : 0.0f))
            return false;
    }
    const GLfloat* p = projection;
    if (p[1] != 0.0f || p[2] != 0.0f || p[3] != 0.0f || p[4] != 0.0f || p[6] != 0.0f || p[7] != 0.0f ||
        p[8] != 0.0f || p[9] != 0.0f || p[11] != 0.0f || p[15] != 1.0f)
        return false;
    if (viewport[2] <= 0 || viewport[3] <= 0)
        return false;
    // Window x = viewport x + (p0 * x + p12 + 1) * width / 2: one pixel per
    // unit, and a whole pixel where x is whole.
    const double scaleX = p[0] * viewport[2] / 2.0;
    const double scaleY = p[5] * viewport[3] / 2.0;
    const double offsetX = (p[12] + 1.0) * viewport[2] / 2.0;
    const double offsetY = (p[13] + 1.0) * viewport[3] / 2.0;
    constexpr double kExact = 1e-5;
    if (std::abs(scaleX - 1.0) > kExact || std::abs(scaleY - 1.0) > kExact ||
        std::abs(offsetX - std::round(offsetX)) > kExact || std::abs(offsetY - std::round(offsetY)) > kExact)
        return false;
    space.x0 = -static_cast<int>(std::round(offsetX));
    space.y0 = -static_cast<int>(std::round(offsetY));
    space.width = viewport[2];
    space.height = viewport[3];
    space.depthScale = p[10] * 0.5 * (depthRange[1] - depthRange[0]);
    space.depthOffset = depthRange[0] + (p[14] + 1.0) * 0.5 * (depthRange[1] - depthRange[0]);
    return true;
}

// A tile's quad: texture coordinates and position at its layer's depth, the
// layout of GL_T2F_V3F.
struct TileVertex {
    float u, v;
    float x, y, z;
};

// What a paint composes in, shared by every owner: paints go one at a time
// on the user-interface thread.
struct Scratch {
    int width = 0;
    int height = 0;
    int tilesX = 0;
    int tilesY = 0;
    // Per layer: its pixels as indices into the palette (0 where no text
    // lights one), a byte each so that they stay in the processor's caches,
    // and which tiles hold some; both are left empty after each paint.
    std::vector<std::vector<uint8_t>> pixels;
    std::vector<std::vector<uint8_t>> lit;
    // The paint's colours, as the texture takes them (bytes in memory
    // order, alpha 255); entry 0 is no colour.
    std::array<uint32_t, 256> palette{};
    size_t colours = 1;
    std::vector<float> depths;
    std::vector<uint32_t> sent;
    std::vector<TileVertex> quads;
    // The lit texels of the glyphs of the paint's fonts, a row in the bits
    // of a word, made as the paint meets them.
    struct GlyphRows {
        const BitmapFontLists* font = nullptr;
        std::array<int32_t, 256> first{};  // into rows, -1 until made
        std::vector<uint32_t> rows;
    };
    std::array<GlyphRows, 8> glyphRows;
    size_t fonts = 0;

    void Size(int newWidth, int newHeight, size_t layers)
    {
        if (newWidth != width || newHeight != height) {
            width = newWidth;
            height = newHeight;
            tilesX = (width + kTile - 1) / kTile;
            tilesY = (height + kTile - 1) / kTile;
            pixels.clear();
            lit.clear();
        }
        while (pixels.size() < layers) {
            pixels.emplace_back(static_cast<size_t>(width) * static_cast<size_t>(height), uint8_t{0});
            lit.emplace_back(static_cast<size_t>(tilesX) * static_cast<size_t>(tilesY), uint8_t{0});
        }
    }
};

Scratch& SharedScratch()
{
    static Scratch scratch;
    return scratch;
}

uint32_t PackedColour(const uint8_t rgb[3])
{
    const uint8_t bytes[4] = {rgb[0], rgb[1], rgb[2], 255};
    uint32_t packed = 0;
    std::memcpy(&packed, bytes, sizeof packed);
    return packed;
}

// The rows of lit texels of the font's glyphs; null when the paint has
// more fonts than it keeps rows for, or the font a glyph wider than a word.
Scratch::GlyphRows* RowsOf(Scratch& scratch, const BitmapFontLists* font)
{
    for (size_t i = 0; i < scratch.fonts; ++i) {
        if (scratch.glyphRows[i].font == font)
            return &scratch.glyphRows[i];
    }
    if (scratch.fonts == scratch.glyphRows.size())
        return nullptr;
    for (int byte = 0; byte < 256; ++byte) {
        if (font->AtlasGlyphOf(static_cast<unsigned char>(byte)).width > 32)
            return nullptr;
    }
    Scratch::GlyphRows& made = scratch.glyphRows[scratch.fonts++];
    made.font = font;
    made.first.fill(-1);
    made.rows.clear();
    return &made;
}

// The lit texels of the glyph's rows, bottom first, bit i for column i.
const uint32_t* LitRows(Scratch::GlyphRows& rows, const BitmapFontLists::AtlasGlyph& glyph, unsigned char byte)
{
    int32_t& first = rows.first[byte];
    if (first < 0) {
        first = static_cast<int32_t>(rows.rows.size());
        const unsigned char* atlas = rows.font->AtlasPixels().data();
        const int atlasWidth = rows.font->AtlasWidth();
        for (int row = 0; row < glyph.height; ++row) {
            const unsigned char* from = atlas + static_cast<size_t>(glyph.texelY + row) * atlasWidth + glyph.texelX;
            uint32_t bits = 0;
            for (int column = 0; column < glyph.width; ++column) {
                if (from[column] >= kLitTexel)
                    bits |= 1u << column;
            }
            rows.rows.push_back(bits);
        }
    }
    return rows.rows.data() + first;
}

// Composes one text into its layer in the colour of the palette's index:
// each lit pixel takes it over what an earlier text left there, or only
// where none did (keepFirst).
void Compose(const TextLayers::Text& text, Scratch::GlyphRows& rows, uint8_t index, const PixelSpace& space,
             uint8_t* pixels, uint8_t* lit, int tilesX, bool keepFirst)
{
    const BitmapFontLists& font = *text.font;
    const int width = space.width;
    const int height = space.height;
    int pen = text.x - space.x0;
    const int baseline = text.y - space.y0;
    for (char c : text.bytes) {
        const auto byte = static_cast<unsigned char>(c);
        const BitmapFontLists::AtlasGlyph& glyph = font.AtlasGlyphOf(byte);
        const int left = pen + glyph.left;
        const int bottom = baseline + glyph.bottom;
        pen += glyph.advance;
        const int firstColumn = std::max(0, -left);
        const int endColumn = std::min(glyph.width, width - left);
        const int firstRow = std::max(0, -bottom);
        const int endRow = std::min(glyph.height, height - bottom);
        if (firstColumn >= endColumn || firstRow >= endRow)
            continue;
        for (int ty = (bottom + firstRow) / kTile; ty <= (bottom + endRow - 1) / kTile; ++ty) {
            for (int tx = (left + firstColumn) / kTile; tx <= (left + endColumn - 1) / kTile; ++tx)
                lit[ty * tilesX + tx] = 1;
        }
        // Only the lit texels are visited: a glyph lights a few of its box.
        const uint32_t* litRows = LitRows(rows, glyph, byte);
        const uint32_t columns = (endColumn == 32 ? ~0u : (1u << endColumn) - 1u) & ~((1u << firstColumn) - 1u);
        for (int row = firstRow; row < endRow; ++row) {
            uint8_t* to = pixels + static_cast<size_t>(bottom + row) * width + left;
            for (uint32_t bits = litRows[row] & columns; bits != 0; bits &= bits - 1) {
                uint8_t& pixel = to[std::countr_zero(bits)];
                if (!keepFirst || pixel == 0)
                    pixel = index;
            }
        }
    }
}

}  // namespace

TextLayers::TextLayers() = default;
TextLayers::~TextLayers() = default;

bool TextLayers::Draw(std::span<const Text> texts)
{
    if (texts.empty())
        return true;
    PixelSpace space;
    if (!CurrentPixelSpace(space))
        return false;
    // The glyphs' alpha test as GlyphQuadState sets it, and no blending.
    GLint alphaFunction = 0;
    GLfloat alphaReference = 0.0f;
    glGetIntegerv(GL_ALPHA_TEST_FUNC, &alphaFunction);
    glGetFloatv(GL_ALPHA_TEST_REF, &alphaReference);
    if (glIsEnabled(GL_ALPHA_TEST) != GL_TRUE || alphaFunction != GL_GREATER || alphaReference != 0.5f ||
        glIsEnabled(GL_BLEND) == GL_TRUE)
        return false;
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    // Without a depth buffer the test passes everything and writes nothing.
    const bool depthTest = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE && depthBits > 0;
    bool keepFirst = false;
    if (depthTest) {
        GLint function = 0;
        GLboolean writes = GL_FALSE;
        glGetIntegerv(GL_DEPTH_FUNC, &function);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &writes);
        // With "less or equal" the last of equal depths wins, with "less" the
        // first; other functions and a masked depth buffer go text by text.
        if ((function != GL_LEQUAL && function != GL_LESS) || writes != GL_TRUE)
            return false;
        keepFirst = function == GL_LESS;
    }

    // The layers: one per depth, or one for all without the depth test.
    Scratch& scratch = SharedScratch();
    scratch.depths.clear();
    for (const Text& text : texts) {
        const float z = depthTest ? text.z : 0.0f;
        if (std::find(scratch.depths.begin(), scratch.depths.end(), z) != scratch.depths.end())
            continue;
        if (scratch.depths.size() == kMostLayers)
            return false;
        scratch.depths.push_back(z);
    }
    if (depthTest) {
        // Depths the depth buffer holds as one value would tie, and a tie is
        // decided by the order of the texts, which the layers do not keep.
        // Deeper buffers than 16 bits are counted as 16, since the depths
        // come through single-precision arithmetic on the way.
        std::vector<double> window;
        for (float z : scratch.depths)
            window.push_back(space.depthScale * z + space.depthOffset);
        std::sort(window.begin(), window.end());
        const double units = std::ldexp(1.0, std::min(depthBits, 16)) - 1.0;
        for (size_t i = 1; i < window.size(); ++i) {
            if ((window[i] - window[i - 1]) * units < 2.0)
                return false;
        }
    }
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    const int tilesX = (space.width + kTile - 1) / kTile;
    const int tilesY = (space.height + kTile - 1) / kTile;
    const size_t mostTiles = static_cast<size_t>(tilesX) * tilesY * scratch.depths.size();
    if (largest < kTextureWidth || (mostTiles + kTilesPerRow - 1) / kTilesPerRow * kTile > static_cast<size_t>(largest))
        return false;

    // The colours: a paint of more than the palette holds goes text by text.
    scratch.colours = 1;
    uint32_t lastColour = 0;
    for (const Text& text : texts) {
        const uint32_t colour = PackedColour(text.rgb);
        if (colour == lastColour)
            continue;
        lastColour = colour;
        const auto end = scratch.palette.begin() + static_cast<std::ptrdiff_t>(scratch.colours);
        if (std::find(scratch.palette.begin() + 1, end, colour) != end)
            continue;
        if (scratch.colours == scratch.palette.size())
            return false;
        scratch.palette[scratch.colours++] = colour;
    }

    scratch.fonts = 0;
    const BitmapFontLists* checked = nullptr;
    for (const Text& text : texts) {
        if (text.font != checked && RowsOf(scratch, text.font) == nullptr)
            return false;
        checked = text.font;
    }

    scratch.Size(space.width, space.height, scratch.depths.size());
    size_t layer = 0;
    const BitmapFontLists* lastFont = nullptr;
    Scratch::GlyphRows* fontRows = nullptr;
    float layerDepth = scratch.depths[0];
    uint8_t index = 0;
    lastColour = 0;
    for (const Text& text : texts) {
        const float z = depthTest ? text.z : 0.0f;
        if (z != layerDepth) {
            layer = static_cast<size_t>(std::find(scratch.depths.begin(), scratch.depths.end(), z) -
                                        scratch.depths.begin());
            layerDepth = z;
        }
        const uint32_t colour = PackedColour(text.rgb);
        if (colour != lastColour) {
            const auto end = scratch.palette.begin() + static_cast<std::ptrdiff_t>(scratch.colours);
            index = static_cast<uint8_t>(std::find(scratch.palette.begin() + 1, end, colour) - scratch.palette.begin());
            lastColour = colour;
        }
        if (text.font != lastFont) {
            fontRows = RowsOf(scratch, text.font);
            lastFont = text.font;
        }
        Compose(text, *fontRows, index, space, scratch.pixels[layer].data(), scratch.lit[layer].data(), tilesX,
                keepFirst);
    }

    // The lit tiles one after the other in the texture's rows, each taken
    // out of its layer, which is left empty; a quad for each at its depth.
    size_t tiles = 0;
    for (size_t i = 0; i < scratch.depths.size(); ++i)
        tiles += static_cast<size_t>(std::count(scratch.lit[i].begin(), scratch.lit[i].end(), 1));
    const int rows = static_cast<int>((tiles + kTilesPerRow - 1) / kTilesPerRow) * kTile;
    int height = std::max(textureHeight, kTile);
    while (height < rows)
        height *= 2;
    scratch.sent.assign(static_cast<size_t>(kTextureWidth) * static_cast<size_t>(rows), 0u);
    scratch.quads.clear();
    size_t slot = 0;
    for (size_t i = 0; i < scratch.depths.size(); ++i) {
        std::vector<uint8_t>& pixels = scratch.pixels[i];
        std::vector<uint8_t>& lit = scratch.lit[i];
        // Without the depth test the quads' depth changes nothing.
        const float z = scratch.depths[i];
        for (int ty = 0; ty < tilesY; ++ty) {
            for (int tx = 0; tx < tilesX; ++tx) {
                uint8_t& tileLit = lit[static_cast<size_t>(ty * tilesX + tx)];
                if (tileLit == 0)
                    continue;
                tileLit = 0;
                const int slotX = static_cast<int>(slot % kTilesPerRow) * kTile;
                const int slotY = static_cast<int>(slot / kTilesPerRow) * kTile;
                ++slot;
                const int columns = std::min(kTile, space.width - tx * kTile);
                const int tileRows = std::min(kTile, space.height - ty * kTile);
                for (int row = 0; row < tileRows; ++row) {
                    uint8_t* from = &pixels[static_cast<size_t>(ty * kTile + row) * space.width + tx * kTile];
                    uint32_t* to = &scratch.sent[static_cast<size_t>(slotY + row) * kTextureWidth + slotX];
                    for (int column = 0; column < columns; ++column)
                        to[column] = scratch.palette[from[column]];
                    std::memset(from, 0, static_cast<size_t>(columns));
                }
                const float u0 = static_cast<float>(slotX) / kTextureWidth;
                const float u1 = static_cast<float>(slotX + columns) / kTextureWidth;
                const float v0 = static_cast<float>(slotY) / static_cast<float>(height);
                const float v1 = static_cast<float>(slotY + tileRows) / static_cast<float>(height);
                const auto x0 = static_cast<float>(space.x0 + tx * kTile);
                const auto y0 = static_cast<float>(space.y0 + ty * kTile);
                const auto x1 = x0 + static_cast<float>(columns);
                const auto y1 = y0 + static_cast<float>(tileRows);
                scratch.quads.push_back({u0, v0, x0, y0, z});
                scratch.quads.push_back({u1, v0, x1, y0, z});
                scratch.quads.push_back({u1, v1, x1, y1, z});
                scratch.quads.push_back({u0, v1, x0, y1, z});
            }
        }
    }
    if (scratch.quads.empty())
        return true;

    glPushAttrib(GL_TEXTURE_BIT);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT | GL_CLIENT_VERTEX_ARRAY_BIT);
    if (texture == 0) {
        glGenTextures(1, &texture);
        textureHeight = 0;
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    if (height != textureHeight) {
        SampleTexelsAsPixels();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kTextureWidth, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        textureHeight = height;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kTextureWidth, rows, GL_RGBA, GL_UNSIGNED_BYTE, scratch.sent.data());
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glInterleavedArrays(GL_T2F_V3F, 0, scratch.quads.data());
    glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(scratch.quads.size()));
    glPopClientAttrib();
    glPopAttrib();
    return true;
}

void TextLayers::Release()
{
    if (texture != 0)
        glDeleteTextures(1, &texture);
    Abandon();
}

void TextLayers::Abandon()
{
    texture = 0;
    textureHeight = 0;
}
