#pragma once
// Collects received bytes and cuts them into lines at a delimiter. A line
// that grows beyond the maximum length is dropped whole (and counted) rather
// than buffered without bound, so a peer cannot make us hold an endless line.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class LineSplitter {
public:
    static constexpr size_t kDefaultMaxLineLength = 4096;

    // An empty delimiter means "\r\n".
    void SetDelimiter(std::string_view delimiter);
    const std::string& delimiter() const { return m_delimiter; }
    // The longest line kept, not counting the delimiter.
    void SetMaxLineLength(size_t length) { m_maxLineLength = length; }

    void Append(const char* data, size_t length);
    // Room for up to length more bytes at the end, for a read to fill in
    // place; CommitAppend then keeps the first `used` of them. The room is
    // valid until the next call of any other member.
    char* AppendRoom(size_t length);
    void CommitAppend(size_t used);

    // The next complete line, delimiter included. The bytes stay valid and
    // may be changed in place until the next call of NextLine, Append or
    // AppendRoom.
    bool NextLine(char*& line, size_t& length);

    // Whether a complete line is waiting (without consuming it).
    bool HasCompleteLine() const;
    // Bytes received and not yet handed out as lines.
    size_t BufferedSize() const { return m_size - m_start; }
    // Lines dropped because they were longer than the maximum.
    uint64_t droppedLines() const { return m_droppedLines; }
    // The bytes the buffer holds, room for reads included.
    size_t BufferSize() const { return m_buffer.size(); }
    // A buffer larger than this that a handled backlog left mostly empty is
    // made smaller again.
    static constexpr size_t kLargeBuffer = 256 * 1024;

private:
    size_t Find(size_t from) const;
    void DropOversizePartial();
    void DropHandedOut();

    // The received bytes are the first m_size; the rest is room for more,
    // kept so that a read does not fill (or zero) the buffer again each time.
    std::string m_buffer;
    size_t m_size = 0;
    size_t m_start = 0;     // first byte not yet handed out
    size_t m_scanFrom = 0;  // no delimiter starts before this offset
    std::string m_delimiter = "\r\n";
    size_t m_maxLineLength = kDefaultMaxLineLength;
    bool m_discarding = false;  // inside an over-long line: skip to its end
    uint64_t m_droppedLines = 0;
};
