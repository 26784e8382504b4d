// Traffic through the network manager on the model's timing: 2,000 pilots
// reporting every 5 seconds through the loopback peer are tracked, coast once
// silent and are removed; controllers are dropped after 45 seconds of silence.
#include <algorithm>
#include <cstdio>

#include <gtest/gtest.h>

#include "model/PYMController.h"
#include "net/PYMNetworkManager.h"
#include "tests/net/ManagerWorld.h"

namespace {

constexpr int kPilots = 2000;

std::string Hex(const std::string& bytes)
{
    static const char* const kDigits = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        hex.push_back(kDigits[c >> 4]);
        hex.push_back(kDigits[c & 15]);
    }
    return hex;
}

std::string PilotCallsign(int index)
{
    char callsign[16];
    std::snprintf(callsign, sizeof callsign, "PIL%04d", index);
    return callsign;
}

// One report of every pilot, spread over a grid, moving north a little each round.
std::string PilotReports(int round)
{
    std::string bytes;
    char line[128];
    for (int i = 0; i < kPilots; ++i) {
        const int n = std::snprintf(line, sizeof line, "@N:%s:%04d:1:%.6f:%.6f:%d:%d:0:0\r\n", PilotCallsign(i).c_str(),
                                    1000 + i % 6000, 45.0 + (i / 50) * 0.2 + round * 0.01, 2.0 + (i % 50) * 0.2,
                                    3000 + (i % 40) * 1000, 200 + i % 200);
        bytes.append(line, static_cast<size_t>(n));
    }
    return bytes;
}

class ManagerTrafficTest : public test::ManagerTest {
protected:
    void SetUpClient()
    {
        peer = test::StartPeer();
        ASSERT_TRUE(peer);
        client = std::make_unique<test::ManagerWorld>("EDDF_APP");
        client->profile.SetInt("CAVerticalMin", 1000);
        client->profile.SetInt("CALateralMin", 3);
        client->ConnectTo(*peer);
        ASSERT_TRUE(test::TickUntil({client.get()}, [&] { return client->manager->IsValidAtc(); }));
    }

    // Sends raw lines through the peer and ticks until all of them were handled.
    void Feed(const std::string& bytes)
    {
        ASSERT_TRUE(peer->Command("RAW 1 " + Hex(bytes)));
        ASSERT_TRUE(test::Deliver(*client, *peer, 1, "#TMSERVER:EDDF_APP:fed"));
        client->tools.Take();
    }

    int CountCoasting() const
    {
        int coasting = 0;
        for (auto it = client->aircraft->Begin(); !client->aircraft->IsEnd(it); ++it)
            coasting += it->second->IsCoasting() ? 1 : 0;
        return coasting;
    }

    std::unique_ptr<test::PeerProcess> peer;
    std::unique_ptr<test::ManagerWorld> client;
};

