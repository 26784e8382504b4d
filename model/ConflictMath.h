#pragma once
// Altitudes as the conflict check's fast first pass holds them: clamped to
// plus or minus 10^9 ft, so that a difference of two always fits 32 bits.
// Real altitudes are nowhere near the limit; only nonsense reports reach it.

#include <algorithm>
#include <cstdint>

inline constexpr int64_t kAltitudeLimit = 1'000'000'000;

inline int32_t ClampedAltitude(int64_t altitude)
{
    return static_cast<int32_t>(std::clamp<int64_t>(altitude, -kAltitudeLimit, kAltitudeLimit));
}
