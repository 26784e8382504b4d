#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/DataFolder.h"
#include "scope/PYMSectorParser.h"
#include "tests/support/TestSupport.h"
#include "util/AtomicFile.h"
#include "util/Files.h"
#include "util/Text.h"

namespace {

// [INFO] lines that satisfy the parser, for files built in a test.
const std::string kInfo = "[INFO]\nTest\nTST_CTR\nKTST\nN040.00.00.000\nW073.00.00.000\n60\n45\n-13\n1\n";

std::string Fixture(const std::string& name)
{
    return test::FixturePath("scope/fixtures/" + name);
}

// A fixture that cannot be read comes back empty, so a test that relies on one has to check for
// that itself.
std::string FixtureBytes(const std::string& name)
{
    return ReadFileBytes(Fixture(name)).value_or("");
}

// One parse with the clock standing still, so the pass times read "less than 1 second".
struct ParseRun {
    // Stands first so that the clock is in place before the parser is built and goes after it:
    // members are built in this order and destroyed in reverse.
    test::ScopedManualClock clock;
    test::TempDir dir;
    PYMSectorParser parser;
    PYMSectorData data;
    bool ok = false;

    std::string ReportPath() const { return dir.File("report.txt"); }
    // The text <no report> tells a missing file from an empty one.
    std::string Report() const { return ReadFileBytes(ReportPath()).value_or("<no report>"); }

    // Each parse through one ParseRun uses the same report path and the same data, so a second
    // parse meets what the first one left.
    bool ParseFile(const std::string& path)
    {
        ok = parser.Parse(path, &data, ReportPath());
        return ok;
    }
    // Writes the bytes to a file of that name in the temporary folder and parses it.
    bool ParseText(const std::string& bytes, const std::string& fileName = "test.sct")
    {
        // The default name ends in .sct, which selects the basic format; tests of regions and
        // labels pass a name ending in .sct2.
        dir.Write(fileName, bytes);
        return ParseFile(dir.File(fileName));
    }
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> messages;
        for (const ParseError& error : parser.GetErrors())
            messages.push_back(error.message);
        return messages;
    }
};

// Takes longitude before latitude, as x and y, the reverse of the order in sector files.
void ExpectPoint(const GeoPoint& point, double longitude, double latitude)
{
    EXPECT_NEAR(point.x, longitude, 1e-9);
    EXPECT_NEAR(point.y, latitude, 1e-9);
}

// A diagram name in its column of 26 characters.
std::string Named(const std::string& name)
{
    // The name may have at most 26 characters: with more, 26 - size() wraps to a huge unsigned
    // number and the string constructor throws.
    return name + std::string(26 - name.size(), ' ');
}

// Pass positive parts and negate the result for south and west, because minutes and seconds are
// added: -Dms(73, 46, 43) is -73.7786, but Dms(-73, 46, 43) would be -72.2214.
double Dms(double degrees, double minutes, double seconds)
{
    return degrees + minutes / 60.0 + seconds / 3600.0;
}

// The report of each fixture is written out by hand, with CR LF line ends.
TEST(SectorParser, FixtureReportsMatchByteForByte)
{
    for (const char* name : {"basic.sct", "quirks.sct2"}) {
        SCOPED_TRACE(name);
        ParseRun run;
        std::string path = Fixture(name);
        ASSERT_TRUE(run.ParseFile(path)) << run.parser.GetLastError().message;
        // The report names the path of the sector file, which depends on where the tests run, so
        // the fixture holds @PATH@ in its place.
        std::string expected = ReplaceAll(FixtureBytes(std::string(name) + ".report"), "@PATH@", path);
        // An unreadable .report fixture would give an empty string; this stops with a clear cause
        // instead of a long difference.
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(run.Report(), expected);
    }
}

TEST(SectorParser, BasicFileContent)
{
    ParseRun run;
    ASSERT_TRUE(run.ParseFile(Fixture("basic.sct")));
    const PYMSectorData& data = run.data;

    EXPECT_EQ(data.name, "Test Sector One");
    ExpectPoint(data.centre, -Dms(73, 46, 43), Dms(40, 38, 24));
    EXPECT_EQ(data.nmPerDegreeLatitude, 60.0);
    EXPECT_EQ(data.nmPerDegreeLongitude, 45.5);
    EXPECT_EQ(data.magneticVariation, -13.0);
    EXPECT_EQ(data.scale, 1.0);

    // Two VORs of one name stay in file order; a segment end takes the first.
    ASSERT_EQ(data.vors.count("DUP"), 2u);
    auto dup = data.vors.equal_range("DUP");
    EXPECT_EQ(dup.first->second.frequency, "114.200");
    EXPECT_EQ(std::next(dup.first)->second.frequency, "115.300");
    EXPECT_EQ(dup.first->second.name, "DUP");
    ASSERT_EQ(data.artcc.at("Other").size(), 1u);
    ExpectPoint(data.artcc.at("Other")[0].from, -74, 41);
    EXPECT_EQ(data.artcc.at("Other")[0].colour, -1);

    EXPECT_EQ(data.fixes.begin()->second.frequency, "0");
    EXPECT_EQ(data.fixes.count("CHARL"), 0u) << "a fix with a malformed coordinate is left out";

    // A second airport line of a name replaces the first entirely.
    EXPECT_EQ(data.airports.at("KABC").frequency, "120.500");
    ExpectPoint(data.airports.at("KABC").position, -74.5, 41.5);
    EXPECT_EQ(data.airports.at("KABC").classLetter, 0);
    EXPECT_EQ(data.airports.at("KTST").classLetter, 'C');
    EXPECT_EQ(data.airports.at("KLOW").classLetter, 0) << "lower-case class letters are none";

    ASSERT_EQ(data.runways.size(), 2u);
    EXPECT_EQ(data.runways[0].name1, "04L");
    EXPECT_EQ(data.runways[0].heading1, 44);
    EXPECT_EQ(data.runways[0].heading2, 224);
    EXPECT_EQ(data.runways[1].heading1, 0);
    ExpectPoint(data.runways[0].end2, -Dms(73, 46, 0), Dms(40, 38, 0));

    EXPECT_EQ(data.artcc.at("ZTST").size(), 1u) << "the segment naming an unknown fix is left out";
    ExpectPoint(data.artccLow.at("ZTST_LO")[0].from, -72.5, 39.5);
    ExpectPoint(data.artccLow.at("ZTST_LO")[0].to, -74.5, 41.5);

    // Diagram names keep their case and blanks and are listed once.
    EXPECT_EQ(data.sidNames, (std::vector<std::string>{"KTST DEP 1", "KTST DEP 2"}));
    const auto& dep1 = data.sids.at("KTST DEP 1");
    ASSERT_EQ(dep1.size(), 3u);
    EXPECT_EQ(dep1[0].colour, -1);
    EXPECT_EQ(dep1[1].colour, 255);
    EXPECT_EQ(dep1[2].colour, 16777215);
    ExpectPoint(dep1[2].to, -73, 40);
    EXPECT_EQ(data.starNames, (std::vector<std::string>{"KTST ARR"}));

    std::vector<int32_t> geoColours;
    for (const SectorSegment& segment : data.geography)
        geoColours.push_back(segment.colour);
    // Colours are 0x00BBGGRR numbers: 255 is red, 65280 is green, and 4227327 = 0x4080FF is blue
    // 64, green 128, red 255. The list also pins the order of the segments.
    EXPECT_EQ(geoColours, (std::vector<int32_t>{255, 0, 4227327, 65280}));

    EXPECT_EQ(data.lowAirways.at("V1").size(), 2u);
    EXPECT_EQ(data.highAirways.size(), 2u);
    EXPECT_TRUE(data.regions.empty());
    EXPECT_TRUE(data.labels.empty());
}

