/*
 * Runs two modal dialogs over one profile store: a list for adding, copying, modifying and
 * deleting color profiles, and an editor for one profile's name and colours. The list first asks
 * the rules whether a button may act, then changes the store or passes a name to the editor
 * through the shared EditedColorProfileName. That name must be set before the editor opens,
 * because the name box and the rename check read it. When an editor opened from the list closes,
 * the list is refilled from the store.
 */
#include "display/dialogs/ColorProfileDialogs.h"

#include <vector>

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include "display/dialogs/ColorProfileRules.h"
#include "display/dialogs/ColorSwatchButton.h"
#include "display/dialogs/DialogLookup.h"
#include "platform/Text.h"
#include "resources/ModalDialog.h"
#include "resources/Resources.h"
#include "settings/PYMProfile.h"

namespace {

void ShowRefusal(const DialogRefusal& refusal, wxWindow* owner)
{
    ShowMessageBox({refusal.text, refusal.caption, MessageButtons::Ok, refusal.icon, owner});
}

}  // namespace

ColorProfilesDialog::ColorProfilesDialog(wxWindow* owner, PYMProfile& profile) : m_profile(profile)
{
    // The resources must be set up before LoadDialog builds the window from them, and the controls
    // can be looked up only after that.
    InitPYMResources();
    wxXmlResource::Get()->LoadDialog(this, owner, "ColorProfilesDialog");
    m_list = FindControl<wxListBox>(this, "ColorProfileList");
    // Esc and the close box end the dialog as OK does.
    SetEscapeId(wxID_OK);
    Bind(wxEVT_BUTTON, &ColorProfilesDialog::OnAdd, this, wxXmlResource::GetXRCID("AddColorProfile"));
    Bind(wxEVT_BUTTON, &ColorProfilesDialog::OnCopy, this, wxXmlResource::GetXRCID("CopyColorProfile"));
    Bind(wxEVT_BUTTON, &ColorProfilesDialog::OnModify, this, wxXmlResource::GetXRCID("ModifyColorProfile"));
    Bind(wxEVT_BUTTON, &ColorProfilesDialog::OnDelete, this, wxXmlResource::GetXRCID("DeleteColorProfile"));
    // A double click on a name does the same as the Modify button, refusals included.
    m_list->Bind(wxEVT_LISTBOX_DCLICK, &ColorProfilesDialog::OnModify, this);
    Fit();
    CentreOnParent();
}

bool ColorProfilesDialog::TransferDataToWindow()
{
    FillColorProfileList();
    return true;
}

void ColorProfilesDialog::FillColorProfileList()
{
    std::vector<std::string> names;
    m_profile.GetColorProfileNames(names);
    m_list->Clear();
    for (const std::string& name : names)
        m_list->Append(platform::FromCp1252(name));
    // After each refill the user has to pick again before Copy, Modify or Delete will act.
    m_list->SetSelection(wxNOT_FOUND);
}

// The list shows Unicode text while the store uses code page 1252 names, so the text is converted
// back before it serves as a key.
std::optional<std::string> ColorProfilesDialog::Selected() const
{
    int selection = m_list->GetSelection();
    if (selection == wxNOT_FOUND)
        return std::nullopt;
    return platform::ToCp1252(m_list->GetString(static_cast<unsigned>(selection)));
}

bool ColorProfilesDialog::Refused(ColorProfileAction action)
{
    // The count comes from the list box, not the store, so the limits hold only while the list is
    // kept in step by the refills.
    std::optional<DialogRefusal> refusal =
        RefuseColorProfileAction(action, m_list->GetCount(), Selected());
    if (!refusal)
        return false;
    ShowRefusal(*refusal, this);
    return true;
}

void ColorProfilesDialog::OnAdd(wxCommandEvent&)
{
    if (Refused(ColorProfileAction::Add))
        return;
    OpenNewProfile(m_profile.NewColorProfile());
}

void ColorProfilesDialog::OnCopy(wxCommandEvent&)
{
    if (Refused(ColorProfileAction::Copy))
        return;
    // Refused has already turned away a missing selection, so the optional holds a name here, as
    // in OnModify and OnDelete.
    OpenNewProfile(m_profile.CopyColorProfile(*Selected()));
}

void ColorProfilesDialog::OnModify(wxCommandEvent&)
{
    if (Refused(ColorProfileAction::Modify))
        return;
    EditedColorProfileName() = *Selected();
    OpenEditor();
}

