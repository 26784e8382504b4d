/*
 * Builds the sheet's window and carries values between its controls and GeneralSettingsState.
 * Controls are looked up by name: a setting's key is also the name of its control in the
 * resources, so the two must stay equal. A page's controls are filled the first time the page
 * comes into view. On OK or Apply the shown pages are read back into the state's records first,
 * and then the state applies them. The Apply button itself is the record of unsaved edits:
 * MarkChanged enables it and OnApply disables it again.
 */
#include "display/dialogs/GeneralSettingsSheet.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "display/dialogs/ColorProfileRules.h"
#include "display/dialogs/ColorSwatchButton.h"
#include "display/dialogs/DialogChoosers.h"
#include "display/dialogs/DialogControls.h"
#include "display/dialogs/DialogLookup.h"
#include "display/menus/HelpPages.h"
#include "platform/Text.h"
#include "resources/ModalDialog.h"
#include "resources/Resources.h"
#include "settings/PYMProfile.h"
#include "tools/UpperCaseField.h"
#include "util/MessageBox.h"

namespace {

// The radio pairs: the named button is the choice that means true.
std::string OtherChoice(const std::string& key)
{
    // "TimeBasedVector" pairs with "TimeBasedVectorOff". The second button must carry that name in
    // the resources, or the lookup returns null and the button is skipped.
    return key + "Off";
}

}  // namespace

GeneralSettingsSheet::GeneralSettingsSheet(wxWindow* owner, PYMProfile& profile)
    : m_profile(profile), m_state(profile)
{
    // Both calls come before the first LoadPanel, which looks the panels up among the loaded
    // resources.
    InitPYMResources();
    RegisterColorSwatchResources();
    Create(owner, wxID_ANY, "General Settings");
    CreateButtons(wxOK | wxCANCEL | wxAPPLY | wxHELP);
    // m_pages is indexed by the enum value, while the book's tabs follow the order of the table.
    // SelectPage uses the enum value as a tab index, so the table and the enum must keep the same
    // order.
    for (const SettingsPageSpec& spec : SettingsPages()) {
        wxPanel* page = wxXmlResource::Get()->LoadPanel(GetBookCtrl(), spec.panelName);
        m_pages[static_cast<size_t>(spec.page)] = page;
        GetBookCtrl()->AddPage(page, spec.caption);
        BindPage(spec.page);
    }
    // The page event is bound further down, so this selection fills nothing. The first page gets
    // its values from TransferDataToWindow when the dialog is initialised.
    GetBookCtrl()->SetSelection(0);
    if (wxWindow* apply = FindWindow(wxID_APPLY); apply != nullptr)
        apply->Disable();
    // OnApply does not skip the event, so wxDialog's own handling of Apply, which would transfer
    // the data too, does not run after it.
    Bind(wxEVT_BUTTON, &GeneralSettingsSheet::OnApply, this, wxID_APPLY);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OpenHelp(); }, wxID_HELP);
    GetBookCtrl()->Bind(wxEVT_BOOKCTRL_PAGE_CHANGED, [this](wxBookCtrlEvent& event) {
        // The index is a tab position and can be wxNOT_FOUND (-1), hence the range check before
        // the table is read.
        int index = event.GetSelection();
        if (index >= 0 && index < kSettingsPageCount)
            ShowPage(SettingsPages()[static_cast<size_t>(index)].page);
        event.Skip();
    });
    // Wide enough that all seven tabs show at once.
    GetBookCtrl()->SetMinSize(FromDIP(wxSize(820, -1)));
    LayoutDialog();
    CentreOnParent();
}

// Members are destroyed before the wxWindow base, which would otherwise delete the controls only
// after m_numbers and the hotkey boxes were gone.
GeneralSettingsSheet::~GeneralSettingsSheet()
{
    // The controls go first: their handlers belong to objects that this
    // destructor is about to delete.
    DestroyChildren();
}

