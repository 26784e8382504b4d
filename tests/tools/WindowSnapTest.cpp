// The arithmetic of window snapping: which edge snaps at 15 pixels and which
// does not at 16, moves that keep the size, resizes that move one edge, the
// aligned edges of stacked windows and the order in which later windows win.
#include <gtest/gtest.h>

#include "tests/tools/SnapRectText.h"
#include "tools/WindowSnap.h"

namespace {

// The other window of every row: 100..300 across, 100..400 down.
const SnapRect kOther = Rect(100, 100, 300, 400);

struct SnapRow {
    SnapRect current;
    SnapRect proposed;
    SnapRect expected;
    const char* note;
};

TEST(WindowSnapTest, MovesAndResizesAgainstOneWindow)
{
    const SnapRow rows[] = {
        // A window 100 wide moved so its left edge lies right of the other's right edge.
        {Rect(500, 150, 600, 250), Rect(310, 150, 410, 250), Rect(300, 150, 400, 250),
         "left edge 10 px right of the other's right edge: placed against it, size kept"},
        {Rect(500, 150, 600, 250), Rect(315, 150, 415, 250), Rect(300, 150, 400, 250), "15 px away snaps"},
        {Rect(500, 150, 600, 250), Rect(316, 150, 416, 250), Rect(316, 150, 416, 250), "16 px away does not"},
        {Rect(500, 150, 600, 250), Rect(285, 150, 385, 250), Rect(300, 150, 400, 250),
         "15 px overlapping snaps back onto the edge"},
        {Rect(500, 150, 600, 250), Rect(284, 150, 384, 250), Rect(284, 150, 384, 250), "16 px overlapping does not"},
        // From the left: the right edge meets the other's left edge.
        {Rect(-200, 150, -100, 250), Rect(-15, 150, 85, 250), Rect(0, 150, 100, 250), "right edge 15 px short snaps"},
        {Rect(-200, 150, -100, 250), Rect(-16, 150, 84, 250), Rect(-16, 150, 84, 250), "right edge 16 px short does not"},
        // Vertical spans that do not meet: no touching snap.
        {Rect(500, 500, 600, 600), Rect(310, 500, 410, 600), Rect(310, 500, 410, 600),
         "beside the other but wholly below it: nothing"},
        {Rect(500, 380, 600, 480), Rect(310, 380, 410, 480), Rect(300, 380, 400, 480),
         "only the top end within the other's span: snaps"},
        {Rect(500, 400, 600, 500), Rect(310, 400, 410, 500), Rect(300, 400, 400, 500),
         "the top end on the other's bottom edge (ends included): snaps"},
        // Resizing moves one edge only.
        {Rect(0, 150, 80, 250), Rect(0, 150, 88, 250), Rect(0, 150, 100, 250),
         "resizing by the right edge near the other's left edge: only the right edge moves"},
        {Rect(0, 150, 80, 250), Rect(0, 150, 84, 250), Rect(0, 150, 84, 250), "resized 16 px short: nothing"},
        // Nothing moves: nothing snaps, however near.
        {Rect(305, 150, 405, 250), Rect(305, 150, 405, 250), Rect(305, 150, 405, 250), "an edge that does not move"},
    };
    for (const SnapRow& row : rows) {
        SCOPED_TRACE(row.note);
        EXPECT_EQ(Text(SnapRectangle(row.current, row.proposed, {kOther})), Text(row.expected));
    }
}

TEST(WindowSnapTest, StackedWindowsLineUpTheirSides)
{
    // The upper window: 100..300 across, 100..400 down. The lower one is
    // dragged in from the side until its top meets the upper one's bottom
    // with its left edge 12 px further right: the left edges line up too.
    const SnapRect current = Rect(500, 600, 700, 700);
    const SnapRect proposed = Rect(112, 408, 312, 508);
    EXPECT_EQ(Text(SnapRectangle(current, proposed, {kOther})), Text(Rect(100, 400, 300, 500)));

    // 16 px apart they stay apart on that side, while the top still snaps.
    const SnapRect apart = Rect(116, 408, 316, 508);
    EXPECT_EQ(Text(SnapRectangle(current, apart, {kOther})), Text(Rect(116, 400, 316, 500)));
}

TEST(WindowSnapTest, EdgeTestByItself)
{
    struct Row {
        SnapRect proposed;
        int edge;
        std::optional<int> expected;
        const char* note;
    };
    const Row rows[] = {
        {Rect(315, 150, 415, 250), 0, 300, "left onto the facing right edge"},
        {Rect(316, 150, 416, 250), 0, std::nullopt, "left 16 px away"},
        {Rect(150, 415, 250, 515), 1, 400, "top onto the facing bottom edge"},
        {Rect(150, 416, 250, 516), 1, std::nullopt, "top 16 px below"},
        {Rect(115, 415, 215, 515), 0, 100, "left lines up with the left edge of the window above"},
        {Rect(116, 430, 216, 530), 0, std::nullopt, "left 16 px off the line"},
        {Rect(115, 416, 215, 516), 0, std::nullopt, "the windows 16 px apart end to end"},
        {Rect(150, 10, 250, 85), 3, 100, "bottom onto the facing top edge"},
        // Only an end of the span inside the other's counts, so a window
        // wider than the other on both sides never meets it.
        {Rect(50, 10, 350, 85), 3, std::nullopt, "bottom near the top edge, spanning it wider on both sides"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        EXPECT_EQ(SnapEdge(row.proposed, row.edge, kOther), row.expected);
    }
}

TEST(WindowSnapTest, ALaterWindowSnapsTheEdgeAgain)
{
    // Two windows with right edges at 300 and 308: the moving left edge
    // snaps onto the first, then onto the second, which comes later.
    const SnapRect nearer = Rect(100, 100, 308, 400);
    const SnapRect moved = SnapRectangle(Rect(600, 150, 700, 250), Rect(310, 150, 410, 250), {kOther, nearer});
    EXPECT_EQ(Text(moved), Text(Rect(308, 150, 408, 250)));
    const SnapRect reversed = SnapRectangle(Rect(600, 150, 700, 250), Rect(310, 150, 410, 250), {nearer, kOther});
    EXPECT_EQ(Text(reversed), Text(Rect(300, 150, 400, 250)));
}

}  // namespace
