#pragma once
// What the frame benchmarks share: frames timed in runs of many (each
// sample the mean frame of one run, at least seven runs), the load of the
// machine they ran under (the software renderer shares the processors with
// everything else), and the frame goal printed beside each frame figure.

#include <cstdio>
#include <string>

#include "bench/common/BenchSupport.h"

namespace bench {

// A frame of a display, whatever it shows, should take less than this on
// Mesa's software renderer.
constexpr double kFrameGoalMs = 10.0;

// Seconds per frame: draw() once to warm up, then runs of framesPerRun
// frames, each run's mean a sample.
template <typename DrawOne>
Summary TimeFrames(int framesPerRun, DrawOne&& draw)
{
    draw();
    Summary runs = TimeRuns(kMinimumRuns, [&] {
        for (int i = 0; i < framesPerRun; ++i)
            draw();
    });
    for (double& seconds : runs.samples)
        seconds /= framesPerRun;
    return Summarize(runs.samples);
}

// "load average: ..." as /proc/loadavg has it, when it can be read.
inline void PrintLoadAverage()
{
    if (std::FILE* load = std::fopen("/proc/loadavg", "r")) {
        char line[64] = {};
        if (std::fgets(line, sizeof line, load) != nullptr)
            std::printf("load average: %s", line);
        std::fclose(load);
    }
}

// The frame's min / median / max in milliseconds, then its goal line (the
// median against kFrameGoalMs). Returns whether the goal was met.
inline bool ReportFrame(const std::string& what, const Summary& frame)
{
    PrintSummary(what + ", per frame", frame, 1000.0, "ms");
    return ReportGoal(what, frame.median * 1000.0, kFrameGoalMs, "ms");
}

}  // namespace bench
