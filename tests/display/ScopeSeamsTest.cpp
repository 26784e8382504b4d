// What the model and the network manager ask of the displays' scopes, with
// real display windows, a real network manager and the loopback peer: the
// own position is the main scope's visibility centre, the real-name reply
// carries its sector's name, a pointout shows the data block on every
// display, a landing drops the separation links everywhere (found through
// the main scope's airports), the information reply recentres the main
// scope, and a "no flight plan" error is shown only for the last request.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "display/RadioHistory.h"
#include "display/PYMDisplay.h"
#include "display/PYMDisplayManager.h"
#include "model/PYMAircraftDB.h"
#include "model/PYMControllerDB.h"
#include "net/PYMNetworkManager.h"
#include "net/ZOLTSession.h"
#include "scope/PYMDisplayScope.h"
#include "scope/targets/PYMTargetManager.h"
#include "tests/display/DisplayTestFixture.h"
#include "tests/net/ManagerWorld.h"
#include "display/CommandRunner.h"
#include "tests/scope/ScopeTestSupport.h"

namespace {

using namespace test;

class ScopeSeamsTest : public DisplayWindowsTest {
protected:
    void SetUp() override
    {
        DisplayWindowsTest::SetUp();
        profile->SetString("Callsign", "EDDF_APP");
        profile->SetString("RealName", "Jane Doe");
        profile->SetString("CID", "1234567");
        profile->SetInt("Rating", 5);
        profile->SetInt("Facility", 5);
        profile->SetInt("VisRange", 150);
        profile->SetInt("TransLevel", 18000);
        dir.Write("scope.sct", kScopeSector);
        DisplaySettings settings;
        settings.left = 10;
        settings.top = 10;
        settings.width = 500;
        settings.height = 400;
        settings.zoom = 1.0;
        settings.centerLon = -74.0;
        settings.centerLat = 40.0;
        settings.sectorFile = dir.File("scope.sct");
        main = gDisplayManager->CreateDisplay(settings);
        settings.left = 520;
        second = gDisplayManager->CreateDisplay(settings);
        ASSERT_NE(main, nullptr);
        ASSERT_NE(second, nullptr);
        gDisplayManager->StopFrameTimer();
        controllers = std::make_unique<PYMControllerDB>();
        aircraft = std::make_unique<PYMAircraftDB>();
        gControllerDB = controllers.get();
        gAircraftDB = aircraft.get();
        manager = std::make_unique<PYMNetworkManager>();
        gNetworkManager = manager.get();
        peer = StartPeer();
        ASSERT_TRUE(peer);
        ASSERT_TRUE(manager->session()
                        .SetAtcLogin(peer->host(), static_cast<uint16_t>(peer->port()), "1234567", "token.abc",
                                     {"EDDF_APP", "Jane Doe", 5})
                        .ok());
        ASSERT_TRUE(manager->session().Connect());
        ASSERT_TRUE(TickUntil([this] { return Has(peer->Events(), "LOGIN 1 EDDF_APP"); }));
    }
    void TearDown() override
    {
        peer.reset();
        gNetworkManager = nullptr;
        manager.reset();
        gAircraftDB = nullptr;
        gControllerDB = nullptr;
        aircraft.reset();
        controllers.reset();
        DisplayWindowsTest::TearDown();
    }

