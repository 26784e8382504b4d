#pragma once
// What a radar mode's builder gets to know of one aircraft in one frame: the
// target record, refilled by the target manager for every aircraft of every
// frame, and the tag rectangle that a builder returns for clicks.
//
// Pixel space: pixels of the scope's viewport, origin at its bottom-left
// corner, y upwards (a mouse message's y counts down from the top and is
// turned with the viewport height). Scene coordinates: geographic degrees plus
// the scope's scene origin (x = longitude).

#include <cstdint>
#include <string>
#include <vector>

#include "scope/ScopeAnchor.h"
#include "util/Geometry.h"

// The rectangle of a data block in pixel space, top above bottom. A point
// (x, y) lies in it when left <= x <= right and bottom <= y <= top. The
// default is the empty rectangle (left 1, top 0, right 0, bottom 1), which
// holds no point: a builder returns it whenever no tag may be clicked.
struct TagRect {
    int32_t left = 1;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 1;

    bool Contains(int x, int y) const { return left <= x && x <= right && bottom <= y && y <= top; }
    bool IsEmpty() const { return left > right || bottom > top; }
    bool operator==(const TagRect&) const = default;
};

inline constexpr TagRect kEmptyTagRect{};

// Colours are 0x00BBGGRR values; strings start empty. Fields a builder may
// rewrite for its own drawing (leader length, flags, texts) are written back
// into this record, which the manager refills before the next call.
struct PYMTargetRecord {
    uint32_t dataBlockColor = 0;      // data block, leader and tag texts (the manager's colour rules)
    uint32_t positionSymbolColor = 0; // "ColorPositionSymbol" of the display's colour profile
    uint32_t targetSymbolColor = 0;   // "ColorTargetSymbol"
    uint32_t primaryTargetColor = 0;  // "ColorPrimaryTarget"
    uint32_t historyTrailColor = 0;   // "ColorHistoryTrail"
    uint32_t vectorLineColor = 0;     // "ColorVectorLine"
    std::string callsign;
    int16_t squawk = 0;               // reported code: four octal digits read as a decimal number
    bool duplicateSquawk = false;     // another aircraft reports the same code
    int16_t assignedSquawk = 0;       // 0 when none
    int32_t transponderMode = 'S';    // the mode letter of the last report; 'S' standby, 'Y' ident
    std::vector<GeoPoint> history;    // earlier positions that hold one, newest first, scene coordinates
    double x = 0.0;                   // current position, scene coordinates
    double y = 0.0;
    int32_t altitude = 0;             // feet
    int32_t temporaryAltitude = 0;    // feet, 0 when none
    int32_t previousAltitude = 0;     // feet before the last report
    int32_t groundSpeed = 0;          // knots
    double track = 0.0;               // degrees
    double heading = 0.0;
    double pitch = 0.0;
    double bank = 0.0;
    int32_t cruiseAltitude = 0;       // the flight plan's, feet; 0 without digits
    std::string typeCode;             // at most 4 characters
    std::string tagAircraftType;      // the equipment suffix of the filed type ("L" of "B744/L")
    std::string departure;
    std::string destination;
    std::string scratchpad;           // the destination when empty, except in radar mode 11
    std::string ownerPositionId;      // owner's position ID ("??" unknown); mine when I track it
    std::string ownerSectorId;        // owner's sector ID; "--" when I track it; empty when untracked
    std::string handoffSectorId;      // the sector I am handing it off to; empty when none
    std::string handoffPositionId;    // that sector's position ID ("??" unknown)
    int32_t tagPosition = 6;          // keypad direction of the tag: 8 above, 9 above right, 6 right, ... 7 above left
    int16_t leaderLength = 0;         // pixels
    int16_t targetNumber = 0;         // 100 to 999; 0 when none
    int32_t voiceType = 0;            // 0 not reported, 1 text only, 2 receive only, 3 voice
    int16_t blinkPhase = 1;           // 1 to 8: the half second of a four-second cycle, the same for every target
    bool trackedByMe = false;
    bool fullDataBlock = false;
    bool filtered = false;            // outside the altitude band and not exempt
    bool hideTarget = false;          // filtered, and the band's rule hides target symbols
    bool hideTag = false;             // filtered, and the band's rule hides tags
    bool inConflict = false;
    bool handoffOffered = false;      // another controller offers it to me
    bool coasting = false;            // position extrapolated; only for my own tracks
    bool tildeReport = false;         // the last position came in a "~" report
    int32_t vectorLength = 0;         // the profile's "VectorLength"
    bool seeAll = false;
    bool hasAnchor = false;
    ScopeAnchor anchor;               // meaningful only with hasAnchor; bearing is the anchor's heading
    bool vfr = false;                 // flight rules 'V', 'S' or 'D'
    bool selected = false;            // the radio-selected (ASEL) aircraft
    bool extendedDataBlock = false;   // toggled by a middle click on the tag
    double visCenterBearing = 45.0;   // to the nearest visibility centre plus the magnetic variation
    double visCenterDistance = 1.0;   // degrees of latitude (not nautical miles)
    bool heavy = false;
    std::string weightClass;
    bool pointoutPending = false;
};
