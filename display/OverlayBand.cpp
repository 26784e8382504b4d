/*
 * Keeps the scope's pixels from under the button bar in a texture, so that a frame can redraw the
 * bar's strip alone. A full frame fills it through Take; a later frame asks Holds with the same
 * scene and strip, then paints the panels between BeginRedraw and EndRedraw and shows the result
 * with PresentRegion. The scene key is set only after a copy without a GL error, and it decides
 * whether the texture may be used.
 */
#include "display/OverlayBand.h"

#include <wx/utils.h>

#include <GL/gl.h>
#include <GL/glx.h>

#include <algorithm>

#include "scope/PixelTexture.h"

namespace {

// Room for the lines drawn on the bar's lower edge and the pixel below it.
constexpr int kBelowBar = 3;

using CopySubBuffer = void (*)(Display*, GLXDrawable, int, int, int, int);

// The lookup runs once and its result, null included, stands for the rest of the run. The
// extension string is checked first because glXGetProcAddressARB may return a pointer even for a
// function that is not supported.
CopySubBuffer CopySubBufferFunction()
{
    static const CopySubBuffer function = []() -> CopySubBuffer {
        Display* display = wxGetX11Display();
        if (display == nullptr)
            return nullptr;
        if (!ListsExtension(glXQueryExtensionsString(display, DefaultScreen(display)), "GLX_MESA_copy_sub_buffer"))
            return nullptr;
        return reinterpret_cast<CopySubBuffer>(
            glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXCopySubBufferMESA")));
    }();
    return function;
}

}  // namespace

BandRect OverlayBand::ForBar(int viewportWidth, int viewportHeight, int barBottom)
{
    // In a viewport 600 high, a bar bottom of 570 gives a strip from 567 with height 33; a bar
    // bottom of 2 is clamped to 0.
    const int bottom = std::clamp(barBottom - kBelowBar, 0, std::max(0, viewportHeight));
    return {0, bottom, std::max(0, viewportWidth), std::max(0, viewportHeight - bottom)};
}

bool OverlayBand::Holds(uint64_t scene, const BandRect& rect) const
{
    // An empty scene equals no number, so after Forget this is false although the texture still
    // exists.
    return m_scene == scene && m_rect == rect && m_texture != 0;
}

void OverlayBand::Take(uint64_t scene, const BandRect& rect)
{
    // Dropped first, so that an early return or a failed copy cannot leave the old key on changed
    // pixels.
    m_scene.reset();
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    if (rect.width <= 0 || rect.height <= 0 || rect.width > largest || rect.height > largest)
        return;
    glPushAttrib(GL_TEXTURE_BIT | GL_PIXEL_MODE_BIT);
    GLint drawBuffer = GL_BACK;
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    // The copy reads from the buffer being drawn to; GL_PIXEL_MODE_BIT above makes glPopAttrib
    // restore the read buffer.
    glReadBuffer(static_cast<GLenum>(drawBuffer));
    CopyIntoPixelTexture(rect.x, rect.y, rect.width, rect.height, m_texture, m_textureWidth, m_textureHeight);
    glPopAttrib();
    // An error left by an earlier GL call counts too; the strip is then not held.
    if (glGetError() == GL_NO_ERROR) {
        m_scene = scene;
        m_rect = rect;
    }
}

// Call only after Holds has returned true: the texture's sizes are divisors below. Of the two
// attribute pushes, the first is popped here and the second stays open for EndRedraw.
void OverlayBand::BeginRedraw()
{
    glPushAttrib(GL_ENABLE_BIT | GL_TEXTURE_BIT | GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT | GL_POLYGON_BIT |
                 GL_SCISSOR_BIT);
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // One unit is one pixel from the viewport's lower left, so m_rect serves as vertex coordinates
    // unchanged.
    glOrtho(0.0, viewport[2], 0.0, viewport[3], -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glScissor(m_rect.x, m_rect.y, m_rect.width, m_rect.height);
    glEnable(GL_SCISSOR_TEST);
    // The kept pixels must come back exactly as copied; blending, lighting, fog or dithering would
    // alter them.
    for (GLenum capability : {GL_BLEND, GL_DEPTH_TEST, GL_ALPHA_TEST, GL_STENCIL_TEST, GL_CULL_FACE, GL_LIGHTING,
                              GL_FOG, GL_COLOR_LOGIC_OP, GL_DITHER})
        glDisable(capability);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, m_texture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    // The texture may be larger than the strip: 800 pixels in a width of 1024 give s = 0.78125.
    const float s = static_cast<float>(m_rect.width) / static_cast<float>(m_textureWidth);
    const float t = static_cast<float>(m_rect.height) / static_cast<float>(m_textureHeight);
    const int right = m_rect.x + m_rect.width;
    const int top = m_rect.y + m_rect.height;
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2i(m_rect.x, m_rect.y);
    glTexCoord2f(s, 0.0f);
    glVertex2i(right, m_rect.y);
    glTexCoord2f(s, t);
    glVertex2i(right, top);
    glTexCoord2f(0.0f, t);
    glVertex2i(m_rect.x, top);
    glEnd();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    // The panels then draw in the state the full frame gives them, clipped.
    glPopAttrib();
    glPushAttrib(GL_SCISSOR_BIT | GL_ENABLE_BIT);
    glScissor(m_rect.x, m_rect.y, m_rect.width, m_rect.height);
    glEnable(GL_SCISSOR_TEST);
}

void OverlayBand::EndRedraw()
{
    // Pops the push that BeginRedraw left open, which also ends the clipping.
    glPopAttrib();
}

void OverlayBand::Release()
{
    if (m_texture != 0)
        glDeleteTextures(1, &m_texture);
    // With the id at 0 a second Release deletes nothing.
    m_texture = 0;
    m_textureWidth = 0;
    m_textureHeight = 0;
    m_scene.reset();
}

bool CanPresentRegion()
{
    return CopySubBufferFunction() != nullptr;
}

void PresentRegion(unsigned long window, const BandRect& rect)
{
    // The extension counts y from the bottom as BandRect does, so the rectangle needs no flip.
    if (CopySubBuffer copy = CopySubBufferFunction())
        copy(wxGetX11Display(), static_cast<GLXDrawable>(window), rect.x, rect.y, rect.width, rect.height);
}
