// The main display's button bar under Xvfb, alone on the X server: the
// buttons drawn over the scope, clicked with the real pointer (xdotool), each
// toggling what it names; pictures of the screen are left in the build folder
// for a person to look at and read back where the buttons must be.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <wx/glcanvas.h>
#include <wx/image.h>

#include "display/ButtonBar.h"
#include "display/OverlayBand.h"
#include "scope/PYMDisplayScope.h"
#include "tests/display/DisplayFrames.h"
#include "tests/display/DisplayTestFixture.h"
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "tests/support/OnScreen.h"
#include "tests/support/ScreenPictures.h"
#include "tools/PYMCommsPanel.h"
#include "tools/PYMControllerList.h"
#include "tools/PYMToolServices.h"
#include "tools/PYMToolWindow.h"
#include "tools/PYMWeatherPanel.h"

namespace {

using namespace test;

const char* const kButtons[] = {"DispBtnReminders", "DispBtnClock", "DispBtnFilters", "DispBtnQuicklook",
                                "DispBtnTimer",     "DispBtnRuler", "DispBtnFreqs",   "DispBtnWXStations"};

class ButtonBarGuiTest : public DisplayWindowsTest {
protected:
    void SetUp() override
    {
        DisplayWindowsTest::SetUp();
        // The shown station outlives a bar: one test's click must not hide the next one's report.
        PYMDisplayButtonBar::ShownMetarStation().clear();
        profile->SetColor("Default", "ColorBackground", 0x000000);
        profile->SetString("Callsign", "EDDF_APP");
        for (const char* key : kButtons)
            profile->SetBool(key, true);
        profile->SetInt("DisplayCount", 1);
        SetDisplay(1, 10, 10, 760, 520);
        ASSERT_TRUE(OpenDisplayWindows());
        main = gDisplayManager->GetMainDisplay();
        ASSERT_NE(main, nullptr);
        gDisplayManager->StopFrameTimer();
        PYMToolWindow::SetOwnerQuery([] { return static_cast<wxWindow*>(gDisplayManager->GetMainFrame()); });
        gCommsPanel = new PYMCommsPanel();
        gCommsPanel->Create();
        // The clicks aim at the bar from where the window is: under a window
        // manager it may first come on the screen elsewhere at its least size
        // (the toolkit then warns of a widget given less room than it asks),
        // and get its size and place a good while later on a busy machine.
        ASSERT_NE(Placed(main, wxRect(10, 10, 760, 520)), nullptr);
    }

    void TearDown() override
    {
        delete gCommsPanel;
        gCommsPanel = nullptr;
        PYMToolWindow::SetOwnerQuery(nullptr);
        PYMDisplayButtonBar::ShownMetarStation().clear();
        DisplayWindowsTest::TearDown();
    }

    void Draw() { ASSERT_TRUE(DrawOnScreen(*main)); }
    int BarBottom() const { return main->GetGLWindow()->GetClientSize().y - 47; }

    // The screen point of a GL point of the canvas (y up from its foot).
    wxPoint ScreenOf(int x, int glY) const
    {
        wxGLCanvas* canvas = main->GetGLWindow();
        return canvas->ClientToScreen(wxPoint(x, canvas->GetClientSize().y - 1 - glY));
    }

    // A real click on the bar, at x and 20 pixels above its foot; the frame drawn afterwards.
    void ClickBar(int x)
    {
        const wxPoint at = ScreenOf(x, BarBottom() + 20);
        ASSERT_TRUE(SendInput("mousemove " + std::to_string(at.x) + " " + std::to_string(at.y)));
        ASSERT_TRUE(SendInput("click 1"));
        // The pointer leaves the bar so that it does not cover the picture.
        ASSERT_TRUE(SendInput("mousemove 5 700"));
        Draw();
    }

