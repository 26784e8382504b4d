// The strip bay's window under Xvfb, alone on the X server: a strip with
// annotations pushed by one client through the loopback peer lands in the
// other client's bay; strips dragged and copied with the real mouse
// (xdotool); an annotation and a separator label typed into the editor after
// a click. Each leaves a picture of the screen in the build folder for a
// person to look at, and reads it back where the strips must be.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <wx/glcanvas.h>
#include <wx/image.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "net/PYMNetworkManager.h"
#include "platform/Text.h"
#include "tests/net/ManagerWorld.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/OnScreen.h"
#include "tests/support/ScreenPictures.h"
#include "tools/PYMFlightStripBay.h"
#include "tools/TextEntryDialog.h"

namespace {

using test::SendInput;

using Lines = std::vector<std::string>;

// The catalogue's strip colours, as a loaded profile has them.
void SetStripColors(PYMProfile& profile)
{
    profile.SetInt("ColorStripSeparators", 12632256);
    profile.SetInt("ColorStripArrivals", 12562383);
    profile.SetInt("ColorStripDepartures", 13610927);
    profile.SetInt("ColorStripOverflights", 10466783);
    profile.SetInt("ColorStripVFR", 14016458);
    profile.SetInt("ColorStripLocal", 10477535);
}

class StripBayGuiTest : public test::ManagerTest {
protected:
    std::unique_ptr<PYMFlightStripBay> MakeBay(int x, int y, int height)
    {
        auto bay = std::make_unique<PYMFlightStripBay>();
        bay->Create();
        bay->MoveResize(x, y, height);
        bay->Show();
        EXPECT_NE(bay->GetGLWindow(), nullptr);
        if (bay->GetGLWindow() != nullptr) {
            EXPECT_TRUE(Draw(*bay, /*resized=*/true));
        }
        return bay;
    }

    // A frame of the bay drawn, counted and on the screen.
    static bool Draw(PYMFlightStripBay& bay, bool resized = false)
    {
        return test::DrawFrameOnScreen(
            bay.GetGLWindow(), [&] { return bay.GetFramesDrawn(); }, [&] { bay.Render(resized); });
    }

    // The screen point of a bay point (y up from the foot of the stack).
    static wxPoint ScreenOf(PYMFlightStripBay& bay, int x, int y)
    {
        wxGLCanvas* canvas = bay.GetGLWindow();
        const int height = canvas->GetClientSize().y;
        return canvas->ClientToScreen(wxPoint(x, height - bay.GetBay().GetScrollOffset() - y));
    }

    static wxColour At(const wxImage& shot, PYMFlightStripBay& bay, int x, int y)
    {
        // The pixel whose lower-left corner is the bay point.
        wxPoint at = ScreenOf(bay, x, y + 1);
        return wxColour(shot.GetRed(at.x, at.y), shot.GetGreen(at.x, at.y), shot.GetBlue(at.x, at.y));
    }

    // Dark (text or line) pixels in a box of bay coordinates.
    static int DarkPixels(const wxImage& shot, PYMFlightStripBay& bay, int left, int bottom, int right, int top)
    {
        int count = 0;
        for (int y = bottom; y <= top; ++y) {
            for (int x = left; x <= right; ++x) {
                wxColour c = At(shot, bay, x, y);
                count += c.Red() + c.Green() + c.Blue() < 150 ? 1 : 0;
            }
        }
        return count;
    }

    // The pointer to a bay point, with the frame loop's ticks running meanwhile.
    static void MouseTo(PYMFlightStripBay& bay, int x, int y)
    {
        wxPoint at = ScreenOf(bay, x, y);
        // A pointer that jumps into the window brings it no motion, only an
        // enter event; the bay learns where the pointer is from a motion, as
        // a user's pointer gives it on the way.
        EXPECT_TRUE(SendInput("mousemove " + std::to_string(at.x - 1) + " " + std::to_string(at.y)));
        EXPECT_TRUE(SendInput("mousemove " + std::to_string(at.x) + " " + std::to_string(at.y)));
        // The strips slide a step a tick.
        for (int tick = 0; tick < 6; ++tick)
            bay.Tick();
    }

