#pragma once
// Radar mode 8, PSR: primary returns only. Each drawn point of the position
// and the trail shows the character '\' of the tag font; there is no leader
// and no tag, so nothing of the target can be clicked.

#include "scope/targets/PYMTargetBuilder.h"

class PYMTargetBuilderPSR final : public PYMTargetBuilder {
public:
    TagRect Build(PYMTargetRecord& target, const TargetBuildContext& context, TargetDrawList& list) override;
};
