/*
 * Starts a scriptable Python web server as a child process and drives it by text lines. Start
 * launches it, reads the port and, with TLS, the CA file path from the events it prints, and only
 * then builds the object. The setters each compose one command line and pass it through Command,
 * while the wait functions match the event lines coming back from the same process.
 */
#include "tests/support/HttpService.h"

#include <cstdlib>
#include <cstring>

namespace test {

namespace {

// Certificates are made with the openssl tool, which takes a moment on a busy machine.
// A loaded machine can take long to start Python and make the certificates.
constexpr auto kStartDeadline = std::chrono::seconds(60);

bool StartsWith(const std::string& text, const std::string& prefix)
{
    // A text shorter than the prefix compares unequal, so it gives false without a length check.
    return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

HttpService::HttpService(std::unique_ptr<TempDir> folder, std::unique_ptr<EventProcess> process,
                         const Options& options, int port, std::string caFile)
    : m_folder(std::move(folder)),
      m_process(std::move(process)),
      m_host(options.host),
      m_tls(options.tls),
      m_port(port),
      m_caFile(std::move(caFile))
{
}

Result<std::unique_ptr<HttpService>> HttpService::Start(const Options& options)
{
    // Declared before the process, so that an early error return destroys the process first and
    // the folder after it.
    auto folder = std::make_unique<TempDir>();
    // Port 0 lets the system pick a free port; the real one comes back in the LISTENING event.
    std::vector<std::string> argv = {"python3",    FixturePath("peer/http_service.py"),
                                     "--host",     options.host,
                                     "--port",     "0",
                                     "--cid",      options.cid,
                                     "--password", options.password,
                                     "--token",    options.token,
                                     "--latest",   options.latestVersion,
                                     "--locator",  options.locator};
    if (options.tls) {
        argv.push_back("--tls");
        argv.push_back("--cert-dir");
        argv.push_back(folder->path());
    }
    argv.insert(argv.end(), options.arguments.begin(), options.arguments.end());
    auto process = EventProcess::Start(argv);
    if (!process)
        return Error{process.error()};
    // ERROR is matched too, so that a failed start ends the wait at once instead of using up the
    // deadline.
    auto listening = process.value()->WaitForEvent(
        [](const std::string& event) { return StartsWith(event, "LISTENING ") || StartsWith(event, "ERROR "); },
        kStartDeadline);
    if (!listening || !StartsWith(*listening, "LISTENING "))
        return Error{"the web service did not start on " + options.host + (listening ? ": " + *listening : "")};
    std::string caFile;
    if (options.tls) {
        // A zero deadline: the service has to announce CAFILE before LISTENING, since nothing more
        // is waited for here.
        auto announced = process.value()->WaitForEvent(
            [](const std::string& event) { return StartsWith(event, "CAFILE "); }, std::chrono::seconds(0));
        if (!announced)
            return Error{"the web service named no CA file"};
        caFile = announced->substr(std::strlen("CAFILE "));
    }
    // atoi stops at the first character that is no digit: "LISTENING 40123" gives 40123.
    int port = std::atoi(listening->c_str() + std::strlen("LISTENING "));
    // The constructor is private, which std::make_unique could not call.
    return std::unique_ptr<HttpService>(
        new HttpService(std::move(folder), std::move(process.value()), options, port, std::move(caFile)));
}

std::string HttpService::BaseUrl() const
{
    return std::string(m_tls ? "https://" : "http://") + m_host + ":" + std::to_string(m_port);
}

bool HttpService::Command(const std::string& line)
{
    return m_process->Command(line);
}

bool HttpService::SetResponse(const std::string& path, int status, const std::string& body)
{
    // The body goes through a file, so that it may hold any byte, line ends included.
    std::string name = "body-" + std::to_string(++m_bodies);
    // The counter gives each body its own file (body-1, body-2), so a later answer does not
    // overwrite one set for another path.
    m_folder->Write(name, body);
    return Command("SET " + path + " " + std::to_string(status) + " @" + m_folder->File(name));
}

bool HttpService::SetHangUp(const std::string& path)
{
    return Command("SET " + path + " close");
}

bool HttpService::SetDelay(const std::string& path, std::chrono::milliseconds delay)
{
    // The delay is sent as a bare count of milliseconds; two seconds go out as 2000.
    return Command("DELAY " + path + " " + std::to_string(delay.count()));
}

bool HttpService::Hold(const std::string& path)
{
    return Command("HOLD " + path);
}

bool HttpService::Release(const std::string& path)
{
    return Command("RELEASE " + path);
}

bool HttpService::Reset(const std::string& path)
{
    return Command("RESET " + path);
}

std::optional<std::string> HttpService::WaitForEvent(const EventPredicate& matches,
                                                     std::chrono::milliseconds deadline)
{
    return m_process->WaitForEvent(matches, deadline);
}

std::optional<std::string> HttpService::WaitForRequest(const std::string& method, const std::string& path,
                                                       std::chrono::milliseconds deadline)
{
    std::string head = "REQUEST " + method + " ";
    return m_process->WaitForEvent(
        [&](const std::string& event) {
            if (!StartsWith(event, head))
                return false;
            // For "REQUEST GET /a?x=1 body" the head is 12 characters long and the target
            // "/a?x=1", cut to "/a" before comparing. Without a body, find gives npos and substr
            // takes the rest of the line.
            std::string target = event.substr(head.size(), event.find(' ', head.size()) - head.size());
            return target.substr(0, target.find('?')) == path;
        },
        deadline);
}

std::vector<std::string> HttpService::Events() const
{
    return m_process->Events();
}

}  // namespace test
