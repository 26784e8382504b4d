#pragma once
// Brightening and dimming of drawing colours: airway labels, the frame's
// tools, the 3D view and the target builders scale a colour by a factor.

#include <array>
#include <cstdint>

// Each of the three bytes becomes byte × factor, truncated and held within 0..255.
void ScaleColorBytes(std::array<uint8_t, 3>& bytes, double factor);
// The same for the three bytes of a packed 0x00BBGGRR colour; the top byte is kept.
void ScaleColor(uint32_t& color, double factor);
