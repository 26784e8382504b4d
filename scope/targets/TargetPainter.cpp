#include "scope/targets/TargetPainter.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "resources/BitmapFonts.h"
#include "resources/TextStrips.h"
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
void PaintShapes(const TargetDrawList& list, const std::vector<uint32_t>& shapes, float& lineWidth)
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

// The shapes, models and switches of the list in their order. Shapes between
// two models or switches are held back and painted together, grouped as
// PaintShapes does; a model or a switch paints them first, so that each
// shape is drawn in the state its place in the list gives it. Where the
// order decides what shows (a translucent shape, or the depth test switched
// off) a shape is painted in its place, after those held back.
class ShapePainter {
public:
    explicit ShapePainter(const TargetDrawList& list) : list(list) {}
    ~ShapePainter() { Flush(); }

    void Shape(uint32_t index)
    {
        pending.push_back(index);
        if (list.Shapes()[index].alpha != 255 || depthTest == 0)
            Flush();
    }

    void Model(const TargetModel& model, unsigned modelList)
    {
        if (modelList == 0)
            return;
        Flush();
        glPushMatrix();
        glMultMatrixd(model.transform.data());
        glCallList(modelList);
        glPopMatrix();
    }

    // A switch to the state already set changes nothing: GL would still
    // count it as a change of state before the next draw.
    void Switch(TargetSwitch change)
    {
        bool on = change == TargetSwitch::DepthTestOn || change == TargetSwitch::BlendOn;
        bool depth = change == TargetSwitch::DepthTestOn || change == TargetSwitch::DepthTestOff;
        int& known = depth ? depthTest : blend;
        if (known == (on ? 1 : 0))
            return;
        Flush();
        known = on ? 1 : 0;
        GLenum capability = depth ? GL_DEPTH_TEST : GL_BLEND;
        if (on)
            glEnable(capability);
        else
            glDisable(capability);
    }

    void Flush()
    {
        PaintShapes(list, pending, lineWidth);
        pending.clear();
    }

private:
    const TargetDrawList& list;
    std::vector<uint32_t> pending;
    int depthTest = -1;  // -1 while unknown
    int blend = -1;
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

// One corner of a glyph quad, as the vertex arrays read it.
struct GlyphVertex {
    GLfloat x, y, z;
    GLfloat u, v;
    GLubyte red, green, blue, alpha;
};

void PushQuad(std::vector<GlyphVertex>& quads, const TargetText& text, int left, int bottom, int width, int height,
              float u0, float v0, float u1, float v1)
{
    auto x0 = static_cast<GLfloat>(left);
    auto y0 = static_cast<GLfloat>(bottom);
    auto x1 = x0 + static_cast<GLfloat>(width);
    auto y1 = y0 + static_cast<GLfloat>(height);
    auto depth = static_cast<GLfloat>(text.depth);
    const Rgb& c = text.colour;
    quads.push_back({x0, y0, depth, u0, v0, c.red, c.green, c.blue, 255});
    quads.push_back({x1, y0, depth, u1, v0, c.red, c.green, c.blue, 255});
    quads.push_back({x1, y1, depth, u1, v1, c.red, c.green, c.blue, 255});
    quads.push_back({x0, y1, depth, u0, v1, c.red, c.green, c.blue, 255});
}

void DrawQuads(const std::vector<GlyphVertex>& quads, unsigned texture)
{
    if (quads.empty() || texture == 0)
        return;
    glBindTexture(GL_TEXTURE_2D, texture);
    constexpr GLsizei stride = sizeof(GlyphVertex);
    glVertexPointer(3, GL_FLOAT, stride, &quads[0].x);
    glTexCoordPointer(2, GL_FLOAT, stride, &quads[0].u);
    glColorPointer(4, GL_UNSIGNED_BYTE, stride, &quads[0].red);
    glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(quads.size()));
}

// A text of more than one byte goes as one quad from the font's strips when
// they hold it, else glyph by glyph from the atlas; the pixels are the same.
void PaintTexts(const std::vector<const TargetText*>& texts, int font, const BitmapFontLists& lists)
{
    TextStripCache* strips = lists.Strips();
    if (strips != nullptr && strips->Upload() == 0)
        strips = nullptr;  // no texture for them: glyph by glyph
    if (strips != nullptr)
        strips->BeginBatch();
    std::vector<GlyphVertex> glyphQuads;
    std::vector<GlyphVertex> stripQuads;
    stripQuads.reserve(texts.size() * 4);
    std::string bytes;
    for (const TargetText* placed : texts) {
        const TargetText& text = *placed;
        bytes = text.text;
        for (char& c : bytes)
            c = static_cast<char>(SlotOf(font, static_cast<unsigned char>(c)));
        if (strips != nullptr && bytes.size() > 1) {
            if (std::optional<TextStripCache::Strip> strip = strips->Find(bytes)) {
                PushQuad(stripQuads, text, text.x + strip->left, text.y + strip->bottom, strip->width, strip->height,
                         strip->u0, strip->v0, strip->u1, strip->v1);
                continue;
            }
        }
        int pen = text.x;
        for (char c : bytes) {
            const BitmapFontLists::AtlasGlyph& glyph = lists.AtlasGlyphOf(static_cast<unsigned char>(c));
            if (glyph.width > 0)
                PushQuad(glyphQuads, text, pen + glyph.left, text.y + glyph.bottom, glyph.width, glyph.height, glyph.u0,
                         glyph.v0, glyph.u1, glyph.v1);
            pen += glyph.advance;
        }
    }
    DrawQuads(glyphQuads, lists.AtlasTexture());
    if (!stripQuads.empty())
        DrawQuads(stripQuads, strips->Upload());
}

