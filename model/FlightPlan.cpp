/*
 * Reduces filed cruise-altitude text to plain digits in feet, which the integer reading then
 * parses, and supplies the placeholder plan and the voice letters.
 */
#include "model/FlightPlan.h"

#include "util/Text.h"

FlightPlan FlightPlan::Placeholder()
{
    FlightPlan plan;
    plan.noPlan = true;
    plan.flightRules = 'I';
    return plan;
}

std::string NormalizeCruiseAltitude(std::string_view text)
{
    std::string altitude = ToUpper(text);
    if (altitude.size() >= 2 && altitude.find("FL") != std::string::npos)
        altitude = RemoveAll(std::move(altitude), "FL") + "00";
    altitude = RemoveAll(std::move(altitude), "F");
    altitude = RemoveAll(std::move(altitude), "A");
    int32_t value = AtoI(altitude);
    // FL350 arrives here as 35000 and passes unchanged; F350 arrives as 350 and gains its zeros,
    // becoming 35000.
    if (value >= 1 && value <= 999)
        altitude += "00";
    return altitude;
}

int32_t CruiseAltitudeFeet(std::string_view text)
{
    return AtoI(NormalizeCruiseAltitude(text));
}

const char* VoiceTypeLetter(int32_t type)
{
    switch (type) {
    case VoiceTypeVoice: return "v";
    case VoiceTypeReceiveOnly: return "r";
    case VoiceTypeTextOnly: return "t";
    default: return "";
    }
}
