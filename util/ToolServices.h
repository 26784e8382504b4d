#pragma once
// What the lower folders (model, net) ask of the tool windows: strips, lists,
// chat, weather, SELCAL, the comms panel and the alias expander. The tools
// folder implements it; until then (and in tests) every call does the least:
// nothing, or an empty answer, and aliases expand to the text unchanged.

#include <optional>
#include <string>
#include <vector>

#include "util/Result.h"

// The tool windows whose placement a session profile keeps; each one's keys
// begin with its name ("CommsPanelLocX", "StripBayHeight").
enum class ToolWindow { CommsPanel, WeatherPanel, ControllerList, AircraftList, FlightPlanEditor, StripBay, SELCALPanel };

// A tool window's placement as saved: left and top edge and height (bottom
// minus top, the full height while rolled up) in screen pixels. A window
// that has no place yet (it gets a free place when it is first shown) saves
// none.
struct ToolWindowPlacement {
    int left = 0;
    int top = 0;
    int height = 0;
    bool visible = false;
    bool placed = true;
};

// A station's decoded wind: direction in degrees (-1 when variable), the
// other end of a variable range (-1 when none), speed and gust in knots (gust
// 0 when none).
struct ObservedWind {
    int direction = 0;
    int rangeTo = -1;
    int speed = 0;
    int gust = 0;
};

class ToolServices {
public:
    virtual ~ToolServices() = default;

    // Arrivals and departures list.
    virtual void RefreshAircraftList() {}
    // Reads "ArrivalFields" and "DepartureFields" again.
    virtual void ReloadAircraftListFields() {}
    virtual void ShowFlightInAircraftList(const std::string& callsign) { (void)callsign; }

    // Controller list.
    virtual void RebuildControllerList() {}
    virtual void ShowControllerInfo(const std::string& callsign) { (void)callsign; }

    // Comms panel, frequencies in kHz.
    virtual int PrimaryFrequency() { return 0; }
    virtual std::vector<int> ReceiveFrequencies() { return {121500, 149999}; }
    virtual std::vector<int> TransmitFrequencies() { return {}; }

    // Flight plan editor.
    virtual std::string FlightPlanEditorCallsign() { return {}; }
    virtual void ShowFlightPlanInEditor(const std::string& callsign) { (void)callsign; }
    virtual void SetEditorSquawk(int code) { (void)code; }

    // Flight strip bay.
    // One or two columns after "StripBayTwoCols".
    virtual void ApplyStripBayColumns() {}
    // Draws the bay again (a strip colour changed).
    virtual void RedrawStripBay() {}
    virtual void AddStrip(const std::string& callsign) { (void)callsign; }
    virtual void DeleteStrip(const std::string& callsign) { (void)callsign; }
    virtual bool HasStrip(const std::string& callsign) { (void)callsign; return false; }
    virtual void PushStrip(const std::string& callsign, const std::string& controller)
    {
        (void)callsign;
        (void)controller;
    }
    virtual void OnStripPushed(const std::string& callsign, int stripType, const std::vector<std::string>& annotations)
    {
        (void)callsign;
        (void)stripType;
        (void)annotations;
    }

    // Weather panel.
    virtual void OnMetar(const std::string& report) { (void)report; }
    // A station's raw METAR and altimeter digits (monitored or asked for
    // once); empty when none.
    virtual std::string GetMetar(const std::string& station)
    {
        (void)station;
        return {};
    }
    virtual std::string GetAltimeter(const std::string& station)
    {
        (void)station;
        return {};
    }
    // The station's decoded wind; nothing without an observation, or when
    // the report's wind group did not decode.
    virtual std::optional<ObservedWind> GetObservedWind(const std::string& station)
    {
        (void)station;
        return std::nullopt;
    }

    // SELCAL panel.
    virtual void OnFlightPlanRemarks(const std::string& callsign, const std::string& remarks)
    {
        (void)callsign;
        (void)remarks;
    }
    virtual void OnAircraftRemoved(const std::string& callsign) { (void)callsign; }

    // Chat.
    virtual void OnTextMessage(const std::string& sender, const std::string& text)
    {
        (void)sender;
        (void)text;
    }
    virtual void UpdatePrivateChatTitle(const std::string& callsign) { (void)callsign; }
    virtual void RefreshGroupMembers() {}

    // Alias language: false when the expansion budget runs out (an alias loop).
    virtual bool ExpandAliases(const std::string& line, std::string& output)
    {
        output = line;
        return true;
    }

    // For saving the session profile; nothing (the default) leaves the
    // profile's stored keys as they are.
    virtual std::optional<ToolWindowPlacement> GetToolWindowPlacement(ToolWindow window)
    {
        (void)window;
        return std::nullopt;
    }
    // Whether the "Incoming Chat Log" window exists and is visible.
    virtual std::optional<bool> IsIncomingChatLogVisible() { return std::nullopt; }
    // The strip bay's separator texts of column 0 or 1, in display order.
    virtual std::optional<std::vector<std::string>> GetStripSeparatorTexts(int column)
    {
        (void)column;
        return std::nullopt;
    }

    // Weather panel: asks at once for the METAR of every monitored station
    // (on connecting), whatever the time since the last refresh.
    virtual void RefreshAllWeatherNow() {}
    // Alias language: the callsign its $ variables refer to (the ATIS reply
    // points them at the asking pilot for the time of the reply).
    virtual std::string AliasSubjectCallsign() { return {}; }
    virtual void SetAliasSubjectCallsign(const std::string& callsign) { (void)callsign; }
    // Alias language: reads the alias file again (a relative name lies in the
    // data folder); the error says why it cannot be read.
    virtual Status LoadAliasFile(const std::string& path)
    {
        (void)path;
        return Error{"The aliases are not set up."};
    }

    // For the main display's button bar. Comms panel: the rows (0 to 11)
    // whose receive box is ticked, in row order, and whether a row's
    // transmit box is ticked.
    virtual std::vector<int> ReceiveRows() { return {}; }
    virtual bool IsTransmitChecked(int row)
    {
        (void)row;
        return false;
    }
    // Controller list: a chat message nobody has read yet.
    virtual bool HasUnreadChat() { return false; }
    // Weather panel: the monitored stations in key order; a station's wind
    // group as its list shows it; whether its altimeter is in hectopascals;
    // whether a newer report arrived since the marks were last cleared.
    virtual std::vector<std::string> WeatherStations() { return {}; }
    virtual std::string GetWindText(const std::string& station)
    {
        (void)station;
        return {};
    }
    virtual bool IsAltimeterHpa(const std::string& station)
    {
        (void)station;
        return false;
    }
    virtual bool IsMetarChanged(const std::string& station)
    {
        (void)station;
        return false;
    }
    // Stops monitoring the station (its button goes at the rebuild this causes).
    virtual void RemoveWeatherStation(const std::string& station) { (void)station; }
    virtual void ClearMetarChangedFlags() {}
    // The weather panel shows the station's stored report.
    virtual void ShowMetarText(const std::string& station) { (void)station; }
};

// The installed services; a do-nothing instance when none is installed.
ToolServices& Tools();
// The caller keeps the object alive while it is installed; nullptr restores the default.
void SetToolServices(ToolServices* services);
