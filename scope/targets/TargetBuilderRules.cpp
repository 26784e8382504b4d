/*
 * Turns a target record and the frame's context into the colours, points, leader geometry and text
 * of a target, and appends rings, anchor lines and basic symbols to a draw list. The functions
 * keep nothing between calls except constant tables and a unit circle built once. PlaceLeader
 * works in offsets from the target's own pixel; TagRectAt adds that pixel, while AddAnchorReadout
 * expects it already added. Text with a format goes through FormatTagLine, which writes the common
 * conversions itself and leaves the others to vsnprintf.
 */
#include "scope/targets/TargetBuilderRules.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "util/Text.h"

namespace {

// The longest line FormatTagLine writes, as printf into its buffer of 256.
constexpr size_t kFormatLimit = 255;

// A bounded line under construction: what does not fit is dropped.
struct LineWriter {
    // Borrowed, with room for at least kFormatLimit bytes. No terminating zero is written.
    char* out;
    // Counts the bytes asked for, dropped ones included, as vsnprintf's result does. It can
    // therefore pass kFormatLimit and must be clamped before it is used as the size of the text.
    size_t length = 0;

    void Append(const char* text, size_t count)
    {
        // A loop: the pieces are a few bytes, too short for memcpy to pay.
        const size_t kept = length < kFormatLimit ? std::min(count, kFormatLimit - length) : 0;
        for (size_t i = 0; i < kept; ++i)
            out[length + i] = text[i];
        length += count;
    }
    void Put(char c) { Append(&c, 1); }
    void Pad(char c, int count)
    {
        // A negative count would become a huge size in the casts below.
        if (count <= 0)
            return;
        if (length < kFormatLimit)
            std::memset(out + length, c, std::min(static_cast<size_t>(count), kFormatLimit - length));
        length += static_cast<size_t>(count);
    }
};

// printf's %d, %s and %% with the flags '-' and '0' and a width, which are
// all the conversions tag lines use, written directly: vsnprintf's machinery
// costs more than the rest of a data block's layout. False, with nothing
// consumed that matters, for anything else (precision, length modifiers,
// other conversions, other flags, a null string), which the caller then
// leaves to vsnprintf.
bool FormatSimply(LineWriter& line, const char* format, va_list args)
{
    // Each pass leaves f on the last character it has used, and the loop's own step moves to the
    // next.
    for (const char* f = format; *f != '\0'; ++f) {
        if (*f != '%') {
            const char* percent = std::strchr(f, '%');
            const size_t literal = percent != nullptr ? static_cast<size_t>(percent - f) : std::strlen(f);
            line.Append(f, literal);
            // One short of the run's end because of the loop's step. In "FL%03d" the run is 2
            // long, f stops on 'L', and the next pass starts at '%'.
            f += literal - 1;
            continue;
        }
        ++f;
        if (*f == '%') {
            line.Put('%');
            continue;
        }
        bool left = false;
        bool zeros = false;
        // Flags may come in any order or repeat. Every leading '0' is taken here as a flag, so a
        // width starts with 1 to 9.
        for (;; ++f) {
            if (*f == '-')
                left = true;
            else if (*f == '0')
                zeros = true;
            else
                break;
        }
        int width = 0;
        for (; *f >= '0' && *f <= '9'; ++f) {
            // Tested before the multiplication, so width stays at 10009 or less and cannot
            // overflow; longer digit runs go to vsnprintf.
            if (width > 1000)
                return false;
            width = width * 10 + (*f - '0');
        }
        if (*f == 'd') {
            const int value = va_arg(args, int);
            // Written from the end; unsigned, so that the lowest int has a
            // magnitude.
            char digits[12];
            char* first = std::end(digits);
            unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
            do {
                *--first = static_cast<char>('0' + magnitude % 10);
                magnitude /= 10;
            } while (magnitude != 0);
            const int count = static_cast<int>(std::end(digits) - first);
            const int size = count + (value < 0 ? 1 : 0);
            const int padding = std::max(0, width - size);
            // The order of the next steps is printf's: spaces stand before the sign, zeros after
            // it. For -7 one digit and the sign make size 2, so "%4d" pads with two spaces to "
            // -7" and "%04d" with two zeros to "-007". With '-' the padding comes last and is
            // always spaces, whatever the '0' flag says.
            if (!left && !zeros)
                line.Pad(' ', padding);
            if (value < 0)
                line.Put('-');
            if (!left && zeros)
                line.Pad('0', padding);
            line.Append(first, static_cast<size_t>(count));
            if (left)
                line.Pad(' ', padding);
        } else if (*f == 's' && !zeros) {
            const char* text = va_arg(args, const char*);
            if (text == nullptr)
                return false;
            const int size = static_cast<int>(std::strlen(text));
            const int padding = std::max(0, width - size);
            if (!left)
                line.Pad(' ', padding);
            line.Append(text, static_cast<size_t>(size));
            if (left)
                line.Pad(' ', padding);
        } else {
            // Also reached by "%05s" and by a lone '%' at the end of the format. In that last case
            // f stands on the terminator, and returning here keeps the loop from stepping past it.
            return false;
        }
    }
    return true;
}

}  // namespace

