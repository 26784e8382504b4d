// The version check: what it asks the maker's service, how it reads the
// answer, and the line the user gets for each kind of answer.

#include "net/VersionCheck.h"

#include "net/HttpClient.h"

#include "tests/net_web/WebTestSupport.h"
#include "util/DisplayServices.h"

namespace {

using namespace std::chrono_literals;

class VersionCheckTest : public test::WebTest {};

// These functions work on text alone, so the test needs neither the fixture nor a service.
TEST(VersionText, FindsTheFirstWellFormedVersionAndComparesIt)
{
    struct Row {
        std::string body;
        std::optional<std::string> version;
        const char* note;
    };
    // In the third row 1.10.0 counts as malformed because its middle part has two digits. The
    // search must go on behind it and find 1.3.2 instead of giving up or cutting the number short.
    const Row rows[] = {
        {"latest_ver=1.4.0\n", "1.4.0", "the usual answer"},
        {"<p>latest_ver=2.0.1</p>", "2.0.1", "inside other text"},
        {"latest_ver=1.10.0 latest_ver=1.3.2", "1.3.2", "a malformed one first, then a good one"},
        {"latest_ver=1.3", std::nullopt, "cut short"},
        {"latest_ver=a.b.c", std::nullopt, "not digits"},
        {"LATEST_VER=1.4.0", std::nullopt, "the key is matched exactly"},
        {"", std::nullopt, "empty"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        EXPECT_EQ(FindLatestVersion(row.body), row.version);
    }

    // The comparison is against the program's own 1.3.0, with the leftmost differing part
    // deciding: 0.9.9 is older despite its nines, and 1.2.9 is older because 2 is below 3. An
    // equal version is not newer.
    const std::pair<const char*, bool> versions[] = {
        {"1.3.0", false}, {"0.9.9", false}, {"1.2.9", false}, {"1.3.1", true}, {"1.4.0", true}, {"2.0.0", true},
    };
    for (auto [version, newer] : versions) {
        SCOPED_TRACE(version);
        EXPECT_EQ(IsNewerVersion(version), newer);
    }
}

// Each row runs one complete check: the request goes out, the answer is read, and a task is posted
// that shows one line. Either the information line or the error line is expected, and the other
// list must stay empty.
TEST_F(VersionCheckTest, AsksWithVersionSerialAndCallsignAndTellsTheUser)
{
    auto https = test::StartService("127.0.64.1", test::Tls::Yes);
    ASSERT_TRUE(https);
    VersionCheckSettings settings;
    settings.web = test::SettingsFor(*https);
    settings.callsign = "EDDF_TWR";
    // Above 2147483647, the largest signed 32-bit value, so a serial number printed as signed
    // would appear negative in the request.
    settings.volumeSerial = 4000000000u;

    struct Row {
        int status;  // 0: the service's own answer with this latest version
        std::string body;
        std::string info;   // expected information line, or
        std::string error;  // expected error line
        const char* note;
    };
    const std::string upToDate = kVersionUpToDateText;
    // The new-version line names the version host as the maker's site.
    const std::string site = https->BaseUrl() + "/";
    const std::string newer = "There is a new version of PYM available! Latest version: 1.4.0. Please visit " +
                              site + " to download a copy.";
    const Row rows[] = {
        {0, "1.3.0", upToDate, "", "the same version"},
        {0, "0.9.9", upToDate, "", "an older version"},
        {0, "1.4.0", newer, "", "a newer version"},
        {200, "latest_ver=1.3.1 and more",
         "There is a new version of PYM available! Latest version: 1.3.1. Please visit " + site +
             " to download a copy.",
         "", "a patch"},
        {200, "hello", "", kVersionCheckFailedText, "no version in the answer"},
        {500, "latest_ver=1.4.0", "", kVersionCheckFailedText, "HTTP 500"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        ASSERT_TRUE(https->Reset("*"));
        // For status 0 the row's body is just a version: "1.4.0" is sent as "latest_ver=1.4.0" and
        // a line end with status 200.
        const int status = row.status == 0 ? 200 : row.status;
        const std::string body = row.status == 0 ? "latest_ver=" + row.body + "\n" : row.body;
        ASSERT_TRUE(https->SetResponse("/api/version_check.php", status, body));
        // The recorder keeps its lines until cleared, so without this a row would also see those
        // of the rows before it.
        DefaultDisplayRecorder().Clear();

        VersionChecker checker;
        checker.StartVersionCheckThread(settings, Poster());
        // The check must have finished before the queue is run, or RunPosted could find it still
        // empty and return 0.
        checker.WaitForChecks();
        // Nothing is displayed until the posted task runs, so this has to come before the lines
        // are read.
        EXPECT_EQ(RunPosted(), 1);
        EXPECT_EQ(InfoLines(), row.info.empty() ? std::vector<std::string>{} : std::vector<std::string>{row.info});
        EXPECT_EQ(ErrorLines(), row.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{row.error});
        auto request = https->WaitForRequest("GET", "/api/version_check.php");
        ASSERT_TRUE(request);
        EXPECT_EQ(*request, "REQUEST GET /api/version_check.php?ver=1.3.0&vol=4000000000&cs=EDDF_TWR");
    }
}

TEST_F(VersionCheckTest, NoAnswerFailsTheCheckAndShutdownStopsAWaitingOne)
{
    auto http = test::StartService("127.0.64.2");
    ASSERT_TRUE(http);
    VersionCheckSettings settings;
    settings.web = test::SettingsFor(*http);
    settings.web.totalTimeout = 500ms;
    ASSERT_TRUE(http->SetHangUp("/api/version_check.php"));
    {
        VersionChecker checker;
        checker.StartVersionCheckThread(settings, Poster());
        checker.WaitForChecks();
    }
    // The checker is already gone here, so the posted task must be able to run without it.
    EXPECT_EQ(RunPosted(), 1);
    EXPECT_EQ(ErrorLines(), std::vector<std::string>{kVersionCheckFailedText});

    ASSERT_TRUE(http->Reset("*"));
    // The answer never comes: only stopping the check ends it before its time limit.
    ASSERT_TRUE(http->Hold("/api/version_check.php"));
    // Twice the deadline measured below, so ending within one deadline cannot be the time limit's
    // doing.
    settings.web.totalTimeout = 2 * test::kWaitDeadline;
    std::chrono::steady_clock::time_point stopping;
    {
        VersionChecker checker;
        checker.StartVersionCheckThread(settings, Poster());
        // Makes sure that the request is under way; otherwise the checker might be destroyed
        // before it had anything to stop.
        ASSERT_TRUE(http->WaitForRequest("GET", "/api/version_check.php"));
        // Taken as the last step of the block, so the time measured is that of the checker's
        // destructor.
        stopping = std::chrono::steady_clock::now();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - stopping, test::kWaitDeadline);
    // A check that was stopped posts nothing, not even the failure line.
    EXPECT_EQ(RunPosted(), 0);
}

TEST_F(VersionCheckTest, WithoutAVersionHostNothingIsAskedOrShown)
{
    // The default: no host, so the callsign and the serial number stay here.
    VersionCheckSettings settings;
    EXPECT_EQ(settings.web.versionHost, "");
    EXPECT_FALSE(HasVersionHost(settings.web));
    settings.callsign = "EDDF_TWR";
    settings.volumeSerial = 1234;
    std::vector<std::string> hosts;
    std::mutex lock;
    // Notes every host a request is about to go to. The check may call this from its own thread,
    // hence the lock around the list.
    SetHttpRequestGate([&](const std::string& host, const std::string&) {
        std::lock_guard<std::mutex> guard(lock);
        hosts.push_back(host);
        return false;
    });
    {
        VersionChecker checker;
        checker.StartVersionCheckThread(settings, Poster());
        checker.WaitForChecks();
    }
    // Asks directly as well, so the missing host must be an error in the fetch itself and not just
    // a case the checker skips.
    EXPECT_FALSE(FetchLatestVersion(settings).ok());
    // The gate refers to the local list and lock, so it has to be removed before they go out of
    // scope.
    SetHttpRequestGate(nullptr);
    EXPECT_EQ(hosts, std::vector<std::string>{});
    EXPECT_EQ(RunPosted(), 0) << "no line, not even a failure";
}

}  // namespace
