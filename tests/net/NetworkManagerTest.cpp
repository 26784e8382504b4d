// The network manager's connection: the connect sequence through the web
// services (login token, automatic server choice) to the loopback peer, the
// state with its lines, the own position and secondary centres on the tick's
// clock, disconnect, reconnect, and the server-list and version workers.
#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "net/PYMNetworkManager.h"
#include "net/ZOLTSession.h"
#include "tests/net/ManagerWorld.h"
#include "tests/net/SessionRecorder.h"
#include "tests/support/HttpService.h"
#include "tests/support/TestSupport.h"

namespace {

using State = ZOLTConnectionState;
using namespace std::chrono_literals;

// Serves as the web service's answer and as the peer's password, so a login succeeds only with a
// fetched token; its distinct text also lets a test search the display for leaks.
constexpr const char* kToken = "tok-en.1234567.signature";

// Owns the servers while each test owns its client as a local, so clients are gone before the
// servers stop. StartServices() has to run before MakeClient(), which reads the addresses of both.
class NetworkManagerTest : public test::ManagerTest {
protected:
    // The web services over HTTPS (the token is never asked for in clear) and
    // the peer, which takes only the token as the password.
    void StartServices(const std::string& locator = "")
    {
        test::HttpService::Options options;
        options.host = test::TestLoopbackAddress();
        options.tls = true;
        options.token = kToken;
        // The peer below shares this host, so by default the locator's answer leads to the peer.
        options.locator = locator.empty() ? options.host : locator;
        auto started = test::HttpService::Start(options);
        ASSERT_TRUE(started.ok()) << started.error();
        http = std::move(started.value());
        test::PeerProcess::Options peerOptions;
        peerOptions.host = options.host;
        peerOptions.password = kToken;
        peer = test::StartPeer(peerOptions);
        ASSERT_TRUE(peer);
    }

    // A client whose settings name the services and the peer's server.
    std::unique_ptr<test::ManagerWorld> MakeClient(const std::string& callsign = "EDDF_APP")
    {
        auto world = std::make_unique<test::ManagerWorld>(callsign);
        // One service plays all four roles under a single base URL.
        for (const char* key : {"WebAuthHost", "WebLocatorHost", "WebStatusHost", "WebVersionHost"})
            world->profile.SetString(key, http->BaseUrl());
        world->profile.SetString("WebCAFile", http->CaFile());
        world->profile.SetString("Server", "TEST-PEER");
        // The entry ties the ident in the Server setting to a host only; the port comes from
        // SetServerPort().
        world->manager->AddServer(peer->host(), "TEST-PEER");
        world->manager->SetServerPort(static_cast<uint16_t>(peer->port()));
        return world;
    }

    // A text to SERVER that the peer logs and answers with nothing: once it
    // is logged, every line sent before it has arrived.
    void Mark(test::ManagerWorld& world, int conn)
    {
        // The counter makes the text unique, because the search below covers the peer's whole log
        // and would accept an older mark.
        const std::string text = "mark " + std::to_string(++marks);
        world.Activate();
        // What the tick sends by itself at this time goes out before the mark,
        // so every line of this step has arrived once the mark has.
        world.Tick();
        world.manager->SendTextMessage("SERVER", text);
        const std::string wanted = "RECV " + std::to_string(conn) + " #TM" + world.callsign + ":SERVER:" + text;
        ASSERT_TRUE(test::TickUntil({&world}, [&] {
            auto events = peer->Events();
            return std::find(events.begin(), events.end(), wanted) != events.end();
        }));
    }

    static size_t CountStarting(const std::vector<std::string>& lines, const std::string& prefix)
    {
        return static_cast<size_t>(std::count_if(lines.begin(), lines.end(),
                                                 [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }));
    }

