// Pushes 1,000,000 pilot position lines through the session's line splitting
// and dispatch (in 1024-byte reads, as the socket delivers them) and compares
// the time with our line splitter alone on the same reads, and with a bare
// CR LF search, all three alternately on the same warm traffic. Goals: split
// and dispatch under 3 times the splitter alone, and over 10 million position
// lines a second; the ratios to the bare search are printed beside them.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/common/BenchSupport.h"
#include "net/LineSplitter.h"
#include "net/ZOLTSession.h"

namespace {

constexpr int kLines = 1'000'000;

std::string MakeTraffic()
{
    std::string buffer;
    buffer.reserve(static_cast<size_t>(kLines) * 72);
    char line[128];
    for (int i = 0; i < kLines; ++i) {
        const int n = std::snprintf(line, sizeof line, "@N:BAW%d:%04d:1:%d.%06d:-%d.%06d:%d:%d:%u:%d\r\n", i % 5000,
                                    1200 + i % 6000, 40 + i % 20, static_cast<int>((i * 7919LL) % 1000000), i % 10,
                                    static_cast<int>((i * 104729LL) % 1000000), 1000 + i % 40000, 100 + i % 400,
                                    static_cast<unsigned>(i) * 2654435761u, i % 300 - 150);
        buffer.append(line, static_cast<size_t>(n));
    }
    return buffer;
}

// Finds every CR LF and nothing else.
void BareSplit(const std::string& traffic, long& lines)
{
    lines = 0;
    const char* cursor = traffic.data();
    const char* end = cursor + traffic.size();
    while (cursor < end) {
        const char* found = static_cast<const char*>(std::memchr(cursor, '\r', static_cast<size_t>(end - cursor)));
        if (found == nullptr || found + 1 >= end)
            break;
        if (found[1] == '\n')
            ++lines;
        cursor = found + 1;
    }
}

// Hands the traffic to a line splitter in reads of 1,024 bytes, as the
// socket does, and each line it gives to onLine.
template <class OnLine>
void SplitInReads(const std::string& traffic, OnLine&& onLine)
{
    LineSplitter splitter;
    char* line = nullptr;
    size_t length = 0;
    for (size_t offset = 0; offset < traffic.size(); offset += 1024) {
        splitter.Append(traffic.data() + offset, std::min<size_t>(1024, traffic.size() - offset));
        while (splitter.NextLine(line, length))
            onLine(line, length);
    }
}

// The session's line splitter on the same reads, the lines taken and dropped.
void SplitOnly(const std::string& traffic, long& lines)
{
    lines = 0;
    SplitInReads(traffic, [&lines](const char* line, size_t length) { lines += line[length - 1] == '\n' ? 1 : 0; });
}

// The session's dispatch of every line the splitter gives, into a position
// callback that counts the reports.
void SplitAndDispatch(const std::string& traffic, ZOLTSession& session, long& reports)
{
    reports = 0;
    SplitInReads(traffic, [&session](char* line, size_t length) { session.DispatchLine(line, length); });
}

}  // namespace

int main()
{
    const std::string traffic = MakeTraffic();
    auto session = ZOLTSession::Create("PYM 1.3.0", 1, 3, "", 100, ClientIdentity{}, "");
    long lines = 0;
    long splitLines = 0;
    long reports = 0;
    session->SetPilotPositionCallback(
        [](ZOLTSession&, const char*, const PositionReport& report, void* count) {
            *static_cast<long*>(count) += report.squawk != 0 ? 1 : 0;
        },
        &reports);
    bool counted = true;
    auto check = [&] { counted &= lines == kLines && splitLines == kLines && reports == kLines; };
    // The measure and both baselines run alternately, on the same warm
    // traffic, so that each meets the machine in the same state.
    std::vector<bench::Summary> summaries =
        bench::TimeAlternating(bench::kMinimumRuns, {[&] { BareSplit(traffic, lines); },
                                                     [&] { SplitOnly(traffic, splitLines); },
                                                     [&] {
                                                         SplitAndDispatch(traffic, *session, reports);
                                                         check();
                                                     }});
    if (!counted) {
        std::printf("error: %ld lines found, %ld split, %ld positions reported, %d expected\n", lines, splitLines,
                    reports, kLines);
        return 1;
    }
    const bench::Summary& bare = summaries[0];
    const bench::Summary& split = summaries[1];
    const bench::Summary& dispatch = summaries[2];
    std::printf("position lines: %d (%.1f MB) per run\n", kLines, traffic.size() / 1e6);
    bench::PrintSummary("bare CR LF search", bare, 1000, "ms");
    bench::PrintSummary("LineSplitter alone", split, 1000, "ms");
    bench::PrintSummary("split and dispatch", dispatch, 1000, "ms");
    std::printf("at the median: bare search %.0f lines/s, LineSplitter %.0f lines/s, split and dispatch %.0f "
                "lines/s%s\n",
                kLines / bare.median, kLines / split.median, kLines / dispatch.median, bench::LoadNote().c_str());
    std::printf("LineSplitter / bare CR LF search, median: %.2f%s\n", split.median / bare.median,
                bench::LoadNote().c_str());
    std::printf("split and dispatch / bare CR LF search, median: %.2f%s\n", dispatch.median / bare.median,
                bench::LoadNote().c_str());
    bench::ReportGoal("split and dispatch / LineSplitter alone, median", dispatch.median / split.median, 3.0, "");
    // A rate must stay over its goal: the goal line reads the time per line.
    bench::ReportGoal("split and dispatch, time per position line (10 M lines/s = 100 ns)",
                      dispatch.median / kLines * 1e9, 100.0, "ns");
    return 0;
}
