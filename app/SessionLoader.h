#pragma once
// Opening a working session from a session profile: what the launcher does
// when the user loads a profile. The profile goes into the settings store,
// the launcher goes, the profile's display windows open (the first is the
// main display), the tool windows are made and placed, the position, alias
// and aircraft type files are read, and the server-list and version-check
// workers start while no server list is loaded.

#include <string>

class wxWindow;

// Loads the named session profile and opens its session. When the store
// cannot load it, its error text is shown in an "Error" box owned by the
// launcher, which stays open, and the result is false. Files that cannot be
// read are reported in boxes of their own and the session opens anyway.
bool OpenSessionProfile(wxWindow* launcher, const std::string& name);

// Places and shows the tool windows from the loaded profile's placement and
// visibility keys; restores the strip separators on the way.
void PlaceToolWindows();
