#pragma once
// A frame's texts in window pixels composed in memory and drawn as a few
// images, one per depth they lie at, instead of a quad per text. A software
// renderer shades every pixel of a quad, lit or not, and thousands of data
// blocks on a small display cover it several times over; composed, each
// depth's texts cover it at most once, and whole tiles of an image shade
// faster than many small quads.
//
// The pixels are the same. Texts lit only where their glyphs are opaque
// (the alpha test), without blending and with depth writes, leave at each
// pixel the colour of the last text of the nearest depth among those that
// light it, and that depth, when it passes the depth test against what lay
// there before (with "less or equal"; with "less", the first such text);
// with the depth test off, the last text that lights it. Composing each
// depth's texts in their order keeps exactly that text at each pixel, and
// drawing each depth's image at that depth, with the same tests, lets the
// nearest depth win as before, whichever image goes first. Where the state
// or the texts do not allow it (another depth function, depths too close
// for the depth buffer to tell apart, too many depths, a projection that is
// not one of window pixels), the caller draws the texts itself.
//
// The images lie in tiles of one texture, only the tiles that some text
// touches, a byte a pixel: an index into the colours the display's texts
// have had, which a fragment program looks up (a context without
// ARB_fragment_program leaves the texts to the caller); a tile touched by the same texts as in the paint before (the same
// bytes, fonts, places, colours and depths, in the same order, as a 64-bit
// hash of them tells) keeps its pixels from then, so that a paint composes
// and sends only the tiles whose texts changed. User-interface thread; the
// GL context that made the texture current for every call but Abandon.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

class BitmapFontLists;

class TextLayers {
public:
    // A text as a batch of the font's glyph quads would draw it: the pen at
    // window pixel (x, y) on the baseline, at depth z, in the colour; each
    // byte looked up as the font's lists draw it.
    struct Text {
        const BitmapFontLists* font = nullptr;
        int x = 0;
        int y = 0;
        float z = 0.0f;
        uint8_t rgb[3] = {};
        std::string_view bytes;
    };

    TextLayers();
    // Forgets the texture: the owner releases it first while it can.
    ~TextLayers();
    TextLayers(const TextLayers&) = delete;
    TextLayers& operator=(const TextLayers&) = delete;

    // Draws the texts, in their order, under the current matrices and in
    // the state a GlyphQuadState sets up (blending off), and returns true;
    // false, drawing nothing, when they cannot go as layers in that state.
    // With shown, only the tiles it takes (their pixels in the texts' space,
    // right and top outside) are drawn; every text still goes into the
    // images, so that a tile keeps its pixels from paint to paint.
    using ShownArea = std::function<bool(int left, int bottom, int right, int top)>;
    bool Draw(std::span<const Text> texts, const ShownArea& shown = {});

    // Frees the texture.
    void Release();
    // Forgets the texture of a context that is already gone.
    void Abandon();

private:
    // Whether the palette's lookup runs in the current context; made the
    // first time it is asked.
    bool CanLookUpPalette();

    struct Kept;
    std::unique_ptr<Kept> kept;
};
