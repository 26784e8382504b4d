#pragma once
// What every benchmark program shares: a measure repeated at least seven
// times and summed up as minimum, median and maximum; a goal line that says
// whether a figure met its goal without failing the program (only a broken
// run fails it); the machine's load beside every figure (a busy machine
// slows every measure); and a temporary folder of its own for each run.

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace bench {

// Every measure runs at least this often, so that the median means something.
constexpr int kMinimumRuns = 7;

// The samples of one measure and their minimum, median and maximum.
struct Summary {
    std::vector<double> samples;
    double min = 0.0;
    double median = 0.0;
    double max = 0.0;
};

// Sums up samples taken by the caller; an empty list gives zeros.
Summary Summarize(std::vector<double> samples);

// Runs work `runs` times, but at least kMinimumRuns, and returns the wall
// time of each run in seconds.
template <typename Work>
Summary TimeRuns(int runs, Work&& work)
{
    std::vector<double> seconds;
    runs = std::max(runs, kMinimumRuns);
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        work();
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return Summarize(std::move(seconds));
}

// The load average of the last minute as /proc/loadavg has it; -1 when it
// cannot be read.
double LoadAverage();
// ", load 1.23" with the load average now, for a line that prints a figure;
// empty when it cannot be read.
std::string LoadNote();

// Times works side by side, at least kMinimumRuns times each: every work
// once to warm up (caches, allocator, page tables), then in rounds that run
// every work once in turn, so that a baseline and the measure it is held
// against meet the same state of the machine. One summary per work, in
// their order, of the wall time of each run in seconds.
std::vector<Summary> TimeAlternating(int runs, const std::vector<std::function<void()>>& works);

// Prints one line: the label, then min / median / max of the samples
// multiplied by scale, in unit, the number of samples and the load.
void PrintSummary(const std::string& label, const Summary& summary, double scale, const std::string& unit);

// Prints whether value stays under goal: "goal: <what> <value> <unit>, goal
// under <goal>: met", or "... over goal" when it misses, and the load. Returns true when
// met; a miss is a result to read, not a failure of the program.
bool ReportGoal(const std::string& what, double value, double goal, const std::string& unit);

// A fresh folder made by mkdtemp under the system's temporary folder, named
// after the benchmark and removed with everything in it when the object goes.
// Throws when no folder can be made.
class TempFolder {
public:
    explicit TempFolder(const std::string& benchmark);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return m_path; }
    // The path of a file in the folder.
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

}  // namespace bench
