#include "bench/common/BenchSupport.h"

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

Summary Summarize(std::vector<double> samples)
{
    Summary summary;
    summary.samples = std::move(samples);
    if (summary.samples.empty())
        return summary;
    std::vector<double> sorted = summary.samples;
    std::sort(sorted.begin(), sorted.end());
    const size_t middle = sorted.size() / 2;
    summary.min = sorted.front();
    summary.max = sorted.back();
    summary.median = sorted.size() % 2 == 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2.0;
    return summary;
}

void PrintSummary(const std::string& label, const Summary& summary, double scale, const std::string& unit)
{
    std::printf("%-40s min %s, median %s, max %s%s (%zu runs)\n", (label + ":").c_str(),
                Figure(summary.min * scale, summary.median * scale).c_str(),
                Figure(summary.median * scale, summary.median * scale).c_str(),
                Figure(summary.max * scale, summary.median * scale).c_str(), Unit(unit).c_str(), summary.samples.size());
}

bool ReportGoal(const std::string& what, double value, double goal, const std::string& unit)
{
    const bool met = value < goal;
    std::printf("goal: %s %s%s, goal under %g%s: %s\n", what.c_str(), Figure(value, value).c_str(),
                Unit(unit).c_str(), goal, Unit(unit).c_str(), met ? "met" : "over goal");
    return met;
}

TempFolder::TempFolder(const std::string& benchmark)
{
    std::string pattern = (std::filesystem::temp_directory_path() / ("pym-bench-" + benchmark + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder from " + pattern);
    m_path = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code error;
    std::filesystem::remove_all(m_path, error);
}

}  // namespace bench