    std::unique_ptr<test::HttpService> http;
    std::unique_ptr<test::PeerProcess> peer;
    int marks = 0;
};

// Follows one connection from login to logoff on a hand-moved clock and counts the lines that
// reach the peer after each step. Mark() runs before the counts, since lines still on their way
// would make them too low.
TEST_F(NetworkManagerTest, ConnectsSendsItsPositionEvery16SecondsAndDisconnects)
{
    // A failed ASSERT inside StartServices() returns only from that helper; the wrapper makes it
    // end the test as well.
    ASSERT_NO_FATAL_FAILURE(StartServices());
    auto client = MakeClient();
    test::ScopedManualClock clock;
    // On the equator and on the prime meridian: sent; only (0, 0) is unset.
    client->display.centres[1] = {9.0, 0.0};
    client->display.centres[2] = {0.0, 51.0};
    client->display.centres[3] = {0.0, 0.0};

    client->manager->Connect();
    // Waits for the SECPOS capability too, because the secondary centres checked below depend on
    // the server's answer.
    ASSERT_TRUE(test::TickUntil({client.get()}, [&] {
        return client->manager->GetConnectionState() == State::Connected && client->manager->IsValidAtc() &&
               client->manager->GetServerCapability("SECPOS") == "1";
    })) << ::testing::PrintToString(client->display.lines);
    EXPECT_EQ(client->display.Texts("info"), (std::vector<std::string>{"Connecting to network...", "Connected."}));
    EXPECT_TRUE(client->display.Texts("error").empty());
    EXPECT_EQ(client->tools.weatherRefreshes, 1);
    EXPECT_EQ(client->display.cursorUpdates, 1);
    EXPECT_EQ(client->display.titleUpdates, 2);
    EXPECT_EQ(client->display.menuUpdates, 2);

    // What the connection opens with, after the login.
    Mark(*client, 1);
    std::vector<std::string> lines = test::ReceivedLines(*peer, 1);
    // 18500 is the primary frequency 118500 without its leading digit, and 150 is the VisRange
    // setting; the position is centres[0] with y, the latitude, before x.
    auto opening = std::find(lines.begin(), lines.end(), "%EDDF_APP:18500:5:150:5:50.000000:8.500000:0");
    ASSERT_NE(opening, lines.end()) << ::testing::PrintToString(lines);
    EXPECT_EQ(std::vector<std::string>(opening, std::min(opening + 4, lines.end())),
              (std::vector<std::string>{"%EDDF_APP:18500:5:150:5:50.000000:8.500000:0", "$CQEDDF_APP:SERVER:IP",
                                        "$CQEDDF_APP:SERVER:CAPS", "$CQEDDF_APP:SERVER:ATC:EDDF_APP"}));
    // The server takes secondary centres: the first tick sends the set ones.
    EXPECT_EQ(CountStarting(lines, "'EDDF_APP:"), 2u);
    // Numbering starts at 0 with centres[1], and the latitude comes first: {9.0, 0.0} goes out as
    // 0:0.000000:9.000000. centres[3] at (0, 0) gets no line.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "'EDDF_APP:0:0.000000:9.000000"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "'EDDF_APP:1:51.000000:0.000000"), lines.end());
    EXPECT_EQ(CountStarting(lines, "%EDDF_APP:"), 1u);

    // The own position: after more than 15 whole seconds, so every 16.
    clock.clock().AdvanceSeconds(15);
    Mark(*client, 1);
    // Exactly 15 seconds is not more than 15, so the count stays at 1.
    EXPECT_EQ(CountStarting(test::ReceivedLines(*peer, 1), "%EDDF_APP:"), 1u);
    // Second 16 crosses the limit, and the interval restarts from there: the next line is due at
    // 32.
    clock.clock().AdvanceSeconds(1);
    Mark(*client, 1);
    EXPECT_EQ(CountStarting(test::ReceivedLines(*peer, 1), "%EDDF_APP:"), 2u);
    clock.clock().AdvanceSeconds(16);
    Mark(*client, 1);
    EXPECT_EQ(CountStarting(test::ReceivedLines(*peer, 1), "%EDDF_APP:"), 3u);
    // The secondary centres after more than 60 seconds.
    EXPECT_EQ(CountStarting(test::ReceivedLines(*peer, 1), "'EDDF_APP:"), 2u);
    // 15 + 1 + 16 make 32 seconds so far; 29 more make 61, the first whole second beyond 60, and
    // both centres go out again.
    clock.clock().AdvanceSeconds(29);
    Mark(*client, 1);
    EXPECT_EQ(CountStarting(test::ReceivedLines(*peer, 1), "'EDDF_APP:"), 4u);
    EXPECT_EQ(client->manager->GetConnectedSeconds(), 61);

    // Drops the opening lines, so that the comparison after the logoff sees just what the
    // disconnect caused.
    client->display.Take();
    client->manager->Disconnect();
    // Disconnect() starts the end of the connection; the ticks carry it through.
    ASSERT_TRUE(test::TickUntil({client.get()},
                                [&] { return client->manager->GetConnectionState() == State::Disconnected; }));
    EXPECT_TRUE(peer->WaitForEvent([](const std::string& e) { return e == "RECV 1 #DAEDDF_APP:SERVER"; }));
    EXPECT_TRUE(peer->WaitForEvent([](const std::string& e) { return e == "CLOSED 1"; }));
    EXPECT_EQ(client->display.Take(), (std::vector<std::string>{"info|Disconnected."}));
    EXPECT_FALSE(client->manager->IsValidAtc());
    EXPECT_EQ(client->manager->GetConnectTime(), 0);
    // The connect time is reset, but the length of the ended connection stays readable.
    EXPECT_EQ(client->manager->GetConnectedSeconds(), 61);
    // Nothing goes out once disconnected.
    client->manager->SendTextMessage("SERVER", "after");
    // Long enough for another position line, had the connection still been up.
    clock.clock().AdvanceSeconds(16);
    client->Tick();
    EXPECT_EQ(peer->Events().back(), "CLOSED 1");
}

TEST_F(NetworkManagerTest, AWrongPasswordStopsTheConnectAndIsNeverShown)
{
    ASSERT_NO_FATAL_FAILURE(StartServices());
    auto client = MakeClient();
    client->profile.SetString("Password", "wr0ngpass");
    client->manager->Connect();
    // Read without a tick: the token request fails inside Connect() itself.
    EXPECT_EQ(client->display.Take(),
              (std::vector<std::string>{"error|Invalid CID or password.", "error|Connection failed."}));
    EXPECT_EQ(client->manager->GetConnectionState(), State::Idle);
    client->Tick();
    const auto events = peer->Events();
    // The token is fetched before the peer is contacted, so a refused password opens no connection
    // there.
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [](const std::string& e) { return e.rfind("CONNECTED", 0) == 0; }),
              0);

    // A service that repeats the password in its reason: the line hides it.
    ASSERT_TRUE(http->SetResponse(test::HttpService::kTokenPath, 200,
                                  R"({"success": false, "error_msg": "Password wr0ngpass is wrong"})"));
    client->manager->Connect();
    const auto lines = client->display.Take();
    // Fatal, because the loop below would pass on an empty list.
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("wr0ngpass"), std::string::npos) << line;
}

