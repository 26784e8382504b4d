/*
 * Computes where a moved or resized rectangle lands near other rectangles. SnapRectangle walks the
 * edges that changed and asks SnapEdge about each other rectangle in turn, feeding every snap into
 * the next test. Nothing is stored between calls.
 */
#include "tools/WindowSnap.h"

#include <algorithm>
#include <cstdlib>

namespace {

int Opposite(int e)
{
    return (e + 2) % 4;
}

int Next(int e)
{
    return (e + 1) % 4;
}

int Previous(int e)
{
    // Adding 3 instead of subtracting 1 keeps the result in range: edge 0 gives 3, while -1 % 4
    // would be -1.
    return (e + 3) % 4;
}

bool Within(int value, int low, int high)
{
    return value >= low && value <= high;
}

}  // namespace

std::optional<int> SnapEdge(const SnapRect& proposed, int e, const SnapRect& other)
{
    const int o = Opposite(e);
    const int n = Next(e);
    const int p = Previous(e);

    // Which neighbour is the lower one depends on e: for the right edge n is bottom and p is top,
    // for the left edge the reverse.
    const int spanLow = std::min(proposed[n], proposed[p]);
    const int spanHigh = std::max(proposed[n], proposed[p]);
    const int otherLow = std::min(other[n], other[p]);
    const int otherHigh = std::max(other[n], other[p]);
    if (std::abs(proposed[e] - other[o]) <= kSnapDistance &&
        (Within(spanLow, otherLow, otherHigh) || Within(spanHigh, otherLow, otherHigh)))
        return other[o];

    const bool endToEnd =
        std::abs(proposed[n] - other[p]) <= kSnapDistance || std::abs(proposed[p] - other[n]) <= kSnapDistance;
    if (std::abs(proposed[e] - other[e]) <= kSnapDistance && endToEnd)
        return other[e];
    return std::nullopt;
}

SnapRect SnapRectangle(const SnapRect& current, SnapRect proposed, const std::vector<SnapRect>& others)
{
    for (int e = 0; e < 4; ++e) {
        if (proposed[e] == current[e])
            continue;
        const int o = Opposite(e);
        for (const SnapRect& other : others) {
            std::optional<int> value = SnapEdge(proposed, e, other);
            if (!value)
                continue;
            const int old = proposed[e];
            proposed[e] = *value;
            // Moving left 100, right 300 to 112 and 312 beside an edge at 105 snaps left by -7,
            // and right follows to 305, keeping the width of 200.
            if (proposed[o] != current[o])
                proposed[o] += *value - old;
        }
    }
    return proposed;
}
