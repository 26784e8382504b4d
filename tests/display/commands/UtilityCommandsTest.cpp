// Utility commands: the exact line each one gives, what reaches the windows,
// the debug flags, the presets stored, and the refusals (a log name that is
// not a plain file name, an address that is not a web page).
#include <filesystem>

#include <gtest/gtest.h>

#include "model/FlightPlan.h"
#include "platform/DataFolder.h"
#include "tests/display/commands/CommandTestSupport.h"
#include "util/DebugFlags.h"
#include "util/Text.h"

namespace {

using test::Lines;

// One typed command with all it must produce. RunRows runs text, then compares calls with what
// reached the windows and history with what reached the radio history. Both lists are compared
// whole and in order, so an empty list is itself a check: {".copy", one call, {}} also fails if
// the command writes a line of its own.
struct Row {
    const char* text;
    Lines calls;    // what reached the windows ("{data}" stands for the data folder)
    Lines history;  // radio-history lines
    const char* note;
};

class UtilityCommandsTest : public test::CommandsTest {
protected:
    // The debug flags are reached through free functions and not through the fixture, so they
    // outlive a test. Clearing them on both sides keeps a test from starting with bits left by
    // another one and from leaving its own behind.
    UtilityCommandsTest() { SetDebugFlags(0); }
    ~UtilityCommandsTest() override { SetDebugFlags(0); }

    void RunRows(const std::vector<Row>& rows)
    {
        for (const Row& row : rows) {
            // A failed EXPECT does not end the loop, so the trace is what tells which row a
            // failure belongs to.
            SCOPED_TRACE(std::string(row.note) + ": " + row.text);
            Run(row.text);
            Lines calls;
            // The data folder is known only at run time, so the tables hold a placeholder:
            // "host|SaveRadioLog|{data}/radio.txt" gets the real folder before the comparison.
            for (const std::string& call : row.calls)
                calls.push_back(ReplaceAll(call, "{data}", DataFolder()));
            // The rows share one fixture, and each expects only its own output, so taking must
            // also empty the record. Otherwise ".copy /2" would see the call left by ".copy"
            // before it.
            EXPECT_EQ(TakeCalls(), calls);
            EXPECT_EQ(TakeHistory(), row.history);
        }
    }

