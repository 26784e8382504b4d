#include "scope/targets/PYMTargetBuilderTAAATS.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <string_view>

#include "scope/targets/TAAATSTrackLabel.h"
#include "scope/targets/TerminalRadarRules.h"
#include "util/Text.h"

using namespace taaats;

namespace {

// The trail and vector tick mark of the tag font, as a text.
constexpr char kTrailMarkByte = static_cast<char>(220);
constexpr std::string_view kTrailMark(&kTrailMarkByte, 1);

// The label's side of the target, which puts the anchor box on the other side.
enum class Corner { RightBelow = 1, LeftBelow = 2, RightAbove = 3, LeftAbove = 4 };

struct LabelPlacement {
    LeaderPlacement leader;  // from point 0 itself; textOrigin is the label origin
    Corner corner = Corner::RightBelow;
};

// The leader runs from the target to its end; the label's origin lies beside
// the end. A leader of length 0 ends at x = 3.
const LeaderTable kLabelLeaderTable = {{
    {{0, 0}, {0, 0}, -1, -1, {-78, -10}},  // 1 lower left
    {{0, 0}, {0, 0}, 0, -1, {3, -10}},     // 2 below
    {{0, 0}, {0, 0}, 1, -1, {1, -10}},     // 3 lower right
    {{0, 0}, {0, 1}, -1, 0, {-78, -11}},   // 4 left
    {{0, 0}, {0, 1}, 1, 0, {2, -11}},      // 5 as 6
    {{0, 0}, {0, 1}, 1, 0, {2, -11}},      // 6 right
    {{0, 0}, {0, 0}, -1, 1, {-78, -10}},   // 7 upper left
    {{0, 0}, {0, 0}, 0, 1, {3, -10}},      // 8 above
    {{0, 0}, {0, 0}, 1, 1, {2, -10}},      // 9 upper right
}};

constexpr Corner kCorners[9] = {Corner::LeftBelow,  Corner::RightBelow, Corner::RightBelow,
                                Corner::LeftBelow,  Corner::RightBelow, Corner::RightBelow,
                                Corner::LeftAbove,  Corner::RightAbove, Corner::RightAbove};

LabelPlacement PlaceLabel(int direction, int length)
{
    LabelPlacement placed;
    placed.leader = PlaceLeader(kLabelLeaderTable, direction, length, ZeroLeader::EndAtX3);
    if (direction >= 1 && direction <= 9)
        placed.corner = kCorners[direction - 1];
    return placed;
}

Rgb TargetColour(const PYMTargetRecord& target)
{
    if (!target.handoffSectorId.empty() || target.handoffOffered)
        return kOrange;
    if (target.trackedByMe)
        return target.selected ? kGreen : kPaleGreen;
    if (!target.ownerSectorId.empty())
        return target.selected ? kWhite : kDarkBlue;
    return target.selected ? kWhite : kBlack;
}

void AddLineShape(TargetDrawList& list, TargetPrimitive primitive, Rgb colour, WindowPoint at,
                  std::initializer_list<WindowPoint> offsets)
{
    list.BeginShape(primitive, colour);
    for (WindowPoint offset : offsets)
        list.Vertex(at.x + offset.x, at.y + offset.y, kSymbolDepth);
}

// The octagon around a selected target, in three sizes to fit the symbol
// inside: eight segments through nine corners.
enum class Octagon { Large, Small, Glyph };

void AddOctagon(TargetDrawList& list, Octagon size, WindowPoint at, Rgb colour)
{
    static const WindowPoint kLarge[9] = {{-3, -8}, {3, -8}, {8, -3}, {8, 4}, {4, 8},
                                          {-3, 8},  {-8, 3}, {-8, -2}, {-2, -8}};
    static const WindowPoint kSmall[9] = {{-3, -8}, {2, -8}, {7, -3}, {7, 3}, {3, 7},
                                          {-3, 7},  {-8, 2}, {-8, -2}, {-2, -8}};
    static const WindowPoint kGlyph[9] = {{-3, -8}, {2, -8}, {7, -3}, {7, 4}, {3, 8},
                                          {-3, 8},  {-8, 3}, {-8, -2}, {-2, -8}};
    const WindowPoint* corners = size == Octagon::Large ? kLarge : size == Octagon::Small ? kSmall : kGlyph;
    list.BeginShape(TargetPrimitive::Lines, colour);
    for (int i = 0; i < 8; ++i) {
        list.Vertex(at.x + corners[i].x, at.y + corners[i].y, kSymbolDepth);
        list.Vertex(at.x + corners[i + 1].x, at.y + corners[i + 1].y, kSymbolDepth);
    }
}

// The position symbol by the first match, and the octagon that fits it. An
// identing symbol shows in cyan in the second half of each second and not at
// all in the first; the square of a coasting track does not ident.
Octagon AddPositionSymbol(TargetDrawList& list, const PYMTargetRecord& target, const TargetBuildContext& context,
                          WindowPoint at, Rgb colour)
{
    const bool identing = target.transponderMode == 'Y';
    const bool identShown = !identing || context.clockMs % 1000 >= 500;
    const Rgb identColour = identing ? kCyan : colour;
    if (target.squawk == 100) {
        if (identShown)
            AddLineShape(list, TargetPrimitive::LineStrip, identColour, at, {{-4, 5}, {-4, -4}, {4, -4}, {4, 5}});
        return Octagon::Large;
    }
    if (target.squawk == 2000) {
        if (identShown)
            list.Text(identColour, kSingleGlyphFont, at.x - 8, at.y - 7, kSymbolDepth,
                      std::string(1, static_cast<char>(kSingleGlyph)));
        return Octagon::Glyph;
    }
    if (context.settings->IsVFRCode(target.squawk)) {
        if (identShown)
            AddLineShape(list, TargetPrimitive::Lines, identColour, at,
                         {{-5, -5}, {5, -5}, {5, -5}, {-5, 5}, {-5, 4}, {5, 4}, {5, 5}, {-5, -5}});
        return Octagon::Small;
    }
    if (target.coasting) {
        AddLineShape(list, TargetPrimitive::LineStrip, colour, at, {{-4, 4}, {-4, -4}, {4, -4}, {4, 4}});
        AddLineShape(list, TargetPrimitive::Lines, colour, at, {{5, 4}, {-4, 4}});
        return Octagon::Large;
    }
    if (identShown)
        AddRing(list, at, 5.0, identColour, kSymbolDepth);
    return Octagon::Small;
}

// The vector spans "VectorLength" minutes of flight with "TimeBasedVector",
// else as many nautical miles, with a tick at each whole minute or mile.
void AddSpeedVector(TargetDrawList& list, const PYMTargetRecord& target, const TargetBuildContext& context,
                    WindowPoint point0, Rgb colour)
{
    if (target.groundSpeed <= 0)
        return;
    // A tick beyond the view's farthest corner is never seen: a vector longer
    // than that (a "VectorLength" edited into the profile by hand) stops
    // laying out ticks there instead of one per mile or minute for ever.
    const ScopeView& view = context.view;
    const double milesPerTick = context.settings->Bool("TimeBasedVector") ? target.groundSpeed / 60.0 : 1.0;
    const double pixelsPerTick = milesPerTick / context.Zoom();
    int lastTick = target.vectorLength - 1;
    // The farthest corner is at least as far as the target's largest offset
    // from an edge; when that already leaves room for every tick, the
    // corners' exact distances (four square roots per target) could only
    // leave more.
    const int edgeReach = std::max({std::abs(point0.x), std::abs(view.viewportWidth - point0.x),
                                    std::abs(point0.y), std::abs(view.viewportHeight - point0.y)});
    if (!(pixelsPerTick > 0.0 && (edgeReach + 8.0) / pixelsPerTick + 1.0 >= lastTick)) {
        double farthest = 0.0;
        for (int cornerX : {0, view.viewportWidth}) {
            for (int cornerY : {0, view.viewportHeight})
                farthest = std::max(farthest, std::hypot(cornerX - point0.x, cornerY - point0.y));
        }
        const double visibleTicks = pixelsPerTick > 0.0 ? (farthest + 8.0) / pixelsPerTick + 1.0 : 0.0;
        lastTick = static_cast<int>(std::min<double>(target.vectorLength - 1, visibleTicks));
    }
    for (int i = 1; i <= lastTick; ++i) {
        WindowPoint tick = PointAlongTrack(target, context, i);
        list.Text(colour, kTagFont, tick.x - 2, tick.y - 4, kLabelDepth, kTrailMark);
    }
    AddSpeedVector(list, target, context, point0, colour, kVectorDepth);
}

// Distance, bearing and time to the anchor point in a box on the far side of
// the target from the label.
void AddAnchorBox(TargetDrawList& list, const PYMTargetRecord& target, const TargetBuildContext& context,
                  WindowPoint point0, Corner corner)
{
    if (!target.hasAnchor || target.anchor.timeText.empty())
        return;
    static const WindowPoint kOffsets[4] = {{-46, 0}, {8, 0}, {-46, -38}, {8, -38}};
    WindowPoint offset = kOffsets[static_cast<int>(corner) - 1];
    const int x = point0.x + offset.x;
    const int y = point0.y + offset.y;
    Rgb colour = ColorRgb(context.settings->Color("ColorAnchorLines"));
    // The distance without printf, which would follow the user's locale.
    list.Text(colour, kTagFont, x + 2, y + 27, kLabelDepth,
              FormatFixed(target.anchor.distance, 1).substr(0, kTagLineLength));
    list.Text(colour, kTagFont, x + 2, y + 15, kLabelDepth, FormatTagLine(kTagLineLength, "%03d", target.anchor.bearing));
    list.Text(colour, kTagFont, x + 2, y + 3, kLabelDepth,
              FormatTagLine(kTagLineLength, "%s", target.anchor.timeText.c_str()));
    list.BeginShape(TargetPrimitive::LineLoop, colour);
    list.Vertex(x, y, kLabelDepth);
    list.Vertex(x + 37, y, kLabelDepth);
    list.Vertex(x + 38, y + 37, kLabelDepth);
    list.Vertex(x, y + 37, kLabelDepth);
}

}  // namespace

