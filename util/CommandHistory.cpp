/*
 * Keeps the lines in a map whose keys run from 0 without gaps, so its size gives the last key for
 * wrapping. Older and Newer share one position with Add and Reset.
 */
#include "util/CommandHistory.h"

PYMCommandHistory::PYMCommandHistory()
{
    Reset();
}

void PYMCommandHistory::Reset()
{
    m_entries.clear();
    m_entries[0] = "";
    m_position = 0;
}

void PYMCommandHistory::Add(const std::string& line)
{
    // From the top down, so no line is overwritten before it is copied: with keys 0 to 2, entry 2
    // goes to 3, then 1 to 2.
    for (int n = static_cast<int>(m_entries.size()); n >= 2; --n)
        m_entries[n] = m_entries[n - 1];
    m_entries[1] = line;
    m_position = 0;
}

std::string PYMCommandHistory::Older(const std::string& current)
{
    if (m_position == 0)
        m_entries[0] = current;
    ++m_position;
    if (m_position > LastEntry())
        m_position = 0;
    return m_entries[m_position];
}

std::string PYMCommandHistory::Newer(const std::string& current)
{
    if (m_position == 0)
        m_entries[0] = current;
    --m_position;
    if (m_position < 0)
        m_position = LastEntry();
    return m_entries[m_position];
}
