// Feeds 2,000 aircraft with 100 position reports each through the aircraft
// database, seven times over from an empty database, and prints how fast the
// intake runs. The network polls at most 100 lines per frame tick, so one poll
// of 100 reports must stay well under 1 ms. Then the cost of one report with
// 500 to 8,000 aircraft over the same area: the goal is that it stays within
// twice the cost at 500 (the conflict check looks only at the traffic near a
// report); the same with the conflict check's look at every target is printed
// beside it.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/common/BenchSupport.h"
#include "model/ModelNetwork.h"
#include "model/PYMAircraftDB.h"
#include "model/PYMControllerDB.h"
#include "settings/PYMProfile.h"
#include "util/Geometry.h"

namespace {

// A network that sends nothing, so that only the model is measured.
class SilentNetwork : public ModelNetwork {
public:
    // The answers are constants and the requests return without calling back, so no flight plan,
    // name or plane data reaches the database during a run.
    bool IsValidAtc() override { return true; }
    int64_t GetConnectTime() override { return 0; }
    int32_t GetConnectedSeconds() override { return 0; }
    void ResetConnectedTime() override {}
    void RequestFlightPlan(const std::string&) override {}
    void RequestRealName(const std::string&) override {}
    void SendWhoHas(const std::string&) override {}
    void RequestPlaneInfo(const std::string&) override {}
    void RequestAtcValidity(const std::string&) override {}
    void SendStatusQuery(const std::string&) override {}
    void SendHandoffOffer(const std::string&, const std::string&) override {}
    void SendHandoffAccept(const std::string&, const std::string&) override {}
    void SendHandoffCancel(const std::string&, const std::string&) override {}
    void SendInitiateTrack(const std::string&) override {}
    void SendDropTrack(const std::string&) override {}
    void SendTrackState(const std::string&, const std::string&) override {}
    // Reports success although nothing is sent, as does SendAmendedFlightPlan, so the model sees
    // no failed send.
    bool SendTextMessage(const std::string&, const std::string&) override { return true; }
    void SendScratchpad(const std::string&, const std::string&) override {}
    void SendTempAltitude(const std::string&, int32_t) override {}
    void SendFinalAltitude(const std::string&, int32_t) override {}
    void SendBeaconCode(const std::string&, int16_t) override {}
    void SendVoiceType(const std::string&, const std::string&) override {}
    bool SendAmendedFlightPlan(const std::string&, const FlightPlan&) override { return true; }
};

// The report is kept in the form the database takes. Between rounds only its latitude and
// longitude are changed, in place.
struct Flight {
    std::string callsign;
    PositionReport report;
};

constexpr int kAircraft = 2000;
constexpr int kReportsEach = 100;
// A plain number here, not tied to the session's own limit. The printed labels spell out 100 as
// well, so a change has to reach them too.
constexpr int kPollLines = 100;

// The figures of one run over every report.
struct RunResult {
    // The rate and the average come from the summed poll times, so the moving of the aircraft
    // between polls is in neither.
    double reportsPerSecond = 0.0;
    double averagePollUs = 0.0;
    double slowestPollUs = 0.0;
};

// The traffic of the scaling runs: aircraft spread over some 600 by 600 nm at
// all levels, whatever their number, so that the traffic grows denser.
std::vector<Flight> MakeTraffic(int count, uint32_t seed)
{
    // The same seed gives the same sequence of draws, so the 500 aircraft of the smallest run are
    // also the first 500 of the larger ones.
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> offset(-5.0, 5.0);
    std::uniform_int_distribution<int> altitude(1000, 41000);
    std::uniform_int_distribution<int> speed(120, 520);
    std::uniform_real_distribution<double> heading(0.0, 360.0);
    std::vector<Flight> flights(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        Flight& flight = flights[static_cast<size_t>(i)];
        flight.callsign = "SCL" + std::to_string(10000 + i);
        flight.report.latitude = 51.5 + offset(random);
        // Dividing by the longitude scale makes the area as wide as it is high: 5 / 0.62 is about
        // 8 degrees of longitude, some 300 miles either side, like the 5 degrees of latitude. The
        // scale must therefore be set before this is called.
        flight.report.longitude = -0.5 + offset(random) / LongitudeScale();
        flight.report.altitude = altitude(random);
        flight.report.groundSpeed = speed(random);
        flight.report.heading = heading(random);
        // The codes run from 1000 to 6999 and then repeat: with 8,000 aircraft, number 6000 gets
        // 1000 again.
        flight.report.squawk = static_cast<int16_t>(1000 + i % 6000);
        flight.report.transponderMode = 'N';
    }
    return flights;
}

// Nanoseconds per report, one sample per run: the aircraft report in turns
// until about 100,000 reports have come in (the first round, which creates
// the targets, is not timed).
bench::Summary TimeReports(PYMAircraftDB& db, int count, PYMAircraftDB::ConflictSearch search)
{
    const std::vector<Flight> start = MakeTraffic(count, 777);
    // Fewer aircraft fly more rounds, to keep the samples about equally long: 500 aircraft make
    // 200 rounds, 8,000 make 12, which is 96,000 reports. The minimum of 4 takes effect only above
    // 25,000 aircraft.
    const int rounds = std::max(4, 100000 / count);
    std::vector<double> samples;
    for (int run = 0; run < bench::kMinimumRuns; ++run) {
        // The search is chosen while the database is empty, so every target of the run is created
        // and updated under the same one.
        db.Clear();
        db.SetConflictSearch(search);
        // A fresh copy, because the rounds below move the aircraft; each run has to set out from
        // the same positions.
        std::vector<Flight> flights = start;
        for (const Flight& flight : flights)
            db.OnPositionReport(flight.callsign, flight.report, false);
        const auto begin = std::chrono::steady_clock::now();
        // The step of each aircraft is timed together with its report. It is the same small work
        // per report for every count and for both searches, but it does draw the ratios slightly
        // towards 1.
        for (int round = 0; round < rounds; ++round) {
            for (Flight& flight : flights) {
                auto [dx, dy] = OffsetByBearing(flight.report.groundSpeed / 3600.0 / 60.0 * 5.0, flight.report.heading);
                flight.report.longitude += dx / LongitudeScale();
                flight.report.latitude += dy;
                db.OnPositionReport(flight.callsign, flight.report, false);
            }
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        // Seconds to nanoseconds, shared among the timed reports: 0.05 s for 200 rounds of 500
        // aircraft is 500 ns each.
        samples.push_back(seconds * 1e9 / (static_cast<double>(rounds) * count));
    }
    // Leaves the database empty and back on the grid search, whichever search was just measured.
    db.Clear();
    db.SetConflictSearch(PYMAircraftDB::ConflictSearch::Grid);
    return bench::Summarize(std::move(samples));
}

}  // namespace

int main()
{
    PYMProfile profile;
    gProfile = &profile;
    profile.SetString("Callsign", "LON_S_CTR");
    profile.SetInt("TransLevel", 18000);
    profile.SetInt("RadarFloor", 0);
    profile.SetInt("CAFloor", 1000);
    profile.SetInt("CAVerticalMin", 1000);
    profile.SetInt("CALateralMin", 5);
    profile.SetStringList("VFRCodes", {"1200", "2000", "7000"});
    profile.ParseVFRCodes();
    // Has to come before any traffic is made or moved, since both divide by this scale. It is
    // about 0.62 at this latitude.
    SetLongitudeScale(std::cos(51.5 * 3.14159265358979 / 180.0));

    // The network, the controllers and the database are locals reached through global pointers,
    // which the end of main clears before they are destroyed.
    SilentNetwork network;
    SetModelNetwork(&network);
    PYMControllerDB controllers;
    gControllerDB = &controllers;
    PYMAircraftDB db;
    gAircraftDB = &db;

    // Traffic spread over some 600 by 600 nm around London, at all levels;
    // every run starts from the same first reports and an empty database.
    std::mt19937 random(12345);
    std::uniform_real_distribution<double> offset(-5.0, 5.0);
    std::uniform_int_distribution<int> altitude(1000, 41000);
    std::uniform_int_distribution<int> speed(120, 520);
    std::uniform_real_distribution<double> heading(0.0, 360.0);
    // Twelve bits, enough for four octal digits.
    std::uniform_int_distribution<int> code(0, 4095);
    std::vector<Flight> start(kAircraft);
    for (int i = 0; i < kAircraft; ++i) {
        Flight& flight = start[i];
        flight.callsign = "TST" + std::to_string(1000 + i);
        PositionReport& report = flight.report;
        report.latitude = 51.5 + offset(random);
        report.longitude = -0.5 + offset(random) / LongitudeScale();
        report.altitude = altitude(random);
        report.groundSpeed = speed(random);
        report.heading = heading(random);
        int octal = code(random);
        // Writes the four octal digits as a decimal number that reads the same. 668 is 1234 in
        // octal: 668 >> 9 gives 1, the masked shifts give 2 and 3, the last three bits 4, together
        // 1234. The first digit needs no mask as the draw ends at 4095, which becomes 7777 and
        // fits 16 bits.
        report.squawk = static_cast<int16_t>((octal >> 9) * 1000 + ((octal >> 6) & 7) * 100 + ((octal >> 3) & 7) * 10 +
                                             (octal & 7));
        report.transponderMode = 'N';
    }

    // Moves an aircraft by five seconds of flight at its own speed and heading, level all the way.
    // 120 knots give 120 / 3600 / 60 * 5 = 0.0028 degrees, a sixth of a mile; the eastward part is
    // widened to degrees of longitude.
    auto advance = [](PositionReport& report) {
        auto [dx, dy] = OffsetByBearing(report.groundSpeed / 3600.0 / 60.0 * 5.0, report.heading);
        report.longitude += dx / LongitudeScale();
        report.latitude += dy;
    };

    using Clock = std::chrono::steady_clock;
    const int64_t reports = static_cast<int64_t>(kAircraft) * kReportsEach;
    // Set anew by each run, so the figure printed later is that of the last one.
    int conflicts = 0;
    auto runOnce = [&] {
        db.Clear();
        std::vector<Flight> flights = start;
        // These first reports create the targets. They are neither timed nor among the 200,000
        // counted, so the rate is that of updates to known aircraft.
        for (Flight& flight : flights)
            db.OnPositionReport(flight.callsign, flight.report, false);
        RunResult result;
        Clock::duration total{};
        for (int round = 0; round < kReportsEach; ++round) {
            // All aircraft move before the first poll of the round, outside the clock, so the
            // polls time the database alone.
            for (Flight& flight : flights)
                advance(flight.report);
            // Cuts the round into polls, 20 of 100 reports for 2,000 aircraft. The second bound in
            // the inner loop would let a last, shorter poll end at the final aircraft.
            for (int first = 0; first < kAircraft; first += kPollLines) {
                auto pollStart = Clock::now();
                for (int i = first; i < first + kPollLines && i < kAircraft; ++i)
                    db.OnPositionReport(flights[i].callsign, flights[i].report, false);
                auto elapsed = Clock::now() - pollStart;
                total += elapsed;
                result.slowestPollUs =
                    std::max(result.slowestPollUs, std::chrono::duration<double, std::micro>(elapsed).count());
            }
        }
        double seconds = std::chrono::duration<double>(total).count();
        result.reportsPerSecond = reports / seconds;
        // The reports divided by the poll size give 2,000 polls, so 0.2 s in total means 100 us
        // each. This matches the loop as long as the poll size divides the number of aircraft.
        result.averagePollUs = seconds * 1e6 / (static_cast<double>(reports) / kPollLines);
        conflicts = 0;
        // Counts aircraft, not pairs, and only after the timing is over.
        for (auto it = db.Begin(); !db.IsEnd(it); ++it)
            conflicts += db.IsInConflict(it->first) ? 1 : 0;
        return result;
    };

    std::vector<double> rates;
    std::vector<double> averagePolls;
    std::vector<double> slowestPolls;
    for (int run = 0; run < bench::kMinimumRuns; ++run) {
        RunResult result = runOnce();
        rates.push_back(result.reportsPerSecond);
        averagePolls.push_back(result.averagePollUs);
        slowestPolls.push_back(result.slowestPollUs);
    }
    bench::Summary averagePoll = bench::Summarize(averagePolls);
    std::printf("aircraft known: %d, reports: %lld (%d each) per run\n", kAircraft, static_cast<long long>(reports),
                kReportsEach);
    bench::PrintSummary("intake", bench::Summarize(rates), 1, "reports/s");
    bench::PrintSummary("one poll of 100 reports, average", averagePoll, 1, "us");
    bench::PrintSummary("one poll of 100 reports, slowest", bench::Summarize(slowestPolls), 1, "us");
    std::printf("aircraft in conflict at the end: %d\n", conflicts);
    bench::ReportGoal("one poll of 100 reports, median of the averages", averagePoll.median, 1000, "us");

    // The first and last entries are the two ends of the ratio below. The cost arrays and the loop
    // use the length 5 directly, so another count means changing them as well.
    const int counts[] = {500, 1000, 2000, 4000, 8000};
    double gridCost[5] = {};
    double scanCost[5] = {};
    for (int i = 0; i < 5; ++i) {
        bench::Summary grid = TimeReports(db, counts[i], PYMAircraftDB::ConflictSearch::Grid);
        // Runs on the same traffic as the grid measure above, since TimeReports builds it from the
        // count and a fixed seed; only the search differs.
        bench::Summary scan = TimeReports(db, counts[i], PYMAircraftDB::ConflictSearch::Scan);
        gridCost[i] = grid.median;
        scanCost[i] = scan.median;
        bench::PrintSummary("one report, " + std::to_string(counts[i]) + " aircraft", grid, 1, "ns");
        bench::PrintSummary("  the same, every target looked at", scan, 1, "ns");
    }
    std::printf("cost at 8,000 / cost at 500: %.2f; with every target looked at: %.2f\n", gridCost[4] / gridCost[0],
                scanCost[4] / scanCost[0]);
    // Only the grid search is held to the goal: 400 ns at 500 aircraft and 600 ns at 8,000 would
    // give 1.50, within the 2.0. The ratio of the full scan is just printed for comparison.
    bench::ReportGoal("one report at 8,000 aircraft / at 500, median", gridCost[4] / gridCost[0], 2.0, "");

    // The database is emptied while the network and the profile are still set, and the pointers
    // follow before the locals they name go out of scope.
    db.Clear();
    gAircraftDB = nullptr;
    gControllerDB = nullptr;
    SetModelNetwork(nullptr);
    gProfile = nullptr;
    return 0;
}
