/*
 * Ties a resource-built dialog to the comms model: clicks go into the model, and the controls are
 * then set from what it holds. Maps from control id to row tell which row a click belongs to. A
 * name button loads its entry into the editor, and saving lets the model check the texts before
 * the buttons are relabelled and the editor collapses. Opening or collapsing the editor also
 * changes the window's height, worked out from the controls' places. Create must come before Init,
 * which without a window resets only the model.
 */
#include "tools/PYMCommsPanel.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "platform/Text.h"
#include "util/MessageBox.h"
#include "util/Text.h"

PYMCommsPanel* gCommsPanel = nullptr;

namespace {

// Below the last row's button, the collapsed panel keeps this much room.
constexpr int kCollapsedMargin = 9;

// The row number is added without padding, so prefix "CommsPrim" and row 3 give the id of
// "CommsPrim3". FindControls uses the same id to find a control and to key its map.
int IdOf(const char* prefix, int row)
{
    return wxXmlResource::GetXRCID(wxString(prefix) + wxString::Format("%d", row));
}

// The answer -1 means that the id is of another kind of control; OnBox relies on it to try one map
// after another.
int RowOf(const std::map<int, int>& rows, int id)
{
    auto found = rows.find(id);
    return found == rows.end() ? -1 : found->second;
}

}  // namespace

PYMCommsPanel::PYMCommsPanel() = default;

PYMCommsPanel::~PYMCommsPanel() = default;

void PYMCommsPanel::Create()
{
    // The controls belong to the dialog, so pointers to an earlier window's controls are dropped
    // first. If creation fails, they stay null and the rows stay empty, which the other methods
    // test for.
    rows.clear();
    nameEdit = nullptr;
    frequencyEdit = nullptr;
    saveButton = nullptr;
    clearButton = nullptr;
    if (!CreateWindowFromResource("CommsPanel", "Communications", "Error creating comms panel dialog!", Sizing::Fixed))
        return;
    // A new window shows its editor until Init collapses it.
    model.SetEditorOpen(true);
    FindControls();
    // Measured while the model has the editor open, so this is the whole panel's height. FitHeight
    // later takes the collapsed height from it.
    openClientHeight = WantedClientHeight();
    if (nameEdit != nullptr)
        nameEdit->SetFocus();
}

void PYMCommsPanel::FindControls()
{
    primaryRows.clear();
    nameRows.clear();
    transmitRows.clear();
    receiveRows.clear();
    // A row is added even when some of its controls are not found, so that an index into rows is
    // also the model's row number. A control that is absent or of another class is stored as null.
    for (int row = 0; row < CommsPanelModel::kRows; ++row) {
        Row controls;
        controls.primary = wxDynamicCast(window->FindWindow(IdOf("CommsPrim", row)), wxCheckBox);
        controls.name = wxDynamicCast(window->FindWindow(IdOf("CommsName", row)), wxButton);
        controls.transmit = wxDynamicCast(window->FindWindow(IdOf("CommsTransmit", row)), wxCheckBox);
        controls.receive = wxDynamicCast(window->FindWindow(IdOf("CommsReceive", row)), wxCheckBox);
        primaryRows[IdOf("CommsPrim", row)] = row;
        nameRows[IdOf("CommsName", row)] = row;
        transmitRows[IdOf("CommsTransmit", row)] = row;
        receiveRows[IdOf("CommsReceive", row)] = row;
        rows.push_back(controls);
    }
    nameEdit = XRCCTRL(*window, "CommsEditName", wxTextCtrl);
    frequencyEdit = XRCCTRL(*window, "CommsEditFrequency", wxTextCtrl);
    saveButton = XRCCTRL(*window, "CommsSave", wxButton);
    clearButton = XRCCTRL(*window, "CommsClear", wxButton);
    if (nameEdit != nullptr)
        nameEdit->SetMaxLength(CommsPanelModel::kMaxNameLength);
    if (frequencyEdit != nullptr)
        frequencyEdit->SetMaxLength(CommsPanelModel::kMaxFrequencyLength);

    // Command events travel up from the controls to the dialog, so one handler without an id
    // serves all the rows. OnNameButton skips buttons outside nameRows, which leaves Save, Clear
    // and Cancel to the handlers bound to their ids.
    window->Bind(wxEVT_CHECKBOX, &PYMCommsPanel::OnBox, this);
    window->Bind(wxEVT_BUTTON, &PYMCommsPanel::OnNameButton, this);
    window->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SaveEntry(); }, XRCID("CommsSave"));
    window->Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            // Only the fields: nothing is stored.
            nameEdit->ChangeValue(wxString());
            frequencyEdit->ChangeValue("000.000");
        },
        XRCID("CommsClear"));
    window->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowEditor(false); }, XRCID("CommsCancel"));
}

