#include "scope/targets/TargetPixelMemo.h"

#include <bit>

WindowPoint TargetPixelMemo::ToPixel(const ScopeView& view, double longitudeScale, uint64_t viewKey, GeoPoint scene)
{
    if (viewKey != key) {
        key = viewKey;
        count = 0;
        next = 0;
        hint = 0;
    }
    const uint64_t x = std::bit_cast<uint64_t>(scene.x);
    const uint64_t y = std::bit_cast<uint64_t>(scene.y);
    // A frame asks for the points in the order the frame before did: the
    // search starts after the last point found.
    for (int n = 0, i = hint; n < count; ++n, i = i + 1 < count ? i + 1 : 0) {
        if (entries[i].x == x && entries[i].y == y) {
            hint = i + 1 < count ? i + 1 : 0;
            return entries[i].pixel;
        }
    }
    const WindowPoint pixel = view.WorldToWindow(scene, longitudeScale);
    if (count < kEntries) {
        entries[count++] = {x, y, pixel};
    } else {
        entries[next] = {x, y, pixel};
        next = (next + 1) % kEntries;
    }
    return pixel;
}
