#pragma once
// What the strip bay draws, as plain data: the layout step turns the bay and
// its strips into a list of these items (texts with their font, filled
// rectangles, lines, triangles, the textured rail quads), which tests read,
// and the bay's GL painter draws them in order. Coordinates are bay
// coordinates: pixels, x to the right, y upwards, 0 at the foot of the stack.

#include <cstdint>
#include <string>
#include <vector>

// The bay's two fonts by number: labels of separators ("Arial" 32) and
// every text of an aircraft strip ("PYM Terminal" 11).
enum class StripFont { Label = 1, Strip = 2 };

struct StripColor {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t alpha = 255;
    bool operator==(const StripColor&) const = default;
};

// A colour setting's 0x00BBGGRR value as bytes.
inline StripColor StripColorOf(uint32_t colorref)
{
    return {static_cast<uint8_t>(colorref & 0xFF), static_cast<uint8_t>((colorref >> 8) & 0xFF),
            static_cast<uint8_t>((colorref >> 16) & 0xFF), 255};
}

struct StripPoint {
    int x = 0;
    int y = 0;
    bool operator==(const StripPoint&) const = default;
};

struct StripDrawItem {
    enum class Kind {
        FilledRect,  // points[0] lower left, points[1] upper right
        LineLoop,    // a closed line through the points
        Lines,       // separate segments, two points each
        Triangle,    // three points, filled
        RailQuad,    // points as FilledRect, drawn with the rail texture
        Text,        // points[0] is the raster position (left end of the baseline)
    };
    Kind kind = Kind::FilledRect;
    StripColor color;
    int z = 0;
    std::vector<StripPoint> points;
    StripFont font = StripFont::Strip;
    std::string text;
};

using StripDrawList = std::vector<StripDrawItem>;

// The width of a text in one of the bay's fonts; the drawing surface measures
// with its glyph lists, tests with a fixed width.
class StripTextMeasure {
public:
    virtual ~StripTextMeasure() = default;
    virtual int TextWidth(StripFont font, const std::string& text) const = 0;
    virtual int TextHeight(StripFont font) const = 0;
};
