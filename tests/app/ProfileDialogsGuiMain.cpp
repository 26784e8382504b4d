// The main of the profile dialog tests: a wx application without a main loop
// of its own; each test runs its dialog modally.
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

int main(int argc, char** argv)
{
    setenv("GDK_BACKEND", "x11", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("NO_AT_BRIDGE", "1", 0);
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    wxApp::SetInstance(new TestApp());
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "cannot start wx (no X display?)\n");
        return 1;
    }
    wxTheApp->CallOnInit();
    InitPYMResources();
    int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
