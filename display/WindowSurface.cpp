#include "display/WindowSurface.h"

#include <wx/glcanvas.h>
#include <wx/utils.h>

#include <GL/glx.h>

namespace {

// A driver that will not make a GLX window for the canvas answers with an X
// error; the toolkit's handler would end the program for it, so it is caught
// here and the canvas's own window is used instead.
bool gXError = false;

int NoteXError(Display*, XErrorEvent*)
{
    gXError = true;
    return 0;
}

class XErrorTrap {
public:
    explicit XErrorTrap(Display* display) : m_display(display)
    {
        XSync(m_display, False);
        gXError = false;
        m_previous = XSetErrorHandler(NoteXError);
    }
    ~XErrorTrap() { XSetErrorHandler(m_previous); }
    // True when a request since the trap was set failed.
    bool Failed()
    {
        XSync(m_display, False);
        return gXError;
    }

private:
    Display* m_display;
    XErrorHandler m_previous = nullptr;
};

}  // namespace

bool WindowSurface::MakeCurrent(wxGLCanvas& canvas, const wxGLContext& context)
{
    const unsigned long window = canvas.GetXWindow();
    Display* display = wxGetX11Display();
    if (m_surface != 0 && window == m_window)
        return glXMakeContextCurrent(display, m_surface, m_surface, static_cast<GLXContext>(m_context)) == True;
    Release();
    if (!canvas.SetCurrent(context))
        return false;
    const GLXFBConfig* config = canvas.GetGLXFBConfig();
    const GLXContext current = glXGetCurrentContext();
    if (display == nullptr || window == 0 || config == nullptr || current == nullptr)
        return true;
    XErrorTrap trap(display);
    const GLXWindow surface = glXCreateWindow(display, *config, window, nullptr);
    if (surface == 0 || trap.Failed())
        return canvas.SetCurrent(context);
    if (glXMakeContextCurrent(display, surface, surface, current) != True || trap.Failed()) {
        glXMakeContextCurrent(display, None, None, nullptr);
        glXDestroyWindow(display, surface);
        trap.Failed();
        return canvas.SetCurrent(context);
    }
    m_window = window;
    m_surface = surface;
    m_context = current;
    return true;
}

void WindowSurface::SwapBuffers(wxGLCanvas& canvas)
{
    if (m_surface != 0 && canvas.GetXWindow() == m_window)
        glXSwapBuffers(wxGetX11Display(), m_surface);
    else
        canvas.SwapBuffers();
}

unsigned long WindowSurface::Drawable(const wxGLCanvas& canvas) const
{
    return m_surface != 0 && canvas.GetXWindow() == m_window ? m_surface : canvas.GetXWindow();
}

void WindowSurface::Release()
{
    if (m_surface == 0)
        return;
    Display* display = wxGetX11Display();
    // Not left current: the context would keep drawing into a surface that
    // has gone.
    if (glXGetCurrentDrawable() == m_surface)
        glXMakeContextCurrent(display, None, None, nullptr);
    glXDestroyWindow(display, m_surface);
    m_surface = 0;
    m_window = 0;
    m_context = nullptr;
}
