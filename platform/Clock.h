#pragma once
// The program's two clocks: a monotonic millisecond counter (timers, blink
// phases, timeouts) and wall-clock seconds (record times, sweeps). Tests swap
// in a ManualClock so that time moves only when they say so.

#include <cstdint>

namespace platform {

class ClockSource {
public:
    virtual ~ClockSource() = default;
    virtual int64_t MonotonicMs() = 0;
    virtual int64_t WallSeconds() = 0;
};

// A clock that stands still until moved; for tests.
class ManualClock final : public ClockSource {
public:
    explicit ManualClock(int64_t wallSeconds = 1'700'000'000, int64_t monotonicMs = 1'000)
        : m_wallSeconds(wallSeconds), m_monotonicMs(monotonicMs) {}
    int64_t MonotonicMs() override { return m_monotonicMs; }
    int64_t WallSeconds() override { return m_wallSeconds; }
    // Moves both clocks forward together.
    void AdvanceMs(int64_t ms);
    void AdvanceSeconds(int64_t seconds) { AdvanceMs(seconds * 1000); }

private:
    int64_t m_wallSeconds;
    int64_t m_monotonicMs;
    int64_t m_subSecondMs = 0;
};

// Replaces the clock for the whole process; nullptr restores the system clock.
// The caller keeps the source alive while it is installed.
void SetClockSource(ClockSource* source);

}  // namespace platform

// Milliseconds of a monotonic clock (arbitrary origin).
int64_t MonotonicMs();
// Seconds since the epoch, as time() gives them.
int64_t WallSeconds();
