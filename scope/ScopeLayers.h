#pragma once
// The order of the sixteen geography lists and when each is drawn or
// rebuilt: the frame calls them in this order, a rebuild walks them in it.

#include <cstdint>
#include <vector>

#include "scope/GeographyLists.h"

// Whether each kind of shown-item list holds anything.
struct ShownItemsPresent {
    bool sids = false;
    bool stars = false;
    bool fixes = false;
    bool vors = false;
    bool ndbs = false;
    bool airports = false;
    bool centerlines = false;
    bool airways = false;
};

// The lists a 2D frame calls: each when its layer bit is set or, for the
// layers that have one, when its shown-item list is not empty.
std::vector<GeographyLayer> LayersToDraw(uint32_t toggles, const ShownItemsPresent& shown);

// The lists a rebuild with this mask compiles (0: all); the diagram list is
// rebuilt by every call.
std::vector<GeographyLayer> LayersToRebuild(uint32_t mask);
