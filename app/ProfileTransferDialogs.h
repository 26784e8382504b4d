#pragma once
// The three profile transfer dialogs, loaded from resources/ProfileTransfer.xrc.
// They only gather the user's choices: the work, the refusals and the
// confirmations are in settings/ProfileTransfer.h.

#include <string>

#include <wx/dialog.h>

#include "settings/IniFile.h"
#include "settings/ProfileTransfer.h"

class PYMProfile;
class wxListBox;
class wxStaticText;
class wxTextCtrl;

// Each dialog borrows the profile, which must outlive it.
class ExportProfilesDialog : public wxDialog {
public:
    ExportProfilesDialog(wxWindow* parent, PYMProfile& profile, TransferKind kind);

private:
    void OnExport(wxCommandEvent& event);

    TransferKind m_kind;
    wxListBox* m_list = nullptr;
    wxTextCtrl* m_fileName = nullptr;
    wxStaticText* m_note = nullptr;
};

class ImportProfilesDialog : public wxDialog {
public:
    // Lists the profiles of source, which ReadTransferSource read whole;
    // the import reads its file again.
    ImportProfilesDialog(wxWindow* parent, PYMProfile& profile, TransferKind kind, const CIniFile& source);

private:
    void OnImport(wxCommandEvent& event);

    PYMProfile& m_profile;
    TransferKind m_kind;
    std::string m_path;
    wxListBox* m_list = nullptr;
    wxStaticText* m_status = nullptr;
};

class MergeProfilesDialog : public wxDialog {
public:
    // Lists the session profiles of source, as for the import.
    MergeProfilesDialog(wxWindow* parent, PYMProfile& profile, const CIniFile& source);

private:
    void OnMerge(wxCommandEvent& event);

    PYMProfile& m_profile;
    std::string m_path;
    wxListBox* m_sources = nullptr;
    wxListBox* m_targets = nullptr;
    wxStaticText* m_status = nullptr;
};
