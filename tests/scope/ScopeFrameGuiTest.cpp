// The frame of a scope drawn in a real GL window under Xvfb, probed pixel by
// pixel: the geography lists by their layer bits, the tools over the map, the
// texts and boxes in window pixels and the heading tape of the 3D view.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "model/PYMAircraftDB.h"
#include "platform/DataFolder.h"
#include "scope/PYMDisplayScope.h"
#include "scope/targets/PYMTargetManager.h"
#include "settings/PYMProfile.h"
#include "tests/scope/GlScopeHost.h"
#include "tests/scope/ScopeTestSupport.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/TestSupport.h"
#include "util/DebugFlags.h"
#include "util/DisplayServices.h"
#include "util/FrameHash.h"

namespace {

using namespace test;

constexpr int kWidth = 800;
constexpr int kHeight = 600;

struct Rgb {
    int r, g, b;
};

class Frame {
public:
    explicit Frame(std::vector<uint8_t> pixels) : rgb(std::move(pixels)) {}
    // y up, as GL counts.
    Rgb At(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight)
            return {0, 0, 0};
        size_t i = (static_cast<size_t>(y) * kWidth + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    // Pixels of the block (x0..x1, y0..y1 inclusive) that pass the test.
    int Count(int x0, int y0, int x1, int y1, const std::function<bool(Rgb)>& test) const
    {
        int n = 0;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x)
                n += test(At(x, y)) ? 1 : 0;
        }
        return n;
    }
    int CountNear(WindowPoint p, int radius, const std::function<bool(Rgb)>& test) const
    {
        return Count(p.x - radius, p.y - radius, p.x + radius, p.y + radius, test);
    }

private:
    std::vector<uint8_t> rgb;
};

bool IsToolGreen(Rgb c)
{
    return c.r < 40 && c.g > 200 && c.b < 40;
}
bool IsWhite(Rgb c)
{
    return c.r > 200 && c.g > 200 && c.b > 200;
}
bool IsMagenta(Rgb c)
{
    return c.r > 200 && c.g < 40 && c.b > 200;
}

class ScopeFrameTest : public ScopeTest {
protected:
    void SetUp() override
    {
        profile.SetColor("Default", "ColorBackground", 0x000000);
        profile.SetColor("Default", "ColorToolLines", 0x00FF00);    // green
        profile.SetColor("Default", "ColorAnchorLines", 0xFF00FF);  // magenta
        profile.SetInt("VisRange", 30);
        gAircraftDB = &aircraft;
        Open(kWidth, kHeight);
    }
    void TearDown() override
    {
        Close();
        gAircraftDB = nullptr;
        SetDebugFlags(0);
    }
    // The scope in a window whose canvas has the size.
    void Open(int width, int height)
    {
        host = std::make_unique<GlScopeHost>(width, height, 20, 20);
        ASSERT_TRUE(host->IsUsable());
        DisplaySettings settings = Settings();
        settings.toggles = 0;
        settings.zoom = 0.25;  // 4 pixels to a nautical mile
        scope = std::make_unique<PYMDisplayScope>(host.get(), settings);
        host->Attach(scope.get());
        scope->RelayoutView();
    }
    void Close()
    {
        if (host == nullptr)
            return;
        host->Attach(nullptr);
        if (host->MakeCurrent())
            scope.reset();
        host.reset();
    }
    void AddAircraft(const std::string& callsign, double lon, double lat, int speed, double heading,
                     int32_t transponderMode = 0)
    {
        PositionReport report;
        report.transponderMode = transponderMode;
        report.longitude = lon;
        report.latitude = lat;
        report.altitude = 10000;
        report.groundSpeed = speed;
        report.heading = heading;
        aircraft.OnPositionReport(callsign, report, false);
    }
    GeoPoint Scene(const std::string& callsign) const
    {
        GeoPoint origin = scope->GetSceneOrigin();
        return aircraft.FindAircraft(callsign)->GetPosition(origin.x, origin.y);
    }
    WindowPoint Window(GeoPoint scene) const { return scope->WorldToWindow(scene.x, scene.y); }
    Frame Capture() { return Frame(host->Capture(true)); }
    // The geographic position drawn at a pixel of the window (y up).
    GeoPoint Geographic(int x, int y) const
    {
        GeoPoint point = scope->WindowToScene(x, host->GetClientSize().height - y);
        scope->FromSceneCoords(point);
        return point;
    }

