/*
 * Draws a target as bars across its radial, then a symbol with trail dots and a tag on a leader.
 * Build adds the bars before it tests whether the tag is suppressed, so they remain when the rest
 * is dropped. FlashesOn gives one flag per call that blinks the code, the callsign in a handoff,
 * the ident and the conflict box together. The text is measured as it is written, and its longest
 * line sizes both the click rectangle and the box.
 */
#include "scope/targets/PYMTargetBuilderParkAir.h"

#include <algorithm>

#include "scope/targets/TerminalRadarRules.h"

namespace {

constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kYellow{255, 255, 0};
constexpr Rgb kGreen{0, 192, 0};

constexpr float kReturnWidth = 3.0f;
constexpr double kLatestReturnDepth = 0.97;
constexpr double kOlderReturnDepth = 0.965;
constexpr double kTrailDotDepth = 0.975;
constexpr double kRingDepth = 0.965;
constexpr double kConflictBoxDepth = 0.965;
// Each older return is this much dimmer than the one before.
constexpr double kReturnFade = 0.8;

constexpr size_t kLineLength = 49;
// The box and rectangle count 7 pixels per character of the tag font.
constexpr int kCharacterWidth = 7;

// A bar across the radial through each drawn point, the latest yellow, the
// older ones green, fading.
void AddReturns(TargetDrawList& list, PYMTargetRecord& target, const TargetPoints& points)
{
    const RadialFrame frame(target.visCenterBearing);
    // The bar grows with the clamped distance: a value of 1 gives 13 pixels to each side, and the
    // added 3 keeps a short bar when the value is 0.
    const double halfLength = 10.0 * ClampVisCenterDistance(target) + 3.0;
    const PixelOffset left = frame.Across(RadialFrame::Side::Left, halfLength);
    const PixelOffset right = frame.Across(RadialFrame::Side::Right, halfLength);
    Rgb colour = kYellow;
    double depth = kLatestReturnDepth;
    for (int i = 0; i < points.drawn; ++i) {
        // The second return starts at full green; from the third on the colour is multiplied again
        // on each pass, giving 0.8 and then 0.64 of it.
        if (i == 1) {
            colour = kGreen;
            depth = kOlderReturnDepth;
        } else if (i > 1) {
            colour = ScaledRgb(colour, kReturnFade);
        }
        const WindowPoint& p = points[i];
        list.BeginShape(TargetPrimitive::Lines, colour, kReturnWidth);
        list.Vertex(p.x + left.x, p.y + left.y, depth);
        list.Vertex(p.x + right.x, p.y + right.y, depth);
    }
}

// The symbol at the target by jurisdiction, white dots along the trail.
void AddSymbols(TargetDrawList& list, const PYMTargetRecord& target, const TargetPoints& points, double depth)
{
    const WindowPoint p = points.Current();
    // Left, below, right, above: the corners run round the edge in order, so the same four
    // vertices serve as an outline and as a filled quad.
    const WindowPoint diamond[4] = {{p.x - 4, p.y}, {p.x, p.y - 4}, {p.x + 4, p.y}, {p.x, p.y + 4}};
    if (target.coasting) {
        list.Text(kWhite, kTagFont, p.x - 3, p.y - 2, depth, "#");
    } else if (target.trackedByMe || !target.ownerSectorId.empty()) {
        // Mine hollow, another controller's filled.
        list.BeginShape(target.trackedByMe ? TargetPrimitive::LineLoop : TargetPrimitive::Quads, kWhite);
        for (const WindowPoint& corner : diamond)
            list.Vertex(corner.x, corner.y, depth);
    } else {
        list.BeginShape(TargetPrimitive::Lines, kWhite);
        list.Vertex(p.x - 4, p.y, depth);
        list.Vertex(p.x + 5, p.y, depth);
        list.Vertex(p.x, p.y - 4, depth);
        list.Vertex(p.x, p.y + 5, depth);
    }
    // Starts at 1 because point 0 is the current position, which already has its symbol.
    for (int i = 1; i < points.drawn; ++i) {
        list.BeginShape(TargetPrimitive::Points, kWhite);
        list.Vertex(points[i].x + 1, points[i].y, kTrailDotDepth);
    }
}

// On even phases whatever needs attention shows: a conflict, a handoff
// either way, an emergency code, an ident.
bool FlashesOn(const PYMTargetRecord& target)
{
    if (!IsEvenPhase(target.blinkPhase))
        return false;
    // With none of these conditions the result is false on even phases too, so callers must not
    // treat it as a plain blink clock.
    return target.inConflict || !target.handoffSectorId.empty() || target.handoffOffered ||
           IsEmergencyCode(target.squawk) || target.transponderMode == 'Y';
}

const char* TrendMark(const PYMTargetRecord& target)
{
    switch (TrendOf(target)) {
    case AltitudeTrend::Climbing: return "{";
    case AltitudeTrend::Descending: return "}";
    case AltitudeTrend::Level: break;
    }
    // Level flight gets a dash just in the full block. The flag is read here, so it must have its
    // final value before the altitude line is made.
    return target.fullDataBlock ? "-" : "";
}

}  // namespace

