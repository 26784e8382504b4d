#pragma once
// The tool windows' answer to what the model and the network ask of them:
// each call goes to the manager of that window when it exists.

#include "util/ToolServices.h"

class PYMToolServices : public ToolServices {
public:
    void RefreshAircraftList() override;
    void ReloadAircraftListFields() override;
    void RedrawStripBay() override;
    void ApplyStripBayColumns() override;
    void ShowFlightInAircraftList(const std::string& callsign) override;
    void RebuildControllerList() override;
    void ShowControllerInfo(const std::string& callsign) override;
    int PrimaryFrequency() override;
    std::vector<int> ReceiveFrequencies() override;
    std::vector<int> TransmitFrequencies() override;
    std::string FlightPlanEditorCallsign() override;
    void ShowFlightPlanInEditor(const std::string& callsign) override;
    void SetEditorSquawk(int code) override;
    void AddStrip(const std::string& callsign) override;
    void DeleteStrip(const std::string& callsign) override;
    bool HasStrip(const std::string& callsign) override;
    void PushStrip(const std::string& callsign, const std::string& controller) override;
    void OnStripPushed(const std::string& callsign, int stripType, const std::vector<std::string>& annotations) override;
    void OnMetar(const std::string& report) override;
    std::string GetMetar(const std::string& station) override;
    std::string GetAltimeter(const std::string& station) override;
    std::optional<ObservedWind> GetObservedWind(const std::string& station) override;
    void RefreshAllWeatherNow() override;
    void OnFlightPlanRemarks(const std::string& callsign, const std::string& remarks) override;
    void OnAircraftRemoved(const std::string& callsign) override;
    void OnTextMessage(const std::string& sender, const std::string& text) override;
    void UpdatePrivateChatTitle(const std::string& callsign) override;
    void RefreshGroupMembers() override;
    bool ExpandAliases(const std::string& line, std::string& output) override;
    // AliasCurrentAircraft of the alias language.
    std::string AliasSubjectCallsign() override;
    void SetAliasSubjectCallsign(const std::string& callsign) override;
    Status LoadAliasFile(const std::string& path) override;
    // The placement of a tool window that exists; none while it has no window.
    std::optional<ToolWindowPlacement> GetToolWindowPlacement(ToolWindow window) override;
    // The strip bay's separator labels of a column, from the foot up.
    std::optional<std::vector<std::string>> GetStripSeparatorTexts(int column) override;
    std::optional<bool> IsIncomingChatLogVisible() override;

    // The main display's button bar: the comms panel's receiving rows and
    // transmit boxes, the chat marks, the weather panel's stations.
    std::vector<int> ReceiveRows() override;
    bool IsTransmitChecked(int row) override;
    bool HasUnreadChat() override;
    std::vector<std::string> WeatherStations() override;
    std::string GetWindText(const std::string& station) override;
    bool IsAltimeterHpa(const std::string& station) override;
    bool IsMetarChanged(const std::string& station) override;
    void RemoveWeatherStation(const std::string& station) override;
    void ClearMetarChangedFlags() override;
    void ShowMetarText(const std::string& station) override;
};
