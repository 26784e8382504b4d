#include "scope/TextImages.h"

#include <GL/gl.h>

#include <algorithm>
#include <climits>
#include <cstdint>

#include "resources/BitmapFonts.h"

namespace {

// The texture is this wide from the start and grows in height, doubling,
// up to this many rows of pixels.
constexpr int kTextureWidth = 1024;
constexpr int kFirstHeight = 64;
constexpr int kLargestHeight = 4096;
// Blocks take no new shelf above this row: a block costs the room of its
// texts several times over (it repeats only as a whole), so the rows above
// stay for texts one by one, which the texts of blocks without room then use.
constexpr int kBlocksTop = 3072;
// The draws that go text by text after blocks did not fit, before blocks
// are tried again; and the draws within which a second filling of the
// texture by blocks counts as not fitting (draws of other texts, such as
// another display's, take turns emptying it).
constexpr unsigned kDrawsWithoutBlocks = 256;
constexpr unsigned kDrawsBetweenFillings = 16;

}  // namespace

TextImages::TextImages(const BitmapFontLists& font) : font(font)
{
    int low = INT_MAX;
    int high = INT_MIN;
    for (int byte = 0; byte < 256; ++byte) {
        const BitmapFontLists::AtlasGlyph& glyph = font.AtlasGlyphOf(static_cast<unsigned char>(byte));
        if (glyph.width == 0)
            continue;
        low = std::min(low, glyph.bottom);
        high = std::max(high, glyph.bottom + glyph.height);
    }
    rowHeight = high > low ? high - low : 1;
}

const TextImages::Image* TextImages::Find(std::string_view bytes)
{
    const Piece piece{0, 0, bytes};
    if (bytes.size() == 1) {
        auto byte = static_cast<unsigned char>(bytes[0]);
        if (madeSingles[byte])
            return &singles[byte];
        const Image* made = Make({&piece, 1}, singles[byte]);
        madeSingles[byte] = made != nullptr;
        return made;
    }
    auto found = images.find(bytes);
    if (found != images.end())
        return &found->second;
    Image image;
    if (Make({&piece, 1}, image) == nullptr)
        return nullptr;
    return &images.emplace(std::string(bytes), image).first->second;
}

const TextImages::Image* TextImages::FindBlock(std::span<const Piece> pieces)
{
    if (pieces.size() == 1 && pieces[0].dx == 0 && pieces[0].dy == 0)
        return Find(pieces[0].bytes);
    blockKey.clear();
    for (const Piece& piece : pieces) {
        const int32_t fields[3] = {piece.dx, piece.dy, static_cast<int32_t>(piece.bytes.size())};
        blockKey.append(reinterpret_cast<const char*>(fields), sizeof fields);
        blockKey.append(piece.bytes);
    }
    auto found = blocks.find(std::string_view(blockKey));
    if (found != blocks.end())
        return &found->second;
    Image image;
    if (Make(pieces, image) == nullptr)
        return nullptr;
    return &blocks.emplace(blockKey, image).first->second;
}

const TextImages::Image* TextImages::Make(std::span<const Piece> pieces, Image& image)
{
    // The box of the lit pixels from the first pen and the baseline.
    int left = INT_MAX;
    int right = INT_MIN;
    int bottom = INT_MAX;
    int top = INT_MIN;
    for (const Piece& piece : pieces) {
        int pen = piece.dx;
        for (char c : piece.bytes) {
            const BitmapFontLists::AtlasGlyph& glyph = font.AtlasGlyphOf(static_cast<unsigned char>(c));
            if (glyph.width != 0) {
                left = std::min(left, pen + glyph.left);
                right = std::max(right, pen + glyph.left + glyph.width);
                bottom = std::min(bottom, piece.dy + glyph.bottom);
                top = std::max(top, piece.dy + glyph.bottom + glyph.height);
            }
            pen += glyph.advance;
        }
    }
    image = Image{};
    if (left == INT_MAX)
        return &image;
    int x = 0;
    int y = 0;
    if (!Place(right - left, top - bottom, pieces.size() > 1 ? kBlocksTop : kLargestHeight, x, y))
        return nullptr;
    // Each glyph's lit pixels, copied into the box, which is sent whole:
    // glyphs that overlap add up to the pixels both would light.
    const int boxWidth = right - left;
    const size_t offset = pendingPixels.size();
    pending.push_back({x, y, boxWidth, top - bottom, offset});
    pendingPixels.resize(offset + static_cast<size_t>(boxWidth * (top - bottom)), 0);
    const std::vector<unsigned char>& glyphs = font.AtlasPixels();
    const int glyphsWidth = font.AtlasWidth();
    for (const Piece& piece : pieces) {
        int pen = piece.dx;
        for (char c : piece.bytes) {
            const BitmapFontLists::AtlasGlyph& glyph = font.AtlasGlyphOf(static_cast<unsigned char>(c));
            for (int row = 0; row < glyph.height; ++row) {
                const unsigned char* from =
                    &glyphs[static_cast<size_t>((glyph.texelY + row) * glyphsWidth + glyph.texelX)];
                unsigned char* to = &pendingPixels[offset + static_cast<size_t>(
                                                                (piece.dy + glyph.bottom - bottom + row) * boxWidth +
                                                                pen + glyph.left - left)];
                for (int column = 0; column < glyph.width; ++column)
                    to[column] = std::max(to[column], from[column]);
            }
            pen += glyph.advance;
        }
    }
    image.left = left;
    image.bottom = bottom;
    image.width = right - left;
    image.height = top - bottom;
    image.u0 = static_cast<float>(x) / static_cast<float>(width);
    image.u1 = static_cast<float>(x + image.width) / static_cast<float>(width);
    image.v0 = static_cast<float>(y) / static_cast<float>(height);
    image.v1 = static_cast<float>(y + image.height) / static_cast<float>(height);
    return &image;
}

