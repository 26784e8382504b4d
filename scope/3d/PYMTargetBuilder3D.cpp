/*
 * Turns one aircraft record into draw commands for the 3D view. Build first tests a box around
 * what it would draw and, when that lies outside the view, returns before adding commands or
 * touching the record. Otherwise it adds the cylinder if wanted, then the model, the label and the
 * drop line. Label3DLine writes its defaults back into the record before Status reads the
 * scratchpad, so the order of those two matters.
 */
#include "scope/3d/PYMTargetBuilder3D.h"

#include <algorithm>
#include <cmath>

#include "scope/3d/AircraftModel.h"
#include "scope/3d/View3D.h"
#include "scope/targets/TargetBuilderRules.h"

namespace {

constexpr Rgb kCylinderColour{255, 0, 0};
constexpr uint8_t kCylinderAlpha = 30;
constexpr Rgb kCylinderOutline{153, 0, 0};
// The farthest any point of the model lies from its centre, degrees.
constexpr double kModelReach = 3.0 * kAircraftModelScale;

// The status of the type line: the first that applies.
std::string Status(const PYMTargetRecord& target, TargetSettings& settings)
{
    if (target.coasting)
        return "CST";
    switch (target.squawk) {
    case 7700: return "EMRG";
    case 7600: return "RDOF";
    case 7500: return "HIJK";
    default: break;
    }
    if (target.transponderMode == 'Y')
        return "IDNT";
    // A shared code is reported only when it is not a VFR code, which many aircraft may use at
    // once.
    if (target.duplicateSquawk && !settings.IsVFRCode(target.squawk))
        return "CODE";
    // An assigned code of 0 counts as none. With 4321 assigned and 21 received the line shows
    // 0021, the code actually received.
    if (target.assignedSquawk != 0 && target.assignedSquawk != target.squawk)
        return FormatTagLine(kTagLineLength, "%04d", target.squawk);
    return target.scratchpad;
}

void AddCylinder(TargetDrawList& list, const PYMTargetRecord& target, const SeparationCylinder& cylinder)
{
    // With the depth test off OpenGL also writes no depth, so the near wall does not hide the far
    // one and the model added later still shows inside the cylinder.
    list.Switch(TargetSwitch::BlendOn);
    list.Switch(TargetSwitch::DepthTestOff);
    list.BeginShape(TargetPrimitive::QuadStrip, kCylinderColour, 1.0f, kCylinderAlpha);
    // Each pair of top and bottom points joins the pair before it: 31 pairs make 30 wall panels,
    // closed because the last pair repeats the first.
    for (int i = 0; i < SeparationCylinder::kRimPoints; ++i) {
        list.Vertex(cylinder.rimX[i], cylinder.top, cylinder.rimZ[i]);
        list.Vertex(cylinder.rimX[i], cylinder.bottom, cylinder.rimZ[i]);
    }
    for (double height : {cylinder.top, cylinder.bottom}) {
        list.BeginShape(TargetPrimitive::TriangleFan, kCylinderColour, 1.0f, kCylinderAlpha);
        list.Vertex(target.x, height, -target.y);
        for (int i = 0; i < SeparationCylinder::kRimPoints; ++i)
            list.Vertex(cylinder.rimX[i], height, cylinder.rimZ[i]);
    }
    // The outlines are opaque and take part in the depth test, so both switches go back before
    // them.
    list.Switch(TargetSwitch::BlendOff);
    list.Switch(TargetSwitch::DepthTestOn);
    for (double height : {cylinder.top, cylinder.bottom}) {
        list.BeginShape(TargetPrimitive::LineStrip, kCylinderOutline);
        for (int i = 0; i < SeparationCylinder::kRimPoints; ++i)
            list.Vertex(cylinder.rimX[i], height, cylinder.rimZ[i]);
    }
}

// Whether nothing of the target (model, label, drop line, cylinder) can be
// seen: its box from the terrain to above the label lies outside the view.
bool IsOutsideView(const PYMTargetRecord& target, const TargetBuildContext& context, bool cylinder, double height)
{
    // Without a matrix there is nothing to test against, so the target is drawn.
    if (!context.viewProjection)
        return false;
    double reach = kModelReach;
    // The drop line reaches the terrain, so the box does too, unless the model's lower edge is
    // already below it.
    double low = std::min(height - kModelReach, FeetToDegrees(context.terrainAltitudeFeet));
    double high = height + kLabel3DRise;
    if (cylinder) {
        // Nautical miles over 60 are degrees: 3 gives 0.05.
        reach = std::max(reach, context.settings->Int("CALateralMin") / 60.0);
        low = std::min(low, FeetToDegrees(target.altitude - 1000.0));
        high = std::max(high, FeetToDegrees(target.altitude + 1000.0));
    }
    return IsBoxOutsideView(*context.viewProjection, {target.x - reach, low, -target.y - reach},
                            {target.x + reach, high, -target.y + reach});
}

}  // namespace