TEST(SectorParser, QuirksFileContent)
{
    ParseRun run;
    ASSERT_TRUE(run.ParseFile(Fixture("quirks.sct2")));
    const PYMSectorData& data = run.data;

    EXPECT_EQ(data.name, "Quirk Sector \xC4rea");
    ExpectPoint(data.centre, Dms(8, 5, 0), Dms(50, 2, 3.5));
    EXPECT_EQ(data.nmPerDegreeLatitude, 60.0);
    // Frequencies are kept as text, so a trailing zero is not lost.
    EXPECT_EQ(data.vors.begin()->second.frequency, "112.50");
    ASSERT_EQ(data.fixes.count("B\xC4RLI"), 1u);

    ASSERT_EQ(data.geography.size(), 2u);
    EXPECT_EQ(data.geography[0].colour, 8421504) << "colour names are defined before [INFO]";
    EXPECT_EQ(data.geography[1].colour, 255);
    ExpectPoint(data.geography[1].to, Dms(8, 1, 0), Dms(50, 1, 0));

    ASSERT_EQ(data.regions.size(), 1u);
    EXPECT_EQ(data.regions[0].colour, 8421504);
    ASSERT_EQ(data.regions[0].points.size(), 3u);
    ExpectPoint(data.regions[0].points[2], Dms(8, 5, 10), Dms(50, 2, 10));

    ASSERT_EQ(data.labels.size(), 1u);
    // The literal is split because d is a hexadecimal digit and would be taken into the \xFC
    // escape.
    EXPECT_EQ(data.labels[0].text, "Vorfeld S\xFC" "d");
    EXPECT_EQ(data.labels[0].colour, 255);

    // CR LF is dropped from the text that errors keep, as text mode reads it.
    EXPECT_EQ(run.parser.GetErrors().front().lineText, "\tN050.01.00.000 E008.01.00.000\n");
}

// One input that must fail, with the last error it has to leave behind. lineText includes the line
// end, as a single LF; when no line is to blame, lineNumber is 0 and lineText is empty.
struct FatalCase {
    std::string text;
    std::string fileName;
    std::string message;
    int32_t lineNumber;
    std::string lineText;
    const char* note;
};

// Parses the row's text, which must fail with the row's error.
void ExpectFailure(ParseRun& run, const FatalCase& row)
{
    // The ParseRun comes in by reference so that the caller can look at the report afterwards:
    // some failures write one and others do not.
    EXPECT_FALSE(run.ParseText(row.text, row.fileName));
    ParseError last = run.parser.GetLastError();
    EXPECT_EQ(last.message, row.message);
    EXPECT_EQ(last.lineNumber, row.lineNumber);
    EXPECT_EQ(last.lineText, row.lineText);
}

TEST(SectorParser, FatalErrorsStopTheLoadWithoutReport)
{
    const FatalCase cases[] = {
        {kInfo + "[REGIONS]\n", "a.sct", "Unknown section header encountered: REGIONS", 11, "[REGIONS]\n",
         "regions belong to the extended format"},
        {kInfo + "[GEO]\n[labels]\n", "a.txt", "Unknown section header encountered: LABELS", 12, "[labels]\n",
         "any other extension reads the basic format"},
        {kInfo + "[VOR]\n[Fixes ]\n", "a.sct2", "Unknown section header encountered: FIXES ", 12, "[Fixes ]\n",
         "blanks inside the brackets belong to the name"},
    };
    for (const FatalCase& row : cases) {
        SCOPED_TRACE(row.note);
        ParseRun run;
        ExpectFailure(run, row);
        EXPECT_EQ(run.Report(), "<no report>");
    }
}

