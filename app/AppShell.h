#pragma once
// Start-up and shutdown of the program's managers, shared by the program
// entry and the tests: the fourteen managers in their order, the services
// through which the lower folders reach them, and the real message boxes.

#include <string>

#include "util/MessageBox.h"

// Creates the managers in the program's order (settings store, display
// manager, network manager, aircraft database, aircraft list, controller
// database, controller list, comms panel, flight plan editor, weather panel,
// strip bay, chat manager, alias expander, SELCAL panel) and installs the
// display and tool services, the command runner, the launcher and the
// accelerator table that every key of the program meets first.
void CreateManagers();
// Deletes them in the program's deletion order.
void DeleteManagers();

// Reads PYM.ini into the settings store, making a starter file on a machine
// that has none. When it cannot be read whole, the box "Could not read INI
// file!" says why, and the result is false.
bool ReadSettingsFile();

// Removes the temporary files that writes killed halfway left in the data
// folder: beside every file there (the logs and exports have names the user
// chose) and beside the files that links there lead to. Call at start-up,
// before anything writes.
void RemoveStaleTemporaryFilesAtStart();

// Message boxes of logic shown as wx dialogs.
void InstallWxMessageBoxes();
// The wx dialog style of a box: its buttons, icon and default answer (No or
// Cancel as the default where the box asks for it).
long MessageDialogStyle(const MessageBoxRequest& request);
// The text of a box as wx shows it: Windows line ends become plain ones,
// which GTK would otherwise show as an extra blank line each.
std::string MessageDialogText(const std::string& text);
