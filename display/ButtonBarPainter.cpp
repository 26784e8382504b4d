#include "display/ButtonBarPainter.h"

#include <algorithm>

#include <GL/gl.h>

#include "display/ButtonBar.h"

namespace {

// Texts are drawn with at most this many characters.
constexpr size_t kMaxTextLength = 1023;

void Color(const BarColor& color)
{
    glColor4ub(color.r, color.g, color.b, color.a);
}

void Vertices(const BarShape& shape)
{
    for (const auto& [x, y] : shape.points)
        glVertex2i(x, y);
}

void DrawText(const BarShape& shape, const FontListBaseQuery& fontListBase)
{
    const unsigned base = fontListBase(shape.font);
    if (base == 0 || shape.points.empty() || shape.text.empty())
        return;
    const size_t length = std::min(shape.text.size(), kMaxTextLength);
    glRasterPos2i(shape.points[0].first, shape.points[0].second);
    // Bytes outside the font's range draw as its '?' (see BitmapFonts.h).
    glListBase(base - 32);
    glCallLists(static_cast<GLsizei>(length), GL_UNSIGNED_BYTE, shape.text.data());
}

}  // namespace

void PaintButtonBar(const ButtonBarDrawList& list, const FontListBaseQuery& fontListBase)
{
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, viewport[2], 0.0, viewport[3], -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LIST_BIT | GL_LINE_BIT | GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LINE_SMOOTH);
    glLineWidth(1.0f);

    for (const BarShape& shape : list.shapes) {
        Color(shape.color);
        switch (shape.kind) {
        case BarShape::Kind::FilledRect:
            if (shape.points.size() == 2) {
                const auto [x1, y1] = shape.points[0];
                const auto [x2, y2] = shape.points[1];
                glRecti(x1, y1, x2, y2);
            }
            break;
        case BarShape::Kind::Outline:
            glBegin(GL_LINE_LOOP);
            Vertices(shape);
            glEnd();
            break;
        case BarShape::Kind::Line:
            glBegin(GL_LINE_STRIP);
            Vertices(shape);
            glEnd();
            break;
        case BarShape::Kind::Text: DrawText(shape, fontListBase); break;
        }
    }

    glPopAttrib();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}
