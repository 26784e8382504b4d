#pragma once
// How the program runs the modal dialogs that a user opens to type in, and
// how Enter acts in its windows.

class wxDialog;
class wxTopLevelWindow;

// Enter acts at its press, on what the window's fields hold then: the
// toolkit presses the default button only at the key's release (or a
// moment after the press), and letters typed meanwhile would go into the
// field that has the keyboard, or into a window that is closing. A focused
// button is pressed; a list that acts on a double-click acts; with the
// keyboard in any other control (a one-line field, a check box, a radio
// button, a choice, a spin box, a slider, a list) the default button is
// pressed. A field of several lines and one that acts on Enter itself keep
// the key.
void ActOnEnterAtItsPress(wxTopLevelWindow& window);

// Runs the dialog modally: Enter acts at its press, the dialog takes the
// keyboard as of the key or click that opened it (not where the user has
// clicked elsewhere since), and gives it back to its owner as it goes.
// Returns ShowModal's code.
int RunModalDialog(wxDialog& dialog);
