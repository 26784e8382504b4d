/*
 * Translates key codes by simple arithmetic where the codes run in sequence (digits, letters,
 * function keys) and by searching constant tables for the rest. Both directions and the key names
 * share the first table, so a row added there changes all three. The second table serves the
 * wx-to-virtual direction alone. Left and right modifiers share a wx code, so telling them apart
 * needs the separate lookup by raw key code.
 */
#include "platform/Keys.h"

#include <wx/defs.h>

namespace {

struct KeyRow {
    int virtualKey;
    int wxKey;
    // Empty for a key without a name, but not null: VirtualKeyLayoutName builds a std::string from
    // it.
    const char* name;
};

// Virtual keys without a letter or digit of their own.
constexpr KeyRow kKeys[] = {
    {0x08, WXK_BACK, "Backspace"},
    {0x09, WXK_TAB, "Tab"},
    {0x0C, WXK_CLEAR, "Num 5"},
    {0x0D, WXK_RETURN, "Enter"},
    {0x10, WXK_SHIFT, "Shift"},
    {0x11, WXK_CONTROL, "Ctrl"},
    {0x12, WXK_ALT, "Alt"},
    {0x13, WXK_PAUSE, "Pause"},
    {0x14, WXK_CAPITAL, "Caps Lock"},
    {0x1B, WXK_ESCAPE, "Esc"},
    {0x20, WXK_SPACE, "Space"},
    {0x21, WXK_PAGEUP, "Page Up"},
    {0x22, WXK_PAGEDOWN, "Page Down"},
    {0x23, WXK_END, "End"},
    {0x24, WXK_HOME, "Home"},
    {0x25, WXK_LEFT, "Left"},
    {0x26, WXK_UP, "Up"},
    {0x27, WXK_RIGHT, "Right"},
    {0x28, WXK_DOWN, "Down"},
    {0x29, WXK_SELECT, ""},
    {0x2A, WXK_PRINT, ""},
    {0x2B, WXK_EXECUTE, ""},
    {0x2C, WXK_SNAPSHOT, "Prnt Scrn"},
    {0x2D, WXK_INSERT, "Insert"},
    {0x2E, WXK_DELETE, "Delete"},
    {0x2F, WXK_HELP, "Help"},
    {0x5B, WXK_WINDOWS_LEFT, "Left Windows"},
    {0x5C, WXK_WINDOWS_RIGHT, "Right Windows"},
    {0x5D, WXK_WINDOWS_MENU, "Application"},
    {0x60, WXK_NUMPAD0, "Num 0"},
    {0x61, WXK_NUMPAD1, "Num 1"},
    {0x62, WXK_NUMPAD2, "Num 2"},
    {0x63, WXK_NUMPAD3, "Num 3"},
    {0x64, WXK_NUMPAD4, "Num 4"},
    {0x65, WXK_NUMPAD5, "Num 5"},
    {0x66, WXK_NUMPAD6, "Num 6"},
    {0x67, WXK_NUMPAD7, "Num 7"},
    {0x68, WXK_NUMPAD8, "Num 8"},
    {0x69, WXK_NUMPAD9, "Num 9"},
    {0x6A, WXK_NUMPAD_MULTIPLY, "Num *"},
    {0x6B, WXK_NUMPAD_ADD, "Num +"},
    {0x6C, WXK_NUMPAD_SEPARATOR, ""},
    {0x6D, WXK_NUMPAD_SUBTRACT, "Num -"},
    {0x6E, WXK_NUMPAD_DECIMAL, "Num Del"},
    {0x6F, WXK_NUMPAD_DIVIDE, "Num /"},
    {0x90, WXK_NUMLOCK, "Num Lock"},
    {0x91, WXK_SCROLL, "Scroll Lock"},
    {0xA0, WXK_SHIFT, "Shift"},
    {0xA1, WXK_SHIFT, "Right Shift"},
    {0xA2, WXK_CONTROL, "Ctrl"},
    {0xA3, WXK_CONTROL, "Right Ctrl"},
    {0xA4, WXK_ALT, "Alt"},
    {0xA5, WXK_ALT, "Right Alt"},
    {0xBA, ';', ";"},
    {0xBB, '=', "="},
    {0xBC, ',', ","},
    {0xBD, '-', "-"},
    {0xBE, '.', "."},
    {0xBF, '/', "/"},
    {0xC0, '`', "`"},
    {0xDB, '[', "["},
    {0xDC, '\\', "\\"},
    {0xDD, ']', "]"},
    {0xDE, '\'', "'"},
};

// Number-pad keys as wx reports them with Num Lock off: the same virtual keys
// as the navigation block, as Windows reports them.
constexpr KeyRow kNumpadNavigation[] = {
    {0x21, WXK_NUMPAD_PAGEUP, ""},  {0x22, WXK_NUMPAD_PAGEDOWN, ""}, {0x23, WXK_NUMPAD_END, ""},
    {0x24, WXK_NUMPAD_HOME, ""},    {0x25, WXK_NUMPAD_LEFT, ""},     {0x26, WXK_NUMPAD_UP, ""},
    {0x27, WXK_NUMPAD_RIGHT, ""},   {0x28, WXK_NUMPAD_DOWN, ""},     {0x2D, WXK_NUMPAD_INSERT, ""},
    {0x2E, WXK_NUMPAD_DELETE, ""},  {0x0D, WXK_NUMPAD_ENTER, ""},    {0x20, WXK_NUMPAD_SPACE, ""},
    {0x09, WXK_NUMPAD_TAB, ""},     {0x0C, WXK_NUMPAD_BEGIN, ""},
};

}  // namespace

