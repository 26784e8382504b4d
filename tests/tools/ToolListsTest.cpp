// The logic of the SELCAL panel, the arrivals and departures list, the
// flight plan editor and a flight strip's facts, without their windows, on
// the model's recorders.
#include <gtest/gtest.h>

#include "model/PYMAircraftDB.h"
#include "tests/model/ModelTestSupport.h"
#include "tools/AircraftListRows.h"
#include "tools/FlightPlanForm.h"
#include "tools/SelcalCodes.h"
#include "tools/strips/FlightStrip.h"
#include "tools/strips/ProgramStripBayHost.h"
#include "tests/tools/StripBayTestSupport.h"

namespace {

// ---- SELCAL ----

TEST(SelcalCodes, CodesAreFoundInRemarks)
{
    struct Case {
        const char* remarks;
        const char* code;  // "" for none
        const char* note;
    };
    // Each row gives one remarks text. The empty expected codes pin the limits of a match: SEL
    // must start a word, a blank, slash or dash may separate, and a character straight after the
    // fourth letter spoils the code.
    const Case cases[] = {
        {"SEL/ABCD", "ABCD", "at the very start"},
        {"RMK/SELCAL AB-CD", "ABCD", "SELCAL with a blank and a dash"},
        {"RMK/SEL ABCD", "ABCD", "SEL with a blank"},
        {"rmk/sel/ab-cd", "abcd", "any case, kept as written"},
        {"SELCALABCD", "ABCD", "no separator before the pairs"},
        {"PBN/A1B1D1 DOF/240312 REG/DAIMA SEL/FQHR RMK/TCAS", "FQHR", "among other items"},
        {"/V/ SEL-GR-KM", "GRKM", "dashes around and between the pairs"},
        {"XSEL/ABCD", "", "SEL inside a word"},
        {"SEL/ABCDE", "", "a fifth character"},
        {"SELCAL:CD-EF", "", "a colon is no separator"},
        {"", "", "empty remarks"},
        {"/T/ TEXT ONLY", "", "nothing like a code"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.note);
        // value_or turns "nothing found" into the table's empty string, so an empty expected code
        // means that no code may be returned.
        EXPECT_EQ(FindSelcalCode(row.remarks).value_or(""), row.code);
    }
}

// Counts the RefreshList calls in place of redrawing a list, which lets the test see when the code
// table regards its lines as changed.
class ListedCodes : public SelcalCodes {
public:
    int refreshes = 0;

protected:
    void RefreshList() override { ++refreshes; }
};

TEST(SelcalCodes, ALaterCodeReplacesAndThePlanWithoutOneKeeps)
{
    ListedCodes codes;
    codes.OnFlightPlan("BAW1", "RMK/SEL ABCD");
    codes.OnFlightPlan("AAL2", "SEL/EFGH");
    EXPECT_EQ(codes.refreshes, 2);
    // The lines come out ordered by callsign, not by arrival: AAL2 was added second and stands
    // first. A tab precedes both the callsign and the code.
    EXPECT_EQ(codes.ListLines(), (std::vector<std::string>{"\tAAL2\tEFGH", "\tBAW1\tABCD"}));
    codes.OnFlightPlan("BAW1", "SEL/JKLM");
    EXPECT_EQ(codes.GetSelcal("BAW1"), "JKLM");
    // Remarks without a code neither erase the known one nor refresh the list. The count of 3
    // below is two additions and one replacement.
    codes.OnFlightPlan("BAW1", "/V/ NOTHING");
    EXPECT_EQ(codes.GetSelcal("BAW1"), "JKLM");
    EXPECT_EQ(codes.refreshes, 3);

    codes.OnAircraftRemoved("BAW1");
    EXPECT_FALSE(codes.HasSelcal("BAW1"));
    codes.OnAircraftRemoved("NOBODY");
    EXPECT_EQ(codes.refreshes, 4) << "removing a callsign without a code changes nothing";

    // The callsign is the text after the leading tab, up to the next one. A line with nothing
    // there gives an empty string, so a caller must be ready for no callsign.
    EXPECT_EQ(CallsignOfSelcalLine("\tAAL2\tEFGH"), "AAL2");
    EXPECT_EQ(CallsignOfSelcalLine("\t"), "");
    EXPECT_EQ(CallsignOfSelcalLine(""), "");
}

// ---- Arrivals and departures list ----

class AircraftListTest : public test::ModelTest {
protected:
    // The profile lists must be filled before LoadFields, which takes the airports from them. EDDM
    // is listed for departures alone, so that the two lists can be told apart.
    AircraftListTest()
    {
        profile.SetStringList("ArrivalFields", {"EDDF"});
        profile.SetStringList("DepartureFields", {"EDDF", "EDDM"});
        display.namedPoints["EDDF"] = {0.0, 0.0};
        display.namedPoints["EDDM"] = {1.0, 0.0};
        list.LoadFields();
    }

