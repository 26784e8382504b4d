// The copy of the map that a scope puts back while nothing the map is drawn
// from has changed, in a GL window under Xvfb with the generated 3 MB
// sector: the frames it serves equal the drawn ones in colour, and in depth
// wherever what is drawn over the map could be hidden by it; every change
// the map depends on draws it anew.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scope/PYMDisplayScope.h"
#include "tests/scope/GlScopeHost.h"
#include "tests/scope/ScopeTestSupport.h"
#include "tests/support/SectorFixture.h"
#include "util/Geometry.h"

namespace {

using namespace test;

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Every map layer: geography, boundaries, airways, navaids with labels and
// frequencies, airports, runways, centerlines, regions, labels.
constexpr uint32_t kEveryLayer = 0x07FF3FFF;

struct Picture {
    std::vector<uint8_t> rgb;
    std::vector<uint32_t> depth;
    bool operator==(const Picture&) const = default;
};

class MapImageTest : public ScopeTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(WriteSectorFixture(dir.File("map.sct2"), {3 * 1024 * 1024}));
        host = std::make_unique<GlScopeHost>(kWidth, kHeight, 30, 30);
        ASSERT_TRUE(host->IsUsable());
        DisplaySettings settings;
        settings.sectorFile = dir.File("map.sct2");
        settings.centerLon = kSectorFixtureCentreLongitude;
        settings.centerLat = kSectorFixtureCentreLatitude;
        settings.zoom = 0.3;
        settings.toggles = kEveryLayer;
        settings.terrainAlt = 1400;
        scope = std::make_unique<PYMDisplayScope>(host.get(), settings);
        host->Attach(scope.get());
    }
    void TearDown() override
    {
        host->Attach(nullptr);
        if (host->MakeCurrent())
            scope.reset();
        host.reset();
    }

    // One frame as the display draws it, read back before the swap.
    Picture Draw(bool relayout = false)
    {
        Picture picture;
        picture.rgb.resize(static_cast<size_t>(kWidth * kHeight * 3));
        picture.depth.resize(static_cast<size_t>(kWidth * kHeight));
        EXPECT_TRUE(host->MakeCurrent());
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        scope->Paint(relayout);
        glFinish();
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, picture.rgb.data());
        glReadPixels(0, 0, kWidth, kHeight, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, picture.depth.data());
        host->SwapBuffers();
        return picture;
    }

    // Draws until the map is served from its copy: the first frame draws,
    // the second draws and copies.
    Picture DrawStill()
    {
        Picture first = Draw(true);
        Draw();
        Picture copied = Draw();
        EXPECT_TRUE(copied.rgb == first.rgb) << "the copy puts back what the lists drew";
        return first;
    }

    // Puts a red square over the whole view in the geography layer behind
    // the frame's back: a frame served from the copy does not show it.
    void PaintOverGeographyList() { SetSquareLayer(*scope, GeographyLayer::Geography, {0.0, 0.0}, 1.0, {255, 0, 0}, 0.0); }
    // The same, wider than the view and in front of every other layer.
    void PaintRedOverTheView()
    {
        SetSquareLayer(*scope, GeographyLayer::Geography, {0.0, 0.0}, 20.0, {255, 0, 0}, 0.999);
    }
    static bool IsRed(const Picture& picture, int x, int y)
    {
        size_t at = (static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 3;
        return picture.rgb[at] == 255 && picture.rgb[at + 1] == 0 && picture.rgb[at + 2] == 0;
    }

    // Moves the view as a drag by the mouse does, the map's pixels by (dx,
    // dy) in window pixels, x right and y up.
    void Pan(int dx, int dy)
    {
        scope->SetCenter(scope->GetView().PanCentre(dx, -dy, kWidth, kHeight, LongitudeScale()));
    }

    // How many pixels of two pictures differ in colour, or in depth.
    static size_t DifferingColours(const Picture& a, const Picture& b)
    {
        size_t count = 0;
        for (size_t n = 0; n < a.depth.size(); ++n) {
            bool same = a.rgb[n * 3] == b.rgb[n * 3] && a.rgb[n * 3 + 1] == b.rgb[n * 3 + 1] &&
                        a.rgb[n * 3 + 2] == b.rgb[n * 3 + 2];
            count += same ? 0 : 1;
        }
        return count;
    }
    static size_t DifferingDepths(const Picture& a, const Picture& b)
    {
        size_t count = 0;
        for (size_t n = 0; n < a.depth.size(); ++n)
            count += a.depth[n] == b.depth[n] ? 0 : 1;
        return count;
    }
    // How many pixels hold the cleared depth.
    static size_t ClearedDepths(const Picture& picture)
    {
        return static_cast<size_t>(std::count(picture.depth.begin(), picture.depth.end(), 0xFFFFFFFFu));
    }

    std::unique_ptr<GlScopeHost> host;
    std::unique_ptr<PYMDisplayScope> scope;
};