// The format is tried with FormatSimply first. Its output and vsnprintf's share one buffer and one
// meaning of length, so the cut at the end serves both.
std::string FormatTagLine(size_t maxLength, const char* format, ...)
{
    char buffer[kFormatLimit + 1];
    LineWriter line{buffer};
    va_list args;
    va_start(args, format);
    bool simple = FormatSimply(line, format, args);
    va_end(args);
    size_t written = line.length;
    if (!simple) {
        // The arguments once more from the start.
        va_start(args, format);
        // Starts at the buffer's first byte again and overwrites what the abandoned attempt left.
        // The result is the full length even when the text was cut; a negative one is an error and
        // gives an empty line.
        int result = std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
        written = result < 0 ? 0 : static_cast<size_t>(result);
    }
    // The length may count bytes that never reached the buffer. A line of 300 bytes gives 51 with
    // maxLength 51 and 255 with maxLength 400. The cut counts bytes, so it can split a multi-byte
    // character.
    size_t length = std::min({written, kFormatLimit, maxLength});
    return std::string(buffer, length);
}

const char* VoiceSuffix(int32_t voiceType)
{
    switch (voiceType) {
    case 1: return "/t";
    case 2: return "/r";
    case 3: return "";
    default: return "/?";
    }
}

TargetColours ColoursOf(const PYMTargetRecord& target)
{
    // Filled by position: the order must follow the fields of TargetColours. All of them are Rgb,
    // so a swapped pair would still compile.
    return {ColorRgb(target.dataBlockColor),   ColorRgb(target.targetSymbolColor),
            ColorRgb(target.historyTrailColor), ColorRgb(target.primaryTargetColor),
            ColorRgb(target.positionSymbolColor), ColorRgb(target.vectorLineColor)};
}

bool IsTargetHidden(const PYMTargetRecord& target)
{
    return target.hideTarget && !target.seeAll;
}

bool IsTagHidden(const PYMTargetRecord& target)
{
    return target.hideTag && !target.seeAll;
}

TargetPoints TargetPointsOf(const PYMTargetRecord& target, const TargetBuildContext& context, int historyLimit)
{
    TargetPoints points;
    points.count = 1;
    // This pass only counts. It stops at kCapacity, which leaves room for the current position and
    // ten history points.
    for (const GeoPoint& point : target.history) {
        if (points.count == TargetPoints::kCapacity)
            break;
        // An empty history slot has no position.
        if (point.x == 0.0 || point.y == 0.0)
            continue;
        ++points.count;
    }
    // The 1 added is the current position. With six usable history points count is 7: a limit of 3
    // draws 4 points, a limit of 10 draws 7, a limit of 0 draws only the current position, and a
    // negative limit draws none.
    points.drawn = historyLimit < 0 ? 0 : std::min(points.count, historyLimit + 1);
    // Only the points drawn are turned into pixels (the conversion is the
    // costly part); the current position always is, builders place the tag by it.
    points.points[0] = context.ToPixel(target.x, target.y);
    // The second pass must skip the same slots as the first, or count and the converted points
    // would disagree. As drawn never exceeds count, the index stays inside the array; with drawn
    // at 0 the loop ends at once and only point 0 holds a pixel.
    int converted = 1;
    for (const GeoPoint& point : target.history) {
        if (converted >= points.drawn)
            break;
        if (point.x == 0.0 || point.y == 0.0)
            continue;
        points.points[static_cast<size_t>(converted++)] = context.ToPixel(point.x, point.y);
    }
    return points;
}

TargetPoints TargetPointsOf(const PYMTargetRecord& target, const TargetBuildContext& context)
{
    // Needs context.settings, which the overload with an explicit limit does not touch.
    return TargetPointsOf(target, context, context.settings->Int("HistoryCount"));
}

double TagDepth(const PYMTargetRecord& target)
{
    if (target.trackedByMe)
        return 0.998;
    return target.fullDataBlock ? 0.995 : 0.99;
}

