#pragma once
// A list box of text lines with tab stops, for the tool windows whose lists
// show columns (weather panel, SELCAL panel): each tab moves the text on to
// the next tab stop, and a sorted list keeps its lines in byte order, as the
// lists of the design did. Selection, double-click and context-menu events
// are the toolkit's list-box events.

#include <string>
#include <vector>

#include <wx/vlbox.h>

class TabbedListBox : public wxVListBox {
public:
    // Tab stops in dialog units of the list's font.
    TabbedListBox(wxWindow* parent, wxWindowID id, const std::vector<int>& tabStopsDialogUnits, bool sorted);

    // Replaces every line; the selection goes.
    void SetLines(std::vector<std::string> lines);
    size_t Count() const { return m_lines.size(); }
    std::string GetLine(size_t n) const { return n < m_lines.size() ? m_lines[n] : std::string(); }
    // The text of the selected line; empty when none.
    std::string GetSelectedLine() const;
    // The line under a point of the list's client area; -1 outside every line.
    int LineAt(const wxPoint& clientPoint) const;
    // The x positions of the tab stops in pixels.
    const std::vector<int>& TabStops() const { return m_tabStops; }

protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override;
    wxCoord OnMeasureItem(size_t n) const override;

private:
    std::vector<int> m_tabStops;
    bool m_sorted;
    std::vector<std::string> m_lines;
};
