#pragma once
// What a click on an aircraft (its target on a scope, or its strip) does with
// the modifier keys held: a plain click completes a typed command, Shift shows
// the closest approach to the selected aircraft, Alt adds a strip, Shift+Alt
// links the two with a separation line, Ctrl opens the flight plan, Ctrl+Alt
// plots the filed route, Ctrl+Shift calls the traffic to the selected
// aircraft. Ctrl+Alt+Shift counts as Ctrl+Alt.

#include <string>

enum class AircraftClickAction {
    CompleteCommand,
    ClosestApproach,
    AddStrip,
    LinkAndSelect,
    FlightPlan,
    FiledRoute,
    TrafficAdvisory,
};

AircraftClickAction AircraftClickActionFor(bool ctrl, bool alt, bool shift);

// The refusal of a traffic advisory, or an empty text when it may go: none
// without a selected aircraft, none to the selected aircraft about itself.
std::string TrafficAdvisoryRefusal(const std::string& selected, const std::string& clicked);
