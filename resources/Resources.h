#pragma once
// Loads the dialogs and menus compiled into the program into wxXmlResource.
// Call once, after the wx application object exists.

void InitPYMResources();

// Menu commands keep their numbers, but wx takes menu ids only below 0x7FFF:
// the commands from 40000 up are 30000 up in the menus (and their XRC names).
int MenuIdOfCommand(int command);
int CommandOfMenuId(int menuId);
