/*
 * Runs command texts and carries out what the interpreter asks of the rest of the program.
 * ProcessCommand passes a text and its display's command target to the interpreter, which reaches
 * the windows through the host methods. Those methods keep no pointers to windows: they read the
 * global managers when they are called, so a tool window may come or go between two commands. One
 * instance is created and made active by InstallProgramCommandRunner and lives until
 * RemoveProgramCommandRunner deletes it.
 */
#include "display/ProgramCommandRunner.h"

#include <wx/window.h>

#include "display/PYMDisplay.h"
#include "display/PYMDisplayManager.h"
#include "display/RadioHistory.h"
#include "display/WindowActions.h"
#include "tools/PYMChatManager.h"
#include "tools/PYMControllerList.h"
#include "tools/PYMFlightPlanEditor.h"
#include "tools/PYMFlightStripBay.h"
#include "tools/PYMWeatherPanel.h"

namespace {

// Null without a manager as well as without a main display, so callers need only one check.
PYMDisplay* MainDisplay()
{
    return gDisplayManager != nullptr ? gDisplayManager->GetMainDisplay() : nullptr;
}

// The echo kinds are the radio history's line kinds of the same numbers.
RadioHistoryLineKind HistoryKind(OwnTextKind kind)
{
    // There is no default case, so that compilers can warn when a kind is added without a line
    // kind. The return after the switch serves only values outside the enum.
    switch (kind) {
    case OwnTextKind::Radio: return RadioHistoryLineKind::OwnRadio;
    case OwnTextKind::AtcChannel: return RadioHistoryLineKind::AtcChannel;
    case OwnTextKind::Broadcast: return RadioHistoryLineKind::Broadcast;
    case OwnTextKind::Wallop: return RadioHistoryLineKind::Wallop;
    case OwnTextKind::Private: return RadioHistoryLineKind::OwnPrivate;
    }
    return RadioHistoryLineKind::OwnRadio;
}

// Returns a reference to the pointer, so that installing and removing can assign through it. The
// pointer owns the runner.
ProgramCommandRunner*& InstalledRunner()
{
    static ProgramCommandRunner* runner = nullptr;
    return runner;
}

}  // namespace

// The display serves this one call as the target. The command history and the radio echo go to the
// main display, whichever display the text came from.
void ProgramCommandRunner::ProcessCommand(PYMDisplay& display, std::string text, bool expandAliases,
                                          bool addToHistory)
{
    m_processor.ProcessCommand(display.GetCommandTarget(), std::move(text), expandAliases, addToHistory);
}

// ---- Display manager ----

CommandTarget* ProgramCommandRunner::GetDisplayByNumber(int number)
{
    // A missing manager and a number without a display both give null.
    PYMDisplay* display = gDisplayManager != nullptr ? gDisplayManager->GetDisplayByNumber(number) : nullptr;
    return display != nullptr ? &display->GetCommandTarget() : nullptr;
}

std::string ProgramCommandRunner::GetASELCallsign()
{
    return gDisplayManager != nullptr ? gDisplayManager->GetASELCallsign() : std::string();
}

void ProgramCommandRunner::ToggleSeeAll()
{
    if (gDisplayManager != nullptr)
        gDisplayManager->ToggleSeeAll();
}

void ProgramCommandRunner::RemoveAnchorAll(const std::string& callsign)
{
    if (gDisplayManager != nullptr)
        gDisplayManager->RemoveAnchorAll(callsign);
}

void ProgramCommandRunner::SetLastFlightPlanRequest(const std::string& callsign)
{
    if (gDisplayManager != nullptr)
        gDisplayManager->SetLastFlightPlanRequestCallsign(callsign);
}

void ProgramCommandRunner::ActivateMainWindow()
{
    if (gDisplayManager != nullptr)
        gDisplayManager->ActivateMainWindow();
}

// ---- Weather panel ----

void ProgramCommandRunner::ToggleWeatherStation(const std::string& station)
{
    if (gWeatherPanel != nullptr)
        gWeatherPanel->ToggleStation(station);
}

void ProgramCommandRunner::RequestMetar(const std::string& station)
{
    if (gWeatherPanel != nullptr)
        gWeatherPanel->RequestMetar(station);
}

void ProgramCommandRunner::ShowWeatherPanel()
{
    if (gWeatherPanel != nullptr)
        gWeatherPanel->Show();
}

// ---- Chat manager ----

void ProgramCommandRunner::OpenChatWindow(const std::string& name, const std::string& members, bool activate)
{
    if (gChatManager != nullptr)
        gChatManager->OpenChatWindow(name, members, activate);
}

// ---- Main display ----

void ProgramCommandRunner::AddToCommandHistory(const std::string& line)
{
    if (PYMDisplay* main = MainDisplay())
        main->AddToCommandHistory(line);
}

