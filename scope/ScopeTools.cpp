/*
 * Computes label positions, readings and texts for the scope's tools from plain values, and keeps
 * no state between calls; the separation links it edits belong to the caller. Box offsets and
 * headings come from window pixels, while distances come from scene points and need the longitude
 * scale. Scene distances are in degrees and are multiplied by 60 where nautical miles are wanted.
 * The closest approach and the world circle divide by the longitude scale, so both first replace a
 * zero or non-finite one with 1.
 */
#include "scope/ScopeTools.h"

#include <cmath>
#include <cstdio>

#include "util/Format.h"
#include "util/Text.h"

namespace {

constexpr double kTwoPi = 2.0 * 3.14159265358979;
constexpr int kApproachStepSeconds = 5;
constexpr int kMaxApproachSteps = 760;
// A first step that closes by less than this counts as not converging
// (parallel tracks at equal speeds).
constexpr double kMinFirstClosure = 0.0001;

double Distance(GeoPoint a, GeoPoint b, double longitudeScale)
{
    return ScaledDistance(a.x, a.y, b.x, b.y, longitudeScale);
}

// Knots become degrees per step: 360 knots is 0.1 NM a second, so 0.5 NM or 0.00833 degrees in 5
// seconds. The x offset is divided by the longitude scale to turn it back into degrees of
// longitude, so the scale must not be 0.
GeoPoint Step(GeoPoint from, const ApproachTrack& track, double longitudeScale)
{
    double degrees = static_cast<double>(track.groundSpeed) / 3600.0 / 60.0 * kApproachStepSeconds;
    auto [ox, oy] = OffsetByBearing(degrees, track.track);
    return {from.x + ox / longitudeScale, from.y + oy};
}

// Track 0 and 360 both pass, and a track that is not a number fails the comparisons. A ground
// speed below 1 is refused, so a standing aircraft gives InvalidSpeedOrHeading.
bool ValidForApproach(const ApproachTrack& track)
{
    return track.track >= 0.0 && track.track <= 360.0 && track.groundSpeed >= 1 && track.groundSpeed <= 10000;
}

}  // namespace

int LabelYOffset(double bearing, LabelPlacement placement)
{
    // In these two quadrants the line rises to the right, so a label that starts right of the
    // midpoint would be crossed by it if placed above. For a box, bearing 45 gives -40 and 135
    // gives +10; exactly 0 counts as above.
    bool below = (bearing > 0.0 && bearing <= 90.0) || (bearing > 180.0 && bearing <= 270.0);
    if (placement == LabelPlacement::SeparationLink)
        return below ? -15 : 9;
    return below ? -40 : 10;
}

WindowPoint BoxCorner(WindowPoint p, WindowPoint q)
{
    double bearing = BearingBetween(p.x, p.y, q.x, q.y, false);
    // The means use integer division: (100, 200) and (201, 300) average to (150, 250), and a
    // bearing of about 45 puts the corner at (155, 210).
    return {(p.x + q.x) / 2 + 5, (p.y + q.y) / 2 + LabelYOffset(bearing, LabelPlacement::Box)};
}

int WindowHeading(WindowPoint from, WindowPoint to)
{
    double bearing = BearingBetween(from.x, from.y, to.x, to.y, false);
    // The fraction is cut off before normalizing, so 89.9 reads as 89 and not as 90.
    return static_cast<int>(NormalizeHeading(static_cast<int>(bearing)));
}

SeparationLinkChange ToggleSeparationLink(SeparationLinks& links, const std::string& cs1, const std::string& cs2,
                                          bool bothAircraftExist)
{
    if (cs1 == cs2)
        return SeparationLinkChange::SameAircraft;
    if (!bothAircraftExist)
        return SeparationLinkChange::AircraftMissing;
    // With A -> B held, toggling (B, A) finds it here and toggling (A, B) finds it in the next
    // test. A pair toggled through this function therefore never has links in both directions.
    if (auto reverse = links.find(cs2); reverse != links.end() && reverse->second == cs1) {
        links.erase(reverse);
        return SeparationLinkChange::Removed;
    }
    if (auto forward = links.find(cs1); forward != links.end() && forward->second == cs2) {
        links.erase(forward);
        return SeparationLinkChange::Removed;
    }
    links[cs1] = cs2;
    return SeparationLinkChange::Added;
}

