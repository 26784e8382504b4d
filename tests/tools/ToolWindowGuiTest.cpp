// Tool windows under Xvfb: snapping to each other as they are moved and
// resized (15 pixels snap, 16 do not; Ctrl, a hidden window and the loader's
// switch stop it), the fixed width, roll-up and its saved height as the
// screen shows it, a corner off every monitor, and Escape.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include <wx/dialog.h>

#include "platform/WindowFrame.h"
#include "tests/net/ManagerWorld.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/OnScreen.h"
#include "tools/PYMToolWindow.h"
#include "tools/WindowSnapManager.h"

namespace {

class TestToolWindow : public PYMToolWindow {
public:
    explicit TestToolWindow(const std::string& caption, int fixedWidth = 0, bool sizable = true)
    {
        defaultWidth = fixedWidth;
        CreateWindow(caption, "Error creating test dialog!", sizable, 200);
    }
    wxDialog* Dialog() const { return window; }
    void SetOuter(const wxRect& rect) { SetOuterRect(rect); }
};

class ToolWindowGuiTest : public testing::Test {
protected:
    ToolWindowGuiTest() { SetDisplayServices(&display); }
    ~ToolWindowGuiTest() override
    {
        WindowSnapManager::Instance().SetControlKeyQuery(nullptr);
        WindowSnapManager::Enable();
        SetDisplayServices(nullptr);
    }

    // Waits until the window's place, as the toolkit reports it, stays the
    // same over a round trip to the X server: the moves that follow a move
    // of its own (a snap) have come back. Its place then.
    static wxRect Settled(TestToolWindow& window)
    {
        auto place = [&] {
            return std::make_tuple(window.GetWindowRect(), window.Dialog()->GetRect(), window.Dialog()->GetClientSize());
        };
        // The program has caught up with the screen: the rectangle it keeps
        // is the one shown (but for a rolled-up window's height).
        auto caughtUp = [&] {
            const auto outer = platform::OuterRectOf(window.Dialog()->GetHandle());
            if (!outer)
                return true;
            const wxRect shown(outer->x, outer->y, outer->width, outer->height);
            const wxRect kept = window.GetWindowRect();
            return window.IsRolledUp() ? kept.GetTopLeft() == shown.GetTopLeft() : kept == shown;
        };
        EXPECT_TRUE(test::PumpUntil([&] {
            const auto last = place();
            test::SyncWithXServer();
            return place() == last && caughtUp();
        }));
        return window.GetWindowRect();
    }

    // Where the user sees the window once the snapping has stopped looking
    // at it: its frame as the X server has it. A window manager answers a
    // move some time after the toolkit reports it, and the toolkit may
    // report a framed window off by its frame.
    static wxRect OnScreen(TestToolWindow& window)
    {
        Settled(window);
        EXPECT_TRUE(test::PumpUntil([&] { return !WindowSnapManager::Instance().IsWatching(window.Dialog()); }));
        const auto outer = platform::OuterRectOf(window.Dialog()->GetHandle());
        return outer ? wxRect(outer->x, outer->y, outer->width, outer->height) : window.GetWindowRect();
    }

    // Places the window and waits until it has settled there: a hidden
    // window as the program places it, a shown one as the user would (a
    // drag on a frame edge ends in the same request of a new rectangle).
    static void Place(TestToolWindow& window, int x, int y, int width, int height)
    {
        if (window.Dialog()->IsShown()) {
            // The window manager answers the request in its own time, which
            // a round trip to the X server does not wait for: until the
            // screen shows the change, the old place would pass as settled.
            auto shown = [&] {
                const auto outer = platform::OuterRectOf(window.Dialog()->GetHandle());
                return outer ? wxRect(outer->x, outer->y, outer->width, outer->height) : wxRect();
            };
            const wxRect before = shown();
            const wxRect asked(x, y, width, height);
            window.Dialog()->SetSize(asked);
            test::PumpUntil([&] { return shown() != before || shown() == asked; });
        } else {
            window.SetOuter(wxRect(x, y, width, height));
        }
        Settled(window);
    }

