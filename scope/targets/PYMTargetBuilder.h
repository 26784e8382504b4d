#pragma once
// A radar mode is a way of drawing targets: one class derived from
// PYMTargetBuilder per mode, one file per mode in this folder. The target
// manager owns the builder of its scope's mode and calls Build once per
// aircraft per frame with a filled record.
//
// Builders lay out, a painter draws: Build appends what the target looks like
// (symbols, trail, leader, data block) to a TargetDrawList and returns the
// rectangle of the data block, which the manager keeps for clicks. A builder
// calls no GL, keeps no state between calls, and reads its settings and
// colours through the context on every call. The rules every mode shares are
// in TargetBuilderRules.h.

#include <memory>

#include "scope/targets/PYMTargetRecord.h"
#include "scope/targets/TargetBuildContext.h"
#include "scope/targets/TargetDrawList.h"

class PYMTargetBuilder {
public:
    virtual ~PYMTargetBuilder() = default;

    // Lays out one target. The record is the manager's scratch copy for this
    // call: a builder may rewrite fields of it for its own drawing (the
    // shortened leader, flags, cut texts), and nothing of that outlives the
    // call. Returns the tag rectangle, or kEmptyTagRect when the tag is not
    // drawn or may not be clicked.
    virtual TagRect Build(PYMTargetRecord& target, const TargetBuildContext& context, TargetDrawList& list) = 0;
};

// The builder of a radar mode: 1 Simple, 2 Tower, 3 ARTS, 4 DSR, 5 PYM,
// 6 3D, 7 Ground, 8 PSR, 9 Park Air, 10 TAAATS, 11 STARS; any other value
// takes mode 5's.
std::unique_ptr<PYMTargetBuilder> CreateTargetBuilder(int radarMode);
