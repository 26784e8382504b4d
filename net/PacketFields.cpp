#include "net/PacketFields.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "net/ZOLTSessionTypes.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace {

bool IsCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

[[gnu::always_inline]] inline const char* SkipBlanks(const char* text)
{
    // Every blank lies at or below ' ': most fields start above it.
    while (static_cast<unsigned char>(*text) <= ' ' && IsCSpace(*text))
        ++text;
    return text;
}

}  // namespace

bool IsCallsignByte(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

bool IsReceivableCallsign(const char* callsign)
{
    size_t length = 0;
    for (const char* c = callsign; *c != '\0'; ++c, ++length) {
        if (!IsCallsignByte(*c) || length == kMaxCallsignLength)
            return false;
    }
    return length > 0;
}

bool SplitFields(char* text, size_t length, int minimum, int maximum, int splitLimit, std::vector<char*>& fields)
{
    fields.clear();
    if (length < 2)
        return false;
    text[length - 2] = '\0';
    if (text[0] == '\0' && length == 2)
        return minimum == 0;
    // Fields are written by index into room made ahead (doubled when full),
    // and the list is cut to the fields found at the end.
    char* const end = text + length - 2;
    const size_t limit = splitLimit > 0 ? static_cast<size_t>(splitLimit) : SIZE_MAX;
    size_t room = std::min<size_t>(length - 1, 64);
    fields.resize(room);
    char** out = fields.data();
    size_t count = 0;
    auto add = [&](char* field) {
        if (count == room) {
            room *= 2;
            fields.resize(room);
            out = fields.data();
        }
        out[count++] = field;
    };
    add(text);
    char* cursor = text;
#if defined(__SSE2__) || defined(_M_X64)
    // Sixteen bytes at a time: the separators of a block as bits, taken
    // lowest first, so that no branch waits on each byte. The last block is
    // a copy of the bytes left, as the line may end where memory does.
    const __m128i colon = _mm_set1_epi8(':');
    while (cursor < end && count < limit) {
        const size_t left = static_cast<size_t>(end - cursor);
        __m128i bytes;
        unsigned inside = 0xFFFF;
        if (left >= 16) {
            bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cursor));
        } else {
            alignas(16) char tail[16] = {};
            std::memcpy(tail, cursor, left);
            bytes = _mm_load_si128(reinterpret_cast<const __m128i*>(tail));
            inside = (1u << left) - 1;
        }
        unsigned separators = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, colon))) & inside;
        while (separators != 0 && count < limit) {
            char* separator = cursor + std::countr_zero(separators);
            *separator = '\0';
            add(separator + 1);
            separators &= separators - 1;
        }
        cursor += std::min<size_t>(left, 16);
    }
#endif
    for (; cursor < end && count < limit; ++cursor) {
        if (*cursor == ':') {
            *cursor = '\0';
            add(cursor + 1);
        }
    }
    fields.resize(count);
    return static_cast<int>(count) >= minimum && (maximum == -1 || static_cast<int>(count) <= maximum);
}

namespace {

// The three angles of every 10-bit value, worked out by the compiler with the
// same steps (every step is exact in double precision, so the values equal
// those worked out at run time): a position report reads one of each.
struct AttitudeTables {
    double pitch[1024];
    double bank[1024];
    double heading[1024];
    constexpr AttitudeTables() : pitch{}, bank{}, heading{}
    {
        for (int bits = 0; bits < 1024; ++bits) {
            double p = static_cast<double>(bits) / 1024.0 * -360.0;
            double b = p;
            double h = static_cast<double>(bits) / 1024.0 * 360.0;
            if (p >= 180.0)
                p -= 360.0;
            if (p <= -180.0)
                p += 360.0;
            if (b >= 180.0)
                b -= 360.0;
            if (b < -180.0)
                b += 360.0;
            if (h < 0.0)
                h += 360.0;
            if (h >= 360.0)
                h -= 360.0;
            pitch[bits] = p;
            bank[bits] = b;
            heading[bits] = h;
        }
    }
};
constexpr AttitudeTables kAttitudeTables;

}  // namespace

Attitude UnpackAttitude(uint32_t packed)
{
    Attitude attitude;
    attitude.pitch = kAttitudeTables.pitch[(packed >> 22) & 0x3FF];
    attitude.bank = kAttitudeTables.bank[(packed >> 12) & 0x3FF];
    attitude.heading = kAttitudeTables.heading[(packed >> 2) & 0x3FF];
    return attitude;
}

void ParseFrequencyList(const char* text, std::vector<int>& frequencies)
{
    frequencies.clear();
    while (*text == '@') {
        ++text;
        if (*text < '0' || *text > '9')
            break;
        int64_t value = 0;
        while (*text >= '0' && *text <= '9') {
            value = std::min<int64_t>(value * 10 + (*text - '0'), std::numeric_limits<int32_t>::max());
            ++text;
        }
        frequencies.push_back(static_cast<int>(std::min<int64_t>(value + 100000, std::numeric_limits<int32_t>::max())));
        if (*text == '\0')
            break;
        ++text;  // the separator "&"
    }
}