    // Moves the window as a drag would; where it is seen then.
    static wxRect MoveTo(TestToolWindow& window, int x, int y)
    {
        window.Move(x, y);
        return OnScreen(window);
    }

    // Waits until the X server shows the window with that outer height, and
    // the toolkit says so too; a text of what was seen last when it does not.
    static std::string WaitForHeight(TestToolWindow& window, int height)
    {
        std::string seen;
        const bool reached = test::PumpUntil([&] {
            const auto outer = platform::OuterRectOf(window.Dialog()->GetHandle());
            const int told = window.Dialog()->GetSize().y;
            seen = "on the screen " + (outer ? std::to_string(outer->height) : std::string("none")) +
                   ", the toolkit " + std::to_string(told);
            return outer && outer->height == height && told == height;
        });
        return reached ? std::string() : seen;
    }

    // Waits until the window is the rolled-up strip on the screen: its client
    // height is the strip's, and the X server shows the frame that the
    // toolkit counts.
    static std::string WaitForStrip(TestToolWindow& window)
    {
        std::string seen;
        const bool reached = test::PumpUntil([&] {
            const auto outer = platform::OuterRectOf(window.Dialog()->GetHandle());
            const wxSize told = window.Dialog()->GetSize();
            const int client = window.Dialog()->GetClientSize().y;
            seen = "client " + std::to_string(client) + ", on the screen " +
                   (outer ? std::to_string(outer->height) : std::string("none")) + ", the toolkit " +
                   std::to_string(told.y);
            return outer && outer->height == told.y && client == PYMToolWindow::kRolledUpStripHeight;
        });
        return reached ? std::string() : seen;
    }

    static void Show(TestToolWindow& window)
    {
        window.Show();
        ASSERT_TRUE(test::WaitUntilOnScreen(window.Dialog()));
        // Until the window manager can no longer be answering the showing,
        // the program holds the window where it put it.
        ASSERT_TRUE(test::PumpUntil([&] { return !window.IsSettling(); }));
        // The snapping takes its first place on the screen as no move.
        OnScreen(window);
    }

