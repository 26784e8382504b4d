#pragma once
// The strip bay's pictures, drawn by this program: the 64 by 64 metal rail
// that the strips rest on, and the two hand cursors (236 pointing, over a
// strip; 237 grabbing with the fingers spread, while a strip is dragged).

#include <cstdint>
#include <vector>

class wxCursor;

inline constexpr int kStripRailSize = 64;

// The rail as 24-bit pixels, rows from the bottom up, each pixel blue, green,
// red: the layout of a bitmap's pixel data after its header.
const std::vector<uint8_t>& StripRailPixels();

// Cursor 236 or 237; made once and kept for the life of the process.
const wxCursor& StripBayCursor(int id);
