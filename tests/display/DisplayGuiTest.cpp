// Display windows under Xvfb: opening a profile's displays, titles and
// sizes, the bitmap fonts read back from GL, the frame loop and its order,
// closing with the prompts, and the message outputs.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/glcanvas.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/xrc/xmlres.h>

#include "display/BitmapFonts.h"
#include "display/OverlayBand.h"
#include "display/RadioHistory.h"
#include "display/SaveProfileAsDialog.h"
#include "display/SharedFonts.h"
#include "display/PYMDisplay.h"
#include "display/PYMDisplayManager.h"
#include "display/ProgramState.h"
#include "display/SessionSeams.h"
#include "display/WindowActions.h"
#include "model/PYMAircraftDB.h"
#include "model/PYMControllerDB.h"
#include "platform/DataFolder.h"
#include "platform/Registry.h"
#include "resources/PymTerminalFont.h"
#include "scope/PYMDisplayScope.h"
#include "scope/TextImages.h"
#include "settings/PYMProfile.h"
#include "settings/SaveProfileAs.h"
#include "tests/display/DisplayTestFixture.h"
#include "tests/display/GlTestSupport.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/OnScreen.h"
#include "tests/support/TestSupport.h"
#include "tools/PYMCommsPanel.h"
#include "tools/PYMSELCALPanel.h"
#include "util/FrameInputs.h"

namespace {

using test::BeginPixelDrawing;
using test::Count;
using test::DrawBytes;
using test::ReadBlock;

using DisplayGuiTest = test::DisplayWindowsTest;

TEST_F(DisplayGuiTest, ProfileWithTwoDisplaysOpensTwoWindowsWithTitlesAndSizes)
{
    profile->SetInt("DisplayCount", 2);
    SetDisplay(1, 20, 30, 700, 500);
    SetDisplay(2, 760, 40, 400, 300);
    ASSERT_TRUE(OpenDisplayWindows());
    ASSERT_EQ(gDisplayManager->GetDisplayCount(), 2);
    PYMDisplay* main = gDisplayManager->GetDisplayByNumber(1);
    PYMDisplay* second = gDisplayManager->GetDisplayByNumber(2);
    ASSERT_NE(main, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(gDisplayManager->GetMainDisplay(), main);
    EXPECT_TRUE(main->IsMain());
    EXPECT_FALSE(second->IsMain());
    ASSERT_NE(Shown(main), nullptr);
    ASSERT_NE(Shown(second), nullptr);
    EXPECT_TRUE(test::PumpUntil([&] {
        return main->GetWindow()->GetRect() == wxRect(20, 30, 700, 500) &&
               second->GetWindow()->GetRect() == wxRect(760, 40, 400, 300);
    }));

    EXPECT_EQ(main->GetWindow()->GetTitle(), "[1] PYM 1.3.0 - \"EDDF_APP\" - Not connected - Filters Enabled");
    EXPECT_EQ(second->GetWindow()->GetTitle(), "[2] PYM 1.3.0 - \"EDDF_APP\" - Filters Enabled");
    EXPECT_EQ(main->GetWindow()->GetRect(), wxRect(20, 30, 700, 500));
    EXPECT_EQ(second->GetWindow()->GetRect(), wxRect(760, 40, 400, 300));
    EXPECT_EQ(SharedInstanceWindow, main->GetWindow());
    EXPECT_TRUE(gDisplayManager->IsFrameTimerRunning());
    EXPECT_TRUE(test::PumpUntil([] { return gDisplayManager->GetTickCount() > 5; }));

    // The main display has the command line and ASEL box; the secondary
    // display's menu is File, Settings and View without the main-only items.
    EXPECT_NE(main->GetCommandLine(), nullptr);
    EXPECT_EQ(second->GetCommandLine(), nullptr);
    wxMenuBar* bar = second->GetWindow()->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetMenuCount(), 3u);
    EXPECT_EQ(bar->GetMenu(0)->GetMenuItemCount(), 3u);
    EXPECT_EQ(bar->FindItem(108), nullptr);
    EXPECT_NE(bar->FindItem(153), nullptr);
    EXPECT_EQ(bar->GetMenu(1)->GetMenuItemCount(), 3u);
    EXPECT_EQ(main->GetWindow()->GetMenuBar()->FindItem(153), nullptr);
    EXPECT_EQ(main->GetWindow()->GetMenuBar()->GetMenuCount(), 5u);

    // With a connection and a long server name the title is cut at 255.
    Seams().isConnected = [] { return true; };
    profile->SetString("Server", std::string(300, 'S'));
    gDisplayManager->UpdateTitles();
    EXPECT_EQ(main->BuildTitle().size(), 255u);
    EXPECT_EQ(main->BuildTitle().rfind("[1] PYM 1.3.0 - \"EDDF_APP\" - Connected to server: SSS", 0), 0u);
    EXPECT_EQ(second->BuildTitle(), "[2] PYM 1.3.0 - \"EDDF_APP\" - Filters Enabled");
}

TEST_F(DisplayGuiTest, DisplayOffEveryMonitorOpensAt15And15WithItsSize)
{
    PYMDisplay* display = Open(5000, 5000, 500, 400);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->GetWindow()->GetRect(), wxRect(15, 15, 500, 400));
}

