// The target manager's frame on the model's databases: what each record
// holds, the duplicate-code mark, ownership, tag directions and leaders, a
// dragged tag, the automatic data-block rules, the altitude band, realistic
// tags, declutter, the radar floor, and the colour of a data block.
#include <algorithm>
#include <functional>
#include <string_view>

#include "model/PYMController.h"
#include "scope/targets/TargetRecordRules.h"
#include "tests/scope/targets/TargetManagerTestSupport.h"
#include "tests/scope/targets/TargetTestSupport.h"
#include "util/FrameHash.h"

namespace {

using test::TargetManagerTest;

// Gives the tests one plan in which just the two airports and the rules letter vary. The fixed
// values return in the record: with "H/B744/L" as aircraft type and "B744X" as type code, the
// record ends up with the type code B744 and the tag type L.
FlightPlan Plan(const std::string& departure, const std::string& destination, char rules = 'I')
{
    FlightPlan plan;
    plan.flightRules = rules;
    plan.aircraftType = "H/B744/L";
    plan.typeCode = "B744X";
    plan.departure = departure;
    plan.destination = destination;
    plan.cruiseAltitude = "35000";
    return plan;
}

// UAL2 is fed before BAW1, so the expected order can come from sorting by callsign but not from
// the order of arrival. BAW1 reports twice, because history and previous altitude need an earlier
// report to hold anything.
TEST_F(TargetManagerTest, EveryAircraftBecomesOneRecordInCallsignOrder)
{
    Record();
    Feed("UAL2", Report(2.0, 2.0, 5000, 250, 90.0));
    Feed("BAW1", Report(1.0, 1.0, 12000, 300, 45.0));
    Feed("BAW1", Report(1.1, 1.1, 12100, 310, 45.0));
    db().OnFlightPlan("BAW1", Plan("EDDF", "EGLL", 'V'));
    db().SetVoiceType("BAW1", "OTHER", 1);
    Frame();
    EXPECT_EQ(recorder->order, (std::vector<std::string>{"BAW1", "UAL2"}));
    const PYMTargetRecord& r = RecordOf("BAW1");
    // Report() takes its position in minutes of arc and the record holds degrees, so 1.1 comes
    // back as 1.1 / 60, about 0.0183.
    EXPECT_NEAR(r.x, 1.1 / 60, 1e-9);
    EXPECT_NEAR(r.y, 1.1 / 60, 1e-9);
    // Two reports leave one history entry, the older position. The current position is in x and y
    // and is not repeated in the history.
    ASSERT_EQ(r.history.size(), 1u) << "empty history slots are left out";
    EXPECT_NEAR(r.history[0].y, 1.0 / 60, 1e-9);
    EXPECT_EQ(r.altitude, 12100);
    EXPECT_EQ(r.previousAltitude, 12000);
    EXPECT_EQ(r.groundSpeed, 310);
    EXPECT_EQ(r.typeCode, "B744");
    EXPECT_EQ(r.tagAircraftType, "L");
    EXPECT_EQ(r.cruiseAltitude, 35000);
    EXPECT_TRUE(r.vfr);
    EXPECT_EQ(r.scratchpad, "EGLL") << "the destination stands in for an empty scratchpad";
    EXPECT_EQ(r.voiceType, 1);
    // This test sets no tag position, leader or vector length in the profile, so 6, 10 and 3 are
    // the values a target starts with here.
    EXPECT_EQ(r.tagPosition, 6);
    EXPECT_EQ(r.leaderLength, 10);
    EXPECT_EQ(r.vectorLength, 3);
    // The number and the blink phase are checked by their bounds. The phase runs from 1 to 8 in
    // steps of half a second, so its exact value depends on the clock.
    EXPECT_GE(r.targetNumber, 100);
    EXPECT_GE(r.blinkPhase, 1);
    EXPECT_LE(r.blinkPhase, 8);
    EXPECT_FALSE(r.hasAnchor);

    // In STARS the scratchpad stays empty.
    scope->SetRadarMode(11);
    // Record() follows each change of radar mode in this file and comes before the next frame, so
    // that RecordOf() reads a record built in the new mode.
    Record();
    Frame();
    EXPECT_EQ(RecordOf("BAW1").scratchpad, "");
}

// Every aircraft that shares a code is marked, the first in callsign order
// as much as the later ones.
TEST_F(TargetManagerTest, DuplicateCodeMarksEveryAircraftSharingIt)
{
    Record();
    Feed("AAA1", Report(1.0, 1.0, 5000, 250, 90.0, 4711));
    Feed("BBB2", Report(2.0, 1.0, 5000, 250, 90.0, 4711));
    Feed("CCC3", Report(3.0, 1.0, 5000, 250, 90.0, 4712));
    Frame();
    EXPECT_TRUE(RecordOf("AAA1").duplicateSquawk);
    EXPECT_TRUE(RecordOf("BBB2").duplicateSquawk);
    EXPECT_FALSE(RecordOf("CCC3").duplicateSquawk);
    // AAA1 itself gets no new report here. Its mark must still go once BBB2 leaves code 4711, so
    // the mark has to be worked out afresh from all aircraft and cannot be kept from the frame
    // before.
    Feed("BBB2", Report(2.0, 1.0, 5000, 250, 90.0, 4713));
    Frame();
    EXPECT_FALSE(RecordOf("AAA1").duplicateSquawk) << "alone with its code again";
}

TEST_F(TargetManagerTest, OwnershipOfOtherControllersAndMine)
{
    Record();
    std::string sector = AddController("EDDF_CTR", 127900);
    // The untracked flight is expected to have an empty owner sector, so an empty id here would
    // make the checks below unable to tell an owner from none.
    ASSERT_FALSE(sector.empty());
    Feed("OTH1", Report(1.0, 1.0, 5000, 250, 90.0));
    Feed("MINE1", Report(2.0, 1.0, 5000, 250, 90.0));
    Feed("FREE1", Report(3.0, 1.0, 5000, 250, 90.0));
    db().OnTrackedBy("OTH1", "EDDF_CTR");
    db().OnTrackedBy("MINE1", kMe);
    // The two handoffs run in opposite directions. EDDF_CTR offers OTH1 and is named by callsign,
    // while MINE1 is handed off by me and the receiver is named by its sector id.
    db().OnHandoffRequest("OTH1", "EDDF_CTR");
    db().InitiateHandoff("MINE1", sector);
    // The handoff colour takes part only while this switch is on. With the switch off the same
    // facts fall through to a later colour rule, as the last check of the colour test shows.
    profile.SetBool("UseHandoffColor", true);
    profile.SetColor("Default", "ColorHandoff", 0x00A5FF);
    Frame();

    const PYMTargetRecord& other = RecordOf("OTH1");
    EXPECT_FALSE(other.trackedByMe);
    EXPECT_EQ(other.ownerSectorId, sector);
    EXPECT_EQ(other.ownerPositionId, controllers().FindController("EDDF_CTR")->GetPositionId());
    EXPECT_TRUE(other.handoffOffered);
    EXPECT_TRUE(other.fullDataBlock) << "an offer shows the full data block";
    EXPECT_EQ(other.handoffSectorId, "");
    EXPECT_EQ(other.dataBlockColor, 0x00A5FFu);

    const PYMTargetRecord& mine = RecordOf("MINE1");
    EXPECT_TRUE(mine.trackedByMe);
    // A flight of mine shows "--" in place of a sector id, but it does have a position id, which
    // matches the one computed from my callsign and primary frequency.
    EXPECT_EQ(mine.ownerSectorId, "--");
    EXPECT_EQ(mine.ownerPositionId, controllers().ComputePositionId(kMe, tools.primaryFrequency));
    EXPECT_EQ(mine.handoffSectorId, sector);
    EXPECT_EQ(mine.handoffPositionId, controllers().FindController("EDDF_CTR")->GetPositionId());
    EXPECT_TRUE(mine.fullDataBlock);
    EXPECT_TRUE(Manager().HasFullDataBlock("MINE1"));

    const PYMTargetRecord& free = RecordOf("FREE1");
    EXPECT_EQ(free.ownerSectorId, "");
    EXPECT_EQ(free.ownerPositionId, "");
    EXPECT_FALSE(free.fullDataBlock);
    EXPECT_FALSE(free.coasting);
}

// Values from 1 to 9 are valid directions and anything else becomes 6, as 0, 10 and -3 do here.
// None of these callsigns has been fed, so the getters must also answer, and store, for a callsign
// without an aircraft.
TEST_F(TargetManagerTest, TagDirectionAndLeaderFromTheProfileOncePerCallsign)
{
    struct Case {
        int profile;
        int stored;
    } cases[] = {{0, 6}, {10, 6}, {5, 5}, {9, 9}, {-3, 6}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        profile.SetInt("TagPosition", c.profile);
        // Each case needs a fresh callsign, TAG0 to TAG4. The first question stores the direction,
        // so a reused callsign would return the result of an earlier case.
        std::string callsign = "TAG" + std::to_string(n++);
        EXPECT_EQ(Manager().GetTagPosition(callsign), c.stored);
    }
    // 2 is a valid direction, so getting 6 for TAG0 shows that the stored value is used and not
    // the profile's new one.
    profile.SetInt("TagPosition", 2);
    EXPECT_EQ(Manager().GetTagPosition("TAG0"), 6) << "kept once stored";
    profile.SetInt("LeaderLength", -7);
    EXPECT_EQ(Manager().GetLeaderLength("LDR1"), -7) << "no range check";
    profile.SetInt("LeaderLength", 20);
    EXPECT_EQ(Manager().GetLeaderLength("LDR1"), -7);
}

// The target stays where it is throughout, so the pixel taken once after the first frame serves as
// the origin for the click and for every later mouse position. The frame has to come first,
// because a click is tested against the tag that frame laid out.
TEST_F(TargetManagerTest, DraggedTagFollowsTheMouse)
{
    Record();
    Feed("DRAG1", Report(0.0, 0.0, 5000, 250, 90.0));
    Frame();
    // Calls made up to now are dropped, so the list compared below holds just what the click
    // caused.
    tools.calls.clear();
    WindowPoint p = ClientPixelOf("DRAG1");
    // The recorder's tag lies 20 to 68 pixels right of the target.
    ASSERT_TRUE(Manager().OnLButtonDown(MouseMessage{0, p.x + 40, p.y - 5}));
    EXPECT_EQ(Manager().GetDraggedTag(), "DRAG1");
    EXPECT_EQ(tools.calls, std::vector<std::string>{"ShowFlightInAircraftList DRAG1"});

    // The leader is the distance from target to mouse less 30, held between 4 and 200. For (-87,
    // -50) the distance is about 100.3, which leaves 70. For (380, 0) it would be 350 and is cut
    // to 200. The order counts: the step at (2, 0) expects direction 7 because the step before
    // left it there, while its own bearing of 90 would give 6.
    struct Step {
        int dx;
        int dy;  // client pixels from the target, y down
        int direction;
        int leader;
        const char* note;
    } steps[] = {
        {60, 0, 6, 30, "60 pixels right: leader 60 less the offset of 30"},
        {0, -100, 8, 70, "straight up"},
        {-87, -50, 7, 70, "bearing 300"},
        {2, 0, 7, 4, "closer than 4 pixels: the direction stays, the leader is at least 4"},
        {0, 100, 2, 70, "straight down"},
        {380, 0, 6, 200, "at most 200"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.note);
        MoveMouse(p.x + step.dx, p.y + step.dy);
        Frame();
        EXPECT_EQ(RecordOf("DRAG1").tagPosition, step.direction);
        EXPECT_EQ(RecordOf("DRAG1").leaderLength, step.leader);
    }
    // The list of renders is filled by the mouse moves, so a drag does not depend on a new report
    // to become visible.
    EXPECT_FALSE(host.renders.empty()) << "a dragged tag is drawn as the mouse moves";

    // STARS allows 500.
    scope->SetRadarMode(11);
    Record();
    MoveMouse(p.x + 380, p.y);
    Frame();
    // 380 less the offset of 30 is 350, which the limit of 500 in this mode leaves uncut. The drag
    // goes on through the change of mode.
    EXPECT_EQ(RecordOf("DRAG1").leaderLength, 350);

    scope->OnLButtonUp(MouseMessage{0, p.x + 380, p.y});
    EXPECT_FALSE(Manager().IsDraggingTag());
    // 100 pixels straight up would turn the tag to direction 8 if the drag were still on, so the 6
    // below can only be the direction left from the last dragged frame.
    MoveMouse(p.x, p.y - 100);
    Frame();
    EXPECT_EQ(RecordOf("DRAG1").tagPosition, 6) << "the drag ended";
}

// The rule needs a listed departure field near by, a first sighting at low speed and then a rise
// past 50 knots. The two aircraft share plan and distance and differ in the speed at which they
// were first seen, which must be remembered from the first report onwards.
TEST_F(TargetManagerTest, DepartureFromAListedFieldShowsItsFullDataBlock)
{
    Record();
    display.namedPoints["EDDF"] = {0.0, 0.0};
    profile.SetStringList("DepartureFields", {"EDDF"});
    // All altitudes here are far below this floor, so the filtered flag shows whether the data
    // block the rule switched on also exempts the target from the altitude filter.
    scope->SetAirspaceFloor(5000);
    // Rolling: first seen at 30 knots, 1 NM from the field.
    Feed("DEP1", Report(1.0, 0.0, 300, 30, 90.0));
    db().OnFlightPlan("DEP1", Plan("EDDF", "EGLL"));
    // Already fast when first seen.
    Feed("FAST1", Report(1.0, 0.5, 300, 60, 90.0));
    db().OnFlightPlan("FAST1", Plan("EDDF", "EGLL"));
    Feed("FAST1", Report(1.1, 0.5, 300, 60, 90.0));
    Frame();
    EXPECT_FALSE(RecordOf("DEP1").fullDataBlock);

    Feed("DEP1", Report(1.5, 0.0, 400, 45, 90.0));
    Feed("FAST1", Report(1.5, 0.5, 400, 70, 90.0));
    Frame();
    EXPECT_FALSE(RecordOf("DEP1").fullDataBlock) << "not yet 50 knots";
    // DEP1 goes from 45 to 55 knots at 2 NM, still inside the 3 NM limit, and so meets the rule.
    // FAST1 is just as near and faster, but its first report at 60 knots rules it out.
    Feed("DEP1", Report(2.0, 0.0, 500, 55, 90.0));
    Feed("FAST1", Report(2.0, 0.5, 500, 80, 90.0));
    Frame();
    EXPECT_TRUE(RecordOf("DEP1").fullDataBlock);
    EXPECT_FALSE(RecordOf("DEP1").filtered) << "kept through the altitude filter";
    EXPECT_FALSE(RecordOf("FAST1").fullDataBlock) << "seen first at 60 knots";
    EXPECT_TRUE(RecordOf("FAST1").filtered);
}

// Both aircraft go from 30 to 60 knots, which would switch the block on for a listed field near
// by. Each fails a single condition: FAR1 is 4 NM out, and OTHER1 is 1 NM from a field that is not
// listed.
TEST_F(TargetManagerTest, DepartureFarFromTheFieldOrUnlistedKeepsItsLimitedBlock)
{
    Record();
    display.namedPoints["EDDF"] = {0.0, 0.0};
    // EDDM lies on the same point as EDDF, so distance cannot be the reason why OTHER1 keeps its
    // limited block.
    display.namedPoints["EDDM"] = {0.0, 0.0};
    profile.SetStringList("DepartureFields", {"EDDF"});
    Feed("FAR1", Report(4.0, 0.0, 300, 30, 90.0));
    db().OnFlightPlan("FAR1", Plan("EDDF", "EGLL"));
    Feed("OTHER1", Report(1.0, 0.0, 300, 30, 90.0));
    db().OnFlightPlan("OTHER1", Plan("EDDM", "EGLL"));
    Frame();
    Feed("FAR1", Report(4.1, 0.0, 400, 60, 90.0));
    Feed("OTHER1", Report(1.1, 0.0, 400, 60, 90.0));
    Frame();
    EXPECT_FALSE(RecordOf("FAR1").fullDataBlock) << "3 NM or more from the field";
    EXPECT_FALSE(RecordOf("OTHER1").fullDataBlock) << "a field not in the list";
}

TEST_F(TargetManagerTest, NewlySquawkedPickedCodeShowsTheFullDataBlock)
{
    Record();
    Feed("SQK1", Report(1.0, 1.0, 5000, 60, 90.0, 2345));
    Feed("SQK2", Report(2.0, 1.0, 5000, 60, 90.0, 2345));
    // With -1 the model picks the code itself. The test cannot know it beforehand and reads it
    // back from the assigned squawk on the next line.
    db().SetBeaconCode("SQK1", kMe, -1);
    int16_t picked = db().GetAssignedSquawk("SQK1");
    ASSERT_NE(picked, 0);
    db().SetBeaconCode("SQK2", "OTHER_CTR", 4321);
    Frame();
    EXPECT_FALSE(RecordOf("SQK1").fullDataBlock);

    // Both aircraft change from 2345 to their assigned code in the same frame and at the same
    // speed. They differ in who assigned it, so the block of SQK1 must come from my own
    // assignment.
    Feed("SQK1", Report(1.1, 1.0, 5000, 60, 90.0, picked));
    Feed("SQK2", Report(2.1, 1.0, 5000, 60, 90.0, 4321));
    Frame();
    EXPECT_TRUE(RecordOf("SQK1").fullDataBlock);
    EXPECT_TRUE(Manager().HasFullDataBlock("SQK1"));
    EXPECT_FALSE(RecordOf("SQK2").fullDataBlock) << "a code another controller assigned";

    // Too slow for the rule.
    Feed("SLOW1", Report(3.0, 1.0, 5000, 40, 90.0, 2345));
    db().SetBeaconCode("SLOW1", kMe, -1);
    Frame();
    // SLOW1 goes through the same steps as SQK1, a code picked for me and then squawked. At 40
    // knots instead of 60 the block must stay limited.
    Feed("SLOW1", Report(3.1, 1.0, 5000, 40, 90.0, db().GetAssignedSquawk("SLOW1")));
    Frame();
    EXPECT_FALSE(RecordOf("SLOW1").fullDataBlock);
}

// The band runs from 5000 to 20000. MINE1, SHOWN1 and POINT1 fly at 3000 just as LOW1 does, so
// whatever keeps them unfiltered is their exemption: tracked by me, a data block switched on, or a
// pointout. The two switches act differently: below the floor the target is hidden, above the
// ceiling the tag is.
TEST_F(TargetManagerTest, AltitudeBandFiltersAllButTheExempt)
{
    Record();
    scope->SetAirspaceFloor(5000);
    scope->SetAirspaceCeiling(20000);
    scope->SetShowTargetsBelowFloor(false);
    scope->SetShowTagsAboveCeiling(false);
    profile.SetColor("Default", "ColorFiltered", 0x404040);
    Feed("LOW1", Report(1.0, 1.0, 3000, 250, 90.0));
    Feed("HIGH1", Report(2.0, 1.0, 30000, 250, 90.0));
    Feed("IN1", Report(3.0, 1.0, 10000, 250, 90.0));
    Feed("MINE1", Report(4.0, 1.0, 3000, 250, 90.0));
    db().OnTrackedBy("MINE1", kMe);
    Feed("SHOWN1", Report(5.0, 1.0, 3000, 250, 90.0));
    // The callsign is passed in lower case on purpose, and the check on SHOWN1 below holds only if
    // the manager ignores case.
    Manager().ShowFullDataBlock("shown1");
    Feed("POINT1", Report(6.0, 1.0, 3000, 250, 90.0));
    db().OnPointout("POINT1", "OTHER_CTR");
    Frame();

    const PYMTargetRecord& low = RecordOf("LOW1");
    EXPECT_TRUE(low.filtered);
    EXPECT_TRUE(low.hideTarget);
    EXPECT_FALSE(low.hideTag);
    EXPECT_EQ(low.dataBlockColor, 0x404040u);
    // The filtered target still has a record, which the checks above read, but it leaves nothing
    // on the screen. Below the radar floor, by contrast, no record is built at all.
    EXPECT_FALSE(Manager().WasDrawn("LOW1")) << "a hidden target draws nothing";
    const PYMTargetRecord& high = RecordOf("HIGH1");
    EXPECT_TRUE(high.filtered);
    EXPECT_FALSE(high.hideTarget);
    EXPECT_TRUE(high.hideTag);
    EXPECT_FALSE(RecordOf("IN1").filtered);
    EXPECT_FALSE(RecordOf("MINE1").filtered);
    EXPECT_FALSE(RecordOf("SHOWN1").filtered) << "a shown full data block is exempt";
    EXPECT_TRUE(RecordOf("SHOWN1").fullDataBlock);
    EXPECT_FALSE(RecordOf("POINT1").filtered);

    // A "~" report is magenta, filtered or not.
    db().OnPositionReport("LOW1", Report(1.1, 1.0, 3000, 250, 90.0), true);
    Frame();
    // LOW1 is still below the floor, so this also shows that the report's colour is chosen ahead
    // of the filtered colour.
    EXPECT_EQ(RecordOf("LOW1").dataBlockColor, 0xFF00FFu);

    scope->ToggleFilters();
    Frame();
    EXPECT_FALSE(RecordOf("HIGH1").filtered) << "filters off";
}

// Quicklook stays on for the whole test and would give RT1 its full data block in every frame.
// Each limited block seen here is therefore the work of the realistic tags, and each full one
// shows that they do not apply.
TEST_F(TargetManagerTest, RealisticTagsShowLimitedBlocksUntilTheCodeMatches)
{
    profile.SetBool("RealisticTags", true);
    profile.SetBool("UseSelectedColor", true);
    profile.SetColor("Default", "ColorSelected", 0x00FFFF);
    profile.SetColor("Default", "ColorLDB", 0x00FF00);
    scope->SetRadarMode(3);
    Record();
    scope->ToggleQuicklook();
    Feed("RT1", Report(1.0, 1.0, 5000, 250, 90.0, 2345));
    db().SetBeaconCode("RT1", "OTHER_CTR", 4321);
    host.asel = "RT1";
    Frame();
    EXPECT_FALSE(RecordOf("RT1").fullDataBlock) << "even under quicklook";
    EXPECT_EQ(RecordOf("RT1").dataBlockColor, 0x00FF00u) << "selected, yet in the limited colour";

    Feed("RT1", Report(1.1, 1.0, 5000, 250, 90.0, 4321));
    Frame();
    EXPECT_TRUE(RecordOf("RT1").fullDataBlock);
    EXPECT_EQ(RecordOf("RT1").dataBlockColor, 0x00FFFFu);

    // Modes 1, 2, 6 and 7 never use them.
    Feed("RT1", Report(1.2, 1.0, 5000, 250, 90.0, 2345));
    // The code is wrong again, 2345 against the assigned 4321, so the full block in mode 2 comes
    // from the mode and not from a matching code.
    scope->SetRadarMode(2);
    Record();
    Frame();
    EXPECT_TRUE(RecordOf("RT1").fullDataBlock);
    host.seeAll = true;
    scope->SetRadarMode(3);
    Record();
    Frame();
    EXPECT_TRUE(RecordOf("RT1").fullDataBlock) << "see-all shows everything";
    EXPECT_TRUE(RecordOf("RT1").seeAll);
}

// Gives one target for each reason to show a full data block: my track, an offered handoff, and a
// block switched on by hand. Only the last is a choice that Declutter() may undo, and the other
// two must survive it.
TEST_F(TargetManagerTest, DeclutterKeepsMyTracksAndOffersOnly)
{
    Record();
    AddController("EDDF_CTR", 127900);
    Feed("MINE1", Report(1.0, 1.0, 5000, 250, 90.0));
    db().OnTrackedBy("MINE1", kMe);
    Feed("OFFER1", Report(2.0, 1.0, 5000, 250, 90.0));
    db().OnTrackedBy("OFFER1", "EDDF_CTR");
    db().OnHandoffRequest("OFFER1", "EDDF_CTR");
    Feed("SHOWN1", Report(3.0, 1.0, 5000, 250, 90.0));
    Manager().ShowFullDataBlock("SHOWN1");
    db().OnPointout("SHOWN1", "EDDF_CTR");
    Frame();
    EXPECT_TRUE(RecordOf("SHOWN1").fullDataBlock);

    Manager().Declutter();
    // Checked before the next frame, so the pointout has to be answered by Declutter() itself and
    // not by the frame that follows.
    EXPECT_FALSE(db().IsPointoutPending("SHOWN1"));
    Frame();
    EXPECT_TRUE(RecordOf("MINE1").fullDataBlock);
    EXPECT_TRUE(RecordOf("OFFER1").fullDataBlock);
    EXPECT_FALSE(RecordOf("SHOWN1").fullDataBlock);
    // Quicklook works on top of the blocks switched on one by one. SHOWN1 lost its own in the
    // declutter and still shows a full block while quicklook is on.
    scope->ToggleQuicklook();
    Frame();
    EXPECT_TRUE(RecordOf("SHOWN1").fullDataBlock) << "quicklook still shows all";
}

TEST_F(TargetManagerTest, ShowAndToggleFullDataBlockByCallsign)
{
    Feed("TGL1", Report(1.0, 1.0, 5000, 250, 90.0));
    // Toggling a callsign no aircraft has must leave no trace. If it were stored, an aircraft
    // arriving later under that name would start with a full data block.
    Manager().ToggleFullDataBlock("nobody");
    EXPECT_FALSE(Manager().HasFullDataBlock("NOBODY"));
    Manager().ToggleFullDataBlock("tgl1");
    EXPECT_TRUE(Manager().HasFullDataBlock("TGL1"));
    db().OnPointout("TGL1", "EDDF_CTR");
    Manager().ToggleFullDataBlock("TGL1");
    EXPECT_FALSE(Manager().HasFullDataBlock("TGL1"));
    EXPECT_FALSE(db().IsPointoutPending("TGL1")) << "switching it off answers the pointout";
    // The toggle returns the new state, hence true on the first call and false on the second.
    EXPECT_TRUE(Manager().ToggleSeparationRings());
    EXPECT_TRUE(Manager().GetShowSeparationRings());
    EXPECT_FALSE(Manager().ToggleSeparationRings());
}

TEST_F(TargetManagerTest, BelowTheRadarFloorOnlyMineAreDrawn)
{
    Record();
    profile.SetInt("RadarFloor", 2000);
    Feed("LOW1", Report(1.0, 1.0, 1000, 150, 90.0));
    Feed("MINE1", Report(2.0, 1.0, 1000, 150, 90.0));
    db().OnTrackedBy("MINE1", kMe);
    Feed("HIGH1", Report(3.0, 1.0, 3000, 150, 90.0));
    Frame();
    EXPECT_FALSE(Built("LOW1"));
    EXPECT_FALSE(Manager().WasDrawn("LOW1"));
    EXPECT_TRUE(Built("MINE1"));
    EXPECT_TRUE(Built("HIGH1"));
    host.seeAll = true;
    Frame();
    EXPECT_TRUE(Built("LOW1"));
}

TEST_F(TargetManagerTest, ExtendedDataBlockAndAnchorReachTheRecord)
{
    Record();
    Feed("EXT1", Report(0.0, 0.0, 5000, 250, 90.0));
    Frame();
    WindowPoint p = ClientPixelOf("EXT1");
    // The click falls 40 pixels right of the target, inside the recorder's tag of 20 to 68 pixels.
    // It needs the frame above, since before that no tag has been laid out to hit.
    ASSERT_TRUE(Manager().OnMButtonDown(MouseMessage{0, p.x + 40, p.y - 5}));
    // The anchor is tied to its target by the callsign. EXT1 is neither tracked nor switched on by
    // hand, so the full block expected below must come from the anchor.
    scope->SetAnchor(ScopeAnchor{"EXT1", "ALPHA", {0.1, 0.1}, 0, 0.0, ""});
    Frame();
    EXPECT_TRUE(RecordOf("EXT1").extendedDataBlock);
    EXPECT_TRUE(RecordOf("EXT1").hasAnchor);
    EXPECT_EQ(RecordOf("EXT1").anchor.pointName, "ALPHA");
    EXPECT_TRUE(RecordOf("EXT1").fullDataBlock) << "an anchor shows the full data block";
}

// Pixels are kept from frame to frame for the points that stay put; a pan,
// a zoom, another longitude scale or a new report must still move the
// target on the next frame.
TEST_F(TargetManagerTest, LayoutsFollowTheViewTheScaleAndTheReports)
{
    Record();
    // Frames as the program makes their keys, each taking over what still holds.
    auto frame = [&] {
        // Each frame starts a fresh key, and the prepared frame is dropped without being drawn.
        // The tag rectangles outlive the drop, which is why drawn() can read them afterwards.
        FrameHash key;
        Manager().PrepareFrame(key);
        Manager().DropPreparedFrame();
    };
    Feed("PIX1", Report(1.0, 2.0, 5000, 250, 90.0));
    // Works out the pixel from the database position, the current view and the current longitude
    // scale, without the manager, so a pixel kept for too long shows up as a difference.
    auto expected = [&] {
        GeoPoint p = db().FindAircraft("PIX1")->GetPosition(0.0, 0.0);
        return scope->GetView().WorldToWindow(p, LongitudeScale());
    };
    // The recorder's tag sits 20 pixels right of the target's pixel.
    auto drawn = [&] {
        TagRect rect = Manager().GetTagRect("PIX1");
        return WindowPoint{rect.left - 20, rect.bottom};
    };
    frame();
    const WindowPoint first = drawn();
    EXPECT_EQ(first, expected());

    // The changes build on each other: the scale of 0.5 is still in force when the new report
    // arrives. The last step restores view and scale but not the report, so the target does not
    // return to its first pixel.
    struct Change {
        const char* note;
        std::function<void()> apply;
    } changes[] = {
        {"the view still", [] {}},
        {"a pan", [&] {
             scope->SetCenter({0.01, -0.02});
             scope->RelayoutView();
         }},
        {"a zoom", [&] {
             scope->SetZoom(0.03);
             scope->RelayoutView();
         }},
        {"another longitude scale", [] { SetLongitudeScale(0.5); }},
        {"a new report", [&] { Feed("PIX1", Report(3.0, -1.0, 5000, 250, 90.0)); }},
        {"back to the first view", [&] {
             scope->SetCenter({0.0, 0.0});
             scope->SetZoom(0.06);
             scope->RelayoutView();
             SetLongitudeScale(1.0);
         }},
    };
    WindowPoint before = first;
    for (const Change& change : changes) {
        SCOPED_TRACE(change.note);
        change.apply();
        frame();
        EXPECT_EQ(drawn(), expected());
        // The string_view makes this compare the text. Two const char pointers would compare by
        // address, which says nothing reliable about equal literals.
        if (std::string_view(change.note) != "the view still") {
            EXPECT_NE(drawn(), before) << "the case must move the target to show anything";
        }
        before = drawn();
    }
    // The longitude scale is set through a free function and outlives this test, so it must be
    // back at 1.0 whatever the last change in the list was.
    SetLongitudeScale(1.0);
}

// The frame tells every builder whether the conflict alert still waits to
// be acknowledged (a conflict's status flashes until it is).
TEST_F(TargetManagerTest, PendingConflictAlertReachesTheBuilders)
{
    // Notes the flag from the build context and then hands over to the recording builder, so
    // layouts stay the same as in the other tests.
    struct AlertRecorder : test::RecordingBuilder {
        TagRect Build(PYMTargetRecord& target, const TargetBuildContext& context, TargetDrawList& list) override
        {
            alertPending = context.conflictAlertPending;
            return RecordingBuilder::Build(target, context, list);
        }
        bool alertPending = false;
    };
    auto builder = std::make_unique<AlertRecorder>();
    // The reference is taken before the move. Moving the pointer gives the builder to the manager
    // but leaves the object at its address, so the reference holds for as long as the manager
    // keeps this builder.
    AlertRecorder& recorded = *builder;
    Manager().SetBuilder(std::move(builder));
    profile.SetInt("CAVerticalMin", 1000);
    profile.SetInt("CALateralMin", 3);
    profile.SetString("SoundConflict", "conflict.wav");
    // Both aircraft share one position and are 10000 feet apart, well over the minimum of 1000, so
    // the first frame must see no alert. Later A comes down to 10000 and both separations are
    // zero.
    Feed("B", Report(0.0, 0.0, 10000, 300, 90.0));
    Feed("A", Report(0.0, 0.0, 20000, 300, 90.0));
    Frame();
    EXPECT_FALSE(recorded.alertPending);
    db().OnTrackedBy("A", kMe);
    Feed("A", Report(0.0, 0.0, 20000, 300, 90.0));
    Feed("A", Report(0.0, 0.0, 10000, 300, 90.0));
    // Makes sure the model has raised the alert, so that a failure below points at the way from
    // the model to the builder.
    ASSERT_TRUE(db().IsAlertPending());
    Frame();
    EXPECT_TRUE(recorded.alertPending);
}

// A frame takes over the layout of every target whose builder would draw it
// as the frame before did, and lays out anew those whose record changed and
// all of them after a change of what builders read besides the record.
TEST_F(TargetManagerTest, FramesLayOutOnlyTargetsWhoseInputsChanged)
{
    // Stands for a builder that reads more than the record. The answers are thrown away because
    // the asking is what counts: a layout may be taken over only while everything its builder
    // asked for is unchanged. Only C asks about the request list, so that a change there can be
    // told apart for A and C.
    struct ReadingBuilder : test::RecordingBuilder {
        TagRect Build(PYMTargetRecord& target, const TargetBuildContext& context, TargetDrawList& list) override
        {
            context.settings->Int("HistoryCount");
            context.settings->IsVFRCode(target.squawk);
            if (target.callsign == "C")
                context.IsRequested(target.callsign);
            return RecordingBuilder::Build(target, context, list);
        }
    };
    auto builder = std::make_unique<ReadingBuilder>();
    // The fixture's recorder pointer is set before the builder is moved away, because frame()
    // below reads the order of builds through it.
    recorder = builder.get();
    Manager().SetBuilder(std::move(builder));
    Feed("A", Report(0.5, 0.5, 9000, 250, 90.0, 1234));
    Feed("B", Report(0.5, 1.5, 9000, 250, 90.0, 2345));
    Feed("C", Report(1.5, 0.5, 9000, 250, 90.0, 3456));
    // A frame as the program makes its key, not drawn; the callsigns laid out.
    auto frame = [&] {
        // The list is cleared first, so what is returned are the targets laid out in this frame. A
        // target missing from it was taken over from the frame before.
        recorder->order.clear();
        FrameHash key;
        Manager().PrepareFrame(key);
        Manager().DropPreparedFrame();
        return recorder->order;
    };
    using Laid = std::vector<std::string>;
    const Laid all{"A", "B", "C"};
    EXPECT_EQ(frame(), all);
    const TagRect tagOfA = Manager().GetTagRect("A");

    // Each change is measured against the frame of the change before it, so the order matters. B's
    // code becoming a VFR code lays out all three, since each builder asked the VFR list about its
    // own target. Half a second moves the blink phase on by one, and as the phase is part of every
    // record, all are laid out again.
    struct Change {
        const char* note;
        std::function<void()> apply;
        Laid laid;
    } changes[] = {
        {"nothing", [] {}, {}},
        {"a report of B", [&] { Feed("B", Report(0.5, 1.6, 9000, 250, 90.0, 2345)); }, {"B"}},
        {"C on the request list", [&] { db().ToggleRequest("C"); }, {"C"}},
        {"A on the request list, which its builder does not ask", [&] { db().ToggleRequest("A"); }, {}},
        {"a setting the builders read", [&] { profile.SetInt("HistoryCount", 9); }, all},
        {"a setting nothing reads", [&] { profile.SetInt("VisRange", 77); }, {}},
        {"B's code made a VFR code",
         [&] {
             profile.SetStringList("VFRCodes", {"2345"});
             profile.ParseVFRCodes();
         },
         all},
        {"another colour profile", [&] { host.colourProfile = "Night"; }, all},
        {"the separation rings", [&] { Manager().ToggleSeparationRings(); }, all},
        {"a pan", [&] {
             scope->SetCenter({0.01, -0.02});
             scope->RelayoutView();
         }, all},
        {"half a second on", [&] { clock.clock().AdvanceMs(500); }, all},
        {"nothing again", [] {}, {}},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.note);
        change.apply();
        EXPECT_EQ(frame(), change.laid);
        // Must hold in the frames that lay out nothing too: a layout taken over counts as drawn.
        EXPECT_TRUE(Manager().WasDrawn("A"));
    }
    // The tag of a layout taken over still answers clicks.
    Feed("A", Report(0.9, 0.5, 9000, 250, 90.0, 1234));
    frame();
    const TagRect moved = Manager().GetTagRect("A");
    EXPECT_NE(moved, tagOfA);
    // Nothing is laid out this time, and the rectangle must still be that of the moved tag,
    // neither lost nor an older one.
    EXPECT_EQ(frame(), Laid{});
    EXPECT_EQ(Manager().GetTagRect("A"), moved);
}

