// The alias and variable language: loading a real alias file written with
// CR LF line ends, expanding aliases (arguments, nesting, loops, the step
// budget), and every one of the thirty variables with and without its data.
#include <gtest/gtest.h>

#include "platform/DataFolder.h"
#include "tests/model/ModelTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tools/PYMAliasParser.h"
#include "tools/PYMToolServices.h"

namespace {

// The seams the variables read: the ASEL aircraft and the main scope's
// magnetic variation, and the weather panel's stations.
class AliasDisplay : public test::RecordingDisplay {
public:
    // An empty callsign stands for nothing selected: $aircraft then expands to "----", as the test
    // without data expects.
    std::string ASELCallsign() override { return asel; }
    double MainScopeMagneticVariation() override { return variation; }
    std::string asel;
    double variation = 0.0;
};

class AliasTools : public test::RecordingTools {
public:
    // Only the exact upper-case "EDDF" is known here, so the row "$metar(eddf)" passes only if the
    // station is upper-cased before it is asked for. Other stations get the empty text, which the
    // rows with XXXX rely on.
    std::string GetMetar(const std::string& station) override { return station == "EDDF" ? "EDDF 121250Z 25010KT" : ""; }
    std::string GetAltimeter(const std::string& station) override { return station == "EDDF" ? "1013" : ""; }
    std::optional<ObservedWind> GetObservedWind(const std::string& station) override
    {
        // Looks up without inserting: operator[] would add an empty wind for an unknown station,
        // and the test would see that instead of "unknown".
        auto found = winds.find(station);
        if (found == winds.end())
            return std::nullopt;
        return found->second;
    }
    std::map<std::string, ObservedWind> winds;
};

class AliasTest : public test::ModelTest {
protected:
    // Points the global seams at this fixture's own recorders, which are already built when the
    // body runs. The data folder becomes the temporary one, so that a bare "aliases.txt" is found
    // there, and the current aircraft, which is global too, is cleared so that no earlier test's
    // callsign shows.
    AliasTest()
    {
        SetDisplayServices(&aliasDisplay);
        SetToolServices(&aliasTools);
        SetDataFolder(dir.path());
        profile.SetString("RealName", "Jane Doe");
        AliasCurrentAircraft().clear();
    }
    // The body runs before the members are destroyed, so the globals are turned away from
    // aliasDisplay and aliasTools while both still exist.
    ~AliasTest() override
    {
        AliasCurrentAircraft().clear();
        (void)parser.LoadAliases("");
        SetDataFolder("");
        // The model fixture's recorders outlive ours.
        SetDisplayServices(&display);
        SetToolServices(&tools);
    }

    // A failed ASSERT here leaves only this helper, not the test that called it; callers that must
    // stop then wrap the call in ASSERT_NO_FATAL_FAILURE.
    void LoadLines(const std::string& text)
    {
        dir.Write("aliases.txt", text);
        ASSERT_TRUE(parser.LoadAliasFile("aliases.txt"));
    }

    // The expansion, or "FAILED" when Expand returns false.
    std::string Expanded(const std::string& input)
    {
        // A start value that no expansion yields: "FAILED:untouched" in a table thus checks two
        // things, that Expand returned false and that it left the caller's string as it was.
        std::string output = "untouched";
        if (!parser.Expand(input, output))
            return "FAILED:" + output;
        return output;
    }