// Command events travel up from a control to its panel, so one handler on the panel serves the
// page's check boxes and another its text boxes. This must run before a page is filled or read,
// because both transfers use the number and hotkey boxes made here without a null check.
void GeneralSettingsSheet::BindPage(SettingsPage page)
{
    wxWindow* window = GetPageWindow(page);
    for (const NumberField& field : FieldsOf(page).numbers) {
        // The arrows of a box are named after its key plus "Spin". The map is shared by the pages,
        // so a number key used on two pages would replace the first page's box.
        m_numbers[field.key] = std::make_unique<NumberBox>(FindControl<wxTextCtrl>(window, field.key),
                                                           FindControl<wxSpinButton>(window, std::string(field.key) + "Spin"),
                                                           field);
    }
    window->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
        if (event.GetId() == wxXmlResource::GetXRCID("PushStripOnHandoff"))
            UpdatePushChoices();
        MarkChanged();
    });
    window->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { MarkChanged(); });

    switch (page) {
    case SettingsPage::Miscellaneous:
        window->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ChooseSettingsFile(true); },
                     wxXmlResource::GetXRCID("SelectAliasFile"));
        window->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ChooseSettingsFile(false); },
                     wxXmlResource::GetXRCID("SelectPOFFile"));
        break;
    case SettingsPage::Hotkeys:
        // A pressed key goes straight into the state's pending code and not into the page's value
        // record, which is why TransferFromPage has nothing to read for this page.
        m_aselKey = std::make_unique<HotkeyBox>(FindControl<wxTextCtrl>(window, "ASELKey"),
                                                [this](int key) { m_state.pendingAselKey = key; });
        m_cselKey = std::make_unique<HotkeyBox>(FindControl<wxTextCtrl>(window, "CSELKey"),
                                                [this](int key) { m_state.pendingCselKey = key; });
        break;
    case SettingsPage::Airspace:
        if (auto* slider = FindControl<wxSlider>(window, "VisRange"); slider != nullptr) {
            slider->SetRange(kVisRangeMinPosition, kVisRangeMaxPosition);
            slider->SetPageSize(kVisRangePageSize);
            // Moving the slider changes only the label and the Apply button; the position is read
            // when the page is stored. At five miles a position, 12 reads "60 NM".
            slider->Bind(wxEVT_SLIDER, [this, window, slider](wxCommandEvent&) {
                if (auto* text = FindControl<wxStaticText>(window, "VisRangeText"); text != nullptr)
                    text->SetLabel(VisRangeText(VisRangeOfPosition(slider->GetValue())));
                MarkChanged();
            });
        }
        for (const char* key : {"ArrivalFields", "DepartureFields"}) {
            if (auto* text = FindControl<wxTextCtrl>(window, key); text != nullptr)
                MakeUpperCaseField(*text);
        }
        break;
    case SettingsPage::DataTags:
    case SettingsPage::FlightStrips: {
        const char* key = page == SettingsPage::DataTags ? "TimeBasedVector" : "PushStripOnInitHandoff";
        // The event comes from the button just chosen, so the "Off" button gives chosen == false.
        // Going back to the stored choice does not disable Apply again, since MarkChanged only
        // enables it. Capturing key as a pointer is fine because it points to a string literal.
        window->Bind(wxEVT_RADIOBUTTON, [this, key, page](wxCommandEvent& event) {
            bool chosen = event.GetId() == wxXmlResource::GetXRCID(key);
            if (page == SettingsPage::DataTags)
                UpdateVectorLabel();
            if (m_state.ChoiceDiffersFromStore(key, chosen))
                MarkChanged();
        });
        if (page == SettingsPage::FlightStrips) {
            for (const ColorSwatch& swatch : StripColorSwatches()) {
                // The colour is stored at once; the page does not become changed.
                window->Bind(wxEVT_BUTTON, [this, key = std::string(swatch.key)](wxCommandEvent&) {
                    EditSwatchColor(this, m_profile, key);
                }, wxXmlResource::GetXRCID(swatch.key));
            }
        }
        break;
    }
    case SettingsPage::ConflictAlerts:
    case SettingsPage::ButtonBar: break;
    }
}

