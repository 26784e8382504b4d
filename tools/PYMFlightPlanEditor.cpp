#include "tools/PYMFlightPlanEditor.h"

#include <algorithm>
#include <tuple>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include "platform/Text.h"
#include "tools/UpperCaseField.h"
#include "tools/WindowHelpers.h"

PYMFlightPlanEditor* gFlightPlanEditor = nullptr;

namespace {

constexpr int kCallsignId = 1101;
constexpr int kFlightRulesId = 1020;

struct FieldRow {
    PlanField field;
    int id;
    const char* label;
    bool upperCase;
};

// The single-line fields in the order of their labels.
const FieldRow kShortFields[] = {
    {PlanField::Type, 1102, "A/C Type:", true},           {PlanField::Departure, 1096, "Depart:", true},
    {PlanField::Destination, 1098, "Arrive:", true},      {PlanField::Alternate, 1099, "Alternate:", true},
    {PlanField::CruiseAltitude, 1100, "Cruise Alt:", true}, {PlanField::Scratchpad, 1103, "Scratchpad:", false},
    {PlanField::Squawk, 1094, "Squawk:", false},
};

struct ButtonRow {
    int id;
    const char* caption;
};
const ButtonRow kButtons[] = {
    {PYMFlightPlanEditor::kAmendPlanId, "Amend Plan"},
    {PYMFlightPlanEditor::kRefreshPlanId, "Refresh Plan"},
    {PYMFlightPlanEditor::kAssignSquawkId, "Assign Squawk"},
    {PYMFlightPlanEditor::kPlotId, "Plot"},
};

constexpr int kFieldWidth = 90;

// The toolkit measures a control with its own font and theme only once the
// window has been on screen, and a text field it has laid out measures taller
// at each fitting. Sized from the window's font instead, the editor has one
// size from its first open on, and is placed for it.
struct ControlSizes {
    int line;  // one line of text
    int row;   // a field, a choice or a button
};

ControlSizes SizesFor(const wxWindow& window)
{
    const int line = std::max(1, window.GetCharHeight());
    return {line, 2 * line + 2};
}

wxStaticText* Label(wxWindow* parent, const char* text)
{
    auto* label = new wxStaticText(parent, wxID_ANY, text);
    label->SetMinSize(parent->GetTextExtent(text));
    return label;
}

}  // namespace

PYMFlightPlanEditor::PYMFlightPlanEditor()
{
    defaultWidth = 0;
}

PYMFlightPlanEditor::~PYMFlightPlanEditor() = default;

