#include "scope/targets/TargetPainter.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <span>
#include <string>
#include <vector>

#include "resources/BitmapFonts.h"
#include "scope/ColourVertex.h"
#include "scope/TextLayers.h"
#include "scope/targets/ShapeVertices.h"
#include "scope/targets/TargetChange.h"
#include "scope/targets/TargetDrawList.h"
#include "scope/targets/TargetStamps.h"

namespace {

// Marks a held-back shape's index: left out of the paint (TargetPainter.h).
constexpr uint32_t kLeftOut = 0x80000000u;

// A vertex of a stamp's quad, with the layout of GL_T2F_C4UB_V3F.
struct StampVertex {
    float s = 0.0f;
    float t = 0.0f;
    std::array<uint8_t, 4> rgba{};
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};
static_assert(sizeof(StampVertex) == 24, "a stamp vertex must have the layout of GL_T2F_C4UB_V3F");

// Shapes of one GL mode and line width, their vertices in list order; or the
// quads of one stamp (texture not 0), or its point sprites (texture not 0,
// GL_POINTS, the sprite's size as the width).
struct ShapeGroup {
    GLenum mode = GL_LINES;
    float lineWidth = 1.0f;
    unsigned texture = 0;
    std::vector<ColourVertex> vertices;
    std::vector<StampVertex> stampVertices;
    // Where the vertices of the shape appended last begin, and whether a
    // later shape on the same vertices may take its place.
    size_t lastShape = 0;
    bool lastReplaceable = false;
};

// Whether a shape drawn again on the same vertices lights the same pixels
// in its own colour whatever lay there: opaque, not smoothed (a smoothed
// edge blends with what lies under it), through a depth test that lets an
// equal depth pass (or none) and a blend, if any, that an opaque colour
// replaces. The first of two such shapes then shows nowhere and need not
// be drawn.
struct Repainting {
    bool depthLetsEqualPass = false;
    bool blendReplaces = false;
    bool smoothPoints = false;
    bool smoothLines = false;
    bool smoothPolygons = false;

    static Repainting Current()
    {
        Repainting made;
        GLint depthFunction = 0;
        GLint source = 0;
        GLint destination = 0;
        glGetIntegerv(GL_DEPTH_FUNC, &depthFunction);
        glGetIntegerv(GL_BLEND_SRC, &source);
        glGetIntegerv(GL_BLEND_DST, &destination);
        made.depthLetsEqualPass = depthFunction == GL_LEQUAL || depthFunction == GL_ALWAYS;
        made.blendReplaces = source == GL_SRC_ALPHA && destination == GL_ONE_MINUS_SRC_ALPHA;
        made.smoothPoints = glIsEnabled(GL_POINT_SMOOTH) == GL_TRUE;
        made.smoothLines = glIsEnabled(GL_LINE_SMOOTH) == GL_TRUE;
        made.smoothPolygons = glIsEnabled(GL_POLYGON_SMOOTH) == GL_TRUE;
        return made;
    }

