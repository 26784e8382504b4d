#include "scope/PYMSectorParser.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

#include "platform/Clock.h"
#include "platform/DataFolder.h"
#include "scope/SectorLinePatterns.h"
#include "settings/OwnFiles.h"
#include "util/AtomicFile.h"
#include "util/Files.h"
#include "util/Text.h"

namespace {

constexpr std::string_view kRule = "=====================================================================\n";

bool IsTrailingSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\xA0';
}

// The lines that begin with '#' or '[' (a possible colour definition or
// section header), each with the line feeds before it, and the first Ctrl-Z,
// where the text ends. One scan finds them while the file is read, each piece
// while it is still in the cache, so that the first pass can pass over the
// second pass's sections without looking at their bytes again.
class LineMarks {
public:
    struct Mark {
        size_t start;
        size_t lineFeedsBefore;
    };

    // Scans the bytes up to end that are not scanned yet: whole blocks of 16
    // unless the bytes are complete. Stops for good at a Ctrl-Z.
    void Scan(const char* data, size_t end, bool complete)
    {
        if (m_textEnd)
            return;
        size_t at = m_scanned;
#if defined(__SSE2__) || defined(_M_X64)
        const __m128i lineFeed = _mm_set1_epi8('\n');
        const __m128i hash = _mm_set1_epi8('#');
        const __m128i bracket = _mm_set1_epi8('[');
        const __m128i ctrlZ = _mm_set1_epi8('\x1A');
        while (end - at >= 16) {
            // Each byte lane counts its line feeds for up to 255 blocks.
            __m128i lanes = _mm_setzero_si128();
            const size_t blocks = std::min<size_t>((end - at) / 16, 255);
            for (size_t block = 0; block < blocks; ++block, at += 16) {
                __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
                __m128i feeds = _mm_cmpeq_epi8(bytes, lineFeed);
                __m128i marks = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, hash), _mm_cmpeq_epi8(bytes, bracket)),
                                             _mm_cmpeq_epi8(bytes, ctrlZ));
                if (_mm_movemask_epi8(marks) == 0) {
                    lanes = _mm_sub_epi8(lanes, feeds);  // a match is -1
                    continue;
                }
                // Rare: the block is read byte by byte with the count so far.
                m_lineFeeds += LaneSum(lanes);
                lanes = _mm_setzero_si128();
                for (size_t i = at; i < at + 16; ++i) {
                    if (!ScanByte(data, i)) {
                        m_scanned = i;
                        return;
                    }
                }
            }
            m_lineFeeds += LaneSum(lanes);
        }
#endif
        if (complete) {
            for (; at < end; ++at) {
                if (!ScanByte(data, at)) {
                    m_scanned = at;
                    return;
                }
            }
        }
        m_scanned = at;
    }

    const std::vector<Mark>& marks() const { return m_marks; }
    // The line feeds before the text's end.
    size_t lineFeeds() const { return m_lineFeeds; }
    // Where the first Ctrl-Z ends the text, if there is one.
    std::optional<size_t> textEnd() const { return m_textEnd; }

private:
#if defined(__SSE2__) || defined(_M_X64)
    static size_t LaneSum(__m128i lanes)
    {
        __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
        return static_cast<size_t>(_mm_cvtsi128_si32(sums)) +
               static_cast<size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    }
#endif

    // False at a Ctrl-Z.
    bool ScanByte(const char* data, size_t at)
    {
        char c = data[at];
        if (c == '\x1A') {
            m_textEnd = at;
            return false;
        }
        if ((c == '#' || c == '[') && (at == 0 || data[at - 1] == '\n'))
            m_marks.push_back(Mark{at, m_lineFeeds});
        m_lineFeeds += c == '\n' ? 1 : 0;
        return true;
    }

    std::vector<Mark> m_marks;
    size_t m_scanned = 0;
    size_t m_lineFeeds = 0;
    std::optional<size_t> m_textEnd;
};

// The end of the line that starts at position: after its line feed, or the
// end of the content.
size_t LineEnd(std::string_view content, size_t position)
{
    const void* found = std::memchr(content.data() + position, '\n', content.size() - position);
    return found ? static_cast<size_t>(static_cast<const char*>(found) - content.data()) + 1 : content.size();
}

// How the second pass's fast scan sees a byte: part of a field, white space
// between fields (RE2's \s without the line feed), the end of the line, or a
// byte that only the full reading handles (a comment may start at ';' or
// "//"; character 160 is trimmed at the end of a line but is no separator).
enum class ByteKind : uint8_t { Field, Space, LineFeed, Special };

struct ByteKinds {
    ByteKind of[256];
    constexpr ByteKinds() : of{}
    {
        for (ByteKind& kind : of)
            kind = ByteKind::Field;
        of[static_cast<unsigned char>(' ')] = ByteKind::Space;
        of[static_cast<unsigned char>('\t')] = ByteKind::Space;
        of[static_cast<unsigned char>('\r')] = ByteKind::Space;
        of[static_cast<unsigned char>('\f')] = ByteKind::Space;
        of[static_cast<unsigned char>('\n')] = ByteKind::LineFeed;
        of[static_cast<unsigned char>(';')] = ByteKind::Special;
        of[static_cast<unsigned char>('/')] = ByteKind::Special;
        of[0xA0] = ByteKind::Special;
    }
};
constexpr ByteKinds kByteKinds;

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

// Bytes kept free after the file's bytes: the parser writes line feeds there,
// so that its scan of a line ends without checking the length and may look
// up to 15 bytes ahead of any byte of a line.
constexpr size_t kLineFeedPadding = 16;

// A file's bytes in a buffer that is not cleared before the read, with
// kLineFeedPadding bytes to spare after them, and their marked lines.
struct FileBytes {
    std::unique_ptr<char[]> buffer;
    size_t size = 0;
    LineMarks marks;
    std::string_view View() const { return {buffer.get(), size}; }
};

// The file is read in pieces of this size, each scanned for its marked lines
// while it is in the cache.
constexpr size_t kReadPiece = 256 * 1024;

