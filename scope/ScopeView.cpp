/*
 * Converts between window pixels and scene coordinates for the 2D view, and limits its zoom. The
 * viewport, centre and zoom must be set before ComputeBounds, whose results the transforms read;
 * after a change to any of them the bounds are stale until it runs again. Each transform turns the
 * view by taking bearing and distance from the centre, changing the bearing by the magnetic
 * variation and converting back to an offset. PanCentre only returns the new centre, so its caller
 * has to store it.
 */
#include "scope/ScopeView.h"

#include <algorithm>
#include <cmath>

namespace {

// The longitude scale where it divides: the process-wide value never holds 0,
// but a caller's copy might.
double Divisor(double value)
{
    return value == 0.0 || !std::isfinite(value) ? 1.0 : value;
}

}  // namespace

double ClampScopeZoom(double zoom, int viewportWidth)
{
    double farthest = viewportWidth > 0 ? 16000.0 / viewportWidth : 16000.0;
    // Comparisons with a value that is not a number are false, so it needs its own test or it
    // would get past the lower limit. At a width of 1000 the far limit is 16, so a zoom of 20
    // becomes 16.
    if (std::isnan(zoom) || zoom < kClosestZoom)
        return kClosestZoom;
    return std::min(zoom, farthest);
}

double ZoomInStep(double zoom, bool ctrlStep)
{
    return std::max(zoom * (ctrlStep ? 0.7 : 0.9), kClosestZoom);
}

double ZoomOutStep(double zoom, bool ctrlStep, int viewportWidth)
{
    double farthest = viewportWidth > 0 ? 16000.0 / viewportWidth : 16000.0;
    // At a width of 1000, a step out from 15 would give 16.5 and is held at 16.
    return std::min(zoom * (ctrlStep ? 1.3 : 1.1), farthest);
}

void ScopeView::SetViewport(int width, int height)
{
    viewportWidth = std::max(0, width);
    viewportHeight = std::max(1, height);
}

// Zoom is in nautical miles per pixel, and 60 of them make a degree: 0.6 gives 0.01 degrees per
// pixel, so 1000 pixels reach 5 degrees to either side of the centre.
void ScopeView::ComputeBounds()
{
    // A stored zoom of 0 would give a view of no extent, which the mouse
    // transforms divide by.
    double degreesPerPixel = ClampScopeZoom(zoom, 0) / 60.0;
    double halfWidth = viewportWidth * 0.5 * degreesPerPixel;
    double halfHeight = viewportHeight * 0.5 * degreesPerPixel;
    viewLeft = centre.x - halfWidth;
    viewRight = centre.x + halfWidth;
    viewBottom = centre.y - halfHeight;
    viewTop = centre.y + halfHeight;
    extentWidth = viewRight - viewLeft;
    extentHeight = viewTop - viewBottom;
}

GeoPoint ScopeView::WindowToScene(int x, int y, int clientWidth, int clientHeight, double longitudeScale) const
{
    int w = std::max(1, clientWidth);
    int h = std::max(1, clientHeight);
    double u = static_cast<float>(static_cast<double>(x) / w) * extentWidth + viewLeft;
    // Window y counts down and scene y up, hence h - y.
    double v = static_cast<float>(static_cast<double>(h - y) / h) * extentHeight + viewBottom;
    // The variation is subtracted here and added in WorldToWindow; the two signs must stay
    // opposite for a click to land on what is drawn there.
    double bearing = NormalizeHeading(BearingBetween(centre.x, centre.y, u, v, false) - magneticVariation);
    // The pixel is still in the view's scaled space, so the distance uses a scale of 1; the
    // longitude is unscaled only after the turn.
    double distance = ScaledDistance(centre.x, centre.y, u, v, 1.0);
    auto [ox, oy] = OffsetByBearing(distance, bearing);
    return {centre.x + ox / Divisor(longitudeScale), centre.y + oy};
}

WindowPoint ScopeView::WorldToWindow(GeoPoint scene, double longitudeScale) const
{
    double u = (scene.x - centre.x) * longitudeScale + centre.x;
    double v = scene.y;
    double bearing = NormalizeHeading(BearingBetween(centre.x, centre.y, u, v, false) + magneticVariation);
    double distance = ScaledDistance(centre.x, centre.y, u, v, 1.0);
    auto [ox, oy] = OffsetByBearing(distance, bearing);
    // The extents are 0 until ComputeBounds has run for a viewport with some width, and the pixel
    // is then (0, 0).
    if (extentWidth == 0.0 || extentHeight == 0.0)
        return {};
    return {static_cast<int>((ox + centre.x - viewLeft) / extentWidth * viewportWidth),
            static_cast<int>((oy + centre.y - viewBottom) / extentHeight * viewportHeight)};
}

WindowPoint ScopeView::WorldToWindowTopDown(GeoPoint scene, double longitudeScale) const
{
    WindowPoint p = WorldToWindow(scene, longitudeScale);
    return {p.x, viewportHeight - p.y};
}

GeoPoint ScopeView::PanCentre(int dx, int dy, int clientWidth, int clientHeight, double longitudeScale) const
{
    int w = std::max(1, clientWidth);
    int h = std::max(1, clientHeight);
    double px = centre.x - extentWidth / w * dx;
    double py = centre.y - extentHeight / h * dy;
    // The offset is mirrored in y, and oy is subtracted below to undo that. Adding the variation
    // to a mirrored bearing therefore turns the drag back by it. Without variation, 10 pixels down
    // at 0.01 degrees each move the centre up by 0.1, so the scene follows the mouse.
    double bearing = NormalizeHeading(BearingBetween(centre.x, centre.y, px, py, false) + magneticVariation);
    double distance = ScaledDistance(centre.x, centre.y, px, py, 1.0);
    auto [ox, oy] = OffsetByBearing(distance, bearing);
    GeoPoint moved{centre.x + ox / Divisor(longitudeScale), centre.y - oy};
    moved.x = std::clamp(moved.x, -360.0, 360.0);
    moved.y = std::clamp(moved.y, -180.0, 180.0);
    return moved;
}
