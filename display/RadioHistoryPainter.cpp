// The drawing half of the radio history: the panel's background, its border
// and the prepared rows in the display's bitmap font, in the GL window's pixels.
#include <GL/gl.h>

#include "display/PixelOverlay.h"
#include "display/RadioHistory.h"
#include "platform/Clock.h"

void PYMDisplayRadioHistory::Draw(bool relayout, unsigned fontListBase)
{
    const PixelOverlay overlay;
    Layout(overlay.width(), overlay.height(), relayout);

    const Panel& panel = GetPanel();
    glColor4ub(kBackground[0], kBackground[1], kBackground[2], kBackgroundAlpha);
    glBegin(GL_QUADS);
    glVertex2i(panel.left, panel.bottom);
    glVertex2i(panel.right, panel.bottom);
    glVertex2i(panel.right, panel.top);
    glVertex2i(panel.left, panel.top);
    glEnd();

    RadioHistoryColor border = BorderColor(GetBorderState(MonotonicMs()));
    glColor3ub(border[0], border[1], border[2]);
    glBegin(GL_LINE_LOOP);
    glVertex2i(panel.right + 1, panel.top);
    glVertex2i(panel.left, panel.top);
    glVertex2i(panel.left, panel.bottom);
    glVertex2i(panel.right, panel.bottom);
    glEnd();

    if (fontListBase != 0 && GetRowCapacity() > 0) {
        // Bytes outside the font's range draw as its '?' (see BitmapFonts.h).
        glListBase(fontListBase - 32);
        size_t count = std::min(m_rows.size(), static_cast<size_t>(GetRowCapacity()));
        for (size_t i = 0; i < count; ++i) {
            if (std::optional<RadioHistoryColor> color = RadioHistoryKindColor(m_rowKinds[i]))
                glColor3ub((*color)[0], (*color)[1], (*color)[2]);
            std::string& row = m_rows[i];
            if (row.size() > kMaxRowLength)
                row.resize(kMaxRowLength);
            glRasterPos2i(kRowX, kRowY + kRowStep * static_cast<int>(i));
            glCallLists(static_cast<GLsizei>(row.size()), GL_UNSIGNED_BYTE, row.data());
        }
    }
}
