#pragma once
// Builds a scope's geography into compact arrays, one set per layer, from the
// layouts of scope/GeographyLayout.h, and draws them with OpenGL 1.1 client
// vertex arrays; with them the drawing helpers that the scope's frame, the
// 3D view and the sticky notes share: the texts of the layers, text through
// a bitmap-font list, the dashed extended centerline. Building takes no GL
// context; drawing runs on the user-interface thread with the GL context of
// the scope's display current.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "scope/ColourVertex.h"
#include "scope/GeographyLayout.h"
#include "scope/GlyphQuads.h"

struct GeographyListReport {
    // Regions the tessellator refused (GLU reported an error); each is drawn
    // as its outline instead, so that it never vanishes without a trace.
    int unfilledRegions = 0;
};

enum class GeographyPrimitive : uint8_t {
    Lines,
    StippledLines,  // dashed with factor 4, pattern 0xAAAA
    LineLoop,
    Triangles,
};

// A run of vertices of one primitive that lie close together, with their
// bounding box in scene coordinates (z is the depth). Chunks follow the
// layout's order, and a chunk never splits a primitive.
struct GeographyChunk {
    GeographyPrimitive primitive = GeographyPrimitive::Lines;
    uint32_t first = 0;  // the first vertex
    uint32_t count = 0;
    float minX = 0.0f;
    float minY = 0.0f;
    float minZ = 0.0f;
    float maxX = 0.0f;
    float maxY = 0.0f;
    float maxZ = 0.0f;
};

// The view of a frame: the clip volume of a modelview and projection matrix
// (column-major, as GL gives them) on a viewport, widened by a margin of a
// few pixels so that nothing a chunk could light is ever left out.
class GeographyView {
public:
    GeographyView(const std::array<double, 16>& modelview, const std::array<double, 16>& projection,
                  int viewportWidth, int viewportHeight);
    // The current matrices and viewport of the GL context.
    static GeographyView Current();
    // A view that every chunk meets.
    static GeographyView Everything();
    // The part of the view over a rectangle of its window pixels (counted
    // from the viewport's corner; right and top exclusive), widened by the
    // same margin.
    GeographyView Within(int left, int bottom, int right, int top) const;
    // Whether some point of the chunk's box may land inside the view; false
    // only when every corner lies beyond one side of it.
    bool Meets(const GeographyChunk& chunk) const;
    // Whether the point may lie inside the view; false only when it lies
    // beyond one side of it.
    bool Meets(GeoPoint point, double depth) const;
    // The scene distance that one pixel spans where the view magnifies most
    // (a turned or longitude-scaled view included), with scene x measured
    // multiplied by longitudeScale; 0 for a perspective and for a view that
    // every chunk meets, which draw the full geometry.
    double ScenePerPixel(double longitudeScale = 1.0) const;

private:
    // The sides of the widened view that the point lies beyond, one bit each.
    unsigned Beyond(double x, double y, double z) const;

    GeographyView() = default;

    std::array<double, 16> clip{};  // projection × modelview
    double marginX = 0.0;           // the margin as a share of the half width
    double marginY = 0.0;
    // Pixels per scene unit: of x along the window's x and y, then of y;
    // all 0 where the pixels per unit change across the view.
    std::array<double, 4> pixelsPerUnit{};
    int width = 0;  // the viewport's
    int height = 0;
    bool everything = false;
};

// One layer's lines, loops and filled regions, drawn as the layer's list
// used to draw them: in the layout's order (lines, loops, regions), each
// region tessellated once when built. Drawing leaves the GL state as calling
// that list did: the last colour of the layer current, the line stipple
// pattern set and the stipple off for a layer with dashed lines.
//
// Views of a whole sector draw a coarser version instead where the layer
// has one: its solid lines joined into chains and its region outlines
// simplified to under a third of a pixel at the finest scale that version
// is drawn at, in the same order, colours and depths. The zooms of the
// terminal area and closer always draw the full geometry.
class GeographyGeometry {
public:
    void Clear();
    bool Empty() const { return chunks.empty(); }
    // The full geometry.
    const std::vector<ColourVertex>& Vertices() const { return vertices; }
    const std::vector<GeographyChunk>& Chunks() const { return chunks; }
    // The vertices drawn in the view: those of the full geometry, or of the
    // coarse version chosen for the view's scale.
    const std::vector<ColourVertex>& VerticesFor(const GeographyView& view) const;