    // The next frame as a display shows it when its targets alone changed:
    // prepared, the change drawn and only its tiles put over screen, which
    // holds what the frame before showed. Gives the pixels of screen that
    // then differ from a whole frame laid out afresh, or nothing when the
    // scope told no change (screen then holds a whole frame).
    std::optional<size_t> ShowTargetChange(std::vector<uint8_t>& screen)
    {
        FrameHash key;
        scope->PrepareFrame(key);
        const TileMask* change = scope->PreparedTargetChange();
        if (change == nullptr) {
            scope->DropPreparedFrame();
            screen = host->Capture(false);
            return std::nullopt;
        }
        EXPECT_LT(change->MarkedCount(), change->TileCount());
        const size_t width = static_cast<size_t>(change->Width());
        const std::vector<PixelRect> rects = change->Rects();
        const std::vector<uint8_t> drawn = host->Capture(false, true);
        for (const PixelRect& rect : rects) {
            for (int y = rect.y; y < rect.y + rect.height; ++y) {
                const size_t from = (static_cast<size_t>(y) * width + static_cast<size_t>(rect.x)) * 3;
                std::copy_n(drawn.begin() + static_cast<std::ptrdiff_t>(from), rect.width * 3,
                            screen.begin() + static_cast<std::ptrdiff_t>(from));
            }
        }
        // The whole frame laid out afresh, none taken over from the frame before.
        scope->GetTargetManager()->SetRadarMode(scope->GetRadarMode());
        const std::vector<uint8_t> whole = host->Capture(false);
        size_t different = 0;
        for (size_t p = 0; p < whole.size(); p += 3)
            different += std::equal(whole.begin() + static_cast<std::ptrdiff_t>(p),
                                    whole.begin() + static_cast<std::ptrdiff_t>(p + 3),
                                    screen.begin() + static_cast<std::ptrdiff_t>(p))
                             ? 0
                             : 1;
        return different;
    }

    PYMAircraftDB aircraft;
    std::unique_ptr<GlScopeHost> host;
    std::unique_ptr<PYMDisplayScope> scope;
};

// A frame that draws only the tiles where targets changed, shown over the
// frame before, puts on the screen what a whole frame laid out afresh would,
// mode by mode, as aircraft move, come and go among many whose tags overlap.
TEST_F(ScopeFrameTest, TargetChangesShowWhatWholeFramesShow)
{
    scope->ToggleQuicklook();
    std::mt19937 random(7);
    std::uniform_real_distribution<double> spread(-1.0, 1.0);
    std::uniform_int_distribution<int> speed(120, 480);
    std::uniform_int_distribution<int> heading(0, 359);
    struct Flight {
        double lon, lat;
        int speed, heading;
    };
    std::vector<Flight> flights;
    for (int i = 0; i < 300; ++i) {
        flights.push_back({-74.0 + 1.1 * spread(random), 40.0 + 0.9 * spread(random), speed(random), heading(random)});
        AddAircraft("T" + std::to_string(i), flights.back().lon, flights.back().lat, flights.back().speed,
                    flights.back().heading);
    }
    std::uniform_int_distribution<size_t> pick(0, flights.size() - 1);
    int added = 0;
    for (int mode : {4, 9, 10, 3}) {
        SCOPED_TRACE("radar mode " + std::to_string(mode));
        scope->SetRadarMode(mode);
        std::vector<uint8_t> screen = host->Capture(true);
        int changes = 0;
        for (int step = 0; step < 5; ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            for (int k = 0; k < 10; ++k) {
                const size_t i = pick(random);
                flights[i].lon += 0.02 * spread(random);
                flights[i].lat += 0.02 * spread(random);
                flights[i].heading = heading(random);
                AddAircraft("T" + std::to_string(i), flights[i].lon, flights[i].lat, flights[i].speed,
                            flights[i].heading);
            }
            aircraft.RemoveAircraft("T" + std::to_string(pick(random)), false);
            AddAircraft("N" + std::to_string(added++), -74.0 + spread(random), 40.0 + 0.8 * spread(random), 250, 90);

            const std::optional<size_t> different = ShowTargetChange(screen);
            if (!different.has_value())
                continue;
            ++changes;
            ASSERT_EQ(*different, 0u) << "pixels of the shown change that differ from a whole frame";
        }
        EXPECT_GE(changes, 3) << "most steps change a part of the view only";
    }
}

