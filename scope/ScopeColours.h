#pragma once
// Brightening and dimming of drawing colours: airway labels, the frame's
// tools, the 3D view and the target builders scale a colour by a factor.

#include <array>
#include <cstdint>

// A byte × factor, truncated and held within 0..255. Inline: the target
// builders dim trail colours for every target of every frame.
inline uint8_t ScaleColorByte(uint8_t value, double factor)
{
    double scaled = static_cast<double>(value) * factor;
    // Compared as doubles first, so that a large factor never overflows the cast.
    if (!(scaled > 0.0))
        return 0;
    return static_cast<uint8_t>(scaled < 255.0 ? scaled : 255.0);
}

// Each of the three bytes becomes byte × factor, truncated and held within 0..255.
void ScaleColorBytes(std::array<uint8_t, 3>& bytes, double factor);
// The same for the three bytes of a packed 0x00BBGGRR colour; the top byte is kept.
void ScaleColor(uint32_t& color, double factor);
