#pragma once
// ConflictGrid files the conflict check's rows by square cells at least as
// wide as the lateral minimum, so that a report's check looks at the rows of
// the nine cells around it instead of at all traffic; the check's own rules
// then decide as before. Rows it cannot place (a position that is not a
// number or lies far beyond the earth's range) are kept apart and offered to
// every check. Rows are numbered as the database numbers them.

#include <cstdint>
#include <unordered_map>
#include <vector>

class ConflictGrid {
public:
    // Sizes the cells for a lateral minimum in nm and a longitude scale.
    // True when that changed the cells (and on the first call): the grid is
    // then empty, and every row must be placed again.
    bool Configure(double lateralNm, double longitudeScale);
    bool IsConfigured() const { return m_configured; }

    // Files the row under its position (x longitude, y latitude), moving it
    // when it was filed elsewhere; until the first Configure it is only noted.
    void Place(int row, double x, double y);
    // Takes the row out.
    void Remove(int row);
    // The row numbered from is numbered to from now on (to is free).
    void Renumber(int from, int to);
    void Clear();

    // Offers each row that may lie within the lateral minimum of (x, y), and
    // every row kept apart, to visit(row), each once. False, with nothing
    // offered, when (x, y) itself cannot be placed: the caller then looks at
    // every row.
    template <typename Visit>
    bool ForEachNear(double x, double y, Visit&& visit) const;

private:
    struct Filing {
        uint64_t cell = 0;
        int slot = -1;  // index in the cell's rows or in m_apart; -1: not filed
        bool apart = false;
    };

    // The cell of a position, or false when the grid cannot place it.
    bool CellOf(double x, double y, int64_t& column, int64_t& line) const;
    static uint64_t Key(int64_t column, int64_t line);
    void Unfile(int row);
    std::vector<int>& ListOf(const Filing& filing);

    bool m_configured = false;
    double m_cellSize = 0.0;  // degrees of latitude
    double m_scale = 0.0;     // the longitude scale's size
    std::vector<Filing> m_filings;  // by row
    std::unordered_map<uint64_t, std::vector<int>> m_cells;
    std::vector<int> m_apart;
};

template <typename Visit>
bool ConflictGrid::ForEachNear(double x, double y, Visit&& visit) const
{
    int64_t column = 0;
    int64_t line = 0;
    if (!m_configured || !CellOf(x, y, column, line))
        return false;
    for (int64_t dx = -1; dx <= 1; ++dx) {
        for (int64_t dy = -1; dy <= 1; ++dy) {
            auto found = m_cells.find(Key(column + dx, line + dy));
            if (found == m_cells.end())
                continue;
            for (int row : found->second)
                visit(row);
        }
    }
    for (int row : m_apart)
        visit(row);
    return true;
}