    static void Button(const std::string& action)
    {
        EXPECT_TRUE(SendInput(action + " 1"));
    }

    static void TickUntilIdle(PYMFlightStripBay& bay)
    {
        EXPECT_TRUE(test::PumpUntil([&] {
            bay.Tick();
            return !bay.GetBay().IsBusy();
        }));
        bay.Tick();
    }

    static Lines Column(PYMFlightStripBay& bay, int column)
    {
        std::map<int, std::string> rows;
        for (const auto& [id, slot] : bay.GetBay().GetSlots()) {
            if (slot.column == column)
                rows[slot.index] = slot.isSeparator ? slot.strip->GetAnnotation(0) : slot.strip->GetCallsign();
        }
        Lines texts;
        for (const auto& [index, text] : rows)
            texts.push_back(text);
        return texts;
    }
};

TEST_F(StripBayGuiTest, AStripPushedWithItsAnnotationsLandsInTheOtherClientsBay)
{
    auto peer = test::StartPeer();
    ASSERT_TRUE(peer);
    auto a = std::make_unique<test::ManagerWorld>("EDDF_APP");
    auto b = std::make_unique<test::ManagerWorld>("EDDF_TWR");
    for (test::ManagerWorld* world : {a.get(), b.get()})
        SetStripColors(world->profile);
    a->ConnectTo(*peer);
    ASSERT_TRUE(test::TickUntilEvent({a.get()}, *peer, "LOGIN 1 EDDF_APP"));
    b->ConnectTo(*peer);
    ASSERT_TRUE(test::TickUntilEvent({a.get(), b.get()}, *peer, "LOGIN 2 EDDF_TWR"));
    auto settle = [&](const std::function<bool()>& done) { return test::TickUntil({a.get(), b.get()}, done); };
    ASSERT_TRUE(settle([&] { return a->manager->IsValidAtc() && b->manager->IsValidAtc(); }));
    a->Activate();
    a->manager->SendAtcPosition();
    b->Activate();
    b->manager->SendAtcPosition();
    ASSERT_TRUE(settle([&] {
        return a->controllers->FindController("EDDF_TWR") != nullptr && b->controllers->FindController("EDDF_APP") != nullptr;
    }));

    a->Activate();
    auto bayA = MakeBay(10, 10, 160);
    b->Activate();
    auto bayB = MakeBay(10, 240, 300);
    b->tools.stripPushed = [&](const std::string& callsign, int type, const std::vector<std::string>& notes) {
        bayB->OnStripPushed({type, callsign, notes});
    };

    // A's strip with its notes goes to B.
    a->Activate();
    bayA->OnStripPushed({1, "BAW1", {"", "RW25:L", "", "", "FL350", "", "", "", "H"}});
    bayA->PushStrip("baw1", "eddf_twr");
    ASSERT_TRUE(settle([&] { return bayB->HasStrip("BAW1"); }));
    EXPECT_TRUE(bayA->HasStrip("BAW1")) << "the sender keeps its strip";
    EXPECT_TRUE(b->display.Has("info|Received flight strip for BAW1 from EDDF_APP"));
    const StripSlot& received = bayB->GetBay().GetSlots().begin()->second;
    EXPECT_EQ(received.strip->GetAnnotations(), (Lines{"", "RW25 L", "", "", "FL350", "", "", "", "H"}))
        << "a ':' travels as a blank";

    b->Activate();
    ASSERT_TRUE(Draw(*bayB));
    a->Activate();
    ASSERT_TRUE(Draw(*bayA));
    wxImage shot = test::ScreenPicture(PYM_BUILD_DIR, "strip-bay-push.png");
    ASSERT_TRUE(shot.IsOk());
    // B's strip in the colour of an IFR flight to and from no listed field,
    // its notes in boxes 1, 4 and 8, and nothing in box 0.
    EXPECT_EQ(At(shot, *bayB, 20, 40), wxColour(223, 181, 159));
    EXPECT_GT(DarkPixels(shot, *bayB, 486, 44, 515, 61), 10) << "box 1";
    EXPECT_GT(DarkPixels(shot, *bayB, 486, 24, 515, 40), 10) << "box 4";
    EXPECT_GT(DarkPixels(shot, *bayB, 519, 2, 548, 19), 3) << "box 8";
    EXPECT_EQ(DarkPixels(shot, *bayB, 454, 45, 481, 60), 0) << "box 0";
    EXPECT_GT(DarkPixels(shot, *bayB, 5, 49, 40, 58), 10) << "the callsign";
    // Above the strip the rails stand on the black bay floor.
    EXPECT_EQ(At(shot, *bayB, 30, 100), wxColour(0, 0, 0));
    EXPECT_NE(At(shot, *bayB, 78 + 20, 100), wxColour(0, 0, 0));
}

TEST_F(StripBayGuiTest, StripsAreDraggedAndCopiedWithTheMouse)
{
    test::ManagerWorld world("EDDF_APP");
    SetStripColors(world.profile);
    auto bay = MakeBay(40, 40, 320);
    for (const char* callsign : {"A1", "B2", "C3"})
        bay->OnStripPushed({1, callsign, {"X" + std::string(callsign)}});
    bay->AddSeparator("ARRIVALS", 0);
    ASSERT_TRUE(Draw(*bay));

    // A1 from the foot to the top, held over the top row for a picture.
    MouseTo(*bay, 200, 32);
    Button("mousedown");
    MouseTo(*bay, 205, 80);
    MouseTo(*bay, 210, 150);
    MouseTo(*bay, 215, 64 * 3 + 40);
    ASSERT_NE(bay->GetBay().GetDragId(), 0);
    ASSERT_TRUE(Draw(*bay));
    wxImage held = test::ScreenPicture(PYM_BUILD_DIR, "strip-bay-drag.png");
    ASSERT_TRUE(held.IsOk());
    // The drop marker lies on the foot of the row the strip would take, left
    // of the held strip's shadow.
    EXPECT_EQ(At(held, *bay, 5, 64 * 3), wxColour(0, 0, 255));
    EXPECT_EQ(At(held, *bay, 5, 64 * 2 + 5), wxColour(192, 192, 192)) << "the separator slid down under the gap";
    Button("mouseup");
    TickUntilIdle(*bay);
    EXPECT_EQ(Column(*bay, 0), (Lines{"B2", "C3", "ARRIVALS", "A1"}));

    // With Shift held, B2 is copied (with its note) above C3.
    ASSERT_TRUE(Draw(*bay));
    MouseTo(*bay, 200, 32);
    EXPECT_TRUE(SendInput("keydown shift"));
    Button("mousedown");
    MouseTo(*bay, 205, 70);
    MouseTo(*bay, 210, 64 + 40);
    Button("mouseup");
    EXPECT_TRUE(SendInput("keyup shift"));
    TickUntilIdle(*bay);
    EXPECT_EQ(Column(*bay, 0), (Lines{"B2", "B2", "C3", "ARRIVALS", "A1"}));
    for (const auto& [id, slot] : bay->GetBay().GetSlots()) {
        if (slot.strip->GetCallsign() == "B2") {
            EXPECT_EQ(slot.strip->GetAnnotation(0), "XB2");
        }
    }
    ASSERT_TRUE(Draw(*bay));
    wxImage dropped = test::ScreenPicture(PYM_BUILD_DIR, "strip-bay-dropped.png");
    ASSERT_TRUE(dropped.IsOk());
    EXPECT_EQ(At(dropped, *bay, 40, 64 * 3 + 5), wxColour(192, 192, 192)) << "the separator's grey";
    EXPECT_GT(DarkPixels(dropped, *bay, 200, 64 * 3 + 10, 350, 64 * 3 + 50), 50) << "its label";
}

TEST_F(StripBayGuiTest, AClickOnABoxOrALabelOpensTheEditorAndEnterKeepsTheText)
{
    test::ManagerWorld world("EDDF_APP");
    SetStripColors(world.profile);
    auto bay = MakeBay(40, 40, 240);
    bay->AddStrip("BAW1");
    bay->AddSeparator("ARR", 0);
    ASSERT_TRUE(Draw(*bay));
    world.profile.SetModified(false);

    // What the user types once the editor is up, then Enter.
    std::string typed;
    std::string shownText;
    wxTimer typist;
    typist.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        auto* edit = dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowById(kTextEntryEditId));
        if (edit == nullptr)
            return;
        shownText = platform::ToCp1252(edit->GetValue());
        edit->SetValue(platform::FromCp1252(typed));
        wxCommandEvent enter(wxEVT_TEXT_ENTER, kTextEntryEditId);
        enter.SetEventObject(edit);
        edit->GetEventHandler()->ProcessEvent(enter);
    });
    typist.Start(30);

    typed = "FL350";
    MouseTo(*bay, 500, 30);
    Button("click");
    EXPECT_EQ(bay->GetBay().GetSlots().begin()->second.strip->GetAnnotation(4), "FL350");

    typed = "Arrivals north";
    MouseTo(*bay, 275, 64 + 40);
    Button("click");
    EXPECT_EQ(shownText, "ARR");
    EXPECT_EQ(bay->GetSeparatorTexts(0), Lines{"Arrivals north"});
    EXPECT_TRUE(world.profile.IsModified());

    // Farther from the last click than a double click may be, which would
    // select instead, however soon it follows.
    typed = "A|B";
    MouseTo(*bay, 255, 64 + 40);
    Button("click");
    EXPECT_EQ(bay->GetSeparatorTexts(0), Lines{"Arrivals north"});
    EXPECT_TRUE(world.display.Has("error|A separator label cannot be empty or contain \"|\"."));
    typist.Stop();

    ASSERT_TRUE(Draw(*bay));
    wxImage shot = test::ScreenPicture(PYM_BUILD_DIR, "strip-bay-annotated.png");
    ASSERT_TRUE(shot.IsOk());
    EXPECT_GT(DarkPixels(shot, *bay, 486, 24, 515, 40), 10) << "box 4";
}