// The tiles of a change reach the view's edges, where a view whose size is
// no multiple of them has a last column and a top row only partly inside:
// aircraft on the right edge and in the corners move on every frame.
TEST_F(ScopeFrameTest, TargetChangesReachTheEdgesOfTheView)
{
    // 50 columns, the last 10 pixels wide; 37 rows, the last 14 high.
    const int width = kWidth - 6;
    const int height = kHeight - 10;
    Close();
    ASSERT_NO_FATAL_FAILURE(Open(width, height));
    const std::vector<WindowPoint> spots = {
        {width - 3, height / 2}, {width - 3, height - 3}, {width - 3, 3}, {3, height - 3}, {3, 3}};
    std::vector<uint8_t> screen = host->Capture(true);
    for (int step = 0; step < 4; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        for (size_t i = 0; i < spots.size(); ++i) {
            const int inward = 2 * (step % 2);
            const GeoPoint at = Geographic(spots[i].x + (spots[i].x < width / 2 ? inward : -inward),
                                           spots[i].y + (spots[i].y < height / 2 ? inward : -inward));
            AddAircraft("EDGE" + std::to_string(i), at.x, at.y, 250, 90 * step);
        }
        const std::optional<size_t> different = ShowTargetChange(screen);
        ASSERT_TRUE(different.has_value()) << "a change of a few targets";
        ASSERT_EQ(*different, 0u) << "pixels of the shown change that differ from a whole frame";
    }
}

// A change takes away the last character of a tag, wherever the edges of
// the tiles fall in it. The tags of one-letter callsigns, "A/?", are short
// enough that the tag font's widest glyph, allowed for at every pen, does not
// make up for a character, and with transponders on standby the symbols are
// shapes, not texts. Of sixteen aircraft, 17 pixels apart across so that each
// stands a pixel further into its tile, one goes on each frame.
TEST_F(ScopeFrameTest, TargetChangesTakeAwayTheLastCharacterOfATag)
{
    scope->SetRadarMode(1);
    for (int i = 0; i < 16; ++i) {
        const GeoPoint at = Geographic(60 + 17 * i, 560 - 34 * i);
        AddAircraft(std::string(1, static_cast<char>('A' + i)), at.x, at.y, 250, 90, 'S');
    }
    std::vector<uint8_t> screen = host->Capture(true);
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE("aircraft " + std::to_string(i));
        aircraft.RemoveAircraft(std::string(1, static_cast<char>('A' + i)), false);
        const std::optional<size_t> different = ShowTargetChange(screen);
        ASSERT_TRUE(different.has_value()) << "a change of one target";
        ASSERT_EQ(*different, 0u) << "pixels of the shown change that differ from a whole frame";
    }
}

// The frame calls a geography list only while its layer bit is set (or its
// shown-item list holds something), and the map turns with the variation.
TEST_F(ScopeFrameTest, LayerListsAreCalledByTheirBits)
{
    // A red square 0.2 degrees wide on the sector centre stands in the
    // geography layer, a blue one in the VOR layer.
    auto compile = [this](GeographyLayer layer, uint8_t r, uint8_t b, double x) {
        SetSquareLayer(*scope, layer, {x, 0.0}, 0.1, {r, 0, b});
    };
    compile(GeographyLayer::Geography, 255, 0, 0.0);
    compile(GeographyLayer::VORs, 0, 255, 0.5);
    WindowPoint red = Window({0.0, 0.0});
    WindowPoint blue = Window({0.5, 0.0});
    auto isRed = [](Rgb c) { return c.r > 200 && c.g < 40 && c.b < 40; };
    auto isBlue = [](Rgb c) { return c.b > 200 && c.r < 40 && c.g < 40; };

    Frame off = Capture();
    EXPECT_EQ(off.CountNear(red, 3, isRed), 0);
    scope->ToggleLayer(144);  // Geography
    Frame on = Capture();
    EXPECT_EQ(on.CountNear(red, 3, isRed), 49);
    EXPECT_EQ(on.CountNear(blue, 3, isBlue), 0);
    // The VOR list is drawn for one VOR shown by name with its bit off.
    scope->ToggleShownItems("DUO", NamedPointVOR, false);
    compile(GeographyLayer::VORs, 0, 255, 0.5);
    EXPECT_EQ(Capture().CountNear(blue, 3, isBlue), 49);
    scope->ToggleLayer(144);
    EXPECT_EQ(Capture().CountNear(red, 3, isRed), 0);
}

