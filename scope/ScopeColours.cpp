/*
 * Scales packed or separate colour bytes one by one through ScaleColorByte, so a channel held at
 * 255 leaves the others alone.
 */
#include "scope/ScopeColours.h"

void ScaleColorBytes(std::array<uint8_t, 3>& bytes, double factor)
{
    for (uint8_t& byte : bytes)
        byte = ScaleColorByte(byte, factor);
}

void ScaleColor(uint32_t& color, double factor)
{
    uint32_t result = color & 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8)
        result |= static_cast<uint32_t>(ScaleColorByte(static_cast<uint8_t>(color >> shift), factor)) << shift;
    color = result;
}
