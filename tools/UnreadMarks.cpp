/*
 * Holds each name in both a set for quick lookup and a queue for age, so every change must update
 * the two together.
 */
#include "tools/UnreadMarks.h"

#include <algorithm>

void UnreadMarks::Mark(const std::string& name)
{
    if (!marked.insert(name).second)
        return;
    order.push_back(name);
    if (order.size() > kMaxMarks) {
        marked.erase(order.front());
        order.pop_front();
    }
}

void UnreadMarks::Clear(const std::string& name)
{
    if (marked.erase(name) == 0)
        return;
    order.erase(std::find(order.begin(), order.end(), name));
}

void UnreadMarks::ClearAll()
{
    marked.clear();
    order.clear();
}
