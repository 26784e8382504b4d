#pragma once
// Where a top-level window stands, with the frame that a window manager puts
// around it, read from the X server when asked. The toolkit's own idea of a
// framed window's place comes from configure events that may be stale or
// counted without the frame while the manager reparents and moves it; the
// server's answer is where the frame stands now. User-interface thread only.

#include <optional>

namespace platform {

struct FrameRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The outer rectangle of the toolkit's top-level widget
// (wxWindow::GetHandle()) on the screen, with the frame that a window
// manager put around it; nothing while the X server does not show the
// window (not mapped yet, hidden or minimised).
std::optional<FrameRect> OuterRectOf(void* widget);

// The widths of the frame that a window manager put around the toolkit's
// top-level widget, as the window manager tells them
// (_NET_FRAME_EXTENTS); nothing without a window manager that tells them,
// or before it has framed the window.
struct FrameExtents {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};
std::optional<FrameExtents> FrameExtentsOf(void* widget);

// Asks the X server (and so the window manager) for that client size of the
// toolkit's top-level widget now, also when the toolkit asked for the same
// size last: the toolkit sends a size only when it differs from the one it
// asked for before, whatever the window manager answered since. Nothing while
// the widget has no window.
void AskClientSize(void* widget, int width, int height);

}  // namespace platform
