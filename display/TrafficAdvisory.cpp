/*
 * Builds two texts from positions, tracks and speeds. For the advisory, FindAdvisoryAircraft first
 * copies what is needed out of the traffic database, and ComposeTrafficAdvisory then works on two
 * such copies alone, turning the relative bearing into a clock position and the track into a
 * compass name. The readout instead looks up its own points and aircraft and reports an unknown
 * point as its text. Nothing is kept between calls.
 */
#include "display/TrafficAdvisory.h"

#include <cmath>
#include <cstdio>

#include "model/FlightPlan.h"
#include "model/ModelSettings.h"
#include "model/PYMAircraft.h"
#include "model/PYMAircraftDB.h"
#include "util/Format.h"
#include "util/Text.h"

namespace {

// The advisory's buffer held 256 characters, the readout's 255, both with the terminator.
constexpr size_t kAdvisoryLength = 255;
constexpr size_t kReadoutLength = 254;
// Both below this ground speed in knots: both are on the ground.
constexpr int kTaxiSpeed = 50;

// The text is cut twice: snprintf stops at 1023 characters, then the result is shortened to
// maxLength. The arguments go to a C variadic function, so strings must be passed as c_str() and
// each type must match its format specifier.
template <typename... Args>
std::string Format(size_t maxLength, const char* format, Args... args)
{
    char buffer[1024];
    std::snprintf(buffer, sizeof buffer, format, args...);
    std::string text(buffer);
    if (text.size() > maxLength)
        text.resize(maxLength);
    return text;
}

}  // namespace

std::optional<AdvisoryAircraft> FindAdvisoryAircraft(const PYMAircraftDB& traffic, const std::string& callsign,
                                                     GeoPoint sceneOrigin)
{
    const PYMAircraft* aircraft = traffic.FindAircraft(callsign);
    if (aircraft == nullptr)
        return std::nullopt;
    AdvisoryAircraft result;
    result.callsign = callsign;
    result.position = aircraft->GetPosition(sceneOrigin.x, sceneOrigin.y);
    result.track = aircraft->GetTrack();
    result.groundSpeed = aircraft->GetGroundSpeed();
    result.altitude = aircraft->GetAltitude();
    result.transponderMode = aircraft->GetTransponderMode();
    result.squawkIsVfr = SettingIsVfrCode(traffic.GetReportedSquawk(callsign));
    result.typeCode = traffic.GetFlightPlan(callsign).typeCode;
    return result;
}

std::string ClockPositionText(double r)
{
    static const char* const kHours[] = {"one",  "two",   "three", "four",  "five",  "six",
                                         "seven", "eight", "nine",  "ten",   "eleven"};
    // Taking both ends of the circle out here leaves 15 to below 345, which keeps the index below
    // within 0 to 10. For example, 100 gives (100 - 15) / 30 = 2, "three o'clock".
    if (r < 15.0 || r >= 345.0)
        return "twelve o'clock";
    // 15 to below 45 is one o'clock, and so on in 30-degree steps.
    const int hour = static_cast<int>((r - 15.0) / 30.0);
    return std::string(kHours[hour]) + " o'clock";
}

std::string DirectionOfFlightText(double m)
{
    static const char* const kDirections[] = {"north",  "northeast", "east",  "southeast",
                                              "south", "southwest", "west", "northwest"};
    // Tracks can arrive outside 0 to 360 (a variation added, a track of 400
    // from the network); they name the direction they point in.
    m = std::fmod(m, 360.0);
    // fmod keeps the sign: -30 stays -30 and becomes 330 here, northwest.
    if (m < 0.0)
        m += 360.0;
    // An infinite or NaN track comes out of fmod as NaN, which must not reach the cast to int; it
    // is named as north.
    if (!std::isfinite(m))
        m = 0.0;
    // Half a sector is added so that each name is centred on its direction: 30 gives 52.5 / 45 =
    // 1, northeast. From 337.5 up the quotient is 8, which the remainder turns back into 0, north.
    const int sector = static_cast<int>((m + 22.5) / 45.0) % 8;
    return std::string(kDirections[sector]) + " bound";
}

