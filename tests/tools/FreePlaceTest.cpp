// Where a window without a saved place opens: beside the main display in
// columns from the display outwards, on its left, below or above it when the
// right side is full, never off the work area, over the scope only when no
// spot beside the display is free and then clear of the menu, the button
// bar, the radio history and the command line, and over as little of the
// other windows as can be when none is free at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/SnapRectText.h"
#include "tools/FreePlace.h"

namespace {

const SnapRect kScreen = Rect(0, 0, 1600, 1000);
// A 640 x 480 display with its frame at 10, 10; its scope is free from row
// 104 (under the menu and the button bar) to row 420 (above the radio
// history and the command line).
const SnapRect kMain = Rect(10, 10, 660, 500);

FreePlaceRequest Request(const SnapRect& screen, const SnapRect& main, std::vector<SnapRect> taken, int width,
                         int height, int roomBelow = 0)
{
    // The menu and button bar take the display's top 94 rows, the radio
    // history and command line its bottom 80.
    return FreePlaceRequest{screen, main, main[1] + 94, main[3] - 80, std::move(taken), width, height, roomBelow};
}

struct PlaceRow {
    SnapRect screen;
    SnapRect main;
    std::vector<SnapRect> taken;
    int width;
    int height;
    SnapRect expected;
    const char* note;
    // The room the window keeps free under itself (the comms panel's editor).
    int roomBelow = 0;
};

TEST(FreePlaceTest, BesideTheMainDisplayClearOfTheOthers)
{
    const PlaceRow rows[] = {
        {kScreen, kMain, {}, 212, 300, Rect(660, 10, 872, 310), "right of the display, level with its top"},
        {kScreen, kMain, {Rect(660, 10, 872, 310)}, 212, 300, Rect(660, 310, 872, 610),
         "under the window placed before"},
        {kScreen,
         kMain,
         {Rect(660, 10, 872, 310), Rect(660, 310, 872, 610), Rect(660, 610, 872, 910)},
         212,
         300,
         Rect(872, 10, 1084, 310),
         "a full column: the next one outwards"},
        {kScreen, kMain, {Rect(660, 10, 1230, 410)}, 212, 300, Rect(660, 410, 872, 710), "a wide window above it"},
        {kScreen, kMain, {Rect(700, 0, 900, 200)}, 212, 300, Rect(660, 200, 872, 500),
         "no overlap with one that stands off"},
        {kScreen, Rect(700, 10, 1500, 700), {}, 212, 300, Rect(488, 10, 700, 310),
         "no room on the right: the left side"},
        {kScreen, Rect(0, 10, 1600, 600), {}, 486, 203, Rect(0, 600, 486, 803),
         "display as wide as the screen: below it"},
        {kScreen, Rect(0, 400, 1600, 1000), {}, 486, 203, Rect(0, 197, 486, 400), "display along the bottom: above it"},
        {kScreen,
         kMain,
         {Rect(660, 0, 1600, 1000), Rect(0, 500, 660, 800)},
         212,
         300,
         Rect(448, 104, 660, 404),
         "every spot beside covers a window: over the scope under the button bar"},
        {kScreen,
         kMain,
         {Rect(660, 0, 1600, 1000), Rect(0, 500, 660, 800), Rect(10, 104, 660, 500)},
         212,
         300,
         Rect(0, 700, 212, 1000),
         "every spot covers a window: the one that covers least"},
        // The display filling the screen, its scope free from 94 to 920.
        {kScreen, kScreen, {}, 212, 300, Rect(1388, 94, 1600, 394), "over the scope: its right edge under the bar"},
        {kScreen,
         kScreen,
         {Rect(1388, 94, 1600, 394), Rect(1388, 394, 1600, 694)},
         212,
         300,
         Rect(1176, 94, 1388, 394),
         "the radio history and command line under the column: the next column inwards"},
        {kScreen,
         kScreen,
         {Rect(1388, 94, 1600, 394)},
         212,
         600,
         Rect(1176, 94, 1388, 694),
         "a tall window beside one: level with it, not over the radio history"},
        // 640 x 480: the display of a new profile hangs off the screen's
        // right and bottom edges; its scope is free from 104 to 410.
        {Rect(0, 0, 640, 480), kMain, {}, 212, 300, Rect(428, 104, 640, 404), "a small screen: on it, under the bar"},
        {Rect(0, 0, 640, 480),
         kMain,
         {Rect(428, 104, 640, 404)},
         332,
         400,
         Rect(96, 80, 428, 480),
         "too tall for the room under the bar: as little over it as the screen allows"},
        {kScreen, kMain, {}, 2000, 1200, Rect(0, 0, 2000, 1200), "larger than the screen: its corner on it"},
        {kScreen,
         kMain,
         {Rect(660, 350, 872, 650)},
         212,
         300,
         Rect(872, 10, 1084, 310),
         "the room for an editor below it kept free: the next column",
         100},
        {Rect(0, 0, 640, 480),
         kMain,
         {},
         212,
         300,
         Rect(428, 104, 640, 404),
         "no room for the editor under the bar: placed without it",
         100},
        {Rect(0, 0, 640, 480),
         kMain,
         {Rect(428, 104, 640, 404)},
         332,
         400,
         Rect(96, 80, 428, 480),
         "taller with its editor than the screen: placed without it",
         101},
    };
    for (const PlaceRow& row : rows) {
        SCOPED_TRACE(row.note);
        EXPECT_EQ(Text(FindFreePlace(Request(row.screen, row.main, row.taken, row.width, row.height, row.roomBelow))),
                  Text(row.expected));
    }
}

TEST(FreePlaceTest, ACoverCountsWhatMustStayInSightWorstFirst)
{
    // Beside the display with one window above: a free place covers
    // nothing; what lies off the screen counts first, then the rows of the
    // display's menu and button bar, of its radio history and command line,
    // and last another window; the scope does not count.
    const FreePlaceRequest request = Request(kScreen, kMain, {Rect(660, 10, 872, 310)}, 212, 300);
    struct CoverRow {
        SnapRect rect;
        PlaceCoverage cover;
        const char* note;
    };
    const CoverRow rows[] = {
        {Rect(660, 310, 872, 610), {0, 0, 0, 0}, "free beside the display"},
        {Rect(300, 104, 512, 404), {0, 0, 0, 0}, "over the scope only"},
        {Rect(300, 54, 512, 354), {0, 50, 0, 0}, "50 rows of the button bar"},
        {Rect(550, 54, 762, 354), {0, 50, 0, 102 * 256}, "50 rows of the bar's end and the window above"},
        {Rect(300, 150, 512, 450), {0, 0, 30, 0}, "30 rows of the radio history"},
        {Rect(760, 200, 972, 500), {0, 0, 0, 112 * 110}, "over the window above"},
        {Rect(1500, 900, 1712, 1200), {212 * 300 - 100 * 100, 0, 0, 0}, "off the screen's corner"},
    };
    for (const CoverRow& row : rows) {
        SCOPED_TRACE(row.note);
        EXPECT_EQ(PlaceCover(request, row.rect), row.cover);
    }
    EXPECT_LT(PlaceCover(request, Rect(300, 150, 512, 450)), PlaceCover(request, Rect(300, 103, 512, 403)))
        << "a row of the button bar is worse than the radio history";
    EXPECT_LT(PlaceCover(request, Rect(760, 200, 972, 500)), PlaceCover(request, Rect(300, 419, 512, 719)))
        << "a row of the radio history is worse than another window";
    EXPECT_LT(PlaceCover(request, Rect(300, 10, 512, 310)), PlaceCover(request, Rect(1400, 800, 1612, 1100)))
        << "off the screen is worse than the bar";
}

}  // namespace
