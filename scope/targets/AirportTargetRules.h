#pragma once
// What the two airport radar modes, Tower and Ground, share: the leader and
// text-origin table of their tags (the bottom line's lower left, a little
// lower than the terminal modes put it), the symbols at the target and its
// trail, and the phases of their time-shared fields.

#include "scope/targets/TerminalRadarRules.h"

// Text origins 5 pixels below those of the terminal table; a leader of length
// 0 ends at x = 3 (PlaceLeader with ZeroLeader::EndAtX3).
extern const LeaderTable kAirportLeaderTable;

// The symbol of the current state at every drawn point: the current position
// in the target-symbol colour, the trail in the history colour. The untracked
// "*" sits untrackedDy pixels below the point.
void AddAirportSymbols(TargetDrawList& list, const PYMTargetRecord& target, const TargetBuildContext& context,
                       const TargetPoints& points, int untrackedDy);

// The leader in the data-block colour at the tag depth, from the record's
// direction and length (the shortened length is written back); none when
// the length is 0. Returns the placement with its text origin.
LeaderPlacement AddAirportLeader(TargetDrawList& list, PYMTargetRecord& target, WindowPoint point0, Rgb colour,
                                 double depth);

// Phases 1, 2, 5 and 6: the first second of each two, when the time-shared
// fields show their first set.
inline bool IsFirstFieldPhase(int phase) { return phase == 1 || phase == 2 || phase == 5 || phase == 6; }
