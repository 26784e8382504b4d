#pragma once
// The flight plan editor: the plan, scratchpad and assigned code of one
// aircraft, with "Amend Plan", "Refresh Plan", "Assign Squawk" and "Plot".
// What it loads and amends is FlightPlanForm's; this is the window, which
// writes the form's fields into its controls and reports the user's edits.
// One object for the process (gFlightPlanEditor); its window is made anew
// at each profile load, and loading a plan does not show it.

#include <map>
#include <string>

#include "tools/FlightPlanForm.h"
#include "tools/PYMToolWindow.h"

class wxButton;
class wxChoice;
class wxCommandEvent;
class wxKeyEvent;
class wxTextCtrl;

class PYMFlightPlanEditor : public PYMToolWindow, public FlightPlanForm {
public:
    PYMFlightPlanEditor();
    ~PYMFlightPlanEditor() override;

    // Makes the window anew (shown later with Show); on failure
    // "Error creating flight plan dialog!".
    void Create();

    // The controls, for tests.
    wxTextCtrl* GetField(PlanField field) const;
    wxChoice* GetFlightRulesList() const { return flightRules; }
    wxButton* GetButton(int id) const;

    static constexpr int kAmendPlanId = 1106;
    static constexpr int kRefreshPlanId = 1107;
    static constexpr int kAssignSquawkId = 1105;
    static constexpr int kPlotId = 1108;

protected:
    bool TakesTypedText() const override { return true; }
    void FieldsLoaded() override;
    void SquawkFieldChanged() override;
    void AssignSquawkEnabledChanged() override;

private:
    bool HasControls() const { return window != nullptr && callsignField != nullptr; }
    void OnText(wxCommandEvent& event);
    void OnRules(wxCommandEvent& event);
    void OnButton(wxCommandEvent& event);
    void OnLongFieldKey(wxKeyEvent& event);

    wxTextCtrl* callsignField = nullptr;
    std::map<PlanField, wxTextCtrl*> fields;
    wxChoice* flightRules = nullptr;
    std::map<int, wxButton*> buttons;
};

extern PYMFlightPlanEditor* gFlightPlanEditor;
