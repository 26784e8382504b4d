#pragma once
// Where a window without a saved place opens: beside the main display window,
// wholly inside the screen's work area, clear of the main display and of the
// windows placed before it, so that no tool window covers the display's menu,
// button bar or scope. The arithmetic, without windows.

#include <utility>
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
// it and above it. Where no spot beside the display is free, a free spot
// over its scope under the button bar, from the scope's right edge
// inwards; where none is free either, the spot that covers the least of the
// taken windows (beside the display where there is room, else over the
// scope). In any case inside the work area as far as the window fits, and
// never over the menu or the button bar where the scope leaves room.
SnapRect FindFreePlace(const FreePlaceRequest& request);

// How badly a window at that rectangle stands: first how much of the taken
// windows and of the main display's menu and button bar it covers and how
// much of it lies off the work area, then how
// much of the rest of the main display. A smaller one stands better; a free
// place beside the display covers nothing.
std::pair<long long, long long> PlaceCover(const FreePlaceRequest& request, const SnapRect& rect);