    // A picture of the screen and where the canvas was in it: the frame is
    // drawn and read again until the canvas kept its place and size from
    // before the frame to after the picture, since a window manager may still
    // move or resize a window after it is mapped, or draw over it once more.
    struct Shot {
        wxImage image;
        wxPoint origin;
        int height = 0;
    };
    Shot Picture(const std::string& name)
    {
        wxGLCanvas* canvas = main->GetGLWindow();
        Shot shot;
        const bool steady = PumpUntil([&] {
            const wxPoint origin = canvas->ClientToScreen(wxPoint(0, 0));
            const wxSize size = canvas->GetClientSize();
            if (!DrawOnScreen(*main))
                return false;
            shot.image = test::ScreenPicture(PYM_BUILD_DIR, name);
            shot.origin = origin;
            shot.height = size.y;
            // The frame's clear colour in two corners: the frame, not a window
            // still unpainted, is what the picture shows.
            const bool cleared = At(shot, 1, 1) == wxColour(0, 0, 0) &&
                                 At(shot, size.x - 2, size.y - 2) == wxColour(0, 0, 0);
            return canvas->ClientToScreen(wxPoint(0, 0)) == origin && canvas->GetClientSize() == size && cleared;
        });
        EXPECT_TRUE(steady) << name << ": the display did not hold still for a picture";
        return shot;
    }

    // The bar's foot in a picture.
    static int BarBottom(const Shot& shot) { return shot.height - 47; }

    static wxColour At(const Shot& shot, int x, int glY)
    {
        const int sx = shot.origin.x + x;
        const int sy = shot.origin.y + shot.height - 1 - glY;
        const wxImage& image = shot.image;
        if (sx < 0 || sy < 0 || sx >= image.GetWidth() || sy >= image.GetHeight())
            return wxColour(0, 0, 0);
        return wxColour(image.GetRed(sx, sy), image.GetGreen(sx, sy), image.GetBlue(sx, sy));
    }

    // Whether the colour is at the point or a pixel beside it: a line on a
    // pixel edge lights the pixel on either side.
    static bool Near(const Shot& shot, int x, int glY, const wxColour& colour)
    {
        return CountColour(shot, x - 1, glY - 1, x + 1, glY + 1, colour) > 0;
    }

    // Pixels of exactly the colour in a box of GL points.
    static int CountColour(const Shot& shot, int left, int bottom, int right, int top, const wxColour& colour)
    {
        int count = 0;
        for (int y = bottom; y <= top; ++y) {
            for (int x = left; x <= right; ++x)
                count += At(shot, x, y) == colour ? 1 : 0;
        }
        return count;
    }

