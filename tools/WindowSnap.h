#pragma once
// The arithmetic of window snapping, without windows: while a window moves or
// is resized, an edge that comes within 15 pixels of an edge of another
// visible window jumps onto it. WindowSnapManager applies it to the move and
// size events of the registered windows.

#include <array>
#include <optional>
#include <vector>

// A window's outer rectangle in screen pixels. Edges are numbered as the
// fields of a Windows RECT: 0 left, 1 top, 2 right, 3 bottom; right and
// bottom lie one past the last pixel.
struct SnapRect {
    std::array<int, 4> edge{};

    static SnapRect FromBounds(int left, int top, int right, int bottom) { return SnapRect{{left, top, right, bottom}}; }
    int left() const { return edge[0]; }
    int top() const { return edge[1]; }
    int width() const { return edge[2] - edge[0]; }
    int height() const { return edge[3] - edge[1]; }
    int& operator[](int e) { return edge[static_cast<size_t>(e)]; }
    int operator[](int e) const { return edge[static_cast<size_t>(e)]; }
    bool operator==(const SnapRect&) const = default;
};

// An edge snaps onto the facing edge of another window when it is nearer
// than this, and lines up with the same edge within this distance.
constexpr int kSnapDistance = 15;

// The value to which edge e of the proposed rectangle snaps against another
// window's rectangle, or nothing:
// - touching: |proposed[e] - other[opposite]| < 16 while an end of the
//   proposed span on the other axis lies within the other's span (ends
//   included) -> other[opposite];
// - aligned: |proposed[e] - other[e]| <= 15 while the windows lie end to end
//   on the other axis (within 15 pixels) -> other[e].
std::optional<int> SnapEdge(const SnapRect& proposed, int e, const SnapRect& other);

// The proposed rectangle after snapping against the others, given in the
// order the manager walks them. Only edges that differ from the current
// rectangle move; when the opposite edge moves as well (a move, not a
// resize) it follows by the same amount, so the size is kept. A later window
// may snap an edge again: the last snap wins.
SnapRect SnapRectangle(const SnapRect& current, SnapRect proposed, const std::vector<SnapRect>& others);
