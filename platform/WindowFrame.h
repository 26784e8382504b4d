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

// The same as the X server shows it now: the rectangle of the window
// manager's outermost frame itself. OuterRectOf adds the widths the window
// manager tells to the window's own place, and a window manager that has
// just moved a frame may tell its new widths only later.
std::optional<FrameRect> ShownFrameRectOf(void* widget);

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

// The client size of the toolkit's top-level widget as the X server has it;
// nothing while the widget has no window.
struct ClientSize {
    int width = 0;
    int height = 0;
};
std::optional<ClientSize> ServerClientSizeOf(void* widget);

// Asks the X server (and so the window manager) for that client size of the
// toolkit's top-level widget now, also when the toolkit asked for the same
// size last: the toolkit sends a size only when it differs from the one it
// asked for before, whatever the window manager answered since. Nothing while
// the widget has no window.
void AskClientSize(void* widget, int width, int height);

// Asks the X server (and so the window manager) to put the frame of the
// toolkit's top-level widget at that place now, also when the toolkit counts
// the window there already. Nothing while the widget has no window.
void AskPosition(void* widget, int x, int y);

// Asks the X server (and so the window manager) to map the toolkit's
// top-level widget now, also when the toolkit counts it as shown already: a
// window manager that unmapped and let go a window after the program showed
// it again (hidden and shown faster than it answers) takes it in anew.
// Nothing while the widget has no window.
void AskToMap(void* widget);

// Tells the window manager now that the client of the toolkit's top-level
// widget keeps that size (its smallest and largest size hints), which the
// toolkit tells it only when it shows the window: a window manager frames a
// window of a fixed size without sizing handles, and the frame it tells for
// a window not shown yet must be that one. Nothing while the widget has no
// window.
void DeclareFixedClientSize(void* widget, int width, int height);

// Tells the window manager that the user cannot resize the toolkit's
// top-level widget (its Motif hints: no sizing function or handles), as its
// size hints already say: window managers that follow the Motif hints frame
// the window as one that can be resized otherwise, while they tell the
// frame of one that cannot. The program may still resize it. Nothing while
// the widget has no window.
void DeclareNotUserResizable(void* widget);
// The same as the toolkit's GdkWMFunction and GdkWMDecoration flags: move
// and close; border, title and menu.
inline constexpr int kNotUserResizableFunctions = (1 << 2) | (1 << 5);
inline constexpr int kNotUserResizableDecorations = (1 << 1) | (1 << 3) | (1 << 4);

// Realises the toolkit's widget (wxWindow::GetHandle()) before it is shown:
// the toolkit gives a widget its font and style only then, and a window sized
// to its controls before would come to the screen at another size.
void RealizeWidget(void* widget);

// Brings the toolkit's top-level widget to the top of the stack without
// giving it the keyboard: the toolkit's raise (gtk_window_present) asks the
// window manager to activate the window too. Nothing while the widget has no
// window.
void RaiseWithoutFocus(void* widget);

}  // namespace platform
