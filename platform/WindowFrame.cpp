#include "platform/WindowFrame.h"

#include <dlfcn.h>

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
    Rectangle frame{};
    frameExtents(window, &frame);
    return FrameRect{frame.x, frame.y, frame.width, frame.height};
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
