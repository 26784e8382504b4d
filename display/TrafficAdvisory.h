#pragma once
// The two geometric services of a display: the traffic advisory (a radio
// call telling the radio-selected aircraft where a clicked traffic is: clock
// position, distance, direction of flight, type and altitude, or "give way"
// on the ground) and the bearing-distance readout of ".rsb". Positions are
// scene coordinates (x longitude, y latitude); longitude differences are
// multiplied by the longitude scale, and degrees times 60 are nautical miles.
//
// No window: the display gathers the aircraft and points and sends or shows
// the text.

#include <functional>
#include <optional>
#include <string>

#include "util/Geometry.h"

class PYMAircraftDB;

// What the advisory reads of one aircraft.
struct AdvisoryAircraft {
    std::string callsign;
    GeoPoint position;  // scene
    double track = 0.0;  // true, degrees
    int groundSpeed = 0;
    int altitude = 0;
    int transponderMode = 0;
    // The reported code is one of the profile's VFR codes.
    bool squawkIsVfr = false;
    // The type code of the flight plan; empty when unknown.
    std::string typeCode;
};

// The aircraft of the callsign with its position in scene coordinates;
// nothing when it has no target.
std::optional<AdvisoryAircraft> FindAdvisoryAircraft(const PYMAircraftDB& traffic, const std::string& callsign,
                                                     GeoPoint sceneOrigin);

// "twelve o'clock" to "eleven o'clock" for a relative bearing in degrees.
std::string ClockPositionText(double relativeBearing);
// "north bound" to "northwest bound" for a magnetic track in degrees, any
// value (it is brought into 0 to 360 first).
std::string DirectionOfFlightText(double magneticTrack);

// The advisory for the radio-selected aircraft about the traffic, at most
// 255 characters. The magnetic variation is added to true directions.
std::string ComposeTrafficAdvisory(const AdvisoryAircraft& selected, const AdvisoryAircraft& traffic,
                                   double magneticVariation, double longitudeScale, int transitionLevel);

// The ".rsb" line from a named point to another named point or an aircraft,
// or the error line when a point is unknown.
struct BearingDistanceResult {
    bool found = false;
    std::string text;
};

// Looks a name up among the sector's named points; scene coordinates.
using NamedPointLookup = std::function<std::optional<GeoPoint>(const std::string& name)>;

BearingDistanceResult BearingDistanceReadout(const std::string& point1, const std::string& point2,
                                             const NamedPointLookup& findNamedPoint, const PYMAircraftDB* traffic,
                                             GeoPoint sceneOrigin, double magneticVariation, double longitudeScale);
