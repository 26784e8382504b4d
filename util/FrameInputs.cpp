/*
 * Keeps one atomic counter: no increment is lost between threads, but relaxed order publishes no
 * other data.
 */
#include "util/FrameInputs.h"

#include <atomic>

namespace {
std::atomic<uint64_t> Generation{1};
}

uint64_t FrameInputGeneration()
{
    return Generation.load(std::memory_order_relaxed);
}

void NoteFrameInputChanged()
{
    Generation.fetch_add(1, std::memory_order_relaxed);
}
