// Sticky notes on two display windows under Xvfb, alone on the X server,
// with the real pointer and keyboard (xdotool): a note typed in the command
// line and placed with a click, dragged from display 1 into display 2, its
// menu opened with a right click, its text edited in the text-entry box and
// the note deleted. Pictures of the screen are left in the build folder for
// a person to look at and read back where the notes must be.
#include <gtest/gtest.h>

#include <string>

#include <wx/glcanvas.h>
#include <wx/image.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "display/TextEntry.h"
#include "scope/PYMDisplayScope.h"
#include "scope/PYMStickyBuilder.h"
#include "tests/display/DisplayFrames.h"
#include "tests/display/DisplayTestFixture.h"
#include "tests/support/ScreenPictures.h"
#include "tools/TextEntryDialog.h"

namespace {

using namespace test;

// The note colours of the default colour table.
const wxColour kNoteText(0x96, 0x96, 0x96);
const wxColour kNoteBorder(0x80, 0x40, 0x40);

// The text-entry box's edit once it is on the screen with the keyboard focus.
wxTextCtrl* FocusedTextEntry()
{
    auto* edit = dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowById(kTextEntryEditId));
    if (edit == nullptr || !edit->IsShownOnScreen() || wxWindow::FindFocus() != edit)
        return nullptr;
    return edit;
}

class StickyNotesGuiTest : public DisplayWindowsTest {
protected:
    void SetUp() override
    {
        DisplayWindowsTest::SetUp();
        profile->SetColor("Default", "ColorBackground", 0x000000);
        profile->SetInt("DisplayCount", 2);
        SetDisplay(1, 10, 10, 600, 460);
        SetDisplay(2, 650, 10, 600, 460);
        ASSERT_TRUE(OpenDisplayWindows());
        gDisplayManager->StopFrameTimer();
        first = gDisplayManager->GetDisplayByNumber(1);
        second = gDisplayManager->GetDisplayByNumber(2);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        DrawBoth();
    }

    void DrawBoth()
    {
        ASSERT_TRUE(DrawOnScreen(*first));
        ASSERT_TRUE(DrawOnScreen(*second));
    }

    static const StickyNoteSet& Notes(PYMDisplay* display) { return display->GetScope()->GetStickyBuilder()->GetNotes(); }

    static wxPoint Screen(PYMDisplay* display, int x, int y)
    {
        return display->GetGLWindow()->ClientToScreen(wxPoint(x, y));
    }

    static void MouseTo(PYMDisplay* display, int x, int y)
    {
        const wxPoint at = Screen(display, x, y);
        ASSERT_TRUE(SendInput("mousemove " + std::to_string(at.x) + " " + std::to_string(at.y)));
    }

    static void Button(const std::string& action, int button = 1)
    {
        ASSERT_TRUE(SendInput(action + " " + std::to_string(button)));
    }

    // Escape for a menu that never came, so that its loop ends.
    static void CloseMenu() { SendInput("key Escape"); }

    // Pixels of the colour in a box of client pixels (y from the top).
    static int Count(const wxImage& shot, PYMDisplay* display, int left, int top, int right, int bottom,
                     const wxColour& colour)
    {
        // The canvas's place asked once: each ask is a round trip to the X server.
        const wxPoint origin = Screen(display, 0, 0);
        int count = 0;
        for (int y = top; y <= bottom; ++y) {
            for (int x = left; x <= right; ++x) {
                const wxPoint at = origin + wxPoint(x, y);
                count += wxColour(shot.GetRed(at.x, at.y), shot.GetGreen(at.x, at.y), shot.GetBlue(at.x, at.y)) ==
                                 colour
                             ? 1
                             : 0;
            }
        }
        return count;
    }

    PYMDisplay* first = nullptr;
    PYMDisplay* second = nullptr;
};