std::string ComposeTrafficAdvisory(const AdvisoryAircraft& selected, const AdvisoryAircraft& traffic,
                                   double magneticVariation, double longitudeScale, int transitionLevel)
{
    const GeoPoint a = selected.position;
    const GeoPoint t = traffic.position;
    const double selectedTrack = selected.track + magneticVariation;
    const double trafficTrack = traffic.track + magneticVariation;
    // The variation cancels: the true bearing minus the true track.
    const double bearing =
        BearingBetween(a.x * longitudeScale, a.y, t.x * longitudeScale, t.y, /*useScale=*/false);
    // With a true bearing of 100, a true track of 10 and a variation of 5, this is 100 - 15 + 5 =
    // 90, "three o'clock".
    const double relative = NormalizeHeading(bearing - selectedTrack + magneticVariation);
    // The cast drops the fraction: 3.9 miles is told as 3, and anything under one mile as 0.
    const int miles = static_cast<int>(ScaledDistance(a.x, a.y, t.x, t.y, longitudeScale) * 60.0);

    const std::string clock = ClockPositionText(relative);
    const std::string direction = DirectionOfFlightText(trafficTrack);
    const bool typeKnown = !traffic.typeCode.empty();
    // The comma is part of the phrase because the last format continues with "at": "a B738 at ..."
    // or "type unknown, at ...".
    const std::string typePhrase = typeKnown ? "a " + traffic.typeCode : "type unknown,";
    const std::string noun = typeKnown ? traffic.typeCode : "aircraft";
    const char* me = selected.callsign.c_str();

    // Both must be slower than 50 knots; at 49 and 50 the airborne wording is used.
    if (selected.groundSpeed < kTaxiSpeed && traffic.groundSpeed < kTaxiSpeed)
        return Format(kAdvisoryLength, "%s, give way to the %s at your %s.", me, noun.c_str(), clock.c_str());
    const std::string altitude = FormatAltitude(traffic.altitude, transitionLevel);
    // The order of these cases matters: mode 'S' comes before the VFR code, so altitude is then
    // left out as well. Both leave out the type even when the flight plan gives one.
    if (traffic.transponderMode == 'S')
        return Format(kAdvisoryLength, "%s, traffic %s and %d miles, %s, type and altitude unknown.", me,
                      clock.c_str(), miles, direction.c_str());
    if (traffic.squawkIsVfr)
        return Format(kAdvisoryLength, "%s, traffic %s and %d miles, %s, type unknown, altitude indicates %s unverified.",
                      me, clock.c_str(), miles, direction.c_str(), altitude.c_str());
    return Format(kAdvisoryLength, "%s, traffic %s and %d miles, %s, %s at %s.", me, clock.c_str(), miles,
                  direction.c_str(), typePhrase.c_str(), altitude.c_str());
}

BearingDistanceResult BearingDistanceReadout(const std::string& point1, const std::string& point2,
                                             const NamedPointLookup& findNamedPoint, const PYMAircraftDB* traffic,
                                             GeoPoint sceneOrigin, double magneticVariation, double longitudeScale)
{
    std::optional<GeoPoint> from = findNamedPoint(point1);
    if (!from)
        return {false, "Could not find point: " + point1 + "."};
    std::optional<GeoPoint> to;
    int groundSpeed = 0;
    // An aircraft is preferred to a named point of the same name. The first point is sought only
    // among the named points.
    const PYMAircraft* aircraft = traffic != nullptr ? traffic->FindAircraft(point2) : nullptr;
    if (aircraft != nullptr) {
        to = aircraft->GetPosition(sceneOrigin.x, sceneOrigin.y);
        groundSpeed = aircraft->GetGroundSpeed();
    } else {
        to = findNamedPoint(point2);
        if (!to)
            return {false, "Could not find point: " + point2 + "."};
    }
    // The longitudes are scaled here, so the bearing is taken without scaling and the distance
    // with a scale of 1.0; passing the longitude scale again would count it twice.
    const double x1 = from->x * longitudeScale;
    const double x2 = to->x * longitudeScale;
    const double bearing = BearingBetween(x1, from->y, x2, to->y, /*useScale=*/false) + magneticVariation;
    const double distance = ScaledDistance(x1, from->y, x2, to->y, 1.0) * 60.0;
    // Miles over knots are hours, times 60 minutes: 10 miles at 120 knots take 5.0. A ground speed
    // of 0 gives 0.0 instead of a division by zero.
    const double minutes = aircraft != nullptr && groundSpeed != 0 ? distance / groundSpeed * 60.0 : 0.0;
    const int b = static_cast<int>(NormalizeHeading(static_cast<int>(bearing)));
    const int r = static_cast<int>(NormalizeHeading(b + 180));
    // Numbers written without the locale, which may use a decimal comma.
    std::string text;
    // For an aircraft the reciprocal comes first, its way to the first point: seen from there at
    // 90, it reads "270/90". Between two named points the bearing from the first to the second
    // leads.
    if (aircraft != nullptr)
        text = "Heading: " + FormatInt(r) + "/" + FormatInt(b) + " - Distance: " + FormatFixed(distance, 1) +
               " - Time: " + FormatFixed(minutes, 1);
    else
        text = "Heading: " + FormatInt(b) + "/" + FormatInt(r) + " - Distance: " + FormatFixed(distance, 1);
    if (text.size() > kReadoutLength)
        text.resize(kReadoutLength);
    return {true, text};
}