void ColorProfilesDialog::OnDelete(wxCommandEvent&)
{
    if (Refused(ColorProfileAction::Delete))
        return;
    // Asked after the refusal check, so nobody confirms a deletion that would then be refused.
    if (!AskYesNoDefaultNo(kConfirmDeleteColorProfileText, kConfirmDeleteColorProfileCaption, this))
        return;
    m_profile.DeleteColorProfile(*Selected());
    FillColorProfileList();
}

void ColorProfilesDialog::OpenNewProfile(const std::string& name)
{
    EditedColorProfileName() = name;
    wxString shown = platform::FromCp1252(name);
    m_list->Append(shown);
    // Case counts in the search, so an entry that differs only in case is not selected by mistake.
    int index = m_list->FindString(shown, /*bCase=*/true);
    if (index != wxNOT_FOUND)
        m_list->SetSelection(index);
    OpenEditor();
}

void ColorProfilesDialog::OpenEditor()
{
    ModifyColorProfileDialog editor(this, m_profile);
    // The result is ignored: colours and renames are already in the store, so the list is refilled
    // however the editor ended.
    RunModalDialog(editor);
    FillColorProfileList();
}

ModifyColorProfileDialog::ModifyColorProfileDialog(wxWindow* owner, PYMProfile& profile) : m_profile(profile)
{
    InitPYMResources();
    RegisterColorSwatchResources();
    wxXmlResource::Get()->LoadDialog(this, owner, "ModifyColorProfileDialog");
    m_name = FindControl<wxTextCtrl>(this, "ColorProfileName");
    m_name->SetMaxLength(kColorProfileNameReadLength);
    for (const ColorSwatch& swatch : ColorProfileSwatches()) {
        // Each handler keeps its own copy of the key, which names both the button in the resource
        // and the colour to edit.
        Bind(wxEVT_BUTTON, [this, key = std::string(swatch.key)](wxCommandEvent&) {
            EditSwatchColor(this, m_profile, key);
        }, wxXmlResource::GetXRCID(swatch.key));
    }
    // Esc and the close box leave without the name check; the colours
    // chosen so far stay stored.
    SetEscapeId(wxID_NONE);
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE && !event.HasAnyModifiers()) {
            EndModal(wxID_CANCEL);
            return;
        }
        // Other keys must be passed on, or typing in the name box would stop working.
        event.Skip();
    });
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        // EndModal is valid only while the dialog runs modally; otherwise the close takes its
        // default course.
        if (IsModal())
            EndModal(wxID_CANCEL);
        else
            event.Skip();
    });
    Fit();
    CentreOnParent();
}

bool ModifyColorProfileDialog::TransferDataToWindow()
{
    const std::string& name = EditedColorProfileName();
    m_name->ChangeValue(platform::FromCp1252(name));
    // A prefix test, so a numbered name such as "New Color Profile 2" matches too.
    if (name.rfind("New Color Profile", 0) == 0) {
        // Ready to be overtyped.
        m_name->SetFocus();
        m_name->SelectAll();
    } else if (IsDefaultColorProfileName(name)) {
        m_name->SetEditable(false);
    }
    UpdateColorSwatches(this, m_profile);
    return true;
}

bool ModifyColorProfileDialog::TransferDataFromWindow()
{
    std::string typed = platform::ToCp1252(m_name->GetValue()).substr(0, kColorProfileNameReadLength);
    ColorProfileRename check = CheckColorProfileRename(m_profile, EditedColorProfileName(), typed);
    // An unchanged name is no refusal: it skips the rename below and the dialog closes.
    if (check == ColorProfileRename::NameExists || check == ColorProfileRename::InvalidName) {
        Refuse(check);
        return false;
    }
    if (check == ColorProfileRename::Rename) {
        // The shared name changes only after the rename, which still needs the old one to find the
        // profile.
        m_profile.RenameColorProfile(EditedColorProfileName(), typed);
        EditedColorProfileName() = typed;
    }
    return true;
}

void ModifyColorProfileDialog::Refuse(ColorProfileRename check)
{
    ShowRefusal(RenameRefusal(check), this);
    m_name->SelectAll();
    m_name->SetFocus();
}

int RunColorProfilesDialog(wxWindow* owner)
{
    if (gProfile == nullptr)
        return wxID_CANCEL;
    ColorProfilesDialog dialog(owner, *gProfile);
    return RunModalDialog(dialog);
}

int RunModifyColorProfileDialog(wxWindow* owner, const std::string& profileName)
{
    if (gProfile == nullptr)
        return wxID_CANCEL;
    // Set before the dialog runs, since filling its name box reads this.
    EditedColorProfileName() = profileName;
    ModifyColorProfileDialog dialog(owner, *gProfile);
    return RunModalDialog(dialog);
}
