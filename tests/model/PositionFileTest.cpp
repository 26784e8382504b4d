// The position file and the identifiers it gives controllers.

#include "model/PYMController.h"
#include "model/PositionFile.h"
#include "tests/model/ModelTestSupport.h"
#include "util/Text.h"

namespace {

// Loads the position file of the fixtures before each test, with no controllers known yet. The
// base class has already installed the settings and the database, so the load can go through them.
class PositionFileTest : public test::ModelTest {
protected:
    PositionFileTest()
    {
        profile.SetString("POFFile", test::FixturePath("model/fixtures/facility.pof"));
        EXPECT_TRUE(controllers().LoadPositionFile());
        // Drops whatever the load recorded, so that the tests see just their own calls and
        // messages.
        ClearRecords();
    }
    // The controller has to be known: the lookup gives null for an unknown callsign, and this
    // helper does not check for it.
    const PYMController& Get(const std::string& callsign) { return *controllers().FindController(callsign); }
};

TEST_F(PositionFileTest, ParsesTheFile)
{
    const std::vector<PositionEntry>& entries = controllers().GetPositionEntries();
    ASSERT_EQ(entries.size(), 5u) << "comments and lines without ':' are skipped";
    const PositionEntry& observer = entries[0];
    EXPECT_EQ(observer.name, "Observer Desk");
    EXPECT_EQ(observer.radioName, "Observer Desk") << "\"-\" names the position";
    EXPECT_EQ(observer.frequency, 0);
    EXPECT_EQ(observer.squawkLow, 1000);
    EXPECT_EQ(observer.squawkHigh, 6777);

    const PositionEntry& south = entries[1];
    EXPECT_EQ(south.radioName, "London Control");
    // Frequencies are held as whole kHz, so 129.425 becomes 129425 and can be compared exactly.
    EXPECT_EQ(south.frequency, 129425);
    EXPECT_EQ(south.sectorId, "S");
    EXPECT_EQ(south.callsignPrefix, "LON");
    EXPECT_EQ(south.callsignSuffix, "CTR") << "no carriage return left from CR LF";
    EXPECT_EQ(south.squawkHigh, 4477);
    EXPECT_EQ(entries[2].frequency, entries[3].frequency) << "118.500 and 118.5 agree";
    EXPECT_EQ(entries[2].frequency, 118500);
    EXPECT_EQ(entries[4].frequency, 124225);
    EXPECT_EQ(entries[4].squawkLow, 100);
    EXPECT_EQ(entries[4].squawkHigh, 277);

    // The sector ID is the file's, kept from generated ones, from a line's fourth field on.
    const PositionFileContents few = ParsePositionFile("Three:-:129.550\nFour:-:129.600:AB\n");
    ASSERT_EQ(few.entries.size(), 2u);
    EXPECT_FALSE(few.entries[0].namesSectorId);
    EXPECT_TRUE(few.entries[1].namesSectorId);
}

TEST_F(PositionFileTest, FrequencyConversion)
{
    struct Row {
        const char* text;
        // An empty value means that the text is refused. Text that is not a number gives 0
        // instead, which is a valid result, so the two cases must be kept apart.
        std::optional<int32_t> khz;
        const char* note;
    };
    // The value goes through single precision. 2147483.5 times 1000 is 2147483500, but floats of
    // that size lie 128 apart, and the nearest is 2147483520. The next one up is 2147483648, one
    // more than an int can hold. 122.8 has no exact binary form, so it must be rounded and not cut
    // off.
    const Row rows[] = {
        {"118.2", 118200, "short form"},
        {"118.200", 118200, "long form"},
        {"121.375", 121375, "three decimals"},
        {"122.8", 122800, "binary fraction below the value"},
        {"abc", 0, "not a number reads as 0"},
        {"", 0, "empty"},
        {"2147483.5", 2147483520, "the largest kHz still fit"},
        {"-2147483.5", -2147483520, "and the smallest"},
        {"1e10", std::nullopt, "kHz beyond an int"},
        {"-1e10", std::nullopt, "below it"},
        {"1e39", std::nullopt, "beyond single precision"},
        {"nan", std::nullopt, "not a number the reader accepts"},
        {"inf", std::nullopt, "infinite"},
        {"-infinity", std::nullopt, "negative infinite"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        EXPECT_EQ(PositionFrequencyKhz(row.text), row.khz);
    }
}

TEST_F(PositionFileTest, UnusableFrequencyIsALineError)
{
    test::TempDir folder;
    // Three lines are unusable, each in its own way, around one good line. The comment contains
    // "nan" but must give no error, and the line ends mix CR LF with a plain LF.
    folder.Write("bad.pof", "North:-:1e10:N:N:LON:CTR\r\n"
                            "Tower:-:118.5:T:T:EGLL:TWR\r\n"
                            "; comment:nan\r\n"
                            "West:-:nan:W:W:LON:CTR\r\n"
                            "East:-:inf:E:E:LON:CTR\n");
    profile.SetString("POFFile", folder.path() + "/bad.pof");
    ASSERT_TRUE(controllers().LoadPositionFile()) << "bad lines do not fail the load";
    const std::vector<PositionEntry>& entries = controllers().GetPositionEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "Tower");
    // Builds the full expected message, so the path, the line number and the text as written in
    // the file are all checked.
    auto line = [&](const std::string& number, const std::string& frequency) {
        return "Position file " + folder.path() + "/bad.pof, line " + number + ": the frequency \"" + frequency +
               "\" is not a usable frequency; line skipped.";
    };
    // The numbers are 1, 4 and 5: the good line and the comment are counted too, so a number
    // matches what an editor shows.
    EXPECT_EQ(Errors(), (std::vector<std::string>{line("1", "1e10"), line("4", "nan"), line("5", "inf")}));

    // The parser itself reports nothing to the user. It returns the errors with the entries, and
    // the load turns them into messages.
    PositionFileContents contents = ParsePositionFile("North:-:1e10:N:N:LON:CTR\r\n");
    ASSERT_EQ(contents.errors.size(), 1u);
    EXPECT_EQ(contents.errors[0].lineNumber, 1);
    EXPECT_EQ(contents.errors[0].lineText, "North:-:1e10:N:N:LON:CTR") << "without its line end";
}

TEST_F(PositionFileTest, MatchingControllersTakeTheFileIdentifiers)
{
    // The middle part of the callsign plays no role in the match: the prefix EGLL, the suffix TWR
    // and the frequency are enough. Two lines of the file fit, with the identifiers TA and TB.
    AddController("EGLL_N_TWR", 118500);
    EXPECT_EQ(Get("EGLL_N_TWR").GetSectorId(), "TA");
    EXPECT_EQ(Get("EGLL_N_TWR").GetPositionId(), "T");
    EXPECT_EQ(Get("EGLL_N_TWR").GetRadioName(), "Heathrow");
    EXPECT_TRUE(controllers().IsInPositionFile("egll_n_twr", 118500));

    AddController("EGLL_S_TWR", 118500);
    EXPECT_EQ(Get("EGLL_S_TWR").GetSectorId(), "TB") << "the next matching line";
    // Both matching lines are used up, so the identifier is generated. TA and TB belong to the
    // file and are not given out, which makes TC the first free one.
    AddController("EGLL_W_TWR", 118500);
    EXPECT_EQ(Get("EGLL_W_TWR").GetSectorId(), "TC") << "generated, never a file ID";
    // Asked for the file's identifier only, the call gives the first matching line, even though
    // EGLL_N_TWR already holds TA.
    EXPECT_EQ(controllers().GenerateSectorId("EGLL_W_TWR", 118500, SectorIdSource::FileOnly), "TA");

    // Prefix and suffix fit the file but the frequency does not, so nothing is taken from it. The
    // sector ID is TD, because TC went to the controller before.
    AddController("EGLL_X_TWR", 118700);
    EXPECT_FALSE(controllers().IsInPositionFile("EGLL_X_TWR", 118700));
    EXPECT_EQ(Get("EGLL_X_TWR").GetPositionId(), "T") << "from the suffix";
    EXPECT_EQ(Get("EGLL_X_TWR").GetSectorId(), "TD");
    EXPECT_EQ(Get("EGLL_X_TWR").GetRadioName(), "EGLL_X_TWR");
}

TEST_F(PositionFileTest, GeneratedSectorIds)
{
    struct Row {
        const char* callsign;
        const char* sectorId;
        const char* positionId;
        const char* note;
    };
    // The rows share one database and their order counts, as each controller keeps its identifier
    // while the next one is added. EGLL_DEL gets DB because EGLL_DEP already holds DA, and
    // NOUNDERSCORE gets C after A and B went to the observers.
    const Row rows[] = {
        {"EGLL_ATIS", "SA", "?", "ATIS"},
        {"JOHN_OBS", "A", "?", "another suffix: single letters"},
        {"MARY_OBS", "B", "?", "the next free letter"},
        {"EGLL_DEP", "DA", "D", "departure"},
        {"EGLL_DEL", "DB", "L", "delivery shares D with departure"},
        {"LON_CTR", "41", "C", "centre"},
        {"LON_E_CTR", "42", "C", "second centre"},
        {"EGLL_APP", "AA", "A", "approach"},
        {"EGLL_GND", "GA", "G", "ground"},
        {"EGGW_TWR", "TC", "T", "tower: TA and TB are the file's"},
        {"LON_FSS", "FA", "F", "flight service"},
        {"NOUNDERSCORE", "C", "?", "no suffix"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        EXPECT_EQ(AddController(row.callsign, 130000), row.sectorId);
        EXPECT_EQ(Get(row.callsign).GetPositionId(), row.positionId);
        // The lookup is given the identifier in lower case and has to find it all the same.
        EXPECT_EQ(controllers().FindCallsignBySectorId(ToLower(row.sectorId)), row.callsign);
    }
}

TEST_F(PositionFileTest, CentreIdsRunOutWithoutANul)
{
    // 41..49, 40, 4A..4Z, then "4" alone, then nothing.
    for (int i = 0; i < 37; ++i)
        AddController("C" + FormatInt(i) + "_CTR", 130000);
    // C0 to C8 take 41 to 49, C9 takes 40, and C10 to C35 take 4A to 4Z. C36 is the 37th and gets
    // the bare "4".
    EXPECT_EQ(Get("C35_CTR").GetSectorId(), "4Z");
    EXPECT_EQ(Get("C36_CTR").GetSectorId(), "4");
    // The 38th centre is still added as a controller but has no identifier. The lookup below must
    // not match it, or commands sent to no one would reach this controller.
    EXPECT_EQ(AddController("LAST_CTR", 130000), "");
    EXPECT_EQ(controllers().FindCallsignBySectorId(""), "") << "an empty ID addresses nobody";
}

TEST_F(PositionFileTest, FrequencyChangeGivesNewIdentifiers)
{
    // At 133.700 no line of the file fits, so the identifiers are generated: the first centre gets
    // 41, and C comes from the suffix.
    AddController("LON_S_CTR", 133700);
    EXPECT_EQ(Get("LON_S_CTR").GetSectorId(), "41");
    EXPECT_EQ(Get("LON_S_CTR").GetPositionId(), "C");
    ClearRecords();
    // The new frequency matches the file's London line, so both identifiers now come from there.
    // The old one has to leave the lookup at once, or 41 would still lead to this controller.
    AddController("LON_S_CTR", 129425);
    EXPECT_EQ(Get("LON_S_CTR").GetSectorId(), "S");
    EXPECT_EQ(Get("LON_S_CTR").GetPositionId(), "S");
    EXPECT_EQ(controllers().FindCallsignBySectorId("41"), "");
    EXPECT_GE(tools.Count("RebuildControllerList"), 1);
    // The next centre gets 41 and not 42, so a released identifier goes back to the pool.
    EXPECT_EQ(AddController("LON_E_CTR", 133700), "41") << "the old ID is free again";
    EXPECT_EQ(Get("LON_S_CTR").GetRadioName(), "LON_S_CTR") << "radio names are fixed at creation";
}

TEST_F(PositionFileTest, ReloadingTheFile)
{
    profile.SetString("POFFile", "");
    EXPECT_TRUE(controllers().LoadPositionFile());
    EXPECT_TRUE(controllers().GetPositionEntries().empty()) << "no file: no positions of the last profile";
    // The same TA as with the file, but by another way: with no entries loaded nothing is set
    // aside, and TA is simply the first identifier for a tower.
    EXPECT_EQ(AddController("EGLL_N_TWR", 118500), "TA") << "generated now";
    EXPECT_EQ(AddController("LON_S_CTR", 129425), "41");
    EXPECT_EQ(Get("LON_S_CTR").GetPositionId(), "C");

    profile.SetString("POFFile", "/nonexistent/missing.pof");
    EXPECT_FALSE(controllers().LoadPositionFile());
    profile.SetString("POFFile", test::FixturePath("model/fixtures/facility.pof"));
    ASSERT_TRUE(controllers().LoadPositionFile());
    // Loading replaces the entries but leaves known controllers alone. A caller that wants the new
    // identifiers has to run both recompute calls after the load, one for sector IDs and one for
    // position IDs.
    EXPECT_EQ(Get("LON_S_CTR").GetSectorId(), "41") << "known controllers wait for the recompute";
    controllers().RecomputeSectorIds();
    controllers().RecomputePositionIds();
    EXPECT_EQ(Get("LON_S_CTR").GetSectorId(), "S");
    EXPECT_EQ(Get("LON_S_CTR").GetPositionId(), "S");
    // The tower keeps the same text, though it now comes from the file's first matching line.
    EXPECT_EQ(Get("EGLL_N_TWR").GetSectorId(), "TA");
    EXPECT_EQ(controllers().FindCallsignBySectorId("41"), "");

    profile.SetString("POFFile", "/nonexistent/missing.pof");
    // A missing file makes the load return false, and the five entries of the last good load stay
    // in use, so the identifiers already given out still fit them.
    EXPECT_FALSE(controllers().LoadPositionFile());
    EXPECT_EQ(controllers().GetPositionEntries().size(), 5u) << "a failed load keeps the entries";
}

}  // namespace
