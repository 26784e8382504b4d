// The flight strip bay without its window: adding, removing and clearing
// strips and separators, the slides and the queues that wait for them, pushes
// out and in, the separators a profile keeps, the mouse (hover, drag and drop,
// copy, clicks, wheel), the context menu's commands and the annotation editor.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <type_traits>

#include "tests/tools/StripBayTestSupport.h"

namespace {

using Lines = std::vector<std::string>;

// Deleting a derived strip through a base pointer without a virtual destructor is undefined
// behaviour, so a lost `virtual` has to stop the build here.
static_assert(std::has_virtual_destructor_v<PYMFlightStrip>, "strips are deleted through the base");

class StripBayTest : public testing::Test {
protected:
    // Rows are 64 high, so six rows (384) fit and a seventh is cut off. The wheel test needs its
    // ten rows (640) to be taller than this.
    static constexpr int kHeight = 400;

    // The view gets its bay only here, because the bay takes the view in its own constructor.
    // Until then a render lays nothing out. Without this link the hit tests would have no bounds
    // to work on.
    StripBayTest()
    {
        view.bay = &bay;
        bay.SetClientSize(kStripColumnWidth, kHeight);
    }

    // The callsigns (or labels) of a column from the foot up, as "text@index".
    Lines Column(int column) const
    {
        std::vector<const StripSlot*> slots;
        for (const auto& [id, slot] : bay.GetSlots()) {
            if (slot.column == column)
                slots.push_back(&slot);
        }
        // Slots with an equal index stay side by side in the text, so a numbering mistake shows up
        // as two entries with the same "@" number instead of being hidden.
        std::stable_sort(slots.begin(), slots.end(), [](auto* a, auto* b) { return a->index < b->index; });
        Lines texts;
        for (const StripSlot* slot : slots) {
            const std::string text = slot->isSeparator ? slot->strip->GetAnnotation(0) : slot->strip->GetCallsign();
            texts.push_back(text + "@" + std::to_string(slot->index));
        }
        return texts;
    }

    // Surface pixels (y down) of a bay point (y up).
    int Px(int x) const { return x; }
    // Row 0's middle, y 32, is pixel 368 while the offset is 0. Scrolled to -15, the same point
    // lies at 383, lower on the surface, because the view has moved up the stack.
    int Py(int y) const { return kHeight - bay.GetScrollOffset() - y; }
    // The body of the strip in a row (left of the annotation boxes).
    void MoveToRow(int row, int column = 0) { bay.OnMouseMove(Px(kStripColumnWidth * column + 200), Py(64 * row + 32)); }
    // The move comes first so that the row is hovered before the button goes down. Row 1 is
    // pressed at bay y 96, pixel 304.
    void PressRow(int row, StripMouseKeys keys = {})
    {
        MoveToRow(row);
        bay.OnLButtonDown(Px(200), Py(64 * row + 32), keys);
    }
    // Sends no move of its own. A test that wants the drag to reach another row calls MoveToRow
    // first, then releases at the same point.
    void ReleaseAtRow(int row, int column = 0)
    {
        bay.OnLButtonUp(Px(kStripColumnWidth * column + 200), Py(64 * row + 32));
    }
    // A slide over one row takes six ticks, so the limit of 100 is only there to keep a slide that
    // does not end from hanging the test. The returned count leaves out the extra tick below.
    int TicksUntilIdle()
    {
        int ticks = 0;
        while (bay.IsBusy() && ticks < 100) {
            bay.Tick();
            ++ticks;
        }
        bay.Tick();  // the queues run on the first tick without slides
        return ticks;
    }
    // Gives the first match, separators included. The reference points into the bay's slots, so it
    // must not be used after a call that can remove the strip. A missing callsign throws, which
    // fails the test with the name in the message.
    const StripSlot& SlotOf(const std::string& callsign) const
    {
        for (const auto& [id, slot] : bay.GetSlots()) {
            if (slot.strip->GetCallsign() == callsign)
                return slot;
        }
        throw std::runtime_error("no strip " + callsign);
    }