// Every glyph is drawn from our own lists: the program's face exactly as
// designed, and any byte outside a font's range as that font's '?'.
TEST_F(DisplayGuiTest, BitmapFontsDrawTheirGlyphsAndQuestionMarksOutsideTheirRange)
{
    PYMDisplay* display = Open(40, 40, 640, 480);
    ASSERT_NE(display, nullptr);
    for (int id = 1; id <= 5; ++id)
        EXPECT_NE(display->GetFontListBase(id), 0u) << id;
    EXPECT_EQ(display->GetFontListBase(6), 0u);
    EXPECT_EQ(display->GetFontListBase(0), 0u);
    BeginPixelDrawing(*display);

    // The airport symbol of "PYM Terminal" 11, pixel for pixel.
    unsigned base2 = display->GetFontListBase(2);
    std::optional<BitmapGlyph> airport = PymTerminalGlyph(196, 11);
    ASSERT_TRUE(airport);
    DrawBytes(base2 - 32, 100, 100, "\xC4");
    std::vector<uint8_t> drawn = ReadBlock(100, 100 - airport->descent, airport->width, airport->height);
    for (int row = 0; row < airport->height; ++row) {
        for (int x = 0; x < airport->width; ++x) {
            int glRow = airport->height - 1 - row;
            EXPECT_EQ(drawn[static_cast<size_t>(glRow * airport->width + x)], airport->At(x, row) ? 1 : 0)
                << "row " << row << " column " << x;
        }
    }
    EXPECT_EQ(display->MeasureText("ABC", 2), wxSize(21, 11));

    struct Row {
        int font;
        unsigned char outside;
        const char* note;
    } rows[] = {
        {1, 200, "Terminal ends at 127"},
        {1, 20, "below 32"},
        {2, 250, "PYM Terminal has no glyph 250"},
        {4, 'a', "Arial ends at 91"},
        {3, 0x81, "a byte Windows-1252 leaves undefined"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        BeginPixelDrawing(*display);
        unsigned base = display->GetFontListBase(row.font);
        DrawBytes(base - 32, 20, 200, "?");
        DrawBytes(base - 32, 200, 200, std::string(1, static_cast<char>(row.outside)));
        std::vector<uint8_t> question = ReadBlock(20, 180, 60, 60);
        std::vector<uint8_t> outside = ReadBlock(200, 180, 60, 60);
        EXPECT_GT(Count(question), 3);
        EXPECT_EQ(outside, question);
        EXPECT_EQ(display->MeasureText(std::string(1, static_cast<char>(row.outside)), row.font),
                  display->MeasureText("?", row.font));
    }

    // Font 5 is the single ident mark, called with the base itself.
    BeginPixelDrawing(*display);
    unsigned base5 = display->GetFontListBase(5);
    DrawBytes(base5, 300, 300, std::string(1, '\0'));
    DrawBytes(base5 - 32, 20, 300, "?");
    std::vector<uint8_t> mark = ReadBlock(300, 290, 30, 30);
    EXPECT_GT(Count(mark), 60);
    EXPECT_NE(mark, ReadBlock(20, 290, 30, 30));

    // The faces baked at build time draw text too.
    BeginPixelDrawing(*display);
    DrawBytes(display->GetFontListBase(3) - 32, 20, 250, "Courier text");
    DrawBytes(display->GetFontListBase(1) - 32, 20, 230, "Terminal text");
    EXPECT_GT(Count(ReadBlock(20, 245, 200, 20)), 30);
    EXPECT_GT(Count(ReadBlock(20, 225, 200, 16)), 30);
}

// The counter runs 1 to 10: a full redraw on the tenth tick, the 3D displays
// also on every second tick (each frame here has something new to show).
TEST_F(DisplayGuiTest, FrameTickRedrawsEveryTenthTickAnd3DDisplaysEverySecondTick)
{
    PYMDisplay* flat = Open(10, 10, 400, 300, 3);
    PYMDisplay* threeD = Open(420, 10, 400, 300, 6);
    ASSERT_NE(flat, nullptr);
    ASSERT_NE(threeD, nullptr);
    StopFrameTimerAtATenthTick();
    test::RunPendingEvents();
    int flatFrames = flat->GetFramesDrawn();
    int threeDFrames = threeD->GetFramesDrawn();
    std::vector<int> threeDByTick;
    for (int tick = 1; tick <= 10; ++tick) {
        gDisplayManager->InvalidateFrames();
        gDisplayManager->RunFrameTick();
        threeDByTick.push_back(threeD->GetFramesDrawn() - threeDFrames);
        EXPECT_EQ(flat->GetTickCounter(), tick == 10 ? 0 : tick);
    }
    EXPECT_EQ(threeDByTick, (std::vector<int>{0, 1, 1, 2, 2, 3, 3, 4, 4, 5}));
    EXPECT_EQ(flat->GetFramesDrawn() - flatFrames, 1);
}

// While the ticks between the tenth ones have no work, the timer runs the
// nine of them in a row right after a tenth one; a 3D display needs them.
TEST_F(DisplayGuiTest, QuietTicksRunInARowOnlyWhileNothingNeedsThem)
{
    PYMDisplay* flat = Open(10, 10, 400, 300, 3);
    ASSERT_NE(flat, nullptr);
    gDisplayManager->StopFrameTimer();
    while (flat->GetTickCounter() != 9)
        gDisplayManager->RunFrameTick();
    EXPECT_FALSE(gDisplayManager->RunQuietTicks()) << "only right after a tenth tick";
    gDisplayManager->RunFrameTick();
    int before = gDisplayManager->GetTickCount();
    EXPECT_TRUE(gDisplayManager->RunQuietTicks());
    EXPECT_EQ(gDisplayManager->GetTickCount() - before, 9);
    EXPECT_EQ(flat->GetTickCounter(), 9);

    gDisplayManager->RunFrameTick();
    ASSERT_NE(Open(420, 10, 400, 300, 6), nullptr);
    before = gDisplayManager->GetTickCount();
    EXPECT_FALSE(gDisplayManager->RunQuietTicks());
    EXPECT_EQ(gDisplayManager->GetTickCount(), before);
}

// The tick draws a display only when its pixels would change: not while
// nothing happens, but after the user's doings, a target that moves in view
// and a new line of the radio history; a target out of view changes nothing.
TEST_F(DisplayGuiTest, TheTickDrawsOnlyFramesWhosePixelsWouldChange)
{
    PYMAircraftDB aircraft;
    gAircraftDB = &aircraft;
    PYMDisplay* main = Open(10, 10, 400, 300);
    PYMDisplay* second = Open(420, 10, 400, 300, 1);
    ASSERT_NE(second, nullptr);
    gDisplayManager->StopFrameTimer();
    test::RunPendingEvents();
    auto framesOfATurn = [](PYMDisplay* display) {
        const int before = display->GetFramesDrawn();
        for (int tick = 0; tick < 10; ++tick)
            gDisplayManager->RunFrameTick();
        return display->GetFramesDrawn() - before;
    };
    framesOfATurn(second);
    const int unchanged = second->GetFramesUnchanged();
    EXPECT_EQ(framesOfATurn(second), 0) << "nothing changed";
    EXPECT_EQ(framesOfATurn(second), 0);
    NoteFrameInputChanged();
    EXPECT_EQ(framesOfATurn(second), 1) << "the user did something";
    EXPECT_EQ(second->GetFramesUnchanged(), unchanged + 2);
    // The border is painted again whenever a focused field's caret blinks.
    // (Only the toolkit may construct the event; its class info can.)
    std::unique_ptr<wxEvent> border(static_cast<wxEvent*>(wxCreateDynamicObject("wxNcPaintEvent")));
    ASSERT_NE(border, nullptr);
    border->SetEventObject(second->GetWindow());
    second->GetWindow()->GetEventHandler()->ProcessEvent(*border);
    EXPECT_EQ(framesOfATurn(second), 0) << "a border painted again";

    GeoPoint centre = second->GetScope()->GetCenter();
    second->GetScope()->FromSceneCoords(centre);
    auto report = [&](const char* callsign, double latitude, double longitude) {
        PositionReport position;
        position.latitude = latitude;
        position.longitude = longitude;
        position.altitude = 5000;
        position.groundSpeed = 250;
        position.transponderMode = 'N';
        aircraft.OnPositionReport(callsign, position, false);
    };
    report("INVIEW", centre.y, centre.x);
    EXPECT_EQ(framesOfATurn(second), 1) << "a target in view";
    const int changeFrames = second->GetTargetChangeFramesDrawn();
    report("INVIEW", centre.y + 0.05, centre.x);
    EXPECT_EQ(framesOfATurn(second), 1) << "it moved";
    if (CanPresentRegion()) {
        // Only the tiles where it was and is went to the screen, which then
        // shows what a whole frame draws.
        EXPECT_EQ(second->GetTargetChangeFramesDrawn(), changeFrames + 1);
        wxGLCanvas* canvas = second->GetGLWindow();
        const wxRect shown(canvas->GetScreenPosition(), canvas->GetClientSize());
        test::SyncWithXServer();
        const wxImage change = test::ScreenImage().GetSubImage(shown);
        second->Render(false, 0);
        test::SyncWithXServer();
        const wxImage whole = test::ScreenImage().GetSubImage(shown);
        ASSERT_TRUE(change.IsOk() && whole.IsOk());
        size_t different = 0;
        const size_t bytes = static_cast<size_t>(shown.width) * static_cast<size_t>(shown.height) * 3;
        for (size_t i = 0; i < bytes; ++i)
            different += change.GetData()[i] != whole.GetData()[i] ? 1 : 0;
        EXPECT_EQ(different, 0u);
        // Not an empty picture: the target and its tag differ from the corner's background.
        const unsigned char* data = whole.GetData();
        size_t lit = 0;
        for (size_t i = 0; i < bytes; i += 3)
            lit += std::equal(data + i, data + i + 3, data) ? 0 : 1;
        EXPECT_GT(lit, 20u);
        framesOfATurn(second);  // the frame drawn here left no key for the tick
    }
    report("FARAWAY", centre.y + 40.0, centre.x + 60.0);
    EXPECT_EQ(framesOfATurn(second), 0) << "a target out of view";
    report("FARAWAY", centre.y + 40.1, centre.x + 60.0);
    EXPECT_EQ(framesOfATurn(second), 0) << "it moved out of view";

    const int mainFrames = main->GetFramesDrawn();
    gDisplayManager->ShowInfo("A line with no event behind it");
    framesOfATurn(second);
    EXPECT_GE(main->GetFramesDrawn(), mainFrames + 1);
    aircraft.Clear();
    gAircraftDB = nullptr;
}

// GTK runs the frame timer inside modal loops, as message boxes need.
TEST_F(DisplayGuiTest, FrameTicksGoOnInsideAModalDialog)
{
    ASSERT_NE(Open(10, 10, 400, 300), nullptr);
    ASSERT_TRUE(gDisplayManager->IsFrameTimerRunning());
    wxDialog dialog(nullptr, wxID_ANY, "Modal");
    int before = gDisplayManager->GetTickCount();
    int ticksInside = 0;
    // Ends the modal loop once ten ticks have run inside it, or at the deadline.
    auto close = [&] { dialog.EndModal(wxID_OK); };
    test::When closer(
        [&] {
            ticksInside = gDisplayManager->GetTickCount() - before;
            return ticksInside >= 10;
        },
        close, close);
    dialog.ShowModal();
    EXPECT_GE(ticksInside, 10);
}

// A display queued for closing stays until the next full redraw and is then
// destroyed before anything is drawn; nothing keeps pointing at it.
TEST_F(DisplayGuiTest, QueuedDisplaysGoAtTheTenthTickAndLeaveNoPointers)
{
    PYMDisplay* main = Open(10, 10, 400, 300);
    PYMDisplay* second = Open(420, 10, 400, 300);
    ASSERT_NE(main, nullptr);
    ASSERT_NE(second, nullptr);
    StopFrameTimerAtATenthTick();
    gDisplayManager->SetLastActiveDisplay(second->GetWindow());
    second->GetWindow()->Close();  // the close box
    EXPECT_TRUE(profile->IsModified());
    for (int tick = 1; tick < 10; ++tick)
        gDisplayManager->RunFrameTick();
    EXPECT_EQ(gDisplayManager->GetDisplayCount(), 2);
    gDisplayManager->RunFrameTick();
    EXPECT_EQ(gDisplayManager->GetDisplayCount(), 1);
    EXPECT_EQ(gDisplayManager->GetDisplayByNumber(2), nullptr);
    EXPECT_EQ(gDisplayManager->GetLastActiveDisplay(), nullptr);

    // Exit queues the main display too; its own tick destroys it and returns safely.
    ASSERT_TRUE(main->Shutdown(true));
    EXPECT_EQ(quitCodes, (std::vector<int>{0}));
    for (int tick = 0; tick < 10; ++tick)
        gDisplayManager->RunFrameTick();
    EXPECT_EQ(gDisplayManager->GetDisplayCount(), 0);
    EXPECT_EQ(gDisplayManager->GetMainDisplay(), nullptr);
    EXPECT_EQ(gDisplayManager->GetMainWindow(), nullptr);
    EXPECT_EQ(gDisplayManager->GetMainScope(), nullptr);
    EXPECT_EQ(SharedInstanceWindow, nullptr);
    EXPECT_FALSE(gDisplayManager->IsFrameTimerRunning());
    gDisplayManager->ShowError("after the session");  // no window: nothing, and no crash
    gDisplayManager->RunFrameTick();

    // The next session starts again at number 1.
    gDisplayManager->Reset();
    PYMDisplay* next = Open(10, 10, 300, 200);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(gDisplayManager->GetDisplayNumber(next), 1);
    EXPECT_TRUE(gDisplayManager->IsFrameTimerRunning());
}

// A profile load resets the manager before it opens the new displays. The
// manager owns its displays, so a display still open then goes with the
// reset, and nothing may keep naming it as the main display: the message
// outputs and the frame tick would reach a deleted display before the new
// main display exists.
TEST_F(DisplayGuiTest, AResetLetsGoOfADisplayStillOpen)
{
    ASSERT_NE(Open(10, 10, 400, 300), nullptr);
    ASSERT_TRUE(gDisplayManager->IsFrameTimerRunning());
    gDisplayManager->Reset();
    EXPECT_EQ(gDisplayManager->GetDisplayCount(), 0);
    EXPECT_EQ(gDisplayManager->GetMainDisplay(), nullptr);
    EXPECT_EQ(gDisplayManager->GetMainWindow(), nullptr);
    EXPECT_EQ(gDisplayManager->GetMainScope(), nullptr);
    EXPECT_FALSE(gDisplayManager->IsFrameTimerRunning()) << "no ticks without a main display";
    wxTheApp->ProcessPendingEvents();  // the old display is deleted now
    gDisplayManager->ShowError("between two sessions");
    gDisplayManager->RunFrameTick();

    PYMDisplay* next = Open(10, 10, 300, 200);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(gDisplayManager->GetMainDisplay(), next);
    EXPECT_EQ(gDisplayManager->GetDisplayNumber(next), 1);
    EXPECT_TRUE(gDisplayManager->IsFrameTimerRunning());
}

// The displays draw through one GL context, which outlives a display that
// closes: the closed display's own 3D model list is deleted from it, while
// the fonts it shared with the main display stay and draw on there.
TEST_F(DisplayGuiTest, AClosedDisplayDeletesItsListsFromTheSharedContext)
{
    PYMDisplay* main = Open(10, 10, 400, 300);
    PYMDisplay* second = Open(420, 10, 400, 300, 6);
    ASSERT_NE(second, nullptr);
    gDisplayManager->StopFrameTimer();
    ASSERT_TRUE(second->MakeCurrent());
    unsigned model = second->GetScope()->GetAircraftModelList();
    unsigned font = second->GetFontListBase(3);
    ASSERT_NE(model, 0u);
    ASSERT_NE(font, 0u);
    ASSERT_TRUE(main->MakeCurrent());
    EXPECT_TRUE(glIsList(model)) << "one context holds both displays' lists";

    // Every font the same: lists, glyph texture and text images made once.
    for (int id = 1; id <= 5; ++id) {
        SCOPED_TRACE(id);
        ASSERT_NE(main->GetFontLists(id), nullptr);
        EXPECT_EQ(second->GetFontLists(id), main->GetFontLists(id));
        EXPECT_EQ(second->GetFontListBase(id), main->GetFontListBase(id));
        EXPECT_EQ(second->GetTextImages(id), main->GetTextImages(id));
    }
    ASSERT_NE(main->GetTextImages(3), nullptr);
    unsigned atlas = main->GetFontLists(3)->AtlasTexture();
    ASSERT_TRUE(glIsTexture(atlas));

    second->GetWindow()->Close();
    for (int tick = 0; tick < 10; ++tick)
        gDisplayManager->RunFrameTick();
    ASSERT_EQ(gDisplayManager->GetDisplayCount(), 1);
    ASSERT_TRUE(main->MakeCurrent());
    EXPECT_FALSE(glIsList(model));
    EXPECT_TRUE(glIsList(font));
    EXPECT_TRUE(glIsTexture(atlas));
    EXPECT_EQ(main->GetFontListBase(3), font);
    // The shared font still draws its glyphs on the display that is left.
    BeginPixelDrawing(*main);
    DrawBytes(font - 32, 10, 10, "W");
    EXPECT_GT(Count(ReadBlock(10, 8, 12, 16)), 5);
    int frames = main->GetFramesDrawn();
    main->Render(true, 0);
    EXPECT_EQ(main->GetFramesDrawn(), frames + 1);

    // A display opened after it uses the same context and fonts again.
    PYMDisplay* third = Open(420, 10, 300, 200);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->GetGLContext(), main->GetGLContext());
    EXPECT_EQ(third->GetFontLists(3), main->GetFontLists(3));
}

