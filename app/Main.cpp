// Program entry: one instance per user, the data folder, the managers, the
// launcher, and the message loop until the program quits.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include "app/AppShell.h"
#include "app/CrashDump.h"
#include "app/Launcher.h"
#include "app/SingleInstance.h"
#include "display/ProgramState.h"
#include "platform/Clock.h"
#include "platform/DataFolder.h"
#include "platform/Renderer.h"
#include "settings/PYMProfile.h"
#include "settings/SettingsFile.h"
#include "util/MessageBox.h"

namespace {

std::unique_ptr<SingleInstance> g_instance;
int g_exitCode = 0;

class PYMApp : public wxApp {
public:
    bool OnInit() override
    {
        StartClock = MonotonicMs();
        // Ready for a second start before any window exists; it raises
        // whichever window the shared cell names when the request comes.
        g_instance->Listen([] { RaiseInstanceWindow(SharedInstanceWindow); });
        std::optional<std::string> folder = platform::DefaultDataFolder();
        if (!folder) {
            g_exitCode = 1;
            return false;
        }
        SetDataFolder(*folder);
        // A new machine has no data folder yet; settings are saved into it.
        platform::EnsureFolder(*folder);
        RemoveStaleTemporaryFilesAtStart();
        ReopenLauncher = false;
        // The program quits only where it says so, not when its last window goes.
        SetExitOnFrameDelete(false);
        // The program tells the user of its failures in its own words; what
        // the toolkit logs (a settings file of wx it could not write, for
        // one) goes to the standard error instead of a box of its own.
        delete wxLog::SetActiveTarget(new wxLogStderr());
        InstallWxMessageBoxes();
        CreateManagers();
        // A file that cannot be read says why in a box; the launcher opens all the same.
        (void)ReadSettingsFile();
        if (!CreateSessionProfileDialog()) {
            // Without a launcher there is no window to go on with.
            g_exitCode = 1;
            DeleteManagers();
            return false;
        }
        return true;
    }

    int OnExit() override
    {
        g_instance->StopListening();
        DeleteManagers();
        return g_exitCode;
    }
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(PYMApp);

int main(int argc, char** argv)
{
    if (int code = RunCrashPromptIfRequested(argc, argv); code >= 0)
        return code;
    // Window placement and snapping need X11 under GTK.
    setenv("GDK_BACKEND", "x11", 1);
    platform::LimitSoftwareRendererThreads();
    InstallCrashDump("PYM");

    const std::string guardFolder = SingleInstance::DefaultFolder();
    if (guardFolder.empty())
        std::fprintf(stderr, "PYM: no private folder for the one-instance guard (XDG_RUNTIME_DIR or the cache "
                             "folder); a second start will not be stopped.\n");
    g_instance = std::make_unique<SingleInstance>(SingleInstance::DefaultName(), guardFolder);
    if (g_instance->IsAnotherRunning()) {
        g_instance->AskFirstToRaise();
        return 0;
    }
    int code = wxEntry(argc, argv);
    g_instance.reset();
    return g_exitCode != 0 ? g_exitCode : code;
}
