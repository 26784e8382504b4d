/*
 * Gives each web test a program state of its own and plays the user-interface thread for it. The
 * constructor points global settings, such as the data folder and the secret store, at members of
 * the fixture, and the destructor takes them back. Posted tasks gather under a mutex until the
 * test runs them, after which the lines they displayed can be read by kind. The free functions
 * start a local service and build settings that lead every host to it.
 */
#include "tests/net_web/WebTestSupport.h"

#include "platform/DataFolder.h"
#include "platform/Registry.h"
#include "util/DisplayServices.h"

namespace test {

WebTest::WebTest()
{
    SetDataFolder(dir.path());
    platform::SetRegistryFileForTesting(dir.File("registry.cfg"));
    platform::SetSecretStore(&secrets);
    SetMessageBoxHandler([this](const MessageBoxRequest& request) {
        boxes.push_back(request);
        return MessageAnswer::Ok;
    });
    DefaultDisplayRecorder().Clear();
}

WebTest::~WebTest()
{
    // The members are destroyed after this body, so the handler and the store pointer must be
    // withdrawn here while their targets still exist.
    SetMessageBoxHandler({});
    platform::SetSecretStore(nullptr);
    platform::SetRegistryFileForTesting("");
    SetDataFolder("");
    DefaultDisplayRecorder().Clear();
}

UiTaskPoster WebTest::Poster()
{
    return [this](UiTask task) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_tasks.push_back(std::move(task));
    };
}

int WebTest::RunPosted()
{
    std::vector<UiTask> tasks;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The tasks run outside the lock, so a task may post another without blocking itself. The
        // new one waits for the next call and is not counted in this one.
        tasks.swap(m_tasks);
    }
    for (UiTask& task : tasks)
        task();
    return static_cast<int>(tasks.size());
}

bool WebTest::WaitForPosted(size_t count, std::chrono::milliseconds deadline)
{
    return WaitFor(
        [&] {
            std::lock_guard<std::mutex> lock(m_mutex);
            return m_tasks.size() >= count;
        },
        deadline);
}

namespace {

std::vector<std::string> LinesOf(MessageKind kind)
{
    std::vector<std::string> texts;
    for (const MessageLine& line : DefaultDisplayRecorder().Lines()) {
        if (line.kind == kind)
            texts.push_back(line.text);
    }
    return texts;
}

}  // namespace

std::vector<std::string> WebTest::InfoLines() const
{
    return LinesOf(MessageKind::Info);
}

std::vector<std::string> WebTest::ErrorLines() const
{
    return LinesOf(MessageKind::Error);
}

WebServiceSettings SettingsFor(const HttpService& service)
{
    WebServiceSettings settings;
    settings.statusHost = service.BaseUrl();
    settings.authHost = service.BaseUrl();
    settings.locatorHost = service.BaseUrl();
    settings.versionHost = service.BaseUrl();
    settings.caFile = service.CaFile();
    // Time limits that a loaded machine does not reach; a test of a limit sets its own.
    settings.connectTimeout = kWaitDeadline;
    settings.totalTimeout = kWaitDeadline;
    return settings;
}

std::unique_ptr<HttpService> StartService(const std::string& host, Tls tls)
{
    HttpService::Options options;
    options.host = host;
    options.tls = tls == Tls::Yes;
    auto service = HttpService::Start(options);
    if (!service) {
        // Records the failure without ending the test, so callers must still check for nullptr.
        ADD_FAILURE() << service.error();
        return nullptr;
    }
    return std::move(service.value());
}

}  // namespace test