void PYMFlightPlanEditor::Create()
{
    callsignField = nullptr;
    flightRules = nullptr;
    fields.clear();
    buttons.clear();
    if (!CreateWindow("Flight Strip", "Error creating flight plan dialog!", /*sizable=*/false, 300))
        return;

    window->SetFont(ToolWindowFont());
    auto* panel = new wxPanel(window);
    // The panel covers the window's background, where a double-click rolls it up.
    panel->Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent&) { ToggleRollUp(); });
    auto* grid = new wxFlexGridSizer(6, wxSize(6, 4));
    grid->AddGrowableCol(1);
    grid->AddGrowableCol(3);
    grid->AddGrowableCol(5);

    const ControlSizes sizes = SizesFor(*window);
    const wxSize fieldSize(kFieldWidth, sizes.row);
    callsignField = new wxTextCtrl(panel, kCallsignId, wxEmptyString, wxDefaultPosition, fieldSize, wxTE_READONLY);
    callsignField->SetMinSize(fieldSize);
    // Nothing is typed in the callsign: the keyboard goes first to the type,
    // the first field that takes text, and Tab passes the callsign by.
    callsignField->DisableFocusFromKeyboard();
    grid->Add(Label(panel, "Callsign:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(callsignField, 1, wxEXPAND);
    for (const FieldRow& row : kShortFields) {
        auto* field = new wxTextCtrl(panel, row.id, wxEmptyString, wxDefaultPosition, fieldSize);
        field->SetMinSize(fieldSize);
        if (row.upperCase)
            MakeUpperCaseField(*field);
        if (row.field == PlanField::CruiseAltitude)
            field->SetValidator(wxTextValidator(wxFILTER_DIGITS));
        if (row.field == PlanField::Squawk) {
            // Transponder codes are octal.
            wxTextValidator octal(wxFILTER_INCLUDE_CHAR_LIST);
            octal.SetCharIncludes("01234567");
            field->SetValidator(octal);
        }
        field->Bind(wxEVT_TEXT, &PYMFlightPlanEditor::OnText, this);
        fields[row.field] = field;
        grid->Add(Label(panel, row.label), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(field, 1, wxEXPAND);
        if (row.field == PlanField::Type) {
            flightRules = new wxChoice(panel, kFlightRulesId);
            int widest = 0;
            for (const char* item : kFlightRulesItems) {
                flightRules->Append(item);
                widest = std::max(widest, panel->GetTextExtent(item).x);
            }
            // Room for the longest item and the choice's arrow.
            flightRules->SetMinSize(wxSize(std::max(kFieldWidth, widest + 3 * sizes.line), sizes.row));
            flightRules->Bind(wxEVT_CHOICE, &PYMFlightPlanEditor::OnRules, this);
            grid->Add(Label(panel, "Flight Rules:"), 0, wxALIGN_CENTER_VERTICAL);
            grid->Add(flightRules, 1, wxEXPAND);
        }
    }

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(grid, 0, wxEXPAND | wxALL, 6);
    auto* longFields = new wxFlexGridSizer(2, wxSize(6, 4));
    longFields->AddGrowableCol(1);
    for (auto [field, id, label] : {std::tuple{PlanField::Route, 1097, "Route:"},
                                    std::tuple{PlanField::Remarks, 1104, "Remarks:"}}) {
        const wxSize twoLines(kFieldWidth, 2 * sizes.line + 12);
        auto* text = new wxTextCtrl(panel, id, wxEmptyString, wxDefaultPosition, twoLines, wxTE_MULTILINE | wxTE_WORDWRAP);
        text->SetMinSize(twoLines);
        if (field == PlanField::Route)
            MakeUpperCaseField(*text);
        text->Bind(wxEVT_TEXT, &PYMFlightPlanEditor::OnText, this);
        text->Bind(wxEVT_KEY_DOWN, &PYMFlightPlanEditor::OnLongFieldKey, this);
        fields[field] = text;
        longFields->Add(Label(panel, label), 0, wxALIGN_TOP | wxTOP, 4);
        longFields->Add(text, 1, wxEXPAND);
    }
    column->Add(longFields, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);

    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    for (const ButtonRow& row : kButtons) {
        auto* button = new wxButton(panel, row.id, row.caption);
        button->SetMinSize(wxSize(panel->GetTextExtent(row.caption).x + 2 * sizes.line, sizes.row));
        button->Bind(wxEVT_BUTTON, &PYMFlightPlanEditor::OnButton, this);
        buttons[row.id] = button;
        buttonRow->Add(button, 0, wxRIGHT, 6);
    }
    buttons[kAmendPlanId]->SetDefault();
    column->Add(buttonRow, 0, wxALL, 6);
    panel->SetSizer(column);
    // The window takes the size its fields need; the user cannot size it.
    auto* whole = new wxBoxSizer(wxVERTICAL);
    whole->Add(panel, 1, wxEXPAND);
    window->SetSizerAndFit(whole);

    // A window made anew shows the plan it holds.
    if (!GetCallsign().empty())
        ShowPlan(GetCallsign());
    else
        FieldsLoaded();
}

wxTextCtrl* PYMFlightPlanEditor::GetField(PlanField field) const
{
    auto found = fields.find(field);
    return found != fields.end() ? found->second : nullptr;
}

wxButton* PYMFlightPlanEditor::GetButton(int id) const
{
    auto found = buttons.find(id);
    return found != buttons.end() ? found->second : nullptr;
}

void PYMFlightPlanEditor::FieldsLoaded()
{
    if (!HasControls())
        return;
    window->SetTitle(platform::FromCp1252(GetTitle().empty() ? "Flight Strip" : GetTitle()));
    callsignField->ChangeValue(platform::FromCp1252(GetCallsign()));
    // ChangeValue raises no edit events: a load dirties nothing.
    for (auto& [field, control] : fields) {
        const std::string text = FlightPlanForm::GetField(field);
        // Typing stops where the text would no longer be sent whole; a longer
        // text that came in stays to be seen.
        if (!control->IsMultiLine())
            control->SetMaxLength(static_cast<unsigned long>(std::max(FieldLength(field), text.size())));
        control->ChangeValue(platform::FromCp1252(text));
    }
    flightRules->SetSelection(GetFlightRulesIndex());
    AssignSquawkEnabledChanged();
}

void PYMFlightPlanEditor::SquawkFieldChanged()
{
    if (HasControls())
        fields[PlanField::Squawk]->ChangeValue(platform::FromCp1252(FlightPlanForm::GetField(PlanField::Squawk)));
}

void PYMFlightPlanEditor::AssignSquawkEnabledChanged()
{
    if (HasControls())
        buttons[kAssignSquawkId]->Enable(IsAssignSquawkEnabled());
}

void PYMFlightPlanEditor::OnText(wxCommandEvent& event)
{
    auto* control = static_cast<wxTextCtrl*>(event.GetEventObject());
    for (auto& [field, known] : fields) {
        if (known != control)
            continue;
        EditField(field, platform::ToCp1252(control->GetValue()));
        // What the form keeps (octal digits only, upper case) is what shows.
        const wxString kept = platform::FromCp1252(FlightPlanForm::GetField(field));
        if (control->GetValue() != kept) {
            const long caret = control->GetInsertionPoint();
            control->ChangeValue(kept);
            control->SetInsertionPoint(std::min<long>(caret, static_cast<long>(kept.length())));
        }
        return;
    }
}

void PYMFlightPlanEditor::OnRules(wxCommandEvent& event)
{
    EditField(PlanField::FlightRules, std::to_string(event.GetSelection()));
}

void PYMFlightPlanEditor::OnButton(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case kAmendPlanId: AmendPlan(); break;
    case kRefreshPlanId: RefreshPlan(); break;
    case kAssignSquawkId: AssignSquawk(); break;
    case kPlotId: Plot(); break;
    }
}

void PYMFlightPlanEditor::OnLongFieldKey(wxKeyEvent& event)
{
    // Enter amends here too, as in the other fields: a plan's route and
    // remarks are one line each.
    if ((event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER) && !event.HasAnyModifiers()) {
        AmendPlan();
        return;
    }
    event.Skip();
}
