/*
 * Keeps composed texts in a CPU copy of a texture and sends only changed rows to GL. Find returns
 * a known text's strip at once; for a new one it measures the lit box, has TakeSlot provide a
 * place in the narrowest fitting width class, and has Compose paint the glyphs there. A drawer
 * calls BeginBatch, then Find for its texts, then Upload, and only then draws. The batch number
 * ties these steps together: a slot used in the current batch is not given to another text.
 */
#include "resources/TextStrips.h"

#include <algorithm>

#include <GL/gl.h>

namespace {

// Slot widths in texels; a text wider than the last is drawn glyph by glyph.
constexpr int kSlotWidths[] = {32, 64, 128, 256, 512};

}  // namespace

TextStripCache::TextStripCache(std::vector<uint8_t> atlas, int atlasWidth, const std::array<Glyph, 256>& glyphs,
                               int side)
    : atlas(std::move(atlas)), atlasWidth(atlasWidth), glyphs(glyphs), side(side)
{
    // All slots share one height, from the lowest glyph bottom to the highest top. With bottoms
    // down to -2 and tops up to 9 it is 11. Starting both at 0 keeps the baseline within that
    // span.
    int lowestBottom = 0;
    int highestTop = 0;
    for (const Glyph& glyph : glyphs) {
        if (glyph.width == 0)
            continue;
        lowestBottom = std::min(lowestBottom, glyph.bottom);
        highestTop = std::max(highestTop, glyph.bottom + glyph.height);
    }
    rowHeight = std::max(1, highestTop - lowestBottom);
    // Widths are added in ascending order, which Find relies on to get the narrowest fit. A width
    // beyond the side is left out, so a new row yields at least one slot.
    for (int width : kSlotWidths) {
        if (width <= side)
            classes.push_back(SizeClass{width, {}, {}});
    }
    texels.assign(static_cast<size_t>(side) * static_cast<size_t>(side), 0);
}

TextStripCache::~TextStripCache()
{
    if (texture != 0)
        glDeleteTextures(1, &texture);
}

bool TextStripCache::TakeSlot(int sizeClass, Slot& slot)
{
    // Tries a free slot first, then a new row, then the oldest text of this class. A row stays
    // with the class that opened it. With side 2048 and row height 11 there is room for 186 rows,
    // each holding 64 slots of width 32.
    SizeClass& wanted = classes[static_cast<size_t>(sizeClass)];
    if (wanted.free.empty() && (rowsUsed + 1) * rowHeight <= side) {
        // A new row of slots of this width, left to right.
        int y = rowsUsed++ * rowHeight;
        for (int x = side - wanted.width; x >= 0; x -= wanted.width)
            wanted.free.push_back({x, y});
    }
    if (!wanted.free.empty()) {
        slot = wanted.free.back();
        wanted.free.pop_back();
        return true;
    }
    // The text of this width used longest ago gives up its slot, unless the
    // batch still draws it.
    if (wanted.byUse.empty())
        return false;
    // Find moves a text to the end of the list at each use, so if the front one belongs to this
    // batch, all the others do too and looking further is pointless.
    auto oldest = entries.find(wanted.byUse.front());
    if (oldest == entries.end() || oldest->second.batch == batch)
        return false;
    // The evicted text's strip now points at texels that will show another text, so strips must be
    // fetched again through Find in each batch.
    slot = oldest->second.slot;
    wanted.byUse.pop_front();
    entries.erase(oldest);
    return true;
}

void TextStripCache::Compose(std::string_view bytes, const Strip& box, Slot slot, int slotWidth)
{
    // The slot may still hold an evicted text, so its full width is cleared, not just the new box.
    for (int row = 0; row < rowHeight; ++row)
        std::fill_n(texels.begin() + (slot.y + row) * side + slot.x, slotWidth, 0);
    int pen = 0;
    for (unsigned char byte : bytes) {
        const Glyph& glyph = glyphs[byte];
        for (int row = 0; row < glyph.height; ++row) {
            const uint8_t* from = atlas.data() + (glyph.atlasY + row) * atlasWidth + glyph.atlasX;
            // Subtracting the box's left and bottom puts the outermost lit pixels on the slot's
            // edge, even when a glyph reaches left of the pen or below the baseline.
            uint8_t* to = texels.data() + (slot.y + glyph.bottom - box.bottom + row) * side + slot.x + pen + glyph.left -
                          box.left;
            // Neighbouring glyph boxes may overlap; taking the maximum keeps a dark texel of one
            // from erasing a lit texel of the other.
            for (int x = 0; x < glyph.width; ++x)
                to[x] = std::max(to[x], from[x]);
        }
        pen += glyph.advance;
    }
    // Equal bounds mean nothing is pending. Otherwise the range grows to span both: slots at rows
    // 0 and 22 of height 11 give [0, 33), including the rows between.
    if (dirtyLow == dirtyHigh) {
        dirtyLow = slot.y;
        dirtyHigh = slot.y + rowHeight;
    } else {
        dirtyLow = std::min(dirtyLow, slot.y);
        dirtyHigh = std::max(dirtyHigh, slot.y + rowHeight);
    }
}

