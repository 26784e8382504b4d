#pragma once
// The pixels of one target's scene points as earlier frames converted them.
// ScopeView::WorldToWindow is the costly step of laying a target out (an arc
// tangent, a square root, a sine and a cosine per point), and its pixel
// depends on nothing but the point, the view and the longitude scale. A
// target's position, trail and vector ends move only with its reports, so
// while the view stands still a frame finds them here instead.
//
// The memo holds pixels of one view key only: the target manager hands out a
// new key for every walk whose view or scale differ from the walk before, and
// a memo asked under another key forgets all it holds. Points are matched bit
// for bit, so a pixel found is the one the conversion would give.

#include <array>
#include <cstdint>

#include "scope/ScopeView.h"
#include "util/Geometry.h"

class TargetPixelMemo {
public:
    // view.WorldToWindow(scene, longitudeScale); viewKey names the view and
    // the scale (one key, one view and scale).
    WindowPoint ToPixel(const ScopeView& view, double longitudeScale, uint64_t viewKey, GeoPoint scene);

private:
    // A target asks for its position, at most ten trail points and its
    // vector's ends; a longer run of vector ticks replaces the oldest.
    static constexpr int kEntries = 16;
    struct Entry {
        uint64_t x = 0;  // the scene point's bits
        uint64_t y = 0;
        WindowPoint pixel;
    };
    // The key first: it is read first, and the first entries share its
    // cache line (the memos of a frame's targets do not fit in the cache).
    uint64_t key = 0;  // 0: none yet
    int count = 0;
    int next = 0;      // the entry replaced when all are in use
    int hint = 0;      // the entry after the last one found
    std::array<Entry, kEntries> entries{};
};
