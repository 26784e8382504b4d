/*
 * Asks for a new profile name and passes it to the settings store, ending with wxID_OK only once
 * the store reports a save. The settings side opens the dialog through an installed callback that
 * takes the owner as void*.
 */
#include "display/SaveProfileAsDialog.h"

#include <wx/button.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "platform/Text.h"
#include "resources/ModalDialog.h"
#include "resources/Resources.h"
#include "settings/PYMProfile.h"
#include "settings/SaveProfileAs.h"

SaveProfileAsDialog::SaveProfileAsDialog(wxWindow* owner, PYMProfile& profile) : m_profile(profile)
{
    InitPYMResources();
    // Fills in this already constructed object; its controls exist only from here on, so the name
    // lookup must follow.
    wxXmlResource::Get()->LoadDialog(this, owner, "SaveProfileAsDialog");
    m_name = XRCCTRL(*this, "ProfileName", wxTextCtrl);
    Bind(wxEVT_BUTTON, &SaveProfileAsDialog::OnOk, this, wxID_OK);
    Fit();
    CentreOnParent();
    m_name->SetFocus();
}

void SaveProfileAsDialog::OnOk(wxCommandEvent&)
{
    std::string name = platform::ToCp1252(m_name->GetValue());
    if (SubmitSaveProfileAsName(m_profile, name, this) == SaveAsOutcome::Saved) {
        EndModal(wxID_OK);
        return;
    }
    // Any outcome but Saved leaves the dialog open, with the text selected so that typing replaces
    // it.
    m_name->SelectAll();
    m_name->SetFocus();
}

int RunSaveProfileAsDialog(wxWindow* owner)
{
    if (gProfile == nullptr)
        return wxID_CANCEL;
    SaveProfileAsDialog dialog(owner, *gProfile);
    return RunModalDialog(dialog);
}

void InstallSaveProfileAsDialog()
{
    SetSaveProfileAsDialogRunner([](void* owner) { RunSaveProfileAsDialog(static_cast<wxWindow*>(owner)); });
}