// wxWidgets calls this when the dialog is initialised. With no tab selected the index is negative
// and the first page is filled instead.
bool GeneralSettingsSheet::TransferDataToWindow()
{
    int index = GetBookCtrl()->GetSelection();
    ShowPage(SettingsPages()[static_cast<size_t>(index < 0 ? 0 : index)].page);
    return true;
}

void GeneralSettingsSheet::SelectPage(SettingsPage page)
{
    // ChangeSelection sends no page event; the page is filled here.
    GetBookCtrl()->ChangeSelection(static_cast<size_t>(page));
    ShowPage(page);
}

// The state returns true only on a page's first showing. Coming back to a tab therefore leaves the
// user's unsaved edits in the controls.
void GeneralSettingsSheet::ShowPage(SettingsPage page)
{
    if (m_state.ShowPage(page))
        TransferToPage(page);
}

void GeneralSettingsSheet::TransferToPage(SettingsPage page)
{
    // Setting a control may send the same events as a user's edit; while this is true MarkChanged
    // ignores them and Apply stays as it was.
    m_filling = true;
    wxWindow* window = GetPageWindow(page);
    const SettingsPageValues& values = m_state.Values(page);
    // The record does not tell check boxes from radio pairs, so each key is tried as both and the
    // lookup that finds nothing is passed over. A pair gets opposite values.
    for (const auto& [key, value] : values.flags) {
        if (auto* check = FindControl<wxCheckBox>(window, key); check != nullptr)
            check->SetValue(value);
        if (auto* radio = FindControl<wxRadioButton>(window, key); radio != nullptr) {
            radio->SetValue(value);
            if (auto* other = FindControl<wxRadioButton>(window, OtherChoice(key)); other != nullptr)
                other->SetValue(!value);
        }
    }
    // at() throws for a missing key, so the state must have loaded a value for each number field
    // of the page.
    for (const NumberField& field : FieldsOf(page).numbers)
        m_numbers[field.key]->SetNumber(values.numbers.at(field.key));
    for (const auto& [key, text] : values.texts) {
        if (auto* box = FindControl<wxTextCtrl>(window, key); box != nullptr)
            box->ChangeValue(platform::FromCp1252(text));
    }
    switch (page) {
    case SettingsPage::Hotkeys:
        m_aselKey->ShowKey(m_state.pendingAselKey);
        m_cselKey->ShowKey(m_state.pendingCselKey);
        break;
    case SettingsPage::Airspace: {
        // "VisRange" is kept among the numbers but has a slider and no NumberBox, so the loop over
        // the number fields does not cover it.
        int visRange = values.numbers.at("VisRange");
        if (auto* slider = FindControl<wxSlider>(window, "VisRange"); slider != nullptr)
            slider->SetValue(VisRangePosition(visRange));
        if (auto* text = FindControl<wxStaticText>(window, "VisRangeText"); text != nullptr)
            text->SetLabel(VisRangeText(visRange));
        break;
    }
    case SettingsPage::DataTags: UpdateVectorLabel(); break;
    case SettingsPage::FlightStrips:
        // This reads the "PushStripOnHandoff" check box, so it must come after the flags have been
        // put into the controls. The same holds for UpdateVectorLabel and its radio button.
        UpdatePushChoices();
        UpdateColorSwatches(window, m_profile);
        break;
    default: break;
    }
    window->Layout();
    m_filling = false;
}

// Reverse of TransferToPage, for pages already shown: the loops over flags and texts visit only
// keys that loading put into the record. Where a control is not found, the loaded value stays and
// is stored again.
void GeneralSettingsSheet::TransferFromPage(SettingsPage page)
{
    wxWindow* window = GetPageWindow(page);
    SettingsPageValues& values = m_state.Values(page);
    for (auto& [key, value] : values.flags) {
        if (auto* check = FindControl<wxCheckBox>(window, key); check != nullptr)
            value = check->GetValue();
        if (auto* radio = FindControl<wxRadioButton>(window, key); radio != nullptr)
            value = radio->GetValue();
    }
    for (const NumberField& field : FieldsOf(page).numbers)
        values.numbers[field.key] = m_numbers[field.key]->GetNumber();
    for (auto& [key, text] : values.texts) {
        if (auto* box = FindControl<wxTextCtrl>(window, key); box != nullptr)
            text = platform::ToCp1252(box->GetValue());
    }
    if (page == SettingsPage::Airspace) {
        if (auto* slider = FindControl<wxSlider>(window, "VisRange"); slider != nullptr)
            values.numbers["VisRange"] = VisRangeOfPosition(slider->GetValue());
    }
}

