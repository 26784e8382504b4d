/*
 * Puts a two-line tag beside an airport target, using the shared airport symbols and leader. Build
 * cuts the scratchpad and fills in a lacking type before FieldF and the bottom line read them, and
 * returns the rectangle at the same origin as the text.
 */
#include "scope/targets/PYMTargetBuilderGND.h"

#include "scope/targets/AirportTargetRules.h"

namespace {

// Field texts are bound like the line they stand in.
constexpr size_t kFieldLength = 49;

// The status, or the scratchpad when it says more than the destination, in
// the first-field phases; the ground speed otherwise and when there is
// nothing to say.
std::string FieldF(const PYMTargetRecord& target, TargetSettings& settings)
{
    // The first match wins. When none applies, and the scratchpad just repeats the destination,
    // control falls out of the block to the speed.
    if (IsFirstFieldPhase(target.blinkPhase)) {
        if (target.coasting)
            return "CST";
        if (target.squawk == kEmergencyCode)
            return "EMER";
        if (target.squawk == kRadioFailureCode)
            return "RDOF";
        if (target.squawk == kHijackCode)
            return "HIJK";
        if (target.assignedSquawk != 0 && target.assignedSquawk != target.squawk)
            return FormatTagLine(kFieldLength, "%04d", target.squawk);
        if (target.duplicateSquawk && !settings.IsVFRCode(target.squawk))
            return "CODE";
        if (target.scratchpad != target.destination)
            return FormatTagLine(kFieldLength, "%s", target.scratchpad.c_str());
    }
    // Whole knots with at least two digits: 8 prints as "08" and 140 as "140".
    return FormatTagLine(kFieldLength, "%02d%s %s", target.groundSpeed, VFRMark(target), HeavyMark(target));
}

}  // namespace

TagRect PYMTargetBuilderGND::Build(PYMTargetRecord& target, const TargetBuildContext& context, TargetDrawList& list)
{
    if (IsTargetHidden(target))
        return kEmptyTagRect;
    TargetPoints points = TargetPointsOf(target, context);
    // Added before the tag tests, so a target whose tag is hidden or blinked off keeps its
    // symbols.
    AddAirportSymbols(list, target, context, points, -5);

    if (IsTagHidden(target))
        return kEmptyTagRect;
    double depth = TagDepth(target);
    // Must come before FieldF, which compares the shortened text with the destination.
    KeepLastCharacters(target.scratchpad, 4);
    if (HandoffOfferBlinksOff(target))
        return kEmptyTagRect;

    Rgb colour = ColorRgb(target.dataBlockColor);
    WindowPoint p = points.Current();
    LeaderPlacement placed = AddAirportLeader(list, target, p, colour, depth);
    int x = p.x + placed.textOrigin.x;
    int y = p.y + placed.textOrigin.y;

    list.Text(colour, kTagFont, x, y + kTagLineSpacing, depth,
              CallsignLine(target));
    // Four characters fill the "%-4s" column; a shorter type is padded there, so the field after
    // it starts at the same place.
    if (target.typeCode.empty())
        target.typeCode = "NOFP";
    std::string field = FieldF(target, *context.settings);
    list.Text(colour, kTagFont, x, y, depth,
              FormatTagLine(kFieldLength, "%-4s %s", target.typeCode.c_str(), field.c_str()));
    return TagRectAt(p, placed.textOrigin);
}