// The shared context draws one display after another: each window keeps its
// buffers meanwhile, rather than getting new empty ones at its next frame
// (which cost more than the frame's drawing on a software renderer).
TEST_F(DisplayGuiTest, EachDisplayKeepsItsPixelsWhileAnotherDraws)
{
    PYMDisplay* main = Open(10, 10, 400, 300);
    PYMDisplay* second = Open(420, 10, 400, 300);
    ASSERT_NE(second, nullptr);
    gDisplayManager->StopFrameTimer();
    // A lit block on the main display, a dark window on the second, and
    // back: the block is still in the main display's buffer.
    BeginPixelDrawing(*main);
    glBegin(GL_QUADS);
    glVertex2i(20, 20);
    glVertex2i(60, 20);
    glVertex2i(60, 60);
    glVertex2i(20, 60);
    glEnd();
    EXPECT_EQ(Count(ReadBlock(20, 20, 40, 40)), 1600);
    BeginPixelDrawing(*second);
    EXPECT_EQ(Count(ReadBlock(20, 20, 40, 40)), 0);
    ASSERT_TRUE(main->MakeCurrent());
    EXPECT_EQ(Count(ReadBlock(20, 20, 40, 40)), 1600);
    ASSERT_TRUE(second->MakeCurrent());
    EXPECT_EQ(Count(ReadBlock(20, 20, 40, 40)), 0);
}

