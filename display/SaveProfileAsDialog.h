#pragma once
// The modal "Save Profile As" dialog: the user types a new name for the loaded
// session profile; the settings store checks it (see settings/SaveProfileAs.h)
// and saves. Opened from the display menu and by a save of "Default".

#include <wx/dialog.h>

class PYMProfile;
class wxTextCtrl;

class SaveProfileAsDialog : public wxDialog {
public:
    // The profile is borrowed and must outlive the dialog.
    SaveProfileAsDialog(wxWindow* owner, PYMProfile& profile);

private:
    void OnOk(wxCommandEvent& event);

    PYMProfile& m_profile;
    wxTextCtrl* m_name = nullptr;
};

// Runs the dialog for gProfile with the given owner (nullptr: no owner);
// wxID_OK when the profile was saved under the new name.
int RunSaveProfileAsDialog(wxWindow* owner);
// Lets the settings store open the dialog (PYMProfile::ShowSaveProfileAsDialog).
// Call once at start-up, after the wx application exists.
void InstallSaveProfileAsDialog();
