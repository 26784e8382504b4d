/*
 * Draws text lines in columns on a virtual list, which stores no items itself but asks for each
 * row's height and drawing. SetLines is the one place that changes the lines, and it keeps the
 * item count in step with them.
 */
#include "tools/TabbedListBox.h"

#include <algorithm>

#include <wx/dc.h>
#include <wx/settings.h>

#include "platform/Text.h"

TabbedListBox::TabbedListBox(wxWindow* parent, wxWindowID id, const std::vector<int>& tabStopsDialogUnits,
                             bool sorted)
    : wxVListBox(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN), m_sorted(sorted)
{
    // Converted once, with the font the list has at this moment; a later change of font does not
    // move the stops.
    for (int units : tabStopsDialogUnits)
        m_tabStops.push_back(ConvertDialogToPixels(wxPoint(units, 0)).x);
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX));
}

void TabbedListBox::SetLines(std::vector<std::string> lines)
{
    if (m_sorted)
        std::sort(lines.begin(), lines.end());
    m_lines = std::move(lines);
    // Dropped because the same index may now stand for another line.
    SetSelection(wxNOT_FOUND);
    SetItemCount(m_lines.size());
    Refresh();
}

std::string TabbedListBox::GetSelectedLine() const
{
    const int selected = GetSelection();
    return selected >= 0 ? GetLine(static_cast<size_t>(selected)) : std::string();
}

// Only the height of the point counts, so a click to the right of the text still finds its line.
int TabbedListBox::LineAt(const wxPoint& clientPoint) const
{
    const int line = VirtualHitTest(clientPoint.y);
    return line >= 0 && static_cast<size_t>(line) < m_lines.size() ? line : -1;
}

void TabbedListBox::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const
{
    if (n >= m_lines.size())
        return;
    dc.SetFont(GetFont());
    dc.SetTextForeground(IsSelected(n) ? wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT)
                                       : wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOXTEXT));
    const std::string& line = m_lines[n];
    int x = rect.x + 2;
    size_t stop = 0;
    size_t start = 0;
    while (true) {
        const size_t tab = line.find('\t', start);
        const wxString piece = platform::FromCp1252(line.substr(start, tab == std::string::npos ? tab : tab - start));
        dc.DrawText(piece, x, rect.y + 1);
        x += dc.GetTextExtent(piece).x;
        if (tab == std::string::npos)
            break;
        // The next tab stop beyond the text so far, else one space on.
        while (stop < m_tabStops.size() && rect.x + m_tabStops[stop] <= x)
            ++stop;
        // With stops at 6 and 60 and text ending at 46, the next column starts at 60. Text ending
        // at 66 has passed that stop and, with no further one, continues one space on.
        x = stop < m_tabStops.size() ? rect.x + m_tabStops[stop++] : x + dc.GetTextExtent(" ").x;
        start = tab + 1;
    }
}

wxCoord TabbedListBox::OnMeasureItem(size_t) const
{
    // One pixel above the text, matching the offset in OnDrawItem, and one below.
    return GetCharHeight() + 2;
}
