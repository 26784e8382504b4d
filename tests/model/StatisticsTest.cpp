// Request list, reminders and the statistics block.

#include "tests/model/ModelTestSupport.h"

namespace {

using test::ModelTest;

// Covers the request list, its timed reminder and the session counters, judged by the messages
// they show. ToggleRequest adds or removes a callsign and stamps it with the wall time, and that
// stamp later gives the order in the reminder that Tick shows. The tests move a fake clock and set
// the connected seconds themselves, so the times are exact. The statistics test raises several
// counters through ordinary database calls, reads the block, resets it and reads it again.
TEST_F(ModelTest, RequestListToggles)
{
    db().ToggleRequest("BAW1");
    EXPECT_TRUE(db().HasRequests());
    EXPECT_EQ(db().GetRequestTime("BAW1"), clock.clock().WallSeconds());
    db().ToggleRequest("BAW1");
    EXPECT_FALSE(db().HasRequests());
    // Time 0 means "not on the list".
    EXPECT_EQ(db().GetRequestTime("BAW1"), 0);
    EXPECT_EQ(Infos(), (std::vector<std::string>{"BAW1 added to request list.", "BAW1 removed from request list."}));
    EXPECT_EQ(tools.Count("RefreshAircraftList"), 2);
}

TEST_F(ModelTest, RemindersComeInRequestOrder)
{
    profile.SetBool("RequestListReminder", true);
    profile.SetString("SoundReminder", "reminder.wav");
    const int64_t start = clock.clock().WallSeconds();
    clock.clock().AdvanceSeconds(100);
    db().Tick();  // the reminder time starts at 0, so the empty list is "reminded" here
    clock.clock().AdvanceSeconds(1);
    db().ToggleRequest("CCC");  // +101, first on the list: the interval restarts
    clock.clock().AdvanceSeconds(2);
    db().ToggleRequest("AAA");  // +103
    clock.clock().AdvanceSeconds(2);
    db().ToggleRequest("BBB");  // +105
    display.Clear();
    // The interval restarted at +101, so the tick at +131 is exactly 30 s later and still silent.
    // More than 30 s must pass, which first holds at +132.
    while (clock.clock().WallSeconds() < start + 131) {
        clock.clock().AdvanceSeconds(1);
        db().Tick();
    }
    EXPECT_TRUE(Infos().empty()) << "30 s after the first request: not yet";
    clock.clock().AdvanceSeconds(1);
    db().Tick();
    EXPECT_EQ(Infos(), (std::vector<std::string>{"Callsigns on request list: CCC, AAA, BBB"}));
    // The callsigns were added out of alphabetical order, so sorting by name would fail here.
    EXPECT_TRUE(RequestTimeLess("CCC", "AAA"));
    EXPECT_FALSE(RequestTimeLess("BBB", "AAA"));
    EXPECT_TRUE(RequestTimeLess("NOTON", "CCC")) << "absent counts as time 0";
}

TEST_F(ModelTest, StatisticsBlock)
{
    AddController("LON_N_CTR", 133700);
    AddTarget("BAW1");
    AddTarget("AFR2");
    db().StartTrack("BAW1");
    // The ID must belong to a known controller, here the one added above, or the handoff is
    // refused and not counted.
    db().InitiateHandoff("BAW1", "41");
    db().SetScratchpad("AFR2", kMe, "X", false);
    db().AmendRoute("AFR2", "DCT");
    // 3725 s is 1 h (3600), 2 min (120) and 5 s.
    network.connectedSeconds = 3725;
    display.Clear();
    db().ShowStatistics();
    EXPECT_EQ(Infos(), (std::vector<std::string>{
                           "-------------------------",
                           "Statistics:",
                           "Time connected: 01:02:05",
                           "Aircraft Seen: 2",
                           "Aircraft Tracked: 1",
                           "Flight Plans Amended: 1",
                           "Handoffs Initiated: 1",
                           "Handoffs Accepted: 0",
                           "Handoffs Refused: 0",
                           "Squawks Assigned: 0",
                           "Cruise Alts Assigned: 0",
                           "Temp Alts Assigned: 0",
                           "Scratchpads Assigned: 1",
                           "Conflicts Detected: 0",
                           "-------------------------",
                       }));

    int resets = network.resetConnectedTimeCount;
    db().RemoveAircraft("AFR2", false);
    db().ResetStatistics();
    EXPECT_EQ(network.resetConnectedTimeCount, resets + 1);
    display.Clear();
    // BAW1 is still in the database, yet the aircraft seen must read 0: it is a counter, not the
    // number of targets.
    db().ShowStatistics();
    std::vector<std::string> lines = Infos();
    // Fatal because the indexes below would run past a shorter list.
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines[2], "Time connected: 00:00:00");
    for (size_t i = 3; i < 14; ++i)
        EXPECT_EQ(lines[i].substr(lines[i].size() - 3), ": 0") << lines[i];
}

}  // namespace
