#include "scope/targets/TargetPainter.h"

#include <GL/gl.h>

#include <string>

#include "scope/targets/TargetDrawList.h"

namespace {

GLenum GlMode(TargetPrimitive primitive)
{
    switch (primitive) {
    case TargetPrimitive::Lines: return GL_LINES;
    case TargetPrimitive::LineLoop: return GL_LINE_LOOP;
    case TargetPrimitive::LineStrip: return GL_LINE_STRIP;
    case TargetPrimitive::Points: return GL_POINTS;
    case TargetPrimitive::Quads: return GL_QUADS;
    case TargetPrimitive::QuadStrip: return GL_QUAD_STRIP;
    case TargetPrimitive::Triangles: return GL_TRIANGLES;
    case TargetPrimitive::TriangleFan: return GL_TRIANGLE_FAN;
    }
    return GL_LINES;
}

// Primitives whose vertices do not join across shapes: consecutive shapes of
// one of these kinds share a glBegin.
bool Batches(TargetPrimitive primitive)
{
    return primitive == TargetPrimitive::Lines || primitive == TargetPrimitive::Points ||
           primitive == TargetPrimitive::Quads || primitive == TargetPrimitive::Triangles;
}

class Painter {
public:
    explicit Painter(const TargetFontBases& fonts) : fonts(fonts) {}
    ~Painter() { Close(); }

    void Shape(const TargetDrawList& list, const TargetShape& shape)
    {
        bool joins = open && Batches(shape.primitive) && shape.primitive == openPrimitive &&
                     shape.lineWidth == lineWidth;
        if (!joins) {
            Close();
            if (shape.lineWidth != lineWidth) {
                lineWidth = shape.lineWidth;
                glLineWidth(lineWidth);
            }
        }
        Colour(shape.colour, shape.alpha);
        if (!joins) {
            glBegin(GlMode(shape.primitive));
            open = true;
            openPrimitive = shape.primitive;
        }
        for (const TargetVertex& vertex : list.VerticesOf(shape))
            glVertex3d(vertex.x, vertex.y, vertex.z);
        if (!Batches(shape.primitive))
            Close();
    }

    void Text(const TargetText& text)
    {
        unsigned base = fonts.Of(text.font);
        if (base == 0)
            return;
        Close();
        // The raster position takes the colour that is current when it is set.
        Colour(text.colour, 255);
        glRasterPos3d(text.x, text.y, text.depth);
        if (base != listBase) {
            listBase = base;
            glListBase(base - 32);
        }
        const std::string* bytes = &text.text;
        std::string single;
        if (text.font == kSingleGlyphFont) {
            // Its one glyph sits where a font's first character does; every
            // other byte falls on the font's '?'.
            single = text.text;
            for (char& c : single)
                c = static_cast<unsigned char>(c) == kSingleGlyph ? ' ' : '?';
            bytes = &single;
        }
        glCallLists(static_cast<GLsizei>(bytes->size()), GL_UNSIGNED_BYTE, bytes->data());
    }

    void Close()
    {
        if (open)
            glEnd();
        open = false;
    }

private:
    void Colour(Rgb colour, uint8_t alpha)
    {
        if (hasColour && colour == current && alpha == currentAlpha)
            return;
        glColor4ub(colour.red, colour.green, colour.blue, alpha);
        current = colour;
        currentAlpha = alpha;
        hasColour = true;
    }

    const TargetFontBases& fonts;
    bool open = false;
    TargetPrimitive openPrimitive = TargetPrimitive::Lines;
    float lineWidth = 1.0f;
    unsigned listBase = 0;
    bool hasColour = false;
    Rgb current;
    uint8_t currentAlpha = 255;
};

}  // namespace

void PaintTargetDrawList(const TargetDrawList& list, const TargetFontBases& fonts)
{
    if (list.Empty())
        return;
    glPushAttrib(GL_LIST_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
    glLineWidth(1.0f);
    {
        Painter painter(fonts);
        for (const TargetDrawList::Item& item : list.Items()) {
            if (item.kind == TargetDrawList::ItemKind::Shape)
                painter.Shape(list, list.Shapes()[item.index]);
            else
                painter.Text(list.Texts()[item.index]);
        }
    }
    glPopAttrib();
}
