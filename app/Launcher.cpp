#include "app/Launcher.h"

#include <memory>

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/weakref.h>
#include <wx/xrc/xmlres.h>

#include "app/ProfileTransfer.h"
#include "app/SessionLoader.h"
#include "display/PYMDisplayManager.h"
#include "display/ProgramState.h"
#include "display/menus/HelpPages.h"
#include "platform/Registry.h"
#include "platform/WindowEvents.h"
#include "platform/WindowFrame.h"
#include "platform/Text.h"
#include "resources/ModalDialog.h"
#include "resources/PymIcon.h"
#include "resources/Resources.h"
#include "settings/PYMProfile.h"
#include "settings/ProfileTransfer.h"
#include "settings/SettingsFile.h"
#include "util/MessageBox.h"

namespace {

enum Command {
    kOk = wxID_OK,
    kExitButton = wxID_EXIT,
    kExit = 2,
    kLoadSelected = 369,
    kDeleteSelected = 370,
    kImportSessions = 371,
    kExportSessions = 373,
    kMergeFromFile = 374,
    kMergeExisting = 375,
    kImportColors = 40058,
    kExportColors = 40059,
    kQuickStart = 181,
    kCommandReference = 170,
    kDocumentation = 117,
    kForums = 182,
    kWebSite = 171,
    kAbout = 118,
};

wxFrame* g_launcher = nullptr;
// The launcher whose key or click is loading a profile now, if any.
wxFrame* g_loadingFrom = nullptr;

// The keyboard from the going of the launcher that loaded a profile until
// the session's main display is on the screen: keys typed right after the
// Enter that loads (an Alt+1) would else be typed while no window has it.
// Made and deleted by hand: it must not outlive the toolkit's connection at
// the program's end.
struct KeyboardPassage {
    platform::KeyboardHold hold;
    std::unique_ptr<platform::WindowEventWatch> watch;

    explicit KeyboardPassage(wxFrame* launcher) : hold(launcher->GetHandle()) {}
};
KeyboardPassage* g_passage = nullptr;

void EndKeyboardPassage(wxFrame* to)
{
    if (g_passage == nullptr)
        return;
    if (to != nullptr)
        g_passage->hold.HandTo(to->GetHandle());
    // Deleted after it is taken out: this may run in its watch's listener.
    std::unique_ptr<KeyboardPassage> passage(g_passage);
    g_passage = nullptr;
}

// Once the load has opened the session: the keyboard goes to the main
// display as it comes on the screen, or once the window manager has dealt
// with its showing, whatever it made of it.
void PassKeyboardToTheSession()
{
    wxFrame* main = gDisplayManager != nullptr ? gDisplayManager->GetMainFrame() : nullptr;
    if (g_passage == nullptr || main == nullptr || platform::OuterRectOf(main->GetHandle())) {
        EndKeyboardPassage(main);
        return;
    }
    // The window manager's catching up is told also after a session that
    // closed at once took its display along.
    wxWeakRef<wxFrame> display(main);
    auto onNews = [display](const platform::WindowEvent& event) {
        // Mapped, the window may still wait for its frame to be.
        const bool onScreen = display && platform::OuterRectOf(display->GetHandle());
        if ((event.news == platform::WindowNews::Mapped && onScreen) || event.news == platform::WindowNews::CaughtUp)
            EndKeyboardPassage(display.get());
    };
    g_passage->watch = std::make_unique<platform::WindowEventWatch>(main->GetHandle(), onNews);
    g_passage->watch->AskWindowManager();
}

class LauncherWindow {
public:
    // Opened from a session by a key or click, it takes the keyboard.
    explicit LauncherWindow(wxFrame* frame) : m_frame(frame), m_arrival(frame->GetHandle(), platform::WindowArrival::Keyboard::Takes)
    {
        m_list = XRCCTRL(*frame, "1002", wxListBox);
        frame->Bind(wxEVT_CLOSE_WINDOW, &LauncherWindow::OnClose, this);
        frame->Bind(wxEVT_MENU, &LauncherWindow::OnCommand, this);
        frame->Bind(wxEVT_BUTTON, &LauncherWindow::OnCommand, this);
        frame->Bind(wxEVT_CHAR_HOOK, &LauncherWindow::OnKey, this);
        frame->Bind(wxEVT_DESTROY, &LauncherWindow::OnDestroy, this);
        if (m_list != nullptr) {
            // Enter in the list comes as a double-click too.
            m_list->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) {
                if (IsClosing())
                    return;
                LoadSelectedProfile();
                KeepDefaultButtonUnpressed();
            });
            Refill();
            m_list->SetFocus();
        }
        if (auto* ok = dynamic_cast<wxButton*>(frame->FindWindow(wxID_OK)))
            ok->SetDefault();
        ActOnEnterAtItsPress(*frame);
    }

