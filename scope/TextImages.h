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
// The images are composed from the font's glyph pixels in memory and sent to
// the texture by Upload before a batch that uses them is drawn; only the
// images not yet sent are kept in memory, the texture holds the rest. The GL
// calls need the context that made the font current; the owner frees the
// texture with Release in that context (or forgets it with Abandon once it
// is gone).

#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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

    // Keeps the font without owning it; the font outlives the images.
    explicit TextImages(const BitmapFontLists& font);
    ~TextImages() = default;
    TextImages(const TextImages&) = delete;
    TextImages& operator=(const TextImages&) = delete;

    const BitmapFontLists& Font() const { return font; }

    // The image of the bytes, as the font's lists draw them with the list
    // base at the first character less 32 (a byte without a glyph is '?'),
    // made when new; null when the texture has no room left for it. A
    // pointer stays valid until Clear.
    const Image* Find(std::string_view bytes);
    // A text of a block: its pen's offset from the first text's pen (y up)
    // and its bytes.
    struct Piece {
        int dx = 0;
        int dy = 0;
        std::string_view bytes;
    };
    // The image of the pieces together, keyed by their offsets and bytes,
    // made when new; null when the texture has no room left for it or the
    // block is too large for any room (the rows kept for texts one by one
    // are not room for blocks). A pointer stays valid until Clear.
    const Image* FindBlock(std::span<const Piece> pieces);
    // Whether a draw should try blocks: not for a while after they did not
    // fit, so that the texture is not emptied and filled again on every
    // draw; each call counts one draw.
    bool BlocksWanted();
    // A draw's blocks found the texture full: true (and no blocks for a
    // while) when that happened a few draws ago already.
    bool FilledWithBlocks();
    // No blocks for a while.
    void RestBlocks();
    // Forgets every image; the texture is filled again from the next Find.
    void Clear();
    // Sends the images made since the last upload to the texture, making it
    // when needed; false when there is no texture (the images cannot be
    // drawn).
    bool Upload();
    unsigned Texture() const { return texture; }
    // How many images of texts and blocks it holds.
    size_t Held() const;
    // Changes whenever the images made so far move in the texture (it grew
    // or was cleared): quads made from them before must be made again.
    unsigned Generation() const { return generation; }

    void Release();
    void Abandon();

private:
    const Image* Make(std::span<const Piece> pieces, Image& image);
    // Room for a box on the shelves, on a new shelf only below the row
    // shelfTop; false when the texture is full to there.
    bool Place(int width, int height, int shelfTop, int& x, int& y);
    // The v of every image made so far, halved as the texture doubles.
    void HalveV();

    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    const BitmapFontLists& font;
    // Texts of one byte by the byte; the others by their bytes.
    std::array<Image, 256> singles{};
    std::array<bool, 256> madeSingles{};
    std::unordered_map<std::string, Image, Hash, std::equal_to<>> images;
    // Blocks by their key: each piece's offsets and length, then its bytes.
    std::unordered_map<std::string, Image, Hash, std::equal_to<>> blocks;
    std::string blockKey;
    // The texture's size (alpha, row 0 at the bottom) and its shelves: a
    // shelf is a whole number of rows high, the least that holds a box, and
    // boxes go into the shelf of their height left to right; a full shelf
    // gives way to a new one of its height above every shelf.
    struct Shelf {
        int height;
        int x;
        int y;
    };
    int width = 0;
    int height = 0;
    int rowHeight = 0;
    std::vector<Shelf> shelves;
    int shelvesTop = 0;
    // The images made since the last upload: their boxes in the texture and
    // their pixels, one box after the other, each row after row.
    struct Pending {
        int x;
        int y;
        int width;
        int height;
        size_t offset;
    };
    std::vector<Pending> pending;
    std::vector<unsigned char> pendingPixels;
    unsigned texture = 0;
    // The height the texture has in GL; it is made anew when the images
    // outgrow it, keeping what it holds.
    int textureHeight = 0;
    unsigned generation = 0;
    unsigned draws = 0;
    unsigned blocksAgainAt = 0;
    unsigned lastFilledAt = 0;
    bool filledBefore = false;
};
