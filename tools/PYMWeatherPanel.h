#pragma once
// The weather panel: the monitored stations' lines (station, time,
// altimeter, wind) above the selected station's report, and the menu of a
// line. What it keeps and asks for is WeatherStations'; this is the window.
// One object for the process (gWeatherPanel); its window is made anew at
// each profile load.

#include <string>
#include <vector>

#include "tools/PYMToolWindow.h"
#include "tools/WeatherStations.h"

class PYMWeatherPanel : public PYMToolWindow, public WeatherStations {
public:
    PYMWeatherPanel();
    ~PYMWeatherPanel() override;

    // Makes the window anew (shown later with Show); on failure
    // "Error creating weather panel dialog!".
    void Create();
    void OnLayout() override {}

protected:
    void ShowList(const std::vector<std::string>& lines) override { (void)lines; }
    void ShowReport(const std::string& text) override { (void)text; }
};

extern PYMWeatherPanel* gWeatherPanel;