TEST_F(NetworkManagerTest, TheTokenIsTheLoginPasswordAndNeverShown)
{
    ASSERT_NO_FATAL_FAILURE(StartServices());
    auto client = MakeClient();
    client->manager->Connect();
    ASSERT_TRUE(test::TickUntil({client.get()}, [&] { return client->manager->IsValidAtc(); }));
    // The server refuses a later line and ends the connection.
    peer->Send(1, "$ERSERVER:EDDF_APP:006::Invalid CID/password");
    ASSERT_TRUE(test::TickUntil({client.get()},
                                [&] { return client->manager->GetConnectionState() == State::Disconnected; }));
    const auto lines = client->display.Take();
    // Only the last two lines matter here; the messages from connecting stand before them.
    EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
              (std::vector<std::string>{"error|Invalid CID/password", "info|Disconnected."}));
    // Goes through the whole display record, for the token as well as for the profile's password.
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find(kToken), std::string::npos) << line;
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
    }
}

TEST_F(NetworkManagerTest, AutomaticServerChoiceAsksTheLocator)
{
    ASSERT_NO_FATAL_FAILURE(StartServices());
    auto client = MakeClient();
    // This ident makes Connect() ask the locator for an address instead of using a listed server.
    client->profile.SetString("Server", "AUTOMATIC");
    // The locator names the peer's address.
    client->manager->Connect();
    EXPECT_TRUE(http->WaitForRequest("GET", "/"));
    ASSERT_TRUE(test::TickUntilEvent({client.get()}, *peer, "LOGIN 1 EDDF_APP"));
    client->manager->Disconnect();
    ASSERT_TRUE(test::TickUntil({client.get()},
                                [&] { return client->manager->GetConnectionState() == State::Disconnected; }));

    // A locator that fails leaves the address of the ident "AUTOMATIC": none.
    ASSERT_TRUE(http->SetResponse("/", 503, "busy"));
    client->display.Take();
    // The address found the first time is not reused: without an answer the second attempt fails
    // inside Connect().
    client->manager->Connect();
    EXPECT_EQ(client->display.Take(),
              (std::vector<std::string>{"error|The address of server \"AUTOMATIC\" could not be found.",
                                        "error|Connection failed."}));
    std::vector<std::string> idents;
    client->manager->GetServerIdents(idents);
    // The ident is listed after these attempts although the test did not add it; a client that
    // never asked the locator lists only its servers.
    EXPECT_NE(std::find(idents.begin(), idents.end(), "AUTOMATIC"), idents.end());
}

