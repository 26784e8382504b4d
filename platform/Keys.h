#pragma once
// Profiles store Windows virtual-key codes (hotkeys); wx reports its own key
// codes. This is the one table between the two, and the key names that a
// US keyboard layout gives each virtual key.

#include <cstdint>
#include <string>

namespace platform {

// The wx key code of a virtual-key code, or 0 when wx has none.
int VirtualKeyToWxKey(int virtualKey);
// The virtual-key code of a wx key code, or 0 when there is none.
int WxKeyToVirtualKey(int wxKey);
// The keyboard layout's name of a virtual key ("F1", "Page Up", "Num 5");
// empty when the key has no name.
std::string VirtualKeyLayoutName(int virtualKey);
// The side-specific virtual-key code (160 to 165: left and right Shift,
// Ctrl, Alt) of a modifier key's own key-down or key-up, told apart by the
// raw key code the window system reports (an X keysym); 0 for another key.
int SidedModifierVirtualKey(int wxKey, uint32_t rawKeyCode);

}  // namespace platform
