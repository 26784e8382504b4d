// The Connect dialog under Xvfb against the loopback web services and the
// loopback server: the wait for the server list, refused fields that keep
// the dialog open, Cancel, and a Connect that stores the entries (the
// password through the secret store) and logs in.
#include <gtest/gtest.h>

#include <functional>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "display/dialogs/ConnectDialog.h"
#include "model/PYMAircraftDB.h"
#include "model/PYMControllerDB.h"
#include "net/PYMNetworkManager.h"
#include "settings/IniFile.h"
#include "settings/PYMProfile.h"
#include "tests/settings/SettingsTestSupport.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/HttpService.h"
#include "tests/support/PeerProcess.h"

namespace {

using Strings = std::vector<std::string>;
// Runs the real ConnectDialog modally and works its fields and buttons from inside the RunModal
// callback, while a TLS web service on a loopback address supplies the server list. SetUp writes
// the settings file, loads the EDDF_APP profile and creates the global databases and network
// manager that the dialog relies on. A test then loads the server list or holds it back, opens the
// dialog, and looks at the profile, the recorded message boxes and the network manager. The login
// test adds a peer process as the server to connect to.
constexpr const char* kToken = "tok-en.1234567.signature";

// A 127.x address of the running test's own, so that tests run in parallel.
std::string OwnLoopbackAddress()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The test's name picks the address, so each test gets its own numbers without coordination.
    // Both parts stay within 1 to 250, clear of 0 and 255: a hash of 1003 gives 1003 % 250 + 1 = 4
    // and 1003 / 250 + 1 = 5.
    const size_t hash = std::hash<std::string>{}(std::string("connect.") + info->name());
    return "127.2." + std::to_string(1 + hash % 250) + "." + std::to_string(1 + (hash / 250) % 250);
}

// Builds on SettingsTest, which supplies the settings file helpers, the secret store and the
// record of message boxes.
class ConnectDialogTest : public test::SettingsTest {
protected:
    void SetUp() override
    {
        test::HttpService::Options options;
        options.host = OwnLoopbackAddress();
        options.tls = true;
        options.token = kToken;
        auto web = test::HttpService::Start(options);
        ASSERT_TRUE(web) << web.error();
        http = std::move(web.value());
        std::string base = http->BaseUrl();
        // The three web hosts point at the same local service, and its CA file lets the TLS
        // connection be verified. The server is stored in lower case so that the tests can tell
        // the stored spelling from the list's.
        WriteFile("PYM.ini", "[:META]\nVersion=4\n[Default]\nCallsign=D\n[EDDF_APP]\nCallsign=EDDF_APP\n"
                             "RealName=Jane Doe\nFacility=5\nRating=5\nCID=1234567\nServer=test-west\n"
                             "UseSounds=0\nWebStatusHost=" + base + "\nWebAuthHost=" + base +
                                 "\nWebLocatorHost=" + base + "\nWebCAFile=" + http->CaFile() + "\n");
        // The password of the profile is in the secret store, not in the file.
        ASSERT_FALSE(secrets.Store("profile:eddf_app", "old-pass"));
        // The file must be written before it is read, and read before the EDDF_APP section can be
        // loaded as the session's profile.
        ASSERT_TRUE(profile.ReadIniFile());
        ASSERT_TRUE(profile.LoadSessionProfile("EDDF_APP"));
        gProfile = &profile;
        gControllerDB = new PYMControllerDB();
        gAircraftDB = new PYMAircraftDB();
        gNetworkManager = new PYMNetworkManager();
    }
    void TearDown() override
    {
        // gtest calls TearDown even when an assertion ended SetUp early, possibly before the
        // manager was created.
        if (gNetworkManager != nullptr) {
            gNetworkManager->Disconnect();
            // Waits for background work such as a download to end before the objects below are
            // deleted.
            gNetworkManager->WaitForWorkers();
        }
        // Deleted in the reverse order of creation.
        delete gNetworkManager;
        delete gAircraftDB;
        delete gControllerDB;
        gAircraftDB = nullptr;
        gControllerDB = nullptr;
        gProfile = nullptr;
    }

    // Waits until the download has finished, so that a dialog opened afterwards finds the list
    // ready and skips its waiting state.
    void LoadServerList()
    {
        gNetworkManager->StartServerListDownload();
        gNetworkManager->WaitForWorkers();
        ASSERT_TRUE(gNetworkManager->IsServerListLoaded());
    }

    Strings Choices(wxChoice* choice)
    {
        Strings items;
        for (unsigned i = 0; i < choice->GetCount(); ++i)
            items.push_back(choice->GetString(i).ToStdString());
        return items;
    }

