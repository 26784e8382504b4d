#pragma once
// An aircraft's data block tied to a point of the scope: the scope keeps one
// per callsign, its frame fills the readings, and the target builders show
// them beside the data block.

#include <string>

#include "util/Geometry.h"

struct ScopeAnchor {
    std::string callsign;
    std::string pointName;  // empty when anchored with the mouse
    GeoPoint position;      // scene
    int bearing = 0;        // degrees, from the aircraft to the point as the scope shows it
    double distance = 0.0;  // nautical miles
    std::string timeText;   // time to the point at the ground speed; "--:--" when not moving
};
