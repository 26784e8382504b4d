// The METAR decoder against reports in the forms stations send: calm,
// variable and gusting winds, CAVOK, statute-mile fractions, missing groups
// written as slashes, RMK in place of the altimeter, and malformed reports.
#include <gtest/gtest.h>

#include "tools/MetarDecoder.h"

namespace {

// The wind a row expects. Known and direction are separate facts: VRB03KT is known with direction
// -1, and calm 00000KT is known with direction 0, so -1 alone must not be read as an unknown wind.
struct Wind {
    bool known;
    // Degrees, or -1 when there is none. When a range follows the wind group, its first value
    // stands here instead of the group's own: 27010G20KT 240V300 gives 240, and the 270 remains
    // only in windText.
    int direction;
    // The end of the range, 300 for 240V300, and -1 without one.
    int variableTo;
    // The number as sent, with no conversion: 27005KT and 27005MPS both give 5, and only windText
    // tells the units apart.
    int speed;
    // 0 when the report gives no gust.
    int gust;
};

struct Row {
    const char* report;
    const char* station;  // "" for a report that must not decode
    const char* time;
    // The wind group as sent, without the range after it. It is kept even when the wind is
    // unknown, as /////KT.
    const char* windText;
    Wind wind;
    // Visibility, weather and clouds keep the blank in front of each group, so " 9999" is expected
    // and not "9999"; an empty string means no such group was taken.
    const char* visibility;
    const char* weather;
    const char* clouds;
    // Temperature and dew point stay text with their M for minus, as in M01.
    const char* temperature;
    const char* dewPoint;
    const char* altimeter;
    // True in the rows with a Q group; false for A, for RMK, for the dddd.d form and for a report
    // that does not decode.
    bool hpa;
    const char* note;
};

// Serves both a wind group of slashes in a report that decodes and a report that does not decode
// at all.
constexpr Wind kUnknown{false, -1, -1, 0, 0};

// Rows with an empty station expect every other field empty too: a failed report must leave
// nothing half filled. "EDDF 121550Z" has a readable station and time, yet neither may show.
const Row kRows[] = {
    {"EDDF 121550Z 27010G20KT 240V300 9999 FEW030 15/08 Q1013 NOSIG", "EDDF", "121550Z", "27010G20KT",
     {true, 240, 300, 10, 20}, " 9999", "", " FEW030", "15", "08", "1013", true,
     "gusts with a variable range: the range gives direction and variable-to"},
    {"KJFK 121551Z VRB03KT 10SM CLR 20/10 A2992", "KJFK", "121551Z", "VRB03KT", {true, -1, -1, 3, 0}, " 10SM", "",
     " CLR", "20", "10", "2992", false, "variable wind, inches of mercury"},
    {"EGLL 020650Z 00000KT CAVOK 08/06 Q1021 NOSIG", "EGLL", "020650Z", "00000KT", {true, 0, -1, 0, 0}, " CAVOK", "",
     "", "08", "06", "1021", true, "calm and CAVOK"},
    {"KBOS 251454Z 04012KT 1 1/2SM -SN BR OVC008 M01/M02 A2987 RMK AO2 SLP114", "KBOS", "251454Z", "04012KT",
     {true, 40, -1, 12, 0}, " 1 1/2SM", " -SN BR", " OVC008", "M01", "M02", "2987", false,
     "a whole and a fraction of a statute mile, minus temperatures"},
    {"KORD 031751Z 33008KT M1/4SM FG VV001 02/02 A3001 RMK AO2", "KORD", "031751Z", "33008KT", {true, 330, -1, 8, 0},
     " M1/4SM", " FG", "", "02", "02", "3001", false, "less than a quarter mile, vertical visibility"},
    {"KSEA 101953Z 18005KT 3/4SM BR BKN003 OVC010 10/09 A3004", "KSEA", "101953Z", "18005KT", {true, 180, -1, 5, 0},
     " 3/4SM", " BR", " BKN003 OVC010", "10", "09", "3004", false, "a fraction alone, two cloud layers"},
    {"LFPG 121530Z AUTO /////KT 9999 NCD 14/09 Q1016", "LFPG", "121530Z", "/////KT", kUnknown, " 9999", "", " NCD",
     "14", "09", "1016", true, "a wind group of slashes decodes the rest and marks the wind unknown"},
    {"LFPO 121530Z AUTO /////KT 240V300 9999 NCD 14/09 Q1016", "LFPO", "121530Z", "/////KT", kUnknown, " 9999", "",
     " NCD", "14", "09", "1016", true, "a variable range alone does not make the wind known"},
    {"ESSA 121520Z AUTO 22008KT //// // //////CB ///// Q////", "ESSA", "121520Z", "22008KT", {true, 220, -1, 8, 0},
     " ////", " //", " //////CB", "//", "//", "////", true, "every other group missing"},
    {"KPHX 121553Z 27005KT 10SM SCT050 22/12 RMK AO2 SLP123", "KPHX", "121553Z", "27005KT", {true, 270, -1, 5, 0},
     " 10SM", "", " SCT050", "22", "12", "????", false, "RMK in place of the altimeter"},
    {"UUEE 121530Z 27005MPS 9999 SCT030 15/08 998.5", "UUEE", "121530Z", "27005MPS", {true, 270, -1, 5, 0},
     " 9999", "", " SCT030", "15", "08", " 998.5", false, "metres per second as they stand; the dddd.d form kept"},
    {"UKBB 121530Z 32004MPS CAVOK 15/08 Q 1013", "UKBB", "121530Z", "32004MPS", {true, 320, -1, 4, 0}, " CAVOK", "",
     "", "15", "08", "1013", true, "Q with a blank before the digits"},
    {"KLAX 121553Z COR 25012KT 10SM FEW015 19/14 A2990", "KLAX", "121553Z", "25012KT", {true, 250, -1, 12, 0},
     " 10SM", "", " FEW015", "19", "14", "2990", false, "a correction"},
    {"KXYZ 121553Z 270120G150KT 10SM FEW015 19/14 A2990", "KXYZ", "121553Z", "270120G150KT", {true, 270, -1, 12, 0},
     " 10SM", "", " FEW015", "19", "14", "2990", false, "a three-digit speed gives its first two digits"},
    {"EGLL 121550Z 24005KT 0400 R27L/0600N FG VV002 10/10 Q1020", "EGLL", "121550Z", "24005KT",
     {true, 240, -1, 5, 0}, " 0400", " FG", "", "10", "10", "1020", true, "runway visual range is skipped"},
    {"  EDDM\t121520Z  26012KT\r\n9999 -SHRA BKN025CB 11/07 Q1009  ", "EDDM", "121520Z", "26012KT",
     {true, 260, -1, 12, 0}, " 9999", " -SHRA", " BKN025CB", "11", "07", "1009", true,
     "blanks, tabs and line breaks count as one blank"},
    {"EDDF 121550Z 27010KT CAVOK 15/08", "", "", "", kUnknown, "", "", "", "", "", "", false,
     "no altimeter and no RMK: nothing decodes"},
    {"", "", "", "", kUnknown, "", "", "", "", "", "", false, "empty"},
    {" \r\n\t ", "", "", "", kUnknown, "", "", "", "", "", "", false, "blanks only"},
    {"NO METAR AVAILABLE", "", "", "", kUnknown, "", "", "", "", "", "", false, "the server's refusal"},
    {"EDDF 12155Z 27010KT 9999 15/08 Q1013", "", "", "", kUnknown, "", "", "", "", "", "", false,
     "a five-digit time"},
    {"1DDF 121550Z 27010KT 9999 15/08 Q1013", "", "", "", kUnknown, "", "", "", "", "", "", false,
     "a station beginning with a digit"},
    {"eddf 121550z 27010kt 9999 15/08 q1013", "", "", "", kUnknown, "", "", "", "", "", "", false,
     "lower case (the panel upper-cases before decoding)"},
    {"EDDF 121550Z", "", "", "", kUnknown, "", "", "", "", "", "", false, "cut short after the time"},
};

}  // namespace

