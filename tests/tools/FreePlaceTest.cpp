// Where a window without a saved place opens: beside the main display in
// columns from the display outwards, on its left, below or above it when the
// right side is full, never off the work area, over the scope under the
// button bar only when no spot beside the display is free, and over as
// little of the other windows as can be when none is free at all.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/tools/SnapRectText.h"
#include "tools/FreePlace.h"

namespace {

const SnapRect kScreen = Rect(0, 0, 1600, 1000);
// A 640 x 480 display with its frame at 10, 10; its scope is free from row 104.
const SnapRect kMain = Rect(10, 10, 660, 500);

struct PlaceRow {
    SnapRect main;
    std::vector<SnapRect> taken;
    int width;
    int height;
    SnapRect expected;
    const char* note;
};

TEST(FreePlaceTest, BesideTheMainDisplayClearOfTheOthers)
{
    const PlaceRow rows[] = {
        {kMain, {}, 212, 300, Rect(660, 10, 872, 310), "right of the display, level with its top"},
        {kMain, {Rect(660, 10, 872, 310)}, 212, 300, Rect(660, 310, 872, 610), "under the window placed before"},
        {kMain,
         {Rect(660, 10, 872, 310), Rect(660, 310, 872, 610), Rect(660, 610, 872, 910)},
         212,
         300,
         Rect(872, 10, 1084, 310),
         "a full column: the next one outwards"},
        {kMain, {Rect(660, 10, 1230, 410)}, 212, 300, Rect(660, 410, 872, 710), "a wide window above it"},
        {kMain, {Rect(700, 0, 900, 200)}, 212, 300, Rect(660, 200, 872, 500), "no overlap with one that stands off"},
        {Rect(700, 10, 1500, 700), {}, 212, 300, Rect(488, 10, 700, 310), "no room on the right: the left side"},
        {Rect(0, 10, 1600, 600), {}, 486, 203, Rect(0, 600, 486, 803), "display as wide as the screen: below it"},
        {Rect(0, 400, 1600, 1000), {}, 486, 203, Rect(0, 197, 486, 400), "display along the bottom: above it"},
        {kMain,
         {Rect(660, 0, 1600, 1000), Rect(0, 500, 660, 800)},
         212,
         300,
         Rect(448, 104, 660, 404),
         "every spot beside covers a window: over the scope under the button bar"},
        {kMain,
         {Rect(660, 0, 1600, 1000), Rect(0, 500, 660, 800), Rect(10, 104, 660, 500)},
         212,
         300,
         Rect(0, 700, 212, 1000),
         "every spot covers a window: the one that covers least"},
    };
    for (const PlaceRow& row : rows) {
        SCOPED_TRACE(row.note);
        FreePlaceRequest request{kScreen, row.main, 104, row.taken, row.width, row.height};
        EXPECT_EQ(Text(FindFreePlace(request)), Text(row.expected));
    }
}

TEST(FreePlaceTest, OverTheScopeOnlyWithoutRoomBesideTheDisplay)
{
    // A display that fills the screen: its scope's right edge under the
    // button bar, one window under the other, then the next column inwards.
    const SnapRect full = Rect(0, 0, 1600, 1000);
    FreePlaceRequest request{kScreen, full, 104, {}, 212, 300};
    const SnapRect first = FindFreePlace(request);
    EXPECT_EQ(Text(first), Text(Rect(1388, 104, 1600, 404)));
    request.taken = {first};
    const SnapRect second = FindFreePlace(request);
    EXPECT_EQ(Text(second), Text(Rect(1388, 404, 1600, 704)));
    request.taken = {first, second, Rect(1388, 704, 1600, 1000)};
    EXPECT_EQ(Text(FindFreePlace(request)), Text(Rect(1176, 104, 1388, 404)));

    // How a place stands: the menu and button bar count as much as another
    // window, the scope less, a free place beside the display not at all.
    const SnapRect besideFirst = Rect(1388, 0, 1600, 300);
    EXPECT_GT(PlaceCover(request, besideFirst), PlaceCover(request, Rect(1000, 104, 1212, 404)))
        << "over the button bar";
    EXPECT_GT(PlaceCover(request, Rect(1300, 104, 1512, 404)), PlaceCover(request, Rect(1000, 104, 1212, 404)))
        << "over another window";
    const FreePlaceRequest beside{kScreen, kMain, 104, {Rect(660, 10, 872, 310)}, 212, 300};
    EXPECT_EQ(PlaceCover(beside, Rect(660, 310, 872, 610)), std::make_pair(0LL, 0LL));
    EXPECT_GT(PlaceCover(beside, Rect(448, 200, 660, 500)), PlaceCover(beside, Rect(660, 310, 872, 610)))
        << "over the scope";
    EXPECT_GT(PlaceCover(beside, Rect(660, 800, 872, 1100)), PlaceCover(beside, Rect(660, 310, 872, 610)))
        << "off the bottom of the screen";

    // A window larger than the screen keeps its top-left corner on it.
    FreePlaceRequest huge{kScreen, kMain, 104, {}, 2000, 1200};
    EXPECT_EQ(Text(FindFreePlace(huge)), Text(Rect(0, 0, 2000, 1200)));
}

}  // namespace
