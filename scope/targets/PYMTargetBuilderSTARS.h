#pragma once
// Radar mode 11, STARS: a small filled return across the line from the
// nearest visibility centre (which stands for the radar site), a thicker
// primary bar on its far edge, the position letter beside it, a short trail
// of fading dots, and a data block whose bottom line alternates every two
// seconds; emergencies and conflicts give limited blocks a form of their own.

#include "scope/targets/PYMTargetBuilder.h"

class PYMTargetBuilderSTARS final : public PYMTargetBuilder {
public:
    TagRect Build(PYMTargetRecord& target, const TargetBuildContext& context, TargetDrawList& list) override;
};