    // A fixture member is destroyed after TearDown, so the service can still answer while TearDown
    // waits for the workers.
    std::unique_ptr<test::HttpService> http;
    PYMProfile profile;
};

TEST_F(ConnectDialogTest, WaitsForTheServerListThenSelectsTheStoredServer)
{
    // Holding the feed before the download starts makes the waiting state certain; otherwise a
    // fast answer could arrive before the dialog is looked at.
    ASSERT_TRUE(http->Hold(test::HttpService::kFeedPath));
    gNetworkManager->StartServerListDownload();
    ConnectDialog dialog(nullptr, profile);
    EXPECT_EQ(dialog.GetTitle(), "Connect to VATSIM");
    // The callback runs while the dialog is open, which is where its controls can be checked and
    // clicked.
    test::RunModal(dialog, [&] {
        // The notice is itself an entry of the list, and a selected one, so the disabled button is
        // what prevents it from being taken as a server.
        EXPECT_EQ(Choices(dialog.GetServerList()), Strings{"Waiting for server list to download ..."});
        EXPECT_EQ(dialog.GetServerList()->GetSelection(), 0);
        EXPECT_FALSE(dialog.GetConnectButton()->IsEnabled());
        // Connect cannot be pressed while waiting: nothing is stored.
        dialog.FieldOf(ConnectField::Callsign)->SetValue("EDDF_TWR");
        test::Click(dialog.GetConnectButton());
        EXPECT_TRUE(dialog.IsModal());
        EXPECT_EQ(profile.GetString("Callsign"), "EDDF_APP");

        EXPECT_TRUE(http->Release(test::HttpService::kFeedPath));
        // The list arrives through the event loop, so events have to be handled until the dialog
        // has filled its choices and enabled the button.
        EXPECT_TRUE(test::PumpUntil([&] { return dialog.GetConnectButton()->IsEnabled(); }));
        // The stored "test-west" matches whatever its case.
        EXPECT_EQ(Choices(dialog.GetServerList()), (Strings{"TEST-EAST", "TEST-WEST"}));
        EXPECT_EQ(dialog.GetServerList()->GetStringSelection(), "TEST-WEST");
    });
}

TEST_F(ConnectDialogTest, ShowsTheStoredEntriesAndKeepsAStoredAutomaticServer)
{
    LoadServerList();
    // AUTOMATIC is not among the servers of the feed. It is offered here because it is the stored
    // server; the list of the previous test, with test-west stored, does not have it.
    profile.SetString("Server", "AUTOMATIC");
    profile.SetInt("Rating", 0);
    ConnectDialog dialog(nullptr, profile);
    EXPECT_EQ(dialog.FieldOf(ConnectField::Callsign)->GetValue(), "EDDF_APP");
    EXPECT_EQ(dialog.FieldOf(ConnectField::RealName)->GetValue(), "Jane Doe");
    EXPECT_EQ(dialog.FieldOf(ConnectField::Cid)->GetValue(), "1234567");
    // The settings file has no password entry, so this value can only have come from the secret
    // store.
    EXPECT_EQ(dialog.FieldOf(ConnectField::Password)->GetValue(), "old-pass");
    EXPECT_TRUE(dialog.FieldOf(ConnectField::Password)->HasFlag(wxTE_PASSWORD));
    auto* facility = XRCCTRL(dialog, "Facility", wxChoice);
    auto* rating = XRCCTRL(dialog, "Rating", wxChoice);
    // The stored facility 5 is the position in the list, counted from 0.
    EXPECT_EQ(facility->GetStringSelection(), "Approach/Departure");
    EXPECT_EQ(facility->GetCount(), 7u);
    EXPECT_EQ(rating->GetCount(), 12u);
    EXPECT_EQ(rating->GetSelection(), wxNOT_FOUND);  // a rating of 0 selects nothing
    EXPECT_EQ(Choices(dialog.GetServerList()), (Strings{"AUTOMATIC", "TEST-EAST", "TEST-WEST"}));
    EXPECT_EQ(dialog.GetServerList()->GetStringSelection(), "AUTOMATIC");
    // The list was loaded before the dialog opened, so Connect is available at once.
    EXPECT_TRUE(dialog.GetConnectButton()->IsEnabled());
}