    // Draws the chunks that meet the view, neighbours that follow each other
    // in one call; the order stays that of the layout, so that where
    // primitives of the same depth cross, the later one covers as before.
    // Returns how many vertices it handed to GL.
    size_t Draw(const GeographyView& view) const;
    // The same in the view of the current matrices and viewport.
    void Draw() const;

private:
    friend class GeographyGeometryBuilder;
    // A simplified copy of the geometry, drawn in views whose pixels span
    // at least fromScenePerPixel.
    struct Coarse {
        double fromScenePerPixel = 0.0;
        std::vector<ColourVertex> vertices;
        std::vector<GeographyChunk> chunks;
    };
    const Coarse* CoarseFor(const GeographyView& view) const;

    std::vector<ColourVertex> vertices;
    std::vector<GeographyChunk> chunks;
    std::vector<Coarse> coarse;  // from the finest to the coarsest
    double longitudeScale = 1.0;  // the layout's, by which coarse versions measured pixels
    std::optional<ColourBytes> lastColour;
    bool stippled = false;
};

// The texts of one geography layer. Where a text lands on the screen is its
// raster position, which moves with the view while its glyphs keep their
// pixel size, so the texts are kept beside the geometry and drawn after it:
// each text where glRasterPos puts its position under the matrices of the
// moment (nothing when that position is outside the view), its runs one
// after the other from there, in one batch of glyph quads per font. A font
// without a glyph texture draws its texts through its lists, text by text.
class GeographyTexts {
public:
    void Assign(std::vector<LayoutText> texts);
    // Draws texts that other displays may draw too; they are only read.
    void Share(std::shared_ptr<const std::vector<LayoutText>> texts)
    {
        this->texts = std::move(texts);
        reachOf = {};
    }
    void Clear()
    {
        texts.reset();
        reachOf = {};
    }
    bool Empty() const { return Texts().empty(); }
    const std::vector<LayoutText>& Texts() const;
    // The texts as held, to be shared with another display.
    const std::shared_ptr<const std::vector<LayoutText>>& Shared() const { return texts; }

    // Draws the texts with the display's fonts (a run's font id; a font the
    // display lacks draws nothing) in the current depth test and blending.
    // Texts whose position lies beyond the view are passed over without
    // asking GL, which would find their raster positions invalid.
    void Draw(const DisplayFonts& fonts, const GeographyView& view);
    void Draw(const DisplayFonts& fonts) { Draw(fonts, GeographyView::Everything()); }
    // How far right of its position the widest text reaches in the fonts, in
    // pixels; -1 when a font's widths are unknown.
    int Reach(const DisplayFonts& fonts);

private:
    std::shared_ptr<const std::vector<LayoutText>> texts;  // null: none
    // The last reach and the fonts it was measured in.
    std::optional<std::array<const BitmapFontLists*, 6>> reachOf;
    int reach = 0;
    // The frame's texts by font id, kept for their storage.
    FontTextBatch batches[6];
};

// Replaces the layer's geometry and texts with those of its layout.
GeographyListReport BuildGeographyLayer(GeographyLayer layer, const GeographyListInputs& inputs,
                                        GeographyGeometry& geometry, GeographyTexts& texts);
// The same for a layout made beforehand, whose texts move to texts.
GeographyListReport BuildGeographyLayout(GeographyLayout&& layout, GeographyGeometry& geometry, GeographyTexts& texts);

// Draws the bytes of text at the current raster position with the font whose
// character 32 is the list fontListBase; the list base is restored after. The
// text is drawn as it stands, never read as a format; beyond 1023 bytes it is
// cut. Nothing for an empty text or a base of 0.
void PrintGLText(unsigned fontListBase, std::string_view text);

// Where DrawCenterlineDashes puts its vertices in the 3D view: on the ground
// plane, x = (x - cameraX) × longitudeScale + cameraX, height = the terrain
// altitude in degrees, z = -latitude.
struct CenterlineGround {
    double cameraX = 0.0;
    double longitudeScale = 1.0;
    int terrainAltitudeFeet = 0;
};
// The dashes of CenterlineDashes as one set of line segments: in the 2D scene
// at depth 0.4 when ground is null, else on the 3D ground plane.
void DrawCenterlineDashes(GeoPoint start, double bearing, int lengthNm, double dashNm, double longitudeScale,
                          const CenterlineGround* ground);
