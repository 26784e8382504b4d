/*
 * Computes a round picture pixel by pixel, with transparent corners, and turns it into an icon;
 * the bundle is filled at the first request and handed out by reference from then on.
 */
#include "resources/PymIcon.h"

#include <cmath>

#include <wx/iconbndl.h>
#include <wx/image.h>

namespace {

wxIcon DrawIcon(int size)
{
    wxImage image(size, size);
    image.InitAlpha();
    double centre = (size - 1) / 2.0;
    // At size 16 centre and outer are both 7.5, so the circle touches the image's sides while a
    // corner pixel, 10.6 from the centre, stays transparent.
    double outer = size / 2.0 - 0.5;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double dx = x - centre;
            double dy = y - centre;
            double r = std::sqrt(dx * dx + dy * dy);
            unsigned char alpha = r <= outer ? 255 : 0;
            unsigned char green = 0;
            // Two rings, the edge, and a sweep line towards the upper right.
            if (std::fabs(r - outer) < 0.8 || std::fabs(r - outer * 0.5) < 0.6)
                green = 200;
            // Image rows count downwards, so dx - dy grows towards the upper right; across is the
            // distance from that diagonal.
            double along = (dx - dy) / std::sqrt(2.0);
            double across = (dx + dy) / std::sqrt(2.0);
            if (along >= 0 && along <= outer && std::fabs(across) < 0.7)
                green = 255;
            image.SetRGB(x, y, 0, green, green / 4);
            image.SetAlpha(x, y, alpha);
        }
    }
    // A target blip.
    int bx = static_cast<int>(centre - outer * 0.45);
    int by = static_cast<int>(centre + outer * 0.3);
    // At size 16 the blip covers columns 3 to 5 and rows 8 to 10, inside the opaque circle, so it
    // needs no alpha of its own.
    int blip = size >= 32 ? 2 : 1;
    for (int y = by - blip; y <= by + blip; ++y) {
        for (int x = bx - blip; x <= bx + blip; ++x)
            image.SetRGB(x, y, 255, 255, 255);
    }
    wxIcon icon;
    icon.CopyFromBitmap(wxBitmap(image));
    return icon;
}

}  // namespace

const wxIconBundle& PYMIcons()
{
    static wxIconBundle icons;
    if (icons.IsEmpty()) {
        icons.AddIcon(DrawIcon(16));
        icons.AddIcon(DrawIcon(32));
    }
    return icons;
}
