#include "scope/GlyphQuads.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstddef>

#include "resources/BitmapFonts.h"

const BitmapFontLists* DisplayFonts::BatchFontOf(int font) const
{
    const BitmapFontLists* lists = FontOf(font);
    return lists != nullptr && lists->AtlasTexture() != 0 ? lists : nullptr;
}

TextImages* DisplayFonts::ImagesOf(int font) const
{
    const BitmapFontLists* lists = BatchFontOf(font);
    TextImages* found = lists != nullptr ? images[static_cast<size_t>(font)] : nullptr;
    return found != nullptr && &found->Font() == lists ? found : nullptr;
}

int GlyphQuads::Add(const BitmapFontLists& font, int x, int y, float z, uint8_t red, uint8_t green, uint8_t blue,
                    std::string_view bytes)
{
    static_assert(sizeof(Vertex) == 24 && offsetof(Vertex, rgba) == 8 && offsetof(Vertex, x) == 12,
                  "a vertex must have the layout of GL_T2F_C4UB_V3F");
    // Room for every byte at once: one growth per text at most, none once
    // the batch has reached its size in an earlier frame.
    size_t used = vertices.size();
    vertices.resize(used + bytes.size() * 4);
    Vertex* out = vertices.data() + used;
    int pen = x;
    for (char c : bytes) {
        const BitmapFontLists::AtlasGlyph& glyph = font.AtlasGlyphOf(static_cast<unsigned char>(c));
        if (glyph.width != 0) {
            float left = static_cast<float>(pen + glyph.left);
            float bottom = static_cast<float>(y + glyph.bottom);
            float right = static_cast<float>(pen + glyph.left + glyph.width);
            float top = static_cast<float>(y + glyph.bottom + glyph.height);
            *out++ = {glyph.u0, glyph.v0, {red, green, blue, 255}, left, bottom, z};
            *out++ = {glyph.u1, glyph.v0, {red, green, blue, 255}, right, bottom, z};
            *out++ = {glyph.u1, glyph.v1, {red, green, blue, 255}, right, top, z};
            *out++ = {glyph.u0, glyph.v1, {red, green, blue, 255}, left, top, z};
        }
        pen += glyph.advance;
    }
    vertices.resize(static_cast<size_t>(out - vertices.data()));
    return pen;
}

void GlyphQuads::Add(const TextImages::Image& image, int x, int y, float z, uint8_t red, uint8_t green, uint8_t blue)
{
    if (image.width == 0)
        return;
    float left = static_cast<float>(x + image.left);
    float bottom = static_cast<float>(y + image.bottom);
    float right = static_cast<float>(x + image.left + image.width);
    float top = static_cast<float>(y + image.bottom + image.height);
    vertices.push_back({image.u0, image.v0, {red, green, blue, 255}, left, bottom, z});
    vertices.push_back({image.u1, image.v0, {red, green, blue, 255}, right, bottom, z});
    vertices.push_back({image.u1, image.v1, {red, green, blue, 255}, right, top, z});
    vertices.push_back({image.u0, image.v1, {red, green, blue, 255}, left, top, z});
}

void GlyphQuads::Draw(unsigned texture) const
{
    if (vertices.empty())
        return;
    glBindTexture(GL_TEXTURE_2D, texture);
    glInterleavedArrays(GL_T2F_C4UB_V3F, 0, vertices.data());
    // A large batch goes in parts, each flushed, so that a software
    // renderer's threads draw one part while the next is set up; the parts
    // keep the batch's order.
    constexpr size_t kVerticesPerPart = 4 * 4096;
    for (size_t first = 0; first < vertices.size(); first += kVerticesPerPart) {
        size_t count = std::min(vertices.size() - first, kVerticesPerPart);
        glDrawArrays(GL_QUADS, static_cast<GLint>(first), static_cast<GLsizei>(count));
        if (first + count < vertices.size())
            glFlush();
    }
}

namespace {

// The quads of the batch being drawn. Batches are drawn one at a time on the
// user-interface thread, so one vector, as large as the largest batch, serves
// every batch of every display instead of each keeping its own.
GlyphQuads& QuadsBeingDrawn()
{
    static GlyphQuads quads;
    return quads;
}

}  // namespace

std::vector<std::vector<FontTextBatch::Text>>& FontTextBatch::SpareTexts()
{
    static std::vector<std::vector<Text>> spare;
    return spare;
}

void FontTextBatch::Begin(const BitmapFontLists& batchFont, TextImages* textImages)
{
    font = &batchFont;
    images = textImages != nullptr && &textImages->Font() == &batchFont ? textImages : nullptr;
    texts.clear();
}

void FontTextBatch::Add(int x, int y, float z, uint8_t red, uint8_t green, uint8_t blue, std::string_view bytes)
{
    std::vector<std::vector<Text>>& spare = SpareTexts();
    if (texts.capacity() == 0 && !spare.empty()) {
        texts.swap(spare.back());
        spare.pop_back();
    }
    texts.push_back({x, y, z, {red, green, blue}, bytes});
}

void FontTextBatch::GiveBackTexts()
{
    texts.clear();
    SpareTexts().push_back(std::move(texts));
    texts = {};
}

