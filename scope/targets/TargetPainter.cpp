#include "scope/targets/TargetPainter.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <span>
#include <string>
#include <vector>

#include "resources/BitmapFonts.h"
#include "scope/ColourVertex.h"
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

// Shapes of one GL mode and line width, their vertices in list order.
struct ShapeGroup {
    GLenum mode = GL_LINES;
    float lineWidth = 1.0f;
    std::vector<ColourVertex> vertices;
};

// Appends the vertices of one shape as independent primitives of its mode;
// a vertex that completes no primitive is left out, as GL leaves it out.
void AppendShape(const TargetDrawList& list, const TargetShape& shape, std::vector<ColourVertex>& out)
{
    std::span<const TargetVertex> v = list.VerticesOf(shape);
    const size_t n = v.size();
    const ColourVertex colour{{shape.colour.red, shape.colour.green, shape.colour.blue, shape.alpha}, 0.0f, 0.0f, 0.0f};
    auto emit = [&](const TargetVertex& vertex) {
        ColourVertex& made = out.emplace_back(colour);
        made.x = static_cast<float>(vertex.x);
        made.y = static_cast<float>(vertex.y);
        made.z = static_cast<float>(vertex.z);
    };
    switch (shape.primitive) {
    case TargetPrimitive::Points:
        for (const TargetVertex& vertex : v)
            emit(vertex);
        return;
    case TargetPrimitive::Lines:
        for (size_t i = 0; i + 1 < n; i += 2) {
            emit(v[i]);
            emit(v[i + 1]);
        }
        return;
    case TargetPrimitive::LineStrip:
    case TargetPrimitive::LineLoop:
        for (size_t i = 0; i + 1 < n; ++i) {
            emit(v[i]);
            emit(v[i + 1]);
        }
        if (shape.primitive == TargetPrimitive::LineLoop && n >= 2) {
            emit(v[n - 1]);
            emit(v[0]);
        }
        return;
    case TargetPrimitive::Quads:
        for (size_t i = 0; i + 3 < n; i += 4) {
            for (size_t k = 0; k < 4; ++k)
                emit(v[i + k]);
        }
        return;
    case TargetPrimitive::QuadStrip:
        for (size_t i = 0; i + 3 < n; i += 2) {
            emit(v[i]);
            emit(v[i + 1]);
            emit(v[i + 3]);
            emit(v[i + 2]);
        }
        return;
    case TargetPrimitive::Triangles:
        for (size_t i = 0; i + 2 < n; i += 3) {
            for (size_t k = 0; k < 3; ++k)
                emit(v[i + k]);
        }
        return;
    case TargetPrimitive::TriangleFan:
        for (size_t i = 1; i + 1 < n; ++i) {
            emit(v[0]);
            emit(v[i]);
            emit(v[i + 1]);
        }
        return;
    }
}

// The vertices a primitive of the mode takes.
size_t VerticesPerPrimitive(GLenum mode)
{
    switch (mode) {
    case GL_POINTS: return 1;
    case GL_TRIANGLES: return 3;
    case GL_QUADS: return 4;
    default: return 2;
    }
}

