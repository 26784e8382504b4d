#pragma once
// Texts as textured quads, many texts gathered into one vertex array and
// drawn with one call: one quad per glyph from a bitmap font's glyph
// texture, or one per text from the font's text images (TextImages.h), each
// lit pixel where glBitmap would put it from the text's raster position, so
// that a batch draws what the font's lists would, text by text, at a
// fraction of the cost on a software renderer. The target painter and the
// geography texts share it. GL calls need the context of the font current.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "scope/TextImages.h"

class BitmapFontLists;

// The display's bitmap fonts by id (1 to 5): the list of each font's first
// character as the display gives it, 0 for a font the display lacks, whose
// texts are then left out; and, where the caller has it, the font itself,
// whose glyph texture lets all texts of the font go in one batch.
struct DisplayFonts {
    std::array<unsigned, 6> bases{};
    std::array<const BitmapFontLists*, 6> fonts{};
    // Where the caller keeps them, the images of whole texts of each font
    // (borrowed), which let a text go as one quad.
    std::array<TextImages*, 6> images{};
    unsigned Of(int font) const { return font >= 0 && font < 6 ? bases[static_cast<size_t>(font)] : 0; }
    const BitmapFontLists* FontOf(int font) const
    {
        return font >= 0 && font < 6 ? fonts[static_cast<size_t>(font)] : nullptr;
    }
    // The font's glyph texture when it has one, else null.
    const BitmapFontLists* BatchFontOf(int font) const;
    // The text images of a font with a glyph texture, else null.
    TextImages* ImagesOf(int font) const;
};

// Where glBitmap draws from a raster position: the pen's pixel and baseline
// (x, y up) and the window depth.
struct RasterPen {
    int x = 0;
    int y = 0;
    float depth = 0.0f;
};
// Sets the raster position (x, y, z) under the current matrices, as
// glRasterPos3d does, and gives where a bitmap font's lists would then draw;
// nothing when the position is invalid (outside the view volume), where
// they draw nothing.
std::optional<RasterPen> PlaceRasterPen(double x, double y, double z);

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
    // Appends one quad: the image of a whole text with the pen at (x, y).
    void Add(const TextImages::Image& image, int x, int y, float z, uint8_t red, uint8_t green, uint8_t blue);

    // Draws the batch with the texture (the font's glyph texture or the
    // texture of its text images) under the current matrices, in the state a
    // GlyphQuadState sets up. Nothing for an empty batch.
    void Draw(unsigned texture) const;

private:
    // The layout of GL_T2F_C4UB_V3F, for glInterleavedArrays.
    struct Vertex {
        float u, v;
        uint8_t rgba[4];
        float x, y, z;
    };
    std::vector<Vertex> vertices;
};

// The texts of one font for one draw, in their order, as quads in one
// batch: with the font's text images each block of texts is one quad (texts
// one after the other at one depth whose pens lie within a small box, such
// as a data block's lines: of one colour from the alpha sheet, or, where
// that spares enough quads, of any colours from the colour sheet), else one
// quad per glyph. The bytes
// are borrowed until Draw. The quads are made by Draw,
// in storage that every batch shares, and a drawn batch hands its list of
// texts on to the next batch that fills one: only the batches being filled
// at a time hold lists, not every batch of every display. User-interface
// thread only.
class FontTextBatch {
public:
    // Empties the batch for the font (whose glyph texture it needs).
    void Begin(const BitmapFontLists& font, TextImages* images);
    bool Empty() const { return texts.empty(); }
    // A text with the pen at pixel (x, y) on the baseline, at depth z.
    void Add(int x, int y, float z, uint8_t red, uint8_t green, uint8_t blue, std::string_view bytes);
    // Draws the texts under the current matrices in the state a
    // GlyphQuadState sets up. When the colour sheet has no room for every
    // block of the draw even after it starts again empty, the draw goes
    // with blocks of one colour (and so do the next draws' for a while). A
    // block of one colour without room in the alpha sheet goes text by
    // text. When the images do not all fit even after the alpha sheet
    // starts again empty, this draw's texts go one image each (and so do
    // the next draws' for a while); when not even those fit, glyph by glyph.
    void Draw();

private:
    struct Text {
        int x;
        int y;
        float z;
        uint8_t rgb[3];
        std::string_view bytes;
        // The pen's x after the last byte, once measured.
        int right;
    };
    // Blocks from the colour sheet (texts of several colours together),
    // blocks of one colour from the alpha sheet, or texts one by one from
    // it; each a fallback for the one before when the images do not fit.
    enum class Grouping { ColourBlocks, Blocks, TextByText };
    enum class BlockColours { One, Several };
    // The grouping to go on with when one's images do not fit.
    Grouping Lower(Grouping grouping) const;
    static TextImages::Sheet SheetOf(Grouping grouping);
    void MeasureTexts();
    // The grouping to try first and its blocks' ends: colour blocks when
    // they spare enough quads.
    Grouping ChooseGrouping(std::vector<uint32_t>& ends) const;
    // The quads of every text from the images, or false when they do not
    // fit even one text each (the texts then go glyph by glyph); grouping
    // is the one they came with.
    bool ImageTheTexts(GlyphQuads& quads, Grouping& grouping);
    // The quads of every block's or text's image (the blocks ending at
    // ends; for texts one by one ends are made here), or false when they
    // do not all fit.
    bool ImageEveryText(GlyphQuads& quads, Grouping grouping, std::vector<uint32_t>& ends);
    // The end of each block, in order: texts one after the other at one
    // depth, of one colour or of any, whose box stays small.
    void FindBlocks(std::vector<uint32_t>& ends, BlockColours colours) const;
    // Empties the texts and hands their storage on.
    void GiveBackTexts();

    const BitmapFontLists* font = nullptr;
    TextImages* images = nullptr;
    std::vector<Text> texts;
    // Lists of texts that drawn batches gave back, kept for the next ones.
    static std::vector<std::vector<Text>>& SpareTexts();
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
