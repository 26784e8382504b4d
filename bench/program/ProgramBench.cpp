// The real program measured from outside, as a user runs it: `pym` started
// with a session profile of 1 or 4 displays over the generated 10 MB sector,
// on an X server of its own (Xvfb; the GL is Mesa's software renderer),
// loaded from its launcher and connected through its Connect dialog (keys
// sent with xdotool) to the test server, which sends 2,000 pilots (400
// position lines a second), with the web services' stand-in for the login
// token. Nothing inside the program is reached but through its windows and
// the network.
//
// For each run it prints: the processor time of all the program's threads
// while it sits disconnected and idle, and while connected; the lines the
// program took in per second against the lines sent, how far behind it was
// (the test server pings it once a second and learns from the answer how
// many lines it had handled), the aircraft it created again (a flight-plan
// query beyond the first for a callsign); its memory idle and at the end: its
// own (the resident pages of every mapping but the shared libraries', read
// from smaps), and beside it the kernel's resident, anonymous and
// proportional (PSS) totals; and the growth of its own memory after the first
// minute connected: the least-squares slope of a sample every 2 s to the end
// (two minutes by default), which reads a single step of 1 MB as 0.75 MB/min
// at most. A third run repeats the four displays with every core busy with
// other work. Each figure is printed beside its goal and the load average.
//
// PYM_BENCH_SECONDS (default 120) sets the length of the idle and of the
// connected measure, and PYM_BENCH_WARMUP (default 60) the time connected
// before the latter; PYM_BENCH_BUSY=0 leaves out the run with every core busy.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/common/BenchSupport.h"
#include "bench/common/ProcessFigures.h"
#include "tests/app/ChildProcess.h"
#include "tests/support/HttpService.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/SectorFixture.h"

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

constexpr int kPilots = 2000;
constexpr double kReportInterval = 5.0;
constexpr double kLinesPerSecond = kPilots / kReportInterval;
constexpr const char* kToken = "bench-token.1234567.signature";
constexpr const char* kPassword = "secret";
constexpr const char* kCallsign = "LSZH_APP";
// The memory may grow while the aircraft arrive; from this many seconds
// connected on it should stay flat.
constexpr double kGrowthFrom = 60.0;
constexpr double kMemorySampleInterval = 2.0;

struct Run {
    const char* name;
    int displays;
    bool busyCores;
    double cpuGoal;  // cores while connected; 0 for none
};

int EnvSeconds(const char* name, int fallback)
{
    const char* value = std::getenv(name);
    int seconds = value != nullptr ? std::atoi(value) : 0;
    return seconds > 0 ? seconds : fallback;
}

void Note(const std::string& text)
{
    std::printf("  %s\n", text.c_str());
    std::fflush(stdout);
}

