// The 3D view of a scope in a real GL window under Xvfb, probed pixel by
// pixel: the geography on the ground plane under the camera, compressed in
// longitude around it and lifted to the terrain altitude; the spot camera
// over an aircraft drawn by the 3D builder; and the aircraft model's list,
// which goes with its own display's context only.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "model/PYMAircraftDB.h"
#include "scope/3d/PYMTargetBuilder3D.h"
#include "scope/PYMDisplayScope.h"
#include "scope/targets/TargetPainter.h"
#include "settings/PYMProfile.h"
#include "tests/scope/GlScopeHost.h"
#include "tests/scope/ScopeTestSupport.h"
#include "util/DebugFlags.h"

namespace {

using namespace test;

constexpr int kWidth = 800;
constexpr int kHeight = 600;

struct Pixel {
    int r, g, b;
};

class Frame {
public:
    explicit Frame(std::vector<uint8_t> pixels) : rgb(std::move(pixels)) {}
    Pixel At(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight)
            return {0, 0, 0};
        size_t i = (static_cast<size_t>(y) * kWidth + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    int Count(int x0, int y0, int x1, int y1, const std::function<bool(Pixel)>& test) const
    {
        int n = 0;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x)
                n += test(At(x, y)) ? 1 : 0;
        }
        return n;
    }
    int CountNear(int x, int y, int radius, const std::function<bool(Pixel)>& test) const
    {
        return Count(x - radius, y - radius, x + radius, y + radius, test);
    }

private:
    std::vector<uint8_t> rgb;
};

bool IsRed(Pixel c)
{
    return c.r > 200 && c.g < 40 && c.b < 40;
}
bool IsGreen(Pixel c)
{
    return c.g > 200 && c.r < 40 && c.b < 40;
}
bool IsMagenta(Pixel c)
{
    return c.r > 200 && c.g < 40 && c.b > 200;
}
bool IsGrey(Pixel c)
{
    return c.r > 40 && c.r == c.g && c.g == c.b;
}

class Scope3DTest : public ScopeTest {
protected:
    void SetUp() override
    {
        profile.SetColor("Default", "ColorBackground", 0x000000);
        profile.SetColor("Default", "ColorToolLines", 0xFF0000);     // a blue centre mark
        profile.SetColor("Default", "ColorAnchorLines", 0xFF00FF);  // magenta drop lines
        gAircraftDB = &aircraft;
        host = std::make_unique<GlScopeHost>(kWidth, kHeight, 20, 20);
        ASSERT_TRUE(host->IsUsable());
        DisplaySettings settings = Settings();
        settings.toggles = 0;
        settings.mode = 6;
        scope = std::make_unique<PYMDisplayScope>(host.get(), settings);
        host->Attach(scope.get());
        ASSERT_TRUE(scope->FindNamedPoint("VFX", vfx, kind));
    }
    void TearDown() override
    {
        host->Attach(nullptr);
        if (host->MakeCurrent())
            scope.reset();
        host.reset();
        gAircraftDB = nullptr;
        SetDebugFlags(0);
    }

    // A filled square of the colour, 0.008 degrees of latitude wide, as a
    // layer's geometry at a scene point.
    void Square(GeographyLayer layer, GeoPoint at, uint8_t r, uint8_t g, uint8_t b)
    {
        SetSquareLayer(*scope, layer, at, 0.004, {r, g, b});
    }

    // Turns the free camera with the right button held: dy pixels down.
    void PitchByMouse(int dy)
    {
        scope->OnRButtonDown(At(400, 100, MouseFlags::RightButton));
        scope->OnMouseMove(At(400, 100 + dy, MouseFlags::RightButton));
    }

    void AddAircraft(const std::string& callsign, GeoPoint scene, int altitude, double heading)
    {
        GeoPoint geographic = scene;
        scope->FromSceneCoords(geographic);
        PositionReport report;
        report.longitude = geographic.x;
        report.latitude = geographic.y;
        report.altitude = altitude;
        report.groundSpeed = 250;
        report.heading = heading;
        aircraft.OnPositionReport(callsign, report, false);
    }

