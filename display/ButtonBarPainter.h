#pragma once
// The GL half of the button bar: draws a laid-out list of shapes and texts
// over the whole viewport in its pixels, with the display's bitmap fonts.

#include <functional>

struct ButtonBarDrawList;

// The list of the first character of a font (1 to 5) of the display; 0 when
// it has none (its texts are then left out).
using FontListBaseQuery = std::function<unsigned(int font)>;

// Needs the display's GL context current. Sets a pixel projection over the
// viewport, blends and leaves the depth test off while drawing; restores both
// matrices and the state afterwards.
void PaintButtonBar(const ButtonBarDrawList& list, const FontListBaseQuery& fontListBase);
