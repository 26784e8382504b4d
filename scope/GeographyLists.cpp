#include "scope/GeographyLists.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>
#include <span>
#include <vector>

#include "resources/BitmapFonts.h"
#include "scope/GeographySimplify.h"

namespace {

constexpr double kCenterlineDepth = 0.4;
constexpr double kFeetPerDegree = 364566.9294;
constexpr size_t kLongestText = 1023;
// Chunks drawn one after the other go in one call of at most this many
// vertices. The map is not flushed between calls: each flush while the
// software renderer's threads are still busy makes it set up another scene
// of binned primitives, which it keeps for good with the last primitives
// binned in it, so the flushes cost 5-20 MB, more the busier the machine,
// and measured no faster. What the one binned map frees once drawn goes
// back to the system when the view comes to rest (MapMemoryReturn).
constexpr uint32_t kVerticesPerDraw = 16384;

// A chunk ends at this many vertices, or where its box would grow wider or
// taller than this many scene degrees: small enough that a zoomed-in view
// skips most of the map, large enough that testing the boxes costs little.
// Chunks that are drawn one after the other still go in one call.
constexpr uint32_t kChunkVertices = 256;
constexpr float kChunkExtent = 0.25f;
// How far beyond the viewport, in pixels, a box still counts as in view:
// more than the widest line of the map lights beside its geometry.
constexpr double kViewMarginPixels = 4.0;
constexpr double kViewMarginDepth = 1e-3;

// The scales from which coarse versions of a layer are drawn, in degrees of
// latitude per pixel: from 0.4 NM a pixel, well above the terminal area's
// 0.1 NM, so that every zoom a controller works at draws the full geometry.
// At the widest zooms most of the map's segments and triangles are far
// below a pixel: each costs the renderer a primitive and lights at most a
// pixel that its neighbours light anyway. One version: a second, for views
// beyond 1.6 NM a pixel, cost a third more memory and build time for views
// wider than the whole of a large sector.
constexpr double kCoarseFromScenePerPixel[] = {0.4 / 60.0};
// How far a coarse version may stray from the full geometry, in pixels of
// the finest scale it is drawn at: well under the half pixel that would let
// a line move to another row of pixels.
constexpr double kCoarseTolerancePixels = 0.3;
// A coarse version is kept only when it has at most this share of the
// vertices of the next finer one: a copy that saves little costs memory.
constexpr double kCoarseMostShare = 0.75;

ColourVertex Vertex(const GeoPoint& point, double depth, const ColourBytes& colour)
{
    return {{colour[0], colour[1], colour[2], 255}, static_cast<float>(point.x), static_cast<float>(point.y),
            static_cast<float>(depth)};
}

GLenum ModeOf(GeographyPrimitive primitive)
{
    switch (primitive) {
    case GeographyPrimitive::Lines:
    case GeographyPrimitive::StippledLines:
        return GL_LINES;
    case GeographyPrimitive::LineLoop:
        return GL_LINE_LOOP;
    case GeographyPrimitive::Triangles:
        return GL_TRIANGLES;
    }
    return GL_LINES;
}

// The process-wide 2D region tessellator, which hands its triangles to the
// region being built. Points where an outline crosses itself are made by
// the combine callback; without it GLU refuses such a region and nothing of
// it is drawn.
struct RegionTessellator {
    GLUtesselator* tessellator = nullptr;
    std::deque<GeoPoint> crossings;  // the combined points of the polygon being tessellated
    GLenum error = 0;
    GLenum primitive = GL_TRIANGLES;
    std::vector<GeoPoint> primitivePoints;  // the vertices since the last begin
    std::vector<GeoPoint> triangles;        // the region's triangles so far, three points each
};

RegionTessellator& Tessellator();

void GLAPIENTRY OnTessBegin(GLenum type)
{
    RegionTessellator& state = Tessellator();
    state.primitive = type;
    state.primitivePoints.clear();
}

// GLU hands out independent triangles (see the edge-flag callback); fans
// and strips would be cut into the same triangles.
void GLAPIENTRY OnTessEnd()
{
    RegionTessellator& state = Tessellator();
    const std::vector<GeoPoint>& points = state.primitivePoints;
    auto add = [&state](const GeoPoint& a, const GeoPoint& b, const GeoPoint& c) {
        state.triangles.insert(state.triangles.end(), {a, b, c});
    };
    switch (state.primitive) {
    case GL_TRIANGLES:
        for (size_t i = 0; i + 2 < points.size(); i += 3)
            add(points[i], points[i + 1], points[i + 2]);
        break;
    case GL_TRIANGLE_FAN:
        for (size_t i = 1; i + 1 < points.size(); ++i)
            add(points[0], points[i], points[i + 1]);
        break;
    case GL_TRIANGLE_STRIP:
        for (size_t i = 0; i + 2 < points.size(); ++i) {
            if (i % 2 == 0)
                add(points[i], points[i + 1], points[i + 2]);
            else
                add(points[i + 1], points[i], points[i + 2]);
        }
        break;
    default:
        break;
    }
    state.primitivePoints.clear();
}

void GLAPIENTRY OnTessVertex(void* vertexData)
{
    Tessellator().primitivePoints.push_back(*static_cast<const GeoPoint*>(vertexData));
}

void GLAPIENTRY OnTessCombine(GLdouble coords[3], void* /*vertexData*/[4], GLfloat /*weight*/[4], void** outData)
{
    RegionTessellator& state = Tessellator();
    state.crossings.push_back({coords[0], coords[1]});
    *outData = &state.crossings.back();
}

// With an edge-flag callback GLU hands out independent triangles only.
void GLAPIENTRY OnTessEdgeFlag(GLboolean /*flag*/) {}

void GLAPIENTRY OnTessError(GLenum error)
{
    Tessellator().error = error;
}

RegionTessellator& Tessellator()
{
    static RegionTessellator state = [] {
        RegionTessellator made;
        made.tessellator = gluNewTess();
        if (made.tessellator != nullptr) {
            using Callback = void(GLAPIENTRY*)();
            gluTessCallback(made.tessellator, GLU_TESS_BEGIN, reinterpret_cast<Callback>(&OnTessBegin));
            gluTessCallback(made.tessellator, GLU_TESS_END, reinterpret_cast<Callback>(&OnTessEnd));
            gluTessCallback(made.tessellator, GLU_TESS_VERTEX, reinterpret_cast<Callback>(&OnTessVertex));
            gluTessCallback(made.tessellator, GLU_TESS_COMBINE, reinterpret_cast<Callback>(&OnTessCombine));
            gluTessCallback(made.tessellator, GLU_TESS_EDGE_FLAG, reinterpret_cast<Callback>(&OnTessEdgeFlag));
            gluTessCallback(made.tessellator, GLU_TESS_ERROR, reinterpret_cast<Callback>(&OnTessError));
        }
        return made;
    }();
    return state;
}

// One polygon of one contour: the triangles GLU handed out (left in the
// tessellator's triangles), and false when GLU reported an error.
bool TessellateRegion(const LayoutRegion& region)
{
    RegionTessellator& state = Tessellator();
    state.triangles.clear();
    if (state.tessellator == nullptr)
        return false;
    state.error = 0;
    state.crossings.clear();
    std::vector<GLdouble> coords(region.outline.size() * 3);
    gluTessBeginPolygon(state.tessellator, nullptr);
    gluTessBeginContour(state.tessellator);
    for (size_t i = 0; i < region.outline.size(); ++i) {
        const GeoPoint& point = region.outline[i];
        GLdouble* at = &coords[i * 3];
        at[0] = point.x;
        at[1] = point.y;
        at[2] = region.depth;
        // GLU takes the vertex data as writable; the vertex callback only reads it.
        gluTessVertex(state.tessellator, at, const_cast<GeoPoint*>(&point));
    }
    gluTessEndContour(state.tessellator);
    gluTessEndPolygon(state.tessellator);
    state.crossings.clear();
    return state.error == 0;
}

// Widens a chunk's box to hold the box from (minX, minY, minZ) to (maxX, maxY, maxZ).
void Grow(GeographyChunk& chunk, float minX, float minY, float minZ, float maxX, float maxY, float maxZ)
{
    chunk.minX = std::min(chunk.minX, minX);
    chunk.minY = std::min(chunk.minY, minY);
    chunk.minZ = std::min(chunk.minZ, minZ);
    chunk.maxX = std::max(chunk.maxX, maxX);
    chunk.maxY = std::max(chunk.maxY, maxY);
    chunk.maxZ = std::max(chunk.maxZ, maxZ);
}

}  // namespace