TagRect PYMTargetBuilderParkAir::Build(PYMTargetRecord& target, const TargetBuildContext& context,
                                       TargetDrawList& list)
{
    if (IsTargetHidden(target))
        return kEmptyTagRect;
    TargetPoints points = TargetPointsOf(target, context);
    AddReturns(list, target, points);

    // Read before ApplySeeAll runs, so the depth follows the record as the manager filled it.
    const double depth = TagDepth(target);
    // A standby target shows only its returns.
    if (IsTagSuppressed(target))
        return kEmptyTagRect;
    AddSymbols(list, target, points, depth);
    const WindowPoint p = points.Current();
    if (context.separationRings && target.trackedByMe && target.groundSpeed >= 40)
        AddRing(list, p, SeparationRingRadius(context), kRed, kRingDepth);

    const bool flash = FlashesOn(target);
    ApplySeeAll(target);
    // A limited block is moved to the right of the target but keeps the leader length from the
    // record.
    if (!target.fullDataBlock)
        target.tagPosition = 6;
    LeaderPlacement leader =
        PlaceLeader(kTerminalLeaderTable, target.tagPosition, target.leaderLength, ZeroLeader::EndAtX3);
    target.leaderLength = static_cast<int16_t>(leader.length);
    KeepLastCharacters(target.scratchpad, 2);

    // The radio failure code is not among the red ones, so such a tag stays white.
    const bool redTag = target.squawk == kEmergencyCode || target.squawk == kHijackCode;
    const Rgb colour = redTag ? kRed : kWhite;
    if (leader.length != 0)
        AddLeader(list, p, leader, colour, depth);

    const int figure = HundredsRoundedUp(target.altitude);
    // "A" below the transition level and "F" from it upwards: with a setting of 18000, an altitude
    // of 17900 gets "A" and 18000 gets "F".
    const char* prefix = target.altitude < context.settings->Int("TransLevel") ? "A" : "F";
    const char* ident = target.transponderMode == 'Y' && flash ? " ID" : "";
    const TagWriter writer{list, colour, depth, {p.x + leader.textOrigin.x, p.y + leader.textOrigin.y}};

    TagRect rect = kEmptyTagRect;
    int lines = 2;
    size_t longest = 0;
    if (target.fullDataBlock) {
        // The code takes a third line on top, and just while the flash is on, so the height of the
        // rectangle and box changes with it.
        if (IsEmergencyCode(target.squawk) && flash) {
            writer.Line(2 * kTagLineSpacing, FormatTagLine(kLineLength, "%04d", target.squawk));
            lines = 3;
        }
        std::string callsign = CallsignLine(target, kLineLength);
        const bool handoff = !target.handoffSectorId.empty() || target.handoffOffered;
        // During a handoff the callsign blinks. Its text is built either way and still counts
        // towards the width below, so the blink does not narrow the rectangle.
        if (!handoff || flash)
            writer.Line(kTagLineSpacing, callsign);
        std::string bottom = FormatTagLine(kLineLength, "%s%03d %s %s%s", prefix, figure, TrendMark(target),
                                           target.scratchpad.c_str(), ident);
        writer.Line(0, bottom);
        AddAnchorReadout(list, target, context, writer.origin, depth);
        longest = std::max(callsign.size(), bottom.size());
        // Seven pixels per character and eight per line: a longest line of 12 characters in two
        // lines gives 84 by 16.
        rect = TagRectAt(p, leader.textOrigin, kCharacterWidth * static_cast<int>(longest), 8 * lines);
    } else {
        // A limited data block cannot be clicked.
        std::string code = FormatTagLine(kLineLength, "%04d%s", target.squawk, ident);
        // An emergency code blinks, while other codes stay on; the altitude line below is written
        // on both halves of the blink.
        if (!IsEmergencyCode(target.squawk) || flash)
            writer.Line(kTagLineSpacing, code);
        std::string altitude = FormatTagLine(kLineLength, "%s%03d %s", prefix, figure, TrendMark(target));
        writer.Line(0, altitude);
        longest = std::max(code.size(), altitude.size());
    }

    // Drawn round limited blocks as well, where the line count stays 2 and the returned rectangle
    // stays empty.
    if (target.inConflict && flash) {
        const int n = static_cast<int>(longest);
        // The box rises from the bottom line's origin over the lines counted above, plus a margin
        // of 3. With 10 characters its upper right corner lies 72 pixels right of the origin.
        const int top = writer.origin.y + kTagLineSpacing * lines + 3;
        const int left = writer.origin.x - 3;
        const int bottom = writer.origin.y;
        list.BeginShape(TargetPrimitive::LineLoop, kRed);
        list.Vertex(writer.origin.x + kCharacterWidth * n + 2, top, kConflictBoxDepth);
        list.Vertex(left, top, kConflictBoxDepth);
        list.Vertex(left, bottom, kConflictBoxDepth);
        list.Vertex(writer.origin.x + kCharacterWidth * n + 1, bottom, kConflictBoxDepth);
    }
    return rect;
}
