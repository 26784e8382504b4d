// The controller list's chat marks: cleared one by one or all at once, and
// bounded, the oldest going first.
#include <gtest/gtest.h>

#include "tools/UnreadMarks.h"

TEST(UnreadMarksTest, MarksAreClearedAndBounded)
{
    UnreadMarks marks;
    marks.Mark("EDDF_TWR");
    marks.Mark("EDDF_TWR");
    marks.Mark(":NORTH");
    EXPECT_EQ(marks.Count(), 2u);
    marks.Clear("EDDF_TWR");
    EXPECT_FALSE(marks.IsMarked("EDDF_TWR"));
    EXPECT_TRUE(marks.IsMarked(":NORTH"));

    for (size_t n = 0; n < UnreadMarks::kMaxMarks + 5; ++n)
        marks.Mark("S" + std::to_string(n));
    EXPECT_EQ(marks.Count(), UnreadMarks::kMaxMarks);
    EXPECT_FALSE(marks.IsMarked(":NORTH")) << "the oldest went first";
    EXPECT_FALSE(marks.IsMarked("S4"));
    EXPECT_TRUE(marks.IsMarked("S5"));
    marks.ClearAll();
    EXPECT_EQ(marks.Count(), 0u);
}