    // A target northNm north of EDDF with a plan between the airports.
    void Add(const std::string& callsign, double northNm, int speed, const std::string& from, const std::string& to,
             int16_t squawk = 2345)
    {
        // The aircraft is reported before its plan arrives and again afterwards, so the latest
        // report is handled with the plan already stored. Calling this again with the same
        // callsign updates that aircraft.
        FlightPlan plan;
        plan.aircraftType = "B738/L";
        plan.departure = from;
        plan.destination = to;
        plan.cruiseAltitude = "35000";
        plan.route = "DCT";
        Feed(callsign, Report(northNm, 0.0, 3000, speed, 180.0, squawk));
        db().OnFlightPlan(callsign, plan);
        Feed(callsign, Report(northNm, 0.0, 3000, speed, 180.0, squawk));
    }

    // Each row as "letter kind callsign airport last" or "[heading]".
    std::vector<std::string> Shown()
    {
        std::vector<std::string> shown;
        for (const AircraftListRow& row : list.GetRows()) {
            if (row.isHeading) {
                shown.push_back("[" + row.callsign + "]");
                // A heading carries its title in the callsign member and has no columns, so it
                // must not go through the column texts below.
                continue;
            }
            // The current time goes in because a request row shows how long it has waited. The
            // same row can therefore give another text after the clock has moved.
            AircraftListRowTexts texts = RowTexts(row, WallSeconds());
            shown.push_back(texts.letter + " " + texts.kind + " " + texts.callsign + " " + texts.airport + " " +
                            texts.last);
        }
        return shown;
    }

    // This member is built before the constructor body fills the profile, hence the explicit
    // LoadFields there.
    AircraftListRows list;
};

TEST_F(AircraftListTest, DeparturesNearTheFieldAndArrivalsFarEnough)
{
    Add("DLH1", 2.0, 0, "EDDF", "EGLL");   // on the ground at EDDF
    Add("DLH2", 6.0, 0, "EDDF", "EGLL");   // too far from it
    Add("DLH7", 5.0, 50, "EDDF", "EGLL");  // at the edge of the field, as fast as still on the ground
    Add("BAW3", 40.0, 280, "EGLL", "EDDF");
    Add("BAW4", 2.9, 140, "EGLL", "EDDF");  // too close in
    Add("BAW5", 3.0, 140, "EGLL", "EDDF");  // just far enough
    Add("AFR6", 20.0, 250, "LFPG", "LOWW");  // neither
    // An assigned code fills the last column of a departure. DLH7 gets none, so its expected text
    // ends in the blank that Shown puts before an empty column.
    db().SetBeaconCode("DLH1", "EDDF_TWR", 4521);
    list.Refresh();
    // Letters run on across the sections and skip the headings. Arrivals are ordered by distance,
    // so BAW5 at 3 miles precedes BAW3 at 40 although it was added later; BAW4 at 2.9 is left out.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"[Departures]", "A D DLH1 EDDF 4521", "B D DLH7 EDDF ", "[Arrivals]",
                                                 "C A BAW5 EDDF 3", "D A BAW3 EDDF 40"}));

    // Once airborne DLH1 leaves the departures; it arrives nowhere listed.
    Add("DLH1", 2.0, 160, "EDDF", "EGLL");
    list.Refresh();
    // Letters belong to places in the list, not to aircraft: with DLH1 gone, DLH7 moves from B to
    // A and the arrivals move up too.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"[Departures]", "A D DLH7 EDDF ", "[Arrivals]", "B A BAW5 EDDF 3",
                                                 "C A BAW3 EDDF 40"}));
    EXPECT_TRUE(list.IsArrivalField("EDDF"));
    EXPECT_FALSE(list.IsArrivalField("EDDM"));
    EXPECT_TRUE(list.IsDepartureField("EDDM"));
}

