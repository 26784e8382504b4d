// Parses a generated 10 MB extended sector file, and the same file with every
// fifth line of its sections broken, and compares each time with a plain
// line-by-line read of the same file, over several runs. The parse writes its
// report, as a load does.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/common/BenchSupport.h"
#include "scope/PYMSectorParser.h"

namespace {

// The [GEO] loop fills the text up to this size, so the file passes it by at most one segment line
// and the comment line before it.
constexpr size_t kTargetBytes = 10 * 1024 * 1024;

std::string Coordinate(std::mt19937& random, char positive, char negative, int maxDegrees)
{
    int degrees = static_cast<int>(random() % maxDegrees);
    char text[32];
    std::snprintf(text, sizeof text, "%c%03d.%02d.%02d.%03d", random() % 2 ? positive : negative, degrees,
                  static_cast<int>(random() % 60), static_cast<int>(random() % 60), static_cast<int>(random() % 1000));
    return text;
}

// The remainder keeps degrees at 0 to 89, so the minutes and seconds added to them cannot carry a
// latitude past the pole; longitudes stay under 180 in the same way.
std::string Latitude(std::mt19937& random)
{
    return Coordinate(random, 'N', 'S', 90);
}

std::string Longitude(std::mt19937& random)
{
    return Coordinate(random, 'E', 'W', 180);
}

std::string Ends(std::mt19937& random)
{
    return Latitude(random) + " " + Longitude(random) + " " + Latitude(random) + " " + Longitude(random);
}

// Fills a diagram's name up to column 26, the width of the blank field that opens the diagram's
// further lines. A longer name would be cut; the longest made here, "KBNC PROC 599", has 13
// characters.
std::string Padded(std::string name)
{
    name.resize(26, ' ');
    return name;
}

// A sector file with every section, in the proportions of real files: most
// of the bytes are geography, diagrams, boundaries and regions.
std::string GenerateSector()
{
    // The fixed seed gives every run of the same build the same file, so that its figures can be
    // compared.
    std::mt19937 random(42);
    std::string text;
    text.reserve(kTargetBytes + 4096);
    text += "; Generated sector for the benchmark\r\n";
    const char* colours[] = {"coast", "taxiway", "apron", "building", "runway", "grass"};
    for (int i = 0; i < 6; ++i)
        text += "#define " + std::string(colours[i]) + " " + std::to_string(random() % 16777216) + "\r\n";
    text += "[INFO]\r\nBenchmark Sector\r\nBNC_CTR\r\nKBNC\r\nN040.38.24.000\r\nW073.46.43.000\r\n60\r\n45.5\r\n-13\r\n1\r\n\r\n";
    text += "[VOR]\r\n";
    for (int i = 0; i < 400; ++i)
        text += "V" + std::to_string(i) + " 113.100 " + Latitude(random) + " " + Longitude(random) + "\r\n";
    text += "[NDB]\r\n";
    for (int i = 0; i < 400; ++i)
        text += "N" + std::to_string(i) + " 350 " + Latitude(random) + " " + Longitude(random) + " ; beacon\r\n";
    text += "[AIRPORT]\r\n";
    for (int i = 0; i < 1000; ++i)
        text += "K" + std::to_string(i) + " 118.000 " + Latitude(random) + " " + Longitude(random) + " C\r\n";
    // These names, FX0 to FX19999, and V0 to V399 above are the ones the boundary lines draw from,
    // so the two counts must stay in step with the remainders used there.
    text += "[FIXES]\r\n";
    for (int i = 0; i < 20000; ++i)
        text += "FX" + std::to_string(i) + " " + Latitude(random) + " " + Longitude(random) + "\r\n";
    text += "[RUNWAY]\r\n";
    for (int i = 0; i < 2000; ++i)
        text += "04L 22R 044 224 " + Ends(random) + "\r\n";
    const char* boundaries[] = {"[ARTCC]", "[ARTCC HIGH]", "[ARTCC LOW]", "[LOW AIRWAY]", "[HIGH AIRWAY]"};
    for (const char* header : boundaries) {
        text += std::string(header) + "\r\n";
        for (int i = 0; i < 6000; ++i) {
            // Every third line gives its two ends by four point names instead of four coordinates,
            // so that the parser has to look names up too. The name changes every 30 lines, which
            // makes 200 boundaries in each section.
            if (i % 3 == 0)
                text += "B" + std::to_string(i / 30) + " FX" + std::to_string(random() % 20000) + " FX" +
                        std::to_string(random() % 20000) + " V" + std::to_string(random() % 400) + " V" +
                        std::to_string(random() % 400) + "\r\n";
            else
                text += "B" + std::to_string(i / 30) + " " + Ends(random) + "\r\n";
        }
    }
    for (const char* header : {"[SID]", "[STAR]"}) {
        text += std::string(header) + "\r\n";
        for (int diagram = 0; diagram < 600; ++diagram) {
            std::string name = "KBNC PROC ";
            name += std::to_string(diagram);
            text += Padded(name);
            text += Ends(random) + "\r\n";
            for (int i = 0; i < 12; ++i) {
                text += std::string(26, ' ');
                text += Ends(random);
                text += i % 4 == 0 ? " coast\r\n" : "\r\n";
            }
        }
    }
    text += "[LABELS]\r\n";
    for (int i = 0; i < 5000; ++i)
        text += "\"Label " + std::to_string(i) + "\" " + Latitude(random) + " " + Longitude(random) + " " +
                colours[i % 6] + "\r\n";
    text += "[REGIONS]\r\n";
    // A sixth of the target, about 1.7 MB, goes to regions. The size is tested only between
    // regions, so the last one is always written whole: a colour with its first point, then eight
    // more points.
    size_t regionsEnd = text.size() + kTargetBytes / 6;
    while (text.size() < regionsEnd) {
        text += std::string(colours[random() % 6]) + " " + Latitude(random) + " " + Longitude(random) + "\r\n";
        for (int i = 0; i < 8; ++i)
            text += "  " + Latitude(random) + " " + Longitude(random) + "\r\n";
    }
    text += "[GEO]\r\n";
    // Geography takes whatever the sections above left of the target; if they grew past it, this
    // section would stay empty.
    while (text.size() < kTargetBytes) {
        if (random() % 50 == 0)
            text += "; a comment between lines\r\n";
        text += Ends(random) + " " + colours[random() % 6] + "\r\n";
    }
    return text;
}

// Every fifth line inside a section broken in one of the ways real files
// break: a line cut short, a coordinate that does not read, a segment end
// naming no known point. Headers, [INFO] and colour definitions stay whole.
std::string BreakLines(const std::string& clean)
{
    std::string text;
    text.reserve(clean.size() + clean.size() / 8);
    bool inSection = false;
    // Counts only lines with data inside sections, and runs on from one section to the next; blank
    // lines, comments and headers do not move it.
    int dataLines = 0;
    size_t position = 0;
    while (position < clean.size()) {
        size_t end = clean.find("\r\n", position);
        end = end == std::string::npos ? clean.size() : end;
        std::string line = clean.substr(position, end - position);
        // Steps over the CR LF. After a last line without one, this lands past the end and stops
        // the loop.
        position = end + 2;
        if (!line.empty() && line.front() == '[')
            inSection = line != "[INFO]";
        else if (inSection && !line.empty() && line.front() != ';' && ++dataLines % 5 == 0) {
            const size_t dot = line.rfind('.');
            const int kind = dot == std::string::npos || dot < 10 ? 0 : dataLines / 5 % 3;
            if (kind == 0)  // cut after its first field
                line.resize(std::min(line.size(), line.find(' ', line.find_first_not_of(' '))));
            else if (kind == 1)  // the last coordinate's fraction after a colon
                line[dot] = ':';
            else  // the last coordinate replaced by an unknown name
                line.replace(dot - 10, 14, "NOFIX" + std::to_string(dataLines % 1000));
        }
        text += line;
        text += "\r\n";
    }
    return text;
}

double Seconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

// The baseline: every line read into one reused string, nothing else.
double PlainRead(const std::string& path, size_t& lines)
{
    // The clock starts before the file is opened, so that opening counts here as it does in the
    // parse.
    auto start = std::chrono::steady_clock::now();
    std::ifstream in(path, std::ios::binary);
    std::string line;
    lines = 0;
    size_t bytes = 0;
    while (std::getline(in, line)) {
        ++lines;
        // The sum gives the loop a result that is used afterwards, and shows a file that could not
        // be read.
        bytes += line.size();
    }
    double elapsed = Seconds(std::chrono::steady_clock::now() - start);
    if (bytes == 0)
        std::fprintf(stderr, "empty read\n");
    return elapsed;
}

// Parses the file (with its report) and reads it plainly, in turns; prints
// both and the ratio of the medians against its goal. False when a parse fails.
bool Measure(const std::string& label, const std::string& path, const std::string& reportPath, double goal)
{
    double megabytes = static_cast<double>(std::filesystem::file_size(path)) / (1024.0 * 1024.0);
    std::vector<double> parses;
    std::vector<double> reads;
    size_t lines = 0;
    size_t errors = 0;
    size_t segments = 0;
    for (int run = 0; run < bench::kMinimumRuns; ++run) {
        // Reading first in each turn means that the parse meets a file that has just been read,
        // and both share the machine's state of the moment.
        reads.push_back(PlainRead(path, lines));
        // A new parser and new data for every run keep earlier results out of the figures; making
        // and destroying them falls outside the timed span.
        PYMSectorParser parser;
        PYMSectorData data;
        auto start = std::chrono::steady_clock::now();
        bool ok = parser.Parse(path, &data, reportPath);
        parses.push_back(Seconds(std::chrono::steady_clock::now() - start));
        if (!ok) {
            std::fprintf(stderr, "parse failed: %s\n", parser.GetLastError().message.c_str());
            return false;
        }
        // Each run overwrites these counts, so the line printed below shows those of the last run.
        errors = parser.GetErrors().size();
        segments = data.geography.size();
    }
    bench::Summary parse = bench::Summarize(parses);
    bench::Summary read = bench::Summarize(reads);
    std::printf("%s: %.2f MB, %zu lines, %zu geo segments, %zu errors\n", label.c_str(), megabytes, lines, segments,
                errors);
    bench::PrintSummary("parse", parse, 1000, "ms");
    bench::PrintSummary("plain line read", read, 1000, "ms");
    std::printf("parse speed at the median: %.1f MB/s, plain read %.1f MB/s\n", megabytes / parse.median,
                megabytes / read.median);
    // With medians of 100 ms for the parse and 20 ms for the read, the ratio is 5, within a goal
    // of 6. A missed goal is only reported: the function still returns true.
    bench::ReportGoal(label + ", parse / plain line read, median", parse.median / read.median, goal, "");
    return true;
}

}  // namespace

int main()
{
    bench::TempFolder folder("sector");
    std::string cleanPath = folder.File("bench.sct2");
    std::string brokenPath = folder.File("broken.sct2");
    std::string reportPath = folder.File("PYM_sector_parse_results.txt");
    {
        // The block frees the sector text, over 10 MB, before anything is measured. Each stream is
        // a temporary that closes at the end of its statement, so both files are written out
        // before they are read.
        std::string text = GenerateSector();
        std::ofstream(cleanPath, std::ios::binary) << text;
        std::ofstream(brokenPath, std::ios::binary) << BreakLines(text);
    }
    if (!Measure("clean sector file", cleanPath, reportPath, 6.0))
        return 1;
    // The broken file has the looser goal, 10 times the plain read instead of 6. It is measured
    // only if the clean file parsed.
    if (!Measure("every fifth line broken", brokenPath, reportPath, 10.0))
        return 1;
    return 0;
}