// Shapes grouped by GL mode and line width, the groups in the order in which
// the list first uses them and each group's shapes in list order: a frame of
// 2,000 targets then takes a handful of draws and glLineWidth calls, not
// several per target (a line-width change makes the GL flush what it holds).
// Each group goes from one vertex array, not vertex by vertex: on a software
// renderer the one thread that sets up the drawing would otherwise also take
// every vertex call by call.
// The groups are the caller's, so that their storage lasts from frame to
// frame; only the first `used` hold shapes of this call.
void PaintShapes(const TargetDrawList& list, const std::vector<uint32_t>& shapes, float& lineWidth,
                 std::vector<ShapeGroup>& groups)
{
    size_t used = 0;
    for (uint32_t index : shapes) {
        const TargetShape& shape = list.Shapes()[index];
        GLenum mode = IndependentMode(shape.primitive);
        auto end = groups.begin() + static_cast<std::ptrdiff_t>(used);
        auto group = std::find_if(groups.begin(), end, [&](const ShapeGroup& g) {
            return g.mode == mode && g.lineWidth == shape.lineWidth;
        });
        if (group == end) {
            if (used == groups.size())
                groups.emplace_back();
            group = groups.begin() + static_cast<std::ptrdiff_t>(used++);
            group->mode = mode;
            group->lineWidth = shape.lineWidth;
            group->vertices.clear();
        }
        AppendShape(list, shape, group->vertices);
    }
    for (size_t g = 0; g < used; ++g) {
        const ShapeGroup& group = groups[g];
        if (group.vertices.empty())
            continue;
        if (group.lineWidth != lineWidth) {
            lineWidth = group.lineWidth;
            glLineWidth(lineWidth);
        }
        glInterleavedArrays(GL_C4UB_V3F, 0, group.vertices.data());
        // The parts keep the group's order and end on whole primitives.
        const size_t part = kTargetPrimitivesPerDraw * VerticesPerPrimitive(group.mode);
        const size_t count = group.vertices.size();
        for (size_t first = 0; first < count; first += part) {
            size_t drawn = std::min(count - first, part);
            glDrawArrays(group.mode, static_cast<GLint>(first), static_cast<GLsizei>(drawn));
            if (first + drawn < count)
                glFlush();
        }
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
    // Keeps the list and the scratch storage without owning them.
    ShapePainter(const TargetDrawList& list, std::vector<uint32_t>& pending, std::vector<ShapeGroup>& groups)
        : list(list), pending(pending), groups(groups)
    {
        pending.clear();
    }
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
        if (pending.empty())
            return;
        PaintShapes(list, pending, lineWidth, groups);
        pending.clear();
    }

private:
    const TargetDrawList& list;
    std::vector<uint32_t>& pending;
    std::vector<ShapeGroup>& groups;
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

    struct Placed {
        int x = 0;
        int y = 0;
        double depth = 0.0;
    };

    bool Place(const TargetSceneText& text, Placed& placed) const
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
        placed.x = static_cast<int>(std::floor(viewport[0] + (clip[0] / w + 1.0) * 0.5 * viewport[2] + 0.5));
        placed.y = static_cast<int>(std::floor(viewport[1] + (clip[1] / w + 1.0) * 0.5 * viewport[3] + 0.5));
        placed.depth = (clip[2] / w + 1.0) * 0.5;
        return true;
    }

private:
    double modelview[16] = {};
    double projection[16] = {};
    GLint viewport[4] = {};
};

}  // namespace

struct TargetPaintBuffers::Storage {
    // The texts of each font: those of window pixels, then those placed
    // from 3D raster positions.
    FontTextBatch pixelTexts[6];
    FontTextBatch placedTexts[6];
    // The bytes of texts of the one-glyph font, as its glyph texture holds
    // them; a deque, so that the batches' views stay valid as it grows.
    std::deque<std::string> translated;
    std::vector<const TargetText*> listTexts;
    std::vector<const TargetSceneText*> rasterTexts;
    std::vector<uint32_t> sceneTexts;
    // The shapes held back for grouping, and the groups.
    std::vector<uint32_t> pendingShapes;
    std::vector<ShapeGroup> shapeGroups;
};

TargetPaintBuffers::TargetPaintBuffers() : storage(std::make_unique<Storage>()) {}
TargetPaintBuffers::~TargetPaintBuffers() = default;

