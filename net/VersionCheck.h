#pragma once
// The maker's version check: a worker thread asks the maker's service for
// the latest version of the program and tells the user, through the
// user-interface thread, whether a newer one is out.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "net/WebServices.h"
#include "settings/Sounds.h"
#include "util/Result.h"

// What the check needs, copied on the user-interface thread.
struct VersionCheckSettings {
    WebServiceSettings web;
    std::string callsign;       // the setting "Callsign"
    uint32_t volumeSerial = 0;  // this machine's volume serial number
    SoundSettingsCopy sounds;   // "UseSounds" and "SoundReminder"
};

// Reads the settings, the serial number and the sound settings. User-interface thread.
VersionCheckSettings ReadVersionCheckSettings(PYMProfile& profile);

// Whether a version host is set. Without one there is no version check:
// nothing is asked and nothing is shown.
bool HasVersionHost(const WebServiceSettings& settings);
// The maker's web site that the new-version line names: the version host's
// own address.
std::string MakerSiteAddress(const WebServiceSettings& settings);

// The first "latest_ver=" followed by three single digits with dots between
// them ("1.3.0"), anywhere in the text.
std::optional<std::string> FindLatestVersion(std::string_view body);
// Whether the version (three numbers with dots) is later than this program's.
bool IsNewerVersion(const std::string& latest);
// Asks the service (blocking): the latest version, or why there is none.
Result<std::string> FetchLatestVersion(const VersionCheckSettings& settings,
                                       const std::atomic<bool>* cancel = nullptr);

class VersionChecker {
public:
    VersionChecker() = default;
    // Stops a running check (it ends without a word) and waits for it.
    ~VersionChecker();
    VersionChecker(const VersionChecker&) = delete;
    VersionChecker& operator=(const VersionChecker&) = delete;

    // Starts a worker that runs one check and posts its line (and, for a newer
    // version, the reminder sound) to the user-interface thread. Without a
    // version host it starts nothing.
    void StartVersionCheckThread(VersionCheckSettings settings, UiTaskPoster post);
    // Waits until every started check has ended (for shutdown and tests).
    void WaitForChecks();

private:
    std::atomic<bool> m_cancel{false};
    std::mutex m_threadsLock;
    std::vector<std::thread> m_threads;
};

inline constexpr const char* kVersionCheckFailedText = "Version check failed!";
inline constexpr const char* kVersionUpToDateText = "Version check complete. You have the latest version.";
