// A picture of two display windows with GL-drawn text in the bitmap fonts,
// left in the build folder for a person to look at. It runs alone, so that no
// other test's window covers the screen.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include <wx/frame.h>
#include <wx/glcanvas.h>
#include <wx/image.h>

#include "display/RadioHistory.h"
#include "display/PYMDisplay.h"
#include "display/PYMDisplayManager.h"
#include "display/ProgramState.h"
#include "platform/DataFolder.h"
#include "platform/Registry.h"
#include "platform/WindowCover.h"
#include "scope/PYMDisplayScope.h"
#include "resources/PymTerminalFont.h"
#include "settings/PYMProfile.h"
#include "tests/display/DisplayTestFixture.h"
#include "tests/display/GlTestSupport.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/ScreenPictures.h"
#include "tests/support/SectorFixture.h"
#include "tests/support/TestSupport.h"
#include "util/FrameInputs.h"

namespace {

using namespace test;

class DisplayGuiTest : public DisplayWindowsTest {
protected:
    void SetUp() override
    {
        DisplayWindowsTest::SetUp();
        // The colour profile the displays use, with its black background.
        profile->SetColor("Default", "ColorBackground", 0x000000);
    }
};

// The colour of a pixel of the picture at a point of the canvas given in GL
// pixel space (y up from the canvas's foot).
wxColour PictureAt(const wxImage& picture, wxWindow& canvas, int x, int glY)
{
    wxPoint origin = canvas.ClientToScreen(wxPoint(0, 0));
    int height = canvas.GetClientSize().y;
    wxPoint at(origin.x + x, origin.y + height - 1 - glY);
    return wxColour(picture.GetRed(at.x, at.y), picture.GetGreen(at.x, at.y), picture.GetBlue(at.x, at.y));
}

// The main display draws the message lines in its Courier font; a picture of
// the screen is left in the build folder for a person to look at, and read
// back where the glyphs and colours must be.
TEST_F(DisplayGuiTest, ScreenshotShowsGlDrawnTextInTheBitmapFonts)
{
    profile->SetInt("DisplayCount", 2);
    SetDisplay(1, 10, 10, 760, 520);
    SetDisplay(2, 790, 10, 460, 360);
    ASSERT_TRUE(OpenDisplayWindows());
    PYMDisplay* main = gDisplayManager->GetMainDisplay();
    ASSERT_NE(main, nullptr);
    gDisplayManager->ShowInfo("Performing version check...");
    gDisplayManager->ShowError("Not connected.");
    gDisplayManager->ShowServer("Welcome to the test server");
    gDisplayManager->ShowOverrideMessage("SUP", "Frequency change");
    // Drawn only once the windows stay where they are: a move lets the
    // server clear what was drawn.
    ASSERT_NE(Placed(main, wxRect(10, 10, 760, 520)), nullptr);
    ASSERT_NE(Placed(gDisplayManager->GetDisplayByNumber(2), wxRect(790, 10, 460, 360)), nullptr);
    RunPendingEvents();
    gDisplayManager->StopFrameTimer();
    // The glyphs are read against the background: the scope's range rings
    // would cross them.
    main->GetScope()->ToggleLayer(114);

    wxGLCanvas& canvas = *main->GetGLWindow();
    // What is drawn below is the canvas's until the toolkit paints it again;
    // a late layout of the display (its message lines) moves or paints it.
    // The picture counts once the canvas stood where it was drawn, unpainted,
    // from the drawing to the picture.
    // Counted for the canvas's life, which may outlast the test's body.
    const auto paintCount = std::make_shared<int>(0);
    canvas.Bind(wxEVT_PAINT, [paintCount](wxPaintEvent& event) {
        ++*paintCount;
        event.Skip();
    });
    const int& paints = *paintCount;
    auto standing = [&] { return wxRect(canvas.ClientToScreen(wxPoint(0, 0)), canvas.GetClientSize()); };
    auto settled = [&] {
        const wxRect before = standing();
        const int paintsBefore = paints;
        SyncWithXServer();
        return standing() == before && paints == paintsBefore;
    };
    std::optional<BitmapGlyph> airport = PymTerminalGlyph(196, 11);
    ASSERT_TRUE(airport);
    const int glyphX = 400;
    const int glyphY = 300;
    wxImage shot;
    for (int attempt = 0;; ++attempt) {
        ASSERT_LT(attempt, 5) << "the display kept moving or being painted over";
        ASSERT_TRUE(PumpUntil(settled));
        const wxRect drawnAt = standing();
        const int paintsAtDrawing = paints;
        main->Render(true, 1);
        ASSERT_TRUE(main->MakeCurrent());
        wxSize size = main->GetGLWindow()->GetClientSize();
        // The four message rows from the foot up are lit.
        std::vector<uint8_t> rows = ReadBlock(12, 8, 400, 60);
        UsePixelSpace(size);
        // Samples of the other fonts for the picture.
        glColor3ub(0, 255, 0);
        DrawBytes(main->GetFontListBase(1) - 32, 20, size.y - 30, "Font 1 Terminal 10: KSEA 16L/34R");
        DrawBytes(main->GetFontListBase(2) - 32, 20, size.y - 60,
                  "Font 2 PYM Terminal 11: \xC4 \xC5 \xC7 \xC9 { } \xDC AAL123 350{370");
        DrawBytes(main->GetFontListBase(3) - 32, 20, size.y - 90, "Font 3 Courier New 12: .QX 45 AAL123");
        DrawBytes(main->GetFontListBase(4) - 32, 20, size.y - 140, "FONT 4 ARIAL 32");
        glColor3ub(255, 0, 255);
        DrawBytes(main->GetFontListBase(5), 20, size.y - 190, std::string(1, '\0'));
        // The airport symbol alone, at a known place.
        glColor3ub(0, 255, 0);
        DrawBytes(main->GetFontListBase(2) - 32, glyphX, glyphY, "\xC4");
        glFinish();
        main->SwapBuffers();
        EXPECT_GT(Count(rows), 200);

        shot = ScreenPicture(PYM_BUILD_DIR, "display-screenshot.png");
        SyncWithXServer();
        if (standing() == drawnAt && paints == paintsAtDrawing)
            break;
    }
    ASSERT_TRUE(shot.IsOk());
    // The symbol on the screen, pixel for pixel, in its colour on black.
    for (int row = 0; row < airport->height; ++row) {
        for (int x = 0; x < airport->width; ++x) {
            int glY = glyphY - airport->descent + (airport->height - 1 - row);
            EXPECT_EQ(PictureAt(shot, canvas, glyphX + x, glY), airport->At(x, row) ? *wxGREEN : *wxBLACK)
                << "row " << row << " column " << x;
        }
    }
    // The error line, the third from the foot, is drawn in the error colour
    // and nothing else.
    int errorPixels = 0;
    for (int glY = 38; glY <= 49; ++glY) {
        for (int x = 12; x < 200; ++x) {
            wxColour colour = PictureAt(shot, canvas, x, glY);
            if (colour == *wxBLACK)
                continue;
            ++errorPixels;
            EXPECT_EQ(colour, wxColour(255, 0, 0)) << x << ", " << glY;
        }
    }
    EXPECT_GT(errorPixels, 100);
}

}  // namespace

