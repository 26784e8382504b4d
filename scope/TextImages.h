#pragma once
// Whole texts of one bitmap font as images in one texture, so that a text
// draws as one quad instead of one quad per glyph: an image holds the lit
// pixels of all the text's glyphs where the font's lists would draw them
// from the pen, so one quad at the pen lights the same pixels. Data blocks,
// callsigns and map names repeat from frame to frame, so an image is made
// on first use and kept; when the texture is full it starts again empty.
// Texts of one colour and depth drawn one after the other close together (a
// data block's lines) may share one image, a block: the union of their lit
// pixels at their places from the first text's pen, which lights the same
// pixels as the texts one by one, since each lights its own in that colour.
//
// The images lie in one of two textures, sheets: the alpha sheet's images
// take the colour of their quad; the colour sheet (four times the memory)
// also holds blocks of texts of several colours, each pixel in the colour
// of the last of its texts that lights it, as the texts one by one leave
// it, drawn with a white quad; its other images are white, so that they
// take their quad's colour as the alpha sheet's do. A batch draws from one
// sheet, so that its quads go in one call and keep their order.
//
// The images are composed from the font's glyph pixels in memory and sent to
// the texture by Upload before a batch that uses them is drawn; only the
// images not yet sent are kept in memory, the texture holds the rest. The GL
// calls need the context that made the font current; the owner frees the
// texture with Release in that context (or forgets it with Abandon once it
// is gone).

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

class BitmapFontLists;

class TextImages {
public:
    // Where an image lies in the texture and the box it fills from the pen
    // and the baseline (y up); a text without lit pixels has no width.
    struct Image {
        float u0 = 0.0f;
        float v0 = 0.0f;
        float u1 = 0.0f;
        float v1 = 0.0f;
        int left = 0;
        int bottom = 0;
        int width = 0;
        int height = 0;
    };

    // Which texture an image lies in.
    enum class Sheet { Alpha, Colour };

    // Keeps the font without owning it; the font outlives the images.
    explicit TextImages(const BitmapFontLists& font);
    ~TextImages();
    TextImages(const TextImages&) = delete;
    TextImages& operator=(const TextImages&) = delete;

    const BitmapFontLists& Font() const { return font; }

    // The image of the bytes, as the font's lists draw them with the list
    // base at the first character less 32 (a byte without a glyph is '?'),
    // made when new; null when the texture has no room left for it. A
    // pointer stays valid until the sheet is cleared.
    const Image* Find(std::string_view bytes, Sheet sheet = Sheet::Alpha);
    // The image of the bytes in the sheet when it is made and already in
    // the texture, without making it: null while any image of the sheet
    // waits for its upload. Drawing it changes no texture, so that a draw
    // late in a frame does not make the renderer finish the frame's earlier
    // draws from the texture first.
    const Image* Sent(std::string_view bytes, Sheet sheet = Sheet::Alpha) const;
    // A text of a block: its pen's offset from the first text's pen (y up),
    // its bytes and its colour (which only a block of several colours in
    // the colour sheet holds).
    struct Piece {
        int dx = 0;
        int dy = 0;
        std::string_view bytes;
        std::array<uint8_t, 3> rgb{};
    };
    // The image of the pieces together, keyed by their offsets and bytes
    // (and in the colour sheet, when they differ, their colours), made when
    // new; null when the texture has no room left for it or the block is
    // too large for any room (the rows kept for texts one by one are not
    // room for blocks). A pointer stays valid until the sheet is cleared.
    const Image* FindBlock(std::span<const Piece> pieces, Sheet sheet = Sheet::Alpha);
    // Counts a draw of texts of the font: the rests below last some draws.
    void CountDraw();
    // Whether a draw should try blocks in the sheet: not for a while after
    // they did not fit, so that the texture is not emptied and filled again
    // on every draw.
    bool BlocksWanted(Sheet sheet) const;
    // A draw's blocks found the sheet full: true (and no blocks in it for a
    // while) when that happened a few draws ago already.
    bool FilledWithBlocks(Sheet sheet);
    // No blocks in the sheet for a while.
    void RestBlocks(Sheet sheet);
    // Forgets every image of the sheet; it is filled again from the next
    // Find.
    void Clear(Sheet sheet);
    // The same for both sheets.
    void Clear();
    // Sends the sheet's images made since its last upload to its texture,
    // making it when needed; false when there is no texture (the images
    // cannot be drawn).
    bool Upload(Sheet sheet = Sheet::Alpha);
    unsigned Texture(Sheet sheet = Sheet::Alpha) const;
    // How many images of texts and blocks it holds, in both sheets.
    size_t Held() const;
    // Changes whenever the images made so far in the sheet move in its
    // texture (it grew or was cleared): quads made from them before must be
    // made again.
    unsigned Generation(Sheet sheet = Sheet::Alpha) const;
    // The bytes of texture memory the sheets take now, as made in GL.
    size_t TextureBytes() const;

    void Release();
    void Abandon();

private:
    struct Store;
    Store& StoreOf(Sheet sheet) const;
    const Image* Make(Store& store, std::span<const Piece> pieces, bool coloured, Image& image);

    const BitmapFontLists& font;
    int rowHeight = 0;
    unsigned draws = 0;
    std::unique_ptr<Store> alpha;
    std::unique_ptr<Store> colour;
};
