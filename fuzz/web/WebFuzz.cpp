// Answers of the network's web services, and the server files. The first
// byte picks what the rest is:
//   0  the locator's answer: nothing, or one host name;
//   1  the server feed (the status document points at it): every server
//      taken has an ident and an address, and the cache written from them
//      reads back as the same list;
//   2  the status document;
//   3  the version check's answer: nothing, or a version "d.d.d";
//   4  the authentication service's answer, the password being the text
//      after the first NUL: the reason shown never holds the password;
//   5  a server file: the cache written from it reads back as the same list.
// A loopback HTTP server of the target's own serves the answers.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "fuzz/support/FuzzSupport.h"
#include "net/HttpClient.h"
#include "net/ServerList.h"
#include "net/VersionCheck.h"
#include "net/WebInternal.h"
#include "net/WebServices.h"
#include "platform/DataFolder.h"

namespace {

// Answers every request with status 200 and the body its path was given.
class HttpServer {
public:
    HttpServer()
    {
        uint16_t port = 0;
        m_listener = fuzz::ListenOnLoopback(port);
        base = "http://127.0.0.1:" + std::to_string(port);
        std::thread([this] { Serve(); }).detach();
    }

    void SetBody(const std::string& path, std::string body)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_bodies[path] = std::move(body);
    }

    std::string base;

private:
    void Serve()
    {
        for (;;) {
            const int connection = ::accept(m_listener, nullptr, nullptr);
            if (connection < 0)
                continue;
            std::string request;
            char buffer[4096];
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
                if (got <= 0)
                    break;
                request.append(buffer, static_cast<size_t>(got));
            }
            // "GET /path?query HTTP/1.1"
            const size_t start = request.find(' ') + 1;
            const size_t end = request.find_first_of("? ", start);
            std::string body;
            {
                std::lock_guard<std::mutex> lock(m_lock);
                body = m_bodies[request.substr(start, end - start)];
            }
            const std::string answer = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                                       std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
            std::string_view rest = answer;
            while (!rest.empty()) {
                const ssize_t sent = ::send(connection, rest.data(), rest.size(), MSG_NOSIGNAL);
                if (sent <= 0)
                    break;
                rest.remove_prefix(static_cast<size_t>(sent));
            }
            ::close(connection);
        }
    }

    int m_listener = -1;
    std::mutex m_lock;
    std::map<std::string, std::string> m_bodies;
};

struct World {
    fuzz::TempFolder folder{"web"};
    HttpServer server;
    WebServiceSettings settings;
    World()
    {
        SetDataFolder(folder.path);
        settings.statusHost = server.base;
        settings.locatorHost = server.base;
        settings.versionHost = server.base;
        settings.connectTimeout = std::chrono::milliseconds(5000);
        settings.totalTimeout = std::chrono::milliseconds(5000);
    }
};

bool IsHostText(const std::string& text)
{
    if (text.empty() || text.size() > 253)
        return false;
    for (unsigned char c : text)
        if (!(std::isalnum(c) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']' || c == '_'))
            return false;
    return true;
}

// Writes the cache of the list and reads it into a new list: the same servers.
void CheckCacheRoundTrip(ServerList& list, const std::string& folder)
{
    const std::string path = folder + "/cache.txt";
    if (!list.WriteCache(path).ok())
        fuzz::Fail("the cache could not be written");
    ServerList again;
    again.LoadServerFile(path, ServerFileKind::Cache);
    std::map<std::string, std::string> expected;
    const auto userDefined = list.UserDefinedServers();
    for (const auto& [ident, address] : list.Servers()) {
        auto user = userDefined.find(ident);
        if (!address.empty() && (user == userDefined.end() || !user->second))
            expected[ident] = address;
    }
    if (again.Servers() != expected)
        fuzz::Fail("the server cache reads back as another list");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static World world;
    if (size == 0)
        return 0;
    const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 6) {
    case 0: {
        world.server.SetBody("/", body);
        const std::optional<std::string> host = LocateServer(world.settings);
        if (host && !IsHostText(*host))
            fuzz::Fail("the locator's answer is taken as a host: " + *host);
        break;
    }
    case 1:
    case 2: {
        const bool feed = data[0] % 6 == 1;
        world.server.SetBody("/status.json", feed ? "{\"data\":{\"servers\":[\"" + world.server.base + "/feed\"]}}"
                                                  : body);
        world.server.SetBody("/feed", feed ? body : "[]");
        HttpClient client(MakeHttpOptions(world.settings, nullptr));
        auto servers = LoadServerFeed(client, world.settings);
        if (!servers)
            break;
        if (servers.value().empty())
            fuzz::Fail("a feed without a server is taken");
        ServerList list;
        for (const FeedServer& server : servers.value()) {
            if (server.ident.empty() || server.address.empty())
                fuzz::Fail("a feed server without an ident or address is taken");
            list.AddServer(server.address, server.ident);
        }
        CheckCacheRoundTrip(list, world.folder.path);
        break;
    }
    case 3: {
        const std::optional<std::string> version = FindLatestVersion(body);
        if (version && (version->size() != 5 || !std::isdigit(static_cast<unsigned char>((*version)[0])) ||
                        (*version)[1] != '.' || (*version)[3] != '.'))
            fuzz::Fail("the version check takes a version that is not d.d.d");
        if (version)
            (void)IsNewerVersion(*version);
        break;
    }
    case 4: {
        const size_t split = body.find('\0');
        const std::string password = split == std::string::npos ? "hunter2" : body.substr(split + 1);
        HttpResponse response;
        response.status = 200;
        response.body = body.substr(0, split);
        auto token = ReadLoginTokenAnswer(response, password);
        // The program's own text, and the asterisks that stand for a
        // password, may hold a password by chance.
        const bool ownText = !token && token.error() == kAuthBadResponseText;
        const bool asterisks = password.find_first_not_of('*') == std::string::npos;
        if (!token && !ownText && !asterisks && token.error().find(password) != std::string::npos)
            fuzz::Fail("the authentication service's reason shows the password: " + token.error());
        break;
    }
    case 5: {
        const std::string path = world.folder.path + "/servers.txt";
        {
            std::ofstream file(path, std::ios::binary | std::ios::trunc);
            file << body;
        }
        ServerList list;
        list.LoadServerFile(path, ServerFileKind::Cache);
        CheckCacheRoundTrip(list, world.folder.path);
        break;
    }
    }
    return 0;
}
