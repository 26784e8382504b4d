#pragma once
// Entry points of the profile export, import and merge dialogs, which the
// launcher opens from its Tools menu, and the profile list that the launcher
// and the export dialog share. Each dialog runs modally and works on gProfile.

#include <string>

#include "settings/ProfileTransfer.h"

class PYMProfile;
class wxListBox;
class wxWindow;

// wxID_OK when the profiles were exported, wxID_CANCEL otherwise.
int RunExportDialog(wxWindow* parent, TransferKind kind);
// Imports from the INI file at path (chosen by the caller); wxID_OK when done.
// A file that cannot be read whole opens no dialog: a box says why.
int RunImportDialog(wxWindow* parent, TransferKind kind, const std::string& path);
// Merges from a session profile of the INI file at path, which may be PYM.ini
// itself ("Merge Existing"); wxID_OK when done. Refuses a file as the import does.
int RunMergeDialog(wxWindow* parent, const std::string& path);

enum class SelectLastProfile { No, Yes };
// Fills a sorted list box with session or colour profile names. With
// SelectLastProfile::Yes it selects the registry's "LastProfile" (exact match;
// nothing when it names no listed profile; the first entry without a value).
void FillProfileList(wxListBox* list, const PYMProfile& profile, SelectLastProfile selectLast,
                     IncludeDefault includeDefault, TransferKind kind);
