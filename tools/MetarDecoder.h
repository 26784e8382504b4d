#pragma once
// Decodes a METAR report as the network's server sends it: one regular
// expression picks the groups (station, time, wind, visibility, weather,
// clouds, temperatures, altimeter), and three small patterns read the wind
// numbers. No window and no state; the weather panel keeps what it returns.

#include <string>
#include <string_view>

// One decoded report. Texts are the groups as matched (visibility, weather,
// vertical visibility and clouds keep their leading blank). A report whose
// station is empty was not decoded.
struct MetarReport {
    std::string observationTime;  // day and time, "121550Z"
    std::string station;
    // The wind numbers are known only when the wind group decodes; otherwise
    // they hold the values that say "no wind known": direction and
    // variable-to -1, speed and gust 0.
    bool windKnown = false;
    int windSpeed = 0;
    int windGust = 0;
    int windDirection = -1;  // -1: variable (VRB) or unknown
    int windVariableTo = -1; // the other end of a variable range; -1 when none
    std::string windText;    // the wind group, "27010G20KT"
    std::string visibility;
    std::string weather;
    std::string verticalVisibility;
    std::string clouds;
    std::string temperature;
    std::string dewPoint;
    std::string altimeter;   // digits; "????" for a report that ends in RMK
    bool altimeterHpa = false;

    bool IsDecoded() const { return !station.empty(); }
};

// Decodes the text as it stands (callers upper-case it first). Runs of
// blanks, tabs and line breaks count as one blank; leading and trailing ones
// are ignored. A text that does not match gives a report that is not decoded.
MetarReport ParseMetar(std::string_view text);
