#pragma once
// Texts as textured quads from a bitmap font's glyph texture: the glyphs of
// many texts gathered into one vertex array and drawn with one call, each
// glyph's lit pixels where glBitmap would put them from the text's raster
// position, so that a batch draws what the font's lists would, text by
// text, at a fraction of the cost on a software renderer. The target
// painter and the geography texts share it. GL calls need the context of the
// font current.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

class BitmapFontLists;

// The display's bitmap fonts by id (1 to 5): the list of each font's first
// character as the display gives it, 0 for a font the display lacks, whose
// texts are then left out; and, where the caller has it, the font itself,
// whose glyph texture lets all texts of the font go in one batch.
struct DisplayFonts {
    std::array<unsigned, 6> bases{};
    std::array<const BitmapFontLists*, 6> fonts{};
    unsigned Of(int font) const { return font >= 0 && font < 6 ? bases[static_cast<size_t>(font)] : 0; }
    const BitmapFontLists* FontOf(int font) const
    {
        return font >= 0 && font < 6 ? fonts[static_cast<size_t>(font)] : nullptr;
    }
    // The font's glyph texture when it has one, else null.
    const BitmapFontLists* BatchFontOf(int font) const;
};

class GlyphQuads {
public:
    // Empties the batch and keeps its storage.
    void Clear() { vertices.clear(); }
    bool Empty() const { return vertices.empty(); }

    // Appends the glyphs of the bytes with the pen at pixel (x, y) on the
    // baseline, moving on by each glyph's advance; every quad at depth z in
    // the colour. A byte is looked up as the font's
    // lists draw it with the list base at its first character less 32, so a
    // byte without a glyph is the font's '?'. Returns the pen's x after the
    // last byte.
    int Add(const BitmapFontLists& font, int x, int y, float z, uint8_t red, uint8_t green, uint8_t blue,
            std::string_view bytes);

    // Draws the batch with the font's texture under the current matrices, in
    // the state a GlyphQuadState sets up. Nothing for an empty batch.
    void Draw(const BitmapFontLists& font) const;

private:
    // The layout of GL_T2F_C4UB_V3F, for glInterleavedArrays.
    struct Vertex {
        float u, v;
        uint8_t rgba[4];
        float x, y, z;
    };
    std::vector<Vertex> vertices;
};

// The GL state glyph quads draw in, held for the object's life: 2D
// texturing modulated by the vertex colour, the alpha test that drops a
// glyph's transparent pixels (so that they neither colour nor hide what lies
// behind them) and the interleaved vertex arrays. Depth test, depth writes
// and blending stay as the caller set them. Everything is restored after.
class GlyphQuadState {
public:
    GlyphQuadState();
    ~GlyphQuadState();
    GlyphQuadState(const GlyphQuadState&) = delete;
    GlyphQuadState& operator=(const GlyphQuadState&) = delete;
};

// A projection of the viewport's window pixels in which a vertex's z is its
// window depth (0 near, 1 far), held for the object's life: what glBitmap
// draws at a raster position, glyph quads draw in it at the same pixels and
// depth. The matrices are restored after.
class WindowPixelSpace {
public:
    WindowPixelSpace();
    ~WindowPixelSpace();
    WindowPixelSpace(const WindowPixelSpace&) = delete;
    WindowPixelSpace& operator=(const WindowPixelSpace&) = delete;
};
