#pragma once
// Keys as the toolkit delivers them to a window, for the display-window
// tests: the key-down and, when the handler lets it go on, the char event.

#include <cstdint>
#include <string>

#include <wx/event.h>
#include <wx/window.h>

#include "tests/support/GuiTestSupport.h"
#include "tests/support/OnScreen.h"

namespace test {

// True when the window left the key to the toolkit (menus, accelerators).
// rawKeyCode is what the window system reports (an X keysym), for the keys
// whose side matters.
inline bool Press(wxWindow* window, int keyCode, wxChar character = WXK_NONE, int modifiers = wxMOD_NONE,
                  uint32_t rawKeyCode = 0)
{
    wxKeyEvent down(wxEVT_KEY_DOWN);
    down.m_keyCode = keyCode;
    down.m_uniChar = character == static_cast<wxChar>(WXK_NONE) ? character : static_cast<wxChar>(wxToupper(character));
    down.m_controlDown = (modifiers & wxMOD_CONTROL) != 0;
    down.m_shiftDown = (modifiers & wxMOD_SHIFT) != 0;
    down.m_altDown = (modifiers & wxMOD_ALT) != 0;
    down.m_rawCode = rawKeyCode;
    down.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(down);
    if (!down.GetSkipped() || character == WXK_NONE)
        return down.GetSkipped();
    wxKeyEvent typed(wxEVT_CHAR);
    typed.m_keyCode = character;
    typed.m_uniChar = character;
    typed.m_controlDown = down.m_controlDown;
    typed.m_altDown = down.m_altDown;
    typed.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(typed);
    return typed.GetSkipped();
}

inline void Release(wxWindow* window, int keyCode, uint32_t rawKeyCode = 0)
{
    wxKeyEvent up(wxEVT_KEY_UP);
    up.m_keyCode = keyCode;
    up.m_rawCode = rawKeyCode;
    up.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(up);
}

inline void Type(wxWindow* window, const std::string& text)
{
    for (char c : text)
        Press(window, wxToupper(c), static_cast<wxChar>(c));
}

// What the keys' handlers posted, and what the X server has for the
// windows since (a focus moved, a window shown), is handled.
inline void Settle()
{
    SyncWithXServer();
}

}  // namespace test
