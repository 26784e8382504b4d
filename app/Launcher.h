#pragma once
// The session-profile launcher: the first window of the program, listing the
// session profiles of the settings file, with the profile transfer dialogs,
// the help pages and the About box. Loading a profile opens the session
// (SessionLoader.h); tests may put a handler of their own in its place.

#include <functional>
#include <string>

class wxFrame;
class wxWindow;

// Creates and shows the launcher; false (after "Error creating session profile
// dialog!") when it could not be made. It becomes the window a second start raises.
bool CreateLauncher();
// The open launcher, or null.
wxFrame* GetLauncher();
// Closes the open launcher once a profile is loaded: hidden at once, and
// destroyed once the launcher's own handler that started the load has
// returned. The window a second start raises is then the main display's, as
// soon as it exists.
void CloseLauncher();

struct LauncherHandlers {
    // Loads the named profile and opens its session (launcher window, name);
    // OpenSessionProfile when not set.
    std::function<void(wxWindow*, const std::string&)> loadProfile;
    // Chooses the INI file to import or merge from (launcher window, title);
    // empty when the user cancelled. The file dialog when not set.
    std::function<std::string(wxWindow*, const std::string&)> chooseFile;
};
LauncherHandlers& Launcher();