// A strip with a long plan on the screen: each text ends inside its field,
// the airports stand one under the other without touching, and the strip
// keeps all of it once the pilot has gone from the aircraft database.
TEST_F(StripBayGuiTest, AStripsTextsStayInTheirFieldsAndOutliveThePilot)
{
    test::ManagerWorld world("EDDF_APP");
    SetStripColors(world.profile);
    FlightPlan plan;
    plan.flightRules = 'I';
    plan.aircraftType = "B738/M-SDE2E3FGHIJ1RWXY";
    plan.departure = "EDDF";
    plan.destination = "EDDS";
    plan.alternate = "EDDM";
    plan.cruiseAltitude = "24000";
    plan.route = "OBOKA UZ29 TOBAK T161 RASPU DCT SUL DCT DENEB";
    plan.remarks = "PBN/A1B1C1D1 DOF/261213 REG/DAIBC";
    world.aircraft->OnFlightPlan("DLH4", plan);
    auto bay = MakeBay(40, 40, 180);
    bay->AddStrip("DLH4");
    bay->AddStrip("DLH4");
    TickUntilIdle(*bay);
    bay->GetBay().GetSlots().begin()->second.strip->SetAnnotation(0, "ABCDEFGH");
    bay->Render(false);
    test::Pump(std::chrono::milliseconds(100));
    const wxImage shot = test::ScreenPicture(PYM_BUILD_DIR, "strip-bay-plan.png");
    ASSERT_TRUE(shot.IsOk());
    EXPECT_GT(DarkPixels(shot, *bay, 5, 22, 66, 38), 20) << "the type";
    EXPECT_EQ(DarkPixels(shot, *bay, 71, 22, 82, 38), 0) << "nothing of the type beyond its field";
    EXPECT_GT(DarkPixels(shot, *bay, 129, 47, 160, 58), 10) << "the departure";
    EXPECT_GT(DarkPixels(shot, *bay, 129, 33, 160, 44), 10) << "the destination";
    EXPECT_EQ(DarkPixels(shot, *bay, 129, 45, 160, 46), 0) << "a row of space between the two";
    EXPECT_EQ(DarkPixels(shot, *bay, 519, 45, 548, 61), 0) << "nothing of box 0 in box 2";

    // The pilot disconnects: both strips keep what they showed.
    world.aircraft->RemoveAircraft("DLH4", /*keepIfMine=*/false);
    bay->Render(false);
    test::Pump(std::chrono::milliseconds(100));
    const wxImage gone = test::ScreenPicture(PYM_BUILD_DIR, "strip-bay-pilot-gone.png");
    ASSERT_TRUE(gone.IsOk());
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(DarkPixels(gone, *bay, 129, 64 * row + 47, 160, 64 * row + 58),
                  DarkPixels(shot, *bay, 129, 64 * row + 47, 160, 64 * row + 58))
            << "the departure is still there";
    }
}

