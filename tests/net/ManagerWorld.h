#pragma once
// One client program as the network manager sees it, for tests: its own
// settings store, aircraft and controller databases, display and tool-window
// seams that record what reaches them, and the network manager. Activate()
// points the program's globals at this client, so that two clients can live
// in one test process and take turns, as the one user-interface thread of
// each program would.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/PYMAircraftDB.h"
#include "model/PYMControllerDB.h"
#include "net/PYMNetworkManager.h"
#include "settings/PYMProfile.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/TestSupport.h"
#include "util/DisplayServices.h"
#include "util/MessageBox.h"
#include "util/ToolServices.h"

namespace test {

// Every call that reaches the display windows, as "kind|text" lines.
class RecordingDisplay : public DisplayServices {
public:
    void ShowInfo(std::string text) override { Add("info|" + text); }
    void ShowError(std::string text) override { Add("error|" + text); }
    void ShowServer(std::string text) override { Add("server|" + text); }
    void ShowOverride(std::string text) override { Add("override|" + text); }
    void UpdateTitles() override { ++titleUpdates; }
    void RefreshMenus() override { ++menuUpdates; }
    void UpdateCursors() override { ++cursorUpdates; }
    void ShowDataBlockAll(const std::string& callsign) override { Add("datablock|" + callsign); }
    GeoPoint MainScopeVisibilityCenter(int index) override;
    void AddBroadcast(const std::string& sender, BroadcastKind kind, const std::string& text) override;
    void AddRadioMessage(const std::string& sender, int frequency, const std::string& text) override;
    std::string MainSectorName() override { return sectorName; }
    void RecenterMainScope(GeoPoint geographic) override;
    std::string LastFlightPlanRequestCallsign() override { return lastFlightPlanRequest; }

    // Every line so far and forgets them.
    std::vector<std::string> Take();
    // The texts of one kind, kept.
    std::vector<std::string> Texts(const std::string& kind) const;
    bool Has(const std::string& line) const;

    std::vector<std::string> lines;
    GeoPoint centres[4] = {};
    std::string sectorName = "EDDF";
    std::string lastFlightPlanRequest;
    int titleUpdates = 0;
    int menuUpdates = 0;
    int cursorUpdates = 0;

private:
    void Add(std::string line) { lines.push_back(std::move(line)); }
};

// Every call that reaches the tool windows, as "kind|..." lines, with the
// comms panel's frequencies and the aliases as plain values.
class RecordingTools : public ToolServices {
public:
    void RebuildControllerList() override { ++controllerListRebuilds; }
    void ShowControllerInfo(const std::string& callsign) override { Add("controllerinfo|" + callsign); }
    int PrimaryFrequency() override { return primary; }
    std::vector<int> ReceiveFrequencies() override { return receive; }
    std::vector<int> TransmitFrequencies() override { return transmit; }
    void AddStrip(const std::string& callsign) override { Add("addstrip|" + callsign); }
    void DeleteStrip(const std::string& callsign) override { Add("deletestrip|" + callsign); }
    void PushStrip(const std::string& callsign, const std::string& controller) override;
    void OnStripPushed(const std::string& callsign, int stripType, const std::vector<std::string>& notes) override;
    void OnMetar(const std::string& report) override { Add("metar|" + report); }
    void OnTextMessage(const std::string& sender, const std::string& text) override;
    void UpdatePrivateChatTitle(const std::string& callsign) override { Add("chattitle|" + callsign); }
    bool ExpandAliases(const std::string& line, std::string& output) override;
    void RefreshAllWeatherNow() override { ++weatherRefreshes; }
    std::string AliasSubjectCallsign() override { return aliasSubject; }
    void SetAliasSubjectCallsign(const std::string& callsign) override;
    Status LoadAliasFile(const std::string& path) override
    {
        Add("loadaliases|" + path);
        if (!aliasFileReadable)
            return Error{"The alias file cannot be read."};
        return Status::Ok();
    }