TEST_F(AircraftListTest, RequestsComeFirstInRedWithTheirWaitingTime)
{
    Add("BAW3", 40.0, 280, "EGLL", "EDDF");
    Add("KLM7", 10.0, 280, "EHAM", "LIRF");
    db().ToggleRequest("KLM7");
    clock.clock().AdvanceSeconds(5);
    db().ToggleRequest("BAW3");
    clock.clock().AdvanceSeconds(65);
    list.Refresh();
    // KLM7 has waited 5 + 65 = 70 seconds, shown as 1:10, and BAW3 65 seconds, shown as 1:05. A
    // request is listed even when neither airport is, and BAW3 keeps its arrival row as well,
    // under a second letter.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"[Request List]", "A R KLM7  1:10", "B R BAW3  1:05", "[Arrivals]",
                                                 "C A BAW3 EDDF 40"}));

    // Without a request pending the list refreshes every five seconds, with
    // one every second.
    db().ToggleRequest("KLM7");
    db().ToggleRequest("BAW3");
    list.Refresh();
    // The second toggle withdrew both requests. What remains is the arrivals heading and BAW3, as
    // KLM7 flies between unlisted airports.
    EXPECT_EQ(list.GetRows().size(), 2u);
    Add("BAW8", 20.0, 280, "EGLL", "EDDF");
    clock.clock().AdvanceSeconds(4);
    list.Tick();
    EXPECT_EQ(list.GetRows().size(), 2u) << "not yet";
    clock.clock().AdvanceSeconds(1);
    list.Tick();
    EXPECT_EQ(list.GetRows().size(), 3u);
    db().ToggleRequest("BAW8");
    clock.clock().AdvanceSeconds(1);
    list.Tick();
    // One second is enough now that a request is pending. The five rows are the request heading,
    // BAW8, the arrivals heading, BAW8 again and BAW3.
    EXPECT_EQ(list.GetRows().size(), 5u);
}

TEST_F(AircraftListTest, LettersRunFromAToZeroThenBlanks)
{
    for (int i = 0; i < 40; ++i)
        Add("T" + std::to_string(100 + i), 0.5, 0, "EDDF", "EGLL");
    list.Refresh();
    const std::vector<AircraftListRow>& rows = list.GetRows();
    // Forty aircraft and the departures heading. The heading's letter is empty, so the string
    // collected below has 40 characters: 26 letters, 10 digits and 4 blanks.
    ASSERT_EQ(rows.size(), 41u);
    std::string letters;
    for (const AircraftListRow& row : rows)
        letters += row.letter;
    EXPECT_EQ(letters, "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890    ");
    EXPECT_EQ(list.GetCallsignForLetter("b"), "T101");
    // The digits run from 1 to 9 and then 0, so 0 is the 36th letter and names T135, counting from
    // T100. The lookup of "b" shows that case does not matter.
    EXPECT_EQ(list.GetCallsignForLetter("0"), "T135");
    EXPECT_EQ(list.GetCallsignForLetter(" "), "T139") << "the blank names the last row";
    EXPECT_EQ(list.GetCallsignForLetter("?"), "");
}

TEST_F(AircraftListTest, AFoldedSectionKeepsItsHeadingAndGivesUpItsLetters)
{
    Add("DLH1", 2.0, 0, "EDDF", "EGLL");
    Add("BAW3", 40.0, 280, "EGLL", "EDDF");
    Add("BAW5", 10.0, 280, "EGLL", "EDDF");
    // Folding rebuilds the rows by itself; no Refresh is needed before they are read. A letter
    // must therefore be looked up again after a toggle, as A passes from DLH1 to BAW5 and back.
    list.ToggleSection(kDeparturesSection);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"[Departures]", "[Arrivals]", "A A BAW5 EDDF 10",
                                                 "B A BAW3 EDDF 40"}));
    EXPECT_EQ(list.GetCallsignForLetter("A"), "BAW5");
    list.ToggleSection(kDeparturesSection);
    EXPECT_EQ(list.GetCallsignForLetter("A"), "DLH1");
}