// Fonts are shared by what their lists hold (context, face, height and
// characters), not by id: another font is made on its own, and a font goes
// from the context with its last holder.
TEST_F(DisplayGuiTest, SharedFontsGoWithTheirLastHolder)
{
    PYMDisplay* main = Open(10, 10, 400, 300);
    ASSERT_NE(main, nullptr);
    gDisplayManager->StopFrameTimer();
    ASSERT_TRUE(main->MakeCurrent());
    const wxGLContext* context = main->GetGLContext();

    std::shared_ptr<SharedFont> same = SharedFont::Acquire(context, {7, "Courier New", 12, 32, 255});
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(&same->Lists(), main->GetFontLists(3)) << "font 3 under another id";

    struct Case {
        const void* context;
        BitmapFontDefinition font;
        const char* note;
    };
    const int otherContext = 0;
    const Case cases[] = {
        {context, {3, "Courier New", 14, 32, 255}, "another height"},
        {context, {3, "Arial", 12, 32, 255}, "another face"},
        {context, {3, "Courier New", 12, 32, 127}, "other characters"},
        {&otherContext, {3, "Courier New", 12, 32, 255}, "another context"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        std::shared_ptr<SharedFont> first = SharedFont::Acquire(c.context, c.font);
        ASSERT_NE(first, nullptr);
        EXPECT_NE(&first->Lists(), main->GetFontLists(3));
        std::shared_ptr<SharedFont> again = SharedFont::Acquire(c.context, c.font);
        EXPECT_EQ(again, first);

        unsigned lists = first->Lists().ListBase();
        unsigned atlas = first->Lists().AtlasTexture();
        ASSERT_NE(first->Images(), nullptr);
        ASSERT_NE(first->Images()->Find("EDDF"), nullptr);
        ASSERT_TRUE(first->Images()->Upload());
        unsigned images = first->Images()->Texture();
        first.reset();
        EXPECT_TRUE(glIsList(lists)) << "still held";
        again.reset();
        EXPECT_FALSE(glIsList(lists));
        EXPECT_FALSE(glIsTexture(atlas));
        EXPECT_FALSE(glIsTexture(images));
    }
    same.reset();
    EXPECT_TRUE(glIsList(main->GetFontListBase(3))) << "the display still holds it";
}

TEST_F(DisplayGuiTest, NewWindowAfterClosingDisplayTwoIsNumberFourAndLayoutFollowsNumbers)
{
    PYMDisplay* main = Open(10, 10, 400, 300);
    PYMDisplay* second = Open(20, 20, 410, 300);
    ASSERT_NE(Open(30, 30, 420, 300), nullptr);
    gDisplayManager->StopFrameTimer();
    main->GetScope()->SetCenter({8.5, 50.0});
    gDisplayManager->QueueClose(second->GetWindow());
    gDisplayManager->RedrawAll(false);
    PYMDisplay* clone = gDisplayManager->CloneDisplay(main);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(gDisplayManager->GetDisplayNumber(clone), 4);
    EXPECT_EQ(clone->GetScope()->GetCenter(), (GeoPoint{8.5, 50.0}));
    ASSERT_NE(Shown(clone), nullptr);
    EXPECT_TRUE(test::PumpUntil([&] { return clone->GetWindow()->GetPosition() == wxPoint(0, 0); }));
    std::vector<DisplaySettings> layout = gDisplayManager->GetLayoutSettings();
    ASSERT_EQ(layout.size(), 3u);
    EXPECT_EQ(layout[0].width, 400);
    EXPECT_EQ(layout[1].width, 420);
    EXPECT_EQ(layout[2].width, 640);
    EXPECT_EQ(layout[2].left, 0);
    EXPECT_DOUBLE_EQ(layout[0].centerLon, 8.5);
}

TEST_F(DisplayGuiTest, ShutdownAsksAndSavesAsTheAnswersSay)
{
    int disconnects = 0;
    bool connected = false;
    Seams().disconnect = [&] { ++disconnects; };
    Seams().isConnected = [&] { return connected; };
    PYMDisplay* main = Open(10, 10, 500, 400);
    ASSERT_NE(main, nullptr);
    gDisplayManager->StopFrameTimer();
    PYMControllerDB controllers;
    gControllerDB = &controllers;
    ATCPositionReport report;
    report.frequency = 134350;
    controllers.AddOrUpdate("SEA_APP", report);

    // Unsaved changes, Cancel: the session stays.
    profile->SetModified(true);
    boxes.answers = {MessageAnswer::Cancel};
    EXPECT_FALSE(main->Shutdown(true));
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].caption, "Save Profile");
    EXPECT_FALSE(gDisplayManager->IsPendingClose(main));
    EXPECT_TRUE(quitCodes.empty());
    EXPECT_NE(controllers.FindController("SEA_APP"), nullptr);

    // Connected, disconnect refused: nothing else is asked.
    connected = true;
    boxes.asked.clear();
    boxes.answers = {MessageAnswer::Cancel};
    EXPECT_FALSE(main->Shutdown(true));
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].caption, "Confirm Disconnect");
    EXPECT_EQ(disconnects, 0);

    // Both accepted, but the save fails on a full disk: as after Cancel,
    // still connected, nothing closed, the changes kept.
    boxes.asked.clear();
    boxes.answers = {MessageAnswer::Ok, MessageAnswer::Yes};
    {
        test::ScopedFileSizeLimit full(16);
        EXPECT_FALSE(main->Shutdown(true));
    }
    ASSERT_EQ(boxes.asked.size(), 3u);
    EXPECT_EQ(boxes.asked[2].text.rfind("The settings were not saved.", 0), 0u) << boxes.asked[2].text;
    EXPECT_EQ(disconnects, 0);
    EXPECT_FALSE(gDisplayManager->IsPendingClose(main));
    EXPECT_TRUE(quitCodes.empty());
    EXPECT_NE(controllers.FindController("SEA_APP"), nullptr);
    EXPECT_TRUE(profile->IsModified());

    // Both accepted: saved with the layout, disconnected, closed, quit.
    boxes.asked.clear();
    boxes.answers = {MessageAnswer::Ok, MessageAnswer::Yes};
    EXPECT_TRUE(main->Shutdown(true));
    EXPECT_EQ(boxes.asked.size(), 2u);
    EXPECT_EQ(disconnects, 1);
    std::string saved = dir.Read("PYM.ini");
    EXPECT_NE(saved.find("[EDDF_APP]\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("DisplayWidth1=500\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("DisplayCount=1\r\n"), std::string::npos) << saved;
    EXPECT_TRUE(gDisplayManager->IsPendingClose(main));
    EXPECT_EQ(quitCodes, (std::vector<int>{0}));
    EXPECT_EQ(controllers.FindController("SEA_APP"), nullptr);
}