std::string Label3DLine(PYMTargetRecord& target, TargetSettings& settings)
{
    // ABCDEF becomes CDEF in the record itself, not in a copy, and in every blink phase, not just
    // those that show the scratchpad.
    if (target.scratchpad.size() > 4)
        target.scratchpad = target.scratchpad.substr(target.scratchpad.size() - 4);
    if (target.scratchpad.empty())
        target.scratchpad = "NOFP";
    if (target.typeCode.empty())
        target.typeCode = "ZZZZ";
    const char* mark = target.transponderMode == 'S' ? "." : "*";
    const char* heavy = target.heavy ? "H" : "";
    switch (target.blinkPhase) {
    case 3:
    case 7:
        // The divisions drop the remainder: 4550 ft at speed 253 with an S transponder gives ".045
        // 25 ", followed by V and H where they apply.
        return FormatTagLine(kTagLineLength, "%s%03d %02d %s%s", mark, target.altitude / 100, target.groundSpeed / 10,
                             target.vfr ? "V" : "", heavy);
    case 4:
    case 8:
        return FormatTagLine(kTagLineLength, "%s%s %s", mark, target.typeCode.c_str(), Status(target, settings).c_str());
    default:
        return FormatTagLine(kTagLineLength, "%s%s%s %s", mark, target.callsign.c_str(),
                             VoiceSuffix(target.voiceType), heavy);
    }
}

SeparationCylinder SeparationCylinderOf(const PYMTargetRecord& target, const TargetBuildContext& context)
{
    SeparationCylinder cylinder;
    double radius = context.settings->Int("CALateralMin") / 60.0;
    cylinder.top = FeetToDegrees(target.altitude + 1000.0);
    cylinder.bottom = FeetToDegrees(target.altitude - 1000.0);
    constexpr int kSteps = SeparationCylinder::kRimPoints - 1;
    // The rim takes 30 steps of 12 degrees from due east towards north; z is minus the latitude,
    // hence the negated sum.
    for (int i = 0; i < SeparationCylinder::kRimPoints; ++i) {
        // The last point is the first again, so that the rim closes exactly.
        double angle = (i == kSteps ? 0 : i) * 2.0 * 3.14159265358979 / kSteps;
        cylinder.rimX[static_cast<size_t>(i)] = target.x + std::cos(angle) * radius;
        cylinder.rimZ[static_cast<size_t>(i)] = -(target.y + std::sin(angle) * radius);
    }
    return cylinder;
}

TagRect PYMTargetBuilder3D::Build(PYMTargetRecord& target, const TargetBuildContext& context, TargetDrawList& list)
{
    double height = FeetToDegrees(target.altitude);
    Rgb dataBlock = ColorRgb(target.dataBlockColor);
    bool cylinder = WantsSeparationRing(target, context);
    if (IsOutsideView(target, context, cylinder, height))
        return kEmptyTagRect;
    if (cylinder)
        AddCylinder(list, target, SeparationCylinderOf(target, context));

    // Without a cylinder nothing here has set the depth test yet, so the model cannot rely on
    // AddCylinder having left it on.
    list.Switch(TargetSwitch::DepthTestOn);
    list.Model(AircraftModelMatrix(target.x, height, -target.y, target.heading, target.pitch, target.bank));

    std::string line = Label3DLine(target, *context.settings);
    list.SceneText(dataBlock, kTagFont, target.x, height + kLabel3DRise, -target.y, line);

    Rgb anchorLines = ColorRgb(context.settings->Color("ColorAnchorLines"));
    list.BeginShape(TargetPrimitive::Lines, anchorLines);
    list.Vertex(target.x, height, -target.y);
    list.Vertex(target.x, FeetToDegrees(context.terrainAltitudeFeet), -target.y);
    return kEmptyTagRect;
}
