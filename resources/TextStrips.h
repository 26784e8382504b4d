#pragma once
// Whole texts of one bitmap font composed once into a texture of their own,
// for drawers that draw the same texts frame after frame (the data blocks of
// the targets): such a text then goes as one textured quad instead of a quad
// per glyph, which a software renderer draws several times faster. The
// texture holds the texts in slots of fixed widths; the texts that the
// latest frames did not draw make room for new ones. The font's GL context
// must be current for Upload and the destructor.

#include <array>
#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TextStripCache {
public:
    // Where a glyph's lit pixels lie in the font's atlas (texels, rows
    // upwards) and the box they fill from the pen and the baseline.
    struct Glyph {
        int atlasX = 0;
        int atlasY = 0;
        int left = 0;
        int bottom = 0;
        int width = 0;
        int height = 0;
        int advance = 0;
    };
    // A composed text: where it lies in the texture, and the box its lit
    // pixels fill from the pen and the baseline of its first character.
    struct Strip {
        float u0 = 0.0f;
        float v0 = 0.0f;
        float u1 = 0.0f;
        float v1 = 0.0f;
        int left = 0;
        int bottom = 0;
        int width = 0;
        int height = 0;
    };

    // The atlas's alpha texels (0 or 255, row 0 at the bottom) and the glyph
    // of each byte; `side` is the side of the square texture, a power of two.
    TextStripCache(std::vector<uint8_t> atlas, int atlasWidth, const std::array<Glyph, 256>& glyphs, int side = 2048);
    ~TextStripCache();
    TextStripCache(const TextStripCache&) = delete;
    TextStripCache& operator=(const TextStripCache&) = delete;
    // Forgets the texture without deleting it, for a context that is gone.
    void Abandon() { texture = 0; }

    // A new batch of texts: the strips of earlier batches may make room.
    void BeginBatch() { ++batch; }
    // The strip of a text of glyph bytes, composed when it is new; nothing
    // when no glyph of it is lit, when it is wider than the widest slot, or
    // when every slot it could take holds a text of this batch.
    std::optional<Strip> Find(std::string_view bytes);
    // Sends what Find composed to the texture and returns the texture (0 when
    // it cannot be made); the strips of the batch then draw from it.
    unsigned Upload();

    int Side() const { return side; }

private:
    struct Slot {
        int x = 0;
        int y = 0;
    };
    struct Entry {
        Strip strip;
        int sizeClass = 0;
        Slot slot;
        uint64_t batch = 0;
        std::list<std::string>::iterator use;  // in the class's order of use
    };
    struct SizeClass {
        int width = 0;
        std::vector<Slot> free;
        std::list<std::string> byUse;  // least recently used first
    };

    bool TakeSlot(int sizeClass, Slot& slot);
    void Compose(std::string_view bytes, const Strip& box, Slot slot, int slotWidth);

    std::vector<uint8_t> atlas;
    int atlasWidth = 0;
    std::array<Glyph, 256> glyphs{};
    int side = 0;
    int rowHeight = 0;   // the tallest text a slot holds
    int rowsUsed = 0;
    std::vector<SizeClass> classes;
    std::unordered_map<std::string, Entry> entries;
    std::vector<uint8_t> texels;  // the texture's copy, row 0 at the bottom
    int dirtyLow = 0;             // rows [dirtyLow, dirtyHigh) not yet sent
    int dirtyHigh = 0;
    unsigned texture = 0;
    bool made = false;
    uint64_t batch = 1;
};
