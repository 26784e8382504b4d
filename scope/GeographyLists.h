#pragma once
// Compiles a scope's geography into OpenGL display lists, one per layer, from
// the layouts of scope/GeographyLayout.h, and the drawing helpers that the
// scope's frame, the 3D view and the sticky notes share: text through a
// bitmap-font list, the dashed extended centerline and the region
// tessellator. Every function here runs on the user-interface thread with
// the GL context of the scope's display current.

#include <string_view>

#include "scope/GeographyLayout.h"

struct GeographyListReport {
    // Regions the tessellator refused (GLU reported an error); each is drawn
    // as its outline instead, so that it never vanishes without a trace.
    int unfilledRegions = 0;
};

// Replaces the content of the display list listName with the layer's
// geography (compile only; nothing is drawn).
GeographyListReport CompileGeographyList(GeographyLayer layer, unsigned listName, const GeographyListInputs& inputs);
// The same for a layout made beforehand; fontListBase gives the list of
// character 32 of a font id, 0 for a font the display lacks (its texts are
// then left out).
GeographyListReport CompileGeographyLayout(unsigned listName, const GeographyLayout& layout,
                                           const std::function<unsigned(int fontId)>& fontListBase);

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