// The profile "Default" is saved through the Save As dialog: the session
// ends only once that has saved it. A dialog cancelled or a write that
// failed keeps the session and its changes, as Cancel does.
TEST_F(DisplayGuiTest, ShutdownOfTheDefaultProfileEndsOnlyOnceSavedUnderANewName)
{
    InstallSaveProfileAsDialog();
    PYMDisplay* main = Open(10, 10, 500, 400);
    ASSERT_NE(main, nullptr);
    gDisplayManager->StopFrameTimer();
    profile->SetModified(true);
    struct Row {
        const char* note;
        const char* name;    // typed into the dialog; null: its Cancel
        uint64_t diskRoom;   // 0: room enough
        bool ends;
    };
    const Row rows[] = {
        {"the dialog cancelled", nullptr, 0, false},
        {"a full disk", "Night Shift", 16, false},
        {"saved", "Day Shift", 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        // A Save As whose write failed leaves the session under the new name.
        profile->SetName("Default");
        test::When answered(
            [] { return test::OpenModalDialog() != nullptr; },
            [&row] {
                wxDialog* dialog = test::OpenModalDialog();
                EXPECT_EQ(dialog->GetTitle(), "Save Profile As");
                if (row.name != nullptr) {
                    XRCCTRL(*dialog, "ProfileName", wxTextCtrl)->SetValue(row.name);
                    test::Click(dialog->FindWindow(wxID_OK));
                }
                if (dialog->IsModal())
                    dialog->EndModal(wxID_CANCEL);
            });
        boxes.answers = {MessageAnswer::Yes};
        std::optional<test::ScopedFileSizeLimit> full;
        if (row.diskRoom != 0)
            full.emplace(row.diskRoom);
        EXPECT_EQ(main->Shutdown(true), row.ends);
        full.reset();
        EXPECT_TRUE(answered.Held()) << "the Save As dialog opened";
        EXPECT_EQ(gDisplayManager->IsPendingClose(main), row.ends);
        EXPECT_EQ(quitCodes.size(), row.ends ? 1u : 0u);
        EXPECT_EQ(profile->IsModified(), !row.ends);
    }
    EXPECT_NE(dir.Read("PYM.ini").find("[Day Shift]\r\n"), std::string::npos);
    SetSaveProfileAsDialogRunner({});
}

TEST_F(DisplayGuiTest, ShutdownWithoutPromptsOrChangesAsksNothing)
{
    PYMDisplay* main = Open(10, 10, 500, 400);
    ASSERT_NE(main, nullptr);
    profile->SetModified(true);
    profile->SetBool("PromptSaveProfile", false);
    EXPECT_TRUE(main->Shutdown(false));
    EXPECT_TRUE(boxes.asked.empty());
    EXPECT_FALSE(std::filesystem::exists(dir.File("PYM.ini")));
    EXPECT_TRUE(quitCodes.empty());
}

// Open Session Profile closes the session and reopens the launcher.
TEST_F(DisplayGuiTest, OpenSessionProfileReopensTheLauncher)
{
    int launchers = 0;
    SetSessionProfileDialogFactory([&] {
        ++launchers;
        ReopenLauncher = false;
        return true;
    });
    PYMDisplay* main = Open(10, 10, 500, 400);
    ASSERT_NE(main, nullptr);
    main->OnMenuCommand(125);
    EXPECT_EQ(launchers, 1);
    EXPECT_TRUE(quitCodes.empty());
    EXPECT_TRUE(gDisplayManager->IsPendingClose(main));
    SetSessionProfileDialogFactory(nullptr);
}

TEST_F(DisplayGuiTest, MessageOutputsWriteLinesWithTheirPrefixesOnTheInterfaceThread)
{
    // A line that comes before the radio history exists waits for it.
    gDisplayManager->ShowError("before any display");
    PYMDisplay* main = Open(10, 10, 500, 400);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->GetRadioHistory()->Lines(), std::vector<std::string>{"Error: before any display"});
    gDisplayManager->ShowInfo("Performing version check...");
    gDisplayManager->ShowError("Not connected.");
    gDisplayManager->ShowServerMessage("Welcome");
    gDisplayManager->ShowOverrideMessage("SUP", "text");
    main->ShowError("from the display");
    Display().ShowInfo("through the services");
    EXPECT_EQ(main->GetRadioHistory()->Lines(),
              (std::vector<std::string>{"Error: before any display", "Performing version check...",
                                        "Error: Not connected.", "Server: Welcome", "[OVERRIDE] SUP: text",
                                        "Error: from the display", "through the services"}));

    std::thread worker([] { gDisplayManager->ShowInfo("Loading network information..."); });
    worker.join();
    EXPECT_EQ(main->GetRadioHistory()->Lines().size(), 7u);
    EXPECT_TRUE(test::PumpUntil([&] { return main->GetRadioHistory()->Lines().size() == 8; }));
    EXPECT_EQ(main->GetRadioHistory()->Lines().back(), "Loading network information...");
}

