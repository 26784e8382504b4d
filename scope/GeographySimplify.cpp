#include "scope/GeographySimplify.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace {

struct PointKey {
    uint64_t x = 0;
    uint64_t y = 0;
    bool operator==(const PointKey&) const = default;
};

struct PointKeyHash {
    size_t operator()(const PointKey& key) const { return std::hash<uint64_t>()(key.x * 0x9E3779B97F4A7C15ull ^ key.y); }
};

PointKey KeyOf(const GeoPoint& point)
{
    return {std::bit_cast<uint64_t>(point.x), std::bit_cast<uint64_t>(point.y)};
}

// The distance from p to the segment from a to b (to a when they coincide),
// x multiplied by xScale.
double DistanceToSegment(const GeoPoint& p, const GeoPoint& a, const GeoPoint& b, double xScale)
{
    double dx = (b.x - a.x) * xScale;
    double dy = b.y - a.y;
    double px = (p.x - a.x) * xScale;
    double py = p.y - a.y;
    double length2 = dx * dx + dy * dy;
    double t = length2 > 0.0 ? std::clamp((px * dx + py * dy) / length2, 0.0, 1.0) : 0.0;
    return std::hypot(px - t * dx, py - t * dy);
}

// Marks the points Douglas-Peucker keeps between first and last (both kept
// by the caller); a stack instead of recursion, as chains run long.
void MarkKept(std::span<const GeoPoint> points, size_t first, size_t last, double tolerance, double xScale,
              std::vector<bool>& kept)
{
    std::vector<std::pair<size_t, size_t>> spans{{first, last}};
    while (!spans.empty()) {
        auto [from, to] = spans.back();
        spans.pop_back();
        double farthest = -1.0;
        size_t at = from;
        for (size_t i = from + 1; i < to; ++i) {
            double distance = DistanceToSegment(points[i], points[from], points[to], xScale);
            if (distance > farthest) {
                farthest = distance;
                at = i;
            }
        }
        if (farthest <= tolerance)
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
    // Each end point to the segments that end there (index × 2 + which end).
    std::unordered_map<PointKey, std::vector<uint32_t>, PointKeyHash> ends;
    ends.reserve(segments.size() * 2);
    for (size_t i = 0; i < segments.size(); ++i) {
        ends[KeyOf(segments[i].first)].push_back(static_cast<uint32_t>(i * 2));
        ends[KeyOf(segments[i].second)].push_back(static_cast<uint32_t>(i * 2 + 1));
    }
    std::vector<bool> used(segments.size(), false);
    // The far end of an unused segment that ends at the point, marking it used.
    auto takeFrom = [&](const GeoPoint& point, GeoPoint& next) {
        std::vector<uint32_t>& here = ends[KeyOf(point)];
        while (!here.empty()) {
            uint32_t end = here.back();
            here.pop_back();
            size_t segment = end / 2;
            if (used[segment])
                continue;
            used[segment] = true;
            next = (end % 2 == 0) ? segments[segment].second : segments[segment].first;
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
        double d = std::hypot((ring[i].x - ring.front().x) * xScale, ring[i].y - ring.front().y);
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
