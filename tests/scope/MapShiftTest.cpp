// Which changes of a map frame's key move the copy of the map instead of
// drawing it again: a move of the 2D view by whole window pixels, and
// nothing else.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "scope/MapImage.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// The key of a 2D frame centred on (x, y) in scene units, turned by the
// angle in degrees, `unit` scene units to a pixel: the matrices as the scope
// sets them (an orthographic projection, a turn, then the centre's
// translation), column-major.
MapImageKey Key(double x, double y, double degrees = 0.0, double unit = 0.001)
{
    MapImageKey key;
    key.viewport = {0, 0, kWidth, kHeight};
    key.projection = {};
    key.projection[0] = static_cast<float>(2.0 / (kWidth * unit));
    key.projection[5] = static_cast<float>(2.0 / (kHeight * unit));
    key.projection[10] = -1.0f;
    key.projection[15] = 1.0f;
    const double turn = degrees * M_PI / 180.0;
    const double c = std::cos(turn);
    const double s = std::sin(turn);
    key.modelview = {};
    key.modelview[0] = static_cast<float>(c);
    key.modelview[1] = static_cast<float>(s);
    key.modelview[4] = static_cast<float>(-s);
    key.modelview[5] = static_cast<float>(c);
    key.modelview[10] = 1.0f;
    key.modelview[12] = static_cast<float>(-(c * x - s * y));
    key.modelview[13] = static_cast<float>(-(s * x + c * y));
    key.modelview[15] = 1.0f;
    return key;
}

TEST(MapShiftTest, OnlyWholePixelMovesOfTheFlatViewMoveTheCopy)
{
    const MapImageKey from = Key(0.25, 0.5);
    MapImageKey threeD = Key(0.251, 0.5);
    threeD.order = 1;
    MapImageKey layer = Key(0.251, 0.5);
    layer.layers = 1;
    MapImageKey perspective = Key(0.251, 0.5);
    perspective.projection[11] = -1.0f;
    struct Case {
        const char* name;
        MapImageKey to;
        std::optional<MapShift> shift;
    } cases[] = {
        // The centre moving right moves the map's pixels left.
        {"a pixel right", Key(0.251, 0.5), MapShift{-1, 0}},
        {"a pixel down", Key(0.25, 0.499), MapShift{0, 1}},
        {"across", Key(0.213, 0.517), MapShift{37, -17}},
        {"almost the width", Key(0.25 + 0.639, 0.5), MapShift{-639, 0}},
        {"the width", Key(0.25 + 0.640, 0.5), std::nullopt},
        {"the height", Key(0.25, 0.5 - 0.480), std::nullopt},
        {"half a pixel", Key(0.2505, 0.5), std::nullopt},
        {"a hundredth of a pixel", Key(0.25001, 0.5), std::nullopt},
        {"standing still", Key(0.25, 0.5), MapShift{0, 0}},
        {"back within a hair", Key(0.25 + 1e-9, 0.5), MapShift{0, 0}},
        {"zoomed", Key(0.251, 0.5, 0.0, 0.0011), std::nullopt},
        {"turned", Key(0.251, 0.5, 1.0), std::nullopt},
        {"another layer", layer, std::nullopt},
        {"the 3D view", threeD, std::nullopt},
        {"a perspective", perspective, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<MapShift> shift = WholePixelShift(from, c.to);
        ASSERT_EQ(shift.has_value(), c.shift.has_value());
        if (shift) {
            EXPECT_EQ(shift->x, c.shift->x);
            EXPECT_EQ(shift->y, c.shift->y);
        }
    }
    // A turned view moves by whole pixels too when the move is turned with it.
    const double c = std::cos(M_PI / 6.0);
    const double s = std::sin(M_PI / 6.0);
    std::optional<MapShift> turned = WholePixelShift(Key(0.25, 0.5, 30.0), Key(0.25 + 0.003 * c + 0.004 * s, 0.5 - 0.003 * s + 0.004 * c, 30.0));
    ASSERT_TRUE(turned.has_value());
    EXPECT_EQ(turned->x, -3);
    EXPECT_EQ(turned->y, -4);
}

}  // namespace
