// Feeds 2,000 aircraft with 100 position reports each through a loopback
// TCP connection, the protocol session, the network manager's handler and the
// aircraft database, as the program takes them in, seven times over from an
// empty database. Prints reports per second and the time of one poll of the
// session (at most 100 lines per frame tick; the target is well under 1 ms),
// and the rate of the same lines dispatched without the socket.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include "bench/common/BenchSupport.h"
#include "model/PYMAircraftDB.h"
#include "model/PYMControllerDB.h"
#include "net/PYMNetworkManager.h"
#include "net/ZOLTSession.h"
#include "platform/DataFolder.h"
#include "settings/PYMProfile.h"
#include "util/DisplayServices.h"
#include "util/Geometry.h"
#include "util/ToolServices.h"

namespace {

constexpr int kAircraft = 2000;
constexpr int kReportsEach = 100;
// Taken from the session itself, so that one batch is as much as one poll may take in. At 100
// lines a poll, the 200,000 reports of a run make 2,000 batches.
constexpr int kPollLines = ZOLTSession::kLinesPerPoll;

using Clock = std::chrono::steady_clock;

// Outputs that keep nothing, so that only the intake is measured.
class QuietDisplay : public DisplayServices {
public:
    void ShowInfo(std::string) override {}
    void ShowError(std::string) override {}
    void ShowServer(std::string) override {}
    void ShowOverride(std::string) override {}
};

// Notices the text that follows the traffic.
class EndMarker : public ToolServices {
public:
    // Only the exact text counts, whoever sends it. The flag stays set until main clears it before
    // the next run.
    void OnTextMessage(const std::string&, const std::string& text) override
    {
        if (text == "end")
            ended = true;
    }
    bool ended = false;
};

// An aircraft's state carried from round to round: MakeTraffic moves the position and leaves
// altitude, speed, heading and squawk as first drawn.
struct Flight {
    std::string callsign;
    double latitude;
    double longitude;
    int altitude;
    int speed;
    double heading;
    int squawk;
};

// Every report of every aircraft, round by round, as the server sends them.
std::string MakeTraffic()
{
    // The fixed seed gives the same traffic at every start of the program, so figures from
    // different days can be compared.
    std::mt19937 random(12345);
    std::uniform_real_distribution<double> offset(-5.0, 5.0);
    std::uniform_int_distribution<int> altitude(1000, 41000);
    std::uniform_int_distribution<int> speed(120, 520);
    std::uniform_real_distribution<double> heading(0.0, 360.0);
    std::vector<Flight> flights(kAircraft);
    // The braces evaluate their values from left to right, so the order of the random draws is
    // fixed. The factor 1.6 is about 1 / cos(51.5 degrees): it widens the longitudes to 8 degrees
    // either side, which makes the area roughly square on the ground.
    for (int i = 0; i < kAircraft; ++i)
        flights[i] = {"TST" + std::to_string(1000 + i), 51.5 + offset(random), -0.5 + offset(random) * 1.6,
                      altitude(random), speed(random), heading(random), 1000 + i % 6000};
    std::string traffic;
    // A guess of 72 bytes a line, above the usual 55 or so, sets aside 14.4 MB and spares the
    // string from growing step by step. A longer line would still be appended correctly.
    traffic.reserve(static_cast<size_t>(kAircraft) * kReportsEach * 72);
    char line[160];
    for (int round = 0; round < kReportsEach; ++round) {
        for (Flight& flight : flights) {
            // Five seconds of flight in degrees: knots to nautical miles per second, then 60 miles
            // to a degree. At 360 knots that is 0.1 / 60 * 5 = 0.0083 degrees, or half a mile.
            auto [dx, dy] = OffsetByBearing(flight.speed / 3600.0 / 60.0 * 5.0, flight.heading);
            flight.longitude += dx * 1.6;
            flight.latitude += dy;
            // The heading goes out in 1,024 steps, shifted up two bits: 90 degrees gives 256, sent
            // as 1024. It is drawn below 360, so the step stays at 1023 or less and fits ten bits.
            const unsigned packed = static_cast<unsigned>(flight.heading / 360.0 * 1024.0) << 2;
            // The line ends in CR LF because main cuts both the batches and the dispatched lines
            // at that pair. The longest line is far shorter than the buffer, so n is the true
            // length, without the closing zero.
            const int n = std::snprintf(line, sizeof line, "@N:%s:%04d:1:%.5f:%.5f:%d:%d:%u:%d\r\n",
                                        flight.callsign.c_str(), flight.squawk, flight.latitude, flight.longitude,
                                        flight.altitude, flight.speed, packed, 25);
            traffic.append(line, static_cast<size_t>(n));
        }
    }
    return traffic;
}

// Sends the whole range, however many pieces the socket takes it in. MSG_NOSIGNAL turns a closed
// connection into a false result; otherwise the signal would end the program. A length of zero
// succeeds at once.
bool WriteAll(int socket, const char* bytes, size_t length)
{
    while (length > 0) {
        const ssize_t written = ::send(socket, bytes, length, MSG_NOSIGNAL);
        if (written <= 0)
            return false;
        bytes += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

// Works on a copy, so the caller's samples keep their order. The index is the fraction of the
// count: 0.5 of 2,000 values picks index 1000, the upper of the two middle ones. The minimum keeps
// a fraction of 1 inside the vector, and no values give 0.
double Percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(fraction * static_cast<double>(values.size())))];
}