private:
    void OnClose(wxCloseEvent&)
    {
        // The close box ends the program; the managers go with the main loop.
        RequestQuit(0);
        m_frame->Destroy();
    }

    void OnDestroy(wxWindowDestroyEvent& event)
    {
        event.Skip();
        if (event.GetEventObject() != m_frame)
            return;
        if (g_launcher == m_frame)
            g_launcher = nullptr;
        if (SharedInstanceWindow == m_frame)
            SharedInstanceWindow = nullptr;
        delete this;
    }

    // A launcher that has loaded a profile waits for its deletion; input that
    // still reaches it must not load or delete anything again.
    bool IsClosing() const { return g_launcher != m_frame; }

    void OnKey(wxKeyEvent& event)
    {
        if (IsClosing())
            return;
        int key = event.GetKeyCode();
        if (key == WXK_ESCAPE) {
            Quit();
            return;
        }
        // Keys typed in the list: the hook sees them first, coming from the list.
        if (m_list != nullptr && event.GetEventObject() == m_list) {
            if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
                LoadSelectedProfile();
                return;
            }
            if (key == WXK_DELETE) {
                DeleteSelectedProfile();
                return;
            }
        }
        event.Skip();
    }

    void OnCommand(wxCommandEvent& event)
    {
        if (IsClosing())
            return;
        int command = CommandOfMenuId(event.GetId());
        switch (command) {
        case kOk:
        case kLoadSelected: LoadSelectedProfile(); break;
        case kExitButton:
        case kExit: Quit(); break;
        case kDeleteSelected: DeleteSelectedProfile(); break;
        case kImportSessions: Import(TransferKind::SessionProfiles); break;
        case kImportColors: Import(TransferKind::ColorProfiles); break;
        case kExportSessions: RunExportDialog(m_frame, TransferKind::SessionProfiles); break;
        case kExportColors: RunExportDialog(m_frame, TransferKind::ColorProfiles); break;
        case kMergeFromFile:
            if (std::string path = ChooseFile("Select INI File to Merge Settings From"); !path.empty())
                RunMergeDialog(m_frame, path);
            break;
        case kMergeExisting: RunMergeDialog(m_frame, SettingsFilePath()); break;
        case kQuickStart:
        case kCommandReference:
        case kDocumentation:
        case kForums:
        case kWebSite: OpenPage(command); break;
        case kAbout: ShowAbout(); break;
        default: event.Skip(); break;
        }
    }

    void OpenPage(int command)
    {
        // The launcher has no radio history: a page that cannot open says so in a box.
        if (Status opened = OpenHelpPage(command); !opened)
            ShowMessageBox({opened.error(), "Error", MessageButtons::Ok, MessageIcon::Error, m_frame});
    }

    void Refill()
    {
        if (m_list != nullptr && gProfile != nullptr)
            FillProfileList(m_list, *gProfile, SelectLastProfile::Yes, IncludeDefault::Yes, TransferKind::SessionProfiles);
    }

    std::string ChooseFile(const std::string& title)
    {
        if (Launcher().chooseFile)
            return Launcher().chooseFile(m_frame, title);
        wxFileDialog dialog(m_frame, platform::FromCp1252(title), wxGetCwd(), wxString(), "INI Files (*.ini)|*.ini",
                            wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        if (dialog.ShowModal() != wxID_OK)
            return {};
        return platform::ToCp1252(dialog.GetPath());
    }

    void Import(TransferKind kind)
    {
        std::string path = ChooseFile("Select INI File to Import From");
        if (path.empty())
            return;
        RunImportDialog(m_frame, kind, path);
        Refill();
    }

    void Quit()
    {
        RequestQuit(0);
        m_frame->Destroy();
    }

    std::string SelectedName() const
    {
        if (m_list == nullptr || m_list->GetSelection() == wxNOT_FOUND)
            return {};
        std::string name = platform::ToCp1252(m_list->GetString(static_cast<unsigned>(m_list->GetSelection())));
        if (name.size() > 255)
            name.resize(255);
        return name;
    }

    void LoadSelectedProfile()
    {
        // No entry selected: there is no name to load, so nothing happens.
        std::string name = SelectedName();
        if (name.empty())
            return;
        // A load that opens the session closes the launcher, but the boxes it
        // may show run event loops of their own, which delete the windows
        // waiting for deletion: the launcher, whose key or click the toolkit
        // is still handling around this call, is only hidden until the load
        // has returned, and destroyed (this object with it, later) then.
        g_loadingFrom = m_frame;
        if (Launcher().loadProfile)
            Launcher().loadProfile(m_frame, name);
        else
            OpenSessionProfile(m_frame, name);
        g_loadingFrom = nullptr;
        if (IsClosing()) {
            PassKeyboardToTheSession();
            m_frame->Destroy();
        }
    }

    // The toolkit follows the list's Enter, once its double-click has been
    // handled, by pressing the default button. That would load the profile
    // again: a load that failed would show its box anew, as if the Return
    // that closed the first did nothing, and one that opened the session
    // would have the button take the keyboard for a moment, and so the keys
    // typed into the session meanwhile. A greyed button is not pressed; a
    // launcher that stays gets it back once the toolkit is done with the key.
    void KeepDefaultButtonUnpressed()
    {
        wxWindow* ok = m_frame->FindWindow(wxID_OK);
        if (ok == nullptr)
            return;
        ok->Disable();
        if (IsClosing())
            return;
        m_frame->CallAfter([button = wxWeakRef<wxWindow>(ok)] {
            if (button)
                button->Enable();
        });
    }

    void DeleteSelectedProfile()
    {
        if (m_list == nullptr)
            return;
        std::optional<std::string> selected;
        if (m_list->GetSelection() != wxNOT_FOUND)
            selected = SelectedName();
        // A refused or cancelled delete keeps the list and its selection.
        if (gProfile != nullptr &&
            DeleteSelectedSessionProfile(*gProfile, static_cast<int>(m_list->GetCount()), selected, m_frame))
            Refill();
    }

    void ShowAbout()
    {
        ShowMessageBox({AboutText(), kAboutCaption, MessageButtons::Ok, MessageIcon::Information, m_frame});
    }

    wxFrame* m_frame;
    platform::WindowArrival m_arrival;
    wxListBox* m_list = nullptr;
};

}  // namespace

