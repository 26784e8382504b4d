#include "scope/targets/TargetPainter.h"

#include <GL/gl.h>

#include <cmath>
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

    void Model(const TargetModel& model, unsigned modelList)
    {
        if (modelList == 0)
            return;
        Close();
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
        Close();
        known = on ? 1 : 0;
        GLenum capability = depth ? GL_DEPTH_TEST : GL_BLEND;
        if (on)
            glEnable(capability);
        else
            glDisable(capability);
    }

    void Close()
    {
        if (open)
            glEnd();
        open = false;
    }

private:
    bool open = false;
    int depthTest = -1;  // -1 while unknown
    int blend = -1;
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

void PaintTexts(const std::vector<const TargetText*>& texts, int font, const BitmapFontLists& lists)
{
    GlyphQuads quads;
    for (const TargetText* placed : texts) {
        const TargetText& text = *placed;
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
        ShapePainter painter;
        for (const TargetDrawList::Item& item : list.Items()) {
            switch (item.kind) {
            case TargetDrawList::ItemKind::Shape: painter.Shape(list, list.Shapes()[item.index]); break;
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