    // A frame of the scope with the records laid out by the 3D builder and
    // painted in the scene the frame leaves behind, as the target manager
    // does at the end of a 3D frame, with the fonts' lists alone.
    Frame CaptureWith(std::vector<PYMTargetRecord> records)
    {
        std::vector<uint8_t> rgb(static_cast<size_t>(kWidth * kHeight * 3));
        EXPECT_TRUE(host->MakeCurrent());
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        scope->Paint(true);
        ProfileTargetSettings source("Default");
        TargetSettings settings(source);
        TargetBuildContext context;
        context.settings = &settings;
        context.longitudeScale = LongitudeScale();
        context.terrainAltitudeFeet = scope->GetTerrainAltitude();
        TargetDrawList list;
        PYMTargetBuilder3D builder;
        for (PYMTargetRecord& record : records) {
            record.x = scope->Map3DLongitude(record.x);
            builder.Build(record, context, list);
        }
        TargetFontBases fonts;
        for (int font = 1; font <= 5; ++font)
            fonts.bases[static_cast<size_t>(font)] = host->GetFontListBase(font);
        PaintTargetDrawList(list, fonts, scope->GetAircraftModelList());
        glFinish();
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        host->SwapBuffers();
        return Frame(std::move(rgb));
    }

    PYMAircraftDB aircraft;
    std::unique_ptr<GlScopeHost> host;
    std::unique_ptr<PYMDisplayScope> scope;
    GeoPoint vfx;
    int kind = 0;
};

// Looking straight down from 0.1 degrees (about 36,000 ft), half the window's
// height spans 0.1 × tan(22.5°) degrees.
TEST_F(Scope3DTest, GeographyLiesOnTheGroundCompressedAroundTheCamera)
{
    SetLongitudeScale(0.5);
    Square(GeographyLayer::Regions, vfx, 255, 0, 0);
    Square(GeographyLayer::Geography, {vfx.x + 0.04, vfx.y}, 0, 255, 0);
    scope->ToggleLayer(40050);  // Regions
    scope->ToggleLayer(144);    // Geography
    scope->Set3DCenter("VFX");
    scope->Set3DAltitude(36457);
    PitchByMouse(360);  // 90 degrees down
    ASSERT_FLOAT_EQ(scope->GetCamera().GetPitch(), -90.0f);

    const double pixelsPerDegree = 300.0 / (0.1 * std::tan(22.5 * M_PI / 180.0));
    const int east = static_cast<int>(0.04 * 0.5 * pixelsPerDegree);  // 145
    Frame high = Frame(host->Capture(true));
    EXPECT_EQ(high.CountNear(408, 308, 3, IsRed), 49);  // clear of the centre mark
    EXPECT_EQ(high.CountNear(400 + east, 300, 3, IsGreen), 49);
    EXPECT_EQ(high.CountNear(400 + 2 * east, 300, 3, IsGreen), 0);  // where a scale of 1 would put it

    // Terrain at half the camera's height: the ground comes twice as near.
    scope->SetTerrainAltitude(18228);
    Frame low = Frame(host->Capture(true));
    EXPECT_EQ(low.CountNear(408, 308, 3, IsRed), 49);
    EXPECT_EQ(low.CountNear(400 + east, 300, 3, IsGreen), 0);
    EXPECT_EQ(low.CountNear(400 + 2 * east, 300, 3, IsGreen), 49);

    // Layers switched off are not drawn.
    scope->ToggleLayer(40050);
    EXPECT_EQ(Frame(host->Capture(true)).CountNear(408, 308, 3, IsRed), 0);
}

