#pragma once
// The loopback protocol peer (tests/peer/peer.py) as a child process of a
// test: start it, script it through stdin commands and wait, with deadlines,
// for the events it prints. tests/peer/README.md lists commands and events.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

#include "tests/support/TestSupport.h"
#include "util/Result.h"

namespace test {

using EventPredicate = std::function<bool(const std::string&)>;

// A child process that reads commands on its stdin and prints one event per
// line on stdout; stderr stays the test's own, so a script's traceback shows
// in the test log. A reader thread collects the events. Several may run at
// once: every descriptor is close-on-exec, so no child holds another's pipes.
class EventProcess {
public:
    // Runs argv[0] (searched in PATH) with the arguments.
    static Result<std::unique_ptr<EventProcess>> Start(const std::vector<std::string>& argv);
    // Closes stdin after "QUIT", waits up to 2 s, then kills; always reaps.
    ~EventProcess();
    EventProcess(const EventProcess&) = delete;
    EventProcess& operator=(const EventProcess&) = delete;

    // Writes one line (a newline is added). False when the child is gone.
    bool Write(const std::string& line);
    // Writes a command and waits for its acknowledgement ("OK <verb>"); an
    // "ERROR ..." answer or no answer fails the running test and returns false.
    bool Command(const std::string& line, std::chrono::milliseconds deadline = kWaitDeadline);

    // The oldest unclaimed event that matches; it is claimed, the others stay
    // for later waits. Empty when the deadline passes or the child has ended.
    std::optional<std::string> WaitForEvent(const EventPredicate& matches,
                                            std::chrono::milliseconds deadline = kWaitDeadline);
    // Every event line so far, claimed or not, in order.
    std::vector<std::string> Events() const;
    // Whether the child is still running (it has not closed its stdout).
    bool Running() const;

private:
    EventProcess(pid_t pid, int input, int output);
    void ReadEvents();

    pid_t m_pid;
    int m_input;   // our end of the child's stdin
    int m_output;  // our end of the child's stdout
    std::mutex m_commandMutex;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_events;
    std::deque<std::string> m_unclaimed;
    bool m_ended = false;
    bool m_stopping = false;
    std::thread m_reader;
};

// The loopback FSD-style server. A test typically starts it, points the client
// at host():port(), and waits for "LOGIN <conn> <callsign>".
class PeerProcess {
public:
    struct Options {
        std::string host = "127.0.0.1";  // a 127.x address; distinct ones let tests run in parallel
        std::string misbehave = "none";  // none, silent, wrong-answer, garbage, close-mid-line, no-relay
        std::string password;            // when set, "#AA" must carry it; any password otherwise
        std::vector<std::string> arguments;  // further command-line options ("--caps", "...")
    };

    // Starts the peer and waits until it listens.
    static Result<std::unique_ptr<PeerProcess>> Start(const Options& options);
    static Result<std::unique_ptr<PeerProcess>> Start() { return Start(Options{}); }

    int port() const { return m_port; }
    const std::string& host() const { return m_host; }

    // A raw stdin command; waits for its acknowledgement (see EventProcess::Command).
    bool Command(const std::string& line);
    // "SEND <conn> <packet>"; conn 0 sends to every connection.
    bool Send(int conn, const std::string& packet);
    // "CHALLENGE <conn>": the peer sends a "$ZC" and reports ZR-OK or ZR-BAD.
    bool Challenge(int conn);

    std::optional<std::string> WaitForEvent(const EventPredicate& matches,
                                            std::chrono::milliseconds deadline = kWaitDeadline);
    // The next line received from conn that begins with prefix, without the
    // "RECV <conn> " in front.
    std::optional<std::string> WaitForReceived(int conn, const std::string& prefix,
                                               std::chrono::milliseconds deadline = kWaitDeadline);
    // The connection number of the next login (of that callsign, when given).
    std::optional<int> WaitForLogin(const std::string& callsign = {},
                                    std::chrono::milliseconds deadline = kWaitDeadline);
    std::vector<std::string> Events() const;

private:
    PeerProcess(std::unique_ptr<EventProcess> process, std::string host, int port);

    std::unique_ptr<EventProcess> m_process;
    std::string m_host;
    int m_port;
};

}  // namespace test
