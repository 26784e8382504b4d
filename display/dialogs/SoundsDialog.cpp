/*
 * Runs the sounds dialog on a working copy of the file names. m_files holds one name per event,
 * and the list's selection picks the entry that the text box shows. Select and Clear change that
 * entry and the box together, while the profile is written only when OK transfers the data. Cancel
 * simply drops the copy.
 */
#include "display/dialogs/SoundsDialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

#include "display/dialogs/DialogChoosers.h"
#include "display/dialogs/DialogLookup.h"
#include "platform/Text.h"
#include "resources/ModalDialog.h"
#include "resources/Resources.h"
#include "settings/PYMProfile.h"
#include "settings/Sounds.h"

SoundsDialog::SoundsDialog(wxWindow* owner, PYMProfile& profile) : m_profile(profile)
{
    InitPYMResources();
    wxXmlResource::Get()->LoadDialog(this, owner, "SoundsDialog");
    m_events = FindControl<wxChoice>(this, "SoundEvent");
    m_file = FindControl<wxTextCtrl>(this, "SoundFile");
    for (const SoundEvent& event : SoundEvents())
        m_events->Append(event.name);
    m_events->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ShowSelectedFile(); });
    Bind(wxEVT_BUTTON, &SoundsDialog::OnPlay, this, wxXmlResource::GetXRCID("PlaySound"));
    Bind(wxEVT_BUTTON, &SoundsDialog::OnClear, this, wxXmlResource::GetXRCID("ClearSound"));
    Bind(wxEVT_BUTTON, &SoundsDialog::OnSelect, this, wxXmlResource::GetXRCID("SelectSound"));
    Fit();
    CentreOnParent();
}

bool SoundsDialog::TransferDataToWindow()
{
    // The copy must be loaded before ShowSelectedFile reads it. SetSelection sends no choice
    // event, so the box is filled by an explicit call.
    m_files = LoadPendingSoundFiles(m_profile);
    m_events->SetSelection(0);
    ShowSelectedFile();
    FindControl<wxCheckBox>(this, "UseSounds")->SetValue(m_profile.GetBool("UseSounds"));
    if (wxWindow* ok = FindWindow(wxID_OK); ok != nullptr)
        ok->SetFocus();
    return true;
}

bool SoundsDialog::TransferDataFromWindow()
{
    // The names come from m_files and not from the text box, so whatever changes the box must
    // change m_files too.
    StoreSoundSettings(m_profile, m_files, FindControl<wxCheckBox>(this, "UseSounds")->GetValue());
    return true;
}

// No selection (-1) counts as the first event, which keeps the result a valid index into m_files.
int SoundsDialog::SelectedEvent() const
{
    int selection = m_events->GetSelection();
    return selection >= 0 && selection < kSoundEventCount ? selection : 0;
}

void SoundsDialog::ShowSelectedFile()
{
    m_file->ChangeValue(platform::FromCp1252(m_files[static_cast<size_t>(SelectedEvent())]));
    UpdateButtons();
}

void SoundsDialog::UpdateButtons()
{
    // The limit is applied after conversion, so it counts Windows-1252 bytes, one per character.
    // OnPlay cuts the name the same way.
    std::string text = platform::ToCp1252(m_file->GetValue()).substr(0, kSoundFileReadLength);
    bool enabled = SoundFileButtonsEnabled(text);
    FindWindow(wxXmlResource::GetXRCID("PlaySound"))->Enable(enabled);
    FindWindow(wxXmlResource::GetXRCID("ClearSound"))->Enable(enabled);
}

void SoundsDialog::OnPlay(wxCommandEvent&)
{
    // Silent while another sound plays, with sounds stored off, while a
    // conflict alert sounds, and for names under five characters.
    PlaySoundFile(platform::ToCp1252(m_file->GetValue()).substr(0, kSoundFileReadLength), /*interrupt=*/false);
}

void SoundsDialog::OnClear(wxCommandEvent&)
{
    // An empty name is how an event without a sound is kept; OK stores it like the others.
    m_files[static_cast<size_t>(SelectedEvent())].clear();
    m_file->ChangeValue(wxString());
    UpdateButtons();
}

void SoundsDialog::OnSelect(wxCommandEvent&)
{
    std::optional<std::string> path = ChooseFile({"Select WAV File", "WAV Files (*.wav)", "*.wav", "wav", this});
    // Without a chosen file the entry and the box keep their old name.
    if (!path)
        return;
    m_files[static_cast<size_t>(SelectedEvent())] = *path;
    m_file->ChangeValue(platform::FromCp1252(*path));
    UpdateButtons();
}

int RunSoundsDialog(wxWindow* owner)
{
    if (gProfile == nullptr)
        return wxID_CANCEL;
    SoundsDialog dialog(owner, *gProfile);
    return RunModalDialog(dialog);
}
