/*
 * Checks that the fast line matcher gives the same answers as the full regular expressions. One
 * test pins the fields of hand-picked lines, the other feeds each pattern 20000 random lines; both
 * pass every line to ExpectSameAsRegex, which runs the two matchers and compares their groups.
 */
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "scope/SectorLinePatterns.h"

namespace {

// The random test covers just the patterns listed here, so a new one has to be added to be tested.
const LinePattern kAllPatterns[] = {
    LinePattern::ColorDefine, LinePattern::SectionHeader, LinePattern::Navaid,      LinePattern::Fix,
    LinePattern::Airport,     LinePattern::Runway,        LinePattern::Segment,     LinePattern::DiagramFirst,
    LinePattern::DiagramNext, LinePattern::Geo,           LinePattern::RegionFirst, LinePattern::RegionNext,
    LinePattern::Label,
};

// The fast match must agree with RE2's own captures: the same verdict and
// the very same piece of the line in every group.
void ExpectSameAsRegex(LinePattern pattern, const std::string& line)
{
    LineFields fast;
    LineFields full;
    bool fastMatched = MatchLinePattern(pattern, line, fast);
    bool fullMatched = MatchLinePatternFully(pattern, line, full);
    ASSERT_EQ(fastMatched, fullMatched) << "pattern " << static_cast<int>(pattern) << " line [" << line << "]";
    for (int i = 1; i < 9; ++i) {
        // Empty groups are compared for emptiness alone, wherever they point. The others must have
        // equal data pointers, so the same text found elsewhere in the line is a failure.
        ASSERT_EQ(fast[i].empty(), full[i].empty()) << "group " << i << " line [" << line << "]";
        if (!fast[i].empty()) {
            EXPECT_EQ(fast[i].data(), full[i].data()) << "group " << i << " line [" << line << "]";
            EXPECT_EQ(fast[i].size(), full[i].size()) << "group " << i << " line [" << line << "]";
        }
    }
}

TEST(SectorLinePatterns, FieldsOfTypicalLines)
{
    struct Case {
        LinePattern pattern;
        std::string line;
        std::vector<std::string> groups;  // from group 1; empty when no match
        const char* note;
    };
    const Case cases[] = {
        {LinePattern::Airport, "KJFK 118.0 N040.38.24.000 W073.46.43.000 Cx", {"KJFK", "118.0", "N040.38.24.000", "W073.46.43.000", "C"},
         "the class letter is one upper-case letter"},
        {LinePattern::Airport, "KJFK 118.0 N040.38.24.000 W073.46.43.000 c", {"KJFK", "118.0", "N040.38.24.000", "W073.46.43.000", ""},
         "a lower-case letter is none"},
        {LinePattern::DiagramFirst, "NAME                      A B C D E F",
         {"NAME                      ", "A", "B", "C", "D", "E"}, "a 26-character name column"},
        {LinePattern::DiagramFirst, "SHORT NAME A B C D", {}, "a name column cut short"},
        {LinePattern::Label, "\"Say \"hi\" there\" N1.1.1.1 E1.1.1.1 red", {"Say \"hi\" there", "N1.1.1.1", "E1.1.1.1", "red"},
         "the text runs to the last quote that fields follow"},
        {LinePattern::Label, "\"A\" B C \"D\"", {"A", "B", "C", "\"D\""}, "a later quote without three fields after it"},
        {LinePattern::Label, "\"\" B C D", {}, "empty text"},
        {LinePattern::ColorDefine, "#DeFiNe Coast  255 more", {"Coast", "255 more"}, "the keyword in any case"},
        {LinePattern::SectionHeader, "[ARTCC HIGH]", {"ARTCC HIGH"}, "a header"},
        {LinePattern::SectionHeader, "[VOR] x", {}, "text after the bracket"},
        {LinePattern::RegionNext, "\xA0N1.1.1.1 E1.1.1.1", {}, "character 160 is no white space of the patterns"},
        {LinePattern::Fix, "B\xC4RLI N1.1.1.1 E1.1.1.1", {"B\xC4RLI", "N1.1.1.1", "E1.1.1.1"}, "Latin-1 letters"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.note);
        LineFields fields;
        bool matched = MatchLinePattern(row.pattern, row.line, fields);
        // An empty group list means that no match is expected. An empty string inside a list is a
        // group that stays empty in a line that does match, such as the lower-case class letter.
        EXPECT_EQ(matched, !row.groups.empty());
        for (size_t i = 0; matched && i < row.groups.size(); ++i)
            EXPECT_EQ(fields[static_cast<int>(i) + 1], row.groups[i]) << "group " << i + 1;
        ExpectSameAsRegex(row.pattern, row.line);
    }
}

TEST(SectorLinePatterns, FastMatchAgreesWithTheRegexOnRandomLines)
{
    // Characters that decide the patterns: every kind of white space (and
    // three that are none: vertical tab, character 160 and NUL), quotes,
    // brackets, upper and lower case, Latin-1.
    const char characters[] = " \t\f\r\n\v\xA0\"[]#.AZaz0\xC4"
                              "define ";
    // sizeof counts the closing NUL, which is how NUL joins the alphabet; a string built from the
    // pointer alone would end before it. The literal is split after \xC4 because the d of define
    // is a hexadecimal digit and would be taken into the escape.
    const std::string alphabet(characters, sizeof characters);
    // Without these starts a random line would hardly ever open with #define. Their count, 7, is
    // repeated in the remainder below.
    const char* starts[] = {"#define ", "#DEFINE\t", "[", "\"", " ", "\t", ""};
    // The lines come from raw engine output and remainders, not from a distribution, so they are
    // the same with every standard library.
    std::mt19937 random(7);
    for (LinePattern pattern : kAllPatterns) {
        int matches = 0;
        for (int i = 0; i < 20000; ++i) {
            std::string line = starts[random() % 7];
            size_t length = random() % 48;
            for (size_t j = 0; j < length; ++j)
                line += alphabet[random() % alphabet.size()];
            if (random() % 4 == 0)
                line += ']';
            ExpectSameAsRegex(pattern, line);
            // The ASSERTs in ExpectSameAsRegex leave only that function, so the loop has to stop
            // itself, or one fault could be reported for thousands of lines.
            if (HasFailure())
                return;
            LineFields fields;
            matches += MatchLinePattern(pattern, line, fields) ? 1 : 0;
        }
        EXPECT_GT(matches, 100) << "pattern " << static_cast<int>(pattern) << " is hardly exercised";
    }
}

}  // namespace
