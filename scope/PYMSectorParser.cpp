#include "scope/PYMSectorParser.h"

#include <cassert>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>

#include <re2/re2.h>

#include "platform/Clock.h"
#include "platform/DataFolder.h"
#include "util/Files.h"
#include "util/Text.h"

namespace {

constexpr const char* kReportFileName = "PYM_sector_parse_results.txt";
constexpr std::string_view kRule = "=====================================================================\n";

// The line patterns. Each carries its own "^" and is matched as an unanchored
// partial match, so text after the fields a pattern needs is ignored. They are
// compiled for Latin-1 so that names and labels with bytes above 127 match.
struct Patterns {
    static RE2::Options Latin1()
    {
        RE2::Options options;
        options.set_encoding(RE2::Options::EncodingLatin1);
        options.set_log_errors(false);
        return options;
    }

    RE2 colorDefine{R"(^(?i)#define\s+(\S+)\s+(.+))", Latin1()};
    RE2 sectionHeader{R"(^\[(.+)\]$)", Latin1()};
    RE2 navaid{R"(^(\S+)\s+(\S+)\s+(\S+)\s+(\S+))", Latin1()};
    RE2 fix{R"(^(\S+)\s+(\S+)\s+(\S+))", Latin1()};
    RE2 airport{R"(^(\S+)\s+(\S+)\s+(\S+)\s+(\S+)(?:\s+([A-Z]))?)", Latin1()};
    RE2 runway{R"(^(\S+)\s+(\S+)\s+(\S+)\s+(\S+)\s+(\S+)\s+(\S+)\s+(\S+)\s+(\S+))", Latin1()};
    RE2 segment{R"(^(\S+)\s+(\S+)\s+(\S+)\s+(\S+)\s+(\S+))", Latin1()};
    RE2 diagramFirst{R"(^(.{26})\s*(\S+)\s+(\S+)\s+(\S+)\s+(\S+)(?:\s+(\S+))?)", Latin1()};
    RE2 diagramNext{R"(^\s+(\S+)\s+(\S+)\s+(\S+)\s+(\S+)(?:\s+(\S+))?)", Latin1()};
    RE2 geo{R"(^(\S+)\s+(\S+)\s+(\S+)\s+(\S+)(?:\s+(\S+))?)", Latin1()};
    RE2 regionFirst{R"(^(\S+)\s+(\S+)\s+(\S+))", Latin1()};
    RE2 regionNext{R"(^\s+(\S+)\s+(\S+))", Latin1()};
    RE2 label{R"re(^"(.+)"\s+(\S+)\s+(\S+)\s+(\S+))re", Latin1()};
};

// Compiled once for the process; RE2 objects may be shared between threads.
const Patterns& CompiledPatterns()
{
    static const Patterns patterns;
    return patterns;
}

// Up to eight groups plus the whole match; a group that took no part is empty.
struct Groups {
    re2::StringPiece piece[9];
    std::string_view operator[](int index) const { return {piece[index].data(), piece[index].size()}; }
};

bool MatchLine(const RE2& pattern, std::string_view text, Groups& groups)
{
    int count = pattern.NumberOfCapturingGroups() + 1;
    assert(count <= 9 && "a line pattern has more groups than the parser keeps");
    return pattern.Match(re2::StringPiece(text.data(), text.size()), 0, text.size(), RE2::UNANCHORED, groups.piece,
                         count);
}

bool IsTrailingSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\xA0';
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

bool IsSeparator(char c)
{
    return c == '.' || c == ',';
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

// Reads "whole.fraction" (both all digits) as a decimal number.
double ReadSeconds(std::string_view whole, std::string_view fraction)
{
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

bool LookupNamedPoint(const PYMSectorData& data, std::string_view upperName, CoordinateAxis axis, double& value)
{
    const GeoPoint* found = nullptr;
    if (auto it = data.fixes.find(upperName); it != data.fixes.end())
        found = &it->second.position;
    else if (auto it = data.vors.find(upperName); it != data.vors.end())
        found = &it->second.position;
    else if (auto it = data.airports.find(upperName); it != data.airports.end())
        found = &it->second.position;
    else if (auto it = data.ndbs.find(upperName); it != data.ndbs.end())
        found = &it->second.position;
    if (found == nullptr) {
        value = 0.0;
        return false;
    }
    value = axis == CoordinateAxis::Longitude ? found->x : found->y;
    return true;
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
};

constexpr SectionName kSections[] = {
    {"INFO", Section::Info, 1, false},
    {"VOR", Section::Vor, 1, false},
    {"NDB", Section::Ndb, 1, false},
    {"AIRPORT", Section::Airport, 1, false},
    {"RUNWAY", Section::Runway, 2, false},
    {"FIXES", Section::Fixes, 1, false},
    {"ARTCC", Section::Artcc, 2, false},
    {"ARTCC HIGH", Section::ArtccHigh, 2, false},
    {"ARTCC LOW", Section::ArtccLow, 2, false},
    {"SID", Section::Sid, 2, false},
    {"STAR", Section::Star, 2, false},
    {"GEO", Section::Geo, 2, false},
    {"LOW AIRWAY", Section::LowAirway, 2, false},
    {"HIGH AIRWAY", Section::HighAirway, 2, false},
    {"REGIONS", Section::Regions, 2, true},
    {"LABELS", Section::Labels, 2, true},
};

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
    SectorFileReader(PYMSectorData& data, std::vector<ParseError>& errors,
                     std::map<std::string, std::string, std::less<>>& colorDefines, SectorFormat format)
        : m_patterns(CompiledPatterns()), m_data(data), m_errors(errors), m_colorDefines(colorDefines),
          m_format(format)
    {
    }

    // Reads every line once; false when an unknown section header ended the parse.
    bool RunPass(int pass, std::string_view content)
    {
        m_pass = pass;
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
            Groups groups;
            if (MatchLine(m_patterns.sectionHeader, text, groups))
                return OpenSection(groups[1]);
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
        Groups groups;
        if (!MatchLine(m_patterns.colorDefine, text, groups))
            return false;
        m_colorDefines.insert_or_assign(ToUpper(groups[1]), std::string(groups[2]));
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
            m_unrecognized = "Unrecognized formatting in " + name + " section";
            m_diagramName.clear();
            return true;
        }
        AddError("Unknown section header encountered: " + name);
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
        Groups groups;
        if (!MatchLine(m_patterns.navaid, text, groups)) {
            AddError(m_unrecognized);
            return;
        }
        std::optional<GeoPoint> position = ReadPosition(groups[3], groups[4]);
        if (!position)
            return;
        std::string name = ToUpper(groups[1]);
        points.emplace(name, NamedPoint{name, std::string(groups[2]), *position});
    }

    void ReadFix(std::string_view text)
    {
        Groups groups;
        if (!MatchLine(m_patterns.fix, text, groups)) {
            AddError(m_unrecognized);
            return;
        }
        std::optional<GeoPoint> position = ReadPosition(groups[2], groups[3]);
        if (!position)
            return;
        std::string name = ToUpper(groups[1]);
        m_data.fixes.emplace(name, NamedPoint{name, "0", *position});
    }

    void ReadAirport(std::string_view text)
    {
        Groups groups;
        if (!MatchLine(m_patterns.airport, text, groups)) {
            AddError(m_unrecognized);
            return;
        }
        std::optional<GeoPoint> position = ReadPosition(groups[3], groups[4]);
        if (!position)
            return;
        std::string name = ToUpper(groups[1]);
        char classLetter = groups[5].empty() ? 0 : groups[5].front();
        m_data.airports.insert_or_assign(name, AirportPoint{name, std::string(groups[2]), *position, classLetter});
    }

    void ReadRunway(std::string_view text)
    {
        Groups groups;
        if (!MatchLine(m_patterns.runway, text, groups)) {
            AddError(m_unrecognized);
            return;
        }
        std::optional<GeoPoint> end1 = ReadPosition(groups[5], groups[6]);
        std::optional<GeoPoint> end2 = ReadPosition(groups[7], groups[8]);
        if (!end1 || !end2)
            return;
        m_data.runways.push_back(
            RunwayRecord{ToUpper(groups[1]), ToUpper(groups[2]), AtoI(groups[3]), AtoI(groups[4]), *end1, *end2});
    }

    void ReadNamedSegment(std::string_view text, SegmentMap& segments)
    {
        Groups groups;
        if (!MatchLine(m_patterns.segment, text, groups)) {
            AddError(m_unrecognized);
            return;
        }
        std::optional<SectorSegment> segment = ReadSegment(groups, 2, -1);
        if (!segment)
            return;
        EntryOf(segments, groups[1]).push_back(*segment);
    }

    void ReadDiagramLine(std::string_view text, SegmentMap& diagrams, std::vector<std::string>& names)
    {
        Groups groups;
        int first;
        if (PYMSectorParser::IsSpace(text.front())) {
            if (m_diagramName.empty()) {
                AddError("Unnamed SID/STAR segment");
                return;
            }
            if (!MatchLine(m_patterns.diagramNext, text, groups)) {
                AddError(m_unrecognized);
                return;
            }
            first = 1;
        } else {
            if (!MatchLine(m_patterns.diagramFirst, text, groups)) {
                AddError(m_unrecognized);
                return;
            }
            m_diagramName.assign(TrimRightView(groups[1]));
            first = 2;
        }
        std::optional<SectorSegment> segment = ReadSegment(groups, first, -1);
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
        Groups groups;
        if (!MatchLine(m_patterns.geo, text, groups)) {
            AddError(m_unrecognized);
            return;
        }
        std::optional<SectorSegment> segment = ReadSegment(groups, 1, 0);
        if (segment)
            m_data.geography.push_back(*segment);
    }

    void ReadRegionLine(std::string_view text)
    {
        Groups groups;
        if (PYMSectorParser::IsSpace(text.front())) {
            if (!m_regionIndex) {
                AddError("Found region with no color specified");
                return;
            }
            if (!MatchLine(m_patterns.regionNext, text, groups)) {
                AddError("1 " + m_unrecognized);
                return;
            }
            AddRegionPoint(groups[1], groups[2]);
            return;
        }
        if (!MatchLine(m_patterns.regionFirst, text, groups)) {
            AddError("2 " + m_unrecognized);
            return;
        }
        // The region starts even when its first point is bad, so that the
        // lines after it do not go to the region before.
        m_data.regions.push_back(SectorRegion{{}, ResolveColorValue(groups[1])});
        m_regionIndex = m_data.regions.size() - 1;
        AddRegionPoint(groups[2], groups[3]);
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
        Groups groups;
        if (!MatchLine(m_patterns.label, text, groups)) {
            AddError(m_unrecognized);
            return;
        }
        double y = 0.0;
        double x = 0.0;
        bool ok = ReadSegmentEnd(groups[2], CoordinateAxis::Latitude, y);
        ok = ReadSegmentEnd(groups[3], CoordinateAxis::Longitude, x) && ok;
        if (ok)
            m_data.labels.push_back(SectorLabel{GeoPoint{x, y}, std::string(groups[1]), ResolveColorValue(groups[4])});
    }

    // Four segment ends from groups first..first+3, then an optional colour
    // token; absentColour when the line gives none. Every bad end is
    // reported; a segment with one is left out.
    std::optional<SectorSegment> ReadSegment(const Groups& groups, int first, int32_t absentColour)
    {
        SectorSegment segment;
        bool ok = ReadSegmentEnd(groups[first], CoordinateAxis::Latitude, segment.from.y);
        ok = ReadSegmentEnd(groups[first + 1], CoordinateAxis::Longitude, segment.from.x) && ok;
        ok = ReadSegmentEnd(groups[first + 2], CoordinateAxis::Latitude, segment.to.y) && ok;
        ok = ReadSegmentEnd(groups[first + 3], CoordinateAxis::Longitude, segment.to.x) && ok;
        if (!ok)
            return std::nullopt;
        std::string_view colour = groups[first + 4];
        segment.colour = colour.empty() ? absentColour : ResolveColorValue(colour);
        return segment;
    }

    // A field with a '.' is a coordinate; any other names a point.
    bool ReadSegmentEnd(std::string_view field, CoordinateAxis axis, double& value)
    {
        if (field.find('.') != std::string_view::npos) {
            std::optional<double> coordinate = ReadCoordinateField(field, axis);
            value = coordinate.value_or(0.0);
            return coordinate.has_value();
        }
        UpperInto(field, m_buffer);
        if (LookupNamedPoint(m_data, m_buffer, axis, value))
            return true;
        AddError("Unknown fix specified in segment: " + std::string(field));
        return false;
    }

    std::optional<double> ReadCoordinateField(std::string_view field, CoordinateAxis axis)
    {
        std::optional<double> value = ReadCoordinate(field, axis);
        if (!value)
            AddError("Invalid coordinate specified: " + std::string(field));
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

    int32_t ResolveColorValue(std::string_view token)
    {
        UpperInto(token, m_buffer);
        auto it = m_colorDefines.find(m_buffer);
        return AtoI(it == m_colorDefines.end() ? std::string_view(m_buffer) : std::string_view(it->second));
    }

    std::vector<SectorSegment>& EntryOf(SegmentMap& segments, std::string_view name)
    {
        auto it = segments.find(name);
        if (it == segments.end())
            it = segments.emplace(std::string(name), std::vector<SectorSegment>{}).first;
        return it->second;
    }

    // The line as text mode gives it: a CR before the final LF is dropped.
    std::string LineText() const
    {
        std::string text(m_raw);
        if (text.size() >= 2 && text[text.size() - 1] == '\n' && text[text.size() - 2] == '\r')
            text.erase(text.size() - 2, 1);
        return text;
    }

    void AddError(std::string message) { m_errors.push_back(ParseError{std::move(message), LineText(), m_lineNumber}); }

    const Patterns& m_patterns;
    PYMSectorData& m_data;
    std::vector<ParseError>& m_errors;
    std::map<std::string, std::string, std::less<>>& m_colorDefines;
    SectorFormat m_format;

    int m_pass = 1;
    int32_t m_lineNumber = 0;
    std::string_view m_raw;
    Section m_section = Section::None;
    int m_sectionPass = 0;
    std::string m_unrecognized;
    int32_t m_infoIndex = 0;
    std::optional<double> m_centreLatitude;
    bool m_centreRead = false;
    std::string m_diagramName;
    std::optional<size_t> m_regionIndex;
    std::string m_buffer;  // reused for upper-cased names, so lookups allocate nothing
};

// A report piece as a 1024-byte format buffer holds it.
void AppendPiece(std::string& report, std::string_view piece)
{
    report.append(piece.substr(0, 1023));
}

std::string PassTime(int pass, int64_t seconds, std::string_view end)
{
    std::string text = "Pass " + std::to_string(pass) + " time:        ";
    if (seconds == 0)
        text += "less than 1 second";
    else
        text += std::to_string(seconds) + " second" + (seconds == 1 ? "" : "s");
    text += end;
    return text;
}

void AppendCount(std::string& report, std::string_view label, size_t count)
{
    std::string line(label);
    line.resize(20, ' ');
    AppendPiece(report, line + std::to_string(count) + "\n");
}

}  // namespace

PYMSectorParser::PYMSectorParser() = default;

PYMSectorParser::~PYMSectorParser() = default;

bool PYMSectorParser::Parse(std::string path, PYMSectorData* data, std::string reportPath)
{
    assert(data != nullptr && "Parse needs a record to fill");
    errors.clear();
    colorDefines.clear();
    if (path.empty()) {
        errors.push_back(ParseError{"Empty filename passed to parser", {}, 0});
        return false;
    }
    int64_t pass1Start = WallSeconds();
    std::optional<std::string> bytes = ReadFileBytes(path);
    if (!bytes || data == nullptr) {
        errors.push_back(ParseError{"Error opening sector file for reading", {}, 0});
        return false;
    }
    // Text mode ends a file at a Ctrl-Z, as DOS editors left one at the end.
    std::string_view content(*bytes);
    if (size_t end = content.find('\x1A'); end != std::string_view::npos)
        content = content.substr(0, end);

    SectorFormat format = FormatOfPath(path);
    SectorFileReader reader(*data, errors, colorDefines, format);
    if (!reader.RunPass(1, content))
        return false;
    int64_t pass2Start = WallSeconds();
    if (!reader.RunPass(2, content))
        return false;
    int64_t end = WallSeconds();

    if (!reader.HasRequiredInfo()) {
        errors.push_back(ParseError{"Missing required data from [INFO] section", {}, 0});
        return false;
    }
    if (reportPath.empty())
        return true;

    std::string report;
    report.append(kRule).append("PYM Sector file parse results:\n").append(kRule).append("\n");
    AppendPiece(report, "File path: " + path + "\n\n");
    AppendPiece(report, PassTime(1, pass2Start - pass1Start, "\n"));
    AppendPiece(report, PassTime(2, end - pass2Start, "\n\n"));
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
        for (const ParseError& error : errors) {
            AppendPiece(report, "\nLine " + std::to_string(error.lineNumber) + ": " + error.message + ":\n" +
                                    error.lineText + "\n");
        }
    }
    report.append(kRule).append("End\n").append(kRule);
    (void)WriteTextFile(reportPath, report);
    return true;
}

