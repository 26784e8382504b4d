// The controller database: reports, sweeps, lookups and status.

#include "model/PYMController.h"
#include "tests/model/ModelTestSupport.h"

namespace {

using Call = ModelNetworkCall;
using test::ModelTest;

TEST_F(ModelTest, NewControllerIsQueriedOnce)
{
    ATCPositionReport report;
    report.frequency = 133700;
    report.facility = 6;
    report.visRange = 300;
    report.rating = 5;
    report.latitude = 51.5;
    report.longitude = -0.5;
    controllers().AddOrUpdate("LON_N_CTR", report);
    // The comparison covers the order and the number of the calls, so a repeated query or an extra
    // one fails the test as well.
    EXPECT_EQ(network.Calls(), (std::vector<Call>{{"RequestRealName", {"LON_N_CTR"}},
                                                   {"RequestAtcValidity", {"LON_N_CTR"}},
                                                   {"SendStatusQuery", {"LON_N_CTR"}}}));
    EXPECT_EQ(tools.calls, (std::vector<std::string>{"RefreshGroupMembers", "RebuildControllerList"}));
    const PYMController* controller = controllers().FindController("lon_n_ctr");
    ASSERT_NE(controller, nullptr) << "looked up upper-cased";
    EXPECT_EQ(controller->GetVisRange(), 300);
    // The first argument is added to the longitude: -0.5 + 1.0 = 0.5.
    EXPECT_EQ(controller->GetPosition(1.0, 0.0), (GeoPoint{0.5, 51.5}));

    ClearRecords();
    report.visRange = 150;
    report.rating = 7;
    // The pointer found above is read again after this call, so the update has to change the
    // record in place and not replace it.
    controllers().AddOrUpdate("LON_N_CTR", report);
    EXPECT_TRUE(network.Calls().empty());
    EXPECT_TRUE(tools.calls.empty()) << "same frequency and facility: nothing rebuilt";
    EXPECT_EQ(controller->GetVisRange(), 150);
    EXPECT_EQ(controller->GetRating(), 7);

    report.facility = 5;
    controllers().AddOrUpdate("LON_N_CTR", report);
    EXPECT_EQ(tools.Count("RebuildControllerList"), 1) << "a facility change rebuilds the list";

    // A callsign of 32 characters is already too long. The call adds nothing, and the count stays
    // at the one controller.
    controllers().AddOrUpdate(std::string(32, 'X'), report);
    EXPECT_EQ(controllers().Count(), 1u) << "overlong callsigns are refused";
}

TEST_F(ModelTest, SilentControllersAreDropped)
{
    // LON_N_CTR reports at the start and LON_E_CTR one second later. After 45 more seconds they
    // have been silent for 46 and 45 seconds, one on each side of the limit.
    const int64_t start = clock.clock().WallSeconds();
    AddController("LON_N_CTR", 133700);
    clock.clock().AdvanceSeconds(1);
    AddController("LON_E_CTR", 133800);
    AddMyTarget("BAW1");
    AddTarget("AFR2");
    db().OnTrackedBy("AFR2", "LON_N_CTR");
    clock.clock().AdvanceSeconds(45);
    ASSERT_EQ(clock.clock().WallSeconds(), start + 46);
    controllers().Tick();
    EXPECT_EQ(controllers().FindController("LON_N_CTR"), nullptr) << "46 s silent";
    EXPECT_NE(controllers().FindController("LON_E_CTR"), nullptr) << "45 s silent";
    EXPECT_EQ(db().GetOwner("AFR2"), "") << "its tracks are released";

    // LON_E_CTR is now silent for 50 seconds, past the limit, but the last sweep was only 5
    // seconds ago and this Tick does nothing. Six seconds later the gap is 11 and the sweep runs.
    clock.clock().AdvanceSeconds(5);
    controllers().Tick();
    EXPECT_NE(controllers().FindController("LON_E_CTR"), nullptr) << "sweeps at most every 10 s";
    clock.clock().AdvanceSeconds(6);
    controllers().Tick();
    EXPECT_EQ(controllers().FindController("LON_E_CTR"), nullptr);
}

TEST_F(ModelTest, ControllerListAndStatus)
{
    // The observer and the ATIS are known to the database but appear in neither list. The
    // callsigns are added in another order than expected below, which shows that the list is
    // sorted.
    for (const char* callsign : {"EGLL_TWR", "EGLL_GND", "EGLL_DEL", "LON_CTR", "JOHN_OBS", "EGLL_ATIS"})
        AddController(callsign, 130000);
    EXPECT_EQ(controllers().GetControllerList(ControllerListFilter::All),
              (std::vector<std::string>{"EGLL_DEL", "EGLL_GND", "EGLL_TWR", "LON_CTR"}));
    EXPECT_EQ(controllers().GetControllerList(ControllerListFilter::WithoutGroundAndDelivery),
              (std::vector<std::string>{"EGLL_TWR", "LON_CTR"}));
    EXPECT_EQ(PYMController::GetPositionIdOrUnknown(nullptr), "??");
    EXPECT_EQ(PYMController::GetPositionIdOrUnknown(controllers().FindController("EGLL_TWR")), "T");

    controllers().SetBusy("egll_twr", true);
    EXPECT_TRUE(controllers().FindController("EGLL_TWR")->IsBusy());
    // A callsign that is not known must be passed over without any effect on the others.
    controllers().SetBusy("NOBODY", true);

    EXPECT_FALSE(controllers().IsRequestingHelp("LON_CTR"));
    controllers().SetRequestingHelp("LON_CTR", true);
    controllers().SetHelpMessage("LON_CTR", "busy sector");
    EXPECT_TRUE(controllers().IsRequestingHelp("LON_CTR"));
    EXPECT_EQ(controllers().GetHelpMessage("LON_CTR"), "busy sector");
    // Removing the controller drops the help flag and the message too, so neither can turn up
    // again under the same callsign.
    controllers().RemoveController("LON_CTR", true);
    EXPECT_FALSE(controllers().IsRequestingHelp("LON_CTR"));
    EXPECT_EQ(controllers().GetHelpMessage("LON_CTR"), "");

    AddTarget("BAW1");
    // GONE_CTR was never added as a controller. The release goes by the owner's callsign and does
    // not need a record to be found.
    db().OnTrackedBy("BAW1", "GONE_CTR");
    controllers().RemoveController("GONE_CTR", true);
    EXPECT_EQ(db().GetOwner("BAW1"), "") << "an absent controller's tracks are released too";

    // With the records emptied here, the last tool call checked below must come from Clear itself.
    ClearRecords();
    controllers().Clear();
    EXPECT_EQ(controllers().Count(), 0u);
    EXPECT_EQ(controllers().FindCallsignBySectorId("T"), "");
    EXPECT_EQ(tools.calls.back(), "RebuildControllerList");
}

}  // namespace
