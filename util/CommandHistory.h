#pragma once
// The recall buffer of typed lines that the command line and every chat
// window keep: Up walks to older lines, Down to newer ones, both wrapping
// round through the line being edited.

#include <map>
#include <string>

class PYMCommandHistory {
public:
    PYMCommandHistory();
    virtual ~PYMCommandHistory() = default;

    // Forgets every line; the line being edited is "" and shown.
    void Reset();
    // The newest earlier line; the walk starts again at the line being edited.
    // Empty lines and repeats are kept like any other.
    void Add(const std::string& line);
    // One line older than the one shown, after the oldest the line being
    // edited. Leaving the line being edited keeps its text for the way back.
    std::string Older(const std::string& current);
    // One line newer, from the line being edited on to the oldest.
    std::string Newer(const std::string& current);
    void Rewind() { m_position = 0; }

    // Entry 0 is the line being edited, 1 the newest earlier line.
    const std::map<int, std::string>& Entries() const { return m_entries; }
    int Position() const { return m_position; }

private:
    int LastEntry() const { return static_cast<int>(m_entries.size()) - 1; }

    std::map<int, std::string> m_entries;
    int m_position = 0;
};
