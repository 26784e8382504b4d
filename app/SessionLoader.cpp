#include "app/SessionLoader.h"

#include <wx/frame.h>
#include <wx/textctrl.h>

#include "app/Launcher.h"
#include "display/PYMDisplay.h"
#include "display/PYMDisplayManager.h"
#include "model/PYMAircraftDB.h"
#include "model/PYMControllerDB.h"
#include "net/PYMNetworkManager.h"
#include "net/VersionCheck.h"
#include "settings/PYMProfile.h"
#include "settings/SettingsFile.h"
#include "tools/PYMToolManagers.h"
#include "tools/WindowSnapManager.h"
#include "util/MessageBox.h"

namespace {

void ShowLoadError(const std::string& text, void* owner)
{
    ShowMessageBox({text, "Error", MessageButtons::Ok, MessageIcon::Error, owner});
}

void CreateToolWindows()
{
    // In this order; each is made anew for the session's main display.
    gCommsPanel->Create();
    gAircraftList->Create();
    gControllerList->Create();
    gWeatherPanel->Create();
    gFlightPlanEditor->Create();
    gFlightStripBay->Create();
    gSELCALPanel->Create();
}

void Place(PYMToolWindow& window, const std::string& prefix, bool withHeight)
{
    int height = withHeight ? gProfile->GetInt(prefix + "Height") : 0;
    window.MoveResize(gProfile->GetInt(prefix + "LocX"), gProfile->GetInt(prefix + "LocY"), height);
    if (gProfile->GetBool(prefix + "Visible"))
        window.Show();
}

// The version check and the server list are fetched once per process: at
// every load until a download has finished (well or not), and again while
// one is still running. The version check runs only with a version host
// set; without one it leaves no line either.
void StartNetworkInformation()
{
    if (gNetworkManager == nullptr || gNetworkManager->IsServerListLoaded())
        return;
    if (HasVersionHost(ReadWebServiceSettings(*gProfile))) {
        gDisplayManager->ShowInfo("Performing version check...");
        gNetworkManager->StartVersionCheck();
    }
    gDisplayManager->ShowInfo("Loading network information...");
    gNetworkManager->StartServerListDownload();
}

}  // namespace

void PlaceToolWindows()
{
    Place(*gControllerList, "ControllerList", /*withHeight=*/true);
    gAircraftList->LoadFields();
    Place(*gAircraftList, "AircraftList", /*withHeight=*/true);
    Place(*gCommsPanel, "CommsPanel", /*withHeight=*/false);
    Place(*gFlightPlanEditor, "FlightStrip", /*withHeight=*/false);
    Place(*gSELCALPanel, "SELCALPanel", /*withHeight=*/false);
    gFlightStripBay->ResetState();
    for (int column = 0; column <= 1; ++column) {
        for (const std::string& text : gProfile->GetStringList("StripBaySeparators" + std::to_string(column)))
            gFlightStripBay->AddSeparator(text, column);
    }
    Place(*gFlightStripBay, "StripBay", /*withHeight=*/true);
    Place(*gWeatherPanel, "WeatherPanel", /*withHeight=*/true);
}

bool OpenSessionProfile(wxWindow* launcher, const std::string& name)
{
    if (gProfile == nullptr || gDisplayManager == nullptr)
        return false;
    if (!gProfile->LoadSessionProfile(name)) {
        ShowLoadError(gProfile->GetLastError(), launcher);
        return false;
    }
    // No window snaps to another while the profile's windows are placed.
    WindowSnapManager::Disable();
    CloseLauncher();
    OpenDisplayWindows();
    gDisplayManager->UpdateCursors();
    CreateToolWindows();

    if (!gControllerDB->LoadPositionFile())
        ShowLoadError("Error loading POF file!", nullptr);
    gCommsPanel->Init();
    std::string aliasFile = gProfile->GetString("AliasFile");
    // A profile without an alias file is not an error.
    if (!gAliasParser->LoadAliasFile(aliasFile) && !aliasFile.empty())
        ShowLoadError("Error loading alias file!", nullptr);
    // The type data only improve what is shown; a missing file is no news.
    (void)gAircraftDB->LoadAircraftInfo();

    PlaceToolWindows();
    gWeatherPanel->SetStations(gProfile->GetStringList("WxStations"));
    gChatManager->OpenChatWindow("Incoming Chat Log", "", gProfile->GetBool("ChatLogVisible"));
    gDisplayManager->RebuildButtonBar();
    gDisplayManager->RefreshMenus();
    // The main display becomes the active window with the keyboard in its
    // command line, where typing, the arrow keys and the menus' Alt keys work.
    if (wxFrame* main = gDisplayManager->GetMainFrame()) {
        main->Raise();
        if (wxTextCtrl* line = gDisplayManager->GetMainCommandLine())
            line->SetFocus();
        else
            main->SetFocus();
    }
    gProfile->SetModified(false);
    WindowSnapManager::Enable();
    WriteLastProfile(name);
    StartNetworkInformation();
    return true;
}
