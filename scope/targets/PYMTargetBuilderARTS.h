#pragma once
// Radar mode 3, ARTS: a terminal-radar picture with a one-character position
// symbol, a trail of repeated symbols, a leader and a two- or three-line data
// block whose bottom line shares its fields over the four-second cycle.

#include "scope/targets/PYMTargetBuilder.h"

class PYMTargetBuilderARTS final : public PYMTargetBuilder {
public:
    TagRect Build(PYMTargetRecord& target, const TargetBuildContext& context, TargetDrawList& list) override;
};
