// Sticky notes without a scope: ids, clicks and placing, dragging within a
// scope and from one scope to another, alias expansion and the layout of
// frames, lines and click rectangles.
#include <gtest/gtest.h>

#include "scope/StickyNotes.h"
#include "tests/support/TestSupport.h"
#include "util/DisplayServices.h"
#include "util/Text.h"
#include "util/ToolServices.h"

namespace {

// Expands "$asel" to the current aircraft; a text holding "LOOP" fails and
// leaves "half" behind.
class FakeAliases : public ToolServices {
public:
    bool ExpandAliases(const std::string& line, std::string& output) override
    {
        subjectsSeen.push_back(subject);
        if (line.find("LOOP") != std::string::npos) {
            // The output is filled before the failure is reported, so a test can tell whether the
            // caller keeps the partial text or drops it.
            output = "half";
            return false;
        }
        // The result depends on the subject at the time of the call, so the caller has to set the
        // wanted callsign first.
        output = ReplaceAll(line, "$asel", subject);
        return true;
    }
    std::string AliasSubjectCallsign() override { return subject; }
    void SetAliasSubjectCallsign(const std::string& callsign) override { subject = callsign; }

    // A value that no test passes as a callsign: finding it again after an expansion proves a
    // restore, not a leftover or a cleared subject.
    std::string subject = "SAVED";
    std::vector<std::string> subjectsSeen;
};

class StickyNotesTest : public ::testing::Test {
protected:
    StickyNotesTest()
    {
        // The services are registered by address and point at members of this fixture. The
        // destructor body unregisters them before those members are destroyed.
        SetToolServices(&aliases);
        SetDisplayServices(&display);
    }
    ~StickyNotesTest() override
    {
        SetToolServices(nullptr);
        SetDisplayServices(nullptr);
    }

    // Scene (x, y) maps to pixel (100 x, 100 y); text is 6 pixels a character.
    std::vector<StickyNoteLayout> Layout(StickyNoteSet& set)
    {
        return set.Layout([](GeoPoint p) { return std::pair<int, int>{static_cast<int>(p.x * 100), static_cast<int>(p.y * 100)}; },
                          [](const std::string& text) { return static_cast<int>(text.size()) * 6; });
    }