int Fail(const char* what)
{
    std::fprintf(stderr, "error: %s\n", what);
    return 1;
}

}  // namespace

int main()
{
    bench::TempFolder folder("intake");
    SetDataFolder(folder.path());

    // The objects are locals published through global pointers. They are built in the order
    // profile, services, databases, manager, so the manager is destroyed first, and main clears
    // the pointers at its end before any of them goes.
    PYMProfile profile;
    gProfile = &profile;
    profile.SetString("Callsign", "LON_S_CTR");
    profile.SetInt("TransLevel", 18000);
    profile.SetInt("CAFloor", 1000);
    profile.SetInt("CAVerticalMin", 1000);
    profile.SetInt("CALateralMin", 5);
    profile.SetBool("UseSounds", false);
    // cos(51.5 degrees) is about 0.62, the shrinking of a degree of longitude at the latitude
    // where MakeTraffic centres its aircraft.
    SetLongitudeScale(std::cos(51.5 * 3.14159265358979 / 180.0));
    QuietDisplay display;
    SetDisplayServices(&display);
    EndMarker tools;
    SetToolServices(&tools);
    PYMControllerDB controllers;
    gControllerDB = &controllers;
    PYMAircraftDB aircraft;
    gAircraftDB = &aircraft;
    PYMNetworkManager manager;
    ZOLTSession& session = manager.session();

    // The server end: a listening socket on the loopback.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // The port was left at zero, so bind lets the system choose a free one. getsockname writes it
    // back into the address, from where the login below takes it.
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 1) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return Fail("no listening socket");
    // The callsign is the one in the profile and also the addressee of the end text, so the three
    // have to change together.
    if (!session.SetAtcLogin("127.0.0.1", ntohs(address.sin_port), "1234567", "token", {"LON_S_CTR", "Bench", 5}) ||
        !session.Connect())
        return Fail("no connection");
    int server = -1;
    // accept blocks, so it waits in a thread of its own while this one polls the session through
    // the connect. The descriptor is read only after the join, which is why it needs no lock.
    std::thread acceptor([&] { server = ::accept(listener, nullptr, nullptr); });
    while (session.GetState() != ZOLTConnectionState::Connected && session.GetState() != ZOLTConnectionState::Failed)
        session.Poll();
    acceptor.join();
    if (server < 0)
        return Fail("not accepted");
    // Each batch goes out at once, not held back for the last one's acknowledgement.
    const int noDelay = 1;
    ::setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    // What the client sends is read and dropped, so that it never waits.
    std::atomic<bool> stop{false};
    // Leaves its loop when stop is set or when recv reports the end of the connection or an error.
    // The shutdown at the end of main wakes a recv that is still waiting.
    std::thread drain([&] {
        char buffer[65536];
        while (!stop && ::recv(server, buffer, sizeof buffer, 0) > 0) {
        }
    });
    const std::string greeting = "$DISERVER:CLIENT:VATSIM FSD V3.43:0123456789abcdef0123456789abcdef\r\n";
    WriteAll(server, greeting.data(), greeting.size());
    // Both the manager and the session must report the login as done, so its exchange is over
    // before any timing begins.
    while (!manager.IsConnected() || !session.IsLoginComplete())
        session.Poll();

    // The traffic in batches of one poll each: the server writes a batch, the
    // frame tick's poll takes it in.
    const std::string traffic = MakeTraffic();
    // Each pair is an offset and a length within the traffic, so every run sends the same bytes
    // without copying them.
    std::vector<std::pair<size_t, size_t>> batches;
    size_t batchStart = 0;
    int lines = 0;
    for (size_t at = traffic.find("\r\n"); at != std::string::npos; at = traffic.find("\r\n", at + 2)) {
        // Every kPollLines-th line closes a batch, its CR LF included. Lines after the last full
        // batch would not be sent, so the number of reports must stay a multiple of kPollLines;
        // 200,000 is one of 100.
        if (++lines % kPollLines == 0) {
            batches.emplace_back(batchStart, at + 2 - batchStart);
            batchStart = at + 2;
        }
    }
    const int64_t reports = static_cast<int64_t>(kAircraft) * kReportsEach;
    const std::string end = "#TMSERVER:LON_S_CTR:end\r\n";
    std::vector<double> pollRates;
    std::vector<double> wallRates;
    std::vector<double> averagePolls;
    std::vector<double> medianPolls;
    std::vector<double> p99Polls;
    std::vector<double> slowestPolls;
    int shortPolls = 0;
    for (int run = 0; run < bench::kMinimumRuns; ++run) {
        // From an empty database the first 20 batches, one report of each aircraft, create the
        // targets, and that work is part of the timed figures.
        aircraft.Clear();
        tools.ended = false;
        std::vector<double> pollsUs;
        pollsUs.reserve(batches.size());
        const auto start = Clock::now();
        for (const auto& [offset, length] : batches) {
            if (!WriteAll(server, traffic.data() + offset, length))
                return Fail("the connection broke");
            // The clock starts after the write has returned, so the poll figures leave out the
            // server's side. The wall time around the loop holds both.
            const auto before = Clock::now();
            session.Poll();
            pollsUs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - before).count());
        }
        const double wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        // A text after the traffic: if every poll took its whole batch, one more poll finds it.
        WriteAll(server, end.data(), end.size());
        int extraPolls = 0;
        // The limit ends the run with an error instead of polling for ever when the text never
        // arrives.
        while (!tools.ended && extraPolls < 100000) {
            session.Poll();
            ++extraPolls;
        }
        // TCP keeps the order, so once the end text has come through, the reports ahead of it have
        // been read. The count then checks that each aircraft made one target.
        if (!tools.ended || aircraft.Count() != static_cast<size_t>(kAircraft))
            return Fail("not every report arrived");
        // One extra poll is the normal case and adds nothing. Three would mean that two polls had
        // left lines behind.
        shortPolls += extraPolls - 1;
        double pollSeconds = 0.0;
        for (double us : pollsUs)
            pollSeconds += us / 1e6;
        pollRates.push_back(reports / pollSeconds);
        wallRates.push_back(reports / wallSeconds);
        averagePolls.push_back(pollSeconds * 1e6 / static_cast<double>(pollsUs.size()));
        medianPolls.push_back(Percentile(pollsUs, 0.5));
        p99Polls.push_back(Percentile(pollsUs, 0.99));
        slowestPolls.push_back(*std::max_element(pollsUs.begin(), pollsUs.end()));
    }

    // Each summary spans the runs, not the single polls: the percentile line, for example, shows
    // the spread of one 99th percentile per run.
    bench::Summary averagePoll = bench::Summarize(averagePolls);
    std::printf("aircraft: %d, reports: %lld (%d each), %.1f MB through a loopback connection per run\n", kAircraft,
                static_cast<long long>(reports), kReportsEach, traffic.size() / 1e6);
    bench::PrintSummary("intake by the polls", bench::Summarize(pollRates), 1, "reports/s");
    bench::PrintSummary("with the server's writes in between", bench::Summarize(wallRates), 1, "reports/s");
    const std::string poll = "one poll of " + std::to_string(kPollLines) + " lines, ";
    bench::PrintSummary(poll + "average", averagePoll, 1, "us");
    bench::PrintSummary(poll + "median", bench::Summarize(medianPolls), 1, "us");
    bench::PrintSummary(poll + "99th percentile", bench::Summarize(p99Polls), 1, "us");
    bench::PrintSummary(poll + "slowest", bench::Summarize(slowestPolls), 1, "us");
    if (shortPolls > 0)
        std::printf("note: %d polls found fewer than %d lines waiting\n", shortPolls, kPollLines);

    // The same lines straight into the dispatch, without the socket.
    std::vector<double> dispatchRates;
    for (int run = 0; run < bench::kMinimumRuns; ++run) {
        aircraft.Clear();
        // The dispatch cuts the lines it reads, so every run gets a fresh copy.
        std::string copy = traffic + end;
        const auto dispatchStart = Clock::now();
        size_t lineStart = 0;
        // The line end is found before the dispatch changes the line, and the next search starts
        // behind it, in text not yet touched.
        for (size_t at = copy.find("\r\n"); at != std::string::npos; at = copy.find("\r\n", lineStart)) {
            session.DispatchLine(copy.data() + lineStart, at + 2 - lineStart);
            lineStart = at + 2;
        }
        // The end text is dispatched within the timing but not counted, one line beside 200,000.
        dispatchRates.push_back(reports / std::chrono::duration<double>(Clock::now() - dispatchStart).count());
    }
    bench::PrintSummary("session, handler, database, no socket", bench::Summarize(dispatchRates), 1, "reports/s");
    bench::ReportGoal(poll + "median of the averages", averagePoll.median, 1000, "us");

    // The flag is set before the shutdown, so the drain thread finds it when its recv returns. The
    // sockets are closed only after the join, when nothing reads from them any more.
    stop = true;
    ::shutdown(server, SHUT_RDWR);
    drain.join();
    ::close(server);
    ::close(listener);
    // The database is emptied while the profile and the services are still in place; the pointers
    // are cleared afterwards.
    aircraft.Clear();
    gAircraftDB = nullptr;
    gControllerDB = nullptr;
    SetToolServices(nullptr);
    SetDisplayServices(nullptr);
    gProfile = nullptr;
    return 0;
}
