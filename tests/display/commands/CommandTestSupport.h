#pragma once
// Fakes of the windows that the dot-command interpreter drives (scope,
// display, host) that write every call into one log, and a fixture that runs
// commands for a client of the loopback peer: its packets as the peer
// receives them, its radio-history lines as the history would show them, and
// the calls that reached the windows.

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "display/commands/CommandProcessor.h"
#include "display/commands/CommandTarget.h"
#include "tests/net/ManagerWorld.h"

namespace test {

using Lines = std::vector<std::string>;

// Every call as "who|Operation|argument|...", in order.
class CallLog {
public:
    void Add(const std::string& who, const std::string& operation, const Lines& arguments = {});
    Lines Take();

private:
    Lines m_lines;
};

class FakeScope : public CommandScope {
public:
    FakeScope(std::string name, CallLog& log) : m_name(std::move(name)), m_log(log) {}

    void ShowFiledRoute(const std::string& callsign, bool showPoints) override;
    void MarkNamedPoint(const std::string& name) override { Add("MarkNamedPoint", {name}); }
    void ShowLocationMarker(const std::string& label, GeoPoint position, int rangeNm) override;
    void SetRangeRingCenterByName(const std::string& name) override { Add("SetRangeRingCenterByName", {name}); }
    void CenterOnNamedPoint(const std::string& name) override { Add("CenterOnNamedPoint", {name}); }
    bool FindNamedPoint(const std::string& name, GeoPoint& position, int& kind) override;
    GeoPoint GetCenter() override { return center; }
    GeoPoint GetSceneOrigin() override { return origin; }
    void ToggleShownItems(const std::string& names, int kind, bool addOnly) override;
    void ClearShownItems(int kind) override { Add("ClearShownItems", {std::to_string(kind)}); }
    void ToggleDiagram(const std::string& names) override { Add("ToggleDiagram", {names}); }
    void ClearDiagrams() override { Add("ClearDiagrams"); }
    void SetVisibilityCenterByName(int index, const std::string& name) override;
    void ClearVisibilityCenters(bool report) override;
    void ShowVisibilityCenters() override { Add("ShowVisibilityCenters"); }
    void Declutter() override { Add("Declutter"); }
    void ToggleSeparationRings() override { Add("ToggleSeparationRings"); }
    void ToggleFilters() override { Add("ToggleFilters"); }
    void ToggleQuicklook() override { Add("ToggleQuicklook"); }
    void ToggleFullDataBlock(const std::string& callsign) override { Add("ToggleFullDataBlock", {callsign}); }
    void SetAnchor(const std::string& callsign, const std::string& pointName, GeoPoint position) override;
    bool AddSeparationLink(const std::string& callsign1, const std::string& callsign2) override;
    void ClearSeparationLinks() override { Add("ClearSeparationLinks"); }
    void Set3DAltitude(int feet) override { Add("Set3DAltitude", {std::to_string(feet)}); }
    void SetTerrainAltitude(int feet) override { Add("SetTerrainAltitude", {std::to_string(feet)}); }
    void Set3DCenter(const std::string& name) override { Add("Set3DCenter", {name}); }
    void SetSpotView(const std::string& callsign, bool locked) override;
    void ReloadSector() override { Add("ReloadSector"); }
    void AddStickyNote(GeoPoint position, const std::string& text) override;
    void RemoveAllStickyNotes() override { Add("RemoveAllStickyNotes"); }

    // Scene positions of the named points the scope knows.
    std::map<std::string, GeoPoint> namedPoints;
    GeoPoint center{1.5, -2.5};
    GeoPoint origin{-8.0, -50.0};
    // Callsigns that have a target, for separation links.
    std::set<std::string> targets;

private:
    void Add(const std::string& operation, const Lines& arguments = {}) { m_log.Add(m_name, operation, arguments); }
    std::string m_name;
    CallLog& m_log;
};

class FakeDisplay : public CommandTarget {
public:
    // "display<number>" in the log; its scope is "scope<number>".
    FakeDisplay(int number, CallLog& log);
    CommandScope* GetScope() override { return hasScope ? &scope : nullptr; }
    void ShowBearingDistance(const std::string& from, const std::string& to) override;

    FakeScope scope;
    bool hasScope = true;

private:
    std::string m_name;
    CallLog& m_log;
};

// The host of the world's client: its own-text echoes go into the world's
// display lines (as "own|<line>"), its last flight-plan request is the
// world's, and a strip push is sent by the world's network manager.
class FakeHost : public CommandHost {
public:
    FakeHost(ManagerWorld& world, CallLog& log) : m_world(world), m_log(log) {}