// A still view is served from the copy, pixel for pixel and depth for depth;
// a relayout draws the lists again.
TEST_F(MapImageTest, StillViewIsServedFromItsCopy)
{
    Picture still = DrawStill();
    EXPECT_GT(std::count_if(still.rgb.begin(), still.rgb.end(), [](uint8_t c) { return c != 0; }), 20000);
    PaintOverGeographyList();
    EXPECT_TRUE(Draw().rgb == still.rgb) << "served from the copy";
    EXPECT_FALSE(Draw(true) == still) << "a relayout calls the lists";
}

// Whatever the map is drawn from changes the next frame, as if drawn from
// scratch: the view, the layers, the lists' content, the background.
TEST_F(MapImageTest, EveryChangeTheMapDependsOnDrawsItAnew)
{
    GeoPoint centre = scope->GetCenter();
    struct Change {
        const char* name;
        std::function<void()> apply;
    } changes[] = {
        {"pan", [&] { scope->SetCenter({centre.x + 0.05, centre.y - 0.03}); }},
        {"layer off", [&] { scope->ToggleLayer(40051); }},
        {"range rings moved", [&] { scope->SetRangeRingCenter({centre.x + 0.2, centre.y}); }},
        {"background", [&] { host->SetClearColor(0x203040); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        Picture before = DrawStill();
        change.apply();
        Picture after = Draw();
        EXPECT_FALSE(after == before);
        EXPECT_TRUE(after == Draw(true)) << "the same as a frame drawn from the lists";
    }
}

// The scope tells its display which frames drew the whole map (the frames
// after which the renderer's memory for it is handed back): the first one
// and one after a zoom, not one served from the copy or a moved one that
// draws only the strips.
TEST_F(MapImageTest, FramesThatDrawTheWholeMapAreTold)
{
    struct Frame {
        const char* name;
        std::function<void()> before;
        bool wholeMap;
    } frames[] = {
        {"first after the load", [] {}, true},
        {"still, from the copy", [] {}, false},
        {"moved by whole pixels", [&] { Pan(3, 0); }, false},
        {"zoomed", [&] { scope->SetZoom(0.29); }, true},
        {"still again, from the new copy", [] {}, false},
        {"a layer off", [&] { scope->ToggleLayer(40051); }, true},
    };
    for (const Frame& frame : frames) {
        SCOPED_TRACE(frame.name);
        frame.before();
        Draw();
        EXPECT_EQ(scope->DrewMapAnew(), frame.wholeMap);
    }
}

// A view dragged by whole pixels moves the copy and draws the map only in
// the strips it uncovers and where texts cross the edges: each step, moved
// from the copy (near it) or from a new one (far from it), looks as a frame
// drawn from the lists, at every edge and across them. A vertex that rounds
// to another pixel at the new centre may move a pixel along a line.
TEST_F(MapImageTest, ViewMovedByWholePixelsLooksAsDrawnInFull)
{
    struct Move {
        const char* name;
        int dx, dy;
    } moves[] = {
        {"right", 1, 0},       {"left", -1, 0},         {"up", 0, 1},
        {"down", 0, -1},       {"diagonal", 1, 1},      {"far right", 37, 0},
        {"far down", 0, -23},  {"far diagonal", -29, 17}, {"back", -3, 2},
    };
    DrawStill();
    std::vector<GeoPoint> centres;
    std::vector<Picture> movedFrames;
    for (const Move& move : moves) {
        for (int step = 0; step < 2; ++step) {
            Pan(move.dx, move.dy);
            centres.push_back(scope->GetCenter());
            movedFrames.push_back(Draw(true));
        }
    }
    // Each centre again, drawn in full: another background for a frame
    // drops the copy.
    for (size_t n = 0; n < centres.size(); ++n) {
        SCOPED_TRACE(moves[n / 2].name + std::string(n % 2 == 0 ? ", first step" : ", second step"));
        host->SetClearColor(0x203040);
        Draw(true);
        host->SetClearColor(0);
        scope->SetCenter(centres[n]);
        Picture drawn = Draw(true);
        EXPECT_LE(DifferingColours(movedFrames[n], drawn), kWidth * kHeight / 2000u);
    }
}

// Everything a 2D frame draws over its map lies in front of the map's
// layers, so a copy need not put its depths back: what follows passes
// every depth test as over the cleared buffer. A layer in front of that
// could hide what follows, and a frame that is copied after a move must
// hold the map's depths: there the depths are put back.
TEST_F(MapImageTest, DepthsArePutBackOnlyWhereTheyCanHideWhatFollows)
{
    Picture drawn = DrawStill();
    const size_t clearedInDrawn = ClearedDepths(drawn);
    ASSERT_LT(clearedInDrawn, drawn.depth.size() / 2) << "the regions cover most of the view";
    Picture served = Draw();
    EXPECT_TRUE(served.rgb == drawn.rgb);
    EXPECT_EQ(ClearedDepths(served), served.depth.size()) << "the depths are left as cleared";

    // Far enough for a new copy: the move's frame holds the map's depths.
    Pan(40, 0);
    Picture moved = Draw(true);
    GeoPoint centre = scope->GetCenter();
    host->SetClearColor(0x203040);
    Draw(true);
    host->SetClearColor(0);
    scope->SetCenter(centre);
    Picture full = Draw(true);
    EXPECT_LE(DifferingDepths(moved, full), kWidth * kHeight / 2000u);

    // A layer in front of what follows.
    TearDown();
    SetUp();
    PaintRedOverTheView();
    Picture front = DrawStill();
    Picture servedFront = Draw();
    EXPECT_TRUE(servedFront == front) << "colours and depths as drawn";
}

// Only the strips are drawn from the lists; the rest of a moved frame comes
// from the copy.
TEST_F(MapImageTest, MovedFrameDrawsOnlyTheStrips)
{
    DrawStill();
    Pan(3, 0);
    Draw(true);
    PaintRedOverTheView();
    Pan(5, -4);
    Picture moved = Draw(true);
    EXPECT_TRUE(IsRed(moved, 2, kHeight / 2)) << "the strip uncovered at the left";
    EXPECT_TRUE(IsRed(moved, kWidth / 2, 2)) << "the strip uncovered at the bottom";
    EXPECT_FALSE(IsRed(moved, kWidth / 2, kHeight / 2)) << "the middle from the copy";
    EXPECT_TRUE(IsRed(moved, kWidth / 2, kHeight - 2)) << "the strip uncovered at the top";
    EXPECT_FALSE(IsRed(moved, kWidth - 80, kHeight / 2)) << "beside the right edge from the copy";
    EXPECT_TRUE(IsRed(Draw(true), kWidth / 2, kHeight / 2)) << "standing still, drawn in full";
}

// A relayout draws the view in full, and a drag that starts there moves
// the copy of that view.
TEST_F(MapImageTest, DragAfterARelayoutMovesTheCopy)
{
    DrawStill();
    Draw(true);
    PaintRedOverTheView();
    Pan(3, 0);
    Picture moved = Draw(true);
    EXPECT_TRUE(IsRed(moved, 2, kHeight / 2)) << "the strip uncovered at the left";
    EXPECT_FALSE(IsRed(moved, kWidth / 2, kHeight / 2)) << "the middle from the copy";
}

// Close in, where the map draws few vertices, putting the copy back costs
// more than drawing the map again: a moved view is drawn in full.
TEST_F(MapImageTest, MapOfFewVerticesIsDrawnAnewWhenMoved)
{
    scope->SetZoom(0.005);
    DrawStill();
    PaintRedOverTheView();
    Pan(2, 0);
    EXPECT_TRUE(IsRed(Draw(true), kWidth / 2, kHeight / 2)) << "drawn from the lists";
}

// A move by part of a pixel, a zoom, a turn, a layer change and the 3D view
// draw the map in full.
TEST_F(MapImageTest, AnyOtherChangeDrawsInFull)
{
    struct Change {
        const char* name;
        std::function<void()> apply;
    } changes[] = {
        {"part of a pixel", [&] {
             GeoPoint c = scope->GetCenter();
             scope->SetCenter({c.x + scope->GetView().extentWidth / kWidth * 0.5, c.y});
         }},
        {"zoom", [&] { scope->SetZoom(0.29); }},
        {"layer off", [&] { scope->ToggleLayer(40051); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        // A new scope each time: the square stays in the lists.
        TearDown();
        SetUp();
        DrawStill();
        PaintRedOverTheView();
        Pan(2, 0);
        change.apply();
        EXPECT_TRUE(IsRed(Draw(true), kWidth / 2, kHeight / 2)) << "drawn from the lists";
    }
}

// The 3D view's map is copied while the camera stands still and drawn anew
// when it moves.
TEST_F(MapImageTest, ThreeDViewIsServedFromItsCopyWhileTheCameraStandsStill)
{
    scope->SetRadarMode(6);
    scope->Set3DAltitude(20000);
    Picture still = DrawStill();
    EXPECT_TRUE(Draw() == still) << "served with its depths";
    scope->Set3DAltitude(9000);
    Picture lower = Draw();
    EXPECT_FALSE(lower == still);
    EXPECT_TRUE(lower == Draw(true));
}

}  // namespace