void ProgramCommandRunner::AddOwnText(const std::string& text, const std::string& recipient, OwnTextKind kind)
{
    // The display and its radio history are checked separately. If either is missing, the echo is
    // dropped without a message.
    PYMDisplay* main = MainDisplay();
    if (main != nullptr && main->GetRadioHistory() != nullptr)
        main->GetRadioHistory()->AddOwnText(text, recipient, HistoryKind(kind));
}

// ---- Flight plan editor ----

void ProgramCommandRunner::HideFlightPlanEditor()
{
    if (gFlightPlanEditor != nullptr)
        gFlightPlanEditor->Hide();
}

void ProgramCommandRunner::ShowFlightPlanEditor(const std::string& callsign)
{
    if (gFlightPlanEditor == nullptr)
        return;
    // The plan is set before the window is shown, and activation comes last, since a hidden window
    // cannot take the focus.
    gFlightPlanEditor->ShowPlan(callsign);
    // Tool windows show without taking the focus; this one is activated.
    gFlightPlanEditor->Show();
    gFlightPlanEditor->Activate();
}

std::string ProgramCommandRunner::GetFlightPlanEditorCallsign()
{
    return gFlightPlanEditor != nullptr ? gFlightPlanEditor->GetCallsign() : std::string();
}

bool ProgramCommandRunner::IsFlightPlanEditorVisible()
{
    return gFlightPlanEditor != nullptr && gFlightPlanEditor->IsVisible();
}

// ---- Flight strip bay ----

void ProgramCommandRunner::AddStrip(const std::string& callsign)
{
    if (gFlightStripBay != nullptr)
        gFlightStripBay->AddStrip(callsign);
}

void ProgramCommandRunner::AddStripSeparator(const std::string& label, int column)
{
    if (gFlightStripBay != nullptr)
        gFlightStripBay->AddSeparator(label, column);
}

void ProgramCommandRunner::ClearStrips()
{
    // Separators stay: only the strips are cleared.
    if (gFlightStripBay != nullptr)
        gFlightStripBay->ClearAll(/*withSeparators=*/false);
}

bool ProgramCommandRunner::DeleteStrip(const std::string& callsign)
{
    // False both when there is no bay and when the bay itself answers false, so the caller cannot
    // tell the two apart.
    return gFlightStripBay != nullptr && gFlightStripBay->DeleteStrip(callsign);
}

void ProgramCommandRunner::PushStrip(const std::string& callsign, const std::string& controller)
{
    if (gFlightStripBay != nullptr)
        gFlightStripBay->PushStrip(callsign, controller);
}

// ---- Controller list ----

void ProgramCommandRunner::ShowControllerInfo(const std::string& callsign)
{
    if (gControllerList != nullptr)
        gControllerList->ShowInfo(callsign);
}

// ---- Main display's radio history ----

void ProgramCommandRunner::CopyRadioHistory()
{
    PYMDisplay* main = MainDisplay();
    if (main != nullptr && main->GetRadioHistory() != nullptr)
        main->GetRadioHistory()->CopyToClipboard();
}

void ProgramCommandRunner::SaveRadioLog(const std::string& path)
{
    // Without a main display or its history nothing is written and no error is shown.
    PYMDisplay* main = MainDisplay();
    if (main != nullptr && main->GetRadioHistory() != nullptr)
        main->GetRadioHistory()->SaveLog(path);
}

void ProgramCommandRunner::ClearRadioFlash()
{
    PYMDisplay* main = MainDisplay();
    if (main != nullptr && main->GetRadioHistory() != nullptr)
        main->GetRadioHistory()->ClearFlash();
}

// ---- Windows ----

void ProgramCommandRunner::CascadeWindows()
{
    CascadeAllWindows();
}

bool ProgramCommandRunner::OpenInBrowser(const std::string& address)
{
    // Passes back the result of OpenInWebBrowser. Like the cascade, it depends on no manager.
    return OpenInWebBrowser(address);
}

// ---- Installation ----

void InstallProgramCommandRunner()
{
    // A second call reuses the instance made by the first, and makes it active again if another
    // runner had been set meanwhile.
    if (InstalledRunner() == nullptr)
        InstalledRunner() = new ProgramCommandRunner();
    SetCommandRunner(InstalledRunner());
}

void RemoveProgramCommandRunner()
{
    // A runner installed over it (a test's) stays.
    if (&ActiveCommandRunner() == InstalledRunner())
        SetCommandRunner(nullptr);
    // Comes after the active runner is reset, so that the deleted runner is not left active.
    // Deleting null does nothing, so a removal without an installation, or a second one, passes
    // without effect.
    delete InstalledRunner();
    // Null again, so that a later installation makes a new runner.
    InstalledRunner() = nullptr;
}
