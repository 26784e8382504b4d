#pragma once
// The glyph-list builder lives beside the program's bitmap face in
// resources/, where the strip bay reaches it too.

#include "resources/BitmapFonts.h"