void GeographyTexts::Assign(std::vector<LayoutText> texts)
{
    if (texts.empty())
        this->texts.reset();
    else
        this->texts = std::make_shared<const std::vector<LayoutText>>(std::move(texts));
    reachOf = {};
}

const std::vector<LayoutText>& GeographyTexts::Texts() const
{
    static const std::vector<LayoutText> none;
    return texts != nullptr ? *texts : none;
}

int GeographyTexts::Reach(const DisplayFonts& fonts)
{
    if (reachOf && *reachOf == fonts.fonts)
        return reach;
    reach = 0;
    for (const LayoutText& text : Texts()) {
        int width = 0;
        for (const LayoutTextRun& run : text.runs) {
            if (fonts.Of(run.fontId) == 0 || run.text.empty())
                continue;
            const BitmapFontLists* font = fonts.FontOf(run.fontId);
            if (font == nullptr) {
                width = -1;
                break;
            }
            width += font->Measure(run.text).x;
        }
        if (width < 0) {
            reach = -1;
            break;
        }
        reach = std::max(reach, width);
    }
    reachOf = fonts.fonts;
    return reach;
}

void GeographyTexts::Draw(const DisplayFonts& fonts, const GeographyView& view)
{
    const std::vector<LayoutText>& texts = Texts();
    if (texts.empty())
        return;
    for (int font = 1; font < 6; ++font) {
        if (const BitmapFontLists* lists = fonts.BatchFontOf(font))
            batches[font].Begin(*lists, fonts.ImagesOf(font));
    }
    // Texts of a font known only by its lists: raster position and lists, as
    // the compiled list used to hold them.
    std::vector<const LayoutText*> byLists;
    bool anyBatched = false;
    for (const LayoutText& text : texts) {
        if (!view.Meets(text.position, text.depth))
            continue;
        std::optional<RasterPen> placed = PlaceRasterPen(text.position.x, text.position.y, text.depth);
        if (!placed)
            continue;
        int pen = placed->x;
        const int baseline = placed->y;
        // A run of a font the display lacks draws nothing and leaves the
        // pen where it is.
        auto drawn = [&fonts](const LayoutTextRun& run) { return fonts.Of(run.fontId) != 0 && !run.text.empty(); };
        bool batched = std::all_of(text.runs.begin(), text.runs.end(), [&](const LayoutTextRun& run) {
            return !drawn(run) || fonts.BatchFontOf(run.fontId) != nullptr;
        });
        if (!batched) {
            byLists.push_back(&text);
            continue;
        }
        for (const LayoutTextRun& run : text.runs) {
            if (!drawn(run))
                continue;
            batches[run.fontId].Add(pen, baseline, placed->depth, text.colour[0], text.colour[1], text.colour[2], run.text);
            pen += fonts.BatchFontOf(run.fontId)->Measure(run.text).x;
            anyBatched = true;
        }
    }
    // The raster position current afterwards is that of the last text, as
    // when every text set its own.
    const LayoutText& last = texts.back();
    if (!view.Meets(last.position, last.depth))
        glRasterPos3d(last.position.x, last.position.y, last.depth);
    if (anyBatched) {
        GlyphQuadState state;
        WindowPixelSpace window;
        for (int font = 1; font < 6; ++font) {
            if (fonts.BatchFontOf(font) != nullptr)
                batches[font].Draw();
        }
    }
    if (byLists.empty())
        return;
    glPushAttrib(GL_LIST_BIT | GL_CURRENT_BIT);
    for (const LayoutText* text : byLists) {
        glColor3ub(text->colour[0], text->colour[1], text->colour[2]);
        glRasterPos3d(text->position.x, text->position.y, text->depth);
        for (const LayoutTextRun& run : text->runs) {
            unsigned base = fonts.Of(run.fontId);
            if (base == 0 || run.text.empty())
                continue;
            glListBase(base - 32);
            glCallLists(static_cast<GLsizei>(run.text.size()), GL_UNSIGNED_BYTE, run.text.data());
        }
    }
    glPopAttrib();
}