    test::RecordingDisplay display;
};

TEST_F(ToolWindowGuiTest, WindowsSnapWithinFifteenPixels)
{
    TestToolWindow fixed("Fixed");
    TestToolWindow moving("Moving");
    Place(fixed, 100, 100, 240, 200);  // right edge 340
    Place(moving, 700, 100, 200, 150);
    Show(fixed);
    Show(moving);
    ASSERT_EQ(OnScreen(fixed), wxRect(100, 100, 240, 200));

    EXPECT_EQ(MoveTo(moving, 355, 120), wxRect(340, 120, 200, 150)) << "15 px away: against the edge, size kept";
    MoveTo(moving, 700, 120);
    EXPECT_EQ(MoveTo(moving, 356, 120), wxRect(356, 120, 200, 150)) << "16 px away: where it was put";

    // Holding Ctrl, a hidden window, or the loader's switch: no snap.
    MoveTo(moving, 700, 120);
    WindowSnapManager::Instance().SetControlKeyQuery([] { return true; });
    EXPECT_EQ(MoveTo(moving, 350, 120).x, 350);
    WindowSnapManager::Instance().SetControlKeyQuery([] { return false; });
    MoveTo(moving, 700, 120);
    fixed.Hide();
    EXPECT_EQ(MoveTo(moving, 350, 120).x, 350);
    Show(fixed);
    MoveTo(moving, 700, 120);
    WindowSnapManager::Disable();
    EXPECT_EQ(MoveTo(moving, 350, 120).x, 350);
    WindowSnapManager::Enable();
    MoveTo(moving, 700, 120);

    // Resized by its right edge to 12 px short of the other's left edge
    // (100): only that edge moves.
    EXPECT_EQ(MoveTo(moving, 0, 150), wxRect(0, 150, 200, 150));
    Place(moving, 0, 150, 80, 150);
    EXPECT_EQ(OnScreen(moving), wxRect(0, 150, 80, 150)) << "20 px short";
    Place(moving, 0, 150, 88, 150);
    EXPECT_EQ(OnScreen(moving), wxRect(0, 150, 100, 150));
}

// A window comes to the screen at the place and size the program asked
// for, with the frame the window manager said it would put around it, and
// the program says when it is there; a move after that is not the
// program's to undo.
TEST_F(ToolWindowGuiTest, AShownWindowComesWhereAskedAndThenStaysWhereMoved)
{
    TestToolWindow window("Mapped", /*fixedWidth=*/212);
    window.MoveResize(300, 200, 240);
    window.Show();
    ASSERT_TRUE(test::PumpUntil([&] { return PYMToolWindow::AllAtRest(); }));
    auto at = [&] {
        const auto outer = platform::OuterRectOf(window.Dialog()->GetHandle());
        return outer ? wxRect(outer->x, outer->y, outer->width, outer->height) : wxRect();
    };
    EXPECT_EQ(at(), wxRect(300, 200, 212, 240));
    EXPECT_TRUE(test::SendInput("search --name '^Mapped$' windowmove 40 50"));
    EXPECT_TRUE(test::PumpUntil([&] { return at().GetPosition() == wxPoint(40, 50); })) << at().x << "," << at().y;
    EXPECT_TRUE(test::PumpUntil([&] { return window.GetWindowRect() == wxRect(40, 50, 212, 240); }));
    test::SyncWithXServer();
    EXPECT_EQ(at(), wxRect(40, 50, 212, 240));
}

TEST_F(ToolWindowGuiTest, FixedWidthRollUpAndCornerOffTheScreen)
{
    TestToolWindow list("List", /*fixedWidth=*/212);
    list.MoveResize(50, 60, 300);
    ASSERT_NO_FATAL_FAILURE(Show(list));
    EXPECT_EQ(list.GetWindowRect(), wxRect(50, 60, 212, 300));
    Place(list, 50, 60, 320, 340);
    EXPECT_EQ(list.GetWindowRect().width, 212) << "only the height may change";
    EXPECT_EQ(list.GetWindowRect().height, 340);

    // Rolled up: a strip; the saved placement keeps the full height.
    list.ToggleRollUp();
    EXPECT_TRUE(list.IsRolledUp());
    EXPECT_EQ(WaitForStrip(list), "");
    EXPECT_EQ(list.GetWindowRect(), wxRect(50, 60, 212, 340));
    // Unrolled, and hidden while rolled up and shown again: its height on
    // the screen. A window manager frames the strip without its sizing
    // handle, and answers each size asked for in its own time.
    list.ToggleRollUp();
    EXPECT_EQ(WaitForHeight(list, 340), "") << "unrolled";
    list.ToggleRollUp();
    EXPECT_EQ(WaitForStrip(list), "");
    list.Hide();
    ASSERT_NO_FATAL_FAILURE(Show(list));
    EXPECT_FALSE(list.IsRolledUp());
    EXPECT_EQ(WaitForHeight(list, 340), "") << "shown again";

    // A double-click on the window's own background rolls it up too.
    wxMouseEvent click(wxEVT_LEFT_DCLICK);
    click.SetEventObject(list.Dialog());
    list.Dialog()->ProcessWindowEvent(click);
    EXPECT_TRUE(list.IsRolledUp());
    list.ToggleRollUp();

    // A corner that no monitor shows: at 15,15 when shown, size kept.
    list.Hide();
    list.Move(5000, 5000);
    ASSERT_NO_FATAL_FAILURE(Show(list));
    EXPECT_EQ(list.GetWindowRect(), wxRect(15, 15, 212, 340));

    // Escape hides the window and renews the menus' check marks.
    const int menus = display.menuUpdates;
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    escape.SetEventObject(list.Dialog());
    list.Dialog()->ProcessWindowEvent(escape);
    EXPECT_FALSE(list.IsVisible());
    EXPECT_GT(display.menuUpdates, menus);
}

}  // namespace