bool TextImages::Place(int boxWidth, int boxHeight, int shelfTop, int& x, int& y)
{
    const int shelfHeight = (boxHeight + rowHeight - 1) / rowHeight * rowHeight;
    if (boxWidth > kTextureWidth || shelfHeight > kLargestHeight)
        return false;
    if (width == 0) {
        width = kTextureWidth;
        height = kFirstHeight;
    }
    auto shelf = std::find_if(shelves.begin(), shelves.end(),
                              [shelfHeight](const Shelf& open) { return open.height == shelfHeight; });
    if (shelf == shelves.end() || shelf->x + boxWidth > width) {
        if (shelvesTop + shelfHeight > shelfTop)
            return false;
        while (shelvesTop + shelfHeight > height) {
            if (height * 2 > kLargestHeight)
                return false;
            // The texture grows; the v of the images made so far halves with it.
            height *= 2;
            HalveV();
            ++generation;
        }
        if (shelf == shelves.end())
            shelf = shelves.insert(shelves.end(), Shelf{shelfHeight, 0, 0});
        shelf->x = 0;
        shelf->y = shelvesTop;
        shelvesTop += shelfHeight;
    }
    x = shelf->x;
    y = shelf->y;
    shelf->x += boxWidth;
    return true;
}

void TextImages::HalveV()
{
    for (Image& image : singles) {
        image.v0 /= 2.0f;
        image.v1 /= 2.0f;
    }
    for (auto* made : {&images, &blocks}) {
        for (auto& [key, image] : *made) {
            image.v0 /= 2.0f;
            image.v1 /= 2.0f;
        }
    }
}

size_t TextImages::Held() const
{
    return images.size() + blocks.size() + static_cast<size_t>(std::count(madeSingles.begin(), madeSingles.end(), true));
}

bool TextImages::BlocksWanted()
{
    ++draws;
    return draws >= blocksAgainAt;
}

bool TextImages::FilledWithBlocks()
{
    const bool again = filledBefore && draws - lastFilledAt < kDrawsBetweenFillings;
    filledBefore = true;
    lastFilledAt = draws;
    if (again)
        RestBlocks();
    return again;
}

void TextImages::RestBlocks()
{
    blocksAgainAt = draws + kDrawsWithoutBlocks;
}

void TextImages::Clear()
{
    ++generation;
    images.clear();
    blocks.clear();
    madeSingles.fill(false);
    // What the texture holds is never drawn again: every new image sends
    // its whole box.
    pending.clear();
    pendingPixels.clear();
    shelves.clear();
    shelvesTop = 0;
}

bool TextImages::Upload()
{
    if (width == 0)
        return texture != 0;
    glPushAttrib(GL_TEXTURE_BIT);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    if (texture == 0) {
        glGenTextures(1, &texture);
        textureHeight = 0;
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    if (textureHeight != height) {
        // Made at its new height with what it held: texels outside the
        // images are never drawn, so the rest may hold anything.
        std::vector<unsigned char> held;
        if (textureHeight != 0) {
            glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glPixelStorei(GL_PACK_ROW_LENGTH, 0);
            glPixelStorei(GL_PACK_SKIP_ROWS, 0);
            glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
            held.resize(static_cast<size_t>(width * textureHeight));
            glGetTexImage(GL_TEXTURE_2D, 0, GL_ALPHA, GL_UNSIGNED_BYTE, held.data());
            glPopClientAttrib();
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, width, height, 0, GL_ALPHA, GL_UNSIGNED_BYTE, nullptr);
        if (!held.empty())
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, textureHeight, GL_ALPHA, GL_UNSIGNED_BYTE, held.data());
        textureHeight = height;
    }
    for (const Pending& box : pending)
        glTexSubImage2D(GL_TEXTURE_2D, 0, box.x, box.y, box.width, box.height, GL_ALPHA, GL_UNSIGNED_BYTE,
                        &pendingPixels[box.offset]);
    pending.clear();
    // A frame of new blocks sends a megabyte or more; its storage is not
    // kept for the few images a frame sends afterwards.
    constexpr size_t kKeptPendingBytes = 64 * 1024;
    if (pendingPixels.capacity() > kKeptPendingBytes)
        pendingPixels = {};
    pendingPixels.clear();
    glPopClientAttrib();
    glPopAttrib();
    return texture != 0;
}

void TextImages::Release()
{
    if (texture != 0)
        glDeleteTextures(1, &texture);
    Abandon();
}

void TextImages::Abandon()
{
    texture = 0;
    textureHeight = 0;
    images.clear();
    blocks.clear();
    madeSingles.fill(false);
    pending = {};
    pendingPixels = {};
    width = 0;
    height = 0;
    shelves.clear();
    shelvesTop = 0;
}
