/*
 * Computes bearings, distances and heading conversions on plain x/y values; the atomic longitude
 * scale is the only shared state. BearingBetween reads that scale itself on request, while
 * ScaledDistance takes one as an argument.
 */
#include "util/Geometry.h"

#include <atomic>
#include <cmath>

namespace {
std::atomic<double> g_longitudeScale{1.0};
}

double LongitudeScale()
{
    return g_longitudeScale.load(std::memory_order_relaxed);
}

void SetLongitudeScale(double scale)
{
    // NaN and infinity fall back to 1.0 just as zero does, since one such scale would spoil every
    // bearing computed with it.
    g_longitudeScale.store(scale == 0.0 || !std::isfinite(scale) ? 1.0 : scale, std::memory_order_relaxed);
}

double DegToRad(double degrees)
{
    return degrees * 0.017453292519943278;
}

double RadToDeg(double radians)
{
    return radians * 180.0 / 3.14159265358979;
}

double BearingBetween(double x1, double y1, double x2, double y2, bool useScale)
{
    double dx = x2 - x1;
    if (useScale)
        dx *= LongitudeScale();
    double dy = y2 - y1;
    // Two identical points end here too and give 90.
    if (dy == 0.0)
        return dx < 0.0 ? 270.0 : 90.0;
    if (dx == 0.0)
        return dy < 0.0 ? 180.0 : 360.0;
    double angle = RadToDeg(std::atan(dy / dx));
    // The arctangent cannot tell opposite directions apart, so western ones get half a turn: dx =
    // -1, dy = 1 gives -45, then 135, and the bearing 315.
    if (dx < 0.0 && (dy < 0.0 || angle < 0.0))
        angle += 180.0;
    return NormalizeHeading(360.0 - angle + 90.0);
}

double ScaledDistance(double x1, double y1, double x2, double y2, double scale)
{
    double dx = std::fabs(x2 - x1) * scale;
    double dy = y2 - y1;
    return std::sqrt(dx * dx + dy * dy);
}

std::pair<double, double> OffsetByBearing(double distance, double bearing)
{
    // Turns a clockwise bearing from north into a counterclockwise angle from east: 360 becomes
    // 90, which gives (0, distance).
    double b = 360.0 - bearing + 90.0;
    if (b >= 360.0)
        b -= 360.0;
    double r = DegToRad(b);
    return {std::cos(r) * distance, std::sin(r) * distance};
}

std::pair<double, double> Midpoint(double x1, double y1, double x2, double y2)
{
    return {(x1 + x2) * 0.5, (y1 + y2) * 0.5};
}

double NormalizeHeading(double heading)
{
    if (heading < 1.0)
        return heading + 360.0;
    if (heading > 360.0)
        return heading - 360.0;
    return heading;
}

double ReciprocalHeading(double heading)
{
    return NormalizeHeading(heading + 180.0);
}

double SignedAngleToHeading(double angle)
{
    // Negative angles run clockwise from north: -90 gives heading 90, and 90 gives 270. Zero reads
    // as 360.
    if (angle == 0.0)
        return 360.0;
    if (angle < 0.0)
        return -angle;
    return 360.0 - angle;
}

double HeadingToSignedAngle(double heading)
{
    // Headings up to 180 turn negative: 90 gives -90, 270 gives 90, and 360 gives 0.
    if (heading <= 180.0)
        return -heading;
    return 360.0 - heading;
}

double RoundUpToHundreds(double value)
{
    // Zero and negative values also give 100.
    if (value < 100.0)
        return 100.0;
    return std::ceil(value / 100.0) * 100.0;
}

double RoundUpToTens(double value)
{
    // Unlike the hundreds, this can return 0: 0.9 gives 0, 1 gives 10, 11 gives 20.
    if (value < 1.0)
        return 0.0;
    if (value < 10.0)
        return 10.0;
    return std::ceil(value / 10.0) * 10.0;
}