TEST_F(StickyNotesGuiTest, NoteTypedPlacedAndDraggedIntoTheOtherDisplay)
{
    first->SetCommandLineText(".sticky HELLO|WORLD");
    MouseTo(first, 300, 200);
    Button("click");
    ASSERT_EQ(Notes(first).Notes().size(), 1u);
    EXPECT_EQ(Notes(first).Notes().begin()->second.text, "HELLO|WORLD");
    EXPECT_EQ(first->GetCommandLineText(), "") << "the command line is emptied";
    MouseTo(first, 5, 5);
    DrawBoth();

    wxImage shot = test::ScreenPicture(PYM_BUILD_DIR, "sticky-note-placed.png");
    ASSERT_TRUE(shot.IsOk());
    // The note's lines lie right of and below the click; its frame around them.
    EXPECT_GT(Count(shot, first, 298, 194, 360, 220, kNoteText), 30) << "two lines of text";
    EXPECT_GT(Count(shot, first, 290, 185, 370, 225, kNoteBorder), 60) << "the frame";
    EXPECT_EQ(Count(shot, second, 0, 0, 580, 400, kNoteText), 0);

    // Pressed on the note, carried over into display 2 and let go there.
    MouseTo(first, 305, 205);
    Button("mousedown");
    // The press reaches the display in the toolkit's own time.
    EXPECT_TRUE(test::PumpUntil([&] { return Notes(first).IsDragging(); }));
    for (int x = 340; x <= 600; x += 40)
        MouseTo(first, x, 210);
    for (int x = 20; x <= 200; x += 60)
        MouseTo(second, x, 210);
    Button("mouseup");

    EXPECT_TRUE(Notes(first).Empty()) << "gone from display 1";
    ASSERT_EQ(Notes(second).Notes().size(), 1u) << "arrived on display 2";
    EXPECT_EQ(Notes(second).Notes().begin()->second.text, "HELLO|WORLD");
    EXPECT_FALSE(Notes(second).IsDragging()) << "let go on display 2";
    EXPECT_EQ(gDisplayManager->GetDraggedNote(), nullptr);
    MouseTo(second, 500, 400);
    DrawBoth();

    shot = test::ScreenPicture(PYM_BUILD_DIR, "sticky-note-dragged.png");
    ASSERT_TRUE(shot.IsOk());
    EXPECT_EQ(Count(shot, first, 250, 150, 400, 260, kNoteText), 0) << "no note left on display 1";
    // It keeps its offset from the pointer: 5 right and 5 below the spot it was held by.
    EXPECT_GT(Count(shot, second, 198, 199, 260, 225, kNoteText), 30) << "the note on display 2";
}

TEST_F(StickyNotesGuiTest, MenuEditsTheTextAndDeletesTheNote)
{
    PYMStickyBuilder* notes = first->GetScope()->GetStickyBuilder();
    first->SetCommandLineText(".sticky RWY 25");
    MouseTo(first, 200, 150);
    Button("click");
    ASSERT_EQ(notes->GetNotes().Notes().size(), 1u);
    EXPECT_EQ(first->GetCommandLineText(), "");
    const int64_t id = notes->GetNotes().Notes().begin()->first;
    DrawBoth();

    // Once the menu is up the keyboard picks "Edit Text"; once the box is up
    // a second line is typed after Ctrl+Enter and Enter confirms.
    MenuWatch menus;
    When choose([&] { return menus.IsOpen(); },
                [] {
                    SendInput("key Down");
                    SendInput("key Return");
                },
                CloseMenu);
    std::string shownText;
    When typist([] { return FocusedTextEntry() != nullptr; },
                [&] {
                    shownText = FocusedTextEntry()->GetValue().ToStdString();
                    SendInput("key ctrl+End");
                    SendInput("key ctrl+Return");
                    SendInput("type CLOSED");
                    SendInput("key Return");
                });
    MouseTo(first, 205, 155);
    Button("click", 3);
    EXPECT_TRUE(first->IsPopupMenuArmed()) << "the menu waits for the popup delay";
    EXPECT_EQ(first->GetPopupMenuTitle(), "Sticky Note");
    EXPECT_TRUE(PumpUntil([&] { return notes->GetNoteText(id) != "RWY 25"; }));
    EXPECT_EQ(shownText, "RWY 25") << "the box opened with the note's text";
    EXPECT_EQ(notes->GetNoteText(id), "RWY 25|CLOSED");
    MouseTo(first, 5, 5);
    DrawBoth();
    wxImage shot = test::ScreenPicture(PYM_BUILD_DIR, "sticky-note-edited.png");
    ASSERT_TRUE(shot.IsOk());
    EXPECT_GT(Count(shot, first, 198, 156, 260, 170, kNoteText), 10) << "the second line";

    // A right-drag still going when the delay passes opens no menu.
    MouseTo(first, 205, 155);
    Button("mousedown", 3);
    MouseTo(first, 215, 165);
    // The popup delay passes with the drag still going.
    EXPECT_TRUE(PumpUntil([&] { return !first->IsPopupMenuArmed(); }));
    EXPECT_EQ(first->GetPopupMenuTitle(), "") << "the drag cancelled the menu";
    EXPECT_EQ(menus.Opened(), 1) << "no menu opened for the drag";
    Button("mouseup", 3);

    When chooser([&] { return menus.Opened() == 2 && menus.IsOpen(); },
                 [] {
                     SendInput("key Down");
                     SendInput("key Down");
                     SendInput("key Return");
                 },
                 CloseMenu);
    // The right-drag panned the map and the note with it, 10 pixels right and down.
    MouseTo(first, 215, 165);
    Button("click", 3);
    EXPECT_TRUE(PumpUntil([&] { return notes->GetNotes().Empty(); })) << "Delete Note";
}