// Directions lie as on a numeric keypad, with 7, 8 and 9 on top, so the corners are the diagonals.
bool IsDiagonal(int direction)
{
    return direction == 1 || direction == 3 || direction == 7 || direction == 9;
}

int ShortenedLeaderLength(int direction, int length)
{
    // The cast drops the fraction: a diagonal length of 25 gives 18.75 and so 18, and a length of
    // 1 gives 0.
    return IsDiagonal(direction) ? static_cast<int>(0.75 * length) : length;
}

// Adds the shortened length to the row's base along its signs, then hangs the text on the leader's
// end. With kTerminalLeaderTable, direction 9 and length 20, the length becomes 15, the start is
// (13, 13), the end (28, 28) and the text origin (31, 27).
LeaderPlacement PlaceLeader(const LeaderTable& table, int direction, int length, ZeroLeader zero)
{
    LeaderPlacement placement;
    placement.length = ShortenedLeaderLength(direction, length);
    // Guards the table index below. The length is already set, so the caller gets it back
    // unchanged even when there is no geometry.
    if (direction < 1 || direction > 9)
        return placement;
    const LeaderRow& row = table[static_cast<size_t>(direction - 1)];
    int scaled = placement.length;
    placement.start = row.start;
    placement.end = {row.endBase.x + row.signX * scaled, row.endBase.y + row.signY * scaled};
    // Has to come before the text origin, which is taken from the end. Only x changes, and it
    // becomes 3 for the left-hand directions too; 2 and 8 keep the table's x. A diagonal of length
    // 1 counts as zero here, since shortening has already made it 0.
    if (zero == ZeroLeader::EndAtX3 && scaled == 0 && direction != 2 && direction != 8)
        placement.end.x = 3;
    placement.textOrigin = {placement.end.x + row.textFromEnd.x, placement.end.y + row.textFromEnd.y};
    return placement;
}

// Positive y points up. Rows are found by position, so their order must not change. In direction 4
// a length of 20 runs from (-10, 1) to (-30, 1) and puts the text at (-95, -6).
const LeaderTable kTerminalLeaderTable = {{
    {{-10, -10}, {-10, -10}, -1, -1, {-60, -25}},  // 1 lower left
    {{0, -10}, {0, -10}, 0, -1, {-25, -25}},       // 2 below
    {{10, -10}, {10, -10}, 1, -1, {7, -25}},       // 3 lower right
    {{-10, 1}, {-10, 1}, -1, 0, {-65, -7}},        // 4 left
    {{10, 1}, {10, 1}, 1, 0, {8, -7}},             // 5 as 6
    {{10, 1}, {10, 1}, 1, 0, {8, -7}},             // 6 right
    {{-10, 10}, {-10, 10}, -1, 1, {-60, 2}},       // 7 upper left
    {{0, 13}, {0, 13}, 0, 1, {-25, 5}},            // 8 above
    {{13, 13}, {13, 13}, 1, 1, {3, -1}},           // 9 upper right
}};

// With point 0 at (100, 200), a text origin of (31, 27) and the default size, left is 131, right
// 179, bottom 227 and top 260.
TagRect TagRectAt(WindowPoint point0, WindowPoint textOrigin, int width, int height)
{
    TagRect rect;
    rect.left = point0.x + textOrigin.x;
    rect.right = rect.left + width;
    rect.bottom = point0.y + textOrigin.y;
    rect.top = rect.bottom + height;
    return rect;
}

bool WantsSeparationRing(const PYMTargetRecord& target, const TargetBuildContext& context)
{
    if (!target.trackedByMe)
        return false;
    if (context.separationRings && target.groundSpeed >= 40)
        return true;
    // The speed limit belongs to the manager's switch alone: a track in conflict below 40 knots
    // can still get its ring here.
    return target.inConflict && context.settings->Bool("ShowSepRingsOnCA");
}

double SeparationRingRadius(const TargetBuildContext& context)
{
    // The zoom is a double, so the division keeps fractions: 5 miles at 0.05 miles per pixel give
    // 100 pixels. The zoom must be above zero.
    return context.settings->Int("CALateralMin") / context.Zoom();
}

void AddRing(TargetDrawList& list, WindowPoint centre, double radius, Rgb colour, double depth)
{
    constexpr int kVertices = 30;
    // The unit circle once: rings are drawn for many targets in every frame.
    struct UnitCircle {
        double x[kVertices];
        double y[kVertices];
        UnitCircle()
        {
            for (int i = 0; i < kVertices; ++i) {
                double angle = i * 2.0 * M_PI / kVertices;
                x[i] = std::cos(angle);
                y[i] = std::sin(angle);
            }
        }
    };
    static const UnitCircle circle;
    // A line loop joins its last vertex to the first by itself, so the 30 points, 12 degrees
    // apart, need no repeated end point.
    list.BeginShape(TargetPrimitive::LineLoop, colour);
    for (int i = 0; i < kVertices; ++i)
        list.Vertex(centre.x + circle.x[i] * radius, centre.y + circle.y[i] * radius, depth);
}

