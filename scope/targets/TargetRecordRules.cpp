#include "scope/targets/TargetRecordRules.h"

#include <algorithm>

#include "scope/targets/TargetBuildContext.h"

int BlinkPhase(int64_t elapsedMs)
{
    int64_t inCycle = ((elapsedMs % 4000) + 4000) % 4000;
    return static_cast<int>(inCycle / 500) + 1;
}

int TagDirectionForBearing(double bearing)
{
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
