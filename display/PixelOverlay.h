#pragma once
// The GL state of the panels drawn over a display's scope (radio history,
// button bar): a projection of the viewport in its pixels with the origin at
// the lower left, blending on, depth test, textures and line smoothing off,
// and lines one pixel wide. Everything it changes is put back when it ends.

class PixelOverlay {
public:
    PixelOverlay();
    ~PixelOverlay();
    PixelOverlay(const PixelOverlay&) = delete;
    PixelOverlay& operator=(const PixelOverlay&) = delete;

    // The viewport's size in pixels.
    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    int m_width = 0;
    int m_height = 0;
};
