#pragma once
// What the "Filters" dialog does, without its window: the altitude filter of
// one display's scope (floor, ceiling and what shows of the targets outside
// them) as the dialog edits it, and how it goes back to the scope.

#include "scope/PYMDisplayScope.h"
#include "display/dialogs/NumberField.h"

class PYMProfile;

struct FilterValues {
    int floor = 0;    // feet, 0 = no floor
    int ceiling = 0;  // feet, 0 = no ceiling
    bool showTargetsAboveCeiling = true;
    bool showTagsAboveCeiling = true;
    bool showTargetsBelowFloor = true;
    bool showTagsBelowFloor = true;
};

inline constexpr NumberField kAirspaceFloorField{"AirspaceFloor", 0, 99999, 100, 1000};
inline constexpr NumberField kAirspaceCeilingField{"AirspaceCeiling", 0, 99999, 100, 1000};

FilterValues ReadFilterValues(const PYMDisplayScope& scope);
// Floor, ceiling, then the rules above and below; the session profile is
// marked modified. The scope uses them from its next frame.
void StoreFilterValues(PYMDisplayScope& scope, const FilterValues& values, PYMProfile& profile);

// Data tags are shown only for targets that are shown: with its targets box
// unticked, a tags box is unticked and disabled.
struct TagsBox {
    bool enabled;
    bool ticked;
};
TagsBox TagsBoxFor(bool targetsTicked, bool tagsTicked);