namespace {

// Appends primitives to a vertex array and its chunks, cutting chunks as
// they fill or spread.
class ChunkedArrays {
public:
    ChunkedArrays(std::vector<ColourVertex>& vertices, std::vector<GeographyChunk>& chunks)
        : vertices(vertices), chunks(chunks)
    {
    }

    // One primitive: two vertices for a line, three for a triangle, a whole loop.
    void Add(GeographyPrimitive primitive, std::span<const ColourVertex> points)
    {
        if (points.empty())
            return;
        GeographyChunk box;
        box.primitive = primitive;
        box.minX = box.maxX = points[0].x;
        box.minY = box.maxY = points[0].y;
        box.minZ = box.maxZ = points[0].z;
        for (const ColourVertex& point : points)
            Grow(box, point.x, point.y, point.z, point.x, point.y, point.z);
        if (chunks.empty() || !Joins(chunks.back(), box, static_cast<uint32_t>(points.size()))) {
            box.first = static_cast<uint32_t>(vertices.size());
            chunks.push_back(box);
        } else {
            Grow(chunks.back(), box.minX, box.minY, box.minZ, box.maxX, box.maxY, box.maxZ);
        }
        chunks.back().count += static_cast<uint32_t>(points.size());
        vertices.insert(vertices.end(), points.begin(), points.end());
    }

