/*
 * Draws one target as a symbol with its trail, then a leader and a single callsign line. Symbols
 * go into the draw list before the tag checks, so a target whose tag is hidden or blinked off
 * still shows them and returns the empty rectangle. The target's current point anchors both leader
 * and text.
 */
#include "scope/targets/PYMTargetBuilderSimple.h"

const LeaderTable kSimpleLeaderTable = {{
    {{-10, -10}, {-10, -10}, -1, -1, {-60, -35}},  // 1 lower left
    {{0, -10}, {0, -10}, 0, -1, {-25, -35}},       // 2 below
    {{10, -10}, {10, -10}, 1, -1, {7, -35}},       // 3 lower right
    {{-10, 1}, {-10, 1}, -1, 0, {-65, -17}},       // 4 left
    {{10, 1}, {10, 1}, 1, 0, {8, -17}},            // 5 as 6
    {{10, 1}, {10, 1}, 1, 0, {8, -17}},            // 6 right
    {{-10, 10}, {-10, 10}, -1, 1, {-60, -8}},      // 7 upper left
    {{0, 13}, {0, 13}, 0, 1, {-25, -5}},           // 8 above
    {{13, 13}, {13, 13}, 1, 1, {3, -11}},          // 9 upper right
}};

TagRect PYMTargetBuilderSimple::Build(PYMTargetRecord& target, const TargetBuildContext& context,
                                      TargetDrawList& list)
{
    if (IsTargetHidden(target))
        return kEmptyTagRect;
    TargetPoints points = TargetPointsOf(target, context);
    TargetColours colours = ColoursOf(target);

    BasicSymbol symbol = ChooseBasicSymbol(target, *context.settings);
    // One symbol, chosen once, serves the current position and the trail; only colour and depth
    // change from point to point.
    ForEachDrawnPoint(points, colours.targetSymbol, colours.historyTrail, [&](WindowPoint at, Rgb colour, double depth) {
        AddBasicSymbol(list, symbol, target, at, colour, depth, /*untrackedDy=*/-5);
    });

    // The tag of an aircraft offered to me is off for half a second every two.
    if (IsTagHidden(target) || (target.handoffOffered && (target.blinkPhase == 4 || target.blinkPhase == 8)))
        return kEmptyTagRect;

    double depth = TagDepth(target);
    WindowPoint p = points.Current();
    LeaderPlacement leader = PlaceLeader(kSimpleLeaderTable, target.tagPosition, target.leaderLength, ZeroLeader::EndAtX3);
    // The length PlaceLeader settled on goes back into the record, replacing the requested one.
    target.leaderLength = static_cast<int16_t>(leader.length);
    if (leader.length != 0)
        list.Segment(colours.dataBlock, depth, p.x + leader.start.x, p.y + leader.start.y, p.x + leader.end.x,
                     p.y + leader.end.y);
    // This is an offset from p, not a window position: an offset of (8, -17) puts the callsign at
    // p + (8, -5).
    WindowPoint origin = leader.textOrigin;
    list.Text(colours.dataBlock, kTagFont, p.x + origin.x, p.y + origin.y + kTagLineSpacing, depth,
              FormatTagLine(kTagLineLength, "%s%s", target.callsign.c_str(), VoiceSuffix(target.voiceType)));
    return TagRectAt(p, origin);
}
