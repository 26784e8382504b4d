// The recall buffer: Up and Down through the earlier lines, wrapping round
// through the line being edited, which is kept on the way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/CommandHistory.h"

namespace {

using Lines = std::vector<std::string>;

// Each step is 'U' (Up, Older) or 'D' (Down, Newer) from the line "typed".
Lines Walk(PYMCommandHistory& history, const std::string& steps, std::string current = "typed")
{
    Lines shown;
    for (char step : steps) {
        current = step == 'U' ? history.Older(current) : history.Newer(current);
        shown.push_back(current);
    }
    return shown;
}

TEST(CommandHistoryTest, UpAndDownWalkTheLinesAndWrapThroughTheEditedLine)
{
    struct Row {
        Lines added;  // oldest first
        std::string steps;
        Lines shown;
        const char* note;
    } rows[] = {
        {{}, "UUD", {"typed", "typed", "typed"}, "an empty history leaves the line as it was"},
        {{"one", "two", "three"}, "UUUUU", {"three", "two", "one", "typed", "three"}, "Up: newest first, then round"},
        {{"one", "two", "three"}, "D", {"one"}, "Down from the edited line starts at the oldest"},
        {{"one", "two", "three"}, "UUDD", {"three", "two", "three", "typed"}, "back down to the edited text"},
        {{"same", "same", ""}, "UUU", {"", "same", "same"}, "empty lines and repeats are kept"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        PYMCommandHistory history;
        for (const std::string& line : row.added)
            history.Add(line);
        EXPECT_EQ(Walk(history, row.steps), row.shown);
    }
}

TEST(CommandHistoryTest, AddingRewindsAndResetForgets)
{
    PYMCommandHistory history;
    history.Add(".qd 45");
    history.Add(".qx 12");
    EXPECT_EQ(Walk(history, "UU"), (Lines{".qx 12", ".qd 45"}));
    EXPECT_EQ(history.Position(), 2);
    // A new line: the first Up after it shows it.
    history.Add(".an");
    EXPECT_EQ(history.Position(), 0);
    EXPECT_EQ(history.Entries().size(), 4u);
    EXPECT_EQ(Walk(history, "U"), Lines{".an"});
    history.Rewind();
    EXPECT_EQ(history.Position(), 0);
    history.Reset();
    EXPECT_EQ(history.Entries().size(), 1u);
    EXPECT_EQ(Walk(history, "U", "left"), Lines{"left"});
}

}  // namespace
