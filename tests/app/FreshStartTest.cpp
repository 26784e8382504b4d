// A first start with a fresh home folder and no settings: the hosts a
// profile load asks the web layer for (the network's own only, no version
// check), and the launcher's Help items, which open the pages that lie
// beside the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <set>

#include <wx/frame.h>
#include <wx/listbox.h>

#include "app/AppShell.h"
#include "app/Launcher.h"
#include "display/PYMDisplay.h"
#include "display/PYMDisplayManager.h"
#include "display/ProgramState.h"
#include "display/RadioHistory.h"
#include "display/WindowActions.h"
#include "net/HttpClient.h"
#include "net/PYMNetworkManager.h"
#include "platform/DataFolder.h"
#include "platform/Registry.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using Lines = std::vector<std::string>;

// Sets an environment variable (or removes it) for the life of the object.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnvironment()
    {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

class FreshStartTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Every host the web layer is asked for is recorded; none is reached.
        SetHttpRequestGate([this](const std::string& host, const std::string&) {
            std::lock_guard<std::mutex> lock(hostsLock);
            hosts.push_back(host);
            return false;
        });
        // The data folder as the program finds it in a home without settings.
        std::optional<std::string> folder = platform::DefaultDataFolder();
        ASSERT_TRUE(folder);
        ASSERT_EQ(folder->rfind(dir.path() + "/", 0), 0u) << *folder;
        ASSERT_TRUE(platform::EnsureFolder(*folder));
        SetDataFolder(*folder);
        platform::SetRegistryFileForTesting(dir.File("registry.ini"));
        CreateManagers();
        ASSERT_TRUE(ReadSettingsFile());
        SetQuitHandler([](int) {});
        // Worker results wait until the test runs them.
        gNetworkManager->SetUiTaskPoster({});
        ASSERT_TRUE(CreateLauncher());
    }

    void TearDown() override
    {
        CloseLauncher();
        test::Pump(std::chrono::milliseconds(30));
        DeleteManagers();
        test::Pump(std::chrono::milliseconds(30));
        SetQuitHandler(nullptr);
        SetHttpRequestGate(nullptr);
        platform::SetRegistryFileForTesting("");
    }

    void Command(int id, int type)
    {
        wxCommandEvent event(type, id);
        event.SetEventObject(GetLauncher());
        GetLauncher()->ProcessWindowEvent(event);
    }

    Lines Hosts()
    {
        std::lock_guard<std::mutex> lock(hostsLock);
        return hosts;
    }

    test::TempDir dir;
    ScopedEnvironment home{"HOME", dir.path().c_str()};
    ScopedEnvironment config{"XDG_CONFIG_HOME", nullptr};
    test::ScriptedMessageBoxes boxes;
    std::mutex hostsLock;
    Lines hosts;
};

TEST_F(FreshStartTest, ProfileLoadAsksOnlyTheNetworksHosts)
{
    auto* list = dynamic_cast<wxListBox*>(GetLauncher()->FindWindow(1002));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetStringSelection(), "Default");
    Command(wxID_OK, wxEVT_BUTTON);
    PYMDisplay* main = gDisplayManager->GetMainDisplay();
    ASSERT_NE(main, nullptr);
    gNetworkManager->WaitForWorkers();
    gNetworkManager->RunPostedTasks();

    const Lines asked = Hosts();
    const std::set<std::string> network = {"status.vatsim.net", "auth.vatsim.net", "fsd.vatsim.net"};
    EXPECT_NE(std::find(asked.begin(), asked.end(), "status.vatsim.net"), asked.end()) << "the server list";
    for (const std::string& host : asked)
        EXPECT_EQ(network.count(host), 1u) << host << " is not one of the network's hosts";

    // No version check and no line of one; the server list goes on as before.
    // The lines carry the time first.
    const Lines lines = main->GetRadioHistory()->Lines();
    auto shown = [&](const std::string& text) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.size() >= text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0;
        });
    };
    EXPECT_TRUE(shown("Loading network information...")) << lines.front();
    EXPECT_TRUE(shown("Network info loaded. 0 servers found."));
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("ersion"), std::string::npos) << line;
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].text.rfind("Could not retrieve server list from network.", 0), 0u);
}

TEST_F(FreshStartTest, LauncherHelpItemsOpenThePagesBesideTheProgram)
{
    Lines opened;
    SetWebBrowserOpener([&](const std::string& address) {
        opened.push_back(address);
        return true;
    });
    for (int command : {181, 170, 117, 182, 171})
        Command(command, wxEVT_MENU);
    Command(118, wxEVT_MENU);
    SetWebBrowserOpener(nullptr);

    ASSERT_NO_FATAL_FAILURE(test::ExpectHelpItemAddresses(opened));
    // The about box names the same documentation index as the maker's site.
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].caption, "About PYM");
    EXPECT_NE(boxes.asked[0].text.find("Visit " + opened[2] + " for\r\n"), std::string::npos) << boxes.asked[0].text;
    EXPECT_TRUE(Hosts().empty());
}

}  // namespace