    // The order of these members matters: the bay is built from the host and the view, so both
    // must exist before it and outlive it. Members are destroyed in reverse order, so the bay goes
    // first.
    test::FakeStripHost host;
    test::FakeStripView view;
    StripBay bay{host, view};
};

TEST_F(StripBayTest, StripsStackOnColumnZeroAndAskForMissingPlans)
{
    // The fake host counts any entry in its map as a filed plan, even a placeholder, so DLH4 is
    // the one callsign here that needs no request. The second BAW1 asks again, since the first
    // request brought no plan.
    host.plans["DLH4"] = FlightPlan::Placeholder();
    bay.AddStrip("baw1");
    bay.AddStrip("DLH4");
    bay.AddStrip("BAW1");
    EXPECT_EQ(Column(0), (Lines{"BAW1@0", "DLH4@1", "BAW1@2"})) << "upper case, no check for the same aircraft";
    EXPECT_EQ(host.Take(), (Lines{"plan request|BAW1", "plan request|BAW1"})) << "only a callsign without a filed plan";
    EXPECT_TRUE(bay.HasStrip("DLH4"));
    EXPECT_FALSE(bay.HasStrip("dlh4")) << "callers pass upper case";
    EXPECT_GT(view.renders, 0);
}

TEST_F(StripBayTest, ReceivedPushKeepsAnnotationsOfItsType)
{
    // The expected list has nine entries in each row because a strip holds nine annotations
    // however many the push carried: shorter lists are filled with empty texts and longer ones
    // cut.
    struct Row {
        int type;
        std::vector<std::string> notes;
        Lines expected;  // the strip's nine annotations
        bool error;
        const char* note;
    };
    const std::vector<std::string> twelve = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"};
    const Row rows[] = {
        {0, {"FL350", "RW25"}, {"FL350", "RW25", "", "", "", "", "", "", ""}, false, "type 0 is the aircraft strip"},
        {1, twelve, {"1", "2", "3", "4", "5", "6", "7", "8", "9"}, false, "the first nine of twelve"},
        {2, {"FL350"}, {"", "", "", "", "", "", "", "", ""}, true, "an unknown type keeps no annotations"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        // Removes the strip of the row before, so the slot count of one below proves that this
        // push made a strip, even for the unknown type.
        bay.ClearAll(true);
        host.Take();
        bay.OnStripPushed({row.type, "BAW1", row.notes});
        ASSERT_EQ(bay.GetSlots().size(), 1u);
        EXPECT_EQ(bay.GetSlots().begin()->second.strip->GetAnnotations(), row.expected);
        Lines errors;
        // Picks out the error lines only, because adding a strip may also record other calls, such
        // as a plan request, that this test is not about.
        for (const std::string& call : host.Take()) {
            if (call.rfind("error|", 0) == 0)
                errors.push_back(call);
        }
        EXPECT_EQ(errors, row.error ? Lines{"error|Unknown flight strip type received in push. Annotations may have been lost."}
                                    : Lines{});
    }
}

TEST_F(StripBayTest, RemovalSlidesTheStripsAboveDownAndQueuesAddsUntilTheSlideEnds)
{
    for (const char* callsign : {"A1", "B2", "C3"})
        bay.AddStrip(callsign);
    ASSERT_TRUE(bay.RemoveSlot(SlotOf("A1").id));
    // The indexes change at once. Only the drawing lags behind, by slideOffset, which starts at
    // one row height (64) and shrinks to 0.
    EXPECT_EQ(Column(0), (Lines{"B2@0", "C3@1"}));
    EXPECT_TRUE(bay.IsBusy());
    // B2 must still be there after the refusal; the column check at the end of the test relies on
    // it.
    EXPECT_FALSE(bay.DeleteStrip("B2")) << "removals are refused while sliding";
    bay.AddStrip("D4");
    EXPECT_EQ(bay.PendingPushCount(), 1u);

    std::vector<int> offsets;
    // Each tick takes 12 off the offset: 64 becomes 52, 40, 28, 16 and 4. The sixth step would
    // pass zero, so it ends at 0 instead of -8.
    for (int tick = 0; tick < 6; ++tick) {
        bay.Tick();
        offsets.push_back(SlotOf("B2").slideOffset);
    }
    EXPECT_EQ(offsets, (std::vector<int>{52, 40, 28, 16, 4, 0}));
    EXPECT_EQ(SlotOf("C3").slideOffset, 0);
    EXPECT_FALSE(bay.HasStrip("D4")) << "the tick that ends the slide runs no queue";
    bay.Tick();
    EXPECT_EQ(Column(0), (Lines{"B2@0", "C3@1", "D4@2"}));
}

// The strips and the separator share one text on purpose: the search has to pass over the
// separator and take the lower of the two strips.
TEST_F(StripBayTest, DeleteStripUpperCasesAndTakesTheFirstStrip)
{
    bay.AddStrip("BAW1");
    bay.AddSeparator("BAW1", 0);
    bay.AddStrip("BAW1");
    EXPECT_TRUE(bay.DeleteStrip("baw1"));
    TicksUntilIdle();
    EXPECT_EQ(Column(0), (Lines{"BAW1@0", "BAW1@1"})) << "the separator labelled BAW1 stays";
    // Had the upper strip gone instead, the column would read just the same. The first slot left
    // tells the cases apart: the separator was added before the strip that must remain.
    EXPECT_TRUE(bay.GetSlots().begin()->second.isSeparator);
    EXPECT_FALSE(bay.DeleteStrip("DLH4"));
}

TEST_F(StripBayTest, SeparatorsSplitAtBarsAndAlwaysMarkTheProfile)
{
    struct Row {
        const char* text;
        int column;
        Lines column0;
        Lines column1;
        const char* note;
    };
    // Labels are placed one by one on top of the column, so the expected lists read from the foot
    // up. In the third row the empty piece between the two bars is dropped, while the blanks
    // beside them stay in the labels.
    const Row rows[] = {
        {"Arrivals|Departures", 0, {"Arrivals", "Departures"}, {}, "each label above the last"},
        {"|||", 0, {}, {}, "only bars: none, still modified"},
        {"North || South ", 1, {}, {"North ", " South "}, "blanks are kept, runs of bars give no empty label"},
        {"Extra", 7, {"Extra"}, {}, "a column other than 1 is column 0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        bay.ClearAll(true);
        // Reset for each row, since the flag would otherwise still be set by the row before and
        // the "|||" case would prove nothing.
        host.modified = false;
        bay.AddSeparator(row.text, row.column);
        EXPECT_TRUE(host.modified);
        EXPECT_EQ(bay.GetSeparatorTexts(0), row.column0);
        // Column 1 is checked in each row too, so that a label landing in both columns or in the
        // wrong one is noticed.
        EXPECT_EQ(bay.GetSeparatorTexts(1), row.column1);
    }
}

// Column 0 starts as A1, ARR, B2, DEP. Dragging ARR from row 1 to row 3 makes it A1, B2, DEP, ARR,
// and clearing the strips leaves DEP and ARR, renumbered 0 and 1. Column 1 is numbered on its own.
TEST_F(StripBayTest, ClearingKeepsSeparatorsRenumberedAndEndsADrag)
{
    bay.AddStrip("A1");
    bay.AddSeparator("ARR", 0);
    bay.AddStrip("B2");
    bay.AddSeparator("DEP", 0);
    bay.AddSeparator("LEFT", 1);
    PressRow(1);
    MoveToRow(3);
    ASSERT_NE(bay.GetDragId(), 0);
    bay.ClearAll(false);
    EXPECT_EQ(bay.GetDragId(), 0);
    EXPECT_FALSE(bay.IsBusy());
    EXPECT_EQ(Column(0), (Lines{"DEP@0", "ARR@1"})) << "the dragged separator stays in the row it last took";
    EXPECT_EQ(Column(1), (Lines{"LEFT@0"}));
    // The mouse button is still down for the user when the bay is cleared, so its release arrives
    // later and must find no drag to finish.
    ReleaseAtRow(3);
    EXPECT_EQ(Column(0), (Lines{"DEP@0", "ARR@1"})) << "the release after a cleared drag drops nothing";
    bay.ClearAll(true);
    EXPECT_TRUE(bay.GetSlots().empty());
}

TEST_F(StripBayTest, PushSendsTheGivenStripTheFirstOfTheCallsignOrAnEmptyOne)
{
    bay.OnStripPushed({1, "BAW1", {"FL350", "", "RW25"}});
    host.Take();
    // Both the callsign and the receiver are turned to upper case before they are sent. With no
    // strip given, the bay looks the callsign up.
    bay.PushStrip("baw1", "eddf_twr", nullptr);
    bay.PushStrip("DLH4", "eddf_twr", nullptr);
    // A strip handed over takes precedence: its own callsign EZY7 is sent, and the callsign
    // argument is not used. It need not be in the bay.
    const PYMFlightStripPYM given("EZY7");
    bay.PushStrip("ignored", "EDDF_TWR", &given);
    // Nine bars follow the type when a strip supplies its nine annotations, empty or not. DLH4 has
    // no strip, so its list is empty and the line ends after the type.
    EXPECT_EQ(host.Take(), (Lines{"push|BAW1|EDDF_TWR|1|FL350||RW25||||||", "push|DLH4|EDDF_TWR|1",
                                  "push|EZY7|EDDF_TWR|1|||||||||"}));
    EXPECT_TRUE(bay.HasStrip("BAW1")) << "the strip stays unless the caller removes it";
}

TEST_F(StripBayTest, PushesAndSeparatorsWaitInBoundedQueuesWhileADragRuns)
{
    bay.AddStrip("A1");
    PressRow(0);
    MoveToRow(0, 0);
    // A move of 10 pixels right and 8 up starts the drag while the strip stays over row 0, so the
    // order of the column is not disturbed.
    bay.OnMouseMove(Px(210), Py(40));
    ASSERT_NE(bay.GetDragId(), 0);
    host.Take();
    // The limit is 100, so P0 to P99 are kept and the fifty from P100 on are lost. The first loss
    // is reported and the rest are silent.
    for (int i = 0; i < 150; ++i)
        bay.OnStripPushed({1, "P" + std::to_string(i), {}});
    bay.AddSeparator("WAIT", 0);
    EXPECT_EQ(bay.PendingPushCount(), StripBay::kMaxPendingPushes);
    EXPECT_EQ(bay.PendingSeparatorCount(), 1u);
    // The error is the whole list, so a waiting push makes no plan request before it is replayed.
    EXPECT_EQ(host.Take(), (Lines{"error|Too many flight strips waiting; strips from P100 on were dropped."}))
        << "one line for the flood";
    bay.Tick();
    EXPECT_EQ(bay.GetSlots().size(), 1u) << "nothing replays during a drag";
    ReleaseAtRow(0);
    TicksUntilIdle();
    // A1, the separator and the hundred pushes that were kept.
    EXPECT_EQ(bay.GetSlots().size(), 1u + 1u + StripBay::kMaxPendingPushes);
    EXPECT_EQ(Column(0)[1], "WAIT@1") << "separators replay before pushes";
}

TEST_F(StripBayTest, HoverGivesThePartAndItsCursor)
{
    bay.AddStrip("BAW1");
    bay.AddSeparator("ARR", 0);
    struct Row {
        int x;
        int y;
        int part;
        StripCursor cursor;
        const char* note;
    };
    // The strip fills y 0 to 63 and the separator 64 to 127. Box 4 spans x 485 to 516 and y 23 to
    // 41. The label "ARR" is 54 wide in the fake measure and spans x 248 to 302, so x 200 is left
    // of it.
    const Row rows[] = {
        {200, 32, 1, StripCursor::PointingHand, "strip body"},
        {500, 30, 2, StripCursor::IBeam, "annotation box 4"},
        {452, 62, 2, StripCursor::IBeam, "corner of box 0, edges included"},
        {200, 100, 1, StripCursor::PointingHand, "separator body"},
        {275, 90, 2, StripCursor::IBeam, "separator label"},
        {200, 300, 0, StripCursor::Arrow, "above the stack"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        // The hit test works on the bounds of the latest layout, which the fake view makes on each
        // render, so the strips added above can already be hit.
        bay.OnMouseMove(Px(row.x), Py(row.y));
        EXPECT_EQ(bay.GetHoverPart(), row.part);
        EXPECT_EQ(view.cursor, row.cursor);
        // An id of 0 stands for no strip, and the hovered id and part have to agree: both are set
        // or both are 0.
        EXPECT_EQ(bay.GetHoverId() != 0, row.part != 0);
    }
}

// Lifting A1 lets B2 and C3 take rows 0 and 1 at once, and A1 itself follows the mouse to row 2.
// D4 arrives during the drag, waits, and lands on top once the slides are over.
TEST_F(StripBayTest, DragMovesAStripAndTheStripsAboveItsOldRowSlideDown)
{
    for (const char* callsign : {"A1", "B2", "C3"})
        bay.AddStrip(callsign);
    PressRow(0);
    EXPECT_TRUE(bay.IsPressed());
    MoveToRow(2);
    EXPECT_EQ(bay.GetDragId(), SlotOf("A1").id);
    EXPECT_EQ(view.cursor, StripCursor::GrabbingHand);
    EXPECT_EQ(SlotOf("B2").index, 0);
    EXPECT_EQ(SlotOf("B2").slideOffset, 64) << "lifted: the gap closes during the drag";
    EXPECT_EQ(SlotOf("A1").index, 2);
    bay.AddStrip("D4");
    EXPECT_EQ(bay.PendingPushCount(), 1u);
    // The drop marker under the row the strip would take.
    bool marker = false;
    // Reads the layout of the latest render, which is what the view would paint. The marker's y of
    // 128 is two rows of 64, the lower edge of row 2.
    for (const StripDrawItem& item : view.lastLayout)
        marker = marker || (item.kind == StripDrawItem::Kind::Lines && item.color == StripColor{0, 0, 255} &&
                            item.points.front() == StripPoint{1, 128});
    EXPECT_TRUE(marker);
    ReleaseAtRow(2);
    EXPECT_EQ(bay.GetDragId(), 0);
    EXPECT_EQ(bay.GetDroppedId(), SlotOf("A1").id) << "shown where it was let go until the slides end";
    TicksUntilIdle();
    EXPECT_EQ(bay.GetDroppedId(), 0);
    EXPECT_EQ(Column(0), (Lines{"B2@0", "C3@1", "A1@2", "D4@3"}));
}

// D4 comes from the top row, so lifting it leaves no gap. On release it takes row 1, and B2 and C3
// get indexes 2 and 3.
TEST_F(StripBayTest, DropInTheMiddleOpensAGap)
{
    for (const char* callsign : {"A1", "B2", "C3", "D4"})
        bay.AddStrip(callsign);
    PressRow(3);
    MoveToRow(1);
    ReleaseAtRow(1);
    // A negative offset draws a strip below its new row: B2 has index 2 but starts at row 1's
    // height and rises 64.
    EXPECT_EQ(SlotOf("B2").slideOffset, -64) << "the strips from the drop row up move up";
    TicksUntilIdle();
    EXPECT_EQ(Column(0), (Lines{"A1@0", "D4@1", "B2@2", "C3@3"}));
}

// A press alone only marks the strip as pressed. It becomes a drag with a move, so this release
// has nothing to drop and must start no slide.
TEST_F(StripBayTest, ReleaseWithoutMovingLeavesTheStrip)
{
    bay.AddStrip("A1");
    bay.AddStrip("B2");
    PressRow(0);
    ReleaseAtRow(0);
    EXPECT_FALSE(bay.IsBusy());
    EXPECT_FALSE(bay.IsPressed());
    EXPECT_EQ(Column(0), (Lines{"A1@0", "B2@1"}));
}

TEST_F(StripBayTest, ShiftDragDropsACopyWithTheAnnotations)
{
    bay.OnStripPushed({1, "A1", {"FL350"}});
    bay.AddStrip("B2");
    // Shift is given with the press; the later move and release pass no keys, so what the drag
    // does is settled here.
    PressRow(0, {.shift = true});
    MoveToRow(2);
    ReleaseAtRow(2);
    TicksUntilIdle();
    // The original stays in row 0 while the copy takes row 2, so B2 keeps row 1.
    EXPECT_EQ(Column(0), (Lines{"A1@0", "B2@1", "A1@2"}));
    for (const auto& [id, slot] : bay.GetSlots())
        EXPECT_EQ(slot.strip->GetAnnotation(0), slot.strip->GetCallsign() == "A1" ? "FL350" : "");
}

TEST_F(StripBayTest, DragIntoAnEmptySecondColumnTakesRowZero)
{
    // The setting and the width go together: without the wider client area the second column would
    // lie outside the view.
    host.bools["StripBayTwoCols"] = true;
    bay.SetClientSize(2 * kStripColumnWidth, kHeight);
    bay.AddStrip("A1");
    bay.AddStrip("B2");
    PressRow(1);
    // Pixel 250 is bay y 150, which is the height of row 2. The column is empty, so the strip
    // still goes to row 0 and no rows are left open below it.
    bay.OnMouseMove(Px(kStripColumnWidth + 300), Py(250));
    bay.OnLButtonUp(Px(kStripColumnWidth + 300), Py(250));
    TicksUntilIdle();
    EXPECT_EQ(Column(0), (Lines{"A1@0"}));
    EXPECT_EQ(Column(1), (Lines{"B2@0"}));
}

TEST_F(StripBayTest, AltClickRemovesAndMarksOnlyForSeparatorsCtrlClickShowsThePlan)
{
    bay.AddStrip("BAW1");
    bay.AddSeparator("ARR", 0);
    // Adding the separator has already set the flag, so it is cleared to show that removing a
    // strip leaves it alone.
    host.modified = false;
    host.Take();
    MoveToRow(0);
    bay.OnLButtonDown(Px(200), Py(32), {.ctrl = true});
    EXPECT_EQ(host.Take(), (Lines{"show plan|BAW1"}));
    bay.OnLButtonDown(Px(200), Py(32), {.alt = true});
    EXPECT_FALSE(host.modified);
    // ARR has to come down to row 0 before the next click, as removals are refused while it
    // slides.
    TicksUntilIdle();
    MoveToRow(0);
    bay.OnLButtonDown(Px(200), Py(32), {.alt = true});
    EXPECT_TRUE(host.modified);
    EXPECT_TRUE(bay.GetSlots().empty());
}

TEST_F(StripBayTest, DoubleClickSelectsTheAircraftOfAStripOnly)
{
    bay.AddStrip("BAW1");
    bay.AddSeparator("ARR", 0);
    host.Take();
    // A double click carries no position. It acts on the strip under the last mouse move, so the
    // hover has to be set first.
    MoveToRow(0);
    bay.OnLButtonDblClk({});
    // Alt makes the double click do nothing, and so does the separator below; the single select
    // line covers all three clicks.
    bay.OnLButtonDblClk({.alt = true});
    MoveToRow(1);
    bay.OnLButtonDblClk({});
    EXPECT_EQ(host.Take(), (Lines{"select|BAW1"}));
}

TEST_F(StripBayTest, WheelStaysWithinTheStackAndArrowsShowHiddenRows)
{
    for (int i = 0; i < 10; ++i)
        bay.AddStrip("S" + std::to_string(i));
    // Collects the arrows in drawing order, the lower one first. A tip lies one above the view's
    // edge in bay coordinates: at offset -15 the view spans 15 to 415, which gives 16 and 416.
    auto arrows = [&] {
        std::vector<int> tips;  // y of each arrow's point
        for (const StripDrawItem& item : view.lastLayout) {
            if (item.kind == StripDrawItem::Kind::Triangle)
                tips.push_back(item.points[0].y);
        }
        return tips;
    };
    bay.Scroll(/*towardsUser=*/true);
    EXPECT_EQ(bay.GetScrollOffset(), 0) << "never below the foot of the stack";
    EXPECT_EQ(arrows(), (std::vector<int>{kHeight + 1})) << "rows hidden above only";
    bay.Scroll(false);
    EXPECT_EQ(bay.GetScrollOffset(), -15);
    EXPECT_EQ(arrows(), (std::vector<int>{16, kHeight + 16}));
    // The stack is 240 higher than the view and a step is 15, so sixteen steps reach the end. The
    // surplus ones must change nothing.
    for (int i = 0; i < 50; ++i)
        bay.Scroll(false);
    EXPECT_EQ(bay.GetScrollOffset(), kHeight - 640) << "the view's top stops at the stack's top";
    EXPECT_EQ(arrows(), (std::vector<int>{1 + 640 - kHeight}));
    EXPECT_GT(view.resizedRenders, 0);
}

TEST_F(StripBayTest, ContextMenuCommands)
{
    // Pushes are numbered from 801 in list order, so 802 is EDDF_TWR. EDDF_APP is listed but not
    // known to the host, which plays the controller who has left. 751 deletes and 752 edits the
    // plan.
    host.controllerList = {"EDDF_APP", "EDDF_TWR"};
    host.knownControllers = {"EDDF_TWR"};
    struct Row {
        bool validAtc;
        bool deletePushed;
        int command;
        Lines calls;
        bool stripStays;
        const char* note;
    };
    const Row rows[] = {
        {true, false, 802, {"push|BAW1|EDDF_TWR|1|FL350||||||||", "info|Flight strip for BAW1 pushed to EDDF_TWR."}, true,
         "push to the second controller"},
        {true, true, 802, {"push|BAW1|EDDF_TWR|1|FL350||||||||", "info|Flight strip for BAW1 pushed to EDDF_TWR."},
         false, "push removes the strip with DelPushedStrips"},
        {true, false, 801, {}, true, "a controller who logged off since the menu was built"},
        {false, false, 802, {"error|Observers cannot push flight strips."}, true, "an observer"},
        {true, false, 752, {"edit plan|BAW1"}, true, "edit flight plan"},
        {true, false, 751, {}, false, "delete strip"},
        {true, false, 0, {}, true, "nothing chosen"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        bay.ClearAll(true);
        bay.OnStripPushed({1, "BAW1", {"FL350"}});
        host.plans["BAW1"] = FlightPlan::Placeholder();
        host.validAtc = row.validAtc;
        // Set for each row, because the host's map keeps the value of the row before.
        host.bools["DelPushedStrips"] = row.deletePushed;
        host.Take();
        view.chooser = [&](const StripContextMenu&) { return row.command; };
        MoveToRow(0);
        // The fake menu answers inside this call, so the command has already run when it returns
        // and its calls can be compared at once.
        bay.OnRButtonDown(Px(200), Py(32));
        ASSERT_FALSE(view.menus.empty());
        EXPECT_EQ(view.menus.back().title, "BAW1");
        EXPECT_EQ(view.menus.back().pushTargets, host.controllerList);
        EXPECT_EQ(host.Take(), row.calls);
        EXPECT_EQ(bay.HasStrip("BAW1"), row.stripStays);
        TicksUntilIdle();
    }
}

// DLH4 takes the same row that BAW1 had, so a bay that found its strip again by row or position
// would act on DLH4. Looking it up by id finds nothing, and the command ends there.
TEST_F(StripBayTest, MenuCommandForAStripThatWentWhileTheMenuWasOpenDoesNothing)
{
    host.controllerList = {"EDDF_TWR"};
    host.knownControllers = {"EDDF_TWR"};
    bay.AddSeparator("ARR", 0);
    host.modified = false;
    for (int command : {751, 752, 801}) {
        SCOPED_TRACE(command);
        bay.AddStrip("BAW1");
        TicksUntilIdle();
        host.Take();
        view.chooser = [&](const StripContextMenu&) {
            // A packet handled during the menu's loop removes the strip and adds another.
            EXPECT_TRUE(bay.DeleteStrip("BAW1"));
            TicksUntilIdle();
            bay.AddStrip("DLH4");
            return command;
        };
        MoveToRow(1);
        bay.OnRButtonDown(Px(200), Py(96));
        // The request comes from adding DLH4 inside the menu. A push, an error or an edited plan
        // would show up as a second line.
        EXPECT_EQ(host.Take(), (Lines{"plan request|DLH4"}));
        EXPECT_TRUE(bay.HasStrip("DLH4"));
        // Frees row 1, so that BAW1 lands there again for the next command.
        bay.DeleteStrip("DLH4");
        TicksUntilIdle();
    }
    // The separator's menu deletes without marking the profile.
    view.chooser = [](const StripContextMenu& menu) {
        EXPECT_TRUE(menu.isSeparator);
        // EDDF_TWR is still in the host's list, yet a separator's menu offers nobody to push to.
        EXPECT_TRUE(menu.pushTargets.empty());
        return 751;
    };
    MoveToRow(0);
    bay.OnRButtonDown(Px(200), Py(32));
    EXPECT_TRUE(bay.GetSeparatorTexts(0).empty());
    // An alt-click on a separator does set this flag, so the two ways of deleting differ here.
    EXPECT_FALSE(host.modified);
}

TEST_F(StripBayTest, AnnotationIsWrittenOnlyToAStripStillInTheBay)
{
    bay.AddStrip("BAW1");
    view.editor = [](const std::string&) { return std::string("FL350"); };
    bay.OnMouseMove(Px(500), Py(30));
    // The press opens the editor and returns after it has answered, so the text can be checked
    // straight away.
    bay.OnLButtonDown(Px(500), Py(30), {});
    EXPECT_EQ(SlotOf("BAW1").strip->GetAnnotation(4), "FL350");

    // The second round starts with the text of the first, which shows that the editor is handed
    // the current annotation.
    view.editor = [&](const std::string& text) {
        EXPECT_EQ(text, "FL350");
        // The strip goes while the editor runs; another takes its place.
        EXPECT_TRUE(bay.DeleteStrip("BAW1"));
        TicksUntilIdle();
        bay.AddStrip("DLH4");
        return std::string("RW25");
    };
    bay.OnMouseMove(Px(500), Py(30));
    bay.OnLButtonDown(Px(500), Py(30), {});
    // DLH4 lies under the same point as the strip that was edited. All nine of its annotations
    // must be empty, so "RW25" went nowhere.
    EXPECT_EQ(SlotOf("DLH4").strip->GetAnnotations(), Lines(9, ""));
}

// Adding separators splits a text at bars and drops empty pieces, so a label like "A|B" or ""
// would not come back as one label from a joined list.
TEST_F(StripBayTest, SeparatorLabelsThatASavedProfileCouldNotHoldAreRefused)
{
    bay.AddSeparator("ARR", 0);
    struct Row {
        const char* typed;
        const char* label;
        bool refused;
    };
    // The order counts: the refused rows expect the label ARR from the setup, and only the last
    // row replaces it.
    const Row rows[] = {
        {"A|B", "ARR", true},
        {"", "ARR", true},
        {"Arrivals north", "Arrivals north", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        host.modified = false;
        host.Take();
        view.editor = [&](const std::string&) { return std::string(row.typed); };
        // x 275 is the middle of the strip. The label is centred, so this point hits it whatever
        // its width.
        bay.OnMouseMove(Px(275), Py(40));
        ASSERT_EQ(bay.GetHoverPart(), 2) << "the label is annotation 0";
        bay.OnLButtonDown(Px(275), Py(40), {});
        EXPECT_EQ(bay.GetSeparatorTexts(0), Lines{row.label});
        EXPECT_EQ(host.Take(), row.refused ? Lines{"error|A separator label cannot be empty or contain \"|\"."} : Lines{});
        EXPECT_EQ(host.modified, !row.refused);
    }
}

TEST_F(StripBayTest, ResetStateRestartsIdsWithoutReusingOnesInUse)
{
    bay.AddSeparator("ARR|DEP", 0);
    // ARR and DEP hold ids 1 and 2. Counting again from 1 without looking would give BAW1 an id
    // that is taken, so it gets 3, and the size of three shows that no slot was overwritten.
    bay.ResetState();
    bay.AddStrip("BAW1");
    EXPECT_EQ(bay.GetSlots().size(), 3u);
    EXPECT_EQ(SlotOf("BAW1").id, 3);
}

}  // namespace
