#pragma once
// The owner-drawn list of the aircraft list and the controller list: rows
// under grey heading rows that fold at a box on their left. Each list says
// what its rows show and in which colours; this class draws the headings,
// the backgrounds and the focus, sizes the rows and finds the row under a
// point.

#include <string>

#include <wx/vlbox.h>

class FoldingListBox : public wxVListBox {
public:
    FoldingListBox(wxWindow* parent, wxWindowID id);

    // The item under a point of the client area; -1 outside every item.
    int ItemAt(const wxPoint& point) const;
    // The top of an item in the client area.
    int ItemTop(size_t item) const { return GetItemRect(item).y; }
    // Whether a point of a heading row, from the row's top left, lies on its fold box.
    static bool InFoldBox(int x, int y);

protected:
    // The background of heading rows.
    static const wxColour& HeadingBackground();
    // Fills the row's rectangle with the colour.
    static void FillRow(wxDC& dc, const wxRect& rect, const wxColour& colour);
    // Makes the context ready for a row's texts: the list's font, no text
    // background, the colour.
    void StartRow(wxDC& dc, const wxColour& textColour) const;
    // Heading row n: its text centred, a line above it (the first row has
    // none) and one below, and its fold box, with a plus while folded.
    static void DrawHeading(wxDC& dc, const wxRect& rect, const std::string& text, size_t n, bool open);
    // The focus rectangle round row n when it is selected and the list has the focus.
    void DrawFocus(wxDC& dc, const wxRect& rect, size_t n) const;

    wxCoord OnMeasureItem(size_t n) const override;
};
