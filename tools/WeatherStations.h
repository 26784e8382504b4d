#pragma once
// The weather panel's stations without the window: which stations the user
// monitors, the one-off requests, the periodic and forced METAR requests, the
// decoded values kept per station, the changed marks, and the lines of the
// panel's list. The panel's window derives from it and shows the list and
// the selected station's report through the two hooks.
//
// Station codes are keys as given (normally four upper-case letters). The
// getters take what the user typed: a text that is not four characters gives
// the fallback, anything else is upper-cased first.
//
// User-interface thread only. Requests go through the network manager
// (gNetworkManager); lines for the user through Display().

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "util/ToolServices.h"

class WeatherStations {
public:
    // The user monitors at most this many stations.
    static constexpr size_t kMaxMonitored = 20;
    // Stations that hold data or a one-off request without being monitored
    // (asked for once, removed from the list, or named by a report nobody
    // asked for) are kept up to this many; the oldest is forgotten first.
    static constexpr size_t kMaxUnmonitored = 20;
    // Monitored stations are asked for again after this many seconds.
    static constexpr int64_t kRefreshSeconds = 300;

    WeatherStations() = default;
    virtual ~WeatherStations() = default;

    // Replaces the monitored set at a profile load; entries are taken as they
    // stand, the first kMaxMonitored of them.
    void SetStations(const std::vector<std::string>& stations);
    // Starts or stops monitoring; stores "WxStations" and rebuilds the
    // weather buttons.
    void ToggleStation(const std::string& station);
    // Stops monitoring; the station's data stays for the variables.
    void RemoveStation(const std::string& station);
    // Asks once for the station's report and makes it the selected station.
    void RequestMetar(const std::string& station);
    // Asks for every known station when connected and due, or when forced.
    void RefreshAll(bool force);
    // A report from the network.
    void OnMetar(const std::string& text);
    void ClearChangedFlags() { changed.clear(); }
    // Shows the station's stored report in the panel (exact key).
    void ShowMetarText(const std::string& station);
    // Makes the station the selected one and shows its report (list clicks).
    void SelectStation(const std::string& station);

    std::string GetMetar(const std::string& station) const;
    std::string GetAltimeter(const std::string& station) const;
    bool IsAltimeterHpa(const std::string& station) const;
    std::string GetWindText(const std::string& station) const;
    int GetWindDirection(const std::string& station) const;
    int GetWindVariableTo(const std::string& station) const;
    int GetWindSpeed(const std::string& station) const;
    int GetWindGust(const std::string& station) const;
    // False when the station's last report had a wind group that did not
    // decode, or when there is no report.
    bool IsWindKnown(const std::string& station) const;
    std::string GetObservationTime(const std::string& station) const;
    std::string GetVisibility(const std::string& station) const;
    std::string GetWeather(const std::string& station) const;
    std::string GetClouds(const std::string& station) const;
    std::string GetTemperature(const std::string& station) const;
    std::string GetDewPoint(const std::string& station) const;
    // Upper-cased, no length test.
    bool HasObservation(const std::string& station) const;
    // Exact key.
    bool IsChanged(const std::string& station) const;
    // The monitored stations in key order.
    std::vector<std::string> GetStations() const;
    // The station's wind for the alias variables: nothing without an
    // observation or when the wind is unknown.
    std::optional<ObservedWind> GetObservedWind(const std::string& station) const;

    std::string GetSelectedStation() const { return selectedStation; }
    // Every station with an entry in the monitored map (true or false), in key order.
    std::vector<std::string> GetKnownStations() const;
    // The panel's list as last built: tab, station, tab, time, tab, altimeter, tab, wind.
    const std::vector<std::string>& GetListLines() const { return listLines; }

protected:
    // The list's lines changed (in key order; the list box sorts them).
    virtual void ShowList(const std::vector<std::string>& lines) { (void)lines; }
    // The report text box shows this text.
    virtual void ShowReport(const std::string& text) { (void)text; }
    // Rebuilds the lines (taking "KT" out of every monitored station's wind
    // text) and shows them with the selected station's report.
    void RefreshList();

private:
    // Whether the text can name a station for the getters: four characters.
    static bool IsStationText(const std::string& text) { return text.size() == 4; }
    // A station the user names: four characters as ever, and of them only
    // letters and digits, as the station goes into a request packet's field
    // (the error says so otherwise).
    static bool AcceptTypedStation(const std::string& text);
    size_t MonitoredCount() const;
    void SaveStations();
    void EraseTexts(const std::string& station);
    void EraseAll(const std::string& station);
    // A station now holds entries without being monitored: it goes to the
    // back of the order, and the oldest beyond the bound is forgotten.
    void NoteUnmonitored(const std::string& station);
    void ForgetOrder(const std::string& station);

    int64_t lastRefresh = 0;
    std::string selectedStation;
    std::map<std::string, bool> monitored;
    std::map<std::string, std::string> rawMetar;
    std::map<std::string, std::string> observationTime;
    std::map<std::string, bool> changed;
    std::map<std::string, std::string> windText;
    std::map<std::string, int> windDirection;
    std::map<std::string, int> windVariableTo;
    std::map<std::string, int> windSpeed;
    std::map<std::string, int> windGust;
    std::map<std::string, bool> windKnown;
    std::map<std::string, std::string> altimeter;
    std::map<std::string, std::string> visibility;
    std::map<std::string, std::string> clouds;
    std::map<std::string, std::string> weather;
    std::map<std::string, std::string> temperature;
    std::map<std::string, std::string> dewPoint;
    std::map<std::string, bool> altimeterHpa;
    // Unmonitored stations with entries, oldest first.
    std::deque<std::string> unmonitoredOrder;
    std::vector<std::string> listLines;
};