    CommandTarget* GetDisplayByNumber(int number) override;
    std::string GetASELCallsign() override { return asel; }
    void ToggleSeeAll() override;
    void RemoveAnchorAll(const std::string& callsign) override { Add("RemoveAnchorAll", {callsign}); }
    void SetLastFlightPlanRequest(const std::string& callsign) override;
    void ActivateMainWindow() override { Add("ActivateMainWindow"); }
    void AddToCommandHistory(const std::string& line) override { history.push_back(line); }
    void AddOwnText(const std::string& text, const std::string& recipient, OwnTextKind kind) override;
    void ToggleWeatherStation(const std::string& station) override { Add("ToggleWeatherStation", {station}); }
    void RequestMetar(const std::string& station) override { Add("RequestMetar", {station}); }
    void ShowWeatherPanel() override { Add("ShowWeatherPanel"); }
    void OpenChatWindow(const std::string& name, const std::string& members, bool activate) override
    {
        Add("OpenChatWindow", {name, members, activate ? "activate" : "quiet"});
    }
    void HideFlightPlanEditor() override;
    void ShowFlightPlanEditor(const std::string& callsign) override;
    std::string GetFlightPlanEditorCallsign() override { return editorCallsign; }
    bool IsFlightPlanEditorVisible() override { return editorVisible; }
    void AddStrip(const std::string& callsign) override;
    void AddStripSeparator(const std::string& label, int column) override;
    void ClearStrips() override;
    bool DeleteStrip(const std::string& callsign) override;
    void PushStrip(const std::string& callsign, const std::string& controller) override;
    void ShowControllerInfo(const std::string& callsign) override { Add("ShowControllerInfo", {callsign}); }
    void CopyRadioHistory() override { Add("CopyRadioHistory"); }
    void SaveRadioLog(const std::string& path) override { Add("SaveRadioLog", {path}); }
    void ClearRadioFlash() override { Add("ClearRadioFlash"); }
    void CascadeWindows() override { Add("CascadeWindows"); }
    bool OpenInBrowser(const std::string& address) override;

    std::map<int, FakeDisplay*> displays;
    std::string asel;
    bool seeAll = false;
    Lines history;
    std::string editorCallsign;
    bool editorVisible = false;
    std::set<std::string> strips;
    // Whether a browser starts.
    bool browserStarts = true;

private:
    void Add(const std::string& operation, const Lines& arguments = {}) { m_log.Add("host", operation, arguments); }
    ManagerWorld& m_world;
    CallLog& m_log;
};

// One command of a table and what it must do.
struct CommandRow {
    const char* text;  // filled in (see CommandsTest::Fill) before it runs
    Lines packets;     // what the peer receives from EDDF_APP
    Lines history;     // EDDF_APP's radio-history lines
    Lines calls;       // what reached the windows
    const char* note;  // names the row when it fails
    // A further condition; RowCondition says when it is asked.
    std::function<bool()> condition = {};
};

// When a row's condition is asked.
enum class RowCondition {
    HoldsAfter,     // once, after the records are compared
    AwaitedBefore,  // both clients tick until it holds, then the records are taken
};

// Commands of the client EDDF_APP on displays 1 and 2. Offline, or on the
// loopback peer with a second client EDDF_TWR beside it.
class CommandsTest : public ManagerTest {
protected:
    CommandsTest();
    ~CommandsTest() override;

    // Both clients logged in as valid controllers that see each other, and
    // the targets BAW1, BAW2 (tracked by nobody) and DLH3 (tracked by
    // EDDF_TWR) on both scopes. Every record taken afterwards starts empty.
    void ConnectBoth();

    // Runs the text on display 1 of EDDF_APP as the command line does.
    void Run(const std::string& text, bool expandAliases = true, bool addToHistory = true);
    // What EDDF_APP sent since the last call (connected only).
    Lines TakePackets();
    // EDDF_APP's radio-history lines since the last call: info lines as they
    // stand, "Error: " before errors, the own-text echoes.
    Lines TakeHistory();
    Lines TakeCalls() { return log.Take(); }
    // The text with "{B}" replaced by EDDF_TWR's sector ID and "{#CALLSIGN}"
    // by that aircraft's target number.
    std::string Fill(const std::string& text);
    Lines Fill(const Lines& lines);
    // Ticks both clients until the condition holds.
    bool Settle(const std::function<bool()>& done);
    // Brings a target onto both scopes.
    void AddTarget(const std::string& line);
    // Runs the rows one after the other; packets, history and calls are
    // compared with the filled-in lines of each.
    void RunRows(const std::vector<CommandRow>& rows, RowCondition condition);

    std::unique_ptr<PeerProcess> peer;
    std::unique_ptr<ManagerWorld> me;
    std::unique_ptr<ManagerWorld> other;
    std::unique_ptr<SentLines> sent;
    CallLog log;
    std::unique_ptr<FakeDisplay> display1;
    std::unique_ptr<FakeDisplay> display2;
    std::unique_ptr<FakeHost> host;
    std::unique_ptr<CommandProcessor> processor;
    std::string otherSector;
    std::string mySector;
};

}  // namespace test
