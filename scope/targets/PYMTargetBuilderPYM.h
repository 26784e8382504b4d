#pragma once
// Radar mode 5, the program's own picture, which also draws every mode
// number without a builder of its own: the terminal symbols and trail, a
// speed vector on my own tracks, a two-line limited block beside the target
// that cannot be clicked, and a three-line full block with a climb mark and
// fields that alternate every second.

#include "scope/targets/PYMTargetBuilder.h"

class PYMTargetBuilderPYM final : public PYMTargetBuilder {
public:
    TagRect Build(PYMTargetRecord& target, const TargetBuildContext& context, TargetDrawList& list) override;
};
