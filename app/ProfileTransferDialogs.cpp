/*
 * Shows the export, import and merge dialogs and turns what the user picks in them into calls of
 * SubmitExport, SubmitImport and SubmitMerge. The Run functions check gProfile, read the source
 * file where there is one, and run a dialog modally on the stack. Each constructor loads its
 * layout, looks up the controls, fills the lists and binds the OK button. The handler then gathers
 * the selections and closes the dialog only when the outcome is Done. Names are converted from
 * CP1252 for the controls and back to it for the settings code.
 */
#include "app/ProfileTransferDialogs.h"

#include <dlfcn.h>

#include <optional>
#include <set>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "app/ProfileTransfer.h"
#include "platform/Text.h"
#include "resources/ModalDialog.h"
#include "resources/Resources.h"
#include "settings/PYMProfile.h"
#include "settings/SettingsFile.h"

namespace {

// Fills in a wxDialog whose window does not exist yet: LoadDialog creates it together with its
// controls. The constructors therefore call this before any XRCCTRL lookup, Bind or Fit.
void LoadFromResources(wxDialog* dialog, wxWindow* parent, const char* name)
{
    InitPYMResources();
    wxXmlResource::Get()->LoadDialog(dialog, parent, name);
}

// Selects every entry, or none, in one step: each SetSelection of a list of
// several selections looks over all its entries afterwards, so that one call
// per entry takes the square of a long list's length (20,000 profiles, more
// than a minute).
void SetAllSelected(wxListBox* list, bool selected)
{
    if (!selected) {
        // In a list of several selections, wxNOT_FOUND clears them all in one call.
        list->SetSelection(wxNOT_FOUND);
        return;
    }
    // The toolkit's own "select all", looked up in the running program.
    using TreeSelection = void* (*)(void* treeView);
    using SelectAll = void (*)(void* selection);
    // RTLD_DEFAULT searches the libraries already loaded in the process and gives null when the
    // name is not found; the loop below then does the work.
    const auto selectionOf = reinterpret_cast<TreeSelection>(dlsym(RTLD_DEFAULT, "gtk_tree_view_get_selection"));
    const auto selectAll = reinterpret_cast<SelectAll>(dlsym(RTLD_DEFAULT, "gtk_tree_selection_select_all"));
    if (selectionOf != nullptr && selectAll != nullptr && list->m_treeview != nullptr) {
        selectAll(selectionOf(list->m_treeview));
        return;
    }
    // The slow way, entry by entry, for when the toolkit's function or the tree view is not to be
    // had.
    for (unsigned int i = 0; i < list->GetCount(); ++i)
        list->SetSelection(static_cast<int>(i), true);
}

// The handlers keep the bare list pointer, so the list has to be a control of this same dialog and
// live as long as it does.
void BindSelectButtons(wxDialog* dialog, wxListBox* list)
{
    dialog->Bind(wxEVT_BUTTON, [list](wxCommandEvent&) { SetAllSelected(list, true); }, XRCID("SelectAll"));
    dialog->Bind(wxEVT_BUTTON, [list](wxCommandEvent&) { SetAllSelected(list, false); }, XRCID("SelectNone"));
}

// For lists of several selections; the result is empty when nothing is selected.
std::vector<std::string> SelectedTexts(wxListBox* list)
{
    wxArrayInt selections;
    list->GetSelections(selections);
    std::vector<std::string> texts;
    for (int index : selections)
        texts.push_back(platform::ToCp1252(list->GetString(static_cast<unsigned int>(index))));
    return texts;
}

// For lists of a single selection. No selection gives nullopt, which stays distinct from an entry
// with empty text.
std::optional<std::string> SelectedText(wxListBox* list)
{
    int selection = list->GetSelection();
    if (selection == wxNOT_FOUND)
        return std::nullopt;
    return platform::ToCp1252(list->GetString(static_cast<unsigned int>(selection)));
}

// Replaces whatever the list held before.
void Fill(wxListBox* list, const std::vector<std::string>& names)
{
    wxArrayString items;
    items.reserve(names.size());
    for (const std::string& name : names)
        items.push_back(platform::FromCp1252(name));
    // In one insertion: after each insertion a list of several selections
    // looks over all its entries, so one entry at a time takes the square of
    // their count (a file of 20,000 profiles, most of a minute).
    list->Set(items);
}

// A status line that shows at once, also while the work that follows runs.
std::function<void(const std::string&)> StatusSetter(wxStaticText* label)
{
    // Holds the label by pointer, so the setter must not be used after the dialog is gone.
    return [label](const std::string& text) {
        label->SetLabel(platform::FromCp1252(text));
        label->Update();
    };
}

}  // namespace

