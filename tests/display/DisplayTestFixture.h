#pragma once
// The fixture of the display-window tests: a temporary data folder and
// registry, a settings store named after a profile, the display manager, and
// the display keys set one display at a time. Message boxes are scripted and
// quit requests recorded.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/display.h>

#include "settings/DisplaySettings.h"
#include "display/PYMDisplay.h"
#include "display/PYMDisplayManager.h"
#include "display/ProgramState.h"
#include "display/SessionSeams.h"
#include "display/menus/DisplayAccelerators.h"
#include "platform/DataFolder.h"
#include "platform/Registry.h"
#include "settings/PYMProfile.h"
#include "tests/display/DisplayFrames.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/TestSupport.h"

namespace test {

class NamedTestProfile : public PYMProfile {
public:
    void SetName(std::string name) { sessionProfileName = std::move(name); }
};

class DisplayWindowsTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetDataFolder(dir.path());
        platform::SetRegistryFileForTesting(dir.File("registry.ini"));
        profile = new NamedTestProfile();
        profile->SetName("EDDF_APP");
        profile->SetBool("UseSounds", false);
        profile->SetBool("ShowTimestamps", false);
        gProfile = profile;
        gDisplayManager = new PYMDisplayManager();
        Seams() = SessionSeams{};
        SetQuitHandler([this](int code) { quitCodes.push_back(code); });
        ReopenLauncher = false;
        // Keys reach the displays as in the program: through its accelerator table first.
        InstallDisplayAccelerators();
    }

    void TearDown() override
    {
        RemoveDisplayAccelerators();
        delete gDisplayManager;
        gDisplayManager = nullptr;
        delete gProfile;
        gProfile = nullptr;
        Seams() = SessionSeams{};
        SetQuitHandler(nullptr);
        RunPendingEvents();
    }

    void SetDisplay(int n, int left, int top, int width, int height, int mode = 3)
    {
        std::string k = std::to_string(n);
        profile->SetInt("DisplayLocX" + k, left);
        profile->SetInt("DisplayLocY" + k, top);
        profile->SetInt("DisplayWidth" + k, width);
        profile->SetInt("DisplayHeight" + k, height);
        profile->SetInt("DisplayMode" + k, mode);
    }

    // A display opened and on the screen (Shown).
    PYMDisplay* Open(int left, int top, int width, int height, int mode = 3)
    {
        DisplaySettings s;
        s.left = left;
        s.top = top;
        s.width = width;
        s.height = height;
        s.mode = mode;
        // Off every monitor a display opens at the corner.
        const bool onAMonitor = wxDisplay::GetFromPoint(wxPoint(left, top)) != wxNOT_FOUND;
        return Placed(gDisplayManager->CreateDisplay(s), wxRect(onAMonitor ? left : 15, onAMonitor ? top : 15, width, height));
    }

    // The display once Shown and its window has the place and size asked: a
    // window manager may move and size a new window more than once before.
    static PYMDisplay* Placed(PYMDisplay* display, const wxRect& rect)
    {
        if (Shown(display) == nullptr)
            return nullptr;
        const bool placed = PumpUntil([&] {
            const wxRect now = display->GetWindow()->GetRect();
            return now == rect;
        });
        EXPECT_TRUE(placed) << "display " << display->GetWindow()->GetTitle().ToStdString() << " not at its place but at "
                            << wxString::Format("%d, %d, %d x %d", display->GetWindow()->GetRect().x,
                                                display->GetWindow()->GetRect().y, display->GetWindow()->GetRect().width,
                                                display->GetWindow()->GetRect().height)
                                   .ToStdString();
        return placed ? display : nullptr;
    }

    // The display once its window is on the screen and it has drawn a frame
    // there, which sets up its GL context: a window manager may map a new
    // window well after it was shown. Null (and a failure) when that does
    // not happen by the deadline.
    static PYMDisplay* Shown(PYMDisplay* display)
    {
        if (display == nullptr)
            return nullptr;
        const bool drawn = DrawOnScreen(*display);
        EXPECT_TRUE(drawn) << "display " << display->GetWindow()->GetTitle().ToStdString() << " not drawn on the screen";
        return drawn ? display : nullptr;
    }

    // Stops the frame timer with the count at a tenth tick, as when the
    // displays had just opened: the timer ran while their windows came up.
    static void StopFrameTimerAtATenthTick()
    {
        gDisplayManager->StopFrameTimer();
        PYMDisplay* main = gDisplayManager->GetMainDisplay();
        while (main != nullptr && main->GetTickCounter() != 0)
            gDisplayManager->RunFrameTick();
    }

    TempDir dir;
    NamedTestProfile* profile = nullptr;
    ScriptedMessageBoxes boxes;
    std::vector<int> quitCodes;
};

}  // namespace test
