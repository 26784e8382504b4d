// The aircraft type data file and model information.

#include "platform/DataFolder.h"
#include "tests/model/ModelTestSupport.h"
#include "util/Files.h"

namespace {

using Call = ModelNetworkCall;

// Checks the loading of the tab-separated aircraft type file, the lines shown from it, and the
// model information received for single aircraft. The fixture copies a sample file into a
// temporary data folder, from which LoadAircraftInfo fills the table; a test that needs types must
// call it first. ShowTypeInfo then looks up a type code directly or through an aircraft's flight
// plan. Model information does not use the table: it arrives by OnModelInfo and is kept with the
// aircraft. The parser is tested on its own at the end, without the fixture.
class TypeDataTest : public test::ModelTest {
protected:
    TypeDataTest()
    {
        Result<std::string> bytes = ReadFileBytes(test::FixturePath("model/fixtures/aircraft_info.dat"));
        // GoogleTest's fatal assertions cannot be used in a constructor, so a failed read is
        // recorded here and the setup goes on with an empty file.
        EXPECT_TRUE(bytes);
        folder.Write("aircraft_info.dat", bytes.value_or(""));
        SetDataFolder(folder.path());
    }
    // The body of a destructor runs before the members are destroyed, so the global path is reset
    // while the folder still exists.
    ~TypeDataTest() override { SetDataFolder(""); }

