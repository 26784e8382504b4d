#pragma once
// Profiles store Windows virtual-key codes (hotkeys); wx reports its own key
// codes. This is the one table between the two, and the key names that a
// US keyboard layout gives each virtual key.

#include <string>

namespace platform {

// The wx key code of a virtual-key code, or 0 when wx has none.
int VirtualKeyToWxKey(int virtualKey);
// The virtual-key code of a wx key code, or 0 when there is none.
int WxKeyToVirtualKey(int wxKey);
// The keyboard layout's name of a virtual key ("F1", "Page Up", "Num 5");
// empty when the key has no name.
std::string VirtualKeyLayoutName(int virtualKey);
// The sided virtual-key code (160 left Shift to 165 right Alt) of a modifier
// key from the toolkit's raw key code, which alone tells left from right;
// 0 for any other key.
int SidedModifierVirtualKey(unsigned rawKeyCode);

}  // namespace platform