TEST_F(ManagerTrafficTest, TwoThousandPilotsAreTrackedCoastAndAreRemoved)
{
    test::ScopedManualClock clock;
    ASSERT_NO_FATAL_FAILURE(SetUpClient());

    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        ASSERT_NO_FATAL_FAILURE(Feed(PilotReports(round)));
        ASSERT_EQ(client->aircraft->Count(), static_cast<size_t>(kPilots));
        EXPECT_EQ(CountCoasting(), 0);
        const PYMAircraft* last = client->aircraft->FindAircraft(PilotCallsign(kPilots - 1));
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->GetLastUpdateTime(), clock.clock().WallSeconds());
        EXPECT_NEAR(last->GetPosition(0, 0).y, 45.0 + (kPilots - 1) / 50 * 0.2 + round * 0.01, 1e-6);
        // Five seconds to the next report, the model's sweep ticking meanwhile.
        for (int second = 0; second < 5; ++second) {
            clock.clock().AdvanceSeconds(1);
            client->Activate();
            client->aircraft->Tick();
        }
    }
    // Every new target was asked about once: plan, real name, who has it, model.
    const auto sent = test::ReceivedLines(*peer, 1);
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(),
                            [](const std::string& line) { return line.rfind("$CQEDDF_APP:SERVER:FP:PIL", 0) == 0; }),
              kPilots);

    // One of them is mine: it stays, dead-reckoned, when the others go.
    const std::string mine = PilotCallsign(7);
    client->aircraft->OnTrackedBy(mine, "EDDF_APP");
    const double startLatitude = client->aircraft->FindAircraft(mine)->GetPosition(0, 0).y;

    // The reports stop. The sweep runs every 6 seconds: targets silent for more
    // than 15 seconds coast, and at the next sweep those coasting are removed.
    int coastSecond = 0;
    int removeSecond = 0;
    for (int second = 1; second <= 40 && removeSecond == 0; ++second) {
        clock.clock().AdvanceSeconds(1);
        client->Tick();
        client->aircraft->Tick();
        const int coasting = CountCoasting();
        if (coastSecond == 0 && coasting != 0) {
            coastSecond = second;
            EXPECT_EQ(coasting, kPilots) << "all fell silent together";
            EXPECT_EQ(client->aircraft->Count(), static_cast<size_t>(kPilots));
        }
        if (client->aircraft->Count() < static_cast<size_t>(kPilots))
            removeSecond = second;
    }
    EXPECT_GE(coastSecond, 16);
    EXPECT_LE(coastSecond, 21);
    EXPECT_EQ(removeSecond, coastSecond + 6);
    ASSERT_EQ(client->aircraft->Count(), 1u);
    const PYMAircraft* kept = client->aircraft->FindAircraft(mine);
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(kept->IsCoasting());
    EXPECT_GT(kept->GetPosition(0, 0).y, startLatitude);
}

TEST_F(ManagerTrafficTest, OnlyCallsignsOfTheNetworkBecomeTargets)
{
    ASSERT_NO_FATAL_FAILURE(SetUpClient());
    std::string bytes;
    for (const char* callsign : {"TST\x85" "C1", "TST\xC4L1", "TST?Q", "tst1", "TST-OK_1"})
        bytes += std::string("@N:") + callsign + ":1200:1:51.5:-0.2:5000:250:0:0\r\n";
    test::SentLines lines(*client, *peer, 1);
    lines.Take();
    ASSERT_NO_FATAL_FAILURE(Feed(bytes));
    EXPECT_EQ(client->aircraft->Count(), 1u);
    EXPECT_NE(client->aircraft->FindAircraft("TST-OK_1"), nullptr);
    // Only the one target was asked about.
    const auto sent = lines.Take();
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(),
                            [](const std::string& line) { return line.rfind("$CQEDDF_APP:SERVER:FP:", 0) == 0; }),
              1);
}

// A position that is no number, however written, makes no target or
// controller and moves none: each line is dropped whole.
TEST_F(ManagerTrafficTest, PositionsThatAreNoNumbersAreDropped)
{
    ASSERT_NO_FATAL_FAILURE(SetUpClient());
    ASSERT_NO_FATAL_FAILURE(Feed("@N:BAW1:1200:1:51.5:-0.2:5000:250:0:0\r\n"
                                 "%LON_CTR:27000:6:300:5:51.4:-0.4:0\r\n"));
    std::string bytes;
    for (const char* position : {"50.0:nan", "nan:-0.2", "4e500:-0.2", "51.5:-1e309", "-inf:1", "1:Infinity"}) {
        for (const char* pilot : {"@N:BAW1:", "@N:BAW2:", "~N:BAW3:"})
            bytes += std::string(pilot) + "1200:1:" + position + ":5000:250:0:0\r\n";
        for (const char* controller : {"%LON_CTR:", "%PAR_CTR:"})
            bytes += std::string(controller) + "27000:6:300:5:" + position + ":0\r\n";
    }
    ASSERT_NO_FATAL_FAILURE(Feed(bytes));
    EXPECT_EQ(client->aircraft->Count(), 1u);
    const PYMAircraft* target = client->aircraft->FindAircraft("BAW1");
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetPosition(0, 0).y, 51.5);
    EXPECT_EQ(target->GetPosition(0, 0).x, -0.2);
    EXPECT_EQ(client->controllers->Count(), 1u);
    const PYMController* controller = client->controllers->FindController("LON_CTR");
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->GetPosition(0, 0).y, 51.4);
    EXPECT_EQ(controller->GetPosition(0, 0).x, -0.4);
}

