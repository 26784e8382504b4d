#pragma once
// The command runner of the running program: joins the dot-command
// interpreter (display/commands) to the display windows. It answers the
// interpreter's host for the display manager, the main display's command and
// radio history, the weather panel, the chat manager, the flight plan
// editor, the strip bay, the controller list, the windows' cascade and the
// web browser, and runs each text on the display's own command target.
// User-interface thread only.

#include <string>

#include "display/CommandRunner.h"
#include "display/commands/CommandProcessor.h"
#include "display/commands/CommandTarget.h"

class ProgramCommandRunner final : public CommandRunner, private CommandHost {
public:
    ProgramCommandRunner() : m_processor(*this) {}
    ProgramCommandRunner(const ProgramCommandRunner&) = delete;
    ProgramCommandRunner& operator=(const ProgramCommandRunner&) = delete;

    void ProcessCommand(PYMDisplay& display, std::string text, bool expandAliases, bool addToHistory) override;

private:
    // CommandHost: the display manager and the managers of the tool windows;
    // each call does nothing while its manager does not exist.
    CommandTarget* GetDisplayByNumber(int number) override;
    std::string GetASELCallsign() override;
    void ToggleSeeAll() override;
    void RemoveAnchorAll(const std::string& callsign) override;
    void SetLastFlightPlanRequest(const std::string& callsign) override;
    void ActivateMainWindow() override;
    void ToggleWeatherStation(const std::string& station) override;
    void RequestMetar(const std::string& station) override;
    void ShowWeatherPanel() override;
    void OpenChatWindow(const std::string& name, const std::string& members, bool activate) override;
    void AddToCommandHistory(const std::string& line) override;
    void AddOwnText(const std::string& text, const std::string& recipient, OwnTextKind kind) override;
    void HideFlightPlanEditor() override;
    void ShowFlightPlanEditor(const std::string& callsign) override;
    std::string GetFlightPlanEditorCallsign() override;
    bool IsFlightPlanEditorVisible() override;
    void AddStrip(const std::string& callsign) override;
    void AddStripSeparator(const std::string& label, int column) override;
    void ClearStrips() override;
    bool DeleteStrip(const std::string& callsign) override;
    void PushStrip(const std::string& callsign, const std::string& controller) override;
    void ShowControllerInfo(const std::string& callsign) override;
    void CopyRadioHistory() override;
    void SaveRadioLog(const std::string& path) override;
    void ClearRadioFlash() override;
    void CascadeWindows() override;
    bool OpenInBrowser(const std::string& address) override;

    CommandProcessor m_processor;
};

// Installs the program's runner as the active command runner (start-up);
// RemoveProgramCommandRunner puts the default back (shutdown).
void InstallProgramCommandRunner();
void RemoveProgramCommandRunner();
