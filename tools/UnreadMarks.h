#pragma once
// The names (callsigns, ':' and a group's name) that have chat messages the
// user has not seen, as the controller list marks them. Bounded: beyond
// kMaxMarks the oldest mark goes, so a flood of senders cannot grow it
// without end.

#include <cstddef>
#include <deque>
#include <set>
#include <string>

class UnreadMarks {
public:
    static constexpr size_t kMaxMarks = 200;

    // Marks the name (nothing when marked already).
    void Mark(const std::string& name);
    void Clear(const std::string& name);
    void ClearAll();
    bool IsMarked(const std::string& name) const { return marked.count(name) != 0; }
    size_t Count() const { return marked.size(); }

private:
    std::set<std::string> marked;
    // In the order they were marked.
    std::deque<std::string> order;
};
