/*
 * Draws symbols and a speed vector, then either a clickless block beside the target or a
 * three-line block on a leader. For the full block ReadAltitude supplies the figure and mark of
 * the middle line, and its cruise flag tells AltitudeField whether the cruise altitude still needs
 * showing. StatusField and AltitudeField take turns by blink phase. Build must round the speed and
 * cut the scratchpad before the texts are made, since these read the scratch record.
 */
#include "scope/targets/PYMTargetBuilderPYM.h"

#include <cstdlib>

#include "scope/targets/TerminalRadarRules.h"
#include "util/Geometry.h"

namespace {

// The full block's rectangle is wider than the common one.
constexpr int kFullBlockWidth = 54;

// The mark after the altitude figure: climbing, descending, at cruise, at
// the temporary altitude, or none of these.
struct AltitudeReading {
    const char* mark;
    // Lets AltitudeField use its place for the scratchpad, because the figure then already is the
    // cruise altitude.
    bool atCruise;
    int figure;  // hundreds of feet
};

// A climb or descent is tested first, so a target passing through its cruise altitude keeps the
// trend mark.
AltitudeReading ReadAltitude(const PYMTargetRecord& target)
{
    switch (TrendOf(target)) {
    case AltitudeTrend::Climbing: return {"{", false, target.altitude / 100};
    case AltitudeTrend::Descending: return {"}", false, target.altitude / 100};
    case AltitudeTrend::Level: break;
    }
    // Shows the cruise altitude instead of the current one, which hides small deviations: 10800
    // against 11000 is a gap of 200 and reads "110C".
    if (AltitudeGap(target.altitude, target.cruiseAltitude) < 400)
        return {"C", true, target.cruiseAltitude / 100};
    // Here the figure stays the current altitude: 5900 against a temporary 6000 reads "059T".
    if (target.temporaryAltitude > 0 && AltitudeGap(target.altitude, target.temporaryAltitude) < 400)
        return {"T", false, target.altitude / 100};
    return {"?", false, target.altitude / 100};
}

// The order is the priority: coasting hides an emergency code, and a duplicate code hides a
// mismatch with the assigned one. Dashes stand in for an empty scratchpad, so the field is not
// blank.
std::string StatusField(const PYMTargetRecord& target, TargetSettings& settings)
{
    if (target.coasting)
        return "CSTG";
    if (target.squawk == kEmergencyCode)
        return "EMRG";
    if (target.squawk == kRadioFailureCode)
        return "RDOF";
    if (target.squawk == kHijackCode)
        return "HIJK";
    if (target.duplicateSquawk && !settings.IsVFRCode(target.squawk))
        return "CODE";
    if (target.assignedSquawk != 0 && target.assignedSquawk != target.squawk)
        return FormatTagLine(kTagLineLength, "%04d", target.squawk);
    if (target.scratchpad.empty())
        return "---";
    return target.scratchpad;
}

// A temporary altitude comes before a handoff, and a handoff before the cruise altitude or
// scratchpad.
std::string AltitudeField(const PYMTargetRecord& target, bool atCruise)
{
    if (target.temporaryAltitude > 0)
        return FormatTagLine(kTagLineLength, "%03dT", target.temporaryAltitude / 100);
    if (!target.handoffSectorId.empty())
        return FormatTagLine(kTagLineLength, "HO-%s", target.handoffPositionId.c_str());
    // A cruise altitude of 0 prints as "000" without the "C", which sets it apart from a filed one
    // such as 9000, "090C".
    if (!atCruise)
        return target.cruiseAltitude == 0 ? "000" : FormatTagLine(kTagLineLength, "%03dC", target.cruiseAltitude / 100);
    return target.scratchpad.empty() ? "---" : target.scratchpad;
}

}  // namespace

TagRect PYMTargetBuilderPYM::Build(PYMTargetRecord& target, const TargetBuildContext& context, TargetDrawList& list)
{
    if (IsTargetHidden(target))
        return kEmptyTagRect;
    ApplySeeAll(target);
    TargetSettings& settings = *context.settings;
    const TargetPoints points = TargetPointsOf(target, context);
    const TargetColours colours = ColoursOf(target);
    const WindowPoint p0 = points.Current();

    AddSeparationRing(list, target, context, p0);
    if (target.trackedByMe && target.groundSpeed > 0)
        AddSpeedVector(list, target, context, p0, colours.vectorLine, kCurrentSymbolDepth);
    const BasicSymbol symbol = ChooseBasicSymbol(target, settings);
    ForEachDrawnPoint(points, colours.targetSymbol, colours.historyTrail, [&](WindowPoint at, Rgb colour, double depth) {
        AddTerminalSymbol(list, symbol, target, at, colour, depth);
    });

    const double depth = TagDepth(target);
    // Rounded after the speed vector was added, so the vector uses the recorded speed while both
    // kinds of block get the rounded one.
    target.groundSpeed = static_cast<int32_t>(RoundUpToTens(target.groundSpeed));
    LimitDataBlockForVFRCode(target, settings);
    if (IsTagSuppressed(target))
        return kEmptyTagRect;

    // The limited block has no leader and is never hit by a click.
    if (!target.fullDataBlock) {
        AddBesideTargetBlock(list, target, settings, p0, colours.dataBlock, depth);
        return kEmptyTagRect;
    }

    // StatusField and AltitudeField may both return the scratchpad whole, so it is cut before
    // either runs.
    KeepLastCharacters(target.scratchpad, 4);
    if (HandoffOfferBlinksOff(target))
        return kEmptyTagRect;
    const LeaderPlacement leader =
        PlaceLeader(kFullBlockLeaderTable, target.tagPosition, target.leaderLength, ZeroLeader::AsTable);
    target.leaderLength = static_cast<int16_t>(leader.length);
    AddLeader(list, p0, leader, colours.dataBlock, depth);

    const TagWriter tag{list, colours.dataBlock, depth, {p0.x + leader.textOrigin.x, p0.y + leader.textOrigin.y}};
    tag.Line(2 * kTagLineSpacing, CallsignLine(target));

    // Read on every phase, since the figure and mark stay on the line while the field after them
    // alternates.
    const AltitudeReading altitude = ReadAltitude(target);
    const int phase = target.blinkPhase;
    const bool statusPhase = phase == 1 || phase == 2 || phase == 5 || phase == 6;
    const std::string field = statusPhase ? StatusField(target, settings) : AltitudeField(target, altitude.atCruise);
    tag.Line(kTagLineSpacing,
             FormatTagLine(kTagLineLength, "%03d%s %s", altitude.figure, altitude.mark, field.c_str()));

    // Filled in after the limited block has returned, so that block is handed the type as
    // recorded.
    if (target.typeCode.empty())
        target.typeCode = "UNKN";
    const char* ident = target.transponderMode == 'Y' && IsEvenPhase(phase) ? " ID" : "";
    // A heavy B744 at 250 knots that idents reads "B744 250 H ID" on even phases and loses " ID"
    // on odd ones.
    tag.Line(0, FormatTagLine(kTagLineLength, "%4s %03d%s%s%s", target.typeCode.c_str(), target.groundSpeed,
                              target.vfr ? "V" : "", target.heavy ? " H" : "", ident));

    AddAnchorReadout(list, target, context, tag.origin, depth);
    // The rectangle starts from the same text origin as the lines, so clicks match what was drawn.
    return TagRectAt(p0, leader.textOrigin, kFullBlockWidth);
}
