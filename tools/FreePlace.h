#pragma once
// Where a window without a saved place opens: beside the main display window,
// wholly inside the screen's work area, clear of the main display and of the
// windows placed before it, so that no tool window covers the display's menu,
// button bar, radio history or command line. The arithmetic, without windows.

#include <array>
#include <vector>

#include "tools/WindowSnap.h"

struct FreePlaceRequest {
    // The work area of the main display's screen (the screen less its panels).
    SnapRect workArea;
    // The main display window's outer rectangle.
    SnapRect mainDisplay;
    // The rows of the main display's scope that a window may cover when
    // there is no room beside the display: from under its menu and button
    // bar (scopeTop) to above its radio history and command line
    // (scopeBottom), screen rows.
    int scopeTop = 0;
    int scopeBottom = 0;
    // The windows to keep clear of, frames included.
    std::vector<SnapRect> taken;
    // The new window's outer size, frame included, and the height it keeps
    // free under itself for a part it may open (the comms panel's editor):
    // it is placed with that room where that costs the window itself
    // nothing (PlaceCover).
    int width = 0;
    int height = 0;
    int roomBelow = 0;
};

// How badly a window at that rectangle stands, worst first: how much of it
// lies off the work area (square pixels), how many rows of the main
// display's menu and button bar it covers, how many of its radio history and
// command line, how much of the taken windows (square pixels); compared in
// that order. A free place covers nothing.
using PlaceCoverage = std::array<long long, 4>;
PlaceCoverage PlaceCover(const FreePlaceRequest& request, const SnapRect& rect);

// The window's rectangle at the best spot inside the work area: the one
// that covers least (PlaceCover); among equals one beside the display before
// one over its scope, and then in this order: to the right of the display
// (column by column from the display outwards, each from the display's top
// outwards), to its left, below it, above it, and over its scope from the
// scope's right edge inwards and from under the button bar down. A free
// spot beside the display thus wins, then a free spot over the scope; a
// window too tall for the room under the button bar covers as little of it
// as it can. A window larger than the work area keeps its top-left corner
// on it. The rectangle has the window's height, without the room below.
SnapRect FindFreePlace(const FreePlaceRequest& request);
