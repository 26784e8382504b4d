// The tool windows' logic against the loopback peer: METAR requests and
// answers, amending a flight plan from the editor, SELCAL calls.
#include <gtest/gtest.h>

#include "tests/net/ManagerWorld.h"
#include "tools/FlightPlanForm.h"
#include "tools/SelcalCodes.h"
#include "tools/WeatherStations.h"

namespace {

class ShownStations : public WeatherStations {};

// The requests on the loopback peer: a one-off request, the periodic set
// and the forced set at connection.
class WeatherRequestsTest : public test::ManagerTest {};

// The METAR requests the client sent since the last call, ticking it until
// count of them have arrived at the peer.
std::vector<std::string> TakeRequests(test::ManagerWorld& world, test::PeerProcess& peer, size_t& seen, size_t count)
{
    std::vector<std::string> requests;
    test::TickUntil({&world}, [&] {
        requests.clear();
        for (const std::string& line : test::ReceivedLines(peer, 1)) {
            if (line.rfind("$AX", 0) == 0)
                requests.push_back(line);
        }
        return requests.size() >= seen + count;
    }, std::chrono::seconds(count == 0 ? 1 : 10));
    std::vector<std::string> taken(requests.begin() + static_cast<long>(std::min(seen, requests.size())), requests.end());
    seen = requests.size();
    return taken;
}

TEST_F(WeatherRequestsTest, RequestsGoToTheServerAndItsAnswerDecodes)
{
    std::unique_ptr<test::PeerProcess> peer = test::StartPeer(
        {test::TestLoopbackAddress(), "none", "", {"--metar", "121550Z 27010G20KT 240V300 9999 FEW030 15/08 Q1013"}});
    ASSERT_TRUE(peer);
    test::ManagerWorld me("EDDF_APP");
    me.ConnectTo(*peer);
    ASSERT_TRUE(test::TickUntilEvent({&me}, *peer, "LOGIN 1 EDDF_APP"));
    size_t seen = 0;

    ShownStations stations;
    me.Activate();
    stations.ToggleStation("EDDF");
    EXPECT_EQ(TakeRequests(me, *peer, seen, 1), std::vector<std::string>{"$AXEDDF_APP:SERVER:METAR:EDDF"});
    const std::string answer = "EDDF 121550Z 27010G20KT 240V300 9999 FEW030 15/08 Q1013";
    ASSERT_TRUE(test::TickUntil({&me}, [&] { return me.tools.Has("metar|" + answer); }));
    stations.OnMetar(answer);
    EXPECT_EQ(stations.GetWindDirection("EDDF"), 240);

    me.Activate();
    stations.RequestMetar("kjfk");
    EXPECT_EQ(TakeRequests(me, *peer, seen, 1), std::vector<std::string>{"$AXEDDF_APP:SERVER:METAR:KJFK"});

    // A typed station goes into the request's field: one that would split
    // the packet is refused aloud, and neither is asked for.
    me.display.Take();
    stations.RequestMetar("ed:m");
    stations.ToggleStation("e\x07" "dm");
    EXPECT_EQ(me.display.Texts("error"),
              (std::vector<std::string>{"ED:M is no weather station.", "E\x07" "DM is no weather station."}));
    EXPECT_TRUE(TakeRequests(me, *peer, seen, 0).empty());

    // Every known station once, then not again until 300 s have passed;
    // forced, at once.
    const std::vector<std::string> both{"$AXEDDF_APP:SERVER:METAR:EDDF", "$AXEDDF_APP:SERVER:METAR:KJFK"};
    me.Activate();
    stations.RefreshAll(false);
    EXPECT_EQ(TakeRequests(me, *peer, seen, 2), both);
    me.Activate();
    stations.RefreshAll(false);
    EXPECT_TRUE(TakeRequests(me, *peer, seen, 0).empty());
    me.Activate();
    stations.RefreshAll(true);
    EXPECT_EQ(TakeRequests(me, *peer, seen, 2), both);
}

// One controller on the peer, valid, with BAW1 tracked by it and a plan
// filed for it; the lines it sends are taken step by step.
class ControllerOnPeerTest : public test::ManagerTest {
protected:
    void SetUp() override
    {
        peer = test::StartPeer();
        ASSERT_TRUE(peer);
        me = std::make_unique<test::ManagerWorld>("EDDF_APP");
        me->ConnectTo(*peer);
        ASSERT_TRUE(test::TickUntilEvent({me.get()}, *peer, "LOGIN 1 EDDF_APP"));
        ASSERT_TRUE(test::TickUntil({me.get()}, [&] { return me->manager->IsValidAtc(); }));
        ASSERT_TRUE(peer->Send(0, "@N:BAW1:1200:1:50.03:8.57:5000:250:0:0"));
        ASSERT_TRUE(peer->Send(0, "$FPBAW1:*A:I:H/B744/L:480:KBOS:1200:0:35000:EGLL:7:30:9:0:EGKK:/V/ SEL/FQHR:+KBOS DCT"));
        ASSERT_TRUE(test::TickUntil({me.get()}, [&] { return me->aircraft->HasFiledFlightPlan("BAW1"); }));
        me->Activate();
        me->aircraft->StartTrack("BAW1");
        ASSERT_EQ(me->aircraft->GetOwner("BAW1"), "EDDF_APP");
        sent = std::make_unique<test::SentLines>(*me, *peer, 1);
        sent->Take();
        me->Activate();
    }