TEST_F(ScopeFrameTest, SeparationLinkLineAndDistanceLabel)
{
    AddAircraft("AAL1", -74.0, 40.0, 250, 90);
    AddAircraft("UAL2", -74.0, 40.25, 250, 90);  // 15 NM north
    ASSERT_TRUE(scope->AddSeparationLink("AAL1", "UAL2"));
    WindowPoint a = Window(Scene("AAL1"));
    WindowPoint b = Window(Scene("UAL2"));
    WindowPoint middle{(a.x + b.x) / 2, (a.y + b.y) / 2};
    Frame frame = Capture();
    EXPECT_GT(frame.CountNear(middle, 1, IsToolGreen), 0);
    EXPECT_GT(frame.CountNear({(a.x * 3 + b.x) / 4, (a.y * 3 + b.y) / 4}, 1, IsToolGreen), 0);
    // The label "15.0" stands right of the midpoint; the link runs roughly
    // north turned by -13 degrees (bearing above 270), so it is 9 pixels up.
    EXPECT_GT(frame.Count(middle.x + 5, middle.y + 9, middle.x + 40, middle.y + 20, IsToolGreen), 15);
    scope->RemoveSeparationLinks("UAL2");
    EXPECT_EQ(Capture().CountNear(middle, 1, IsToolGreen), 0);
}

TEST_F(ScopeFrameTest, RouteLineAndMarks)
{
    scope->PlotRoute("ALPHA BRAVO", false);
    GeoPoint alpha, bravo;
    int kind = 0;
    ASSERT_TRUE(scope->FindNamedPoint("ALPHA", alpha, kind));
    ASSERT_TRUE(scope->FindNamedPoint("BRAVO", bravo, kind));
    WindowPoint a = Window(alpha);
    WindowPoint b = Window(bravo);
    Frame route = Capture();
    EXPECT_GT(route.CountNear({(a.x + b.x) / 2, (a.y + b.y) / 2}, 1, IsToolGreen), 0);

    // The find mark: a ring of radius 10 with a cross that leaves its middle free.
    scope->MarkNamedPoint("KTST");
    WindowPoint k = Window({0.0, 0.0});
    Frame mark = Capture();
    EXPECT_GT(mark.CountNear({k.x + 10, k.y}, 1, IsToolGreen), 0);
    EXPECT_GT(mark.CountNear({k.x, k.y - 10}, 1, IsToolGreen), 0);
    EXPECT_GT(mark.Count(k.x - 10, k.y - 1, k.x - 8, k.y + 1, IsToolGreen), 0);
    EXPECT_EQ(mark.CountNear(k, 2, IsToolGreen), 0);

    // Five seconds later the route and the mark are gone.
    clock.clock().AdvanceSeconds(6);
    Frame later = Capture();
    EXPECT_EQ(later.CountNear({k.x + 10, k.y}, 1, IsToolGreen), 0);
    EXPECT_EQ(later.CountNear({(a.x + b.x) / 2, (a.y + b.y) / 2}, 1, IsToolGreen), 0);
}

