/*
 * Builds the world in which the model's tests run and takes it down again. The fixture publishes
 * its settings, recorders and two fresh databases through globals, in an order that lets each part
 * find what it needs. Tests then feed reports through the helpers, the databases call the
 * recorders, and the tests read back what was recorded. As the globals are shared by the whole
 * program, the destructor has to undo each of them before the next test.
 */
#include "tests/model/ModelTestSupport.h"

#include <algorithm>

#include "model/PYMController.h"
#include "util/Geometry.h"

namespace test {

int RecordingTools::Count(const std::string& line) const
{
    return static_cast<int>(std::count(calls.begin(), calls.end(), line));
}

std::optional<GeoPoint> RecordingDisplay::MainScopeFindNamedPoint(const std::string& name)
{
    // Uses find because the index operator would add an empty point under an unknown name, which
    // later lookups would then find.
    auto it = namedPoints.find(name);
    if (it == namedPoints.end())
        return std::nullopt;
    return it->second;
}

std::vector<std::string> RecordingDisplay::Errors() const
{
    std::vector<std::string> texts;
    for (const MessageLine& line : Lines()) {
        if (line.kind == MessageKind::Error)
            texts.push_back(line.text);
    }
    return texts;
}

std::vector<std::string> RecordingDisplay::Infos() const
{
    std::vector<std::string> texts;
    for (const MessageLine& line : Lines()) {
        if (line.kind == MessageKind::Info)
            texts.push_back(line.text);
    }
    return texts;
}

// Order matters: settings first, then the services, then the databases, so that whatever a
// database asks for from its first moment is in place. The controller database comes before the
// aircraft database, and ClearRecords at the end drops any calls made on the way.
ModelTest::ModelTest()
{
    gProfile = &profile;
    profile.SetString("Callsign", kMe);
    profile.SetInt("TransLevel", 18000);
    profile.SetInt("RadarFloor", 0);
    profile.SetInt("CAFloor", 0);
    profile.SetInt("CAVerticalMin", 1000);
    profile.SetInt("CALateralMin", 3);
    profile.SetBool("UseSounds", false);
    SetLongitudeScale(1.0);
    network.validAtc = true;
    SetModelNetwork(&network);
    SetToolServices(&tools);
    SetDisplayServices(&display);
    controllerDB = std::make_unique<PYMControllerDB>();
    gControllerDB = controllerDB.get();
    aircraftDB = std::make_unique<PYMAircraftDB>();
    gAircraftDB = aircraftDB.get();
    ClearRecords();
}

// Both databases are emptied while the globals and the recorders are still installed, because
// clearing calls out to the tools. The pointers are then reset before the objects go, so no global
// ever points to a destroyed database.
ModelTest::~ModelTest()
{
    aircraftDB->Clear();
    controllerDB->Clear();
    gAircraftDB = nullptr;
    gControllerDB = nullptr;
    aircraftDB.reset();
    controllerDB.reset();
    SetDisplayServices(nullptr);
    SetToolServices(nullptr);
    SetModelNetwork(nullptr);
    SetLongitudeScale(1.0);
    gProfile = nullptr;
}

// Forgets what was recorded but keeps what a test has set up, such as strips, named points,
// visibility centres and the primary frequency.
void ModelTest::ClearRecords()
{
    network.ClearCalls();
    tools.calls.clear();
    display.Clear();
    display.dataBlocksShown.clear();
    display.sepLinksRemoved.clear();
}

PositionReport ModelTest::Report(double northNm, double eastNm, int altitude, int speed, double heading,
                                 int16_t squawk, char mode)
{
    PositionReport report;
    // One nautical mile is a sixtieth of a degree, so 3 nm north is 0.05 degrees.
    report.latitude = northNm / 60.0;
    report.longitude = eastNm / 60.0;
    report.altitude = altitude;
    report.groundSpeed = speed;
    report.heading = heading;
    report.squawk = squawk;
    report.transponderMode = mode;
    return report;
}

// The display records are kept, so a test that looks at messages has to call ClearRecords itself.
void ModelTest::AddTarget(const std::string& callsign, int altitude, int speed)
{
    Feed(callsign, Report(0.0, 0.0, altitude, speed, 90.0));
    network.ClearCalls();
    tools.calls.clear();
}

void ModelTest::AddMyTarget(const std::string& callsign)
{
    AddTarget(callsign);
    db().OnTrackedBy(callsign, kMe);
}

std::string ModelTest::AddController(const std::string& callsign, int frequency)
{
    ATCPositionReport report;
    report.frequency = frequency;
    report.facility = 6;
    report.rating = 5;
    controllers().AddOrUpdate(callsign, report);
    PYMController* controller = controllers().FindController(callsign);
    // An overlong callsign is refused and leaves no record behind; the result is then empty, as it
    // is when the identifiers have run out.
    return controller != nullptr ? controller->GetSectorId() : std::string();
}

}  // namespace test