// An [INFO] section without a usable centre or scale fails the load: the
// error names the line at fault and what it held, and the report is written.
TEST(SectorParser, UnusableInfoNamesItsLineAndIsReported)
{
    const std::string missing = "Missing required data from [INFO] section: ";
    const FatalCase cases[] = {
        {"[INFO]\nT\nC\nA\nN040.00.00.000\n", "a.sct",
         missing + "the section ends at line 5, before its 5th line (the centre's longitude)", 5, "N040.00.00.000\n",
         "four [INFO] lines give no centre"},
        {"[INFO]\nT\nC\nA\nN040.00.00.000\nW073.00.00.000\n", "a.sct",
         missing + "the section ends at line 6, before its 6th line (the nautical miles per degree of latitude)", 6,
         "W073.00.00.000\n", "a centre without scale figures gives no longitude scale"},
        {"[INFO]\nT\nC\nA\nN040.00.00.000\nW073.00.00.000\n0\n45\n", "a.sct",
         missing + "line 7, its 6th line (the nautical miles per degree of latitude), holds \"0\"", 7, "0\n",
         "zero miles per degree of latitude"},
        {"[INFO]\nT\nC\nA\nN040.00.00.000\nW073.00.00.000\n60\nabc\n", "a.sct",
         missing + "line 8, its 7th line (the nautical miles per degree of longitude), holds \"abc\"", 8, "abc\n",
         "miles per degree of longitude that are no number"},
        {"[INFO]\nT\nC\nA\nN040.00.00.000\nW073.00.00.000\n60\n-45\r\n", "a.sct",
         missing + "line 8, its 7th line (the nautical miles per degree of longitude), holds \"-45\"", 8, "-45\n",
         "negative miles per degree"},
        {"[INFO]\nT\nC\nA\nN040.00.00.000\nW073.00.00.000\n60\n1e999\n", "a.sct",
         missing + "line 8, its 7th line (the nautical miles per degree of longitude), holds \"1e999\"", 8,
         "1e999\n", "a number beyond any range"},
        {"[INFO]\nT\nC\nA\nN040.00.00\nW073.00.00.000\n60\n45\n", "a.sct",
         missing + "line 5, its 4th line (the centre's latitude), holds \"N040.00.00\"", 5, "N040.00.00\n",
         "a malformed centre"},
        {"[INFO]\nT\nC\nA\nN040.00.00.000\n" + std::string(100, 'W') + "\n60\n45\n", "a.sct",
         missing + "line 6, its 5th line (the centre's longitude), holds \"" + std::string(60, 'W') + "...\"", 6,
         std::string(100, 'W') + "\n", "a long line is shown by its start"},
        {"[VOR]\nABC 1 N040.00.00.000 W073.00.00.000\n", "a.sct", missing + "the file has no [INFO] section", 0, "",
         "no [INFO] section at all"},
    };
    for (const FatalCase& row : cases) {
        SCOPED_TRACE(row.note);
        ParseRun run;
        ExpectFailure(run, row);
        // The report has CR LF line ends while lineText has LF, so the report is brought to LF
        // before the search.
        const std::string report = ReplaceAll(run.Report(), "\r\n", "\n");
        EXPECT_NE(report.find("Line " + std::to_string(row.lineNumber) + ": " + row.message + ":\n" + row.lineText),
                  std::string::npos)
            << report;
    }

    // The coordinate's own error comes first.
    ParseRun run;
    // One bad line gives two errors: the refused coordinate, and after it the lack of a usable
    // centre, which is therefore the last error.
    EXPECT_FALSE(run.ParseText("[INFO]\nT\nC\nA\nN040.00.00\nW073.00.00.000\n60\n45\n"));
    EXPECT_EQ(run.Messages(),
              (std::vector<std::string>{"Invalid coordinate specified: N040.00.00",
                                        missing + "line 5, its 4th line (the centre's latitude), holds \"N040.00.00\""}));
    EXPECT_EQ(run.parser.GetErrors()[0].lineNumber, 5);
}

// A wall clock that gives the times of a script, one per reading.
class ScriptedClock : public platform::ClockSource {
public:
    explicit ScriptedClock(std::vector<int64_t> times) : m_times(std::move(times)) {}
    int64_t MonotonicMs() override { return 0; }
    // Past the end of the script the last time is repeated, while m_readings goes on counting, so
    // readings() shows any surplus call. The script must hold at least one time, or size() - 1
    // wraps round.
    int64_t WallSeconds() override { return m_times[std::min(m_readings++, m_times.size() - 1)]; }
    size_t readings() const { return m_readings; }

private:
    std::vector<int64_t> m_times;
    size_t m_readings = 0;
};

TEST(SectorParser, PassTimesInWholeSecondsSayOneSecondOrSeconds)
{
    const int64_t t = 1'700'000'000;
    const struct {
        std::vector<int64_t> times;  // start of pass 1, start of pass 2, end
        const char* expected;
    } rows[] = {
        {{t, t + 1, t + 3}, "Pass 1 time:        1 second\nPass 2 time:        2 seconds\n\n"},
        {{t, t + 2, t + 3}, "Pass 1 time:        2 seconds\nPass 2 time:        1 second\n\n"},
        {{t, t + 3600, t + 3600}, "Pass 1 time:        3600 seconds\nPass 2 time:        less than 1 second\n\n"},
    };
    // A pass time is the difference between two readings: t, t + 1 and t + 3 give 1 second and
    // then 2 seconds, and two equal readings give "less than 1 second".
    for (const auto& row : rows) {
        SCOPED_TRACE(row.expected);
        test::TempDir dir;
        dir.Write("timed.sct", kInfo);
        ScriptedClock clock(row.times);
        platform::SetClockSource(&clock);
        PYMSectorParser parser;
        PYMSectorData data;
        const bool parsed = parser.Parse(dir.File("timed.sct"), &data, dir.File("report.txt"));
        // The scripted clock is taken out before the first ASSERT, which may leave the test and
        // destroy the clock object while it is still installed.
        platform::SetClockSource(nullptr);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(clock.readings(), 3u);
        // Written as Windows text: CR LF line ends.
        const std::string report = ReplaceAll(ReadFileBytes(dir.File("report.txt")).value_or(""), "\r\n", "\n");
        EXPECT_NE(report.find(row.expected), std::string::npos) << report;
    }
}

TEST(SectorParser, FileThatCannotBeRead)
{
    ParseRun run;
    // An empty name gets an error of its own, without the path and reason that the failures below
    // carry.
    EXPECT_FALSE(run.parser.Parse("", &run.data, run.ReportPath()));
    EXPECT_EQ(run.parser.GetLastError().message, "Empty filename passed to parser");
    EXPECT_EQ(run.parser.GetErrors().size(), 1u);

    // A FIFO and a device are refused before a byte is read: reading them
    // would wait for a writer, or never end.
    ASSERT_EQ(::mkfifo(run.dir.File("fifo.sct").c_str(), 0600), 0);
    const std::pair<std::string, std::string> refused[] = {
        {run.dir.File("absent.sct"), run.dir.File("absent.sct") + ": No such file or directory"},
        {run.dir.path(), run.dir.path() + " is not a regular file"},
        {run.dir.File("fifo.sct"), run.dir.File("fifo.sct") + " is not a regular file"},
        {"/dev/zero", "/dev/zero is not a regular file"},
    };
    // One parser serves all rows, so each failed parse must replace the error left by the one
    // before.
    for (const auto& [path, why] : refused) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(run.parser.Parse(path, &run.data, run.ReportPath()));
        ParseError last = run.parser.GetLastError();
        EXPECT_EQ(last.message, "Error opening sector file for reading (" + why + ")");
        EXPECT_EQ(last.lineNumber, 0);
        EXPECT_EQ(last.lineText, "");
    }
    EXPECT_EQ(run.Report(), "<no report>");
}

