// Field splitting and the number conversions of received packets.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <random>

#include "net/PacketFields.h"
#include "net/ZOLTSessionTypes.h"

namespace {

// Each field is read as a C string, so it ends at the terminator SplitFields leaves where a
// separator stood. An empty list and a list of one empty field both give "", so this text cannot
// tell the two apart.
std::string Join(const std::vector<char*>& fields)
{
    std::string text;
    for (size_t i = 0; i < fields.size(); ++i)
        text += (i ? "|" : "") + std::string(fields[i]);
    return text;
}

TEST(PacketFields, SplitFields)
{
    const struct {
        const char* text;  // CR LF is added
        // A maximum or limit of -1 sets no bound. The limit stops the splitting, while the maximum
        // judges the count that results: "a:b:c:d" with both at 3 gives the three fields "a|b|c:d"
        // and fits, but with no limit it gives four and does not.
        int minimum, maximum, limit;
        // A line that does not fit still leaves its fields in the list, as the "too few" and "too
        // many" rows expect.
        bool fits;
        const char* fields;
        const char* note;
    } rows[] = {
        {"a:b:c", 3, -1, -1, true, "a|b|c", "plain"},
        {"a:b:c:d:e:f", 3, -1, 5, true, "a|b|c|d|e:f", "limit keeps the rest in the last field"},
        {"a:b", 3, -1, -1, false, "a|b", "too few"},
        {"a:b:c:d", 3, 3, 3, true, "a|b|c:d", "limit before maximum"},
        {"a:b:c:d", 3, 3, -1, false, "a|b|c|d", "too many"},
        {"a::", 3, -1, -1, true, "a||", "empty fields"},
        {"", 1, -1, -1, false, "", "empty remainder"},
        {"", 0, -1, -1, true, "", "empty remainder fits a minimum of 0"},
        {":", 2, 2, -1, true, "|", "only a separator"},
    };
    // One list serves all rows, so SplitFields has to drop what the call before left in it: "a:b"
    // follows a row of five fields and must give two.
    std::vector<char*> fields;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.note);
        // Each row gets its own writable buffer. The fields point into it, so it has to live until
        // Join has read them.
        std::string text = std::string(row.text) + "\r\n";
        EXPECT_EQ(SplitFields(text.data(), text.size(), row.minimum, row.maximum, row.limit, fields), row.fits);
        EXPECT_EQ(Join(fields), row.fields);
    }
}

// Each angle takes ten bits in steps of 360/1024 = 0.3515625 degrees: pitch from bit 22, bank from
// bit 12, heading from bit 2. Pitch and bank are signed, and pitch also changes its sign, so pitch
// bits 1 give -0.3515625 while heading bits 1023 give 359.6484375.
TEST(PacketFields, Attitude)
{
    const struct {
        uint32_t packed;
        double pitch, bank, heading;
        const char* note;
    } rows[] = {
        {0, 0, 0, 0, "zero"},
        {512u << 22, 180, 0, 0, "pitch bits 512: -180 becomes 180"},
        {512u << 12, 0, -180, 0, "bank bits 512 stay -180"},
        {256u << 2, 0, 0, 90, "heading 90"},
        {1023u << 2, 0, 0, 359.6484375, "largest heading"},
        {1u << 22, -0.3515625, 0, 0, "small pitch is negative"},
        {3u, 0, 0, 0, "the two low bits are unused"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.note);
        const Attitude attitude = UnpackAttitude(row.packed);
        // This comparison takes 0 and -0 as equal, so the sign of a zero angle is not tested here.
        EXPECT_DOUBLE_EQ(attitude.pitch, row.pitch);
        EXPECT_DOUBLE_EQ(attitude.bank, row.bank);
        EXPECT_DOUBLE_EQ(attitude.heading, row.heading);
    }
}

TEST(PacketFields, Frequencies)
{
    std::vector<int> list;
    ParseFrequencyList("@21500&@49999", list);
    EXPECT_EQ(list, (std::vector<int>{121500, 149999}));
    // The list is replaced, not added to, and an entry without digits is left out.
    // ParseWireFrequency differs: for an empty text it returns the bare offset of 100000.
    ParseFrequencyList("@18500&@", list);
    EXPECT_EQ(list, (std::vector<int>{118500}));
    ParseFrequencyList("@", list);
    EXPECT_TRUE(list.empty());
    // The result stops at INT32_MAX, so adding the offset of 100000 to a huge number must not
    // overflow.
    ParseFrequencyList("@99999999999", list);
    EXPECT_EQ(list, (std::vector<int>{INT32_MAX}));
    EXPECT_EQ(ParseWireFrequency("18500"), 118500);
    EXPECT_EQ(ParseWireFrequency(""), 100000);
}

