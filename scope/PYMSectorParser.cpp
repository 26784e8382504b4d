#include "scope/PYMSectorParser.h"

#include <algorithm>
#include <cassert>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <sys/stat.h>

#include "platform/Clock.h"
#include "platform/DataFolder.h"
#include "scope/SectorLinePatterns.h"
#include "util/Files.h"
#include "util/Text.h"

namespace {

constexpr const char* kReportFileName = "PYM_sector_parse_results.txt";
constexpr std::string_view kRule = "=====================================================================\n";

bool IsTrailingSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\xA0';
}

// A first character that may make a line a comment, a blank line, a colour
// definition or a section header.
bool MayBeSpecial(char c)
{
    return c == ';' || c == '/' || c == '#' || c == '[' || IsTrailingSpace(c);
}

std::string_view CutComment(std::string_view line)
{
    size_t cut = line.find(';');
    if (cut == std::string_view::npos)
        cut = line.find("//");
    return cut == std::string_view::npos ? line : line.substr(0, cut);
}

std::string_view TrimRightView(std::string_view line)
{
    size_t end = line.size();
    while (end > 0 && IsTrailingSpace(line[end - 1]))
        --end;
    return line.substr(0, end);
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Fields are short; a plain loop beats a call to memchr here.
bool HasDot(std::string_view field)
{
    for (char c : field) {
        if (c == '.')
            return true;
    }
    return false;
}

bool IsSeparator(char c)
{
    return c == '.' || c == ',';
}

// A run of digits as AtoI reads it, clamped to the 32-bit range.
int32_t ReadDigits(std::string_view digits)
{
    int64_t value = 0;
    for (char c : digits) {
        value = value * 10 + (c - '0');
        if (value > INT32_MAX)
            return INT32_MAX;
    }
    return static_cast<int32_t>(value);
}

// A double narrowed to single precision and back, as the seconds of a
// coordinate always were; values beyond the float range become infinite
// instead of undefined.
double ThroughFloat(double value)
{
    if (std::isnan(value))
        return value;
    if (value > FLT_MAX)
        return HUGE_VAL;
    if (value < -FLT_MAX)
        return -HUGE_VAL;
    return static_cast<double>(static_cast<float>(value));
}

// Reads "whole.fraction" (both all digits) as a decimal number, correctly
// rounded as strtod would. Short numbers (all of them in real files) are an
// exact integer divided by an exact power of ten, which rounds the same.
double ReadSeconds(std::string_view whole, std::string_view fraction)
{
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12,
                                              1e13, 1e14, 1e15};
    if (whole.size() + fraction.size() <= 15) {
        int64_t digits = 0;
        for (char c : whole)
            digits = digits * 10 + (c - '0');
        for (char c : fraction)
            digits = digits * 10 + (c - '0');
        return static_cast<double>(digits) / kPowersOfTen[fraction.size()];
    }
    std::string text;
    text.reserve(whole.size() + fraction.size() + 1);
    text.append(whole).append(1, '.').append(fraction);
    double value = 0.0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    (void)end;
    if (error == std::errc::result_out_of_range)
        return HUGE_VAL;
    return value;
}

// A file's bytes in a buffer that is not cleared before the read.
struct FileBytes {
    std::unique_ptr<char[]> buffer;
    size_t size = 0;
    std::string_view View() const { return {buffer.get(), size}; }
};

// The whole file in one read when its size is known, else piece by piece.
std::optional<FileBytes> ReadWholeFile(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return std::nullopt;
    FileBytes bytes;
    size_t capacity = 65536;
    struct stat status {};
    if (::fstat(::fileno(file), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0)
        capacity = static_cast<size_t>(status.st_size) + 1;
    bytes.buffer = std::make_unique_for_overwrite<char[]>(capacity);
    while (true) {
        if (bytes.size == capacity) {
            auto larger = std::make_unique_for_overwrite<char[]>(capacity * 2);
            std::memcpy(larger.get(), bytes.buffer.get(), bytes.size);
            bytes.buffer = std::move(larger);
            capacity *= 2;
        }
        size_t wanted = capacity - bytes.size;
        size_t count = std::fread(bytes.buffer.get() + bytes.size, 1, wanted, file);
        bytes.size += count;
        if (count < wanted)
            break;  // the end of the file, or an error
    }
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        return std::nullopt;
    return bytes;
}

// The form nearly every file writes, "Hddd.mm.ss.fff", read in one go; the
// same sums as the general reading, so the same value to the last bit.
bool ReadUsualCoordinate(std::string_view text, double& value)
{
    if (text.size() != 14 || !IsSeparator(text[4]) || !IsSeparator(text[7]) || !IsSeparator(text[10]))
        return false;
    int digits[10];
    static constexpr int kDigitAt[10] = {1, 2, 3, 5, 6, 8, 9, 11, 12, 13};
    for (int i = 0; i < 10; ++i) {
        char c = text[kDigitAt[i]];
        if (!IsDigit(c))
            return false;
        digits[i] = c - '0';
    }
    int degrees = digits[0] * 100 + digits[1] * 10 + digits[2];
    int minutes = digits[3] * 10 + digits[4];
    int thousandths = digits[5] * 10000 + digits[6] * 1000 + digits[7] * 100 + digits[8] * 10 + digits[9];
    double seconds = static_cast<double>(static_cast<float>(static_cast<double>(thousandths) / 1e3));
    value = static_cast<double>(degrees) + static_cast<double>(minutes) / 60.0 + seconds / 3600.0;
    return true;
}

// The longest decimal number at the start of the text, after leading white
// space: sign, digits, fraction, exponent. 0 without one, and 0 for a number
// beyond the range of a double. Hexadecimal, "inf" and "nan" are no numbers here.
double ReadDecimal(std::string_view text)
{
    size_t i = 0;
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; };
    while (i < text.size() && space(text[i]))
        ++i;
    size_t start = i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
        start = i;
    }
    size_t digits = 0;
    while (i < text.size() && IsDigit(text[i]))
        ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return 0.0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j]))
                ++j;
            i = j;
        }
    }
    double value = 0.0;
    auto [end, error] = std::from_chars(text.data() + start, text.data() + i, value);
    (void)end;
    if (error != std::errc())
        return 0.0;
    return negative ? -value : value;
}

