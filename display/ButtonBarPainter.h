#pragma once
// The GL half of the button bar: draws a laid-out list of shapes and texts
// over the whole viewport in its pixels, with the display's bitmap fonts.

struct ButtonBarDrawList;
struct DisplayFonts;

// Needs the display's GL context current. Sets a pixel projection over the
// viewport, blends and leaves the depth test off while drawing; restores both
// matrices and the state afterwards. Texts go as quads from the fonts' text
// images (scope/RasterTexts.h); a font the display lacks leaves its texts out.
void PaintButtonBar(const ButtonBarDrawList& list, const DisplayFonts& fonts);