// A report that cannot be written leaves the old one whole and says why; the
// parse itself stands.
TEST(SectorParser, AReportThatCannotBeWrittenIsToldAndTheOldOneStays)
{
    ParseRun run;
    ASSERT_TRUE(run.ParseText(kInfo));
    ASSERT_TRUE(run.parser.GetReportStatus().ok());
    const std::string before = run.Report();
    // Each of the 200 lines is malformed and adds an error to the report, so the new report needs
    // far more room than the old one plus 100 bytes.
    std::string longer = kInfo + "[VOR]\n";
    for (int line = 0; line < 200; ++line)
        longer += "VOR" + std::to_string(line) + " is not a navaid line\n";
    // Written before the limit is set, since the limit would hold for this file as well.
    run.dir.Write("longer.sct", longer);
    {
        // The new report has room to begin but not to finish, so the test shows that a partly
        // written one does not take the old one's place. The block lifts the limit again before
        // the checks.
        test::ScopedFileSizeLimit full(before.size() + 100);
        EXPECT_TRUE(run.ParseFile(run.dir.File("longer.sct")));
    }
    ASSERT_FALSE(run.parser.GetReportStatus().ok());
    EXPECT_EQ(run.parser.GetReportStatus().error(), "Cannot write " + run.ReportPath() + ": File too large");
    EXPECT_EQ(run.Report(), before);
}

// Global because CountingSync is handed a file descriptor and nothing else.
int g_reportSyncs = 0;

// Counts the call and passes it on, so a sync made through it still reaches the disk.
int CountingSync(int fd)
{
    ++g_reportSyncs;
    return ::fsync(fd);
}

// The report is written again at every load: replaced whole, but not synced
// to the disk, which would cost each load its time.
TEST(SectorParser, TheReportIsReplacedWithoutASync)
{
    ParseRun run;
    // With a report already there, the parse has to replace a file rather than create one.
    run.dir.Write("report.txt", "an earlier report");
    g_reportSyncs = 0;
    // Returns the calls in use until now, which go back in right after the parse so that later
    // tests do not run through CountingSync.
    const FileFinishCalls before = SetFileFinishCalls({.fsync = CountingSync});
    EXPECT_TRUE(run.ParseText(kInfo));
    SetFileFinishCalls(before);
    EXPECT_TRUE(run.parser.GetReportStatus().ok());
    EXPECT_NE(run.Report().find("PYM Sector file parse results:"), std::string::npos) << run.Report();
    EXPECT_EQ(g_reportSyncs, 0);
}

TEST(SectorParser, ExtensionChoosesTheFormat)
{
    // Only the last extension counts, in upper or lower case: dots.v1.sct2 is read in the extended
    // format. The report lists regions and labels for that format alone, which the .sct file at
    // the end checks.
    const std::string text = kInfo + "[REGIONS]\n1 N040.00.00.000 W073.00.00.000\n[LABELS]\n\"A\" N040.00.00.000 W073.00.00.000 1\n";
    for (const char* name : {"upper.SCT2", "mixed.Sct2", "dots.v1.sct2"}) {
        SCOPED_TRACE(name);
        ParseRun run;
        ASSERT_TRUE(run.ParseText(text, name)) << run.parser.GetLastError().message;
        EXPECT_EQ(run.data.regions.size(), 1u);
        EXPECT_EQ(run.data.labels.size(), 1u);
        EXPECT_NE(run.Report().find("Regions:            1\r\nLabels:             1\r\n\r\n"), std::string::npos);
    }
    ParseRun basic;
    ASSERT_TRUE(basic.ParseText(kInfo, "plain.sct"));
    EXPECT_EQ(basic.Report().find("Regions:"), std::string::npos);
}

struct LineCase {
    std::string lines;  // line 12, after kInfo and a [GEO] header
    std::vector<std::string> messages;
    size_t segments;
    const char* note;
};

// Line forms of the second pass that the fixtures do not show.
TEST(SectorParser, SegmentLineForms)
{
    // A segment has four fields, a latitude and a longitude for either end. Each bad field gets
    // its own error, so one line can give two messages, and a single bad field is enough to leave
    // the segment out. A field that does not look like a coordinate is looked up as a point name,
    // which is why N040,00,00,000 is reported as an unknown fix.
    const LineCase cases[] = {
        {"N040.00.00.000 W073.00.00.000 N040.01.00.000 W073.01.00.000 1 extra words\n", {}, 1,
         "text after the fields is ignored"},
        {"N40.0.0.0 W73.0.0.0 N40.1.0.0 W73.1.0.0\n", {}, 1, "seconds and degrees without zero padding"},
        {"N040,00,00,000 W073.00.00.000 N040.01.00.000 W073.01.00.000\n",
         {"Unknown fix specified in segment: N040,00,00,000"}, 0, "a comma-separated coordinate counts as a name"},
        {"S033.56.48,500 E151.00.00.000 S033.00.00.000 E151.01.00.000\n", {}, 1,
         "a comma before the fraction is a coordinate"},
        {"N040.00.00.000 W073.00.00.000 N040.01.00.000\n", {"Unrecognized formatting in GEO section"}, 0,
         "three fields"},
        {"N040.00.00.000 W073.00.00 N040.01.00.000 W073.01.00.000.\n",
         {"Invalid coordinate specified: W073.00.00", "Invalid coordinate specified: W073.01.00.000."}, 0,
         "missing and stray fractions"},
        {"N040.00.00.000 N073.00.00.000 W040.01.00.000 W073.01.00.000\n",
         {"Invalid coordinate specified: N073.00.00.000", "Invalid coordinate specified: W040.01.00.000"}, 0,
         "hemisphere letters of the wrong axis"},
        {"N040.00.00.000 W073.00.00.000 N040.01.00.000 W073.01.00.000 ; N041.00.00.000\n", {}, 1,
         "a trailing comment"},
        {"  N040.00.00.000 W073.00.00.000 N040.01.00.000 W073.01.00.000\n",
         {"Unrecognized formatting in GEO section"}, 0, "leading blanks"},
    };
    for (const LineCase& row : cases) {
        SCOPED_TRACE(row.note);
        ParseRun run;
        ASSERT_TRUE(run.ParseText(kInfo + "[GEO]\n" + row.lines));
        EXPECT_EQ(run.Messages(), row.messages);
        EXPECT_EQ(run.data.geography.size(), row.segments);
        for (const ParseError& error : run.parser.GetErrors())
            EXPECT_EQ(error.lineNumber, 12);
    }
}

