#include "scope/TextLayers.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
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
// Colours a display's texts may have had since its tiles were last all
// composed anew: the tiles hold indices into them, a byte a texel, a
// quarter of the colours' own bytes.
constexpr size_t kPaletteSize = 256;

// Looks a tile texel's index up in the palette (texture unit 1, one texel
// per index): index i, sampled as i / 255, falls in the middle of texel i.
constexpr char kPaletteProgram[] =
    "!!ARBfp1.0\n"
    "PARAM scale = {0.99609375, 0.0, 0.0, 0.0};\n"
    "PARAM offset = {0.001953125, 0.5, 0.0, 0.0};\n"
    "TEMP index;\n"
    "TEX index, fragment.texcoord[0], texture[0], 2D;\n"
    "MAD index, index.x, scale, offset;\n"
    "TEX result.color, index, texture[1], 1D;\n"
    "END\n";

// The entry points beyond OpenGL 1.1 that the palette's lookup takes.
struct PaletteCalls {
    PFNGLGENPROGRAMSARBPROC genPrograms = nullptr;
    PFNGLBINDPROGRAMARBPROC bindProgram = nullptr;
    PFNGLPROGRAMSTRINGARBPROC programString = nullptr;
    PFNGLDELETEPROGRAMSARBPROC deletePrograms = nullptr;
    PFNGLACTIVETEXTUREARBPROC activeTexture = nullptr;

    bool Complete() const
    {
        return genPrograms != nullptr && bindProgram != nullptr && programString != nullptr &&
               deletePrograms != nullptr && activeTexture != nullptr;
    }
};

template <typename Call>
void LookUp(Call& call, const char* name)
{
    call = reinterpret_cast<Call>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}

const PaletteCalls& Calls()
{
    static const PaletteCalls calls = [] {
        PaletteCalls found;
        LookUp(found.genPrograms, "glGenProgramsARB");
        LookUp(found.bindProgram, "glBindProgramARB");
        LookUp(found.programString, "glProgramStringARB");
        LookUp(found.deletePrograms, "glDeleteProgramsARB");
        LookUp(found.activeTexture, "glActiveTextureARB");
        return found;
    }();
    return calls;
}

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

// Folds a value into a running hash, in order.
uint64_t Fold(uint64_t hash, uint64_t value)
{
    hash ^= value + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
    return hash * 0xFF51AFD7ED558CCDull;
}

// The tiles a text's glyph boxes touch, inclusive, and its layer; no tiles
// when it lies outside the view.
struct Placed {
    uint32_t layer = 0;
    int tileLeft = 0;
    int tileBottom = 0;
    int tileRight = -1;
    int tileTop = -1;
};

// What a paint composes in, shared by every owner: paints go one at a time
// on the user-interface thread.
struct Scratch {
    int width = 0;
    int height = 0;
    // Per layer: its pixels as indices into the palette (0 where no text
    // lights one), a byte each so that they stay in the processor's caches,
    // and which tiles some text wrote to; both are left empty after each
    // paint.
    std::vector<std::vector<uint8_t>> pixels;
    std::vector<std::vector<uint8_t>> written;
    // The paint's colours, each once.
    std::vector<uint32_t> colours;
    std::vector<float> depths;
    std::vector<Placed> placed;
    // Per layer and tile, the hash of the texts that touch it, in order.
    std::vector<uint64_t> hashes;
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