TEST_F(NetworkManagerTest, ServerListAndVersionCheckComeBackThroughThePoster)
{
    ASSERT_NO_FATAL_FAILURE(StartServices());
    // Written before the client exists, so its list has the server from the start. A line holds an
    // address and then the ident, blanks included; the one with # yields no server.
    dir.Write("myservers.txt", "# mine\n10.0.0.1 MY OWN SERVER\n");
    // What a cache write killed halfway left behind goes at the start, and
    // only that.
    dir.Write(".servers.txt.pym-tmp-Ab3dE9", "127.0.0.1 HALF");
    // This name has the same beginning but another ending, and the next one lacks the leading dot
    // and the pym part; both must survive.
    dir.Write(".servers.txt.pym-tmp-note", "not one of ours");
    dir.Write("servers.txt.tmp-Ab3dE9", "an older version's name, the user's now");
    auto client = MakeClient();
    EXPECT_FALSE(std::filesystem::exists(dir.File(".servers.txt.pym-tmp-Ab3dE9")));
    EXPECT_TRUE(std::filesystem::exists(dir.File(".servers.txt.pym-tmp-note")));
    EXPECT_TRUE(std::filesystem::exists(dir.File("servers.txt.tmp-Ab3dE9")));
    std::vector<std::string> idents;
    client->manager->GetServerIdents(idents);
    EXPECT_EQ(idents, (std::vector<std::string>{"MY OWN SERVER", "TEST-PEER"}));

    client->manager->StartServerListDownload();
    client->manager->StartVersionCheck();
    // The list counts as loaded before its result has run on the user-interface side;
    // WaitForWorkers() then covers the version check as well.
    ASSERT_TRUE(test::WaitFor([&] { return client->manager->IsServerListLoaded(); }));
    client->manager->WaitForWorkers();
    // Nothing reaches the windows until the user-interface thread runs the results.
    EXPECT_TRUE(client->display.lines.empty());
    // One task per worker; running them on this thread writes the two info lines.
    EXPECT_EQ(client->manager->RunPostedTasks(), 2);
    auto infos = client->display.Texts("info");
    // The workers may finish in either order.
    std::sort(infos.begin(), infos.end());
    // The 2 are the downloaded TEST-EAST and TEST-WEST; the user's own server and the added
    // TEST-PEER are not counted.
    EXPECT_EQ(infos, (std::vector<std::string>{"Network info loaded. 2 servers found.",
                                               "Version check complete. You have the latest version."}));
    client->manager->GetServerIdents(idents);
    // The merged list comes out in ident order, not in the order of arrival.
    EXPECT_EQ(idents, (std::vector<std::string>{"MY OWN SERVER", "TEST-EAST", "TEST-PEER", "TEST-WEST"}));
    const std::string cache = dir.Read("servers.txt");
    EXPECT_NE(cache.find("127.0.0.1 TEST-EAST"), std::string::npos);
    // The user's own server stays in myservers.txt and is not copied into the cache.
    EXPECT_EQ(cache.find("MY OWN SERVER"), std::string::npos);

    // An installed poster takes the results at once.
    std::vector<UiTask> posted;
    // posted is read only after WaitForWorkers(), when no worker can still add to it.
    client->manager->SetUiTaskPoster([&](UiTask task) { posted.push_back(std::move(task)); });
    client->manager->StartVersionCheck();
    client->manager->WaitForWorkers();
    ASSERT_EQ(posted.size(), 1u);
    // The poster got the result, so the manager's own queue is empty.
    EXPECT_EQ(client->manager->RunPostedTasks(), 0);
}