// The window pixel and depth at which glRasterPos would put a 3D point in
// the current view; nothing when the point lies outside the view volume
// (its raster position would be invalid and nothing drawn).
class RasterPlacer {
public:
    RasterPlacer()
    {
        glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
    }

    bool Place(const TargetSceneText& text, TargetText& placed) const
    {
        double eye[4];
        double clip[4];
        for (int row = 0; row < 4; ++row)
            eye[row] = modelview[row] * text.x + modelview[4 + row] * text.y + modelview[8 + row] * text.z +
                       modelview[12 + row];
        for (int row = 0; row < 4; ++row)
            clip[row] = projection[row] * eye[0] + projection[4 + row] * eye[1] + projection[8 + row] * eye[2] +
                        projection[12 + row] * eye[3];
        double w = clip[3];
        for (int axis = 0; axis < 3; ++axis) {
            if (!(clip[axis] >= -w && clip[axis] <= w))
                return false;
        }
        placed.colour = text.colour;
        placed.font = text.font;
        placed.x = static_cast<int>(std::floor(viewport[0] + (clip[0] / w + 1.0) * 0.5 * viewport[2] + 0.5));
        placed.y = static_cast<int>(std::floor(viewport[1] + (clip[1] / w + 1.0) * 0.5 * viewport[3] + 0.5));
        placed.depth = (clip[2] / w + 1.0) * 0.5;
        placed.text = text.text;
        return true;
    }

    // A projection of window pixels in which a vertex's z is its window depth.
    void PushWindowSpace() const
    {
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glOrtho(viewport[0], viewport[0] + viewport[2], viewport[1], viewport[1] + viewport[3], 0.0, -1.0);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
    }

    static void Pop()
    {
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
    }

private:
    double modelview[16] = {};
    double projection[16] = {};
    GLint viewport[4] = {};
};

}  // namespace

void PaintTargetDrawList(const TargetDrawList& list, const TargetFontBases& fonts, unsigned aircraftModelList)
{
    if (list.Empty())
        return;
    glPushAttrib(GL_CURRENT_BIT | GL_LINE_BIT | GL_ENABLE_BIT | GL_TEXTURE_BIT | GL_COLOR_BUFFER_BIT | GL_LIST_BIT);
    glLineWidth(1.0f);
    std::vector<const TargetText*> textsByFont[6];
    std::vector<uint32_t> sceneTexts;
    {
        ShapePainter painter(list);
        for (const TargetDrawList::Item& item : list.Items()) {
            switch (item.kind) {
            case TargetDrawList::ItemKind::Shape: painter.Shape(item.index); break;
            case TargetDrawList::ItemKind::Model: painter.Model(list.Models()[item.index], aircraftModelList); break;
            case TargetDrawList::ItemKind::Switch: painter.Switch(list.Switches()[item.index]); break;
            case TargetDrawList::ItemKind::SceneText: sceneTexts.push_back(item.index); break;
            case TargetDrawList::ItemKind::Text: {
                const TargetText& text = list.Texts()[item.index];
                if (text.font >= 1 && text.font <= 5)
                    textsByFont[text.font].push_back(&text);
                break;
            }
            }
        }
    }
    // Texts at 3D raster positions become texts of window pixels where the
    // font has a glyph texture; the others keep their raster positions.
    RasterPlacer placer;
    std::vector<TargetText> placedTexts;
    std::vector<const TargetText*> placedByFont[6];
    std::vector<const TargetSceneText*> rasterTexts;
    placedTexts.reserve(sceneTexts.size());
    for (uint32_t index : sceneTexts) {
        const TargetSceneText& text = list.SceneTexts()[index];
        if (text.font < 1 || text.font > 5)
            continue;
        const BitmapFontLists* lists = fonts.FontOf(text.font);
        if (lists == nullptr || lists->AtlasTexture() == 0) {
            rasterTexts.push_back(&text);
            continue;
        }
        TargetText placed;
        if (placer.Place(text, placed))
            placedTexts.push_back(std::move(placed));
    }
    for (const TargetText& text : placedTexts)
        placedByFont[text.font].push_back(&text);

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
        PaintTexts(textsByFont[font], font, *lists);
    }
    if (!placedTexts.empty()) {
        placer.PushWindowSpace();
        for (int font = 1; font <= 5; ++font) {
            if (!placedByFont[font].empty())
                PaintTexts(placedByFont[font], font, *fonts.FontOf(font));
        }
        RasterPlacer::Pop();
    }
    glPopClientAttrib();
    // Fonts known only by their lists: text by text.
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_ALPHA_TEST);
    auto callLists = [](int font, unsigned base, const std::string& text) {
        glListBase(base - 32);
        std::string bytes = text;
        for (char& c : bytes)
            c = static_cast<char>(SlotOf(font, static_cast<unsigned char>(c)));
        glCallLists(static_cast<GLsizei>(bytes.size()), GL_UNSIGNED_BYTE, bytes.data());
    };
    for (int font = 1; font <= 5; ++font) {
        const BitmapFontLists* lists = fonts.FontOf(font);
        unsigned base = fonts.Of(font);
        if (textsByFont[font].empty() || (lists != nullptr && lists->AtlasTexture() != 0) || base == 0)
            continue;
        for (const TargetText* text : textsByFont[font]) {
            glColor4ub(text->colour.red, text->colour.green, text->colour.blue, 255);
            glRasterPos3d(text->x, text->y, text->depth);
            callLists(font, base, text->text);
        }
    }
    for (const TargetSceneText* text : rasterTexts) {
        unsigned base = fonts.Of(text->font);
        if (base == 0)
            continue;
        glColor4ub(text->colour.red, text->colour.green, text->colour.blue, 255);
        glRasterPos3d(text->x, text->y, text->z);
        callLists(text->font, base, text->text);
    }
    glPopAttrib();
}
