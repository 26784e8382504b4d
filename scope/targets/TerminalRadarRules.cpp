/*
 * Holds the shared steps from which a terminal radar display builds a target: rules that adjust or
 * read the record, and helpers that add symbols, tags, leaders and vectors to a draw list. The
 * drawing helpers take the target's pixel and place everything by offsets from it, with y counting
 * upwards. Some rules write to the record they are given, so whatever reads it later sees the
 * changed value. RadialFrame supplies unit directions for layouts turned about a centre.
 */
#include "scope/targets/TerminalRadarRules.h"

#include <algorithm>

#include "util/Geometry.h"

bool IsEmergencyCode(int16_t code)
{
    return code == kEmergencyCode || code == kRadioFailureCode || code == kHijackCode;
}

void ApplySeeAll(PYMTargetRecord& target)
{
    if (target.seeAll)
        target.fullDataBlock = true;
}

void LimitDataBlockForVFRCode(PYMTargetRecord& target, TargetSettings& settings)
{
    // See-all targets are left alone here and ApplySeeAll touches no others, so the two give the
    // same result in either order.
    if (!target.seeAll && settings.IsVFRCode(target.squawk))
        target.fullDataBlock = false;
}

bool IsTagSuppressed(const PYMTargetRecord& target)
{
    return (target.transponderMode == 'S' || target.hideTag) && !target.seeAll;
}

bool HandoffOfferBlinksOff(const PYMTargetRecord& target, int firstPhase)
{
    // Phases are half seconds numbered 1 to 8, so adding 4 repeats the gap two seconds later: a
    // first phase of 2 blanks phases 2 and 6.
    return target.handoffOffered && (target.blinkPhase == firstPhase || target.blinkPhase == firstPhase + 4);
}

void KeepLastCharacters(std::string& text, size_t maxLength)
{
    // The end of the text is kept: "ABCDEF" held to 4 becomes "CDEF". Without the size test the
    // unsigned subtraction would wrap for short text.
    if (text.size() > maxLength)
        text.erase(0, text.size() - maxLength);
}

void AddTerminalSymbol(TargetDrawList& list, BasicSymbol symbol, const PYMTargetRecord& target, WindowPoint at,
                       Rgb colour, double depth)
{
    if (symbol != BasicSymbol::Standby) {
        AddBasicSymbol(list, symbol, target, at, colour, depth, /*untrackedDy=*/-3);
        return;
    }
    const int x = at.x;
    const int y = at.y;
    // Each two vertices make one segment: three bars 3, 5 and 3 pixels long, then an upright
    // through them. The right ends lie one further out than the left, which centres the bars on
    // pixel column x.
    list.BeginShape(TargetPrimitive::Lines, colour);
    list.Vertex(x - 1, y + 1, depth);
    list.Vertex(x + 2, y + 1, depth);
    list.Vertex(x - 2, y, depth);
    list.Vertex(x + 3, y, depth);
    list.Vertex(x - 1, y - 1, depth);
    list.Vertex(x + 2, y - 1, depth);
    list.Vertex(x, y + 3, depth);
    list.Vertex(x, y - 2, depth);
}

std::string CallsignLine(const PYMTargetRecord& target, size_t maxLength)
{
    return FormatTagLine(maxLength, "%s%s", target.callsign.c_str(), VoiceSuffix(target.voiceType));
}

AltitudeTrend TrendOf(const PYMTargetRecord& target)
{
    // Widening to 64 bits keeps the 30 from overflowing at the ends of the int range. A change of
    // exactly 30 is still level: from 5000, 5030 is level and 5031 climbs.
    if (int64_t(target.altitude) > int64_t(target.previousAltitude) + 30)
        return AltitudeTrend::Climbing;
    if (int64_t(target.altitude) < int64_t(target.previousAltitude) - 30)
        return AltitudeTrend::Descending;
    return AltitudeTrend::Level;
}

void TagWriter::Line(int dx, int dy, std::string_view text) const
{
    list.Text(colour, kTagFont, origin.x + dx, origin.y + dy, depth, text);
}

void TagWriter::Line(int dx, int dy, std::string&& text) const
{
    // A named rvalue reference is itself an lvalue, so without std::move the string would not be
    // passed on as a temporary.
    list.Text(colour, kTagFont, origin.x + dx, origin.y + dy, depth, std::move(text));
}

