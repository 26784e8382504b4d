// The Tower, Ground, Park Air and TAAATS modes drawn by the target painter
// in a GL window under Xvfb, for one set of traffic: each data block's
// rectangle holds the pixels of its text, the fixed colours land where the
// layout puts them, and a picture of each mode is left in the build folder
// for a person to look at.
#include <GL/gl.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/image.h>

#include "scope/targets/PYMTargetBuilder.h"
#include "scope/targets/TargetPainter.h"
#include "tests/scope/GlScopeHost.h"
#include "tests/scope/targets/TargetTestSupport.h"
#include "tests/support/GuiTestSupport.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

PYMTargetRecord Aircraft(const std::string& callsign, double x, double y, int altitude, int speed, double track,
                         int direction)
{
    PYMTargetRecord t;
    t.callsign = callsign;
    t.x = x;
    t.y = y;
    t.altitude = altitude;
    t.previousAltitude = altitude;
    t.groundSpeed = speed;
    t.track = track;
    t.tagPosition = direction;
    t.leaderLength = 20;
    t.squawk = 2345;
    t.assignedSquawk = 2345;
    t.transponderMode = 'N';
    t.voiceType = 3;
    t.typeCode = "B738";
    t.tagAircraftType = "L";
    t.weightClass = "M";
    t.destination = "EDDF";
    t.scratchpad = "EDDF";
    t.cruiseAltitude = 35000;
    t.vectorLength = 2;
    t.dataBlockColor = 0x00FF00;
    t.targetSymbolColor = 0xFFFFFF;
    t.historyTrailColor = 0x909090;
    t.primaryTargetColor = 0xFF8000;
    t.visCenterBearing = 45.0;
    t.visCenterDistance = 0.6;
    // A trail behind the target, one point every 6 pixels.
    for (int i = 1; i <= 6; ++i) {
        auto [dx, dy] = OffsetByBearing(0.006 * i, track);
        t.history.push_back({x - dx, y - dy});
    }
    return t;
}

// One busy picture: nobody's, mine climbing, another controller's in an
// emergency, a VFR flight, a standby, mine identing in conflict while I hand
// it off, a coasting track of mine and one with an anchor.
std::vector<PYMTargetRecord> Traffic()
{
    std::vector<PYMTargetRecord> traffic;
    traffic.push_back(Aircraft("DLH123", -0.25, 0.15, 4500, 250, 90, 6));
    PYMTargetRecord mine = Aircraft("BAW45", 0.05, 0.18, 30100, 450, 45, 9);
    mine.trackedByMe = true;
    mine.fullDataBlock = true;
    mine.ownerSectorId = "--";
    mine.ownerPositionId = "T";
    mine.previousAltitude = 29900;
    mine.tagAircraftType = "A";
    mine.heavy = true;
    mine.weightClass = "H";
    traffic.push_back(mine);
    PYMTargetRecord emergency = Aircraft("AFR7", 0.25, 0.1, 12000, 200, 200, 2);
    emergency.ownerSectorId = "APP";
    emergency.ownerPositionId = "A";
    emergency.squawk = 7700;
    emergency.fullDataBlock = true;
    traffic.push_back(emergency);
    PYMTargetRecord vfr = Aircraft("N123AB", -0.2, -0.1, 2500, 90, 300, 4);
    vfr.squawk = 1200;
    vfr.assignedSquawk = 0;
    vfr.vfr = true;
    vfr.typeCode = "C172";
    traffic.push_back(vfr);
    PYMTargetRecord standby = Aircraft("KLM9", -0.05, -0.02, 0, 0, 0, 6);
    standby.transponderMode = 'S';
    traffic.push_back(standby);
    PYMTargetRecord conflict = Aircraft("UAE4", 0.1, -0.12, 11600, 300, 10, 7);
    conflict.trackedByMe = true;
    conflict.fullDataBlock = true;
    conflict.ownerSectorId = "--";
    conflict.ownerPositionId = "T";
    conflict.inConflict = true;
    conflict.transponderMode = 'Y';
    conflict.handoffSectorId = "CTR";
    conflict.handoffPositionId = "C";
    conflict.temporaryAltitude = 12000;
    traffic.push_back(conflict);
    PYMTargetRecord coasting = Aircraft("RYR88", 0.28, -0.2, 8000, 280, 270, 8);
    coasting.trackedByMe = true;
    coasting.fullDataBlock = true;
    coasting.ownerSectorId = "--";
    coasting.ownerPositionId = "T";
    coasting.coasting = true;
    traffic.push_back(coasting);
    PYMTargetRecord anchored = Aircraft("SAS1", -0.3, -0.22, 6000, 220, 60, 3);
    anchored.trackedByMe = true;
    anchored.fullDataBlock = true;
    anchored.ownerSectorId = "--";
    anchored.ownerPositionId = "T";
    anchored.hasAnchor = true;
    anchored.anchor = ScopeAnchor{"SAS1", "ALPHA", {}, 75, 12.4, "3:20"};
    traffic.push_back(anchored);
    return traffic;
}

class AirportAndFixedColourModesGlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.IsUsable());
        ASSERT_TRUE(host.MakeCurrent());
        // The fonts with their glyph textures, as the displays paint targets.
        for (int font = 1; font <= 5; ++font) {
            fonts.bases[static_cast<size_t>(font)] = host.GetFontListBase(font);
            fonts.fonts[static_cast<size_t>(font)] = host.GetFontLists(font);
        }
        context.view.centre = {0.0, 0.0};
        context.view.zoom = 0.06;
        context.view.SetViewport(kWidth, kHeight);
        context.view.ComputeBounds();
        context.settings = &settings;
        context.clockMs = 10'600;
        source.ints["TransLevel"] = 18000;
        source.ints["HistoryCount"] = 5;
        source.colors["ColorAnchorLines"] = 0x00FFFF;
    }

    // Lays out the traffic in a mode at phase 2, paints it on the background
    // and reads the frame back; returns each target's rectangle.
    std::vector<TagRect> Draw(int radarMode, Rgb background)
    {
        std::unique_ptr<PYMTargetBuilder> builder = CreateTargetBuilder(radarMode);
        EXPECT_NE(builder, nullptr);
        list.Clear();
        std::vector<TagRect> rects;
        for (PYMTargetRecord target : Traffic()) {
            target.blinkPhase = 2;
            rects.push_back(builder->Build(target, context, list));
        }
        this->background = background;
        EXPECT_TRUE(host.MakeCurrent());
        test::UsePixelSpace(kWidth, kHeight);
        glClearColor(background.red / 255.0f, background.green / 255.0f, background.blue / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glPointSize(radarMode == 9 ? 4.0f : 6.0f);
        PaintTargetDrawList(list, fonts);
        glFinish();
        pixels.assign(static_cast<size_t>(kWidth * kHeight * 3), 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        host.SwapBuffers();
        return rects;
    }

    Rgb At(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight)
            return background;
        size_t i = static_cast<size_t>((y * kWidth + x) * 3);
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    int Count(int left, int bottom, int right, int top, Rgb colour) const
    {
        int n = 0;
        for (int y = bottom; y <= top; ++y) {
            for (int x = left; x <= right; ++x)
                n += At(x, y) == colour ? 1 : 0;
        }
        return n;
    }
    int CountIn(const TagRect& rect, Rgb colour) const
    {
        return Count(rect.left, rect.bottom, rect.right, rect.top, colour);
    }
    WindowPoint PixelOf(const std::string& callsign) const
    {
        for (const PYMTargetRecord& t : Traffic()) {
            if (t.callsign == callsign)
                return context.ToPixel(t.x, t.y);
        }
        return {};
    }

    void Save(const std::string& name) const
    {
        wxImage image(kWidth, kHeight);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                Rgb c = At(x, kHeight - 1 - y);
                image.SetRGB(x, y, c.red, c.green, c.blue);
            }
        }
        if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
            wxImage::AddHandler(new wxPNGHandler());
        EXPECT_TRUE(image.SaveFile((std::filesystem::path(PYM_BUILD_DIR) / name).string(), wxBITMAP_TYPE_PNG));
    }

    test::GlScopeHost host{kWidth, kHeight, 10, 10};
    TargetFontBases fonts;
    test::FakeTargetSettings source;
    TargetSettings settings{source};
    TargetBuildContext context;
    TargetDrawList list;
    std::vector<uint8_t> pixels;
    Rgb background;
};

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kTagGreen{0, 255, 0};

