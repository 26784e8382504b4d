#pragma once
// The rules that the terminal-radar modes (ARTS, STARS, PYM, DSR, Park Air,
// and TAAATS in part) share on top of the rules of every mode
// (TargetBuilderRules.h): see-all, when a tag is suppressed, the terminal
// symbols, the lines of a data block, the climb trend, the speed vector along
// the track, the radial frame of a return seen from the nearest visibility
// centre, and the leader table of the full data blocks beside the target.
// Plain layout on the record, the context and the draw list; no GL.

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "scope/targets/TargetBuilderRules.h"

// ---- Codes ----

// Reported codes read as four decimal digits.
inline constexpr int16_t kEmergencyCode = 7700;
inline constexpr int16_t kRadioFailureCode = 7600;
inline constexpr int16_t kHijackCode = 7500;

bool IsEmergencyCode(int16_t code);  // 7700, 7600 or 7500

// ---- Which data block, and whether a tag is drawn ----

// See-all shows every data block in full: the flag is set before anything
// is drawn.
void ApplySeeAll(PYMTargetRecord& target);
// A VFR code shows a limited data block, whatever was asked for, unless
// see-all is on.
void LimitDataBlockForVFRCode(PYMTargetRecord& target, TargetSettings& settings);
// A target in standby or with its tag filtered out draws no tag, unless
// see-all is on.
bool IsTagSuppressed(const PYMTargetRecord& target);
// The tag of an aircraft offered to me flashes off in the phases firstPhase
// and firstPhase + 4 (4 and 8 in most modes).
bool HandoffOfferBlinksOff(const PYMTargetRecord& target, int firstPhase = 4);

// A text longer than maxLength keeps its last maxLength characters (the
// scratchpad of a data block).
void KeepLastCharacters(std::string& text, size_t maxLength);

// ---- Symbols ----

// The symbols of the terminal modes: the choice of the basic symbols, but
// in standby the primary symbol (three bars and a stem) and untracked "*"
// at (x-3, y-3) like the position letter.
void AddTerminalSymbol(TargetDrawList& list, BasicSymbol symbol, const PYMTargetRecord& target, WindowPoint at,
                       Rgb colour, double depth);

// ---- Data-block lines ----

// "%s%s" of the callsign and its voice suffix.
std::string CallsignLine(const PYMTargetRecord& target, size_t maxLength = kTagLineLength);
// "V" for a VFR flight plan, "H" for a heavy, else empty.
inline const char* VFRMark(const PYMTargetRecord& target) { return target.vfr ? "V" : ""; }
inline const char* HeavyMark(const PYMTargetRecord& target) { return target.heavy ? "H" : ""; }
// The altitude in hundreds of feet raised to the next hundred: 4501 -> 46.
// Altitudes come from pilots' clients and may lie anywhere in their range, so
// the sums and differences are worked out in 64 bits.
inline int HundredsRoundedUp(int32_t feet) { return static_cast<int>((int64_t(feet) + 99) / 100); }
// How far apart two altitudes are, in feet.
inline int64_t AltitudeGap(int32_t a, int32_t b) { return std::llabs(int64_t(a) - int64_t(b)); }

// Climbing or descending: more than 30 feet away from the previous altitude.
enum class AltitudeTrend { Level, Climbing, Descending };
AltitudeTrend TrendOf(const PYMTargetRecord& target);

// Writes the lines of a data block in the tag font at one colour and depth,
// at offsets from the data block's text origin (absolute pixels).
struct TagWriter {
    TargetDrawList& list;
    Rgb colour;
    double depth;
    WindowPoint origin;

    void Line(int dx, int dy, std::string_view text) const;
    void Line(int dy, std::string_view text) const { Line(0, dy, text); }
    // A line built for the tag (FormatTagLine's) moves into the list.
    void Line(int dx, int dy, std::string&& text) const;
    void Line(int dy, std::string&& text) const { Line(0, dy, std::move(text)); }
    void Line(int dy, const char* text) const { Line(0, dy, std::string_view(text)); }
};

// The leader as one GL_LINES segment from point 0 + start to point 0 + end.
void AddLeader(TargetDrawList& list, WindowPoint point0, const LeaderPlacement& leader, Rgb colour, double depth);

// The leader table of the full data blocks of the PYM and DSR modes: the
// terminal leaders with the text origin set further off.
extern const LeaderTable kFullBlockLeaderTable;

// The two-line limited data block beside the target without a leader (PYM
// and DSR): unless the code is a VFR code, "%04d" of the code at (7, 4) from
// point 0; "%03d" of the altitude in hundreds raised at (7, -9).
void AddBesideTargetBlock(TargetDrawList& list, const PYMTargetRecord& target, TargetSettings& settings,
                          WindowPoint point0, Rgb colour, double depth);

// ---- Speed vector ----

// The pixel `amount` along the target's track from its position: amount
// minutes of flight at its ground speed with the profile's "TimeBasedVector",
// else amount nautical miles; the east offset is divided by the longitude
// scale before the view converts it.
WindowPoint PointAlongTrack(const PYMTargetRecord& target, const TargetBuildContext& context, double amount);
// One segment from point 0 to the point "VectorLength" (the record's
// vectorLength) along the track.
void AddSpeedVector(TargetDrawList& list, const PYMTargetRecord& target, const TargetBuildContext& context,
                    WindowPoint point0, Rgb colour, double depth);

// ---- Returns seen from the radar site ----

// Pixel offsets for returns drawn across the line from the nearest
// visibility centre (the radar site) through the target. The record's
// bearing points from the target to the centre.
struct PixelOffset {
    double x = 0.0;
    double y = 0.0;
};
class RadialFrame {
public:
    explicit RadialFrame(double bearingToCentre);
    // distance pixels away from the centre (negative: toward it).
    PixelOffset Radial(double distance) const
    {
        const PixelOffset& unit = RadialUnit();
        return {unit.x * distance, unit.y * distance};
    }
    // width pixels to the side 90 degrees left of the bearing (Left) or right of it (Right).
    enum class Side { Left, Right };
    PixelOffset Across(Side side, double width) const;

private:
    const PixelOffset& RadialUnit() const;

    double bearingToCentre;
    // Worked out when first asked (a sine and a cosine): Park Air's bars
    // need only the sides.
    mutable std::optional<PixelOffset> radial;
    PixelOffset left;
    PixelOffset right;
};
// The distance to the nearest visibility centre held within 0.1 to 1.0
// degrees and written back into the record.
double ClampVisCenterDistance(PYMTargetRecord& target);