void PaintTargetDrawList(const TargetDrawList& list, const TargetFontBases& fonts, unsigned aircraftModelList,
                         TargetPaintBuffers* buffers)
{
    if (list.Empty())
        return;
    TargetPaintBuffers local;
    TargetPaintBuffers::Storage& store = *(buffers != nullptr ? buffers : &local)->storage;
    store.translated.clear();
    store.listTexts.clear();
    store.rasterTexts.clear();
    store.sceneTexts.clear();
    std::vector<uint32_t>& sceneTexts = store.sceneTexts;
    bool anyPlaced = false;
    for (int font = 1; font <= 5; ++font) {
        if (const BitmapFontLists* lists = fonts.BatchFontOf(font)) {
            store.pixelTexts[font].Begin(*lists, fonts.ImagesOf(font));
            store.placedTexts[font].Begin(*lists, fonts.ImagesOf(font));
        }
    }
    // The bytes a batch draws for a text of the font.
    auto bytesOf = [&store](int font, const std::string& text) -> std::string_view {
        if (font != kSingleGlyphFont)
            return text;
        std::string& slots = store.translated.emplace_back(text);
        for (char& c : slots)
            c = static_cast<char>(SlotOf(font, static_cast<unsigned char>(c)));
        return slots;
    };

    glPushAttrib(GL_CURRENT_BIT | GL_LINE_BIT | GL_ENABLE_BIT | GL_TEXTURE_BIT | GL_COLOR_BUFFER_BIT | GL_LIST_BIT);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glLineWidth(1.0f);
    {
        ShapePainter painter(list, store.pendingShapes, store.shapeGroups);
        for (const TargetDrawList::Item& item : list.Items()) {
            switch (item.kind) {
            case TargetDrawList::ItemKind::Shape: painter.Shape(item.index); break;
            case TargetDrawList::ItemKind::Model: painter.Model(list.Models()[item.index], aircraftModelList); break;
            case TargetDrawList::ItemKind::Switch: painter.Switch(list.Switches()[item.index]); break;
            case TargetDrawList::ItemKind::SceneText: sceneTexts.push_back(item.index); break;
            case TargetDrawList::ItemKind::Text: {
                const TargetText& text = list.Texts()[item.index];
                if (text.font < 1 || text.font > 5)
                    break;
                if (fonts.BatchFontOf(text.font) == nullptr) {
                    store.listTexts.push_back(&text);
                    break;
                }
                store.pixelTexts[text.font].Add(text.x, text.y, static_cast<float>(text.depth), text.colour.red,
                                                text.colour.green, text.colour.blue, bytesOf(text.font, text.text));
                break;
            }
            }
        }
    }
    // Texts at 3D raster positions become texts of window pixels where the
    // font has a glyph texture; the others keep their raster positions.
    if (!sceneTexts.empty()) {
        RasterPlacer placer;
        for (uint32_t index : sceneTexts) {
            const TargetSceneText& text = list.SceneTexts()[index];
            if (text.font < 1 || text.font > 5)
                continue;
            if (fonts.BatchFontOf(text.font) == nullptr) {
                store.rasterTexts.push_back(&text);
                continue;
            }
            RasterPlacer::Placed placed;
            if (!placer.Place(text, placed))
                continue;
            store.placedTexts[text.font].Add(placed.x, placed.y, static_cast<float>(placed.depth), text.colour.red,
                                             text.colour.green, text.colour.blue, bytesOf(text.font, text.text));
            anyPlaced = true;
        }
    }

    // A glyph's pixels are either clear or opaque, so blending would give
    // back the text's colour unchanged: it is left off for every text.
    glDisable(GL_BLEND);
    {
        GlyphQuadState state;
        for (int font = 1; font <= 5; ++font) {
            if (fonts.BatchFontOf(font) != nullptr)
                store.pixelTexts[font].Draw();
        }
        if (anyPlaced) {
            WindowPixelSpace window;
            for (int font = 1; font <= 5; ++font) {
                if (fonts.BatchFontOf(font) != nullptr)
                    store.placedTexts[font].Draw();
            }
        }
    }
    // Fonts known only by their lists: text by text.
    auto callLists = [](int font, unsigned base, const std::string& text) {
        glListBase(base - 32);
        std::string bytes = text;
        for (char& c : bytes)
            c = static_cast<char>(SlotOf(font, static_cast<unsigned char>(c)));
        glCallLists(static_cast<GLsizei>(bytes.size()), GL_UNSIGNED_BYTE, bytes.data());
    };
    for (int font = 1; font <= 5; ++font) {
        unsigned base = fonts.Of(font);
        if (base == 0)
            continue;
        for (const TargetText* text : store.listTexts) {
            if (text->font != font)
                continue;
            glColor4ub(text->colour.red, text->colour.green, text->colour.blue, 255);
            glRasterPos3d(text->x, text->y, text->depth);
            callLists(font, base, text->text);
        }
    }
    for (const TargetSceneText* text : store.rasterTexts) {
        unsigned base = fonts.Of(text->font);
        if (base == 0)
            continue;
        glColor4ub(text->colour.red, text->colour.green, text->colour.blue, 255);
        glRasterPos3d(text->x, text->y, text->z);
        callLists(text->font, base, text->text);
    }
    glPopClientAttrib();
    glPopAttrib();
}