void AddSeparationRing(TargetDrawList& list, const PYMTargetRecord& target, const TargetBuildContext& context,
                       WindowPoint centre)
{
    if (!WantsSeparationRing(target, context))
        return;
    Rgb colour = kBrightRingColour;
    // At 12300 ms the remainder is 300 and the ring is dim; at 12700 ms it is bright. A ring that
    // only the manager's switch asks for stays bright.
    if (target.inConflict && context.clockMs % 1000 < 500)
        colour = kDimRingColour;
    AddRing(list, centre, SeparationRingRadius(context), colour, kSeparationRingDepth);
}

void AddAnchorReadout(TargetDrawList& list, const PYMTargetRecord& target, const TargetBuildContext& context,
                      WindowPoint textOrigin, double depth)
{
    if (!target.hasAnchor || target.anchor.timeText.empty())
        return;
    Rgb colour = ColorRgb(context.settings->Color("ColorAnchorLines"));
    int x = textOrigin.x;
    list.Text(colour, kAnchorFont, x, textOrigin.y - 11, depth,
              FormatTagLine(kTagLineLength, "H: %03d", target.anchor.bearing));
    // The distance without printf, which would follow the user's locale.
    std::string distance = "D: " + FormatFixed(target.anchor.distance, 1);
    // Cut by hand to the bound that FormatTagLine applies to the other lines.
    list.Text(colour, kAnchorFont, x, textOrigin.y - 21, depth, distance.substr(0, kTagLineLength));
    list.Text(colour, kAnchorFont, x, textOrigin.y - 31, depth,
              FormatTagLine(kTagLineLength, "T: %s", target.anchor.timeText.c_str()));
    // The name is passed as an argument and never as the format, so a '%' in it is plain text.
    // Being the lowest line, it can be missing without leaving a gap.
    if (!target.anchor.pointName.empty())
        list.Text(colour, kAnchorFont, x, textOrigin.y - 41, depth,
                  FormatTagLine(kTagLineLength, "%s", target.anchor.pointName.c_str()));
}

// The order of the tests is the rule: a standby target that still carries a VFR code shows
// Standby, and a tracked target on a VFR code shows VFR rather than its owner's letter.
BasicSymbol ChooseBasicSymbol(const PYMTargetRecord& target, TargetSettings& settings)
{
    if (target.transponderMode == 'S')
        return BasicSymbol::Standby;
    if (settings.IsVFRCode(target.squawk))
        return BasicSymbol::VFR;
    if (!target.ownerSectorId.empty())
        return BasicSymbol::PositionLetter;
    return BasicSymbol::Untracked;
}

void AddBasicSymbol(TargetDrawList& list, BasicSymbol symbol, const PYMTargetRecord& target, WindowPoint at,
                    Rgb colour, double depth, int untrackedDy)
{
    const int x = at.x;
    const int y = at.y;
    switch (symbol) {
    case BasicSymbol::Standby:
        // Lines takes its vertices in pairs: two bars on neighbouring rows, which read as one
        // thick bar, and an upright stem through them.
        list.BeginShape(TargetPrimitive::Lines, colour);
        list.Vertex(x - 1, y, depth);
        list.Vertex(x + 2, y, depth);
        list.Vertex(x - 1, y - 1, depth);
        list.Vertex(x + 2, y - 1, depth);
        list.Vertex(x, y + 2, depth);
        list.Vertex(x, y - 2, depth);
        break;
    case BasicSymbol::VFR:
        list.BeginShape(TargetPrimitive::LineLoop, colour);
        list.Vertex(x - 2, y + 2, depth);
        list.Vertex(x + 2, y + 3, depth);
        list.Vertex(x + 2, y - 2, depth);
        list.Vertex(x - 2, y - 2, depth);
        break;
    case BasicSymbol::PositionLetter:
        if (!target.ownerPositionId.empty())
            list.Text(colour, kTagFont, x - 3, y - 3, depth, target.ownerPositionId.substr(0, 1));
        break;
    case BasicSymbol::Untracked:
        // Only this symbol uses untrackedDy; the others sit at fixed offsets.
        list.Text(colour, kTagFont, x - 3, y + untrackedDy, depth, "*");
        break;
    }
}