// A fresh orbiting spot view of an aircraft heading east puts the camera
// behind it and a little higher, looking at it: the target manager draws the
// model in the middle of the window, its label above and its line down to
// the terrain below.
TEST_F(Scope3DTest, OrbitingSpotViewShowsTheAircraftInTheMiddle)
{
    profile.SetColor("Default", "ColorUntracked", 0x00FF00);
    profile.SetColor("Default", "ColorLDB", 0x00FF00);
    AddAircraft("AAL1", vfx, 10000, 90);
    scope->SetSpotView("AAL1", true);
    Frame frame = Frame(host->Capture(true));

    Vec3 camera = scope->GetCamera().GetPosition();
    EXPECT_NEAR(camera.x, vfx.x - 0.008 * std::cos(5 * M_PI / 180), 1e-6);
    EXPECT_NEAR(camera.z, -vfx.y, 1e-6);
    EXPECT_GT(frame.CountNear(400, 300, 12, [](Pixel c) { return IsGrey(c) || IsRed(c); }), 20);
    // The label starts at the aircraft and stands 0.0002 degrees above it.
    int label = frame.Count(400, 310, 470, 340, IsGreen);
    EXPECT_GT(label, 20);
    EXPECT_EQ(frame.Count(300, 310, 395, 340, IsGreen), 0);
    EXPECT_GT(frame.Count(398, 100, 402, 280, IsMagenta), 100);

    // The label drawn from the glyph texture lands where the font's own
    // lists draw it from its raster position.
    SetDebugFlags(kDebugHideTargets);
    PYMTargetRecord record;
    record.callsign = "AAL1";
    record.x = vfx.x;
    record.y = vfx.y;
    record.altitude = 10000;
    record.heading = 90;
    record.blinkPhase = 1;
    record.transponderMode = 'N';
    record.dataBlockColor = 0x00FF00;
    Frame byLists = CaptureWith({record});
    SetDebugFlags(0);
    for (int y = 310; y <= 340; ++y) {
        for (int x = 400; x <= 470; ++x)
            ASSERT_EQ(IsGreen(frame.At(x, y)), IsGreen(byLists.At(x, y))) << x << ", " << y;
    }

    // Without the aircraft the spot view ends at the next frame and the
    // camera stays where it was.
    aircraft.RemoveAircraft("AAL1", false);
    host->Capture(true);
    EXPECT_EQ(scope->GetSpotCallsign(), "");
    EXPECT_EQ(scope->GetCamera().GetPosition(), camera);
}

// Each display has a context of its own, in which list names are counted
// afresh: the model list of one display carries the same name as another's.
TEST_F(Scope3DTest, ModelListGoesWithItsOwnContextOnly)
{
    GlScopeHost otherHost(kWidth, kHeight, 40, 40);
    ASSERT_TRUE(otherHost.IsUsable());
    DisplaySettings settings = Settings();
    settings.mode = 6;
    auto other = std::make_unique<PYMDisplayScope>(&otherHost, settings);
    otherHost.Attach(other.get());
    otherHost.Draw(true);
    host->Draw(true);
    ASSERT_TRUE(otherHost.MakeCurrent());
    unsigned otherList = other->GetAircraftModelList();
    ASSERT_TRUE(host->MakeCurrent());
    unsigned ownList = scope->GetAircraftModelList();
    ASSERT_NE(ownList, 0u);
    ASSERT_EQ(ownList, otherList);

    // Leaving the 3D view while the other display's context is current frees
    // this display's list, not the other's.
    ASSERT_TRUE(otherHost.MakeCurrent());
    scope->SetRadarMode(3);
    ASSERT_TRUE(otherHost.MakeCurrent());
    EXPECT_TRUE(glIsList(otherList));
    ASSERT_TRUE(host->MakeCurrent());
    EXPECT_FALSE(glIsList(ownList));

    // So does a display that goes while another's context is current.
    ASSERT_TRUE(otherHost.MakeCurrent());
    unsigned stillThere = other->GetAircraftModelList();
    ASSERT_TRUE(host->MakeCurrent());
    host->Attach(nullptr);
    scope->SetRadarMode(6);
    ASSERT_NE(scope->GetAircraftModelList(), 0u);
    ASSERT_TRUE(otherHost.MakeCurrent());
    scope.reset();
    ASSERT_TRUE(otherHost.MakeCurrent());
    EXPECT_TRUE(glIsList(stillThere));
    otherHost.Attach(nullptr);
    other.reset();
}

}  // namespace
