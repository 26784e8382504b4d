#pragma once
// The weather panel: the monitored stations' lines (station, time,
// altimeter, wind) above the selected station's report, and the menu of a
// line. What it keeps and asks for is WeatherStations'; this is the window.
// One object for the process (gWeatherPanel); its window is made anew at
// each profile load.

#include <memory>
#include <string>
#include <vector>

#include "tools/PYMToolWindow.h"
#include "tools/WeatherStations.h"

class TabbedListBox;
class wxCommandEvent;
class wxContextMenuEvent;
class wxMenu;
class wxTextCtrl;

class PYMWeatherPanel : public PYMToolWindow, public WeatherStations {
public:
    PYMWeatherPanel();
    ~PYMWeatherPanel() override;

    // Makes the window anew (shown later with Show); on failure
    // "Error creating weather panel dialog!".
    void Create();
    // The report box keeps its height along the foot; the list fills the
    // rest. Nothing while rolled up.
    void OnLayout() override;

    // The menu of a station's line: "Remove Station" and "Request METAR", run
    // as dot commands on the main display.
    void ShowContextMenu(int screenX, int screenY, const std::string& station);
    // The menu as it is shown, with the station as its title.
    static std::unique_ptr<wxMenu> CreateContextMenu(const std::string& station);
    // The command of a menu choice; empty for none.
    static std::string ContextMenuCommand(int id, const std::string& station);

    TabbedListBox* GetList() const { return list; }
    wxTextCtrl* GetReportBox() const { return reportBox; }

protected:
    void ShowList(const std::vector<std::string>& lines) override;
    void ShowReport(const std::string& text) override;

private:
    bool HasControls() const { return window != nullptr && list != nullptr; }
    // The station of a list line: characters 2 to 5 (after the leading tab).
    std::string StationOfLine(int line) const;
    void OnSelect(wxCommandEvent& event);
    void OnDoubleClick(wxCommandEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);

    TabbedListBox* list = nullptr;
    wxTextCtrl* reportBox = nullptr;
};

extern PYMWeatherPanel* gWeatherPanel;
