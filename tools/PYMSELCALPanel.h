#pragma once
// The SELCAL panel. For now a shell: the window
// exists and shows, and every operation does the least.

#include <string>
#include <vector>

#include "tools/PYMToolWindow.h"

class PYMSELCALPanel : public PYMToolWindow {
public:
    PYMSELCALPanel();
    ~PYMSELCALPanel() override;

    // Makes the window anew (shown later with Show); on failure
    // "Error creating SELCAL Panel dialog!".
    void Create();
    void OnFlightPlan(const std::string& callsign, const std::string& remarks) { (void)callsign; (void)remarks; }
    void OnAircraftRemoved(const std::string& callsign) { (void)callsign; }
};

extern PYMSELCALPanel* gSELCALPanel;
