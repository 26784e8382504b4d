#include "scope/targets/PYMTargetBuilderSTARS.h"

#include <algorithm>
#include <cmath>

#include "scope/targets/TerminalRadarRules.h"

namespace {

// Lines of this mode hold at most 49 characters.
constexpr size_t kLineLength = 49;
// At most this many trail dots, whatever "HistoryCount" says.
constexpr int kMostTrailDots = 4;

constexpr Rgb kStatusColour{255, 0, 0};
constexpr Rgb kShadowColour{0, 0, 0};

// The leaders of this mode start closer to the target and put the text
// beside the leader's end.
const LeaderTable kStarsLeaderTable = {{
    {{-5, -5}, {-5, -5}, -1, -1, {-58, -13}},  // 1 lower left
    {{0, -5}, {0, -10}, 0, -1, {1, -15}},      // 2 below
    {{5, -5}, {5, -5}, 1, -1, {1, -12}},       // 3 lower right
    {{-5, 1}, {-5, 1}, -1, 0, {-58, -9}},      // 4 left
    {{5, 1}, {5, 1}, 1, 0, {1, -9}},           // 5 as 6
    {{5, 1}, {5, 1}, 1, 0, {1, -9}},           // 6 right
    {{-5, 5}, {-5, 5}, -1, 1, {-58, -8}},      // 7 upper left
    {{0, 5}, {0, 16}, 0, 1, {1, -16}},         // 8 above
    {{5, 5}, {5, 5}, 1, 1, {1, -9}},           // 9 upper right
}};

TargetVertex At(WindowPoint p, PixelOffset a, PixelOffset b, double depth)
{
    return {p.x + a.x + b.x, p.y + a.y + b.y, depth};
}

void Vertex(TargetDrawList& list, const TargetVertex& v)
{
    list.Vertex(v.x, v.y, v.z);
}

// The filled return, four pixels deep along the radial.
void AddReturn(TargetDrawList& list, const RadialFrame& frame, WindowPoint p, double halfWidth, Rgb colour)
{
    constexpr double kDepth = 0.975;
    using Side = RadialFrame::Side;
    list.BeginShape(TargetPrimitive::Quads, colour);
    Vertex(list, At(p, frame.Radial(2), frame.Across(Side::Left, halfWidth), kDepth));
    Vertex(list, At(p, frame.Radial(2), frame.Across(Side::Right, halfWidth), kDepth));
    Vertex(list, At(p, frame.Radial(-2), frame.Across(Side::Right, halfWidth), kDepth));
    Vertex(list, At(p, frame.Radial(-2), frame.Across(Side::Left, halfWidth), kDepth));
}

// The primary bar: three times as wide, on the far edge of the return.
void AddPrimaryBar(TargetDrawList& list, const RadialFrame& frame, WindowPoint p, double halfWidth, Rgb colour)
{
    constexpr double kDepth = 0.976;
    using Side = RadialFrame::Side;
    list.BeginShape(TargetPrimitive::Lines, colour, /*lineWidth=*/2.0f);
    Vertex(list, At(p, frame.Radial(2), frame.Across(Side::Left, 3 * halfWidth), kDepth));
    Vertex(list, At(p, frame.Radial(2), frame.Across(Side::Right, 3 * halfWidth), kDepth));
}

// Older dots are dimmer: each takes 0.6 of the colour before it.
void AddTrailDots(TargetDrawList& list, const TargetPoints& points, Rgb colour)
{
    for (int i = 1; i < points.drawn; ++i) {
        list.BeginShape(TargetPrimitive::Points, colour);
        list.Vertex(points[i].x, points[i].y, 0.974 - 0.001 * i);
        colour = ScaledRgb(colour, 0.6);
    }
}

// The position symbol beside the return, 4 pixels out along the radial.
void AddPositionSymbol(TargetDrawList& list, const PYMTargetRecord& target, TargetSettings& settings,
                       const RadialFrame& frame, WindowPoint p, Rgb colour)
{
    constexpr double kDepth = 0.98;
    PixelOffset out = frame.Radial(4);
    // Raster positions land on the pixel that holds them.
    const int x = static_cast<int>(std::floor(p.x + out.x - 3));
    const int y = static_cast<int>(std::floor(p.y + out.y - 3));
    if (target.transponderMode == 'S') {
        list.Text(colour, kTagFont, x, y, kDepth, "+");
    } else if (settings.IsVFRCode(target.squawk)) {
        list.Text(colour, kTagFont, x, y, kDepth, "V");
    } else if (target.ownerSectorId.empty()) {
        list.Text(colour, kTagFont, x, y - 3, kDepth, "*");
    } else if (!target.ownerPositionId.empty()) {
        const std::string letter = target.ownerPositionId.substr(0, 1);
        list.Text(kShadowColour, kTagFont, x + 1, y - 1, kDepth, letter);
        list.Text(colour, kTagFont, x, y, kDepth, letter);
    }
}

// The two-character status and whether the code makes the target special
// (a limited block of its own form, no code line under a full block).
struct Status {
    const char* text = "";
    bool special = false;
};

Status StatusOf(const PYMTargetRecord& target, bool alertPending)
{
    const bool even = IsEvenPhase(target.blinkPhase);
    if (target.inConflict)
        return {!alertPending || even ? "CA" : "", false};
    const char* text = nullptr;
    switch (target.squawk) {
    case 7777: text = "MI"; break;
    case kEmergencyCode: text = "EM"; break;
    case kRadioFailureCode: text = "RF"; break;
    case kHijackCode: text = "HJ"; break;
    case 1236: text = "SA"; break;
    default: return {};
    }
    return {even ? text : "", true};
}

// The status in red on the top line of the block; the lines after it are in
// the data-block colour, undimmed. Returns the colour of the lines after it.
Rgb AddStatus(TargetDrawList& list, const Status& status, WindowPoint origin, double depth, Rgb tagColour,
              Rgb dataBlock)
{
    if (*status.text == '\0')
        return tagColour;
    TagWriter{list, kStatusColour, depth, origin}.Line(2 * kTagLineSpacing, status.text);
    return dataBlock;
}

bool IsOnTheLeft(int direction)
{
    return direction == 1 || direction == 4 || direction == 7;
}

}  // namespace

