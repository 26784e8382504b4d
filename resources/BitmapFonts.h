#pragma once
// Bitmap fonts for OpenGL: each glyph of a face is rasterised once per process
// into a bitmap, and each GL window (the displays, the strip bay) builds one
// display list per character from those bitmaps (glBitmap) in its own context. A font covers a range of
// characters; every byte outside the range draws as '?', never as a list of
// another font, whichever way the caller sets the list base.

#include <memory>
#include <string>
#include <string_view>

#include <wx/gdicmn.h>

struct BitmapFontDefinition {
    int id = 0;
    std::string face;   // "PYM Terminal" is the program's own face; others go to the font system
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
    void Abandon() { m_block = 0; }

    // Lists below the base and after it, so that a byte of any value, with
    // the base less 32 or the base itself, stays in this font's block.
    static constexpr unsigned kLowSlack = 32;
    static constexpr unsigned kBlockSize = 288;

private:
    BitmapFontLists() = default;
    unsigned m_block = 0;
    int m_lineHeight = 0;
    int m_advance[kBlockSize] = {};
};

// The number of glyph rasterisations so far (each face, height and character once).
int RasterisedGlyphCount();