// Each clickable tag's rectangle holds its text, in the data-block colour.
TEST_F(AirportAndFixedColourModesGlTest, TowerAndGroundTagsFillTheirRectangles)
{
    for (int mode : {2, 7}) {
        SCOPED_TRACE(mode);
        std::vector<TagRect> rects = Draw(mode, kBlack);
        Save(mode == 2 ? "targets-tower.png" : "targets-ground.png");
        int drawn = 0;
        for (const TagRect& rect : rects) {
            if (rect.IsEmpty())
                continue;
            ++drawn;
            EXPECT_GT(CountIn(rect, kTagGreen), 40);
        }
        EXPECT_EQ(drawn, 8);
        // Nothing green left of the leftmost tag's rectangle.
        WindowPoint vfr = PixelOf("N123AB");
        EXPECT_EQ(Count(0, vfr.y - 40, rects[3].left - 2, vfr.y + 40, kTagGreen), 0);
    }
}

TEST_F(AirportAndFixedColourModesGlTest, ParkAirBarsSymbolsAndTags)
{
    std::vector<TagRect> rects = Draw(9, kBlack);
    Save("targets-park-air.png");
    constexpr Rgb kYellow{255, 255, 0};
    constexpr Rgb kWhite{255, 255, 255};
    constexpr Rgb kRed{255, 0, 0};
    // Bearing 45 to the centre: the latest return runs from upper left to lower right.
    WindowPoint p = PixelOf("DLH123");
    EXPECT_GE(Count(p.x - 10, p.y + 4, p.x - 4, p.y + 10, kYellow), 4);
    EXPECT_GE(Count(p.x + 4, p.y - 10, p.x + 10, p.y - 4, kYellow), 4);
    EXPECT_EQ(Count(p.x - 10, p.y - 10, p.x - 4, p.y - 4, kYellow), 0) << "not across the other diagonal";
    EXPECT_GT(Count(p.x - 4, p.y - 4, p.x + 5, p.y + 5, kWhite), 5) << "the plus";
    // The emergency's full data block is red, the limited ones cannot be clicked.
    EXPECT_GT(CountIn(rects[2], kRed), 40);
    EXPECT_TRUE(rects[0].IsEmpty());
    EXPECT_GT(CountIn(rects[1], kWhite), 40);
    EXPECT_TRUE(rects[4].IsEmpty()) << "standby";
    // The conflict box around the identing track's data block.
    EXPECT_GT(Count(rects[5].left - 4, rects[5].bottom - 1, rects[5].right + 4, rects[5].bottom + 40, kRed), 60);
}

TEST_F(AirportAndFixedColourModesGlTest, TAAATSOnALightBackground)
{
    constexpr Rgb kLight{200, 200, 180};
    std::vector<TagRect> rects = Draw(10, kLight);
    Save("targets-taaats.png");
    constexpr Rgb kDarkBlue{0, 0, 188};
    constexpr Rgb kPaleGreen{200, 255, 200};
    constexpr Rgb kYellow{255, 255, 0};
    constexpr Rgb kRed{255, 0, 0};
    // The emergency of another controller's track: dark blue label, EMRG on a yellow box.
    EXPECT_GT(CountIn(rects[2], kDarkBlue), 40);
    const int x = rects[2].left;
    const int y = rects[2].bottom;
    EXPECT_GT(Count(x + 49, y + 22, x + 77, y + 34, kYellow), 100);
    EXPECT_GT(Count(x + 49, y + 22, x + 77, y + 34, kRed), 15) << "the text on it";
    // My conflict: a yellow frame and the callsign on a red bar.
    EXPECT_GT(CountIn(rects[5], kPaleGreen) + CountIn(rects[5], kYellow), 40);
    EXPECT_GT(Count(rects[5].left - 3, rects[5].bottom - 15, rects[5].left - 1, rects[5].bottom + 34, kYellow), 40);
    EXPECT_GT(Count(rects[5].left, rects[5].bottom + 10, rects[5].left + 30, rects[5].bottom + 22, kRed), 100);
    // A standby is a black plus that cannot be clicked.
    EXPECT_TRUE(rects[4].IsEmpty());
    WindowPoint s = PixelOf("KLM9");
    EXPECT_GT(Count(s.x - 5, s.y - 1, s.x + 6, s.y + 1, Rgb{0, 0, 0}), 8);
    EXPECT_GT(Count(s.x - 1, s.y - 5, s.x + 1, s.y + 6, Rgb{0, 0, 0}), 8);
}

}  // namespace
