#pragma once
// ConflictGrid files the conflict check's rows by square cells at least as
// wide as the lateral minimum, so that a report's check looks at the rows of
// the nine cells around it instead of at all traffic; the check's own rules
// then decide as before. Rows it cannot place (a position that is not a
// number or lies far beyond the earth's range) are kept apart and offered to
// every check. Rows are numbered as the database numbers them.
//
// Each filed row carries the values of the check's first, vertical test, and
// the cells sit in an open-addressed table whose keys are kept apart from the
// cells: with thousands of targets the probes stay within a small, warm array
// of keys, and a check touches one line for each nearby cell that holds rows
// and none of a neighbour's other data unless it is vertically close.

#include <cstdint>
#include <vector>

class ConflictGrid {
public:
    // What the grid keeps of a row.
    struct Entry {
        int row = -1;
        int32_t altitude = 0;    // as the check compares it (clamped)
        bool takesPart = false;  // may be anybody's partner
    };

    // Sizes the cells for a lateral minimum in nm and a longitude scale.
    // True when that changed the cells (and on the first call): the grid is
    // then empty, and every row must be placed again.
    bool Configure(double lateralNm, double longitudeScale);
    bool IsConfigured() const { return m_configured; }

    // Files the row under its position (x longitude, y latitude) with its
    // altitude and participation, moving it when it was filed elsewhere;
    // until the first Configure it is only noted.
    void Place(int row, double x, double y, int32_t altitude, bool takesPart);
    // Takes the row out.
    void Remove(int row);
    // The row numbered from is numbered to from now on (to is free).
    void Renumber(int from, int to);
    void Clear();

    // Offers the entry of each row that may lie within the lateral minimum of
    // (x, y), and of every row kept apart, to visit(entry), each once. False,
    // with nothing offered, when (x, y) itself cannot be placed: the caller
    // then looks at every row.
    template <typename Visit>
    bool ForEachNear(double x, double y, Visit&& visit) const;

private:
    static constexpr uint32_t kInline = 3;
    // No cell has this key: cell columns stay far below 2^31 in size.
    static constexpr uint64_t kNoKey = uint64_t{0x80000000} << 32;

    // The entries of one cell (or of the rows kept apart), the first three in
    // the cell itself: most cells hold one or two rows.
    struct alignas(64) Cell {
        uint32_t count = 0;
        Entry first[kInline];
        std::vector<Entry> more;

        Entry& At(uint32_t index) { return index < kInline ? first[index] : more[index - kInline]; }
        const Entry& At(uint32_t index) const { return index < kInline ? first[index] : more[index - kInline]; }
        // Appends the entry and returns its index.
        uint32_t Push(const Entry& entry);
        // Removes the entry at index by moving the last into its place;
        // returns the moved entry's row, or -1 when none moved.
        int RemoveAt(uint32_t index);
        template <typename Visit>
        void ForEach(Visit&& visit) const
        {
            const uint32_t inCell = count < kInline ? count : kInline;
            for (uint32_t i = 0; i < inCell; ++i)
                visit(first[i]);
            for (const Entry& entry : more)
                visit(entry);
        }
    };

    struct Filing {
        uint64_t cell = 0;
        int slot = -1;  // index in the cell's entries or in m_apart; -1: not filed
        bool apart = false;
    };

    // The cell of a position, or false when the grid cannot place it.
    bool CellOf(double x, double y, int64_t& column, int64_t& line) const;
    static uint64_t Key(int64_t column, int64_t line);
    size_t Home(uint64_t key) const;
    // The slot of the key in the table, or -1.
    int64_t FindSlot(uint64_t key) const;
    // The cell of the key, made when missing (which may rebuild the table).
    Cell& CellFor(uint64_t key);
    // Refills the table with the cells that still hold entries.
    void Rebuild(size_t wantedSlots);
    void Unfile(int row);
    Cell& ListOf(const Filing& filing);

    bool m_configured = false;
    double m_cellSize = 0.0;  // degrees of latitude
    double m_scale = 0.0;     // the longitude scale's size
    std::vector<Filing> m_filings;  // by row
    // Open addressing with linear probing over m_keys (kNoKey: free); the
    // cell of a key sits at the same index of m_cells. The size is a power
    // of two, at most half of it used. A cell left empty keeps its slot until
    // the next rebuild, so that probing never needs to move cells.
    std::vector<uint64_t> m_keys;
    std::vector<Cell> m_cells;
    size_t m_slotsUsed = 0;
    int m_shift = 64;  // 64 - log2 of the table's size
    Cell m_apart;
};

template <typename Visit>
bool ConflictGrid::ForEachNear(double x, double y, Visit&& visit) const
{
    int64_t column = 0;
    int64_t line = 0;
    if (!m_configured || !CellOf(x, y, column, line))
        return false;
    if (!m_keys.empty()) {
        // The nine probes are started at once, and then the cells found, so
        // that fetches from memory overlap instead of following one another.
        uint64_t keys[9];
        int n = 0;
        for (int64_t dx = -1; dx <= 1; ++dx) {
            for (int64_t dy = -1; dy <= 1; ++dy) {
                keys[n] = Key(column + dx, line + dy);
                __builtin_prefetch(&m_keys[Home(keys[n])]);
                ++n;
            }
        }
        int64_t slots[9];
        for (int i = 0; i < 9; ++i) {
            slots[i] = FindSlot(keys[i]);
            if (slots[i] >= 0)
                __builtin_prefetch(&m_cells[static_cast<size_t>(slots[i])]);
        }
        for (int64_t slot : slots) {
            if (slot >= 0)
                m_cells[static_cast<size_t>(slot)].ForEach(visit);
        }
    }
    m_apart.ForEach(visit);
    return true;
}
