// The tool windows' logic against the loopback peer: METAR requests and
// answers, amending a flight plan from the editor, SELCAL calls.
#include <gtest/gtest.h>

#include "tests/net/ManagerWorld.h"
#include "tools/WeatherStations.h"

namespace {

// What the window would show.
class ShownStations : public WeatherStations {
};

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

}  // namespace
