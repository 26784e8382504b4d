#pragma once
// The records the protocol session fills from a pilot's "@" or "~" line and
// from a controller's "%" line, and hands to the aircraft and controller
// databases. Plain values; the session builds them on its stack.

#include <cstdint>

// One pilot position report.
struct PositionReport {
    double latitude = 0.0;   // degrees, north positive
    double longitude = 0.0;  // degrees, east positive
    int32_t altitude = 0;    // true altitude, feet
    int32_t pressureDifference = 0;  // pressure altitude minus true altitude, feet
    int32_t groundSpeed = 0;         // knots
    double heading = 0.0;            // degrees, [0, 360)
    double bank = 0.0;               // degrees, [-180, 180)
    double pitch = 0.0;              // degrees, (-180, 180]
    int16_t squawk = 0;              // the code's four digits read as decimal (1200 is 1200)
    int32_t transponderMode = 0;     // the mode character leading the line, 0 when empty
    int32_t rating = 0;
};

// One controller position report; also what the "%" sender takes.
struct ATCPositionReport {
    int32_t frequency = 0;  // kHz, the wire value plus 100000
    int32_t facility = 0;   // ControllerFacility
    int32_t visRange = 0;   // nautical miles
    int32_t rating = 0;     // ControllerRating
    double latitude = 0.0;
    double longitude = 0.0;
    int32_t altitude = 0;
};
