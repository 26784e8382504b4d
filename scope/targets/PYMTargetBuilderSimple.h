#pragma once
// Radar mode 1, Simple: a small symbol with its trail, a leader and a
// one-line tag with the callsign and the voice suffix. Tower and Ground share
// its symbols (BasicSymbol) and the shape of its leader table.

#include "scope/targets/PYMTargetBuilder.h"
#include "scope/targets/TargetBuilderRules.h"

// The leader table of the Simple mode: the text origin is the lower left of
// the tag's bottom line, the callsign 12 pixels above it.
extern const LeaderTable kSimpleLeaderTable;

class PYMTargetBuilderSimple final : public PYMTargetBuilder {
public:
    TagRect Build(PYMTargetRecord& target, const TargetBuildContext& context, TargetDrawList& list) override;
};
