/*
 * Draws the scope's cursors in code and hands them out by number from a cache. A miss builds a
 * cross, adds a box or a character where the number calls for one, and turns the image into a
 * cursor; number 0 takes the system's cross instead. Strokes are collected first and whitened
 * last.
 */
#include "display/ScopeCursors.h"

#include <map>

#include <wx/cursor.h>
#include <wx/image.h>

#include "resources/PymTerminalFont.h"

namespace {

constexpr int kSize = 32;
constexpr int kCentre = 15;

// White strokes with a black edge on a transparent image.
class CursorImage {
public:
    CursorImage() : m_image(kSize, kSize)
    {
        // SetAlpha needs the alpha channel that InitAlpha creates opaque, so the loop then clears
        // it.
        m_image.InitAlpha();
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x)
                m_image.SetAlpha(x, y, 0);
        }
    }
    // Only the black 3 by 3 edge is painted now. The next point's edge would cover this one, as
    // (19, 15) does (18, 15), so the white waits for Make.
    void Plot(int x, int y)
    {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx)
                Set(x + dx, y + dy, false);
        }
        m_strokes.push_back({x, y});
    }
    wxCursor Make()
    {
        for (auto [x, y] : m_strokes)
            Set(x, y, true);
        m_image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, kCentre);
        m_image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, kCentre);
        return wxCursor(m_image);
    }

private:
    void Set(int x, int y, bool white)
    {
        if (x < 0 || y < 0 || x >= kSize || y >= kSize)
            return;
        if (!white && m_image.GetAlpha(x, y) != 0 && m_image.GetRed(x, y) == 255)
            return;
        unsigned char level = white ? 255 : 0;
        m_image.SetRGB(x, y, level, level, level);
        m_image.SetAlpha(x, y, 255);
    }
    wxImage m_image;
    std::vector<std::pair<int, int>> m_strokes;
};

wxCursor MakeCursor(int id)
{
    CursorImage image;
    // The arms start three pixels out, at 18 to 24 and 6 to 12, which keeps the hot spot at (15,
    // 15) clear.
    for (int d = 3; d <= 9; ++d) {
        image.Plot(kCentre + d, kCentre);
        image.Plot(kCentre - d, kCentre);
        image.Plot(kCentre, kCentre + d);
        image.Plot(kCentre, kCentre - d);
    }
    if (id == 376) {
        for (int d = -2; d <= 2; ++d) {
            image.Plot(kCentre + d, kCentre - 2);
            image.Plot(kCentre + d, kCentre + 2);
            image.Plot(kCentre - 2, kCentre + d);
            image.Plot(kCentre + 2, kCentre + d);
        }
    }
    // For example, 188 gives '2' and 198 gives 'C'; a number outside these ranges leaves 0 and
    // gets no character.
    unsigned char mark = 0;
    if (id >= 186 && id <= 195)
        mark = static_cast<unsigned char>('0' + (id - 186));
    else if (id >= 196 && id <= 221)
        mark = static_cast<unsigned char>('A' + (id - 196));
    else if (id == 240)
        mark = '?';
    if (mark != 0) {
        // The position ID beside the cross, in the program's terminal face.
        if (auto glyph = PymTerminalGlyph(mark, 11)) {
            // The character starts at (19, 17), below the right arm; Set drops whatever falls
            // outside the image.
            for (int y = 0; y < glyph->height; ++y) {
                for (int x = 0; x < glyph->width; ++x) {
                    if (glyph->At(x, y))
                        image.Plot(kCentre + 4 + x, kCentre + 2 + y);
                }
            }
        }
    }
    return image.Make();
}

}  // namespace

const wxCursor& ScopeCursor(int id)
{
    // Map nodes never move, so references handed out earlier stay valid as cursors are added.
    static std::map<int, wxCursor> cursors;
    auto found = cursors.find(id);
    if (found != cursors.end())
        return found->second;
    wxCursor cursor = id == 0 ? wxCursor(wxCURSOR_CROSS) : MakeCursor(id);
    return cursors.emplace(id, cursor).first->second;
}
