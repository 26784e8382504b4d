/*
 * Shows the rows kept by AircraftListRows in an owner-drawn list above a read-only summary pane,
 * and turns mouse events into actions on flights. The list box stores no texts: it is told only a
 * row count and reads GetRows() at each paint, so a change of rows must be followed by
 * RowsChanged. OnSelect, OnDoubleClick and OnContextMenu turn toolkit events into a row index and
 * a point, then hand over to the matching OnRow method. The controls exist only after a successful
 * Create, which is why layout and row updates first check HasControls.
 */
#include "tools/PYMAircraftList.h"

#include <algorithm>

#include <wx/dc.h>
#include <wx/dialog.h>
#include <wx/settings.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "platform/Clock.h"
#include "platform/Text.h"
#include "tools/FoldingListBox.h"
#include "tools/WindowHelpers.h"
#include "tools/PYMFlightPlanEditor.h"
#include "tools/PYMFlightStripBay.h"
#include "util/DisplayServices.h"

PYMAircraftList* gAircraftList = nullptr;

namespace {

constexpr int kMargin = 3;
constexpr int kListId = 1109;
constexpr int kSummaryId = 1094;
constexpr int kSummaryLines = 3;

const wxColour kRequestText(255, 0, 0);

// Where a row's texts stand, in pixels from its left edge.
constexpr int kLetterX = 3;
constexpr int kCallsignX = 25;
constexpr int kKindX = 95;
constexpr int kAirportX = 110;
constexpr int kLastX = 146;

}  // namespace