    uint32_t Size() const { return static_cast<uint32_t>(vertices.size()); }

    // Gives the arrays back what they hold beyond their size.
    void Finish()
    {
        vertices.shrink_to_fit();
        chunks.shrink_to_fit();
    }

private:
    // Whether a primitive with this box continues the chunk: the same kind
    // (a loop always stands alone), room left, and the box still small.
    static bool Joins(const GeographyChunk& chunk, const GeographyChunk& box, uint32_t vertices)
    {
        if (chunk.primitive != box.primitive || box.primitive == GeographyPrimitive::LineLoop)
            return false;
        if (chunk.count + vertices > kChunkVertices)
            return false;
        float width = std::max(chunk.maxX, box.maxX) - std::min(chunk.minX, box.minX);
        float height = std::max(chunk.maxY, box.maxY) - std::min(chunk.minY, box.minY);
        return width <= kChunkExtent && height <= kChunkExtent;
    }

    std::vector<ColourVertex>& vertices;
    std::vector<GeographyChunk>& chunks;
};

// Where a region's triangles went in the full geometry.
struct RegionTriangles {
    uint32_t first = 0;
    uint32_t count = 0;
    bool filled = true;
};

void AddLoop(ChunkedArrays& arrays, std::span<const GeoPoint> loop, double depth, const ColourBytes& colour)
{
    std::vector<ColourVertex> points;
    points.reserve(loop.size());
    for (const GeoPoint& point : loop)
        points.push_back(Vertex(point, depth, colour));
    arrays.Add(GeographyPrimitive::LineLoop, points);
}

// The tessellator's triangles of the region just tessellated.
void AddTessellated(ChunkedArrays& arrays, double depth, const ColourBytes& colour)
{
    const std::vector<GeoPoint>& triangles = Tessellator().triangles;
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const ColourVertex corners[3] = {Vertex(triangles[i], depth, colour), Vertex(triangles[i + 1], depth, colour),
                                         Vertex(triangles[i + 2], depth, colour)};
        arrays.Add(GeographyPrimitive::Triangles, corners);
    }
}

// One coarse version being built: how far it may stray, in scene units, and
// its arrays.
struct CoarseTarget {
    double tolerance = 0.0;
    ChunkedArrays* arrays = nullptr;
};

