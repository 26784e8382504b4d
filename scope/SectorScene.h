#pragma once
// What a scope does with a parsed sector, without a window: moving every
// position of its copy into the scope's scene coordinates, the longitude
// scale the sector asks for, and the lookup of a named point in the order
// airports, VORs, fixes, NDBs.

#include <optional>
#include <string_view>

#include "scope/PYMSectorData.h"

// The kind of a named point; the shown-item lists add 4 (centerlines) and 5
// (airways).
enum NamedPointKind : int {
    NamedPointFix = 0,
    NamedPointVOR = 1,
    NamedPointNDB = 2,
    NamedPointAirport = 3,
};

struct NamedPointHit {
    GeoPoint position;  // in the coordinates of the data searched
    NamedPointKind kind = NamedPointFix;
};

// Adds the origin to every position of the record: the centre, the named
// points, both ends of every runway and segment, every region point and label.
void ConvertSectorToScene(PYMSectorData& data, GeoPoint origin);

// nmPerDegreeLongitude / nmPerDegreeLatitude, with a divisor of 0 taken as 1.
double SectorLongitudeScale(const PYMSectorData& data);

// The exact (byte-wise) name among the airports, then the VORs, the fixes and
// the NDBs; the first entry of a name in the multimaps. Callers upper-case
// typed names first: the sector keeps its names upper-case.
std::optional<NamedPointHit> LookupNamedPoint(const PYMSectorData& data, std::string_view name);
