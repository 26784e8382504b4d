/*
 * Draws the airport symbols, then a leader and a tag of up to three lines: emergency status,
 * callsign, and a bottom line joined from two fields. The record's blink phase picks what both
 * fields show, so it has to be settled before they are built. Build also shortens the scratchpad
 * in the record itself.
 */
#include "scope/targets/PYMTargetBuilderTWR.h"

#include "scope/targets/AirportTargetRules.h"

namespace {

const char* StatusText(int16_t squawk)
{
    if (squawk == kEmergencyCode)
        return "EM";
    if (squawk == kRadioFailureCode)
        return "RF";
    return "";
}

// Field A: the altitude (with the position I hand off to), the scratchpad,
// or the assigned altitude, by phase.
std::string FieldA(const PYMTargetRecord& target)
{
    // Phases 3 and 4 show the scratchpad, 7 and 8 the assigned altitude, the rest the current
    // altitude; the star marks the first two kinds.
    int phase = target.blinkPhase;
    if (phase == 3 || phase == 4)
        return FormatTagLine(kTagLineLength, "%s*", target.scratchpad.c_str());
    if (phase == 7 || phase == 8) {
        // A temporary altitude above zero wins over the cruise altitude: 5000 over 12000 gives
        // "050*".
        int assigned = target.temporaryAltitude > 0 ? target.temporaryAltitude : target.cruiseAltitude;
        return FormatTagLine(kTagLineLength, "%03d*", assigned / 100);
    }
    // Tested after the phases above, so coasting replaces only the current altitude.
    if (target.coasting)
        return "CST ";
    if (!target.handoffSectorId.empty())
        return FormatTagLine(kTagLineLength, "%03d%s", target.altitude / 100, target.handoffPositionId.c_str());
    return FormatTagLine(kTagLineLength, "%03d ", target.altitude / 100);
}

// Field B: the speed with the ident, or a code that needs attention, in the
// first-field phases; the type in the others, unless identing.
std::string FieldB(const PYMTargetRecord& target, TargetSettings& settings)
{
    const bool ident = target.transponderMode == 'Y';
    // Ident comes first and so hides the type and both code warnings.
    if (ident) {
        const char* identText = IsEvenPhase(target.blinkPhase) ? "ID" : "";
        return FormatTagLine(kTagLineLength, "%02d%s%s", target.groundSpeed / 10, VFRMark(target), identText);
    }
    if (!IsFirstFieldPhase(target.blinkPhase))
        return FormatTagLine(kTagLineLength, "%s", target.typeCode.c_str());
    // An assigned code of 0 means none, so it cannot count as a mismatch.
    if (target.assignedSquawk != 0 && target.assignedSquawk != target.squawk)
        return FormatTagLine(kTagLineLength, "%04d", target.squawk);
    if (target.duplicateSquawk && !settings.IsVFRCode(target.squawk))
        return "CODE";
    return FormatTagLine(kTagLineLength, "%02d%s %s", target.groundSpeed / 10, VFRMark(target), HeavyMark(target));
}

}  // namespace

TagRect PYMTargetBuilderTWR::Build(PYMTargetRecord& target, const TargetBuildContext& context, TargetDrawList& list)
{
    if (IsTargetHidden(target))
        return kEmptyTagRect;
    TargetPoints points = TargetPointsOf(target, context);
    AddAirportSymbols(list, target, context, points, -7);

    double depth = TagDepth(target);
    if (IsTagHidden(target))
        return kEmptyTagRect;
    // Without a destination the bottom line keeps its first fields, and an
    // offered tag does not flash.
    if (target.destination.empty())
        target.blinkPhase = 1;
    KeepLastCharacters(target.scratchpad, 4);
    // Must follow the phase reset above, which keeps an offered tag without a destination from
    // blinking off.
    if (HandoffOfferBlinksOff(target))
        return kEmptyTagRect;

    Rgb colour = ColorRgb(target.dataBlockColor);
    WindowPoint p = points.Current();
    LeaderPlacement placed = AddAirportLeader(list, target, p, colour, depth);
    WindowPoint origin{p.x + placed.textOrigin.x, p.y + placed.textOrigin.y};

    if (IsEvenPhase(target.blinkPhase))
        list.Text(colour, kTagFont, origin.x, origin.y + 2 * kTagLineSpacing, depth, StatusText(target.squawk));
    list.Text(colour, kTagFont, origin.x, origin.y + kTagLineSpacing, depth,
              CallsignLine(target));
    // In phase 1, altitude 4500 and speed 250 without marks give "045 " and "25 ", joined as "045
    // 25 ".
    std::string fieldA = FieldA(target);
    std::string fieldB = FieldB(target, *context.settings);
    list.Text(colour, kTagFont, origin.x, origin.y, depth,
              FormatTagLine(kTagLineLength, "%s%s", fieldA.c_str(), fieldB.c_str()));

    AddAnchorReadout(list, target, context, origin, depth);
    return TagRectAt(p, placed.textOrigin);
}