TagRect PYMTargetBuilderTAAATS::Build(PYMTargetRecord& target, const TargetBuildContext& context,
                                      TargetDrawList& list)
{
    if (IsTargetHidden(target))
        return kEmptyTagRect;
    TargetPoints points = TargetPointsOf(target, context);
    const WindowPoint p = points.Current();

    // A standby target: a black plus and nothing it could be clicked by.
    if (target.transponderMode == 'S' && !target.seeAll) {
        AddLineShape(list, TargetPrimitive::Lines, kBlack, p, {{-5, 0}, {6, 0}, {0, 6}, {0, -5}});
        if (target.selected)
            AddOctagon(list, Octagon::Large, p, kBlack);
        return kEmptyTagRect;
    }

    const Rgb colour = TargetColour(target);
    Octagon octagon = AddPositionSymbol(list, target, context, p, colour);
    if (target.selected)
        AddOctagon(list, octagon, p, colour);
    for (int i = 1; i < points.drawn; ++i)
        list.Text(colour, kTagFont, points[i].x - 3, points[i].y - 4, kLabelDepth, kTrailMark);

    // A filtered target keeps its symbol and trail unless it is selected.
    if (target.filtered && !target.selected)
        return kEmptyTagRect;

    LabelPlacement placed = PlaceLabel(target.tagPosition, target.leaderLength);
    target.leaderLength = static_cast<int16_t>(placed.leader.length);
    TrackLabel label =
        AddTrackLabel(list, target, context, p, placed.leader.textOrigin, target.tagPosition, colour);
    if (label.full)
        AddAnchorBox(list, target, context, p, placed.corner);
    if (placed.leader.length != 0)
        list.Segment(colour, kLabelDepth, p.x, p.y, p.x + placed.leader.end.x, p.y + placed.leader.end.y);
    AddSpeedVector(list, target, context, p, colour);
    return label.rect;
}
