#pragma once
// The loopback web services (tests/peer/http_service.py) as a child process
// of a test: status document, server feed, server locator, authentication
// service and version check, over HTTP or HTTPS with a throw-away CA. Tests
// script answers (status, body, delay) and wait for the requests it logs.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/PeerProcess.h"
#include "tests/support/TestSupport.h"
#include "util/Result.h"

namespace test {

class HttpService {
public:
    // The routes the service answers by default.
    static constexpr const char* kStatusPath = "/status.json";
    static constexpr const char* kFeedPath = "/servers.json";
    static constexpr const char* kLocatorPath = "/";
    static constexpr const char* kTokenPath = "/api/fsd-jwt";
    static constexpr const char* kVersionPath = "/api/version_check.php";

    struct Options {
        std::string host = "127.0.0.1";
        bool tls = false;                // HTTPS with a certificate for host, signed by CaFile()
        std::string cid = "1234567";     // the pair the authentication service accepts
        std::string password = "secret";
        std::string token = "test-token.eyJjaWQiOiIxMjM0NTY3In0.signature";
        std::string latestVersion = "1.3.0";  // "latest_ver=" of the version check
        std::string locator = "127.0.0.1";    // the body of the server locator
        std::vector<std::string> arguments;   // further command-line options
    };

    // Starts the service (making the certificates first with tls) and waits until it listens.
    static Result<std::unique_ptr<HttpService>> Start(const Options& options);
    static Result<std::unique_ptr<HttpService>> Start() { return Start(Options{}); }

    int port() const { return m_port; }
    const std::string& host() const { return m_host; }
    // "http://host:port" or "https://host:port", without a trailing slash.
    std::string BaseUrl() const;
    // The CA certificate (PEM) that signed the server's certificate; empty without tls.
    const std::string& CaFile() const { return m_caFile; }

    // A raw stdin command ("SET", "DELAY", "HOLD", "RELEASE", "RESET"); waits for its acknowledgement.
    bool Command(const std::string& line);
    // The answer for a path (no query) until Reset: any bytes as body.
    bool SetResponse(const std::string& path, int status, const std::string& body);
    // The service hangs up without an answer.
    bool SetHangUp(const std::string& path);
    // Answers on that path come after the delay.
    bool SetDelay(const std::string& path, std::chrono::milliseconds delay);
    // Answers on that path wait until Release (or Reset) of the path; "*"
    // releases every path.
    bool Hold(const std::string& path);
    bool Release(const std::string& path);
    // Back to the default answer; "*" resets every path.
    bool Reset(const std::string& path);

    std::optional<std::string> WaitForEvent(const EventPredicate& matches,
                                            std::chrono::milliseconds deadline = kWaitDeadline);
    // The next "REQUEST <method> <path-with-query>[ <body>]" for that path
    // (the query not compared); returns the whole event line.
    std::optional<std::string> WaitForRequest(const std::string& method, const std::string& path,
                                              std::chrono::milliseconds deadline = kWaitDeadline);
    std::vector<std::string> Events() const;

private:
    HttpService(std::unique_ptr<TempDir> folder, std::unique_ptr<EventProcess> process, const Options& options,
                int port, std::string caFile);

    std::unique_ptr<TempDir> m_folder;  // certificates and scripted bodies; outlives the process
    std::unique_ptr<EventProcess> m_process;
    std::string m_host;
    bool m_tls;
    int m_port;
    std::string m_caFile;
    int m_bodies = 0;
};

}  // namespace test