    void Size(int newWidth, int newHeight, size_t layers, size_t tiles)
    {
        if (newWidth != width || newHeight != height) {
            width = newWidth;
            height = newHeight;
            pixels.clear();
            written.clear();
        }
        while (pixels.size() < layers) {
            pixels.emplace_back(static_cast<size_t>(width) * static_cast<size_t>(height), uint8_t{0});
            written.emplace_back(tiles, uint8_t{0});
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

// Where a text's glyph boxes fall in tiles, clipped to the view.
void PlaceText(const TextLayers::Text& text, const PixelSpace& space, Placed& placed)
{
    int left = INT32_MAX;
    int right = INT32_MIN;
    int bottom = INT32_MAX;
    int top = INT32_MIN;
    int pen = text.x - space.x0;
    const int baseline = text.y - space.y0;
    for (char c : text.bytes) {
        const BitmapFontLists::AtlasGlyph& glyph = text.font->AtlasGlyphOf(static_cast<unsigned char>(c));
        if (glyph.width != 0) {
            left = std::min(left, pen + glyph.left);
            right = std::max(right, pen + glyph.left + glyph.width);
            bottom = std::min(bottom, baseline + glyph.bottom);
            top = std::max(top, baseline + glyph.bottom + glyph.height);
        }
        pen += glyph.advance;
    }
    left = std::max(left, 0);
    bottom = std::max(bottom, 0);
    right = std::min(right, space.width);
    top = std::min(top, space.height);
    if (left >= right || bottom >= top) {
        placed.tileRight = -1;
        placed.tileLeft = 0;
        return;
    }
    placed.tileLeft = left / kTile;
    placed.tileRight = (right - 1) / kTile;
    placed.tileBottom = bottom / kTile;
    placed.tileTop = (top - 1) / kTile;
}

// What decides a text's pixels besides the space and the fonts' glyphs.
uint64_t HashOf(const TextLayers::Text& text, uint32_t layer)
{
    uint64_t hash = Fold(0, static_cast<uint64_t>(static_cast<uint32_t>(text.x)) << 32 |
                                static_cast<uint32_t>(text.y));
    hash = Fold(hash, static_cast<uint64_t>(layer) << 32 | PackedColour(text.rgb));
    hash = Fold(hash, reinterpret_cast<uintptr_t>(text.font));
    hash = Fold(hash, text.bytes.size());
    return Fold(hash, std::hash<std::string_view>{}(text.bytes));
}

// Composes one text into its layer in the colour of the palette's index:
// each lit pixel takes it over what an earlier text left there, or only
// where none did (keepFirst).
void Compose(const TextLayers::Text& text, Scratch::GlyphRows& rows, uint8_t index, const PixelSpace& space,
             uint8_t* pixels, uint8_t* written, int tilesX, bool keepFirst)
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
                written[ty * tilesX + tx] = 1;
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

// What the last paint left in the texture: for every layer's tile the hash
// of the texts that made it and the slot of the texture that holds it, and
// the colours its indices stand for.
struct TextLayers::Kept {
    // Everything the tiles' hashes do not say: the space, the depths, the
    // depth test and the fonts' glyphs.
    uint64_t setting = 0;
    int tilesX = 0;
    int tilesY = 0;
    std::vector<uint64_t> hashes;  // 0: no text touches the tile
    std::vector<int32_t> slots;    // -1: none
    std::vector<int32_t> freeSlots;
    int32_t slotCount = 0;
    unsigned texture = 0;
    int textureHeight = 0;
    // Bytes in memory order, alpha 255; entry 0, no text, is clear and
    // fails the alpha test. Colours are only added until all is composed
    // anew, so that a kept tile's indices keep their colours.
    std::array<uint32_t, kPaletteSize> palette{};
    size_t colours = 1;
    size_t coloursSent = 0;
    unsigned paletteTexture = 0;
    unsigned program = 0;
    // Whether the context runs the palette's lookup: 0 not asked yet.
    int lookUp = 0;

    int32_t Capacity() const { return textureHeight / kTile * kTilesPerRow; }
    void Forget(size_t tiles)
    {
        hashes.assign(tiles, 0);
        slots.assign(tiles, -1);
        freeSlots.clear();
        slotCount = 0;
    }
};

TextLayers::TextLayers() : kept(std::make_unique<Kept>()) {}
TextLayers::~TextLayers() = default;

bool TextLayers::Draw(std::span<const Text> texts, const ShownArea& shown)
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

    // The layers: one per depth, in order of depth, or one for all without
    // the depth test.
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
    std::sort(scratch.depths.begin(), scratch.depths.end());
    if (depthTest) {
        // Depths the depth buffer holds as one value would tie, and a tie is
        // decided by the order of the texts, which the layers do not keep.
        // Deeper buffers than 16 bits are counted as 16, since the depths
        // come through single-precision arithmetic on the way.
        const double units = std::ldexp(1.0, std::min(depthBits, 16)) - 1.0;
        for (size_t i = 1; i < scratch.depths.size(); ++i) {
            if (std::abs(space.depthScale * (scratch.depths[i] - scratch.depths[i - 1])) * units < 2.0)
                return false;
        }
    }
    const int tilesX = (space.width + kTile - 1) / kTile;
    const int tilesY = (space.height + kTile - 1) / kTile;
    const size_t tilesPerLayer = static_cast<size_t>(tilesX) * static_cast<size_t>(tilesY);
    const size_t tiles = tilesPerLayer * scratch.depths.size();
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    if (largest < kTextureWidth || (tiles + kTilesPerRow - 1) / kTilesPerRow * kTile > static_cast<size_t>(largest))
        return false;

    // The colours: a paint of more than the palette holds goes text by text.
    scratch.colours.clear();
    uint32_t lastColour = 0;
    for (const Text& text : texts) {
        const uint32_t colour = PackedColour(text.rgb);
        if (colour == lastColour)
            continue;
        lastColour = colour;
        if (std::find(scratch.colours.begin(), scratch.colours.end(), colour) != scratch.colours.end())
            continue;
        if (scratch.colours.size() == kPaletteSize - 1)
            return false;
        scratch.colours.push_back(colour);
    }

    // The fonts, whose glyphs the hashes of the texts do not hold.
    uint64_t setting = Fold(0, static_cast<uint64_t>(space.x0) << 32 | static_cast<uint32_t>(space.y0));
    setting = Fold(setting, static_cast<uint64_t>(space.width) << 32 | static_cast<uint32_t>(space.height));
    setting = Fold(setting, static_cast<uint64_t>(depthTest) << 1 | static_cast<uint64_t>(keepFirst));
    for (float z : scratch.depths)
        setting = Fold(setting, std::bit_cast<uint32_t>(z));
    scratch.fonts = 0;
    const BitmapFontLists* checked = nullptr;
    for (const Text& text : texts) {
        if (text.font == checked)
            continue;
        checked = text.font;
        const size_t known = scratch.fonts;
        if (RowsOf(scratch, text.font) == nullptr)
            return false;
        if (scratch.fonts != known) {
            setting = Fold(setting, reinterpret_cast<uintptr_t>(text.font));
            setting = Fold(setting, text.font->AtlasTexture());
            setting = Fold(setting, reinterpret_cast<uintptr_t>(text.font->AtlasPixels().data()));
        }
    }

    Kept& last = *kept;
    if (!CanLookUpPalette())
        return false;
    // The paint's colours that the palette lacks are added; when they do
    // not fit, the palette starts again and every tile is composed anew.
    bool paletteFull = false;
    {
        size_t missing = 0;
        const auto known = last.palette.begin() + static_cast<std::ptrdiff_t>(last.colours);
        for (uint32_t colour : scratch.colours)
            missing += std::find(last.palette.begin() + 1, known, colour) == known ? 1 : 0;
        if (last.colours + missing > kPaletteSize) {
            paletteFull = true;
            last.colours = 1;
            last.coloursSent = 0;
        }
        for (uint32_t colour : scratch.colours) {
            const auto end = last.palette.begin() + static_cast<std::ptrdiff_t>(last.colours);
            if (std::find(last.palette.begin() + 1, end, colour) == end)
                last.palette[last.colours++] = colour;
        }
    }

    // Every text's tiles and their hashes, in the texts' order.
    scratch.placed.resize(texts.size());
    scratch.hashes.assign(tiles, 0);
    {
        float layerDepth = scratch.depths[0];
        uint32_t layer = 0;
        for (size_t i = 0; i < texts.size(); ++i) {
            const Text& text = texts[i];
            const float z = depthTest ? text.z : 0.0f;
            if (z != layerDepth) {
                layer = static_cast<uint32_t>(std::find(scratch.depths.begin(), scratch.depths.end(), z) -
                                              scratch.depths.begin());
                layerDepth = z;
            }
            Placed& placed = scratch.placed[i];
            placed.layer = layer;
            PlaceText(text, space, placed);
            if (placed.tileRight < placed.tileLeft)
                continue;
            const uint64_t hash = HashOf(text, layer);
            uint64_t* layerHashes = scratch.hashes.data() + layer * tilesPerLayer;
            for (int ty = placed.tileBottom; ty <= placed.tileTop; ++ty) {
                for (int tx = placed.tileLeft; tx <= placed.tileRight; ++tx) {
                    uint64_t& tileHash = layerHashes[ty * tilesX + tx];
                    // Never 0, which stands for no text.
                    tileHash = Fold(tileHash, hash) | 1u;
                }
            }
        }
    }

    // A tile whose texts are those of the last paint keeps its slot and
    // pixels; the others are composed anew. When the texture has too few
    // slots, or the setting changed, everything is.
    const size_t lit = static_cast<size_t>(
        std::count_if(scratch.hashes.begin(), scratch.hashes.end(), [](uint64_t hash) { return hash != 0; }));
    int height = std::max(last.textureHeight, kTile);
    while (static_cast<size_t>(height / kTile * kTilesPerRow) < lit)
        height *= 2;
    if (paletteFull || last.setting != setting || last.tilesX != tilesX || last.tilesY != tilesY ||
        last.hashes.size() != tiles || height != last.textureHeight) {
        last.setting = setting;
        last.tilesX = tilesX;
        last.tilesY = tilesY;
        last.Forget(tiles);
    }

    scratch.Size(space.width, space.height, scratch.depths.size(), tilesPerLayer);
    const BitmapFontLists* lastFont = nullptr;
    Scratch::GlyphRows* fontRows = nullptr;
    uint8_t index = 0;
    lastColour = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
        const Placed& placed = scratch.placed[i];
        const size_t first = placed.layer * tilesPerLayer;
        bool changed = false;
        for (int ty = placed.tileBottom; ty <= placed.tileTop && !changed; ++ty) {
            for (int tx = placed.tileLeft; tx <= placed.tileRight && !changed; ++tx) {
                const size_t at = first + static_cast<size_t>(ty * tilesX + tx);
                changed = scratch.hashes[at] != last.hashes[at];
            }
        }
        if (!changed)
            continue;
        const Text& text = texts[i];
        const uint32_t colour = PackedColour(text.rgb);
        if (colour != lastColour) {
            const auto end = last.palette.begin() + static_cast<std::ptrdiff_t>(last.colours);
            index = static_cast<uint8_t>(std::find(last.palette.begin() + 1, end, colour) - last.palette.begin());
            lastColour = colour;
        }
        if (text.font != lastFont) {
            fontRows = RowsOf(scratch, text.font);
            lastFont = text.font;
        }
        Compose(text, *fontRows, index, space, scratch.pixels[placed.layer].data(),
                scratch.written[placed.layer].data(), tilesX, keepFirst);
    }

    const PaletteCalls& calls = Calls();
    glPushAttrib(GL_TEXTURE_BIT);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT | GL_CLIENT_VERTEX_ARRAY_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    calls.activeTexture(GL_TEXTURE1_ARB);
    if (last.paletteTexture == 0) {
        glGenTextures(1, &last.paletteTexture);
        last.coloursSent = 0;
    }
    glBindTexture(GL_TEXTURE_1D, last.paletteTexture);
    if (last.coloursSent != last.colours) {
        if (last.coloursSent == 0) {
            glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S, GL_CLAMP);
            glTexImage1D(GL_TEXTURE_1D, 0, GL_RGBA8, kPaletteSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, last.palette.data());
        } else {
            glTexSubImage1D(GL_TEXTURE_1D, 0, 0, static_cast<GLsizei>(last.colours), GL_RGBA, GL_UNSIGNED_BYTE,
                            last.palette.data());
        }
        last.coloursSent = last.colours;
    }
    calls.activeTexture(GL_TEXTURE0_ARB);
    if (last.texture == 0) {
        glGenTextures(1, &last.texture);
        last.textureHeight = 0;
    }
    glBindTexture(GL_TEXTURE_2D, last.texture);
    if (height != last.textureHeight) {
        SampleTexelsAsPixels();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE8, kTextureWidth, height, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE,
                     nullptr);
        last.textureHeight = height;
    }
    // Tiles go straight from the layers' pixels.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, space.width);

    // The slots of the changed tiles given back first, so that the changed
    // tiles never need more than the lit ones.
    for (size_t at = 0; at < tiles; ++at) {
        if (scratch.hashes[at] != last.hashes[at] && last.slots[at] >= 0) {
            last.freeSlots.push_back(last.slots[at]);
            last.slots[at] = -1;
        }
    }
    // The changed tiles sent to their slots, the written ones emptied; a
    // quad for every lit tile at its layer's depth (without the depth test
    // the depth changes nothing).
    scratch.quads.clear();
    for (size_t layer = 0; layer < scratch.depths.size(); ++layer) {
        std::vector<uint8_t>& pixels = scratch.pixels[layer];
        std::vector<uint8_t>& written = scratch.written[layer];
        const float z = scratch.depths[layer];
        for (int ty = 0; ty < tilesY; ++ty) {
            for (int tx = 0; tx < tilesX; ++tx) {
                const size_t inLayer = static_cast<size_t>(ty * tilesX + tx);
                const size_t at = layer * tilesPerLayer + inLayer;
                const uint64_t hash = scratch.hashes[at];
                int32_t& slot = last.slots[at];
                const int columns = std::min(kTile, space.width - tx * kTile);
                const int rows = std::min(kTile, space.height - ty * kTile);
                if (hash != last.hashes[at]) {
                    last.hashes[at] = hash;
                    if (hash != 0) {
                        if (!last.freeSlots.empty()) {
                            slot = last.freeSlots.back();
                            last.freeSlots.pop_back();
                        } else {
                            slot = last.slotCount++;
                        }
                        glTexSubImage2D(GL_TEXTURE_2D, 0, slot % kTilesPerRow * kTile, slot / kTilesPerRow * kTile,
                                        columns, rows, GL_LUMINANCE, GL_UNSIGNED_BYTE,
                                        &pixels[static_cast<size_t>(ty * kTile) * space.width + tx * kTile]);
                    }
                }
                if (written[inLayer] != 0) {
                    written[inLayer] = 0;
                    for (int row = 0; row < rows; ++row)
                        std::memset(&pixels[static_cast<size_t>(ty * kTile + row) * space.width + tx * kTile], 0,
                                    static_cast<size_t>(columns));
                }
                if (hash == 0)
                    continue;
                if (shown && !shown(space.x0 + tx * kTile, space.y0 + ty * kTile, space.x0 + tx * kTile + columns,
                                    space.y0 + ty * kTile + rows))
                    continue;
                const int slotX = slot % kTilesPerRow * kTile;
                const int slotY = slot / kTilesPerRow * kTile;
                const float u0 = static_cast<float>(slotX) / kTextureWidth;
                const float u1 = static_cast<float>(slotX + columns) / kTextureWidth;
                const float v0 = static_cast<float>(slotY) / static_cast<float>(height);
                const float v1 = static_cast<float>(slotY + rows) / static_cast<float>(height);
                const auto x0 = static_cast<float>(space.x0 + tx * kTile);
                const auto y0 = static_cast<float>(space.y0 + ty * kTile);
                const auto x1 = x0 + static_cast<float>(columns);
                const auto y1 = y0 + static_cast<float>(rows);
                scratch.quads.push_back({u0, v0, x0, y0, z});
                scratch.quads.push_back({u1, v0, x1, y0, z});
                scratch.quads.push_back({u1, v1, x1, y1, z});
                scratch.quads.push_back({u0, v1, x0, y1, z});
            }
        }
    }
    if (!scratch.quads.empty()) {
        glEnable(GL_FRAGMENT_PROGRAM_ARB);
        calls.bindProgram(GL_FRAGMENT_PROGRAM_ARB, last.program);
        glInterleavedArrays(GL_T2F_V3F, 0, scratch.quads.data());
        glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(scratch.quads.size()));
        glDisable(GL_FRAGMENT_PROGRAM_ARB);
    }
    glPopClientAttrib();
    glPopAttrib();
    return true;
}