// Every field of the record reaches its key: a layout is taken over only
// while the key stays.
TEST(TargetRecordRulesTest, EveryFieldChangesTheRecordKey)
{
    PYMTargetRecord base;
    base.callsign = "ABC1";
    // Two points are needed, so that one change can alter the second and another can remove it.
    base.history = {{1.0, 2.0}, {3.0, 4.0}};
    const uint64_t key = TargetRecordKey(base);
    // Without this check a key that differs on every call would pass all the comparisons below.
    EXPECT_EQ(TargetRecordKey(base), key);
    using Change = std::function<void(PYMTargetRecord&)>;
    // Each entry must set a value other than the one the base record has, or its check fails. A
    // new field in the record needs an entry here, as the list is kept by hand. Setting y to -0.0
    // has to change the key although C++ compares it as equal to 0.0.
    const std::vector<Change> changes = {
        [](auto& r) { r.dataBlockColor = 1; }, [](auto& r) { r.positionSymbolColor = 1; },
        [](auto& r) { r.targetSymbolColor = 1; }, [](auto& r) { r.primaryTargetColor = 1; },
        [](auto& r) { r.historyTrailColor = 1; }, [](auto& r) { r.vectorLineColor = 1; },
        [](auto& r) { r.callsign = "ABC2"; }, [](auto& r) { r.squawk = 1; },
        [](auto& r) { r.duplicateSquawk = true; }, [](auto& r) { r.assignedSquawk = 1; },
        [](auto& r) { r.transponderMode = 'Y'; }, [](auto& r) { r.history[1].y = 4.5; },
        [](auto& r) { r.history.pop_back(); }, [](auto& r) { r.x = 1.0; }, [](auto& r) { r.y = -0.0; },
        [](auto& r) { r.altitude = 1; }, [](auto& r) { r.temporaryAltitude = 1; },
        [](auto& r) { r.previousAltitude = 1; }, [](auto& r) { r.groundSpeed = 1; },
        [](auto& r) { r.track = 1.0; }, [](auto& r) { r.heading = 1.0; }, [](auto& r) { r.pitch = 1.0; },
        [](auto& r) { r.bank = 1.0; }, [](auto& r) { r.cruiseAltitude = 1; }, [](auto& r) { r.typeCode = "B"; },
        [](auto& r) { r.tagAircraftType = "L"; }, [](auto& r) { r.departure = "A"; },
        [](auto& r) { r.destination = "A"; }, [](auto& r) { r.scratchpad = "A"; },
        [](auto& r) { r.ownerPositionId = "A"; }, [](auto& r) { r.ownerSectorId = "A"; },
        [](auto& r) { r.handoffSectorId = "A"; }, [](auto& r) { r.handoffPositionId = "A"; },
        [](auto& r) { r.tagPosition = 1; }, [](auto& r) { r.leaderLength = 1; },
        [](auto& r) { r.targetNumber = 1; }, [](auto& r) { r.voiceType = 1; }, [](auto& r) { r.blinkPhase = 2; },
        [](auto& r) { r.trackedByMe = true; }, [](auto& r) { r.fullDataBlock = true; },
        [](auto& r) { r.filtered = true; }, [](auto& r) { r.hideTarget = true; },
        [](auto& r) { r.hideTag = true; }, [](auto& r) { r.inConflict = true; },
        [](auto& r) { r.handoffOffered = true; }, [](auto& r) { r.coasting = true; },
        [](auto& r) { r.tildeReport = true; }, [](auto& r) { r.vectorLength = 1; },
        [](auto& r) { r.seeAll = true; }, [](auto& r) { r.hasAnchor = true; },
        [](auto& r) { r.anchor.callsign = "A"; }, [](auto& r) { r.anchor.pointName = "A"; },
        [](auto& r) { r.anchor.position.x = 1.0; }, [](auto& r) { r.anchor.position.y = 1.0; },
        [](auto& r) { r.anchor.bearing = 1; }, [](auto& r) { r.anchor.distance = 1.0; },
        [](auto& r) { r.anchor.timeText = "A"; }, [](auto& r) { r.vfr = true; }, [](auto& r) { r.selected = true; },
        [](auto& r) { r.extendedDataBlock = true; }, [](auto& r) { r.visCenterBearing = 1.0; },
        [](auto& r) { r.visCenterDistance = 2.0; }, [](auto& r) { r.heavy = true; },
        [](auto& r) { r.weightClass = "H"; }, [](auto& r) { r.pointoutPending = true; },
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        // Every change starts from a fresh copy, so a key that misses one field cannot be covered
        // up by a change made earlier.
        PYMTargetRecord changed = base;
        changes[i](changed);
        EXPECT_NE(TargetRecordKey(changed), key) << "change " << i;
    }
}

