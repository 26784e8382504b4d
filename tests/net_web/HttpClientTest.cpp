// The HTTP client against the loopback web service: what goes out (query,
// headers, form), what comes back (any status with its body), and every way
// a request can end without an answer, all within its time limits.

#include "net/HttpClient.h"

#include <algorithm>
#include <mutex>
#include <thread>

#include "tests/net_web/WebTestSupport.h"

namespace {

using namespace std::chrono_literals;
using test::HttpService;

// Time limits that a loaded machine does not reach, unless a test of a limit
// asks for a short one.
HttpOptions Limits(std::string caFile = {}, std::chrono::milliseconds total = test::kWaitDeadline)
{
    HttpOptions options;
    options.caFile = std::move(caFile);
    // Both limits get the same value, so a short one bounds the connect as well as the whole
    // request.
    options.connectTimeout = total;
    options.totalTimeout = total;
    return options;
}

TEST(HttpClientEncoding, EncodesEverythingButUnreservedCharacters)
{
    struct Row {
        std::string input;
        std::string expected;
        const char* note;
    };
    // A space becomes %20 rather than '+', and a literal '+' becomes %2B, because a form decoder
    // reads a bare '+' as a space. Encoding works byte by byte: 0xE9 gives %E9.
    const Row rows[] = {
        {"AZaz09-._~", "AZaz09-._~", "unreserved characters stay"},
        {"a b&c=d+e", "a%20b%26c%3Dd%2Be", "separators of a form are encoded"},
        {"p\xE9\r\n", "p%E9%0D%0A", "bytes above 127 and line ends"},
        {"", "", "empty"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        EXPECT_EQ(UrlEncode(row.input), row.expected);
    }
    // Only names and values are encoded. The '=' and '&' that join the fields stay bare, while the
    // '&' inside "x&y" becomes %26.
    EXPECT_EQ(EncodeFields({{"cid", "1"}, {"pass word", "x&y"}}), "cid=1&pass%20word=x%26y");
}

TEST(HttpClient, SendsQueryHeadersAndFormAndReadsAnyStatus)
{
    auto http = test::StartService("127.0.61.1");
    ASSERT_TRUE(http);
    HttpClient client(Limits());

    HttpRequest get;
    get.url = http->BaseUrl() + "/api/version_check.php";
    get.query = {{"ver", "1.3.0"}, {"cs", "EDDF TWR&x"}};
    get.headers = {{"X-Probe", "yes"}};
    auto answer = client.Get(get);
    ASSERT_TRUE(answer.ok()) << answer.error();
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->body, "latest_ver=1.3.0\n");
    auto request = http->WaitForRequest("GET", "/api/version_check.php");
    ASSERT_TRUE(request);
    // The '&' inside the value has to arrive as %26, or the service would read "x" as a separate
    // parameter. The parameters keep the order they were given in.
    EXPECT_EQ(*request, "REQUEST GET /api/version_check.php?ver=1.3.0&cs=EDDF%20TWR%26x");
    EXPECT_TRUE(http->WaitForEvent([](const std::string& e) { return e == "HEADER X-Probe: yes"; }));

    HttpRequest post;
    post.url = http->BaseUrl() + "/api/fsd-jwt";
    post.form = {{"cid", "1234567"}, {"password", "se cret&="}};
    answer = client.Post(post);
    ASSERT_TRUE(answer.ok()) << answer.error();
    EXPECT_EQ(answer->status, 200);
    request = http->WaitForRequest("POST", "/api/fsd-jwt");
    ASSERT_TRUE(request);
    EXPECT_EQ(*request, "REQUEST POST /api/fsd-jwt cid=1234567&password=se%20cret%26%3D");
    EXPECT_TRUE(http->WaitForEvent(
        [](const std::string& e) { return e == "HEADER Content-Type: application/x-www-form-urlencoded"; }));

    // A status other than 200 is an answer, not a failure.
    ASSERT_TRUE(http->SetResponse("/status.json", 500, "oops"));
    // Clears the query and headers of the first request, which would otherwise be sent again with
    // this one.
    get = {};
    get.url = http->BaseUrl() + "/status.json";
    answer = client.Get(get);
    ASSERT_TRUE(answer.ok()) << answer.error();
    EXPECT_EQ(answer->status, 500);
    EXPECT_EQ(answer->body, "oops");
    get.url = http->BaseUrl() + "/nowhere";
    answer = client.Get(get);
    ASSERT_TRUE(answer.ok());
    EXPECT_EQ(answer->status, 404);
}

TEST(HttpClient, EndsWithAnErrorWhenThereIsNoAnswer)
{
    auto http = test::StartService("127.0.61.2");
    ASSERT_TRUE(http);
    ASSERT_TRUE(http->SetHangUp("/hangup"));
    ASSERT_TRUE(http->Hold("/slow"));
    // One byte more than the largest body the client keeps, so the request must fail even though
    // the service answers with status 200.
    ASSERT_TRUE(http->SetResponse("/huge", 200, std::string(kHttpMaxBodyBytes + 1, 'x')));

    struct Row {
        std::string url;
        std::string expectedPart;  // of the error text
        const char* note;
    };
    const Row rows[] = {
        {http->BaseUrl() + "/hangup", "", "the service hangs up without an answer"},
        {http->BaseUrl() + "/slow", "", "the answer never comes: the time limit ends the request"},
        {http->BaseUrl() + "/huge", "larger than", "an answer too large to keep"},
        {"http://127.0.61.2:1/", "", "nobody listens"},
        {"ftp://127.0.61.2/", "not an http or https address", "another scheme"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        // A fresh client for each row keeps one failure from affecting the next. The 3000 ms limit
        // is what ends the row whose answer is held back.
        HttpClient client(Limits({}, 3000ms));
        HttpRequest request;
        request.url = row.url;
        auto answer = client.Get(request);
        ASSERT_FALSE(answer.ok()) << answer->status;
        EXPECT_FALSE(answer.error().empty());
        EXPECT_NE(answer.error().find(row.expectedPart), std::string::npos) << answer.error();
    }
}

TEST(HttpClient, StopsAWaitingRequestWhenCancelled)
{
    auto http = test::StartService("127.0.61.3");
    ASSERT_TRUE(http);
    // The answer never comes: only the cancel ends the request.
    ASSERT_TRUE(http->Hold("/slow"));
    // Declared before the client and the thread because both reach it by address, so it outlives
    // them.
    std::atomic<bool> cancel{false};
    HttpOptions options;
    options.cancel = &cancel;  // the default time limits, far longer than the test waits
    HttpClient client(options);
    // Cancelled once the request waits at the service.
    std::thread canceller([&] {
        // EXPECT rather than ASSERT, so the flag is set even if the request is never seen. Get
        // below would otherwise wait for its own time limit.
        EXPECT_TRUE(http->WaitForRequest("GET", "/slow"));
        cancel = true;
    });
    HttpRequest request;
    request.url = http->BaseUrl() + "/slow";
    auto answer = client.Get(request);
    // Joined before the assertions: a failed ASSERT returns from the test, and destroying a thread
    // that is still joinable ends the program.
    canceller.join();
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error(), "the request was cancelled");
}

TEST(HttpClient, TrustsTheGivenAuthorityAndRefusesAnUnknownOne)
{
    auto https = test::StartService("127.0.61.4", test::Tls::Yes);
    ASSERT_TRUE(https);
    ASSERT_FALSE(https->CaFile().empty());
    HttpRequest request;
    request.url = https->BaseUrl() + "/api/version_check.php";

    HttpClient trusting(Limits(https->CaFile()));
    auto answer = trusting.Get(request);
    ASSERT_TRUE(answer.ok()) << answer.error();
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->body, "latest_ver=1.3.0\n");
    // A second request on the same client (over the kept connection) works as well.
    answer = trusting.Get(request);
    ASSERT_TRUE(answer.ok()) << answer.error();
    EXPECT_EQ(answer->status, 200);

