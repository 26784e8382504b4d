/*
 * Routes callers of Display through one atomic pointer, or to a recorder built on first use while
 * that pointer is null.
 */
#include "util/DisplayServices.h"

#include <atomic>

namespace {
std::atomic<DisplayServices*> g_services{nullptr};
}

std::vector<MessageLine> RecordingDisplayServices::Lines() const
{
    std::lock_guard lock(m_mutex);
    // Copied under the lock, so the caller's list stays unchanged while other threads add.
    return m_lines;
}

void RecordingDisplayServices::Clear()
{
    std::lock_guard lock(m_mutex);
    m_lines.clear();
}

void RecordingDisplayServices::Add(MessageKind kind, std::string text)
{
    std::lock_guard lock(m_mutex);
    m_lines.push_back({kind, std::move(text)});
}

RecordingDisplayServices& DefaultDisplayRecorder()
{
    static RecordingDisplayServices recorder;
    return recorder;
}

DisplayServices& Display()
{
    // Loaded once, so a change to null cannot fall between test and use.
    DisplayServices* services = g_services.load();
    return services != nullptr ? *services : DefaultDisplayRecorder();
}

void SetDisplayServices(DisplayServices* services)
{
    g_services.store(services);
}
