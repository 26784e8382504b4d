#pragma once
// The main display's command line: a one-line edit whose keys go through the
// display's command-line handling before the edit sees them. Keys typed over
// any display's scope are posted here and handled the same way, and what the
// handling leaves is edited into the line as the edit itself would.

#include <wx/textctrl.h>

#include "display/CommandLine.h"

class PYMDisplay;

class CommandLineCtrl : public wxTextCtrl {
public:
    // The display is borrowed; it detaches itself before it goes.
    CommandLineCtrl(wxWindow* parent, PYMDisplay* owner);
    void Detach() { m_owner = nullptr; }

    // Queues a key-down or char event of another window, to be handled after
    // the current event as if it had been typed here.
    void PostKey(const wxKeyEvent& event, wxWindow* source);

private:
    void OnKeyDown(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);
    // The modifiers held by side, a modifier key's own key-down included.
    HeldModifiers Held(const wxKeyEvent& event) const;
    // A key posted from another window, which the native edit never sees.
    bool IsPosted(const wxKeyEvent& event) const { return event.GetEventObject() != this; }
    // The edit's own handling of a key that the command line left: caret
    // moves, Delete, Backspace and typing.
    void EditKey(int keyCode);
    void EditChar(const wxKeyEvent& event);
    bool RemoveSelection();

    PYMDisplay* m_owner;
    ModifierTracker m_modifiers;
    // A posted key-down that the handling took: its posted char (the ASEL
    // key's '+', say) must not type into the line.
    bool m_swallowPostedChar = false;
};