TEST_F(ScopeFrameTest, VisibilityCentresWithCirclesAndNumbers)
{
    scope->SetVisibilityCenter(1, {-73.5, 40.25});
    GeoPoint centre{-73.5, 40.25};
    scope->ToSceneCoords(centre);
    WindowPoint c = Window(centre);
    Frame frame = Capture();
    // Mark, number "2" up and right of it, and the 30 NM circle (120 pixels).
    EXPECT_GT(frame.CountNear({c.x + 10, c.y}, 1, IsToolGreen), 0);
    EXPECT_GT(frame.Count(c.x + 9, c.y + 9, c.x + 20, c.y + 22, IsToolGreen), 5);
    EXPECT_GT(frame.Count(c.x - 125, c.y - 125, c.x + 125, c.y + 125, IsToolGreen) -
                  frame.Count(c.x - 110, c.y - 110, c.x + 110, c.y + 110, IsToolGreen),
              300);
    EXPECT_TRUE(Lines(MessageKind::Error).empty());

    // Centre 1 follows the view centre; only when none is set at all is
    // there nothing to show.
    scope->ClearVisibilityCenters(false);
    scope->SetCenter({74.0, -40.0});  // the view over 0 N 0 E
    scope->ShowVisibilityCenters();
    Capture();
    EXPECT_EQ(Lines(MessageKind::Error), std::vector<std::string>{"No visibility centers defined."});

    // A centre with a coordinate of exactly 0, on the prime meridian or the
    // equator, is neither marked nor circled; one off both is.
    struct Row {
        GeoPoint centre;
        bool shown;
        const char* where;
    };
    for (const Row& row : {Row{{0.0, 0.25}, false, "on the prime meridian"}, Row{{0.5, 0.0}, false, "on the equator"},
                           Row{{0.5, 0.25}, true, "off both"}}) {
        SCOPED_TRACE(row.where);
        messages.Clear();
        scope->SetVisibilityCenter(1, row.centre);
        GeoPoint scene = row.centre;
        scope->ToSceneCoords(scene);
        const WindowPoint at = Window(scene);
        const Frame shown = Capture();
        EXPECT_EQ(shown.CountNear({at.x + 10, at.y}, 1, IsToolGreen) > 0, row.shown) << "the mark";
        EXPECT_EQ(shown.Count(at.x - 125, at.y - 125, at.x + 125, at.y + 125, IsToolGreen) -
                          shown.Count(at.x - 110, at.y - 110, at.x + 110, at.y + 110, IsToolGreen) >
                      300,
                  row.shown)
            << "the circle";
        EXPECT_EQ(Lines(MessageKind::Error).empty(), row.shown);
    }
}

TEST_F(ScopeFrameTest, RulerLineBoxAndReading)
{
    scope->OnMouseMove(At(300, 300));
    scope->OnLButtonDblClk(At(300, 300));
    scope->OnMouseMove(At(500, 300));
    Frame frame = Capture();
    // The line runs 2 pixels left of and 2 above the points (y up: 302).
    EXPECT_GT(frame.Count(390, 300, 410, 303, IsToolGreen), 10);
    // Box: mean (400, 300) + 5, 40 down for a bearing of 90 on the screen.
    WindowPoint box{405, 260};
    EXPECT_GT(frame.Count(box.x, box.y - 1, box.x + 72, box.y + 1, IsToolGreen), 60);
    EXPECT_GT(frame.Count(box.x + 3, box.y + 3, box.x + 69, box.y + 27, IsWhite), 30);
    int heading = 0;
    double distance = 0.0;
    scope->GetRulerData(heading, distance);
    EXPECT_EQ(heading, 90);
    EXPECT_NEAR(distance, 50.0, 0.5);  // 200 pixels at 4 pixels a mile
    scope->OnLButtonUp(At(500, 300));
    EXPECT_EQ(Capture().Count(box.x, box.y - 1, box.x + 72, box.y + 1, IsToolGreen), 0);
}

TEST_F(ScopeFrameTest, ClosestApproachLinesAndBox)
{
    AddAircraft("AAL1", -74.0, 40.0, 360, 90);
    AddAircraft("UAL2", -73.5, 40.05, 360, 270);
    scope->ShowClosestApproach("AAL1", "UAL2");
    Frame frame = Capture();
    EXPECT_TRUE(Lines(MessageKind::Error).empty());
    WindowPoint a = Window(Scene("AAL1"));
    EXPECT_GT(frame.CountNear({a.x + 20, a.y + 4}, 3, IsToolGreen), 0);
    // The white reading in a box somewhere between the two.
    WindowPoint b = Window(Scene("UAL2"));
    EXPECT_GT(frame.Count(std::min(a.x, b.x), 0, std::max(a.x, b.x) + 80, kHeight - 1, IsWhite), 40);
}