    void CopyFixture(const std::string& relative, const std::string& name)
    {
        // Without an overwrite option, copy_file throws when the source is missing or the target
        // already exists, so a given name can be copied only once into the same folder.
        std::filesystem::copy_file(test::FixturePath(relative), dir.File(name));
    }
};

TEST_F(UtilityCommandsTest, EachCommandGivesItsLine)
{
    // Only the position file needs a real copy. The alias reload goes through me->tools, whose
    // record is checked at the end, so no aliases.txt is put in place.
    me->profile.SetString("AliasFile", "aliases.txt");
    me->profile.SetString("POFFile", "facility.pof");
    CopyFixture("model/fixtures/facility.pof", "facility.pof");
    CopyFixture("model/fixtures/aircraft_info.dat", "aircraft_info.dat");
    // The .acinfo and .typeinfo rows take their text from this table, so the test stops here if it
    // does not load.
    ASSERT_TRUE(me->aircraft->LoadAircraftInfo());
    FlightPlan plan;
    plan.aircraftType = "H/B744/L";
    plan.typeCode = "B744";
    // The plan is stored under BAW1 while the rows ask for baw1, so they also check that the
    // callsign is matched in capitals.
    me->aircraft->OnFlightPlan("BAW1", plan);

    const std::vector<Row> rows = {
        {".copy", {"host|CopyRadioHistory"}, {}, "history to the clipboard"},
        {".copy /2", {"host|CopyRadioHistory"}, {}, "routed: still the main display's history"},
        {".log radio.txt", {"host|SaveRadioLog|{data}/radio.txt"}, {}, "log in the data folder"},
        {".log /2 radio.txt", {"host|SaveRadioLog|{data}/radio.txt"}, {}, "routed: still the main history"},
        {".log", {}, {"Error: Must specify filename as a single parameter."}, "no name"},
        {".log two words", {}, {"Error: Must specify filename as a single parameter."}, "two words"},
        {".nomsgs", {"host|ClearRadioFlash"}, {}, "flash stopped"},
        {".nomsgs /2", {"host|ClearRadioFlash"}, {}, "routed: still the main history"},
        {".openurl", {}, {"Error: Must specify URL."}, "no address"},
        {".openurl https://example.org/a?b=c more words", {"host|OpenInBrowser|https://example.org/a?b=c"}, {},
         "the first word only, in the browser"},
        {".openurl HTTP://example.org", {"host|OpenInBrowser|HTTP://example.org"}, {}, "scheme in capitals"},
        {".reloadaliases", {}, {"Alias file aliases.txt reloaded."}, "aliases"},
        {".reloadpof", {}, {"Position file facility.pof reloaded."}, "positions"},
        {".cascade", {"host|CascadeWindows"}, {}, "windows cascaded"},
        {".splist RW25 RW07  H", {}, {"Your scratchpad presets have been updated."}, "three presets"},
        {".resetstats", {}, {"Statistics counters reset."}, "statistics reset"},
        {".acinfo", {}, {"Error: Must specify aircraft callsign."}, "no callsign"},
        {".acinfo baw1",
         {},
         {"Aircraft info for BAW1: B744 - Boeing 747-400 - Engines/Class: 4J/H - C/D Rates: 2000/2500 - SRS Category F",
          "Aircraft info for BAW1: B744 - Boeing 747-400 Freighter - Engines/Class: 4J/H - C/D Rates: 1800/2400 - "
          "SRS Category F"},
         "type of the callsign's plan"},
        {".acinfo nobody", {}, {"Error: Flight plan not found for specified callsign."}, "no plan"},
        {".typeinfo", {}, {"Error: Must specify aircraft type code."}, "no type"},
        {".typeinfo c172",
         {},
         {"Aircraft info: C172 - Cessna 172 Skyhawk - Engines/Class: 1P/L - C/D Rates: 700/500 - SRS Category A"},
         "type code upper-cased"},
        {".typeinfo zzzz", {}, {"Error: Type code not found in database."}, "unknown type"},
        {".modelinfo", {}, {"Error: Must specify callsign."}, "no callsign"},
        {".modelinfo baw1", {}, {"Error: Model info not found for callsign BAW1."}, "no model information"},
        {".debug", {}, {"Error: Not enough parameters."}, "no argument"},
    };
    RunRows(rows);
    // The command has two spaces before H, yet exactly three presets are stored: repeated blanks
    // must not produce an empty one. This can wait until after the loop because no later row sets
    // presets.
    EXPECT_EQ(me->profile.GetStringList("ScratchpadPresets"), (Lines{"RW25", "RW07", "H"}));
    // One record for the whole table: .reloadaliases loads the file once, and no other row may
    // cause a load.
    EXPECT_EQ(me->tools.Take(), (Lines{"loadaliases|aliases.txt"}));
}

TEST_F(UtilityCommandsTest, StatisticsBlock)
{
    Run(".showstats");
    const Lines history = TakeHistory();
    // This must be an ASSERT: the lines below index up to 14, and reading past the end of a
    // shorter vector is undefined.
    ASSERT_EQ(history.size(), 15u);
    EXPECT_EQ(history[1], "Statistics:");
    // Nothing has connected and no aircraft was fed in this test, so the time and the count have
    // known values.
    EXPECT_EQ(history[2], "Time connected: 00:00:00");
    EXPECT_EQ(history[3], "Aircraft Seen: 0");
    EXPECT_EQ(history[14], "-------------------------");
}

TEST_F(UtilityCommandsTest, RefusalsAndFailures)
{
    // These settings drive the failure rows: missing.pof is not copied into the folder, the alias
    // reader reports an error, and the browser does not start.
    me->profile.SetString("POFFile", "missing.pof");
    me->tools.aliasFileReadable = false;
    host->browserStarts = false;
    const char* plainName = "Error: Must specify a plain file name; the log is saved in the data folder.";
    const char* webOnly = "Error: Only http and https addresses can be opened.";

    // The empty call lists matter as much as the messages: a refused name or address must be
    // stopped before it reaches the host. The https row is the opposite case, where the call is
    // made and the error follows from its failure.
    const std::vector<Row> rows = {
        {".log ../radio.txt", {}, {plainName}, "out of the data folder"},
        {".log /etc/radio.txt", {}, {plainName}, "an absolute path"},
        {".log logs/radio.txt", {}, {plainName}, "a folder part"},
        {".log logs\\radio.txt", {}, {plainName}, "a folder part with a backslash"},
        {".log radio..txt", {}, {plainName}, "two dots anywhere"},
        {".openurl file:///etc/passwd", {}, {webOnly}, "a file"},
        {".openurl calc", {}, {webOnly}, "a program name"},
        {".openurl mailto:a@example.org", {}, {webOnly}, "another scheme"},
        {".openurl http://", {}, {webOnly}, "a scheme and nothing else"},
        {".openurl https://example.org",
         {"host|OpenInBrowser|https://example.org"},
         {"Error: Could not open the address in a web browser."},
         "no browser starts: no success"},
        // The reader's reason goes with the error.
        {".reloadaliases", {}, {"Error: Error loading alias file! The alias file cannot be read."},
         "alias file unreadable"},
        {".reloadpof",
         {},
         {"Error: Error loading position file! " + DataFilePath("missing.pof") + ": No such file or directory"},
         "position file missing"},
    };
    RunRows(rows);
}

TEST_F(UtilityCommandsTest, DebugFlagsToggleAndClear)
{
    // The rows build on each other, so their order matters. A number flips its bits in the current
    // flags: 0 becomes 2, then 0 again, then 3; OFF flips nothing, so 3 stays; 4 gives 3 + 4 = 7;
    // and only lower-case off sets 0.
    struct FlagRow {
        const char* text;
        int flags;
        const char* note;
    } rows[] = {
        {".debug 2", 2, "targets hidden"},
        {".debug 2", 0, "the same number again restores"},
        {".debug 3", 3, "two bits"},
        {".debug OFF", 3, "OFF in capitals reads as 0"},
        {".debug 4", 7, "a third bit"},
        {".debug off", 0, "off clears every bit"},
    };
    for (const FlagRow& row : rows) {
        SCOPED_TRACE(std::string(row.note) + ": " + row.text);
        Run(row.text);
        EXPECT_EQ(DebugFlags(), row.flags);
        // Changing the flags writes nothing to the radio history.
        EXPECT_EQ(TakeHistory(), Lines{});
    }
}

TEST_F(UtilityCommandsTest, PresetsClearedAndProfileMarkedModified)
{
    // Cleared first, so that the check below can only pass if the command itself marked the
    // profile.
    me->profile.SetModified(false);
    Run(".splist A B C");
    EXPECT_EQ(me->profile.GetStringList("ScratchpadPresets"), (Lines{"A", "B", "C"}));
    EXPECT_TRUE(me->profile.IsModified());

    // Cleared again, or the mark left by the first .splist would hide a clearing that forgets to
    // set it.
    me->profile.SetModified(false);
    Run(".splist");
    // The history was not taken after the first command, so both lines are expected here, in the
    // order the commands ran.
    EXPECT_EQ(TakeHistory(), (Lines{"Your scratchpad presets have been updated.",
                                    "Your scratchpad presets have been cleared."}));
    EXPECT_EQ(me->profile.GetStringList("ScratchpadPresets"), Lines{});
    EXPECT_TRUE(me->profile.IsModified());
}

}  // namespace