TEST(SectorParser, RegionRules)
{
    ParseRun run;
    ASSERT_TRUE(run.ParseText(kInfo +
                                  "[REGIONS]\n"
                                  "   N040.00.00.000 W073.00.00.000\n"   // before any region
                                  "RED N040.00.00.000 W073.00.00.000\n"  // a name is colour 0
                                  "   N041.00.00.000\n"                  // one field
                                  "lonely\n"                             // a first line of one field
                                  "   N041.00.00.000 W074.00.00.000\n"   // still the RED region
                                  "2 NOWHERE W073.00.00.000\n"           // a region whose first point is bad
                                  "   N042.00.00.000 W075.00.00.000\n",  // belongs to region 2
                              "r.sct2"));
    // The number in front tells the two cases apart: 1 is a continuation line, 2 the first line of
    // a region.
    EXPECT_EQ(run.Messages(), (std::vector<std::string>{"Found region with no color specified",
                                                        "1 Unrecognized formatting in REGIONS section",
                                                        "2 Unrecognized formatting in REGIONS section",
                                                        "Unknown fix specified in segment: NOWHERE"}));
    // RED keeps its own point and the one after the rejected line "lonely", which opens no region.
    // The line with NOWHERE does open one although its point is dropped, so the last line adds to
    // region 2 and not to RED.
    ASSERT_EQ(run.data.regions.size(), 2u);
    EXPECT_EQ(run.data.regions[0].colour, 0);
    EXPECT_EQ(run.data.regions[0].points.size(), 2u);
    EXPECT_EQ(run.data.regions[1].colour, 2);
    ASSERT_EQ(run.data.regions[1].points.size(), 1u);
    ExpectPoint(run.data.regions[1].points[0], -75, 42);
}

// A segment end that names a point takes the fix of that name, else the VOR,
// the airport or the NDB, whatever order the sections come in; within a kind
// the first of a name counts, and for airports the line that replaced it.
TEST(SectorParser, NamedSegmentEndsPreferFixesThenVorsAirportsAndNdbs)
{
    // The degrees tell which line a point came from: 1 and 6 are NDBs, 2 and 5 airports, 3 VORs
    // and 4 the fix. The preferred kinds come later in the file than the NDBs, so a lookup that
    // simply took the first match would fail.
    ParseRun run;
    ASSERT_TRUE(run.ParseText(kInfo +
                              "[NDB]\n"
                              "ALL 350 N001.00.00.000 W001.00.00.000\n"
                              "VAN 350 N001.00.00.000 W001.00.00.000\n"
                              "APN 350 N001.00.00.000 W001.00.00.000\n"
                              "NON 350 N001.00.00.000 W001.00.00.000\n"
                              "NON 351 N006.00.00.000 W006.00.00.000\n"
                              "[AIRPORT]\n"
                              "ALL 118.0 N002.00.00.000 W002.00.00.000\n"
                              "VAN 118.0 N002.00.00.000 W002.00.00.000\n"
                              "APN 118.0 N002.00.00.000 W002.00.00.000\n"
                              "[VOR]\n"
                              "ALL 113.1 N003.00.00.000 W003.00.00.000\n"
                              "VAN 113.1 N003.00.00.000 W003.00.00.000\n"
                              "[FIXES]\n"
                              "ALL N004.00.00.000 W004.00.00.000\n"
                              "[AIRPORT]\n"
                              "APN 118.0 N005.00.00.000 W005.00.00.000\n"
                              "[GEO]\n"
                              "ALL ALL ALL ALL\n"
                              "van VAN VAN VAN\n"
                              "APN APN APN APN\n"
                              "NON NON NON NON\n"));
    EXPECT_TRUE(run.Messages().empty());
    struct Case {
        double degrees;
        const char* note;
    } cases[] = {
        {4, "a fix before every other kind"},
        {3, "a VOR before airports and NDBs, named in lower case"},
        {5, "an airport before NDBs, at the position of its later line"},
        {1, "the first of two NDBs of one name"},
    };
    ASSERT_EQ(run.data.geography.size(), std::size(cases));
    // The rows of cases follow the order of the four [GEO] lines. Each point has the same figure
    // north and west, hence -degrees for the longitude.
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].note);
        ExpectPoint(run.data.geography[i].from, -cases[i].degrees, cases[i].degrees);
        ExpectPoint(run.data.geography[i].to, -cases[i].degrees, cases[i].degrees);
    }
}

TEST(SectorParser, DiagramNameAfterSecondHeader)
{
    ParseRun run;
    // The second [SID] header clears the current name, so the tab line after it has no diagram.
    // The line for B has two unknown fields and stores nothing, yet it sets the name, and the next
    // tab line goes to B.
    ASSERT_TRUE(run.ParseText(kInfo +
                              "[SID]\n" +
                              Named("A") + "N040.00.00.000 W073.00.00.000 N040.01.00.000 W073.01.00.000\n" +
                              "[SID]\n"
                              "\tN040.00.00.000 W073.00.00.000 N040.01.00.000 W073.01.00.000\n" +
                              Named("B") + "NOWHERE NOWHERE N040.01.00.000 W073.01.00.000\n" +
                              "\tN040.00.00.000 W073.00.00.000 N040.01.00.000 W073.01.00.000 255\n"));
    EXPECT_EQ(run.Messages(), (std::vector<std::string>{"Unnamed SID/STAR segment",
                                                        "Unknown fix specified in segment: NOWHERE",
                                                        "Unknown fix specified in segment: NOWHERE"}));
    // B is listed once a segment of it is stored.
    EXPECT_EQ(run.data.sidNames, (std::vector<std::string>{"A", "B"}));
    ASSERT_EQ(run.data.sids.at("B").size(), 1u);
    EXPECT_EQ(run.data.sids.at("B")[0].colour, 255);
}

