#pragma once
// The file-open dialog of File > "Open Sector...": "Open Sector File", the
// sector files of both kinds, a file that must exist, opening in the data
// folder. Tests replace the dialog with a chooser of their own.

#include <functional>
#include <string>

class wxWindow;

// The chosen path, or empty when the dialog was cancelled.
std::string ChooseSectorFile(wxWindow* owner);
// An empty chooser restores the dialog.
void SetSectorFileChooser(std::function<std::string(wxWindow* owner)> chooser);