TEST(PacketFields, Numbers)
{
    // Leading blanks are skipped and reading ends at the first character that cannot belong to the
    // number. A text without digits gives 0.
    EXPECT_EQ(ReadInt("  42abc"), 42);
    EXPECT_EQ(ReadInt("-7"), -7);
    EXPECT_EQ(ReadInt("x"), 0);
    EXPECT_EQ(ReadInt("99999999999"), INT32_MAX);
    EXPECT_EQ(ReadInt("-99999999999"), INT32_MIN);
    EXPECT_DOUBLE_EQ(ReadDecimal(" 51.5N"), 51.5);
    EXPECT_DOUBLE_EQ(ReadDecimal("+1.25"), 1.25);
    EXPECT_DOUBLE_EQ(ReadDecimal("-.5"), -0.5);
    EXPECT_DOUBLE_EQ(ReadDecimal("abc"), 0);
    EXPECT_DOUBLE_EQ(ReadDecimal("1e-400"), 0);
    // The fraction is cut off towards zero: -3.9 gives -3, where rounding down would give -4.
    EXPECT_EQ(ReadTruncated("-3.9"), -3);
    EXPECT_EQ(ReadTruncated("1e20"), INT32_MAX);
    EXPECT_EQ(ReadTruncated("-123456789"), -123456789) << "nine digits, read as scanned";
    EXPECT_EQ(ReadTruncated("9999999999"), INT32_MAX) << "ten digits take the long way";
    EXPECT_EQ(ReadTruncated("-9999999999"), INT32_MIN);
    EXPECT_EQ(ReadTruncated("nan"), 0);
    EXPECT_EQ(ReadUnsigned("4294967295"), 4294967295u);
    EXPECT_EQ(ReadUnsigned("4294967296"), 4294967295u);
    // A minus sign wraps modulo 2^32, so -1 gives 4294967295, the same result as a number that is
    // too large.
    EXPECT_EQ(ReadUnsigned("-1"), 4294967295u);
    // Runs of digits too long to be scanned in 64 bits, leading zeros kept.
    EXPECT_EQ(ReadInt("999999999999999999"), INT32_MAX) << "18 digits";
    // The number of digits alone does not make a value too large: leading zeros must not push it
    // to the limit.
    EXPECT_EQ(ReadInt("0000000000000000000005"), 5);
    EXPECT_EQ(ReadInt("-00000000000000000002147483648x"), INT32_MIN);
    // The text is 2^64 + 5, so a plain 64-bit sum would end at 5 and look like a value in range.
    EXPECT_EQ(ReadInt("18446744073709551621"), INT32_MAX) << "wraps 64 bits to 5";
    EXPECT_EQ(ReadUnsigned("9999999999999999999"), 4294967295u) << "19 digits";
    EXPECT_EQ(ReadUnsigned("00000000000000000004294967295"), 4294967295u);
    EXPECT_EQ(ReadUnsigned("18446744073709551621"), 4294967295u) << "wraps 64 bits to 5";
    EXPECT_EQ(ReadUnsigned("-0000000000000000000001"), 4294967295u);
    EXPECT_EQ(ReadTruncated("0000000001"), 1) << "ten digits take the long way";
    EXPECT_EQ(ReadTruncated("12345678901234567890123"), INT32_MAX);
}

// The two ends of the range differ: 4e500 is refused as not finite, while 1e-400 becomes 0 and is
// accepted, as is a text without digits. 1.8e308 lies just above the largest double, about
// 1.797e308.
TEST(PacketFields, FiniteDecimals)
{
    const struct {
        const char* field;
        bool finite;
        double value;  // when finite
    } rows[] = {
        {"51.5", true, 51.5},        {"-1e308", true, -1e308},    {"1e-400", true, 0},   {"x", true, 0},
        {"nan", false, 0},           {"-NaN(7)", false, 0},       {"inf", false, 0},     {"-Infinity", false, 0},
        {"4e500", false, 0},         {"-1e309", false, 0},        {" +inf", false, 0},   {"1.8e308", false, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.field);
        // No row expects -1, so an accepted field whose value was not written shows up.
        double value = -1;
        EXPECT_EQ(ReadFiniteDecimal(row.field, value), row.finite);
        if (row.finite) {
            EXPECT_EQ(value, row.value);
        }
    }
}