TEST(TargetRecordRulesTest, BlinkPhaseDirectionsAndLeaders)
{
    // A phase lasts 500 ms and eight make a cycle: 3500 / 500 is 7, which gives phase 8, and 4000
    // starts again at 1. Time before zero must count downwards, so -1 is phase 8; plain integer
    // division would round it to 0 and give phase 1.
    struct Phase {
        int64_t ms;
        int phase;
    } phases[] = {{0, 1}, {499, 1}, {500, 2}, {1999, 4}, {3500, 8}, {3999, 8}, {4000, 1}, {-1, 8}};
    for (const Phase& p : phases)
        EXPECT_EQ(BlinkPhase(p.ms), p.phase) << p.ms;

    // Directions follow the number pad, with 8 for north, 6 for east, 2 for south and 4 for west,
    // each covering about 45 degrees. The edges are not symmetrical around north: 22.5 already
    // belongs to 9, while 337.9 is still 7 and 338 is the first listed bearing there to give 8.
    struct Direction {
        double bearing;
        int direction;
    } directions[] = {{0, 8},   {360, 8}, {22, 8},   {22.5, 9}, {67, 9},  {90, 6},  {112, 6}, {135, 3},
                      {157, 3}, {180, 2}, {202, 2},  {225, 1},  {247, 1}, {270, 4}, {292, 4}, {300, 7},
                      {337.9, 7}, {338, 8}};
    for (const Direction& d : directions)
        EXPECT_EQ(TagDirectionForBearing(d.bearing), d.direction) << d.bearing;

    // The arguments are the distance to the mouse, the tag's offset and the radar mode. In mode 3,
    // 31.9 less 30 is 1.9 and is raised to 4. In mode 11 the upper limit is 500, so 900 less 30 is
    // cut from 870.
    EXPECT_EQ(DraggedLeaderLength(60.0, 30, 3), 30);
    EXPECT_EQ(DraggedLeaderLength(31.9, 30, 3), 4);
    EXPECT_EQ(DraggedLeaderLength(380.0, 30, 3), 200);
    EXPECT_EQ(DraggedLeaderLength(380.0, 30, 11), 350);
    EXPECT_EQ(DraggedLeaderLength(900.0, 30, 11), 500);
    // 10 less 30 is negative, and in mode 11 the result stops at 0, not at the 4 of mode 3.
    EXPECT_EQ(DraggedLeaderLength(10.0, 30, 11), 0);
    // 45.7 less 30 is 15.7, and the fraction is dropped, not rounded.
    EXPECT_EQ(DraggedLeaderLength(45.7, 30, 3), 15);
}

