/*
 * Adds one backslash per drawn point, the current position in the primary-target colour and the
 * trail in the history colour. A hidden target adds nothing, and both paths return the empty
 * rectangle.
 */
#include "scope/targets/PYMTargetBuilderPSR.h"

#include "scope/targets/TargetBuilderRules.h"

TagRect PYMTargetBuilderPSR::Build(PYMTargetRecord& target, const TargetBuildContext& context, TargetDrawList& list)
{
    if (IsTargetHidden(target))
        return kEmptyTagRect;
    TargetPoints points = TargetPointsOf(target, context);
    TargetColours colours = ColoursOf(target);
    ForEachDrawnPoint(points, colours.primaryTarget, colours.historyTrail, [&](WindowPoint at, Rgb colour, double depth) {
        list.Text(colour, kTagFont, at.x - 3, at.y - 3, depth, "\\");
    });
    return kEmptyTagRect;
}