namespace {

// A session's two displays with a generated 3 MB extended sector, the tools
// of a busy minute and the radio history, as the screen shows them.
TEST_F(DisplayGuiTest, ScreenshotShowsScopesWithAGeneratedSector)
{
    ASSERT_TRUE(WriteSectorFixture(dir.File("terminal.sct2"), {3 * 1024 * 1024}));
    const GeoPoint centre{kSectorFixtureCentreLongitude, kSectorFixtureCentreLatitude};
    profile->SetInt("DisplayCount", 2);
    SetDisplay(1, 10, 10, 900, 640);
    SetDisplay(2, 920, 10, 560, 420);
    for (int n : {1, 2}) {
        std::string k = std::to_string(n);
        profile->SetString("DisplaySectorFile" + k, dir.File("terminal.sct2"));
        profile->SetFloat("DisplayCenterLon" + k, static_cast<float>(centre.x));
        profile->SetFloat("DisplayCenterLat" + k, static_cast<float>(centre.y));
        profile->SetFloat("DisplayZoom" + k, n == 1 ? 0.15f : 0.02f);
        profile->SetInt("DisplayToggles" + k, 0x3FCC40E | 0x1 | 0x80 | 0x10000 | 0x4000000 | 0x8000000);
    }
    ASSERT_TRUE(OpenDisplayWindows());
    PYMDisplay* main = gDisplayManager->GetMainDisplay();
    ASSERT_NE(main, nullptr);
    gDisplayManager->StopFrameTimer();
    PYMDisplayScope* scope = main->GetScope();
    ASSERT_FALSE(scope->GetSectorName().empty());
    scope->SetVisibilityCenter(1, {centre.x + 0.3, centre.y - 0.15});
    scope->MarkNamedPoint("LSAA");
    scope->OnMouseMove(MouseMessage{0, 200, 300});
    scope->OnLButtonDblClk(MouseMessage{MouseFlags::LeftButton, 200, 300});
    scope->OnMouseMove(MouseMessage{MouseFlags::LeftButton, 330, 230});
    gDisplayManager->ShowInfo("Sector file loaded. Visibility center(s) reset.");
    // Drawn only once the windows stay where they are: a move lets the
    // server clear what was drawn.
    ASSERT_NE(Placed(main, wxRect(10, 10, 900, 640)), nullptr);
    ASSERT_NE(Placed(gDisplayManager->GetDisplayByNumber(2), wxRect(920, 10, 560, 420)), nullptr);
    RunPendingEvents();
    gDisplayManager->RedrawAll(false);

    EXPECT_TRUE(ScreenPicture(PYM_BUILD_DIR, "display-scope-screenshot.png").IsOk());
}

}  // namespace