namespace {

// The readers behind the Read functions below. Each also returns a point in
// its field from which the next ':' ends the field: where reading stopped
// (at the ':' or a terminator at the latest), or for rare shapes the start.

// The run of digits from cursor, two a step: where it ends, and its value,
// exact up to 19 digits (callers check the run's length).
[[gnu::always_inline]] inline const char* ScanDigits(const char* cursor, uint64_t& value)
{
    uint64_t scanned = 0;
    while (true) {
        const unsigned first = static_cast<unsigned>(static_cast<unsigned char>(cursor[0])) - '0';
        if (first > 9)
            break;
        // A digit is no terminator, so the byte after it may be read.
        const unsigned second = static_cast<unsigned>(static_cast<unsigned char>(cursor[1])) - '0';
        if (second > 9) {
            scanned = scanned * 10 + first;
            ++cursor;
            break;
        }
        scanned = scanned * 100 + first * 10 + second;
        cursor += 2;
    }
    value = scanned;
    return cursor;
}

[[gnu::always_inline]] inline const char* ParseInt(const char* field, int32_t& result)
{
    const char* cursor = SkipBlanks(field);
    bool negative = false;
    if (*cursor == '+' || *cursor == '-')
        negative = *cursor++ == '-';
    const char* const digits = cursor;
    uint64_t scanned = 0;
    cursor = ScanDigits(cursor, scanned);
    int64_t value = static_cast<int64_t>(std::min<uint64_t>(scanned, uint64_t(INT32_MAX) + 1));
    if (cursor - digits > 18) {
        // Too long to be scanned exactly: clamped digit by digit.
        value = 0;
        for (const char* digit = digits; digit < cursor; ++digit)
            value = std::min<int64_t>(value * 10 + (*digit - '0'), int64_t(INT32_MAX) + 1);
    }
    if (negative)
        value = -value;
    result = value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
    return cursor;
}

// Decimals of up to 15 digits without an exponent, the usual case on the
// wire: the digits form an exact integer and one division by an exact power
// of ten rounds correctly, so the result equals strtod's. Returns where the
// number ends, or null when it is not such a decimal.
[[gnu::always_inline]] inline const char* ReadSimpleDecimal(const char* cursor, double& value)
{
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    static constexpr uint64_t kWholePowers[] = {1,
                                                10,
                                                100,
                                                1000,
                                                10000,
                                                100000,
                                                1000000,
                                                10000000,
                                                100000000,
                                                1000000000,
                                                10000000000,
                                                100000000000,
                                                1000000000000,
                                                10000000000000,
                                                100000000000000,
                                                1000000000000000};
    bool negative = false;
    if (*cursor == '-' || *cursor == '+')
        negative = *cursor++ == '-';
    uint64_t whole = 0;
    const char* const wholeStart = cursor;
    cursor = ScanDigits(cursor, whole);
    const ptrdiff_t wholeDigits = cursor - wholeStart;
    uint64_t fraction = 0;
    ptrdiff_t decimals = 0;
    if (*cursor == '.') {
        const char* const fractionStart = ++cursor;
        cursor = ScanDigits(cursor, fraction);
        decimals = cursor - fractionStart;
    }
    const ptrdiff_t digits = wholeDigits + decimals;
    if (digits == 0 || digits > 15 || *cursor == 'e' || *cursor == 'E')
        return nullptr;
    value = static_cast<double>(whole * kWholePowers[decimals] + fraction) / kPowers[decimals];
    if (negative)
        value = -value;
    return cursor;
}

// Every other decimal, through the standard library, from its first byte
// after the blanks.
[[gnu::noinline]] double ReadOtherDecimal(const char* cursor)
{
    // std::from_chars takes no '+'; strtod takes one before anything but a
    // second sign (so "+inf" is an infinity, as it is to atof).
    if (*cursor == '+' && cursor[1] != '-')
        ++cursor;
    const char* end = cursor + std::strlen(cursor);
    double value = 0;
    auto result = std::from_chars(cursor, end, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // strtod gives zero for underflow and infinity for overflow.
        const char* exponent = std::find_if(cursor, result.ptr, [](char c) { return c == 'e' || c == 'E'; });
        const bool tiny = exponent != result.ptr && exponent[1] == '-';
        value = tiny ? 0.0 : (*cursor == '-' ? -HUGE_VAL : HUGE_VAL);
    } else if (result.ec != std::errc()) {
        value = 0;
    }
    return value;
}

[[gnu::always_inline]] inline const char* ParseDecimal(const char* field, double& value)
{
    const char* cursor = SkipBlanks(field);
    if (const char* stop = ReadSimpleDecimal(cursor, value))
        return stop;
    value = ReadOtherDecimal(cursor);
    return field;  // the number's end is not needed often enough to find it
}

[[gnu::always_inline]] inline const char* ParseTruncated(const char* field, int32_t& result)
{
    // Whole numbers, the usual case, need no floating point: below ten
    // digits they are read as they are scanned.
    const char* cursor = SkipBlanks(field);
    const bool negative = *cursor == '-';
    const char* digits = cursor + (*cursor == '-' || *cursor == '+' ? 1 : 0);
    uint64_t scanned = 0;
    const char* after = ScanDigits(digits, scanned);
    if (after > digits && after - digits < 10 && *after != '.' && *after != 'e' && *after != 'E') {
        const auto whole = static_cast<int64_t>(scanned);  // nine digits fit 32 bits
        result = static_cast<int32_t>(negative ? -whole : whole);
        return after;
    }
    double value = 0;
    ParseDecimal(field, value);
    value = std::trunc(value);
    if (std::isnan(value))
        result = 0;
    else if (value >= 2147483647.0)
        result = INT32_MAX;
    else if (value <= -2147483648.0)
        result = INT32_MIN;
    else
        result = static_cast<int32_t>(value);
    return field;
}

[[gnu::always_inline]] inline const char* ParseUnsigned(const char* field, uint32_t& result)
{
    const char* cursor = SkipBlanks(field);
    bool negative = false;
    if (*cursor == '+' || *cursor == '-')
        negative = *cursor++ == '-';
    const char* const digits = cursor;
    uint64_t value = 0;
    cursor = ScanDigits(cursor, value);
    bool overflow = value > UINT32_MAX;
    if (cursor - digits > 19) {
        // Too long to be scanned exactly: saturated digit by digit.
        value = 0;
        overflow = false;
        for (const char* digit = digits; digit < cursor; ++digit) {
            value = value * 10 + static_cast<uint64_t>(*digit - '0');
            if (value > UINT32_MAX) {
                overflow = true;
                value = UINT32_MAX;
            }
        }
    }
    if (overflow) {
        result = UINT32_MAX;
    } else {
        const uint32_t magnitude = static_cast<uint32_t>(value);
        result = negative ? static_cast<uint32_t>(0u - magnitude) : magnitude;
    }
    return cursor;
}

}  // namespace

