/*
 * Limits a zoom to between 0.00001 and 16000 divided by the viewport width, so 16 at 1000 pixels.
 */
#include "display/DisplaySettings.h"

#include <algorithm>
#include <cmath>

double ClampZoom(double zoom, int viewportWidth)
{
    constexpr double kClosest = 0.00001;
    double farthest = viewportWidth > 0 ? 16000.0 / viewportWidth : 16000.0;
    // Positive infinity gives the far limit; NaN, negative values and negative infinity give the
    // near one.
    if (!std::isfinite(zoom) || zoom < kClosest)
        return std::isinf(zoom) && zoom > 0 ? farthest : kClosest;
    return std::min(zoom, farthest);
}
