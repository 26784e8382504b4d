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

// The menu and the button bar of the main display: from its top to the
// scope's first free row.
SnapRect BarOf(const FreePlaceRequest& request)
{
    const SnapRect& main = request.mainDisplay;
    return SnapRect::FromBounds(main[0], main[1], main[2], std::clamp(request.scopeTop, main[1], main[3]));
}

// The radio history and the command line: from under the scope's last free
// row to the display's bottom.
SnapRect FootOf(const FreePlaceRequest& request)
{
    const SnapRect& main = request.mainDisplay;
    const int scopeTop = std::clamp(request.scopeTop, main[1], main[3]);
    return SnapRect::FromBounds(main[0], std::clamp(request.scopeBottom, scopeTop, main[3]), main[2], main[3]);
}

long long TakenCover(const FreePlaceRequest& request, const SnapRect& rect)
{
    long long covered = 0;
    for (const SnapRect& other : request.taken)
        covered += OverlapArea(rect, other);
    return covered;
}

// The order of preference among spots that cover alike: beside the main
// display before over it, then its side of the display, then the column
// outwards from the display, then the nearest to the display's top (the
// rows above and below: from the display outwards, then from the left); last
// the spots over the scope, from its right edge inwards and from the top
// down.
std::tuple<int, int, int> Preference(const SnapRect& spot, const SnapRect& main)
{
    if (Overlaps(spot, main))
        return {4, -spot[2], spot[1]};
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

PlaceCoverage PlaceCover(const FreePlaceRequest& request, const SnapRect& rect)
{
    const long long outside = static_cast<long long>(rect.width()) * rect.height() - OverlapArea(rect, request.workArea);
    // The display's bars by the rows reached into them: how much of the
    // buttons and lines the user loses, wherever along them the window lies.
    auto rows = [&rect](const SnapRect& bar) -> long long {
        return Overlaps(rect, bar) ? std::min(rect[3], bar[3]) - std::max(rect[1], bar[1]) : 0;
    };
    return {outside, rows(BarOf(request)), rows(FootOf(request)), TakenCover(request, rect)};
}

namespace {

// The best spot inside the work area for a window of that outer size
// (FindFreePlace); none where the work area is too small for it.
std::optional<SnapRect> BestSpot(const FreePlaceRequest& request, int w, int h)
{
    const SnapRect& main = request.mainDisplay;
    const SnapRect& area = request.workArea;

    // Spots lie against an edge of the display, of its scope, of a taken
    // window or of the work area.
    std::vector<int> xs = {main[2], main[0] - w, main[0], main[2] - w, area[0], area[2] - w};
    std::vector<int> ys = {main[1], main[3], main[1] - h, BarOf(request)[3], FootOf(request)[1] - h, main[3] - h,
                           area[1], area[3] - h};
    for (const SnapRect& other : request.taken) {
        xs.insert(xs.end(), {other[2], other[0] - w, other[0]});
        ys.insert(ys.end(), {other[3], other[1] - h, other[1]});
    }

    using Key = std::tuple<PlaceCoverage, int, int, int>;
    std::optional<SnapRect> best;
    Key bestKey;
    for (int x : xs) {
        for (int y : ys) {
            const SnapRect spot = At(x, y, w, h);
            if (!Inside(spot, area))
                continue;
            const auto [side, outwards, along] = Preference(spot, main);
            const Key key{PlaceCover(request, spot), side, outwards, along};
            if (!best || key < bestKey) {
                best = spot;
                bestKey = key;
            }
        }
    }
    return best;
}

}  // namespace

SnapRect FindFreePlace(const FreePlaceRequest& request)
{
    const int w = request.width;
    const int h = request.height;
    std::optional<SnapRect> best = BestSpot(request, w, h);
    // With the room below where that costs the window itself nothing: the
    // room never pushes it over the menu, the bars or another window.
    if (best && request.roomBelow > 0) {
        if (std::optional<SnapRect> roomy = BestSpot(request, w, h + request.roomBelow)) {
            const SnapRect window = At((*roomy)[0], (*roomy)[1], w, h);
            if (PlaceCover(request, window) <= PlaceCover(request, *best))
                best = window;
        }
    }
    if (best)
        return *best;

    // Larger than the work area: at the scope's right edge under the
    // button bar, as far onto the work area as it goes.
    const SnapRect& main = request.mainDisplay;
    const SnapRect& area = request.workArea;
    return At(Clamp(main[2] - w, w, area[0], area[2]), Clamp(BarOf(request)[3], h, area[1], area[3]), w, h);
}