int32_t ReadInt(const char* field)
{
    int32_t value = 0;
    ParseInt(field, value);
    return value;
}

int ParseWireFrequency(const char* field)
{
    const int64_t value = int64_t(ReadInt(field)) + 100000;
    return static_cast<int>(std::min<int64_t>(value, INT32_MAX));
}

double ReadDecimal(const char* field)
{
    double value = 0;
    ParseDecimal(field, value);
    return value;
}

bool ReadFiniteDecimal(const char* field, double& value)
{
    ParseDecimal(field, value);
    return std::isfinite(value);
}

int32_t ReadTruncated(const char* field)
{
    int32_t value = 0;
    ParseTruncated(field, value);
    return value;
}

uint32_t ReadUnsigned(const char* field)
{
    uint32_t value = 0;
    ParseUnsigned(field, value);
    return value;
}

namespace {

// The first ':' from p before end, or null.
const char* FindColon(const char* p, const char* end)
{
#if defined(__SSE2__) || defined(_M_X64)
    if (end - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const unsigned colons = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(':'))));
        if (colons != 0)
            return p + std::countr_zero(colons);
        p += 16;
    }
#endif
    return static_cast<const char*>(std::memchr(p, ':', static_cast<size_t>(end - p)));
}

// The start of the field after the one whose reading stopped at `stop`, or
// null when that field is the line's last.
[[gnu::always_inline]] inline char* NextField(const char* stop, const char* end)
{
    const char* colon = *stop == ':' ? stop : FindColon(stop, end);
    return colon == nullptr ? nullptr : const_cast<char*>(colon) + 1;
}

constexpr int kUnknown = -1;

// The separator ending the callsign at `callsign`, or null. Where the same
// sixteen bytes hold both, whether IsReceivableCallsign accepts the callsign
// (once terminated there) is worked out from them: 1 or 0, else kUnknown.
char* CallsignEnd(char* callsign, const char* end, int& receivable)
{
#if defined(__SSE2__) || defined(_M_X64)
    if (end - callsign >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(callsign));
        const auto colons = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(':'))));
        if (colons != 0) {
            // The bytes a callsign may hold; the compares are signed, so
            // bytes from 128 on fall outside every range.
            auto within = [&](char low, char high) {
                return _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8(static_cast<char>(low - 1))),
                                     _mm_cmplt_epi8(bytes, _mm_set1_epi8(static_cast<char>(high + 1))));
            };
            const __m128i allowed =
                _mm_or_si128(_mm_or_si128(within('A', 'Z'), within('0', '9')),
                             _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('_')),
                                          _mm_cmpeq_epi8(bytes, _mm_set1_epi8('-'))));
            const auto others = ~static_cast<unsigned>(_mm_movemask_epi8(allowed)) & 0xFFFFu;
            // Receivable when the first byte not allowed ends the text (the
            // separator, or a NUL that ends it early) and something comes
            // before it.
            const int stop = std::countr_zero(others);
            receivable = stop > 0 && (callsign[stop] == ':' || callsign[stop] == '\0') ? 1 : 0;
            return callsign + std::countr_zero(colons);
        }
    }
