#pragma once
// Window rectangles for the placement tests: made from their edges, and
// written out as "left,top,right,bottom" so that a failure shows them.

#include <string>

#include "tools/WindowSnap.h"

inline SnapRect Rect(int left, int top, int right, int bottom)
{
    return SnapRect::FromBounds(left, top, right, bottom);
}

inline std::string Text(const SnapRect& r)
{
    return std::to_string(r[0]) + "," + std::to_string(r[1]) + "," + std::to_string(r[2]) + "," + std::to_string(r[3]);
}