TEST(MetarDecoder, ReportsDecodeGroupByGroup)
{
    // The checks are EXPECT, not ASSERT, so one wrong field hides neither the row's other fields
    // nor the rows after it.
    for (const Row& row : kRows) {
        // All rows fail on the same source lines, so the note is what tells them apart.
        SCOPED_TRACE(row.note);
        const MetarReport report = ParseMetar(row.report);
        // Reading the first character is valid for "" as well, since it is then the terminating
        // zero.
        EXPECT_EQ(report.IsDecoded(), row.station[0] != '\0');
        EXPECT_EQ(report.station, row.station);
        EXPECT_EQ(report.observationTime, row.time);
        EXPECT_EQ(report.windText, row.windText);
        EXPECT_EQ(report.windKnown, row.wind.known);
        EXPECT_EQ(report.windDirection, row.wind.direction);
        EXPECT_EQ(report.windVariableTo, row.wind.variableTo);
        EXPECT_EQ(report.windSpeed, row.wind.speed);
        EXPECT_EQ(report.windGust, row.wind.gust);
        EXPECT_EQ(report.visibility, row.visibility);
        EXPECT_EQ(report.weather, row.weather);
        EXPECT_EQ(report.clouds, row.clouds);
        EXPECT_EQ(report.temperature, row.temperature);
        EXPECT_EQ(report.dewPoint, row.dewPoint);
        EXPECT_EQ(report.altimeter, row.altimeter);
        EXPECT_EQ(report.altimeterHpa, row.hpa);
    }
}

TEST(MetarDecoder, LongAndBinaryTextFailsCleanly)
{
    // One unbroken word with no group in it. Its length matters: a matcher that recursed for each
    // character could run out of stack here.
    const std::string noise(100000, 'X');
    EXPECT_FALSE(ParseMetar(noise).IsDecoded());
    // A std::string because the first byte added is 0, which would end a C string at once.
    std::string bytes;
    // The counter is an int: an unsigned char could never reach 256, and the loop would not end.
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    // Where char is signed, the bytes from 128 up are negative, and handing those to functions
    // such as isspace without a cast to unsigned char is undefined.
    EXPECT_FALSE(ParseMetar(bytes).IsDecoded());
    // A valid report with bytes above 127 after its altimeter still decodes.
    EXPECT_EQ(ParseMetar("EDDF 121550Z 27010KT 9999 15/08 Q1013 \xE9\xFF").altimeter, "1013");
}