// The coarse versions of the layout, all in one pass. Solid lines are joined
// into chains only within runs of one colour and depth, and the runs keep
// their order, so that where lines of different colours cross, the later
// still covers. A region's outline is simplified and tessellated again; a
// region that collapses or that the tessellator refuses keeps its full
// triangles, so that nothing small vanishes.
void BuildCoarse(const GeographyLayout& layout, std::span<const RegionTriangles> regionTriangles,
                 std::span<const ColourVertex> full, std::span<const CoarseTarget> targets)
{
    const double xScale =
        layout.longitudeScale > 0.0 && std::isfinite(layout.longitudeScale) ? layout.longitudeScale : 1.0;
    std::vector<GeoSegment> run;
    auto flushRun = [&](double depth, const ColourBytes& colour) {
        for (const std::vector<GeoPoint>& chain : JoinSegments(run)) {
            for (const CoarseTarget& target : targets) {
                std::vector<GeoPoint> kept = SimplifyPolyline(chain, target.tolerance, xScale);
                for (size_t i = 0; i + 1 < kept.size(); ++i) {
                    const ColourVertex ends[2] = {Vertex(kept[i], depth, colour), Vertex(kept[i + 1], depth, colour)};
                    target.arrays->Add(GeographyPrimitive::Lines, ends);
                }
            }
        }
        run.clear();
    };
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        const LayoutLine& line = layout.lines[i];
        run.emplace_back(line.from, line.to);
        const bool last = i + 1 == layout.lines.size();
        if (last || layout.lines[i + 1].colour != line.colour || layout.lines[i + 1].depth != line.depth)
            flushRun(line.depth, line.colour);
    }
    for (const CoarseTarget& target : targets) {
        for (const LayoutLoop& loop : layout.loops)
            AddLoop(*target.arrays, loop.points, loop.depth, loop.colour);
    }
    for (size_t i = 0; i < layout.regions.size(); ++i) {
        const LayoutRegion& region = layout.regions[i];
        const RegionTriangles& triangles = regionTriangles[i];
        for (const CoarseTarget& target : targets) {
            if (triangles.filled) {
                std::vector<GeoPoint> outline = SimplifyRing(region.outline, target.tolerance, xScale);
                if (outline.size() >= 3 && TessellateRegion({outline, region.depth, region.colour}) &&
                    !Tessellator().triangles.empty()) {
                    AddTessellated(*target.arrays, region.depth, region.colour);
                    continue;
                }
            }
            for (uint32_t v = 0; v + 2 < triangles.count; v += 3)
                target.arrays->Add(GeographyPrimitive::Triangles, full.subspan(triangles.first + v, 3));
            if (!triangles.filled)
                AddLoop(*target.arrays, region.outline, region.depth, region.colour);
        }
    }
}

}  // namespace

