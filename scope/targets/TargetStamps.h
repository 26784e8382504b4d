#pragma once
// Small opaque shapes that many targets draw alike (a ring of thirty
// segments, a smoothed point) cost the software renderer a primitive set-up
// per segment or, for a smoothed point, a trip through its slow
// per-primitive stages. Drawn once into a texture of what it
// lit and how much (its coverage), such a shape goes as one textured quad
// per target: a stamp. The pixels are the same: GL draws a shape moved by
// whole pixels with the same pixels, a stamp is only used for a shape with
// the same vertices about its anchor pixel in the same GL state, its texels
// meet the pixels one to one and the alpha test leaves out what the shape
// did not light. One exception is kept out: a line with a vertex at a
// half, quarter or finer binary fraction of a pixel in both directions sits
// on the rasteriser's ties, which the rounding of the window position
// decides differently at different places, so such a shape is drawn as it
// is.
//
// Making a stamp reads pixels back, which makes the renderer finish all it
// holds while the caller waits, so stamps are kept from paint to paint. A
// texture name means something only in the context that made it (and those
// sharing with it): whoever keeps stamps paints them in that context alone
// (a scope keeps its own, as it keeps its map copy) and releases them there.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

struct TargetShape;
struct TargetVertex;

// Where a stamp's texture lies about its anchor pixel: its lit texels, half
// open, and the texture holding them. Where the context draws point sprites
// (OpenGL 2.0), the same texels also go in a texture of their own,
// spriteSize texels a side (the lit box's longer side, the lit box in its
// lower left corner, its rows top first, as a sprite's texture coordinates
// run): a point of that size whose square starts at the box's lower left
// corner draws the stamp with one vertex.
struct TargetStamp {
    unsigned texture = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    int top = 0;
    unsigned spriteTexture = 0;
    int spriteSize = 0;
};

// The stamps of one GL context. User-interface thread; every call but
// Abandon with the context current.
class TargetStamps {
public:
    // Texels a side of a stamp's texture, with the anchor in the middle.
    static constexpr int kSize = 32;

    TargetStamps();
    // Forgets the textures: the owner releases them first while it can.
    ~TargetStamps();
    TargetStamps(const TargetStamps&) = delete;
    TargetStamps& operator=(const TargetStamps&) = delete;

    // Frees every texture; stamps are made again as shapes need them.
    void Release();
    // Forgets every texture without freeing it, for an owner whose context
    // has gone.
    void Abandon();
    // How many kinds of shape are known (with or without a texture), and
    // how many times a shape was drawn and read back to make a stamp.
    size_t Held() const;
    size_t Captures() const;

    // For the painter: a paint begins, in the GL state it reads now (a
    // stamp is drawn in window pixels, so none is used under another
    // projection).
    void BeginPaint();
    // Whether the shape may go as stamps with blending on or off.
    bool Suits(const TargetShape& shape, bool blending) const;
    // The stamp for the vertices (a whole shape, or one of a shape's
    // points) with its anchor pixel, made at first sight; null where the
    // shape does not suit one. A stamp found stays valid for the paint.
    const TargetStamp* Find(const TargetShape& shape, std::span<const TargetVertex> v, bool blending, int& anchorX,
                            int& anchorY);

private:
    struct Table;
    std::unique_ptr<Table> table;
};
