#pragma once
// The flight plan editor. For now a shell: the window
// exists and shows, and every operation does the least.

#include <string>
#include <vector>

#include "tools/PYMToolWindow.h"

class PYMFlightPlanEditor : public PYMToolWindow {
public:
    PYMFlightPlanEditor();
    ~PYMFlightPlanEditor() override;

    // Makes the window anew (shown later with Show); on failure
    // "Error creating flight plan dialog!".
    void Create();
    std::string GetCallsign() const { return {}; }
    void ShowPlan(const std::string& callsign) { (void)callsign; }
    void SetSquawk(int code) { (void)code; }
};

extern PYMFlightPlanEditor* gFlightPlanEditor;
