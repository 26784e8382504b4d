#pragma once
// A display's frame on the screen, for the GUI tests that look at pixels:
// drawn once the canvas is on the screen, counted, and past the X server.

#include "display/PYMDisplay.h"
#include "tests/support/OnScreen.h"

#include <wx/glcanvas.h>

namespace test {

// Draws a frame of the display (a redraw forced, whether anything changed or
// not) once its canvas is on the screen, and waits until the frame is
// counted and has reached the X server; false when that does not happen.
inline bool DrawOnScreen(PYMDisplay& display)
{
    return DrawFrameOnScreen(
        display.GetGLWindow(), [&] { return display.GetFramesDrawn(); }, [&] { display.Render(true, 0); });
}

}  // namespace test
