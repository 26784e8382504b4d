#pragma once
// Plane geometry on the scope: bearings (north = 360, east = 90), distances in
// degrees of latitude, heading arithmetic. Longitudes are multiplied by the
// longitude scale of the loaded sector wherever distances count.

#include <utility>

// A geographic position: x = longitude, y = latitude, decimal degrees, east
// and north positive.
struct GeoPoint {
    double x = 0.0;
    double y = 0.0;
    bool operator==(const GeoPoint&) const = default;
};

// The process-wide longitude scale of the main scope; 1.0 until a sector file
// is loaded. A scale of 0 is never stored (it would divide by zero).
double LongitudeScale();
void SetLongitudeScale(double scale);

double DegToRad(double degrees);
// Uses the value 3.14159265358979 of pi, as the program always has.
double RadToDeg(double radians);

double BearingBetween(double x1, double y1, double x2, double y2, bool useScale);
double ScaledDistance(double x1, double y1, double x2, double y2, double scale);
// (dx, dy) of a point at that distance and bearing; no longitude scale applied.
std::pair<double, double> OffsetByBearing(double distance, double bearing);
std::pair<double, double> Midpoint(double x1, double y1, double x2, double y2);

// One step into 1..360: below 1 adds 360, above 360 subtracts 360.
double NormalizeHeading(double heading);
double ReciprocalHeading(double heading);
double SignedAngleToHeading(double angle);
double HeadingToSignedAngle(double heading);

double RoundUpToHundreds(double value);
double RoundUpToTens(double value);
