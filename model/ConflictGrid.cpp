#include "model/ConflictGrid.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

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
// The table never shrinks below this many slots.
constexpr size_t kSmallestTable = 64;

}  // namespace

uint32_t ConflictGrid::Cell::Push(const Entry& entry)
{
    if (count < kInline)
        first[count] = entry;
    else
        more.push_back(entry);
    return count++;
}

int ConflictGrid::Cell::RemoveAt(uint32_t index)
{
    const uint32_t last = count - 1;
    int moved = -1;
    if (index != last) {
        At(index) = At(last);
        moved = At(index).row;
    }
    if (last >= kInline)
        more.pop_back();
    --count;
    return moved;
}

bool ConflictGrid::Configure(double lateralNm, double longitudeScale)
{
    double cellSize = std::max(lateralNm / 60.0 * kCellMargin, kSmallestCell);
    double scale = std::fabs(longitudeScale);
    if (m_configured && cellSize == m_cellSize && scale == m_scale)
        return false;
    m_configured = true;
    m_cellSize = cellSize;
    m_scale = scale;
    m_keys.clear();
    m_cells.clear();
    m_slotsUsed = 0;
    m_shift = 64;
    m_apart = Cell{};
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

size_t ConflictGrid::Home(uint64_t key) const
{
    // Fibonacci hashing: neighbouring cells land far apart in the table.
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ULL) >> m_shift);
}

int64_t ConflictGrid::FindSlot(uint64_t key) const
{
    if (m_keys.empty())
        return -1;
    const size_t mask = m_keys.size() - 1;
    for (size_t slot = Home(key);; slot = (slot + 1) & mask) {
        if (m_keys[slot] == key)
            return static_cast<int64_t>(slot);
        if (m_keys[slot] == kNoKey)
            return -1;
    }
}

ConflictGrid::Cell& ConflictGrid::CellFor(uint64_t key)
{
    int64_t found = FindSlot(key);
    if (found >= 0)
        return m_cells[static_cast<size_t>(found)];
    if (2 * (m_slotsUsed + 1) > m_keys.size()) {
        // Room for twice the cells that hold entries, so that rebuilds stay
        // rare however the traffic moves.
        size_t filled = 0;
        for (const Cell& cell : m_cells)
            filled += cell.count != 0 ? 1 : 0;
        Rebuild(4 * (filled + 1));
    }
    const size_t mask = m_keys.size() - 1;
    size_t slot = Home(key);
    while (m_keys[slot] != kNoKey)
        slot = (slot + 1) & mask;
    m_keys[slot] = key;
    ++m_slotsUsed;
    return m_cells[slot];
}

void ConflictGrid::Rebuild(size_t wantedSlots)
{
    size_t size = kSmallestTable;
    int shift = 64 - 6;
    while (size < wantedSlots) {
        size *= 2;
        --shift;
    }
    std::vector<uint64_t> oldKeys = std::move(m_keys);
    std::vector<Cell> oldCells = std::move(m_cells);
    m_keys.assign(size, kNoKey);
    m_cells = std::vector<Cell>(size);
    m_shift = shift;
    m_slotsUsed = 0;
    const size_t mask = size - 1;
    // Filings name cells by key and entries by index, so moving whole cells
    // leaves them valid.
    for (size_t old = 0; old < oldKeys.size(); ++old) {
        if (oldKeys[old] == kNoKey || oldCells[old].count == 0)
            continue;
        size_t slot = Home(oldKeys[old]);
        while (m_keys[slot] != kNoKey)
            slot = (slot + 1) & mask;
        m_keys[slot] = oldKeys[old];
        m_cells[slot] = std::move(oldCells[old]);
        ++m_slotsUsed;
    }
}

ConflictGrid::Cell& ConflictGrid::ListOf(const Filing& filing)
{
    if (filing.apart)
        return m_apart;
    int64_t slot = FindSlot(filing.cell);
    assert(slot >= 0 && "a filed row's cell is in the table");
    return m_cells[static_cast<size_t>(slot)];
}

void ConflictGrid::Place(int row, double x, double y, int32_t altitude, bool takesPart)
{
    if (row < 0)
        return;
    if (static_cast<size_t>(row) >= m_filings.size())
        m_filings.resize(static_cast<size_t>(row) + 1);
    if (!m_configured)
        return;
    const Entry entry{row, altitude, takesPart};
    Filing& filing = m_filings[row];
    int64_t column = 0;
    int64_t line = 0;
    Filing wanted;
    if (CellOf(x, y, column, line))
        wanted.cell = Key(column, line);
    else
        wanted.apart = true;
    if (filing.slot >= 0 && filing.apart == wanted.apart && filing.cell == wanted.cell) {
        ListOf(filing).At(static_cast<uint32_t>(filing.slot)) = entry;
        return;
    }
    Unfile(row);
    Cell& list = wanted.apart ? m_apart : CellFor(wanted.cell);
    wanted.slot = static_cast<int>(list.Push(entry));
    m_filings[row] = wanted;
}

void ConflictGrid::Unfile(int row)
{
    Filing& filing = m_filings[row];
    if (filing.slot < 0)
        return;
    int moved = ListOf(filing).RemoveAt(static_cast<uint32_t>(filing.slot));
    if (moved >= 0)
        m_filings[moved].slot = filing.slot;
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
        ListOf(filing).At(static_cast<uint32_t>(filing.slot)).row = to;
    m_filings[to] = filing;
    if (static_cast<size_t>(from) + 1 == m_filings.size())
        m_filings.pop_back();
}

void ConflictGrid::Clear()
{
    m_filings.clear();
    m_keys.clear();
    m_cells.clear();
    m_slotsUsed = 0;
    m_shift = 64;
    m_apart = Cell{};
}
