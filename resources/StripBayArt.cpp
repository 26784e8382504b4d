/*
 * Computes the rail's pixels from a brightness profile across its width, and turns character
 * drawings into cursors. RailLevel gives the profile, FlangeLevel its two rounded parts, and
 * MakeRail adds grain and tint for each pixel. Rail and cursors are made at their first request
 * and kept in function-local statics, so callers receive references to shared objects.
 */
#include "resources/StripBayArt.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <wx/cursor.h>
#include <wx/image.h>

namespace {

// A flange of the rail, rounded: brightest along its middle.
int FlangeLevel(int step)
{
    // Both flanges pass steps 0 to 12, so the level starts at 150, peaks at 209 in steps 6 and 7
    // and falls to 164.
    return 150 + static_cast<int>(60.0 * std::sin(step * 3.14159 / 13.0));
}

// Brightness of the rail across its width: a dark bay floor at both sides,
// the left flange with a bright lip, the shadowed groove where the strips'
// feet run, and the right flange.
int RailLevel(int x)
{
    // The tests run from the outside inwards, so each later one relies on the earlier ones having
    // returned. The outer slopes mirror each other: columns 6, 7, 8 and 57, 56, 55 both give 70,
    // 95, 120.
    if (x < 6 || x > 57)
        return 38;
    if (x < 9)
        return 70 + (x - 6) * 25;
    if (x > 54)
        return 70 + (57 - x) * 25;
    if (x < 22)
        return FlangeLevel(x - 9);
    if (x < 24)
        return 235;
    if (x < 40)
        return 60 + (x - 24) * 2;
    if (x < 42)
        return 110;
    return FlangeLevel(x - 42);
}

std::vector<uint8_t> MakeRail()
{
    // Rows carry no padding: 64 pixels of 3 bytes make 192, already a multiple of the four bytes
    // to which bitmap rows are aligned. Another rail size would have to keep that.
    std::vector<uint8_t> pixels(static_cast<size_t>(kStripRailSize * kStripRailSize * 3));
    for (int row = 0; row < kStripRailSize; ++row) {
        for (int x = 0; x < kStripRailSize; ++x) {
            // A faint brushed grain along the rail, and a cool tint of steel.
            int grain = ((x * 7 + row / 16) % 5) - 2;
            int level = std::clamp(RailLevel(x) + grain, 0, 255);
            uint8_t* pixel = &pixels[static_cast<size_t>((row * kStripRailSize + x) * 3)];
            pixel[0] = static_cast<uint8_t>(std::min(255, level + 12));  // blue
            pixel[1] = static_cast<uint8_t>(std::min(255, level + 4));   // green
            pixel[2] = static_cast<uint8_t>(level);                      // red
        }
    }
    return pixels;
}

// '#' black outline, '.' white fill, anything else transparent.
const char* const kPointingHand[] = {
    "     ##          ",
    "    #..#         ",
    "    #..#         ",
    "    #..#         ",
    "    #..#         ",
    "    #..###       ",
    "    #..#..###    ",
    "    #..#..#..##  ",
    " ## #..#..#..#.# ",
    "#..##..........# ",
    "#...#..........# ",
    " #..#..........# ",
    "  #............# ",
    "  #...........#  ",
    "   #..........#  ",
    "   #.........#   ",
    "    #........#   ",
    "    #........#   ",
    "    ##########   ",
};

const char* const kGrabbingHand[] = {
    "       ##        ",
    "   ##  #.#  ##   ",
    "  #..# #.# #..#  ",
    "  #..# #.# #..#  ",
    "   #..##.##..#   ",
    "   #..#...#..# ##",
    "##  #.........##.#",
    "#.# #..........#.#",
    "#..##.............#",
    " #...............# ",
    "  #..............# ",
    "   #............#  ",
    "    #...........#  ",
    "    #..........#   ",
    "     #.........#   ",
    "     ###########   ",
};

template <size_t Rows>
wxCursor MakeCursor(const char* const (&art)[Rows], int hotX, int hotY)
{
    // The art is placed at the top left of a 32 by 32 image that starts fully transparent, so it
    // may have at most 32 rows.
    constexpr int kSize = 32;
    wxImage image(kSize, kSize);
    image.InitAlpha();
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x)
            image.SetAlpha(x, y, 0);
    }
    for (size_t row = 0; row < Rows; ++row) {
        // Rows of the art differ in length, so each is read up to its terminator; columns past 32
        // are dropped.
        for (int x = 0; art[row][x] != '\0' && x < kSize; ++x) {
            char c = art[row][x];
            if (c != '#' && c != '.')
                continue;
            unsigned char level = c == '.' ? 255 : 0;
            image.SetRGB(x, static_cast<int>(row), level, level, level);
            image.SetAlpha(x, static_cast<int>(row), 255);
        }
    }
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, hotX);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, hotY);
    return wxCursor(image);
}

}  // namespace

const std::vector<uint8_t>& StripRailPixels()
{
    static const std::vector<uint8_t> pixels = MakeRail();
    return pixels;
}

const wxCursor& StripBayCursor(int id)
{
    static std::map<int, wxCursor> cursors;
    auto found = cursors.find(id);
    if (found != cursors.end())
        return found->second;
    // The hot spot of the pointing hand is its fingertip, column 5 of row 0; that of the grabbing
    // hand lies in the palm. Every id other than 237 gets the pointing hand, stored under that id.
    wxCursor cursor = id == 237 ? MakeCursor(kGrabbingHand, 8, 8) : MakeCursor(kPointingHand, 5, 0);
    // A map does not move its elements when it grows, so references returned earlier stay valid.
    return cursors.emplace(id, cursor).first->second;
}