// The peer numbers its connections, so LOGIN 2 proves a second connection, and the CONNECTED
// events tell how many were opened.
TEST_F(NetworkManagerTest, ReconnectsWhenTheServerAsksUnlessTheUserDisconnects)
{
    ASSERT_NO_FATAL_FAILURE(StartServices());
    auto client = MakeClient();
    client->manager->Connect();
    ASSERT_TRUE(test::TickUntilEvent({client.get()}, *peer, "LOGIN 1 EDDF_APP"));

    peer->Send(1, "$XXSERVER:EDDF_APP:maintenance");
    // Once disconnected, the next tick connects again, token and all.
    ASSERT_TRUE(test::TickUntilEvent({client.get()}, *peer, "LOGIN 2 EDDF_APP"));
    EXPECT_FALSE(client->manager->IsReconnectPending());

    // The server asks again, but the user disconnects first: no reconnect.
    peer->Send(2, "$XXSERVER:EDDF_APP:maintenance");
    // Waits until the request was read, because a disconnect before that would leave nothing to
    // cancel.
    ASSERT_TRUE(test::TickUntil({client.get()}, [&] { return client->manager->IsReconnectPending(); }));
    // Drops the request at once, before the wait for the connection to end.
    client->manager->Disconnect();
    EXPECT_FALSE(client->manager->IsReconnectPending());
    ASSERT_TRUE(test::TickUntil({client.get()},
                                [&] { return client->manager->GetConnectionState() == State::Disconnected; }));
    // The condition is never met: this just keeps ticking for 300 ms, time in which a wrong
    // reconnect would show up in the log.
    test::TickUntil({client.get()}, [] { return false; }, 300ms);
    const auto events = peer->Events();
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [](const std::string& e) { return e.rfind("CONNECTED", 0) == 0; }),
              2);
}

// Needs no server: the request is fed to the session by hand, and the connection is one that
// cannot succeed. The end state is Failed, not Disconnected, and that path has to clear the
// request too.
TEST_F(NetworkManagerTest, AReconnectRequestDiesWithAFailedConnection)
{
    test::ManagerWorld client("EDDF_APP");
    // The request arrives, then the connection fails instead of ending in order.
    char line[] = "$XXSERVER:EDDF_APP:maintenance\r\n";
    // sizeof counts the closing NUL, so the length is one less and still includes the CR LF.
    client.manager->session().DispatchLine(line, sizeof line - 1);
    EXPECT_TRUE(client.manager->IsReconnectPending());
    // Port 1 on the loopback: nothing listens, the connect is refused.
    ASSERT_TRUE(client.manager->session()
                    .SetAtcLogin(test::TestLoopbackAddress(), 1, "1234567", "token.abc", {"EDDF_APP", "Jane Doe", 5})
                    .ok());
    ASSERT_TRUE(client.manager->session().Connect());
    ASSERT_TRUE(test::TickUntil({&client}, [&] { return client.manager->GetConnectionState() == State::Failed; }));
    EXPECT_FALSE(client.manager->IsReconnectPending());
    EXPECT_TRUE(client.display.Has("error|Connection failed."));
}

