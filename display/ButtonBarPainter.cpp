#include "display/ButtonBarPainter.h"

#include <algorithm>

#include <GL/gl.h>

#include "display/ButtonBar.h"
#include "display/PixelOverlay.h"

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
    const PixelOverlay overlay;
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
}
