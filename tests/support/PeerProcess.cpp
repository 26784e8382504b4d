/*
 * Runs a child process whose stdout lines become events that tests can wait for, and builds on it
 * a Python protocol peer driven by text commands. Commands go out through a socket; a reader
 * thread splits the output into lines, stores them under one mutex and wakes the waiters. A wait
 * claims its line, so a later wait sees only what is left, while the full history stays readable.
 * The peer side formats command lines, recognises replies by their prefixes, and can be used only
 * after its listening event has given the port.
 */
#include "tests/support/PeerProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

extern char** environ;

namespace test {

namespace {

// A loaded machine can take long to start Python and its imports.
constexpr auto kStartDeadline = std::chrono::seconds(60);
constexpr auto kQuitGrace = std::chrono::seconds(2);

bool StartsWith(const std::string& text, const std::string& prefix)
{
    // A text shorter than the prefix compares unequal, since compare clamps the length to what is
    // there.
    return text.compare(0, prefix.size(), prefix) == 0;
}

void CloseDescriptor(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

}  // namespace

// --- EventProcess ---------------------------------------------------------

Result<std::unique_ptr<EventProcess>> EventProcess::Start(const std::vector<std::string>& argv)
{
    if (argv.empty())
        return Error{"no program to start"};
    // The child's stdin is a socket so that writing after it died gives EPIPE
    // (send with MSG_NOSIGNAL) instead of a SIGPIPE that ends the test.
    int input[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, input) != 0)
        return Error{std::string("socketpair: ") + std::strerror(errno)};
    int output[2];
    if (::pipe2(output, O_CLOEXEC) != 0) {
        ::close(input[0]);
        ::close(input[1]);
        return Error{std::string("pipe2: ") + std::strerror(errno)};
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The originals are close-on-exec, but dup2 makes copies without that flag, so of these
    // descriptors only stdin and stdout survive in the child.
    posix_spawn_file_actions_adddup2(&actions, input[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    std::vector<char*> arguments;
    // The pointers refer to the strings in argv, which outlive the spawn call; the list must end
    // with a null pointer.
    for (const auto& argument : argv)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    pid_t pid = -1;
    int spawned = ::posix_spawnp(&pid, arguments[0], &actions, nullptr, arguments.data(), environ);
    // The parent then drops its copies of the child's ends. With output[1] still open here, the
    // reader would never see end of file when the child exits.
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[1]);
    ::close(output[1]);
    // posix_spawnp returns the error number itself, so the message is made from that value and not
    // from errno.
    if (spawned != 0) {
        ::close(input[0]);
        ::close(output[0]);
        return Error{"cannot start " + argv[0] + ": " + std::strerror(spawned)};
    }
    return std::unique_ptr<EventProcess>(new EventProcess(pid, input[0], output[0]));
}

// The thread starts during initialisation and uses the mutex, the flags and m_output at once, so
// m_reader has to stay the last member declared.
EventProcess::EventProcess(pid_t pid, int input, int output)
    : m_pid(pid), m_input(input), m_output(output), m_reader([this] { ReadEvents(); })
{
}

EventProcess::~EventProcess()
{
    // The result is ignored because the child may already have ended. The reader keeps draining
    // output until the child is reaped, so a child that prints a lot while quitting does not block
    // on a full pipe.
    Write("QUIT");
    ::shutdown(m_input, SHUT_WR);
    ReapWithin(m_pid, kQuitGrace);
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_reader.join();
    // Only after the join, because the reader polls and reads m_output until it ends.
    CloseDescriptor(m_input);
    CloseDescriptor(m_output);
}

bool EventProcess::Write(const std::string& line)
{
    std::string data = line + "\n";
    size_t done = 0;
    while (done < data.size()) {
        // send may take only part of the data, so the loop goes on from the first unsent byte.
        ssize_t sent = ::send(m_input, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        done += static_cast<size_t>(sent);
    }
    return true;
}

bool EventProcess::Command(const std::string& line, std::chrono::milliseconds deadline)
{
    // One command at a time, so that each acknowledgement is claimed by the
    // command that caused it.
    std::lock_guard serial(m_commandMutex);
    if (!Write(line)) {
        ADD_FAILURE() << "command not delivered, the process has ended: " << line;
        return false;
    }
    // Waits in other threads may run meanwhile; a predicate of theirs that matches "OK " lines
    // would take this command's acknowledgement.
    auto answer = WaitForEvent(
        [](const std::string& event) { return StartsWith(event, "OK ") || StartsWith(event, "ERROR "); }, deadline);
    if (!answer) {
        ADD_FAILURE() << "no acknowledgement for command: " << line;
        return false;
    }
    if (!StartsWith(*answer, "OK ")) {
        ADD_FAILURE() << "command refused: " << line << " -> " << *answer;
        return false;
    }
    return true;
}

std::optional<std::string> EventProcess::WaitForEvent(const EventPredicate& matches,
                                                      std::chrono::milliseconds deadline)
{
    auto end = std::chrono::steady_clock::now() + deadline;
    std::unique_lock lock(m_mutex);
    while (true) {
        for (auto it = m_unclaimed.begin(); it != m_unclaimed.end(); ++it) {
            // The predicate runs with m_mutex held, so it must not call back into Events, Running
            // or WaitForEvent.
            if (matches(*it)) {
                std::string event = std::move(*it);
                m_unclaimed.erase(it);
                return event;
            }
        }
        // Checked after the scan, so an event that is already queued is returned even with a zero
        // deadline or after the child has ended.
        if (m_ended || std::chrono::steady_clock::now() >= end)
            return std::nullopt;
        // Releases the mutex while asleep; any wake-up, spurious or not, leads to a fresh scan.
        m_changed.wait_until(lock, end);
    }
}

std::vector<std::string> EventProcess::Events() const
{
    std::lock_guard lock(m_mutex);
    return m_events;
}

bool EventProcess::Running() const
{
    std::lock_guard lock(m_mutex);
    return !m_ended;
}

void EventProcess::ReadEvents()
{
    std::string pending;
    char buffer[65536];
    while (true) {
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping)
                break;
        }
        // A short poll so that the destructor can end the thread even if some
        // grandchild kept the pipe open after the child itself was reaped.
        pollfd descriptor{m_output, POLLIN, 0};
        int ready = ::poll(&descriptor, 1, 100);
        if (ready < 0 && errno != EINTR)
            break;
        // A timeout or an interrupted poll goes back to the m_stopping check, so a stop request is
        // noticed within about 100 ms.
        if (ready <= 0)
            continue;
        ssize_t got = ::read(m_output, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        // A read can end in mid-line: "LOGIN 1 AB" followed by "C\nRE" yields the event "LOGIN 1
        // ABC" and keeps "RE" for the next read. An unterminated last line never becomes an event.
        pending.append(buffer, static_cast<size_t>(got));
        std::lock_guard lock(m_mutex);
        size_t start = 0;
        for (size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1) {
            std::string line = pending.substr(start, end - start);
            m_events.push_back(line);
            m_unclaimed.push_back(std::move(line));
        }
        pending.erase(0, start);
        m_changed.notify_all();
    }
    // Every way out of the loop comes here, so waiters learn of the end at once and do not sleep
    // until their deadline.
    std::lock_guard lock(m_mutex);
    m_ended = true;
    m_changed.notify_all();
}

// --- PeerProcess ----------------------------------------------------------

PeerProcess::PeerProcess(std::unique_ptr<EventProcess> process, std::string host, int port)
    : m_process(std::move(process)), m_host(std::move(host)), m_port(port)
{
}

Result<std::unique_ptr<PeerProcess>> PeerProcess::Start(const Options& options)
{
    // Port 0 asks the system for a free port; the real one is read from the "LISTENING " event
    // below.
    std::vector<std::string> argv = {"python3",      FixturePath("peer/peer.py"), "--host", options.host,
                                     "--port",       "0",
                                     "--misbehave",  options.misbehave};
    if (!options.password.empty()) {
        argv.push_back("--password");
        argv.push_back(options.password);
    }
    argv.insert(argv.end(), options.arguments.begin(), options.arguments.end());
    auto process = EventProcess::Start(argv);
    if (!process)
        return Error{process.error()};
    auto listening = process.value()->WaitForEvent(
        [](const std::string& event) { return StartsWith(event, "LISTENING "); }, kStartDeadline);
    // Returning here destroys the EventProcess, which also stops and reaps the child.
    if (!listening)
        return Error{process.value()->Running() ? "the peer did not start listening on " + options.host + " within 60 s"
                                                : "the peer ended before it listened on " + options.host};
    int port = std::atoi(listening->c_str() + std::strlen("LISTENING "));
    return std::unique_ptr<PeerProcess>(new PeerProcess(std::move(process.value()), options.host, port));
}

bool PeerProcess::Command(const std::string& line)
{
    return m_process->Command(line);
}

bool PeerProcess::Send(int conn, const std::string& packet)
{
    return Command("SEND " + (conn == 0 ? std::string("*") : std::to_string(conn)) + " " + packet);
}

bool PeerProcess::Challenge(int conn)
{
    return Command("CHALLENGE " + std::to_string(conn));
}

std::optional<std::string> PeerProcess::WaitForEvent(const EventPredicate& matches,
                                                     std::chrono::milliseconds deadline)
{
    return m_process->WaitForEvent(matches, deadline);
}

std::optional<std::string> PeerProcess::WaitForReceived(int conn, const std::string& prefix,
                                                        std::chrono::milliseconds deadline)
{
    // The space after the number keeps connection 1 from matching "RECV 12 ".
    std::string head = "RECV " + std::to_string(conn) + " ";
    auto event = m_process->WaitForEvent(
        [&](const std::string& line) { return StartsWith(line, head + prefix); }, deadline);
    if (!event)
        return std::nullopt;
    return event->substr(head.size());
}

std::optional<int> PeerProcess::WaitForLogin(const std::string& callsign, std::chrono::milliseconds deadline)
{
    auto event = m_process->WaitForEvent(
        [&](const std::string& line) {
            if (!StartsWith(line, "LOGIN "))
                return false;
            // The callsign is the text after the last space: "LOGIN 3 ABC" gives "ABC".
            return callsign.empty() || line.substr(line.rfind(' ') + 1) == callsign;
        },
        deadline);
    if (!event)
        return std::nullopt;
    // atoi stops at the space after the number, so "LOGIN 3 ABC" gives 3.
    return std::atoi(event->c_str() + std::strlen("LOGIN "));
}

std::vector<std::string> PeerProcess::Events() const
{
    return m_process->Events();
}

}  // namespace test
