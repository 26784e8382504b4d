/*
 * Works out single values for a target's record from plain facts and settings, then reduces a
 * finished record to one 64-bit key. The functions keep no state and don't call one another, so
 * they can be called in any order. Two of them read the profile through the settings passed in;
 * the rest depend on their arguments alone. The choices are chains of tests in which the first
 * match returns, so the order of the tests is part of each rule.
 */
#include "scope/targets/TargetRecordRules.h"

#include <algorithm>
#include <bit>

#include "scope/targets/PYMTargetRecord.h"
#include "scope/targets/TargetBuildContext.h"
#include "util/FrameHash.h"

int BlinkPhase(int64_t elapsedMs)
{
    // The second remainder brings a negative time into 0 to 3999: -600 gives 3400 and phase 7,
    // where % alone would leave -600 and phase 0.
    int64_t inCycle = ((elapsedMs % 4000) + 4000) % 4000;
    return static_cast<int>(inCycle / 500) + 1;
}

int TagDirectionForBearing(double bearing)
{
    // North lies across the wrap from 360 to 0, hence the "or". With it out of the way, the tests
    // below need only their upper bounds: 22.5 gives 9, and 67 itself still does.
    if (bearing >= 338.0 || bearing <= 22.0)
        return 8;
    if (bearing <= 67.0)
        return 9;
    if (bearing <= 112.0)
        return 6;
    if (bearing <= 157.0)
        return 3;
    if (bearing <= 202.0)
        return 2;
    if (bearing <= 247.0)
        return 1;
    if (bearing <= 292.0)
        return 4;
    return 7;
}

int DraggedLeaderLength(double distance, int dragOffset, int radarMode)
{
    // A distance of 15 with an offset of 20 gives -5, held to 0 in mode 11 and to 4 elsewhere.
    // Clamping comes before the cast, so a huge distance cannot overflow the int.
    double length = distance - dragOffset;
    if (radarMode == 11)
        length = std::clamp(length, 0.0, 500.0);
    else
        length = std::clamp(length, 4.0, 200.0);
    return static_cast<int>(length);
}

bool UsesRealisticTags(bool seeAll, int radarMode, TargetSettings& settings)
{
    if (seeAll || radarMode == 1 || radarMode == 2 || radarMode == 6 || radarMode == 7)
        return false;
    return settings.Bool("RealisticTags");
}

uint32_t ChooseDataBlockColor(const DataBlockColorFacts& facts, TargetSettings& settings)
{
    constexpr uint32_t kMagenta = 0xFF00FF;
    bool danger = settings.Bool("UseDangerColors");
    // A rule whose setting is off falls through to the next: with "UseHandoffColor" off, a target
    // in handoff can still show as an emergency or as selected.
    if (facts.handoffPending && settings.Bool("UseHandoffColor"))
        return settings.Color("ColorHandoff");
    if ((facts.squawk == 7700 || facts.squawk == 7500) && danger)
        return settings.Color("ColorEmergency");
    if (facts.inConflict && danger)
        return settings.Color("ColorConflict");
    if (facts.coasting && danger)
        return settings.Color("ColorCoasting");
    if (facts.selected && settings.Bool("UseSelectedColor"))
        return settings.Color(facts.limitedByRealisticTags ? "ColorLDB" : "ColorSelected");
    if (facts.tildeReport)
        return kMagenta;
    if (facts.filtered)
        return settings.Color("ColorFiltered");
    bool trackedColours = facts.fullDataBlock || facts.radarMode == 1 || facts.radarMode == 2 || facts.radarMode == 7;
    if (trackedColours)
        return settings.Color(facts.trackedByMe ? "ColorTracked" : "ColorUntracked");
    return settings.Color("ColorLDB");
}

// Values go in bit for bit (-0 is not 0 to an arc tangent). A field added
// to the record changes its size: add it to the key too.
static_assert(sizeof(PYMTargetRecord) == 688 && sizeof(ScopeAnchor) == 128,
              "every field of the record belongs in TargetRecordKey");

uint64_t TargetRecordKey(const PYMTargetRecord& r)
{
    // Lanes, and small fields two or more to a word: the key of every
    // target is told every frame.
    FrameHashLanes key;
    // Both halves arrive as unsigned 32-bit values, so a negative field cannot spread its sign
    // bits over its neighbour.
    auto pair = [&key](uint32_t high, uint32_t low) { key.Add(static_cast<uint64_t>(high) << 32 | low); };
    auto bits = [&key](double value) { key.Add(std::bit_cast<uint64_t>(value)); };
    pair(r.dataBlockColor, r.positionSymbolColor);
    pair(r.targetSymbolColor, r.primaryTargetColor);
    pair(r.historyTrailColor, r.vectorLineColor);
    for (const std::string* text : {&r.callsign, &r.typeCode, &r.tagAircraftType, &r.departure, &r.destination,
                                    &r.scratchpad, &r.ownerPositionId, &r.ownerSectorId, &r.handoffSectorId,
                                    &r.handoffPositionId, &r.weightClass, &r.anchor.callsign, &r.anchor.pointName,
                                    &r.anchor.timeText})
        key.Add(std::string_view(*text));
    // Going through uint16_t keeps a negative code out of the upper half. Squawk 1200 (0x04B0)
    // with assigned 4321 (0x10E1) packs as 0x10E104B0.
    pair(static_cast<uint16_t>(r.squawk) | static_cast<uint32_t>(static_cast<uint16_t>(r.assignedSquawk)) << 16,
         static_cast<uint32_t>(r.transponderMode));
    pair(static_cast<uint32_t>(r.altitude), static_cast<uint32_t>(r.temporaryAltitude));
    pair(static_cast<uint32_t>(r.previousAltitude), static_cast<uint32_t>(r.groundSpeed));
    pair(static_cast<uint32_t>(r.cruiseAltitude), static_cast<uint32_t>(r.tagPosition));
    pair(static_cast<uint16_t>(r.leaderLength) | static_cast<uint32_t>(static_cast<uint16_t>(r.targetNumber)) << 16,
         static_cast<uint32_t>(r.voiceType));
    pair(static_cast<uint16_t>(r.blinkPhase), static_cast<uint32_t>(r.vectorLength));
    // The bearing starts in the low 32 bits and moves up one bit per flag. Seventeen flags make 49
    // bits, so nothing is shifted out of the word.
    uint64_t flags = static_cast<uint32_t>(r.anchor.bearing);
    for (bool flag : {r.duplicateSquawk, r.trackedByMe, r.fullDataBlock, r.filtered, r.hideTarget, r.hideTag,
                      r.inConflict, r.handoffOffered, r.coasting, r.tildeReport, r.seeAll, r.hasAnchor, r.vfr,
                      r.selected, r.extendedDataBlock, r.heavy, r.pointoutPending})
        flags = flags << 1 | (flag ? 1u : 0u);
    key.Add(flags);
    for (double value : {r.x, r.y, r.track, r.heading, r.pitch, r.bank, r.anchor.position.x, r.anchor.position.y,
                         r.anchor.distance, r.visCenterBearing, r.visCenterDistance})
        bits(value);
    key.Add(static_cast<uint64_t>(r.history.size()));
    for (const GeoPoint& point : r.history) {
        bits(point.x);
        bits(point.y);
    }
    FrameHash whole;
    key.Into(whole);
    return whole.Value();
}