TEST_F(AircraftListTest, TheSummaryPadsTheCruiseWithZeros)
{
    struct Case {
        const char* cruise;
        const char* shown;
    };
    // The cruise is handled as text. 35000 and FL350 keep their first three characters, 80 is
    // filled up to 080, and 5000 becomes 050, its height in hundreds of feet.
    const Case cases[] = {{"35000", "350"}, {"5000", "050"}, {"FL350", "FL3"}, {"", "000"}, {"80", "080"},
                          {"350", "350"}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.cruise);
        EXPECT_EQ(SummaryCruiseText(row.cruise), row.shown);
    }

    Add("DLH1", 2.0, 0, "EDDF", "", 1200);
    db().SetBeaconCode("DLH1", "EDDF_TWR", 4521);
    EXPECT_EQ(AircraftListRows::SummaryText("DLH1"), "DLH1  B738/L  4521  1200\r\nEDDF - ????  350\r\nDCT");
    Add("DLH1", 2.0, 0, "EDDF", "", 4521);
    EXPECT_EQ(AircraftListRows::SummaryText("DLH1"), "DLH1  B738/L  4521\r\nEDDF - ????  350\r\nDCT");
    EXPECT_EQ(AircraftListRows::SummaryText("NOBODY"), "");

    // An amended route reads without the wire's mark.
    FlightPlan amended = db().GetFlightPlan("DLH1");
    amended.route = "+DCT ROKI";
    db().OnFlightPlan("DLH1", amended);
    EXPECT_EQ(AircraftListRows::SummaryText("DLH1"), "DLH1  B738/L  4521\r\nEDDF - ????  350\r\nDCT ROKI");
}

// ---- Flight plan editor ----

class LoadedForm : public FlightPlanForm {
public:
    // Counts how often the form has filled its fields, which tells a true reload from a field that
    // merely kept its edited text.
    int loads = 0;
    int squawkWrites = 0;

protected:
    void FieldsLoaded() override { ++loads; }
    void SquawkFieldChanged() override { ++squawkWrites; }
};

// GoogleTest builds the fixture anew for each test, so every one starts with the same amended plan
// loaded and no edits.
class FlightPlanFormTest : public test::ModelTest {
protected:
    FlightPlanFormTest()
    {
        AddMyTarget("BAW1");
        FlightPlan plan;
        plan.flightRules = 'I';
        plan.aircraftType = "H/B744/L";
        plan.typeCode = "B744";
        plan.trueAirspeed = 480;
        plan.departure = "KBOS";
        plan.destination = "EGLL";
        plan.alternate = "EGKK";
        plan.cruiseAltitude = "35000";
        plan.remarks = "/V/";
        // The leading plus is the mark of an amended plan. It is stored with the route, but the
        // form shows it in the title instead.
        plan.route = "+KBOS DCT";
        db().OnFlightPlan("BAW1", plan);
        form.ShowPlan("BAW1");
        // The set-up's own traffic is dropped here, so that the tests count just what the form
        // sends.
        ClearRecords();
        network.ClearCalls();
    }

    LoadedForm form;
};

TEST_F(FlightPlanFormTest, AnAmendedPlanLoadsWithItsMarkInTheTitleAndKeepsOneMark)
{
    EXPECT_EQ(form.GetTitle(), "Flight Plan - BAW1 (Name unknown) - Amended");
    EXPECT_EQ(form.GetField(PlanField::Route), "KBOS DCT");
    EXPECT_EQ(form.GetField(PlanField::FlightRules), "IFR");
    EXPECT_EQ(form.GetField(PlanField::Squawk), "0000");
    EXPECT_TRUE(form.IsAssignSquawkEnabled());

    form.EditField(PlanField::Remarks, "/V/ CALL: 123");
    EXPECT_FALSE(form.IsAssignSquawkEnabled()) << "greyed from the first plan change";
    form.AmendPlan();
    const FlightPlan stored = db().GetFlightPlan("BAW1");
    EXPECT_EQ(stored.route, "+KBOS DCT") << "one mark, not two";
    // The colon is replaced one for one and the blank after it stays, which leaves two blanks.
    EXPECT_EQ(stored.remarks, "/V/ CALL  123") << "a colon becomes a blank";
    EXPECT_EQ(stored.trueAirspeed, 480) << "fields the editor does not show stay";
    EXPECT_EQ(stored.typeCode, "B744");
    EXPECT_EQ(Sent("SendAmendedFlightPlan").size(), 1u);
    EXPECT_TRUE(Sent("SendBeaconCode").empty());
    EXPECT_TRUE(Sent("SendScratchpad").empty());
    EXPECT_TRUE(form.IsAssignSquawkEnabled());
    EXPECT_FALSE(form.IsPlanDirty());
}

