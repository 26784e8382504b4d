#pragma once
// The display menu on a display window: the items a display loses (Close
// Window on the main display; the session, settings and tool items and the
// Tools and Help menus on a secondary display), and the refresh that keeps
// its check marks, grey states and colour-profile submenu current.
//
// User-interface thread only.

#include <optional>
#include <string>

class PYMDisplay;
class wxMenuBar;

// The ids of the colour-profile submenu's items, one per profile in byte
// order from the first; only the first thirty can be chosen.
inline constexpr int kFirstColorProfileItem = 2000;
inline constexpr int kLastColorProfileItem = 2029;

// The menu as the main display or a secondary display has it.
void TrimMainDisplayMenu(wxMenuBar& menuBar);
void TrimSecondaryDisplayMenu(wxMenuBar& menuBar);

// Check marks of the layer, quicklook, radar-mode and filter items; on the
// main display the tool windows' marks and Connect and Disconnect greyed by
// the connection; the colour-profile submenu rebuilt from the settings store.
void UpdateDisplayMenu(PYMDisplay& display);

// The colour profile named by an item of the display's colour-profile
// submenu (its text, at most 259 characters); nothing for an id outside
// the usable ones or without an item.
std::optional<std::string> ColorProfileOfMenuItem(const PYMDisplay& display, int id);