    bool Covers(const TargetShape& shape, bool depthTest, bool blending) const
    {
        if (shape.alpha != 255 || (depthTest && !depthLetsEqualPass) || (blending && !blendReplaces))
            return false;
        switch (IndependentMode(shape.primitive)) {
        case GL_POINTS: return !smoothPoints;
        case GL_LINES: return !smoothLines;
        default: return !smoothPolygons;
        }
    }
};

// Appends the shape's vertices to its group; where the group's last shape
// lies on the same vertices and this one covers it, this one takes its
// place instead.
void AppendShape(const TargetShape& shape, std::span<const TargetVertex> v, bool replaceable, ShapeGroup& group)
{
    const size_t start = group.vertices.size();
    AppendVertices(shape, v, group.vertices);
    const size_t count = group.vertices.size() - start;
    if (replaceable && group.lastReplaceable && start - group.lastShape == count && count != 0) {
        const auto samePlace = [](const ColourVertex& a, const ColourVertex& b) {
            return a.x == b.x && a.y == b.y && a.z == b.z;
        };
        if (std::equal(group.vertices.begin() + static_cast<std::ptrdiff_t>(start), group.vertices.end(),
                       group.vertices.begin() + static_cast<std::ptrdiff_t>(group.lastShape), samePlace)) {
            std::copy(group.vertices.begin() + static_cast<std::ptrdiff_t>(start), group.vertices.end(),
                      group.vertices.begin() + static_cast<std::ptrdiff_t>(group.lastShape));
            group.vertices.resize(start);
            return;
        }
    }
    group.lastShape = start;
    group.lastReplaceable = replaceable;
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

// Appends one stamp quad for a shape at the anchor.
void AppendStamp(const TargetStamp& stamp, const TargetShape& shape, int anchorX, int anchorY, double depth,
                 std::vector<StampVertex>& out)
{
    constexpr int kStampSize = TargetStamps::kSize;
    const float half = kStampSize / 2;
    const float x0 = static_cast<float>(anchorX + stamp.left);
    const float x1 = static_cast<float>(anchorX + stamp.right);
    const float y0 = static_cast<float>(anchorY + stamp.bottom);
    const float y1 = static_cast<float>(anchorY + stamp.top);
    const float s0 = (stamp.left + half) / kStampSize;
    const float s1 = (stamp.right + half) / kStampSize;
    const float t0 = (stamp.bottom + half) / kStampSize;
    const float t1 = (stamp.top + half) / kStampSize;
    const std::array<uint8_t, 4> rgba{shape.colour.red, shape.colour.green, shape.colour.blue, shape.alpha};
    const float z = static_cast<float>(depth);
    out.push_back({s0, t0, rgba, x0, y0, z});
    out.push_back({s1, t0, rgba, x1, y0, z});
    out.push_back({s1, t1, rgba, x1, y1, z});
    out.push_back({s0, t1, rgba, x0, y1, z});
}

// Appends the stamp as one point sprite when the context has its texture
// and the sprite's square lies inside the viewport (GL may leave out a
// point whose centre lies outside the view, where a quad loses only what
// lies outside); else as a quad. Either way the same texels meet the same
// pixels; the sprite spares the renderer's one set-up thread three vertices
// and a primitive.
template <typename GroupOf>
void AppendStampOrSprite(const TargetStamp& stamp, const TargetShape& shape, int anchorX, int anchorY, double depth,
                         const GLint* viewport, GroupOf&& groupOf)
{
    const int left = anchorX + stamp.left;
    const int bottom = anchorY + stamp.bottom;
    const int size = stamp.spriteSize;
    const bool inside = left >= viewport[0] && bottom >= viewport[1] && left + size <= viewport[0] + viewport[2] &&
                        bottom + size <= viewport[1] + viewport[3];
    if (stamp.spriteTexture == 0 || !inside) {
        AppendStamp(stamp, shape, anchorX, anchorY, depth, groupOf(GL_QUADS, 1.0f, stamp.texture).stampVertices);
        return;
    }
    // The square's sides fall on pixel edges: its centre is a pixel corner
    // for an even size, a pixel centre for an odd one.
    const float half = static_cast<float>(size) / 2.0f;
    groupOf(GL_POINTS, static_cast<float>(size), stamp.spriteTexture)
        .vertices.push_back({{shape.colour.red, shape.colour.green, shape.colour.blue, shape.alpha},
                             static_cast<float>(left) + half,
                             static_cast<float>(bottom) + half,
                             static_cast<float>(depth)});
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
// Shapes that suit a stamp go as one point sprite or quad each, grouped by
// stamp.
// A shape left out (kLeftOut on its index) still takes its group's place in
// the order, so that the shapes drawn go in the groups' order of the whole
// list: where two groups' shapes meet at one depth, that order decides.
void PaintShapes(const TargetDrawList& list, const std::vector<uint32_t>& shapes, float& lineWidth, bool blending,
                 bool depthTest, const Repainting& repainting, TargetStamps& stamps, const GLint* viewport,
                 std::vector<ShapeGroup>& groups)
{
    size_t used = 0;
    ShapeGroup placeOnly;
    bool kept = true;
    auto groupOf = [&](GLenum mode, float width, unsigned texture) -> ShapeGroup& {
        auto end = groups.begin() + static_cast<std::ptrdiff_t>(used);
        auto group = std::find_if(groups.begin(), end, [&](const ShapeGroup& g) {
            return g.mode == mode && g.lineWidth == width && g.texture == texture;
        });
        if (group != end)
            return *group;
        if (used == groups.size())
            groups.emplace_back();
        ShapeGroup& made = groups[used++];
        made.mode = mode;
        made.lineWidth = width;
        made.texture = texture;
        made.vertices.clear();
        made.stampVertices.clear();
        made.lastReplaceable = false;
        return made;
    };
    // The group of a shape left out is made in its place, but gets nothing.
    auto groupFor = [&](GLenum mode, float width, unsigned texture) -> ShapeGroup& {
        ShapeGroup& group = groupOf(mode, width, texture);
        if (kept)
            return group;
        placeOnly.vertices.clear();
        placeOnly.stampVertices.clear();
        placeOnly.lastReplaceable = false;
        return placeOnly;
    };
    for (uint32_t entry : shapes) {
        kept = (entry & kLeftOut) == 0;
        const uint32_t index = entry & ~kLeftOut;
        const TargetShape& shape = list.Shapes()[index];
        std::span<const TargetVertex> v = list.VerticesOf(shape);
        if (stamps.Suits(shape, blending)) {
            int x = 0;
            int y = 0;
            if (shape.primitive == TargetPrimitive::Points) {
                // Each point on its own: points of a shape need not be alike.
                for (size_t i = 0; i < v.size(); ++i) {
                    // Only points at pixel corners, as the builders place
                    // them: off them, ties at the edges of the point's square
                    // may fall differently at another place. And only
                    // points inside the viewport: GL leaves out a point
                    // whose centre lies outside, even where its square
                    // would reach in; on the edge it is left to GL.
                    bool whole = v[i].x == std::floor(v[i].x) && v[i].y == std::floor(v[i].y);
                    bool inside = v[i].x > viewport[0] && v[i].x < viewport[0] + viewport[2] &&
                                  v[i].y > viewport[1] && v[i].y < viewport[1] + viewport[3];
                    const TargetStamp* stamp =
                        whole && inside ? stamps.Find(shape, v.subspan(i, 1), blending, x, y) : nullptr;
                    if (stamp != nullptr)
                        AppendStampOrSprite(*stamp, shape, x, y, v[i].z, viewport, groupFor);
                    else
                        AppendVertices(shape, v.subspan(i, 1), groupFor(GL_POINTS, shape.lineWidth, 0).vertices);
                }
                continue;
            }
            if (const TargetStamp* stamp = stamps.Find(shape, v, blending, x, y)) {
                AppendStampOrSprite(*stamp, shape, x, y, v[0].z, viewport, groupFor);
                continue;
            }
        }
        AppendShape(shape, v, repainting.Covers(shape, depthTest, blending),
                    groupFor(IndependentMode(shape.primitive), shape.lineWidth, 0));
    }
    for (size_t g = 0; g < used; ++g) {
        const ShapeGroup& group = groups[g];
        if (group.texture != 0 && group.mode == GL_POINTS) {
            if (group.vertices.empty())
                continue;
            glPushAttrib(GL_POINT_BIT | GL_ENABLE_BIT | GL_TEXTURE_BIT);
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, group.texture);
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
            glEnable(GL_ALPHA_TEST);
            glAlphaFunc(GL_GREATER, 0.0f);
            glDisable(GL_POINT_SMOOTH);
            glEnable(GL_POINT_SPRITE);
            glTexEnvi(GL_POINT_SPRITE, GL_COORD_REPLACE, GL_TRUE);
            glPointSize(group.lineWidth);
            glInterleavedArrays(GL_C4UB_V3F, 0, group.vertices.data());
            glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(group.vertices.size()));
            glPopAttrib();
            continue;
        }
        if (group.texture != 0) {
            if (group.stampVertices.empty())
                continue;
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, group.texture);
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
            glEnable(GL_ALPHA_TEST);
            glAlphaFunc(GL_GREATER, 0.0f);
            glInterleavedArrays(GL_T2F_C4UB_V3F, 0, group.stampVertices.data());
            glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(group.stampVertices.size()));
            glDisable(GL_ALPHA_TEST);
            glDisable(GL_TEXTURE_2D);
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            continue;
        }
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
    ShapePainter(const TargetDrawList& list, std::vector<uint32_t>& pending, std::vector<ShapeGroup>& groups,
                 TargetStamps& stamps)
        : list(list), pending(pending), groups(groups), stamps(stamps)
    {
        pending.clear();
        stamps.BeginPaint();
        blend = glIsEnabled(GL_BLEND) == GL_TRUE ? 1 : 0;
        depthTest = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE ? 1 : 0;
        repainting = Repainting::Current();
        glGetIntegerv(GL_VIEWPORT, viewport);
    }
    ~ShapePainter() { Flush(); }

