// The test harnesses themselves: the loopback peer logs in a client whose
// challenge answers are computed here with OpenSSL, and the web service
// answers plain and TLS requests made over raw sockets.
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include "tests/support/HttpService.h"
#include "tests/support/PeerProcess.h"

namespace {

using namespace std::chrono_literals;

// The key both sides start from. The first answer made with it becomes the seed of a chain, so a
// different key in the peer would spoil every later answer.
const std::string kKey = "5f1c2a9b7e3d4c8a1b6e0f9d2c7a4b3e";

// Gives 32 lower-case digits for the 16 bytes of an MD5 digest. Answer cuts its key up to position
// 32, so the results can serve as keys in turn.
std::string Md5Hex(const std::string& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(text.data(), text.size(), digest, &size, EVP_md5(), nullptr);
    std::string hex;
    char pair[3];
    for (unsigned int i = 0; i < size; ++i) {
        // Two digits are always written, so byte 0x0a becomes "0a"; dropping the zero would
        // shorten the text and shift the slices taken from it.
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

// Client id 0x7a31 (31281): 31281 % 3 == 0 starts at the first slice, and
// an odd id hashes the second half of the challenge first.
std::string Answer(const std::string& key, const std::string& challenge)
{
    // The key is cut into slices of 12, 10 and 10 characters and the challenge into two halves of
    // 16, so both must be 32 characters long. A challenge shorter than 16 would make substr throw.
    return Md5Hex(key.substr(0, 12) + challenge.substr(16, 16) + key.substr(12, 10) + challenge.substr(0, 16) +
                  key.substr(22, 10));
}

// A blocking loopback TCP client that speaks in CR LF lines.
class LineClient {
public:
    LineClient(const std::string& host, int port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Only a broken harness reaches it; a loaded machine does not.
        timeval timeout{std::chrono::duration_cast<std::chrono::seconds>(test::kWaitDeadline).count(), 0};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        ::inet_pton(AF_INET, host.c_str(), &address.sin_addr);
        // A failed connection is only remembered, since a constructor cannot use the fatal
        // assertions; tests ask connected() instead.
        m_connected = ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~LineClient() { ::close(m_fd); }
    bool connected() const { return m_connected; }
    // Lets Fetch send raw bytes and FetchTls run TLS over the same socket, which this object still
    // owns and closes.
    int fd() const { return m_fd; }

    void Send(const std::string& line)
    {
        std::string data = line + "\r\n";
        // MSG_NOSIGNAL turns writing to a closed connection into an error instead of a SIGPIPE
        // that would end the test program. A failed assertion leaves only this method, not the
        // test that called it.
        ASSERT_EQ(::send(m_fd, data.data(), data.size(), MSG_NOSIGNAL), static_cast<ssize_t>(data.size()));
    }
    // The next line without CR LF; empty at the end of the stream or on a timeout.
    std::string ReadLine()
    {
        // One recv may bring part of a line or several lines at once. The loop reads until a full
        // line is there, and whatever follows it stays in m_buffer for the next call.
        while (m_buffer.find("\r\n") == std::string::npos) {
            char chunk[4096];
            ssize_t got = ::recv(m_fd, chunk, sizeof chunk, 0);
            if (got <= 0)
                return {};
            m_buffer.append(chunk, static_cast<size_t>(got));
        }
        size_t end = m_buffer.find("\r\n");
        std::string line = m_buffer.substr(0, end);
        m_buffer.erase(0, end + 2);
        return line;
    }
    std::string ReadAll()
    {
        // Starts with what ReadLine received but did not hand out, then reads until the peer
        // closes the stream or the receive timeout strikes.
        std::string data = std::move(m_buffer);
        char chunk[4096];
        ssize_t got;
        while ((got = ::recv(m_fd, chunk, sizeof chunk, 0)) > 0)
            data.append(chunk, static_cast<size_t>(got));
        return data;
    }

private:
    int m_fd;
    bool m_connected = false;
    std::string m_buffer;
};

// Counts fields from 0, so field 2 of "a:b:c" is "c". For the last field no colon is found and the
// huge length makes substr run to the end. The field must exist: a missing colon would set start
// back to 0 and return the wrong part.
std::string Field(const std::string& line, int index)
{
    size_t start = 0;
    for (int i = 0; i < index; ++i)
        start = line.find(':', start) + 1;
    return line.substr(start, line.find(':', start) - start);
}

test::PeerProcess::Options PeerOn(const std::string& host, const std::string& misbehave = "none")
{
    test::PeerProcess::Options options;
    options.host = host;
    options.misbehave = misbehave;
    return options;
}

// waitpid fails with ECHILD only when the process has no children at all. A child still running
// gives 0, and one that ended but was not collected gives its process id, so both count as left
// behind.
bool NoChildLeft()
{
    return ::waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD;
}

// Plays a whole session: greeting, login, two challenges from the peer, two from the client, a
// text message and the logoff. Both chains are computed here independently, so an error in the
// peer's own calculation shows up as a mismatch.
TEST(PeerProcess, LogsInAClientAndRunsBothChallengeChains)
{
    auto peer = test::PeerProcess::Start(PeerOn("127.0.0.11"));
    ASSERT_TRUE(peer.ok()) << peer.error();
    LineClient client("127.0.0.11", peer.value()->port());
    ASSERT_TRUE(client.connected());

    std::string greeting = client.ReadLine();
    ASSERT_EQ(greeting.rfind("$DISERVER:CLIENT:VATSIM FSD V3.43:", 0), 0u) << greeting;
    // Fields 0 to 2 of the greeting are the addresses and the server's name; field 3 is the
    // challenge that seeds the server's chain.
    std::string serverSeed = Answer(kKey, Field(greeting, 3));
    const std::string ownChallenge = "00112233445566778899aabbccddeeff";
    std::string clientSeed = Answer(kKey, ownChallenge);
    // The id 7a31 fixes the order of slices that Answer uses, so changing it here means changing
    // Answer too. The last field is the client's own challenge, which seeds the other chain.
    client.Send("$IDEDDF_TWR:SERVER:7a31:PYM 1.3.0:1:3:1234567:-42:" + ownChallenge);
    client.Send("#AAEDDF_TWR:SERVER:Jane Doe:1234567:token:5:100");
    EXPECT_EQ(peer.value()->WaitForLogin("EDDF_TWR"), 1);
    EXPECT_TRUE(peer.value()->WaitForReceived(1, "#AA").has_value());

    // The server's chain: each answer keys the next one.
    std::string serverKey = serverSeed;
    // Two rounds are needed: the first is answered with the seed itself, and only the second shows
    // that the key was renewed.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(peer.value()->Challenge(1));
        std::string challenge = Field(client.ReadLine(), 2);
        std::string answer = Answer(serverKey, challenge);
        // The new key is hashed from the unchanged seed and the latest answer, not from the
        // previous key.
        serverKey = Md5Hex(serverSeed + answer);
        client.Send("$ZREDDF_TWR:SERVER:" + answer);
        // Waits for any verdict, good or bad, so a rejected answer fails at once with its text
        // instead of running into the deadline.
        EXPECT_EQ(peer.value()->WaitForEvent([](const std::string& e) { return e.rfind("ZR-", 0) == 0; }),
                  "ZR-OK 1");
    }
    // The client's chain, as the peer answers it.
    std::string clientKey = clientSeed;
    for (const std::string challenge : {"0123456789abcdef0123456789abcdef", "fedcba9876543210fedcba9876543210"}) {
        client.Send("$ZCEDDF_TWR:SERVER:" + challenge);
        std::string expected = Answer(clientKey, challenge);
        // The same renewal as in the server's chain, with the client's seed; the two chains do not
        // mix.
        clientKey = Md5Hex(clientSeed + expected);
        EXPECT_EQ(client.ReadLine(), "$ZRSERVER:EDDF_TWR:" + expected);
    }

    ASSERT_TRUE(peer.value()->Send(0, "#TMSERVER:EDDF_TWR:hello"));
    EXPECT_EQ(client.ReadLine(), "#TMSERVER:EDDF_TWR:hello");
    client.Send("#DAEDDF_TWR:SERVER");
    // ReadAll returns once the peer has closed the connection after the logoff, and the empty
    // result shows that no unexpected line was waiting.
    EXPECT_EQ(client.ReadAll(), "");
    EXPECT_TRUE(peer.value()->WaitForEvent([](const std::string& e) { return e == "CLOSED 1"; }));
}

// The two peers run side by side at different addresses. The inner block ends both before the
// check for children, because it is their destruction that must collect the processes.
TEST(PeerProcess, ParallelPeersStartAndLeaveNoChildBehind)
{
    {
        // This mode sends no greeting, which is why the scripted line is the first thing its
        // client reads.
        auto first = test::PeerProcess::Start(PeerOn("127.0.0.12", "silent"));
        auto second = test::PeerProcess::Start(PeerOn("127.0.0.13"));
        ASSERT_TRUE(first.ok()) << first.error();
        ASSERT_TRUE(second.ok()) << second.error();
        LineClient silent("127.0.0.12", first.value()->port());
        LineClient greeted("127.0.0.13", second.value()->port());
        EXPECT_EQ(greeted.ReadLine().substr(0, 3), "$DI");
        // The connection must have been accepted before a line can be sent to it by its number.
        ASSERT_TRUE(first.value()->WaitForEvent([](const std::string& e) { return e == "CONNECTED 1"; }));
        ASSERT_TRUE(first.value()->Send(1, "#TMSERVER:CLIENT:scripted first"));
        EXPECT_EQ(silent.ReadLine(), "#TMSERVER:CLIENT:scripted first");
    }
    EXPECT_TRUE(NoChildLeft());
}

// An unknown mode makes the peer give up at start. Start must then report an error and also
// collect the child it had already launched.
TEST(PeerProcess, StartFailsWhenThePeerCannotRun)
{
    auto peer = test::PeerProcess::Start(PeerOn("127.0.0.1", "no-such-mode"));
    EXPECT_FALSE(peer.ok());
    EXPECT_TRUE(NoChildLeft());
}

TEST(EventProcess, KillsAChildThatIgnoresQuit)
{
    {
        // sleep does not read any commands, so asking it to quit has no effect. The end of the
        // block must kill it, or the child would remain for a minute.
        auto process = test::EventProcess::Start({"sleep", "60"});
        ASSERT_TRUE(process.ok()) << process.error();
        EXPECT_TRUE(process.value()->Running());
    }
    EXPECT_TRUE(NoChildLeft());
}

// --- web service ------------------------------------------------------------

struct HttpAnswer {
    // Stays 0 when no HTTP answer arrived, which tells a dropped connection or a failed handshake
    // from every real status.
    int status = 0;
    std::string body;
};

// In "HTTP/1.1 200 OK" the status begins after the 9 characters of "HTTP/1.1 ", and atoi stops at
// the blank behind 200. The body is everything after the first empty line, whose marker is 4
// characters long.
HttpAnswer ParseHttp(const std::string& raw)
{
    HttpAnswer answer;
    if (raw.rfind("HTTP/1.", 0) == 0)
        answer.status = std::atoi(raw.c_str() + 9);
    size_t split = raw.find("\r\n\r\n");
    if (split != std::string::npos)
        answer.body = raw.substr(split + 4);
    return answer;
}

std::string RequestText(const test::HttpService& service, const std::string& method, const std::string& target,
                        const std::string& form = {})
{
    // Connection: close makes the service end the stream after its answer. ReadAll depends on
    // that, as it would otherwise wait for the receive timeout.
    std::string text = method + " " + target + " HTTP/1.1\r\nHost: " + service.host() + "\r\nConnection: close\r\n";
    if (!form.empty())
        text += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(form.size()) +
                "\r\n";
    return text + "\r\n" + form;
}

// Opens a new connection for each request and reads it to its end. If the connection or the answer
// fails, the status is 0.
HttpAnswer Fetch(const test::HttpService& service, const std::string& method, const std::string& target,
                 const std::string& form = {})
{
    LineClient client(service.host(), service.port());
    std::string request = RequestText(service, method, target, form);
    ::send(client.fd(), request.data(), request.size(), MSG_NOSIGNAL);
    return ParseHttp(client.ReadAll());
}

// A TLS GET that trusts only caFile (empty: trusts nothing) and checks the
// certificate names the service's address. Status 0 when the handshake fails.
HttpAnswer FetchTls(const test::HttpService& service, const std::string& target, const std::string& caFile)
{
    HttpAnswer answer;
    SSL_CTX* context = SSL_CTX_new(TLS_client_method());
    // With SSL_VERIFY_PEER and no callback, a certificate that does not lead to a loaded authority
    // makes SSL_connect fail.
    SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
    if (!caFile.empty())
        SSL_CTX_load_verify_locations(context, caFile.c_str(), nullptr);
    LineClient client(service.host(), service.port());
    SSL* ssl = SSL_new(context);
    // The host is an IP address, so it is compared with the address entries of the certificate and
    // not with its DNS names.
    X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), service.host().c_str());
    SSL_set_fd(ssl, client.fd());
    if (SSL_connect(ssl) == 1) {
        std::string request = RequestText(service, "GET", target);
        SSL_write(ssl, request.data(), static_cast<int>(request.size()));
        std::string raw;
        char chunk[4096];
        int got;
        while ((got = SSL_read(ssl, chunk, sizeof chunk)) > 0)
            raw.append(chunk, static_cast<size_t>(got));
        answer = ParseHttp(raw);
    }
    // A failed handshake leaves entries in OpenSSL's error queue for this thread, and they could
    // be mistaken for errors of a later call.
    ERR_clear_error();
    // SSL_set_fd does not hand over the socket, so freeing the connection leaves it open and the
    // client's destructor closes it.
    SSL_free(ssl);
    SSL_CTX_free(context);
    return answer;
}

// Goes through the service's own answers first, then a scripted one, a reset and a hang-up, since
// the other web tests build on exactly these.
TEST(HttpService, AnswersTheRoutesAndScriptedAnswers)
{
    test::HttpService::Options options;
    options.host = "127.0.0.14";
    auto service = test::HttpService::Start(options);
    ASSERT_TRUE(service.ok()) << service.error();
    auto& http = *service.value();

    HttpAnswer status = Fetch(http, "GET", "/status.json");
    EXPECT_EQ(status.status, 200);
    EXPECT_NE(status.body.find("\"servers\": [\"" + http.BaseUrl() + "/servers.json\"]"), std::string::npos)
        << status.body;
    EXPECT_NE(Fetch(http, "GET", "/servers.json").body.find("\"client_connections_allowed\": false"),
              std::string::npos);

    EXPECT_NE(Fetch(http, "POST", "/api/fsd-jwt", "cid=1234567&password=secret").body.find("\"token\""),
              std::string::npos);
    // Takes the first login out of the way; without it the wait after the second login would
    // return the request with the right password.
    EXPECT_TRUE(http.WaitForRequest("POST", "/api/fsd-jwt"));
    EXPECT_NE(Fetch(http, "POST", "/api/fsd-jwt", "cid=1234567&password=wrong").body.find("\"success\": false"),
              std::string::npos);
    EXPECT_EQ(http.WaitForRequest("POST", "/api/fsd-jwt"), "REQUEST POST /api/fsd-jwt cid=1234567&password=wrong");

    ASSERT_TRUE(http.SetResponse("/api/version_check.php", 500, "broken\r\nanswer"));
    HttpAnswer failed = Fetch(http, "GET", "/api/version_check.php?ver=1.3.0&vol=7&cs=EDDF_TWR");
    EXPECT_EQ(failed.status, 500);
    // The line break inside the body must arrive unchanged, so scripted text survives the trip to
    // the service process.
    EXPECT_EQ(failed.body, "broken\r\nanswer");
    EXPECT_EQ(http.WaitForRequest("GET", "/api/version_check.php"),
              "REQUEST GET /api/version_check.php?ver=1.3.0&vol=7&cs=EDDF_TWR");
    ASSERT_TRUE(http.Reset("*"));
    EXPECT_EQ(Fetch(http, "GET", "/api/version_check.php").body, "latest_ver=1.3.0\n");

    ASSERT_TRUE(http.SetHangUp("/"));
    // A hang-up closes the connection without a status line and gives 0, unlike an unknown path,
    // which is answered with 404.
    EXPECT_EQ(Fetch(http, "GET", "/").status, 0);
    EXPECT_EQ(Fetch(http, "GET", "/nowhere").status, 404);
}

// A held path answers only once released: other paths answer meanwhile.
TEST(HttpService, AHeldPathAnswersOnceReleased)
{
    test::HttpService::Options options;
    options.host = "127.0.0.16";
    auto service = test::HttpService::Start(options);
    ASSERT_TRUE(service.ok()) << service.error();
    auto& http = *service.value();

    ASSERT_TRUE(http.Hold("/servers.json"));
    // Read here while the other thread may be setting it, so it is atomic. The answer itself needs
    // no lock because it is read only after join.
    std::atomic<bool> answered{false};
    HttpAnswer held;
    std::thread asker([&] {
        held = Fetch(http, "GET", "/servers.json");
        answered = true;
    });
    // Until the service has the request, finding it unanswered would prove nothing: the other
    // thread might not have asked yet.
    EXPECT_TRUE(http.WaitForRequest("GET", "/servers.json"));
    EXPECT_EQ(Fetch(http, "GET", "/status.json").status, 200) << "another path answers";
    EXPECT_FALSE(answered) << "the held one does not";
    // Must come before join, which would otherwise wait for an answer that is being held back.
    ASSERT_TRUE(http.Release("/servers.json"));
    asker.join();
    EXPECT_EQ(held.status, 200);
    EXPECT_EQ(Fetch(http, "GET", "/servers.json").status, 200) << "released for good";
}

TEST(HttpService, ServesTlsWithACertificateOfItsOwnAuthority)
{
    test::HttpService::Options options;
    options.host = "127.0.0.15";
    options.tls = true;
    // Differs from the 1.3.0 that the service reports by default, so the answer below shows that
    // the option took effect.
    options.latestVersion = "1.4.0";
    auto service = test::HttpService::Start(options);
    ASSERT_TRUE(service.ok()) << service.error();
    auto& https = *service.value();
    EXPECT_EQ(https.BaseUrl().rfind("https://127.0.0.15:", 0), 0u);
    // An empty name would make FetchTls trust nothing, and the first request would fail for the
    // reason meant for the second.
    ASSERT_FALSE(https.CaFile().empty());

    HttpAnswer answer = FetchTls(https, "/api/version_check.php?ver=1.3.0", https.CaFile());
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, "latest_ver=1.4.0\n");
    // Without the authority the certificate is not trusted.
    EXPECT_EQ(FetchTls(https, "/status.json", "").status, 0);
}

}  // namespace
