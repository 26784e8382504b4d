#pragma once
// How the program runs the modal dialogs that a user opens to type in, and
// how Enter acts in its windows.

class wxDialog;
class wxTopLevelWindow;

// Enter acts at its press, on what the window's fields hold then: the
// toolkit presses the default button only at the key's release (or a
// moment after the press), and letters typed meanwhile would go into the
// field that has the keyboard, or into a window that is closing. A focused
// button is pressed; in a one-line field the default button is. A field of
// several lines, one that acts on Enter itself and the other controls keep
// the key.
void ActOnEnterAtItsPress(wxTopLevelWindow& window);

// Runs the dialog modally: Enter acts at its press, the dialog takes the
// keyboard as of the key or click that opened it (not where the user has
// clicked elsewhere since), and gives it back to its owner as it goes.
// Returns ShowModal's code.
int RunModalDialog(wxDialog& dialog);
