#include "scope/ScopeColours.h"

#include <algorithm>

namespace {

uint8_t ScaleByte(uint8_t value, double factor)
{
    double scaled = static_cast<double>(value) * factor;
    // Compared as doubles first, so that a large factor never overflows the cast.
    if (!(scaled > 0.0))
        return 0;
    return static_cast<uint8_t>(std::min(scaled, 255.0));
}

}  // namespace

void ScaleColorBytes(std::array<uint8_t, 3>& bytes, double factor)
{
    for (uint8_t& byte : bytes)
        byte = ScaleByte(byte, factor);
}

void ScaleColor(uint32_t& color, double factor)
{
    uint32_t result = color & 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8)
        result |= static_cast<uint32_t>(ScaleByte(static_cast<uint8_t>(color >> shift), factor)) << shift;
    color = result;
}