TagRect PYMTargetBuilderSTARS::Build(PYMTargetRecord& target, const TargetBuildContext& context,
                                     TargetDrawList& list)
{
    if (IsTargetHidden(target))
        return kEmptyTagRect;
    ApplySeeAll(target);
    TargetSettings& settings = *context.settings;
    const TargetPoints points =
        TargetPointsOf(target, context, std::min(settings.Int("HistoryCount"), kMostTrailDots));
    const TargetColours colours = ColoursOf(target);
    const WindowPoint p0 = points.Current();
    AddSeparationRing(list, target, context, p0);

    const RadialFrame frame(target.visCenterBearing);
    const double halfWidth = 2.5 + 2.5 * ClampVisCenterDistance(target);
    AddReturn(list, frame, p0, halfWidth, colours.targetSymbol);
    AddTrailDots(list, points, colours.historyTrail);
    AddPrimaryBar(list, frame, p0, halfWidth, colours.primaryTarget);
    AddPositionSymbol(list, target, settings, frame, p0, colours.positionSymbol);

    const double depth = TagDepth(target);
    LimitDataBlockForVFRCode(target, settings);
    if (IsTagSuppressed(target))
        return kEmptyTagRect;
    KeepLastCharacters(target.scratchpad, 3);
    if (HandoffOfferBlinksOff(target))
        return kEmptyTagRect;

    const LeaderPlacement leader =
        PlaceLeader(kStarsLeaderTable, target.tagPosition, target.leaderLength, ZeroLeader::AsTable);
    target.leaderLength = static_cast<int16_t>(leader.length);
    // An identing tag pulses: dim on the first half of each second.
    const Rgb tagColour = target.transponderMode == 'Y' && !IsEvenPhase(target.blinkPhase)
                              ? ScaledRgb(colours.dataBlock, 0.33)
                              : colours.dataBlock;
    if (leader.length > 4)
        AddLeader(list, p0, leader, tagColour, depth);

    const Status status = StatusOf(target, context.conflictAlertPending);
    WindowPoint origin{p0.x + leader.textOrigin.x, p0.y + leader.textOrigin.y};
    const bool onTheLeft = IsOnTheLeft(target.tagPosition);

    if (!target.fullDataBlock && !target.inConflict && !status.special) {
        // The one-line limited block moves toward a target it sits left of.
        if (onTheLeft)
            origin.x += 30;
        const TagWriter tag{list, tagColour, depth, origin};
        tag.Line(kTagLineSpacing, target.coasting ? std::string("CST")
                                                  : FormatTagLine(kLineLength, "%03d %s%s", target.altitude / 100,
                                                                  settings.IsVFRCode(target.squawk) ? "V" : "",
                                                                  HeavyMark(target)));
        return {origin.x, origin.y + 19, origin.x + 30, origin.y + 8};
    }

    if (!target.fullDataBlock) {
        // The limited block of an emergency or a conflict: status, code and
        // altitude with speed.
        if (onTheLeft)
            origin.x += 10;
        const TagWriter tag{list, AddStatus(list, status, origin, depth, tagColour, colours.dataBlock), depth,
                            origin};
        tag.Line(kTagLineSpacing, FormatTagLine(kLineLength, "%04d", target.squawk));
        tag.Line(0, target.coasting ? FormatTagLine(kLineLength, "CST %02d", target.groundSpeed / 10)
                                    : FormatTagLine(kLineLength, "%03d %02d", target.altitude / 100,
                                                    target.groundSpeed / 10));
        return TagRectAt({0, 0}, origin, 44, 31);
    }

    const TagWriter tag{list, AddStatus(list, status, origin, depth, tagColour, colours.dataBlock), depth, origin};
    tag.Line(kTagLineSpacing, FormatTagLine(kLineLength, "%s%s %s", target.callsign.c_str(),
                                            VoiceSuffix(target.voiceType),
                                            target.transponderMode == 'Y' ? "ID" : ""));
    if (target.destination.empty())
        target.blinkPhase = 1;
    if (target.coasting)
        target.scratchpad = "CST";

    const char* handoff = target.handoffSectorId.empty() ? "" : target.handoffPositionId.c_str();
    const int speed = target.groundSpeed / 10;
    if (target.blinkPhase <= 4) {
        if (target.coasting)
            tag.Line(0, FormatTagLine(kLineLength, "CST%1s%02d %s%s", handoff, speed, VFRMark(target),
                                      HeavyMark(target)));
        else
            tag.Line(0, FormatTagLine(kLineLength, "%03d%1s%02d %s%s", target.altitude / 100, handoff, speed,
                                      VFRMark(target), HeavyMark(target)));
    } else if (!target.scratchpad.empty()) {
        tag.Line(0, FormatTagLine(kLineLength, "%3s%1s%s", target.scratchpad.c_str(), handoff,
                                  target.typeCode.c_str()));
    } else {
        tag.Line(0, FormatTagLine(kLineLength, "%03d%1s%s", target.altitude / 100, handoff,
                                  target.typeCode.c_str()));
    }

    // A code that is not the assigned one, or is shared, goes one line below.
    bool special = status.special;
    if (!special) {
        if (target.assignedSquawk != 0 && target.assignedSquawk != target.squawk) {
            tag.Line(-kTagLineSpacing, IsEvenPhase(target.blinkPhase)
                                           ? FormatTagLine(kLineLength, "%04d %04d", target.squawk,
                                                           target.assignedSquawk)
                                           : FormatTagLine(kLineLength, "%04d", target.squawk));
            special = true;
        } else if (target.duplicateSquawk) {
            tag.Line(-kTagLineSpacing, "DB");
            special = true;
        }
    }

    AddAnchorReadout(list, target, context, origin, depth);
    TagRect rect{origin.x, origin.y + 31, origin.x + 57, origin.y};
    if (special)
        rect.bottom -= kTagLineSpacing;
    return rect;
}
