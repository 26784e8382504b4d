#pragma once
// The network's web services that a connect asks on the user-interface
// thread: the authentication service, which turns member id and password into
// a login token, and the locator, which names a server when the user leaves
// the choice to the program. Also where the services live (settings read once
// on the user-interface thread and handed to workers as copies) and how
// worker threads hand their results back to that thread.

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "util/Result.h"

class PYMProfile;

// The product's name and version as the services see them.
inline constexpr const char* kWebProductName = "PYM";
inline constexpr const char* kWebProductVersion = "1.3.0";

// Where the services are. A host is a bare host name, which gets the
// service's own scheme (HTTPS, plain HTTP for the locator), or a base URL
// with scheme and port ("https://127.0.0.1:8443").
struct WebServiceSettings {
    std::string statusHost = "status.vatsim.net";
    std::string authHost = "auth.vatsim.net";
    std::string locatorHost = "fsd.vatsim.net";
    // The maker's version check, with the maker's web site at the same
    // address. None by default: the check sends the callsign and a machine
    // identifier, which go only to a host the user names.
    std::string versionHost;
    // Certificate authorities to trust instead of the system's (a PEM file).
    std::string caFile;
    std::chrono::milliseconds connectTimeout{10000};
    std::chrono::milliseconds totalTimeout{30000};
};

// The settings that name the hosts, and the CA file's (kWebCAFileKey, kept
// with the other keys that name files in settings/KeyCatalogue.h); a key that
// is absent or empty keeps the default above.
inline constexpr const char* kWebStatusHostKey = "WebStatusHost";
inline constexpr const char* kWebAuthHostKey = "WebAuthHost";
inline constexpr const char* kWebLocatorHostKey = "WebLocatorHost";
inline constexpr const char* kWebVersionHostKey = "WebVersionHost";

// Reads the keys from the loaded session profile without adding them to it.
// User-interface thread only (the store has no lock). A relative CA file
// name is taken from the data folder.
WebServiceSettings ReadWebServiceSettings(const PYMProfile& profile);

// "https://host" for a bare host, the text without a trailing '/' for a base URL.
std::string WebBaseUrl(const std::string& host, const char* defaultScheme);

// How a worker thread gets work done on the user-interface thread: the owner
// passes a function that queues the task there (wx CallAfter in the
// program, a queue in tests). Tasks capture copies only, never the worker's
// owner, so they may run after it is gone.
using UiTask = std::function<void()>;
using UiTaskPoster = std::function<void(UiTask)>;

// What the token request needs, read from the settings "CID", "Password" and
// "Server" on the user-interface thread.
struct LoginCredentials {
    std::string cid;
    std::string password;
    std::string server;
};

// Asks the authentication service for a login token (blocking). The error is
// the reason to show the user; it never holds the password or a token.
Result<std::string> RequestLoginToken(const LoginCredentials& credentials, const WebServiceSettings& settings);

// Reads the settings, asks for the token and shows a failure's reason as an
// error line. The token, or empty after the reason has been shown.
// User-interface thread.
std::string GetLoginToken(PYMProfile& profile);

// Asks the locator which server to use (blocking): the host name or address
// it answers with status 200, trimmed of white space; nothing when it fails or
// answers with something that is not a host name.
std::optional<std::string> LocateServer(const WebServiceSettings& settings);

// The message box and error lines of the web services, for the owner and tests.
inline constexpr const char* kAuthBadResponseText = "Bad response from authentication service.";