void RemoveSeparationLinksOf(SeparationLinks& links, const std::string& callsign)
{
    // The map is keyed only by the callsign a link leaves, so links that end at the callsign take
    // a walk over the whole map. Erasing yields the next iterator, hence the step forward only
    // when a link is kept.
    for (auto it = links.begin(); it != links.end();) {
        if (it->first == callsign || it->second == callsign)
            it = links.erase(it);
        else
            ++it;
    }
}

// Keeps the positions of the last step that closed, and stops at the first that does not. Two
// aircraft 0.04 degrees apart, flying head-on at 360 knots each, close 0.01667 a step: 0.0233,
// 0.0067, then 0.01 after they have passed. The result is 0.0067 from the second step, and the
// time is 15 seconds because the third step counts too.
ClosestApproach FindClosestApproach(const ApproachTrack& a, const ApproachTrack& b, double longitudeScale)
{
    ClosestApproach result;
    if (!ValidForApproach(a) || !ValidForApproach(b)) {
        result.outcome = ClosestApproachOutcome::InvalidSpeedOrHeading;
        return result;
    }
    if (longitudeScale == 0.0 || !std::isfinite(longitudeScale))
        longitudeScale = 1.0;
    GeoPoint p1 = a.position;
    GeoPoint p2 = b.position;
    double before = Distance(p1, p2, longitudeScale);
    int recorded = 0;
    int evaluated = 0;
    for (;;) {
        GeoPoint q1 = Step(p1, a, longitudeScale);
        GeoPoint q2 = Step(p2, b, longitudeScale);
        ++evaluated;
        double after = Distance(q1, q2, longitudeScale);
        // Equal distances end the search as well, so a pair that holds its spacing stops at the
        // first step.
        if (after >= before)
            break;
        // The limit equals 0.006 NM in 5 seconds, about 4.3 knots of closure. It applies to the
        // first step only, because the closure also shrinks towards zero near a real closest
        // point.
        if (recorded == 0 && before - after < kMinFirstClosure) {
            result.outcome = ClosestApproachOutcome::NotConverging;
            return result;
        }
        // The closest points and distance already hold values from earlier steps here, so they
        // count as a result only when the outcome is Found.
        if (recorded == kMaxApproachSteps) {
            result.outcome = ClosestApproachOutcome::NotWithinHour;
            return result;
        }
        ++recorded;
        result.closest1 = q1;
        result.closest2 = q2;
        result.distance = after;
        p1 = q1;
        p2 = q2;
        before = after;
    }
    // The very first step failed to bring them closer, so no closest point was recorded.
    if (recorded == 0) {
        result.outcome = ClosestApproachOutcome::NotConverging;
        return result;
    }
    result.outcome = ClosestApproachOutcome::Found;
    result.seconds = evaluated * kApproachStepSeconds;
    return result;
}

std::string ClosestApproachMessage(ClosestApproachOutcome outcome)
{
    switch (outcome) {
    case ClosestApproachOutcome::InvalidSpeedOrHeading:
        return "Invalid speed and/or heading detected on one of the selected targets.";
    case ClosestApproachOutcome::NotConverging: return "Targets not converging.";
    case ClosestApproachOutcome::NotWithinHour: return "Targets will not converge within one hour.";
    case ClosestApproachOutcome::Found: break;
    }
    return {};
}

