// The view's numbers: zoom steps and limits, bounds, the transforms between
// window pixels and scene coordinates, and the pan of a right-button drag.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "scope/ScopeView.h"

namespace {

// An 800 x 600 view at 1 NM per pixel: 60 pixels to a degree.
ScopeView View(double magneticVariation = 0.0, GeoPoint centre = {})
{
    // Checks ScopeView, which turns a centre, zoom, magnetic variation and viewport size into
    // visible bounds and converts points between window and scene. The order of calls matters:
    // centre, zoom and viewport are set first, then ComputeBounds derives the extents that drawing
    // transforms use. The reverse transform and the pan also take the window size and longitude
    // scale as arguments. Most tests start from the view built here, where 60 pixels make one
    // degree.
    ScopeView view;
    view.centre = centre;
    view.zoom = 1.0;
    view.magneticVariation = magneticVariation;
    view.SetViewport(800, 600);
    view.ComputeBounds();
    return view;
}

TEST(ScopeView, ZoomStepsAndLimits)
{
    // The farthest zoom depends on the width: 16000 miles across the window, so 16 per pixel at
    // 1000 pixels. From 15, the Ctrl step would give 19.5 and is cut to 16. A width of 0 must not
    // divide, and leaves 16000 itself as the limit.
    struct Row {
        double zoom;
        bool in;
        bool ctrl;
        int width;
        double expected;
        const char* note;
    } rows[] = {
        {1.0, true, false, 800, 0.9, "in by 0.9"},
        {1.0, true, true, 800, 0.7, "in with Ctrl by 0.7"},
        {1.0, false, false, 800, 1.1, "out by 1.1"},
        {1.0, false, true, 800, 1.3, "out with Ctrl by 1.3"},
        {0.000011, true, false, 800, 0.00001, "never below 0.00001"},
        {0.00001, true, true, 800, 0.00001, "stays at the closest limit"},
        {15.0, false, true, 1000, 16.0, "1000 pixels wide stops at 16 NM per pixel"},
        {16.0, false, false, 1000, 16.0, "stays at the farthest limit"},
        {15000.0, false, false, 0, 16000.0, "no width: 16000"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        double zoom = row.in ? ZoomInStep(row.zoom, row.ctrl) : ZoomOutStep(row.zoom, row.ctrl, row.width);
        EXPECT_NEAR(zoom, row.expected, 1e-12);
    }
}

TEST(ScopeView, ClampKeepsEveryZoomInsideTheLimits)
{
    EXPECT_EQ(ClampScopeZoom(0.0, 800), kClosestZoom);
    EXPECT_EQ(ClampScopeZoom(-3.0, 800), kClosestZoom);
    // NaN fails every ordered comparison, so a clamp that only tests for too small or too large
    // would let it through and spoil each number computed from the zoom.
    EXPECT_EQ(ClampScopeZoom(std::nan(""), 800), kClosestZoom);
    EXPECT_EQ(ClampScopeZoom(100.0, 1000), 16.0);
    EXPECT_EQ(ClampScopeZoom(2.5, 1000), 2.5);
}

TEST(ScopeView, HeightZeroBecomesOne)
{
    ScopeView view;
    view.zoom = 1.0;
    view.SetViewport(300, 0);
    view.ComputeBounds();
    EXPECT_EQ(view.viewportHeight, 1);
    EXPECT_GT(view.extentHeight, 0.0);
    // The transforms divide by the height and the extents.
    WindowPoint p = view.WorldToWindow({0.0, 0.0}, 1.0);
    // The scene origin is the view's centre, so it lands at half of the 300-pixel width.
    EXPECT_EQ(p.x, 150);
}

TEST(ScopeView, BoundsSpanTheViewportAroundTheCentre)
{
    ScopeView view = View(0.0, {2.0, 1.0});
    // 800 pixels at one mile each are 800 miles, or 13.33 degrees; the height gives 600 / 60 = 10.
    EXPECT_NEAR(view.extentWidth, 800.0 / 60.0, 1e-12);
    EXPECT_NEAR(view.extentHeight, 10.0, 1e-12);
    EXPECT_NEAR(view.viewLeft, 2.0 - 400.0 / 60.0, 1e-12);
    // The top is the northern edge, centre plus half the extent: 1 + 5 = 6.
    EXPECT_NEAR(view.viewTop, 6.0, 1e-12);
}

// A zoom or longitude scale of 0 never reaches a division.
TEST(ScopeView, ZeroZoomAndZeroScaleGiveFiniteNumbers)
{
    ScopeView view;
    view.zoom = 0.0;
    view.SetViewport(800, 600);
    view.ComputeBounds();
    EXPECT_GT(view.extentWidth, 0.0);
    GeoPoint scene = view.WindowToScene(10, 10, 800, 600, 0.0);
    EXPECT_TRUE(std::isfinite(scene.x) && std::isfinite(scene.y));
    // The window size is zero here as well as the scale, so the pan meets both possible zero
    // divisors. Only finiteness is checked, not a particular value.
    GeoPoint panned = view.PanCentre(5, 5, 0, 0, 0.0);
    EXPECT_TRUE(std::isfinite(panned.x) && std::isfinite(panned.y));
}

TEST(ScopeView, WorldToWindowScalesLongitudeAndTurnsByTheVariation)
{
    // Expected points are in drawing coordinates, with y counted from the bottom: one degree north
    // is 300 + 60 = 360. The tolerance of one pixel allows for rounding to whole pixels after the
    // turn.
    struct Row {
        double variation;
        double scale;
        GeoPoint scene;
        WindowPoint expected;
        const char* note;
    } rows[] = {
        {0.0, 1.0, {0.0, 0.0}, {400, 300}, "the centre is the middle"},
        {0.0, 1.0, {0.0, 1.0}, {400, 360}, "one degree north is 60 pixels up"},
        {0.0, 1.0, {1.0, 0.0}, {460, 300}, "one degree east is 60 pixels right"},
        {0.0, 0.5, {2.0, 0.0}, {460, 300}, "longitude compressed by the scale"},
        {90.0, 1.0, {0.0, 1.0}, {460, 300}, "turned by 90: north shows east"},
        {-90.0, 1.0, {0.0, 1.0}, {340, 300}, "turned by -90: north shows west"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        ScopeView view = View(row.variation);
        WindowPoint p = view.WorldToWindow(row.scene, row.scale);
        EXPECT_NEAR(p.x, row.expected.x, 1);
        EXPECT_NEAR(p.y, row.expected.y, 1);
    }
    ScopeView view = View();
    // The same point counted from the top, as mouse events are: 600 - 360 = 240.
    EXPECT_EQ(view.WorldToWindowTopDown({0.0, 1.0}, 1.0), (WindowPoint{400, 240}));
}

// The mouse transform is the inverse of the drawing transform.
TEST(ScopeView, WindowToSceneInvertsWorldToWindow)
{
    for (double variation : {0.0, 13.0, -13.0, 90.0, 200.0}) {
        // The scale has to differ from 1 together with a turn: the inverse must undo the rotation
        // before it divides longitude by the scale, and a swapped order would go unnoticed if
        // either were neutral.
        for (double scale : {1.0, 0.75}) {
            SCOPED_TRACE("variation " + std::to_string(variation) + " scale " + std::to_string(scale));
            ScopeView view = View(variation, {0.5, -0.25});
            GeoPoint scene = view.WindowToScene(520, 180, 800, 600, scale);
            // WindowToScene takes mouse pixels counted from the top, so the way back has to be the
            // top-down variant; WorldToWindow would return a mirrored y.
            WindowPoint back = view.WorldToWindowTopDown(scene, scale);
            EXPECT_NEAR(back.x, 520, 1);
            EXPECT_NEAR(back.y, 180, 1);
        }
    }
}

TEST(ScopeView, PanMovesTheSceneWithTheMouse)
{
    // The centre moves against the drag, so the map follows the mouse: 60 pixels right is one
    // degree west. Mouse y grows downwards, so a positive dy moves the centre north. With a
    // variation the drag is turned back into scene axes first.
    struct Row {
        double variation;
        int dx, dy;
        GeoPoint expected;
        const char* note;
    } rows[] = {
        {0.0, 60, 0, {-1.0, 0.0}, "mouse right: the centre goes west"},
        {0.0, 0, 60, {0.0, 1.0}, "mouse down: the centre goes north"},
        {90.0, 60, 0, {0.0, -1.0}, "turned by 90: mouse right moves the centre south"},
        {90.0, 0, 60, {-1.0, 0.0}, "turned by 90: mouse down moves the centre west"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        ScopeView view = View(row.variation);
        GeoPoint centre = view.PanCentre(row.dx, row.dy, 800, 600, 1.0);
        EXPECT_NEAR(centre.x, row.expected.x, 1e-9);
        EXPECT_NEAR(centre.y, row.expected.y, 1e-9);
    }
}

TEST(ScopeView, PanStopsAtTheEdgesOfTheScene)
{
    ScopeView view = View(0.0, {359.0, 179.5});
    view.zoom = 16.0;
    // The zoom changed after the helper computed the bounds, so they must be computed again.
    view.ComputeBounds();
    // 500 pixels at 16 miles are 8000 miles, or 133 degrees, far past both edges. The result is
    // held at exactly 360 and 180, the limits of the scene.
    GeoPoint centre = view.PanCentre(-500, 500, 800, 600, 1.0);
    EXPECT_EQ(centre.x, 360.0);
    EXPECT_EQ(centre.y, 180.0);
    view.centre = {-359.0, -179.5};
    view.ComputeBounds();
    centre = view.PanCentre(500, -500, 800, 600, 1.0);
    EXPECT_EQ(centre.x, -360.0);
    EXPECT_EQ(centre.y, -180.0);
}

}  // namespace
