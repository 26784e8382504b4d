#pragma once
// A fixture for the web-service tests: a temporary data folder, message boxes
// and radio-history lines recorded, and the user-interface thread played by
// a queue of posted tasks that the test runs when it chooses.

#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "net/WebServices.h"
#include "platform/SecretStore.h"
#include "tests/support/HttpService.h"
#include "tests/support/TestSupport.h"
#include "util/MessageBox.h"

namespace test {

class WebTest : public ::testing::Test {
protected:
    WebTest();
    ~WebTest() override;

    // Queues tasks as the program's CallAfter would.
    UiTaskPoster Poster();
    // Runs the tasks posted so far, in order; returns how many ran.
    int RunPosted();
    // Waits until at least count tasks are queued.
    bool WaitForPosted(size_t count, std::chrono::milliseconds deadline = kWaitDeadline);

    std::vector<std::string> InfoLines() const;
    std::vector<std::string> ErrorLines() const;

    TempDir dir;
    platform::MemorySecretStore secrets;
    std::vector<MessageBoxRequest> boxes;

private:
    std::mutex m_mutex;
    std::vector<UiTask> m_tasks;
};

// Every service at one base URL, short time limits, the service's CA.
WebServiceSettings SettingsFor(const HttpService& service);
enum class Tls { No, Yes };
// Starts the service on that address or fails the test (nullptr).
std::unique_ptr<HttpService> StartService(const std::string& host, Tls tls = Tls::No);

}  // namespace test
