#include "app/SessionLoader.h"

#include <algorithm>
#include <vector>

#include <wx/frame.h>
#include <wx/textctrl.h>

#include "app/Launcher.h"
#include "display/PYMDisplay.h"
#include "display/PYMDisplayManager.h"
#include "model/PYMAircraftDB.h"
#include "model/PYMControllerDB.h"
#include "net/PYMNetworkManager.h"
#include "net/VersionCheck.h"
#include "platform/WindowEvents.h"
#include "platform/WindowFrame.h"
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

// A tool window, the prefix of its profile keys, and whether it has a height key.
struct ToolPlacement {
    PYMToolWindow* window;
    const char* prefix;
    bool withHeight;
};

// Whether the loaded profile's section holds a place for the window. The
// store cannot tell: it reads an absent key as its default.
bool HasSavedPlace(const std::string& prefix)
{
    const CIniFile& file = gProfile->GetIniFile();
    const int section = file.FindSection(gProfile->GetSessionProfileName());
    return file.FindKey(section, prefix + "LocX") >= 0 || file.FindKey(section, prefix + "LocY") >= 0;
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
    gAircraftList->LoadFields();
    gFlightStripBay->ResetState();
    for (int column = 0; column <= 1; ++column) {
        for (const std::string& text : gProfile->GetStringList("StripBaySeparators" + std::to_string(column)))
            gFlightStripBay->AddSeparator(text, column);
    }
    const ToolPlacement tools[] = {
        {gControllerList, "ControllerList", true}, {gAircraftList, "AircraftList", true},
        {gCommsPanel, "CommsPanel", false},        {gFlightPlanEditor, "FlightStrip", false},
        {gSELCALPanel, "SELCALPanel", false},      {gFlightStripBay, "StripBay", true},
        {gWeatherPanel, "WeatherPanel", true},
    };
    auto heightOf = [](const ToolPlacement& tool) {
        return tool.withHeight ? gProfile->GetInt(std::string(tool.prefix) + "Height") : 0;
    };
    auto visible = [](const ToolPlacement& tool) { return gProfile->GetBool(std::string(tool.prefix) + "Visible"); };

    // Saved places first, as they stand. The windows without one get a
    // free place beside the main display as each is first shown, clear of
    // the windows shown before it: the larger ones first, which leaves the
    // fewest gaps.
    std::vector<const ToolPlacement*> unplaced;
    for (const ToolPlacement& tool : tools) {
        const std::string prefix = tool.prefix;
        if (HasSavedPlace(prefix)) {
            tool.window->MoveResize(gProfile->GetInt(prefix + "LocX"), gProfile->GetInt(prefix + "LocY"), heightOf(tool));
        } else {
            tool.window->PlaceBesideMainDisplay(heightOf(tool));
            unplaced.push_back(&tool);
        }
    }
    auto area = [](const ToolPlacement* tool) {
        const wxRect rect = tool->window->GetWindowRect();
        return rect.width * rect.height;
    };
    std::stable_sort(unplaced.begin(), unplaced.end(),
                     [&](const ToolPlacement* a, const ToolPlacement* b) { return area(a) > area(b); });
    for (const ToolPlacement& tool : tools) {
        if (visible(tool) && std::find(unplaced.begin(), unplaced.end(), &tool) == unplaced.end())
            tool.window->Show();
    }
    for (const ToolPlacement* tool : unplaced) {
        if (visible(*tool))
            tool->window->Show();
    }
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

    if (Status loaded = gControllerDB->LoadPositionFile(); !loaded)
        ShowLoadError("Error loading POF file!\n\n" + loaded.error(), nullptr);
    gCommsPanel->Init();
    std::string aliasFile = gProfile->GetString("AliasFile");
    // A profile without an alias file is not an error.
    if (Status loaded = gAliasParser->LoadAliasFile(aliasFile); !loaded && !aliasFile.empty())
        ShowLoadError("Error loading alias file!\n\n" + loaded.error(), nullptr);
    // The type data only improve what is shown, and a new data folder has
    // none: a file that cannot be read is an information line, without a
    // box to answer or the error sound.
    if (Status loaded = gAircraftDB->LoadAircraftInfo(); !loaded)
        gDisplayManager->ShowInfo("Aircraft type data not loaded: " + loaded.error());

    PlaceToolWindows();
    gWeatherPanel->SetStations(gProfile->GetStringList("WxStations"));
    gChatManager->OpenChatWindow("Incoming Chat Log", "", gProfile->GetBool("ChatLogVisible"));
    gDisplayManager->RebuildButtonBar();
    gDisplayManager->RefreshMenus();
    // The main display comes over the tool windows with the keyboard in its
    // command line, where typing, the arrow keys and the menus' Alt keys
    // work: it takes the keyboard from the launcher's hold as it comes to the
    // screen, not from a program the user has clicked into since.
    if (wxFrame* main = gDisplayManager->GetMainFrame()) {
        platform::RaiseWithoutFocus(main->GetHandle());
        if (wxTextCtrl* line = gDisplayManager->GetMainCommandLine())
            platform::GiveKeyboardTo(*line);
    }
    gProfile->SetModified(false);
    WindowSnapManager::Enable();
    WriteLastProfile(name);
    StartNetworkInformation();
    return true;
}
