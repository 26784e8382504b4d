#pragma once
// Radar mode 9, Park Air: fixed colours in place of the colour profile.
// Primary returns are thick bars across the line from the nearest visibility
// centre, yellow for the latest and fading green for older ones; symbols and
// tags are white, emergencies red; altitudes carry "A" or "F" by the
// transition level, and whatever needs attention flashes once a second.

#include "scope/targets/PYMTargetBuilder.h"

class PYMTargetBuilderParkAir final : public PYMTargetBuilder {
public:
    TagRect Build(PYMTargetRecord& target, const TargetBuildContext& context, TargetDrawList& list) override;
};
