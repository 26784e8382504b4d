#include "platform/WindowFrame.h"

#include <dlfcn.h>

// Last: Xlib defines short macro names (None, Status) that other headers use.
#include <X11/Xlib.h>

namespace platform {

namespace {

// The toolkit's calls that wx does not wrap, found in the libraries wx has
// loaded (the build has no GTK headers). Each is null if not found.
template <typename Function>
Function Toolkit(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

struct Rectangle {
    int x, y, width, height;
};

// The X connection and window of a toolkit window; no connection where the
// toolkit's X calls are missing or the window has none.
struct XWindowRef {
    ::Display* connection = nullptr;
    unsigned long window = 0;
};

XWindowRef XWindowOf(void* gdkWindow)
{
    static auto windowDisplay = Toolkit<void* (*)(void*)>("gdk_window_get_display");
    static auto xDisplay = Toolkit<::Display* (*)(void*)>("gdk_x11_display_get_xdisplay");
    static auto xWindow = Toolkit<unsigned long (*)(void*)>("gdk_x11_window_get_xid");
    if (gdkWindow == nullptr || windowDisplay == nullptr || xDisplay == nullptr || xWindow == nullptr)
        return {};
    ::Display* connection = xDisplay(windowDisplay(gdkWindow));
    return connection != nullptr ? XWindowRef{connection, xWindow(gdkWindow)} : XWindowRef{};
}

}  // namespace

std::optional<FrameRect> OuterRectOf(void* widget)
{
    static auto widgetWindow = Toolkit<void* (*)(void*)>("gtk_widget_get_window");
    static auto isViewable = Toolkit<int (*)(void*)>("gdk_window_is_viewable");
    static auto frameExtents = Toolkit<void (*)(void*, Rectangle*)>("gdk_window_get_frame_extents");
    if (widget == nullptr || widgetWindow == nullptr || isViewable == nullptr || frameExtents == nullptr)
        return std::nullopt;
    void* window = widgetWindow(widget);
    if (window == nullptr || isViewable(window) == 0)
        return std::nullopt;
    // The toolkit counts a window that it has asked to map as viewable at
    // once; until the X server has mapped it (a window manager, once it has
    // framed and placed it), its place and size are not yet where it shows.
    if (const XWindowRef x = XWindowOf(window); x.connection != nullptr) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(x.connection, x.window, &attributes) == 0 || attributes.map_state != IsViewable)
            return std::nullopt;
    }
    Rectangle frame{};
    frameExtents(window, &frame);
    return FrameRect{frame.x, frame.y, frame.width, frame.height};
}

std::optional<FrameExtents> FrameExtentsOf(void* widget)
{
    static auto widgetWindow = Toolkit<void* (*)(void*)>("gtk_widget_get_window");
    if (widget == nullptr || widgetWindow == nullptr)
        return std::nullopt;
    const XWindowRef x = XWindowOf(widgetWindow(widget));
    if (x.connection == nullptr)
        return std::nullopt;
    const Atom extents = XInternAtom(x.connection, "_NET_FRAME_EXTENTS", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(x.connection, x.window, extents, 0, 4, False, AnyPropertyType, &type,
                                          &format, &count, &left, &data);
    std::optional<FrameExtents> frame;
    if (status == Success && format == 32 && count == 4 && data != nullptr) {
        // Format 32 comes as longs, whatever their width.
        const auto* widths = reinterpret_cast<const long*>(data);
        frame = FrameExtents{static_cast<int>(widths[0]), static_cast<int>(widths[1]), static_cast<int>(widths[2]),
                             static_cast<int>(widths[3])};
    }
    if (data != nullptr)
        XFree(data);
    return frame;
}

void AskClientSize(void* widget, int width, int height)
{
    static auto widgetWindow = Toolkit<void* (*)(void*)>("gtk_widget_get_window");
    static auto resize = Toolkit<void (*)(void*, int, int)>("gdk_window_resize");
    if (widget == nullptr || widgetWindow == nullptr || resize == nullptr || width < 1 || height < 1)
        return;
    if (void* window = widgetWindow(widget))
        resize(window, width, height);
}

}  // namespace platform