void AddLeader(TargetDrawList& list, WindowPoint point0, const LeaderPlacement& leader, Rgb colour, double depth)
{
    list.Segment(colour, depth, point0.x + leader.start.x, point0.y + leader.start.y, point0.x + leader.end.x,
                 point0.y + leader.end.y);
}

// The rows follow the keypad from 1 to 9, so direction d stands at index d - 1; reordering them
// would break that match.
const LeaderTable kFullBlockLeaderTable = {{
    {{-10, -10}, {-10, -10}, -1, -1, {-60, -40}},  // 1 lower left
    {{0, -10}, {0, -10}, 0, -1, {-25, -40}},       // 2 below
    {{10, -10}, {10, -10}, 1, -1, {7, -40}},       // 3 lower right
    {{-10, 1}, {-10, 1}, -1, 0, {-65, -15}},       // 4 left
    {{10, 1}, {10, 1}, 1, 0, {8, -15}},            // 5 as 6
    {{10, 1}, {10, 1}, 1, 0, {8, -15}},            // 6 right
    {{-10, 10}, {-10, 10}, -1, 1, {-60, 7}},       // 7 upper left
    {{0, 13}, {0, 13}, 0, 1, {-25, 10}},           // 8 above
    {{13, 13}, {13, 13}, 1, 1, {7, 7}},            // 9 upper right
}};

void AddBesideTargetBlock(TargetDrawList& list, const PYMTargetRecord& target, TargetSettings& settings,
                          WindowPoint point0, Rgb colour, double depth)
{
    TagWriter writer{list, colour, depth, point0};
    // A VFR code only leaves its own line out; the altitude keeps its place below instead of
    // moving up.
    if (!settings.IsVFRCode(target.squawk))
        writer.Line(7, 4, FormatTagLine(kTagLineLength, "%04d", target.squawk));
    writer.Line(7, -9, FormatTagLine(kTagLineLength, "%03d", HundredsRoundedUp(target.altitude)));
}

WindowPoint PointAlongTrack(const PYMTargetRecord& target, const TargetBuildContext& context, double amount)
{
    double miles = amount;
    // The amount is in miles, or in minutes when vectors are time based: 240 knots for 2 minutes
    // gives 8 miles.
    if (context.settings->Bool("TimeBasedVector"))
        miles = target.groundSpeed * amount / 60.0;
    // Sixty nautical miles make one degree of latitude, so 8 miles become about 0.133 degrees. The
    // eastward part is then divided by the longitude scale, which must not be zero, to give
    // degrees of longitude.
    auto [dx, dy] = OffsetByBearing(miles / 60.0, target.track);
    return context.ToPixel(target.x + dx / context.longitudeScale, target.y + dy);
}

void AddSpeedVector(TargetDrawList& list, const PYMTargetRecord& target, const TargetBuildContext& context,
                    WindowPoint point0, Rgb colour, double depth)
{
    WindowPoint end = PointAlongTrack(target, context, target.vectorLength);
    list.Segment(colour, depth, point0.x, point0.y, end.x, end.y);
}

namespace {

PixelOffset UnitTowards(double bearing)
{
    auto [x, y] = OffsetByBearing(1.0, bearing);
    return {x, y};
}

}  // namespace

// The side bearings can leave the circle before they are normalized: a bearing of 30 gives -60 for
// the left and 120 for the right.
RadialFrame::RadialFrame(double bearingToCentre)
    : bearingToCentre(bearingToCentre),
      left(UnitTowards(NormalizeHeading(bearingToCentre - 90.0))),
      right(UnitTowards(NormalizeHeading(bearingToCentre + 90.0)))
{
}

const PixelOffset& RadialFrame::RadialUnit() const
{
    // Worked out at the first call and kept, so frames that never ask for it don't pay for it. The
    // reference returned points into this frame and must not outlive it.
    if (!radial)
        radial = UnitTowards(ReciprocalHeading(bearingToCentre));
    return *radial;
}

PixelOffset RadialFrame::Across(Side side, double width) const
{
    const PixelOffset& unit = side == Side::Left ? left : right;
    return {unit.x * width, unit.y * width};
}

double ClampVisCenterDistance(PYMTargetRecord& target)
{
    // The clamped value is stored in the record as well as returned. The distance is part of
    // TargetRecordKey, so a key taken before a change here no longer matches the record.
    target.visCenterDistance = std::clamp(target.visCenterDistance, 0.1, 1.0);
    return target.visCenterDistance;
}