// The whole file into one buffer, of its size when that is known.
std::optional<FileBytes> ReadWholeFile(std::FILE* file)
{
    FileBytes bytes;
    size_t capacity = 65536;
    struct stat status {};
    if (::fstat(::fileno(file), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0)
        capacity = static_cast<size_t>(status.st_size) + 1 + kLineFeedPadding;
    bytes.buffer = std::make_unique_for_overwrite<char[]>(capacity);
    while (true) {
        if (capacity - bytes.size <= kLineFeedPadding) {
            auto larger = std::make_unique_for_overwrite<char[]>(capacity * 2);
            std::memcpy(larger.get(), bytes.buffer.get(), bytes.size);
            bytes.buffer = std::move(larger);
            capacity *= 2;
        }
        size_t wanted = std::min(capacity - kLineFeedPadding - bytes.size, kReadPiece);
        size_t count = std::fread(bytes.buffer.get() + bytes.size, 1, wanted, file);
        bytes.size += count;
        if (count < wanted)
            break;  // the end of the file, or an error
        bytes.marks.Scan(bytes.buffer.get(), bytes.size, false);
    }
    if (std::ferror(file) != 0)
        return std::nullopt;
    bytes.marks.Scan(bytes.buffer.get(), bytes.size, true);
    return bytes;
}

// minutes / 60.0 for every count of two digits, computed once by the compiler.
struct MinuteFractions {
    double value[100];
    constexpr MinuteFractions() : value{}
    {
        for (int minutes = 0; minutes < 100; ++minutes)
            value[minutes] = static_cast<double>(minutes) / 60.0;
    }
};
constexpr MinuteFractions kMinuteFractions;

// The reading of each coordinate sits in the parser's inner loop.
#if defined(__GNUC__)
#define PYM_ALWAYS_INLINE [[gnu::always_inline]] inline
#elif defined(_MSC_VER)
#define PYM_ALWAYS_INLINE __forceinline
#else
#define PYM_ALWAYS_INLINE inline
#endif

// The ten digits of "Hddd.mm.ss.fff" as numbers: each byte less '0' must be
// below 10. Eight bytes at a time on little-endian machines: a byte XOR '0'
// is a digit's value exactly when neither it nor it plus 6 reaches 16 (the
// separators, which never carry, are masked out).
PYM_ALWAYS_INLINE bool ReadUsualDigits(const char* text, unsigned& degrees, unsigned& minutes, unsigned& thousandths)
{
    if constexpr (std::endian::native == std::endian::little) {
        constexpr uint64_t kZeros = 0x3030303030303030ull;
        constexpr uint64_t kSixes = 0x0606060606060606ull;
        constexpr uint64_t kHighNibbles = 0xF0F0F0F0F0F0F0F0ull;
        constexpr uint64_t kDigitsOfFirst = 0xFF00FFFF00FFFFFFull;   // bytes 1-3, 5, 6 and 8
        constexpr uint64_t kDigitsOfSecond = 0xFFFFFF00FFFF00FFull;  // bytes 6, 8, 9 and 11-13
        uint64_t first;
        uint64_t second;
        std::memcpy(&first, text + 1, sizeof first);
        std::memcpy(&second, text + 6, sizeof second);
        first ^= kZeros;
        second ^= kZeros;
        uint64_t bad = ((first | (first + kSixes)) & kHighNibbles & kDigitsOfFirst) |
                       ((second | (second + kSixes)) & kHighNibbles & kDigitsOfSecond);
        if (bad != 0)
            return false;
        auto digit = [](uint64_t word, int index) { return static_cast<unsigned>(word >> (8 * index)) & 0xF; };
        degrees = digit(first, 0) * 100 + digit(first, 1) * 10 + digit(first, 2);
        minutes = digit(first, 4) * 10 + digit(first, 5);
        thousandths = digit(second, 2) * 10000 + digit(second, 3) * 1000 + digit(second, 5) * 100 +
                      digit(second, 6) * 10 + digit(second, 7);
        return true;
    } else {
        bool digits = true;
        auto digit = [&](size_t at) {
            unsigned d = static_cast<unsigned>(static_cast<unsigned char>(text[at])) - unsigned{'0'};
            digits &= d < 10;
            return d;
        };
        degrees = digit(1) * 100 + digit(2) * 10 + digit(3);
        minutes = digit(5) * 10 + digit(6);
        thousandths = digit(8) * 10000 + digit(9) * 1000 + digit(11) * 100 + digit(12) * 10 + digit(13);
        return digits;
    }
}

// The form nearly every file writes, "Hddd.mm.ss.fff" (the hemisphere letter
// is not looked at), read in one go; the same sums as the general reading, so
// the same value to the last bit. The seconds, a whole number of thousandths
// below 10^5, round to the same single-precision value whether divided by
// 1000 in double precision and narrowed, divided in single precision, or
// multiplied by 0.001 in double precision and narrowed (checked for every such
// number); the last needs no division.
PYM_ALWAYS_INLINE bool ReadUsualCoordinate(std::string_view text, double& value)
{
    if (text.size() != 14 || !IsSeparator(text[4]) || !IsSeparator(text[7]) || !IsSeparator(text[10]))
        return false;
    unsigned degrees = 0;
    unsigned minutes = 0;
    unsigned thousandths = 0;
    if (!ReadUsualDigits(text.data(), degrees, minutes, thousandths))
        return false;
    float seconds = static_cast<float>(static_cast<double>(thousandths) * 0.001);
    value = static_cast<double>(degrees) + kMinuteFractions.value[minutes] + static_cast<double>(seconds) / 3600.0;
    return true;
}

// Any other form: four runs of digits, three separators between them,
// nothing after; false when the text is not so or the value is not finite.
bool ReadOtherCoordinate(std::string_view text, double& value)
{
    std::string_view runs[4];
    size_t position = 1;
    for (int run = 0; run < 4; ++run) {
        size_t start = position;
        while (position < text.size() && IsDigit(text[position]))
            ++position;
        if (position == start)
            return false;
        runs[run] = text.substr(start, position - start);
        if (run == 3)
            break;
        if (position == text.size() || !IsSeparator(text[position]))
            return false;
        ++position;
    }
    if (position != text.size())
        return false;
    double seconds = ThroughFloat(ReadSeconds(runs[2], runs[3]));
    value = static_cast<double>(ReadDigits(runs[0])) + static_cast<double>(ReadDigits(runs[1])) / 60.0 +
            seconds / 3600.0;
    return std::isfinite(value);
}

// ReadCoordinate without the optional, for the parser's inner loop.
inline bool ReadCoordinateValue(std::string_view text, CoordinateAxis axis, double& value)
{
    if (text.empty())
        return false;
    // Folding to lower case: only 'N' and 'n' give 'n', and so on.
    char hemisphere = static_cast<char>(text.front() | 0x20);
    bool negative = hemisphere == 's' || hemisphere == 'w';
    bool fits = axis == CoordinateAxis::Latitude ? (hemisphere == 'n' || hemisphere == 's')
                                                 : (hemisphere == 'e' || hemisphere == 'w');
    if (!fits || (!ReadUsualCoordinate(text, value) && !ReadOtherCoordinate(text, value)))
        return false;
    if (negative)
        value = -value;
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

char UpperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// A hash of the upper-cased text, eight bytes at a time.
uint64_t UpperHash(std::string_view text)
{
    uint64_t hash = 0x9E3779B97F4A7C15ull ^ text.size();
    for (size_t at = 0; at < text.size(); at += 8) {
        uint64_t word = 0;
        size_t count = std::min<size_t>(8, text.size() - at);
        for (size_t i = 0; i < count; ++i)
            word |= static_cast<uint64_t>(static_cast<unsigned char>(UpperAscii(text[at + i]))) << (8 * i);
        hash = (hash ^ word) * 0xBF58476D1CE4E5B9ull;
        hash ^= hash >> 31;
    }
    return hash;
}

// Whether text, upper-cased, equals the upper-case key.
bool EqualsUpper(std::string_view text, std::string_view key)
{
    if (text.size() != key.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (UpperAscii(text[i]) != key[i])
            return false;
    }
    return true;
}

// The named points that segment ends may name, by upper-cased name: fixes
// first, then VORs, airports and NDBs, the first entry of a name winning.
// One open-addressed array whose slots hold the position and the start of the
// name, so that a lookup neither copies nor upper-cases the name and mostly
// touches one slot. It points into the maps for longer names, so they must
// not change while it is used.
class PointIndex {
public:
    // A point as the parse added it: its upper-case name and position as the
    // map holds them (map entries stay where they are), and the name's hash.
    struct AddedPoint {
        const std::string* name;
        const GeoPoint* position;
        uint64_t hash;
    };

    // From the maps themselves, for a record that held points before the parse.
    void Build(const PYMSectorData& data)
    {
        Reserve(data.fixes.size() + data.vors.size() + data.airports.size() + data.ndbs.size());
        auto add = [this](const auto& points) {
            for (const auto& [name, point] : points)
                Add(name, UpperHash(name), point.position);
        };
        add(data.fixes);
        add(data.vors);
        add(data.airports);
        add(data.ndbs);
    }

    // From the points in the order the parse added them, fixes, VORs, airports
    // and NDBs: a name added again went after the first in its map, so the
    // first added is the first entry, and the maps need no walk.
    void Build(const std::vector<AddedPoint> (&added)[4])
    {
        Reserve(added[0].size() + added[1].size() + added[2].size() + added[3].size());
        for (const std::vector<AddedPoint>& points : added) {
            for (const AddedPoint& point : points)
                Add(*point.name, point.hash, *point.position);
        }
    }

    const GeoPoint* Find(std::string_view name) const
    {
        uint64_t hash = UpperHash(name);
        for (size_t at = hash & m_mask;; at = (at + 1) & m_mask) {
            const Slot& slot = m_slots[at];
            if (slot.name == nullptr)
                return nullptr;
            if (slot.hash == hash && Holds(slot, name))
                return &slot.position;
        }
    }

private:
    static constexpr size_t kHeadBytes = 16;
    struct Slot {
        uint64_t hash = 0;
        GeoPoint position;
        const char* name = nullptr;  // the whole upper-case name; null: an empty slot
        size_t length = 0;
        char head[kHeadBytes] = {};  // its first bytes
    };

    // Whether the slot holds name, upper-cased.
    static bool Holds(const Slot& slot, std::string_view name)
    {
        if (slot.length != name.size())
            return false;
        size_t inHead = std::min(name.size(), kHeadBytes);
        return EqualsUpper(name.substr(0, inHead), std::string_view(slot.head, inHead)) &&
               EqualsUpper(name.substr(inHead), std::string_view(slot.name + inHead, name.size() - inHead));
    }

    void Reserve(size_t count)
    {
        size_t capacity = 16;
        while (capacity < count + count / 2)
            capacity *= 2;
        m_slots.assign(capacity, Slot{});
        m_mask = capacity - 1;
    }

    void Add(std::string_view upperName, uint64_t hash, const GeoPoint& position)
    {
        for (size_t at = hash & m_mask;; at = (at + 1) & m_mask) {
            Slot& slot = m_slots[at];
            if (slot.name == nullptr) {
                slot.hash = hash;
                slot.position = position;
                slot.name = upperName.data();
                slot.length = upperName.size();
                std::memcpy(slot.head, upperName.data(), std::min(upperName.size(), kHeadBytes));
                return;
            }
            if (slot.hash == hash && slot.length == upperName.size() &&
                std::string_view(slot.name, slot.length) == upperName)
                return;  // the first of a name stays
        }
    }

    std::vector<Slot> m_slots;
    size_t m_mask = 0;
};

// Whether two texts of the same size, at least one word long, agree in
// their first and last words (which overlap where the size is under two).
template <typename Word>
bool SameEnds(std::string_view a, std::string_view b)
{
    const size_t last = a.size() - sizeof(Word);
    Word a1, a2, b1, b2;
    std::memcpy(&a1, a.data(), sizeof(Word));
    std::memcpy(&a2, a.data() + last, sizeof(Word));
    std::memcpy(&b1, b.data(), sizeof(Word));
    std::memcpy(&b2, b.data() + last, sizeof(Word));
    return ((a1 ^ b1) | (a2 ^ b2)) == 0;
}

// Byte-wise equality for short texts such as colour tokens, without a call.
// Lengths of 4 to 16 take two overlapping loads from each instead of a loop,
// whose end would be mispredicted as the lengths vary.
bool SameBytes(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    const size_t size = a.size();
    if (size >= 8 && size <= 16)
        return SameEnds<uint64_t>(a, b);
    if (size >= 4 && size < 8)
        return SameEnds<uint32_t>(a, b);
    for (size_t i = 0; i < size; ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

// One field of a row: its text and, when the second pass's scan found the
// usual coordinate form with a '.' among its separators, its value without the
// hemisphere's sign.
struct RowField {
    std::string_view text;
    double magnitude = 0.0;
    bool usual = false;
};

constexpr int kRowFields = 8;  // the most any row pattern takes (runways)

// A line split into fields as the row patterns see it.
struct Row {
    RowField fields[kRowFields];
    int count = 0;
    bool leadingSpace = false;
};

// The state of one parse: the current section, the [INFO] line index, the
// current diagram and region, and the line counts of the report.
class SectorFileReader {
public:
    SectorFileReader(PYMSectorData& data, std::vector<PYMSectorParser::ErrorRecord>& errors,
                     std::string& headerMessage, std::map<std::string, std::string, std::less<>>& colorDefines,
                     SectorFormat format)
        : m_data(data), m_errors(errors), m_headerMessage(headerMessage), m_colorDefines(colorDefines),
          m_format(format),
          m_pointsBefore(!data.fixes.empty() || !data.vors.empty() || !data.airports.empty() || !data.ndbs.empty())
    {
    }

    // The first pass reads the named points, [INFO], colour definitions and
    // section headers, and notes where each section of the second pass runs.
    // Inside those it looks only at lines that begin with '#' or '[' (a
    // colour definition or a header); the second pass counts the others.
    // False when an unknown section header ended the parse.
    bool RunFirstPass(std::string_view content, const LineMarks& lineMarks)
    {
        const std::vector<LineMarks::Mark>& marks = lineMarks.marks();
        size_t nextMark = 0;
        m_pass = 1;
        m_content = content;
        m_section = Section::None;
        m_sectionPass = 0;
        m_rowSection = false;
        m_lineNumber = 0;
        Row row;
        size_t position = 0;
        while (position < content.size()) {
            if (m_sectionPass == 2) {
                // On to the next marked line; every line so far ended with
                // a line feed, so the line number counts those before position.
                while (nextMark < marks.size() && marks[nextMark].start < position)
                    ++nextMark;
                size_t next = content.size();
                size_t lineFeedsThere = lineMarks.lineFeeds();
                if (nextMark < marks.size()) {
                    next = marks[nextMark].start;
                    lineFeedsThere = marks[nextMark].lineFeedsBefore;
                }
                size_t lineFeeds = lineFeedsThere - static_cast<size_t>(m_lineNumber);
                // A last line without its line feed counts too.
                if (next == content.size() && content.back() != '\n')
                    ++lineFeeds;
                int32_t skipped = static_cast<int32_t>(std::min<size_t>(lineFeeds, INT32_MAX));
                m_lineNumber += skipped;
                m_secondPassLines[static_cast<int>(m_section)] += static_cast<size_t>(skipped);
                position = next;
                if (position == content.size())
                    break;
            }
            size_t end = 0;
            bool scanned = m_rowSection && ScanRow(position, row, end);
            if (end == 0)
                end = LineEnd(content, position);
            ++m_lineNumber;
            std::string_view raw = content.substr(position, end - position);
            if ((!scanned || !ReadRow(raw, row)) && !ReadLine(raw))
                return false;
            position = end;
        }
        CloseBlock(content.size());
        linesInFile = m_lineNumber;
        return true;
    }

    // The second pass reads the lines of its sections, where the first pass
    // found them.
    void RunSecondPass()
    {
        m_pass = 2;
        ReserveSecondPass();
        Row row;
        for (const Block& block : m_blocks) {
            EnterSection(*block.section);
            m_lineNumber = block.firstLine - 1;
            size_t position = block.start;
            while (position < block.end) {
                size_t end = 0;
                bool scanned = m_rowSection && ScanRow(position, row, end);
                if (end == 0)
                    end = LineEnd(m_content, position);
                ++m_lineNumber;
                std::string_view raw = m_content.substr(position, end - position);
                if (!scanned || !ReadRow(raw, row))
                    ReadLine(raw);
                position = end;
            }
        }
        FinishRegion();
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

    // Why HasRequiredInfo is false, for the error: the detail after the
    // message, and the line it is about (none when there is no [INFO]).
    void DescribeMissingInfo(std::string& detail, std::string_view& line, int32_t& lineNumber) const
    {
        static const char* const kMeaning[kInfoLinesKept] = {
            "", "", "", "the centre's latitude", "the centre's longitude",
            "the nautical miles per degree of latitude", "the nautical miles per degree of longitude", "", ""};
        if (m_infoIndex == 0) {
            detail = ": the file has no [INFO] section";
            return;
        }
        int32_t index = 6;
        if (!m_centreRead)
            index = m_centreLatitude ? 4 : 3;
        else if (!(m_data.nmPerDegreeLatitude > 0.0) || !std::isfinite(m_data.nmPerDegreeLatitude))
            index = 5;
        const std::string which = "its " + std::to_string(index + 1) + "th line (" + kMeaning[index] + ")";
        if (m_infoIndex <= index) {
            line = m_lastInfoLine.raw;
            lineNumber = m_lastInfoLine.number;
            detail = ": the section ends at line " + std::to_string(lineNumber) + ", before " + which;
            return;
        }
        line = m_infoLines[index].raw;
        lineNumber = m_infoLines[index].number;
        // What the line held, without its end, and not more of it than a message shows.
        constexpr size_t kShown = 60;
        std::string_view held = line.substr(0, line.find_first_of("\r\n"));
        std::string shown(held.substr(0, kShown));
        if (held.size() > kShown)
            shown += "...";
        detail = ": line " + std::to_string(lineNumber) + ", " + which + ", holds \"" + shown + "\"";
    }

    int32_t linesInFile = 0;
    int32_t comments = 0;
    int32_t blankLines = 0;
    int32_t parsedLines = 0;

private:
    bool ReadLine(std::string_view raw)
    {
        m_raw = raw;
        // Each line is counted once: by the first pass when it reads it, else
        // by the second.
        const bool counts = m_pass == 1 || (raw.front() != '#' && raw.front() != '[');
        if (raw.front() == ';') {
            if (counts)
                ++comments;
            return true;
        }
        std::string_view text = TrimRightView(CutComment(raw));
        if (text.empty()) {
            if (counts)
                ++blankLines;
            return true;
        }
        if (counts)
            ++parsedLines;
        if (m_pass == 1 && text.front() == '#' && ReadColorDefine(text))
            return true;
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
            // Only the first pass meets headers: the second reads between them.
            CloseBlock(static_cast<size_t>(m_raw.data() - m_content.data()));
            EnterSection(known);
            if (known.pass == 2) {
                m_openBlock = true;
                m_blocks.push_back(Block{&known, static_cast<size_t>(m_raw.data() + m_raw.size() - m_content.data()),
                                         0, m_lineNumber + 1});
            }
            return true;
        }
        m_headerMessage = std::move(name);
        AddError("Unknown section header encountered: ", m_headerMessage);
        return false;
    }

    void EnterSection(const SectionName& known)
    {
        m_section = known.section;
        m_sectionPass = known.pass;
        m_unrecognized = known.unrecognized;
        m_diagramName.clear();
        m_diagramEntry = nullptr;
        m_rowSection = IsRowSection(known.section);
    }

    // The sections whose lines are rows of fields, which ScanRow and ReadRow
    // read without the general line reading.
    static bool IsRowSection(Section section)
    {
        switch (section) {
        case Section::Vor:
        case Section::Ndb:
        case Section::Fixes:
        case Section::Airport:
        case Section::Runway:
        case Section::Artcc:
        case Section::ArtccHigh:
        case Section::ArtccLow:
        case Section::LowAirway:
        case Section::HighAirway:
        case Section::Sid:
        case Section::Star:
        case Section::Geo:
        case Section::Regions:
            return true;
        default:
            return false;
        }
    }

    // Splits the line at position into its fields as the row patterns see
    // them (fields beyond kRowFields are only counted), and reads every field
    // of the usual coordinate form on the way, which also finds its end
    // without a look at each byte. False when the line holds ';', '/' or
    // character 160, which only the general reading handles. Sets end to the
    // end of the line either way. The content is followed by line feeds.
    bool ScanRow(size_t position, Row& row, size_t& end) const
    {
        const char* line = m_content.data() + position;
        auto kind = [line](size_t i) { return kByteKinds.of[static_cast<unsigned char>(line[i])]; };
        row.count = 0;
        row.leadingSpace = kind(0) == ByteKind::Space;
        size_t i = 0;
        while (true) {
            // Diagrams and regions indent their lines with runs of blanks.
            constexpr uint64_t kEightBlanks = 0x2020202020202020ull;
            for (uint64_t word; std::memcpy(&word, line + i, sizeof word), word == kEightBlanks;)
                i += 8;
            while (kind(i) == ByteKind::Space)
                ++i;
            ByteKind next = kind(i);
            if (next == ByteKind::LineFeed) {
                end = std::min(position + i + 1, m_content.size());
                return true;
            }
            if (next == ByteKind::Special) {
                end = LineEnd(m_content, position + i);
                return false;
            }
            size_t start = i;
            double magnitude = 0.0;
            // Fourteen bytes of digits and separators after a field byte
            // hold no space; a dot among them makes the field a coordinate.
            bool usual = ReadUsualCoordinate(std::string_view(line + i, 14), magnitude) &&
                         kind(i + 14) != ByteKind::Field &&
                         (line[i] == '.' || line[i + 4] == '.' || line[i + 7] == '.' || line[i + 10] == '.');
            if (usual) {
                i += 14;
            } else {
                while (kind(i) == ByteKind::Field)
                    ++i;
            }
            if (row.count < kRowFields)
                row.fields[row.count] = RowField{std::string_view(line + start, i - start), magnitude, usual};
            ++row.count;
        }
    }

    // The reading of a line that ScanRow split: the same as ReadLine and the
    // row patterns give. False, with nothing done, for the
    // lines that need the general reading: a possible colour definition or
    // header, and the first line of a diagram with its name column.
    bool ReadRow(std::string_view raw, const Row& row)
    {
        if (raw.front() == '#' || raw.front() == '[')
            return false;
        bool diagram = m_section == Section::Sid || m_section == Section::Star;
        if (diagram && !row.leadingSpace && row.count > 0)
            return false;
        m_raw = raw;
        if (row.count == 0) {
            ++blankLines;
            return true;
        }
        ++parsedLines;
        const RowField* fields = row.fields;
        switch (m_section) {
        case Section::Vor:
        case Section::Ndb:
            if (row.leadingSpace || row.count < 4) {
                AddError(m_unrecognized);
                return true;
            }
            AddNavaid(m_section == Section::Vor ? m_data.vors : m_data.ndbs, fields[0].text, fields[1].text, fields[2],
                      fields[3]);
            return true;
        case Section::Fixes:
            if (row.leadingSpace || row.count < 3) {
                AddError(m_unrecognized);
                return true;
            }
            AddFix(fields[0].text, fields[1], fields[2]);
            return true;
        case Section::Airport: {
            if (row.leadingSpace || row.count < 4) {
                AddError(m_unrecognized);
                return true;
            }
            // "(?:\s+([A-Z]))?": the first character of a fifth field, when
            // it is an upper-case letter.
            std::string_view fifth = OptionalField(row, 4);
            bool letter = !fifth.empty() && fifth.front() >= 'A' && fifth.front() <= 'Z';
            AddAirport(fields[0].text, fields[1].text, fields[2], fields[3], letter ? fifth.substr(0, 1) : "");
            return true;
        }
        case Section::Geo:
            if (row.leadingSpace || row.count < 4) {
                AddError(m_unrecognized);
                return true;
            }
            if (SectorSegment segment; ReadRowSegment(fields, OptionalField(row, 4), 0, segment))
                m_data.geography.push_back(segment);
            return true;
        case Section::Regions:
            if (row.leadingSpace) {
                if (!m_regionIndex)
                    AddError("Found region with no color specified");
                else if (row.count < 2)
                    AddError(kUnrecognizedRegionNext);
                else
                    AddRegionPoint(fields[0], fields[1]);
                return true;
            }
            if (row.count < 3) {
                AddError(kUnrecognizedRegionFirst);
                return true;
            }
            StartRegion(fields[0].text);
            AddRegionPoint(fields[1], fields[2]);
            return true;
        case Section::Sid:
        case Section::Star:
            if (m_diagramName.empty()) {
                AddError("Unnamed SID/STAR segment");
                return true;
            }
            if (row.count < 4) {
                AddError(m_unrecognized);
                return true;
            }
            if (SectorSegment segment; ReadRowSegment(fields, OptionalField(row, 4), -1, segment)) {
                if (m_section == Section::Sid)
                    AddDiagramSegment(m_data.sids, m_data.sidNames, segment);
                else
                    AddDiagramSegment(m_data.stars, m_data.starNames, segment);
            }
            return true;
        case Section::Runway:
            if (row.leadingSpace || row.count < 8) {
                AddError(m_unrecognized);
                return true;
            }
            AddRunway(fields[0].text, fields[1].text, fields[2].text, fields[3].text, fields[4].text,
                      fields[5].text, fields[6].text, fields[7].text);
            return true;
        default:
            if (row.leadingSpace || row.count < 5) {
                AddError(m_unrecognized);
                return true;
            }
            if (SectorSegment segment; ReadRowSegment(fields + 1, {}, -1, segment))
                EntryOf(*SegmentsOf(m_section), fields[0].text).push_back(segment);
            return true;
        }
    }

    static std::string_view OptionalField(const Row& row, int index)
    {
        return row.count > index ? row.fields[index].text : std::string_view();
    }

    SegmentMap* SegmentsOf(Section section)
    {
        switch (section) {
        case Section::Artcc:
            return &m_data.artcc;
        case Section::ArtccHigh:
            return &m_data.artccHigh;
        case Section::ArtccLow:
            return &m_data.artccLow;
        case Section::LowAirway:
            return &m_data.lowAirways;
        default:
            assert(section == Section::HighAirway && "only boundaries and airways are named segments");
            return &m_data.highAirways;
        }
    }

    // Ends the open block of the second pass where the next header starts.
    void CloseBlock(size_t end)
    {
        if (m_openBlock)
            m_blocks.back().end = end;
        m_openBlock = false;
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
        m_lastInfoLine = {m_lineNumber, m_raw};
        if (index < kInfoLinesKept)
            m_infoLines[index] = m_lastInfoLine;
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
        AddNavaid(points, fields[1], fields[2], RowField{fields[3]}, RowField{fields[4]});
    }

    void AddNavaid(NamedPointMap& points, std::string_view name, std::string_view frequency,
                   const RowField& latitude, const RowField& longitude)
    {
        std::optional<GeoPoint> position = ReadRowPosition(latitude, longitude);
        if (!position)
            return;
        std::string upper = ToUpper(name);
        NamedPoint point{upper, std::string(frequency), *position};
        InsertPoint(points, std::move(upper), std::move(point));
    }

    void ReadFix(std::string_view text)
    {
        LineFields fields;
        if (!MatchLinePattern(LinePattern::Fix, text, fields)) {
            AddError(m_unrecognized);
            return;
        }
        AddFix(fields[1], RowField{fields[2]}, RowField{fields[3]});
    }

    void AddFix(std::string_view name, const RowField& latitude, const RowField& longitude)
    {
        std::optional<GeoPoint> position = ReadRowPosition(latitude, longitude);
        if (!position)
            return;
        std::string upper = ToUpper(name);
        NamedPoint point{upper, "0", *position};
        InsertPoint(m_data.fixes, std::move(upper), std::move(point));
    }

    // Adds at the upper bound of the name, as emplace does. Files mostly list
    // points in name order, so the place after the last one added is given as
    // the hint, which saves the search when the name belongs just before it.
    // A hint that sorts after the name makes the map add at the name's upper
    // bound, the nearest place to the hint; one that does not might put the
    // name ahead of an equal one, so the search is left to the map then.
    void InsertPoint(NamedPointMap& points, std::string name, NamedPoint point)
    {
        NamedPointMap::iterator added;
        if (m_pointHintMap == &points && (m_pointHint == points.end() || name < m_pointHint->first))
            added = points.emplace_hint(m_pointHint, std::move(name), std::move(point));
        else
            added = points.emplace(std::move(name), std::move(point));
        m_pointHintMap = &points;
        m_pointHint = std::next(added);
        int kind = &points == &m_data.fixes ? 0 : &points == &m_data.vors ? 1 : 3;
        m_addedPoints[kind].push_back(
            PointIndex::AddedPoint{&added->first, &added->second.position, UpperHash(added->first)});
    }

    void ReadAirport(std::string_view text)
    {
        LineFields fields;
        if (!MatchLinePattern(LinePattern::Airport, text, fields)) {
            AddError(m_unrecognized);
            return;
        }
        AddAirport(fields[1], fields[2], RowField{fields[3]}, RowField{fields[4]}, fields[5]);
    }

    // classField is the captured class letter, or empty.
    void AddAirport(std::string_view name, std::string_view frequency, const RowField& latitude,
                    const RowField& longitude, std::string_view classField)
    {
        std::optional<GeoPoint> position = ReadRowPosition(latitude, longitude);
        if (!position)
            return;
        std::string upper = ToUpper(name);
        char classLetter = classField.empty() ? 0 : classField.front();
        AirportPoint airport{upper, std::string(frequency), *position, classLetter};
        // One entry per name, so the hint only saves the search.
        auto& airports = m_data.airports;
        auto hint = m_airportHintSet ? m_airportHint : airports.end();
        size_t before = airports.size();
        auto stored = airports.insert_or_assign(hint, std::move(upper), std::move(airport));
        m_airportHint = std::next(stored);
        m_airportHintSet = true;
        if (airports.size() != before)
            m_addedPoints[2].push_back(
                PointIndex::AddedPoint{&stored->first, &stored->second.position, UpperHash(stored->first)});
    }

    void ReadRunway(std::string_view text)
    {
        LineFields fields;
        if (!MatchLinePattern(LinePattern::Runway, text, fields)) {
            AddError(m_unrecognized);
            return;
        }
        AddRunway(fields[1], fields[2], fields[3], fields[4], fields[5], fields[6], fields[7], fields[8]);
    }

    void AddRunway(std::string_view name1, std::string_view name2, std::string_view heading1,
                   std::string_view heading2, std::string_view latitude1, std::string_view longitude1,
                   std::string_view latitude2, std::string_view longitude2)
    {
        std::optional<GeoPoint> end1 = ReadPosition(latitude1, longitude1);
        std::optional<GeoPoint> end2 = ReadPosition(latitude2, longitude2);
        if (!end1 || !end2)
            return;
        m_data.runways.push_back(
            RunwayRecord{ToUpper(name1), ToUpper(name2), AtoI(heading1), AtoI(heading2), *end1, *end2});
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
            m_diagramEntry = nullptr;
            if (!MatchLinePattern(LinePattern::DiagramFirst, text, fields)) {
                AddError(m_unrecognized);
                return;
            }
            first = 2;
        }
        std::optional<SectorSegment> segment = ReadSegment(fields, first, -1);
        if (segment)
            AddDiagramSegment(diagrams, names, *segment);
    }

    // A diagram is listed once, when its first segment is stored. Its entry
    // is kept until the name changes, as its lines follow each other (map
    // entries stay where they are while others are added).
    void AddDiagramSegment(SegmentMap& diagrams, std::vector<std::string>& names, const SectorSegment& segment)
    {
        if (m_diagramEntry == nullptr) {
            auto it = diagrams.find(m_diagramName);
            if (it == diagrams.end()) {
                it = diagrams.emplace(m_diagramName, std::vector<SectorSegment>{}).first;
                names.push_back(m_diagramName);
            }
            m_diagramEntry = &it->second;
        }
        m_diagramEntry->push_back(segment);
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
            AddRegionPoint(RowField{fields[1]}, RowField{fields[2]});
            return;
        }
        if (!MatchLinePattern(LinePattern::RegionFirst, text, fields)) {
            AddError(kUnrecognizedRegionFirst);
            return;
        }
        StartRegion(fields[1]);
        AddRegionPoint(RowField{fields[2]}, RowField{fields[3]});
    }

    // The region starts even when its first point is bad, so that the lines
    // after it do not go to the region before.
    void StartRegion(std::string_view colour)
    {
        FinishRegion();
        m_data.regions.push_back(SectorRegion{{}, ResolveColorValue(colour)});
        m_regionIndex = m_data.regions.size() - 1;
    }

    // The current region's points are gathered apart and stored once it is
    // complete, in a list of their own size.
    void FinishRegion()
    {
        if (m_regionIndex && !m_regionPoints.empty())
            m_data.regions[*m_regionIndex].points.assign(m_regionPoints.begin(), m_regionPoints.end());
        m_regionPoints.clear();
    }

    void AddRegionPoint(const RowField& latitude, const RowField& longitude)
    {
        double y = 0.0;
        double x = 0.0;
        bool ok = ReadEnd(latitude, CoordinateAxis::Latitude, y);
        ok = ReadEnd(longitude, CoordinateAxis::Longitude, x) && ok;
        if (ok)
            m_regionPoints.push_back(GeoPoint{x, y});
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
        const RowField ends[4] = {{fields[first]}, {fields[first + 1]}, {fields[first + 2]}, {fields[first + 3]}};
        SectorSegment segment;
        if (!ReadRowSegment(ends, fields[first + 4], absentColour, segment))
            return std::nullopt;
        return segment;
    }

    // The same from four ends and a colour token (empty when the line gives
    // none), into segment; false when an end is bad.
    bool ReadRowSegment(const RowField* ends, std::string_view colour, int32_t absentColour, SectorSegment& segment)
    {
        bool ok = ReadEnd(ends[0], CoordinateAxis::Latitude, segment.from.y);
        ok = ReadEnd(ends[1], CoordinateAxis::Longitude, segment.from.x) && ok;
        ok = ReadEnd(ends[2], CoordinateAxis::Latitude, segment.to.y) && ok;
        ok = ReadEnd(ends[3], CoordinateAxis::Longitude, segment.to.x) && ok;
        if (!ok)
            return false;
        segment.colour = colour.empty() ? absentColour : ResolveColorValue(colour);
        return true;
    }

    // A segment end whose usual coordinate form the scan has read needs only
    // its hemisphere checked, as ReadCoordinate would.
    bool ReadEnd(const RowField& field, CoordinateAxis axis, double& value)
    {
        if (!field.usual)
            return ReadSegmentEnd(field.text, axis, value);
        char hemisphere = static_cast<char>(field.text.front() | 0x20);
        bool fits = axis == CoordinateAxis::Latitude ? (hemisphere == 'n' || hemisphere == 's')
                                                     : (hemisphere == 'e' || hemisphere == 'w');
        if (!fits) {
            value = 0.0;
            AddError("Invalid coordinate specified: ", field.text);
            return false;
        }
        // The sign bit set without a branch: files that mix hemispheres
        // would otherwise mispredict it half the time.
        const uint64_t negative = hemisphere == 's' || hemisphere == 'w' ? 1 : 0;
        value = std::bit_cast<double>(std::bit_cast<uint64_t>(field.magnitude) ^ (negative << 63));
        return true;
    }

    // A field with a '.' is a coordinate; any other names a point.
    bool ReadSegmentEnd(std::string_view field, CoordinateAxis axis, double& value)
    {
        if (HasDot(field)) {
            if (ReadCoordinateValue(field, axis, value))
                return true;
            value = 0.0;
            AddError("Invalid coordinate specified: ", field);
            return false;
        }
        // Built at the first name, as many files name none; the first pass
        // has read every named point by then.
        if (!m_pointIndexBuilt) {
            if (m_pointsBefore)
                m_pointIndex.Build(m_data);
            else
                m_pointIndex.Build(m_addedPoints);
            m_pointIndexBuilt = true;
        }
        if (const GeoPoint* point = m_pointIndex.Find(field)) {
            value = Component(*point, axis);
            return true;
        }
        AddError("Unknown fix specified in segment: ", field);
        return false;
    }

    std::optional<double> ReadCoordinateField(std::string_view field, CoordinateAxis axis)
    {
        double value = 0.0;
        if (ReadCoordinateValue(field, axis, value))
            return value;
        AddError("Invalid coordinate specified: ", field);
        return std::nullopt;
    }

    // ReadPosition for fields of a row, with the scan's reading of the usual form.
    std::optional<GeoPoint> ReadRowPosition(const RowField& latitude, const RowField& longitude)
    {
        std::optional<double> y = ReadRowCoordinate(latitude, CoordinateAxis::Latitude);
        std::optional<double> x = ReadRowCoordinate(longitude, CoordinateAxis::Longitude);
        if (!x || !y)
            return std::nullopt;
        return GeoPoint{*x, *y};
    }

    std::optional<double> ReadRowCoordinate(const RowField& field, CoordinateAxis axis)
    {
        if (!field.usual)
            return ReadCoordinateField(field.text, axis);
        double value = 0.0;
        if (ReadEnd(field, axis, value))
            return value;
        return std::nullopt;
    }

    std::optional<GeoPoint> ReadPosition(std::string_view latitude, std::string_view longitude)
    {
        std::optional<double> y = ReadCoordinateField(latitude, CoordinateAxis::Latitude);
        std::optional<double> x = ReadCoordinateField(longitude, CoordinateAxis::Longitude);
        if (!x || !y)
            return std::nullopt;
        return GeoPoint{*x, *y};
    }

    // Files use few colours, so the second pass keeps the last tokens with
    // their values; the definitions do not change in that pass.
    int32_t ResolveColorValue(std::string_view token)
    {
        KnownColour* known = nullptr;
        if (m_pass == 2 && !token.empty()) {
            // One place per token, picked by its length and ends, so that a
            // hit takes one comparison whatever the order of the colours.
            size_t place = (token.size() * 7 + static_cast<unsigned char>(token.front()) +
                            static_cast<unsigned char>(token.back()) * 3) % kKnownColours;
            known = &m_knownColours[place];
            if (SameBytes(known->token, token))
                return known->colour;
        }
        UpperInto(token, m_buffer);
        auto it = m_colorDefines.find(m_buffer);
        int32_t colour = AtoI(it == m_colorDefines.end() ? std::string_view(m_buffer) : std::string_view(it->second));
        // The tokens are views of the file, which outlives the pass.
        if (known != nullptr)
            *known = KnownColour{token, colour};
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

    // The lines of a section that the second pass reads, from after its
    // header to the next header.
    struct Block {
        const SectionName* section;
        size_t start;
        size_t end;
        int32_t firstLine;
    };

    int m_pass = 1;
    std::string_view m_content;
    bool m_rowSection = false;
    std::vector<Block> m_blocks;
    bool m_openBlock = false;
    int32_t m_lineNumber = 0;
    std::string_view m_raw;
    Section m_section = Section::None;
    int m_sectionPass = 0;
    std::string_view m_unrecognized;
    int32_t m_infoIndex = 0;
    // The [INFO] lines that hold numbers, and the last one read, for the
    // error of a section that gives no usable centre or scale.
    struct InfoLine {
        int32_t number = 0;
        std::string_view raw;
    };
    static constexpr int32_t kInfoLinesKept = 9;
    InfoLine m_infoLines[kInfoLinesKept];
    InfoLine m_lastInfoLine;
    std::optional<double> m_centreLatitude;
    bool m_centreRead = false;
    std::string m_diagramName;
    std::vector<SectorSegment>* m_diagramEntry = nullptr;  // the entry of that name, once looked up
    std::optional<size_t> m_regionIndex;
    std::vector<GeoPoint> m_regionPoints;  // of the current region, until it is complete
    size_t m_secondPassLines[static_cast<int>(Section::Labels) + 1] = {};
    NamedPointMap* m_pointHintMap = nullptr;  // where points were last added, and the place after
    NamedPointMap::iterator m_pointHint;
    bool m_airportHintSet = false;
    std::map<std::string, AirportPoint, std::less<>>::iterator m_airportHint;
    PointIndex m_pointIndex;
    bool m_pointIndexBuilt = false;
    // Whether the record held named points before the parse; else the index
    // is built from the points added: fixes, VORs, airports and NDBs.
    bool m_pointsBefore = false;
    std::vector<PointIndex::AddedPoint> m_addedPoints[4];
    SegmentMap* m_lastEntryMap = nullptr;
    SegmentMap::iterator m_lastEntry;
    // The colour tokens of the second pass last resolved, tried before the
    // definitions; a file uses a handful of colours.
    struct KnownColour {
        std::string_view token;
        int32_t colour = 0;
    };
    static constexpr size_t kKnownColours = 16;
    KnownColour m_knownColours[kKnownColours];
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

// A line as the report shows it: a CR LF end as LF, any other end as it
// stands. The text before the end, and whether an LF follows it.
struct ShownLine {
    std::string_view body;
    bool lineFeed;
};

ShownLine ShowLine(std::string_view line)
{
    if (line.size() >= 2 && line.substr(line.size() - 2) == "\r\n")
        return {line.substr(0, line.size() - 2), true};
    return {line, false};
}

// The line as text mode gives it: a CR before the final LF is dropped.
void AppendLineText(std::string& text, std::string_view line)
{
    const ShownLine shown = ShowLine(line);
    text.append(shown.body);
    if (shown.lineFeed)
        text.append(1, '\n');
}

struct ReportTimes {
    int64_t pass1Start;
    int64_t pass2Start;
    int64_t end;
};

std::string BuildReport(const std::string& path, const ReportTimes& time, const SectorFileReader& reader,
                        const std::vector<PYMSectorParser::ErrorRecord>& errors, const PYMSectorData* data,
                        SectorFormat format)
{
    const int64_t pass1Start = time.pass1Start;
    const int64_t pass2Start = time.pass2Start;
    const int64_t end = time.end;
    std::string report;
    size_t errorBytes = 0;
    for (const PYMSectorParser::ErrorRecord& error : errors)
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
        for (const PYMSectorParser::ErrorRecord& error : errors) {
            // Straight from the file's bytes, without a copy first.
            const ShownLine shown = ShowLine(error.line);
            ReportPiece(report) << "\nLine " << error.lineNumber << ": " << error.messageHead << error.messageTail
                                << ":\n" << shown.body << (shown.lineFeed ? "\n" : "") << "\n";
        }
    }
    report.append(kRule).append("End\n").append(kRule);
    return report;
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
    infoMessage.clear();
    openMessage.clear();
    reportStatus = Status::Ok();
    colorDefines.clear();
    if (path.empty()) {
        errors.push_back(ErrorRecord{"Empty filename passed to parser", {}, {}, 0});
        return false;
    }
    int64_t pass1Start = WallSeconds();
    Result<FilePointer> file = OpenRegularFile(path);
    if (!file) {
        // Why, in brackets: a folder or a device at the path is not read at all.
        openMessage = " (" + file.error() + ")";
        errors.push_back(ErrorRecord{"Error opening sector file for reading", openMessage, {}, 0});
        return false;
    }
    std::optional<FileBytes> bytes = ReadWholeFile(file.value().get());
    file.value().reset();
    if (!bytes || data == nullptr) {
        errors.push_back(ErrorRecord{"Error opening sector file for reading", {}, {}, 0});
        return false;
    }
    // Text mode ends a file at a Ctrl-Z, as DOS editors left one at the end.
    std::string_view content = bytes->View();
    if (std::optional<size_t> end = bytes->marks.textEnd())
        content = content.substr(0, *end);
    std::memset(bytes->buffer.get() + content.size(), '\n', kLineFeedPadding);
    // The errors point into the bytes, so they stay with the parser.
    fileBytes = std::move(bytes->buffer);

    SectorFormat format = FormatOfPath(path);
    SectorFileReader reader(*data, errors, headerMessage, colorDefines, format);
    if (!reader.RunFirstPass(content, bytes->marks))
        return false;
    int64_t pass2Start = WallSeconds();
    reader.RunSecondPass();
    int64_t end = WallSeconds();

    const bool usable = reader.HasRequiredInfo();
    if (!usable) {
        // The load fails; the report and the error say which line is at fault.
        std::string_view line;
        int32_t lineNumber = 0;
        reader.DescribeMissingInfo(infoMessage, line, lineNumber);
        errors.push_back(ErrorRecord{"Missing required data from [INFO] section", infoMessage, line, lineNumber});
    } else if (errors.empty()) {
        fileBytes.reset();
    }
    if (!reportPath.empty()) {
        ReportTimes times{pass1Start, pass2Start, end};
        // A diagnostic written again at every load: replaced whole, but not
        // worth a sync to the disk on each.
        reportStatus = WriteTextFileAtomic(reportPath, BuildReport(path, times, reader, errors, data, format),
                                           FileAccess::Normal, Durability::Unsynced);
    }
    return usable;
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
    double value = 0.0;
    if (!ReadCoordinateValue(text, axis, value))
        return std::nullopt;
    return value;
}

bool ResolveSegmentEnd(const PYMSectorData& data, std::string name, CoordinateAxis axis, double& value)
{
    const GeoPoint* found = FindNamedPosition(data, ToUpper(name));
    value = found ? Component(*found, axis) : 0.0;
    return found != nullptr;
}

std::string SectorReportPath()
{
    return DataFilePath(kSectorReportFileName);
}
