#include <algorithm>
#include <cmath>
#include <map>
#include <ostream>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "scope/GeographySimplify.h"

void PrintTo(const GeoPoint& point, std::ostream* out)
{
    *out << "(" << point.x << ", " << point.y << ")";
}

namespace {

double DistanceToSegment(GeoPoint p, GeoPoint a, GeoPoint b)
{
    double dx = b.x - a.x;
    double dy = b.y - a.y;
    double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// The distance from the point to the nearest segment of the polyline.
double DistanceToPolyline(GeoPoint p, std::span<const GeoPoint> line)
{
    double nearest = INFINITY;
    for (size_t i = 0; i + 1 < line.size(); ++i)
        nearest = std::min(nearest, DistanceToSegment(p, line[i], line[i + 1]));
    return nearest;
}

// Every point of the original lies within the tolerance of what was kept.
void ExpectWithin(std::span<const GeoPoint> original, std::span<const GeoPoint> kept, double tolerance)
{
    for (const GeoPoint& p : original)
        EXPECT_LE(DistanceToPolyline(p, kept), tolerance + 1e-12) << p.x << " " << p.y;
}

// Each row a polyline, the tolerance and the points Douglas-Peucker keeps.
TEST(GeographySimplifyTest, PolylineKeepsItsEndsAndEveryPointBeyondTheTolerance)
{
    struct Row {
        const char* note;
        std::vector<GeoPoint> points;
        double tolerance;
        std::vector<GeoPoint> kept;
        double xScale = 1.0;
    } rows[] = {
        {"a single segment", {{0, 0}, {1, 0}}, 0.1, {{0, 0}, {1, 0}}},
        {"points on the line go", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, 0.1, {{0, 0}, {3, 0}}},
        {"a wiggle within the tolerance goes", {{0, 0}, {1, 0.05}, {2, -0.05}, {3, 0}}, 0.1, {{0, 0}, {3, 0}}},
        {"a corner beyond it stays", {{0, 0}, {1, 0.45}, {2, 1}, {3, 0}}, 0.1, {{0, 0}, {2, 1}, {3, 0}}},
        {"a point exactly at the tolerance goes", {{0, 0}, {1, 0.1}, {2, 0}}, 0.1, {{0, 0}, {2, 0}}},
        // Measured to the segment, not to its line: a spike back past the
        // start is far from the segment although near its line.
        {"a spike back along the line stays", {{0, 0}, {-1, 0}, {1, 0}}, 0.1, {{0, 0}, {-1, 0}, {1, 0}}},
        {"a bend sideways beyond the tolerance stays", {{0, 0}, {0.15, 1}, {0, 2}}, 0.1, {{0, 0}, {0.15, 1}, {0, 2}}},
        {"the same bend, x counted half, goes", {{0, 0}, {0.15, 1}, {0, 2}}, 0.1, {{0, 0}, {0, 2}}, 0.5},
        {"a closed chain keeps its far side", {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, 0.1,
         {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        EXPECT_EQ(SimplifyPolyline(row.points, row.tolerance, row.xScale), row.kept);
    }
}

// A long wavy line of small steps loses most of its points and stays within
// the tolerance of every one.
TEST(GeographySimplifyTest, WavyLineThinsWithinTheTolerance)
{
    std::vector<GeoPoint> wave;
    for (int i = 0; i <= 2000; ++i)
        wave.push_back({i * 0.001, 0.05 * std::sin(i * 0.01)});
    for (double tolerance : {0.0005, 0.002, 0.01}) {
        SCOPED_TRACE(tolerance);
        std::vector<GeoPoint> kept = SimplifyPolyline(wave, tolerance);
        EXPECT_LT(kept.size(), wave.size() / 10);
        EXPECT_EQ(kept.front(), wave.front());
        EXPECT_EQ(kept.back(), wave.back());
        ExpectWithin(wave, kept, tolerance);
    }
}

// A circle of many points keeps a polygon within the tolerance, its edge
// back to the first point included; a ring smaller than the tolerance keeps
// its first and farthest points only, and three points stay as they are.
TEST(GeographySimplifyTest, RingThinsAroundItsWholeOutline)
{
    std::vector<GeoPoint> circle;
    for (int i = 0; i < 360; ++i)
        circle.push_back({std::cos(i * M_PI / 180), std::sin(i * M_PI / 180)});
    std::vector<GeoPoint> kept = SimplifyRing(circle, 0.01);
    EXPECT_LT(kept.size(), 40u);
    EXPECT_GT(kept.size(), 10u);
    EXPECT_EQ(kept.front(), circle.front());
    std::vector<GeoPoint> closed = kept;
    closed.push_back(kept.front());
    ExpectWithin(circle, closed, 0.01);

    const std::vector<GeoPoint> tiny = {{0, 0}, {0.001, 0}, {0.002, 0.001}, {0, 0.001}};
    EXPECT_EQ(SimplifyRing(tiny, 0.01), (std::vector<GeoPoint>{{0, 0}, {0.002, 0.001}}));
    const std::vector<GeoPoint> triangle = {{0, 0}, {0.001, 0}, {0, 0.001}};
    EXPECT_EQ(SimplifyRing(triangle, 0.01), triangle);
}

// Segments meeting end to end become one chain, walked backwards where a
// segment points the other way; a chain ends where nothing continues it,
// and every segment lands in exactly one chain.
TEST(GeographySimplifyTest, SegmentsJoinWhereTheirEndsMeet)
{
    const std::vector<GeoSegment> segments = {
        {{1, 0}, {2, 0}},   // the middle of the first chain
        {{5, 5}, {6, 5}},   // alone
        {{3, 0}, {2, 0}},   // continues the first, backwards
        {{0, 0}, {1, 0}},   // comes before the first
        {{2, 0}, {2, 1}},   // a branch from (2, 0)
        {{6, 5.000001}, {7, 5}},  // does not quite meet the lone one
    };
    std::vector<std::vector<GeoPoint>> chains = JoinSegments(segments);
    ASSERT_EQ(chains.size(), 4u);
    // The first chain holds (0,0)-(1,0)-(2,0) and one of the two ways on from (2, 0).
    EXPECT_EQ(chains[0][0], (GeoPoint{0, 0}));
    EXPECT_EQ(chains[0][1], (GeoPoint{1, 0}));
    EXPECT_EQ(chains[0][2], (GeoPoint{2, 0}));
    EXPECT_EQ(chains[0].size(), 4u);
    EXPECT_EQ(chains[1], (std::vector<GeoPoint>{{5, 5}, {6, 5}}));
    EXPECT_EQ(chains[3], (std::vector<GeoPoint>{{6, 5.000001}, {7, 5}}));
    // The segments of all chains are the input's, each once, in either direction.
    std::map<std::pair<std::pair<double, double>, std::pair<double, double>>, int> seen;
    auto key = [](GeoPoint a, GeoPoint b) {
        std::pair<double, double> p{a.x, a.y};
        std::pair<double, double> q{b.x, b.y};
        return std::make_pair(std::min(p, q), std::max(p, q));
    };
    for (const auto& chain : chains) {
        for (size_t i = 0; i + 1 < chain.size(); ++i)
            ++seen[key(chain[i], chain[i + 1])];
    }
    ASSERT_EQ(seen.size(), segments.size());
    for (const GeoSegment& segment : segments)
        EXPECT_EQ(seen[key(segment.first, segment.second)], 1);
}

}  // namespace
