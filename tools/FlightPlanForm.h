#pragma once
// The flight plan editor without the window: the fields of the aircraft it
// shows, which of them the user changed, and what "Amend Plan", "Assign
// Squawk", "Refresh Plan" and "Plot" do with them. The editor's window
// derives from it, writes the fields into its controls when they are loaded
// and reports every edit the user makes.
//
// User-interface thread only; amends through the aircraft database
// (gAircraftDB), which checks control, stores and sends.

#include <string>

// The editor's fields. Edits of the upper-case fields are upper-cased, the
// code field keeps octal digits only.
enum class PlanField { Type, FlightRules, Departure, Destination, Alternate, CruiseAltitude, Scratchpad, Squawk,
                       Route, Remarks };

// The flight rules list: items 0..3.
inline constexpr const char* kFlightRulesItems[] = {"IFR", "VFR", "SVFR", "DVFR"};

// The code field's value: its leading octal digits read as a decimal number
// (4521 is the code 4521), 0 without any.
int SquawkFieldValue(const std::string& text);

class FlightPlanForm {
public:
    // Characters read back from each field when amending.
    static constexpr size_t kTypeLength = 8;
    static constexpr size_t kAirportLength = 4;
    static constexpr size_t kCruiseLength = 6;
    static constexpr size_t kScratchpadLength = 4;
    static constexpr size_t kSquawkLength = 4;
    static constexpr size_t kLongTextLength = 1023;
    static constexpr size_t kPlotRouteLength = 999;
    static constexpr size_t kPlotLength = 1024;

    // The characters read back from a field (no limit for the flight rules).
    static size_t FieldLength(PlanField field);

    virtual ~FlightPlanForm() = default;

    // Loads the callsign's plan, scratchpad and code; discards unsaved edits.
    void ShowPlan(const std::string& callsign);
    std::string GetCallsign() const { return callsign; }
    // Another controller's code for the shown callsign; the user's own
    // unsaved entry wins.
    void SetSquawk(int code);

    // The user changed a field (the list's item index as text for the rules).
    void EditField(PlanField field, const std::string& text);
    std::string GetField(PlanField field) const;
    int GetFlightRulesIndex() const { return flightRulesIndex; }
    std::string GetTitle() const { return title; }
    bool IsAssignSquawkEnabled() const { return assignSquawkEnabled; }
    bool IsPlanDirty() const { return planDirty; }
    bool IsSquawkDirty() const { return squawkDirty; }
    bool IsScratchpadDirty() const { return scratchpadDirty; }

    // "Amend Plan" and Enter: the changed parts go out, the code once.
    void AmendPlan();
    // "Assign Squawk": the typed code, or a free one of the position's range.
    void AssignSquawk();
    // "Refresh Plan".
    void RefreshPlan() { ShowPlan(callsign); }
    // "Plot": departure, route and destination for the main scope.
    std::string PlotText() const;
    void Plot() const;

protected:
    // Every field and the title were loaded: the window writes them all.
    virtual void FieldsLoaded() {}
    // The code field changed without the user (SetSquawk, AssignSquawk).
    virtual void SquawkFieldChanged() {}
    // "Assign Squawk" was enabled or disabled.
    virtual void AssignSquawkEnabledChanged() {}

private:
    void SetAssignSquawkEnabled(bool enabled);
    // The text of the field cut to the characters read back.
    std::string Read(PlanField field) const;

    std::string callsign;
    bool planDirty = false;
    bool squawkDirty = false;
    bool scratchpadDirty = false;

    std::string type;
    int flightRulesIndex = 0;
    std::string departure;
    std::string destination;
    std::string alternate;
    std::string cruiseAltitude;
    std::string scratchpad;
    std::string squawk = "0000";
    std::string route;
    std::string remarks;
    std::string title;
    bool assignSquawkEnabled = true;
};