// Decimals of every usual shape give exactly what std::from_chars gives
// (a leading '+' allowed, no digits giving 0), whether read by the short
// way (up to 15 digits) or through the library.
TEST(PacketFields, DecimalsEqualFromChars)
{
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int i = 0; i < 200000; ++i) {
        std::string text;
        const unsigned sign = random() % 4;
        text += sign == 0 ? "-" : sign == 1 ? "+" : "";
        // Up to 11 digits on each side of the point make up to 22 in all, which covers both ways
        // of reading. No digits on either side gives texts such as "-" or ".".
        for (int digits = random() % 12; digits > 0; --digits)
            text += static_cast<char>('0' + random() % 10);
        if (random() % 4 != 0) {
            text += '.';
            for (int digits = random() % 12; digits > 0; --digits)
                text += static_cast<char>('0' + random() % 10);
        }
        // std::from_chars takes no leading '+', so it is stepped over. For an empty text, text[0]
        // is the terminator, which may be read.
        const char* first = text.c_str() + (text[0] == '+' ? 1 : 0);
        double expected = 0;
        if (std::from_chars(first, text.c_str() + text.size(), expected).ec != std::errc())
            expected = 0;
        SCOPED_TRACE(text);
        // With bits compared, "-0" must give -0 while "-" must give +0. ASSERT ends the test at
        // the first difference instead of reporting thousands.
        ASSERT_EQ(std::bit_cast<uint64_t>(ReadDecimal(text.c_str())), std::bit_cast<uint64_t>(expected));
    }
}

// Doubles by their bits: NaN, -0 and the last bit all count.
std::string Describe(const char* callsign, const PositionReport& r)
{
    // std::to_string writes a double with six decimals, which would hide small differences, so the
    // bits are printed as integers. The callsign is shown up to its first NUL.
    return std::string(callsign) + "|" + std::to_string(r.transponderMode) + "," + std::to_string(r.squawk) + "," +
           std::to_string(r.rating) + "," + std::to_string(std::bit_cast<uint64_t>(r.latitude)) + "," +
           std::to_string(std::bit_cast<uint64_t>(r.longitude)) + "," + std::to_string(r.altitude) + "," +
           std::to_string(r.groundSpeed) + "," + std::to_string(std::bit_cast<uint64_t>(r.pitch)) + "," +
           std::to_string(std::bit_cast<uint64_t>(r.bank)) + "," + std::to_string(std::bit_cast<uint64_t>(r.heading)) +
           "," + std::to_string(r.pressureDifference);
}

// A position line as the general path reads it: split into a list of fields,
// then each converted by itself. Empty when the line is refused.
std::string PositionBySplitting(std::string text)
{
    std::vector<char*> fields;
    // Ten fields are required. With no maximum and no limit, further fields are accepted and left
    // unread.
    if (!SplitFields(text.data(), text.size(), 10, -1, -1, fields))
        return "";
    PositionReport r;
    // Just the first character counts: "NX" gives 'N', and an empty field gives its terminator, 0.
    r.transponderMode = static_cast<unsigned char>(fields[0][0]);
    // The squawk is narrowed after the number was held to the int range: 99999999999 becomes
    // INT32_MAX, whose low 16 bits are -1.
    r.squawk = static_cast<int16_t>(ReadInt(fields[2]));
    r.rating = ReadInt(fields[3]);
    // The single & runs both conversions. With && a refused latitude would leave the longitude
    // unread, though Describe prints it.
    const bool finite = ReadFiniteDecimal(fields[4], r.latitude) & ReadFiniteDecimal(fields[5], r.longitude);
    r.altitude = ReadTruncated(fields[6]);
    r.groundSpeed = ReadTruncated(fields[7]);
    const Attitude attitude = UnpackAttitude(ReadUnsigned(fields[8]));
    r.pitch = attitude.pitch;
    r.bank = attitude.bank;
    r.heading = attitude.heading;
    r.pressureDifference = ReadTruncated(fields[9]);
    // A refused line is still described in full, so the two ways must agree on its values and not
    // just on the verdict.
    return Describe(fields[1], r) + (IsReceivableCallsign(fields[1]) && finite ? "|usable" : "|refused");
}

std::string PositionInPlace(std::string text)
{
    PositionReport r;
    bool usable = false;
    // Null stands for a line without enough fields and maps to the same "" as in
    // PositionBySplitting. An unusable line still returns its callsign and report.
    const char* callsign = ReadPositionText(text.data(), text.size(), r, usable);
    if (callsign == nullptr)
        return "";
    return Describe(callsign, r) + (usable ? "|usable" : "|refused");
}

