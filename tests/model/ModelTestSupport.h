#pragma once
// A fixture for the model's tests: a settings store of its own, a manual
// clock, recorders standing in for the network, the tool windows and the
// displays, and fresh aircraft and controller databases installed as the
// globals.

#include <map>
#include <ostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/ModelNetwork.h"
#include "model/PYMAircraftDB.h"
#include "model/PYMControllerDB.h"
#include "settings/PYMProfile.h"
#include "tests/support/TestSupport.h"
#include "util/DisplayServices.h"
#include "util/ToolServices.h"

// Readable failure messages for recorded network calls.
inline void PrintTo(const ModelNetworkCall& call, std::ostream* out)
{
    *out << call.name << "(";
    for (size_t i = 0; i < call.args.size(); ++i)
        *out << (i > 0 ? ", " : "") << '"' << call.args[i] << '"';
    *out << ")";
}

namespace test {

// Records what the model asks of the tool windows, as "Name arg arg" lines.
class RecordingTools : public ToolServices {
public:
    void RefreshAircraftList() override { calls.push_back("RefreshAircraftList"); }
    void ShowFlightInAircraftList(const std::string& callsign) override
    {
        calls.push_back("ShowFlightInAircraftList " + callsign);
    }
    void RebuildControllerList() override { calls.push_back("RebuildControllerList"); }
    int PrimaryFrequency() override { return primaryFrequency; }
    std::string FlightPlanEditorCallsign() override { return editorCallsign; }
    void ShowFlightPlanInEditor(const std::string& callsign) override
    {
        calls.push_back("ShowFlightPlanInEditor " + callsign);
    }
    void SetEditorSquawk(int code) override { calls.push_back("SetEditorSquawk " + std::to_string(code)); }
    void AddStrip(const std::string& callsign) override
    {
        calls.push_back("AddStrip " + callsign);
        strips[callsign] = true;
    }
    void DeleteStrip(const std::string& callsign) override
    {
        calls.push_back("DeleteStrip " + callsign);
        strips.erase(callsign);
    }
    bool HasStrip(const std::string& callsign) override { return strips.count(callsign) != 0; }
    void PushStrip(const std::string& callsign, const std::string& controller) override
    {
        calls.push_back("PushStrip " + callsign + " " + controller);
    }
    void OnFlightPlanRemarks(const std::string& callsign, const std::string& remarks) override
    {
        calls.push_back("OnFlightPlanRemarks " + callsign + " " + remarks);
    }
    void OnAircraftRemoved(const std::string& callsign) override { calls.push_back("OnAircraftRemoved " + callsign); }
    void RefreshGroupMembers() override { calls.push_back("RefreshGroupMembers"); }

    // How many recorded lines equal the text.
    int Count(const std::string& line) const;

    std::vector<std::string> calls;
    std::map<std::string, bool> strips;
    int primaryFrequency = 0;
    std::string editorCallsign;
};

// The display recorder plus the scope facts the model reads.
class RecordingDisplay : public RecordingDisplayServices {
public:
    void ShowDataBlockAll(const std::string& callsign) override { dataBlocksShown.push_back(callsign); }
    void RemoveSepLinksAll(const std::string& callsign) override { sepLinksRemoved.push_back(callsign); }
    GeoPoint MainScopeVisibilityCenter(int index) override { return centres[index]; }
    std::optional<GeoPoint> MainScopeFindNamedPoint(const std::string& name) override;
    GeoPoint MainScopeSceneOrigin() override { return origin; }

    std::vector<std::string> Errors() const;
    std::vector<std::string> Infos() const;

    std::vector<std::string> dataBlocksShown;
    std::vector<std::string> sepLinksRemoved;
    GeoPoint centres[4];
    std::map<std::string, GeoPoint> namedPoints;  // scene coordinates
    GeoPoint origin;
};

class ModelTest : public ::testing::Test {
protected:
    static constexpr const char* kMe = "LON_S_CTR";

    ModelTest();
    ~ModelTest() override;

    // A report at a position given in nautical miles north and east of
    // (0, 0), with longitude scale 1.
    static PositionReport Report(double northNm, double eastNm, int altitude, int speed, double heading,
                                 int16_t squawk = 2345, char mode = 'N');
    void Feed(const std::string& callsign, const PositionReport& report) { db().OnPositionReport(callsign, report, false); }
    // A target at the origin, untracked, with a first report; the calls its
    // creation made are forgotten.
    void AddTarget(const std::string& callsign, int altitude = 10000, int speed = 250);
    // A target that I track.
    void AddMyTarget(const std::string& callsign);
    // A controller on the network whose generated sector ID is returned.
    std::string AddController(const std::string& callsign, int frequency);

    PYMAircraftDB& db() { return *aircraftDB; }
    PYMControllerDB& controllers() { return *controllerDB; }
    std::vector<std::string> Errors() const { return display.Errors(); }
    std::vector<std::string> Infos() const { return display.Infos(); }
    std::vector<ModelNetworkCall> Sent(const std::string& name) const { return network.CallsNamed(name); }
    void ClearRecords();

    ScopedManualClock clock;
    PYMProfile profile;
    RecordingModelNetwork network;
    RecordingTools tools;
    RecordingDisplay display;
    std::unique_ptr<PYMControllerDB> controllerDB;
    std::unique_ptr<PYMAircraftDB> aircraftDB;
};

}  // namespace test