    void Shape(uint32_t index, bool leftOut)
    {
        pending.push_back(leftOut ? index | kLeftOut : index);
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
        PaintShapes(list, pending, lineWidth, blend == 1, depthTest == 1, repainting, stamps, viewport, groups);
        pending.clear();
    }

private:
    const TargetDrawList& list;
    std::vector<uint32_t>& pending;
    std::vector<ShapeGroup>& groups;
    TargetStamps& stamps;
    int depthTest = -1;
    int blend = -1;
    Repainting repainting;
    float lineWidth = 1.0f;
    GLint viewport[4] = {};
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
    // The texts of window pixels of each font, in their order, while the
    // caller's layers may take them all, and then all fonts' in font order.
    std::vector<TextLayers::Text> layerTexts[6];
    std::vector<TextLayers::Text> layered;
    // The bytes of texts of the one-glyph font, as its glyph texture holds
    // them; a deque, so that the batches' views stay valid as it grows.
    std::deque<std::string> translated;
    std::vector<const TargetText*> listTexts;
    std::vector<const TargetSceneText*> rasterTexts;
    std::vector<uint32_t> sceneTexts;
    // The shapes held back for grouping, and the groups.
    std::vector<uint32_t> pendingShapes;
    std::vector<ShapeGroup> shapeGroups;
    // The stamps of a paint whose caller keeps none; their textures go at
    // its end.
    TargetStamps paintStamps;
};

