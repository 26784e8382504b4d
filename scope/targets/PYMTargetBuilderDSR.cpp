/*
 * Draws a target in layers: ring, symbols, the marks for own tracks and idents, then either a
 * block beside the target or a full block on a leader. Build works out the alert first, because it
 * later forces the full block and so changes a field the alert depends on. AltitudeLine and
 * BottomField turn the finished record into text, the latter by blink phase. The functions share
 * no state beyond the scratch record, whose rounded speed, cut scratchpad and phase are set before
 * the text is made.
 */
#include "scope/targets/PYMTargetBuilderDSR.h"

#include <cstdlib>

#include "scope/targets/TerminalRadarRules.h"
#include "util/Geometry.h"

namespace {

enum class DsrSymbol { Standby, VFR, Coasting, Tracked, Untracked };

// The order of the tests is the priority. A VFR code comes before coasting and ownership, so a
// track of mine on such a code shows "V" and also gets no diamond or speed vector, which Build
// reserves for Tracked.
DsrSymbol ChooseSymbol(const PYMTargetRecord& target, TargetSettings& settings)
{
    if (target.transponderMode == 'S')
        return DsrSymbol::Standby;
    if (settings.IsVFRCode(target.squawk))
        return DsrSymbol::VFR;
    if (target.coasting)
        return DsrSymbol::Coasting;
    if (!target.ownerSectorId.empty())
        return DsrSymbol::Tracked;
    return DsrSymbol::Untracked;
}

void AddSymbol(TargetDrawList& list, DsrSymbol symbol, WindowPoint at, Rgb colour, double depth)
{
    const int x = at.x;
    const int y = at.y;
    switch (symbol) {
    case DsrSymbol::Standby:
        list.BeginShape(TargetPrimitive::Lines, colour);
        list.Vertex(x - 2, y, depth);
        list.Vertex(x + 3, y, depth);
        list.Vertex(x, y + 3, depth);
        list.Vertex(x, y - 2, depth);
        break;
    case DsrSymbol::VFR: list.Text(colour, kTagFont, x - 3, y - 2, depth, "V"); break;
    case DsrSymbol::Coasting: list.Text(colour, kTagFont, x - 3, y - 2, depth, "#"); break;
    case DsrSymbol::Tracked: list.Text(colour, kTagFont, x - 3, y - 3, depth, "\\"); break;
    case DsrSymbol::Untracked:
        list.BeginShape(TargetPrimitive::Lines, colour);
        // The vertices pair up into three segments, an upper bar, a stem and a lower bar, which
        // together look like a capital I.
        list.Vertex(x - 1, y + 5, depth);
        list.Vertex(x + 2, y + 5, depth);
        list.Vertex(x, y + 5, depth);
        list.Vertex(x, y - 2, depth);
        list.Vertex(x - 1, y - 2, depth);
        list.Vertex(x + 2, y - 2, depth);
        break;
    }
}

// The diamond around my own tracks.
void AddDiamond(TargetDrawList& list, WindowPoint at, Rgb colour)
{
    list.BeginShape(TargetPrimitive::LineLoop, colour);
    list.Vertex(at.x - 4, at.y, kCurrentSymbolDepth);
    list.Vertex(at.x, at.y - 4, kCurrentSymbolDepth);
    list.Vertex(at.x + 4, at.y, kCurrentSymbolDepth);
    list.Vertex(at.x, at.y + 4, kCurrentSymbolDepth);
}

// Three bars over the target while it idents.
void AddIdentBars(TargetDrawList& list, WindowPoint at, Rgb colour)
{
    list.BeginShape(TargetPrimitive::Lines, colour);
    // One bar per offset, six pixels wide and three apart: with the target at y = 100 they lie at
    // 104, 101 and 98.
    for (int dy : {4, 1, -2}) {
        list.Vertex(at.x - 3, at.y + dy, kTrailDepth);
        list.Vertex(at.x + 3, at.y + dy, kTrailDepth);
    }
}

// Puts the assigned altitude first and the current one second, unless the target coasts or is
// close enough to cruise for one figure to do.
std::string AltitudeLine(const PYMTargetRecord& target)
{
    if (target.coasting)
        return "CST/XXX";
    const int raised = HundredsRoundedUp(target.altitude);
    // Tested before the cruise altitude, so a temporary altitude stays visible even when the
    // target is near its cruise level. One of 9000 starts the line with "090T".
    if (target.temporaryAltitude > 0)
        return FormatTagLine(kTagLineLength, "%03dT%03d", target.temporaryAltitude / 100, raised);
    // A gap under 400 feet counts as being at cruise: 34800 against a cruise altitude of 35000
    // reads "350C". A gap of exactly 400 goes on to the trend mark.
    if (AltitudeGap(target.altitude, target.cruiseAltitude) < 400)
        return FormatTagLine(kTagLineLength, "%03dC", target.cruiseAltitude / 100);
    // The blank remains for level flight, so the two figures stay apart and the line keeps its
    // width.
    const char* trend = " ";
    switch (TrendOf(target)) {
    case AltitudeTrend::Climbing: trend = "{"; break;
    case AltitudeTrend::Descending: trend = "}"; break;
    case AltitudeTrend::Level: break;
    }
    return FormatTagLine(kTagLineLength, "%03d%s%03d", target.cruiseAltitude / 100, trend, raised);
}

// An empty owner means nobody tracks the target, which does not count as another controller.
bool OwnedByAnother(const PYMTargetRecord& target)
{
    return !target.ownerSectorId.empty() && !target.trackedByMe;
}

// The second field of the bottom line: an emergency on every phase, else by phase.
std::string BottomField(const PYMTargetRecord& target)
{
    if (target.squawk == kEmergencyCode)
        return " EMRG";
    if (target.squawk == kRadioFailureCode)
        return " RDOF";
    if (target.squawk == kHijackCode)
        return " HIJK";
    // Formatted only in the phases that show it.
    auto speed = [&target] { return FormatTagLine(kTagLineLength, " %03d%s", target.groundSpeed, VFRMark(target)); };
    switch (target.blinkPhase) {
    case 2:
    case 6:
        // Another controller's track shows its owner, with "H" while it is being offered and "O"
        // otherwise. The receiving sector below is therefore reached just for my own and unowned
        // targets.
        if (OwnedByAnother(target))
            return FormatTagLine(kTagLineLength, "%s-%s", target.handoffOffered ? "H" : "O",
                                 target.ownerSectorId.c_str());
        if (!target.handoffSectorId.empty())
            return FormatTagLine(kTagLineLength, "H-%s", target.handoffSectorId.c_str());
        return speed();
    case 3:
    case 8:
        // A wrong code hides a duplicate one, and either hides the scratchpad. An assigned code of
        // 0 is not compared.
        if (target.assignedSquawk != 0 && target.assignedSquawk != target.squawk)
            return FormatTagLine(kTagLineLength, " %04d", target.squawk);
        if (target.duplicateSquawk)
            return " CODE";
        return " " + target.scratchpad;
    case 4:
    case 7: return " " + target.typeCode;
    default: return speed();
    }
}

}  // namespace

