#include "display/WindowSurface.h"

#include <wx/glcanvas.h>
#include <wx/utils.h>

#include <GL/glx.h>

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
    const GLXWindow surface = glXCreateWindow(display, *config, window, nullptr);
    if (surface == 0)
        return true;
    if (glXMakeContextCurrent(display, surface, surface, current) != True) {
        glXDestroyWindow(display, surface);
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