TargetPaintBuffers::TargetPaintBuffers() : storage(std::make_unique<Storage>()) {}
TargetPaintBuffers::~TargetPaintBuffers() = default;

void PaintTargetDrawList(const TargetDrawList& list, const TargetFontBases& fonts, unsigned aircraftModelList,
                         TargetPaintBuffers* buffers, TargetStamps* keptStamps, TextLayers* layers,
                         std::span<const uint8_t> paint, const TileMask* shown)
{
    const bool some = !paint.empty();
    if (some && paint.size() != list.ItemCount())
        return;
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
        store.layerTexts[font].clear();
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
        ShapePainter painter(list, store.pendingShapes, store.shapeGroups,
                             keptStamps != nullptr ? *keptStamps : store.paintStamps);
        for (size_t at = 0; at < list.Items().size(); ++at) {
            const TargetDrawList::Item& item = list.Items()[at];
            if (some && paint[at] == 0 && item.kind == TargetDrawList::ItemKind::Text &&
                (layers == nullptr || shown == nullptr))
                continue;
            switch (item.kind) {
            case TargetDrawList::ItemKind::Shape: painter.Shape(item.index, some && paint[at] == 0); break;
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
                if (layers != nullptr) {
                    store.layerTexts[text.font].push_back({fonts.BatchFontOf(text.font),
                                                           text.x,
                                                           text.y,
                                                           static_cast<float>(text.depth),
                                                           {text.colour.red, text.colour.green, text.colour.blue},
                                                           bytesOf(text.font, text.text)});
                    break;
                }
                store.pixelTexts[text.font].Add(text.x, text.y, static_cast<float>(text.depth), text.colour.red,
                                                text.colour.green, text.colour.blue, bytesOf(text.font, text.text));
                break;
            }
            }
        }
    }
    // The renderer's threads draw the shapes while this one composes the
    // texts' layers: on a software renderer the two take turns otherwise.
    if (layers != nullptr && std::any_of(std::begin(store.layerTexts), std::end(store.layerTexts),
                                         [](const auto& texts) { return !texts.empty(); }))
        glFlush();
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
        // The batches draw the fonts one after the other, and so do the
        // layers, which take every font's texts or none.
        if (layers != nullptr) {
            store.layered.clear();
            for (int font = 1; font <= 5; ++font)
                store.layered.insert(store.layered.end(), store.layerTexts[font].begin(), store.layerTexts[font].end());
            TextLayers::ShownArea area;
            if (shown != nullptr)
                area = [shown](int left, int bottom, int right, int top) {
                    return shown->Touches(PixelBox{left, bottom, right, top});
                };
            if (!layers->Draw(store.layered, area)) {
                for (int font = 1; font <= 5; ++font) {
                    for (const TextLayers::Text& text : store.layerTexts[font])
                        store.pixelTexts[font].Add(text.x, text.y, text.z, text.rgb[0], text.rgb[1], text.rgb[2],
                                                   text.bytes);
                }
            }
        }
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
    store.paintStamps.Release();
    glPopClientAttrib();
    glPopAttrib();
}