TEST_F(DisplayGuiTest, BookmarksSaveAndRecallTheViewAndZeroGoesBack)
{
    PYMDisplay* main = Open(10, 10, 500, 400);
    ASSERT_NE(main, nullptr);
    PYMDisplayScope* scope = main->GetScope();
    scope->SetCenter({-122.25, 47.5});
    scope->SetZoom(0.5);
    main->SaveBookmark(1);
    EXPECT_TRUE(profile->IsModified());
    EXPECT_FLOAT_EQ(profile->GetFloat("BookmarkLon1"), -122.25f);
    scope->SetCenter({8.5, 50.0});
    main->SaveBookmark(2);

    main->RecallBookmark(0);  // no recall yet: nothing
    EXPECT_EQ(scope->GetCenter(), (GeoPoint{8.5, 50.0}));
    main->RecallBookmark(1);
    EXPECT_EQ(scope->GetCenter(), (GeoPoint{-122.25, 47.5}));
    main->RecallBookmark(2);
    main->RecallBookmark(0);
    EXPECT_EQ(scope->GetCenter(), (GeoPoint{-122.25, 47.5}));
    main->RecallBookmark(0);
    EXPECT_EQ(scope->GetCenter(), (GeoPoint{-122.25, 47.5}));

    profile->SetFloat("BookmarkLon3", 10.0f);
    profile->SetFloat("BookmarkLat3", 0.0f);
    profile->SetFloat("BookmarkZoom3", 1.0f);
    main->RecallBookmark(3);
    EXPECT_EQ(scope->GetCenter(), (GeoPoint{-122.25, 47.5}));
}