// Starts with every fact set and takes them away one by one, so each check uncovers the next rule
// in the order of precedence. The order of these steps is the order of the rules, and moving one
// step changes what the later checks prove.
TEST(TargetRecordRulesTest, DataBlockColourFirstRuleThatApplies)
{
    test::FakeTargetSettings source;
    const char* keys[] = {"ColorHandoff", "ColorEmergency", "ColorConflict", "ColorCoasting", "ColorSelected",
                          "ColorLDB",     "ColorFiltered",  "ColorTracked",  "ColorUntracked"};
    // Each key gets its own small number as colour, so a result tells which key it came from and
    // cannot be mistaken for the fixed magenta.
    uint32_t value = 1;
    for (const char* key : keys)
        source.colors[key] = value++;
    source.bools = {{"UseHandoffColor", true}, {"UseDangerColors", true}, {"UseSelectedColor", true}};
    TargetSettings settings(source);
    auto colourOf = [&](DataBlockColorFacts facts) { return ChooseDataBlockColor(facts, settings); };
    auto key = [&](const char* name) { return source.colors[name]; };

    DataBlockColorFacts all;
    all.radarMode = 3;
    all.handoffPending = true;
    all.squawk = 7500;
    all.inConflict = true;
    all.coasting = true;
    all.selected = true;
    all.tildeReport = true;
    all.filtered = true;
    all.fullDataBlock = true;
    EXPECT_EQ(colourOf(all), key("ColorHandoff")) << "a hijack in a handoff is in the handoff colour";
    all.handoffPending = false;
    EXPECT_EQ(colourOf(all), key("ColorEmergency"));
    all.squawk = 7700;
    EXPECT_EQ(colourOf(all), key("ColorEmergency"));
    // 7600 does not count for the emergency colour as 7500 and 7700 do, so the choice falls to the
    // next rule, the conflict.
    all.squawk = 7600;
    EXPECT_EQ(colourOf(all), key("ColorConflict"));
    all.inConflict = false;
    EXPECT_EQ(colourOf(all), key("ColorCoasting"));
    all.coasting = false;
    EXPECT_EQ(colourOf(all), key("ColorSelected"));
    // The target is still selected here. Realistic tags put the limited colour ahead of the
    // selected one, so a selection does not give away a target whose code is wrong.
    all.limitedByRealisticTags = true;
    EXPECT_EQ(colourOf(all), key("ColorLDB"));
    all.selected = false;
    EXPECT_EQ(colourOf(all), 0xFF00FFu) << "a tilde report in magenta";
    all.tildeReport = false;
    EXPECT_EQ(colourOf(all), key("ColorFiltered"));
    all.filtered = false;
    EXPECT_EQ(colourOf(all), key("ColorUntracked"));
    all.trackedByMe = true;
    EXPECT_EQ(colourOf(all), key("ColorTracked"));
    all.fullDataBlock = false;
    EXPECT_EQ(colourOf(all), key("ColorLDB"));
    // The data block is still limited, yet in these modes the tracked colour is used, so the
    // limited colour does not apply in them.
    for (int mode : {1, 2, 7}) {
        all.radarMode = mode;
        EXPECT_EQ(colourOf(all), key("ColorTracked")) << mode;
    }
    // Without the switches the danger and handoff colours give way.
    source.bools.clear();
    // A new settings object is made after the switches are cleared, so nothing the first one has
    // read can play a part.
    TargetSettings plain(source);
    DataBlockColorFacts danger;
    danger.handoffPending = true;
    danger.squawk = 7700;
    danger.inConflict = true;
    danger.selected = true;
    danger.radarMode = 3;
    // Handoff, emergency code, conflict and selection are all set, and with their switches off
    // none of them decides. Without a full data block in mode 3, the limited colour is what
    // remains.
    EXPECT_EQ(ChooseDataBlockColor(danger, plain), key("ColorLDB"));
}

}  // namespace