TEST(SectorParser, RejectedFirstLineStillNamesItsDiagram)
{
    struct Row {
        const char* section;
        std::string firstLine;
        const char* name;
        const char* note;
    };
    const Row rows[] = {
        {"SID", Named("REJECTED") + "N040.00.00.000 W073.00.00.000", "REJECTED", "too few fields after the name column"},
        {"STAR", "SHORT NAME", "SHORT NAME", "a line shorter than the name column"},
    };
    const std::string segment = "N040.00.00.000 W073.00.00.000 N040.01.00.000 W073.01.00.000";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        ParseRun run;
        ASSERT_TRUE(run.ParseText(kInfo + "[" + row.section + "]\n" + Named("PREVIOUS") + segment + "\n" +
                                  row.firstLine + "\n" + "\t" + segment + "\n" + "\t" + segment + " 255\n"));
        EXPECT_EQ(run.Messages(),
                  (std::vector<std::string>{"Unrecognized formatting in " + std::string(row.section) + " section"}));
        ASSERT_EQ(run.parser.GetErrors().size(), 1u);
        EXPECT_EQ(run.parser.GetErrors()[0].lineNumber, 13);
        bool sid = std::string(row.section) == "SID";
        const auto& diagrams = sid ? run.data.sids : run.data.stars;
        const auto& names = sid ? run.data.sidNames : run.data.starNames;
        EXPECT_EQ(names, (std::vector<std::string>{"PREVIOUS", row.name}));
        EXPECT_EQ(diagrams.at("PREVIOUS").size(), 1u) << "the lines after the rejected one are not added here";
        ASSERT_EQ(diagrams.count(row.name), 1u);
        ASSERT_EQ(diagrams.at(row.name).size(), 2u);
        EXPECT_EQ(diagrams.at(row.name)[1].colour, 255);
    }
}

TEST(SectorParser, InfoLinesAndColourDefinitions)
{
    ParseRun run;
    // The section's lines are counted from 0, and the empty line takes no index: the name is 0,
    // the centre 3 and 4, the miles per degree 5 and 6, the variation 7, the scale 8. A number is
    // read as far as it goes, so " 60.5e0xyz" gives 60.5 and "junk" gives 0.
    ASSERT_TRUE(run.ParseText("#define A 1\n"
                              "[INFO]\n"
                              "#define B 2\n"         // a definition is no [INFO] line
                              "  Name with blanks\n"  // leading white space stays
                              "x\ny\n"
                              "N040.00.00.000\nW073.00.00.000\n"
                              " 60.5e0xyz\n+45.\n-.5\n\n"
                              "junk\n"                // index 8: read as 0
                              "# not a definition\n"  // index 9, begins with '#': no error
                              "late line\n"
                              "#define C A\n"
                              "[INFO]\n"
                              "second info section continues the count\n"
                              "[GEO]\n"
                              "N040.00.00.000 W073.00.00.000 N040.01.00.000 W073.01.00.000 c\n"
                              "N040.00.00.000 W073.00.00.000 N040.01.00.000 W073.01.00.000 b\n"));
    EXPECT_EQ(run.data.name, "  Name with blanks");
    EXPECT_EQ(run.data.nmPerDegreeLatitude, 60.5);
    EXPECT_EQ(run.data.nmPerDegreeLongitude, 45.0);
    EXPECT_EQ(run.data.magneticVariation, -0.5);
    // A scale of 0 does not stop the load, unlike zero miles per degree.
    EXPECT_EQ(run.data.scale, 0.0);
    // These come from "late line" and from the line after the second [INFO], which have the
    // indices 10 and 11.
    EXPECT_EQ(run.Messages(), (std::vector<std::string>{"Extra line in sector INFO section",
                                                        "Extra line in sector INFO section"}));
    ASSERT_EQ(run.data.geography.size(), 2u);
    // C stands for the text A, which is not looked up again and is no number, so it counts as 0.
    EXPECT_EQ(run.data.geography[0].colour, 0) << "definitions do not chain";
    EXPECT_EQ(run.data.geography[1].colour, 2);

    // ResolveColor works in place: a defined name, in upper or lower case, becomes its value, and
    // an unknown one turns to upper case.
    std::string token = "a";
    run.parser.ResolveColor(token);
    EXPECT_EQ(token, "1");
    token = "unknown";
    run.parser.ResolveColor(token);
    EXPECT_EQ(token, "UNKNOWN");
}

TEST(SectorParser, ANewParseStartsClean)
{
    ParseRun run;
    // The first parse leaves an error and a defined colour behind, the two things that must be
    // gone after the second.
    ASSERT_TRUE(run.ParseText("#define RED 255\n" + kInfo + "stray\n"));
    EXPECT_EQ(run.parser.GetErrors().size(), 1u);
    PYMSectorData second;
    run.dir.Write("clean.sct", kInfo);
    ASSERT_TRUE(run.parser.Parse(run.dir.File("clean.sct"), &second, ""));
    EXPECT_TRUE(run.parser.GetErrors().empty());
    ParseError last = run.parser.GetLastError();
    EXPECT_EQ(last.message, "No errors");
    EXPECT_EQ(last.lineNumber, 0);
    std::string token = "red";
    run.parser.ResolveColor(token);
    // Had RED still been defined, the token would now be 255.
    EXPECT_EQ(token, "RED");
}

