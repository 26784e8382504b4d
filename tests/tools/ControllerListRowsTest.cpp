// The controller list without its window: rows by category with headings,
// "Alpha Sort", "POF Only", folded categories, chat parties and groups with
// their slots, the information text with its bounded network texts and its
// unknown facility and rating values, the context menu's items and
// commands, and the bounded table of chat names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/PYMController.h"
#include "platform/Registry.h"
#include "tests/model/ModelTestSupport.h"
#include "tests/tools/ChatFakes.h"
#include "tools/ControllerListRows.h"

namespace {

using Lines = std::vector<std::string>;

// A row as the list shows it: "== heading ==" or "id name freq" with its marks.
Lines Shown(const ControllerListRows& list)
{
    // Marks are appended in a fixed order, unread, busy, help, active, so a row with two of them
    // has one spelling that a test can compare. An unread party whose ID and frequency are empty
    // reads "|BAW1| unread".
    Lines lines;
    for (const ControllerListRow& row : list.GetRows()) {
        if (row.isHeading) {
            lines.push_back("== " + row.nameText + " ==");
            continue;
        }
        std::string line = row.idText + "|" + row.nameText + "|" + row.frequencyText;
        if (row.unread)
            line += " unread";
        if (row.busy)
            line += " busy";
        if (row.helpRequest)
            line += " help";
        if (row.activeChat)
            line += " active";
        lines.push_back(line);
    }
    return lines;
}

class ControllerListRowsTest : public test::ModelTest {
protected:
    ControllerListRowsTest()
    {
        // Redirected before the fake chat world is built, so that settings read or written from
        // here on stay in the temporary directory.
        platform::SetRegistryFileForTesting(dir.File("registry.cfg"));
        chats = std::make_unique<test::FakeChatWorld>();
        gChatManager = chats->manager.get();
        // Headings depend on this setting. The first test turns it off again to see the rows
        // without them.
        profile.SetBool("EnableCLSeparators", true);
    }
    ~ControllerListRowsTest() override
    {
        // The global is a bare pointer into the fake world, so it is cleared before that world is
        // destroyed and does not dangle.
        gChatManager = nullptr;
        chats.reset();
        platform::SetRegistryFileForTesting("");
    }

    // The four controllers of the examples, with sector IDs of their own.
    void AddExampleControllers()
    {
        // Frequencies go in as kilohertz and come out as megahertz with three decimals: 120800 is
        // shown as "120.800". The returned string is what the row shows as its ID, which is why
        // the expectations are built from it.
        app = AddController("EDDF_N_APP", 120800);
        tower = AddController("EDDF_TWR", 119900);
        atis = AddController("EDDF_ATIS", 118020);
        observer = AddController("OBS1", 199998);
    }

    // Members are destroyed in reverse order, so the directory outlasts the list and the chat
    // world that work while it exists.
    test::TempDir dir;
    std::unique_ptr<test::FakeChatWorld> chats;
    ControllerListRows list;
    std::string app, tower, atis, observer;
};

TEST_F(ControllerListRowsTest, ControllersAndPilotsByCategoryUnderTheirHeadings)
{
    AddExampleControllers();
    // No controller has this callsign, so the party falls under the pilots' heading with an empty
    // ID and an empty frequency.
    list.SetUnread("BAW1", true);
    // The first argument is "Alpha Sort", the second "POF Only".
    list.ComputeRows(false, false);
    EXPECT_EQ(Shown(list), (Lines{
                               "== Approach ==",
                               app + "|EDDF_N_APP|120.800",
                               "== Tower ==",
                               tower + "|EDDF_TWR|119.900",
                               "== ATIS ==",
                               atis + "|EDDF_ATIS|118.020",
                               "== Observers ==",
                               observer + "|OBS1|199.998",
                               "== Pilots/Out of Range ==",
                               "|BAW1| unread",
                           }));

    // Alpha Sort: the positions share one heading in callsign order; OBS1 stays an observer.
    list.ComputeRows(true, false);
    EXPECT_EQ(Shown(list), (Lines{
                               "== Controllers ==",
                               atis + "|EDDF_ATIS|118.020",
                               app + "|EDDF_N_APP|120.800",
                               tower + "|EDDF_TWR|119.900",
                               "== Observers ==",
                               observer + "|OBS1|199.998",
                               "== Pilots/Out of Range ==",
                               "|BAW1| unread",
                           }));

    // Without separators: no headings, and a folded category shows all its rows.
    profile.SetBool("EnableCLSeparators", false);
    // The fold is set while no heading could undo it; the tower's row still has to appear, or the
    // user would have no way to reach it.
    list.ToggleCategory(kTowerCategory);
    list.ComputeRows(false, false);
    EXPECT_EQ(Shown(list), (Lines{app + "|EDDF_N_APP|120.800", tower + "|EDDF_TWR|119.900", atis + "|EDDF_ATIS|118.020",
                                  observer + "|OBS1|199.998", "|BAW1| unread"}));
}

TEST_F(ControllerListRowsTest, FoldedCategoryKeepsItsHeadingUnreadChatsAndHelpRequests)
{
    AddController("EDDF_TWR", 119900);
    AddController("EDDM_TWR", 118700);
    AddController("EDDS_TWR", 118800);
    // Three towers with one mark apiece show which marks survive a fold. Busy does not, so
    // EDDF_TWR disappears, while the help request and the unread chat keep their rows: one heading
    // and two rows make 3.
    controllers().SetBusy("EDDF_TWR", true);
    controllers().SetRequestingHelp("EDDM_TWR", true);
    list.SetUnread("EDDS_TWR", true);
    list.ToggleCategory(kTowerCategory);
    EXPECT_FALSE(list.IsCategoryOpen(kTowerCategory));
    list.ComputeRows(false, false);
    Lines shown = Shown(list);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], "== Tower ==");
    // The text is searched from the first bar on, because the sector ID before it is not known
    // here.
    EXPECT_NE(shown[1].find("|EDDM_TWR|118.700 help"), std::string::npos) << shown[1];
    EXPECT_NE(shown[2].find("|EDDS_TWR|118.800 unread"), std::string::npos) << shown[2];

    // A second toggle opens the category again, which brings back the heading and all three
    // towers, the busy one first by callsign.
    list.ToggleCategory(kTowerCategory);
    list.ComputeRows(false, false);
    shown = Shown(list);
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_NE(shown[1].find("|EDDF_TWR|119.900 busy"), std::string::npos) << shown[1];
}

