#pragma once
// A copy of a scope's map as a frame drew it: the colours of the viewport in
// a texture, the depths in memory. While nothing the map is drawn from has
// changed (view, layers, background, the GL state the layers draw in), the
// frame puts the copy back with one quad and one pixel transfer instead of
// drawing every layer again; on a software renderer that is the
// difference between a map of a hundred thousand lines and a copy of one
// screen. The copy holds exactly the pixels and depths the layers drew, so
// what the frame draws over the map afterwards looks and hides as before.
//
// A frame that draws the map offers it; the copy is taken only when the
// frame before drew the map under the same key, so that a view that keeps
// moving (a drag, a spot camera) pays for no copies. User-interface thread,
// the scope's GL context current for every call except Abandon.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

struct PixelRect;

// The depths of a view, kept small: a map's layers lie at a few depths, so
// each pixel keeps the index of its depth in a table of at most 256 (a
// quarter or half of the values); a view of more depths keeps the values
// themselves. Values are 2 or 4 bytes each, as the depth buffer reads back.
class PackedDepths {
public:
    // Where packed depths are laid out, and whose they are (so that the same
    // depths laid out last time are not laid out again).
    struct Scratch {
        std::vector<unsigned char> bytes;
        uint64_t holds = 0;
    };

    void Pack(const unsigned char* values, size_t count, size_t valueSize);
    // The values as packed: the kept values themselves, or laid out in the
    // scratch buffer, which is resized to hold them.
    const unsigned char* Unpack(Scratch& scratch) const;
    // The nearest and the farthest of the depths as window depths (0 near,
    // 1 far); both 1 when there are none.
    double Nearest() const { return nearest; }
    double Farthest() const { return farthest; }
    // The bytes the packed depths hold.
    size_t Bytes() const { return table.size() * sizeof(uint32_t) + indices.size() + values.size(); }
    void Clear();

private:
    template <typename Value>
    void PackValues(const unsigned char* from, size_t count);
    // Finds the nearest and farthest of the values packed from `from`.
    template <typename Value>
    void FindRange(const unsigned char* from, size_t count);
    template <typename Value>
    void LayOut(unsigned char* out) const;

    // Tells one packing from every other, for the scratch.
    uint64_t serial = 0;
    size_t size = 0;
    double nearest = 1.0;
    double farthest = 1.0;
    std::vector<uint32_t> table;  // the depths' bits
    std::vector<uint8_t> indices;
    std::vector<unsigned char> values;
};

// Everything a map frame depends on, as GL and the scope have it just before
// the layers are drawn: compared whole, any difference draws the map anew.
struct MapImageKey {
    std::array<float, 16> modelview{};
    std::array<float, 16> projection{};
    std::array<int, 4> viewport{};
    std::array<float, 5> clear{};     // colour and depth
    std::array<float, 20> state{};    // the switches and values the layers draw with
    std::array<unsigned, 12> fonts{}; // the display's font lists and glyph textures
    uint64_t content = 0;             // the scope's count of layer builds
    uint32_t layers = 0;              // which layers the frame draws, one bit each
    uint32_t order = 0;               // which way the frame calls them (2D or 3D)

    bool operator==(const MapImageKey&) const = default;
};

// How far a copy's pixels move to the right and up in a view moved by whole
// window pixels.
struct MapShift {
    int x = 0;
    int y = 0;
};

// When a frame under `to` differs from one under `from` only by a move of
// the 2D view by whole window pixels (none at all included), less than the
// viewport: how far.
std::optional<MapShift> WholePixelShift(const MapImageKey& from, const MapImageKey& to);

// Reads the GL part of the key and adds the scope's part.
MapImageKey CurrentMapImageKey(uint64_t content, uint32_t layers, uint32_t order,
                               const std::array<unsigned, 12>& fonts);

class MapImage {
public:
    MapImage() = default;
    // Frees the texture; Release or Abandon should have run (the context).
    ~MapImage() = default;
    MapImage(const MapImage&) = delete;
    MapImage& operator=(const MapImage&) = delete;

    // Puts the copy back when it was taken under this key, with the current
    // colour and depth test as the map left them, and returns true; false
    // when there is no such copy (the caller draws the map and offers it).
    // `drawnAfter`, where the caller knows it, is the window depth at or in
    // front of which everything the frame draws over the map lies. When it
    // lies in front of every depth of the copy and of the cleared buffer,
    // what follows passes every depth test against the map as it passes
    // against the cleared buffer, so the copy's depths are not put back: on
    // a software renderer that transfer costs as much as the colours.
    // Given `only`, the colours go back in those rectangles of the viewport
    // alone (a frame that shows nothing else); the depths, where they
    // matter, go back whole.
    bool Restore(const MapImageKey& key, std::optional<double> drawnAfter = std::nullopt,
                 std::span<const PixelRect> only = {});
    // When the key differs from the copy's only by a move of the 2D view by
    // whole window pixels, less than the viewport, and the view did not stand
    // still since the last frame: how far the pixels move.
    std::optional<MapShift> ShiftTo(const MapImageKey& key) const;
    // Puts the copy back moved by the shift, with the GL state left as it
    // was: the caller draws the uncovered strips and then calls Moved. The
    // depths as Restore puts them, and always before a move far enough for
    // Moved to copy the frame.
    void RestoreMoved(const MapImageKey& key, MapShift shift, std::optional<double> drawnAfter = std::nullopt);
    // After the map was drawn under the key: takes the copy when the frame
    // before drew it under the same key; keeps the copy taken under this
    // key.
    void Offer(const MapImageKey& key);
    // After a moved copy and its strips were drawn under the key: takes a
    // new copy when the view moved far from the copy's, for the next step
    // of the move to start from.
    void Moved(const MapImageKey& key, MapShift shift);
    // The next frame draws the map in full unless its view moved by whole
    // pixels, which the key vouches for.
    void Forget();
    // Frees the texture and the copy (the context current).
    void Release();
    // Forgets the texture of a context that is already gone.
    void Abandon();

private:
    // How many pixels a view moves from its copy before it takes a new one.
    static constexpr int kFarMove = 32;

    bool Take(const MapImageKey& key);
    void Put(const MapImageKey& key, MapShift shift, std::optional<double> drawnAfter,
             std::span<const PixelRect> only);
    // Whether putting the copy's depths back can change what the frame
    // draws after the map, everything of which lies at or in front of the
    // window depth `drawnAfter` where given.
    bool DepthsMatter(const MapImageKey& key, std::optional<double> drawnAfter) const;

    MapImageKey lastDrawn;
    bool drewLast = false;
    MapImageKey taken;
    bool hasCopy = false;
    bool stillValid = false;  // Restore may put the copy back as it stands
    unsigned texture = 0;
    int textureWidth = 0;
    int textureHeight = 0;
    // The depths of the viewport, in the type that holds the depth buffer's
    // values exactly: 16-bit buffers as unsigned shorts, deeper ones as
    // floats. They are laid out for each restore in storage that every copy
    // shares.
    unsigned depthType = 0;  // GL_UNSIGNED_SHORT or GL_FLOAT
    PackedDepths depths;
    // What the map's layers leave behind for the rest of the frame.
    std::array<float, 4> colourAfter{};
    bool depthTestAfter = false;
};