// The bay on the tool-window base: rolled up it draws nothing and shows its
// own background to be rolled down again; its width follows the columns.
TEST_F(StripBayGuiTest, RolledUpTheBayDrawsNothingAndItsWidthFollowsTheColumns)
{
    test::ManagerWorld world("EDDF_APP");
    SetStripColors(world.profile);
    auto bay = MakeBay(40, 40, 320);
    bay->AddStrip("A1");
    TickUntilIdle(*bay);
    const int margin = bay->GetBay().GetMargin();
    // Whatever frame the window manager gives the window, the surface holds
    // a whole strip.
    EXPECT_TRUE(test::PumpUntil([&] { return bay->GetGLWindow()->GetSize().x == kStripColumnWidth; }))
        << bay->GetGLWindow()->GetSize().x;
    const int height = bay->GetWindowRect().height;
    EXPECT_EQ(bay->GetGLWindow()->GetPosition(), wxPoint(margin, margin)) << "the background shows round the surface";

    bay->ToggleRollUp();
    test::SyncWithXServer();
    ASSERT_TRUE(bay->IsRolledUp());
    EXPECT_FALSE(bay->GetGLWindow()->IsShown()) << "the strip left is the window's background";
    const int frames = bay->GetFramesDrawn();
    bay->Render(true);
    bay->Render(false);
    bay->ApplyColumns();
    bay->AddStrip("B2");
    TickUntilIdle(*bay);
    // What the server has for the window (an expose) is handled, and draws nothing either.
    test::SyncWithXServer();
    EXPECT_EQ(bay->GetFramesDrawn(), frames) << "nothing drawn while rolled up";
    EXPECT_EQ(bay->GetWindowRect().height, height) << "the saved placement keeps the full height";

    bay->ToggleRollUp();
    EXPECT_TRUE(test::PumpUntil([&] { return bay->GetFramesDrawn() > frames; }));
    EXPECT_TRUE(bay->GetGLWindow()->IsShown());
    EXPECT_EQ(Column(*bay, 0), (Lines{"A1", "B2"}));

    // Two columns: the window, its fixed width and its surface grow together.
    const int frame = bay->GetHwnd()->GetSize().x - bay->GetHwnd()->GetClientSize().x;
    world.profile.SetBool("StripBayTwoCols", true);
    bay->ApplyColumns();
    EXPECT_TRUE(test::PumpUntil([&] {
        return bay->GetHwnd()->GetSize().x == bay->GetDefaultWidth() &&
               bay->GetGLWindow()->GetSize().x == bay->ClientWidthForColumns() - 2 * bay->GetBay().GetMargin();
    }));
    EXPECT_EQ(bay->GetDefaultWidth(), bay->ClientWidthForColumns() + frame);
    EXPECT_EQ(bay->GetHwnd()->GetSize().x, bay->GetDefaultWidth());
    EXPECT_EQ(bay->GetGLWindow()->GetSize().x, bay->ClientWidthForColumns() - 2 * bay->GetBay().GetMargin())
        << "the surface keeps its margin";
}

}  // namespace