void PYMCommsPanel::Init()
{
    model.Init();
    if (window == nullptr)
        return;
    LoadEntryNames();
    ShowBoxes();
    ShowEditor(false);
}

void PYMCommsPanel::ClearRowTables()
{
    // Only the model is cleared; no control is redrawn here.
    model.ClearRowTables();
}

void PYMCommsPanel::LoadEntryNames()
{
    for (size_t row = 0; row < rows.size(); ++row) {
        if (rows[row].name != nullptr)
            rows[row].name->SetLabel(platform::FromCp1252(CommsPanelModel::ButtonText(static_cast<int>(row))));
    }
}

void PYMCommsPanel::ShowBoxes()
{
    for (size_t row = 0; row < rows.size(); ++row) {
        const CommsRowBoxes& boxes = model.Boxes(static_cast<int>(row));
        const Row& controls = rows[row];
        // A row lacking one of its three boxes is passed over whole, and the others are still
        // shown.
        if (controls.primary == nullptr || controls.transmit == nullptr || controls.receive == nullptr)
            continue;
        // SetValue sends no checkbox event, so showing the model's state does not lead back into
        // OnBox.
        controls.primary->SetValue(boxes.primary);
        controls.transmit->SetValue(boxes.transmit);
        controls.receive->SetValue(boxes.receive);
        controls.transmit->Enable(boxes.transmitEnabled);
        controls.receive->Enable(boxes.receiveEnabled);
    }
}

void PYMCommsPanel::UpdateEditorEnabled()
{
    const bool enabled = model.IsEditorEnabled();
    for (wxWindow* control : std::initializer_list<wxWindow*>{nameEdit, frequencyEdit, saveButton, clearButton}) {
        if (control != nullptr)
            control->Enable(enabled);
    }
}

void PYMCommsPanel::OnBox(wxCommandEvent& event)
{
    // The toolkit has already flipped the box, so the model is given the new state. ShowBoxes then
    // writes the model's decision over all the rows, whatever the click left on the screen.
    const int id = event.GetId();
    const bool checked = event.IsChecked();
    if (int row = RowOf(primaryRows, id); row >= 0)
        model.OnPrimaryClicked(row, checked);
    else if (int row = RowOf(transmitRows, id); row >= 0)
        model.OnTransmitClicked(row, checked);
    else if (int row = RowOf(receiveRows, id); row >= 0)
        model.OnReceiveClicked(row, checked);
    else
        return;
    ShowBoxes();
    UpdateEditorEnabled();
}

void PYMCommsPanel::OnNameButton(wxCommandEvent& event)
{
    int row = RowOf(nameRows, event.GetId());
    if (row < 0) {
        event.Skip();
        return;
    }
    SelectEntry(row);
}

void PYMCommsPanel::SelectEntry(int row)
{
    if (window == nullptr || nameEdit == nullptr || frequencyEdit == nullptr)
        return;
    CommsEntryText text = model.SelectEntry(row);
    nameEdit->ChangeValue(platform::FromCp1252(text.name));
    frequencyEdit->ChangeValue(platform::FromCp1252(text.frequency));
    UpdateEditorEnabled();
    // With the editor already open this returns at once: choosing another name changes the texts
    // but neither the height nor the focus.
    ShowEditor(true);
}

