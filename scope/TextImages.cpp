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
    // Each glyph's lit pixels, copied into the box, which is sent whole:
    // glyphs that overlap add up to the pixels both would light.
    const int boxWidth = right - left;
    const size_t offset = pendingPixels.size();
    pending.push_back({x, y, boxWidth, top - bottom, offset});
    pendingPixels.resize(offset + static_cast<size_t>(boxWidth * (top - bottom)), 0);
    const std::vector<unsigned char>& glyphs = font.AtlasPixels();
    const int glyphsWidth = font.AtlasWidth();
    pen = 0;
    for (char c : bytes) {
        const BitmapFontLists::AtlasGlyph& glyph = font.AtlasGlyphOf(static_cast<unsigned char>(c));
        for (int row = 0; row < glyph.height; ++row) {
            const unsigned char* from = &glyphs[static_cast<size_t>((glyph.texelY + row) * glyphsWidth + glyph.texelX)];
            unsigned char* to = &pendingPixels[offset + static_cast<size_t>((glyph.bottom - bottom + row) * boxWidth +
                                                                             pen + glyph.left - left)];
            for (int column = 0; column < glyph.width; ++column)
                to[column] = std::max(to[column], from[column]);
        }
        pen += glyph.advance;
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

bool TextImages::Place(int boxWidth, int boxHeight, int& x, int& y)
{
    if (boxWidth > kTextureWidth || boxHeight > rowHeight)
        return false;
    if (width == 0) {
        width = kTextureWidth;
        height = kFirstHeight;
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
        for (Image& image : singles) {
            image.v0 /= 2.0f;
            image.v1 /= 2.0f;
        }
        for (auto& [text, image] : images) {
            image.v0 /= 2.0f;
            image.v1 /= 2.0f;
        }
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
    // What the texture holds is never drawn again: every new image sends
    // its whole box.
    pending.clear();
    pendingPixels.clear();
    rowX = 0;
    rowY = 0;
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
    madeSingles.fill(false);
    pending = {};
    pendingPixels = {};
    width = 0;
    height = 0;
    rowX = 0;
    rowY = 0;
}
