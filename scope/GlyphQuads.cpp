#include "scope/GlyphQuads.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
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

namespace {

// The pixel at which glBitmap starts a bitmap from a raster coordinate: the
// coordinate truncated after a small epsilon, as Mesa does it (and SGI's
// OpenGL before it).
int PenPixel(float raster)
{
    return static_cast<int>(std::floor(raster + 0.0001f));
}

}  // namespace

std::optional<RasterPen> PlaceRasterPen(double x, double y, double z)
{
    glRasterPos3d(x, y, z);
    GLint valid = 0;
    glGetIntegerv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
    if (valid == 0)
        return std::nullopt;
    GLfloat raster[4];
    glGetFloatv(GL_CURRENT_RASTER_POSITION, raster);
    return RasterPen{PenPixel(raster[0]), PenPixel(raster[1]), raster[2]};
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
    texts.push_back({x, y, z, {red, green, blue}, bytes, 0});
}

void FontTextBatch::GiveBackTexts()
{
    texts.clear();
    SpareTexts().push_back(std::move(texts));
    texts = {};
}

void FontTextBatch::MeasureTexts()
{
    for (Text& text : texts) {
        int advance = 0;
        for (char c : text.bytes)
            advance += font->AtlasGlyphOf(static_cast<unsigned char>(c)).advance;
        text.right = text.x + advance;
    }
}

void FontTextBatch::FindBlocks(std::vector<uint32_t>& ends, BlockColours colours) const
{
    // A block's box (from the leftmost pen to the furthest advance, from the
    // lowest baseline to the highest) stays this small, so that its image
    // is a data block's, not a stretch of the screen, and its key repeats
    // from frame to frame like the texts in it; and it holds at most
    // so many texts, enough for the longest data block.
    constexpr int kBlockWidth = 128;
    constexpr int kBlockHeight = 64;
    constexpr size_t kBlockTexts = 16;
    ends.clear();
    size_t first = 0;
    int left = 0;
    int right = 0;
    int low = 0;
    int high = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
        const Text& text = texts[i];
        if (i > first) {
            const Text& head = texts[first];
            const int newLeft = std::min(left, text.x);
            const int newRight = std::max(right, text.right);
            const int newLow = std::min(low, text.y);
            const int newHigh = std::max(high, text.y);
            const bool colourJoins = colours == BlockColours::Several || (text.rgb[0] == head.rgb[0] &&
                                                                          text.rgb[1] == head.rgb[1] &&
                                                                          text.rgb[2] == head.rgb[2]);
            const bool joins = text.z == head.z && colourJoins && newRight - newLeft <= kBlockWidth &&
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
        right = text.right;
        low = text.y;
        high = text.y;
    }
    if (!texts.empty())
        ends.push_back(static_cast<uint32_t>(texts.size()));
}

FontTextBatch::Grouping FontTextBatch::ChooseGrouping(std::vector<uint32_t>& ends) const
{
    using Sheet = TextImages::Sheet;
    const bool blocks = images->BlocksWanted(Sheet::Alpha);
    if (images->BlocksWanted(Sheet::Colour)) {
        FindBlocks(ends, BlockColours::Several);
        const size_t severalColours = ends.size();
        FindBlocks(ends, BlockColours::One);
        // The colour sheet costs four times the memory of the alpha one:
        // it is worth it when it spares at least one quad in eight.
        if (severalColours * 8 <= ends.size() * 7) {
            FindBlocks(ends, BlockColours::Several);
            return Grouping::ColourBlocks;
        }
        if (blocks)
            return Grouping::Blocks;
    } else if (blocks) {
        FindBlocks(ends, BlockColours::One);
        return Grouping::Blocks;
    }
    return Grouping::TextByText;
}