std::string AnchorTimeText(double distanceNm, int groundSpeed)
{
    if (groundSpeed <= 0)
        return "--:--";
    // Fractions of a second are dropped. 25 NM at 400 knots is 225 seconds, shown as 3:45; 500 NM
    // is 4500 seconds, shown as 1:15:00.
    int seconds = static_cast<int>(distanceNm / groundSpeed * 3600.0);
    char text[48];
    if (seconds >= 3600)
        std::snprintf(text, sizeof text, "%d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    else
        std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
    return text;
}

RulerReading ReadRuler(WindowPoint start, WindowPoint mouse, GeoPoint startScene, GeoPoint mouseScene,
                       double longitudeScale)
{
    RulerReading reading;
    // The heading is taken between pixels and so includes the turn of the view, while the distance
    // below comes from the scene points and does not depend on zoom or truncated pixels.
    reading.heading = WindowHeading(start, mouse);
    reading.reciprocal = static_cast<int>(NormalizeHeading(reading.heading + 180));
    reading.distance = Distance(startScene, mouseScene, longitudeScale) * 60.0;
    reading.box = BoxCorner(start, mouse);
    return reading;
}

std::vector<GeoPoint> WorldCircle(GeoPoint centre, double radiusNm, double longitudeScale)
{
    if (longitudeScale == 0.0 || !std::isfinite(longitudeScale))
        longitudeScale = 1.0;
    double r = radiusNm / 60.0;
    // The first vertex is not repeated at the end, so whoever draws the loop has to close it. For
    // 30 NM at a scale of 0.75 the first vertex lies 0.667 degrees of longitude from the centre,
    // though the radius in latitude is 0.5.
    std::vector<GeoPoint> loop(50);
    for (int i = 0; i < 50; ++i) {
        double angle = i * kTwoPi / 50.0;
        loop[i] = {centre.x + std::cos(angle) * r / longitudeScale, centre.y + std::sin(angle) * r};
    }
    return loop;
}

std::vector<GeoPoint> MarkCircle(WindowPoint centre)
{
    std::vector<GeoPoint> loop(30);
    for (int i = 0; i < 30; ++i) {
        double angle = i * kTwoPi / 30.0;
        loop[i] = {centre.x + std::cos(angle) * 10.0, centre.y + std::sin(angle) * 10.0};
    }
    return loop;
}

// The outer ends lie 14 pixels from the centre, 4 beyond the radius of MarkCircle, so the arms
// cross the circle.
std::array<PixelSegment, 4> MarkCross(WindowPoint c)
{
    auto at = [](int x, int y) { return GeoPoint{static_cast<double>(x), static_cast<double>(y)}; };
    return {PixelSegment{at(c.x - 14, c.y), at(c.x - 4, c.y)}, PixelSegment{at(c.x + 14, c.y), at(c.x + 5, c.y)},
            PixelSegment{at(c.x, c.y - 14), at(c.x, c.y - 4)}, PixelSegment{at(c.x, c.y + 14), at(c.x, c.y + 4)}};
}

HeadingTape LayOutHeadingTape(int viewportWidth, int topEdge, double heading)
{
    HeadingTape tape;
    tape.bottom = topEdge + 7;
    tape.top = topEdge + 27;
    tape.right = viewportWidth - 8;
    int span = viewportWidth - 15;
    // A view of 15 pixels or less has no room for a scale: the box is still returned, without
    // ticks, and the division below is avoided.
    if (span <= 0)
        return tape;
    double perPixel = 100.0 / span;
    // With a width of 1015 and heading 10 the span is 1000 pixels at 0.1 degrees each, from -40 to
    // 60. The tick for 10 then lands at x 507, the middle of the box.
    double left = heading - span * 0.5 * perPixel;
    double right = left + span * perPixel;
    // Headings 0 to 360 show from -50 to 410, so running past both ends keeps the ticks on either
    // side of north. NormalizeHeading brings those values back into the circle for the label.
    for (int d = -50; d <= 410; d += 10) {
        if (d < left || d > right)
            continue;
        TapeTick tick;
        tick.x = (d - left) / perPixel + 7.0;
        tick.major = d % 30 == 0;
        tick.height = tick.major ? 20 : 13;
        // A tick in the last 30 pixels is still drawn but gets no label, which would have little
        // room before the edge.
        if (tick.x < viewportWidth - 30) {
            tick.labelled = true;
            tick.label = FormatFixed(NormalizeHeading(d), 0);
        }
        tape.ticks.push_back(tick);
    }
    return tape;
}

std::string MousePositionText(GeoPoint geographic, bool degreesMinutesSeconds)
{
    std::string text = degreesMinutesSeconds
                           ? FormatCoordinate(geographic.y, true) + " " + FormatCoordinate(geographic.x, false)
                           : FormatFixed(geographic.y, 5) + " " + FormatFixed(geographic.x, 5);
    // The longitude comes last, so an overlong text loses its final characters.
    if (text.size() > 29)
        text.resize(29);
    return text;
}