TEST_F(ConnectDialogTest, RefusedFieldsKeepTheDialogOpenAndStoreNothing)
{
    LoadServerList();
    ConnectDialog dialog(nullptr, profile);
    int result = test::RunModal(dialog, [&] {
        wxTextCtrl* callsign = dialog.FieldOf(ConnectField::Callsign);
        // Eleven characters, one more than the ten a callsign may have, typed in lower case to
        // show the conversion as well.
        callsign->SetValue("eddf_nr_app");
        // In upper case once the text's change has been handled.
        EXPECT_TRUE(test::PumpUntil([&] { return callsign->GetValue() == "EDDF_NR_APP"; })) << callsign->GetValue();
        test::Click(dialog.GetConnectButton());
        EXPECT_EQ(BoxTexts(), Strings{"Invalid callsign. It is either empty or too long. This field is required."});
        // Stops before boxes[0] is read when no box was recorded.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Error");
        EXPECT_EQ(boxes[0].icon, MessageIcon::Error);
        EXPECT_EQ(boxes[0].owner, &dialog);
        EXPECT_TRUE(dialog.IsModal());
        long from = 0;
        long to = 0;
        callsign->GetSelection(&from, &to);
        EXPECT_EQ(to - from, 11) << "the refused callsign is selected, not cut";

        // Empties the record so that the next check sees only the password's message.
        boxes.clear();
        // The callsign is checked before the password, so it has to be valid for the password to
        // be reached.
        callsign->SetValue("EDDF_TWR");
        dialog.FieldOf(ConnectField::Password)->SetValue("");
        test::Click(dialog.GetConnectButton());
        EXPECT_EQ(BoxTexts(), Strings{"Invalid password. It is either empty or too long. This field is required."});
        EXPECT_TRUE(dialog.IsModal());
        test::Click(dialog.FindWindow(wxID_CANCEL));
    });
    EXPECT_EQ(result, wxID_CANCEL);
    // The fields held EDDF_TWR and an empty password when Cancel was pressed; the profile still
    // has the old values because storing happens only after the checks pass.
    EXPECT_EQ(profile.GetString("Callsign"), "EDDF_APP");
    EXPECT_EQ(profile.GetString("Password"), "old-pass");
    EXPECT_FALSE(profile.IsModified());
    EXPECT_FALSE(gNetworkManager->IsConnected());
}

// The password comes from the secret store into the field; the one typed is
// stored, used for the login, and reaches the secret store (never the file)
// when the profile is saved.
TEST_F(ConnectDialogTest, ConnectStoresTheEntriesAndLogsIn)
{
    test::PeerProcess::Options peerOptions;
    peerOptions.host = http->host();
    // The peer accepts the token as its password, not the "secret" typed into the dialog: the
    // typed password goes to the web service, and the token from there is used for the login.
    peerOptions.password = kToken;
    auto started = test::PeerProcess::Start(peerOptions);
    ASSERT_TRUE(started) << started.error();
    std::unique_ptr<test::PeerProcess> peer = std::move(started.value());
    LoadServerList();
    // Gives the name of the stored server the peer's address, so that the entry selected in the
    // dialog leads to the peer.
    gNetworkManager->AddServer(peer->host(), "TEST-WEST");
    gNetworkManager->SetServerPort(static_cast<uint16_t>(peer->port()));
    // Switched on beforehand so that the check after connecting shows that it was cleared.
    gNetworkManager->ToggleBreakRequest(true);

    ConnectDialog dialog(nullptr, profile);
    int result = test::RunModal(dialog, [&] {
        dialog.FieldOf(ConnectField::Password)->SetValue("secret");
        // The stored facility is 5, so 4 is a real change to be stored.
        XRCCTRL(dialog, "Facility", wxChoice)->SetSelection(4);
        test::Click(dialog.GetConnectButton());
        EXPECT_FALSE(dialog.IsModal());
    });
    // An accepted Connect ends the dialog with 0, which tells it apart from wxID_CANCEL.
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(profile.IsModified());
    EXPECT_EQ(profile.GetInt("Facility"), 4);
    EXPECT_EQ(profile.GetString("Password"), "secret");
    // The spelling of the list replaces the lower-case name stored before.
    EXPECT_EQ(profile.GetString("Server"), "TEST-WEST");
    EXPECT_FALSE(gNetworkManager->IsBreakRequested());
    ASSERT_TRUE(test::WaitFor([&] {
        // The test has no timer of its own, so it drives the connection itself while waiting for
        // the peer to report the login.
        gNetworkManager->OnTick();
        auto events = peer->Events();
        return std::find(events.begin(), events.end(), "LOGIN 1 EDDF_APP") != events.end();
    })) << ::testing::PrintToString(peer->Events());

    // Saving is the step that moves the new password to the secret store, under the profile's name
    // in lower case. The settings text is searched afterwards to show that it was not written
    // there.
    ASSERT_TRUE(profile.SaveSessionProfile());
    EXPECT_EQ(secrets.Secrets().at("profile:eddf_app"), "secret");
    EXPECT_EQ(SettingsText().find("secret"), std::string::npos);
}

}  // namespace