TEST_F(FlightPlanFormTest, FlightRulesAmendAsTheirFirstLetter)
{
    const char expected[] = {'I', 'V', 'S', 'D'};
    for (int index = 0; index < 4; ++index) {
        SCOPED_TRACE(kFlightRulesItems[index]);
        // This field is set by the item's index as text, "0" to "3", while GetField returns the
        // item's name, such as IFR.
        form.EditField(PlanField::FlightRules, std::to_string(index));
        form.AmendPlan();
        EXPECT_EQ(db().GetFlightPlan("BAW1").flightRules, expected[index]);
        EXPECT_EQ(form.GetFlightRulesIndex(), index) << "and load back into the same item";
    }
}

TEST_F(FlightPlanFormTest, OnlyTheScratchpadGoesWhenOnlyItChanged)
{
    // Showing the plan has already loaded the fields, so the test compares with the count at this
    // point and not with zero.
    const int loads = form.loads;
    form.EditField(PlanField::Scratchpad, "A:B");
    // A scratchpad edit greys the button just as a plan edit does, whereas typing a code leaves it
    // enabled.
    EXPECT_FALSE(form.IsAssignSquawkEnabled());
    form.AmendPlan();
    EXPECT_EQ(Sent("SendScratchpad"), (std::vector<ModelNetworkCall>{{"SendScratchpad", {"BAW1", "A B"}}}));
    EXPECT_TRUE(Sent("SendAmendedFlightPlan").empty());
    EXPECT_EQ(form.loads, loads + 1) << "the window reloads";
    EXPECT_EQ(form.GetField(PlanField::Scratchpad), "A B");
}

TEST_F(FlightPlanFormTest, TheCodeFieldTakesOctalDigitsAndTheCodeGoesOnce)
{
    // The digits are checked as octal but kept as a decimal number: "4521" gives 4521, not its
    // octal value 2385. At most four digits count.
    EXPECT_EQ(SquawkFieldValue("4521"), 4521);
    EXPECT_EQ(SquawkFieldValue(""), 0);
    EXPECT_EQ(SquawkFieldValue("48"), 4);
    EXPECT_EQ(SquawkFieldValue("777777"), 7777);

    form.EditField(PlanField::Squawk, "4859");
    // Digits that are not octal are dropped one by one and the rest closes up: of 4859, the 4 and
    // the 5 remain.
    EXPECT_EQ(form.GetField(PlanField::Squawk), "45") << "8 and 9 are no octal digits";
    EXPECT_TRUE(form.IsAssignSquawkEnabled());
    form.EditField(PlanField::Squawk, "4521");
    form.AmendPlan();
    EXPECT_EQ(Sent("SendBeaconCode"), (std::vector<ModelNetworkCall>{{"SendBeaconCode", {"BAW1", "4521"}}}));
    EXPECT_EQ(db().GetAssignedSquawk("BAW1"), 4521);
    EXPECT_TRUE(Sent("SendAmendedFlightPlan").empty());
}

TEST_F(FlightPlanFormTest, AssignSquawkTakesTheTypedCodeOrAFreeOne)
{
    form.EditField(PlanField::Squawk, "4521");
    form.AssignSquawk();
    EXPECT_EQ(db().GetAssignedSquawk("BAW1"), 4521);
    EXPECT_FALSE(form.IsSquawkDirty());

    // The first call cleared the edited state of the field, so 4521 no longer counts as typed and
    // a free code is picked, although the field still holds a code.
    form.AssignSquawk();
    const int16_t picked = db().GetAssignedSquawk("BAW1");
    EXPECT_NE(picked, 4521);
    EXPECT_NE(picked, 0);
    // The field always shows four digits, so a picked 123 would have to read 0123.
    EXPECT_EQ(form.GetField(PlanField::Squawk), std::to_string(picked).insert(0, 4 - std::to_string(picked).size(), '0'));
    EXPECT_EQ(Sent("SendBeaconCode").size(), 2u);
}

