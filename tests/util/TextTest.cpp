/*
 * Pins the edge cases of the text helpers: letter case, splitting, joining, replacing, pattern
 * matching and number conversion. The two split functions differ in what they return and in how
 * they treat empty pieces and text without a delimiter, so one cannot stand in for the other.
 */
#include <gtest/gtest.h>

#include "util/Text.h"

namespace {

using Pieces = std::vector<std::string>;

TEST(Text, CaseChangesOnlyAsciiLetters)
{
    // Bytes above 0x7F pass through unchanged, so the result does not depend on a character set.
    EXPECT_EQ(ToUpper("aal123\xe9z"), "AAL123\xe9Z");
    EXPECT_EQ(ToLower("AbC\xc9"), "abc\xc9");
}

TEST(Text, SplitByChars)
{
    struct Row {
        const char* text;
        // Zero means no limit.
        int maxPieces;
        const char* delimiters;
        Pieces expected;
        const char* note;
    };
    const Row rows[] = {
        {"|a||b|", 0, "|", {"a", "b"}, "runs of delimiters vanish"},
        {"a|b|c", 2, "|", {"a", "b|c"}, "last piece keeps the rest"},
        {"|a|b|c|", 2, "|", {"a", "b|c|"}, "rest keeps trailing delimiters"},
        {"a b\tc", 0, " \t", {"a", "b", "c"}, "any delimiter of the set"},
        {"abc", 0, "", {"abc"}, "empty set gives the whole text"},
        {"", 0, "|", {}, "empty text"},
        {"|||", 0, "|", {}, "only delimiters"},
        {"a|b", 1, "|", {"a|b"}, "one piece takes everything"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.note);
        // The old entry must vanish, even for empty text: SplitByChars replaces the contents of
        // the vector.
        Pieces pieces{"stale"};
        SplitByChars(row.text, pieces, row.maxPieces, row.delimiters);
        EXPECT_EQ(pieces, row.expected);
    }
}

TEST(Text, SplitByString)
{
    Pieces pieces{"kept"};
    // Without a delimiter in the text nothing is stored, not even the whole text, so a caller has
    // to handle a result of 0 itself.
    EXPECT_EQ(SplitByString("abc", "::", pieces, true), 0);
    EXPECT_EQ(pieces, Pieces{"kept"});

    pieces.clear();
    EXPECT_EQ(SplitByString("a::b::", "::", pieces, false), 2);
    EXPECT_EQ(pieces, (Pieces{"a", "b"}));

    pieces.clear();
    // The result counts delimiters, not pieces: four of them separate five pieces here. With true,
    // the empty pieces at the start, middle and end are kept.
    EXPECT_EQ(SplitByString("::a::::b::", "::", pieces, true), 4);
    EXPECT_EQ(pieces, (Pieces{"", "a", "", "b", ""}));

    pieces.clear();
    EXPECT_EQ(SplitByString("", "::", pieces, true), 0);
    EXPECT_EQ(SplitByString("abc", "", pieces, true), 0);
    EXPECT_TRUE(pieces.empty());
}

TEST(Text, JoinAndReplace)
{
    EXPECT_EQ(JoinStrings({}, ", "), "");
    EXPECT_EQ(JoinStrings({"a"}, ", "), "a");
    EXPECT_EQ(JoinStrings({"a", "b", "c"}, "|"), "a|b|c");
    // One pass over three spaces leaves two, so a second pass is needed to reach one.
    EXPECT_EQ(ReplaceAll("a   b", "  ", " "), "a b");
    EXPECT_EQ(ReplaceAll("aab", "ab", "b"), "b");
    EXPECT_EQ(ReplaceAll("x:y:z", ":", "_"), "x_y_z");
    EXPECT_EQ(ReplaceAll("none", "", "x"), "none");
    EXPECT_EQ(ReplaceAll("    ", "  ", " "), " ") << "replaced until none is left";
    // A replacement holding the search text would never end: each occurrence
    // of the given text is replaced once.
    EXPECT_EQ(ReplaceAll("a:b:c", ":", "::"), "a::b::c");
    EXPECT_EQ(ReplaceAll("aa", "a", "ba"), "baba");
}

TEST(Text, RegexFullMatch)
{
    EXPECT_FALSE(RegexFullMatch("a b", "^[\\w]+$", 100));
    // A match anywhere in the text is enough, as "a" is here. To cover the whole text, the pattern
    // needs its own anchors, as above.
    EXPECT_TRUE(RegexFullMatch("a b", "[\\w]+", 100));
    // The last argument limits the length of the text: four characters exceed 3 and are refused
    // although "a" occurs.
    EXPECT_FALSE(RegexFullMatch("abcd", "a", 3));
    EXPECT_TRUE(RegexFullMatch("abc", "a", 3));
    // A pattern that does not compile counts as no match.
    EXPECT_FALSE(RegexFullMatch("abc", "(", 10));
}

TEST(Text, NumbersIgnoreTheLocale)
{
    // Leading white space is skipped and reading stops at the first character that is no digit.
    // Values out of range are clamped to the nearest limit, and text without a number gives 0.
    const std::pair<const char*, int32_t> ints[] = {
        {"  42abc", 42}, {"-17", -17}, {"+5", 5}, {"abc", 0}, {"", 0},
        {"99999999999", INT32_MAX}, {"-99999999999", INT32_MIN}, {"\t\n 7", 7},
    };
    for (auto [text, value] : ints)
        EXPECT_EQ(AtoI(text), value) << text;
    EXPECT_DOUBLE_EQ(AtoF(" 1.5e2x"), 150.0);
    EXPECT_DOUBLE_EQ(AtoF("x"), 0.0);
    EXPECT_EQ(FormatFixed(1.5), "1.500000");
    EXPECT_EQ(FormatFixed(-0.25, 2), "-0.25");
    EXPECT_EQ(FormatInt(-12), "-12");
    EXPECT_EQ(Trim(" \tab c\r\n"), "ab c");
}

}  // namespace
