#pragma once
// Compiles a scope's geography into OpenGL display lists, one per layer, from
// the layouts of scope/GeographyLayout.h, and the drawing helpers that the
// scope's frame, the 3D view and the sticky notes share: the texts of the
// lists, text through a bitmap-font list, the dashed extended centerline and
// the region tessellator. Every function here runs on the user-interface
// thread with the GL context of the scope's display current.

#include <string_view>
#include <vector>

#include "scope/GeographyLayout.h"
#include "scope/GlyphQuads.h"

struct GeographyListReport {
    // Regions the tessellator refused (GLU reported an error); each is drawn
    // as its outline instead, so that it never vanishes without a trace.
    int unfilledRegions = 0;
};

// The texts of one geography list. Where a text lands on the screen is its
// raster position, which moves with the view while its glyphs keep their
// pixel size, so the texts are kept beside the compiled list instead of in
// it, and drawn after it: each text where glRasterPos puts its position under
// the matrices of the moment (nothing when that position is outside the
// view), its runs one after the other from there, in one batch of glyph
// quads per font. The list's texts used to be glBitmap calls in the list,
// one draw per text; the pixels are the same. A font without a glyph
// texture draws its texts through its lists, text by text.
class GeographyTexts {
public:
    void Assign(std::vector<LayoutText> texts) { this->texts = std::move(texts); }
    void Clear() { texts.clear(); }
    bool Empty() const { return texts.empty(); }
    const std::vector<LayoutText>& Texts() const { return texts; }

    // Draws the texts with the display's fonts (a run's font id; a font the
    // display lacks draws nothing) in the current depth test and blending.
    void Draw(const DisplayFonts& fonts);

private:
    std::vector<LayoutText> texts;
    // The frame's texts by font id, kept for their storage.
    FontTextBatch batches[6];
};

// Replaces the content of the display list listName with the layer's
// geography and texts with its texts (compile only; nothing is drawn).
GeographyListReport CompileGeographyList(GeographyLayer layer, unsigned listName, const GeographyListInputs& inputs,
                                         GeographyTexts& texts);
// The same for a layout made beforehand, whose texts move to texts.
GeographyListReport CompileGeographyLayout(unsigned listName, GeographyLayout&& layout, GeographyTexts& texts);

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

// The vertex callback of the 2D region tessellator: vertexData is the address
// of a GeoPoint in scene coordinates, drawn at the region depth 0.03.
void RegionTessVertex(void* vertexData);
