#include "scope/targets/TargetPainter.h"

#include <GL/gl.h>

#include <cmath>
#include <deque>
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
    glLineWidth(1.0f);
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
    glPopAttrib();
}