namespace {

// Green pixels of the picture in a box of five by five around a point of the
// canvas given top-down, as the scope's window coordinates are.
int GreenAround(const wxImage& picture, wxWindow& canvas, WindowPoint at)
{
    wxPoint origin = canvas.ClientToScreen(wxPoint(at.x - 2, at.y - 2));
    return CountIn(picture, wxRect(origin, wxSize(5, 5)), [](int r, int g, int b) { return r < 60 && g > 200 && b < 60; });
}

// Every display draws through one GL context. Two displays of different
// sizes, backgrounds and zooms, drawn in turn, each keep their own viewport,
// projection and clear colour: the first range ring and the background inside
// it lie where each display's own view puts them.
TEST_F(DisplayGuiTest, DisplaysDrawnInTurnEachKeepTheirOwnViewportZoomAndBackground)
{
    profile->SetInt("RingSpacing", 10);
    profile->SetColor("Night", "ColorBackground", 0x800000);
    profile->SetColor("Dusk", "ColorBackground", 0x000080);
    for (const char* name : {"Night", "Dusk"})
        profile->SetColor(name, "ColorRangeRings", 0x00FF00);
    auto open = [](const std::string& colorProfile, int left, int width, int height, double zoom) {
        DisplaySettings settings;
        settings.left = left;
        settings.top = 10;
        settings.width = width;
        settings.height = height;
        settings.zoom = zoom;
        settings.colorProfile = colorProfile;
        return Placed(gDisplayManager->CreateDisplay(settings), wxRect(left, 10, width, height));
    };
    // Ten miles are 100 pixels on the first display and 200 on the second.
    PYMDisplay* night = open("Night", 10, 420, 360, 0.1);
    PYMDisplay* dusk = open("Dusk", 460, 700, 560, 0.05);
    ASSERT_NE(night, nullptr);
    ASSERT_NE(dusk, nullptr);
    gDisplayManager->StopFrameTimer();
    RunPendingEvents();
    const int nightFrames = night->GetFramesDrawn();
    const int duskFrames = dusk->GetFramesDrawn();
    for (PYMDisplay* display : {night, dusk, night, dusk, night})
        display->Render(false, 0);
    // The last frame of each was drawn right after a frame of the other.
    dusk->Render(false, 0);
    ASSERT_EQ(night->GetFramesDrawn() - nightFrames, 3);
    ASSERT_EQ(dusk->GetFramesDrawn() - duskFrames, 3);

    const wxImage shot = ScreenPicture(PYM_BUILD_DIR, "display-shared-context.png");
    ASSERT_TRUE(shot.IsOk());
    struct Expected {
        PYMDisplay* display;
        Rgb background;
    };
    for (const Expected& expected : {Expected{night, {0, 0, 128}}, Expected{dusk, {128, 0, 0}}}) {
        PYMDisplayScope* scope = expected.display->GetScope();
        wxGLCanvas& canvas = *expected.display->GetGLWindow();
        GeoPoint centre = scope->GetCenter();
        WindowPoint ring = scope->WorldToWindowTopDown(centre.x, centre.y + 10.0 / 60.0);
        WindowPoint inside = scope->WorldToWindowTopDown(centre.x, centre.y + 5.0 / 60.0);
        WindowPoint middle = scope->WorldToWindowTopDown(centre.x, centre.y);
        const int pixelsPerTenMiles = expected.display == night ? 100 : 200;
        EXPECT_NEAR(middle.y - ring.y, pixelsPerTenMiles, 2);
        EXPECT_GT(GreenAround(shot, canvas, ring), 0) << "the first ring at " << ring.x << ", " << ring.y;
        EXPECT_EQ(GreenAround(shot, canvas, inside), 0) << "no ring half way at " << inside.x << ", " << inside.y;
        Rgb bg = expected.background;
        wxPoint at = canvas.ClientToScreen(wxPoint(inside.x - 2, inside.y - 2));
        EXPECT_EQ(CountIn(shot, wxRect(at, wxSize(5, 5)),
                          [bg](int r, int g, int b) { return r == bg.r && g == bg.g && b == bg.b; }),
                  25)
            << "the display's own background";
    }
}

// Nothing drawn into a window that other windows wholly cover could be
// seen: the tick leaves it undrawn until it is uncovered again, while the
// display beside it goes on drawing.
TEST_F(DisplayGuiTest, ACoveredDisplayDrawsNothingUntilUncovered)
{
    platform::SetWindowCoverWatch(true);
    struct WatchOff {
        ~WatchOff() { platform::SetWindowCoverWatch(false); }
    } watchOff;
    PYMDisplay* open = nullptr;
    PYMDisplay* covered = nullptr;
    {
        DisplaySettings settings;
        settings.left = 10;
        settings.top = 10;
        settings.width = 400;
        settings.height = 300;
        open = Placed(gDisplayManager->CreateDisplay(settings), wxRect(10, 10, 400, 300));
        settings.left = 500;
        covered = Placed(gDisplayManager->CreateDisplay(settings), wxRect(500, 10, 400, 300));
    }
    ASSERT_NE(open, nullptr);
    ASSERT_NE(covered, nullptr);
    gDisplayManager->StopFrameTimer();
    gDisplayManager->RedrawAll(false);
    const unsigned long window = covered->GetGLWindow()->GetXWindow();
    auto turn = [] {
        NoteFrameInputChanged();
        for (int tick = 0; tick < 10; ++tick)
            gDisplayManager->RunFrameTick();
    };

    wxFrame* cover = new wxFrame(nullptr, wxID_ANY, "Cover", wxPoint(480, 0), wxSize(460, 380));
    cover->Show();
    // A window manager may map the cover elsewhere, and below the window
    // that has the focus: once on the screen it goes where it was asked, on top.
    ASSERT_TRUE(test::WaitUntilOnScreen(cover));
    cover->Raise();
    ASSERT_TRUE(test::PumpUntil([&] {
        if (cover->GetPosition() != wxPoint(480, 0))
            cover->Move(480, 0);
        return platform::IsWindowCovered(window);
    }));
    const int openFrames = open->GetFramesDrawn();
    const int coveredFrames = covered->GetFramesDrawn();
    turn();
    turn();
    EXPECT_EQ(covered->GetFramesDrawn(), coveredFrames);
    EXPECT_EQ(open->GetFramesDrawn(), openFrames + 2);

    cover->Destroy();
    ASSERT_TRUE(test::PumpUntil([&] { return !platform::IsWindowCovered(window); }));
    const int uncoveredFrames = covered->GetFramesDrawn();
    turn();
    EXPECT_EQ(covered->GetFramesDrawn(), uncoveredFrames + 1);
}

}  // namespace
