// Scope and view commands: the scope operation each calls with its
// arguments, on the display that ran it, the lines the interpreter itself
// shows, and every refusal.
#include <gtest/gtest.h>

#include "model/PositionReport.h"
#include "tests/display/commands/CommandTestSupport.h"

namespace {

using test::Lines;

// A row without packets, since these tests never connect. The calls come before the history lines
// here, the reverse of test::CommandRow, so rows cannot be copied between the tables unchanged.
struct Row {
    const char* text;
    Lines calls;    // what reached the windows
    Lines history;  // radio-history lines
    const char* note;
};

class ScopeCommandsTest : public test::CommandsTest {
protected:
    // Hides the base method of the same name. Both records are taken after each command, so a row
    // answers only for itself, and the comparison includes the order of the calls: .center2 has to
    // centre the view before it moves the rings.
    void RunRows(const std::vector<Row>& rows)
    {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.note) + ": " + row.text);
            Run(row.text);
            EXPECT_EQ(TakeCalls(), row.calls);
            EXPECT_EQ(TakeHistory(), row.history);
        }
    }
};

// The display, the profile and the controller list are shared by all rows, so a row may depend on
// what the set-up below puts there or on an earlier row, as .visrange does.
TEST_F(ScopeCommandsTest, EveryCommandCallsItsScopeOperation)
{
    // The .an row expects these coordinates, 2.25,1.75, in the SetAnchor call, which shows that
    // the point found is the one the anchor gets.
    display1->scope.namedPoints["KONAN"] = {2.25, 1.75};
    // .seplink needs a target for both aircraft. The refusals test uses NOPE, which has none.
    display1->scope.targets = {"BAW1", "DLH2"};
    // The .showloc row depends on these values: latitude 50.0 and longitude 8.5 appear there as
    // scene coordinates 0.50,0.00, and the visual range as 40.
    ATCPositionReport tower;
    tower.frequency = 119900;
    tower.visRange = 40;
    tower.latitude = 50.0;
    tower.longitude = 8.5;
    // Entered directly, so no connection is needed. The command finds it although the callsign is
    // typed in lower case.
    me->controllers->AddOrUpdate("EDDF_TWR", tower);
    // Differs from both ranges the table sets, so the value read at the end must come from a
    // command.
    me->profile.SetInt("VisRange", 150);
    me->profile.SetModified(false);

    // The number after the item names is the kind: .ff 0, .fv 1, .fn 2, .fa 3, .fc 4, .fw 5, and
    // the matching .no words clear the same number. Diagrams have operations of their own. Item
    // names keep their case, while points and callsigns are upper-cased. Visibility centres count
    // from 0 in the calls, so ".vis3 a" sets centre 2, and .vis drops a fifth name. A sticky note
    // loses repeated blanks but keeps a single one at its end.
    const std::vector<Row> rows = {
        {".qu baw1", {"scope1|ShowFiledRoute|BAW1|route"}, {}, "filed route"},
        {".qr baw1", {"scope1|ShowFiledRoute|BAW1|points"}, {}, "filed route with its points"},
        {".rings konan", {"scope1|SetRangeRingCenterByName|KONAN"}, {}, "range rings"},
        {".norings", {"scope1|SetRangeRingCenterByName|"}, {}, "rings off"},
        {".ff dvr  konan", {"scope1|ToggleShownItems|dvr konan|0|toggle"}, {}, "fixes"},
        {".fv a", {"scope1|ToggleShownItems|a|1|toggle"}, {}, "VORs"},
        {".fn a", {"scope1|ToggleShownItems|a|2|toggle"}, {}, "NDBs"},
        {".fa a", {"scope1|ToggleShownItems|a|3|toggle"}, {}, "airports"},
        {".fc a", {"scope1|ToggleShownItems|a|4|toggle"}, {}, "centerlines"},
        {".fw a", {"scope1|ToggleShownItems|a|5|toggle"}, {}, "airways"},
        {".fd KONAN1A TOBAK2B", {"scope1|ToggleDiagram|KONAN1A TOBAK2B"}, {}, "diagrams"},
        {".nofixes", {"scope1|ClearShownItems|0"}, {}, "no fixes"},
        {".novors", {"scope1|ClearShownItems|1"}, {}, "no VORs"},
        {".nondbs", {"scope1|ClearShownItems|2"}, {}, "no NDBs"},
        {".noairports", {"scope1|ClearShownItems|3"}, {}, "no airports"},
        {".nocenterlines", {"scope1|ClearShownItems|4"}, {}, "no centerlines"},
        {".noairways", {"scope1|ClearShownItems|5"}, {}, "no airways"},
        {".nodiagrams", {"scope1|ClearDiagrams"}, {}, "no diagrams"},
        {".center konan", {"scope1|CenterOnNamedPoint|KONAN"}, {}, "centre"},
        {".centre konan", {"scope1|CenterOnNamedPoint|KONAN"}, {}, "centre, British spelling"},
        {".center2 konan", {"scope1|CenterOnNamedPoint|KONAN", "scope1|SetRangeRingCenterByName|KONAN"}, {},
         "centre and rings"},
        {".centre2 konan", {"scope1|CenterOnNamedPoint|KONAN", "scope1|SetRangeRingCenterByName|KONAN"}, {},
         "centre and rings, British spelling"},
        {".vis a b c d e",
         {"scope1|SetVisibilityCenterByName|0|A", "scope1|SetVisibilityCenterByName|1|B",
          "scope1|SetVisibilityCenterByName|2|C", "scope1|SetVisibilityCenterByName|3|D"},
         {}, "the first four names"},
        {".vis1 a", {"scope1|SetVisibilityCenterByName|0|A"}, {}, "centre 1"},
        {".vis2 a", {"scope1|SetVisibilityCenterByName|1|A"}, {}, "centre 2"},
        {".vis3 a", {"scope1|SetVisibilityCenterByName|2|A"}, {}, "centre 3"},
        {".vis4 a", {"scope1|SetVisibilityCenterByName|3|A"}, {}, "centre 4"},
        {".novis", {"scope1|ClearVisibilityCenters|report"}, {}, "centres cleared"},
        {".showvis", {"scope1|ShowVisibilityCenters"}, {}, "centres shown"},
        {".visrange 5", {"scope1|ShowVisibilityCenters"}, {"Your visibility range is now 5 NM."}, "lowest range"},
        {".visrange 600", {"scope1|ShowVisibilityCenters"}, {"Your visibility range is now 600 NM."}, "highest"},
        {".find konan", {"scope1|MarkNamedPoint|KONAN"}, {}, "find"},
        {".declutter", {"scope1|Declutter"}, {}, "declutter"},
        {".seprings", {"scope1|ToggleSeparationRings"}, {}, "separation rings"},
        {".filters", {"scope1|ToggleFilters"}, {}, "filters"},
        {".quicklook", {"scope1|ToggleQuicklook"}, {}, "quick-look"},
        {".rsb konan baw1", {"display1|ShowBearingDistance|KONAN|BAW1"}, {}, "bearing and distance"},
        {".an baw1", {"host|RemoveAnchorAll|BAW1"}, {}, "an anchor off every display"},
        {".an konan baw1", {"scope1|FindNamedPoint|KONAN", "scope1|SetAnchor|BAW1|KONAN|2.25,1.75"}, {}, "anchor"},
        {".noanchors", {"host|RemoveAnchorAll|"}, {}, "every anchor"},
        {".set3dalt 2500", {"scope1|Set3DAltitude|2500"}, {}, "camera height"},
        {".setterrainalt 364", {"scope1|SetTerrainAltitude|364"}, {}, "terrain height"},
        {".set3dalt x", {"scope1|Set3DAltitude|0"}, {}, "a word reads 0"},
        {".set3dcenter konan", {"scope1|Set3DCenter|KONAN"}, {}, "camera over a point"},
        {".showloc eddf_twr", {"scope1|ShowLocationMarker|EDDF_TWR|0.50,0.00|40"}, {},
         "the controller's position in scene coordinates"},
        {".spotview baw1", {"scope1|SetSpotView|BAW1|locked"}, {}, "follow"},
        {".spotview", {"scope1|SetSpotView||free"}, {}, "release"},
        {".lockview baw1", {"scope1|SetSpotView|BAW1|free"}, {}, "lock"},
        {".lockview", {"scope1|SetSpotView||free"}, {}, "release"},
        {".reloadsector", {"scope1|ReloadSector"}, {}, "reload"},
        {".seplink baw1 dlh2", {"scope1|AddSeparationLink|DLH2|BAW1"}, {}, "link, second first"},
        {".noseplinks", {"scope1|ClearSeparationLinks"}, {}, "every link"},
        {".sticky Runway  25 closed ", {"scope1|AddStickyNote|1.50,-2.50|Runway 25 closed "}, {}, "note"},
        {".nostickys", {"scope1|RemoveAllStickyNotes"}, {}, "notes"},
        {".nostickies", {"scope1|RemoveAllStickyNotes"}, {}, "notes, other spelling"},
    };
    RunRows(rows);
    // ".visrange 600" comes after ".visrange 5", so the later value must be the one stored.
    // Swapping the two rows would leave 5 here.
    EXPECT_EQ(me->profile.GetInt("VisRange"), 600);
    EXPECT_TRUE(me->profile.IsModified());
}

