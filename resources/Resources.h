#pragma once
// Loads the dialogs and menus compiled into the program into wxXmlResource.
// Call once, after the wx application object exists.

void InitPYMResources();