// The first entry of a name in a map of named points (multimaps keep equal
// names in file order).
template <typename Map>
const GeoPoint* FirstPosition(const Map& points, std::string_view name)
{
    auto it = points.lower_bound(name);
    return it != points.end() && it->first == name ? &it->second.position : nullptr;
}

// Fixes first, then VORs, airports and NDBs.
const GeoPoint* FindNamedPosition(const PYMSectorData& data, std::string_view upperName)
{
    if (const GeoPoint* found = FirstPosition(data.fixes, upperName))
        return found;
    if (const GeoPoint* found = FirstPosition(data.vors, upperName))
        return found;
    if (const GeoPoint* found = FirstPosition(data.airports, upperName))
        return found;
    return FirstPosition(data.ndbs, upperName);
}

double Component(const GeoPoint& point, CoordinateAxis axis)
{
    return axis == CoordinateAxis::Longitude ? point.x : point.y;
}

void UpperInto(std::string_view text, std::string& buffer)
{
    buffer.assign(text);
    for (char& c : buffer) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
}

enum class Section {
    None,
    Info,
    Vor,
    Ndb,
    Airport,
    Runway,
    Fixes,
    Artcc,
    ArtccHigh,
    ArtccLow,
    Sid,
    Star,
    Geo,
    LowAirway,
    HighAirway,
    Regions,
    Labels,
};

enum class SectorFormat { Basic, Extended };

struct SectionName {
    std::string_view name;
    Section section;
    int pass;
    bool extendedOnly;
    std::string_view unrecognized;  // the error of a line the section cannot use
};

#define PYM_SECTION(name, section, pass, extendedOnly) \
    {name, Section::section, pass, extendedOnly, "Unrecognized formatting in " name " section"}

constexpr SectionName kSections[] = {
    PYM_SECTION("INFO", Info, 1, false),
    PYM_SECTION("VOR", Vor, 1, false),
    PYM_SECTION("NDB", Ndb, 1, false),
    PYM_SECTION("AIRPORT", Airport, 1, false),
    PYM_SECTION("RUNWAY", Runway, 2, false),
    PYM_SECTION("FIXES", Fixes, 1, false),
    PYM_SECTION("ARTCC", Artcc, 2, false),
    PYM_SECTION("ARTCC HIGH", ArtccHigh, 2, false),
    PYM_SECTION("ARTCC LOW", ArtccLow, 2, false),
    PYM_SECTION("SID", Sid, 2, false),
    PYM_SECTION("STAR", Star, 2, false),
    PYM_SECTION("GEO", Geo, 2, false),
    PYM_SECTION("LOW AIRWAY", LowAirway, 2, false),
    PYM_SECTION("HIGH AIRWAY", HighAirway, 2, false),
    PYM_SECTION("REGIONS", Regions, 2, true),
    PYM_SECTION("LABELS", Labels, 2, true),
};

#undef PYM_SECTION

// The region lines' own forms of that error, as the parser always wrote them.
constexpr std::string_view kUnrecognizedRegionNext = "1 Unrecognized formatting in REGIONS section";
constexpr std::string_view kUnrecognizedRegionFirst = "2 Unrecognized formatting in REGIONS section";

SectorFormat FormatOfPath(const std::string& path)
{
    size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return SectorFormat::Basic;
    return ToLower(std::string_view(path).substr(dot)) == ".sct2" ? SectorFormat::Extended : SectorFormat::Basic;
}

