/*
 * Runs one blocking HTTP request at a time on a libcurl handle that the client keeps for its whole
 * life. Get and Post both lead to Perform, which checks the address, asks the process-wide gate,
 * sets every option anew, runs the transfer and turns the outcome into a response or an error.
 * During the transfer libcurl calls OnBody and OnProgress, which share a Transfer record on
 * Perform's stack. The gate is the one piece of state shared between clients and has its own lock.
 */
#include "net/HttpClient.h"

#include <algorithm>
#include <mutex>

#include <curl/curl.h>

namespace {

// libcurl's global set-up is not thread-safe and must run once before any
// handle exists; it is never undone, since worker threads may still hold
// handles while the process ends.
void InitCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// What the two callbacks know of the running request. It lives on Perform's stack, so the handle
// must not run again with the old pointers; the reset at the start of each Perform sees to that.
struct Transfer {
    std::string body;
    bool tooLarge = false;
    const std::atomic<bool>* cancel = nullptr;
};

// The size is tested before the bytes are added, so the body never grows beyond the limit. With 4
// MiB already held, one more byte sets tooLarge, by which Perform later tells this case from other
// write errors.
size_t OnBody(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    size_t bytes = size * count;
    if (transfer->body.size() + bytes > kHttpMaxBodyBytes) {
        transfer->tooLarge = true;
        return 0;  // makes libcurl stop with a write error
    }
    transfer->body.append(data, bytes);
    return bytes;
}

// A result other than zero makes libcurl stop with CURLE_ABORTED_BY_CALLBACK, which Perform
// reports as a cancelled request.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto* transfer = static_cast<Transfer*>(user);
    return transfer->cancel != nullptr && transfer->cancel->load() ? 1 : 0;
}

bool IsUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// A header line cannot be allowed to carry a line break into the request.
std::string HeaderText(const std::string& name, const std::string& value)
{
    std::string line = name + ": " + value;
    for (char& c : line) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    return line;
}

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

struct GateCell {
    std::mutex lock;
    HttpRequestGate gate;
};

// A static inside the function is built on first use, so the gate also works when it is set during
// the start-up of other static objects.
GateCell& Gate()
{
    static GateCell cell;
    return cell;
}

// The host as libcurl itself will read it, so that the gate sees the host the
// request would reach, whatever the URL's spelling.
std::string HostOf(const std::string& url)
{
    CURLU* parsed = curl_url();
    if (parsed == nullptr)
        return {};
    std::string host;
    char* text = nullptr;
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_HOST, &text, 0) == CURLUE_OK && text != nullptr) {
        host = text;
    }
    // Reached on success and failure alike. The text is still null when parsing failed, which
    // curl_free accepts.
    curl_free(text);
    curl_url_cleanup(parsed);
    return host;
}

// The gate is copied under the lock and called after its release, so a slow gate does not hold up
// other threads and one that calls SetHttpRequestGate does not deadlock. With no gate set, every
// request passes.
bool PassesGate(const std::string& url)
{
    HttpRequestGate gate;
    {
        std::lock_guard<std::mutex> lock(Gate().lock);
        gate = Gate().gate;
    }
    return !gate || gate(HostOf(url), url);
}

}  // namespace

void SetHttpRequestGate(HttpRequestGate gate)
{
    std::lock_guard<std::mutex> lock(Gate().lock);
    Gate().gate = std::move(gate);
}

std::string UrlEncode(std::string_view text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    // The worst case is three characters for every byte, so the text does not have to grow while
    // it is built.
    encoded.reserve(text.size() * 3);
    for (unsigned char c : text) {
        if (IsUnreserved(c)) {
            encoded += static_cast<char>(c);
        } else {
            // The high four bits give the first digit and the low four the second: a blank, 0x20,
            // becomes "%20". Bytes are taken one by one, so a UTF-8 letter of two bytes gives two
            // such groups.
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 15];
        }
    }
    return encoded;
}

std::string EncodeFields(const HttpFields& fields)
{
    std::string text;
    for (const auto& [name, value] : fields) {
        if (!text.empty())
            text += '&';
        text += UrlEncode(name) + '=' + UrlEncode(value);
    }
    return text;
}

