/*
 * Supplies the shared drawing and hit testing for lists whose rows are grouped under folding
 * headings. A derived list paints each row with the helpers here, calling StartRow before
 * DrawHeading, which relies on the font and text colour already set in the context. The fold box
 * has fixed pixel offsets from the row's top left, shared by DrawHeading, InFoldBox and the
 * minimum row height, so these must change together.
 */
#include "tools/FoldingListBox.h"

#include <algorithm>

#include <wx/dc.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include "platform/Text.h"

namespace {

const wxColour kHeadingBackground(210, 210, 210);
const wxColour kHeadingLine(164, 164, 164);
const wxColour kFoldBox(100, 100, 100);

}  // namespace

FoldingListBox::FoldingListBox(wxWindow* parent, wxWindowID id)
    : wxVListBox(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN)
{
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
}

int FoldingListBox::ItemAt(const wxPoint& point) const
{
    // A miss gives a negative number, which must be ruled out before the cast to size_t.
    const int item = VirtualHitTest(point.y);
    return item >= 0 && static_cast<size_t>(item) < GetItemCount() ? item : -1;
}

bool FoldingListBox::InFoldBox(int x, int y)
{
    // The box is drawn over x 5 to 12 and y 3 to 10; the test reaches one pixel further right and
    // down.
    return x >= 5 && x <= 13 && y >= 3 && y <= 11;
}

const wxColour& FoldingListBox::HeadingBackground()
{
    return kHeadingBackground;
}

void FoldingListBox::FillRow(wxDC& dc, const wxRect& rect, const wxColour& colour)
{
    dc.SetBrush(wxBrush(colour));
    // DrawRectangle outlines with the pen, so a pen of another colour would leave a border.
    dc.SetPen(wxPen(colour));
    dc.DrawRectangle(rect);
}

void FoldingListBox::StartRow(wxDC& dc, const wxColour& textColour) const
{
    dc.SetFont(GetFont());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(textColour);
}

void FoldingListBox::DrawHeading(wxDC& dc, const wxRect& rect, const std::string& text, size_t n, bool open)
{
    const wxString shown = platform::FromCp1252(text);
    const int width = dc.GetTextExtent(shown).x;
    dc.DrawText(shown, rect.x + (rect.width - width) / 2, rect.y + 1);
    dc.SetPen(wxPen(kHeadingLine));
    if (n != 0)
        dc.DrawLine(rect.x, rect.y, rect.GetRight() + 1, rect.y);
    // DrawLine leaves out its end point, hence the + 1 to reach the last pixel.
    dc.DrawLine(rect.x, rect.GetBottom(), rect.GetRight() + 1, rect.GetBottom());
    dc.SetPen(wxPen(kFoldBox));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(rect.x + 5, rect.y + 3, 8, 8);
    dc.DrawLine(rect.x + 7, rect.y + 7, rect.x + 12, rect.y + 7);
    // Crosses the horizontal stroke at its middle, x 9 and y 7, turning the minus into a plus.
    if (!open)
        dc.DrawLine(rect.x + 9, rect.y + 5, rect.x + 9, rect.y + 10);
}

void FoldingListBox::DrawFocus(wxDC& dc, const wxRect& rect, size_t n) const
{
    if (static_cast<int>(n) == GetSelection() && HasFocus())
        wxRendererNative::Get().DrawFocusRect(const_cast<FoldingListBox*>(this), dc, rect);
}

wxCoord FoldingListBox::OnMeasureItem(size_t) const
{
    // At least 14 pixels, so the fold box fits above the bottom line even with a small font.
    return std::max(GetCharHeight() + 2, 14);
}
