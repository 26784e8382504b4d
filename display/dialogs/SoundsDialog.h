#pragma once
// The modal "Sounds" dialog: the WAV file of each of fourteen events, with
// test playback, and the switch that silences all sounds. The files are
// edited in PendingSoundFiles and stored only on OK.

#include <wx/dialog.h>

#include "display/dialogs/SoundsRules.h"

class PYMProfile;
class wxChoice;
class wxTextCtrl;

class SoundsDialog : public wxDialog {
public:
    // The store is borrowed and must outlive the dialog.
    SoundsDialog(wxWindow* owner, PYMProfile& profile);

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;
    const PendingSoundFiles& GetPendingSoundFiles() const { return m_files; }

private:
    int SelectedEvent() const;
    void ShowSelectedFile();
    void UpdateButtons();
    void OnPlay(wxCommandEvent& event);
    void OnClear(wxCommandEvent& event);
    void OnSelect(wxCommandEvent& event);

    PYMProfile& m_profile;
    PendingSoundFiles m_files;
    wxChoice* m_events = nullptr;
    wxTextCtrl* m_file = nullptr;
};

int RunSoundsDialog(wxWindow* owner);
