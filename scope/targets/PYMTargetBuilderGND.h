#pragma once
// Radar mode 7, Ground: every target with a two-line tag, the callsign and
// then the type beside a field that alternates each second between a status
// or the scratchpad and the ground speed in knots.

#include "scope/targets/PYMTargetBuilder.h"

class PYMTargetBuilderGND final : public PYMTargetBuilder {
public:
    TagRect Build(PYMTargetRecord& target, const TargetBuildContext& context, TargetDrawList& list) override;
};
