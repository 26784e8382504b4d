/*
 * Feeds a virtual list box with a group's members. SetRows stores the rows and tells the base
 * class their count; painting then runs the other way, the base class asking for a row's height,
 * background and text by its index into the stored vector. The count and the vector must therefore
 * change together.
 */
#include "tools/ChatMemberList.h"

#include <wx/dc.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include "platform/Text.h"

namespace {
// The text's place in its row.
constexpr int kTextLeft = 3;
constexpr int kTextTop = 1;
}  // namespace

ChatMemberList::ChatMemberList(wxWindow* parent)
    : wxVListBox(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN | wxVSCROLL)
{
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
}

void ChatMemberList::SetRows(std::vector<ChatMemberRow> rows)
{
    m_rows = std::move(rows);
    SetItemCount(m_rows.size());
    Refresh();
}

int ChatMemberList::RowAt(const wxPoint& point) const
{
    // Just the height matters: a point to the right of a short callsign still hits its row.
    int row = VirtualHitTest(point.y);
    return row == wxNOT_FOUND ? -1 : row;
}

void ChatMemberList::OnDrawBackground(wxDC& dc, const wxRect& rect, size_t) const
{
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(rect);
}

void ChatMemberList::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const
{
    // An index past the stored rows draws nothing instead of reading beyond the vector.
    if (n >= m_rows.size())
        return;
    const ChatMemberRow& row = m_rows[n];
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(wxSystemSettings::GetColour(row.online ? wxSYS_COLOUR_WINDOWTEXT : wxSYS_COLOUR_GRAYTEXT));
    dc.DrawText(platform::FromCp1252(row.callsign), rect.x + kTextLeft, rect.y + kTextTop);
    if (IsCurrent(n) && HasFocus())
        wxRendererNative::Get().DrawFocusRect(const_cast<ChatMemberList*>(this), dc, rect);
}

wxCoord ChatMemberList::OnMeasureItem(size_t) const
{
    return GetCharHeight() + 2 * kTextTop;
}
