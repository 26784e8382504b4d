#pragma once
// Drawing bytes with a display's font lists and reading pixels back, for the
// GUI tests of the displays.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <wx/glcanvas.h>

#include "display/PYMDisplay.h"

namespace test {

// Pixel space of a canvas of that size, y up from its foot; what is drawn
// stays.
inline void UsePixelSpace(const wxSize& size)
{
    glViewport(0, 0, size.x, size.y);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, size.x, 0, size.y, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// Pixel space of the display's canvas, cleared to black, for reading glyphs back.
inline void BeginPixelDrawing(PYMDisplay& display)
{
    ASSERT_TRUE(display.MakeCurrent());
    UsePixelSpace(display.GetGLWindow()->GetClientSize());
    glDisable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3ub(255, 255, 255);
}

inline void DrawBytes(unsigned listBase, int x, int y, const std::string& bytes)
{
    glListBase(listBase);
    glRasterPos2i(x, y);
    glCallLists(static_cast<GLsizei>(bytes.size()), GL_UNSIGNED_BYTE, bytes.data());
}

// Lit pixels of a block, row 0 at the bottom.
inline std::vector<uint8_t> ReadBlock(int x, int y, int width, int height)
{
    glFinish();
    glReadBuffer(GL_BACK);
    std::vector<uint8_t> rgb(static_cast<size_t>(width * height * 3));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    std::vector<uint8_t> lit(static_cast<size_t>(width * height));
    for (size_t i = 0; i < lit.size(); ++i)
        lit[i] = rgb[i * 3] > 128 ? 1 : 0;
    return lit;
}

inline int Count(const std::vector<uint8_t>& lit)
{
    int n = 0;
    for (uint8_t v : lit)
        n += v;
    return n;
}

}  // namespace test
