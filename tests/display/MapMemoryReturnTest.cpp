// When a display returns freed memory: once, on the first frame at rest after
// one or more frames that drew the whole map, and never while the map is
// being drawn anew frame after frame or has not been drawn anew at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/MapMemoryReturn.h"

namespace {

TEST(MapMemoryReturnTest, ReturnsOnceTheViewComesToRestAfterAFullDraw)
{
    // 'D' a frame that drew the whole map, '.' one that did not; the
    // expected 'R' where memory is returned.
    struct Row {
        const char* frames;
        const char* returns;
        const char* note;
    } rows[] = {
        {"....", "....", "no full draw, nothing to return"},
        {"D...", ".R..", "at rest after the load's draw, once"},
        {"DDD..", "...R.", "zoom steps reuse the memory, returned at rest"},
        {"D.D.", ".R.R", "each rest after a full draw"},
        {"DDDD", "....", "still zooming"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        MapMemoryReturn timing;
        std::string returns;
        for (const char* frame = row.frames; *frame != '\0'; ++frame)
            returns += timing.AfterFrame(*frame == 'D') ? 'R' : '.';
        EXPECT_EQ(returns, row.returns);
    }
}

}  // namespace
