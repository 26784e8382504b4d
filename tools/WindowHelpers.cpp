/*
 * Stateless wxWidgets helpers: a monitor test for window corners, fonts derived from the system
 * GUI font, and two ways to title a popup menu, as a menu item or painted into a device context.
 * The painting gets its font from the bold font helper.
 */
#include "tools/WindowHelpers.h"

#include <wx/dc.h>
#include <wx/display.h>
#include <wx/font.h>
#include <wx/menu.h>
#include <wx/settings.h>

#include "platform/Text.h"

bool IsPointOnMonitor(int x, int y)
{
    return wxDisplay::GetFromPoint(wxPoint(x + 15, y + 15)) != wxNOT_FOUND;
}

void InsertMenuTitle(wxMenu& menu, const std::string& title)
{
    // Both insertions go to position 0, so the separator comes first and the title then pushes it
    // down to second place.
    menu.InsertSeparator(0);
    wxMenuItem* item = menu.Insert(0, wxWindow::NewControlId(), platform::FromCp1252(title));
    item->Enable(false);
}

wxFont CreateBoldMenuFont()
{
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    // The stock font stands in for an invalid system font, which could not take a weight.
    if (!font.IsOk())
        font = *wxNORMAL_FONT;
    font.SetWeight(wxFONTWEIGHT_BOLD);
    return font;
}

wxFont ToolWindowFont()
{
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    if (!font.IsOk())
        font = *wxNORMAL_FONT;
    font.SetPointSize(8);
    return font;
}

void DrawMenuTitle(wxDC& dc, const wxRect& rect, const std::string& title)
{
    wxFont bold = CreateBoldMenuFont();
    if (!bold.IsOk())
        return;
    wxFont oldFont = dc.GetFont();
    wxColour oldText = dc.GetTextForeground();
    int oldMode = dc.GetBackgroundMode();
    wxBrush oldBrush = dc.GetBrush();
    wxPen oldPen = dc.GetPen();

    wxColour background = wxSystemSettings::GetColour(wxSYS_COLOUR_MENU);
    dc.SetBrush(wxBrush(background));
    // DrawRectangle outlines with the current pen, so the pen needs the background colour too or a
    // border would show.
    dc.SetPen(wxPen(background));
    dc.DrawRectangle(rect);
    dc.SetFont(bold);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_MENUTEXT));
    wxString text = platform::FromCp1252(title);
    wxSize extent = dc.GetTextExtent(text);
    constexpr int checkWidth = 16;  // GTK menus leave this much room for check marks
    // In a rectangle 22 high, text 16 high starts 3 pixels below the top.
    dc.DrawText(text, rect.x + checkWidth + 4, rect.y + (rect.height - extent.y) / 2);

    dc.SetFont(oldFont);
    dc.SetTextForeground(oldText);
    dc.SetBackgroundMode(oldMode);
    dc.SetBrush(oldBrush);
    dc.SetPen(oldPen);
}