std::string Fixed(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// One figure with its goal (under it to be met) and the load average.
void Goal(const std::string& what, double value, int decimals, const std::string& unit, double goal)
{
    std::printf("  goal: %-44s %10s %-6s goal under %-6g %-10s (load %s)\n", (what + ":").c_str(),
                Fixed(value, decimals).c_str(), unit.c_str(), goal, value < goal ? "met" : "over goal",
                bench::LoadAverages().c_str());
    std::fflush(stdout);
}

// A figure without a goal, with the load average.
void Figure(const std::string& what, const std::string& value)
{
    std::printf("  %-50s %s (load %s)\n", (what + ":").c_str(), value.c_str(), bench::LoadAverages().c_str());
    std::fflush(stdout);
}

// An X server of the benchmark's own, so that no other window covers the
// program's and nothing else draws on it.
class XServer {
public:
    bool Start()
    {
        int pipe[2];
        if (::pipe(pipe) != 0)
            return false;
        m_pid = fork();
        if (m_pid == 0) {
            ::close(pipe[0]);
            int devnull = ::open("/dev/null", O_RDWR);
            dup2(devnull, 0);
            dup2(devnull, 1);
            dup2(devnull, 2);
            std::string fd = std::to_string(pipe[1]);
            // No reset when the last client leaves: between two runs, and
            // between two of xdotool's calls, the server would otherwise
            // start anew and turn away a program that connects meanwhile.
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x1200x24", "-nolisten", "tcp",
                   "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        ::close(pipe[1]);
        std::string number;
        char c = 0;
        while (::read(pipe[0], &c, 1) == 1 && c != '\n')
            number.push_back(c);
        ::close(pipe[0]);
        if (m_pid < 0 || number.empty())
            return false;
        m_display = ":" + number;
        return true;
    }
    ~XServer()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            test::WaitChild(m_pid, 5);
        }
    }
    const std::string& display() const { return m_display; }
    pid_t pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

// Other work on every core: one spinning process per processor.
class BusyCores {
public:
    BusyCores()
    {
        long cores = sysconf(_SC_NPROCESSORS_ONLN);
        for (long i = 0; i < cores; ++i) {
            pid_t child = fork();
            if (child == 0) {
                volatile unsigned long spin = 0;
                for (;;)
                    spin = spin + 1;
            }
            if (child > 0)
                m_children.push_back(child);
        }
    }
    ~BusyCores()
    {
        for (pid_t child : m_children)
            ::kill(child, SIGKILL);
        for (pid_t child : m_children)
            ::waitpid(child, nullptr, 0);
    }
    size_t count() const { return m_children.size(); }

private:
    std::vector<pid_t> m_children;
};

class Program {
public:
    Program(const XServer& x, const std::string& home, pid_t pid) : m_x(x), m_home(home), m_pid(pid) {}
    ~Program()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            test::WaitChild(m_pid, 10);
        }
    }
    pid_t pid() const { return m_pid; }
    bool Running() const { return m_pid > 0 && ::waitpid(m_pid, nullptr, WNOHANG) == 0; }

    std::string Xdotool(const std::string& arguments) const
    {
        return test::CommandOutput("DISPLAY=" + m_x.display() + " xdotool " + arguments + " 2>/dev/null");
    }
    // The visible windows of the program whose names match the pattern.
    std::vector<std::string> Windows(const std::string& pattern) const
    {
        std::istringstream lines(Xdotool("search --all --onlyvisible --pid " + std::to_string(m_pid) + " --name '" +
                                         pattern + "'"));
        std::vector<std::string> ids;
        std::string id;
        while (lines >> id)
            ids.push_back(id);
        return ids;
    }
    void PressKeys(const std::string& window, const std::string& keys) const
    {
        Xdotool("windowfocus --sync " + window + " key --delay 50 " + keys);
    }

    // From the launcher to the open displays: the launcher's Enter loads the
    // only profile; a message box on the way (the secret store that is not
    // there) is answered with Enter.
    bool LoadSession(int displays) const
    {
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        while (Clock::now() < deadline && Running()) {
            if (static_cast<int>(Windows("^\\[[0-9]+\\] PYM ").size()) >= displays)
                return true;
            std::vector<std::string> all = Windows(".");
            std::vector<std::string> launcher = Windows("^ PYM 1.3.0$");
            for (const std::string& window : all) {
                if (std::find(launcher.begin(), launcher.end(), window) != launcher.end() ||
                    Windows("^\\[[0-9]+\\] PYM ").empty())
                    PressKeys(window, "Return");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
        return false;
    }

    // File > Connect... on the main display, then the dialog's default
    // button, again until the server sees the login; a message box on the
    // way is answered with Enter. Returns the server's number of the
    // connection.
    std::optional<int> Connect(test::PeerProcess& peer) const
    {
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        while (Clock::now() < deadline && Running()) {
            std::vector<std::string> dialog = Windows("^Connect to VATSIM$");
            std::vector<std::string> displays = Windows("^\\[[0-9]+\\] PYM ");
            std::vector<std::string> others;
            for (const std::string& window : Windows(".")) {
                if (std::find(displays.begin(), displays.end(), window) == displays.end())
                    others.push_back(window);
            }
            if (!dialog.empty()) {
                PressKeys(dialog[0], "Return");
            } else {
                for (const std::string& window : others)
                    PressKeys(window, "Return");
                std::vector<std::string> main = Windows("^\\[1\\] PYM ");
                if (!main.empty())
                    PressKeys(main[0], "alt+f c");
            }
            if (std::optional<int> connection = peer.WaitForLogin(kCallsign, std::chrono::seconds(2)))
                return connection;
        }
        return std::nullopt;
    }

    // The names of the program's visible windows, for a message on failure.
    std::string WindowNames() const
    {
        std::string names;
        for (const std::string& window : Windows("."))
            names += "  \"" + Xdotool("getwindowname " + window).substr(0, 80) + "\"\n";
        return names;
    }
    // For a run that failed: whether the program still runs and its windows
    // (which tell a fault of the program from a window the keys did not
    // reach), then what it wrote.
    std::string Report() const
    {
        const std::string state =
            Running() ? "the program still runs; its windows:\n" + WindowNames() : "the program has ended\n";
        return state + test::CommandOutput("cat " + m_home + "/output.txt");
    }

private:
    const XServer& m_x;
    std::string m_home;
    pid_t m_pid;
};

std::string ProfileText(int displays, const std::string& sector, const test::HttpService& web)
{
    std::string text = "[:META]\r\nVersion=4\r\n[BENCH]\r\nCallsign=" + std::string(kCallsign) +
                       "\r\nRealName=Bench Controller\r\nCID=1234567\r\nPassword=" + kPassword +
                       "\r\nRating=5\r\nFacility=5\r\nServer=BENCH\r\nUseSounds=0\r\n";
    const std::string base = web.BaseUrl();
    text += "WebStatusHost=" + base + "\r\nWebVersionHost=" + base + "\r\nWebAuthHost=" + base +
            "\r\nWebLocatorHost=" + base + "\r\nWebCAFile=" + web.CaFile() + "\r\n";
    text += "DisplayCount=" + std::to_string(displays) + "\r\n";
    for (int n = 1; n <= displays; ++n) {
        const std::string k = std::to_string(n);
        text += "DisplayLocX" + k + "=" + std::to_string(10 + (n - 1) % 2 * 640) + "\r\nDisplayLocY" + k + "=" +
                std::to_string(10 + (n - 1) / 2 * 560) + "\r\nDisplayWidth" + k + "=620\r\nDisplayHeight" + k +
                "=480\r\nDisplaySectorFile" + k + "=" + sector + "\r\nDisplayCenterLon" + k + "=" +
                std::to_string(kSectorFixtureCentreLongitude) + "\r\nDisplayCenterLat" + k + "=" +
                std::to_string(kSectorFixtureCentreLatitude) + "\r\nDisplayZoom" + k + "=0.5\r\n";
    }
    return text;
}

// What the test server reported of the program's intake: the LAG events.
struct Lag {
    Clock::time_point at;
    long handled = 0;
    long behind = 0;
    long milliseconds = 0;
    long unsentBytes = 0;
};

class Intake {
public:
    explicit Intake(test::PeerProcess& peer) : m_peer(peer) {}

    // Every LAG event of the connection so far, with the time it was first seen.
    const std::vector<Lag>& Update(int connection)
    {
        std::vector<std::string> events = m_peer.Events();
        const std::string prefix = "LAG " + std::to_string(connection) + " ";
        size_t count = 0;
        for (const std::string& event : events) {
            if (event.compare(0, prefix.size(), prefix) != 0)
                continue;
            if (++count <= m_lags.size())
                continue;
            Lag lag;
            lag.at = Clock::now();
            std::istringstream fields(event.substr(prefix.size()));
            fields >> lag.handled >> lag.behind >> lag.milliseconds >> lag.unsentBytes;
            m_lags.push_back(lag);
        }
        return m_lags;
    }
    // Flight-plan queries from the connection: all, and how many callsigns were asked for.
    std::pair<int, int> PlanQueries(int connection) const
    {
        const std::string prefix = "RECV " + std::to_string(connection) + " $CQ" + kCallsign + ":SERVER:FP:";
        std::map<std::string, int> asked;
        int all = 0;
        for (const std::string& event : m_peer.Events()) {
            if (event.compare(0, prefix.size(), prefix) == 0) {
                ++all;
                ++asked[event.substr(prefix.size())];
            }
        }
        return {all, static_cast<int>(asked.size())};
    }

private:
    test::PeerProcess& m_peer;
    std::vector<Lag> m_lags;
};

struct Sample {
    Clock::time_point at;
    double cpu = 0.0;
    double xCpu = 0.0;
    bench::Resident memory;
    bench::MemoryTotals totals;
};

Sample Take(pid_t program, pid_t xServer)
{
    return {Clock::now(), bench::ProcessorSeconds(program), bench::ProcessorSeconds(xServer),
            bench::ReadResident(program), bench::ReadMemoryTotals(program)};
}

std::string Megabytes(double kilobytes)
{
    return kilobytes < 0.0 ? std::string("unknown") : Fixed(kilobytes / 1024.0, 1) + " MB";
}

// The figures beside the program's own memory.
void MemoryFigures(const Sample& sample)
{
    Figure("  resident (VmRSS), anonymous (RssAnon), PSS",
           Megabytes(sample.totals.resident) + ", " + Megabytes(sample.totals.anonymous) + ", " +
               Megabytes(sample.totals.proportional));
    Figure("  own: anonymous maps + files; libraries",
           Megabytes(sample.memory.anonymous) + " + " + Megabytes(sample.memory.other) + "; " +
               Megabytes(sample.memory.libraries));
}

// The program's own memory in kilobytes by seconds since it logged in.
struct MemoryPoint {
    double at = 0.0;
    double own = 0.0;
};

// The least-squares slope of the points, in megabytes a minute.
double GrowthPerMinute(const std::vector<MemoryPoint>& points)
{
    double meanAt = 0.0;
    double meanOwn = 0.0;
    for (const MemoryPoint& point : points) {
        meanAt += point.at / static_cast<double>(points.size());
        meanOwn += point.own / static_cast<double>(points.size());
    }
    double covariance = 0.0;
    double variance = 0.0;
    for (const MemoryPoint& point : points) {
        covariance += (point.at - meanAt) * (point.own - meanOwn);
        variance += (point.at - meanAt) * (point.at - meanAt);
    }
    return variance > 0.0 ? covariance / variance / 1024.0 * 60.0 : 0.0;
}

double Cores(const Sample& from, const Sample& to)
{
    return (to.cpu - from.cpu) / Seconds(to.at - from.at).count();
}

double XCores(const Sample& from, const Sample& to)
{
    return (to.xCpu - from.xCpu) / Seconds(to.at - from.at).count();
}

// Waits while the program runs; `during` is called every 200 ms.
template <typename During>
void Wait(Clock::duration length, const Program& program, During during)
{
    const auto end = Clock::now() + length;
    while (Clock::now() < end && program.Running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        during();
    }
}

void Wait(Clock::duration length, const Program& program)
{
    Wait(length, program, [] {});
}

bool Measure(const Run& run, const XServer& x, test::HttpService& web, test::PeerProcess& peer,
             const std::string& sector, int seconds, int warmup)
{
    std::printf("== %s\n", run.name);
    bench::TempFolder home("program");
    std::filesystem::create_directories(home.File("PYM"));
    {
        std::FILE* file = std::fopen(home.File("PYM/PYM.ini").c_str(), "wb");
        const std::string text = ProfileText(run.displays, sector, web);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        file = std::fopen(home.File("PYM/myservers.txt").c_str(), "wb");
        const std::string servers = peer.host() + " BENCH\r\n";
        std::fwrite(servers.data(), 1, servers.size(), file);
        std::fclose(file);
    }
    std::filesystem::create_directories(home.File("run"));
    std::filesystem::permissions(home.File("run"), std::filesystem::perms::owner_all);
    std::optional<BusyCores> busy;
    if (run.busyCores) {
        busy.emplace();
        Note(std::to_string(busy->count()) + " processes spin, one per core");
    }
    const std::vector<std::string> environment = {
        "HOME=" + home.path(), "XDG_CONFIG_HOME=" + home.File(".config"), "XDG_RUNTIME_DIR=" + home.File("run"),
        "DISPLAY=" + x.display(), "GDK_BACKEND=x11", "NO_AT_BRIDGE=1", "SDL_AUDIODRIVER=dummy"};
    Program program(x, home.path(), test::StartChild({PYM_BINARY}, environment, home.File("output.txt")));
    if (program.pid() <= 0 || !program.LoadSession(run.displays)) {
        std::fprintf(stderr, "the session did not load; %s\n", program.Report().c_str());
        return false;
    }

    // Disconnected: the program has loaded its session and waits.
    Wait(std::chrono::seconds(5), program);
    Sample idleStart = Take(program.pid(), x.pid());
    Wait(std::chrono::seconds(seconds), program);
    Sample idleEnd = Take(program.pid(), x.pid());
    Goal("CPU disconnected and idle", Cores(idleStart, idleEnd), 3, "cores", 0.02);
    Figure("  X server meanwhile", Fixed(XCores(idleStart, idleEnd), 3) + " cores");
    Figure("own memory, disconnected", Megabytes(idleEnd.memory.Own()));
    MemoryFigures(idleEnd);

    const std::optional<int> login = program.Connect(peer);
    if (!login) {
        std::fprintf(stderr, "the program did not log in; %s\n", program.Report().c_str());
        return false;
    }
    const int connection = *login;
    Intake intake(peer);
    const auto loggedIn = Clock::now();
    std::vector<MemoryPoint> memory;
    auto sampleMemory = [&] {
        const double at = Seconds(Clock::now() - loggedIn).count();
        if (memory.empty() || at - memory.back().at >= kMemorySampleInterval)
            memory.push_back({at, bench::ReadResident(program.pid()).Own()});
    };
    Wait(std::chrono::seconds(warmup), program, sampleMemory);
    const size_t lagsBefore = intake.Update(connection).size();
    Sample start = Take(program.pid(), x.pid());
    // The events are read as they come, so that each answer has the time it came at.
    Wait(std::chrono::seconds(seconds), program, [&] {
        intake.Update(connection);
        sampleMemory();
    });
    Sample end = Take(program.pid(), x.pid());
    memory.push_back({Seconds(end.at - loggedIn).count(), end.memory.Own()});
    const std::vector<Lag>& lags = intake.Update(connection);
    if (!program.Running()) {
        std::fprintf(stderr, "%s\n", program.Report().c_str());
        return false;
    }

    std::vector<Lag> window(lags.begin() + static_cast<long>(std::min(lagsBefore, lags.size())), lags.end());
    if (window.size() < 2) {
        Figure("pings answered in the measure", std::to_string(window.size()) + " (the intake stopped)");
    } else {
        const Lag& first = window.front();
        const Lag& last = window.back();
        const double span = Seconds(last.at - first.at).count();
        const double read = static_cast<double>(last.handled - first.handled) / span;
        const double sent =
            static_cast<double>((last.handled + last.behind) - (first.handled + first.behind)) / span;
        Figure("lines read against lines sent",
               Fixed(read, 1) + " of " + Fixed(sent, 1) + " lines/s (" + Fixed(kLinesPerSecond, 0) + " due)");
        long mostBehind = 0;
        long latest = 0;
        long mostUnsent = 0;
        for (const Lag& lag : window) {
            mostBehind = std::max(mostBehind, lag.behind);
            latest = std::max(latest, lag.milliseconds);
            mostUnsent = std::max(mostUnsent, lag.unsentBytes);
        }
        Figure("backlog, most lines behind a ping's answer", std::to_string(mostBehind) + " lines");
        Figure("server's unsent queue, largest", Fixed(mostUnsent / 1024.0, 1) + " KB");
        Goal("backlog, longest wait for a ping's answer", latest / 1000.0, 2, "s", 1.0);
    }
    auto [queries, callsigns] = intake.PlanQueries(connection);
    Figure("aircraft created (flight-plan queries for callsigns)", std::to_string(callsigns) + " of " +
                                                                       std::to_string(kPilots) + " pilots");
    Goal("aircraft re-created", queries - callsigns, 0, "", 1);
    const double cores = Cores(start, end);
    if (run.cpuGoal > 0.0)
        Goal("CPU connected, all threads", cores, 3, "cores", run.cpuGoal);
    else
        Figure("CPU connected, all threads", Fixed(cores, 3) + " cores");
    Figure("  X server meanwhile", Fixed(XCores(start, end), 3) + " cores");
    const double ownEnd = end.memory.Own() / 1024.0;
    if (run.displays == 4)
        Goal("own memory at the end", ownEnd, 1, "MB", 100.0);
    else
        Figure("own memory at the end", Fixed(ownEnd, 1) + " MB");
    MemoryFigures(end);
    std::vector<MemoryPoint> afterFirstMinute;
    for (const MemoryPoint& point : memory) {
        if (point.at >= kGrowthFrom)
            afterFirstMinute.push_back(point);
    }
    if (afterFirstMinute.size() < 2) {
        Figure("own memory growth after 1 min connected",
               "not measured: connected " + Fixed(memory.back().at, 0) + " s");
        return true;
    }
    Goal("own memory growth after 1 min connected", GrowthPerMinute(afterFirstMinute), 2, "MB/min", 1.0);
    const MemoryPoint& first = afterFirstMinute.front();
    const MemoryPoint& last = afterFirstMinute.back();
    Figure("  least-squares slope of the samples",
           std::to_string(afterFirstMinute.size()) + " from " + Fixed(first.at, 0) + " to " + Fixed(last.at, 0) +
               " s connected, own " + Megabytes(first.own) + " to " + Megabytes(last.own));
    return true;
}

}  // namespace

