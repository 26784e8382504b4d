// The whole way in: a session loaded through the launcher, File > Connect...
// with the dialog filled from the profile (the password from the secret
// store), the login to the loopback server through the loopback web
// services, and the radio history showing the connection's lines and the
// radio text that the server relays, each kind in its colour. Pictures of
// the dialog and of the connected display are left in the build folder for
// a person to look at; it runs alone so that no other window covers them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <wx/choice.h>
#include <wx/textctrl.h>

#include "display/PYMDisplay.h"
#include "display/RadioHistory.h"
#include "display/dialogs/ConnectDialog.h"
#include "net/PYMNetworkManager.h"
#include "platform/Registry.h"
#include "platform/SecretStore.h"
#include "tests/app/SessionTestSupport.h"
#include "tests/display/DisplayFrames.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/ScreenPictures.h"
#include "tests/support/TestSupport.h"

namespace {

void Picture(const std::string& name)
{
    EXPECT_TRUE(test::ScreenPicture(PYM_BUILD_DIR, name).IsOk()) << name;
}

bool HasLineEnding(const std::vector<std::string>& lines, const std::string& end)
{
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.size() >= end.size() && line.compare(line.size() - end.size(), end.size(), end) == 0;
    });
}

TEST(ConnectScreenshotTest, ConnectDialogLogsInAndTheRadioHistoryShowsIt)
{
    test::LoopbackNetwork network;
    ASSERT_NO_FATAL_FAILURE(test::StartLoopbackNetwork("127.3.0.1", network));
    test::PeerProcess& peer = *network.peer;

    test::TempDir dir;
    platform::MemorySecretStore secrets;
    test::UseTestFolders(dir, secrets);
    ASSERT_FALSE(secrets.Store("profile:eddf_app", "secret"));
    // The user's own server file names the loopback server.
    network.WriteServerFile(dir);
    dir.Write("PYM.ini",
              "[:META]\r\nVersion=4\r\n[Default]\r\nCallsign=TEST\r\n"
              "[EDDF_APP]\r\nCallsign=EDDF_APP\r\nRealName=Jane Doe\r\nCID=1234567\r\nRating=5\r\nFacility=5\r\n"
              "Server=TEST-PEER\r\nUseSounds=0\r\nControllerListVisible=0\r\n"
              + network.WebHostLines() +
              "DisplayCount=1\r\nDisplayLocX1=10\r\nDisplayLocY1=10\r\nDisplayWidth1=900\r\nDisplayHeight1=600\r\n");
    ASSERT_TRUE(platform::WriteRegistryString("", "LastProfile", "EDDF_APP"));
    test::ScriptedMessageBoxes boxes;
    ASSERT_NO_FATAL_FAILURE(test::OpenLauncher(&network));
    PYMDisplay* main = test::LoadSessionFromLauncher();
    ASSERT_NE(main, nullptr);
    PYMDisplayRadioHistory* history = main->GetRadioHistory();
    ASSERT_NO_FATAL_FAILURE(test::AwaitServerList());

    // File > Connect...: the dialog shows the stored entries; Connect logs in.
    bool dialogSeen = false;
    test::ConnectThroughDialog(*main, [&](ConnectDialog& dialog) {
        dialogSeen = true;
        EXPECT_EQ(dialog.FieldOf(ConnectField::Callsign)->GetValue(), "EDDF_APP");
        EXPECT_EQ(dialog.FieldOf(ConnectField::Password)->GetValue(), "secret");
        EXPECT_EQ(dialog.GetServerList()->GetStringSelection(), "TEST-PEER");
        EXPECT_TRUE(test::DrawAnew(&dialog));
        Picture("connect-dialog-screenshot.png");
    });
    EXPECT_TRUE(dialogSeen);
    EXPECT_TRUE(boxes.asked.empty());

    // The frame ticks run the network: the login, then the relayed texts.
    auto loggedIn = [&] {
        auto events = peer.Events();
        return std::find(events.begin(), events.end(), "LOGIN 1 EDDF_APP") != events.end();
    };
    ASSERT_TRUE(test::PumpUntil(loggedIn)) << ::testing::PrintToString(peer.Events());
    const int conn = 1;
    ASSERT_TRUE(test::PumpUntil([&] { return HasLineEnding(history->Lines(), "Connected."); }))
        << ::testing::PrintToString(history->Lines());
    EXPECT_TRUE(HasLineEnding(history->Lines(), "Connecting to network..."));
    peer.Send(conn, "#TMDLH123:@21500:DLH123 mayday, engine fire");
    peer.Send(conn, "#TMEDDF_CTR:@49999:EDDF_APP, release DLH4AB when ready");
    peer.Send(conn, "#TMSUP1:*:Server restart at 2200z");
    ASSERT_TRUE(test::PumpUntil([&] { return HasLineEnding(history->Lines(), "Server restart at 2200z"); }));
    EXPECT_TRUE(HasLineEnding(history->Lines(), "[GUARD] DLH123: DLH123 mayday, engine fire"));
    EXPECT_TRUE(HasLineEnding(history->Lines(), "[ATC] EDDF_CTR: EDDF_APP, release DLH4AB when ready"));
    main->SetCommandLineText(".qd 45");
    EXPECT_TRUE(test::DrawOnScreen(*main));
    EXPECT_TRUE(test::DrawAnew(main->GetCommandLine()));
    Picture("connect-screenshot.png");

    test::EndSession();
}

}  // namespace