void FontTextBatch::FindBlocks(std::vector<uint32_t>& ends) const
{
    // A block's box (from the leftmost pen to the furthest advance, from the
    // lowest baseline to the highest) stays this small, so that its image
    // is a data block's, not a stretch of the screen, and its key repeats
    // from frame to frame like the texts in it; and it holds at most
    // so many texts, enough for the longest data block.
    constexpr int kBlockWidth = 128;
    constexpr int kBlockHeight = 64;
    constexpr size_t kBlockTexts = 16;
    auto advanceOf = [this](std::string_view bytes) {
        int advance = 0;
        for (char c : bytes)
            advance += font->AtlasGlyphOf(static_cast<unsigned char>(c)).advance;
        return advance;
    };
    ends.clear();
    size_t first = 0;
    int left = 0;
    int right = 0;
    int low = 0;
    int high = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
        const Text& text = texts[i];
        const int textRight = text.x + advanceOf(text.bytes);
        if (i > first) {
            const Text& head = texts[first];
            const int newLeft = std::min(left, text.x);
            const int newRight = std::max(right, textRight);
            const int newLow = std::min(low, text.y);
            const int newHigh = std::max(high, text.y);
            const bool joins = text.z == head.z && text.rgb[0] == head.rgb[0] && text.rgb[1] == head.rgb[1] &&
                               text.rgb[2] == head.rgb[2] && newRight - newLeft <= kBlockWidth &&
                               newHigh - newLow <= kBlockHeight && i - first < kBlockTexts;
            if (joins) {
                left = newLeft;
                right = newRight;
                low = newLow;
                high = newHigh;
                continue;
            }
            ends.push_back(static_cast<uint32_t>(i));
        }
        first = i;
        left = text.x;
        right = textRight;
        low = text.y;
        high = text.y;
    }
    if (!texts.empty())
        ends.push_back(static_cast<uint32_t>(texts.size()));
}

bool FontTextBatch::ImageEveryText(GlyphQuads& quads, Grouping grouping)
{
    static std::vector<uint32_t> ends;
    static std::vector<TextImages::Piece> pieces;
    if (grouping == Grouping::Blocks) {
        FindBlocks(ends);
    } else {
        ends.resize(texts.size());
        for (size_t i = 0; i < texts.size(); ++i)
            ends[i] = static_cast<uint32_t>(i + 1);
    }
    // The texture may grow while the images come, which moves the images
    // made before: the quads are then made again, and once every image
    // exists nothing grows any more.
    for (;;) {
        const unsigned generation = images->Generation();
        quads.Clear();
        size_t first = 0;
        for (uint32_t end : ends) {
            const Text& head = texts[first];
            pieces.clear();
            for (size_t i = first; i < end; ++i)
                pieces.push_back({texts[i].x - head.x, texts[i].y - head.y, texts[i].bytes});
            const size_t begin = first;
            first = end;
            const TextImages::Image* image = images->FindBlock(pieces);
            if (image != nullptr) {
                quads.Add(*image, head.x, head.y, head.z, head.rgb[0], head.rgb[1], head.rgb[2]);
                continue;
            }
            if (end - begin == 1)
                return false;
            // No room for the block: its texts go one by one.
            for (size_t i = begin; i < end; ++i) {
                const Text& text = texts[i];
                image = images->Find(text.bytes);
                if (image == nullptr)
                    return false;
                quads.Add(*image, text.x, text.y, text.z, text.rgb[0], text.rgb[1], text.rgb[2]);
            }
        }
        if (images->Generation() == generation)
            return true;
    }
}

void FontTextBatch::Draw()
{
    if (texts.empty() || font == nullptr)
        return;
    GlyphQuads& quads = QuadsBeingDrawn();
    // Images made for this draw stay until it is done: a texture that fills
    // up starts again empty once, with this draw's texts only; when the
    // blocks do not fit even then, it starts again with the texts one by one.
    bool imagesFit = false;
    if (images != nullptr) {
        Grouping grouping = images->BlocksWanted() ? Grouping::Blocks : Grouping::TextByText;
        imagesFit = ImageEveryText(quads, grouping);
        if (!imagesFit) {
            if (grouping == Grouping::Blocks && images->FilledWithBlocks())
                grouping = Grouping::TextByText;
            images->Clear();
            imagesFit = ImageEveryText(quads, grouping);
        }
        if (!imagesFit && grouping == Grouping::Blocks) {
            images->RestBlocks();
            images->Clear();
            imagesFit = ImageEveryText(quads, Grouping::TextByText);
        }
    }
    if (imagesFit && images->Upload()) {
        quads.Draw(images->Texture());
    } else {
        quads.Clear();
        for (const Text& text : texts)
            quads.Add(*font, text.x, text.y, text.z, text.rgb[0], text.rgb[1], text.rgb[2], text.bytes);
        quads.Draw(font->AtlasTexture());
    }
    GiveBackTexts();
}

GlyphQuadState::GlyphQuadState()
{
    glPushAttrib(GL_ENABLE_BIT | GL_TEXTURE_BIT | GL_COLOR_BUFFER_BIT);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.5f);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

GlyphQuadState::~GlyphQuadState()
{
    glPopClientAttrib();
    glPopAttrib();
}

WindowPixelSpace::WindowPixelSpace()
{
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(viewport[0], viewport[0] + viewport[2], viewport[1], viewport[1] + viewport[3], 0.0, -1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

WindowPixelSpace::~WindowPixelSpace()
{
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}
