/*
 * Copies a flight plan between the packet's fields, which are plain text pointers and numbers, and
 * the model's record, which owns its texts. Receiving goes through FlightPlanFromFields. Sending
 * takes two steps in a fixed order: PrepareAmendment makes a cleaned copy, then FieldsOfPlan
 * points into that copy, which the caller keeps until the line has been built.
 */
#include "net/FlightPlanConversion.h"

#include <algorithm>

#include "util/Format.h"

namespace {

// A field with no text arrives as a null pointer, from which a std::string must not be built; it
// becomes an empty text.
std::string Text(const char* value)
{
    return value != nullptr ? std::string(value) : std::string();
}

void ColonsToBlanks(std::string& text)
{
    std::replace(text.begin(), text.end(), ':', ' ');
}

void NotNegative(int32_t& value)
{
    value = std::max(value, 0);
}

void PlaceholderWhenEmpty(std::string& text, const char* placeholder)
{
    if (text.empty())
        text = placeholder;
}

}  // namespace

FlightPlan FlightPlanFromFields(const FlightPlanFields& fields)
{
    FlightPlan plan;
    plan.noPlan = false;
    plan.flightRules = fields.flightRules;
    plan.aircraftType = Text(fields.aircraftType);
    // Derived from the text just stored, so the aircraft type has to be copied before this line.
    plan.typeCode = AircraftTypeCode(plan.aircraftType);
    plan.trueAirspeed = fields.trueAirspeed;
    plan.departure = Text(fields.departure);
    plan.estimatedDeparture = fields.estimatedDepartureTime;
    plan.actualDeparture = fields.actualDepartureTime;
    plan.cruiseAltitude = NormalizeCruiseAltitude(Text(fields.cruiseAltitude));
    plan.destination = Text(fields.destination);
    plan.hoursEnroute = fields.hoursEnroute;
    plan.minutesEnroute = fields.minutesEnroute;
    plan.hoursFuel = fields.hoursFuel;
    plan.minutesFuel = fields.minutesFuel;
    plan.alternate = Text(fields.alternate);
    plan.remarks = Text(fields.remarks);
    plan.route = Text(fields.route);
    return plan;
}

// Takes the plan by value, so the caller's record keeps its empty texts and colons. Remarks and
// route get no placeholder and may stay empty.
FlightPlan PrepareAmendment(FlightPlan plan)
{
    PlaceholderWhenEmpty(plan.aircraftType, "ZZZZ");
    for (int32_t* number : {&plan.trueAirspeed, &plan.estimatedDeparture, &plan.actualDeparture, &plan.hoursEnroute,
                            &plan.minutesEnroute, &plan.hoursFuel, &plan.minutesFuel})
        NotNegative(*number);
    PlaceholderWhenEmpty(plan.departure, "NONE");
    PlaceholderWhenEmpty(plan.destination, "NONE");
    PlaceholderWhenEmpty(plan.alternate, "NONE");
    PlaceholderWhenEmpty(plan.cruiseAltitude, "0");
    // Each colon becomes one blank, so "A:B" turns into "A B" and the length stays the same.
    for (std::string* text : {&plan.aircraftType, &plan.departure, &plan.cruiseAltitude, &plan.destination,
                              &plan.alternate, &plan.remarks, &plan.route})
        ColonsToBlanks(*text);
    return plan;
}

// Copies no text. A temporary plan passed here would leave all the text pointers dangling at the
// end of the statement.
FlightPlanFields FieldsOfPlan(const FlightPlan& plan)
{
    FlightPlanFields fields;
    fields.flightRules = plan.flightRules;
    fields.aircraftType = plan.aircraftType.c_str();
    fields.trueAirspeed = plan.trueAirspeed;
    fields.departure = plan.departure.c_str();
    fields.estimatedDepartureTime = plan.estimatedDeparture;
    fields.actualDepartureTime = plan.actualDeparture;
    fields.cruiseAltitude = plan.cruiseAltitude.c_str();
    fields.destination = plan.destination.c_str();
    fields.hoursEnroute = plan.hoursEnroute;
    fields.minutesEnroute = plan.minutesEnroute;
    fields.hoursFuel = plan.hoursFuel;
    fields.minutesFuel = plan.minutesFuel;
    fields.alternate = plan.alternate.c_str();
    fields.remarks = plan.remarks.c_str();
    fields.route = plan.route.c_str();
    return fields;
}
