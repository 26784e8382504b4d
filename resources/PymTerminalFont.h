#pragma once
// "PYM Terminal", the program's own bitmap face: a 7 by 11 pixel terminal
// font for ASCII, the navaid symbols 196 airport, 197 VOR, 199 fix and
// 201 NDB, the ident mark 209 and the trail dot 220; '{' and '}' are the
// climb and descent arrows. Other sizes are scaled from the 11-pixel design,
// except 209, which is drawn for each size.

#include <optional>

#include "resources/BitmapGlyph.h"

inline constexpr const char* kPymTerminalFaceName = "PYM Terminal";

// The glyph of character c at a character height in pixels, or nothing when
// the face has no glyph for c.
std::optional<BitmapGlyph> PymTerminalGlyph(unsigned char c, int pixelHeight);