    std::vector<std::string> Take();
    bool Has(const std::string& line) const;

    std::vector<std::string> lines;
    int primary = 118500;
    std::vector<int> receive{118500, 121500, 149999};
    std::vector<int> transmit{118500};
    // Whole-word aliases (".name" -> expansion); a text holding "LOOP" fails to expand.
    std::map<std::string, std::string> aliases;
    std::string aliasSubject = "NOBODY";
    std::vector<std::string> aliasSubjects;  // every subject set, in order
    // What the strip bay would send for a strip push.
    std::function<void(const std::string& callsign, const std::string& controller)> pushStrip;
    // Where a received strip push goes besides the record (a test's strip bay).
    std::function<void(const std::string& callsign, int stripType, const std::vector<std::string>& notes)> stripPushed;
    // What reading the alias file gives.
    bool aliasFileReadable = true;
    int controllerListRebuilds = 0;
    int weatherRefreshes = 0;

private:
    void Add(std::string line) { lines.push_back(std::move(line)); }
};

// One client: settings, databases, seams and the manager.
class ManagerWorld {
public:
    // The data folder must be set; the world activates itself.
    explicit ManagerWorld(const std::string& callsign);
    ~ManagerWorld();
    ManagerWorld(const ManagerWorld&) = delete;
    ManagerWorld& operator=(const ManagerWorld&) = delete;

    // Points the program's globals (settings, databases, seams, the model's
    // network, the network manager) here.
    void Activate();
    // Activates this world and runs one frame tick's network work.
    void Tick();
    // Connects the session straight to a loopback peer (no web services).
    void ConnectTo(const PeerProcess& peer);

    std::string callsign;
    PYMProfile profile;
    RecordingDisplay display;
    RecordingTools tools;
    std::unique_ptr<PYMControllerDB> controllers;
    std::unique_ptr<PYMAircraftDB> aircraft;
    std::unique_ptr<PYMNetworkManager> manager;
};

// Each test's own data folder and registry file; message boxes are kept and
// answered with OK.
class ManagerTest : public ::testing::Test {
protected:
    ManagerTest();
    ~ManagerTest() override;
    TempDir dir;
    std::vector<MessageBoxRequest> boxes;
};

// Ticks the worlds (each activated in turn) until done() or the deadline.
bool TickUntil(const std::vector<ManagerWorld*>& worlds, const std::function<bool()>& done,
               std::chrono::milliseconds deadline = kWaitDeadline);

// Ticks the worlds until the peer has printed the event (exactly that line).
bool TickUntilEvent(const std::vector<ManagerWorld*>& worlds, const PeerProcess& peer, const std::string& event,
                    std::chrono::milliseconds deadline = kWaitDeadline);

// The lines a client sends the peer, taken step by step: each step ends with
// a text to SERVER that the peer logs and nobody answers, so a step holds
// exactly what was sent since the last one.
class SentLines {
public:
    SentLines(ManagerWorld& world, PeerProcess& peer, int conn);
    // Ticks the world until the step's mark has arrived; the lines before it,
    // with what the tick sends by itself at this time.
    std::vector<std::string> Take();

private:
    ManagerWorld& m_world;
    PeerProcess& m_peer;
    int m_conn;
    int m_marks = 0;
    size_t m_seen = 0;
};

// Has the peer send the line to the client, then a text from SERVER, and
// ticks until that text reaches the chat: everything the line caused has
// happened by then. The text's chat line is taken out again.
bool Deliver(ManagerWorld& world, PeerProcess& peer, int conn, const std::string& line);

// A 127.x address of the running test's own, so that tests run in parallel.
std::string TestLoopbackAddress();

// Starts the peer with the options or fails the test (nullptr).
std::unique_ptr<PeerProcess> StartPeer(PeerProcess::Options options = {});

// The lines the peer received from a connection, in order, without "RECV <conn> ".
std::vector<std::string> ReceivedLines(const PeerProcess& peer, int conn);

}  // namespace test