TagRect PYMTargetBuilderDSR::Build(PYMTargetRecord& target, const TargetBuildContext& context, TargetDrawList& list)
{
    if (IsTargetHidden(target))
        return kEmptyTagRect;
    ApplySeeAll(target);
    TargetSettings& settings = *context.settings;
    const TargetPoints points = TargetPointsOf(target, context);
    const TargetColours colours = ColoursOf(target);
    const WindowPoint p0 = points.Current();

    // Worked out before the full block is forced below; afterwards the conflict test would fail. A
    // conflict on a target that already shows its full block does not pulse, and neither does a
    // radio failure, which shows just as text.
    const bool alert = (target.inConflict && !target.fullDataBlock) || target.squawk == kEmergencyCode ||
                       target.squawk == kHijackCode;
    AddSeparationRing(list, target, context, p0);
    // Rounded in the record itself, so the speed vector and the speed in the tag start from the
    // same figure.
    target.groundSpeed = static_cast<int32_t>(RoundUpToTens(target.groundSpeed));

    const DsrSymbol symbol = ChooseSymbol(target, settings);
    ForEachDrawnPoint(points, colours.primaryTarget, colours.historyTrail, [&](WindowPoint at, Rgb colour, double depth) {
        AddSymbol(list, symbol, at, colour, depth);
    });
    // Without a drawn point there is no symbol for the diamond to surround.
    if (symbol == DsrSymbol::Tracked && target.trackedByMe && points.drawn > 0) {
        AddDiamond(list, p0, colours.targetSymbol);
        if (target.groundSpeed > 0)
            AddSpeedVector(list, target, context, p0, colours.vectorLine, kCurrentSymbolDepth);
    }
    if (target.transponderMode == 'Y')
        AddIdentBars(list, p0, ScaledRgb(colours.targetSymbol, 1.9));

    // The tag pulses once a second while the alert lasts.
    const Rgb tagColour =
        alert && IsEvenPhase(target.blinkPhase) ? ScaledRgb(colours.dataBlock, 0.33) : colours.dataBlock;
    // Taken before an alert forces the full block, so the depth follows the block that was asked
    // for.
    const double depth = TagDepth(target);
    if (alert)
        target.fullDataBlock = true;
    LimitDataBlockForVFRCode(target, settings);
    if (IsTagSuppressed(target))
        return kEmptyTagRect;

    // The empty rectangle keeps this block from being clicked, although it is drawn.
    if (!target.fullDataBlock) {
        AddBesideTargetBlock(list, target, settings, p0, tagColour, depth);
        return kEmptyTagRect;
    }

    KeepLastCharacters(target.scratchpad, 4);
    // The symbols are already in the list, so a handoff offer blinks just the leader and the
    // block.
    if (HandoffOfferBlinksOff(target, /*firstPhase=*/1))
        return kEmptyTagRect;
    const LeaderPlacement leader =
        PlaceLeader(kFullBlockLeaderTable, target.tagPosition, target.leaderLength, ZeroLeader::AsTable);
    target.leaderLength = static_cast<int16_t>(leader.length);
    AddLeader(list, p0, leader, tagColour, depth);

    const TagWriter tag{list, tagColour, depth, {p0.x + leader.textOrigin.x, p0.y + leader.textOrigin.y}};
    tag.Line(2 * kTagLineSpacing, CallsignLine(target));
    tag.Line(kTagLineSpacing, AltitudeLine(target));
    // Phase 1 makes BottomField fall through to the speed, though the three special codes still
    // come first. It is set this late because the pulse and the handoff blink need the real phase.
    if (target.destination.empty())
        target.blinkPhase = 1;
    // Another controller's track is marked "R"; the bottom line starts left of the block.
    tag.Line(-7, 0,
             FormatTagLine(kTagLineLength, OwnedByAnother(target) ? "R%03d%s" : " %03d%s", target.targetNumber,
                           BottomField(target).c_str()));

    AddAnchorReadout(list, target, context, tag.origin, depth);
    return TagRectAt(p0, leader.textOrigin);
}