// The clear colour of a display's GL context, as red, green, blue.
std::vector<int> ClearColor(PYMDisplay& display)
{
    EXPECT_TRUE(display.MakeCurrent());
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
    unsigned char pixel[3] = {1, 2, 3};
    glReadBuffer(GL_BACK);
    glReadPixels(5, 5, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, pixel);
    return {pixel[0], pixel[1], pixel[2]};
}

// A display names its colour profile in any letter case, as the store finds
// profiles; deleting or renaming the profile reaches it all the same.
TEST_F(DisplayGuiTest, DeletingOrRenamingAColourProfileReachesDisplaysThatNameItInAnotherCase)
{
    profile->SetColor("Night", "ColorBackground", 0x000080);
    profile->SetColor("Dusk", "ColorBackground", 0x800000);
    profile->SetColor("Day", "ColorBackground", 0x008000);
    auto open = [](const std::string& colorProfile, int left) {
        DisplaySettings settings;
        settings.left = left;
        settings.top = 10;
        settings.width = 300;
        settings.height = 200;
        settings.colorProfile = colorProfile;
        return Shown(gDisplayManager->CreateDisplay(settings));
    };
    PYMDisplay* night = open("night", 10);
    PYMDisplay* dusk = open("DUSK", 320);
    PYMDisplay* day = open("Day", 630);
    ASSERT_NE(day, nullptr);
    gDisplayManager->StopFrameTimer();
    EXPECT_EQ(ClearColor(*night), (std::vector<int>{128, 0, 0}));

    profile->DeleteColorProfile("Night");
    EXPECT_EQ(night->GetColorProfileName(), "Default");
    EXPECT_EQ(ClearColor(*night), (std::vector<int>{0, 0, 0})) << "the default background";
    profile->RenameColorProfile("Dusk", "Evening");
    EXPECT_EQ(dusk->GetColorProfileName(), "Evening");
    EXPECT_EQ(day->GetColorProfileName(), "Day");
    EXPECT_EQ(ClearColor(*day), (std::vector<int>{0, 128, 0}));
}

