#pragma once
// Behaviour that the settings dialogs add to plain controls of their
// resources: a number box with its up-down arrows, and a box that records
// the key pressed in it as a hotkey.

#include <chrono>
#include <functional>
#include <set>

#include "display/dialogs/NumberField.h"

class wxCommandEvent;
class wxKeyEvent;
class wxSpinButton;
class wxSpinEvent;
class wxTextCtrl;

// A number box and its arrows. The arrows, and Up and Down in the box,
// change the number by the field's step (its larger step once held for
// three seconds) within its range; each change sets the box's text the way
// typing would, so the dialog hears of it. Digits typed into the box set the
// number as well, brought into the range at once and shown so once the box
// loses the focus. The windows belong to the dialog, which keeps this object
// no longer than them.
class NumberBox {
public:
    NumberBox(wxTextCtrl* box, wxSpinButton* arrows, const NumberField& field);
    NumberBox(const NumberBox&) = delete;
    NumberBox& operator=(const NumberBox&) = delete;

    // Shows the number (brought into range) without a change notice.
    void SetNumber(int value);
    int GetNumber() const { return m_value; }
    // One arrow press: +1 up, -1 down.
    void Step(int direction);
    wxTextCtrl* GetBox() const { return m_box; }

private:
    void OnSpin(wxSpinEvent& event, int direction);
    void OnKeyDown(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnText(wxCommandEvent& event);
    // The box's text becomes the number as it stands.
    void ShowNumber();

    wxTextCtrl* m_box;
    NumberField m_field;
    int m_value = 0;
    std::chrono::steady_clock::time_point m_holdStart;
    std::chrono::steady_clock::time_point m_lastStep;
};

// A read-only box in which every key, Tab, Enter and Esc included, is taken
// as a hotkey and nothing can be typed. A modifier held while another key is
// pressed is taken instead of that key (see ChooseHotkey); left and right
// are told apart. The box then shows the key's name and tells onKey the
// virtual-key code.
class HotkeyBox {
public:
    HotkeyBox(wxTextCtrl* box, std::function<void(int virtualKey)> onKey);
    HotkeyBox(const HotkeyBox&) = delete;
    HotkeyBox& operator=(const HotkeyBox&) = delete;

    // Shows the name of a virtual-key code without a change notice.
    void ShowKey(int virtualKey);

private:
    void OnKeyDown(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);

    wxTextCtrl* m_box;
    std::function<void(int)> m_onKey;
    std::set<int> m_heldModifiers;
};
