#pragma once
// The weather panel with the METARs of the monitored stations. For now a shell: the window
// exists and shows, and every operation does the least.

#include <string>
#include <vector>

#include "tools/PYMToolWindow.h"

class PYMWeatherPanel : public PYMToolWindow {
public:
    PYMWeatherPanel();
    ~PYMWeatherPanel() override;

    // Makes the window anew (shown later with Show); on failure
    // "Error creating weather panel dialog!".
    void Create();
    void SetStations(const std::vector<std::string>& stations) { (void)stations; }
    void OnMetar(const std::string& report) { (void)report; }
    // Adds the station to the monitored list or takes it off.
    void ToggleStation(const std::string& station) { (void)station; }
    // Asks for the station's METAR.
    void RequestMetar(const std::string& station) { (void)station; }
    // Asks for every station's METAR when forced or when they are old.
    void RefreshAll(bool force) { (void)force; }
};

extern PYMWeatherPanel* gWeatherPanel;
