#pragma once
// A display window's own GLX drawable, made for the canvas's X window and
// kept as long as the display. The displays draw one after another through
// one shared context; drawn through their X windows, Mesa's GLX would free a
// window's buffers (colour, depth and the X server's shared-memory image)
// each time the context moved on to the next window, so that every frame
// started by making them anew, at a cost to this process and to the X
// server larger than the frame's own drawing. A GLX window's buffers stay
// until it is destroyed.

class wxGLCanvas;
class wxGLContext;

class WindowSurface {
public:
    WindowSurface() = default;
    WindowSurface(const WindowSurface&) = delete;
    WindowSurface& operator=(const WindowSurface&) = delete;
    ~WindowSurface() { Release(); }

    // Makes the context current on the canvas, through the surface, made
    // first when there is none yet or the canvas has another X window now.
    // Without a surface (none could be made) the canvas's window is used.
    bool MakeCurrent(wxGLCanvas& canvas, const wxGLContext& context);
    // Shows the frame drawn since the last swap.
    void SwapBuffers(wxGLCanvas& canvas);
    // The GLX drawable frames of the canvas are drawn into.
    unsigned long Drawable(const wxGLCanvas& canvas) const;
    // Destroys the surface; done while its X window still exists.
    void Release();

private:
    unsigned long m_window = 0;
    unsigned long m_surface = 0;
    void* m_context = nullptr;
};