// Builds a layer's full geometry and its coarse versions.
class GeographyGeometryBuilder {
public:
    static GeographyListReport Build(const GeographyLayout& layout, GeographyGeometry& geometry)
    {
        GeographyListReport report;
        geometry.Clear();
        ChunkedArrays full(geometry.vertices, geometry.chunks);
        const GeographyPrimitive lines =
            layout.stippled ? GeographyPrimitive::StippledLines : GeographyPrimitive::Lines;
        for (const LayoutLine& line : layout.lines) {
            const ColourVertex ends[2] = {Vertex(line.from, line.depth, line.colour),
                                          Vertex(line.to, line.depth, line.colour)};
            full.Add(lines, ends);
        }
        for (const LayoutLoop& loop : layout.loops)
            AddLoop(full, loop.points, loop.depth, loop.colour);
        std::vector<RegionTriangles> regionTriangles;
        regionTriangles.reserve(layout.regions.size());
        for (const LayoutRegion& region : layout.regions) {
            bool filled = TessellateRegion(region);
            RegionTriangles& triangles = regionTriangles.emplace_back();
            triangles.first = full.Size();
            // Whatever GLU handed out before an error is kept, as a list kept it.
            AddTessellated(full, region.depth, region.colour);
            triangles.count = full.Size() - triangles.first;
            triangles.filled = filled;
            if (!filled) {
                ++report.unfilledRegions;
                AddLoop(full, region.outline, region.depth, region.colour);
            }
        }
        geometry.stippled = layout.stippled && !layout.lines.empty();
        geometry.longitudeScale = layout.longitudeScale;
        if (!layout.regions.empty())
            geometry.lastColour = layout.regions.back().colour;
        else if (!layout.loops.empty())
            geometry.lastColour = layout.loops.back().colour;
        else if (!layout.lines.empty())
            geometry.lastColour = layout.lines.back().colour;
        full.Finish();
        // Dashes start again with every segment, so joining the segments of
        // a dashed layer would change its pattern: it is always drawn in full.
        if (layout.stippled)
            return report;
        constexpr size_t kLevels = std::size(kCoarseFromScenePerPixel);
        std::array<GeographyGeometry::Coarse, kLevels> coarse;
        std::vector<ChunkedArrays> arrays;
        std::vector<CoarseTarget> targets;
        arrays.reserve(kLevels);
        for (size_t level = 0; level < kLevels; ++level) {
            coarse[level].fromScenePerPixel = kCoarseFromScenePerPixel[level];
            arrays.emplace_back(coarse[level].vertices, coarse[level].chunks);
            targets.push_back({kCoarseFromScenePerPixel[level] * kCoarseTolerancePixels, &arrays[level]});
        }
        BuildCoarse(layout, regionTriangles, geometry.vertices, targets);
        size_t finer = geometry.vertices.size();
        for (size_t level = 0; level < kLevels; ++level) {
            if (static_cast<double>(coarse[level].vertices.size()) > kCoarseMostShare * static_cast<double>(finer))
                continue;
            arrays[level].Finish();
            finer = coarse[level].vertices.size();
            geometry.coarse.push_back(std::move(coarse[level]));
        }
        geometry.coarse.shrink_to_fit();
        return report;
    }
};

void GeographyGeometry::Clear()
{
    vertices.clear();
    vertices.shrink_to_fit();
    chunks.clear();
    chunks.shrink_to_fit();
    coarse.clear();
    coarse.shrink_to_fit();
    longitudeScale = 1.0;
    lastColour.reset();
    stippled = false;
}

const GeographyGeometry::Coarse* GeographyGeometry::CoarseFor(const GeographyView& view) const
{
    const Coarse* chosen = nullptr;
    for (const Coarse& version : coarse) {
        if (view.ScenePerPixel(longitudeScale) >= version.fromScenePerPixel)
            chosen = &version;
    }
    return chosen;
}

const std::vector<ColourVertex>& GeographyGeometry::VerticesFor(const GeographyView& view) const
{
    const Coarse* version = CoarseFor(view);
    return version != nullptr ? version->vertices : vertices;
}

void GeographyGeometry::Draw() const
{
    Draw(chunks.empty() ? GeographyView::Everything() : GeographyView::Current());
}

size_t GeographyGeometry::Draw(const GeographyView& view) const
{
    if (chunks.empty()) {
        if (lastColour)
            glColor3ub((*lastColour)[0], (*lastColour)[1], (*lastColour)[2]);
        return 0;
    }
    const Coarse* version = CoarseFor(view);
    const std::vector<ColourVertex>& drawnVertices = version != nullptr ? version->vertices : vertices;
    const std::vector<GeographyChunk>& drawnChunks = version != nullptr ? version->chunks : chunks;
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glInterleavedArrays(GL_C4UB_V3F, 0, drawnVertices.data());
    // The dashed lines come first; the pattern is set and the stipple goes
    // off again whether or not any of them is in view, as the list did it.
    bool stippleOn = stippled;
    if (stippleOn) {
        glEnable(GL_LINE_STIPPLE);
        glLineStipple(4, 0xAAAA);
    }
    std::optional<GeographyChunk> pending;
    size_t drawn = 0;
    auto flush = [&] {
        if (!pending)
            return;
        if (stippleOn && pending->primitive != GeographyPrimitive::StippledLines) {
            glDisable(GL_LINE_STIPPLE);
            stippleOn = false;
        }
        glDrawArrays(ModeOf(pending->primitive), static_cast<GLint>(pending->first),
                     static_cast<GLsizei>(pending->count));
        drawn += pending->count;
        pending.reset();
    };
    for (const GeographyChunk& chunk : drawnChunks) {
        if (!view.Meets(chunk))
            continue;
        if (pending && pending->primitive == chunk.primitive && chunk.primitive != GeographyPrimitive::LineLoop &&
            pending->first + pending->count == chunk.first && pending->count < kVerticesPerDraw) {
            pending->count += chunk.count;
            continue;
        }
        flush();
        pending = chunk;
    }
    flush();
    if (stippleOn)
        glDisable(GL_LINE_STIPPLE);
    glPopClientAttrib();
    // The colour current after the list was its last one.
    if (lastColour)
        glColor3ub((*lastColour)[0], (*lastColour)[1], (*lastColour)[2]);
    return drawn;
}

