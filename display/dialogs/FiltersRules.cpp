/*
 * Carries the altitude filter between a display's scope and the dialog's plain values, and gives
 * the rule that ties a tags box to its targets box. Only reading clamps; storing passes the values
 * on as they are given.
 */
#include "display/dialogs/FiltersRules.h"

#include "settings/PYMProfile.h"

FilterValues ReadFilterValues(const PYMDisplayScope& scope)
{
    FilterValues values;
    // A stored floor of 120000 is shown as 99999; reading does not change the scope's own value.
    values.floor = ClampToField(kAirspaceFloorField, scope.GetAirspaceFloor());
    values.ceiling = ClampToField(kAirspaceCeilingField, scope.GetAirspaceCeiling());
    values.showTargetsAboveCeiling = scope.GetShowTargetsAboveCeiling();
    values.showTagsAboveCeiling = scope.GetShowTagsAboveCeiling();
    values.showTargetsBelowFloor = scope.GetShowTargetsBelowFloor();
    values.showTagsBelowFloor = scope.GetShowTagsBelowFloor();
    return values;
}

void StoreFilterValues(PYMDisplayScope& scope, const FilterValues& values, PYMProfile& profile)
{
    scope.SetAirspaceFloor(values.floor);
    scope.SetAirspaceCeiling(values.ceiling);
    scope.SetShowTargetsAboveCeiling(values.showTargetsAboveCeiling);
    scope.SetShowTagsAboveCeiling(values.showTagsAboveCeiling);
    scope.SetShowTargetsBelowFloor(values.showTargetsBelowFloor);
    scope.SetShowTagsBelowFloor(values.showTagsBelowFloor);
    profile.SetModified(true);
}

TagsBox TagsBoxFor(bool targetsTicked, bool tagsTicked)
{
    if (!targetsTicked)
        return {false, false};
    return {true, tagsTicked};
}
