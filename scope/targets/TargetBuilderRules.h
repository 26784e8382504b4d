#pragma once
// The rules that the radar modes' builders share, as plain functions on the
// record, the context and the draw list: the tag font and text bound, the
// colours, hidden targets, the point list of position and trail, depths, the
// leader geometry by tag direction, the tag rectangle, the voice suffix, the
// separation ring, the time-share phase and the anchor readout. Each mode's
// file says which of them it follows; none of them calls GL.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "scope/targets/PYMTargetBuilder.h"

// ---- Fonts and text ----

// Tag text uses the display's font 2 (the 11-pixel "PYM Terminal" face); the
// anchor readout font 1 ("Terminal" 10).
inline constexpr int kTagFont = 2;
inline constexpr int kAnchorFont = 1;
// Lines of a data block are 12 pixels apart.
inline constexpr int kTagLineSpacing = 12;
// The longest tag line most modes draw; longer results are cut.
inline constexpr size_t kTagLineLength = 51;

// printf into a line of at most maxLength characters (the rest is cut).
std::string FormatTagLine(size_t maxLength, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The voice capability after the callsign: "/t" text only (1), "/r" receive
// only (2), nothing for voice (3), "/?" for any other value.
const char* VoiceSuffix(int32_t voiceType);

// ---- Colours ----

// The record's colours as bytes.
struct TargetColours {
    Rgb dataBlock;       // leader and every tag text
    Rgb targetSymbol;    // the current position's symbol
    Rgb historyTrail;    // the trail
    Rgb primaryTarget;
    Rgb positionSymbol;
    Rgb vectorLine;
};
TargetColours ColoursOf(const PYMTargetRecord& target);

// ---- Hidden targets and tags ----

// The target is filtered out and see-all is off: nothing at all is drawn and
// the result is kEmptyTagRect.
bool IsTargetHidden(const PYMTargetRecord& target);
// The tag is filtered out and see-all is off.
bool IsTagHidden(const PYMTargetRecord& target);

// ---- Target points: the current position and the trail ----

inline constexpr double kCurrentSymbolDepth = 0.98;
inline constexpr double kTrailDepth = 0.975;

// The record's position followed by every history point whose x and y are
// both non-zero, in history order (newest first): `count` of them, of which
// `drawn` are drawn (the current position and at most "HistoryCount" history
// points, none when the setting is negative). The drawn ones and the current
// position are held in pixels; the others are only counted.
struct TargetPoints {
    static constexpr int kCapacity = 11;
    std::array<WindowPoint, kCapacity> points{};
    int count = 0;
    int drawn = 0;

    const WindowPoint& operator[](int index) const { return points[static_cast<size_t>(index)]; }
    // The target's own pixel (point 0).
    const WindowPoint& Current() const { return points[0]; }
};
// historyLimit is the number of history points the mode allows at most
// ("HistoryCount", or less where a mode says so).
TargetPoints TargetPointsOf(const PYMTargetRecord& target, const TargetBuildContext& context, int historyLimit);
// The same with the profile's "HistoryCount".
TargetPoints TargetPointsOf(const PYMTargetRecord& target, const TargetBuildContext& context);

// Calls draw(point, colour, depth) for each drawn point: point 0 in the
// current colour at depth 0.98, the trail in the trail colour at 0.975.
template <typename Draw>
void ForEachDrawnPoint(const TargetPoints& points, Rgb current, Rgb trail, Draw&& draw)
{
    for (int i = 0; i < points.drawn; ++i)
        draw(points[i], i == 0 ? current : trail, i == 0 ? kCurrentSymbolDepth : kTrailDepth);
}

// ---- Tag depth ----

// 0.998 for my own tracks, else 0.995 with a full data block, else 0.99.
double TagDepth(const PYMTargetRecord& target);

// ---- Leader and text origin ----

// One direction's geometry, offsets in pixels from point 0: the leader from
// start to endBase + (signX, signY) × L, and the text origin (the lower left
// of the data block's bottom line) at the leader's end plus textFromEnd.
struct LeaderRow {
    WindowPoint start;
    WindowPoint endBase;
    int signX = 0;
    int signY = 0;
    WindowPoint textFromEnd;
};
// Rows for the directions 1 to 9 (index direction - 1); row 5 repeats row 6.
using LeaderTable = std::array<LeaderRow, 9>;

// Whether a leader of length 0 (after shortening) ends at x = 3, its text
// following from there, in the directions 1, 3, 4, 5, 6, 7 and 9.
enum class ZeroLeader { AsTable, EndAtX3 };

struct LeaderPlacement {
    WindowPoint start;       // offsets from point 0
    WindowPoint end;
    WindowPoint textOrigin;
    int length = 0;          // after shortening: write it back into the record
};

// The diagonal directions 1, 3, 7 and 9.
bool IsDiagonal(int direction);
// A diagonal leader is shortened to the integer part of 0.75 × length.
int ShortenedLeaderLength(int direction, int length);
// The geometry of a direction and leader length; a direction outside 1 to 9
// gives (0, 0) for start, end and text origin.
LeaderPlacement PlaceLeader(const LeaderTable& table, int direction, int length, ZeroLeader zero);

// The leader table of the terminal modes (ARTS and those that follow it).
extern const LeaderTable kTerminalLeaderTable;

// ---- Tag rectangle ----

// left = point 0 x + text origin x, bottom = point 0 y + text origin y, 48
// pixels wide and 33 high, whatever the text.
inline constexpr int kTagRectWidth = 48;
inline constexpr int kTagRectHeight = 33;
TagRect TagRectAt(WindowPoint point0, WindowPoint textOrigin, int width = kTagRectWidth,
                  int height = kTagRectHeight);

// ---- Separation ring ----

inline constexpr Rgb kBrightRingColour{255, 0, 0};
inline constexpr Rgb kDimRingColour{120, 0, 0};
inline constexpr double kSeparationRingDepth = 0.97;

// The shared ring rule: (the manager's switch, my track and at least 40
// knots) or (in conflict, my track and "ShowSepRingsOnCA").
bool WantsSeparationRing(const PYMTargetRecord& target, const TargetBuildContext& context);
// "CALateralMin" nautical miles in pixels at the scope's zoom.
double SeparationRingRadius(const TargetBuildContext& context);
// A closed loop of 30 vertices at angles i × 2π / 30 around the centre.
void AddRing(TargetDrawList& list, WindowPoint centre, double radius, Rgb colour, double depth);
// The whole shared rule: when wanted, a ring around point 0 at depth 0.97,
// bright red, or in conflict dim red while the clock's milliseconds modulo
// 1000 are below 500.
void AddSeparationRing(TargetDrawList& list, const PYMTargetRecord& target, const TargetBuildContext& context,
                       WindowPoint centre);

// ---- Time-share phase ----

// Phases 2, 4, 6 and 8 are the second half of each second.
inline bool IsEvenPhase(int phase) { return phase % 2 == 0; }

// ---- Anchor readout ----

// When the record has an anchor with a time text: in font 1 and the colour
// "ColorAnchorLines", at the text origin's x and 11, 21, 31 and 41 pixels
// below it, "H: %03d" of the heading, "D: %.1f" of the distance, "T: %s" of
// the time and, when there is one, the point's name. textOrigin is absolute
// (point 0 plus the offset).
void AddAnchorReadout(TargetDrawList& list, const PYMTargetRecord& target, const TargetBuildContext& context,
                      WindowPoint textOrigin, double depth);

// ---- The basic symbols (Simple, Tower, Ground) ----

enum class BasicSymbol { Standby, VFR, PositionLetter, Untracked };
// Standby (transponder 'S'), else a VFR code, else tracked (an owner's
// sector ID), else untracked.
BasicSymbol ChooseBasicSymbol(const PYMTargetRecord& target, TargetSettings& settings);
// The symbol at a pixel: the standby bar and stem, the VFR square, the first
// letter of the owner's position ID at (x-3, y-3) (nothing when it is empty),
// or "*" at (x-3, y+untrackedDy).
void AddBasicSymbol(TargetDrawList& list, BasicSymbol symbol, const PYMTargetRecord& target, WindowPoint at,
                    Rgb colour, double depth, int untrackedDy);