// The state of one parse: the current section, the [INFO] line index, the
// current diagram and region, and the line counts of the report.
class SectorFileReader {
public:
    SectorFileReader(PYMSectorData& data, std::vector<PYMSectorParser::ErrorRecord>& errors,
                     std::string& headerMessage, std::map<std::string, std::string, std::less<>>& colorDefines,
                     SectorFormat format)
        : m_data(data), m_errors(errors), m_headerMessage(headerMessage), m_colorDefines(colorDefines),
          m_format(format)
    {
    }

    // Reads every line once; false when an unknown section header ended the parse.
    bool RunPass(int pass, std::string_view content)
    {
        m_pass = pass;
        if (pass == 2) {
            IndexNamedPoints();
            ReserveSecondPass();
        }
        m_section = Section::None;
        m_lineNumber = 0;
        size_t position = 0;
        while (position < content.size()) {
            const void* found = std::memchr(content.data() + position, '\n', content.size() - position);
            size_t end = found ? static_cast<size_t>(static_cast<const char*>(found) - content.data()) + 1
                               : content.size();
            ++m_lineNumber;
            if (!ReadLine(content.substr(position, end - position)))
                return false;
            position = end;
        }
        if (pass == 2)
            linesInFile = m_lineNumber;
        return true;
    }

    // The second pass resolves every named segment end; one hash lookup in
    // place of up to four tree searches. The first pass has read all named
    // points, and nothing changes those maps while the index lives.
    void IndexNamedPoints()
    {
        m_pointIndex.clear();
        m_pointIndex.reserve(m_data.fixes.size() + m_data.vors.size() + m_data.airports.size() + m_data.ndbs.size());
        auto add = [this](const auto& points) {
            for (const auto& [name, point] : points)
                m_pointIndex.emplace(name, &point.position);  // keeps the first of a name
        };
        add(m_data.fixes);
        add(m_data.vors);
        add(m_data.airports);
        add(m_data.ndbs);
    }

    // The first pass has counted the lines of the long lists (nearly all of
    // them give one element), so the second fills them without regrowing.
    void ReserveSecondPass()
    {
        auto lines = [this](Section section) { return m_secondPassLines[static_cast<int>(section)]; };
        m_data.geography.reserve(m_data.geography.size() + lines(Section::Geo));
        m_data.runways.reserve(m_data.runways.size() + lines(Section::Runway));
        m_data.labels.reserve(m_data.labels.size() + lines(Section::Labels));
    }

    // A centre and a longitude scale that the scope can use.
    bool HasRequiredInfo() const
    {
        if (!m_centreRead)
            return false;
        double latitude = m_data.nmPerDegreeLatitude;
        double longitude = m_data.nmPerDegreeLongitude;
        if (!(latitude > 0.0) || !(longitude > 0.0))
            return false;
        double ratio = longitude / latitude;
        return std::isfinite(ratio) && ratio > 0.0;
    }

    int32_t linesInFile = 0;
    int32_t comments = 0;
    int32_t blankLines = 0;
    int32_t parsedLines = 0;

private:
    bool ReadLine(std::string_view raw)
    {
        m_raw = raw;
        // Most lines belong to a section that the other pass reads. Unless its
        // first character makes it a possible comment, blank line, colour
        // definition or header, such a line is only counted.
        if (m_sectionPass != m_pass && m_section != Section::None && !MayBeSpecial(raw.front())) {
            if (m_pass == 1) {
                ++parsedLines;
                ++m_secondPassLines[static_cast<int>(m_section)];
            }
            return true;
        }
        if (raw.front() == ';') {
            if (m_pass == 1)
                ++comments;
            return true;
        }
        std::string_view text = TrimRightView(CutComment(raw));
        if (text.empty()) {
            if (m_pass == 1)
                ++blankLines;
            return true;
        }
        if (m_pass == 1) {
            ++parsedLines;
            if (text.front() == '#' && ReadColorDefine(text))
                return true;
        }
        if (text.front() == '[') {
            LineFields fields;
            if (MatchLinePattern(LinePattern::SectionHeader, text, fields))
                return OpenSection(fields[1]);
        }
        if (m_section == Section::None) {
            if (m_pass == 1)
                AddError("Orphaned line");
            return true;
        }
        if (m_sectionPass != m_pass)
            return true;
        ReadSectionLine(text);
        return true;
    }

    bool ReadColorDefine(std::string_view text)
    {
        LineFields fields;
        if (!MatchLinePattern(LinePattern::ColorDefine, text, fields))
            return false;
        m_colorDefines.insert_or_assign(ToUpper(fields[1]), std::string(fields[2]));
        return true;
    }

