#pragma once
// What the frame benchmarks share: frames timed in runs of many (each
// sample the mean frame of one run, at least seven runs) or one by one as
// the program lives (the work between two redraws done between the frames,
// untimed), a checksum of frames read back, so that two builds can be shown
// to draw the same pixels, and the frame goal printed beside each frame
// figure.

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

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

// Folds the bytes into a running FNV-1a checksum.
uint64_t FoldChecksum(uint64_t checksum, const std::vector<uint8_t>& bytes);
constexpr uint64_t kEmptyChecksum = 14695981039346656037ull;

// Seconds of processor time the process has used so far, all its threads
// (the software renderer's included).
inline double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Seconds of processor time the calling thread has used so far.
inline double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Frames one by one, as the program draws them.
struct LiveFrames {
    Summary frame;          // seconds per frame, each frame a sample
    Summary cpu;            // processor seconds per frame, all threads: on a
                            // busy machine a steadier figure than the wall's
    Summary thread;         // processor seconds per frame of the drawing
                            // thread alone, which the renderer's threads
                            // cannot take over
    Summary between;        // seconds of the work between two frames
    uint64_t checksum = kEmptyChecksum;  // of the frames read back
};

// Every this many frames one is read back for the checksum instead of
// being timed.
constexpr int kCheckedFrameEvery = 16;

// `frames` frames: before each, between() (untimed in the frame, timed on
// its own); then draw() timed alone, or, for every kCheckedFrameEvery-th,
// capture() (which draws the frame and returns its pixels) untimed, its
// pixels folded into the checksum.
template <typename Between, typename Draw, typename Capture>
LiveFrames TimeLiveFrames(int frames, Between&& between, Draw&& draw, Capture&& capture)
{
    LiveFrames live;
    std::vector<double> drawn;
    std::vector<double> cpu;
    std::vector<double> thread;
    std::vector<double> work;
    for (int frame = 1; frame <= frames; ++frame) {
        auto start = std::chrono::steady_clock::now();
        between();
        auto drawing = std::chrono::steady_clock::now();
        work.push_back(std::chrono::duration<double>(drawing - start).count());
        if (frame % kCheckedFrameEvery == 0) {
            live.checksum = FoldChecksum(live.checksum, capture());
            continue;
        }
        const double cpuStart = ProcessCpuSeconds();
        const double threadStart = ThreadCpuSeconds();
        draw();
        drawn.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - drawing).count());
        cpu.push_back(ProcessCpuSeconds() - cpuStart);
        thread.push_back(ThreadCpuSeconds() - threadStart);
    }
    live.frame = Summarize(std::move(drawn));
    live.cpu = Summarize(std::move(cpu));
    live.thread = Summarize(std::move(thread));
    live.between = Summarize(std::move(work));
    return live;
}

// "load average: ..." as /proc/loadavg has it, when it can be read.
void PrintLoadAverage();

// The frame's min / median / max in milliseconds, then its goal line (the
// median against kFrameGoalMs). Returns whether the goal was met.
bool ReportFrame(const std::string& what, const Summary& frame);

// The same for live frames, then the work between frames and the checksum.
bool ReportLiveFrames(const std::string& what, const LiveFrames& live);

}  // namespace bench