    static bool Has(const std::vector<std::string>& lines, const std::string& line)
    {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    bool TickUntil(const std::function<bool()>& done)
    {
        return WaitFor([&] {
            manager->OnTick();
            return done();
        });
    }
    // The lines the client sent that begin with the prefix, waiting for n of them.
    std::vector<std::string> Sent(const std::string& prefix, size_t n)
    {
        std::vector<std::string> found;
        TickUntil([&] {
            found.clear();
            for (const std::string& line : ReceivedLines(*peer, 1)) {
                if (line.rfind(prefix, 0) == 0)
                    found.push_back(line);
            }
            return found.size() >= n;
        });
        return found;
    }
    // Sends the line and waits until the client has read it and what came before.
    void Deliver(const std::string& line)
    {
        size_t before = Sent("$CREDDF_APP:SERVER:RN", 0).size();
        ASSERT_TRUE(peer->Send(1, line));
        ASSERT_TRUE(peer->Send(1, "$CQSERVER:EDDF_APP:RN"));
        ASSERT_EQ(Sent("$CREDDF_APP:SERVER:RN", before + 1).size(), before + 1) << "no reply after " << line;
    }
    std::vector<std::string> RadioLines() const { return main->GetRadioHistory()->Lines(); }

    PYMDisplay* main = nullptr;
    PYMDisplay* second = nullptr;
    std::unique_ptr<PYMControllerDB> controllers;
    std::unique_ptr<PYMAircraftDB> aircraft;
    std::unique_ptr<PYMNetworkManager> manager;
    std::unique_ptr<PeerProcess> peer;
};

// The own position goes out at the main scope's visibility centre 1, which
// follows its view until it is set by name; an unknown name changes nothing.
TEST_F(ScopeSeamsTest, OwnPositionIsTheMainScopesVisibilityCentre)
{
    std::vector<std::string> sent = Sent("%EDDF_APP:", 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], "%EDDF_APP:99998:5:150:5:40.000000:-74.000000:0");

    main->GetScope()->SetVisibilityCenterByName(0, "NOWHERE");
    manager->SendAtcPosition();
    sent = Sent("%EDDF_APP:", 2);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1], "%EDDF_APP:99998:5:150:5:40.000000:-74.000000:0");
    EXPECT_EQ(RadioLines().back(), "Error: Fix, airport or navaid not found: NOWHERE");

    // Set from the secondary display: the centres are the main scope's.
    second->GetScope()->SetVisibilityCenterByName(0, "ALPHA");
    manager->SendAtcPosition();
    sent = Sent("%EDDF_APP:", 3);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2], "%EDDF_APP:99998:5:150:5:40.333333:-73.666667:0");
}

TEST_F(ScopeSeamsTest, RealNameReplyCarriesTheMainSectorName)
{
    ASSERT_TRUE(peer->Send(1, "$CQLON_CTR:EDDF_APP:RN"));
    std::vector<std::string> sent = Sent("$CREDDF_APP:LON_CTR:RN", 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], "$CREDDF_APP:LON_CTR:RN:Jane Doe:Scope Test:5");
}

TEST_F(ScopeSeamsTest, PointoutShowsTheDataBlockOnEveryDisplay)
{
    Deliver("%LON_CTR:27500:6:300:5:51.5:-0.1:0");
    Deliver("@N:BAW1:1200:1:40.1:-74.1:5000:250:0:0");
    EXPECT_FALSE(main->GetScope()->GetTargetManager()->HasFullDataBlock("BAW1"));
    Deliver("#PCLON_CTR:EDDF_APP:CCP:PT:BAW1");
    EXPECT_TRUE(main->GetScope()->GetTargetManager()->HasFullDataBlock("BAW1"));
    EXPECT_TRUE(second->GetScope()->GetTargetManager()->HasFullDataBlock("BAW1"));
}

// An aircraft that lands at its destination, an airport of the main scope's
// sector, loses its separation links on every display.
TEST_F(ScopeSeamsTest, LandingDropsTheSeparationLinksEverywhere)
{
    Deliver("@N:AAL1:1200:1:40.2:-73.6:3000:180:0:0");
    Deliver("@N:UAL2:2000:1:40.3:-73.9:6000:250:0:0");
    Deliver("$FPAAL1:*A:I:B738:450:KTST:0:0:FL350:KDST:1:0:2:0::/v/:DCT");
    ASSERT_TRUE(main->GetScope()->AddSeparationLink("AAL1", "UAL2"));
    ASSERT_TRUE(second->GetScope()->AddSeparationLink("UAL2", "AAL1"));
    Deliver("@N:AAL1:1200:1:40.6:-73.4:2000:140:0:0");
    EXPECT_EQ(main->GetScope()->GetSeparationLinks().size(), 1u);
    // On the runway at KDST (40 50 N 73 20 W), slow.
    Deliver("@N:AAL1:1200:1:40.8333:-73.3333:30:20:0:0");
    EXPECT_TRUE(main->GetScope()->GetSeparationLinks().empty());
    EXPECT_TRUE(second->GetScope()->GetSeparationLinks().empty());
}

