/*
 * Moves a sector record into other coordinates in place and answers two read-only questions about
 * it. The conversion walks the containers and hands each position to the one Shift, so a single
 * call moves each of them once. Nothing records that it ran: a second call adds the origin again.
 */
#include "scope/SectorScene.h"

namespace {

void Shift(GeoPoint& point, GeoPoint origin)
{
    point.x += origin.x;
    point.y += origin.y;
}

void ShiftPoints(NamedPointMap& points, GeoPoint origin)
{
    for (auto& entry : points)
        Shift(entry.second.position, origin);
}

void ShiftSegments(std::vector<SectorSegment>& segments, GeoPoint origin)
{
    for (SectorSegment& segment : segments) {
        Shift(segment.from, origin);
        Shift(segment.to, origin);
    }
}

void ShiftSegments(SegmentMap& map, GeoPoint origin)
{
    for (auto& entry : map)
        ShiftSegments(entry.second, origin);
}

const NamedPoint* First(const NamedPointMap& points, std::string_view name)
{
    // Entries of one name keep file order; lower_bound finds the one read first.
    auto found = points.lower_bound(name);
    // An absent name makes lower_bound stop at the next greater one, so the key is compared before
    // the entry is used: with ABC and ABD held, ABCA lands on ABD and gives null.
    return found == points.end() || found->first != name ? nullptr : &found->second;
}

}  // namespace

void ConvertSectorToScene(PYMSectorData& data, GeoPoint origin)
{
    Shift(data.centre, origin);
    ShiftPoints(data.vors, origin);
    ShiftPoints(data.ndbs, origin);
    ShiftPoints(data.fixes, origin);
    for (auto& entry : data.airports)
        Shift(entry.second.position, origin);
    for (RunwayRecord& runway : data.runways) {
        Shift(runway.end1, origin);
        Shift(runway.end2, origin);
    }
    // Pointers let the loop change the record's own maps; a segment map missing from this list
    // would stay behind when the rest moves.
    for (SegmentMap* map : {&data.artcc, &data.artccHigh, &data.artccLow, &data.sids, &data.stars, &data.lowAirways,
                            &data.highAirways})
        ShiftSegments(*map, origin);
    ShiftSegments(data.geography, origin);
    for (SectorRegion& region : data.regions) {
        for (GeoPoint& point : region.points)
            Shift(point, origin);
    }
    for (SectorLabel& label : data.labels)
        Shift(label.position, origin);
}

double SectorLongitudeScale(const PYMSectorData& data)
{
    // 45 over 60 gives a scale of 0.75; 45 over 0 gives 45 instead of infinity.
    double divisor = data.nmPerDegreeLatitude == 0.0 ? 1.0 : data.nmPerDegreeLatitude;
    return data.nmPerDegreeLongitude / divisor;
}

std::optional<NamedPointHit> LookupNamedPoint(const PYMSectorData& data, std::string_view name)
{
    // The first hit ends the search, so a name held as both VOR and NDB yields the VOR.
    if (auto airport = data.airports.find(name); airport != data.airports.end())
        return NamedPointHit{airport->second.position, NamedPointAirport};
    if (const NamedPoint* vor = First(data.vors, name))
        return NamedPointHit{vor->position, NamedPointVOR};
    if (const NamedPoint* fix = First(data.fixes, name))
        return NamedPointHit{fix->position, NamedPointFix};
    if (const NamedPoint* ndb = First(data.ndbs, name))
        return NamedPointHit{ndb->position, NamedPointNDB};
    return std::nullopt;
}