TEST_F(ControllerListRowsTest, PofOnlyLeavesOutControllersAbsentFromThePositionFileUnlessUnread)
{
    // The entry agrees with EDDF_TWR in frequency, prefix and suffix. EDDM_TWR and EDDS_TWR have
    // no entry, so only the unread mark can keep EDDS_TWR in the list.
    PositionEntry entry;
    entry.name = "Frankfurt Tower";
    entry.frequency = 119900;
    entry.callsignPrefix = "EDDF";
    entry.callsignSuffix = "TWR";
    controllers().SetPositionEntries({entry});
    AddController("EDDF_TWR", 119900);
    AddController("EDDM_TWR", 118700);
    AddController("EDDS_TWR", 118800);
    list.SetUnread("EDDS_TWR", true);
    list.ComputeRows(false, true);
    Lines shown = Shown(list);
    // The heading, EDDF_TWR from the position file and the unread EDDS_TWR. Without the filter
    // EDDM_TWR returns and makes 4.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_NE(shown[1].find("|EDDF_TWR|"), std::string::npos);
    EXPECT_NE(shown[2].find("|EDDS_TWR|"), std::string::npos);
    list.ComputeRows(false, false);
    EXPECT_EQ(Shown(list).size(), 4u);
}

TEST_F(ControllerListRowsTest, ChatPartiesAndGroupsWithTheirSlots)
{
    AddController("EDDF_TWR", 119900);
    chats->manager->OpenChatWindow("DLH2", "", true);  // read, with a window: listed, the active chat
    list.SetUnread("DLH2", false);
    list.SetUnread("AFR3", false);     // read, no window: not listed
    list.SetUnread("EDDF_TWR", true);  // a controller: under its category
    // This name gets no row of its own in the list expected below, although it is marked unread.
    list.SetUnread(ControllerListRows::kIncomingChatLog, true);
    for (const char* group : {":alpha", ":bravo", ":ops"})
        list.EnterChatGroup(group);
    // The groups took slots 1, 2 and 3 in the order they were entered. Forgetting the second frees
    // its number without renumbering ":ops", which keeps 3.
    list.ForgetChat(":bravo");
    list.EnterChatGroup(":zulu");  // takes the freed slot 2
    list.ComputeRows(false, false);
    const std::string tower = controllers().FindController("EDDF_TWR")->GetSectorId();
    // Groups are ordered by name and not by slot, hence the numbers 1, 3, 2. The leading colon is
    // replaced by brackets for display.
    EXPECT_EQ(Shown(list), (Lines{
                               "== Tower ==",
                               tower + "|EDDF_TWR|119.900 unread",
                               "== Pilots/Out of Range ==",
                               "|DLH2| active",
                               "== Chat Groups ==",
                               "1|[alpha]|",
                               "3|[ops]|",
                               "2|[zulu]|",
                           }));
    // The lookup goes by slot and returns the name with its colon. Slots run from 1 to 9, so 0 and
    // 10 give an empty name.
    EXPECT_EQ(list.GetChatGroupName(3), ":ops");
    EXPECT_EQ(list.GetChatGroupName(0), "");
    EXPECT_EQ(list.GetChatGroupName(10), "");
    EXPECT_TRUE(list.HasUnreadChat());
    list.SetAllRead();
    EXPECT_FALSE(list.HasUnreadChat());

    // All nine slots taken: a tenth group is listed without a number.
    for (int n = 0; n < 7; ++n)
        list.EnterChatGroup(":g" + std::to_string(n));
    // Three slots were in use, so ":g0" to ":g5" fill 4 to 9 and ":g6" already finds none free;
    // this group gets no number either.
    list.EnterChatGroup(":late");
    list.ComputeRows(false, false);
    // Name order holds for groups without a number too, so "zulu" remains last although others
    // were entered after it.
    EXPECT_EQ(Shown(list).back(), "2|[zulu]|");
    bool lateShown = false;
    for (const std::string& line : Shown(list))
        lateShown = lateShown || line == "|[late]|";
    EXPECT_TRUE(lateShown);
}

