// Clicks on targets and tags through the scope's mouse handlers, with the
// Simple builder's tags: selecting, completing, dragging, the context menu,
// the extended data block, realistic tags, and what a frame did not draw.
#include "tests/scope/targets/TargetManagerTestSupport.h"

namespace {

class TargetClicksTest : public test::TargetManagerTest {
protected:
    // The client pixel inside a Simple tag (direction 6, leader 10): the
    // callsign line starts 28 pixels right of the target.
    MouseMessage OnTag(const std::string& callsign, uint32_t flags = 0) const { return ClickOn(callsign, 35, -3, flags); }
};

TEST_F(TargetClicksTest, LeftClickOnATargetSelectsItAndReportsTheClick)
{
    Feed("AAA1", Report(0.0, 0.0, 5000, 250, 90.0));
    Feed("BBB2", Report(3.0, 3.0, 5000, 250, 90.0));
    Frame();
    // The box runs from 2 left to 7 right and 5 above to 6 below the target.
    struct Case {
        int dx;
        int dy;
        bool hit;
    } cases[] = {{0, 0, true}, {-2, 0, true}, {7, 0, true}, {-3, 0, false}, {8, 0, false},
                 {0, -5, true}, {0, 6, true}, {0, -6, false}, {0, 7, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
        host.asel.clear();
        host.clicked.clear();
        EXPECT_EQ(Manager().OnLButtonDown(ClickOn("AAA1", c.dx, c.dy)), c.hit);
        EXPECT_EQ(host.asel, c.hit ? "AAA1" : "");
        EXPECT_EQ(host.clicked, c.hit ? std::vector<std::string>{"AAA1"} : std::vector<std::string>{});
    }

    // Shift leaves the selection; so does ".QP " on a full data block.
    host.asel = "BBB2";
    scope->OnLButtonDown(ClickOn("AAA1", 0, 0, MouseFlags::Shift));
    EXPECT_EQ(host.asel, "BBB2");
    host.commandLine = ".qp ";
    scope->OnLButtonDown(ClickOn("AAA1"));
    EXPECT_EQ(host.asel, "AAA1") << "its data block is not full";
    host.asel = "BBB2";
    Manager().ToggleFullDataBlock("AAA1");
    scope->OnLButtonDown(ClickOn("AAA1"));
    EXPECT_EQ(host.asel, "BBB2");
    EXPECT_EQ(host.clicked.back(), "AAA1") << "the click still completes the command";
}

TEST_F(TargetClicksTest, SymbolsAreTestedBeforeAnyTag)
{
    // BBB2 lies so that its tag covers AAA1's symbol: 35 pixels west of it.
    Feed("AAA1", Report(0.0, 0.0, 5000, 250, 90.0));
    Feed("BBB2", Report(0.0, -35.0 / 16.6667, 5000, 250, 90.0));
    Frame();
    TagRect tag = Manager().GetTagRect("BBB2");
    WindowPoint a = ClientPixelOf("AAA1");
    ASSERT_TRUE(tag.Contains(a.x, scope->GetViewportSize().height - a.y)) << "the set-up overlaps";
    EXPECT_TRUE(Manager().OnLButtonDown(ClickOn("AAA1")));
    EXPECT_EQ(host.asel, "AAA1");
    EXPECT_FALSE(Manager().IsDraggingTag());
    EXPECT_TRUE(Manager().OnRButtonDown(ClickOn("AAA1")));
    ASSERT_EQ(host.menus.size(), 1u);
    EXPECT_EQ(host.menus[0].substr(0, 5), "AAA1 ");
}

TEST_F(TargetClicksTest, LeftClickOnATagStartsADrag)
{
    Feed("AAA1", Report(0.0, 0.0, 5000, 250, 90.0));
    Frame();
    tools.calls.clear();
    EXPECT_TRUE(Manager().OnLButtonDown(OnTag("AAA1")));
    EXPECT_EQ(Manager().GetDraggedTag(), "AAA1");
    EXPECT_EQ(host.asel, "") << "a tag click does not select";
    EXPECT_EQ(tools.calls, std::vector<std::string>{"ShowFlightInAircraftList AAA1"});
    scope->OnLButtonUp(OnTag("AAA1"));
    EXPECT_FALSE(Manager().IsDraggingTag());
    EXPECT_FALSE(Manager().OnLButtonDown(ClickOn("AAA1", 100, 100))) << "nothing there";
}

TEST_F(TargetClicksTest, RightClickArmsTheAircraftMenuAtTheClick)
{
    Feed("AAA1", Report(0.0, 0.0, 5000, 250, 90.0));
    Feed("BBB2", Report(3.0, 3.0, 5000, 250, 90.0));
    Frame();
    MouseMessage onSymbol = ClickOn("AAA1", 1, 1);
    scope->OnRButtonDown(onSymbol);
    MouseMessage onTag = OnTag("BBB2");
    scope->OnRButtonDown(onTag);
    EXPECT_FALSE(Manager().OnRButtonDown(ClickOn("AAA1", 100, 100)));
    EXPECT_EQ(host.menus, (std::vector<std::string>{
                              "AAA1 " + std::to_string(onSymbol.x) + "," + std::to_string(onSymbol.y),
                              "BBB2 " + std::to_string(onTag.x) + "," + std::to_string(onTag.y)}));
}

TEST_F(TargetClicksTest, MiddleClickOnATagFlipsTheExtendedDataBlock)
{
    Feed("AAA1", Report(0.0, 0.0, 5000, 250, 90.0));
    Frame();
    EXPECT_TRUE(scope->OnMButtonDown(OnTag("AAA1")));
    EXPECT_TRUE(Manager().HasExtendedDataBlock("AAA1"));
    EXPECT_TRUE(scope->OnMButtonDown(OnTag("AAA1")));
    EXPECT_FALSE(Manager().HasExtendedDataBlock("AAA1"));
    EXPECT_FALSE(scope->OnMButtonDown(ClickOn("AAA1"))) << "the symbol is no tag";
}

TEST_F(TargetClicksTest, TheThreeDViewTakesNoClick)
{
    Feed("AAA1", Report(0.0, 0.0, 5000, 250, 90.0));
    Frame();
    MouseMessage symbol = ClickOn("AAA1");
    MouseMessage tag = OnTag("AAA1");
    scope->SetRadarMode(6);
    EXPECT_FALSE(Manager().OnLButtonDown(symbol));
    EXPECT_FALSE(Manager().OnLButtonDown(tag));
    EXPECT_FALSE(Manager().OnRButtonDown(symbol));
    EXPECT_FALSE(Manager().OnMButtonDown(tag));
    EXPECT_TRUE(host.asel.empty());
    EXPECT_TRUE(host.menus.empty());
}

// With realistic tags a target whose code is not its assigned one cannot be
// selected or given a menu; its tag drags without showing the flight. Typed
// ".contactme " or Shift lift that for the left click.
TEST_F(TargetClicksTest, RealisticTagsMakeWrongCodesUnclickable)
{
    profile.SetBool("RealisticTags", true);
    scope->SetRadarMode(3);
    Feed("RT1", Report(0.0, 0.0, 5000, 250, 90.0, 2345));
    db().SetBeaconCode("RT1", "OTHER_CTR", 4321);
    Frame();
    MouseMessage symbol = ClickOn("RT1");
    tools.calls.clear();
    EXPECT_FALSE(Manager().OnLButtonDown(symbol));
    EXPECT_FALSE(Manager().OnRButtonDown(symbol));
    EXPECT_TRUE(host.menus.empty());
    EXPECT_TRUE(Manager().OnLButtonDown(OnTag("RT1")));
    EXPECT_TRUE(Manager().IsDraggingTag());
    EXPECT_TRUE(tools.calls.empty()) << "the flight is not shown";
    EXPECT_FALSE(Manager().OnRButtonDown(OnTag("RT1")));
    Manager().EndTagDrag();

    host.commandLine = ".contactme ";
    EXPECT_TRUE(Manager().OnLButtonDown(symbol));
    EXPECT_EQ(host.asel, "RT1");
    host.commandLine.clear();
    host.asel.clear();
    EXPECT_TRUE(Manager().OnLButtonDown(ClickOn("RT1", 0, 0, MouseFlags::Shift)));
    EXPECT_EQ(host.asel, "") << "Shift never selects";
    EXPECT_EQ(host.clicked.back(), "RT1");

    Feed("RT1", Report(0.0, 0.0, 5000, 250, 90.0, 4321));
    Frame();
    EXPECT_TRUE(Manager().OnLButtonDown(ClickOn("RT1")));
    EXPECT_EQ(host.asel, "RT1") << "the code matches now";
}

// A target the last frame did not draw takes no click: hidden by the altitude
// filter, below the radar floor, or gone.
TEST_F(TargetClicksTest, WhatWasNotDrawnTakesNoClick)
{
    scope->SetAirspaceFloor(5000);
    scope->SetShowTargetsBelowFloor(false);
    Feed("LOW1", Report(0.0, 0.0, 3000, 250, 90.0));
    Frame();
    EXPECT_FALSE(Manager().WasDrawn("LOW1"));
    EXPECT_FALSE(Manager().OnLButtonDown(ClickOn("LOW1")));
    EXPECT_FALSE(Manager().OnRButtonDown(ClickOn("LOW1")));
    EXPECT_TRUE(host.asel.empty());

    // Shown again: clickable after the next frame.
    scope->SetShowTargetsBelowFloor(true);
    EXPECT_FALSE(Manager().OnLButtonDown(ClickOn("LOW1"))) << "not before a frame drew it";
    Frame();
    EXPECT_TRUE(Manager().OnLButtonDown(ClickOn("LOW1")));

    // An aircraft that left keeps no clickable tag, not even for the middle button.
    Feed("GONE1", Report(3.0, 3.0, 8000, 250, 90.0));
    Frame();
    MouseMessage tag = OnTag("GONE1");
    db().RemoveAircraft("GONE1", false);
    EXPECT_FALSE(Manager().OnLButtonDown(tag));
    Frame();
    EXPECT_FALSE(Manager().OnMButtonDown(tag));
    EXPECT_FALSE(Manager().HasExtendedDataBlock("GONE1"));

    // A target new since the last frame is not on the screen yet.
    Feed("NEW1", Report(-3.0, -3.0, 8000, 250, 90.0));
    EXPECT_FALSE(Manager().OnLButtonDown(ClickOn("NEW1")));
}

}  // namespace