GeographyView::GeographyView(const std::array<double, 16>& modelview, const std::array<double, 16>& projection,
                             int viewportWidth, int viewportHeight)
{
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += projection[static_cast<size_t>(k * 4 + row)] * modelview[static_cast<size_t>(column * 4 + k)];
            clip[static_cast<size_t>(column * 4 + row)] = sum;
        }
    }
    // A viewport without area culls nothing.
    everything = viewportWidth <= 0 || viewportHeight <= 0;
    marginX = everything ? 0.0 : 2.0 * kViewMarginPixels / viewportWidth;
    marginY = everything ? 0.0 : 2.0 * kViewMarginPixels / viewportHeight;
    width = viewportWidth;
    height = viewportHeight;
    // A parallel projection moves a point by the same pixels wherever it
    // lies; a perspective does not.
    const double* m = clip.data();
    if (everything || m[3] != 0.0 || m[7] != 0.0 || m[11] != 0.0 || m[15] == 0.0)
        return;
    double halfWidth = viewportWidth / (2.0 * m[15]);
    double halfHeight = viewportHeight / (2.0 * m[15]);
    pixelsPerUnit = {m[0] * halfWidth, m[1] * halfHeight, m[4] * halfWidth, m[5] * halfHeight};
}

double GeographyView::ScenePerPixel(double longitudeScale) const
{
    // The largest singular value of the map from scene units to pixels
    // gives the pixels per unit in its most magnified direction.
    double scale = longitudeScale > 0.0 && std::isfinite(longitudeScale) ? longitudeScale : 1.0;
    double a = pixelsPerUnit[0] / scale;
    double c = pixelsPerUnit[1] / scale;
    double b = pixelsPerUnit[2];
    double d = pixelsPerUnit[3];
    double sum = a * a + b * b + c * c + d * d;
    double determinant = a * d - b * c;
    double largest = std::sqrt((sum + std::sqrt(std::max(0.0, sum * sum - 4.0 * determinant * determinant))) / 2.0);
    return largest > 0.0 && std::isfinite(largest) ? 1.0 / largest : 0.0;
}

GeographyView GeographyView::Within(int left, int bottom, int right, int top) const
{
    if (everything || right <= left || top <= bottom)
        return *this;
    // The rectangle's normalised x and y stretched to -1..1: x' = (x - mid)
    // * scale, and so in clip coordinates cx' = (cx - mid * cw) * scale.
    GeographyView part = *this;
    const double midX = (left + right) / static_cast<double>(width) - 1.0;
    const double midY = (bottom + top) / static_cast<double>(height) - 1.0;
    const double scaleX = static_cast<double>(width) / (right - left);
    const double scaleY = static_cast<double>(height) / (top - bottom);
    for (size_t column = 0; column < 4; ++column) {
        const double w = clip[column * 4 + 3];
        part.clip[column * 4 + 0] = (clip[column * 4 + 0] - midX * w) * scaleX;
        part.clip[column * 4 + 1] = (clip[column * 4 + 1] - midY * w) * scaleY;
    }
    part.marginX = 2.0 * kViewMarginPixels / (right - left);
    part.marginY = 2.0 * kViewMarginPixels / (top - bottom);
    return part;
}

