#pragma once
// Radar mode 4, DSR, an en-route picture: symbols that tell standby, VFR,
// coasting, own and other tracks apart, a diamond and speed vector on my own
// tracks, an ident mark, a two-line limited block beside the target, and a
// three-line full block whose bottom line starts with the target number.
// Emergencies, and conflicts of targets whose full block is not shown, force
// the full block and make it pulse.

#include "scope/targets/PYMTargetBuilder.h"

class PYMTargetBuilderDSR final : public PYMTargetBuilder {
public:
    TagRect Build(PYMTargetRecord& target, const TargetBuildContext& context, TargetDrawList& list) override;
};
