#include "scope/targets/TargetPainter.h"

#include <GL/gl.h>

#include <string>
#include <vector>

#include "resources/BitmapFonts.h"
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

class ShapePainter {
public:
    ~ShapePainter() { Close(); }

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
        glColor4ub(shape.colour.red, shape.colour.green, shape.colour.blue, shape.alpha);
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

    void Close()
    {
        if (open)
            glEnd();
        open = false;
    }

private:
    bool open = false;
    TargetPrimitive openPrimitive = TargetPrimitive::Lines;
    float lineWidth = 1.0f;
};

// The glyph a byte stands for, as the font's lists would draw it with the
// list base at the first character less 32.
unsigned char SlotOf(int font, unsigned char byte)
{
    // The one-glyph font has its glyph where a font's first character is;
    // every other byte falls on its '?'.
    if (font == kSingleGlyphFont)
        return byte == kSingleGlyph ? ' ' : '?';
    return byte;
}

// The vertices of one font's glyph quads, drawn with one glDrawArrays.
struct GlyphQuads {
    std::vector<GLfloat> positions;  // x, y, z
    std::vector<GLfloat> texels;     // u, v
    std::vector<GLubyte> colours;    // r, g, b, a

    void Vertex(double x, double y, double z, float u, float v, Rgb colour)
    {
        positions.insert(positions.end(), {static_cast<GLfloat>(x), static_cast<GLfloat>(y), static_cast<GLfloat>(z)});
        texels.insert(texels.end(), {u, v});
        colours.insert(colours.end(), {colour.red, colour.green, colour.blue, 255});
    }
};

void PaintTexts(const TargetDrawList& list, const std::vector<uint32_t>& texts, int font,
                const BitmapFontLists& lists)
{
    GlyphQuads quads;
    for (uint32_t index : texts) {
        const TargetText& text = list.Texts()[index];
        int pen = text.x;
        for (char c : text.text) {
            const BitmapFontLists::AtlasGlyph& glyph = lists.AtlasGlyphOf(SlotOf(font, static_cast<unsigned char>(c)));
            int advance = glyph.advance;
            if (glyph.width == 0) {
                pen += advance;
                continue;
            }
            double left = pen + glyph.left;
            double bottom = text.y + glyph.bottom;
            double right = left + glyph.width;
            double top = bottom + glyph.height;
            quads.Vertex(left, bottom, text.depth, glyph.u0, glyph.v0, text.colour);
            quads.Vertex(right, bottom, text.depth, glyph.u1, glyph.v0, text.colour);
            quads.Vertex(right, top, text.depth, glyph.u1, glyph.v1, text.colour);
            quads.Vertex(left, top, text.depth, glyph.u0, glyph.v1, text.colour);
            pen += advance;
        }
    }
    glBindTexture(GL_TEXTURE_2D, lists.AtlasTexture());
    glVertexPointer(3, GL_FLOAT, 0, quads.positions.data());
    glTexCoordPointer(2, GL_FLOAT, 0, quads.texels.data());
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, quads.colours.data());
    glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(quads.positions.size() / 3));
}

}  // namespace

void PaintTargetDrawList(const TargetDrawList& list, const TargetFontBases& fonts)
{
    if (list.Empty())
        return;
    glPushAttrib(GL_CURRENT_BIT | GL_LINE_BIT | GL_ENABLE_BIT | GL_TEXTURE_BIT | GL_COLOR_BUFFER_BIT | GL_LIST_BIT);
    glLineWidth(1.0f);
    std::vector<uint32_t> textsByFont[6];
    {
        ShapePainter painter;
        for (const TargetDrawList::Item& item : list.Items()) {
            if (item.kind == TargetDrawList::ItemKind::Shape) {
                painter.Shape(list, list.Shapes()[item.index]);
                continue;
            }
            int font = list.Texts()[item.index].font;
            if (font >= 1 && font <= 5)
                textsByFont[font].push_back(item.index);
        }
    }
    // Texts as textured quads: a glyph's transparent pixels are dropped, so
    // that they neither colour nor hide what lies behind them.
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.5f);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    for (int font = 1; font <= 5; ++font) {
        const BitmapFontLists* lists = fonts.FontOf(font);
        if (textsByFont[font].empty() || lists == nullptr || lists->AtlasTexture() == 0)
            continue;
        PaintTexts(list, textsByFont[font], font, *lists);
    }
    glPopClientAttrib();
    // Fonts known only by their lists: text by text.
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_ALPHA_TEST);
    for (int font = 1; font <= 5; ++font) {
        const BitmapFontLists* lists = fonts.FontOf(font);
        unsigned base = fonts.Of(font);
        if (textsByFont[font].empty() || (lists != nullptr && lists->AtlasTexture() != 0) || base == 0)
            continue;
        glListBase(base - 32);
        for (uint32_t index : textsByFont[font]) {
            const TargetText& text = list.Texts()[index];
            glColor4ub(text.colour.red, text.colour.green, text.colour.blue, 255);
            glRasterPos3d(text.x, text.y, text.depth);
            std::string bytes = text.text;
            for (char& c : bytes)
                c = static_cast<char>(SlotOf(font, static_cast<unsigned char>(c)));
            glCallLists(static_cast<GLsizei>(bytes.size()), GL_UNSIGNED_BYTE, bytes.data());
        }
    }
    glPopAttrib();
}