ParseError PYMSectorParser::GetLastError() const
{
    if (errors.empty())
        return ParseError{"No errors", {}, 0};
    return errors.back();
}

std::vector<ParseError> PYMSectorParser::GetErrors() const
{
    return errors;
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
    char hemisphere = text.front();
    bool latitude = hemisphere == 'N' || hemisphere == 'S' || hemisphere == 'n' || hemisphere == 's';
    bool longitude = hemisphere == 'E' || hemisphere == 'W' || hemisphere == 'e' || hemisphere == 'w';
    if (axis == CoordinateAxis::Latitude ? !latitude : !longitude)
        return std::nullopt;
    std::string_view runs[4];
    size_t position = 1;
    for (int run = 0; run < 4; ++run) {
        size_t start = position;
        while (position < text.size() && IsDigit(text[position]))
            ++position;
        if (position == start)
            return std::nullopt;
        runs[run] = text.substr(start, position - start);
        if (run < 3) {
            if (position >= text.size() || !IsSeparator(text[position]))
                return std::nullopt;
            ++position;
        }
    }
    if (position != text.size())
        return std::nullopt;
    double seconds = ThroughFloat(ReadSeconds(runs[2], runs[3]));
    double value = static_cast<double>(AtoI(runs[0])) + static_cast<double>(AtoI(runs[1])) / 60.0 + seconds / 3600.0;
    if (!std::isfinite(value))
        return std::nullopt;
    bool negative = hemisphere == 'S' || hemisphere == 'W' || hemisphere == 's' || hemisphere == 'w';
    return negative ? -value : value;
}

bool ResolveSegmentEnd(const PYMSectorData& data, std::string name, CoordinateAxis axis, double& value)
{
    return LookupNamedPoint(data, ToUpper(name), axis, value);
}

std::string SectorReportPath()
{
    return DataFilePath(kReportFileName);
}