// Position lines are read in place, without a list of fields: every line,
// malformed or not, must give what splitting and converting field by field
// gives, refusals included.
TEST(PacketFields, PositionLineInPlaceEqualsSplitting)
{
    using namespace std::string_literals;
    // The packed attitude 1024 is 256 << 2, a heading of 90 with pitch and bank at zero.
    const std::string kValid = "N:BAW1:1200:1:51.5:-0.25:35000:450:1024:25";
    // Rows with a NUL inside need the s suffix, or the string would end there. Some literals are
    // split in two so that an escape does not swallow the digits after it, as in "\xff" "1200".
    const std::string rows[] = {
        kValid,
        "N:BAW1:1200:1:51.5:-0.25:35000:450:1024",  // nine fields
        "",
        ":::::::::",
        "::::::::",
        "N:BAW1:1200:1:51.5:-0.25:35000:450:1024:25:extra:more",
        "N:BAW1:1200:1:51.5:-0.25:35000:450:1024:",
        "NX:BAW1: 1200:\t1:  51.5:\v-0.25: 35000:\f450: 1024:\r25",
        "N:BAW1:+1200:-1:+51.5:-.25:+35000:-450:+1024:-25",
        "N:BAW1:-:+:-:+:-:+:-:+",
        "N:BAW1:--5:++5:--5:.:-.:5.:1.2.3:..",
        "N:BAW1:1200x:1y:51.5N:0.25W:35000.9:450.1:1024.5:25.7",
        "N:BAW1:1e3:1E3:1e3:1E-3:1e3:1E3:1e3:-1e3",
        "N:BAW1:99999999999:-99999999999:12345678901234567890:0.1234567890123456789:9999999999:-9999999999:"
        "4294967296:2147483648",
        "N:BAW1:2147483647:-2147483648:123456789012345:1.23456789012345:999999999:-999999999:4294967295:-1",
        "N:BAW1:0:0:inf:-infinity:nan:inf:nan:-inf",
        "N:BAW1:0:0:1e400:-1e400:1e400:-1e-400:1e20:-1e20",
        "N:BAW1:0x10:0x10:0x1p3:0x10:0x10:0x10:0x10:0x10",
        "N:BA\0W:12\0" "00:1:51\0.5:-0.25:35000:450:1024:25"s,
        "\0:BAW1:1200:1:51.5:-0.25:35000:450:1024:25"s,
        ":BAW1:1200:1:51.5:-0.25:35000:450:1024:25",
        "N:BAW1:\xff" "1200:\x80:51.5\xff:-0.25:35000:450:1024:25",
        "N:BAW1:1200:1:51.5:-0.25:35000:450:1024:25\0:x"s,
        "N:" + std::string(200, 'A') + ":1200:1:51.5:-0.25:35000:450:1024:25:" + std::string(300, 'x'),
        // Callsigns refused or not, within the sixteen bytes that find their
        // end and beyond them.
        "N:BA W:1200:1:51.5:-0.25:35000:450:1024:25",
        "N:BA\tW:1200:1:51.5:-0.25:35000:450:1024:25",
        "N:BA\x7FW:1200:1:51.5:-0.25:35000:450:1024:25",
        "N:BA\x01W:1200:1:51.5:-0.25:35000:450:1024:25",
        "N:\xC9LAN\x80:1200:1:51.5:-0.25:35000:450:1024:25",
        "N:BA\0 W:1200:1:51.5:-0.25:35000:450:1024:25"s,
        "N::1200:1:51.5:-0.25:35000:450:1024:25",
        "N:" + std::string(15, 'A') + ":1200:1:51.5:-0.25:35000:450:1024:25",
        "N:" + std::string(16, 'A') + ":1200:1:51.5:-0.25:35000:450:1024:25",
        "N:" + std::string(15, 'A') + " :1200:1:51.5:-0.25:35000:450:1024:25",
        "N:" + std::string(31, 'A') + ":1200:1:51.5:-0.25:35000:450:1024:25",
        "N:" + std::string(32, 'A') + ":1200:1:51.5:-0.25:35000:450:1024:25",
        "N:" + std::string(20, 'A') + "\x7F:1200:1:51.5:-0.25:35000:450:1024:25",
        "N:AB C:1:1:1:1:1:1:1:1",
        "N:ABC:1:1:1:1:1:1:1:1",
    };
    for (const std::string& row : rows) {
        SCOPED_TRACE(row);
        EXPECT_EQ(PositionInPlace(row + "\r\n"), PositionBySplitting(row + "\r\n"));
    }
    // Random lines and valid ones with bytes changed, from a fixed seed.
    std::mt19937 random(24);
    // Five of the 33 characters are colons, which makes separators common enough for longer random
    // lines to reach ten fields.
    const std::string alphabet = "0123456789:::::.-+eE \tnaif xA\0\x01\x7f\xff"s;
    for (int i = 0; i < 20000; ++i) {
        std::string line;
        // Even rounds build a line of up to 79 random characters. Odd rounds put one to four
        // random bytes into kValid, which gets past the field count more easily and tests the
        // conversions.
        if (i % 2 == 0) {
            const size_t length = random() % 80;
            for (size_t c = 0; c < length; ++c)
                line += alphabet[random() % alphabet.size()];
        } else {
            line = kValid;
            for (int change = random() % 4; change >= 0; --change)
                line[random() % line.size()] = alphabet[random() % alphabet.size()];
        }
        SCOPED_TRACE(line);
        ASSERT_EQ(PositionInPlace(line + "\r\n"), PositionBySplitting(line + "\r\n"));
    }
}

}  // namespace
