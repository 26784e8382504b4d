#pragma once
// Where a window without a saved place opens: beside the main display window,
// wholly inside the screen's work area, clear of the main display and of the
// windows placed before it, so that no tool window covers the display's menu,
// button bar or scope. The arithmetic, without windows.

#include <vector>

#include "tools/WindowSnap.h"

struct FreePlaceRequest {
    // The work area of the main display's screen (the screen less its panels).
    SnapRect workArea;
    // The main display window's outer rectangle.
    SnapRect mainDisplay;
    // The screen row under the main display's menu and button bar.
    int scopeTop = 0;
    // The windows to keep clear of.
    std::vector<SnapRect> taken;
    int width = 0;
    int height = 0;
};

// The window's rectangle at the first spot that is free, inside the work
// area and clear of the main display and the taken windows, taken in this
// order: to the right of the main display (column by column from the display
// outwards, each from the display's top outwards), then to its left, below
// it and above it. Where no spot is free, the spot beside the display that
// covers the least of the taken windows. Only where the work area has no
// room beside the display at all, over its scope at its right edge under the
// button bar, moved down past windows that have that corner already; in any
// case inside the work area as far as the window fits.
SnapRect FindFreePlace(const FreePlaceRequest& request);
