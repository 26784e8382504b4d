#include "net/LineSplitter.h"

#include <algorithm>
#include <cstring>

void LineSplitter::SetDelimiter(std::string_view delimiter)
{
    m_delimiter = delimiter.empty() ? std::string("\r\n") : std::string(delimiter);
    m_scanFrom = m_start;
}

void LineSplitter::DropHandedOut()
{
    // Lines already handed out are gone. Their bytes are dropped once they
    // are at least half of what is kept, so that a large backlog read a
    // little at a time is not moved along with every read.
    if (m_start > 0 && m_start >= m_size - m_start) {
        std::memmove(m_buffer.data(), m_buffer.data() + m_start, m_size - m_start);
        m_size -= m_start;
        m_scanFrom -= std::min(m_scanFrom, m_start);
        m_start = 0;
    }
}

char* LineSplitter::AppendRoom(size_t length)
{
    DropHandedOut();
    // A buffer grown for a backlog (the burst after a login) goes back once
    // the backlog has been handled, instead of staying for the session.
    const size_t buffered = m_size - m_start;
    if (m_buffer.size() > kLargeBuffer && buffered + length < m_buffer.size() / 8) {
        std::string smaller(std::max(kLargeBuffer / 4, 2 * (buffered + length)), '\0');
        std::memcpy(smaller.data(), m_buffer.data() + m_start, buffered);
        m_buffer.swap(smaller);
        m_scanFrom -= std::min(m_scanFrom, m_start);
        m_size = buffered;
        m_start = 0;
    }
    if (m_buffer.size() - m_size < length)
        m_buffer.resize(std::max(m_size + length, 2 * m_buffer.size()));
    return m_buffer.data() + m_size;
}

void LineSplitter::CommitAppend(size_t used)
{
    m_size += std::min(used, m_buffer.size() - m_size);
}

void LineSplitter::Append(const char* data, size_t length)
{
    if (length == 0)
        return;
    std::memcpy(AppendRoom(length), data, length);
    m_size += length;
}

size_t LineSplitter::Find(size_t from) const
{
    const size_t size = m_size;
    const size_t delimiterLength = m_delimiter.size();
    const char first = m_delimiter[0];
    const char* base = m_buffer.data();
    while (from + delimiterLength <= size) {
        const void* hit = std::memchr(base + from, first, size - from - delimiterLength + 1);
        if (hit == nullptr)
            return std::string::npos;
        size_t at = static_cast<const char*>(hit) - base;
        // The usual delimiter is CR LF: its first byte is already known equal.
        if (delimiterLength == 1 || (delimiterLength == 2 && base[at + 1] == m_delimiter[1]) ||
            std::memcmp(base + at, m_delimiter.data(), delimiterLength) == 0)
            return at;
        from = at + 1;
    }
    return std::string::npos;
}

void LineSplitter::DropOversizePartial()
{
    // Keep the tail that could be the start of a delimiter split across reads.
    const size_t keep = std::min(BufferedSize(), m_delimiter.size() - 1);
    std::memmove(m_buffer.data(), m_buffer.data() + m_size - keep, keep);
    m_size = keep;
    m_start = 0;
    m_scanFrom = 0;
}

bool LineSplitter::NextLine(char*& line, size_t& length)
{
    const size_t delimiterLength = m_delimiter.size();
    while (true) {
        size_t at = Find(std::max(m_start, m_scanFrom));
        if (at == std::string::npos) {
            const size_t size = m_size;
            m_scanFrom = size >= delimiterLength - 1 ? size - (delimiterLength - 1) : 0;
            m_scanFrom = std::max(m_scanFrom, m_start);
            if (!m_discarding && size - m_start > m_maxLineLength + delimiterLength - 1) {
                ++m_droppedLines;
                m_discarding = true;
            }
            if (m_discarding)
                DropOversizePartial();
            return false;
        }
        const size_t begin = m_start;
        m_start = at + delimiterLength;
        m_scanFrom = m_start;
        if (m_discarding) {
            m_discarding = false;  // the rest of a line already counted
            continue;
        }
        if (at - begin > m_maxLineLength) {
            ++m_droppedLines;
            continue;
        }
        line = m_buffer.data() + begin;
        length = m_start - begin;
        return true;
    }
}

bool LineSplitter::HasCompleteLine() const
{
    size_t at = Find(std::max(m_start, m_scanFrom));
    if (at != std::string::npos && m_discarding)
        at = Find(at + m_delimiter.size());  // the first one only ends the dropped line
    return at != std::string::npos;
}
