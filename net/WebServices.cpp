#include "net/WebServices.h"

#include <algorithm>

#if defined(__linux__)
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <nlohmann/json.hpp>

#include "net/HttpClient.h"
#include "net/NetSettings.h"
#include "net/WebInternal.h"
#include "platform/DataFolder.h"
#include "platform/Text.h"
#include "settings/KeyCatalogue.h"
#include "settings/PYMProfile.h"
#include "util/DisplayServices.h"
#include "util/Text.h"

namespace {

bool IsHostCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == ':';
}

// A login token goes into a protocol field: it must not hold the field
// separator or anything that could end the line.
bool IsUsableToken(const std::string& token)
{
    if (token.empty())
        return false;
    for (unsigned char c : token) {
        if (c <= ' ' || c == ':' || c >= 127)
            return false;
    }
    return true;
}

}  // namespace

WebServiceSettings ReadWebServiceSettings(const PYMProfile& profile)
{
    WebServiceSettings settings;
    settings.statusHost = ReadOptionalSetting(profile, kWebStatusHostKey, settings.statusHost);
    settings.authHost = ReadOptionalSetting(profile, kWebAuthHostKey, settings.authHost);
    settings.locatorHost = ReadOptionalSetting(profile, kWebLocatorHostKey, settings.locatorHost);
    settings.versionHost = ReadOptionalSetting(profile, kWebVersionHostKey, settings.versionHost);
    std::string caFile = ReadOptionalSetting(profile, kWebCAFileKey, "");
    if (!caFile.empty())
        settings.caFile = DataFilePath(caFile);
    return settings;
}

std::string WebBaseUrl(const std::string& host, const char* defaultScheme)
{
    std::string base = host.find("://") == std::string::npos ? std::string(defaultScheme) + "://" + host : host;
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base;
}

void LowerThreadPriority()
{
#if defined(__linux__)
    // A lower share of the processor, never none: an idle-class thread got
    // no time while a simulator kept every core busy, and its download ran
    // into the time limit.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
#endif
}

HttpOptions MakeHttpOptions(const WebServiceSettings& settings, const std::atomic<bool>* cancel)
{
    HttpOptions options;
    options.caFile = settings.caFile;
    options.connectTimeout = settings.connectTimeout;
    options.totalTimeout = settings.totalTimeout;
    options.cancel = cancel;
    return options;
}

std::string ServiceText(const std::string& utf8)
{
    std::string text = platform::Utf8ToCp1252(utf8);
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < ' ')
            c = ' ';
    }
    return Trim(text);
}

std::string RedactSecret(std::string text, const std::string& secret)
{
    if (secret.empty())
        return text;
    for (size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 8))
        text.replace(at, secret.size(), "********");
    return text;
}

Result<std::string> ReadLoginTokenAnswer(const HttpResponse& response, const std::string& password)
{
    if (response.status != 200)
        return Error{kAuthBadResponseText};

    auto document = nlohmann::json::parse(response.body, nullptr, /*allow_exceptions=*/false);
    if (!document.is_object())
        return Error{kAuthBadResponseText};

    bool success = true;
    if (auto member = document.find("success"); member != document.end()) {
        if (!member->is_boolean())
            return Error{kAuthBadResponseText};
        success = member->get<bool>();
    }
    if (!success) {
        auto message = document.find("error_msg");
        if (message == document.end() || !message->is_string())
            return Error{kAuthBadResponseText};
        // The password goes before the text is trimmed or cleaned, which
        // could change the password's own bytes (a blank at its end, a tab).
        std::string raw = message->get<std::string>();
        raw = RedactSecret(std::move(raw), platform::Cp1252ToUtf8(password));
        std::string text = RedactSecret(ServiceText(raw), password);
        if (text.empty())
            return Error{kAuthBadResponseText};
        return Error{text};
    }
    auto token = document.find("token");
    if (token == document.end() || !token->is_string() || !IsUsableToken(token->get<std::string>()))
        return Error{kAuthBadResponseText};
    return token->get<std::string>();
}

Result<std::string> RequestLoginToken(const LoginCredentials& credentials, const WebServiceSettings& settings)
{
    const std::string base = WebBaseUrl(settings.authHost, "https");
    // The password never travels in clear.
    if (base.compare(0, 8, "https://") != 0)
        return Error{"The authentication service must be reached over HTTPS."};

    // A NUL would end the password early on the way to the service.
    if (credentials.password.find('\0') != std::string::npos)
        return Error{"The password must not contain a NUL character."};

    HttpRequest request;
    request.url = base + "/api/fsd-jwt";
    request.headers = {{"User-Agent", std::string(kWebProductName) + "/" + kWebProductVersion}};
    // The service reads its form as UTF-8; the settings hold Windows-1252.
    request.form = {{"cid", platform::Cp1252ToUtf8(credentials.cid)},
                    {"password", platform::Cp1252ToUtf8(credentials.password)}};
    if (ToUpper(credentials.server).find("SWEATBOX") != std::string::npos)
        request.form.emplace_back("is_sweatbox", "true");

    HttpClient client(MakeHttpOptions(settings, nullptr));
    auto response = client.Post(request);
    std::fill(request.form[1].second.begin(), request.form[1].second.end(), '\0');
    if (!response)
        return Error{RedactSecret("Could not reach the authentication service: " + response.error(),
                                  credentials.password)};
    return ReadLoginTokenAnswer(response.value(), credentials.password);
}

std::string GetLoginToken(PYMProfile& profile)
{
    LoginCredentials credentials{profile.GetString("CID"), profile.GetString("Password"), profile.GetString("Server")};
    auto token = RequestLoginToken(credentials, ReadWebServiceSettings(profile));
    std::fill(credentials.password.begin(), credentials.password.end(), '\0');
    if (!token) {
        Display().ShowError(token.error());
        return {};
    }
    return token.value();
}

std::optional<std::string> LocateServer(const WebServiceSettings& settings)
{
    HttpRequest request;
    request.url = WebBaseUrl(settings.locatorHost, "http") + "/";
    HttpClient client(MakeHttpOptions(settings, nullptr));
    auto response = client.Get(request);
    if (!response || response->status != 200)
        return std::nullopt;
    // The answer becomes the address of the connection: only a host name or
    // an address, without the line end the service may add.
    std::string address = Trim(response->body);
    if (address.empty() || address.size() > 253)
        return std::nullopt;
    for (char c : address) {
        if (!IsHostCharacter(c))
            return std::nullopt;
    }
    return address;
}