    // Declared before the notes, so the manual clock is in place when the set is built and
    // outlives it.
    test::ScopedManualClock clock;
    FakeAliases aliases;
    RecordingDisplayServices display;
    StickyNoteSet notes;
};

// Window height in pixels. Mouse y counts from the top and note rectangles count from the bottom,
// so the tests convert with kHeight - y.
constexpr int kHeight = 600;

TEST_F(StickyNotesTest, TwoNotesInOneSecondBothStay)
{
    // The clock is not advanced between the two calls. Ids taken from the time alone would be
    // equal, and the second note would replace the first in the map.
    const int64_t first = notes.AddNote({1, 1}, "A", "");
    const int64_t second = notes.AddNote({2, 2}, "B", "");
    EXPECT_NE(first, second);
    ASSERT_EQ(notes.Notes().size(), 2u);
    EXPECT_EQ(notes.Notes().begin()->second.text, "A") << "id order is the order of creation";
    EXPECT_EQ(notes.GetNoteText(second), "B");
    // An unknown id gives an empty text, not an error.
    EXPECT_EQ(notes.GetNoteText(second + 1000), "");
}

TEST_F(StickyNotesTest, LayoutOfFrameLinesAndRectangle)
{
    const int64_t id = notes.AddNote({2.04, 3.04}, "FIRST|SECOND LINE", "");
    const std::vector<StickyNoteLayout> layouts = Layout(notes);
    ASSERT_EQ(layouts.size(), 1u);
    // (px, py) = (204 - 4, 304 - 4); widest line 11 characters: 66 + 6.
    const int px = 200, py = 300, w = 72;
    EXPECT_EQ(layouts[0].id, id);
    // The frame is an open run of four points: along the bottom from right to left, up the left
    // side, then along the top. Its first point lies one pixel further right than its last.
    EXPECT_EQ(layouts[0].frame, (std::vector<std::pair<int, int>>{
                                    {px + w + 1, py + 12}, {px, py + 12}, {px, py - 12}, {px + w, py - 12}}))
        << "two lines: a frame 24 pixels tall";
    ASSERT_EQ(layouts[0].lines.size(), 2u);
    // Lines are 12 pixels apart and go down from the top: the first baseline is at py + 3, the
    // second at py + 3 - 12 = py - 9.
    EXPECT_EQ(layouts[0].lines[0].first, (std::pair<int, int>{px + 4, py + 3}));
    EXPECT_EQ(layouts[0].lines[0].second, "FIRST");
    EXPECT_EQ(layouts[0].lines[1].first, (std::pair<int, int>{px + 4, py - 9}));
    EXPECT_EQ(layouts[0].lines[1].second, "SECOND LINE");
    // Layout leaves the click rectangle in the note itself. It has the frame's size, 72 by 24, but
    // sits 3 pixels to the right and 2 lower. With y counted upwards, top is the larger number.
    const NoteRect rect = notes.Notes().at(id).rect;
    EXPECT_EQ(rect.left, px + 3);
    EXPECT_EQ(rect.right, px + w + 3);
    EXPECT_EQ(rect.top, py + 10);
    EXPECT_EQ(rect.bottom, py - 14);

    // Hit test with y from the top: the rectangle's edges belong to it.
    EXPECT_EQ(notes.FindNoteAt(px + 3, kHeight - (py + 10), kHeight), id);
    // The lower right corner: x is 200 + 72 + 3 = 275 and y from the top is 600 - 286 = 314.
    EXPECT_EQ(notes.FindNoteAt(px + w + 3, kHeight - (py - 14), kHeight), id);
    // One pixel left of the rectangle; the next check is one pixel above it.
    EXPECT_FALSE(notes.FindNoteAt(px + 2, kHeight - py, kHeight));
    EXPECT_FALSE(notes.FindNoteAt(px + 10, kHeight - (py + 11), kHeight));
}

TEST_F(StickyNotesTest, ClicksOnNotesAndPlacingATypedNote)
{
    const int64_t id = notes.AddNote({2.04, 3.04}, "NOTE", "");
    Layout(notes);
    const int onX = 210, onY = kHeight - 305;  // inside the note
    // The rows run in order on one set, and notesAfter is the running count. The row that places a
    // note must come before the two that click on the old one, as they expect two notes at first.
    struct Row {
        int x, y;
        bool threeD, alt;
        const char* commandLine;
        StickyClick result;
        size_t notesAfter;
        const char* note;
    } rows[] = {
        {onX, onY, true, false, "", StickyClick::NotHandled, 1, "3D: no note reacts"},
        {50, 50, false, false, "", StickyClick::NotHandled, 1, "beside the notes"},
        {50, 50, false, false, ".sticky", StickyClick::NotHandled, 1, "no blank after the word"},
        {50, 50, false, false, ".sticky ", StickyClick::NoText, 1, "nothing typed after it"},
        {50, 50, false, false, ".STICKY hi", StickyClick::NotHandled, 1, "the word as typed, lower case only"},
        {50, 50, true, false, ".sticky hi", StickyClick::NotHandled, 1, "3D: no note placed"},
        {50, 50, false, false, ".sticky RWY 25|CLOSED", StickyClick::Placed, 2, "placed at the mouse"},
        {onX, onY, false, false, ".sticky again", StickyClick::DragStarted, 2, "a note takes the click first"},
        {onX, onY, false, true, "", StickyClick::Deleted, 1, "Alt-click deletes"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        // The DragStarted row leaves a drag open, so it is ended before the next click. In the
        // rows before it this also shows that ending no drag does no harm.
        notes.EndDrag();
        EXPECT_EQ(notes.OnLeftClick(row.x, row.y, kHeight, row.threeD, row.alt, {7.5, 8.5}, row.commandLine, ""),
                  row.result);
        EXPECT_EQ(notes.Notes().size(), row.notesAfter);
    }
    EXPECT_EQ(notes.GetNoteText(id), "") << "the clicked note was the one deleted";
    ASSERT_EQ(notes.Notes().size(), 1u);
    EXPECT_EQ(notes.Notes().begin()->second.text, "RWY 25|CLOSED");
    EXPECT_EQ(notes.Notes().begin()->second.position, (GeoPoint{7.5, 8.5}));
}

TEST_F(StickyNotesTest, ADraggedNoteKeepsItsOffsetFromTheMouse)
{
    const int64_t id = notes.AddNote({2.0, 3.0}, "NOTE", "");
    Layout(notes);
    // The mouse is at (1.9, 2.95) and the note at (2.0, 3.0), so the drag holds the offset (0.1,
    // 0.05). With the mouse at (5, 5) the note lands at (5.1, 5.05) instead of jumping to the
    // pointer.
    ASSERT_EQ(notes.OnLeftClick(200, kHeight - 300, kHeight, false, false, {1.9, 2.95}, "", ""),
              StickyClick::DragStarted);
    EXPECT_TRUE(notes.IsDragging());
    notes.FollowMouse({5.0, 5.0});
    EXPECT_NEAR(notes.Notes().at(id).position.x, 5.1, 1e-9);
    EXPECT_NEAR(notes.Notes().at(id).position.y, 5.05, 1e-9);
    notes.EndDrag();
    notes.FollowMouse({9.0, 9.0});
    EXPECT_NEAR(notes.Notes().at(id).position.x, 5.1, 1e-9) << "no drag, no move";
}

TEST_F(StickyNotesTest, NoteDraggedToAnotherScopeMovesThereWithANewId)
{
    StickyNoteSet other;
    const int64_t kept = other.AddNote({0, 0}, "KEPT", "");
    const int64_t moving = notes.AddNote({2.0, 3.0}, "MOVING", "");
    // A click finds a note by the rectangle from the latest layout, so this has to come before the
    // click. The note's left pixel is 200 - 4 = 196 and its rectangle starts at 199, which lets a
    // click at 200 hit.
    Layout(notes);
    ASSERT_EQ(notes.OnLeftClick(200, kHeight - 300, kHeight, false, false, {2.0, 3.0}, "", ""),
              StickyClick::DragStarted);

    StickyNote note;
    GeoPoint offset;
    EXPECT_FALSE(other.TakeDraggedNote(note, offset)) << "nothing dragged there";
    // Taking the note hands it out with its offset, removes it from this set and ends the drag
    // here, so the note is never in both sets.
    ASSERT_TRUE(notes.TakeDraggedNote(note, offset));
    EXPECT_TRUE(notes.Empty());
    EXPECT_FALSE(notes.IsDragging());
    // The drag goes on in the receiving set. The note needs a fresh id there, since its old one
    // could match a note already present and overwrite it in the map.
    const int64_t arrived = other.AcceptDraggedNote(note, offset);
    EXPECT_NE(arrived, moving);
    EXPECT_NE(arrived, kept);
    EXPECT_TRUE(other.IsDragging());
    ASSERT_EQ(other.Notes().size(), 2u) << "the arriving note replaces none";
    EXPECT_EQ(other.GetNoteText(arrived), "MOVING");
    EXPECT_EQ(other.GetNoteText(kept), "KEPT");

    // Removing the notes must also end the drag, or the set would go on dragging a note that is
    // gone.
    other.RemoveAll();
    EXPECT_FALSE(other.IsDragging());
    EXPECT_TRUE(other.Empty());
}

TEST_F(StickyNotesTest, ExpansionWithTheSelectedAircraftAndItsErrors)
{
    // The third argument stands in for the current aircraft during the expansion: the subject
    // becomes DLH1, the text is expanded, and SAVED is put back.
    const int64_t id = notes.AddNote({0, 0}, "FOLLOW $asel", "DLH1");
    EXPECT_EQ(notes.Notes().at(id).expandedText, "FOLLOW DLH1");
    EXPECT_EQ(aliases.subject, "SAVED") << "the current aircraft is restored";

    const int64_t loop = notes.AddNote({0, 0}, "LOOP", "");
    // A failed expansion still shows what was produced so far, and an error line goes to the
    // display.
    EXPECT_EQ(notes.Notes().at(loop).expandedText, "half");
    ASSERT_FALSE(display.Lines().empty());
    EXPECT_EQ(display.Lines().back().text, "Error parsing alias within sticky note. It may contain an alias loop.");
    EXPECT_EQ(display.Lines().back().kind, MessageKind::Error);

    // A line break typed as CR LF is stored as one "|". The stored text keeps $asel, so it can be
    // expanded again later for another aircraft.
    EXPECT_TRUE(notes.SetNoteText(id, "ONE\r\nTWO $asel", "BAW2"));
    EXPECT_EQ(notes.GetNoteText(id), "ONE|TWO $asel");
    EXPECT_EQ(notes.Notes().at(id).expandedText, "ONE|TWO BAW2");
    EXPECT_FALSE(notes.SetNoteText(id + 1000, "X", ""));

    // Expansion falls due after more than 5 seconds: not at 5, but at 6. Asking does not restart
    // the wait, or the last check would see just 1 second.
    EXPECT_FALSE(notes.IsExpansionDue());
    clock.clock().AdvanceSeconds(5);
    EXPECT_FALSE(notes.IsExpansionDue());
    clock.clock().AdvanceSeconds(1);
    EXPECT_TRUE(notes.IsExpansionDue());
}

}  // namespace