TEST_F(ScopeSeamsTest, InformationReplyRecentresTheMainScope)
{
    manager->SetPendingInfoCallsign("LON_CTR");
    Deliver("#TMLON_CTR:EDDF_APP:CID=1 PYM IP=1.2.3.4 SYS_UID=7 FSVER= lt=40.500000 Lo=-73.500000   AL=0 John");
    GeoPoint centre = main->GetScope()->GetCenter();
    main->GetScope()->FromSceneCoords(centre);
    EXPECT_NEAR(centre.x, -73.5, 1e-9);
    EXPECT_NEAR(centre.y, 40.5, 1e-9);
    GeoPoint other = second->GetScope()->GetCenter();
    second->GetScope()->FromSceneCoords(other);
    EXPECT_NEAR(other.x, -74.0, 1e-9);
}

// "No flight plan" is shown only for the aircraft last asked about.
TEST_F(ScopeSeamsTest, NoFlightPlanErrorOnlyForTheLastRequest)
{
    gDisplayManager->SetLastFlightPlanRequestCallsign("BAW1");
    Deliver("$ERSERVER:EDDF_APP:008:BAW9:No flightplan");
    Deliver("$ERSERVER:EDDF_APP:008:BAW1:No flightplan");
    std::vector<std::string> lines = RadioLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Error: No flightplan"), 1);
}

TEST_F(ScopeSeamsTest, AnchorsGoFromEveryDisplay)
{
    for (PYMDisplay* display : {main, second}) {
        display->GetScope()->SetAnchor(ScopeAnchor{"AAL1", "", {0.1, 0.1}, 0, 0.0, ""});
        display->GetScope()->SetAnchor(ScopeAnchor{"UAL2", "", {0.2, 0.1}, 0, 0.0, ""});
    }
    gDisplayManager->RemoveAnchorAll("AAL1");
    ScopeAnchor anchor;
    for (PYMDisplay* display : {main, second}) {
        EXPECT_FALSE(display->GetScope()->GetAnchor("AAL1", anchor));
        EXPECT_TRUE(display->GetScope()->GetAnchor("UAL2", anchor));
    }
    gDisplayManager->RemoveAnchorAll("");
    for (PYMDisplay* display : {main, second})
        EXPECT_FALSE(display->GetScope()->GetAnchor("UAL2", anchor));
}

// What the tool windows ask of the main display: the flight plan editor's
// route drawn on the main scope (not the second), and command text run on
// the main display unrecorded and unexpanded.
TEST_F(ScopeSeamsTest, ToolWindowsReachTheMainDisplay)
{
    gDisplayManager->PlotRouteOnMainScope("KTST ALPHA NOWHERE BRAVO KDST", /*showPoints=*/false);
    EXPECT_EQ(main->GetScope()->GetRoutePoints().size(), 4u) << "the unknown word is left out";
    EXPECT_TRUE(second->GetScope()->GetRoutePoints().empty());

    class Runner : public CommandRunner {
    public:
        void ProcessCommand(PYMDisplay& display, std::string text, bool expandAliases, bool addToHistory) override
        {
            runs.push_back({&display, text, expandAliases || addToHistory});
        }
        struct Run {
            PYMDisplay* display;
            std::string text;
            bool expandedOrRecorded;
        };
        std::vector<Run> runs;
    } runner;
    SetCommandRunner(&runner);
    gDisplayManager->RunMainDisplayCommand(".WX EDDF");
    SetCommandRunner(nullptr);
    ASSERT_EQ(runner.runs.size(), 1u);
    EXPECT_EQ(runner.runs[0].display, main);
    EXPECT_EQ(runner.runs[0].text, ".WX EDDF");
    EXPECT_FALSE(runner.runs[0].expandedOrRecorded);
}

}  // namespace
