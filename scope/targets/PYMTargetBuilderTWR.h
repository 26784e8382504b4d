#pragma once
// Radar mode 2, Tower: a three-line tag in the manner of the terminal modes,
// an emergency status that blinks, the callsign, and a bottom line that
// time-shares altitude, speed, scratchpad, type and the assigned altitude
// over four seconds, with the anchor readout below.

#include "scope/targets/PYMTargetBuilder.h"

class PYMTargetBuilderTWR final : public PYMTargetBuilder {
public:
    TagRect Build(PYMTargetRecord& target, const TargetBuildContext& context, TargetDrawList& list) override;
};
