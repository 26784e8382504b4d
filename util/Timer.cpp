/*
 * Measures elapsed seconds from a start time that the first call fixes.
 */
#include "util/Timer.h"

#include <atomic>

#include "platform/Clock.h"

double SecondsSinceStart()
{
    static const int64_t start = MonotonicMs();
    return static_cast<double>(MonotonicMs() - start) / 1000.0;
}
