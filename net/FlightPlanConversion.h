#pragma once
// The one place where a flight plan crosses between the model's record and
// the "$FP" / "$AM" packet fields: a received plan becomes a FlightPlan with
// its cruise altitude normalised and its type code derived, and a plan the
// user amended becomes the fields of the amendment line.

#include "model/FlightPlan.h"
#include "net/ZOLTSessionTypes.h"

// A received plan as the model keeps it.
FlightPlan FlightPlanFromFields(const FlightPlanFields& fields);

// The plan made fit for an amendment line: "ZZZZ" for an empty aircraft
// type, "NONE" for empty airports, "0" for an empty cruise altitude, no
// negative numbers, and every ':' of the texts a blank (it would split the
// line into other fields).
FlightPlan PrepareAmendment(FlightPlan plan);

// The fields of the plan, pointing into it: valid while the plan lives
// unchanged. The type code is not part of the packet.
FlightPlanFields FieldsOfPlan(const FlightPlan& plan);