    test::TempDir dir;
    PYMAliasParser parser;
    AliasDisplay aliasDisplay;
    AliasTools aliasTools;
};

struct Case {
    const char* input;
    const char* expected;
    const char* note;
};

TEST_F(AliasTest, TheFileLoadsAsItsLinesSay)
{
    ASSERT_TRUE(parser.LoadAliasFile(test::FixturePath("tools/fixtures/aliases.txt")));
    EXPECT_EQ(AliasFilePath(), test::FixturePath("tools/fixtures/aliases.txt"));

    const AliasMap& aliases = PYMAliasMap();
    // Asserted before the at() calls below, which throw for a name that is not in the map.
    ASSERT_EQ(aliases.count(".hi"), 1u);
    // Looked up as ".Hi" though counted as ".hi" above: the map's own comparison ignores case, so
    // callers need not lower the name first.
    EXPECT_EQ(aliases.at(".Hi").argumentCount, 1);
    EXPECT_EQ(aliases.at(".ctc").argumentCount, 3);
    EXPECT_EQ(aliases.at(".gap").argumentCount, 0) << "$2 without $1 counts nothing";
    EXPECT_EQ(aliases.at(".twelve").argumentCount, 1) << "$1 is found inside $12, $2 is not";
    EXPECT_EQ(aliases.count(".lonely"), 0u) << "a name alone is no definition";
    EXPECT_EQ(aliases.count(".indented"), 0u);
    EXPECT_TRUE(aliases.at(".empty").bodyWords.empty());
    // The piece holds 1023 characters, and ".long" with its blank takes 6 of them, which leaves
    // 1023 - 6 = 1017 for the body.
    EXPECT_EQ(aliases.at(".long").bodyWords, std::vector<std::string>{std::string(1017, 'x')})
        << "a line longer than 1023 characters is read in pieces";
    EXPECT_EQ(aliases.count(".piece"), 1u) << "the second piece is a line of its own";

    const Case cases[] = {
        {".HI DLH123 now", "Good day DLH123, radar contact now", "the first definition wins, in any case"},
        {".ctc BAW1 EDDF_TWR 118.5", "Contact EDDF_TWR on 118.5, BAW1", "arguments by number"},
        {".spaced", "keeps its inner blanks", "body split into words"},
        {"x .empty y", "x y", "an empty body expands to nothing"},
        {".last", "ends without a line feed", "no CR of the file's line ends reaches the text"},
        {".hi", "Good day , radar contact", "a missing argument is the empty text"},
        {".ten a b c d e f g h i j", "a b c d e f g h i a0", "$10 is $1 followed by a zero"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.note);
        EXPECT_EQ(Expanded(row.input), row.expected);
    }
}

TEST_F(AliasTest, LoadingFailsWithoutAFileAndLeavesNoAliases)
{
    // Loads one alias first, so that the empty map below shows that a failed load drops the old
    // aliases and does not keep them.
    LoadLines(".hi hello\n");
    EXPECT_FALSE(parser.LoadAliasFile("missing.txt"));
    EXPECT_TRUE(PYMAliasMap().empty());
    EXPECT_FALSE(parser.LoadAliasFile(""));
    // Without aliases a dot word is no error: Expand succeeds and hands it back as typed.
    EXPECT_EQ(Expanded(".hi"), ".hi");
}

TEST_F(AliasTest, ExpansionCases)
{
    ASSERT_NO_FATAL_FAILURE(LoadLines(".x $1 $2\n"
                                      ".wrap [ .inner $1 ]\n"
                                      ".inner <$1>\n"
                                      ".self again .self\n"
                                      ".ping .pong\n"
                                      ".pong .ping\n"
                                      ".cmd .qq $1 $2\n"));
    // For ".inner .inner" the right word has no argument and becomes "<>"; the left one then takes
    // that as $1 and gives "<<>>". In ".self" each replacement puts ".self" back into the line, so
    // only the step budget ends it.
    const Case cases[] = {
        {"say .x a", "say a ", "a missing second argument leaves a blank"},
        {".wrap z", "[ <z> ]", "an alias inside a replacement is expanded"},
        {".inner .inner", "<<>>", "the right alias expands first; the left one takes its result"},
        {"a   b", "a b", "runs of blanks between words become one"},
        {"   ", "   ", "a line of blanks comes back unchanged"},
        {"", "", "an empty line"},
        {" .x  p  q ", "p q", "leading and trailing blanks vanish"},
        {".cmd 240 BAW1", ".qq 240 BAW1", "a dot command made by an alias"},
        {".self", "FAILED:untouched", "an alias naming itself exhausts the budget"},
        {".ping", "FAILED:untouched", "two aliases naming each other"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.note);
        EXPECT_EQ(Expanded(row.input), row.expected);
    }
}

TEST_F(AliasTest, TheStepBudgetCountsEveryWordVisit)
{
    std::string words998;
    // Makes 999 words, for i from 0 to 998. A plain word costs one visit, so this is the longest
    // line of plain words that the budget lets through. At 1997 characters it is also well over
    // 1022, which does no harm because no alias lengthened it.
    for (int i = 0; i < 999; ++i)
        words998 += (i > 0 ? " w" : "w");
    EXPECT_EQ(Expanded(words998), words998) << "999 visits succeed";
    EXPECT_EQ(Expanded(words998 + " w"), "FAILED:untouched") << "the 1000th visit fails";
}

TEST_F(AliasTest, AliasesMakeNoLineLongerThanACommandLine)
{
    // After n steps ".d x" is ".d " and 2^n letters: 515 characters after nine steps, 1027 after
    // the tenth, which is over the bound of 1022 with hardly any of the budget used.
    ASSERT_NO_FATAL_FAILURE(LoadLines(".d .d $1$1\n"
                                      ".w $1 $1\n"));
    const std::string tooLong = "The aliases make the line longer than 1022 characters; it is not used.";
    // Each step doubles the line: the length stops it long before the budget would.
    EXPECT_EQ(Expanded(".d x"), "FAILED:untouched");
    EXPECT_EQ(aliasDisplay.Errors(), std::vector<std::string>{tooLong});
    aliasDisplay.Clear();

    const std::string half(510, 'y');
    EXPECT_EQ(Expanded(".w " + half), half + " " + half) << "1021 characters are used";
    EXPECT_EQ(Expanded(".w " + half + "yy"), "FAILED:untouched") << "1025 are not";
    // At the bound: a word after the doubled one makes the length even.
    const std::string shorter(509, 'y');
    // .w takes one argument, so " zz" stays behind the doubled word: 509 + 1 + 509 + 3 = 1022.
    // Without such a word the length is twice the argument plus one, which is odd and can never
    // hit the bound itself.
    EXPECT_EQ(Expanded(".w " + shorter + " zz"), shorter + " " + shorter + " zz") << "1022 characters are used";
    EXPECT_EQ(Expanded(".w " + shorter + " zzz"), "FAILED:untouched") << "1023 are not";
    EXPECT_EQ(aliasDisplay.Errors(), (std::vector<std::string>{tooLong, tooLong}));
    aliasDisplay.Clear();
    // A line typed longer than that may still hold an alias that keeps within it.
    const std::string typed(1500, 'z');
    // The line shrinks from 1505 characters to 1504. The bound therefore concerns lines that
    // aliases make longer, not the length of what was typed.
    EXPECT_EQ(Expanded(typed + " .w a"), typed + " a a");
    EXPECT_TRUE(aliasDisplay.Errors().empty());
}

TEST_F(AliasTest, EveryVariableWithItsData)
{
    // Altitudes above this print as flight levels, others in feet: 7000 gives "FL70", the
    // temporary 4000 stays "4000".
    profile.SetInt("TransLevel", 5000);
    // BAW1 flies at 7000 ft, 10.5 nm north and 0.2 east of FIX, heading 180.
    Feed("BAW1", Report(10.5, 0.2, 7000, 250, 180.0, 4512));
    FlightPlan plan;
    plan.departure = "EGLL";
    plan.destination = "EDDF";
    plan.cruiseAltitude = "35000";
    plan.typeCode = "B744";
    plan.route = "+DVR UL9 KONAN";
    db().OnFlightPlan("BAW1", plan);
    // Differs from the 4512 in the aircraft's report, so $squawk shows that it reads the assigned
    // code and not the transmitted one.
    db().SetBeaconCode("BAW1", "OTHER_CTR", 1234);
    db().SetTemporaryAltitude("BAW1", "OTHER_CTR", 4000);
    aliasDisplay.namedPoints["FIX"] = {0.0, 0.0};
    // The aircraft lies about one degree east of north from FIX, so two degrees either way leave
    // both "north" and "twelve o'clock" as they are.
    aliasDisplay.variation = 2.0;
    // Another callsign than the current aircraft's, so that the rows tell apart what reads the
    // selection ($aircraft) from what reads the current aircraft ($squawk, $route).
    aliasDisplay.asel = "DLH2";
    // Direction, second direction or -1 for none, speed, gust: this one reads "250 at 10 gust 20".
    aliasTools.winds["EDDF"] = {250, -1, 10, 20};
    aliasTools.primaryFrequency = 118500;
    const std::string sector = AddController("EDDF_TWR", 119900);
    AliasCurrentAircraft() = "BAW1";

    const Case cases[] = {
        {"$squawk", "1234", "the assigned code"},
        {"$arr $dep", "EDDF EGLL", "destination and departure"},
        {"$cruise", "FL350", "cruise level above the transition level"},
        {"$calt", "FL70", "the aircraft's altitude"},
        {"$callsign", "LON_S_CTR", "own callsign"},
        {"$com1", "118.500", "the primary frequency"},
        {"$myrealname", "Jane Doe", "own real name"},
        {"$winds", "250 at 10 gust 20", "wind at the destination: above 50 kt"},
        {"[$myrw$mypvtrw]", "[]", "runways are empty"},
        {"$metar(eddf)", "EDDF 121250Z 25010KT", "a station in lower case"},
        {"$altim(EDDF)", "1013", "altimeter"},
        {"$wind(EDDF)", "250 at 10 gust 20", "a station's wind"},
        {"$radioname()", "LON_S_CTR", "own radio name: the callsign without a position file"},
        {"$freq()", "118.500", "own frequency"},
        {"$time", "22:13", "UTC time of the clock"},
        {"$dist(fix)", "10", "distance truncated"},
        {"$bear(FIX)", "north", "the aircraft as seen from the point"},
        {"$oclock(FIX)", "twelve o'clock", "the point straight ahead of a southbound aircraft"},
        {"$alt", "4000", "the temporary altitude below the transition level"},
        {"$temp", "4000", "temporary altitude"},
        {"$ftime(15) $ftime(-15) $ftime(x)", "22:28 21:58 22:13", "minutes from now"},
        {"$uc(abc)$lc(ABC)$uc()", "ABCabc", "case changes"},
        {"$aircraft", "DLH2", "the ASEL aircraft, not the current one"},
        {"$route", "DVR UL9 KONAN", "one leading + removed"},
        {"$atiscode", "?", "the ATIS code"},
        {"$type(baw1)", "B744", "any callsign's type code"},
        {"$altim(EDDF) $alt", "1013 4000", "$alt does not take $altim"},
        {"$callsign$callsign", "LON_S_CTRLON_S_CTR", "every occurrence"},
        {"$metar EDDF", "???? EDDF", "no parentheses"},
        {"$uc(a) then (b)", "A then (b)", "the first parentheses after the name"},
        {"$uc  (a)", "A", "text between the name and '(' goes with it"},
        {"$uc)x(", "x(", "')' before '(' gives the empty argument"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.note);
        EXPECT_EQ(Expanded(row.input), row.expected);
    }
    // Kept out of the table because the sector's id is known only once AddController has returned
    // it.
    EXPECT_EQ(Expanded("$radioname(" + sector + ") $freq(" + sector + ") $atccallsign(" + sector + ")"),
              "EDDF_TWR 119.900 EDDF_TWR");
    EXPECT_TRUE(aliasDisplay.Errors().empty());
}

TEST_F(AliasTest, EveryVariableWithoutItsData)
{
    // The placeholders differ by variable: "----" for missing aircraft data, "unknown" for winds,
    // the empty text for stations and sectors. $com1 prints a frequency of zero as "0.000", while
    // $freq() gives nothing, hence the blank that ends that row.
    const Case cases[] = {
        {"$squawk $arr $dep $cruise $calt", "---- ---- ---- ---- ----", "no current aircraft"},
        {"$winds", "unknown", "no current aircraft"},
        {"[$metar(XXXX)][$altim(XXXX)]", "[][]", "no observation"},
        {"$wind(XXXX)", "unknown", "no observation"},
        {"[$radioname(ZZ)][$freq(ZZ)]", "[][]", "nobody holds the sector"},
        {"$com1 $freq()", "0.000 ", "no primary frequency"},
        {"$dist(FIX) $bear(FIX) $oclock(FIX)", "---- ---- ----", "no current aircraft"},
        {"$alt $temp", "---- ----", "no current aircraft"},
        {"$aircraft $route", "---- ----", "nothing selected"},
        {"$type() $type(NOBODY) $atccallsign() $atccallsign(ZZ)", "---- ---- ---- ----", "no data"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.note);
        EXPECT_EQ(Expanded(row.input), row.expected);
    }

    // A current aircraft without a target, a plan or a named point.
    AliasCurrentAircraft() = "NOPE1";
    // With a current aircraft set, $squawk gives "0000" even though nothing is known of it; "----"
    // is kept for no current aircraft at all.
    EXPECT_EQ(Expanded("$squawk $calt $winds $dist(FIX) $alt"), "0000 ---- unknown ---- ----");
    // A target alone is not enough: this test names no point FIX, and without a plan there is no
    // destination to take a wind from.
    Feed("NOPE1", Report(1.0, 0.0, 3000, 40, 90.0, 0));
    EXPECT_EQ(Expanded("$dist(FIX) $dist() $winds"), "---- ---- unknown");
}

TEST_F(AliasTest, WindTexts)
{
    // A first direction of -1 means variable. In the rows below, a speed of 2 reads "calm"
    // whatever the direction, 90 is padded to "090", and a gust of 0 is left out.
    aliasTools.winds["A"] = {-1, -1, 5, 0};
    aliasTools.winds["B"] = {250, -1, 2, 0};
    aliasTools.winds["C"] = {90, -1, 12, 0};
    aliasTools.winds["D"] = {200, 260, 8, 0};
    aliasTools.winds["E"] = {200, 260, 8, 18};
    EXPECT_EQ(Expanded("$wind(A)|$wind(B)|$wind(C)|$wind(D)|$wind(E)"),
              "variable at 5|calm|090 at 12|variable 200-260 at 8|variable 200-260 at 8 gust 18");
}

TEST_F(AliasTest, BearingsAndClockPositionsBySector)
{
    aliasDisplay.namedPoints["FIX"] = {0.0, 0.0};
    struct Geometry {
        double north;
        double east;
        double heading;
        const char* expected;
    };
    // $bear looks from the point to the aircraft, $oclock from the aircraft to the point, less its
    // heading. Second row: the aircraft is southwest of FIX and sees it at 45 degrees; 45 - 80 is
    // -35, or 325, and 325 / 30 is nearest to eleven.
    const Geometry rows[] = {
        {0.0, 10.0, 0.0, "east nine o'clock"},
        {-10.0, -10.0, 80.0, "southwest eleven o'clock"},
        {10.0, -10.0, 290.0, "northwest seven o'clock"},
        {-10.0, 0.0, 50.0, "south ten o'clock"},
    };
    int number = 1;
    for (const Geometry& row : rows) {
        // A new callsign for each row, so that no target carries over the position of the row
        // before.
        const std::string callsign = "T" + std::to_string(number++);
        Feed(callsign, Report(row.north, row.east, 5000, 200, row.heading));
        AliasCurrentAircraft() = callsign;
        SCOPED_TRACE(callsign);
        EXPECT_EQ(Expanded("$bear(FIX) $oclock(FIX)"), row.expected);
    }
}

TEST_F(AliasTest, VariablesSeeTheValuesOfEarlierRows)
{
    FlightPlan plan;
    // Variables are replaced row by row. When $route brings this text in, the row of $callsign is
    // already past, so that name stays, while $atiscode is still to come and becomes "?".
    plan.route = "$atiscode $callsign";
    // $uc takes an argument and belongs to the second pass, which works on the text the first pass
    // left, so a value holding "$uc(x)" still becomes "X".
    plan.destination = "$uc(x)";
    db().OnFlightPlan("BAW1", plan);
    AliasCurrentAircraft() = "BAW1";
    EXPECT_EQ(Expanded("$route"), "? $callsign") << "row 27 comes after $route, row 5 before it";
    EXPECT_EQ(Expanded("$arr"), "X") << "pass 2 sees pass 1's values";
}

TEST_F(AliasTest, ArgumentVariablesStopAfterTheirBound)
{
    std::string thousand;
    for (int i = 0; i < 1000; ++i)
        thousand += "$uc(a)";
    EXPECT_EQ(Expanded(thousand), std::string(1000, 'A')) << "1000 replacements are made";
    EXPECT_TRUE(aliasDisplay.Errors().empty());
    // The one left over is the leftmost, so replacement goes from the right end of the line to the
    // left. Expand still succeeds; the bound is reported as an error message only.
    EXPECT_EQ(Expanded("$uc(b)" + thousand), "$uc(b)" + std::string(1000, 'A'))
        << "the 1001st is not: the text keeps what it holds";
    EXPECT_EQ(aliasDisplay.Errors().size(), 1u);
    aliasDisplay.Clear();

    // A type code from the network that names itself again would never end.
    FlightPlan plan;
    // Each replacement puts the same text back, so after 1000 of them the line reads just as it
    // was typed.
    plan.typeCode = "$type(BAW1)";
    db().OnFlightPlan("BAW1", plan);
    EXPECT_EQ(Expanded("go $type(BAW1)"), "go $type(BAW1)");
    EXPECT_EQ(aliasDisplay.Errors(), (std::vector<std::string>{"Too many variables in one line; the rest is left as typed."}));
}

TEST_F(AliasTest, TheToolServicesSeamIsTheCurrentAircraft)
{
    PYMToolServices services;
    // ExpandAliases of the services takes no parser, so the global one must be set before it is
    // called.
    gAliasParser = &parser;
    services.SetAliasSubjectCallsign("BAW9");
    EXPECT_EQ(AliasCurrentAircraft(), "BAW9");
    EXPECT_EQ(services.AliasSubjectCallsign(), "BAW9");
    ASSERT_NO_FATAL_FAILURE(LoadLines(".who $1 flies\n"));
    std::string output;
    // The subject is BAW9, yet $aircraft gives "----": it reads the ASEL aircraft, which is empty
    // here, and that text becomes the $1 of .who.
    ASSERT_TRUE(services.ExpandAliases(".who $aircraft", output));
    EXPECT_EQ(output, "---- flies");
    // The parser is a member of the fixture and goes with it, so the global pointer must not keep
    // its address.
    gAliasParser = nullptr;
}

}  // namespace