bool FontTextBatch::ImageEveryText(GlyphQuads& quads, Grouping grouping, std::vector<uint32_t>& ends)
{
    static std::vector<TextImages::Piece> pieces;
    if (grouping == Grouping::TextByText) {
        ends.resize(texts.size());
        for (size_t i = 0; i < texts.size(); ++i)
            ends[i] = static_cast<uint32_t>(i + 1);
    }
    const TextImages::Sheet sheet = SheetOf(grouping);
    // The texture may grow while the images come, which moves the images
    // made before: the quads are then made again, and once every image
    // exists nothing grows any more.
    for (;;) {
        const unsigned generation = images->Generation(sheet);
        quads.Clear();
        size_t first = 0;
        for (uint32_t end : ends) {
            const Text& head = texts[first];
            pieces.clear();
            bool severalColours = false;
            for (size_t i = first; i < end; ++i) {
                const Text& text = texts[i];
                pieces.push_back(
                    {text.x - head.x, text.y - head.y, text.bytes, {text.rgb[0], text.rgb[1], text.rgb[2]}});
                severalColours |= pieces.back().rgb != pieces.front().rgb;
            }
            const size_t begin = first;
            first = end;
            const TextImages::Image* image = images->FindBlock(pieces, sheet);
            if (image != nullptr) {
                // A block of several colours has them in its image.
                if (severalColours)
                    quads.Add(*image, head.x, head.y, head.z, 255, 255, 255);
                else
                    quads.Add(*image, head.x, head.y, head.z, head.rgb[0], head.rgb[1], head.rgb[2]);
                continue;
            }
            // A draw from the colour sheet goes from there only when every
            // block has room, else with blocks of one colour.
            if (end - begin == 1 || grouping == Grouping::ColourBlocks)
                return false;
            // No room for the block: its texts go one by one.
            for (size_t i = begin; i < end; ++i) {
                const Text& text = texts[i];
                image = images->Find(text.bytes, sheet);
                if (image == nullptr)
                    return false;
                quads.Add(*image, text.x, text.y, text.z, text.rgb[0], text.rgb[1], text.rgb[2]);
            }
        }
        if (images->Generation(sheet) == generation)
            return true;
    }
}

FontTextBatch::Grouping FontTextBatch::Lower(Grouping grouping) const
{
    if (grouping == Grouping::ColourBlocks && images->BlocksWanted(TextImages::Sheet::Alpha))
        return Grouping::Blocks;
    return Grouping::TextByText;
}

TextImages::Sheet FontTextBatch::SheetOf(Grouping grouping)
{
    return grouping == Grouping::ColourBlocks ? TextImages::Sheet::Colour : TextImages::Sheet::Alpha;
}

bool FontTextBatch::ImageTheTexts(GlyphQuads& quads, Grouping& grouping)
{
    static std::vector<uint32_t> ends;
    images->CountDraw();
    grouping = ChooseGrouping(ends);
    // Images made for this draw stay until it is done: a sheet that fills
    // up starts again empty once, with this draw's texts only; when the
    // blocks do not fit even then, the draw goes on with the next grouping
    // (colour blocks, blocks of one colour, texts one by one).
    bool cleared[2] = {false, false};
    for (;;) {
        if (ImageEveryText(quads, grouping, ends))
            return true;
        const TextImages::Sheet sheet = SheetOf(grouping);
        bool& sheetCleared = cleared[static_cast<size_t>(sheet)];
        if (!sheetCleared) {
            if (grouping != Grouping::TextByText && images->FilledWithBlocks(sheet))
                grouping = Lower(grouping);
            images->Clear(sheet);
            sheetCleared = true;
        } else {
            if (grouping == Grouping::TextByText)
                return false;
            images->RestBlocks(sheet);
            grouping = Lower(grouping);
            if (SheetOf(grouping) == sheet)
                images->Clear(sheet);
        }
        if (grouping == Grouping::Blocks && SheetOf(grouping) != sheet)
            FindBlocks(ends, BlockColours::One);
    }
}

void FontTextBatch::Draw()
{
    if (texts.empty() || font == nullptr)
        return;
    GlyphQuads& quads = QuadsBeingDrawn();
    bool imagesFit = false;
    Grouping grouping = Grouping::TextByText;
    if (images != nullptr) {
        MeasureTexts();
        imagesFit = ImageTheTexts(quads, grouping);
    }
    if (imagesFit && images->Upload(SheetOf(grouping))) {
        quads.Draw(images->Texture(SheetOf(grouping)));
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
