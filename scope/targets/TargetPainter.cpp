#include "scope/targets/TargetPainter.h"

#include <GL/gl.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "resources/BitmapFonts.h"
#include "scope/targets/TargetDrawList.h"

namespace {

// Every shape is drawn as independent primitives, so that shapes of one
// kind and width go in one glBegin: strips and loops become their segments,
// fans their triangles, quad strips their quads. GL rasterises a strip or a
// loop segment by segment and a fan or a strip triangle by triangle, so the
// pixels are the same.
GLenum IndependentMode(TargetPrimitive primitive)
{
    switch (primitive) {
    case TargetPrimitive::Lines:
    case TargetPrimitive::LineLoop:
    case TargetPrimitive::LineStrip: return GL_LINES;
    case TargetPrimitive::Points: return GL_POINTS;
    case TargetPrimitive::Quads:
    case TargetPrimitive::QuadStrip: return GL_QUADS;
    case TargetPrimitive::Triangles:
    case TargetPrimitive::TriangleFan: return GL_TRIANGLES;
    }
    return GL_LINES;
}

void Emit(const TargetVertex& vertex)
{
    glVertex3d(vertex.x, vertex.y, vertex.z);
}

// The vertices of one shape as independent primitives of its mode; a
// vertex that completes no primitive is left out, as GL leaves it out.
void EmitShape(const TargetDrawList& list, const TargetShape& shape)
{
    std::span<const TargetVertex> v = list.VerticesOf(shape);
    const size_t n = v.size();
    switch (shape.primitive) {
    case TargetPrimitive::Points:
        for (const TargetVertex& vertex : v)
            Emit(vertex);
        return;
    case TargetPrimitive::Lines:
        for (size_t i = 0; i + 1 < n; i += 2) {
            Emit(v[i]);
            Emit(v[i + 1]);
        }
        return;
    case TargetPrimitive::LineStrip:
    case TargetPrimitive::LineLoop:
        for (size_t i = 0; i + 1 < n; ++i) {
            Emit(v[i]);
            Emit(v[i + 1]);
        }
        if (shape.primitive == TargetPrimitive::LineLoop && n >= 2) {
            Emit(v[n - 1]);
            Emit(v[0]);
        }
        return;
    case TargetPrimitive::Quads:
        for (size_t i = 0; i + 3 < n; i += 4) {
            for (size_t k = 0; k < 4; ++k)
                Emit(v[i + k]);
        }
        return;
    case TargetPrimitive::QuadStrip:
        for (size_t i = 0; i + 3 < n; i += 2) {
            Emit(v[i]);
            Emit(v[i + 1]);
            Emit(v[i + 3]);
            Emit(v[i + 2]);
        }
        return;
    case TargetPrimitive::Triangles:
        for (size_t i = 0; i + 2 < n; i += 3) {
            for (size_t k = 0; k < 3; ++k)
                Emit(v[i + k]);
        }
        return;
    case TargetPrimitive::TriangleFan:
        for (size_t i = 1; i + 1 < n; ++i) {
            Emit(v[0]);
            Emit(v[i]);
            Emit(v[i + 1]);
        }
        return;
    }
}

// Shapes grouped by GL mode and line width, the groups in the order in which
// the list first uses them and each group's shapes in list order: a frame of
// 2,000 targets then takes a handful of glBegin and glLineWidth calls, not
// several per target (a line-width change makes the GL flush what it holds).
void PaintShapes(const TargetDrawList& list, const std::vector<uint32_t>& shapes)
{
    struct Group {
        GLenum mode;
        float lineWidth;
        std::vector<uint32_t> shapes;
    };
    std::vector<Group> groups;
    for (uint32_t index : shapes) {
        const TargetShape& shape = list.Shapes()[index];
        GLenum mode = IndependentMode(shape.primitive);
        auto group = std::find_if(groups.begin(), groups.end(), [&](const Group& g) {
            return g.mode == mode && g.lineWidth == shape.lineWidth;
        });
        if (group == groups.end())
            group = groups.insert(groups.end(), Group{mode, shape.lineWidth, {}});
        group->shapes.push_back(index);
    }
    float lineWidth = 1.0f;
    for (const Group& group : groups) {
        if (group.lineWidth != lineWidth) {
            lineWidth = group.lineWidth;
            glLineWidth(lineWidth);
        }
        glBegin(group.mode);
        for (uint32_t index : group.shapes) {
            const TargetShape& shape = list.Shapes()[index];
            glColor4ub(shape.colour.red, shape.colour.green, shape.colour.blue, shape.alpha);
            EmitShape(list, shape);
        }
        glEnd();
    }
}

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

// One corner of a glyph quad, as the vertex arrays read it.
struct GlyphVertex {
    GLfloat x, y, z;
    GLfloat u, v;
    GLubyte red, green, blue, alpha;
};

void PaintTexts(const TargetDrawList& list, const std::vector<uint32_t>& texts, int font,
                const BitmapFontLists& lists)
{
    size_t bytes = 0;
    for (uint32_t index : texts)
        bytes += list.Texts()[index].text.size();
    std::vector<GlyphVertex> quads;
    quads.reserve(bytes * 4);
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
            auto left = static_cast<GLfloat>(pen + glyph.left);
            auto bottom = static_cast<GLfloat>(text.y + glyph.bottom);
            auto right = left + static_cast<GLfloat>(glyph.width);
            auto top = bottom + static_cast<GLfloat>(glyph.height);
            auto depth = static_cast<GLfloat>(text.depth);
            const Rgb& colour = text.colour;
            quads.push_back({left, bottom, depth, glyph.u0, glyph.v0, colour.red, colour.green, colour.blue, 255});
            quads.push_back({right, bottom, depth, glyph.u1, glyph.v0, colour.red, colour.green, colour.blue, 255});
            quads.push_back({right, top, depth, glyph.u1, glyph.v1, colour.red, colour.green, colour.blue, 255});
            quads.push_back({left, top, depth, glyph.u0, glyph.v1, colour.red, colour.green, colour.blue, 255});
            pen += advance;
        }
    }
    if (quads.empty())
        return;
    glBindTexture(GL_TEXTURE_2D, lists.AtlasTexture());
    constexpr GLsizei stride = sizeof(GlyphVertex);
    glVertexPointer(3, GL_FLOAT, stride, &quads[0].x);
    glTexCoordPointer(2, GL_FLOAT, stride, &quads[0].u);
    glColorPointer(4, GL_UNSIGNED_BYTE, stride, &quads[0].red);
    glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(quads.size()));
}

}  // namespace

void PaintTargetDrawList(const TargetDrawList& list, const TargetFontBases& fonts)
{
    if (list.Empty())
        return;
    glPushAttrib(GL_CURRENT_BIT | GL_LINE_BIT | GL_ENABLE_BIT | GL_TEXTURE_BIT | GL_COLOR_BUFFER_BIT | GL_LIST_BIT);
    glLineWidth(1.0f);
    std::vector<uint32_t> shapes;
    std::vector<uint32_t> textsByFont[6];
    shapes.reserve(list.Shapes().size());
    for (const TargetDrawList::Item& item : list.Items()) {
        if (item.kind == TargetDrawList::ItemKind::Shape) {
            shapes.push_back(item.index);
            continue;
        }
        int font = list.Texts()[item.index].font;
        if (font >= 1 && font <= 5)
            textsByFont[font].push_back(item.index);
    }
    PaintShapes(list, shapes);
    // Texts as textured quads: a glyph's transparent pixels are dropped, so
    // that they neither colour nor hide what lies behind them. A glyph's
    // pixels are either clear or opaque, so blending would give back the
    // text's colour unchanged: it is left off.
    glDisable(GL_BLEND);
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
