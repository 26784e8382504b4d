#pragma once
// The commands that reach a display window: the items of the display menu
// and the commands that only the accelerator keys give. One table of command
// ids to actions; each action names the display it acts on: the display
// whose window received the command (for accelerators always the main
// display), the display activated last, or the main display.
//
// User-interface thread only.

#include <optional>
#include <string>

class PYMDisplay;

// A command of the display menu; true when the id is one (it was carried
// out), false for any other id.
bool RunDisplayMenuCommand(PYMDisplay& display, int id);
// Any command that reaches a display window: the menu's first, then the
// accelerator-only commands (40003 to 40056). Any other id is consumed
// without effect, so that no key closes a display.
void RunDisplayCommand(PYMDisplay& display, int id);

// The text that a command-prefix command (F1 to F9 and Insert with their
// modifiers) puts into the main command line; nothing for another id.
std::optional<std::string> CommandPrefixOf(int id);
