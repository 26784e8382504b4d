/*
 * Turns the wall times of repeated runs into printed lines and goal verdicts. TimeAlternating
 * gathers seconds per work and passes each list to Summarize; the caller hands the result to
 * PrintSummary with a scale, while ReportGoal judges one figure that is already scaled. Both
 * printers format through Figure and Unit and end with LoadNote, which reads the load when the
 * line is printed, not while the work was measured. TempFolder stands apart and ties a directory's
 * life to an object.
 */
#include "bench/common/BenchSupport.h"

#include "bench/common/ProcessFigures.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace bench {

namespace {

// About four significant digits of the reference, no exponent: 123456
// reports, 12.35 ms; figures on one line share the reference's decimals.
std::string Figure(double value, double reference)
{
    const double size = std::abs(reference);
    // The band comes from the reference, not the value: a minimum of 9.8 beside a median of 12.35
    // prints as 9.80. Below 10 the decimals stay at three, so 0.01234 prints as 0.012.
    const int decimals = size >= 1000 ? 0 : size >= 100 ? 1 : size >= 10 ? 2 : 3;
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// " ms" for "ms", nothing for a bare number such as a ratio.
std::string Unit(const std::string& unit)
{
    return unit.empty() ? unit : " " + unit;
}

}  // namespace

double LoadAverage()
{
    const std::string averages = LoadAverages();
    char* end = nullptr;
    // strtod stops at the first blank and so takes the one-minute figure alone. For the text
    // "unknown" it consumes nothing and leaves end at the start, which is how a failed read
    // becomes -1.
    const double load = std::strtod(averages.c_str(), &end);
    return end != averages.c_str() ? load : -1.0;
}

std::string LoadNote()
{
    const double load = LoadAverage();
    if (load < 0.0)
        return {};
    char text[32];
    std::snprintf(text, sizeof text, ", load %.2f", load);
    return text;
}

Summary Summarize(std::vector<double> samples)
{
    Summary summary;
    summary.samples = std::move(samples);
    if (summary.samples.empty())
        return summary;
    // A copy is sorted, so summary.samples keeps the order of the runs.
    std::vector<double> sorted = summary.samples;
    std::sort(sorted.begin(), sorted.end());
    const size_t middle = sorted.size() / 2;
    summary.min = sorted.front();
    summary.max = sorted.back();
    // Seven samples give the one at index 3; the four samples 1, 2, 4, 9 give (2 + 4) / 2 = 3.
    summary.median = sorted.size() % 2 == 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2.0;
    return summary;
}

std::vector<Summary> TimeAlternating(int runs, const std::vector<std::function<void()>>& works)
{
    for (const auto& work : works)
        work();
    runs = std::max(runs, kMinimumRuns);
    std::vector<std::vector<double>> seconds(works.size());
    for (int run = 0; run < runs; ++run) {
        for (size_t i = 0; i < works.size(); ++i) {
            const auto start = std::chrono::steady_clock::now();
            works[i]();
            seconds[i].push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
    }
    std::vector<Summary> summaries;
    for (std::vector<double>& samples : seconds)
        summaries.push_back(Summarize(std::move(samples)));
    return summaries;
}

void PrintSummary(const std::string& label, const Summary& summary, double scale, const std::string& unit)
{
    std::printf("%-40s min %s, median %s, max %s%s (%zu samples%s)\n", (label + ":").c_str(),
                Figure(summary.min * scale, summary.median * scale).c_str(),
                Figure(summary.median * scale, summary.median * scale).c_str(),
                Figure(summary.max * scale, summary.median * scale).c_str(), Unit(unit).c_str(), summary.samples.size(),
                LoadNote().c_str());
}

bool ReportGoal(const std::string& what, double value, double goal, const std::string& unit)
{
    // Strictly less: a value equal to the goal counts as over it. Both must be in the same unit,
    // as nothing is converted here.
    const bool met = value < goal;
    std::printf("goal: %s %s%s, goal under %g%s: %s%s\n", what.c_str(), Figure(value, value).c_str(),
                Unit(unit).c_str(), goal, Unit(unit).c_str(), met ? "met" : "over goal", LoadNote().c_str());
    return met;
}

TempFolder::TempFolder(const std::string& benchmark)
{
    std::string pattern = (std::filesystem::temp_directory_path() / ("pym-bench-" + benchmark + "-XXXXXX")).string();
    // mkdtemp replaces the six X in the buffer itself, so pattern holds the real name afterwards.
    // When the constructor throws, the destructor does not run and nothing is removed.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder from " + pattern);
    m_path = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code error;
    // The overload with an error code reports a failed removal there instead of throwing, which
    // would end the program from a destructor. The error is dropped and the remains stay on disk.
    std::filesystem::remove_all(m_path, error);
}

}  // namespace bench