namespace platform {

int VirtualKeyToWxKey(int virtualKey)
{
    // Capitals only, because the lower-case range means other keys here: 0x61 is 'a' in ASCII but
    // number pad 1 as a virtual key.
    if ((virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z'))
        return virtualKey;
    // The 24 codes are consecutive in both systems, so the offset carries over: 0x74 is 4 past F1,
    // which gives F5.
    if (virtualKey >= 0x70 && virtualKey <= 0x87)  // F1 to F24
        return WXK_F1 + (virtualKey - 0x70);
    for (const KeyRow& row : kKeys) {
        if (row.virtualKey == virtualKey)
            return row.wxKey;
    }
    return 0;
}

int WxKeyToVirtualKey(int wxKey)
{
    if ((wxKey >= '0' && wxKey <= '9') || (wxKey >= 'A' && wxKey <= 'Z'))
        return wxKey;
    // Virtual keys use the capital's code, so 'c' (99) becomes 99 - 97 + 65 = 67, 'C'.
    if (wxKey >= 'a' && wxKey <= 'z')
        return wxKey - 'a' + 'A';
    if (wxKey >= WXK_F1 && wxKey <= WXK_F24)
        return 0x70 + (wxKey - WXK_F1);
    // The first match wins, so row order matters: WXK_SHIFT gives 0x10 because that row stands
    // before 0xA0 and 0xA1. A sided code such as 0xA1 therefore comes back as 0x10 after a round
    // trip through wx.
    for (const KeyRow& row : kKeys) {
        if (row.wxKey == wxKey)
            return row.virtualKey;
    }
    // Kept out of the first table so that the opposite direction yields the main key:
    // WXK_NUMPAD_PAGEUP gives 0x21, but 0x21 gives WXK_PAGEUP.
    for (const KeyRow& row : kNumpadNavigation) {
        if (row.wxKey == wxKey)
            return row.virtualKey;
    }
    return 0;
}

std::string VirtualKeyLayoutName(int virtualKey)
{
    if ((virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z'))
        return std::string(1, static_cast<char>(virtualKey));
    // Names count from 1, hence the added one: 0x7B - 0x70 + 1 gives "F12".
    if (virtualKey >= 0x70 && virtualKey <= 0x87)
        return "F" + std::to_string(virtualKey - 0x70 + 1);
    for (const KeyRow& row : kKeys) {
        if (row.virtualKey == virtualKey)
            return row.name;
    }
    return {};
}

int SidedModifierVirtualKey(unsigned rawKeyCode)
{
    // GTK reports X key symbols as the raw code. AltGr (ISO_Level3_Shift) is
    // the right Alt key of most layouts.
    switch (rawKeyCode) {
    case 0xFFE1: return 0xA0;  // Shift_L
    case 0xFFE2: return 0xA1;  // Shift_R
    case 0xFFE3: return 0xA2;  // Control_L
    case 0xFFE4: return 0xA3;  // Control_R
    case 0xFFE9: return 0xA4;  // Alt_L
    case 0xFFEA:               // Alt_R
    // Both symbols end in the same code, so callers cannot tell AltGr from a plain right Alt.
    case 0xFE03: return 0xA5;  // ISO_Level3_Shift
    default: return 0;
    }
}

}  // namespace platform
