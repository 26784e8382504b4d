#pragma once
// What makes a glyph of a label font legible, for the tests that look at the
// fonts and at labels read back from the screen: the characters a sector's
// labels use, which of them must be one piece, and how many pieces a bitmap
// of lit pixels holds.

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

namespace test {

// The letters, digits and punctuation of sector labels and names, and '?',
// which stands for every byte a font has no glyph for.
inline constexpr std::string_view kSectorCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-./()_'+:#&,*!?";

// Characters drawn in one stroke: a gap in one of them is a broken glyph.
inline bool IsOneStroke(char c)
{
    return std::string_view(":!?").find(c) == std::string_view::npos;
}

// The number of pieces of touching lit pixels (diagonal neighbours touch);
// `lit` holds width * height values, row by row, non-zero for lit.
inline int Pieces(const std::vector<uint8_t>& lit, int width, int height)
{
    std::vector<uint8_t> seen(lit.size(), 0);
    std::vector<int> stack;
    int pieces = 0;
    for (int start = 0; start < width * height; ++start) {
        if (lit[static_cast<size_t>(start)] == 0 || seen[static_cast<size_t>(start)] != 0)
            continue;
        ++pieces;
        stack.push_back(start);
        seen[static_cast<size_t>(start)] = 1;
        while (!stack.empty()) {
            int at = stack.back();
            stack.pop_back();
            int x = at % width;
            int y = at / width;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    int nx = x + dx;
                    int ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= width || ny >= height)
                        continue;
                    size_t next = static_cast<size_t>(ny * width + nx);
                    if (lit[next] != 0 && seen[next] == 0) {
                        seen[next] = 1;
                        stack.push_back(static_cast<int>(next));
                    }
                }
            }
        }
    }
    return pieces;
}

// The rows between the highest and the lowest lit pixel, both counted.
inline int LitRows(const std::vector<uint8_t>& lit, int width, int height)
{
    int top = height;
    int bottom = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (lit[static_cast<size_t>(y * width + x)] != 0) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return bottom < top ? 0 : bottom - top + 1;
}

}  // namespace test