// Reads the controls of the shown pages before anything is applied, so follow-up work starts with
// the complete set of new values. Returning true lets OK close the sheet.
bool GeneralSettingsSheet::TransferDataFromWindow()
{
    for (const SettingsPageSpec& spec : SettingsPages()) {
        if (m_state.WasShown(spec.page))
            TransferFromPage(spec.page);
    }
    m_state.ApplyShownPages();
    return true;
}

void GeneralSettingsSheet::OpenHelp()
{
    if (Status opened = OpenHelpPage(kDocumentationCommand); !opened)
        ShowMessageBox({opened.error(), "Error", MessageButtons::Ok, MessageIcon::Error, this});
}

// The sheet stays open after Apply, and the next edit enables the button again.
void GeneralSettingsSheet::OnApply(wxCommandEvent&)
{
    TransferDataFromWindow();
    if (wxWindow* apply = FindWindow(wxID_APPLY); apply != nullptr)
        apply->Disable();
}

bool GeneralSettingsSheet::IsApplyEnabled() const
{
    wxWindow* apply = FindWindow(wxID_APPLY);
    return apply != nullptr && apply->IsEnabled();
}

void GeneralSettingsSheet::MarkChanged()
{
    if (m_filling)
        return;
    if (wxWindow* apply = FindWindow(wxID_APPLY); apply != nullptr)
        apply->Enable();
}

// The path only goes into the box here and reaches the store with OK or Apply. ChangeValue sends
// no text event, so the page has to be marked changed by hand.
bool GeneralSettingsSheet::ChooseSettingsFile(bool aliasFile)
{
    FileChoice choice = aliasFile ? FileChoice{"Select Alias File", "Alias Files (*.txt)", "*.txt", "txt", this}
                                  : FileChoice{"Select Position File", "Position Files (*.pof)", "*.pof", "pof", this};
    std::optional<std::string> path = ChooseFile(choice);
    if (!path)
        return false;
    wxWindow* page = GetPageWindow(SettingsPage::Miscellaneous);
    if (auto* box = FindControl<wxTextCtrl>(page, aliasFile ? "AliasFile" : "POFFile"); box != nullptr)
        box->ChangeValue(platform::FromCp1252(*path));
    MarkChanged();
    return true;
}

void GeneralSettingsSheet::UpdateVectorLabel()
{
    wxWindow* window = GetPageWindow(SettingsPage::DataTags);
    auto* minutes = FindControl<wxRadioButton>(window, "TimeBasedVector");
    if (auto* label = FindControl<wxStaticText>(window, "VectorLengthLabel"); label != nullptr && minutes != nullptr)
        label->SetLabel(VectorLengthLabel(minutes->GetValue()));
}

// Enables both radio buttons only while the check box is ticked. Disabled buttons keep their
// choice, and TransferFromPage still reads it.
void GeneralSettingsSheet::UpdatePushChoices()
{
    wxWindow* window = GetPageWindow(SettingsPage::FlightStrips);
    auto* push = FindControl<wxCheckBox>(window, "PushStripOnHandoff");
    bool enabled = push != nullptr && push->GetValue();
    for (const std::string& name : {std::string("PushStripOnInitHandoff"), OtherChoice("PushStripOnInitHandoff")}) {
        if (auto* radio = FindControl<wxRadioButton>(window, name); radio != nullptr)
            radio->Enable(enabled);
    }
}

// Without a profile no sheet opens and the caller gets the same result as for Cancel.
int RunGeneralSettingsSheet(wxWindow* owner)
{
    if (gProfile == nullptr)
        return wxID_CANCEL;
    GeneralSettingsSheet sheet(owner, *gProfile);
    return RunModalDialog(sheet);
}
