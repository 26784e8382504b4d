#pragma once
// The session-profile launcher: the first window of the program, listing the
// session profiles of the settings file. Loading a profile, deleting one and
// the profile transfer dialogs reach their work through handlers that the
// program installs as that work becomes available.

#include <functional>
#include <string>

class wxFrame;
class wxWindow;

// Creates and shows the launcher; false (after "Error creating session profile
// dialog!") when it could not be made. It becomes the window a second start raises.
bool CreateLauncher();
// The open launcher, or null.
wxFrame* GetLauncher();

// Fills a list box with the session-profile names (or colour-profile names)
// of the settings store; with selectLast it selects the registry's
// "LastProfile", or the first entry when there is none.
class wxListBox;
void FillProfileList(wxListBox& list, bool selectLast, bool includeDefault, bool colourProfiles);

struct LauncherHandlers {
    // Loads the named profile and opens its session (launcher window, name).
    std::function<void(wxWindow*, const std::string&)> loadProfile;
    // Removes the named profile from the settings file.
    std::function<void(const std::string&)> deleteProfile;
    // Import, export and merge, by the launcher's menu command.
    std::function<void(wxWindow*, int command)> transfer;
};
LauncherHandlers& Launcher();
