#include "scope/targets/TargetPixelMemo.h"

#include <bit>

WindowPoint TargetPixelMemo::ToPixel(const ScopeView& view, double longitudeScale, uint64_t viewKey, GeoPoint scene)
{
    if (viewKey != key) {
        key = viewKey;
        count = 0;
        next = 0;
    }
    const uint64_t x = std::bit_cast<uint64_t>(scene.x);
    const uint64_t y = std::bit_cast<uint64_t>(scene.y);
    for (int i = 0; i < count; ++i) {
        if (entries[i].x == x && entries[i].y == y)
            return entries[i].pixel;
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
