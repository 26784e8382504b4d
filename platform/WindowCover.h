#pragma once
// Whether the X server has a window wholly covered by other windows, so that
// nothing drawn into it could be seen. The X server tells every client that
// asks when a window's visibility changes; a connection of our own asks for
// the windows watched here and reads the answers when asked, so the
// toolkit's own connection and event masks stay as they are. Without an X
// display (or under a compositing manager, which keeps every window's
// picture) no window counts as covered. User-interface thread only.

namespace platform {

// Starts watching an X window (its id; 0 is ignored). Until the server
// reports a change the window counts as not covered.
void WatchWindowCover(unsigned long window);
// Stops watching; call before the window is destroyed or right after.
void ForgetWindowCover(unsigned long window);
// Whether the server last reported the window fully covered.
bool IsWindowCovered(unsigned long window);
// On by default. Tests whose windows share an X server with other programs'
// windows, which may cover them at any moment, switch it off.
void SetWindowCoverWatch(bool enabled);

}  // namespace platform
