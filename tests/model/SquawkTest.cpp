// Squawk code assignment: sequential and random, octal codes only.

#include <set>

#include "tests/model/ModelTestSupport.h"
#include "util/Text.h"

namespace {

using test::ModelTest;

// Checks which transponder codes the database gives out for a range. The tests prepare the
// profile, the VFR list and the codes in use, then compare the result of AssignSquawk and the
// recorded errors. Sequential assignment continues from the last code given, so those rows set
// that state first, while the random test draws many times from one small range. The last test
// covers where a range comes from: the position entry that fits a callsign and frequency. IsOctal
// supports the random test by looking at decimal digits, so 1178 fails on its 8.
bool IsOctal(int code)
{
    for (; code > 0; code /= 10) {
        if (code % 10 > 7)
            return false;
    }
    return true;
}

TEST_F(ModelTest, SequentialSquawks)
{
    struct Row {
        int16_t last;  // the code given last; 0 for one that does not count
        int16_t low;
        int16_t high;
        std::vector<int16_t> assigned;  // codes other aircraft have
        std::vector<std::string> vfrCodes;
        int16_t expected;
        const char* note;
    };
    // Codes are decimal numbers whose digits are read as octal, so adding one can carry: 1077 + 1
    // is 1078, which has an 8, and the next usable code is 1100. In the wrap row 1777 is both
    // taken and the high end, so the search starts over at 1000.
    const Row rows[] = {
        {0, 1000, 6777, {}, {}, 1000, "first code is the low end"},
        {1000, 1000, 6777, {}, {}, 1001, "then the next"},
        {1077, 1000, 6777, {}, {}, 1100, "1077 is followed by 1100"},
        {1777, 1000, 6777, {}, {}, 2000, "1777 is followed by 2000"},
        {6777, 1000, 7477, {}, {}, 7000, "6777 is followed by 7000"},
        {0, 1000, 6777, {1000, 1001}, {}, 1002, "codes in use are passed"},
        {1500, 1000, 1777, {}, {}, 1501, "continues after the last code"},
        {1500, 2000, 2777, {}, {}, 2000, "last code outside the range"},
        {1776, 1000, 1777, {1777}, {}, 1000, "wraps to the low end"},
        {7476, 7470, 9999, {7477}, {}, 7470, "clamped high end wraps"},
        {0, 1090, 1200, {}, {}, 1100, "a low end with a 9 starts at the next octal code"},
        {0, 1000, 9999, {}, {}, 1000, "high end clamped"},
        {0, 0, 0, {}, {}, 1, "0 to 0 becomes 1 to 7477"},
        {0, 1200, 1210, {}, {"1200"}, 1201, "a VFR code is never handed out"},
        {1777, 1000, 6777, {}, {"2000-2001"}, 2002, "VFR codes after a carry"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        db().Clear();
        // The list of the previous row has to go before the last code is set, because that call
        // obeys the VFR rule too and would be refused a listed code.
        profile.SetStringList("VFRCodes", {});
        profile.ParseVFRCodes();
        // A one-code range sets the last code; 7477 can never continue a sequence.
        int16_t last = row.last != 0 ? row.last : 7477;
        // Fatal on purpose: without this starting point the row's expected code means nothing.
        ASSERT_EQ(db().AssignSquawk(last, last), last);
        for (size_t i = 0; i < row.assigned.size(); ++i)
            db().SetBeaconCode("OTHER" + FormatInt(static_cast<int64_t>(i)), "LON_N_CTR", row.assigned[i]);
        profile.SetStringList("VFRCodes", row.vfrCodes);
        profile.ParseVFRCodes();
        display.Clear();
        EXPECT_EQ(db().AssignSquawk(row.low, row.high), row.expected);
        // The code given becomes the new position of the sequence, also after a wrap: from 1776
        // the row stores 1000.
        EXPECT_EQ(db().GetLastSequentialSquawk(), row.expected);
        EXPECT_TRUE(Errors().empty());
    }
}

TEST_F(ModelTest, SquawkErrors)
{
    // A result of 0 stands for failure; the reason goes to the error list.
    EXPECT_EQ(db().AssignSquawk(5000, 4000), 0);
    EXPECT_EQ(Errors(), (std::vector<std::string>{"Invalid squawk code range."}));

    db().SetBeaconCode("OTHER", "LON_N_CTR", 1000);
    for (bool randomly : {false, true}) {
        SCOPED_TRACE(randomly ? "random" : "sequential");
        // The expected list holds exactly one message, so the error of the first pass must be
        // cleared before the second.
        display.Clear();
        profile.SetBool("AssignSquawksRandomly", randomly);
        EXPECT_EQ(db().AssignSquawk(1000, 1000), 0);
        EXPECT_EQ(Errors(), (std::vector<std::string>{"All squawk codes in the configured range are taken."}));
    }
    display.Clear();
    profile.SetBool("AssignSquawksRandomly", false);
    // No aircraft holds 1008 or 1009; the range fails because both contain a digit above 7.
    EXPECT_EQ(db().AssignSquawk(1008, 1009), 0) << "a range without an octal code";
    EXPECT_EQ(Errors(), (std::vector<std::string>{"All squawk codes in the configured range are taken."}));
}

TEST_F(ModelTest, ReportedCodesAreInUse)
{
    Feed("BAW1", Report(0.0, 0.0, 5000, 200, 0.0, 3000));
    // Code 3000 is known only from the position report of BAW1, yet it is passed over like an
    // assigned one.
    EXPECT_EQ(db().AssignSquawk(3000, 3007), 3001);
    EXPECT_EQ(db().FindCallsignBySquawk(3000), "BAW1");
    // AssignSquawk returns a code without tying it to an aircraft, so 3001 has no callsign until a
    // caller sets it.
    EXPECT_EQ(db().FindCallsignBySquawk(3001), "");
}

TEST_F(ModelTest, RandomSquawksAreFreeOctalCodes)
{
    profile.SetBool("AssignSquawksRandomly", true);
    profile.SetStringList("VFRCodes", {"1200"});
    profile.ParseVFRCodes();
    db().SetBeaconCode("OTHER", "LON_N_CTR", 1201);
    std::set<int16_t> seen;
    // The range holds 33 octal codes: eight each from 1170, 1200, 1210 and 1220, plus 1230.
    // Without 1200 and 1201, 31 remain. Drawn codes are not reserved, so 400 draws can go on
    // repeating them.
    for (int i = 0; i < 400; ++i) {
        int16_t code = db().AssignSquawk(1170, 1230);
        ASSERT_TRUE(IsOctal(code)) << code;
        ASSERT_GE(code, 1170);
        ASSERT_LE(code, 1230);
        ASSERT_NE(code, 1200) << "VFR code";
        ASSERT_NE(code, 1201) << "in use";
        seen.insert(code);
    }
    EXPECT_GT(seen.size(), 5u) << "codes are drawn, not always the same";
    EXPECT_EQ(db().GetLastSequentialSquawk(), 0) << "the random draw leaves the sequence alone";
    EXPECT_EQ(db().AssignSquawk(1202, 1202), 1202) << "one free code is that code";
}

TEST_F(ModelTest, SquawkRangeOfMyPosition)
{
    controllers().SetPositionEntries(ParsePositionFile("South:-:129.425:S:S:LON:CTR:::4401:4407\n"
                                                       "Tower:-:118.5:T:T:EGLL:TWR\n")
                                         .entries);
    SquawkRange south = controllers().GetSquawkRange("lon_s_ctr", 129425);
    EXPECT_EQ(south.low, 4401);
    EXPECT_EQ(south.high, 4407);
    SquawkRange tower = controllers().GetSquawkRange("EGLL_TWR", 118500);
    EXPECT_EQ(tower.low, 1000) << "no range fields";
    EXPECT_EQ(tower.high, 6777);
    // The callsign fits the first entry but the frequency is that of the second, so neither
    // applies and the default range is returned.
    SquawkRange none = controllers().GetSquawkRange("LON_S_CTR", 118500);
    EXPECT_EQ(none.low, 1000);
    EXPECT_EQ(none.high, 6777);
}

}  // namespace
