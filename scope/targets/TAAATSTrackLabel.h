#pragma once
// The TAAATS mode's fixed palette and its track label: a short label of code
// and altitude for a track whose code does not identify it, else the full
// label of up to four lines (alert and scratchpad, callsign and wake
// category, the level line, an extended line) with coloured alert boxes and,
// on my own tracks, a frame.

#include "scope/targets/TargetBuilderRules.h"

namespace taaats {

inline constexpr Rgb kRed{255, 0, 0};
inline constexpr Rgb kYellow{255, 255, 0};
inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kPaleGreen{200, 255, 200};
inline constexpr Rgb kGreen{0, 255, 0};
inline constexpr Rgb kDarkBlue{0, 0, 188};
inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kOrange{255, 205, 105};
inline constexpr Rgb kCyan{0, 255, 255};
inline constexpr Rgb kAmber{255, 204, 0};

inline constexpr double kSymbolDepth = 0.97;
inline constexpr double kLabelDepth = 0.965;
inline constexpr double kBoxDepth = 0.955;
inline constexpr double kVectorDepth = 0.98;

// Label lines and their fields are cut to 49 characters.
inline constexpr size_t kLabelLineLength = 49;

struct TrackLabel {
    TagRect rect;
    bool full = false;  // the full label; the short one takes no anchor readout
};

// Draws the label whose origin (the left end of the level line) lies at
// origin from point 0, in the target colour, and returns its rectangle.
// Writes the scratchpad (cut to 5), the wake category and the upper-cased
// equipment suffix back into the record.
TrackLabel AddTrackLabel(TargetDrawList& list, PYMTargetRecord& target, const TargetBuildContext& context,
                         WindowPoint point0, WindowPoint origin, int direction, Rgb colour);

}  // namespace taaats
