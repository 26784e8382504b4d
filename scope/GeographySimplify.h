#pragma once
// Plane simplification for the coarse versions of the map that wide views
// draw: line segments joined into chains where they share end points, and
// chains and closed outlines thinned by Douglas-Peucker to a tolerance in
// scene units. Nothing here calls GL.

#include <span>
#include <utility>
#include <vector>

#include "util/Geometry.h"

using GeoSegment = std::pair<GeoPoint, GeoPoint>;

// The segments joined into chains, each a run of points where every segment
// starts at the end of the one before (a segment may be walked backwards).
// Every segment lands in exactly one chain; chains come in the order of
// their first segment. End points join only when they are exactly equal.
std::vector<std::vector<GeoPoint>> JoinSegments(std::span<const GeoSegment> segments);

// The points of the polyline that Douglas-Peucker keeps: the first and the
// last always, and each point that lies farther than the tolerance from the
// simplified line. Every point dropped lies within the tolerance of it.
// Distances are measured with x multiplied by xScale, as a view that draws
// longitudes narrower than latitudes measures them.
std::vector<GeoPoint> SimplifyPolyline(std::span<const GeoPoint> points, double tolerance, double xScale = 1.0);

// The same for a closed outline (the last point joins the first, and is not
// repeated); the point farthest from the first is kept as well, so that a
// ring never folds onto one segment while it is wider than the tolerance.
std::vector<GeoPoint> SimplifyRing(std::span<const GeoPoint> ring, double tolerance, double xScale = 1.0);