TEST_F(ControllerListRowsTest, CategoriesByCallsignSuffix)
{
    // The odd rows fix the edges: the suffix is matched by case, so "egll_twr" is an observer;
    // "AB" is shorter than any suffix; "CTR" and "ATIS" match with nothing in front of them.
    struct Row {
        const char* callsign;
        int32_t category;
    } rows[] = {
        {"LON_CTR", kCenterCategory},
        {"EGLL_APP", kApproachCategory},
        {"EGLL_DEP", kDepartureCategory},
        {"EGLL_TWR", kTowerCategory},
        {"EGLL_GND", kGroundCategory},
        {"EGLL_DEL", kDeliveryCategory},
        {"LON_FSS", kFlightServiceCategory},
        {"EGLL_ATIS", kAtisCategory},
        {"EGLL_OBS", kObserversCategory},
        {"egll_twr", kObserversCategory},
        {"AB", kObserversCategory},
        {"CTR", kCenterCategory},
        {"ATIS", kAtisCategory},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.callsign);
        EXPECT_EQ(ControllerCategory(row.callsign, false), row.category);
    }
    // With "Alpha Sort" a position moves to the shared category, but an observer keeps its own.
    EXPECT_EQ(ControllerCategory("EGLL_TWR", true), kControllersCategory);
    EXPECT_EQ(ControllerCategory("EGLL_OBS", true), kObserversCategory);
    // Numbers on either side of the known categories give an empty heading instead of a failure.
    EXPECT_EQ(ControllerListHeading(0), "");
    EXPECT_EQ(ControllerListHeading(13), "");
}

