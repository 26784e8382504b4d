#pragma once
// A made-up extended sector file that looks like a real one on the scope:
// coastlines and airport diagrams as geography, lakes, land and aprons as
// regions (one outline crossing itself), labels, navaids, airports with
// runways, boundaries, airways and diagrams, all around one centre. Its size
// is set by the coastline detail, so the same map serves a small picture and
// a 10 MB benchmark. The same seed gives the same file.

#include <cstddef>
#include <cstdint>
#include <string>

#include "util/Geometry.h"

struct GeneratedSector {
    std::string text;
    GeoPoint centre;          // geographic
    GeoPoint labelPosition;   // where the label "HARBOUR" stands
    GeoPoint regionInside;    // a point inside the big filled region
    uint32_t regionColour;    // its colour, 0x00BBGGRR
    GeoPoint bowTieInside;    // a point inside a lobe of the self-crossing region
};

GeneratedSector GenerateTestSector(size_t targetBytes, unsigned seed = 7);

// Writes the sector to the path; false when the file cannot be written.
bool WriteTestSector(const std::string& path, size_t targetBytes, GeneratedSector* sector = nullptr);
