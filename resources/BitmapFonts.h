#pragma once
// Bitmap fonts for OpenGL: each glyph of a face is made once per process into
// a bitmap from the program's own faces (never from the machine's font
// system, so that every machine draws the same pixels), and each GL window
// (the displays, the strip bay) builds one display list per character from
// those bitmaps (glBitmap) in its own context. A font covers a range of
// characters; every byte outside the range draws as '?', never as a list of
// another font, whichever way the caller sets the list base. The same glyphs
// also come in one texture for drawing many texts in one batch.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <wx/gdicmn.h>

struct BitmapGlyph;

struct BitmapFontDefinition {
    int id = 0;
    std::string face;   // "PYM Terminal" or a face baked at build time (BakedFonts.h)
    int pixelHeight = 0;  // character height
    int firstChar = 32;
    int lastChar = 255;   // first == last makes a font of that one character
};

class BitmapFontLists {
public:
    // Builds the lists in the GL context that is current; nothing when no
    // lists could be allocated.
    static std::unique_ptr<BitmapFontLists> Build(const BitmapFontDefinition& font);
    // Deletes the lists; the context that made them must be current.
    ~BitmapFontLists();
    BitmapFontLists(const BitmapFontLists&) = delete;
    BitmapFontLists& operator=(const BitmapFontLists&) = delete;

    // The list of the first character: callers set the list base to this
    // value minus the first character (or to the value itself for a font of
    // one character) and call the lists with the bytes of the text.
    unsigned ListBase() const { return m_block + kLowSlack; }
    // The size of the text as glListBase(ListBase() - 32) draws it.
    wxSize Measure(std::string_view text) const;
    int LineHeight() const { return m_lineHeight; }
    // Forgets the lists without deleting them, for a context that is already
    // gone (its lists went with it).
    void Abandon() { m_block = 0; m_atlas = 0; }

    // The same glyphs in one alpha texture, for drawers of many texts at once
    // (one batch of textured quads instead of a draw per text): where the
    // lit pixels of the glyph of a byte, as glListBase(ListBase() - 32) would
    // draw it, lie in the texture, and the box they fill from the pen and the
    // baseline, as glBitmap would place them; the pen then moves on by
    // `advance`. A glyph without lit pixels has a box of no width.
    struct AtlasGlyph {
        float u0 = 0.0f;
        float v0 = 0.0f;
        float u1 = 0.0f;
        float v1 = 0.0f;
        int left = 0;    // from the pen
        int bottom = 0;  // from the baseline, y up
        int width = 0;
        int height = 0;
        int advance = 0;
        int texelX = 0;  // the box's lower left texel
        int texelY = 0;
    };
    // The texture name; 0 when it could not be made.
    unsigned AtlasTexture() const { return m_atlas; }
    const AtlasGlyph& AtlasGlyphOf(unsigned char byte) const { return m_atlasGlyphs[byte]; }
    // The texture's alpha values as the texture holds them (row 0 at the
    // bottom, 255 for a lit pixel, 0 else), for drawers that compose images
    // of whole texts from the glyphs.
    const std::vector<unsigned char>& AtlasPixels() const { return m_atlasPixels; }
    int AtlasWidth() const { return m_atlasWidth; }

    // Lists below the base and after it, so that a byte of any value, with
    // the base less 32 or the base itself, stays in this font's block.
    static constexpr unsigned kLowSlack = 32;
    static constexpr unsigned kBlockSize = 288;

private:
    BitmapFontLists() = default;
    // Packs the glyphs of slots 0 to 255 into the atlas texture.
    void BuildAtlas(const BitmapGlyph* const* glyphs);
    unsigned m_block = 0;
    unsigned m_atlas = 0;
    AtlasGlyph m_atlasGlyphs[256] = {};
    std::vector<unsigned char> m_atlasPixels;
    int m_atlasWidth = 0;
    int m_lineHeight = 0;
    int m_advance[kBlockSize] = {};
};

// The glyph that a face's lists draw for a byte of their range; null where the
// face has none (the lists then draw the face's '?').
const BitmapGlyph* FindGlyph(const std::string& face, int height, unsigned char c);

// The number of glyph rasterisations so far (each face, height and character once).
int RasterisedGlyphCount();
