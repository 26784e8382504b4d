#include "model/ConflictGrid.h"

#include <algorithm>
#include <cmath>

namespace {

// Positions farther out than this (in degrees, longitudes scaled) are kept
// apart: real ones lie within 360, and within this range the cell of a
// position is computed with an error far below the margin of the cell size.
constexpr double kRange = 1e4;
// The smallest cell, so that cell numbers stay within 32 bits.
constexpr double kSmallestCell = 1e-5;
// Cells are a little wider than the lateral minimum, so that rounding can
// never put two rows within the minimum more than one cell apart.
constexpr double kCellMargin = 1.001;

}  // namespace

bool ConflictGrid::Configure(double lateralNm, double longitudeScale)
{
    double cellSize = std::max(lateralNm / 60.0 * kCellMargin, kSmallestCell);
    double scale = std::fabs(longitudeScale);
    if (m_configured && cellSize == m_cellSize && scale == m_scale)
        return false;
    m_configured = true;
    m_cellSize = cellSize;
    m_scale = scale;
    m_cells.clear();
    m_apart.clear();
    std::fill(m_filings.begin(), m_filings.end(), Filing{});
    return true;
}

bool ConflictGrid::CellOf(double x, double y, int64_t& column, int64_t& line) const
{
    double scaledX = x * m_scale;
    // Also false for a position that is not a number.
    if (!(std::fabs(scaledX) <= kRange && std::fabs(y) <= kRange))
        return false;
    column = static_cast<int64_t>(std::floor(scaledX / m_cellSize));
    line = static_cast<int64_t>(std::floor(y / m_cellSize));
    return true;
}

uint64_t ConflictGrid::Key(int64_t column, int64_t line)
{
    return (static_cast<uint64_t>(static_cast<uint32_t>(column)) << 32) | static_cast<uint32_t>(line);
}

std::vector<int>& ConflictGrid::ListOf(const Filing& filing)
{
    return filing.apart ? m_apart : m_cells[filing.cell];
}

void ConflictGrid::Place(int row, double x, double y)
{
    if (row < 0)
        return;
    if (static_cast<size_t>(row) >= m_filings.size())
        m_filings.resize(static_cast<size_t>(row) + 1);
    if (!m_configured)
        return;
    Filing& filing = m_filings[row];
    int64_t column = 0;
    int64_t line = 0;
    Filing wanted;
    if (CellOf(x, y, column, line))
        wanted.cell = Key(column, line);
    else
        wanted.apart = true;
    if (filing.slot >= 0 && filing.apart == wanted.apart && filing.cell == wanted.cell)
        return;
    Unfile(row);
    std::vector<int>& list = ListOf(wanted);
    wanted.slot = static_cast<int>(list.size());
    list.push_back(row);
    m_filings[row] = wanted;
}

void ConflictGrid::Unfile(int row)
{
    Filing& filing = m_filings[row];
    if (filing.slot < 0)
        return;
    std::vector<int>& list = ListOf(filing);
    int moved = list.back();
    list[filing.slot] = moved;
    m_filings[moved].slot = filing.slot;
    list.pop_back();
    if (!filing.apart && list.empty())
        m_cells.erase(filing.cell);
    filing = Filing{};
}

void ConflictGrid::Remove(int row)
{
    if (row < 0 || static_cast<size_t>(row) >= m_filings.size())
        return;
    Unfile(row);
    if (static_cast<size_t>(row) + 1 == m_filings.size())
        m_filings.pop_back();
}

void ConflictGrid::Renumber(int from, int to)
{
    if (from < 0 || to < 0 || static_cast<size_t>(from) >= m_filings.size() || from == to)
        return;
    if (static_cast<size_t>(to) >= m_filings.size())
        m_filings.resize(static_cast<size_t>(to) + 1);
    Filing filing = m_filings[from];
    m_filings[from] = Filing{};
    if (filing.slot >= 0)
        ListOf(filing)[filing.slot] = to;
    m_filings[to] = filing;
    if (static_cast<size_t>(from) + 1 == m_filings.size())
        m_filings.pop_back();
}

void ConflictGrid::Clear()
{
    m_filings.clear();
    m_cells.clear();
    m_apart.clear();
}
