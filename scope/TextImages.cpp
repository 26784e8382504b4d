#include "scope/TextImages.h"

#include <GL/gl.h>

#include <algorithm>
#include <climits>

#include "resources/BitmapFonts.h"

namespace {

// The texture is this wide from the start and grows in height, doubling,
// up to this many rows of pixels.
constexpr int kTextureWidth = 1024;
constexpr int kFirstHeight = 64;
constexpr int kLargestHeight = 2048;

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
    if (bytes.size() == 1) {
        auto byte = static_cast<unsigned char>(bytes[0]);
        if (madeSingles[byte])
            return &singles[byte];
        const Image* made = Make(bytes, singles[byte]);
        madeSingles[byte] = made != nullptr;
        return made;
    }
    auto found = images.find(bytes);
    if (found != images.end())
        return &found->second;
    Image image;
    if (Make(bytes, image) == nullptr)
        return nullptr;
    return &images.emplace(std::string(bytes), image).first->second;
}

const TextImages::Image* TextImages::Make(std::string_view bytes, Image& image)
{
    // The box of the lit pixels from the pen and the baseline.
    int pen = 0;
    int left = INT_MAX;
    int right = INT_MIN;
    int bottom = INT_MAX;
    int top = INT_MIN;
    for (char c : bytes) {
        const BitmapFontLists::AtlasGlyph& glyph = font.AtlasGlyphOf(static_cast<unsigned char>(c));
        if (glyph.width != 0) {
            left = std::min(left, pen + glyph.left);
            right = std::max(right, pen + glyph.left + glyph.width);
            bottom = std::min(bottom, glyph.bottom);
            top = std::max(top, glyph.bottom + glyph.height);
        }
        pen += glyph.advance;
    }
    image = Image{};
    if (left == INT_MAX)
        return &image;
    int x = 0;
    int y = 0;
    if (!Place(right - left, top - bottom, x, y))
        return nullptr;
    // Each glyph's lit pixels, copied into the box; glyphs that overlap add
    // up to the pixels both would light.
    const std::vector<unsigned char>& glyphs = font.AtlasPixels();
    const int glyphsWidth = font.AtlasWidth();
    pen = 0;
    for (char c : bytes) {
        const BitmapFontLists::AtlasGlyph& glyph = font.AtlasGlyphOf(static_cast<unsigned char>(c));
        for (int row = 0; row < glyph.height; ++row) {
            const unsigned char* from = &glyphs[static_cast<size_t>((glyph.texelY + row) * glyphsWidth + glyph.texelX)];
            unsigned char* to = &pixels[static_cast<size_t>((y + glyph.bottom - bottom + row) * width + x + pen +
                                                            glyph.left - left)];
            for (int column = 0; column < glyph.width; ++column)
                to[column] = std::max(to[column], from[column]);
        }
        pen += glyph.advance;
    }
    dirtyLow = std::min(dirtyLow, y);
    dirtyHigh = std::max(dirtyHigh, y + top - bottom);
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

bool TextImages::Place(int boxWidth, int boxHeight, int& x, int& y)
{
    if (boxWidth > kTextureWidth || boxHeight > rowHeight)
        return false;
    if (width == 0) {
        width = kTextureWidth;
        height = kFirstHeight;
        pixels.assign(static_cast<size_t>(width * height), 0);
        dirtyLow = INT_MAX;
        dirtyHigh = INT_MIN;
        remake = true;
    }
    if (rowX + boxWidth > width) {
        rowX = 0;
        rowY += rowHeight;
    }
    while (rowY + rowHeight > height) {
        if (height * 2 > kLargestHeight)
            return false;
        // The texture grows; the v of the images made so far halves with it.
        height *= 2;
        pixels.resize(static_cast<size_t>(width * height), 0);
        for (Image& image : singles) {
            image.v0 /= 2.0f;
            image.v1 /= 2.0f;
        }
        for (auto& [text, image] : images) {
            image.v0 /= 2.0f;
            image.v1 /= 2.0f;
        }
        remake = true;
        ++generation;
    }
    x = rowX;
    y = rowY;
    rowX += boxWidth;
    return true;
}

void TextImages::Clear()
{
    ++generation;
    images.clear();
    madeSingles.fill(false);
    std::fill(pixels.begin(), pixels.end(), 0);
    rowX = 0;
    rowY = 0;
    dirtyLow = 0;
    dirtyHigh = height;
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
    if (texture == 0)
        glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    if (remake) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, width, height, 0, GL_ALPHA, GL_UNSIGNED_BYTE, pixels.data());
        remake = false;
    } else if (dirtyLow < dirtyHigh) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, dirtyLow, width, dirtyHigh - dirtyLow, GL_ALPHA, GL_UNSIGNED_BYTE,
                        &pixels[static_cast<size_t>(dirtyLow * width)]);
    }
    dirtyLow = INT_MAX;
    dirtyHigh = INT_MIN;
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
    images.clear();
    madeSingles.fill(false);
    pixels = {};
    width = 0;
    height = 0;
    rowX = 0;
    rowY = 0;
    remake = true;
}