TEST_F(NetworkManagerTest, APeerThatClosesEndsTheConnection)
{
    // Started without the token password, since ConnectTo() logs in with a fixed token and skips
    // the web services.
    peer = test::StartPeer();
    ASSERT_TRUE(peer);
    test::ManagerWorld client("EDDF_APP");
    client.ConnectTo(*peer);
    ASSERT_TRUE(test::TickUntilEvent({&client}, *peer, "LOGIN 1 EDDF_APP"));
    // One aircraft and one controller, so that the counts after the close have something to lose.
    peer->Send(1, "@N:BAW1:1200:1:50.1:8.6:5000:250:0:0");
    peer->Send(1, "%LON_CTR:27500:6:300:5:51.5:-0.1:0");
    ASSERT_TRUE(test::TickUntil({&client}, [&] { return client.aircraft->Count() == 1 && client.controllers->Count() == 1; }));
    // The scratchpad is looked up by callsign, so it is checked separately from the aircraft count
    // after the close.
    client.aircraft->SetScratchpad("BAW1", "LON_CTR", "RW25", false);
    client.display.Take();

    // The peer hangs up without giving a reason, so the display shows the plain end and no error.
    ASSERT_TRUE(peer->Command("CLOSE 1"));
    ASSERT_TRUE(test::TickUntil({&client},
                                [&] { return client.manager->GetConnectionState() == State::Disconnected; }));
    EXPECT_EQ(client.display.Take(), (std::vector<std::string>{"info|Disconnected."}));
    // The traffic, the controllers and the control state go with the connection.
    EXPECT_EQ(client.aircraft->Count(), 0u);
    EXPECT_EQ(client.controllers->Count(), 0u);
    EXPECT_EQ(client.aircraft->GetScratchpad("BAW1"), "");
    EXPECT_FALSE(client.manager->IsConnected());
}

TEST_F(NetworkManagerTest, TheReasonComesBeforeTheEndOfTheConnection)
{
    peer = test::StartPeer();
    ASSERT_TRUE(peer);
    test::ManagerWorld victim("VIC_APP");
    test::ManagerWorld supervisor("SUP_CTR");
    // Set before ConnectTo(), which reads the rating for the login.
    supervisor.profile.SetInt("Rating", 11);
    victim.ConnectTo(*peer);
    ASSERT_TRUE(test::TickUntilEvent({&victim}, *peer, "LOGIN 1 VIC_APP"));
    // Logging in one after the other fixes the numbers: the victim is connection 1, the supervisor
    // 2.
    supervisor.ConnectTo(*peer);
    ASSERT_TRUE(test::TickUntilEvent({&supervisor}, *peer, "LOGIN 2 SUP_CTR"));
    ASSERT_TRUE(test::TickUntil({&victim, &supervisor}, [&] { return victim.manager->IsValidAtc(); }));
    victim.display.Take();

    // The server relays a supervisor's kill and hangs up at once, so the
    // reason and the end of the connection arrive in one read.
    supervisor.Activate();
    supervisor.manager->SendKill("VIC_APP", "rule violation");
    // Only the supervisor ticks here. The victim reads nothing until the kill and the close are
    // both waiting, which is what brings them into one read.
    ASSERT_TRUE(test::TickUntilEvent({&supervisor}, *peer, "CLOSED 1"));
    ASSERT_TRUE(test::TickUntil({&victim}, [&] { return victim.manager->GetConnectionState() == State::Disconnected; }));
    EXPECT_EQ(victim.display.Take(),
              (std::vector<std::string>{"error|You were forcibly disconnected from the network. Reason: rule violation",
                                        "info|Disconnected."}));

    // An error that ends the connection, sent with the close.
    victim.Activate();
    victim.ConnectTo(*peer);
    ASSERT_TRUE(test::TickUntilEvent({&victim}, *peer, "LOGIN 3 VIC_APP"));
    ASSERT_TRUE(test::TickUntil({&victim}, [&] { return victim.manager->IsValidAtc(); }));
    victim.display.Take();
    ASSERT_TRUE(peer->Send(3, "$ERSERVER:VIC_APP:013::CID suspended"));
    // There is no tick between the two commands, so the error and the close again wait together.
    ASSERT_TRUE(peer->Command("CLOSE 3"));
    ASSERT_TRUE(test::TickUntil({&victim}, [&] { return victim.manager->GetConnectionState() == State::Disconnected; }));
    EXPECT_EQ(victim.display.Take(), (std::vector<std::string>{"error|CID suspended", "info|Disconnected."}));
}

