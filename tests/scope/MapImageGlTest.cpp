// The copy of the map that a scope puts back while nothing the map is drawn
// from has changed, in a GL window under Xvfb with the generated 3 MB
// sector: the frames it serves equal the drawn ones in colour and depth,
// and every change the map depends on draws it anew.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scope/PYMDisplayScope.h"
#include "tests/scope/GlScopeHost.h"
#include "tests/scope/ScopeTestSupport.h"
#include "tests/support/SectorFixture.h"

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
        EXPECT_TRUE(copied == first) << "the copy puts back what the lists drew";
        return first;
    }

    // Puts a red square over the whole view in the geography layer behind
    // the frame's back: a frame served from the copy does not show it.
    void PaintOverGeographyList() { SetSquareLayer(*scope, GeographyLayer::Geography, {0.0, 0.0}, 1.0, {255, 0, 0}, 0.0); }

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
    EXPECT_TRUE(Draw() == still) << "served from the copy";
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

// The 3D view's map is copied while the camera stands still and drawn anew
// when it moves.
TEST_F(MapImageTest, ThreeDViewIsServedFromItsCopyWhileTheCameraStandsStill)
{
    scope->SetRadarMode(6);
    scope->Set3DAltitude(20000);
    Picture still = DrawStill();
    scope->Set3DAltitude(9000);
    Picture lower = Draw();
    EXPECT_FALSE(lower == still);
    EXPECT_TRUE(lower == Draw(true));
}

}  // namespace
