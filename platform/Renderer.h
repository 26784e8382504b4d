#pragma once
// The GL renderer's settings the program chooses before it opens a display.

namespace platform {

// Mesa's software renderer starts a drawing thread for every processor. The
// displays redraw the tiles their targets moved in ten times a second, and
// for such small frames waking many threads costs more processor time than
// it saves: with four displays on eight processors, two threads take about a
// quarter less in all than eight, and a whole frame with the view still is
// drawn as fast. Panning and the 3D view's moving frames take longer so.
// Sets two threads where the user has not chosen a number
// (LP_NUM_THREADS); other renderers ignore it. Call it before the first GL
// context.
void LimitSoftwareRendererThreads();

}  // namespace platform
