#include "tools/PYMSELCALPanel.h"

#include <algorithm>

#include <wx/dialog.h>

#include "tools/TabbedListBox.h"
#include "tools/WindowHelpers.h"

PYMSELCALPanel* gSELCALPanel = nullptr;

namespace {

constexpr int kMargin = 3;
constexpr int kListId = 1123;

}  // namespace

PYMSELCALPanel::PYMSELCALPanel()
{
    defaultWidth = 148;
}

PYMSELCALPanel::~PYMSELCALPanel() = default;

void PYMSELCALPanel::Create()
{
    list = nullptr;
    if (!CreateWindow("SELCAL Panel", "Error creating SELCAL Panel dialog!", /*sizable=*/true, 200))
        return;
    window->SetFont(ToolWindowFont());
    // Callsign and code in two columns.
    list = new TabbedListBox(window, kListId, {3, 50}, /*sorted=*/true);
    list->Bind(wxEVT_LISTBOX_DCLICK, &PYMSELCALPanel::OnDoubleClick, this);
    OnLayout();
    // A window made anew lists the codes already known, not an empty list.
    RefreshList();
}

void PYMSELCALPanel::OnLayout()
{
    // The list went with a window that was destroyed.
    if (window == nullptr || list == nullptr || rolledUp)
        return;
    const wxSize client = window->GetClientSize();
    list->SetSize(kMargin, kMargin, std::max(0, client.x - 2 * kMargin), std::max(0, client.y - 2 * kMargin));
}

void PYMSELCALPanel::RefreshList()
{
    if (window != nullptr && list != nullptr)
        list->SetLines(ListLines());
}

void PYMSELCALPanel::OnDoubleClick(wxCommandEvent&)
{
    const std::string callsign = CallsignOfSelcalLine(list->GetSelectedLine());
    if (!callsign.empty())
        SendSelcal(callsign);
}
