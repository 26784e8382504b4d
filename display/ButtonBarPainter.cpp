/*
 * Replays the list in order with immediate-mode GL, so later shapes land on top of earlier ones.
 * Shapes are drawn at once while texts gather in a batch, which is flushed before the next shape
 * that is not a text.
 */
#include "display/ButtonBarPainter.h"

#include <algorithm>

#include <GL/gl.h>

#include "display/ButtonBar.h"
#include "display/PixelOverlay.h"
#include "scope/RasterTexts.h"

namespace {

void Color(const BarColor& color)
{
    glColor4ub(color.r, color.g, color.b, color.a);
}

void Vertices(const BarShape& shape)
{
    for (const auto& [x, y] : shape.points)
        glVertex2i(x, y);
}

}  // namespace

void PaintButtonBar(const ButtonBarDrawList& list, const DisplayFonts& fonts)
{
    const PixelOverlay overlay;
    // Texts in a row go in one draw; a shape after them may cover them, so
    // they are drawn before it.
    RasterTexts texts;
    texts.Begin(fonts);
    for (const BarShape& shape : list.shapes) {
        if (shape.kind != BarShape::Kind::Text)
            texts.Flush();
        Color(shape.color);
        switch (shape.kind) {
        case BarShape::Kind::FilledRect:
            // A rectangle needs exactly two corners; with another point count it is skipped, so
            // points[1] is not read past the end.
            if (shape.points.size() == 2) {
                const auto [x1, y1] = shape.points[0];
                const auto [x2, y2] = shape.points[1];
                glRecti(x1, y1, x2, y2);
            }
            break;
        case BarShape::Kind::Outline:
            // GL joins the last point back to the first, so the points need not repeat it.
            glBegin(GL_LINE_LOOP);
            Vertices(shape);
            glEnd();
            break;
        case BarShape::Kind::Line:
            glBegin(GL_LINE_STRIP);
            Vertices(shape);
            glEnd();
            break;
        case BarShape::Kind::Text:
            if (!shape.points.empty())
                texts.Add(shape.font, shape.points[0].first, shape.points[0].second, 0.0, shape.text);
            break;
        }
    }
    // Texts at the end of the list have no later shape to flush them.
    texts.Flush();
}
