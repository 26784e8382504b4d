#pragma once
// The display-menu commands that open the settings dialogs: one table of
// command ids to the dialog each opens.

class PYMDisplay;

// Opens the dialog of the command for the display whose menu was used; false
// for a command that opens none of them.
bool RunSettingsDialogCommand(PYMDisplay& display, int command);