LauncherHandlers& Launcher()
{
    static LauncherHandlers handlers;
    return handlers;
}

wxFrame* GetLauncher()
{
    return g_launcher;
}

void CloseLauncher()
{
    wxFrame* frame = g_launcher;
    if (frame == nullptr)
        return;
    g_launcher = nullptr;
    if (SharedInstanceWindow == frame)
        SharedInstanceWindow = nullptr;
    // Gone from the screen before the displays open; deleted once the
    // handler that loads the profile has returned. Its keyboard is held
    // meanwhile.
    if (frame == g_loadingFrom && g_passage == nullptr)
        g_passage = new KeyboardPassage(frame);
    frame->Hide();
    if (frame != g_loadingFrom)
        frame->Destroy();
}

bool CreateLauncher()
{
    InitPYMResources();
    wxFrame* frame = wxXmlResource::Get()->LoadFrame(nullptr, "SessionProfileDialog");
    SharedInstanceWindow = frame;
    if (frame == nullptr) {
        ShowMessageBox({"Error creating session profile dialog!", "PYM", MessageButtons::Ok, MessageIcon::Error, nullptr});
        return false;
    }
    frame->SetTitle(" PYM 1.3.0");
    frame->SetIcons(PYMIcons());
    new LauncherWindow(frame);
    g_launcher = frame;
    frame->Centre();
    // From the program's first window on: a click into another program after
    // the launcher's Enter is heard before the session's windows come.
    platform::FollowKeyboard();
    frame->Show();
    frame->Update();
    ReopenLauncher = false;
    return true;
}