// A line is one line however long: no part of it is read as a header or as data.
TEST(SectorParser, LongLinesAreReadWhole)
{
    // 1023 characters and a NUL fill a buffer of 1024 bytes. A reader that took lines in such
    // pieces would find [RUNWAY] at the start of the second piece and change section.
    std::string longLine = std::string(1023, 'x') + "[RUNWAY]";
    std::string geo = "N040.00.00.000 W073.00.00.000 N040.01.00.000 W073.01.00.000 1";
    // Read in pieces, the tail of this line would count as further lines, which would add errors
    // and move the last line away from number 14.
    std::string longGeo = geo + std::string(3000, ' ') + "extra\n";
    ParseRun run;
    ASSERT_TRUE(run.ParseText(kInfo + "[GEO]\n" + longLine + "\n" + longGeo + "N040.00.00.000\n"));
    ASSERT_EQ(run.parser.GetErrors().size(), 2u);
    EXPECT_EQ(run.parser.GetErrors()[0].lineNumber, 12);
    EXPECT_EQ(run.parser.GetErrors()[0].lineText, longLine + "\n");
    EXPECT_EQ(run.parser.GetErrors()[1].lineNumber, 14);
    EXPECT_EQ(run.data.geography.size(), 1u);
    EXPECT_TRUE(run.data.runways.empty());

    // In the report each error is one formatted piece, cut at 1023 characters.
    std::string report = run.Report();
    std::string head = "\r\nLine 12: Unrecognized formatting in GEO section:\r\n";
    size_t at = report.find(head);
    ASSERT_NE(at, std::string::npos);
    // The limit of 1023 counts a line end as one character, while head holds two of them as CR LF,
    // hence the - 2: head counts as 52 - 2 = 50, which leaves room for 973 of the x.
    std::string kept = std::string(1023 - (head.size() - 2), 'x');
    EXPECT_EQ(report.substr(at + head.size(), kept.size() + 2), kept + "\r\n");
    EXPECT_NE(report.find("Lines in file:      14\r\n"), std::string::npos);
}

TEST(SectorParser, CtrlZEndsTheFile)
{
    ParseRun run;
    ASSERT_TRUE(run.ParseText(kInfo + "[GEO]\n\x1A\n[UNKNOWN]\nthis is never read\n"));
    EXPECT_TRUE(run.parser.GetErrors().empty());
    EXPECT_NE(run.Report().find("Lines in file:      11\r\n"), std::string::npos);
}

TEST(SectorParser, SeveralMegabytes)
{
    std::string text = kInfo + "[FIXES]\n";
    const int fixes = 20000;
    for (int i = 0; i < fixes; ++i)
        text += "FX" + std::to_string(i) + " N040.00." + std::to_string(i % 60) + ".000 W073.00.00.000\r\n";
    text += "[GEO]\n";
    const int segments = 60000;
    // Each segment carries its own number as its colour, so the last one must show 59999 if none
    // was lost and the order was kept.
    for (int i = 0; i < segments; ++i)
        text += "FX" + std::to_string(i % fixes) + " FX" + std::to_string(i % fixes) +
                " N041.00.00.000 W074.00.00.000 " + std::to_string(i) + "\r\n";
    ASSERT_GT(text.size(), 3'000'000u);
    ParseRun run;
    ASSERT_TRUE(run.ParseText(text));
    EXPECT_TRUE(run.parser.GetErrors().empty());
    EXPECT_EQ(run.data.fixes.size(), static_cast<size_t>(fixes));
    ASSERT_EQ(run.data.geography.size(), static_cast<size_t>(segments));
    EXPECT_EQ(run.data.geography.back().colour, segments - 1);
    ExpectPoint(run.data.geography[61].from, -73, Dms(40, 0, 1));
}

TEST(SectorParser, ReportThatCannotBeWrittenDoesNotFailTheParse)
{
    ParseRun run;
    run.dir.Write("a.sct", kInfo);
    // The folder missing/folder was never made, so no report can be put there, and the parse
    // succeeds all the same.
    EXPECT_TRUE(run.parser.Parse(run.dir.File("a.sct"), &run.data, run.dir.File("missing/folder/report.txt")));
    EXPECT_TRUE(run.parser.Parse(run.dir.File("a.sct"), &run.data, ""));
}

TEST(SectorParser, ReportGoesToTheDataFolder)
{
    test::TempDir dir;
    SetDataFolder(dir.path());
    EXPECT_EQ(SectorReportPath(), dir.File("PYM_sector_parse_results.txt"));
    // The data folder is not tied to this test's scope, so it is reset here. EXPECT_EQ carries on
    // after a failure, so the reset is reached either way.
    SetDataFolder("");
}

struct TextCase {
    std::string input;
    std::string expected;
    const char* note;
};

TEST(SectorParser, LinePreparation)
{
    // A semicolon is looked for first, anywhere in the line; only a line without one is cut at the
    // slashes. The blank before the comment stays and is left for TrimRight.
    const TextCase strip[] = {
        {"ABC ; comment", "ABC ", "semicolon"},
        {"ABC // comment ; more", "ABC // comment ", "a semicolon wins over slashes"},
        {"http://x", "http:", "slashes"},
        {"plain", "plain", "nothing to cut"},
    };
    for (const TextCase& row : strip) {
        SCOPED_TRACE(row.note);
        std::string line = row.input;
        PYMSectorParser::StripComment(line);
        EXPECT_EQ(line, row.expected);
    }
    const TextCase trim[] = {
        {"ABC \t\r\n\f\xA0", "ABC", "every trailing white space"},
        {"  ABC", "  ABC", "leading white space stays"},
        {"ABC\v", "ABC\v", "vertical tab stays"},
        {" \t ", "", "only white space"},
    };
    for (const TextCase& row : trim) {
        SCOPED_TRACE(row.note);
        std::string line = row.input;
        PYMSectorParser::TrimRight(line);
        EXPECT_EQ(line, row.expected);
    }
    // Character 160 counts as white space here and in TrimRight, although the line patterns do not
    // accept it as such. Vertical tab does not count. In the second string, A and 0 are two plain
    // characters and not an escape.
    for (char c : std::string("\t\n\f\r \xA0"))
        EXPECT_TRUE(PYMSectorParser::IsSpace(c)) << int(c);
    for (char c : std::string("\vA0\x1A"))
        EXPECT_FALSE(PYMSectorParser::IsSpace(c)) << int(c);
}

struct CoordinateCase {
    std::string text;
    double expected;
    const char* note;
};