bool TextLayers::CanLookUpPalette()
{
    Kept& last = *kept;
    if (last.lookUp == 0) {
        last.lookUp = -1;
        const PaletteCalls& calls = Calls();
        if (!calls.Complete() ||
            !ListsExtension(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), "GL_ARB_fragment_program"))
            return false;
        while (glGetError() != GL_NO_ERROR) {
        }
        calls.genPrograms(1, &last.program);
        calls.bindProgram(GL_FRAGMENT_PROGRAM_ARB, last.program);
        calls.programString(GL_FRAGMENT_PROGRAM_ARB, GL_PROGRAM_FORMAT_ASCII_ARB,
                            static_cast<GLsizei>(sizeof kPaletteProgram - 1), kPaletteProgram);
        GLint errorAt = 0;
        glGetIntegerv(GL_PROGRAM_ERROR_POSITION_ARB, &errorAt);
        calls.bindProgram(GL_FRAGMENT_PROGRAM_ARB, 0);
        if (glGetError() != GL_NO_ERROR || errorAt != -1) {
            calls.deletePrograms(1, &last.program);
            last.program = 0;
            return false;
        }
        last.lookUp = 1;
    }
    return last.lookUp == 1;
}

void TextLayers::Release()
{
    if (kept->texture != 0)
        glDeleteTextures(1, &kept->texture);
    if (kept->paletteTexture != 0)
        glDeleteTextures(1, &kept->paletteTexture);
    if (kept->program != 0)
        Calls().deletePrograms(1, &kept->program);
    Abandon();
}

void TextLayers::Abandon()
{
    kept->texture = 0;
    kept->textureHeight = 0;
    kept->setting = 0;
    kept->hashes.clear();
    kept->slots.clear();
    kept->freeSlots.clear();
    kept->slotCount = 0;
    kept->colours = 1;
    kept->coloursSent = 0;
    kept->paletteTexture = 0;
    kept->program = 0;
    kept->lookUp = 0;
}
