/*
 * Lays out one target as symbols, a leader and a data block written from the top line down. Build
 * changes the scratch record as it goes: it limits the block, cuts the scratchpad, fixes the
 * leader and finally the blink phase, and the text helpers then read those changed fields. The
 * order of these steps therefore decides what the tag says. An early return keeps the symbols
 * already in the list and drops just the tag.
 */
#include "scope/targets/PYMTargetBuilderARTS.h"

#include "scope/targets/TerminalRadarRules.h"

namespace {

// The two-character status above the callsign, on even phases only.
const char* StatusText(const PYMTargetRecord& target)
{
    // The first match wins, so a target in conflict that also squawks the emergency code reads
    // "CA".
    if (target.inConflict)
        return "CA";
    if (target.squawk == kEmergencyCode)
        return "EM";
    if (target.squawk == kRadioFailureCode)
        return "RF";
    return "";
}

// The bottom line: field A then field B, chosen by the time-share phase.
std::string BottomLine(const PYMTargetRecord& target, TargetSettings& settings)
{
    const int phase = target.blinkPhase;
    const bool identing = target.transponderMode == 'Y';
    const char* ident = identing && IsEvenPhase(phase) ? "ID" : "";
    // Speed is shown in tens of knots with the remainder dropped: 257 becomes 25.
    const int speed = target.groundSpeed / 10;

    std::string fieldA;
    std::string fieldB;
    if (phase == 3 || phase == 4) {
        fieldA = FormatTagLine(kTagLineLength, "%s*", target.scratchpad.c_str());
    } else if (phase == 7 || phase == 8) {
        // A temporary altitude above 0 takes the place of the cruise altitude; 12000 prints as
        // "120*".
        int level = target.temporaryAltitude > 0 ? target.temporaryAltitude : target.cruiseAltitude;
        fieldA = FormatTagLine(kTagLineLength, "%03d*", level / 100);
    } else if (target.coasting) {
        fieldA = "CST ";
    } else if (!target.handoffSectorId.empty()) {
        // The handoff position takes the place of the trailing blank: an altitude of 5500 gives
        // "055" followed directly by the position.
        fieldA = FormatTagLine(kTagLineLength, "%03d%s", target.altitude / 100, target.handoffPositionId.c_str());
    } else {
        fieldA = FormatTagLine(kTagLineLength, "%03d ", target.altitude / 100);
    }

    // An ident comes before the other choices for field B, so the type and code warnings give way
    // to the speed while it lasts, with "ID" added on even phases.
    if (identing) {
        fieldB = FormatTagLine(kTagLineLength, "%02d%s%s", speed, VFRMark(target), ident);
    } else if (phase == 3 || phase == 4 || phase == 7 || phase == 8) {
        fieldB = target.typeCode;
    } else if (target.assignedSquawk != 0 && target.assignedSquawk != target.squawk) {
        // An assigned code of 0 counts as none, so it raises no mismatch. On a mismatch the code
        // actually received is shown.
        fieldB = FormatTagLine(kTagLineLength, "%04d", target.squawk);
    } else if (target.duplicateSquawk && !settings.IsVFRCode(target.squawk)) {
        fieldB = "CODE";
    } else {
        fieldB = FormatTagLine(kTagLineLength, "%02d%s %s", speed, VFRMark(target), HeavyMark(target));
    }
    return FormatTagLine(kTagLineLength, "%s%s", fieldA.c_str(), fieldB.c_str());
}

}  // namespace

TagRect PYMTargetBuilderARTS::Build(PYMTargetRecord& target, const TargetBuildContext& context,
                                    TargetDrawList& list)
{
    if (IsTargetHidden(target))
        return kEmptyTagRect;
    ApplySeeAll(target);
    TargetSettings& settings = *context.settings;
    const TargetPoints points = TargetPointsOf(target, context);
    const TargetColours colours = ColoursOf(target);
    const WindowPoint p0 = points.Current();

    AddSeparationRing(list, target, context, p0);
    const BasicSymbol symbol = ChooseBasicSymbol(target, settings);
    ForEachDrawnPoint(points, colours.targetSymbol, colours.historyTrail, [&](WindowPoint at, Rgb colour, double depth) {
        AddTerminalSymbol(list, symbol, target, at, colour, depth);
    });

    // The depth follows the data block that was asked for, before a VFR code limits it.
    const double depth = TagDepth(target);
    LimitDataBlockForVFRCode(target, settings);
    if (IsTagSuppressed(target))
        return kEmptyTagRect;
    // Cut before BottomLine prints the scratchpad in phases 3 and 4.
    KeepLastCharacters(target.scratchpad, 4);
    if (HandoffOfferBlinksOff(target))
        return kEmptyTagRect;

    // A limited data block always sits to the right on a short leader.
    if (!target.fullDataBlock) {
        // Both fields must be set before PlaceLeader reads them; they override the position and
        // length in the record.
        target.tagPosition = 6;
        target.leaderLength = 10;
    }
    const LeaderPlacement leader =
        PlaceLeader(kTerminalLeaderTable, target.tagPosition, target.leaderLength, ZeroLeader::AsTable);
    target.leaderLength = static_cast<int16_t>(leader.length);
    AddLeader(list, p0, leader, colours.dataBlock, depth);

    const TagWriter tag{list, colours.dataBlock, depth, {p0.x + leader.textOrigin.x, p0.y + leader.textOrigin.y}};
    if (target.fullDataBlock) {
        // The status uses the real phase here, before the phase may be fixed at 1 for the bottom
        // line.
        if (IsEvenPhase(target.blinkPhase))
            tag.Line(2 * kTagLineSpacing, StatusText(target));
        tag.Line(kTagLineSpacing, CallsignLine(target));
    }

    // The bottom line of an untracked limited block, or of an aircraft
    // without a flight plan, does not time-share.
    if (target.destination.empty() || (!target.fullDataBlock && target.ownerSectorId.empty()))
        target.blinkPhase = 1;
    // Cleared before BottomLine asks HeavyMark for the mark that follows the speed.
    if (!target.trackedByMe)
        target.heavy = false;
    tag.Line(0, BottomLine(target, settings));

    AddAnchorReadout(list, target, context, tag.origin, depth);
    return TagRectAt(p0, leader.textOrigin);
}
