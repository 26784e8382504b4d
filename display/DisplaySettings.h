#pragma once
// The window side of the display record: the View-menu item of each layer
// bit and the zoom limits of the 2D view. The record itself and the bit
// values live with the settings (settings/DisplaySettings.h), where the
// store reads them and the scope can reach them.

#include <cstdint>
#include <vector>

#include "settings/DisplaySettings.h"

namespace DisplayToggles {
struct MenuItem {
    uint32_t bit;
    int commandId;
    const char* caption;
};
// The 28 bits with the View-menu command that switches each and its caption.
const std::vector<MenuItem>& MenuItems();
// The bit a View-menu command switches; 0 for any other command.
uint32_t BitForCommand(int commandId);
}  // namespace DisplayToggles

// The zoom limits of the 2D view: never below 0.00001 NM per pixel, never so
// far out that the view spans more than 16000 NM (16000 when the width is 0).
double ClampZoom(double zoom, int viewportWidth);