TEST(Coordinates, ParseCoordinateValues)
{
    // ParseCoordinate reports no failure: text it cannot read gives 0, the same as a true zero.
    // Degrees, minutes and seconds add up as 40 + 38 / 60 + 24 / 3600 = 40.64.
    const CoordinateCase cases[] = {
        {"N040.38.24.000", 40.64, "north"},
        {"E000.00.00.000", 0.0, "zero"},
        {"S033.56.48.000", -(33 + 56 / 60.0 + 48 / 3600.0), "south"},
        {"S033.56.48,500", -(33 + 56 / 60.0 + 48.5 / 3600.0), "comma before the fraction"},
        {"W073.46.43.000", -(73 + 46 / 60.0 + 43 / 3600.0), "west"},
        {"N40.2.3.5", 40 + 2 / 60.0 + 3.5 / 3600.0, "no zero padding"},
        {"X040.30.00.000", 40.5, "the first character is dropped, whatever it is"},
        {"N040.00.00.000S", -40.0, "an S anywhere makes it negative"},
        {"n040,30,00,000", 40.5, "lower case, commas"},
        {"N040.00.00.1", 40 + static_cast<float>(0.1) / 3600.0, "seconds pass through single precision"},
        {"N040.38.24", 0.0, "no fraction"},
        {"N040.38.24.", 0.0, "empty fraction"},
        {"N040.38", 0.0, "too few separators"},
        {"", 0.0, "empty"},
    };
    for (const CoordinateCase& row : cases) {
        SCOPED_TRACE(row.note);
        // EXPECT_DOUBLE_EQ allows a difference of a few last bits from the sums written out above.
        EXPECT_DOUBLE_EQ(ParseCoordinate(row.text), row.expected);
    }
}

struct StrictCase {
    std::string text;
    CoordinateAxis axis;
    bool valid;
    const char* note;
};

TEST(Coordinates, ReadCoordinateRejectsWhatParseCoordinateReadsAsZero)
{
    const auto lat = CoordinateAxis::Latitude;
    const auto lon = CoordinateAxis::Longitude;
    // ReadCoordinate returns no value where ParseCoordinate would return 0 for bad text. It also
    // holds the hemisphere letter against the axis: N and S for latitude, E and W for longitude.
    const StrictCase cases[] = {
        {"N040.38.24.000", lat, true, "latitude"},
        {"s033.56.48,500", lat, true, "lower case and a comma"},
        {"E000.00.00.000", lon, true, "zero is a valid coordinate"},
        {"W73.4.3.5", lon, true, "no padding"},
        {"E179.59.59.999", lon, true, "the usual form at its largest"},
        {"N012.34.56.7891", lat, true, "four decimals"},
        {"N0.0.0." + std::string(30, '1'), lat, true, "a fraction longer than any double"},
        {"N040.38.24.000", lon, false, "a latitude where a longitude belongs"},
        {"W073.46.43.000", lat, false, "a longitude where a latitude belongs"},
        {"X040.38.24.000", lat, false, "no hemisphere letter"},
        {"040.38.24.000", lat, false, "a digit first"},
        {"N040.38.24", lat, false, "no fraction"},
        {"N040.38.24.", lat, false, "empty fraction"},
        {"N040..24.000", lat, false, "empty minutes"},
        {"N040.38.24.000.1", lat, false, "a fifth part"},
        {"N040.38.24.0a0", lat, false, "a letter in the fraction"},
        {"N-40.38.24.000", lat, false, "a sign"},
        {"N040.38.24.000 ", lat, false, "a trailing blank"},
        {"N0.0." + std::string(60, '9') + ".0", lat, false, "seconds beyond any range"},
        {"", lat, false, "empty"},
    };
    for (const StrictCase& row : cases) {
        SCOPED_TRACE(row.note);
        std::optional<double> value = ReadCoordinate(row.text, row.axis);
        EXPECT_EQ(value.has_value(), row.valid);
        if (value) {
            EXPECT_EQ(*value, ParseCoordinate(row.text)) << "the same value to the last bit";
        }
    }
}

// The usual form "Hddd.mm.ss.fff" has a reading of its own; every seconds
// value it can hold must give the plain reading's value to the last bit.
TEST(Coordinates, UsualFormMatchesThePlainReadingForEverySecondsValue)
{
    int mismatches = 0;
    for (const char* head : {"N000.00.", "S089.59."}) {
        // Runs from 00.000 to 99.999 and so includes the seconds above 59 that two digits can
        // hold: 61234 becomes 61.234. The two heads add both signs and the minutes 0 and 59.
        for (int thousandths = 0; thousandths < 100000; ++thousandths) {
            char text[32];
            std::snprintf(text, sizeof text, "%s%02d.%03d", head, thousandths / 1000, thousandths % 1000);
            std::optional<double> value = ReadCoordinate(text, CoordinateAxis::Latitude);
            if (!value || *value != ParseCoordinate(text)) {
                // Only the first five mismatches are listed, which keeps the output short; the
                // total checked below still fails the test.
                if (++mismatches <= 5)
                    ADD_FAILURE() << text;
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(Coordinates, ResolveSegmentEndOrder)
{
    // The kinds are added from the least to the most preferred, each with other figures, so a
    // check shows that the newest kind takes over from those already there. The VORs, for example,
    // must win over the airport at 3 and the NDB at 4.
    PYMSectorData data;
    auto point = [](double x, double y) { return NamedPoint{"P", "0", GeoPoint{x, y}}; };
    data.ndbs.emplace("P", point(4, 4));
    double value = -1;
    EXPECT_TRUE(ResolveSegmentEnd(data, "p", CoordinateAxis::Longitude, value));
    EXPECT_EQ(value, 4);
    data.airports.emplace("P", AirportPoint{"P", "", GeoPoint{3, 3}, 0});
    data.vors.emplace("P", point(2, 2));
    // Of two VORs with one name the first one added counts, so the result is 2 and not 2.5.
    data.vors.emplace("P", point(2.5, 2.5));
    EXPECT_TRUE(ResolveSegmentEnd(data, "P", CoordinateAxis::Latitude, value));
    EXPECT_EQ(value, 2);
    // x and y differ here, so the result also shows that the Latitude axis reads y.
    data.fixes.emplace("P", point(1, -1));
    EXPECT_TRUE(ResolveSegmentEnd(data, "P", CoordinateAxis::Latitude, value));
    EXPECT_EQ(value, -1);
    // An unknown name overwrites the earlier -1 with 0, which is also a valid coordinate, so only
    // the return value tells the two apart.
    EXPECT_FALSE(ResolveSegmentEnd(data, "Q", CoordinateAxis::Latitude, value));
    EXPECT_EQ(value, 0);
}

}  // namespace