    bool OpenSection(std::string_view captured)
    {
        std::string name = ToUpper(captured);
        for (const SectionName& known : kSections) {
            if (known.name != name)
                continue;
            if (known.extendedOnly && m_format != SectorFormat::Extended)
                break;
            m_section = known.section;
            m_sectionPass = known.pass;
            m_unrecognized = known.unrecognized;
            m_diagramName.clear();
            return true;
        }
        m_headerMessage = std::move(name);
        AddError("Unknown section header encountered: ", m_headerMessage);
        return false;
    }

    void ReadSectionLine(std::string_view text)
    {
        switch (m_section) {
        case Section::Info:
            ReadInfoLine(text);
            break;
        case Section::Vor:
            ReadNavaid(text, m_data.vors);
            break;
        case Section::Ndb:
            ReadNavaid(text, m_data.ndbs);
            break;
        case Section::Fixes:
            ReadFix(text);
            break;
        case Section::Airport:
            ReadAirport(text);
            break;
        case Section::Runway:
            ReadRunway(text);
            break;
        case Section::Artcc:
            ReadNamedSegment(text, m_data.artcc);
            break;
        case Section::ArtccHigh:
            ReadNamedSegment(text, m_data.artccHigh);
            break;
        case Section::ArtccLow:
            ReadNamedSegment(text, m_data.artccLow);
            break;
        case Section::LowAirway:
            ReadNamedSegment(text, m_data.lowAirways);
            break;
        case Section::HighAirway:
            ReadNamedSegment(text, m_data.highAirways);
            break;
        case Section::Sid:
            ReadDiagramLine(text, m_data.sids, m_data.sidNames);
            break;
        case Section::Star:
            ReadDiagramLine(text, m_data.stars, m_data.starNames);
            break;
        case Section::Geo:
            ReadGeo(text);
            break;
        case Section::Regions:
            ReadRegionLine(text);
            break;
        case Section::Labels:
            ReadLabel(text);
            break;
        case Section::None:
            break;
        }
    }

    void ReadInfoLine(std::string_view text)
    {
        int32_t index = m_infoIndex;
        if (m_infoIndex < INT32_MAX)
            ++m_infoIndex;
        switch (index) {
        case 0:
            m_data.name.assign(text);
            return;
        case 1:
        case 2:
            return;
        case 3:
            m_centreLatitude = ReadCoordinateField(text, CoordinateAxis::Latitude);
            return;
        case 4: {
            std::optional<double> longitude = ReadCoordinateField(text, CoordinateAxis::Longitude);
            if (longitude && m_centreLatitude) {
                m_data.centre = GeoPoint{*longitude, *m_centreLatitude};
                m_centreRead = true;
            }
            return;
        }
        case 5:
            m_data.nmPerDegreeLatitude = ReadDecimal(text);
            return;
        case 6:
            m_data.nmPerDegreeLongitude = ReadDecimal(text);
            return;
        case 7:
            m_data.magneticVariation = ReadDecimal(text);
            return;
        case 8:
            m_data.scale = ReadDecimal(text);
            return;
        default:
            // A '#' line this late that is no colour definition is left alone.
            if (text.front() != '#')
                AddError("Extra line in sector INFO section");
            return;
        }
    }

    void ReadNavaid(std::string_view text, NamedPointMap& points)
    {
        LineFields fields;
        if (!MatchLinePattern(LinePattern::Navaid, text, fields)) {
            AddError(m_unrecognized);
            return;
        }
        std::optional<GeoPoint> position = ReadPosition(fields[3], fields[4]);
        if (!position)
            return;
        std::string name = ToUpper(fields[1]);
        points.emplace(name, NamedPoint{name, std::string(fields[2]), *position});
    }

    void ReadFix(std::string_view text)
    {
        LineFields fields;
        if (!MatchLinePattern(LinePattern::Fix, text, fields)) {
            AddError(m_unrecognized);
            return;
        }
        std::optional<GeoPoint> position = ReadPosition(fields[2], fields[3]);
        if (!position)
            return;
        std::string name = ToUpper(fields[1]);
        m_data.fixes.emplace(name, NamedPoint{name, "0", *position});
    }

    void ReadAirport(std::string_view text)
    {
        LineFields fields;
        if (!MatchLinePattern(LinePattern::Airport, text, fields)) {
            AddError(m_unrecognized);
            return;
        }
        std::optional<GeoPoint> position = ReadPosition(fields[3], fields[4]);
        if (!position)
            return;
        std::string name = ToUpper(fields[1]);
        char classLetter = fields[5].empty() ? 0 : fields[5].front();
        m_data.airports.insert_or_assign(name, AirportPoint{name, std::string(fields[2]), *position, classLetter});
    }

    void ReadRunway(std::string_view text)
    {
        LineFields fields;
        if (!MatchLinePattern(LinePattern::Runway, text, fields)) {
            AddError(m_unrecognized);
            return;
        }
        std::optional<GeoPoint> end1 = ReadPosition(fields[5], fields[6]);
        std::optional<GeoPoint> end2 = ReadPosition(fields[7], fields[8]);
        if (!end1 || !end2)
            return;
        m_data.runways.push_back(
            RunwayRecord{ToUpper(fields[1]), ToUpper(fields[2]), AtoI(fields[3]), AtoI(fields[4]), *end1, *end2});
    }

