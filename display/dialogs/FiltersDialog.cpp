/*
 * Lets the user edit one display's altitude filter in a modal dialog built from resources.
 * TransferDataToWindow fills the controls from the scope, edits enable the Apply button, and Apply
 * or OK sends the controls' state back through Store. Apply's enabled state is itself the record
 * of unstored changes, so no separate flag is kept. m_filling stops the filling of the controls
 * from counting as an edit.
 */
#include "display/dialogs/FiltersDialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include "display/dialogs/DialogControls.h"
#include "display/dialogs/DialogLookup.h"
#include "display/dialogs/FiltersRules.h"
#include "resources/ModalDialog.h"
#include "resources/Resources.h"
#include "settings/PYMProfile.h"

namespace {

// Ties a tags box to the targets box that governs it, by their resource names.
struct TagsPair {
    const char* targets;
    const char* tags;
};
constexpr TagsPair kPairs[] = {
    {"ShowTargetsAboveCeiling", "ShowTagsAboveCeiling"},
    {"ShowTargetsBelowFloor", "ShowTagsBelowFloor"},
};

}  // namespace

FiltersDialog::FiltersDialog(wxWindow* owner, PYMDisplayScope& scope, PYMProfile& profile)
    : m_scope(scope), m_profile(profile)
{
    InitPYMResources();
    wxXmlResource::Get()->LoadDialog(this, owner, "FiltersDialog");
    // The controls exist only once LoadDialog has run, and NumberBox binds its handlers to them in
    // its constructor, so this order matters.
    m_floor = std::make_unique<NumberBox>(FindControl<wxTextCtrl>(this, "AirspaceFloor"),
                                          FindControl<wxSpinButton>(this, "AirspaceFloorSpin"), kAirspaceFloorField);
    m_ceiling = std::make_unique<NumberBox>(FindControl<wxTextCtrl>(this, "AirspaceCeiling"),
                                            FindControl<wxSpinButton>(this, "AirspaceCeilingSpin"),
                                            kAirspaceCeilingField);
    // Text events reach the dialog because NumberBox::OnText skips them; they come from typing and
    // from arrow steps, while SetNumber changes the text without one.
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) { EnableApply(true); });
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        UpdateTagBoxes();
        EnableApply(true);
    });
    // Store disables Apply, the button just pressed, so the focus moves on to OK.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        Store();
        if (wxWindow* ok = FindWindow(wxID_OK); ok != nullptr)
            ok->SetFocus();
    }, wxID_APPLY);
    Fit();
    CentreOnParent();
}

FiltersDialog::~FiltersDialog()
{
    // The controls go first: their handlers belong to objects that this
    // destructor is about to delete.
    DestroyChildren();
}

bool FiltersDialog::TransferDataToWindow()
{
    m_filling = true;
    FilterValues values = ReadFilterValues(m_scope);
    m_floor->SetNumber(values.floor);
    m_ceiling->SetNumber(values.ceiling);
    FindControl<wxCheckBox>(this, "ShowTargetsAboveCeiling")->SetValue(values.showTargetsAboveCeiling);
    FindControl<wxCheckBox>(this, "ShowTagsAboveCeiling")->SetValue(values.showTagsAboveCeiling);
    FindControl<wxCheckBox>(this, "ShowTargetsBelowFloor")->SetValue(values.showTargetsBelowFloor);
    FindControl<wxCheckBox>(this, "ShowTagsBelowFloor")->SetValue(values.showTagsBelowFloor);
    // Only the enabling: a stored tags flag stays as it is until the user
    // unticks its targets box.
    for (const TagsPair& pair : kPairs)
        FindControl<wxCheckBox>(this, pair.tags)->Enable(FindControl<wxCheckBox>(this, pair.targets)->GetValue());
    EnableApply(false);
    if (wxWindow* ok = FindWindow(wxID_OK); ok != nullptr)
        ok->SetFocus();
    m_filling = false;
    return true;
}

void FiltersDialog::UpdateTagBoxes()
{
    for (const TagsPair& pair : kPairs) {
        auto* tags = FindControl<wxCheckBox>(this, pair.tags);
        // Unticking a targets box also unticks its tags box, and ticking it again only enables the
        // tags box: the earlier tick is not brought back.
        TagsBox box = TagsBoxFor(FindControl<wxCheckBox>(this, pair.targets)->GetValue(), tags->GetValue());
        tags->Enable(box.enabled);
        tags->SetValue(box.ticked);
    }
}

bool FiltersDialog::TransferDataFromWindow()
{
    // After Apply with no later edit, OK stores nothing and the profile is not marked modified
    // again.
    if (IsApplyEnabled())
        Store();
    return true;
}

void FiltersDialog::Store()
{
    FilterValues values;
    values.floor = m_floor->GetNumber();
    values.ceiling = m_ceiling->GetNumber();
    values.showTargetsAboveCeiling = FindControl<wxCheckBox>(this, "ShowTargetsAboveCeiling")->GetValue();
    values.showTagsAboveCeiling = FindControl<wxCheckBox>(this, "ShowTagsAboveCeiling")->GetValue();
    values.showTargetsBelowFloor = FindControl<wxCheckBox>(this, "ShowTargetsBelowFloor")->GetValue();
    values.showTagsBelowFloor = FindControl<wxCheckBox>(this, "ShowTagsBelowFloor")->GetValue();
    StoreFilterValues(m_scope, values, m_profile);
    EnableApply(false);
}

bool FiltersDialog::IsApplyEnabled() const
{
    // Without an Apply button in the resource this is false, and OK then stores nothing.
    wxWindow* apply = FindWindow(wxID_APPLY);
    return apply != nullptr && apply->IsEnabled();
}

void FiltersDialog::EnableApply(bool enable)
{
    if (m_filling && enable)
        return;
    if (wxWindow* apply = FindWindow(wxID_APPLY); apply != nullptr)
        apply->Enable(enable);
}

int RunFiltersDialog(wxWindow* owner, PYMDisplayScope& scope)
{
    // With no session profile there is nowhere to store, so the call ends as a cancel without a
    // dialog.
    if (gProfile == nullptr)
        return wxID_CANCEL;
    FiltersDialog dialog(owner, scope, *gProfile);
    return RunModalDialog(dialog);
}
