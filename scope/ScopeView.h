#pragma once
// The 2D view of a scope as numbers: the view centre and zoom, the viewport,
// and the bounds that the last relayout computed from them; the transforms
// between window pixels and scene coordinates, zoom steps with their limits,
// and the pan of a right-button drag. No window and no GL: the scope feeds it
// the client size and the longitude scale, and draws with what it computes.

#include "util/Geometry.h"

// A pixel of the scope's client area.
struct WindowPoint {
    int x = 0;
    int y = 0;
    bool operator==(const WindowPoint&) const = default;
};

// The zoom limits of the 2D view: never below 0.00001 NM per pixel, and never
// so far out that the view spans more than 16000 NM (16000 NM per pixel when
// the width is 0). A zoom that is 0, negative or not a number becomes the
// closest limit, so that no view of no extent is ever divided by.
inline constexpr double kClosestZoom = 0.00001;
double ClampScopeZoom(double zoom, int viewportWidth);

// One zoom step of the 2D view: in by 0.9 (0.7 with Ctrl), out by 1.1 (1.3
// with Ctrl), each held within its limit.
double ZoomInStep(double zoom, bool ctrlStep);
double ZoomOutStep(double zoom, bool ctrlStep, int viewportWidth);

struct ScopeView {
    GeoPoint centre;                 // scene
    double zoom = 1.0;               // nautical miles per pixel
    double magneticVariation = 0.0;  // degrees; the view is turned by it
    int viewportWidth = 0;
    int viewportHeight = 1;  // never below 1
    // Set by ComputeBounds and kept until the next relayout; the mouse
    // transforms read them.
    double extentWidth = 0.0;  // degrees
    double extentHeight = 0.0;
    double viewLeft = 0.0;
    double viewBottom = 0.0;
    double viewRight = 0.0;
    double viewTop = 0.0;

    // Field by field; the target manager keys its pixel memos by it.
    bool operator==(const ScopeView&) const = default;

    // The client size of the window; a height of 0 becomes 1.
    void SetViewport(int width, int height);
    // The unrotated bounds around the centre for the zoom (the orthographic
    // volume of the relayout).
    void ComputeBounds();

    // The scene point under a window pixel (y down), with the client size the
    // window has now: the pixel in the unrotated bounds, turned back by the
    // magnetic variation about the centre and its longitude unscaled.
    GeoPoint WindowToScene(int x, int y, int clientWidth, int clientHeight, double longitudeScale) const;
    // The pixel of a scene point with y counted upwards (OpenGL pixel space):
    // longitude scaled about the centre, turned by the magnetic variation,
    // mapped onto the viewport; truncated toward zero.
    WindowPoint WorldToWindow(GeoPoint scene, double longitudeScale) const;
    // The same with y counted down from the top.
    WindowPoint WorldToWindowTopDown(GeoPoint scene, double longitudeScale) const;

    // The view centre after the mouse moved by (dx, dy) pixels with the right
    // button down: the scene follows the mouse, turned back by the magnetic
    // variation; the centre is held within ±360 degrees of longitude and ±180
    // of latitude.
    GeoPoint PanCentre(int dx, int dy, int clientWidth, int clientHeight, double longitudeScale) const;
};