TEST_F(ScopeFrameTest, ClosestApproachErrorEndsTheRequest)
{
    AddAircraft("AAL1", -74.0, 40.0, 250, 90);
    AddAircraft("UAL2", -74.0, 40.1, 250, 90);
    scope->ShowClosestApproach("AAL1", "UAL2");
    Capture();
    Capture();
    EXPECT_EQ(Lines(MessageKind::Error), std::vector<std::string>{"Targets not converging."});
}

TEST_F(ScopeFrameTest, AnchorLineAndReadings)
{
    AddAircraft("AAL1", -74.0, 40.0, 120, 90);
    scope->ToggleLayer(230);  // anchor lines
    ScopeAnchor anchor;
    anchor.callsign = "AAL1";
    anchor.position = {0.0, 0.5};  // 30 NM north
    scope->SetAnchor(anchor);
    WindowPoint a = Window(Scene("AAL1"));
    WindowPoint b = Window(anchor.position);
    Frame frame = Capture();
    EXPECT_GT(frame.CountNear({(a.x + b.x) / 2, (a.y + b.y) / 2}, 2, IsMagenta), 0);
    ScopeAnchor read;
    ASSERT_TRUE(scope->GetAnchor("AAL1", read));
    EXPECT_NEAR(read.distance, 30.0, 0.01);
    EXPECT_EQ(read.timeText, "15:00");
    EXPECT_NEAR(read.bearing, 347, 1);  // north, turned by the variation of -13

    aircraft.RemoveAircraft("AAL1", false);
    Capture();
    EXPECT_FALSE(scope->GetAnchor("AAL1", read));
}

TEST_F(ScopeFrameTest, DebugBoxAndCentreMark)
{
    SetDebugFlags(1);
    Frame frame = Capture();
    auto isGrey = [](Rgb c) { return c.r > 100 && c.r < 130 && c.g > 100 && c.g < 130; };
    auto isRed = [](Rgb c) { return c.r > 200 && c.g < 40 && c.b < 40; };
    EXPECT_GT(frame.Count(5, kHeight - 151, 210, kHeight - 149, isGrey), 190);
    EXPECT_GT(frame.Count(10, kHeight - 150, 205, kHeight - 60, isRed), 200);
    EXPECT_GT(frame.Count(kWidth / 2 - 5, kHeight / 2 - 1, kWidth / 2 + 6, kHeight / 2, IsToolGreen), 9);
    SetDebugFlags(0);
    Frame plain = Capture();
    EXPECT_EQ(plain.Count(10, kHeight - 150, 205, kHeight - 60, isRed), 0);
    EXPECT_EQ(plain.Count(kWidth / 2 - 5, kHeight / 2 - 1, kWidth / 2 + 6, kHeight / 2, IsToolGreen), 0);
}

TEST_F(ScopeFrameTest, MousePositionRightAlignedAboveTheBottom)
{
    scope->OnMouseMove(At(100, 100));
    EXPECT_EQ(Capture().Count(kWidth - 300, 0, kWidth - 1, 25, IsToolGreen), 0);
    scope->ToggleLayer(40055);
    Frame frame = Capture();
    GeoPoint geographic = scope->GetMouseScenePosition();
    scope->FromSceneCoords(geographic);
    int width = host->MeasureTextWidth(MousePositionText(geographic, false), 3);
    ASSERT_GT(width, 100);
    EXPECT_GT(frame.Count(kWidth - 20 - width, 3, kWidth - 20, 20, IsToolGreen), 50);
    EXPECT_EQ(frame.Count(kWidth - 18, 0, kWidth - 1, 25, IsToolGreen), 0);
    EXPECT_EQ(frame.Count(0, 3, kWidth - 30 - width, 20, IsToolGreen), 0);
}

