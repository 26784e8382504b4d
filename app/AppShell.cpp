#include "app/AppShell.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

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
#include "resources/ModalDialog.h"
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

namespace {

// The box is a dialog of the program's own, run as its other dialogs are: it
// comes refusing the keyboard and takes it only as of the user's input and
// where the user has not gone to another program (the toolkit's own box asks
// the window manager to activate it, and its owner, as of the user's last
// input, whichever program has the keyboard now). Returns the button's id:
// Escape and the close box answer Cancel, as the toolkit's own box does, and
// OK in a box without Cancel, Yes or No.
int RunMessageDialog(wxWindow* owner, const wxString& text, const wxString& caption, long style)
{
    wxDialog dialog(owner, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE);
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    if ((style & wxICON_MASK) != 0)
        row->Add(new wxStaticBitmap(&dialog, wxID_ANY, wxArtProvider::GetMessageBoxIcon(style)),
                 wxSizerFlags().Top().Border(wxRIGHT, 20));
    auto* label = new wxStaticText(&dialog, wxID_ANY, text);
    label->Wrap(std::min(wxSystemSettings::GetMetric(wxSYS_SCREEN_X) - 60, dialog.GetCharWidth() * 70));
    row->Add(label, wxSizerFlags().CentreVertical());
    top->Add(row, wxSizerFlags(1).Border(wxLEFT | wxRIGHT | wxTOP, 10));
    if (wxSizer* buttons =
            dialog.CreateSeparatedButtonSizer(style & (wxOK | wxCANCEL | wxYES_NO | wxNO_DEFAULT | wxCANCEL_DEFAULT)))
        top->Add(buttons, wxSizerFlags().Expand().Border(wxALL, 10));
    dialog.SetSizerAndFit(top);
    dialog.Centre(wxBOTH);
    const int escape = (style & (wxCANCEL | wxYES_NO)) == 0 ? wxID_OK : wxID_CANCEL;
    dialog.Bind(wxEVT_BUTTON, [&dialog](wxCommandEvent& event) { dialog.EndModal(event.GetId()); });
    dialog.Bind(wxEVT_CLOSE_WINDOW, [&dialog, escape](wxCloseEvent&) { dialog.EndModal(escape); });
    dialog.Bind(wxEVT_CHAR_HOOK, [&dialog, escape](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE && !event.HasAnyModifiers())
            dialog.EndModal(escape);
        else
            event.Skip();
    });
    return RunModalDialog(dialog);
}

}  // namespace

void InstallWxMessageBoxes()
{
    SetMessageBoxHandler([](const MessageBoxRequest& request) {
        switch (RunMessageDialog(static_cast<wxWindow*>(request.owner),
                                 platform::FromCp1252(MessageDialogText(request.text)),
                                 platform::FromCp1252(request.caption), MessageDialogStyle(request))) {
        case wxID_YES: return MessageAnswer::Yes;
        case wxID_NO: return MessageAnswer::No;
        case wxID_CANCEL: return MessageAnswer::Cancel;
        default: return MessageAnswer::Ok;
        }
    });
}
