#pragma once
// Per-aircraft information from outside the traffic picture: the rows of the
// aircraft type data file "aircraft_info.dat" (one per type code, tab
// separated, nine fields) and the model information a pilot's client reports
// about the model it shows.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// One row of the type data file, without its key (the type code).
struct AircraftTypeInfo {
    std::string manufacturer;
    std::string model;
    int16_t engines = 0;
    std::string engineType;
    std::string weightClass;  // "H" makes the heavy flag
    int16_t climbRate = 0;
    int16_t descentRate = 0;
    std::string srsCategory;
};

// Type code to rows; rows sharing a code keep the order of the file.
using AircraftTypeTable = std::multimap<std::string, AircraftTypeInfo>;

// What the pilot's client answered to the plane-information request.
struct ModelInfo {
    std::string equipment;
    std::string airline;
    std::string livery;
    bool received = false;
};

// One line of the type data file: the type code and its row, or nothing for a
// "version=" line or a line that does not split into exactly nine fields at
// runs of tabs. A carriage return left by a CR LF file is ignored.
std::optional<std::pair<std::string, AircraftTypeInfo>> ParseAircraftTypeLine(std::string_view line);
