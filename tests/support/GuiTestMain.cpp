#include "tests/support/GuiTestMain.h"

#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

#include "resources/Resources.h"

namespace {
class TestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};
}  // namespace

namespace test {

int RunGuiTests(int argc, char** argv)
{
    // Window placement needs X11 under GTK, and no test makes a sound.
    setenv("GDK_BACKEND", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("NO_AT_BRIDGE", "1", 0);
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no X server.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    wxApp::SetInstance(new TestApp());
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "cannot start wx (no X display?)\n");
        return 2;
    }
    wxTheApp->CallOnInit();
    InitPYMResources();
    int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}

}  // namespace test
