// The drawing half of the radio history: the panel's background, its border
// and the prepared rows in the display's bitmap font, in the GL window's pixels.
#include <GL/gl.h>

#include "display/PixelOverlay.h"
#include "display/RadioHistory.h"
#include "platform/Clock.h"
#include "scope/RasterTexts.h"

void PYMDisplayRadioHistory::Draw(bool relayout, const DisplayFonts& fonts, int font)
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

    if (GetRowCapacity() > 0) {
        // The rows go as quads from the font's text images (RasterTexts.h).
        RasterTexts texts;
        texts.Begin(fonts);
        size_t count = std::min(m_rows.size(), static_cast<size_t>(GetRowCapacity()));
        for (size_t i = 0; i < count; ++i) {
            if (std::optional<RadioHistoryColor> color = RadioHistoryKindColor(m_rowKinds[i]))
                glColor3ub((*color)[0], (*color)[1], (*color)[2]);
            std::string& row = m_rows[i];
            if (row.size() > kMaxRowLength)
                row.resize(kMaxRowLength);
            texts.Add(font, kRowX, kRowY + kRowStep * static_cast<int>(i), 0.0, row);
        }
        texts.Flush();
    }
}