TEST_F(ManagerTrafficTest, AltitudeAtTheEndOfItsRangeStaysThere)
{
    ASSERT_NO_FATAL_FAILURE(SetUpClient());
    // Above the transition level the pressure difference is added; any
    // pilot client can send the largest altitude there is.
    ASSERT_NO_FATAL_FAILURE(Feed("@N:BAW1:1200:1:51.5:-0.2:2147483647:450:0:1\r\n"));
    const PYMAircraft* target = client->aircraft->FindAircraft("BAW1");
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetAltitude(), 2147483647);
}

// However slowly the displays draw, the tick takes in every line that
// waits, in the order of arrival, not one batch of lines per tick.
TEST_F(ManagerTrafficTest, OneTickTakesInEveryLineThatWaits)
{
    test::ScopedManualClock clock;
    ASSERT_NO_FATAL_FAILURE(SetUpClient());
    client->tools.Take();
    constexpr size_t kWaiting = 450;
    std::string reports = PilotReports(0);
    size_t end = 0;
    for (size_t line = 0; line < kWaiting; ++line)
        end = reports.find("\r\n", end) + 2;
    // The bytes are in the client's socket once the peer has acknowledged them.
    ASSERT_TRUE(peer->Command("RAW 1 " + Hex(reports.substr(0, end) + "#TMSERVER:EDDF_APP:behind\r\n")));
    client->Tick();
    EXPECT_EQ(client->aircraft->Count(), kWaiting);
    EXPECT_EQ(client->tools.Take(), (std::vector<std::string>{"chat|SERVER|behind"}));
}

TEST_F(ManagerTrafficTest, ControllersAreDroppedAfter45SecondsOfSilence)
{
    test::ScopedManualClock clock;
    ASSERT_NO_FATAL_FAILURE(SetUpClient());
    auto reports = [](int from, int to) {
        std::string bytes;
        for (int i = from; i < to; ++i) {
            char line[96];
            const int n = std::snprintf(line, sizeof line, "%%CTR%02d_CTR:%d:6:300:5:%d.5:8.5:0\r\n", i,
                                        27000 + i * 25, 40 + i);
            bytes.append(line, static_cast<size_t>(n));
        }
        return bytes;
    };
    ASSERT_NO_FATAL_FAILURE(Feed(reports(0, 20)));
    ASSERT_EQ(client->controllers->Count(), 20u);
    EXPECT_GE(client->tools.controllerListRebuilds, 20);
    EXPECT_EQ(client->controllers->FindController("CTR05_CTR")->GetFrequency(), 127125);

    // One keeps reporting every 10 seconds; the others fall silent.
    int dropSecond = 0;
    for (int second = 1; second <= 70 && dropSecond == 0; ++second) {
        clock.clock().AdvanceSeconds(1);
        if (second % 10 == 0) {
            ASSERT_NO_FATAL_FAILURE(Feed(reports(0, 1)));
        }
        client->Tick();
        client->controllers->Tick();
        if (client->controllers->Count() < 20u)
            dropSecond = second;
    }
    EXPECT_GE(dropSecond, 46);
    EXPECT_LE(dropSecond, 56);
    EXPECT_EQ(client->controllers->Count(), 1u);
    EXPECT_NE(client->controllers->FindController("CTR00_CTR"), nullptr);
}

}  // namespace