int main()
{
    const int seconds = EnvSeconds("PYM_BENCH_SECONDS", 120);
    const int warmup = EnvSeconds("PYM_BENCH_WARMUP", 60);
    const char* busyValue = std::getenv("PYM_BENCH_BUSY");
    const bool busy = busyValue == nullptr || std::string(busyValue) != "0";
    XServer x;
    if (!x.Start()) {
        std::fprintf(stderr, "cannot start Xvfb\n");
        return 1;
    }
    bench::TempFolder folder("program-sector");
    const std::string sector = folder.File("bench.sct2");
    if (!WriteSectorFixture(sector, {10 * 1024 * 1024})) {
        std::fprintf(stderr, "cannot write the sector\n");
        return 1;
    }
    // An address of this run's own; the program always uses port 6809.
    const pid_t self = getpid();
    const std::string host = "127.77." + std::to_string((self >> 8) & 255) + "." + std::to_string(std::max(1, self & 255));
    test::HttpService::Options webOptions;
    webOptions.host = host;
    webOptions.tls = true;
    webOptions.token = kToken;
    webOptions.password = kPassword;
    auto web = test::HttpService::Start(webOptions);
    if (!web) {
        std::fprintf(stderr, "web services: %s\n", web.error().c_str());
        return 1;
    }
    test::PeerProcess::Options peerOptions;
    peerOptions.host = host;
    peerOptions.password = kToken;
    peerOptions.arguments = {"--port", "6809", "--pilots", std::to_string(kPilots), "--pilot-area",
                             std::to_string(kSectorFixtureCentreLatitude) + "," +
                                 std::to_string(kSectorFixtureCentreLongitude) + ",3"};
    auto peer = test::PeerProcess::Start(peerOptions);
    if (!peer) {
        std::fprintf(stderr, "test server: %s\n", peer.error().c_str());
        return 1;
    }
    std::printf("the real program: %d pilots, %.0f position lines a second, a %d s measure idle, then %d s connected "
                "before a %d s measure; Xvfb %s; %ld processors\n",
                kPilots, kLinesPerSecond, seconds, warmup, seconds, x.display().c_str(), sysconf(_SC_NPROCESSORS_ONLN));
    std::printf("memory: own is the resident pages of every mapping but the shared libraries' (.so files), from smaps: "
                "heap, stacks, anonymous mappings, the program file and other mapped files; resident is VmRSS; "
                "anonymous is RssAnon, which also counts the pages written in the libraries' private mappings; "
                "PSS is smaps_rollup's Pss, each page divided among the processes that map it\n");
    const Run runs[] = {
        {"1 display", 1, false, 0.15},
        {"4 displays", 4, false, 0.35},
        {"4 displays, every core busy with other work", 4, true, 0.0},
    };
    bool failed = false;
    for (const Run& run : runs) {
        if (run.busyCores && !busy) {
            std::printf("== %s: left out (PYM_BENCH_BUSY=0)\n", run.name);
            continue;
        }
        if (!Measure(run, x, *web.value(), *peer.value(), sector, seconds, warmup))
            failed = true;
    }
    return failed ? 1 : 0;
}
