// A picture of a session loaded through the launcher from a real PYM.ini:
// two display windows, the main one with its radio history drawn by GL in
// the bitmap font. It is left in the build folder for a person to look at,
// and runs alone so that no other test's window covers the screen.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>

#include <wx/frame.h>
#include <wx/glcanvas.h>
#include <wx/listbox.h>

#include "app/AppShell.h"
#include "app/Launcher.h"
#include "display/PYMDisplay.h"
#include "display/RadioHistory.h"
#include "display/PYMDisplayManager.h"
#include "net/PYMNetworkManager.h"
#include "platform/DataFolder.h"
#include "platform/Registry.h"
#include "tests/app/SessionTestSupport.h"
#include "tests/display/GlTestSupport.h"
#include "tests/display/DisplayFrames.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/HttpService.h"
#include "tests/support/ScreenPictures.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(LauncherScreenshotTest, LoadedSessionShowsItsDisplaysAndGlText)
{
    auto web = test::HttpService::Start();
    ASSERT_TRUE(web) << web.error();
    std::string base = web.value()->BaseUrl();
    test::TempDir dir;
    SetDataFolder(dir.path());
    platform::SetRegistryFileForTesting(dir.File("registry.ini"));
    dir.Write("PYM.ini",
              "[:META]\r\nVersion=4\r\n[Default]\r\nCallsign=TEST\r\n"
              "[EDDF_APP]\r\nCallsign=EDDF_APP\r\nUseSounds=0\r\nControllerListVisible=0\r\n"
              "WebStatusHost=" + base + "\r\nWebVersionHost=" + base + "\r\n"
              "CommsPanelVisible=1\r\nCommsPanelLocX=790\r\nCommsPanelLocY=420\r\n"
              "DisplayCount=2\r\n"
              "DisplayLocX1=10\r\nDisplayLocY1=10\r\nDisplayWidth1=760\r\nDisplayHeight1=560\r\n"
              "DisplayLocX2=790\r\nDisplayLocY2=10\r\nDisplayWidth2=480\r\nDisplayHeight2=360\r\n");
    ASSERT_TRUE(platform::WriteRegistryString("", "LastProfile", "EDDF_APP"));
    test::ScriptedMessageBoxes boxes;
    ASSERT_NO_FATAL_FAILURE(test::OpenLauncher());
    auto* list = dynamic_cast<wxListBox*>(GetLauncher()->FindWindow(1002));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetStringSelection(), "EDDF_APP");
    PYMDisplay* main = test::LoadSessionFromLauncher();

    EXPECT_TRUE(boxes.asked.empty());
    ASSERT_EQ(gDisplayManager->GetDisplayCount(), 2);
    ASSERT_NE(main, nullptr);
    // The workers' answers from the loopback services reach the radio history.
    gNetworkManager->WaitForWorkers();
    EXPECT_TRUE(test::PumpUntil([&] { return main->GetRadioHistory()->Lines().size() >= 4; }));
    gDisplayManager->StopFrameTimer();
    EXPECT_TRUE(boxes.asked.empty());

    // The lines of the load, drawn from the foot up.
    ASSERT_TRUE(test::DrawOnScreen(*main));
    ASSERT_TRUE(main->MakeCurrent());
    EXPECT_GT(test::Count(test::ReadBlock(12, 8, 300, 60)), 200);

    EXPECT_TRUE(test::ScreenPicture(PYM_BUILD_DIR, "launcher-load-screenshot.png").IsOk());

    DeleteManagers();
    test::RunPendingEvents();
    platform::SetRegistryFileForTesting("");
}

}  // namespace
