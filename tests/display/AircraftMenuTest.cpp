// The aircraft context menu without a window: its items for each track
// state, rating, controller list and presets; and its choices, carried out
// for a controller on the loopback peer, with the command texts run through
// the command processor.
#include <gtest/gtest.h>

#include "display/menus/AircraftMenu.h"
#include "model/PYMController.h"
#include "net/PYMNetworkManager.h"
#include "tests/display/commands/CommandTestSupport.h"

namespace {

using test::Lines;

// The items as "Caption" for a command ("Caption (off)" when greyed), "-" for
// a separator and "Caption >" for a submenu.
Lines Captions(const std::vector<AircraftMenuItem>& items)
{
    Lines captions;
    for (const AircraftMenuItem& item : items) {
        // The switch has no default, so an item of a kind without a case here would add no line
        // and the compared list would come out shorter than the menu.
        switch (item.kind) {
        case AircraftMenuItem::Kind::Separator: captions.push_back("-"); break;
        case AircraftMenuItem::Kind::Submenu: captions.push_back(item.caption + " >"); break;
        case AircraftMenuItem::Kind::Command:
            // The enabled flag shows for commands alone. A greyed submenu reads the same as an
            // enabled one here, so a test about that has to look at the item itself.
            captions.push_back(item.caption + (item.enabled ? "" : " (off)"));
            break;
        }
    }
    return captions;
}

// Searches one level of the menu for an exact caption. The result points into the caller's vector
// and is good while that vector lives unchanged, so keep the menu in a variable before storing the
// pointer. Null also comes back when the caption belongs to a plain command, which is how "Set
// Scratchpad" with presets is told from the one without.
const AircraftMenuItem* FindSubmenu(const std::vector<AircraftMenuItem>& items, const std::string& caption)
{
    for (const AircraftMenuItem& item : items) {
        if (item.kind == AircraftMenuItem::Kind::Submenu && item.caption == caption)
            return &item;
    }
    return nullptr;
}

// What every menu holds after the track items.
const Lines kCommonTail = {"-", "Temp Alt >", "Clear Temp Alt", "Cruise Alt >", "Edit Flight Plan", "Show Route",
                           "Set Scratchpad", "Clear Scratchpad", "-", "Set Voice Type >", "Add Flight Strip",
                           "Toggle Reminder", "Get Weather >", "Set Anchor...", "Clear Anchor", "Open Chat",
                           "Show Name", "Aircraft Info", "Send Contact Me"};

// Takes the head by value, so appending the tail leaves the table row it came from as it was.
Lines Joined(Lines head, const Lines& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// Compares the whole menu, so an extra, missing or misplaced item fails the row. The facts hold no
// presets and no SELCAL, and rating 10 leaves out the items that rating 11 adds after "Send
// Contact Me" in the next test.
TEST(AircraftMenuItems, TheTrackItemsFollowTheTrackState)
{
    struct Case {
        bool mine;
        bool offered;
        bool handingOff;
        Lines head;
        const char* note;
    };
    // Being mine puts "Handoff >" and "Drop Track" where "Start Track" stood; a handoff under way
    // replaces both with "Cancel Handoff", which makes four items instead of five. An offer to me
    // adds "Refuse Handoff" after the pointout, whether or not the track is already mine.
    const Case cases[] = {
        {false, false, false, {"Toggle FDB", "Assign Squawk", "Start Track", "Pointout >"}, "untracked"},
        {false, true, false,
         {"Toggle FDB", "Assign Squawk", "Accept Handoff", "Pointout >", "Refuse Handoff"}, "offered to me"},
        {true, false, false,
         {"Toggle FDB", "Assign Squawk", "Handoff >", "Drop Track", "Pointout >"}, "mine"},
        {true, false, true, {"Toggle FDB", "Assign Squawk", "Cancel Handoff", "Pointout >"}, "mine, handing off"},
        {true, true, false,
         {"Toggle FDB", "Assign Squawk", "Handoff >", "Drop Track", "Pointout >", "Refuse Handoff"},
         "mine and offered to me: the offer can still be refused"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.note);
        // Fresh facts for each row, so what a row leaves unset stays at its default and nothing
        // carries over from the row before.
        AircraftMenuFacts facts;
        facts.callsign = "BAW1";
        facts.mine = row.mine;
        facts.offered = row.offered;
        facts.handingOff = row.handingOff;
        facts.rating = 10;
        EXPECT_EQ(Captions(BuildAircraftMenu(facts)), Joined(row.head, kCommonTail));
    }
}

TEST(AircraftMenuItems, RatingSelcalPresetsAndControllers)
{
    AircraftMenuFacts facts;
    facts.callsign = "BAW1";
    facts.mine = true;
    facts.rating = 11;
    facts.hasSelcal = true;
    facts.presets = {"RW25", "HOLD"};
    facts.controllers = {"EDDF_APP", "EDGG_CTR"};
    const std::vector<AircraftMenuItem> menu = BuildAircraftMenu(facts);
    const Lines captions = Captions(menu);
    // The last six captions hold both optional parts: "Send SELCAL" goes in before "Send Contact
    // Me", and rating 11 adds a separator and three commands after it. The iterator arithmetic
    // needs a menu of at least six items.
    const Lines tail(captions.end() - 6, captions.end());
    EXPECT_EQ(tail, (Lines{"Send SELCAL", "Send Contact Me", "-", "Request INF", "Request COM Freq", "Toggle Ghost"}));

    const AircraftMenuItem* scratchpad = FindSubmenu(menu, "Set Scratchpad");
    // A fatal check, because the lines below read through the pointer.
    ASSERT_NE(scratchpad, nullptr) << "presets make the item a submenu";
    EXPECT_EQ(Captions(scratchpad->items), (Lines{"Custom...", "-", "RW25", "HOLD"}));
    // "Custom..." and the separator take places 0 and 1, so place 2 is the first preset, and it
    // has id 1101.
    EXPECT_EQ(scratchpad->items[2].id, 1101);

    const AircraftMenuItem* handoff = FindSubmenu(menu, "Handoff");
    ASSERT_NE(handoff, nullptr);
    EXPECT_EQ(Captions(handoff->items), (Lines{"EDDF_APP", "EDGG_CTR"}));
    // Controller ids count from one: the second handoff entry is 302 and the first pointout entry
    // 401. The carrying-out tests below choose by these same numbers.
    EXPECT_EQ(handoff->items[1].id, 302);
    EXPECT_EQ(FindSubmenu(menu, "Pointout")->items[0].id, 401);

    // With nobody online both controller menus hold one greyed line.
    facts.controllers.clear();
    // Built into a vector of its own, because the first menu is searched again below for its
    // altitudes.
    const std::vector<AircraftMenuItem> empty = BuildAircraftMenu(facts);
    EXPECT_EQ(Captions(FindSubmenu(empty, "Handoff")->items), Lines{"No Radar Controllers (off)"});
    EXPECT_EQ(Captions(FindSubmenu(empty, "Pointout")->items), Lines{"No Radar Controllers (off)"});

    // Three columns of twenty altitudes.
    const AircraftMenuItem* temp = FindSubmenu(menu, "Temp Alt");
    // Fatal, since the checks below index up to place 59. Place n holds (n + 1) thousand feet
    // under id 101 + n, so place 59 is 60,000 with id 160.
    ASSERT_EQ(temp->items.size(), 60u);
    EXPECT_EQ(temp->items[0].caption, "1,000");
    EXPECT_EQ(temp->items[59].caption, "60,000");
    EXPECT_EQ(temp->items[59].id, 160);
    // The break sits on the first item of the second and third columns, places 20 and 40. Place 21
    // is the second line of its column and has none.
    EXPECT_TRUE(temp->items[20].columnBreak);
    EXPECT_TRUE(temp->items[40].columnBreak);
    EXPECT_FALSE(temp->items[21].columnBreak);
    // Cruise altitudes start at 201, clear of the temporary ones, which end at 160.
    EXPECT_EQ(FindSubmenu(menu, "Cruise Alt")->items[0].id, 201);
}

TEST(AircraftMenuItems, CommandTextsAreNeverCutShort)
{
    AircraftMenuFacts facts;
    facts.callsign = "BAW1";
    // Id 112 is the twelfth altitude, 12,000 feet, written in hundreds as 120. In the same way 260
    // below is the sixtieth cruise altitude, 60,000 feet, written 600.
    EXPECT_EQ(AircraftMenuCommands(112, facts), Lines{".QQ 120 BAW1"}) << "12,000 is 120 hundreds";
    EXPECT_EQ(AircraftMenuCommands(260, facts), Lines{".QZ 600 BAW1"});
    // One item can stand for several commands. They are compared in order, the order in which they
    // are to run.
    EXPECT_EQ(AircraftMenuCommands(kMenuRequestInf, facts), (Lines{".inf BAW1", ".msg SERVER IP BAW1"}));
    EXPECT_TRUE(AircraftMenuCommands(kMenuAddStrip, facts).empty()) << "acts directly";

    // A preset that leaves no room for the callsign refuses its item.
    const std::string longPreset(41, 'P');
    const std::string refused = longPreset + " (off)";
    facts.presets = {"RW25", longPreset};
    const std::vector<AircraftMenuItem> menu = BuildAircraftMenu(facts);
    EXPECT_EQ(Captions(FindSubmenu(menu, "Set Scratchpad")->items), (Lines{"Custom...", "-", "RW25", refused}));
    // A callsign too long for the altitude commands refuses them all.
    facts.callsign = std::string(42, 'C');
    const std::vector<AircraftMenuItem> longMenu = BuildAircraftMenu(facts);
    // The limit is applied to each item by its own text: ".QQ 600 " is 8 characters and with the
    // callsign's 42 makes 50, while ".QQ 10 " is 7 and comes to exactly 49.
    EXPECT_FALSE(FindSubmenu(longMenu, "Temp Alt")->items[59].enabled);
    EXPECT_TRUE(FindSubmenu(longMenu, "Temp Alt")->items[0].enabled) << ".QQ 10 and 42 characters fit in 49";
    EXPECT_TRUE(longMenu[0].enabled) << "\".QP \" and 42 characters fit";
}

// The windows the menu reaches, recording; commands go to the processor.
class MenuTarget : public AircraftMenuTarget {
public:
    // Keeps references alone, so the processor, the display and the log must outlive the target.
    // The tests pass members of the fixture, which do.
    MenuTarget(CommandProcessor& processor, CommandTarget& display, test::CallLog& log)
        : m_processor(processor), m_display(display), m_log(log)
    {
    }
    void RunCommand(const std::string& text) override
    {
        // Logged before the command runs, so the menu's line stands ahead of whatever the command
        // itself records, as in the full data block row below.
        m_log.Add("menu", "RunCommand", {text});
        // With aliases off the processor gets the menu's text as it was built, and with history
        // off a menu command leaves no line of its own in the history, so the command rows below
        // expect none.
        m_processor.ProcessCommand(m_display, text, /*expandAliases=*/false, /*addToHistory=*/false);
    }
    bool HasSelcal(const std::string& callsign) override { return callsign == "BAW1"; }
    void SendSelcal(const std::string& callsign) override { m_log.Add("menu", "SendSelcal", {callsign}); }
    void AddStrip(const std::string& callsign) override { m_log.Add("menu", "AddStrip", {callsign}); }
    void RequestMetar(const std::string& station) override { m_log.Add("menu", "RequestMetar", {station}); }
    void ShowControllerInfo(const std::string& callsign) override
    {
        m_log.Add("menu", "ShowControllerInfo", {callsign});
    }
    void EditScratchpad(const std::string& callsign, const std::string& text) override
    {
        m_log.Add("menu", "EditScratchpad", {callsign, text});
    }
    void EditAnchor(const std::string& callsign) override { m_log.Add("menu", "EditAnchor", {callsign}); }

private:
    CommandProcessor& m_processor;
    CommandTarget& m_display;
    test::CallLog& m_log;
};

class AircraftMenuTest : public test::CommandsTest {
protected:
    // What one choice must produce: packets sent, history lines and recorded calls. An empty list
    // is a claim too, that nothing came out there.
    struct Row {
        int id;
        Lines packets;
        Lines history;
        Lines calls;
        const char* note;
    };

    // Makes each choice for BAW1 in turn and compares its results. The rows share one model, so
    // each starts from the state the earlier ones left and their order matters.
    void Choose(const std::vector<Row>& rows)
    {
        MenuTarget target(*processor, *display1, log);
        for (const Row& row : rows) {
            SCOPED_TRACE(row.note);
            // Two controllers live in this one process and Activate switches between them, so mine
            // is chosen before the facts are read.
            me->Activate();
            // Gathered anew for each row, because the same id can mean something else after the
            // row before: the track item starts a track and later cancels a handoff.
            const AircraftMenuFacts facts = GatherAircraftMenuFacts("BAW1", target);
            CarryOutAircraftMenuChoice(row.id, facts, target);
            EXPECT_EQ(TakePackets(), Fill(row.packets));
            EXPECT_EQ(TakeHistory(), Fill(row.history));
            EXPECT_EQ(TakeCalls(), Fill(row.calls));
        }
    }
};

TEST_F(AircraftMenuTest, TheFactsComeFromTheModel)
{
    // A fatal failure inside a helper returns from the helper alone; this wrapper makes it end the
    // test as well.
    ASSERT_NO_FATAL_FAILURE(ConnectBoth());
    me->profile.SetStringList("ScratchpadPresets", {"RW25"});
    MenuTarget target(*processor, *display1, log);
    AircraftMenuFacts facts = GatherAircraftMenuFacts("BAW1", target);
    EXPECT_FALSE(facts.mine);
    EXPECT_FALSE(facts.offered);
    EXPECT_EQ(facts.controllers, Lines{"EDDF_TWR"}) << "radar controllers, the tower among them";
    EXPECT_EQ(facts.presets, Lines{"RW25"});
    EXPECT_EQ(facts.rating, 5);
    EXPECT_TRUE(facts.hasSelcal);

    // The tower offers DLH3 to me.
    other->Activate();
    other->aircraft->InitiateHandoff("DLH3", mySector);
    // The offer has to travel from the other controller to me, so the test waits until my model
    // holds it before reading the facts.
    ASSERT_TRUE(Settle([&] { return me->aircraft->HasHandoffOffer("DLH3"); }));
    me->Activate();
    facts = GatherAircraftMenuFacts("DLH3", target);
    EXPECT_TRUE(facts.offered);
    EXPECT_FALSE(facts.mine);

    me->aircraft->StartTrack("BAW1");
    // My own track and handoff are read back at once, without waiting for the other side.
    facts = GatherAircraftMenuFacts("BAW1", target);
    EXPECT_TRUE(facts.mine);
    EXPECT_FALSE(facts.handingOff);
    me->aircraft->InitiateHandoff("BAW1", otherSector);
    facts = GatherAircraftMenuFacts("BAW1", target);
    EXPECT_TRUE(facts.handingOff);
}

TEST_F(AircraftMenuTest, ChoicesRunTheirCommandsOrActDirectly)
{
    ASSERT_NO_FATAL_FAILURE(ConnectBoth());
    FlightPlan plan;
    plan.flightRules = 'I';
    plan.aircraftType = "B744";
    plan.departure = "EGLL";
    // Left empty while the departure is filed, so one weather row below requests a METAR for EGLL
    // and the other gets the error.
    plan.destination = "";
    plan.route = "DVR UL9";
    me->aircraft->OnFlightPlan("BAW1", plan);
    me->profile.SetStringList("ScratchpadPresets", {"RW25"});

    // The first track row makes BAW1 mine. Id 301 then offers it to EDDF_TWR, the one controller
    // listed, so the next track row sends the cancellation although its command text is again ".QT
    // BAW1". Dropping the track comes last, so that the rows between work on a tracked aircraft.
    Choose({
        {kMenuNone, {}, {}, {}, "a cancelled menu"},
        {kMenuTrack, {"$CQEDDF_APP:@94835:IT:BAW1"}, {}, {"menu|RunCommand|.QT BAW1"}, "start track"},
        {kMenuToggleFdb, {}, {}, {"menu|RunCommand|.QP BAW1", "scope1|ToggleFullDataBlock|BAW1"}, "full data block"},
        {112, {"$CQEDDF_APP:@94835:TA:BAW1:12000"}, {}, {"menu|RunCommand|.QQ 120 BAW1"}, "temp alt 12,000"},
        {kMenuClearTempAlt, {"$CQEDDF_APP:@94835:TA:BAW1:0"}, {}, {"menu|RunCommand|.QQ BAW1"}, "temp alt cleared"},
        {1101, {"$CQEDDF_APP:@94835:SC:BAW1:RW25"}, {}, {"menu|RunCommand|.QS RW25 BAW1"}, "a preset"},
        {kMenuClearScratchpad, {"$CQEDDF_APP:@94835:SC:BAW1:"}, {}, {"menu|RunCommand|.QS BAW1"}, "cleared"},
        {kMenuSetScratchpad, {}, {}, {"menu|EditScratchpad|BAW1|"}, "custom scratchpad: the text-entry dialog"},
        {kMenuSetAnchor, {}, {}, {"menu|EditAnchor|BAW1"}, "anchor: the text-entry dialog"},
        {301, {"$HOEDDF_APP:EDDF_TWR:BAW1"}, {}, {"menu|ShowControllerInfo|EDDF_TWR"}, "handoff"},
        {kMenuTrack, {"#PCEDDF_APP:EDDF_TWR:CCP:HC:BAW1"}, {}, {"menu|RunCommand|.QT BAW1"}, "cancel handoff"},
        {302, {}, {}, {}, "a handoff item beyond the list does nothing"},
        {401, {"#PCEDDF_APP:EDDF_TWR:CCP:PT:BAW1"}, {"Pointout sent: EDDF_TWR->BAW1"}, {}, "pointout"},
        {kMenuWeatherDeparture, {}, {"METAR requested for EGLL."}, {"menu|RequestMetar|EGLL"}, "departure weather"},
        {kMenuWeatherDestination, {}, {"Error: No destination airport filed."}, {}, "no destination"},
        {kMenuAddStrip, {}, {}, {"menu|AddStrip|BAW1"}, "strip"},
        {kMenuToggleReminder, {}, {"BAW1 added to request list."}, {}, "reminder"},
        {kMenuSendSelcal, {}, {}, {"menu|SendSelcal|BAW1"}, "SELCAL"},
        {kMenuDropTrack, {"$CQEDDF_APP:@94835:DR:BAW1", "#TMEDDF_APP:FP:BAW1 release"}, {},
         {"menu|RunCommand|.QX BAW1"}, "drop track"},
    });
    // The request time set by the reminder row is still there after the track has been dropped.
    EXPECT_NE(me->aircraft->GetRequestTime("BAW1"), 0);

    // A preset too long for the command runs nothing.
    me->profile.SetStringList("ScratchpadPresets", {std::string(44, 'P')});
    // The preset makes the command 4 + 44 + 5 = 53 characters, over the limit of 49. Choose
    // gathers the facts again, so it sees the new preset list.
    Choose({{1101, {}, {}, {}, "refused, not cut short"}});
}

// Runs without connecting. The controller list is filled by hand so that id 401 names a real
// entry, and the refusal cannot come from an empty list.
TEST_F(AircraftMenuTest, ObserversSendNoPointouts)
{
    MenuTarget target(*processor, *display1, log);
    AircraftMenuFacts facts;
    facts.callsign = "BAW1";
    facts.controllers = {"EDDF_TWR"};
    CarryOutAircraftMenuChoice(401, facts, target);
    EXPECT_EQ(TakeHistory(), Lines{"Error: Observers cannot send pointouts."});
}

}  // namespace
