#pragma once
// The window side of the display record: the zoom limits of the 2D view.
// The record itself, the bit values and the View-menu command of each bit
// live with the settings (settings/DisplaySettings.h), where the store reads
// them and the scope can reach them.

#include <cstdint>

#include "settings/DisplaySettings.h"

// The zoom limits of the 2D view: never below 0.00001 NM per pixel, never so
// far out that the view spans more than 16000 NM (16000 when the width is 0).
double ClampZoom(double zoom, int viewportWidth);
