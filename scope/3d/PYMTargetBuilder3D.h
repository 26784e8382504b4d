#pragma once
// Radar mode 6, the 3D view: each aircraft as a small solid model at its
// position and altitude, turned by heading, pitch and bank, with a one-line
// label above it whose contents take turns with the blink phase, a line down
// to the terrain, and for my own tracks a translucent separation cylinder.
// It lays out in 3D space (x east, y up in degrees, z south) rather than in
// pixels, from a record whose x the manager has already passed through the
// 3D view's longitude mapping, and never returns a rectangle to click: the
// manager's clicks ignore this mode. A target wholly outside the camera's
// view lays out nothing, so that a frame costs what the camera sees.

#include <array>
#include <string>

#include "scope/targets/PYMTargetBuilder.h"

class PYMTargetBuilder3D final : public PYMTargetBuilder {
public:
    TagRect Build(PYMTargetRecord& target, const TargetBuildContext& context, TargetDrawList& list) override;
};

// The label line of the record's blink phase: phases 1, 2, 5 and 6 the
// callsign, 3 and 7 altitude and speed, 4 and 8 type and status. A
// scratchpad is cut to its last 4 characters in the record ("NOFP" when
// empty) and an empty type becomes "ZZZZ".
std::string Label3DLine(PYMTargetRecord& target, TargetSettings& settings);

// The label stands this far above the model, degrees (about 73 ft).
inline constexpr double kLabel3DRise = 0.0002;

// The separation cylinder around a target: "CALateralMin" nautical miles
// wide and 1000 ft above and below it. Its rim is a circle in 3D space, as
// the range rings of the ground are, so that the cylinder keeps its width in
// every direction at every latitude.
struct SeparationCylinder {
    static constexpr int kRimPoints = 31;  // the last repeats the first
    std::array<double, kRimPoints> rimX{};
    std::array<double, kRimPoints> rimZ{};
    double top = 0.0;
    double bottom = 0.0;
};
SeparationCylinder SeparationCylinderOf(const PYMTargetRecord& target, const TargetBuildContext& context);