    std::unique_ptr<test::PeerProcess> peer;
    std::unique_ptr<test::ManagerWorld> me;
    std::unique_ptr<test::SentLines> sent;
};

TEST_F(ControllerOnPeerTest, TheEditorAmendsThePlanAndSendsTheCodeOnce)
{
    FlightPlanForm form;
    form.ShowPlan("BAW1");
    EXPECT_EQ(form.GetTitle(), "Flight Plan - BAW1 (Name unknown) - Amended");
    form.EditField(PlanField::Remarks, "/V/ SEL/FQHR CALL: SPEEDBIRD");
    form.EditField(PlanField::CruiseAltitude, "37000");
    form.EditField(PlanField::Squawk, "4521");
    form.AmendPlan();
    EXPECT_EQ(sent->Take(),
              (std::vector<std::string>{
                  "$AMEDDF_APP:SERVER:BAW1:I:H/B744/L:480:KBOS:1200:0:37000:EGLL:7:30:9:0:EGKK:/V/ SEL/FQHR CALL  "
                  "SPEEDBIRD:+KBOS DCT",
                  "$CQEDDF_APP:@94835:FA:BAW1:37000",
                  "$CQEDDF_APP:@94835:BC:BAW1:4521",
                  "#TMEDDF_APP:FP:BAW1 SET 4521",
              }));
    EXPECT_EQ(me->aircraft->GetAssignedSquawk("BAW1"), 4521);
    EXPECT_EQ(form.GetField(PlanField::Squawk), "4521");

    // Amending again with nothing changed sends nothing.
    form.AmendPlan();
    EXPECT_TRUE(sent->Take().empty());
}

TEST_F(ControllerOnPeerTest, SelcalGoesOutAsRadioTextOnTheTransmitFrequencies)
{
    SelcalCodes codes;
    codes.OnFlightPlan("BAW1", me->aircraft->GetFlightPlan("BAW1").remarks);
    ASSERT_TRUE(codes.HasSelcal("BAW1"));
    me->display.lines.clear();
    codes.SendSelcal("BAW1");
    codes.SendSelcal("NOBODY");
    EXPECT_EQ(sent->Take(), std::vector<std::string>{"#TMEDDF_APP:@18500:SELCAL FQ-HR"});
    EXPECT_EQ(me->display.Take(), std::vector<std::string>{"info|SELCAL sent: FQHR"});

    // Without a valid controller connection: the error and nothing sent.
    me->manager->Disconnect();
    ASSERT_TRUE(test::TickUntil({me.get()}, [&] { return !me->manager->IsValidAtc(); }));
    me->display.lines.clear();
    codes.SendSelcal("BAW1");
    EXPECT_EQ(me->display.Take(),
              std::vector<std::string>{"error|You must be an active controller to send SELCAL alerts."});
}

}  // namespace
