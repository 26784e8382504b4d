#pragma once
// What the lower folders (model, net) ask of the tool windows: strips, lists,
// chat, weather, SELCAL, the comms panel and the alias expander. The tools
// folder implements it; until then (and in tests) every call does the least:
// nothing, or an empty answer, and aliases expand to the text unchanged.

#include <string>
#include <vector>

class ToolServices {
public:
    virtual ~ToolServices() = default;

    // Arrivals and departures list.
    virtual void RefreshAircraftList() {}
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
};

// The installed services; a do-nothing instance when none is installed.
ToolServices& Tools();
// The caller keeps the object alive while it is installed; nullptr restores the default.
void SetToolServices(ToolServices* services);
