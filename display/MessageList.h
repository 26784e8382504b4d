#pragma once
// Stands in for the main display's radio history until it exists: it keeps
// the lines that the message outputs write (information, "Error: ",
// "Server: ", "[OVERRIDE] ") and draws the newest of them at the foot of the
// main display in the display's "Courier New" font.

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "util/DisplayServices.h"

class MessageList {
public:
    void Add(MessageKind kind, std::string text);
    // The lines as shown, prefixes included, oldest first.
    std::vector<std::string> ShownLines() const;
    const std::deque<MessageLine>& Lines() const { return m_lines; }
    void Clear() { m_lines.clear(); }

    // Draws up to `rows` newest lines, the newest lowest, in OpenGL pixel
    // space with the font's list base (the list of character 32).
    void Draw(unsigned fontListBase, int rows) const;

    static std::string Prefix(MessageKind kind);

private:
    static constexpr size_t kKeptLines = 500;
    std::deque<MessageLine> m_lines;
};
