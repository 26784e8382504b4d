#pragma once
// What the main display's button bar reads and acts on in the running
// program: the settings store, the traffic model, the network manager's
// switches, the comms panel, controller list and weather panel (through the
// tool seams), the main scope and the main display's fonts. One belongs to
// the main display.

#include "display/ButtonBar.h"

class PYMDisplay;

class MainButtonBarServices final : public ButtonBarServices {
public:
    // The display is borrowed; it owns this object.
    explicit MainButtonBarServices(PYMDisplay& display) : m_display(display) {}

    int64_t ElapsedMs() override;
    std::string UtcTimeText() override;
    bool GetBool(const std::string& key) override;
    int GetInt(const std::string& key) override;
    std::string GetString(const std::string& key) override;
    uint32_t HandoffColor() override;
    bool IsAltDown() override;
    BarTextSize MeasureText(const std::string& text, int font) override;
    void ShowInfo(const std::string& text) override;
    void PlaySettingSound(const std::string& key) override;
    bool IsAlertPending() override;
    void SilenceAlert() override;
    bool AnyHandoffOffer() override;
    bool HasRequests() override;
    bool HasUnreadChat() override;
    bool IsBreakRequested() override;
    bool IsHelpRequested() override;
    bool IsRejectingMessages() override;
    int PrimaryFrequency() override;
    std::vector<int> ReceiveRows() override;
    bool IsTransmitChecked(int row) override;
    void ToggleCommsPanel() override;
    void RefreshMenus() override;
    bool AreFiltersActive() override;
    void ToggleFilters() override;
    bool IsQuicklookOn() override;
    void ToggleQuicklook() override;
    void GetRulerData(int& heading, double& distance) override;
    void SetRulerData(int heading, double distance) override;
    void UpdateMainMenu() override;
    std::vector<std::string> WeatherStations() override;
    std::string GetMetar(const std::string& station) override;
    std::string GetWindText(const std::string& station) override;
    std::string GetAltimeter(const std::string& station) override;
    bool IsAltimeterHpa(const std::string& station) override;
    bool IsMetarChanged(const std::string& station) override;
    void RemoveWeatherStation(const std::string& station) override;
    void ClearMetarChangedFlags() override;
    void ShowMetarText(const std::string& station) override;

private:
    PYMDisplay& m_display;
};