TEST_F(ControllerListRowsTest, InformationTextWithUnknownValuesAndBoundedNetworkTexts)
{
    ATCPositionReport report;
    report.frequency = 119900;
    report.facility = 4;
    report.rating = 5;
    report.visRange = 50;
    controllers().AddOrUpdate("EDDF_TWR", report);
    PYMController* tower = controllers().FindController("EDDF_TWR");
    tower->SetRealName("Jane Doe");
    tower->SetInfo2("Langen");
    tower->SetRadioName("Frankfurt Tower");
    // Facility 4 reads as TWR and rating 5 as C1. The text ends in a line break, so that the help
    // line can follow directly.
    EXPECT_EQ(ControllerListRows::InfoText("EDDF_TWR"),
              "EDDF_TWR (TWR) 119.900\r\nJane Doe (C1)\r\nFrankfurt Tower\r\nLangen\r\nVis Range: 50\r\n");
    controllers().SetRequestingHelp("EDDF_TWR", true);
    EXPECT_EQ(ControllerListRows::InfoText("EDDF_TWR"),
              "EDDF_TWR (TWR) 119.900\r\nJane Doe (C1)\r\nFrankfurt Tower\r\nLangen\r\nVis Range: 50\r\n"
              "Help: No message.");
    // Both 500-character texts must come out cut to kMaxInfoFieldLength. The emptied radio name
    // loses its whole line and leaves no blank one.
    controllers().SetHelpMessage("EDDF_TWR", std::string(500, 'h'));
    tower->SetRealName(std::string(500, 'n'));
    tower->SetRadioName("");
    const std::string text = ControllerListRows::InfoText("EDDF_TWR");
    EXPECT_EQ(text, "EDDF_TWR (TWR) 119.900\r\n" + std::string(kMaxInfoFieldLength, 'n') +
                        " (C1)\r\nLangen\r\nVis Range: 50\r\nHelp: " + std::string(kMaxInfoFieldLength, 'h'));
    EXPECT_EQ(ControllerListRows::InfoText("NOBODY"), "");

    // One value is tried as facility and as rating, since their ranges differ: 0 is a facility but
    // no rating, 7 and 12 are ratings but no facility. Negative and huge values must give "?" as
    // well.
    struct Row {
        int32_t value;
        const char* facility;
        const char* rating;
    } rows[] = {{-1, "?", "?"}, {0, "OBS", "?"},  {5, "APP/DEP", "C1"}, {6, "CTR", "C2"},
                {7, "?", "C3"}, {12, "?", "ADM"}, {13, "?", "?"},       {1 << 30, "?", "?"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(FacilityName(row.value), row.facility);
        EXPECT_EQ(RatingName(row.value), row.rating);
    }
}

TEST_F(ControllerListRowsTest, ContextMenuItemsAndTheirCommands)
{
    ControllerMenu menu = BuildControllerMenu({}, 10);
    EXPECT_TRUE(menu.groups.empty());
    EXPECT_FALSE(menu.supervisorItems);
    // The choice is checked against the menu that was built, so an item it did not offer yields no
    // command even when its ID is passed in.
    EXPECT_TRUE(ChooseControllerMenuItem(menu, kControllerMenuRequestInf, "EDDF_TWR", true).commands.empty())
        << "not offered below rating 11";

    menu = BuildControllerMenu({"zeta", "alpha", "echo", "bravo", "delta", "charlie"}, 11);
    // Sorting comes before the cut to five: "zeta" was given first and is still the one dropped.
    EXPECT_EQ(menu.groups, (Lines{"alpha", "bravo", "charlie", "delta", "echo"})) << "sorted, at most five";
    EXPECT_TRUE(menu.supervisorItems);
    struct Row {
        int id;
        bool knownWithSectorId;
        Lines commands;
        std::string group;
    } rows[] = {
        {kControllerMenuRequestAtis, true, {".atis EDDF_TWR"}, ""},
        {kControllerMenuOpenChat, true, {".chat EDDF_TWR"}, ""},
        {kControllerMenuRequestVersion, true, {".ver EDDF_TWR"}, ""},
        {kControllerMenuShowLocation, true, {".showloc EDDF_TWR"}, ""},
        {kControllerMenuShowLocation, false, {}, ""},
        {kControllerMenuRequestInf, true, {".inf EDDF_TWR", ".msg SERVER IP EDDF_TWR"}, ""},
        {kControllerMenuFirstGroup + 2, true, {}, "charlie"},
        {kControllerMenuFirstGroup + 5, true, {}, ""},
        {-1, true, {}, ""},
    };
    // The location needs a known controller with a sector ID. The group item at offset 2 picks
    // "charlie", the third sorted name, and fills addToGroup instead of a command; offset 5 is one
    // past the last group, and -1 matches no item.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        ControllerMenuChoice choice = ChooseControllerMenuItem(menu, row.id, "EDDF_TWR", row.knownWithSectorId);
        EXPECT_EQ(choice.commands, row.commands);
        EXPECT_EQ(choice.addToGroup, row.group);
    }
}

TEST_F(ControllerListRowsTest, ChatNameTableIsBounded)
{
    // A flood of senders that were read at once: the oldest go first.
    list.SetUnread("KEEP1", true);
    // The window is opened before the party is marked read, because a read party without a window
    // or a group may be dropped.
    chats->manager->OpenChatWindow("WINDOW1", "", false);
    list.SetUnread("WINDOW1", false);
    list.EnterChatGroup(":ops");
    for (size_t n = 0; n < ControllerListRows::kMaxNames + 50; ++n)
        list.SetUnread("P" + std::to_string(n), false);
    // The flood alone exceeds the bound by 50, so names had to be dropped, and the three entries
    // made before it are the oldest of all. They survive by their unread mark, window or group,
    // not by age.
    EXPECT_EQ(list.NameCount(), ControllerListRows::kMaxNames);
    EXPECT_TRUE(list.IsUnread("KEEP1")) << "an unread mark is kept";
    list.ComputeRows(false, false);
    Lines shown = Shown(list);
    EXPECT_NE(std::find(shown.begin(), shown.end(), "|WINDOW1|"), shown.end()) << "a party with a window stays";
    EXPECT_NE(std::find(shown.begin(), shown.end(), "1|[ops]|"), shown.end()) << "a group stays";
    // Unread marks beyond the bound: the oldest unread one goes, the table stays bounded.
    for (size_t n = 0; n < ControllerListRows::kMaxNames + 5; ++n)
        list.SetUnread("U" + std::to_string(n), true);
    EXPECT_EQ(list.NameCount(), ControllerListRows::kMaxNames);
    // KEEP1 is the oldest unread name, so the mark that protected it before no longer does once
    // unread names alone overfill the table. The newest sender, the loop's last, must still be
    // there.
    EXPECT_FALSE(list.IsUnread("KEEP1"));
    EXPECT_TRUE(list.IsUnread("U" + std::to_string(ControllerListRows::kMaxNames + 4)));
}

}  // namespace
