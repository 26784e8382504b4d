/*
 * Turns the modifier keys held during a click into one action by searching a fixed table, and
 * separately words the refusal of a traffic advisory; neither function keeps state.
 */
#include "display/AircraftClick.h"

namespace {

struct ClickRow {
    bool ctrl;
    bool alt;
    bool shift;
    AircraftClickAction action;
};

// Each of the eight key combinations has exactly one row, so the order of the rows does not
// matter.
constexpr ClickRow kClickRows[] = {
    {false, false, false, AircraftClickAction::CompleteCommand},
    {false, false, true, AircraftClickAction::ClosestApproach},
    {false, true, false, AircraftClickAction::AddStrip},
    {false, true, true, AircraftClickAction::LinkAndSelect},
    {true, false, false, AircraftClickAction::FlightPlan},
    {true, true, false, AircraftClickAction::FiledRoute},
    {true, true, true, AircraftClickAction::FiledRoute},
    {true, false, true, AircraftClickAction::TrafficAdvisory},
};

}  // namespace

AircraftClickAction AircraftClickActionFor(bool ctrl, bool alt, bool shift)
{
    for (const ClickRow& row : kClickRows) {
        if (row.ctrl == ctrl && row.alt == alt && row.shift == shift)
            return row.action;
    }
    // Not reached while the table covers all combinations; a missing row would act as a plain
    // click.
    return AircraftClickAction::CompleteCommand;
}

std::string TrafficAdvisoryRefusal(const std::string& selected, const std::string& clicked)
{
    // Tested first, so two empty names give this answer and not the one about the same aircraft.
    if (selected.empty())
        return "No aircraft selected.";
    if (selected == clicked)
        return "Must click a different aircraft than the one that is radio selected.";
    return {};
}
