#pragma once
// The servers a user can connect to: the user's own file "myservers.txt",
// the network's server list (status document, then the server feed it names)
// downloaded on a worker thread, and the cache "servers.txt" of the last good
// download, read when a download fails. The network manager owns one.
//
// Threads: the download threads write the maps under the lock and only for a
// moment; every other member runs on the user-interface thread. That thread
// asks IsServerListLoaded, which never waits, before it relies on the list.

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/WebServices.h"
#include "settings/OwnFiles.h"
#include "util/Result.h"

class HttpClient;

// One server of the feed that takes client connections.
struct FeedServer {
    std::string address;
    std::string ident;
};

// The user's own servers, or the cache of the network's.
enum class ServerFileKind { UserDefined, Cache };

class ServerList {
public:
    ServerList();
    // Stops running downloads (they end without a word) and waits for them.
    ~ServerList();
    ServerList(const ServerList&) = delete;
    ServerList& operator=(const ServerList&) = delete;

    // False while a download runs or the lock is taken (never waits);
    // otherwise whether a download has finished, well or not.
    bool IsServerListLoaded();
    // Empties the list, then every ident in ascending order.
    void GetServerIdents(std::vector<std::string>& idents) const;
    // The address of the ident; an ident not in the list is added with an empty address.
    std::string GetServerAddress(const std::string& ident);
    // The address for the ident (replacing an earlier one), not user-defined.
    void AddServer(const std::string& address, const std::string& ident);
    // Reads "myservers.txt" or "servers.txt" from the data folder; a missing file adds nothing.
    void LoadServerFile(ServerFileKind kind);
    void LoadServerFile(const std::string& path, ServerFileKind kind);
    // The cache text: a header, then "address ident" for every ident that is
    // not user-defined and has an address (LF line ends; the file gets CR LF).
    std::string BuildCacheText();
    Status WriteCache(const std::string& path);

    std::map<std::string, std::string> Servers() const;
    std::map<std::string, bool> UserDefinedServers() const;
    // The servers taken from the feed by the last download (0 after a failed one).
    int GetServerCounter() const;

    // Starts a worker that downloads the list, merges it, writes the cache
    // (or reads it when the download fails) and then posts to the
    // user-interface thread: the failure's reason and message box, or an error
    // line when the cache cannot be written, and "Network info loaded. %d
    // servers found.". The cache's path is taken from the data folder now.
    // An empty poster drops the messages.
    void StartServerListThread(const WebServiceSettings& settings, UiTaskPoster post);
    // Waits until every started download has ended (for shutdown and tests).
    void WaitForDownloads();

private:
    void DownloadThread(WebServiceSettings settings, std::string cachePath, UiTaskPoster post);
    void AddServerLocked(const std::string& address, const std::string& ident);

    mutable std::mutex m_lock;
    std::map<std::string, std::string> m_servers;  // ident -> address
    std::map<std::string, bool> m_userDefined;     // ident -> from the user's own file
    bool m_loaded = false;
    int m_serverCounter = 0;
    // Downloads started and not yet finished: the list is not loaded while
    // one is pending, even before its thread has taken the lock.
    std::atomic<int> m_pendingDownloads{0};
    std::atomic<bool> m_cancel{false};
    std::mutex m_threadsLock;
    std::vector<std::thread> m_threads;
};

// The status document's server-feed URL, picked at random among those it lists.
Result<std::string> GetServerFeedUrl(HttpClient& client, const WebServiceSettings& settings);
// Downloads the status document and the feed. Fails unless every entry is an
// object with a text "ident", a text "hostname_or_ip" and a boolean
// "client_connections_allowed", and at least one server takes connections.
Result<std::vector<FeedServer>> LoadServerFeed(HttpClient& client, const WebServiceSettings& settings);

inline constexpr const char* kServerListFailedText =
    "Could not retrieve server list from network. Using the cached server list and user-defined servers.";
// Followed by the reason ("Cannot write PATH: ...").
inline constexpr const char* kServerCacheWriteFailedText = "Could not write to server list cache file.";
