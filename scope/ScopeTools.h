#pragma once
// The geometry and readings of the scope's tools, without a window or GL:
// where labels and boxes go beside two points, separation links as a map,
// the closest approach of two aircraft, anchor and ruler readings, the
// circles and marks, the heading tape of the 3D view and the mouse-position
// text. The frame draws what these compute.

#include <array>
#include <map>
#include <string>
#include <vector>

#include "scope/ScopeView.h"
#include "util/Geometry.h"

// Which table of label offsets applies: the distance label of a separation
// link, or the closest-approach and ruler boxes.
enum class LabelPlacement { SeparationLink, Box };

// The y offset of a label beside the midpoint of p and q, from the bearing
// p -> q: above 0 up to 90 and above 180 up to 270 put it below the line
// (-15, or -40 for a box), the other quadrants above it (+9, or +10).
int LabelYOffset(double bearing, LabelPlacement placement);

// The lower-left corner of a closest-approach or ruler box beside two window
// points: their mean x + 5, their mean y moved by the box offset.
WindowPoint BoxCorner(WindowPoint p, WindowPoint q);

// Heading from one window point to another as the scope shows it:
// NormalizeHeading of the truncated bearing, truncated.
int WindowHeading(WindowPoint from, WindowPoint to);

// ---- Separation links ----

// The first callsign given maps to the other; at most one link leaves a callsign.
using SeparationLinks = std::map<std::string, std::string>;

enum class SeparationLinkChange { SameAircraft, AircraftMissing, Removed, Added };
// The same callsign twice changes nothing; a missing aircraft changes
// nothing; an existing link of the pair, either way round, is removed;
// otherwise cs1 -> cs2 replaces any link that leaves cs1.
SeparationLinkChange ToggleSeparationLink(SeparationLinks& links, const std::string& cs1, const std::string& cs2,
                                          bool bothAircraftExist);
// Removes the link that leaves the callsign and every link that ends at it.
void RemoveSeparationLinksOf(SeparationLinks& links, const std::string& callsign);

// ---- Closest approach ----

struct ApproachTrack {
    GeoPoint position;  // scene
    int groundSpeed = 0;  // knots
    double track = 0.0;   // degrees
};

enum class ClosestApproachOutcome { Found, InvalidSpeedOrHeading, NotConverging, NotWithinHour };

struct ClosestApproach {
    ClosestApproachOutcome outcome = ClosestApproachOutcome::NotConverging;
    GeoPoint closest1;        // where each aircraft is at the closest point
    GeoPoint closest2;
    double distance = 0.0;    // degrees, at the closest point
    int seconds = 0;          // 5 s for every step evaluated, the last one included
};

// Moves both aircraft along their tracks in 5-second steps until their
// distance stops decreasing; at most 760 steps (63 min 20 s).
ClosestApproach FindClosestApproach(const ApproachTrack& a, const ApproachTrack& b, double longitudeScale);

// The text of a closest-approach error; empty for Found.
std::string ClosestApproachMessage(ClosestApproachOutcome outcome);

// ---- Anchors and the ruler ----

// The time to fly the distance: "%d:%02d:%02d" from an hour on, "%d:%02d"
// below it, "--:--" without a ground speed.
std::string AnchorTimeText(double distanceNm, int groundSpeed);

struct RulerReading {
    int heading = 0;        // as the scope shows it, 1..360
    int reciprocal = 0;
    double distance = 0.0;  // nautical miles
    WindowPoint box;        // lower-left corner of the box
};

// The ruler from its start to the mouse: the heading between the window
// points, the distance between the scene points.
RulerReading ReadRuler(WindowPoint start, WindowPoint mouse, GeoPoint startScene, GeoPoint mouseScene,
                       double longitudeScale);

// ---- Circles and marks ----

// A closed loop of 50 vertices of the radius in nautical miles around a scene
// point, the longitude offset divided by the longitude scale.
std::vector<GeoPoint> WorldCircle(GeoPoint centre, double radiusNm, double longitudeScale);

struct PixelSegment {
    GeoPoint from;  // window pixels, y up
    GeoPoint to;
};

// A mark around a window point: a circle of radius 10 (30 vertices) and a
// plus sign of four segments that leaves the middle free.
std::vector<GeoPoint> MarkCircle(WindowPoint centre);
std::array<PixelSegment, 4> MarkCross(WindowPoint centre);

// ---- Heading tape (3D view) ----

struct TapeTick {
    double x = 0.0;
    int height = 13;      // 20 on multiples of 30 degrees
    bool major = false;   // multiple of 30: taller tick, white label
    bool labelled = false;
    std::string label;    // "%.0f" of the heading
};

struct HeadingTape {
    int left = 7;  // the box, pixels, y up
    int bottom = 0;
    int right = 0;
    int top = 0;
    std::vector<TapeTick> ticks;
};

// The tape across the bottom of the view above the radio history's top edge,
// 100 degrees over the width less 15 pixels, centred on the heading.
HeadingTape LayOutHeadingTape(int viewportWidth, int topEdge, double heading);

// ---- Texts ----

// The geographic mouse position: latitude, one blank, longitude, either in
// the degrees-minutes-seconds form or with five decimals; at most 29
// characters.
std::string MousePositionText(GeoPoint geographic, bool degreesMinutesSeconds);
