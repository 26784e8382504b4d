#include "scope/GeographyLists.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>
#include <vector>

#include "resources/BitmapFonts.h"

namespace {

constexpr double kRegionDepth = 0.03;
constexpr double kCenterlineDepth = 0.4;
constexpr double kFeetPerDegree = 364566.9294;
constexpr size_t kLongestText = 1023;

// Issues a colour only when it differs from the one issued before.
class ColourState {
public:
    void Set(const ColourBytes& colour)
    {
        if (m_last == colour)
            return;
        glColor3ub(colour[0], colour[1], colour[2]);
        m_last = colour;
    }

private:
    std::optional<ColourBytes> m_last;
};

// The process-wide 2D region tessellator. Points where an outline crosses
// itself are made by the combine callback; without it GLU refuses such a
// region and nothing of it is drawn.
struct RegionTessellator {
    GLUtesselator* tessellator = nullptr;
    std::deque<GeoPoint> crossings;  // the combined points of the polygon being tessellated
    GLenum error = 0;
};

RegionTessellator& Tessellator();

void GLAPIENTRY OnTessBegin(GLenum type)
{
    glBegin(type);
}

void GLAPIENTRY OnTessEnd()
{
    glEnd();
}

void GLAPIENTRY OnTessVertex(void* vertexData)
{
    RegionTessVertex(vertexData);
}

void GLAPIENTRY OnTessCombine(GLdouble coords[3], void* /*vertexData*/[4], GLfloat /*weight*/[4], void** outData)
{
    RegionTessellator& state = Tessellator();
    state.crossings.push_back({coords[0], coords[1]});
    *outData = &state.crossings.back();
}

// With an edge-flag callback GLU hands out independent triangles only, which
// the display list keeps as one primitive instead of many fans and strips.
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

void DrawOutline(std::span<const GeoPoint> outline, double depth)
{
    glBegin(GL_LINE_LOOP);
    for (const GeoPoint& point : outline)
        glVertex3d(point.x, point.y, depth);
    glEnd();
}

// One polygon of one contour; false when GLU reported an error.
bool FillRegion(const LayoutRegion& region)
{
    RegionTessellator& state = Tessellator();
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

void DrawLines(const std::vector<LayoutLine>& lines, bool stippled, ColourState& colour)
{
    if (lines.empty())
        return;
    if (stippled) {
        glEnable(GL_LINE_STIPPLE);
        glLineStipple(4, 0xAAAA);
    }
    glBegin(GL_LINES);
    for (const LayoutLine& line : lines) {
        colour.Set(line.colour);
        glVertex3d(line.from.x, line.from.y, line.depth);
        glVertex3d(line.to.x, line.to.y, line.depth);
    }
    glEnd();
    if (stippled)
        glDisable(GL_LINE_STIPPLE);
}

// The pixel at which glBitmap starts a bitmap from a raster coordinate: the
// coordinate truncated after a small epsilon, as Mesa does it (and SGI's
// OpenGL before it).
int PenPixel(float raster)
{
    return static_cast<int>(std::floor(raster + 0.0001f));
}

}  // namespace

void GeographyTexts::Draw(const DisplayFonts& fonts)
{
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
        glRasterPos3d(text.position.x, text.position.y, text.depth);
        GLint valid = 0;
        glGetIntegerv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
        if (valid == 0)
            continue;
        GLfloat raster[4];
        glGetFloatv(GL_CURRENT_RASTER_POSITION, raster);
        int pen = PenPixel(raster[0]);
        int baseline = PenPixel(raster[1]);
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
            batches[run.fontId].Add(pen, baseline, raster[2], text.colour[0], text.colour[1], text.colour[2], run.text);
            pen += fonts.BatchFontOf(run.fontId)->Measure(run.text).x;
            anyBatched = true;
        }
    }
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

GeographyListReport CompileGeographyList(GeographyLayer layer, unsigned listName, const GeographyListInputs& inputs,
                                         GeographyTexts& texts)
{
    return CompileGeographyLayout(listName, LayOutGeographyList(layer, inputs), texts);
}

GeographyListReport CompileGeographyLayout(unsigned listName, GeographyLayout&& layout, GeographyTexts& texts)
{
    GeographyListReport report;
    texts.Clear();
    if (listName == 0)
        return report;
    ColourState colour;
    glNewList(listName, GL_COMPILE);
    DrawLines(layout.lines, layout.stippled, colour);
    for (const LayoutLoop& loop : layout.loops) {
        colour.Set(loop.colour);
        glBegin(GL_LINE_LOOP);
        for (const GeoPoint& point : loop.points)
            glVertex3d(point.x, point.y, loop.depth);
        glEnd();
    }
    for (const LayoutRegion& region : layout.regions) {
        colour.Set(region.colour);
        if (!FillRegion(region)) {
            ++report.unfilledRegions;
            DrawOutline(region.outline, region.depth);
        }
    }
    glEndList();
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

void RegionTessVertex(void* vertexData)
{
    const GeoPoint* point = static_cast<const GeoPoint*>(vertexData);
    glVertex3d(point->x, point->y, kRegionDepth);
}