TEST_F(ScopeFrameTest, HeadingTapeInTheThreeDimensionalView)
{
    host->radioHistoryTop = 100;
    scope->SetRadarMode(6);
    Frame frame = Capture();
    auto isDarkGrey = [](Rgb c) { return c.r > 45 && c.r < 75 && c.g > 45 && c.g < 75; };
    // The box outline from x 7 to w - 8 at y 107, and ticks up from it.
    EXPECT_GT(frame.Count(7, 106, kWidth - 8, 107, isDarkGrey), kWidth - 40);
    EXPECT_GT(frame.Count(7, 108, kWidth - 8, 126, IsWhite), 20);
    // The centre mark of the 3D view.
    EXPECT_GT(frame.Count(kWidth / 2 - 5, kHeight / 2 - 1, kWidth / 2 + 6, kHeight / 2, IsToolGreen), 9);
    host->radioHistoryTop.reset();
    EXPECT_EQ(Capture().Count(7, 106, kWidth - 8, 107, isDarkGrey), 0);
}

}  // namespace

// The Park Air mode draws its trail dots with points of 4 pixels, every other
// 2D mode with 6: a white dot of the trail is about as wide as that.
TEST_F(ScopeFrameTest, ParkAirTrailDotsAreFourPixelsWide)
{
    profile.SetInt("HistoryCount", 5);
    for (int report = 0; report < 4; ++report)
        AddAircraft("BAW1", -74.05, 40.05 + 0.1 * report, 250, 0);
    scope->SetRadarMode(9);
    const Frame frame = Capture();
    // The dot of the report before the last, drawn a pixel right of it.
    const GeoPoint origin = scope->GetSceneOrigin();
    WindowPoint dot = Window({-74.05 + origin.x, 40.25 + origin.y});
    dot.x += 1;
    const int white = frame.CountNear(dot, 5, IsWhite);
    EXPECT_GE(white, 6) << "a dot is there";
    EXPECT_LE(white, 16) << "no wider than 4 pixels";
    // The widest white run through its middle.
    int run = 0;
    int widest = 0;
    for (int x = dot.x - 5; x <= dot.x + 5; ++x) {
        run = IsWhite(frame.At(x, dot.y)) ? run + 1 : 0;
        widest = std::max(widest, run);
    }
    EXPECT_GE(widest, 2);
    EXPECT_LE(widest, 4);
}

// Targets whose symbols go as stamps: a scope keeps its stamps from frame to
// frame without reading pixels back again, and a second display with a GL
// context of its own makes its own, drawing the same pixels, not the first
// one's texture names, which mean nothing (or another texture) in its
// context.
TEST_F(ScopeFrameTest, TargetStampsAreKeptPerContext)
{
    // Each with a trail of smoothed dots.
    profile.SetInt("HistoryCount", 5);
    for (int report = 0; report < 6; ++report) {
        for (int i = 0; i < 12; ++i)
            AddAircraft("AAL" + std::to_string(i), -74.2 + 0.04 * i, 39.9 + 0.02 * (i % 4) + 0.01 * report, 250, 0);
    }
    DisplaySettings settings = Settings();
    settings.toggles = 0;
    settings.zoom = 0.25;
    settings.mode = 11;
    scope->SetRadarMode(11);
    std::vector<uint8_t> first = host->Capture(true);
    const size_t made = scope->GetTargetStamps().Captures();
    ASSERT_GT(made, 0u) << "the targets should have shapes that go as stamps";
    EXPECT_EQ(scope->GetTargetStamps().Held(), made);
    EXPECT_TRUE(host->Capture(false) == first);
    EXPECT_EQ(scope->GetTargetStamps().Captures(), made);

    auto otherHost = std::make_unique<GlScopeHost>(kWidth, kHeight, 40, 40);
    ASSERT_TRUE(otherHost->IsUsable());
    auto other = std::make_unique<PYMDisplayScope>(otherHost.get(), settings);
    otherHost->Attach(other.get());
    other->RelayoutView();
    EXPECT_TRUE(otherHost->Capture(true) == first);
    EXPECT_EQ(other->GetTargetStamps().Captures(), made);
    EXPECT_TRUE(host->Capture(false) == first);
    EXPECT_EQ(scope->GetTargetStamps().Captures(), made);
    otherHost->Attach(nullptr);
    if (otherHost->MakeCurrent())
        other.reset();
}