TEST_F(StickyNotesGuiTest, EscapeOrLeavingTheBoxChangesNothing)
{
    PYMStickyBuilder* notes = first->GetScope()->GetStickyBuilder();
    const int64_t id = notes->AddNote(first->GetScope()->GetCenter(), "KEEP");
    // A box that outlives its keys is closed at the wait's deadline, so a
    // lost key fails the test instead of hanging it.
    bool rescued = false;
    auto rescue = [&] {
        rescued = true;
        if (wxWindow* edit = wxWindow::FindWindowById(kTextEntryEditId))
            wxGetTopLevelParent(edit)->Close();
    };
    {
        When typist([] { return FocusedTextEntry() != nullptr; },
                    [] {
                        SendInput("type GONE");
                        SendInput("key Escape");
                    },
                    rescue);
        When rescuer([&] { return false; }, {}, rescue);
        first->RunStickyNoteMenuCommand(kStickyMenuEditText, id);
        EXPECT_TRUE(typist.Held());
    }
    EXPECT_FALSE(rescued) << "the box stayed open after its keys";
    EXPECT_EQ(notes->GetNoteText(id), "KEEP");
    // Once the window manager, if any, has dealt with the box's going: its
    // late move of the keyboard to the display would otherwise take it from
    // the next box, which a box counts as the user leaving it.
    ASSERT_TRUE(PumpUntil([&] {
        const unsigned long active = ActiveWindow();
        return HasXFocus(first->GetWindow()) && (active == 0 || active == XWindowIdOf(first->GetWindow()));
    })) << "active window " << ActiveWindow();

    // Without a window manager no click moves the keyboard focus, so the
    // other display takes it as a window manager would on a click there:
    // raised and given the X input focus by its (for now unique) title.
    {
        When clicker([] { return FocusedTextEntry() != nullptr; },
                     [&] {
                         SendInput("type GONE");
                         second->GetWindow()->SetTitle("PYM focus taker");
                         second->GetWindow()->Raise();
                         SendInput("search --name 'PYM focus taker' windowfocus --sync");
                     },
                     rescue);
        When rescuer([&] { return false; }, {}, rescue);
        first->RunStickyNoteMenuCommand(kStickyMenuEditText, id);
        EXPECT_TRUE(clicker.Held());
    }
    EXPECT_FALSE(rescued) << "the box stayed open after its keys";
    EXPECT_EQ(notes->GetNoteText(id), "KEEP");
}

TEST_F(StickyNotesGuiTest, ADisplayClosedDuringADragIsForgotten)
{
    PYMStickyBuilder* notes = second->GetScope()->GetStickyBuilder();
    notes->AddNote(second->GetScope()->GetCenter(), "DRAGGED");
    DrawBoth();
    const wxSize size = second->GetGLWindow()->GetClientSize();
    second->GetScope()->OnLButtonDown(MouseMessage{MouseFlags::LeftButton, size.x / 2 + 2, size.y / 2 + 2});
    ASSERT_EQ(gDisplayManager->GetDraggedNote(), second->GetScope());
    gDisplayManager->DestroyDisplay(second->GetWindow());
    EXPECT_EQ(gDisplayManager->GetDraggedNote(), nullptr);
    RunPendingEvents();
    // The other display's scope does not reach for the gone one.
    first->GetScope()->OnMouseMove(MouseMessage{MouseFlags::LeftButton, 100, 100});
    EXPECT_TRUE(Notes(first).Empty());
}

}  // namespace