std::optional<TextStripCache::Strip> TextStripCache::Find(std::string_view bytes)
{
    std::string key(bytes);
    auto found = entries.find(key);
    if (found != entries.end()) {
        Entry& entry = found->second;
        entry.batch = batch;
        std::list<std::string>& byUse = classes[static_cast<size_t>(entry.sizeClass)].byUse;
        // Splicing relinks the node without copying it, so the iterator kept in the entry stays
        // valid.
        byUse.splice(byUse.end(), byUse, entry.use);
        return entry.strip;
    }

    // The box of the lit pixels of all glyphs, from the first pen position.
    Strip box;
    // Only lit glyphs widen the box; blank ones just move the pen. Two glyphs with left 1, width 5
    // and advance 7 span 1 to 13, so the box is 12 wide and goes into a 32 slot.
    bool lit = false;
    int right = 0;
    int top = 0;
    int pen = 0;
    for (unsigned char byte : bytes) {
        const Glyph& glyph = glyphs[byte];
        if (glyph.width > 0) {
            int glyphLeft = pen + glyph.left;
            if (!lit) {
                box.left = glyphLeft;
                right = glyphLeft + glyph.width;
                box.bottom = glyph.bottom;
                top = glyph.bottom + glyph.height;
                lit = true;
            } else {
                box.left = std::min(box.left, glyphLeft);
                right = std::max(right, glyphLeft + glyph.width);
                box.bottom = std::min(box.bottom, glyph.bottom);
                top = std::max(top, glyph.bottom + glyph.height);
            }
        }
        pen += glyph.advance;
    }
    if (!lit)
        return std::nullopt;
    box.width = right - box.left;
    box.height = top - box.bottom;
    auto sizeClass = std::find_if(classes.begin(), classes.end(), [&](const SizeClass& c) { return c.width >= box.width; });
    if (sizeClass == classes.end() || box.height > rowHeight)
        return std::nullopt;
    int classIndex = static_cast<int>(sizeClass - classes.begin());
    Slot slot;
    // On failure nothing is recorded, so the same text can be tried again in a later batch.
    if (!TakeSlot(classIndex, slot))
        return std::nullopt;
    Compose(bytes, box, slot, sizeClass->width);
    const float scale = 1.0f / static_cast<float>(side);
    box.u0 = static_cast<float>(slot.x) * scale;
    box.v0 = static_cast<float>(slot.y) * scale;
    box.u1 = static_cast<float>(slot.x + box.width) * scale;
    box.v1 = static_cast<float>(slot.y + box.height) * scale;
    std::list<std::string>& byUse = classes[static_cast<size_t>(classIndex)].byUse;
    // The list needs its copy of the key before the next line moves the key into the map.
    auto use = byUse.insert(byUse.end(), key);
    entries.emplace(std::move(key), Entry{box, classIndex, slot, batch, use});
    return box;
}

unsigned TextStripCache::Upload()
{
    if (!made) {
        // Set before the attempt, so a failure is not retried. After Abandon, too, no new texture
        // is made and Upload returns 0.
        made = true;
        GLuint name = 0;
        glGenTextures(1, &name);
        if (name == 0)
            return 0;
        texture = name;
        // The caller's texture binding and unpack settings are saved here and restored below.
        // Alignment 1 matches the texels, which are single bytes without row padding.
        glPushAttrib(GL_TEXTURE_BIT);
        glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, side, side, 0, GL_ALPHA, GL_UNSIGNED_BYTE, texels.data());
        glPopClientAttrib();
        glPopAttrib();
        // The whole copy has just been sent, so the partial update below has nothing left to do.
        dirtyLow = dirtyHigh = 0;
    }
    if (texture != 0 && dirtyHigh > dirtyLow) {
        glPushAttrib(GL_TEXTURE_BIT);
        glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, dirtyLow, side, dirtyHigh - dirtyLow, GL_ALPHA, GL_UNSIGNED_BYTE,
                        texels.data() + static_cast<size_t>(dirtyLow) * static_cast<size_t>(side));
        glPopClientAttrib();
        glPopAttrib();
    }
    dirtyLow = dirtyHigh = 0;
    return texture;
}
