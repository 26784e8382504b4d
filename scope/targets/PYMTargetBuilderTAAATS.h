#pragma once
// Radar mode 10, TAAATS: an en-route presentation for a light background in
// fixed colours that tell jurisdiction (mine, another controller's, nobody's,
// being handed over), shape-coded position symbols, a selection octagon, a
// trail of small marks, a leader from the target itself, a speed vector with
// one-minute or one-mile ticks, and a boxed track label with alert fields
// (TAAATSTrackLabel.h). It takes neither the colour profile's target colours
// nor the full-data-block flag nor the time-share phase.

#include "scope/targets/PYMTargetBuilder.h"

class PYMTargetBuilderTAAATS final : public PYMTargetBuilder {
public:
    TagRect Build(PYMTargetRecord& target, const TargetBuildContext& context, TargetDrawList& list) override;
};