    void ReadNamedSegment(std::string_view text, SegmentMap& segments)
    {
        LineFields fields;
        if (!MatchLinePattern(LinePattern::Segment, text, fields)) {
            AddError(m_unrecognized);
            return;
        }
        std::optional<SectorSegment> segment = ReadSegment(fields, 2, -1);
        if (!segment)
            return;
        EntryOf(segments, fields[1]).push_back(*segment);
    }

    void ReadDiagramLine(std::string_view text, SegmentMap& diagrams, std::vector<std::string>& names)
    {
        LineFields fields;
        int first;
        if (PYMSectorParser::IsSpace(text.front())) {
            if (m_diagramName.empty()) {
                AddError("Unnamed SID/STAR segment");
                return;
            }
            if (!MatchLinePattern(LinePattern::DiagramNext, text, fields)) {
                AddError(m_unrecognized);
                return;
            }
            first = 1;
        } else {
            // The name column names the diagram even when the rest of the
            // line is unusable, so that the continuation lines after it are
            // not added to the diagram before.
            m_diagramName.assign(TrimRightView(text.substr(0, 26)));
            if (!MatchLinePattern(LinePattern::DiagramFirst, text, fields)) {
                AddError(m_unrecognized);
                return;
            }
            first = 2;
        }
        std::optional<SectorSegment> segment = ReadSegment(fields, first, -1);
        if (!segment)
            return;
        // A diagram is listed once, when its first segment is stored.
        auto it = diagrams.find(m_diagramName);
        if (it == diagrams.end()) {
            it = diagrams.emplace(m_diagramName, std::vector<SectorSegment>{}).first;
            names.push_back(m_diagramName);
        }
        it->second.push_back(*segment);
    }

    void ReadGeo(std::string_view text)
    {
        LineFields fields;
        if (!MatchLinePattern(LinePattern::Geo, text, fields)) {
            AddError(m_unrecognized);
            return;
        }
        std::optional<SectorSegment> segment = ReadSegment(fields, 1, 0);
        if (segment)
            m_data.geography.push_back(*segment);
    }

    void ReadRegionLine(std::string_view text)
    {
        LineFields fields;
        if (PYMSectorParser::IsSpace(text.front())) {
            if (!m_regionIndex) {
                AddError("Found region with no color specified");
                return;
            }
            if (!MatchLinePattern(LinePattern::RegionNext, text, fields)) {
                AddError(kUnrecognizedRegionNext);
                return;
            }
            AddRegionPoint(fields[1], fields[2]);
            return;
        }
        if (!MatchLinePattern(LinePattern::RegionFirst, text, fields)) {
            AddError(kUnrecognizedRegionFirst);
            return;
        }
        // The region starts even when its first point is bad, so that the
        // lines after it do not go to the region before.
        m_data.regions.push_back(SectorRegion{{}, ResolveColorValue(fields[1])});
        m_regionIndex = m_data.regions.size() - 1;
        AddRegionPoint(fields[2], fields[3]);
    }

    void AddRegionPoint(std::string_view latitude, std::string_view longitude)
    {
        double y = 0.0;
        double x = 0.0;
        bool ok = ReadSegmentEnd(latitude, CoordinateAxis::Latitude, y);
        ok = ReadSegmentEnd(longitude, CoordinateAxis::Longitude, x) && ok;
        if (ok)
            m_data.regions[*m_regionIndex].points.push_back(GeoPoint{x, y});
    }

    void ReadLabel(std::string_view text)
    {
        LineFields fields;
        if (!MatchLinePattern(LinePattern::Label, text, fields)) {
            AddError(m_unrecognized);
            return;
        }
        double y = 0.0;
        double x = 0.0;
        bool ok = ReadSegmentEnd(fields[2], CoordinateAxis::Latitude, y);
        ok = ReadSegmentEnd(fields[3], CoordinateAxis::Longitude, x) && ok;
        if (ok)
            m_data.labels.push_back(SectorLabel{GeoPoint{x, y}, std::string(fields[1]), ResolveColorValue(fields[4])});
    }

    // Four segment ends from groups first..first+3, then an optional colour
    // token; absentColour when the line gives none. Every bad end is
    // reported; a segment with one is left out.
    std::optional<SectorSegment> ReadSegment(const LineFields& fields, int first, int32_t absentColour)
    {
        SectorSegment segment;
        bool ok = ReadSegmentEnd(fields[first], CoordinateAxis::Latitude, segment.from.y);
        ok = ReadSegmentEnd(fields[first + 1], CoordinateAxis::Longitude, segment.from.x) && ok;
        ok = ReadSegmentEnd(fields[first + 2], CoordinateAxis::Latitude, segment.to.y) && ok;
        ok = ReadSegmentEnd(fields[first + 3], CoordinateAxis::Longitude, segment.to.x) && ok;
        if (!ok)
            return std::nullopt;
        std::string_view colour = fields[first + 4];
        segment.colour = colour.empty() ? absentColour : ResolveColorValue(colour);
        return segment;
    }

