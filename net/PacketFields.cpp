#include "net/PacketFields.h"

#include <algorithm>
#include <bit>
#include <cctype>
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

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

const char* SkipBlanks(const char* text)
{
    while (IsCSpace(*text))
        ++text;
    return text;
}

}  // namespace

bool IsReceivableCallsign(const char* callsign)
{
    size_t length = 0;
    for (const char* c = callsign; *c != '\0'; ++c, ++length) {
        const auto byte = static_cast<unsigned char>(*c);
        if (byte <= ' ' || byte == 0x7F || byte == ':' || length == kMaxCallsignLength)
            return false;
    }
    return true;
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

int32_t ReadInt(const char* field)
{
    const char* cursor = SkipBlanks(field);
    bool negative = false;
    if (*cursor == '+' || *cursor == '-')
        negative = *cursor++ == '-';
    // Nine digits cannot reach the clamp; only a longer run needs the check.
    int64_t value = 0;
    const char* const shortRunEnd = cursor + 9;
    for (; cursor < shortRunEnd && IsDigit(*cursor); ++cursor)
        value = value * 10 + (*cursor - '0');
    for (; IsDigit(*cursor); ++cursor) {
        value = value * 10 + (*cursor - '0');
        if (value > int64_t(INT32_MAX) + 1)
            value = int64_t(INT32_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT32_MAX)
        return INT32_MAX;
    return static_cast<int32_t>(value);
}

int ParseWireFrequency(const char* field)
{
    const int64_t value = int64_t(ReadInt(field)) + 100000;
    return static_cast<int>(std::min<int64_t>(value, INT32_MAX));
}

namespace {

// Decimals of up to 15 digits without an exponent, the usual case on the
// wire: the digits form an exact integer and one division by an exact power
// of ten rounds correctly, so the result equals strtod's.
bool ReadSimpleDecimal(const char* cursor, double& value)
{
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    bool negative = false;
    if (*cursor == '-' || *cursor == '+')
        negative = *cursor++ == '-';
    uint64_t mantissa = 0;
    int digits = 0;
    int decimals = 0;
    bool point = false;
    for (;; ++cursor) {
        const char c = *cursor;
        if (c >= '0' && c <= '9') {
            if (++digits > 15)
                return false;
            mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
            decimals += point ? 1 : 0;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    const char next = *cursor;
    if (digits == 0 || next == 'e' || next == 'E' || (next >= '0' && next <= '9'))
        return false;
    value = static_cast<double>(mantissa) / kPowers[decimals];
    if (negative)
        value = -value;
    return true;
}

}  // namespace

double ReadDecimal(const char* field)
{
    const char* cursor = SkipBlanks(field);
    double value = 0;
    if (ReadSimpleDecimal(cursor, value))
        return value;
    if (*cursor == '+' && (std::isdigit(static_cast<unsigned char>(cursor[1])) || cursor[1] == '.'))
        ++cursor;
    const char* end = cursor + std::strlen(cursor);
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

int32_t ReadTruncated(const char* field)
{
    // Whole numbers, the usual case, need no floating point: below ten
    // digits they are read as they are scanned.
    const char* cursor = SkipBlanks(field);
    const bool negative = *cursor == '-';
    const char* digits = cursor + (*cursor == '-' || *cursor == '+' ? 1 : 0);
    const char* after = digits;
    int64_t whole = 0;  // ten digits are scanned; only nine are used, which fit 32 bits
    while (IsDigit(*after) && after - digits < 10) {
        whole = whole * 10 + (*after - '0');
        ++after;
    }
    if (after > digits && after - digits < 10 && *after != '.' && *after != 'e' && *after != 'E')
        return static_cast<int32_t>(negative ? -whole : whole);
    const double value = std::trunc(ReadDecimal(field));
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return INT32_MAX;
    if (value <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

uint32_t ReadUnsigned(const char* field)
{
    const char* cursor = SkipBlanks(field);
    bool negative = false;
    if (*cursor == '+' || *cursor == '-')
        negative = *cursor++ == '-';
    // Nine digits cannot overflow; only a longer run needs the check.
    uint64_t value = 0;
    const char* const shortRunEnd = cursor + 9;
    for (; cursor < shortRunEnd && IsDigit(*cursor); ++cursor)
        value = value * 10 + static_cast<uint64_t>(*cursor - '0');
    bool overflow = false;
    for (; IsDigit(*cursor); ++cursor) {
        value = value * 10 + static_cast<uint64_t>(*cursor - '0');
        if (value > UINT32_MAX) {
            overflow = true;
            value = UINT32_MAX;
        }
    }
    if (overflow)
        return UINT32_MAX;
    const uint32_t result = static_cast<uint32_t>(value);
    return negative ? static_cast<uint32_t>(0u - result) : result;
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
