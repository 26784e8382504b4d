/*
 * Asks a web service for the latest version number and tells the user how it compares with the
 * running one. The settings are first copied into a VersionCheckSettings, which moves into a
 * worker thread, so the worker doesn't touch the profile. The worker fetches the answer, picks out
 * the version, compares it and hands one message task to the poster. The destructor stops workers
 * through the shared m_cancel flag, and m_threadsLock guards the thread list.
 */
#include "net/VersionCheck.h"

#include "net/HttpClient.h"
#include "net/WebInternal.h"
#include "platform/VolumeSerial.h"
#include "settings/PYMProfile.h"
#include "util/DisplayServices.h"
#include "util/Text.h"

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

VersionCheckSettings ReadVersionCheckSettings(PYMProfile& profile)
{
    VersionCheckSettings settings;
    settings.web = ReadWebServiceSettings(profile);
    settings.callsign = profile.GetString("Callsign");
    settings.volumeSerial = platform::VolumeSerialNumber();
    // Has to name the sound that the new-version task plays later from this copy.
    settings.sounds = CopySoundSettings({"SoundReminder"});
    return settings;
}

std::optional<std::string> FindLatestVersion(std::string_view body)
{
    static constexpr std::string_view kKey = "latest_ver=";
    // A key with something else behind it is skipped and the search goes on one character further:
    // "latest_ver=1.10.2" yields "1.10.", which fails at the second dot. Near the end of the body
    // substr returns fewer than five characters, hence the size test before the indexing.
    for (size_t at = body.find(kKey); at != std::string_view::npos; at = body.find(kKey, at + 1)) {
        std::string_view version = body.substr(at + kKey.size(), 5);
        if (version.size() == 5 && IsDigit(version[0]) && version[1] == '.' && IsDigit(version[2]) &&
            version[3] == '.' && IsDigit(version[4]))
            return std::string(version);
    }
    return std::nullopt;
}

// Compares with 1.3.0, written out in the return line and not taken from kWebProductVersion. So
// 1.3.1, 1.4.0 and 2.0.0 are newer, while 1.3.0 and 1.2.9 are not. Text without exactly three
// parts counts as not newer.
bool IsNewerVersion(const std::string& latest)
{
    std::vector<std::string> parts;
    SplitByString(latest, ".", parts, /*keepEmpty=*/true);
    if (parts.size() != 3)
        return false;
    const int major = AtoI(parts[0]);
    const int minor = AtoI(parts[1]);
    const int patch = AtoI(parts[2]);
    return major > 1 || (major == 1 && minor > 3) || (major == 1 && minor == 3 && patch > 0);
}

bool HasVersionHost(const WebServiceSettings& settings)
{
    return !settings.versionHost.empty();
}

std::string MakerSiteAddress(const WebServiceSettings& settings)
{
    return WebBaseUrl(settings.versionHost, "https") + "/";
}

Result<std::string> FetchLatestVersion(const VersionCheckSettings& settings, const std::atomic<bool>* cancel)
{
    // Without a host nothing is asked, so the callsign and serial stay here.
    if (!HasVersionHost(settings.web))
        return Error{"no version host is set"};
    HttpRequest request;
    request.url = WebBaseUrl(settings.web.versionHost, "https") + "/api/version_check.php";
    request.query = {{"ver", kWebProductVersion},
                     {"vol", std::to_string(settings.volumeSerial)},
                     {"cs", settings.callsign}};
    HttpClient client(MakeHttpOptions(settings.web, cancel));
    auto response = client.Get(request);
    if (!response)
        return Error{response.error()};
    if (response->status != 200)
        return Error{"status " + std::to_string(response->status)};
    auto latest = FindLatestVersion(response->body);
    if (!latest)
        return Error{"no version in the answer"};
    return *latest;
}

VersionChecker::~VersionChecker()
{
    // Set before the wait, so that the join below doesn't sit through a whole request. The workers
    // use this object and must end before its members go.
    m_cancel = true;
    WaitForChecks();
}

void VersionChecker::StartVersionCheckThread(VersionCheckSettings settings, UiTaskPoster post)
{
    if (!HasVersionHost(settings.web))
        return;
    if (!post)
        post = [](UiTask) {};
    std::lock_guard<std::mutex> lock(m_threadsLock);
    m_threads.emplace_back([this, settings = std::move(settings), post = std::move(post)] {
        LowerThreadPriority();
        auto latest = FetchLatestVersion(settings, &m_cancel);
        // A cancelled fetch must not be reported as a failed check, so this test comes before the
        // one on the result.
        if (m_cancel)
            return;
        if (!latest) {
            post([] { Display().ShowError(kVersionCheckFailedText); });
            return;
        }
        if (!IsNewerVersion(latest.value())) {
            post([] { Display().ShowInfo(kVersionUpToDateText); });
            return;
        }
        // Captures copies, since the task may run after the worker has ended.
        post([version = latest.value(), site = MakerSiteAddress(settings.web), sounds = settings.sounds] {
            PlaySettingSound(sounds, "SoundReminder", /*interrupt=*/true);
            std::string line = "There is a new version of ";
            line.append(kWebProductName).append(" available! Latest version: ").append(version);
            line.append(". Please visit ").append(site).append(" to download a copy.");
            Display().ShowInfo(std::move(line));
        });
    });
}

void VersionChecker::WaitForChecks()
{
    std::vector<std::thread> threads;
    {
        // The list is taken out under the lock and joined outside it, so a slow check doesn't
        // block StartVersionCheckThread. A check started after the swap is not waited for here.
        std::lock_guard<std::mutex> lock(m_threadsLock);
        threads.swap(m_threads);
    }
    for (std::thread& thread : threads)
        thread.join();
}