    // A field with a '.' is a coordinate; any other names a point.
    bool ReadSegmentEnd(std::string_view field, CoordinateAxis axis, double& value)
    {
        if (HasDot(field)) {
            std::optional<double> coordinate = ReadCoordinateField(field, axis);
            value = coordinate.value_or(0.0);
            return coordinate.has_value();
        }
        UpperInto(field, m_buffer);
        if (auto it = m_pointIndex.find(m_buffer); it != m_pointIndex.end()) {
            value = Component(*it->second, axis);
            return true;
        }
        AddError("Unknown fix specified in segment: ", field);
        return false;
    }

    std::optional<double> ReadCoordinateField(std::string_view field, CoordinateAxis axis)
    {
        std::optional<double> value = ReadCoordinate(field, axis);
        if (!value)
            AddError("Invalid coordinate specified: ", field);
        return value;
    }

    std::optional<GeoPoint> ReadPosition(std::string_view latitude, std::string_view longitude)
    {
        std::optional<double> y = ReadCoordinateField(latitude, CoordinateAxis::Latitude);
        std::optional<double> x = ReadCoordinateField(longitude, CoordinateAxis::Longitude);
        if (!x || !y)
            return std::nullopt;
        return GeoPoint{*x, *y};
    }

    // Files give runs of lines in one colour, so the last token is kept with
    // its value. The definitions do not change in the second pass.
    int32_t ResolveColorValue(std::string_view token)
    {
        if (m_pass == 2 && m_hasLastColour && token == m_lastColourToken)
            return m_lastColour;
        UpperInto(token, m_buffer);
        auto it = m_colorDefines.find(m_buffer);
        int32_t colour = AtoI(it == m_colorDefines.end() ? std::string_view(m_buffer) : std::string_view(it->second));
        m_lastColourToken.assign(token);
        m_lastColour = colour;
        m_hasLastColour = true;
        return colour;
    }

    // Boundaries and airways come as runs of lines of one name, so the last
    // entry is kept (map entries stay where they are while others are added).
    std::vector<SectorSegment>& EntryOf(SegmentMap& segments, std::string_view name)
    {
        if (m_lastEntryMap == &segments && m_lastEntry->first == name)
            return m_lastEntry->second;
        auto it = segments.find(name);
        if (it == segments.end())
            it = segments.emplace(std::string(name), std::vector<SectorSegment>{}).first;
        m_lastEntryMap = &segments;
        m_lastEntry = it;
        return it->second;
    }

    // Both parts of the message must outlive the parser's errors: static
    // text, the parser's own header message, or a view of the file's bytes.
    void AddError(std::string_view head, std::string_view tail = {})
    {
        m_errors.push_back(PYMSectorParser::ErrorRecord{head, tail, m_raw, m_lineNumber});
    }

    PYMSectorData& m_data;
    std::vector<PYMSectorParser::ErrorRecord>& m_errors;
    std::string& m_headerMessage;
    std::map<std::string, std::string, std::less<>>& m_colorDefines;
    SectorFormat m_format;

    int m_pass = 1;
    int32_t m_lineNumber = 0;
    std::string_view m_raw;
    Section m_section = Section::None;
    int m_sectionPass = 0;
    std::string_view m_unrecognized;
    int32_t m_infoIndex = 0;
    std::optional<double> m_centreLatitude;
    bool m_centreRead = false;
    std::string m_diagramName;
    std::optional<size_t> m_regionIndex;
    size_t m_secondPassLines[static_cast<int>(Section::Labels) + 1] = {};
    std::unordered_map<std::string_view, const GeoPoint*> m_pointIndex;
    SegmentMap* m_lastEntryMap = nullptr;
    SegmentMap::iterator m_lastEntry;
    bool m_hasLastColour = false;
    std::string m_lastColourToken;
    int32_t m_lastColour = 0;
    std::string m_buffer;  // reused for upper-cased names, so lookups allocate nothing
};

// A report piece as a 1024-byte format buffer holds it: the parts in turn,
// cut where the piece reaches 1023 characters.
class ReportPiece {
public:
    explicit ReportPiece(std::string& report) : m_report(report) {}
    ReportPiece& operator<<(std::string_view part)
    {
        size_t taken = std::min(part.size(), kLimit - m_length);
        m_report.append(part.data(), taken);
        m_length += taken;
        return *this;
    }
    ReportPiece& operator<<(int64_t number)
    {
        char digits[24];
        auto [end, error] = std::to_chars(digits, digits + sizeof digits, number);
        (void)error;
        return *this << std::string_view(digits, static_cast<size_t>(end - digits));
    }

private:
    static constexpr size_t kLimit = 1023;
    std::string& m_report;
    size_t m_length = 0;
};