// The raw server reads the logoff but does not hang up, so only the grace time can end the
// connection. The clock is manual, which lets the test stand one second before the limit and then
// on it.
TEST_F(NetworkManagerTest, ADisconnectDoesNotWaitForeverForTheServer)
{
    test::ScopedManualClock clock;
    test::ManagerWorld client("EGLL_TWR");
    test::RawServer server;
    ZOLTSession& session = client.manager->session();
    ASSERT_TRUE(test::SetTestLogin(session, server.port()).ok());
    ASSERT_TRUE(session.Connect());
    ASSERT_TRUE(server.Accept(session));
    // The session reaches Connected once it has read this greeting.
    server.Send("$DISERVER:CLIENT:VATSIM FSD V3.43:0123456789abcdef0123456789abcdef\r\n");
    ASSERT_TRUE(test::TickUntil({&client}, [&] { return client.manager->GetConnectionState() == State::Connected; }));

    client.manager->Disconnect();
    std::optional<std::string> line;
    // Skips the login lines sent earlier; an empty optional ends the loop and fails the check
    // after it.
    while ((line = server.ReadLine(session)) && *line != "#DAEGLL_TWR:SERVER") {
    }
    ASSERT_TRUE(line) << "no logoff line";
    ASSERT_TRUE(server.WaitForClientClose(session));
    // The server keeps its side open: the connection lasts the grace time, no longer.
    clock.clock().AdvanceSeconds(PYMNetworkManager::kDisconnectGraceSeconds - 1);
    // One second short: still connected, though the client has closed its side.
    client.Tick();
    EXPECT_EQ(client.manager->GetConnectionState(), State::Connected);
    // Reaching the limit is enough here, unlike the position interval, which has to be exceeded.
    clock.clock().AdvanceSeconds(1);
    ASSERT_TRUE(test::TickUntil({&client},
                                [&] { return client.manager->GetConnectionState() == State::Disconnected; }));
    EXPECT_TRUE(client.display.Has("info|Disconnected."));
}

