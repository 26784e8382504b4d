#pragma once
// What the main display's command line and radio history act on, for the
// running program: the display's own controls and history, the display
// manager's selection, the databases, the tool windows, sounds and the
// clipboard. One belongs to the main display.

#include "display/CommandLine.h"
#include "display/RadioHistory.h"

class PYMDisplay;

class MainDisplayServices final : public CommandLineServices, public RadioHistoryHost {
public:
    // The display is borrowed; it owns this object.
    explicit MainDisplayServices(PYMDisplay& display) : m_display(display) {}

    // CommandLineServices
    std::string GetCommandLineText() override;
    void SetCommandLineText(const std::string& text) override;
    void SelectAllCommandLineText() override;
    void FocusCommandLine() override;
    void ProcessCommand(const std::string& text) override;
    std::string OlderHistoryLine(const std::string& current) override;
    std::string NewerHistoryLine(const std::string& current) override;
    PYMDisplayRadioHistory* RadioHistory() override;
    int ASELKey() override;
    int CSELKey() override;
    std::string GetASELCallsign() override;
    void SetASELCallsign(const std::string& callsign) override;
    void ToggleRequest(const std::string& callsign) override;
    std::string ResolveTargetNumber(const std::string& text) override;
    std::vector<std::string> MatchCallsigns(const std::string& text) override;
    std::string CallsignForLetter(const std::string& text) override;
    void PlayErrorSound() override;
    std::string FindCallsignBySectorId(const std::string& sectorId) override;
    void OpenChatWindow(const std::string& name) override;
    void ActivateLastChatWindow() override;
    void ShowControllerInfo(const std::string& callsign) override;
    std::string ChatGroupName(int slot) override;
    void ShowError(const std::string& text) override;

    // RadioHistoryHost
    void RevealRadioHistory() override;
    int PrimaryFrequency() override;
    void PlaySettingSound(const std::string& settingKey, bool interrupt) override;
    bool CopyTextToClipboard(const std::string& text) override;

private:
    PYMDisplay& m_display;
};
