#pragma once
// The modal "General Settings" sheet: seven pages from the resources, each
// filled from the settings store when it is first shown. OK and Apply hand
// the shown pages' values to GeneralSettingsState, which stores them and
// sets the follow-up work going; the window only moves values.

#include <array>
#include <map>
#include <memory>
#include <string>

#include <wx/propdlg.h>

#include "display/dialogs/GeneralSettingsRules.h"

class HotkeyBox;
class NumberBox;
class PYMProfile;

class GeneralSettingsSheet : public wxPropertySheetDialog {
public:
    // The store is borrowed and must outlive the sheet.
    GeneralSettingsSheet(wxWindow* owner, PYMProfile& profile);
    ~GeneralSettingsSheet() override;

    // Fills the page on view; the others wait until they are first shown.
    bool TransferDataToWindow() override;
    // Stores every page shown so far (OK and Apply).
    bool TransferDataFromWindow() override;

    wxWindow* GetPageWindow(SettingsPage page) const { return m_pages[static_cast<size_t>(page)]; }
    void SelectPage(SettingsPage page);
    GeneralSettingsState& GetState() { return m_state; }
    bool IsApplyEnabled() const;

private:
    void ShowPage(SettingsPage page);
    void TransferToPage(SettingsPage page);
    void TransferFromPage(SettingsPage page);
    void BindPage(SettingsPage page);
    void MarkChanged();
    void OnApply(wxCommandEvent& event);
    // The Help button: the documentation index, which covers the settings.
    void OpenHelp();
    // "Select..." of the alias file (true) or the position file: the chosen
    // file's full path goes into its box. True when a file was chosen.
    bool ChooseSettingsFile(bool aliasFile);
    void UpdateVectorLabel();
    void UpdatePushChoices();

    PYMProfile& m_profile;
    GeneralSettingsState m_state;
    std::array<wxWindow*, kSettingsPageCount> m_pages{};
    std::map<std::string, std::unique_ptr<NumberBox>> m_numbers;
    std::unique_ptr<HotkeyBox> m_aselKey;
    std::unique_ptr<HotkeyBox> m_cselKey;
    // Filling a page's controls is not a change by the user.
    bool m_filling = false;
};

// Opens the sheet for gProfile with the given owner (the main display).
int RunGeneralSettingsSheet(wxWindow* owner);
