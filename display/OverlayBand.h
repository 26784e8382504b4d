#pragma once
// The strip across the top of the main display that holds the button bar.
// The bar's clock moves on once a second while the rest of the display may
// stand still for minutes; drawing the whole display for it would cost a
// software renderer a full frame every second. So a frame that differs from
// the one on screen only in the bar draws the strip alone: it puts back the
// pixels the scope left there (kept in a texture from a full frame of the
// same scene), draws the panels over them clipped to the strip, and puts
// only the strip on the screen. What lies outside the strip is neither drawn
// nor shown, so it does not matter what the back buffer holds there.
//
// User-interface thread; the display's GL context current for every call
// except Forget.

#include <cstdint>
#include <optional>

#include "scope/targets/TargetChange.h"

// A rectangle of viewport pixels, y up.
using BandRect = PixelRect;

class OverlayBand {
public:
    // The strip of a viewport whose bar lies with its lower edge at barBottom
    // (viewport pixels, y up): the full width, from a little below the bar to
    // the top, so that the edges of its lines fall inside.
    static BandRect ForBar(int viewportWidth, int viewportHeight, int barBottom);

    // Whether the pixels under the panels are held for this scene and strip.
    bool Holds(uint64_t scene, const BandRect& rect) const;
    // Copies the strip out of the buffer being drawn, as the scope left it:
    // between the scope and the panels of a full frame.
    void Take(uint64_t scene, const BandRect& rect);
    // Puts the held pixels back and clips what follows to the strip, until
    // EndRedraw. Every GL state it changes is put back by EndRedraw.
    void BeginRedraw();
    void EndRedraw();
    // Drops the held pixels; the texture stays for the next copy.
    void Forget() { m_scene.reset(); }
    // Deletes the texture.
    void Release();
    // Forgets the texture without the context: it goes with the context.
    void Abandon() { *this = OverlayBand(); }

private:
    std::optional<uint64_t> m_scene;
    BandRect m_rect;
    unsigned m_texture = 0;
    int m_textureWidth = 0;
    int m_textureHeight = 0;
};

// Whether the window system can put a part of a window's back buffer on the
// screen without the rest (GLX_MESA_copy_sub_buffer).
bool CanPresentRegion();
// Puts that part of the window's back buffer on the screen; the back buffer
// keeps its contents.
void PresentRegion(unsigned long window, const BandRect& rect);