// The profile is used only to fill the list and is not kept; OnExport passes on the kind, the
// selected names and the file name.
ExportProfilesDialog::ExportProfilesDialog(wxWindow* parent, PYMProfile& profile, TransferKind kind) : m_kind(kind)
{
    LoadFromResources(this, parent, "ExportProfilesDialog");
    m_list = XRCCTRL(*this, "ProfileList", wxListBox);
    m_fileName = XRCCTRL(*this, "FileName", wxTextCtrl);
    m_note = XRCCTRL(*this, "Note", wxStaticText);
    m_fileName->SetMaxLength(127);
    FillProfileList(m_list, profile, SelectLastProfile::No, IncludeDefault::No, kind);
    BindSelectButtons(this, m_list);
    // This handler takes the place of wxDialog's own for OK, which would close the dialog. As it
    // does not skip the event, the dialog stays open until EndModal.
    Bind(wxEVT_BUTTON, &ExportProfilesDialog::OnExport, this, wxID_OK);
    // Sized once the list is filled, and centred after that, since centring depends on the final
    // size.
    Fit();
    CentreOnParent();
    m_fileName->SetFocus();
}

void ExportProfilesDialog::OnExport(wxCommandEvent&)
{
    TransferFeedback feedback{this, StatusSetter(m_note)};
    std::string fileName = platform::ToCp1252(m_fileName->GetValue());
    switch (SubmitExport(m_kind, SelectedTexts(m_list), fileName, feedback)) {
    case TransferOutcome::Done: EndModal(wxID_OK); return;
    case TransferOutcome::FileNameRefused:
        // The refused name is left in place but selected, so that typing replaces it.
        m_fileName->SelectAll();
        m_fileName->SetFocus();
        return;
    case TransferOutcome::Refused: return;
    }
}

// Takes from source only the names to list and the path, so source need not outlive the
// constructor.
ImportProfilesDialog::ImportProfilesDialog(wxWindow* parent, PYMProfile& profile, TransferKind kind,
                                           const CIniFile& source)
    : m_profile(profile), m_kind(kind), m_path(source.GetPath())
{
    LoadFromResources(this, parent, "ImportProfilesDialog");
    m_list = XRCCTRL(*this, "ProfileList", wxListBox);
    m_status = XRCCTRL(*this, "Status", wxStaticText);
    Fill(m_list, ImportListNames(source, kind));
    // Hidden before Fit, so that the dialog is sized without the note.
    if (kind == TransferKind::ColorProfiles)
        XRCCTRL(*this, "ConflictNote", wxStaticText)->Hide();
    BindSelectButtons(this, m_list);
    Bind(wxEVT_BUTTON, &ImportProfilesDialog::OnImport, this, wxID_OK);
    Fit();
    CentreOnParent();
    FindWindow(wxID_OK)->SetFocus();
}

void ImportProfilesDialog::OnImport(wxCommandEvent&)
{
    TransferFeedback feedback{this, StatusSetter(m_status)};
    // Any other outcome leaves the dialog open with its selections, for another try or a cancel.
    if (SubmitImport(m_profile, m_kind, m_path, SelectedTexts(m_list), feedback) == TransferOutcome::Done)
        EndModal(wxID_OK);
}

namespace {

// Ties a check box, by its name in the dialog resource, to the group it stands for.
struct MergeBox {
    const char* name;
    MergeGroup group;
};

// OnMerge looks up each name and uses the control without a null check, so every name here needs a
// check box in the resource. A new group needs both a row here and a box there.
constexpr MergeBox kMergeBoxes[] = {
    {"MergeStripColors", MergeGroup::FlightStripColors},
    {"MergeCommsEntries", MergeGroup::CommsPanelEntries},
    {"MergeSounds", MergeGroup::Sounds},
    {"MergeSectorFile", MergeGroup::SectorFileAndCenter},
    {"MergeViewMenu", MergeGroup::ViewMenuSelections},
    {"MergeVisibleItems", MergeGroup::VisibleSectorItems},
    {"MergeBookmarks", MergeGroup::Bookmarks},
    {"MergeCamera", MergeGroup::CameraLocation3D},
    {"MergeHotkeys", MergeGroup::Hotkeys},
};

}  // namespace

