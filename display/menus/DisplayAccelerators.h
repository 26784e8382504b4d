#pragma once
// The program's one accelerator table: 72 keys, each with exactly its
// modifiers, to the command ids of the main display. The program's event
// filter offers every key of every window to the table first (as a message
// loop offers each message to the accelerator table against the main
// display's window), so the display's keys work from tool windows and
// chats as well; while no main display exists (only the launcher is open)
// and inside modal dialogs nothing is translated.
//
// Keys are Windows virtual-key codes (platform/Keys.h). User-interface
// thread only.

#include <optional>
#include <vector>

// Which modifier keys an entry asks for; all others must be up.
namespace AcceleratorModifier {
inline constexpr int None = 0;
inline constexpr int Shift = 1;
inline constexpr int Ctrl = 2;
inline constexpr int Alt = 4;
}  // namespace AcceleratorModifier

struct AcceleratorKey {
    int virtualKey;
    int modifiers;  // AcceleratorModifier bits
    int commandId;
};

// The table in its order.
const std::vector<AcceleratorKey>& AcceleratorTable();
// The command of a key pressed with these modifiers; nothing when the table
// has no entry for exactly that combination.
std::optional<int> AcceleratorCommand(int virtualKey, int modifiers);

// Starts and stops offering the program's keys to the table. A translated
// key goes no further; its command reaches the main display once the keys
// typed before it have been handled (the event loop runs it). Installing
// twice is harmless.
void InstallDisplayAccelerators();
void RemoveDisplayAccelerators();
