#pragma once
// A small blocking HTTP(S) client over libcurl for the network's web services:
// a URL with headers and URL-encoded query parameters, GET or POST with a
// URL-encoded form body, and back the status code and the body text.
// Redirects are followed, connections are kept alive between requests of one
// client, certificates are verified, and every request has time limits.
//
// Threads: one client belongs to one thread at a time; separate clients may
// run on separate threads at once.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "util/Result.h"

using HttpFields = std::vector<std::pair<std::string, std::string>>;

struct HttpOptions {
    // A PEM file of certificate authorities to trust instead of the system's;
    // empty trusts the system's store.
    std::string caFile;
    std::chrono::milliseconds connectTimeout{10000};
    // The whole request, redirects included.
    std::chrono::milliseconds totalTimeout{30000};
    // When set and it becomes true, a running request stops soon with an
    // error. The caller keeps the flag alive while the client exists.
    const std::atomic<bool>* cancel = nullptr;
};

struct HttpRequest {
    std::string url;
    HttpFields headers;  // name, value
    HttpFields query;    // appended to the URL, URL-encoded
    HttpFields form;     // POST only: the body, URL-encoded
};

struct HttpResponse {
    int status = 0;
    std::string body;
};

// An answer larger than this is refused rather than kept in memory.
inline constexpr size_t kHttpMaxBodyBytes = 4 * 1024 * 1024;

class HttpClient {
public:
    explicit HttpClient(HttpOptions options = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Any status the server answers with is a value; an error means there was
    // no answer (no connection, time limit, certificate refused, cancelled,
    // answer too large). Error texts never hold a form field.
    Result<HttpResponse> Get(const HttpRequest& request);
    Result<HttpResponse> Post(const HttpRequest& request);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// Sees every request before it goes out: the host as the transfer engine
// reads it from the URL (empty when the URL does not parse) and the URL
// without its query. A gate that answers false stops the request, which then
// fails with an error and makes no connection. Tests record with it where
// the program would connect; the program sets none. It may be called from
// any thread at once, and is replaced or cleared only while no request runs.
using HttpRequestGate = std::function<bool(const std::string& host, const std::string& url)>;
void SetHttpRequestGate(HttpRequestGate gate);

// Percent-encoding for query strings and form bodies (RFC 3986 unreserved
// characters stay as they are).
std::string UrlEncode(std::string_view text);
// "a=1&b=2" from the fields, each name and value URL-encoded.
std::string EncodeFields(const HttpFields& fields);
