#include "tools/FreePlace.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <tuple>

namespace {

// Windows that only touch do not overlap.
bool Overlaps(const SnapRect& a, const SnapRect& b)
{
    return a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3];
}

long long OverlapArea(const SnapRect& a, const SnapRect& b)
{
    if (!Overlaps(a, b))
        return 0;
    const long long width = std::min(a[2], b[2]) - std::max(a[0], b[0]);
    const long long height = std::min(a[3], b[3]) - std::max(a[1], b[1]);
    return width * height;
}

bool Inside(const SnapRect& rect, const SnapRect& area)
{
    return rect[0] >= area[0] && rect[1] >= area[1] && rect[2] <= area[2] && rect[3] <= area[3];
}

SnapRect At(int x, int y, int width, int height)
{
    return SnapRect::FromBounds(x, y, x + width, y + height);
}

// The order of preference of a free spot: its side of the main display, then
// the column outwards from the display, then the nearest to the display's
// top (the rows above and below: from the display outwards, then from the
// left).
std::tuple<int, int, int> Preference(const SnapRect& spot, const SnapRect& main)
{
    if (spot[0] >= main[2])
        return {0, spot[0], std::abs(spot[1] - main[1])};
    if (spot[2] <= main[0])
        return {1, -spot[2], std::abs(spot[1] - main[1])};
    if (spot[1] >= main[3])
        return {2, spot[1], spot[0]};
    return {3, -spot[3], spot[0]};
}

// Within [low, high - size], or at low when the size does not fit.
int Clamp(int value, int size, int low, int high)
{
    return std::max(low, std::min(value, high - size));
}

}  // namespace

SnapRect FindFreePlace(const FreePlaceRequest& request)
{
    const int w = request.width;
    const int h = request.height;
    const SnapRect& main = request.mainDisplay;
    const SnapRect& area = request.workArea;

    // Free spots lie against an edge of the display, of a taken window or of
    // the work area.
    std::vector<int> xs = {main[2], main[0] - w, main[0], area[0], area[2] - w};
    std::vector<int> ys = {main[1], main[3], main[1] - h, area[1], area[3] - h};
    for (const SnapRect& other : request.taken) {
        xs.insert(xs.end(), {other[2], other[0] - w, other[0]});
        ys.insert(ys.end(), {other[3], other[1] - h, other[1]});
    }

    // A spot beside the display that covers the least of the other windows
    // (none at best), then the preferred one.
    std::optional<SnapRect> best;
    std::tuple<long long, int, int, int> bestKey;
    for (int x : xs) {
        for (int y : ys) {
            const SnapRect spot = At(x, y, w, h);
            if (!Inside(spot, area) || Overlaps(spot, main))
                continue;
            long long covered = 0;
            for (const SnapRect& other : request.taken)
                covered += OverlapArea(spot, other);
            const auto [side, outwards, along] = Preference(spot, main);
            const std::tuple<long long, int, int, int> key{covered, side, outwards, along};
            if (!best || key < bestKey) {
                best = spot;
                bestKey = key;
            }
        }
    }
    if (best)
        return *best;

    // Over the scope, clear of the menu and the button bar.
    const int x = Clamp(main[2] - w, w, area[0], area[2]);
    int y = Clamp(request.scopeTop, h, area[1], area[3]);
    constexpr int kCascadeStep = 24;
    for (bool moved = true; moved;) {
        moved = false;
        for (const SnapRect& other : request.taken) {
            if (other[0] == x && other[1] == y && y + kCascadeStep + h <= area[3]) {
                y += kCascadeStep;
                moved = true;
            }
        }
    }
    return At(x, y, w, h);
}