void AppendPassTime(std::string& report, int pass, int64_t seconds, std::string_view end)
{
    ReportPiece piece(report);
    piece << "Pass " << pass << " time:        ";
    if (seconds == 0)
        piece << "less than 1 second";
    else
        piece << seconds << (seconds == 1 ? " second" : " seconds");
    piece << end;
}

void AppendCount(std::string& report, std::string_view label, size_t count)
{
    // The label in a column of 20 characters.
    constexpr std::string_view kColumn = "                    ";
    label = label.substr(0, kColumn.size());
    ReportPiece(report) << label << kColumn.substr(label.size()) << static_cast<int64_t>(count) << "\n";
}

// The line as text mode gives it: a CR before the final LF is dropped.
void AppendLineText(std::string& text, std::string_view line)
{
    if (line.size() >= 2 && line.substr(line.size() - 2) == "\r\n") {
        text.append(line.data(), line.size() - 2).append(1, '\n');
        return;
    }
    text.append(line);
}

}  // namespace

PYMSectorParser::PYMSectorParser() = default;

PYMSectorParser::~PYMSectorParser() = default;

bool PYMSectorParser::Parse(std::string path, PYMSectorData* data, std::string reportPath)
{
    assert(data != nullptr && "Parse needs a record to fill");
    errors.clear();
    fileBytes.reset();
    headerMessage.clear();
    colorDefines.clear();
    if (path.empty()) {
        errors.push_back(ErrorRecord{"Empty filename passed to parser", {}, {}, 0});
        return false;
    }
    int64_t pass1Start = WallSeconds();
    std::optional<FileBytes> bytes = ReadWholeFile(path);
    if (!bytes || data == nullptr) {
        errors.push_back(ErrorRecord{"Error opening sector file for reading", {}, {}, 0});
        return false;
    }
    // Text mode ends a file at a Ctrl-Z, as DOS editors left one at the end.
    std::string_view content = bytes->View();
    if (size_t end = content.find('\x1A'); end != std::string_view::npos)
        content = content.substr(0, end);
    // The errors point into the bytes, so they stay with the parser.
    fileBytes = std::move(bytes->buffer);

    SectorFormat format = FormatOfPath(path);
    SectorFileReader reader(*data, errors, headerMessage, colorDefines, format);
    if (!reader.RunPass(1, content))
        return false;
    int64_t pass2Start = WallSeconds();
    if (!reader.RunPass(2, content))
        return false;
    int64_t end = WallSeconds();

    if (!reader.HasRequiredInfo()) {
        errors.push_back(ErrorRecord{"Missing required data from [INFO] section", {}, {}, 0});
        return false;
    }
    if (errors.empty())
        fileBytes.reset();
    if (reportPath.empty())
        return true;

    std::string report;
    size_t errorBytes = 0;
    for (const ErrorRecord& error : errors)
        errorBytes += 32 + error.messageHead.size() + error.messageTail.size() + error.line.size();
    report.reserve(2048 + path.size() + errorBytes);
    report.append(kRule).append("PYM Sector file parse results:\n").append(kRule).append("\n");
    ReportPiece(report) << "File path: " << path << "\n\n";
    AppendPassTime(report, 1, pass2Start - pass1Start, "\n");
    AppendPassTime(report, 2, end - pass2Start, "\n\n");
    AppendCount(report, "Lines in file:", reader.linesInFile);
    AppendCount(report, "Comments:", reader.comments);
    AppendCount(report, "Blank lines:", reader.blankLines);
    AppendCount(report, "Parsed lines:", reader.parsedLines);
    AppendCount(report, "Erroneous lines:", errors.size());
    report += "\n";
    AppendCount(report, "VORs:", data->vors.size());
    AppendCount(report, "NDBs:", data->ndbs.size());
    AppendCount(report, "Fixes:", data->fixes.size());
    AppendCount(report, "Airports:", data->airports.size());
    AppendCount(report, "Runways:", data->runways.size());
    AppendCount(report, "ARTCC Borders:", data->artcc.size());
    AppendCount(report, "ARTCC High Borders:", data->artccHigh.size());
    AppendCount(report, "ARTCC Low Borders:", data->artccLow.size());
    AppendCount(report, "SIDs:", data->sids.size());
    AppendCount(report, "STARs:", data->stars.size());
    AppendCount(report, "Low Airways:", data->lowAirways.size());
    AppendCount(report, "High Airways:", data->highAirways.size());
    AppendCount(report, "Geo Segments:", data->geography.size());
    if (format == SectorFormat::Extended) {
        AppendCount(report, "Regions:", data->regions.size());
        AppendCount(report, "Labels:", data->labels.size());
    }
    report += "\n";
    if (!errors.empty()) {
        report.append(kRule).append("Error details:\n").append(kRule);
        std::string lineText;
        for (const ErrorRecord& error : errors) {
            lineText.clear();
            AppendLineText(lineText, error.line);
            ReportPiece(report) << "\nLine " << error.lineNumber << ": " << error.messageHead << error.messageTail
                                << ":\n" << lineText << "\n";
        }
    }
    report.append(kRule).append("End\n").append(kRule);
    (void)WriteTextFile(reportPath, report);
    return true;
}