void PYMCommsPanel::ShowEditor(bool open)
{
    if (window == nullptr || model.IsEditorOpen() == open)
        return;
    // Set before FitHeight, which reads the editor's state from the model to choose the height.
    model.SetEditorOpen(open);
    // Collapsed, the editor is hidden as well as cut off, so that the
    // panel's layout never squeezes it into the rows' place.
    for (const char* name : {"CommsNameLabel", "CommsEditName", "CommsFrequencyLabel", "CommsEditFrequency",
                             "CommsSave", "CommsClear", "CommsCancel"}) {
        if (wxWindow* control = window->FindWindow(wxXmlResource::GetXRCID(name)))
            control->Show(open);
    }
    // The rows must have their new places before FitHeight, since the collapsed height is read
    // from the last name button's rectangle.
    if (content != nullptr)
        content->Layout();
    FitHeight(/*editorToggled=*/true);
    // A hidden button stops being the default one: Enter saves again.
    if (open && saveButton != nullptr)
        saveButton->SetDefault();
    if (open && nameEdit != nullptr) {
        nameEdit->SetFocus();
        nameEdit->SelectAll();
    }
}

int PYMCommsPanel::WantedClientHeight() const
{
    // Open: everything the panel holds; collapsed: down to below the last row.
    if (model.IsEditorOpen())
        return content != nullptr && content->GetSizer() != nullptr ? content->GetSizer()->GetMinSize().y : 0;
    // GetBottom is the last pixel line inside the button, hence the 1. A button at y 300 and 23
    // high has its bottom at 322, giving 322 + 1 + 9 = 332. The result 0 means that no height can
    // be told, and FitHeight then leaves the window alone.
    const wxButton* last = rows.empty() ? nullptr : rows.back().name;
    return last != nullptr ? last->GetRect().GetBottom() + 1 + kCollapsedMargin : 0;
}

void PYMCommsPanel::FitHeight(bool editorToggled)
{
    if (window == nullptr || rolledUp)
        return;
    // With an open height of 450 and a collapsed one of 332, roomBelow becomes 118; with the
    // editor open it is 0. It is updated even when the height already fits.
    const int wanted = WantedClientHeight();
    const int client = window->GetClientSize().y;
    // Collapsed, the panel keeps the editor's room free under itself, so
    // that the editor covers no window placed later when it opens.
    roomBelow = model.IsEditorOpen() ? 0 : std::max(0, openClientHeight - wanted);
    if (wanted <= 0 || client == wanted)
        return;
    // The frame as it is now: it is known only once the window manager has
    // decorated the window, and it then comes again through OnLayout. The
    // editor opens where the panel has room, so that it covers no window
    // below it.
    const int height = FrameSize().y + wanted;
    if (editorToggled)
        SetHeightWhereRoom(height);
    else
        SetWindowHeight(height);
}

void PYMCommsPanel::OnLayout()
{
    // If the resize brings another layout, FitHeight finds the height already right and returns,
    // which ends the round.
    FitHeight(/*editorToggled=*/false);
}

void PYMCommsPanel::SaveEntry()
{
    if (window == nullptr || !model.IsEditorOpen() || nameEdit == nullptr || frequencyEdit == nullptr)
        return;
    std::optional<CommsEntryError> error =
        model.SaveEntry(platform::ToCp1252(nameEdit->GetValue()), platform::ToCp1252(frequencyEdit->GetValue()));
    if (error) {
        ShowMessageBox({error->text, "Error", MessageButtons::Ok, MessageIcon::Error, window});
        // An error in anything but the name field counts as one in the frequency. The editor stays
        // open with the text selected, ready to be typed over.
        wxTextCtrl* field = error->field == CommsPanelModel::kNameField ? nameEdit : frequencyEdit;
        field->SelectAll();
        field->SetFocus();
        return;
    }
    // The buttons are relabelled only after the model has accepted the entry.
    LoadEntryNames();
    ShowEditor(false);
}
