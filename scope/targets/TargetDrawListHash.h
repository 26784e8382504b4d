#pragma once
// The part of a frame's target list that can put pixels into a viewport,
// added to a frame's hash: a report that moves an aircraft outside the view
// leaves the hash, and the display, as they were. A shape lies off the view
// when all its vertices lie beyond one edge by more than a point or line can
// reach; a text when its raster position lies beyond the right or top edge,
// or so far beyond the left or bottom edge that no glyph reaches back.

#include <cstddef>
#include <cstdint>

#include "scope/targets/TargetDrawList.h"
#include "util/FrameHash.h"

// 2D lists (pixel space, y up) are culled against the width and height; a
// 3D list (flat false) is hashed whole.
void AddTargetListToHash(FrameHash& hash, const TargetDrawList& list, int width, int height, bool flat);
// The same for the items [first, last) of a 2D list alone, as one word; 0
// when none of them can reach the viewport.
uint64_t TargetItemsHash(const TargetDrawList& list, size_t first, size_t last, int width, int height);