GeographyView GeographyView::Everything()
{
    GeographyView view;
    view.everything = true;
    return view;
}

GeographyView GeographyView::Current()
{
    std::array<double, 16> modelview{};
    std::array<double, 16> projection{};
    GLint viewport[4] = {};
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview.data());
    glGetDoublev(GL_PROJECTION_MATRIX, projection.data());
    glGetIntegerv(GL_VIEWPORT, viewport);
    return GeographyView(modelview, projection, viewport[2], viewport[3]);
}

bool GeographyView::Meets(const GeographyChunk& chunk) const
{
    if (everything)
        return true;
    // A box lies outside when all its corners are beyond the same plane of
    // the widened clip volume; the planes are linear in clip coordinates, so
    // this holds for a perspective as well.
    const double xs[2] = {chunk.minX, chunk.maxX};
    const double ys[2] = {chunk.minY, chunk.maxY};
    const double zs[2] = {chunk.minZ, chunk.maxZ};
    unsigned outside = 0x3F;
    for (double x : xs) {
        for (double y : ys) {
            for (double z : zs) {
                outside &= Beyond(x, y, z);
                if (outside == 0)
                    return true;
            }
        }
    }
    return false;
}

bool GeographyView::Meets(GeoPoint point, double depth) const
{
    return everything || Beyond(point.x, point.y, depth) == 0;
}

unsigned GeographyView::Beyond(double x, double y, double z) const
{
    const double widenX = 1.0 + marginX;
    const double widenY = 1.0 + marginY;
    const double widenZ = 1.0 + kViewMarginDepth;
    const double* m = clip.data();
    double cx = m[0] * x + m[4] * y + m[8] * z + m[12];
    double cy = m[1] * x + m[5] * y + m[9] * z + m[13];
    double cz = m[2] * x + m[6] * y + m[10] * z + m[14];
    double cw = m[3] * x + m[7] * y + m[11] * z + m[15];
    return (cx > widenX * cw ? 0x01u : 0u) | (cx < -widenX * cw ? 0x02u : 0u) | (cy > widenY * cw ? 0x04u : 0u) |
           (cy < -widenY * cw ? 0x08u : 0u) | (cz > widenZ * cw ? 0x10u : 0u) | (cz < -widenZ * cw ? 0x20u : 0u);
}

GeographyListReport BuildGeographyLayer(GeographyLayer layer, const GeographyListInputs& inputs,
                                        GeographyGeometry& geometry, GeographyTexts& texts)
{
    return BuildGeographyLayout(LayOutGeographyList(layer, inputs), geometry, texts);
}

GeographyListReport BuildGeographyLayout(GeographyLayout&& layout, GeographyGeometry& geometry, GeographyTexts& texts)
{
    GeographyListReport report = GeographyGeometryBuilder::Build(layout, geometry);
    texts.Assign(std::move(layout.texts));
    return report;
}

void PrintGLText(unsigned fontListBase, std::string_view text)
{
    if (fontListBase == 0 || text.empty())
        return;
    text = text.substr(0, kLongestText);
    glPushAttrib(GL_LIST_BIT);
    glListBase(fontListBase - 32);
    glCallLists(static_cast<GLsizei>(text.size()), GL_UNSIGNED_BYTE, text.data());
    glPopAttrib();
}

void DrawCenterlineDashes(GeoPoint start, double bearing, int lengthNm, double dashNm, double longitudeScale,
                          const CenterlineGround* ground)
{
    auto vertex = [ground](const GeoPoint& point) {
        if (ground == nullptr) {
            glVertex3d(point.x, point.y, kCenterlineDepth);
            return;
        }
        double x = (point.x - ground->cameraX) * ground->longitudeScale + ground->cameraX;
        glVertex3d(x, ground->terrainAltitudeFeet / kFeetPerDegree, -point.y);
    };
    glBegin(GL_LINES);
    for (const auto& [from, to] : CenterlineDashes(start, bearing, lengthNm, dashNm, longitudeScale)) {
        vertex(from);
        vertex(to);
    }
    glEnd();
}
