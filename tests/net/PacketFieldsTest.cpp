// Field splitting and the number conversions of received packets.
#include <gtest/gtest.h>

#include "net/PacketFields.h"

namespace {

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
        int minimum, maximum, limit;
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
    std::vector<char*> fields;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.note);
        std::string text = std::string(row.text) + "\r\n";
        EXPECT_EQ(SplitFields(text.data(), text.size(), row.minimum, row.maximum, row.limit, fields), row.fits);
        EXPECT_EQ(Join(fields), row.fields);
    }
}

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
    ParseFrequencyList("@18500&@", list);
    EXPECT_EQ(list, (std::vector<int>{118500}));
    ParseFrequencyList("@", list);
    EXPECT_TRUE(list.empty());
    ParseFrequencyList("@99999999999", list);
    EXPECT_EQ(list, (std::vector<int>{INT32_MAX}));
    EXPECT_EQ(ParseWireFrequency("18500"), 118500);
    EXPECT_EQ(ParseWireFrequency(""), 100000);
}

TEST(PacketFields, Numbers)
{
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
    EXPECT_EQ(ReadTruncated("-3.9"), -3);
    EXPECT_EQ(ReadTruncated("1e20"), INT32_MAX);
    EXPECT_EQ(ReadTruncated("-123456789"), -123456789) << "nine digits, read as scanned";
    EXPECT_EQ(ReadTruncated("9999999999"), INT32_MAX) << "ten digits take the long way";
    EXPECT_EQ(ReadTruncated("-9999999999"), INT32_MIN);
    EXPECT_EQ(ReadTruncated("nan"), 0);
    EXPECT_EQ(ReadUnsigned("4294967295"), 4294967295u);
    EXPECT_EQ(ReadUnsigned("4294967296"), 4294967295u);
    EXPECT_EQ(ReadUnsigned("-1"), 4294967295u);
}

}  // namespace
