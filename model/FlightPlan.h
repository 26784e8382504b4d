#pragma once
// The flight plan of one callsign as a plain value, in the field order of the
// "$FP" line, with the placeholder that stands for a plan not yet received,
// the voice-type numbers kept per callsign and the cruise-altitude reading.

#include <cstdint>
#include <string>
#include <string_view>

struct FlightPlan {
    bool noPlan = false;       // set only in the placeholder
    int32_t flightRules = 0;   // the rules character ('I', 'V', ...)
    std::string aircraftType;  // as filed, "H/B744/F"
    std::string typeCode;      // the bare type, "B744": the key into the type data
    int32_t trueAirspeed = 0;
    std::string departure;
    int32_t estimatedDeparture = 0;
    int32_t actualDeparture = 0;
    std::string cruiseAltitude;
    std::string destination;
    int32_t hoursEnroute = 0;
    int32_t minutesEnroute = 0;
    int32_t hoursFuel = 0;
    int32_t minutesFuel = 0;
    std::string alternate;
    std::string remarks;
    std::string route;  // a route beginning with "+" marks a plan amended by a controller

    // No plan flag set, rules 'I', empty texts, zero numbers.
    static FlightPlan Placeholder();
    bool IsAmended() const { return !route.empty() && route[0] == '+'; }
    // The route as the user reads it: without the amended mark.
    std::string RouteWithoutMark() const { return IsAmended() ? route.substr(1) : route; }
};

// The pilot's voice capability: "/t/", "/r/", "/v/" in remarks, "t", "r", "v"
// on the wire.
enum VoiceType : int32_t {
    VoiceTypeNone = 0,
    VoiceTypeTextOnly = 1,
    VoiceTypeReceiveOnly = 2,
    VoiceTypeVoice = 3,
};

// The letter of a voice type on the wire and in the remarks tag ("v", "r",
// "t"); empty for none.
const char* VoiceTypeLetter(int32_t type);

// The cruise altitude text as received plans are normalised: upper-cased,
// every "FL" dropped with "00" appended, every 'F' and 'A' dropped, and a
// value of 1 to 999 read as hundreds. "FL350" and "F350" give "35000", "A080"
// "08000", "12000" stays.
std::string NormalizeCruiseAltitude(std::string_view text);
// The same text as feet: "FL350" is 35000, "350" 35000, "12000" 12000; text
// without digits gives 0.
int32_t CruiseAltitudeFeet(std::string_view text);
