#pragma once
// The "Color Profiles" dialog (the list of colour profiles with Add, Modify,
// Copy and Delete) and the "Modify Color Profile" editor (the profile's name
// and one swatch per colour). The store creates, copies, renames and
// deletes at once; a colour chosen in the editor is stored at once and
// there is no Cancel for it. The rules are in ColorProfileRules.h.

#include <optional>
#include <string>

#include <wx/dialog.h>

#include "display/dialogs/ColorProfileRules.h"

class PYMProfile;
class wxListBox;
class wxTextCtrl;

class ColorProfilesDialog : public wxDialog {
public:
    // The store is borrowed and must outlive the dialog.
    ColorProfilesDialog(wxWindow* owner, PYMProfile& profile);

    bool TransferDataToWindow() override;
    // Empties the list and adds every profile's name; nothing is selected.
    void FillColorProfileList();
    wxListBox* GetList() const { return m_list; }

private:
    std::optional<std::string> Selected() const;
    // Shows the refusal of the button, if any; true when it must not act.
    bool Refused(ColorProfileAction action);
    void OnAdd(wxCommandEvent& event);
    void OnCopy(wxCommandEvent& event);
    void OnModify(wxCommandEvent& event);
    void OnDelete(wxCommandEvent& event);
    // Adds the new profile to the list, selects it, opens the editor on it
    // and refills the list once the editor is closed.
    void OpenNewProfile(const std::string& name);
    void OpenEditor();

    PYMProfile& m_profile;
    wxListBox* m_list = nullptr;
};

class ModifyColorProfileDialog : public wxDialog {
public:
    // Edits EditedColorProfileName. The store is borrowed.
    ModifyColorProfileDialog(wxWindow* owner, PYMProfile& profile);

    bool TransferDataToWindow() override;
    // OK: keeps, or checks and renames, the typed name; false (the dialog
    // stays open) after a refusal.
    bool TransferDataFromWindow() override;
    wxTextCtrl* GetNameBox() const { return m_name; }

private:
    void Refuse(ColorProfileRename check);

    PYMProfile& m_profile;
    wxTextCtrl* m_name = nullptr;
};

// Open the dialogs for gProfile with the given owner.
int RunColorProfilesDialog(wxWindow* owner);
// Edits the named profile (the "Edit..." item of a display's Color Profile menu).
int RunModifyColorProfileDialog(wxWindow* owner, const std::string& profileName);
