#include "scope/GeographySimplify.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace {

constexpr uint32_t kNone = UINT32_MAX;

uint64_t Mixed(uint64_t value)
{
    // The finaliser of splitmix64: every bit of the input reaches the low bits.
    value ^= value >> 30;
    value *= 0xBF58476D1CE4E5B9ull;
    value ^= value >> 27;
    value *= 0x94D049BB133111EBull;
    return value ^ (value >> 31);
}

uint64_t HashOf(const GeoPoint& point)
{
    return Mixed(std::bit_cast<uint64_t>(point.x) ^ Mixed(std::bit_cast<uint64_t>(point.y)));
}

bool SamePoint(const GeoPoint& a, const GeoPoint& b)
{
    return std::bit_cast<uint64_t>(a.x) == std::bit_cast<uint64_t>(b.x) &&
           std::bit_cast<uint64_t>(a.y) == std::bit_cast<uint64_t>(b.y);
}

// The ends of the segments (segment × 2 + which end) grouped by their point:
// an open-addressed table holds one slot per point, and each slot a list of
// the ends not yet taken, linked through next. Maps a node per point; this
// builds hundreds of thousands of them without an allocation each.
class EndsByPoint {
public:
    explicit EndsByPoint(std::span<const GeoSegment> segments)
        : segments(segments), mask(std::bit_ceil(segments.size() * 4 + 2) - 1), points(mask + 1, kNone),
          heads(mask + 1, kNone), next(segments.size() * 2, kNone)
    {
        for (uint32_t end = 0; end < next.size(); ++end) {
            size_t slot = SlotOf(PointOf(end));
            points[slot] = end;
            next[end] = heads[slot];
            heads[slot] = end;
        }
    }

    // An end at the point not taken yet, taken now; kNone when there is none.
    uint32_t Take(const GeoPoint& point)
    {
        uint32_t& head = heads[SlotOf(point)];
        uint32_t end = head;
        if (end != kNone)
            head = next[end];
        return end;
    }

    const GeoPoint& PointOf(uint32_t end) const
    {
        return end % 2 == 0 ? segments[end / 2].first : segments[end / 2].second;
    }

private:
    // The slot of the point, or the empty slot where it would go.
    size_t SlotOf(const GeoPoint& point) const
    {
        size_t slot = HashOf(point) & mask;
        while (points[slot] != kNone && !SamePoint(PointOf(points[slot]), point))
            slot = (slot + 1) & mask;
        return slot;
    }

    std::span<const GeoSegment> segments;
    size_t mask;
    std::vector<uint32_t> points;  // an end at the slot's point, kNone for an empty slot
    std::vector<uint32_t> heads;   // the first end of the slot's list not taken yet
    std::vector<uint32_t> next;
};

// The square of the distance from p to the segment from a to b (to a when
// they coincide), x multiplied by xScale; squares, as DP compares millions.
double SquaredDistanceToSegment(const GeoPoint& p, const GeoPoint& a, const GeoPoint& b, double xScale)
{
    double dx = (b.x - a.x) * xScale;
    double dy = b.y - a.y;
    double px = (p.x - a.x) * xScale;
    double py = p.y - a.y;
    double length2 = dx * dx + dy * dy;
    double t = length2 > 0.0 ? std::clamp((px * dx + py * dy) / length2, 0.0, 1.0) : 0.0;
    double ex = px - t * dx;
    double ey = py - t * dy;
    return ex * ex + ey * ey;
}

// Marks the points Douglas-Peucker keeps between first and last (both kept
// by the caller); a stack instead of recursion, as chains run long.
void MarkKept(std::span<const GeoPoint> points, size_t first, size_t last, double tolerance, double xScale,
              std::vector<bool>& kept)
{
    const double tolerance2 = tolerance * tolerance;
    std::vector<std::pair<size_t, size_t>> spans{{first, last}};
    while (!spans.empty()) {
        auto [from, to] = spans.back();
        spans.pop_back();
        double farthest = -1.0;
        size_t at = from;
        for (size_t i = from + 1; i < to; ++i) {
            double distance2 = SquaredDistanceToSegment(points[i], points[from], points[to], xScale);
            if (distance2 > farthest) {
                farthest = distance2;
                at = i;
            }
        }
        if (farthest <= tolerance2)
            continue;
        kept[at] = true;
        spans.push_back({from, at});
        spans.push_back({at, to});
    }
}

std::vector<GeoPoint> KeptPoints(std::span<const GeoPoint> points, const std::vector<bool>& kept)
{
    std::vector<GeoPoint> result;
    for (size_t i = 0; i < points.size(); ++i) {
        if (kept[i])
            result.push_back(points[i]);
    }
    return result;
}

}  // namespace

std::vector<std::vector<GeoPoint>> JoinSegments(std::span<const GeoSegment> segments)
{
    EndsByPoint ends(segments);
    std::vector<bool> used(segments.size(), false);
    // The far end of an unused segment that ends at the point, marking it used.
    auto takeFrom = [&](const GeoPoint& point, GeoPoint& next) {
        for (uint32_t end = ends.Take(point); end != kNone; end = ends.Take(point)) {
            if (used[end / 2])
                continue;
            used[end / 2] = true;
            next = ends.PointOf(end ^ 1u);
            return true;
        }
        return false;
    };
    std::vector<std::vector<GeoPoint>> chains;
    std::vector<GeoPoint> backwards;
    for (size_t i = 0; i < segments.size(); ++i) {
        if (used[i])
            continue;
        used[i] = true;
        std::vector<GeoPoint> chain{segments[i].first, segments[i].second};
        GeoPoint next;
        while (takeFrom(chain.back(), next))
            chain.push_back(next);
        backwards.clear();
        GeoPoint head = chain.front();
        while (takeFrom(head, next)) {
            backwards.push_back(next);
            head = next;
        }
        if (!backwards.empty())
            chain.insert(chain.begin(), backwards.rbegin(), backwards.rend());
        chains.push_back(std::move(chain));
    }
    return chains;
}

std::vector<GeoPoint> SimplifyPolyline(std::span<const GeoPoint> points, double tolerance, double xScale)
{
    if (points.size() <= 2)
        return {points.begin(), points.end()};
    std::vector<bool> kept(points.size(), false);
    kept.front() = true;
    kept.back() = true;
    MarkKept(points, 0, points.size() - 1, tolerance, xScale, kept);
    return KeptPoints(points, kept);
}

std::vector<GeoPoint> SimplifyRing(std::span<const GeoPoint> ring, double tolerance, double xScale)
{
    if (ring.size() <= 3)
        return {ring.begin(), ring.end()};
    // The ring closed again, so that the edge back to the first point counts.
    std::vector<GeoPoint> closed(ring.begin(), ring.end());
    closed.push_back(ring.front());
    size_t farthest = 0;
    double distance = -1.0;
    for (size_t i = 1; i < ring.size(); ++i) {
        double dx = (ring[i].x - ring.front().x) * xScale;
        double dy = ring[i].y - ring.front().y;
        double d = dx * dx + dy * dy;
        if (d > distance) {
            distance = d;
            farthest = i;
        }
    }
    std::vector<bool> kept(closed.size(), false);
    kept.front() = true;
    kept[farthest] = true;
    MarkKept(closed, 0, farthest, tolerance, xScale, kept);
    MarkKept(closed, farthest, closed.size() - 1, tolerance, xScale, kept);
    kept.back() = false;
    return KeptPoints(closed, kept);
}
