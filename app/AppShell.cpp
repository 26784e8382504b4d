#include "app/AppShell.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>

#include "app/Launcher.h"
#include "display/PYMDisplayManager.h"
#include "display/ProgramCommandRunner.h"
#include "display/SaveProfileAsDialog.h"
#include "display/menus/DisplayAccelerators.h"
#include "model/PYMAircraftDB.h"
#include "model/PYMControllerDB.h"
#include "net/PYMNetworkManager.h"
#include "display/ProgramState.h"
#include "platform/DataFolder.h"
#include "platform/Text.h"
#include "settings/PYMProfile.h"
#include "settings/SettingsFile.h"
#include "settings/SaveProfileAs.h"
#include "tools/PYMToolManagers.h"
#include "tools/PYMToolServices.h"
#include "util/AtomicFile.h"
#include "util/MessageBox.h"

namespace {

PYMToolServices* g_toolServices = nullptr;

template <typename T>
void DeleteManager(T*& pointer)
{
    delete pointer;
    pointer = nullptr;
}

}  // namespace

void CreateManagers()
{
    gProfile = new PYMProfile();
    gDisplayManager = new PYMDisplayManager();
    gNetworkManager = new PYMNetworkManager();
    gAircraftDB = new PYMAircraftDB();
    gAircraftList = new PYMAircraftList();
    gControllerDB = new PYMControllerDB();
    gControllerList = new PYMControllerList();
    gCommsPanel = new PYMCommsPanel();
    gFlightPlanEditor = new PYMFlightPlanEditor();
    gWeatherPanel = new PYMWeatherPanel();
    gFlightStripBay = new PYMFlightStripBay();
    gChatManager = new PYMChatManager();
    gAliasParser = new PYMAliasParser();
    gSELCALPanel = new PYMSELCALPanel();

    // The server-list and version-check workers hand their results to the
    // user-interface thread through the event loop.
    gNetworkManager->SetUiTaskPoster([](UiTask task) {
        if (wxTheApp != nullptr)
            wxTheApp->CallAfter(std::move(task));
    });

    g_toolServices = new PYMToolServices();
    SetToolServices(g_toolServices);
    // From here Enter in the command line runs commands.
    InstallProgramCommandRunner();
    PYMToolWindow::SetOwnerQuery([]() -> wxWindow* {
        return gDisplayManager != nullptr ? gDisplayManager->GetMainFrame() : nullptr;
    });
    SetSessionProfileDialogFactory([] { return CreateLauncher(); });
    InstallSaveProfileAsDialog();
    // Every key of the program meets the main display's accelerator table
    // first; until a session opens a main display nothing is translated.
    InstallDisplayAccelerators();
}

void DeleteManagers()
{
    RemoveDisplayAccelerators();
    SetToolServices(nullptr);
    RemoveProgramCommandRunner();
    SetSessionProfileDialogFactory(nullptr);
    SetSaveProfileAsDialogRunner(nullptr);
    DeleteManager(gProfile);
    DeleteManager(gDisplayManager);
    DeleteManager(gNetworkManager);
    DeleteManager(gAircraftDB);
    DeleteManager(gAircraftList);
    DeleteManager(gControllerDB);
    DeleteManager(gControllerList);
    DeleteManager(gCommsPanel);
    DeleteManager(gFlightPlanEditor);
    DeleteManager(gWeatherPanel);
    DeleteManager(gChatManager);
    DeleteManager(gAliasParser);
    DeleteManager(gFlightStripBay);
    DeleteManager(gSELCALPanel);
    DeleteManager(g_toolServices);
}

bool ReadSettingsFile()
{
    if (gProfile == nullptr)
        return false;
    CreateStarterSettingsFile(gProfile->GetDefaultColors());
    if (gProfile->ReadIniFile())
        return true;
    ShowMessageBox({ReadFailureMessage(gProfile->GetIniFile()), "Error", MessageButtons::Ok, MessageIcon::Error,
                    nullptr});
    return false;
}

void RemoveStaleTemporaryFilesAtStart()
{
    RemoveStaleTemporaryFilesIn(DataFolder());
}

long MessageDialogStyle(const MessageBoxRequest& request)
{
    long style = 0;
    switch (request.buttons) {
    case MessageButtons::Ok: style |= wxOK; break;
    case MessageButtons::OkCancel: style |= wxOK | wxCANCEL; break;
    case MessageButtons::YesNo: style |= wxYES_NO; break;
    case MessageButtons::YesNoCancel: style |= wxYES_NO | wxCANCEL; break;
    }
    switch (request.icon) {
    case MessageIcon::Error: style |= wxICON_ERROR; break;
    case MessageIcon::Warning: style |= wxICON_WARNING; break;
    case MessageIcon::Question: style |= wxICON_QUESTION; break;
    case MessageIcon::Information: style |= wxICON_INFORMATION; break;
    case MessageIcon::None: break;
    }
    if (request.defaultAnswer == MessageAnswer::No)
        style |= wxNO_DEFAULT;
    else if (request.defaultAnswer == MessageAnswer::Cancel)
        style |= wxCANCEL_DEFAULT;
    return style;
}

std::string MessageDialogText(const std::string& text)
{
    std::string plain;
    plain.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        plain += text[i];
    }
    return plain;
}

void InstallWxMessageBoxes()
{
    SetMessageBoxHandler([](const MessageBoxRequest& request) {
        wxMessageDialog dialog(static_cast<wxWindow*>(request.owner), platform::FromCp1252(MessageDialogText(request.text)),
                               platform::FromCp1252(request.caption), MessageDialogStyle(request));
        switch (dialog.ShowModal()) {
        case wxID_YES: return MessageAnswer::Yes;
        case wxID_NO: return MessageAnswer::No;
        case wxID_CANCEL: return MessageAnswer::Cancel;
        default: return MessageAnswer::Ok;
        }
    });
}