TEST_F(ScopeCommandsTest, RefusalsAndIgnoredForms)
{
    // A known start and a cleared flag, so that the checks after the table can tell that no
    // refused range was stored.
    me->profile.SetInt("VisRange", 150);
    me->profile.SetModified(false);
    // Both limits belong to the range: 5 and 600 are accepted in the test above, 4 and 601 are
    // refused here. A word reads as 0, falls below the lower limit and gets the same line.
    const std::string badRange = "Error: Invalid range. Must be between 5 and 600.";
    // The argument count is checked in both directions where it is fixed: .an refuses none and
    // three, and .setterrainalt refuses two altitudes as well as a missing one.
    const std::vector<Row> rows = {
        {".qu", {}, {"Error: Must specify callsign."}, "no aircraft"},
        {".qr", {}, {"Error: Must specify callsign."}, "no aircraft"},
        {".rings", {}, {"Error: Must specify fix."}, "no point"},
        {".ff", {}, {"Error: Not enough parameters."}, "no names"},
        {".fd", {}, {"Error: Not enough parameters."}, "no diagrams"},
        {".center", {}, {"Error: Must specify fix."}, "no point"},
        {".center2", {}, {"Error: Must specify fix."}, "no point"},
        {".vis", {}, {"Error: Must specify fix."}, "no point"},
        {".vis3", {}, {"Error: Must specify fix."}, "no point"},
        {".visrange", {}, {"Error: Must specify range in nautical miles."}, "no range"},
        {".visrange 4", {}, {badRange}, "below"},
        {".visrange 601", {}, {badRange}, "above"},
        {".visrange wide", {}, {badRange}, "a word reads 0"},
        {".find", {}, {"Error: Must specify fix."}, "no point"},
        {".rsb konan", {}, {"Error: Specify two points or one point and select an aircraft."}, "one point"},
        {".an", {}, {"Error: Must specify a callsign or use <ASEL>."}, "no argument"},
        {".an a b c", {}, {"Error: Must specify a callsign or use <ASEL>."}, "three arguments"},
        {".an nowhere baw1", {"scope1|FindNamedPoint|NOWHERE"}, {"Error: Point not found."}, "unknown point"},
        {".set3dalt", {}, {"Error: Must specify an altitude in feet."}, "no altitude"},
        {".setterrainalt 1 2", {}, {"Error: Must specify an altitude in feet."}, "two altitudes"},
        {".set3dcenter", {}, {"Error: Must specify fix."}, "no point"},
        {".showloc", {}, {"Error: Must specify controller's callsign."}, "no callsign"},
        {".showloc nobody", {}, {"Error: Controller not found."}, "unknown controller"},
        {".seplink baw1", {}, {"Error: Not enough parameters."}, "one aircraft"},
        {".seplink baw1 nope", {"scope1|AddSeparationLink|NOPE|BAW1"}, {"Error: Aircraft not found."},
         "an aircraft without target"},
        {".sticky", {}, {"Error: No text entered."}, "no text"},
    };
    RunRows(rows);
    EXPECT_EQ(me->profile.GetInt("VisRange"), 150);
    // A refused range must not mark the profile as changed either.
    EXPECT_FALSE(me->profile.IsModified());

    // A display without a scope takes the commands and does nothing.
    display1->hasScope = false;
    // Neither a call nor an error line is expected. The display stays without a scope from here
    // on, so a row that needs one belongs before this step.
    RunRows({{".center konan", {}, {}, "no scope"}, {".sticky a", {}, {}, "no scope"}});
}

// The records name the display each call reached, so a command that ran on display 1 by mistake
// would fail its row.
TEST_F(ScopeCommandsTest, ASecondaryDisplayActsOnItsOwnScope)
{
    // The "/2" is taken out before the arguments are counted, which is why ".vis /2" is told that
    // a point is missing. The bearing readout belongs to the display itself and not to its scope,
    // hence display2 in the last row.
    RunRows({
        {".center /2 konan", {"scope2|CenterOnNamedPoint|KONAN"}, {}, "centre"},
        {".vis /2", {}, {"Error: Must specify fix."}, "messages go to the one history"},
        {".rsb /2 a b", {"display2|ShowBearingDistance|A|B"}, {}, "readout of display 2"},
    });
}

}  // namespace
