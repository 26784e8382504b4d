#pragma once
// Whole texts of one bitmap font as images in one texture, so that a text
// draws as one quad instead of one quad per glyph: an image holds the lit
// pixels of all the text's glyphs where the font's lists would draw them
// from the pen, so one quad at the pen lights the same pixels. Data blocks,
// callsigns and map names repeat from frame to frame, so an image is made
// on first use and kept; when the texture is full it starts again empty.
//
// The images are composed from the font's glyph pixels in memory and sent to
// the texture by Upload before a batch that uses them is drawn; only the
// images not yet sent are kept in memory, the texture holds the rest. The GL
// calls need the context that made the font current; the owner frees the
// texture with Release in that context (or forgets it with Abandon once it
// is gone).

#include <array>
#include <memory>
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
    // Forgets every image; the texture is filled again from the next Find.
    void Clear();
    // Sends the images made since the last upload to the texture, making it
    // when needed; false when there is no texture (the images cannot be
    // drawn).
    bool Upload();
    unsigned Texture() const { return texture; }
    // Changes whenever the images made so far move in the texture (it grew
    // or was cleared): quads made from them before must be made again.
    unsigned Generation() const { return generation; }

    void Release();
    void Abandon();

private:
    const Image* Make(std::string_view bytes, Image& image);
    // Room for a box in the rows; false when the texture is full.
    bool Place(int width, int height, int& x, int& y);

    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    const BitmapFontLists& font;
    // Texts of one byte by the byte; the others by their bytes.
    std::array<Image, 256> singles{};
    std::array<bool, 256> madeSingles{};
    std::unordered_map<std::string, Image, Hash, std::equal_to<>> images;
    // The texture's size (alpha, row 0 at the bottom) and its rows: images go
    // left to right into the row being filled, one row height each.
    int width = 0;
    int height = 0;
    int rowHeight = 0;
    int rowX = 0;
    int rowY = 0;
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
};
