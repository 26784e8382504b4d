#include "platform/WindowFrame.h"

#include <dlfcn.h>

// Last: Xlib defines short macro names (None, Status) that other headers use.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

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

// The same for the toolkit's widget (wxWindow::GetHandle()).
XWindowRef XWindowOfWidget(void* widget)
{
    static auto widgetWindow = Toolkit<void* (*)(void*)>("gtk_widget_get_window");
    if (widget == nullptr || widgetWindow == nullptr)
        return {};
    return XWindowOf(widgetWindow(widget));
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

std::optional<FrameRect> ShownFrameRectOf(void* widget)
{
    const XWindowRef x = XWindowOfWidget(widget);
    if (x.connection == nullptr || x.window == 0)
        return std::nullopt;
    // Up to the root's child that holds the window: the window manager's
    // outermost frame, or the window itself where it has none.
    ::Window top = x.window;
    for (int depth = 0; depth < 16; ++depth) {
        ::Window root = 0;
        ::Window parent = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(x.connection, top, &root, &parent, &children, &count) == 0)
            return std::nullopt;
        if (children != nullptr)
            XFree(children);
        if (parent == 0 || parent == root)
            break;
        top = parent;
    }
    XWindowAttributes attributes;
    if (XGetWindowAttributes(x.connection, top, &attributes) == 0 || attributes.map_state != IsViewable)
        return std::nullopt;
    const int border = 2 * attributes.border_width;
    return FrameRect{attributes.x, attributes.y, attributes.width + border, attributes.height + border};
}

std::optional<FrameExtents> FrameExtentsOf(void* widget)
{
    const XWindowRef x = XWindowOfWidget(widget);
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

std::optional<ClientSize> ServerClientSizeOf(void* widget)
{
    const XWindowRef x = XWindowOfWidget(widget);
    if (x.connection == nullptr)
        return std::nullopt;
    ::Window root = 0;
    int left = 0;
    int top = 0;
    unsigned int width = 0;
    unsigned int height = 0;
    unsigned int border = 0;
    unsigned int depth = 0;
    if (XGetGeometry(x.connection, x.window, &root, &left, &top, &width, &height, &border, &depth) == 0)
        return std::nullopt;
    return ClientSize{static_cast<int>(width), static_cast<int>(height)};
}

void AskClientSize(void* widget, int width, int height)
{
    static auto widgetWindow = Toolkit<void* (*)(void*)>("gtk_widget_get_window");
    static auto resize = Toolkit<void (*)(void*, int, int)>("gdk_window_resize");
    static auto keepSize = Toolkit<void (*)(void*, int, int)>("gtk_window_resize");
    if (widget == nullptr || widgetWindow == nullptr || resize == nullptr || width < 1 || height < 1)
        return;
    // The toolkit keeps the size it was last asked for and sends it again
    // whenever it lays the window out anew: a size asked of the X server
    // alone would be undone then, long after it was answered.
    if (keepSize != nullptr)
        keepSize(widget, width, height);
    if (void* window = widgetWindow(widget))
        resize(window, width, height);
}

void AskPosition(void* widget, int x, int y)
{
    static auto widgetWindow = Toolkit<void* (*)(void*)>("gtk_widget_get_window");
    static auto move = Toolkit<void (*)(void*, int, int)>("gdk_window_move");
    if (widget == nullptr || widgetWindow == nullptr || move == nullptr)
        return;
    if (void* window = widgetWindow(widget))
        move(window, x, y);
}

void AskToMap(void* widget)
{
    const XWindowRef x = XWindowOfWidget(widget);
    if (x.connection == nullptr)
        return;
    XMapWindow(x.connection, x.window);
    XFlush(x.connection);
}

void DeclareFixedClientSize(void* widget, int width, int height)
{
    const XWindowRef x = XWindowOfWidget(widget);
    if (x.connection == nullptr || width < 1 || height < 1)
        return;
    // The toolkit's other hints (place, gravity) stay as they are.
    XSizeHints hints{};
    long supplied = 0;
    if (XGetWMNormalHints(x.connection, x.window, &hints, &supplied) == 0)
        hints = XSizeHints{};
    hints.flags |= PMinSize | PMaxSize;
    hints.min_width = hints.max_width = width;
    hints.min_height = hints.max_height = height;
    XSetWMNormalHints(x.connection, x.window, &hints);
}

void DeclareNotUserResizable(void* widget)
{
    static auto widgetWindow = Toolkit<void* (*)(void*)>("gtk_widget_get_window");
    static auto functions = Toolkit<void (*)(void*, int)>("gdk_window_set_functions");
    static auto decorations = Toolkit<void (*)(void*, int)>("gdk_window_set_decorations");
    if (widget == nullptr || widgetWindow == nullptr || functions == nullptr || decorations == nullptr)
        return;
    void* window = widgetWindow(widget);
    if (window == nullptr)
        return;
    functions(window, kNotUserResizableFunctions);
    decorations(window, kNotUserResizableDecorations);
}

void RealizeWidget(void* widget)
{
    static auto realize = Toolkit<void (*)(void*)>("gtk_widget_realize");
    if (widget != nullptr && realize != nullptr)
        realize(widget);
}

void RaiseWithoutFocus(void* widget)
{
    static auto widgetWindow = Toolkit<void* (*)(void*)>("gtk_widget_get_window");
    static auto raise = Toolkit<void (*)(void*)>("gdk_window_raise");
    if (widget == nullptr || widgetWindow == nullptr || raise == nullptr)
        return;
    if (void* window = widgetWindow(widget))
        raise(window);
}

}  // namespace platform