TEST_F(FlightPlanFormTest, TheUsersCodeWinsOverAnotherControllers)
{
    form.SetSquawk(1234);
    EXPECT_EQ(form.GetField(PlanField::Squawk), "1234");
    // Once the user has typed in the field, a code set from outside no longer replaces its text,
    // even when the typed code is incomplete.
    form.EditField(PlanField::Squawk, "7");
    form.SetSquawk(2345);
    EXPECT_EQ(form.GetField(PlanField::Squawk), "7");
}

TEST_F(FlightPlanFormTest, ARefusedControlCheckKeepsTheEdits)
{
    db().OnTrackedBy("BAW1", "EGLL_APP");
    form.EditField(PlanField::Route, "kbos nat egll");
    form.EditField(PlanField::Squawk, "4521");
    form.AmendPlan();
    EXPECT_EQ(Errors(), std::vector<std::string>{"Not your control."});
    EXPECT_TRUE(form.IsPlanDirty());
    EXPECT_TRUE(form.IsSquawkDirty());
    EXPECT_EQ(form.GetField(PlanField::Route), "KBOS NAT EGLL") << "the route field is an upper-case field";
    // The refusal covers the whole amendment: neither the plan nor the code goes out, and both
    // stay marked as edited so that the user can try again.
    EXPECT_TRUE(network.Calls().empty());

    // "Refresh Plan" discards them and enables "Assign Squawk" again.
    form.RefreshPlan();
    EXPECT_FALSE(form.IsPlanDirty());
    EXPECT_TRUE(form.IsAssignSquawkEnabled());
    EXPECT_EQ(form.GetField(PlanField::Route), "KBOS DCT");
}

TEST_F(FlightPlanFormTest, PlotJoinsDepartureRouteAndDestination)
{
    // The fields are joined as they stand. The route itself begins with KBOS, so the departure
    // appears twice.
    EXPECT_EQ(form.PlotText(), "KBOS KBOS DCT EGLL");
    form.EditField(PlanField::Departure, "kjfkx");
    EXPECT_EQ(form.PlotText(), "KJFK KBOS DCT EGLL") << "four characters of an airport";
}

// ---- Flight strips ----

class StripFactsTest : public test::ModelTest {
protected:
    // Collects the strip's texts in drawing order, leaving out lines and other items. The test
    // relies on that order: index 3 is the code and index 5 the cruise level.
    std::vector<std::string> StripTexts(PYMFlightStrip& strip)
    {
        StripDrawList list;
        strip.Draw(0, 0, -4, StripDrawContext{host, measure}, list);
        std::vector<std::string> texts;
        for (const StripDrawItem& item : list) {
            if (item.kind == StripDrawItem::Kind::Text)
                texts.push_back(item.text);
        }
        return texts;
    }

    ProgramStripBayHost host;
    test::FixedMeasure measure;
};

// When the pilot disconnects, the flight leaves the aircraft database; its
// strip keeps what it showed instead of turning to 0000, 000 and 000.
TEST_F(StripFactsTest, AStripKeepsItsFlightWhenThePilotDisconnects)
{
    AddTarget("DLH9");
    FlightPlan plan;
    plan.flightRules = 'I';
    plan.aircraftType = "A320/L";
    plan.departure = "EDDF";
    plan.destination = "EDDS";
    plan.cruiseAltitude = "24000";
    plan.route = "TOBAK";
    db().OnFlightPlan("DLH9", plan);
    db().SetBeaconCode("DLH9", "EDDF_TWR", 4521);
    PYMFlightStripPYM strip("DLH9");
    const std::vector<std::string> shown = StripTexts(strip);
    // Without these two checks a strip that showed only zeros from the start would pass the
    // comparison at the end.
    ASSERT_EQ(shown[3], "4521");
    ASSERT_EQ(shown[5], "240");

    db().RemoveAircraft("DLH9", /*keepIfMine=*/false);
    // Makes sure the flight has really left the database, so that the same texts below can come
    // only from what the strip kept.
    ASSERT_FALSE(db().HasFiledFlightPlan("DLH9"));
    EXPECT_EQ(StripTexts(strip), shown);
}

}  // namespace
