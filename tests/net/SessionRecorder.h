#pragma once
// Test helpers for the protocol session: a recorder that fills every
// callback slot and writes each call as one text ("Slot|arg|arg..."), and a
// raw loopback server that a test drives byte by byte.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "net/ZOLTSession.h"
#include "tests/support/TestSupport.h"

namespace test {

class SessionRecorder {
public:
    // Fills all 39 slots of the session with this recorder.
    explicit SessionRecorder(ZOLTSession& session);
    std::vector<std::string> calls;
    // Every call so far, joined with " / ", and forgets them.
    std::string Take();
};

// A listening socket on 127.0.0.1 that accepts one client.
class RawServer {
public:
    RawServer();
    ~RawServer();
    RawServer(const RawServer&) = delete;
    RawServer& operator=(const RawServer&) = delete;
    uint16_t port() const { return m_port; }
    // Polls the session until the client is accepted.
    bool Accept(ZOLTSession& session);
    void Send(const std::string& bytes);
    // Polls the session until a whole line arrives; the line without CR LF.
    std::optional<std::string> ReadLine(ZOLTSession& session,
                                        std::chrono::milliseconds deadline = kWaitDeadline);
    // Polls the session until the client has closed its sending direction.
    bool WaitForClientClose(ZOLTSession& session, std::chrono::milliseconds deadline = kWaitDeadline);
    void CloseClient();

private:
    // Appends what the client has sent so far; notes a close.
    void Drain();
    int m_listen = -1;
    int m_client = -1;
    uint16_t m_port = 0;
    std::string m_buffer;
    bool m_clientClosed = false;
};

// A logged-in session on a raw server: "$DI" sent, "$ID" and "#AA" read.
struct LoggedInSession {
    LoggedInSession();
    std::unique_ptr<ZOLTSession> session;
    RawServer server;
    std::string identificationLine;
    std::string loginLine;
    std::string serverChallenge = "0123456789abcdef0123456789abcdef";
};

std::unique_ptr<ZOLTSession> MakeTestSession(int protocolRevision = 100);
Status SetTestLogin(ZOLTSession& session, uint16_t port);

}  // namespace test
