#include "net/PacketFields.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "net/ZOLTSessionTypes.h"

namespace {

bool IsCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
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
    fields.push_back(text);
    // Fields are short: a plain scan beats a library search per field.
    char* const end = text + length - 2;
    const size_t limit = splitLimit > 0 ? static_cast<size_t>(splitLimit) : SIZE_MAX;
    for (char* cursor = text; cursor < end && fields.size() < limit; ++cursor) {
        if (*cursor != ':')
            continue;
        *cursor = '\0';
        fields.push_back(cursor + 1);
    }
    const int count = static_cast<int>(fields.size());
    return count >= minimum && (maximum == -1 || count <= maximum);
}

Attitude UnpackAttitude(uint32_t packed)
{
    Attitude attitude;
    attitude.pitch = static_cast<double>((packed >> 22) & 0x3FF) / 1024.0 * -360.0;
    attitude.bank = static_cast<double>((packed >> 12) & 0x3FF) / 1024.0 * -360.0;
    attitude.heading = static_cast<double>((packed >> 2) & 0x3FF) / 1024.0 * 360.0;
    if (attitude.pitch >= 180.0)
        attitude.pitch -= 360.0;
    if (attitude.pitch <= -180.0)
        attitude.pitch += 360.0;
    if (attitude.bank >= 180.0)
        attitude.bank -= 360.0;
    if (attitude.bank < -180.0)
        attitude.bank += 360.0;
    if (attitude.heading < 0.0)
        attitude.heading += 360.0;
    if (attitude.heading >= 360.0)
        attitude.heading -= 360.0;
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
    int64_t value = 0;
    for (; *cursor >= '0' && *cursor <= '9'; ++cursor) {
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
    // Whole numbers, the usual case, need no floating point.
    const char* cursor = SkipBlanks(field);
    const char* digits = cursor + (*cursor == '-' || *cursor == '+' ? 1 : 0);
    const char* after = digits;
    while (*after >= '0' && *after <= '9' && after - digits < 10)
        ++after;
    if (after > digits && after - digits < 10 && *after != '.' && *after != 'e' && *after != 'E')
        return ReadInt(cursor);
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
    uint64_t value = 0;
    bool overflow = false;
    for (; *cursor >= '0' && *cursor <= '9'; ++cursor) {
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
