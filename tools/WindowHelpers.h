#pragma once
// Window helpers shared by the display and tool windows: the check of a
// stored window corner against the monitors, and the titles of popup menus.
// GTK menus cannot draw items themselves, so a menu title is a disabled first
// item above a separator.

#include <string>

class wxDC;
class wxFont;
class wxMenu;
class wxRect;

// Whether the point (x + 15, y + 15) lies on any monitor; callers check a
// stored window corner with it before they place a window there.
bool IsPointOnMonitor(int x, int y);

// Puts the title at the top of a popup menu: a disabled item with the text
// (command id 0 is not allowed in wx menus, so it gets a fresh one) and a
// separator under it.
void InsertMenuTitle(wxMenu& menu, const std::string& title);

// The system's menu font in bold; the plain menu font when no bold face exists.
wxFont CreateBoldMenuFont();

// The font of the tool windows' controls, as their dialog templates have it:
// the system's dialog face at 8 points, so that the columns of their lists
// fit the windows' fixed widths.
wxFont ToolWindowFont();

// Draws a menu title into a rectangle of a device context: menu background,
// menu text colour, the bold font, one line, vertically centred, indented by
// a check mark's width and 4 pixels. The context's font and colours are
// restored afterwards.
void DrawMenuTitle(wxDC& dc, const wxRect& rect, const std::string& title);
