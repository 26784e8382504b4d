#pragma once
// PYMSectorData is one sector file in memory: the sector's name, centre and
// scale figures, its named points, runways and every drawable element. The
// sector parser fills a fresh record, which is moved into scene coordinates
// once and shared by the scopes that load the same file (scope/SceneSector.h).

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "util/Geometry.h"

// A VOR, NDB or fix.
struct NamedPoint {
    std::string name;       // upper-case
    std::string frequency;  // as written in the file; "0" for fixes
    GeoPoint position;
};

struct AirportPoint {
    std::string name;  // upper-case
    std::string frequency;
    GeoPoint position;
    char classLetter = 0;  // 'A'..'Z' from the file, or 0 when the line gives none
};

struct RunwayRecord {
    std::string name1;  // upper-case names of the two runway ends
    std::string name2;
    int32_t heading1 = 0;  // degrees as written; 0 means no heading
    int32_t heading2 = 0;
    GeoPoint end1;
    GeoPoint end2;
};

// Colour -1 stands for the colour of the layer in the display's colour profile.
struct SectorSegment {
    GeoPoint from;
    GeoPoint to;
    int32_t colour = -1;  // 0x00BBGGRR
};

struct SectorRegion {
    std::vector<GeoPoint> points;  // the outline in file order
    int32_t colour = 0;
};

struct SectorLabel {
    GeoPoint position;
    std::string text;  // as written between the quotes
    int32_t colour = 0;
};

// Keys are ordered byte by byte, case-sensitively; that order is the drawing
// order. The transparent comparator lets lookups take a string_view.
using NamedPointMap = std::multimap<std::string, NamedPoint, std::less<>>;
using SegmentMap = std::map<std::string, std::vector<SectorSegment>, std::less<>>;

// A plain value type: copying copies everything. A new record is empty with
// the centre at (0, 0) and every number 0. The parser only adds to a record,
// so callers parse into a newly constructed one.
struct PYMSectorData {
    std::string name;  // first line of [INFO]
    GeoPoint centre;
    double nmPerDegreeLatitude = 0.0;
    double nmPerDegreeLongitude = 0.0;  // divided by the previous: the longitude scale
    double magneticVariation = 0.0;     // degrees
    double scale = 0.0;
    // Entries with equal names keep file order; a lookup by name takes the first.
    NamedPointMap vors;
    NamedPointMap ndbs;
    NamedPointMap fixes;
    // One entry per name; a later line of the same name replaces the earlier.
    std::map<std::string, AirportPoint, std::less<>> airports;
    std::vector<RunwayRecord> runways;
    // Boundary, airway and diagram names are kept as written, with their case.
    SegmentMap artcc;
    SegmentMap artccHigh;
    SegmentMap artccLow;
    SegmentMap sids;
    std::vector<std::string> sidNames;  // in order of first appearance, each once
    SegmentMap stars;
    std::vector<std::string> starNames;
    SegmentMap lowAirways;
    SegmentMap highAirways;
    std::vector<SectorSegment> geography;
    std::vector<SectorRegion> regions;  // ".sct2" files only
    std::vector<SectorLabel> labels;    // ".sct2" files only
};