    PYMDisplay* main = nullptr;
};

const wxColour kBorder(0, 0, 180);
const wxColour kGreen(0, 180, 0);
const wxColour kRed(255, 0, 0);
const wxColour kWhite(235, 235, 235);
const wxColour kYellow(255, 255, 0);

TEST_F(ButtonBarGuiTest, ButtonsToggleWhatTheyName)
{
    // Reminder lights at 4, clock at 55, filters at 163, quicklook at 244, timer at 292.
    Shot shot = Picture("button-bar.png");
    ASSERT_TRUE(shot.image.IsOk());
    int bottom = BarBottom(shot);
    EXPECT_TRUE(Near(shot, 4, bottom + 20, kBorder)) << "left edge of the first button";
    EXPECT_TRUE(Near(shot, 55, bottom + 20, kBorder)) << "left edge of the clock";
    EXPECT_TRUE(Near(shot, 100, bottom + 43, kBorder)) << "top edge of the clock";
    EXPECT_EQ(CountColour(shot, 49, bottom + 5, 52, bottom + 38, kBorder), 0) << "the gap between two buttons";
    EXPECT_EQ(At(shot, 50, bottom + 20), wxColour(0, 0, 0)) << "the gap shows the scope";
    EXPECT_GT(CountColour(shot, 60, bottom + 2, 150, bottom + 14, kRed), 20) << "SET PRIM FREQ";
    EXPECT_GT(CountColour(shot, 60, bottom + 28, 150, bottom + 40, kWhite), 20) << "the time";
    EXPECT_GT(CountColour(shot, 190, bottom + 8, 210, bottom + 20, kGreen), 10) << "filters ON";
    EXPECT_GT(CountColour(shot, 252, bottom + 8, 280, bottom + 20, kRed), 10) << "quicklook OFF";
    EXPECT_EQ(CountColour(shot, 386, bottom, 480, bottom + 43, kBorder), 0) << "no ruler button without a reading";

    ASSERT_TRUE(main->GetScope()->AreFiltersActive());
    ClickBar(170);
    EXPECT_FALSE(main->GetScope()->AreFiltersActive());
    ClickBar(250);
    EXPECT_TRUE(main->GetScope()->IsQuicklookOn());
    EXPECT_FALSE(gCommsPanel->IsVisible());
    ClickBar(60);
    EXPECT_TRUE(PumpUntil([] { return gCommsPanel->IsVisible(); }));
    gCommsPanel->Hide();
    Draw();
    ClickBar(292 + 60);  // the timer's three-minute box
    main->GetScope()->SetRulerData(90, 12.5);

    shot = Picture("button-bar-toggled.png");
    ASSERT_TRUE(shot.image.IsOk());
    bottom = BarBottom(shot);
    EXPECT_GT(CountColour(shot, 185, bottom + 8, 215, bottom + 20, kRed), 10) << "filters OFF";
    EXPECT_EQ(CountColour(shot, 185, bottom + 8, 215, bottom + 20, kGreen), 0);
    EXPECT_GT(CountColour(shot, 252, bottom + 8, 280, bottom + 20, kGreen), 10) << "quicklook ON";
    EXPECT_GT(CountColour(shot, 295, bottom + 5, 375, bottom + 40, kYellow), 40) << "the countdown runs";
    EXPECT_EQ(CountColour(shot, 298, bottom + 6, 332, bottom + 37, kGreen), 0) << "its boxes are gone";
    EXPECT_TRUE(Near(shot, 386, bottom + 20, kBorder)) << "the ruler button appears with a reading";
    EXPECT_GT(CountColour(shot, 390, bottom + 2, 470, bottom + 28, kYellow), 20) << "heading and distance";

    ClickBar(400);
    int heading = -1;
    double distance = -1.0;
    main->GetScope()->GetRulerData(heading, distance);
    EXPECT_EQ(distance, 0.0) << "a click clears the reading";
    ClickBar(300);
    shot = Picture("button-bar-after.png");
    ASSERT_TRUE(shot.image.IsOk());
    bottom = BarBottom(shot);
    EXPECT_FALSE(Near(shot, 386, bottom + 20, kBorder)) << "the ruler button is gone";
    EXPECT_GT(CountColour(shot, 298, bottom + 6, 332, bottom + 37, kGreen), 20) << "the timer stopped: its boxes again";
}

// Whether the list holds a text shape of exactly that text; its place in x.
std::optional<int> TextAt(const ButtonBarDrawList& list, const std::string& text)
{
    for (const BarShape& shape : list.shapes) {
        if (shape.kind == BarShape::Kind::Text && shape.text == text)
            return shape.points.front().first;
    }
    return std::nullopt;
}

bool HasFill(const ButtonBarDrawList& list, BarColor color)
{
    for (const BarShape& shape : list.shapes) {
        if (shape.kind == BarShape::Kind::FilledRect && shape.color == color)
            return true;
    }
    return false;
}

TEST_F(ButtonBarGuiTest, FrequencyWeatherAndChatButtonsComeFromTheToolWindows)
{
    // The program's tool services, reaching the real comms panel, weather
    // panel and controller list.
    PYMToolServices services;
    SetToolServices(&services);
    profile->SetInt("CommsEntryFreq0", 119900);
    profile->SetString("CommsEntryName0", "TOWER");
    gCommsPanel->Init();
    auto tick = [](const char* kind, int row) {
        wxWindow* window = gCommsPanel->GetHwnd();
        const int id = wxXmlResource::GetXRCID(wxString(kind) << row);
        auto* box = wxDynamicCast(window->FindWindow(id), wxCheckBox);
        ASSERT_NE(box, nullptr);
        box->SetValue(true);
        wxCommandEvent click(wxEVT_CHECKBOX, id);
        click.SetEventObject(box);
        click.SetInt(1);
        box->GetEventHandler()->ProcessEvent(click);
    };
    tick("CommsTransmit", 0);
    gWeatherPanel = new PYMWeatherPanel();
    gWeatherPanel->Create();
    gWeatherPanel->SetStations({"EDDF"});
    gWeatherPanel->OnMetar("EDDF 121550Z 27010KT 9999 FEW030 15/08 Q1013");
    gWeatherPanel->OnMetar("EDDF 121620Z 28012KT 9999 FEW030 15/08 Q1012");
    gControllerList = new PYMControllerList();
    gControllerList->MarkUnread("BAW1");

    PYMDisplayButtonBar& bar = *main->GetButtonBar();
    bar.RebuildDynamicButtons();
    const wxSize size = main->GetGLWindow()->GetClientSize();
    ButtonBarDrawList list = bar.Layout(size.x, size.y);
    EXPECT_TRUE(TextAt(list, "119.900")) << "the transmitting row receives: its frequency button";
    EXPECT_TRUE(HasFill(list, {0, 90, 0, 255})) << "its TX box is filled";
    const std::optional<int> weather = TextAt(list, "EDDF WX");
    ASSERT_TRUE(weather) << "one button per monitored station";
    EXPECT_TRUE(TextAt(list, "Wind 28012")) << "the wind as the panel lists it";
    EXPECT_TRUE(TextAt(list, "QNH 1012"));
    const Shot shot = Picture("button-bar-tools.png");
    ASSERT_TRUE(shot.image.IsOk());
    EXPECT_GT(CountColour(shot, 380, bar.Bottom(), 760, bar.Bottom() + 43, wxColour(0, 90, 0)), 200)
        << "the frequency button's filled boxes on the screen";
    // The chat light blinks in the second half of each second.
    EXPECT_TRUE(PumpUntil([&] { return HasFill(bar.Layout(size.x, size.y), {90, 172, 255, 255}); }))
        << "unread chat lights the C box";

    // A click on the changed station clears the marks; the next shows its report.
    const int clickY = bar.Bottom() + 20 - 2;
    ASSERT_TRUE(gWeatherPanel->IsChanged("EDDF"));
    ASSERT_TRUE(bar.HitTest(*weather + 3, clickY));
    EXPECT_FALSE(gWeatherPanel->IsChanged("EDDF"));
    ASSERT_TRUE(bar.HitTest(*weather + 3, clickY));
    EXPECT_NE(gWeatherPanel->GetReportBox()->GetValue().Find("EDDF 121620Z"), wxNOT_FOUND);

    // Unticking the transmit box takes the frequency button away at the next rebuild.
    gCommsPanel->Init();
    gWeatherPanel->RemoveStation("EDDF");
    bar.RebuildDynamicButtons();
    list = bar.Layout(size.x, size.y);
    EXPECT_FALSE(TextAt(list, "119.900"));
    EXPECT_FALSE(TextAt(list, "EDDF WX"));

    SetToolServices(nullptr);
    delete gControllerList;
    gControllerList = nullptr;
    delete gWeatherPanel;
    gWeatherPanel = nullptr;
}

// A clock that moves on while nothing else changes costs the bar's strip
// alone (after one whole frame that keeps the pixels under it), and the
// screen then shows what a whole frame draws: the new time over the scope,
// the translucent buttons blended once.
TEST_F(ButtonBarGuiTest, TheClockMovingOnRedrawsTheBarAloneAsAWholeFrameWould)
{
    if (!CanPresentRegion())
        GTEST_SKIP() << "the X server puts no part of a window on the screen alone";
    ScopedManualClock clock;
    profile->SetColor("Default", "ColorBackground", 0x00604830);
    main->SetColorProfile("Default");
    auto turn = [] {
        for (int tick = 0; tick < 10; ++tick)
            gDisplayManager->RunFrameTick();
    };
    // A window manager still frames, focuses and raises a new window after it
    // is on the screen, and each paint it asks for draws a whole frame and
    // takes the kept pixels away: an attempt that meets such a paint (frames
    // drawn other than by the turns) starts again once a turn draws nothing.
    if (test::WindowManagerRuns()) {
        ASSERT_TRUE(PumpUntil([&] { return main->GetWindow()->IsActive(); }));
    }
    wxImage before;
    bool measured = false;
    for (int attempt = 0; attempt < 5 && !measured; ++attempt) {
        ASSERT_TRUE(PumpUntil([&] {
            const int drawn = main->GetFramesDrawn();
            turn();
            return main->GetFramesDrawn() == drawn;
        }));
        const int frames = main->GetFramesDrawn();
        const int bands = main->GetBandFramesDrawn();
        turn();
        ASSERT_EQ(main->GetFramesDrawn(), frames) << "nothing changed";
        clock.clock().AdvanceSeconds(1);
        turn();
        if (main->GetFramesDrawn() != frames + 1)
            continue;
        // Later attempts may find the strip's pixels kept from the attempt before.
        if (attempt == 0) {
            ASSERT_EQ(main->GetBandFramesDrawn(), bands) << "a whole frame keeps the pixels under the bar";
        }
        SyncWithXServer();
        before = ScreenImage();
        if (main->GetFramesDrawn() != frames + 1)
            continue;
        clock.clock().AdvanceSeconds(1);
        turn();
        if (main->GetFramesDrawn() != frames + 2)
            continue;
        EXPECT_EQ(main->GetBandFramesDrawn(), bands + 1) << "the moved clock is drawn as the bar's strip alone";
        measured = true;
    }
    ASSERT_TRUE(measured) << "every attempt met a paint from outside the frame ticks";
    SyncWithXServer();
    const wxImage band = test::ScreenPicture(PYM_BUILD_DIR, "button-bar-clock.png");
    Draw();
    const wxImage whole = ScreenImage();
    ASSERT_TRUE(before.IsOk() && band.IsOk() && whole.IsOk());

    const wxSize client = main->GetGLWindow()->GetClientSize();
    const BandRect strip = OverlayBand::ForBar(client.x, client.y, BarBottom());
    // The strip's top left corner on the screen; rows go down from it.
    const wxPoint corner = ScreenOf(strip.x, strip.y + strip.height - 1);
    auto pixel = [&](const wxImage& shot, int x, int row) {
        return wxColour(shot.GetRed(corner.x + x, corner.y + row), shot.GetGreen(corner.x + x, corner.y + row),
                        shot.GetBlue(corner.x + x, corner.y + row));
    };
    int differ = 0;
    int moved = 0;
    for (int row = 0; row < strip.height; ++row) {
        for (int x = 0; x < strip.width; ++x) {
            differ += pixel(band, x, row) != pixel(whole, x, row) ? 1 : 0;
            moved += pixel(band, x, row) != pixel(before, x, row) ? 1 : 0;
        }
    }
    EXPECT_EQ(differ, 0) << "pixels of the strip unlike a whole frame's";
    EXPECT_GT(moved, 10) << "the new time reached the screen";
}

TEST_F(ButtonBarGuiTest, HiddenBarLayerPassesClicksToTheScope)
{
    main->GetScope()->ToggleLayer(113);  // View > Button Bar
    ASSERT_EQ(main->GetScope()->GetDisplayToggles() & DisplayToggles::ButtonBar, 0u);
    Draw();
    ClickBar(170);
    EXPECT_TRUE(main->GetScope()->AreFiltersActive()) << "no bar, no filter click";
}

}  // namespace
