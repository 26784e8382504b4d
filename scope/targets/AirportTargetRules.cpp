/*
 * Supplies the airport tags with their placement table, one symbol repeated along the drawn
 * points, and a leader. A builder adds the symbols first, then calls AddAirportLeader, which
 * stores the final length in the record and returns the placement whose text origin the builder
 * adds to the target point.
 */
#include "scope/targets/AirportTargetRules.h"

const LeaderTable kAirportLeaderTable = {{
    {{-10, -10}, {-10, -10}, -1, -1, {-60, -30}},  // 1 lower left
    {{0, -10}, {0, -10}, 0, -1, {-25, -30}},       // 2 below
    {{10, -10}, {10, -10}, 1, -1, {7, -30}},       // 3 lower right
    {{-10, 1}, {-10, 1}, -1, 0, {-65, -12}},       // 4 left
    {{10, 1}, {10, 1}, 1, 0, {8, -12}},            // 5 as 6
    {{10, 1}, {10, 1}, 1, 0, {8, -12}},            // 6 right
    {{-10, 10}, {-10, 10}, -1, 1, {-60, -3}},      // 7 upper left
    {{0, 13}, {0, 13}, 0, 1, {-25, 0}},            // 8 above
    {{13, 13}, {13, 13}, 1, 1, {3, -6}},           // 9 upper right
}};

void AddAirportSymbols(TargetDrawList& list, const PYMTargetRecord& target, const TargetBuildContext& context,
                       const TargetPoints& points, int untrackedDy)
{
    // Chosen once from the record as it is now, so trail points repeat the present symbol instead
    // of the state they were recorded in.
    BasicSymbol symbol = ChooseBasicSymbol(target, *context.settings);
    ForEachDrawnPoint(points, ColorRgb(target.targetSymbolColor), ColorRgb(target.historyTrailColor),
                      [&](WindowPoint at, Rgb colour, double depth) {
                          AddBasicSymbol(list, symbol, target, at, colour, depth, untrackedDy);
                      });
}

LeaderPlacement AddAirportLeader(TargetDrawList& list, PYMTargetRecord& target, WindowPoint point0, Rgb colour,
                                 double depth)
{
    LeaderPlacement placed =
        PlaceLeader(kAirportLeaderTable, target.tagPosition, target.leaderLength, ZeroLeader::EndAtX3);
    target.leaderLength = static_cast<int16_t>(placed.length);
    // A length of 0 adds no line, but the placement is still returned because the text needs its
    // origin.
    if (placed.length != 0)
        AddLeader(list, point0, placed, colour, depth);
    return placed;
}
