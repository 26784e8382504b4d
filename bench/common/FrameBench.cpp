/*
 * Folds captured pixels into a checksum and prints frame times, turning seconds into milliseconds
 * on the way; the live report prints the plain frame report first and returns its verdict.
 */
#include "bench/common/FrameBench.h"

#include "bench/common/ProcessFigures.h"

#include <cinttypes>

namespace bench {

uint64_t FoldChecksum(uint64_t checksum, const std::vector<uint8_t>& bytes)
{
    for (uint8_t byte : bytes) {
        // FNV-1a needs the xor before the multiplication, whose product wraps modulo 2^64. Passing
        // each result into the next call gives the same value as one call over the joined bytes.
        checksum ^= byte;
        checksum *= 1099511628211ull;
    }
    return checksum;
}

void PrintLoadAverage()
{
    std::printf("load average: %s\n", LoadAverages().c_str());
}

bool ReportFrame(const std::string& what, const Summary& frame)
{
    PrintSummary(what + ", per frame", frame, 1000.0, "ms");
    return ReportGoal(what, frame.median * 1000.0, kFrameGoalMs, "ms");
}

bool ReportLiveFrames(const std::string& what, const LiveFrames& live)
{
    const bool met = ReportFrame(what, live.frame);
    PrintSummary("    processor time per frame", live.cpu, 1000.0, "ms");
    PrintSummary("    of which the drawing thread's", live.thread, 1000.0, "ms");
    PrintSummary("    work between frames", live.between, 1000.0, "ms");
    std::printf("    checksum of the frames read back: %016" PRIx64 "\n", live.checksum);
    return met;
}

}  // namespace bench