TEST_F(NetworkManagerTest, TheClientIdentityComesFromTheSettings)
{
    ASSERT_NO_FATAL_FAILURE(StartServices());
    // A peer that knows another identity takes only a client configured with it.
    test::PeerProcess::Options options;
    options.host = test::TestLoopbackAddress();
    // The key's letters are capitals: the server compares the key's bytes.
    options.arguments = {"--client-id", "4660", "--client-key", "0123456789ABCDEF0123456789ABCDEF", "--slices",
                         "1,8;9,11;20,12"};
    auto other = test::StartPeer(options);
    ASSERT_TRUE(other);
    auto client = MakeClient();
    client->manager->AddServer(other->host(), "OTHER");
    // Both peers run on this test's address and differ by port, so the port has to change along
    // with the server.
    client->manager->SetServerPort(static_cast<uint16_t>(other->port()));
    client->profile.SetString("Server", "OTHER");

    struct Row {
        std::string id, key, slices;
        std::string error;  // empty: the login succeeds
        const char* note;
    };
    // A slice is a start, counted from 0, and a length. 20,12 ends exactly at the 32 digits of the
    // key, while 20,13 would need 33. 70000 is above 65535, and 0x1234 is the peer's 4660 in
    // hexadecimal.
    const Row rows[] = {
        {"0x12G4", "", "", "The setting ClientId is not valid.", "not a hexadecimal number"},
        {"70000", "", "", "The setting ClientId is not valid.", "an id beyond 16 bits"},
        {"", "0123456789abcdef0123456789abcdef0", "", "The setting ClientKey is not valid.", "33 digits"},
        {"", "0123456789abcdefXYZ", "", "The setting ClientKey is not valid.", "not hexadecimal"},
        {"", "", "1,8;9,11", "The setting ClientKeySlices is not valid.", "two slices"},
        {"", "", "1,8;9,11;20,13", "The setting ClientKeySlices is not valid.", "a slice beyond the key"},
        {"0x1234", "0123456789ABCDEF0123456789ABCDEF", "1,8; 9,11; 20,12", "", "the issued values, as typed"},
    };
    // The good row comes last because it leaves a connection open. Its LOGIN 1 also shows that the
    // refused rows never reached the peer.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        // Connect() reads the settings anew, so one client serves all rows.
        client->profile.SetString("ClientId", row.id);
        client->profile.SetString("ClientKey", row.key);
        client->profile.SetString("ClientKeySlices", row.slices);
        client->display.Take();
        client->manager->Connect();
        if (!row.error.empty()) {
            EXPECT_EQ(client->display.Take(),
                      (std::vector<std::string>{"error|" + row.error, "error|Connection failed."}));
            continue;
        }
        EXPECT_TRUE(test::TickUntilEvent({client.get()}, *other, "LOGIN 1 EDDF_APP"));
        // The login alone does not prove the key: the peer now challenges the client, and ZR-OK
        // means that the answer matched.
        other->Challenge(1);
        EXPECT_TRUE(test::TickUntilEvent({client.get()}, *other, "ZR-OK 1"));
        // These digits begin the configured key, which must not appear in a message.
        for (const std::string& line : client->display.lines)
            EXPECT_EQ(line.find("0123456789"), std::string::npos) << line;
    }
}

TEST_F(NetworkManagerTest, TheCallsignGoesOutInCapitalsOrNotAtAll)
{
    ASSERT_NO_FATAL_FAILURE(StartServices());
    auto client = MakeClient();
    const std::string onlyThese = "error|Callsign may hold only the letters A to Z, digits, '_' and '-'.";
    // The literal with \xC9 is split in two because D and F are hexadecimal digits and would be
    // drawn into the escape. The 32 letters A are one more than the limit of 31.
    const struct {
        std::string callsign;
        std::string error;
        const char* note;
    } refused[] = {
        {"EDDF APP", onlyThese, "a blank"},
        {"EDDF.APP", onlyThese, "a full stop"},
        {"EDDF:APP", onlyThese, "a colon"},
        {"EDDF\tAPP", onlyThese, "a tab"},
        {"\xC9""DDF_APP", onlyThese, "a letter outside A to Z"},
        {std::string(32, 'A'), "error|Callsign is too long (at most 31 characters).", "32 characters"},
        {"", "error|Callsign is empty.", "none"},
    };
    for (const auto& row : refused) {
        SCOPED_TRACE(row.note);
        client->profile.SetString("Callsign", row.callsign);
        client->manager->Connect();
        // The reason and the failure are both there without a tick, as the check runs inside
        // Connect().
        EXPECT_EQ(client->display.Take(), (std::vector<std::string>{row.error, "error|Connection failed."}));
    }
    // Refused before anything was asked or sent.
    EXPECT_FALSE(http->WaitForRequest("POST", test::HttpService::kTokenPath, 200ms));
    EXPECT_TRUE(test::ReceivedLines(*peer, 1).empty());

    // Small letters go out as capitals, and the program goes on with the callsign it sent.
    client->profile.SetString("Callsign", "eddf_app");
    client->manager->Connect();
    ASSERT_TRUE(test::TickUntil({client.get()}, [&] { return client->manager->IsValidAtc(); }))
        << ::testing::PrintToString(peer->Events());
    // The setting itself is rewritten, so what is read from it later matches the callsign the
    // server knows.
    EXPECT_EQ(client->profile.GetString("Callsign"), "EDDF_APP");
    EXPECT_TRUE(peer->WaitForEvent([](const std::string& e) { return e == "LOGIN 1 EDDF_APP"; }));
}

}  // namespace