    test::TempDir folder;
};

TEST_F(TypeDataTest, LoadsRowsOfNineFields)
{
    ASSERT_TRUE(db().LoadAircraftInfo());
    const AircraftTypeTable& table = db().GetTypeTable();
    EXPECT_EQ(table.size(), 3u) << "the version line and the row with an empty field are skipped";
    // One code can have several rows, here the passenger and the freighter 747, so a lookup must
    // expect more than one result.
    EXPECT_EQ(table.count("B744"), 2u);
    EXPECT_EQ(table.count("A320"), 0u);
    auto c172 = table.find("C172");
    ASSERT_NE(c172, table.end());
    EXPECT_EQ(c172->second.srsCategory, "A") << "the last line without a line end counts";
    auto b744 = table.find("B744");
    EXPECT_EQ(b744->second.srsCategory, "F") << "no carriage return from CR LF";
    EXPECT_EQ(b744->second.engines, 4);
    EXPECT_EQ(b744->second.climbRate, 2000);
    EXPECT_EQ(b744->second.descentRate, 2500);

    SetDataFolder("/nonexistent");
    EXPECT_FALSE(db().LoadAircraftInfo());
    EXPECT_EQ(db().GetTypeTable().size(), 3u) << "a missing file keeps the table";
}

TEST_F(TypeDataTest, TypeInfoLines)
{
    ASSERT_TRUE(db().LoadAircraftInfo());
    db().ShowTypeInfo("B744", false);
    EXPECT_EQ(Infos(), (std::vector<std::string>{
                           "Aircraft info: B744 - Boeing 747-400 - Engines/Class: 4J/H - C/D Rates: 2000/2500 - "
                           "SRS Category F",
                           "Aircraft info: B744 - Boeing 747-400 Freighter - Engines/Class: 4J/H - C/D Rates: "
                           "1800/2400 - SRS Category F",
                       }));

    AddTarget("BAW1");
    FlightPlan plan;
    plan.typeCode = "C172";
    db().OnFlightPlan("BAW1", plan);
    display.Clear();
    // With true the text is a callsign, and the type code comes from the aircraft's flight plan.
    db().ShowTypeInfo("BAW1", true);
    EXPECT_EQ(Infos(), (std::vector<std::string>{"Aircraft info for BAW1: C172 - Cessna 172 Skyhawk - "
                                                 "Engines/Class: 1P/L - C/D Rates: 700/500 - SRS Category A"}));

    struct Row {
        const char* text;
        bool byCallsign;
        const char* error;
        const char* note;
    };
    AddTarget("NOPLAN");
    AddTarget("NOTYPE");
    db().OnFlightPlan("NOTYPE", FlightPlan{});
    // A target without a received plan and one whose plan lacks a type code give different errors,
    // so the two cases must stay distinct.
    const Row rows[] = {
        {"NOPLAN", true, "Flight plan not found for specified callsign.", "placeholder plan"},
        {"NOTYPE", true, "Type code in flight plan is empty.", "empty type code"},
        {"A320", false, "Type code not found in database.", "unknown type"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        display.Clear();
        db().ShowTypeInfo(row.text, row.byCallsign);
        EXPECT_EQ(Errors(), (std::vector<std::string>{row.error}));
        EXPECT_TRUE(Infos().empty());
    }
}

TEST_F(TypeDataTest, ModelInformation)
{
    AddTarget("BAW1");
    AddTarget("AFR2");
    db().ShowModelInfo("BAW1");
    EXPECT_EQ(Infos(), (std::vector<std::string>{"Model info for callsign BAW1: Equipment: ?? - Airline: ?? - Livery: ??"}));

    db().OnModelInfo("BAW1", {{"EQUIPMENT", "B744"}, {"AIRLINE", "BAW"}, {"LIVERY", "OC"}, {"OTHER", "x"}});
    db().OnModelInfo("AFR2", {{"ENGINETYPE", "J"}, {"TYPE", "A320"}, {"CSL", "y"}});
    display.Clear();
    db().ShowModelInfo("BAW1");
    db().ShowModelInfo("AFR2");
    db().ShowModelInfo("GHOST");
    EXPECT_EQ(Infos(), (std::vector<std::string>{
                           "Model info for callsign BAW1: Equipment: B744 - Airline: BAW - Livery: OC",
                           "Model info for callsign AFR2: Equipment: ?? - Airline: ?? - Livery: ??",
                       }));
    EXPECT_EQ(Errors(), (std::vector<std::string>{"Model info not found for callsign GHOST."}));
    EXPECT_TRUE(db().GetModelInfo("AFR2")->received);
}

TEST_F(TypeDataTest, MissingModelInformationIsAskedForOnce)
{
    AddTarget("BAW1");
    AddTarget("AFR2");
    db().OnModelInfo("AFR2", {{"EQUIPMENT", "A320"}});
    network.ClearCalls();
    db().RequestMissingModelInfo();
    EXPECT_EQ(network.Calls(), (std::vector<Call>{{"RequestPlaneInfo", {"BAW1"}}}));
    network.ClearCalls();
    // BAW1 has not answered in between; the request itself is remembered, so it is not repeated.
    db().RequestMissingModelInfo();
    EXPECT_TRUE(network.Calls().empty());
}

TEST(TypeDataLine, Parsing)
{
    struct Row {
        const char* line;
        bool row;
        const char* note;
    };
    // Because a run of tabs is one separator, an empty field does not hold its place: the row
    // comes out one field short and is refused. The version line has nine fields, so it is turned
    // away by its content, not its count.
    const Row rows[] = {
        {"B744\tBoeing\t747\t4\tJ\tH\t1\t2\tF", true, "nine fields"},
        {"B744\t\tBoeing\t747\t4\tJ\tH\t1\t2\tF", true, "a run of tabs is one separator"},
        {"version=1\tBoeing\t747\t4\tJ\tH\t1\t2\tF", false, "version line"},
        {"B744\tBoeing\t747\t4\tJ\tH\t1\t2", false, "eight fields"},
        {"B744\tBoeing\t747\t4\tJ\tH\t1\t2\tF\tX", false, "ten fields"},
        {"", false, "empty line"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        EXPECT_EQ(ParseAircraftTypeLine(row.line).has_value(), row.row);
    }
    // The number fields hold a word, a dash and a byte outside ASCII, and the row is still
    // accepted. The final carriage return must not end up in the category.
    auto parsed = ParseAircraftTypeLine("ZZZZ\tX\tY\tfour\tJ\tM\t-\t\xff\tA\r");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->second.engines, 0) << "no digits read as 0";
    EXPECT_EQ(parsed->second.srsCategory, "A");
}

}  // namespace