    // Same service and same URL; only the CA file is left out. The refusal therefore comes from
    // the certificate check and not from an unreachable service.
    HttpClient systemStore(Limits());
    answer = systemStore.Get(request);
    ASSERT_FALSE(answer.ok()) << "a certificate of an unknown authority was accepted";
}

TEST(HttpClient, GateSeesEachRequestsHostAndAStoppedRequestReachesNoOne)
{
    auto http = test::StartService("127.0.61.5");
    ASSERT_TRUE(http);
    std::mutex lock;
    std::vector<std::pair<std::string, std::string>> seen;
    bool allow = false;
    // The gate is set for the whole program and not for one client. It captures this test's locals
    // by reference, so it has to be removed before they go out of scope.
    SetHttpRequestGate([&](const std::string& host, const std::string& url) {
        std::lock_guard<std::mutex> guard(lock);
        seen.emplace_back(host, url);
        return allow;
    });
    HttpClient client(Limits());
    HttpRequest request;
    request.url = http->BaseUrl() + "/status.json";
    request.query = {{"cs", "EDDF_TWR"}};
    auto answer = client.Get(request);
    ASSERT_FALSE(answer.ok());
    // The host is read as the transfer would read it, past a user name.
    request.url = "https://someone@Status.Example.test:8443/api";
    EXPECT_FALSE(client.Post(request).ok());

    allow = true;
    request.url = http->BaseUrl() + "/servers.json";
    answer = client.Get(request);
    // Removed as soon as the last request is done and ahead of the assertions below, since a
    // failed one returns at once and would leave the gate holding references to dead locals.
    SetHttpRequestGate(nullptr);
    ASSERT_TRUE(answer.ok()) << answer.error();
    // The allowed request came last. Waiting until the service has recorded it gives an earlier
    // one time to show up in the events, so the count of zero means something.
    ASSERT_TRUE(http->WaitForRequest("GET", "/servers.json"));
    const std::vector<std::string> events = http->Events();
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [](const std::string& e) { return e.find("/status.json") != std::string::npos; }),
              0)
        << "a stopped request reached the service";
    // One entry for each request, the two stopped ones included. Asserted first because the checks
    // below index into the list.
    ASSERT_EQ(seen.size(), 3u);
    // The URL the gate sees is the request's own address without its query: "cs" was set on this
    // request but does not appear here.
    EXPECT_EQ(seen[0], std::make_pair(std::string("127.0.61.5"), http->BaseUrl() + "/status.json"));
    EXPECT_EQ(seen[1].first, "Status.Example.test");
    EXPECT_EQ(seen[2].first, "127.0.61.5");
}

}  // namespace