ParseError PYMSectorParser::ToParseError(const ErrorRecord& record) const
{
    ParseError error;
    error.message.reserve(record.messageHead.size() + record.messageTail.size());
    error.message.append(record.messageHead).append(record.messageTail);
    AppendLineText(error.lineText, record.line);
    error.lineNumber = record.lineNumber;
    return error;
}

ParseError PYMSectorParser::GetLastError() const
{
    if (errors.empty())
        return ParseError{"No errors", {}, 0};
    return ToParseError(errors.back());
}

std::vector<ParseError> PYMSectorParser::GetErrors() const
{
    std::vector<ParseError> list;
    list.reserve(errors.size());
    for (const ErrorRecord& error : errors)
        list.push_back(ToParseError(error));
    return list;
}

void PYMSectorParser::ResolveColor(std::string& token) const
{
    token = ToUpper(token);
    if (auto it = colorDefines.find(token); it != colorDefines.end())
        token = it->second;
}

void PYMSectorParser::StripComment(std::string& line)
{
    line.resize(CutComment(line).size());
}

void PYMSectorParser::TrimRight(std::string& line)
{
    line.resize(TrimRightView(line).size());
}

bool PYMSectorParser::IsSpace(char c)
{
    return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ' || c == '\xA0';
}

double ParseCoordinate(std::string text)
{
    if (text.empty())
        return 0.0;
    bool negative = text.find_first_of("SWsw") != std::string::npos;
    std::string_view rest = std::string_view(text).substr(1);
    size_t separators[3];
    int found = 0;
    for (size_t i = 0; i < rest.size() && found < 3; ++i) {
        if (IsSeparator(rest[i]))
            separators[found++] = i;
    }
    if (found < 3 || separators[2] + 1 == rest.size())
        return 0.0;
    int32_t degrees = AtoI(rest.substr(0, separators[0]));
    int32_t minutes = AtoI(rest.substr(separators[0] + 1, separators[1] - separators[0] - 1));
    std::string secondsText(rest.substr(separators[1] + 1, separators[2] - separators[1] - 1));
    secondsText += '.';
    secondsText += rest.substr(separators[2] + 1);
    double seconds = ThroughFloat(AtoF(secondsText));
    double value = static_cast<double>(degrees) + static_cast<double>(minutes) / 60.0 + seconds / 3600.0;
    return negative ? -value : value;
}

std::optional<double> ReadCoordinate(std::string_view text, CoordinateAxis axis)
{
    if (text.empty())
        return std::nullopt;
    // Folding to lower case: only 'N' and 'n' give 'n', and so on.
    char hemisphere = static_cast<char>(text.front() | 0x20);
    bool negative = hemisphere == 's' || hemisphere == 'w';
    bool fits = axis == CoordinateAxis::Latitude ? (hemisphere == 'n' || hemisphere == 's')
                                                 : (hemisphere == 'e' || hemisphere == 'w');
    if (!fits)
        return std::nullopt;
    double value = 0.0;
    if (ReadUsualCoordinate(text, value))
        return negative ? -value : value;
    // Four runs of digits, three separators between them, nothing after.
    std::string_view runs[4];
    size_t position = 1;
    for (int run = 0; run < 4; ++run) {
        size_t start = position;
        while (position < text.size() && IsDigit(text[position]))
            ++position;
        if (position == start)
            return std::nullopt;
        runs[run] = text.substr(start, position - start);
        if (run == 3)
            break;
        if (position == text.size() || !IsSeparator(text[position]))
            return std::nullopt;
        ++position;
    }
    if (position != text.size())
        return std::nullopt;
    double seconds = ThroughFloat(ReadSeconds(runs[2], runs[3]));
    value = static_cast<double>(ReadDigits(runs[0])) + static_cast<double>(ReadDigits(runs[1])) / 60.0 +
            seconds / 3600.0;
    if (!std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

bool ResolveSegmentEnd(const PYMSectorData& data, std::string name, CoordinateAxis axis, double& value)
{
    const GeoPoint* found = FindNamedPosition(data, ToUpper(name));
    value = found ? Component(*found, axis) : 0.0;
    return found != nullptr;
}

std::string SectorReportPath()
{
    return DataFilePath(kReportFileName);
}