// A zoom of 0 from the profile, or zooming out without end, never leaves the limits.
TEST_F(DisplayGuiTest, ZoomOfZeroNeverReachesTheView)
{
    DisplaySettings settings;
    settings.zoom = 0.0;
    PYMDisplay* display = Shown(gDisplayManager->CreateDisplay(settings));
    ASSERT_NE(display, nullptr);
    EXPECT_DOUBLE_EQ(display->GetScope()->GetZoom(), 0.00001);
    for (int i = 0; i < 400; ++i)
        display->OnMouseWheel(-120, true);
    int width = display->GetScope()->GetViewportSize().width;
    ASSERT_GT(width, 0);
    EXPECT_DOUBLE_EQ(display->GetScope()->GetZoom(), 16000.0 / width);
    display->GetScope()->SetZoom(0.0);
    EXPECT_DOUBLE_EQ(display->GetScope()->GetZoom(), 0.00001);
}

// ".cascade": the main display to the corner, the others 50 pixels further
// each, the tool windows to their steps, all keeping their sizes.
TEST_F(DisplayGuiTest, CascadeMovesDisplaysAndToolWindowsKeepingTheirSizes)
{
    profile->SetInt("DisplayCount", 2);
    SetDisplay(1, 300, 200, 500, 400);
    SetDisplay(2, 600, 300, 400, 300);
    ASSERT_TRUE(OpenDisplayWindows());
    PYMToolWindow::SetOwnerQuery([] { return static_cast<wxWindow*>(gDisplayManager->GetMainFrame()); });
    gCommsPanel = new PYMCommsPanel();
    gCommsPanel->Create();
    gSELCALPanel = new PYMSELCALPanel();
    gSELCALPanel->Create();
    ASSERT_NE(Shown(gDisplayManager->GetMainDisplay()), nullptr);
    ASSERT_NE(Shown(gDisplayManager->GetDisplayByNumber(2)), nullptr);
    const wxSize mainSize = gDisplayManager->GetMainFrame()->GetSize();
    const wxSize panelSize = gCommsPanel->GetWindowRect().GetSize();

    CascadeAllWindows();
    EXPECT_TRUE(test::PumpUntil([&] {
        return gDisplayManager->GetMainFrame()->GetPosition() == wxPoint(0, 0) &&
               gDisplayManager->GetDisplayByNumber(2)->GetWindow()->GetPosition() == wxPoint(50, 50) &&
               gCommsPanel->GetWindowRect().GetPosition() == wxPoint(50, 50) &&
               gSELCALPanel->GetWindowRect().GetPosition() == wxPoint(350, 350);
    }));
    EXPECT_EQ(gDisplayManager->GetMainFrame()->GetPosition(), wxPoint(0, 0));
    EXPECT_EQ(gDisplayManager->GetDisplayByNumber(2)->GetWindow()->GetPosition(), wxPoint(50, 50));
    EXPECT_EQ(gCommsPanel->GetWindowRect().GetPosition(), wxPoint(50, 50));
    EXPECT_EQ(gSELCALPanel->GetWindowRect().GetPosition(), wxPoint(350, 350));
    EXPECT_EQ(gDisplayManager->GetMainFrame()->GetSize(), mainSize);
    EXPECT_EQ(gCommsPanel->GetWindowRect().GetSize(), panelSize);

    delete gSELCALPanel;
    gSELCALPanel = nullptr;
    delete gCommsPanel;
    gCommsPanel = nullptr;
    PYMToolWindow::SetOwnerQuery(nullptr);
}

// ".openurl": the address reaches the browser opener as one argument, and
// no shell reads it.
TEST_F(DisplayGuiTest, WebAddressGoesToTheBrowserAsOneArgument)
{
    const std::string bin = dir.File("bin");
    std::filesystem::create_directories(bin);
    const std::string record = dir.File("opened.txt");
    dir.Write("bin/xdg-open", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + record + "'; done\n");
    std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
    const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    setenv("PATH", (bin + ":" + path).c_str(), 1);
    const std::string address = "https://example.org/a?b=1;touch${IFS}" + dir.File("shell-ran") + "&c=$(id)";
    const bool started = OpenInWebBrowser(address);
    setenv("PATH", path.c_str(), 1);
    ASSERT_TRUE(started);
    // The opener has written its whole record.
    ASSERT_TRUE(test::PumpUntil([&] { return dir.Read("opened.txt").size() > address.size(); }));
    EXPECT_EQ(dir.Read("opened.txt"), address + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir.File("shell-ran")));
}

}  // namespace
