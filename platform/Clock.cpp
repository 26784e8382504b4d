/*
 * Time comes from an installed source when there is one and otherwise from the system, chosen anew
 * at each call.
 */
#include "platform/Clock.h"

#include <atomic>
#include <chrono>
#include <ctime>

namespace {
std::atomic<platform::ClockSource*> g_source{nullptr};
}

namespace platform {

void ManualClock::AdvanceMs(int64_t ms)
{
    m_monotonicMs += ms;
    m_subSecondMs += ms;
    // Whole seconds move on and the rest is carried: two steps of 600 ms add 0, then 1 second,
    // leaving 200 ms.
    m_wallSeconds += m_subSecondMs / 1000;
    m_subSecondMs %= 1000;
}

void SetClockSource(ClockSource* source)
{
    g_source.store(source);
}

}  // namespace platform

int64_t MonotonicMs()
{
    if (platform::ClockSource* source = g_source.load())
        return source->MonotonicMs();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t WallSeconds()
{
    if (platform::ClockSource* source = g_source.load())
        return source->WallSeconds();
    return static_cast<int64_t>(std::time(nullptr));
}
