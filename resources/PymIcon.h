#pragma once
// The program's icon (a radar scope: rings, a sweep line and a target on
// black), drawn at 16 and 32 pixels for the window title and the task bar.

class wxIconBundle;

const wxIconBundle& PYMIcons();