#endif
    receivable = kUnknown;
    return const_cast<char*>(FindColon(callsign, end));
}

}  // namespace

char* ReadPositionText(char* text, size_t length, PositionReport& report, bool& usable)
{
    int receivable = kUnknown;
    // Ten fields take nine separators at least.
    if (length < 11)
        return nullptr;
    text[length - 2] = '\0';
    const char* const end = text + length - 2;
    // The mode is one byte or none, as a rule.
    char* callsign = NextField(text[0] == ':' ? text : text + 1, end);
    if (callsign == nullptr)
        return nullptr;
    callsign[-1] = '\0';
    char* field = CallsignEnd(callsign, end, receivable);
    if (field == nullptr)
        return nullptr;
    *field++ = '\0';
    if (receivable == kUnknown)
        receivable = IsReceivableCallsign(callsign) ? 1 : 0;
    // The numbers are converted where they stand, each read finding the
    // separator after it; none is passed on, so none needs a terminator.
    int32_t squawk = 0;
    if ((field = NextField(ParseInt(field, squawk), end)) == nullptr)
        return nullptr;
    if ((field = NextField(ParseInt(field, report.rating), end)) == nullptr)
        return nullptr;
    if ((field = NextField(ParseDecimal(field, report.latitude), end)) == nullptr)
        return nullptr;
    if ((field = NextField(ParseDecimal(field, report.longitude), end)) == nullptr)
        return nullptr;
    if ((field = NextField(ParseTruncated(field, report.altitude), end)) == nullptr)
        return nullptr;
    if ((field = NextField(ParseTruncated(field, report.groundSpeed), end)) == nullptr)
        return nullptr;
    uint32_t attitude = 0;
    if ((field = NextField(ParseUnsigned(field, attitude), end)) == nullptr)
        return nullptr;
    ParseTruncated(field, report.pressureDifference);
    report.transponderMode = static_cast<unsigned char>(text[0]);
    report.squawk = static_cast<int16_t>(squawk);
    const Attitude unpacked = UnpackAttitude(attitude);
    report.pitch = unpacked.pitch;
    report.bank = unpacked.bank;
    report.heading = unpacked.heading;
    // A position that is no number would poison every distance and bearing
    // worked out from it.
    usable = receivable == 1 && std::isfinite(report.latitude) && std::isfinite(report.longitude);
    return callsign;
}

void DecodePackedPosition(const char* text, PositionReport& report)
{
    // 24 characters of 6 bits each (the code less 59), most significant
    // first: 144 bits = 16 unused, then latitude, longitude, altitude and
    // attitude as 32-bit values.
    uint8_t bits[18] = {};
    int bitIndex = 0;
    for (int i = 0; i < 24; ++i) {
        const unsigned value = static_cast<unsigned>(static_cast<unsigned char>(text[i]) - 59) & 0x3F;
        for (int b = 5; b >= 0; --b, ++bitIndex) {
            if (value & (1u << b))
                bits[bitIndex / 8] |= static_cast<uint8_t>(0x80 >> (bitIndex % 8));
        }
    }
    auto word = [&](int byteOffset) {
        return (uint32_t(bits[byteOffset]) << 24) | (uint32_t(bits[byteOffset + 1]) << 16) |
               (uint32_t(bits[byteOffset + 2]) << 8) | uint32_t(bits[byteOffset + 3]);
    };
    const int32_t latitude = static_cast<int32_t>(word(2));
    const int32_t longitude = static_cast<int32_t>(word(6));
    const uint32_t altitude = word(10);
    const uint32_t attitude = word(14);
    report = PositionReport{};
    report.latitude = latitude / 111130.55555555556;
    report.longitude = longitude * (360.0 / 4294967296.0);
    const double feet = (altitude >> 16) / 0.3048 + (altitude & 0xFFFF) / 0.3048 * std::ldexp(1.0, -32);
    report.altitude = static_cast<int32_t>(feet);
    const Attitude unpacked = UnpackAttitude(attitude);
    report.pitch = unpacked.pitch;
    report.bank = unpacked.bank;
    report.heading = unpacked.heading;
}
