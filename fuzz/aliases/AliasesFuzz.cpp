// Arbitrary bytes as an alias file (up to the first NUL) and the lines typed
// after it (one a line). Every expansion ends, makes no runaway line, and
// leaves the output as it was when it fails.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz/support/FuzzSupport.h"
#include "model/FlightPlan.h"
#include "model/PYMAircraftDB.h"
#include "model/PYMControllerDB.h"
#include "platform/DataFolder.h"
#include "settings/PYMProfile.h"
#include "tools/PYMAliasParser.h"

namespace {

// Far beyond any line a controller sends, far below what a runaway makes.
constexpr size_t kLongestOutput = 1 << 20;

// Sets up the surroundings the parser works in: the global pointers lead into this object's own
// members, so it has to outlive every expansion that reads them. The folder is declared first and
// so destroyed last, after the members that may use it.
struct World {
    fuzz::TempFolder folder{"aliases"};
    fuzz::SilentDisplay display;
    PYMProfile profile;
    PYMAircraftDB aircraft;
    PYMControllerDB controllers;
    PYMAliasParser parser;
    World()
    {
        SetDataFolder(folder.path);
        SetDisplayServices(&display);
        profile.SetString("Callsign", "EDDF_APP");
        gProfile = &profile;
        gAircraftDB = &aircraft;
        gControllerDB = &controllers;
        gAliasParser = &parser;
        PositionReport report;
        report.latitude = 50.1;
        report.longitude = 8.6;
        report.altitude = 5000;
        report.groundSpeed = 250;
        report.squawk = 1234;
        aircraft.OnPositionReport("BAW1", report, false);
        FlightPlan plan = FlightPlan::Placeholder();
        plan.noPlan = false;
        plan.aircraftType = "H/B744/F";
        plan.typeCode = "B744";
        plan.departure = "EGLL";
        plan.destination = "EDDF";
        plan.cruiseAltitude = "FL350";
        // The plan's own text holds variables, one of them $route inside the route, so an
        // expansion that scanned inserted text again would meet them here.
        plan.route = "DVR UL9 KONAN $1 $route";
        plan.remarks = "/V/ $dep";
        aircraft.OnFlightPlan("BAW1", plan);
        // Must be the callsign given to the report and the plan above, or the variables would find
        // no aircraft data.
        AliasCurrentAircraft() = "BAW1";
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static World world;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // Without a NUL, split is npos and the substr below takes the whole input as the alias file.
    const size_t split = input.find('\0');
    {
        // The inner block closes the stream, so the bytes are on disk before LoadAliases reads
        // them; trunc drops the previous input's aliases.
        std::ofstream file(world.folder.path + "/aliases.txt", std::ios::binary | std::ios::trunc);
        file << input.substr(0, split);
    }
    world.parser.LoadAliases("aliases.txt");
    if (split == std::string_view::npos)
        return 0;
    std::string_view lines = input.substr(split + 1);
    while (!lines.empty()) {
        const size_t end = lines.find('\n');
        const std::string line(lines.substr(0, end));
        // The npos case needs its own branch: npos + 1 wraps to 0 and would give the same line
        // again without end.
        lines = end == std::string_view::npos ? std::string_view() : lines.substr(end + 1);
        // Set afresh for each line, so a failed expansion that wrote anything else shows up below.
        std::string output = "untouched";
        if (!world.parser.Expand(line, output)) {
            if (output != "untouched")
                fuzz::Fail("a failed expansion changed the output");
            continue;
        }
        if (output.size() > kLongestOutput)
            fuzz::Fail("an expansion made a runaway line");
    }
    return 0;
}