struct HttpClient::Impl {
    HttpOptions options;
    CURL* handle = nullptr;

    enum class Method { Get, Post };

    Result<HttpResponse> Perform(const HttpRequest& request, Method method);
};

HttpClient::HttpClient(HttpOptions options) : m_impl(std::make_unique<Impl>())
{
    InitCurlOnce();
    m_impl->options = std::move(options);
    m_impl->handle = curl_easy_init();
}

HttpClient::~HttpClient()
{
    if (m_impl->handle != nullptr)
        curl_easy_cleanup(m_impl->handle);
}

Result<HttpResponse> HttpClient::Get(const HttpRequest& request)
{
    return m_impl->Perform(request, Impl::Method::Get);
}

Result<HttpResponse> HttpClient::Post(const HttpRequest& request)
{
    return m_impl->Perform(request, Impl::Method::Post);
}

Result<HttpResponse> HttpClient::Impl::Perform(const HttpRequest& request, Method method)
{
    if (handle == nullptr)
        return Error{"the HTTP library could not be started"};
    // The comparison is exact, so a scheme written in capitals is refused as not being an http or
    // https address.
    const bool secure = StartsWith(request.url, "https://");
    if (!secure && !StartsWith(request.url, "http://"))
        return Error{"not an http or https address: " + request.url};
    if (!PassesGate(request.url))
        return Error{"the request to " + request.url + " was stopped"};

    // Reset keeps the live connections, so a second request to the same host reuses one.
    curl_easy_reset(handle);

    std::string url = request.url;
    if (!request.query.empty())
        url += (url.find('?') == std::string::npos ? '?' : '&') + EncodeFields(request.query);

    Transfer transfer;
    transfer.cancel = options.cancel;
    // Filled by libcurl during the transfer. It starts as zeros, so an empty text afterwards means
    // that libcurl left no detail.
    char errorText[CURL_ERROR_SIZE] = {};

    curl_slist* headers = nullptr;
    // libcurl copies each line into its list, so the temporary text may go at once. The list
    // itself must last until the transfer is over.
    for (const auto& [name, value] : request.headers)
        headers = curl_slist_append(headers, HeaderText(name, value).c_str());

    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    // A secure request never follows a redirect to plain HTTP: the form may hold a password.
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(handle, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.caFile.empty())
        curl_easy_setopt(handle, CURLOPT_CAINFO, options.caFile.c_str());
    // Worker threads must not get the signal libcurl's resolver would use for its time limit.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeout.count()));
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(options.totalTimeout.count()));
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    // libcurl calls the progress function only when this is switched off; without it a request
    // could not be cancelled.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "");
    if (headers != nullptr)
        curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
    // Declared outside the branch because libcurl keeps only the pointer given as POSTFIELDS: the
    // text must still exist, unchanged, while the transfer runs.
    std::string body;
    if (method == Method::Post) {
        body = EncodeFields(request.form);
        curl_easy_setopt(handle, CURLOPT_POST, 1L);
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body.c_str());
    }

    CURLcode code = curl_easy_perform(handle);
    // Stays 0 when no answer came; it is used only after the error checks below.
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);

    // The body may hold a password: leave no copy of it behind in the handle or in memory.
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, nullptr);
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, nullptr);
    curl_slist_free_all(headers);
    std::fill(body.begin(), body.end(), '\0');

    // Tested before the result code, because OnBody's refusal reaches here as a mere write error
    // whose text would not tell the reason.
    if (transfer.tooLarge)
        return Error{"the answer is larger than " + std::to_string(kHttpMaxBodyBytes / (1024 * 1024)) + " MiB"};
    if (code == CURLE_ABORTED_BY_CALLBACK)
        return Error{"the request was cancelled"};
    if (code != CURLE_OK) {
        // The handle's own text is more exact than the general one for the code, which serves when
        // the first is empty. Line ends are cut off so that the error stays on one line.
        std::string detail = errorText[0] != '\0' ? errorText : curl_easy_strerror(code);
        while (!detail.empty() && (detail.back() == '\n' || detail.back() == '\r'))
            detail.pop_back();
        return Error{detail};
    }
    return HttpResponse{static_cast<int>(status), std::move(transfer.body)};
}