// The owner-drawn list of the rows.
class AircraftListBox final : public FoldingListBox {
public:
    AircraftListBox(wxWindow* parent, PYMAircraftList& owner) : FoldingListBox(parent, kListId), m_owner(owner) {}

protected:
    void OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const override
    {
        const std::vector<AircraftListRow>& rows = m_owner.GetRows();
        // The index comes from the list box's own count, which is set separately from the rows, so
        // it is checked before use.
        const bool heading = n < rows.size() && rows[n].isHeading;
        FillRow(dc, rect, heading ? HeadingBackground() : wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    }

    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override
    {
        const std::vector<AircraftListRow>& rows = m_owner.GetRows();
        if (n >= rows.size())
            return;
        const AircraftListRow& row = rows[n];
        StartRow(dc, row.requestTime != 0 ? kRequestText : wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
        const int top = rect.y + 1;
        if (row.isHeading) {
            DrawHeading(dc, rect, row.callsign, n, m_owner.IsSectionOpen(row.section));
        } else {
            // The wall clock goes in at each paint, so a text that depends on the time is only as
            // fresh as the last repaint.
            const AircraftListRowTexts texts = RowTexts(row, WallSeconds());
            dc.DrawText(platform::FromCp1252(texts.letter), rect.x + kLetterX, top);
            dc.DrawText(platform::FromCp1252(texts.callsign), rect.x + kCallsignX, top);
            dc.DrawText(platform::FromCp1252(texts.kind), rect.x + kKindX, top);
            dc.DrawText(platform::FromCp1252(texts.airport), rect.x + kAirportX, top);
            dc.DrawText(platform::FromCp1252(texts.last), rect.x + kLastX, top);
        }
        DrawFocus(dc, rect, n);
    }

private:
    PYMAircraftList& m_owner;
};

PYMAircraftList::PYMAircraftList()
{
    defaultWidth = 212;
}

PYMAircraftList::~PYMAircraftList() = default;

void PYMAircraftList::Create()
{
    // Cleared first, so that after a failed CreateWindow HasControls is false and no pointer to an
    // earlier window's controls is left.
    list = nullptr;
    summary = nullptr;
    if (!CreateWindow("Arrivals & Departures", "Error creating aircraft list dialog!", /*sizable=*/true, 300))
        return;
    window->SetFont(ToolWindowFont());
    // Both controls are children of the window, which deletes them; the members only point to
    // them.
    list = new AircraftListBox(window, *this);
    // The height set here lasts: OnLayout reads it back and changes only the width and position.
    // With a character height of 15 it is 3 * 15 + 8 = 53 pixels.
    summary = new wxTextCtrl(window, kSummaryId, wxEmptyString, wxDefaultPosition,
                             wxSize(-1, kSummaryLines * window->GetCharHeight() + 8),
                             wxTE_MULTILINE | wxTE_READONLY | wxBORDER_SUNKEN);
    list->Bind(wxEVT_LISTBOX, &PYMAircraftList::OnSelect, this);
    list->Bind(wxEVT_LISTBOX_DCLICK, &PYMAircraftList::OnDoubleClick, this);
    list->Bind(wxEVT_CONTEXT_MENU, &PYMAircraftList::OnContextMenu, this);
    // These come last because they need both controls; RowsChanged then gives the new list the
    // rows this object already holds.
    OnLayout();
    RowsChanged();
}

wxWindow* PYMAircraftList::GetList() const
{
    return list;
}

void PYMAircraftList::OnLayout()
{
    if (!HasControls() || rolledUp)
        return;
    const wxSize client = window->GetClientSize();
    // Never negative, since wxWidgets reads a size of -1 as "default".
    const int width = std::max(0, client.x - 2 * kMargin);
    const int paneHeight = summary->GetSize().y;
    summary->SetSize(kMargin, client.y - kMargin - paneHeight, width, paneHeight);
    // The three margins are above the list, between list and pane, and below the pane. With a
    // client height of 300 and a pane of 50, the list runs from 3 to 244 and the pane starts at
    // 247.
    list->SetSize(kMargin, kMargin, width, std::max(0, client.y - paneHeight - 3 * kMargin));
    list->Refresh(false);
}

void PYMAircraftList::ShowFlight(const std::string& callsign)
{
    // Stored before the check, so the choice is kept even while there is no window to show it in.
    shownCallsign = callsign;
    if (!HasControls())
        return;
    std::string text = SummaryText(callsign);
    // The pane's lines end in CR LF in the design; the toolkit wants LF.
    size_t cr;
    // Each pass removes one CR and leaves its LF, so the loop ends when no pair is left.
    while ((cr = text.find("\r\n")) != std::string::npos)
        text.erase(cr, 1);
    // ChangeValue, unlike SetValue, sends no text event.
    summary->ChangeValue(platform::FromCp1252(text));
}

void PYMAircraftList::RowsChanged()
{
    if (!HasControls())
        return;
    // Only the count changes, so the scroll position stays.
    list->SetItemCount(GetRows().size());
    // Needed even when the count is the same, since the rows behind it may differ.
    list->Refresh(true);
}

void PYMAircraftList::EmptyList()
{
    if (!HasControls())
        return;
    list->SetItemCount(0);
    list->Refresh(true);
}

void PYMAircraftList::OnRowClicked(size_t row, int x, int y, bool alt)
{
    if (row >= GetRows().size())
        return;
    const AircraftListRow& clicked = GetRows()[row];
    if (clicked.isHeading) {
        // A single click folds only on the box; a double-click folds anywhere on the heading.
        if (FoldingListBox::InFoldBox(x, y))
            ToggleSection(clicked.section);
        return;
    }
    // A copy, so the calls below do not depend on the row staying in place.
    const std::string callsign = clicked.callsign;
    if (alt) {
        if (gFlightStripBay != nullptr)
            gFlightStripBay->AddStrip(callsign);
        return;
    }
    ShowFlight(callsign);
}

void PYMAircraftList::OnRowDoubleClicked(size_t row)
{
    if (row >= GetRows().size())
        return;
    const AircraftListRow& clicked = GetRows()[row];
    if (clicked.isHeading) {
        ToggleSection(clicked.section);
        return;
    }
    if (gFlightPlanEditor == nullptr)
        return;
    gFlightPlanEditor->ShowPlan(clicked.callsign);
    gFlightPlanEditor->Show();
    gFlightPlanEditor->Activate();
}

void PYMAircraftList::OnRowContextMenu(size_t row, int screenX, int screenY)
{
    if (row >= GetRows().size() || GetRows()[row].isHeading)
        return;
    Display().ShowAircraftMenu(GetRows()[row].callsign, screenX, screenY);
}

void PYMAircraftList::OnSelect(wxCommandEvent& event)
{
    const int item = event.GetInt();
    if (item < 0)
        return;
    // The selection event carries no pointer position, so pointer and Alt key are read now.
    // Subtracting the row's top gives a point within the row: pointer at 46, top at 40, y is 6.
    const wxPoint point = list->ScreenToClient(wxGetMousePosition());
    OnRowClicked(static_cast<size_t>(item), point.x, point.y - list->ItemTop(static_cast<size_t>(item)),
                 wxGetKeyState(WXK_ALT));
}

void PYMAircraftList::OnDoubleClick(wxCommandEvent& event)
{
    if (event.GetInt() >= 0)
        OnRowDoubleClicked(static_cast<size_t>(event.GetInt()));
}

void PYMAircraftList::OnContextMenu(wxContextMenuEvent& event)
{
    wxPoint screen = event.GetPosition();
    // A menu opened from the keyboard has no position; the pointer's is used instead.
    if (screen == wxDefaultPosition)
        screen = wxGetMousePosition();
    const int item = list->ItemAt(list->ScreenToClient(screen));
    if (item >= 0)
        OnRowContextMenu(static_cast<size_t>(item), screen.x, screen.y);
}