MergeProfilesDialog::MergeProfilesDialog(wxWindow* parent, PYMProfile& profile, const CIniFile& source)
    : m_profile(profile), m_path(source.GetPath())
{
    LoadFromResources(this, parent, "MergeProfilesDialog");
    m_sources = XRCCTRL(*this, "SourceList", wxListBox);
    m_targets = XRCCTRL(*this, "TargetList", wxListBox);
    m_status = XRCCTRL(*this, "Status", wxStaticText);
    Fill(m_sources, MergeSourceNames(source));
    Fill(m_targets, MergeTargetNames(profile));
    Bind(wxEVT_BUTTON, &MergeProfilesDialog::OnMerge, this, wxID_OK);
    Fit();
    CentreOnParent();
    FindWindow(wxID_OK)->SetFocus();
}

void MergeProfilesDialog::OnMerge(wxCommandEvent&)
{
    // With MergeSounds and MergeCamera ticked, the set holds Sounds and CameraLocation3D. With no
    // box ticked it is empty and is still passed on, for SubmitMerge to answer.
    std::set<MergeGroup> groups;
    for (const MergeBox& box : kMergeBoxes) {
        if (XRCCTRL(*this, box.name, wxCheckBox)->GetValue())
            groups.insert(box.group);
    }
    TransferFeedback feedback{this, StatusSetter(m_status)};
    // A list without a selection is passed on as nullopt rather than stopped here.
    if (SubmitMerge(m_profile, m_path, SelectedText(m_sources), SelectedText(m_targets), groups, feedback) ==
        TransferOutcome::Done)
        EndModal(wxID_OK);
}

int RunExportDialog(wxWindow* parent, TransferKind kind)
{
    // Without a profile the caller gets the same answer as for a cancelled dialog.
    if (gProfile == nullptr)
        return wxID_CANCEL;
    ExportProfilesDialog dialog(parent, *gProfile, kind);
    return RunModalDialog(dialog);
}

int RunImportDialog(wxWindow* parent, TransferKind kind, const std::string& path)
{
    if (gProfile == nullptr)
        return wxID_CANCEL;
    // A file that cannot be read whole opens no dialog: its box says why.
    const std::optional<CIniFile> source = ReadTransferSource(path, ReadFailureAction::Import, parent);
    if (!source)
        return wxID_CANCEL;
    // The names listed come from this reading of the file, while OnImport hands over only the
    // path.
    ImportProfilesDialog dialog(parent, *gProfile, kind, *source);
    return RunModalDialog(dialog);
}

int RunMergeDialog(wxWindow* parent, const std::string& path)
{
    if (gProfile == nullptr)
        return wxID_CANCEL;
    const std::optional<CIniFile> source = ReadTransferSource(path, ReadFailureAction::Merge, parent);
    if (!source)
        return wxID_CANCEL;
    MergeProfilesDialog dialog(parent, *gProfile, *source);
    return RunModalDialog(dialog);
}

void FillProfileList(wxListBox* list, const PYMProfile& profile, SelectLastProfile selectLast,
                     IncludeDefault includeDefault, TransferKind kind)
{
    std::optional<std::string> last;
    if (selectLast == SelectLastProfile::Yes)
        last = ReadLastProfile();
    Fill(list, ProfileListNames(profile, includeDefault, kind));
    if (selectLast == SelectLastProfile::No)
        return;
    // The entries are read back from the control because a sorted list may order them differently
    // from the names given to it, and the index must be the control's own. Names given as "B", "A"
    // show as "A", "B", so a last profile "B" has to select index 1, not 0.
    std::vector<std::string> entries;
    for (unsigned int i = 0; i < list->GetCount(); ++i)
        entries.push_back(platform::ToCp1252(list->GetString(i)));
    if (auto selection = ProfileListSelection(entries, last))
        list->SetSelection(*selection);
}
