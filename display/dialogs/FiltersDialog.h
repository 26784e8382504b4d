#pragma once
// The modal "Filters" dialog of one display: the altitude filter's floor and
// ceiling and what shows of the targets outside them. OK stores only when
// something changed since the last store (Apply); the values go to the
// display's scope, which saves them with the display layout.

#include <memory>

#include <wx/dialog.h>

#include "scope/PYMDisplayScope.h"

class NumberBox;
class PYMProfile;

class FiltersDialog : public wxDialog {
public:
    // The scope and the store are borrowed and must outlive the dialog.
    FiltersDialog(wxWindow* owner, PYMDisplayScope& scope, PYMProfile& profile);
    ~FiltersDialog() override;

    bool TransferDataToWindow() override;
    // Stores when Apply is enabled (something changed since the last store).
    bool TransferDataFromWindow() override;
    bool IsApplyEnabled() const;

private:
    void Store();
    void UpdateTagBoxes();
    void EnableApply(bool enable);

    PYMDisplayScope& m_scope;
    PYMProfile& m_profile;
    std::unique_ptr<NumberBox> m_floor;
    std::unique_ptr<NumberBox> m_ceiling;
    bool m_filling = false;
};

// Opens the dialog for the display's scope, owned by the display's window.
int RunFiltersDialog(wxWindow* owner, PYMDisplayScope& scope);
