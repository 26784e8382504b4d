// Feeds arbitrary bytes to the sector parser as a file (the first byte picks
// ".sct" or ".sct2"), and holds the parser's shortcuts against their plain
// forms: the hand-split line patterns against RE2's own captures, and the
// strict coordinate reader against the plain one.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

#include "scope/PYMSectorParser.h"
#include "scope/SectorLinePatterns.h"

namespace {

// CheckPatterns covers just the patterns listed here, so a new LinePattern value goes uncompared
// until it is added by hand.
const LinePattern kAllPatterns[] = {
    LinePattern::ColorDefine, LinePattern::SectionHeader, LinePattern::Navaid,      LinePattern::Fix,
    LinePattern::Airport,     LinePattern::Runway,        LinePattern::Segment,     LinePattern::DiagramFirst,
    LinePattern::DiagramNext, LinePattern::Geo,           LinePattern::RegionFirst, LinePattern::RegionNext,
    LinePattern::Label,
};

void Fail(const char* what)
{
    std::fprintf(stderr, "fuzz_sector: %s\n", what);
    std::abort();
}

void CheckPatterns(std::string_view line)
{
    for (LinePattern pattern : kAllPatterns) {
        LineFields fast;
        LineFields full;
        bool fastMatched = MatchLinePattern(pattern, line, fast);
        if (fastMatched != MatchLinePatternFully(pattern, line, full))
            Fail("fast and full matches disagree");
        // Slot 0 is left out and slots 1 to 8 are compared, and only after a match, so what a
        // failed match leaves in the fields does not matter.
        for (int i = 1; fastMatched && i < 9; ++i) {
            // Two empty captures agree wherever they point. Others must be the same bytes of the
            // line, not just equal text: in "A A" the first and the second A differ.
            if (fast[i].empty() != full[i].empty() || (!fast[i].empty() && (fast[i].data() != full[i].data() ||
                                                                             fast[i].size() != full[i].size())))
                Fail("fast and full captures disagree");
        }
    }
}

void CheckCoordinate(std::string_view field)
{
    for (CoordinateAxis axis : {CoordinateAxis::Latitude, CoordinateAxis::Longitude}) {
        std::optional<double> strict = ReadCoordinate(field, axis);
        // The check runs one way: the strict reader may refuse a field the plain one takes, but a
        // value it does give must be exactly equal, with no tolerance.
        if (strict && *strict != ParseCoordinate(std::string(field)))
            Fail("the strict coordinate reader gives another value");
    }
}

struct Files {
    std::string folder;
    Files()
    {
        // The process id keeps fuzzers running side by side from overwriting each other's input
        // file.
        folder = (std::filesystem::temp_directory_path() / ("pym-fuzz-sector-" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(folder);
    }
    ~Files()
    {
        std::error_code error;
        // The error_code form reports a failed removal in error, which is dropped, instead of
        // throwing out of a destructor.
        std::filesystem::remove_all(folder, error);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Made at the first call and removed at normal exit; abort() skips static destructors, so a
    // failed check leaves the folder behind.
    static Files files;
    if (size == 0)
        return 0;
    bool extended = (data[0] & 1) != 0;
    std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

    // The first lines and their fields, against the plain forms.
    size_t start = 0;
    // Just the first 16 lines are compared here; the parser below still gets the whole text.
    for (int line = 0; line < 16 && start < text.size(); ++line) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view content = text.substr(start, end - start);
        CheckPatterns(content);
        for (size_t field = 0; field < content.size();) {
            size_t stop = content.find_first_of(" \t", field);
            if (stop == std::string_view::npos)
                stop = content.size();
            if (stop > field)
                CheckCoordinate(content.substr(field, stop - field));
            // Steps over the blank: in "N051 W000" the stops are 4 and 9, so the next field starts
            // at 5 and then 10 ends the loop.
            field = stop + 1;
        }
        start = end + 1;
    }

    std::string path = files.folder + (extended ? "/input.sct2" : "/input.sct");
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return 0;
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);

    PYMSectorParser parser;
    PYMSectorData sector;
    bool ok = parser.Parse(path, &sector, files.folder + "/report.txt");
    // Written as a negated "greater than" so that nan fails as well; a test for "<= 0.0" would let
    // it through.
    if (ok && !(sector.nmPerDegreeLatitude > 0.0 && sector.nmPerDegreeLongitude > 0.0))
        Fail("a parse succeeded without a usable longitude scale");
    if (!ok && parser.GetErrors().empty())
        Fail("a failed parse left no error");
    return 0;
}
