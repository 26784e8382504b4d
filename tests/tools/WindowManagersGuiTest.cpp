// The window managers that the GUI tests run under, as they frame a tool
// window of the program and its owner: each as just installed, and with the
// program's dialogs unframed; each with a home folder of its own, so that
// the user's is neither read nor written.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <wx/frame.h>

#include "tests/net/ManagerWorld.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/OnScreen.h"
#include "tests/support/WindowManagers.h"
#include "tools/PYMToolManagers.h"
#include "tools/PYMToolServices.h"
#include "tools/PYMWeatherPanel.h"

// Last: Xlib defines short macro names (None, Status) that other headers use,
// and its display type is named apart from the program's Display().
#define Display XDisplay
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#undef Display

namespace {

using test::Decor;
using test::WindowManagerKind;

// The frame's left, right, top and bottom edges that the window manager
// gives the window (_NET_FRAME_EXTENTS); nothing before it has framed it.
std::optional<std::array<long, 4>> FrameOf(wxWindow& window)
{
    auto* x = static_cast<XDisplay*>(wxGetX11Display());
    const unsigned long id = test::XWindowIdOf(&window);
    if (x == nullptr || id == 0)
        return std::nullopt;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    std::optional<std::array<long, 4>> frame;
    if (XGetWindowProperty(x, id, XInternAtom(x, "_NET_FRAME_EXTENTS", False), 0, 4, False, XA_CARDINAL, &type,
                           &format, &count, &left, &data) == Success &&
        type == XA_CARDINAL && count == 4) {
        const auto* edges = reinterpret_cast<const long*>(data);
        frame = std::array<long, 4>{edges[0], edges[1], edges[2], edges[3]};
    }
    if (data != nullptr)
        XFree(data);
    return frame;
}

std::string Text(const std::array<long, 4>& frame)
{
    return std::to_string(frame[0]) + "," + std::to_string(frame[1]) + "," + std::to_string(frame[2]) + "," +
           std::to_string(frame[3]);
}

// HOME names another folder while the object lives.
class ScopedHome {
public:
    explicit ScopedHome(const std::string& folder)
    {
        const char* home = std::getenv("HOME");
        m_before = home != nullptr ? home : "";
        setenv("HOME", folder.c_str(), 1);
    }
    ~ScopedHome() { setenv("HOME", m_before.c_str(), 1); }
    ScopedHome(const ScopedHome&) = delete;
    ScopedHome& operator=(const ScopedHome&) = delete;

private:
    std::string m_before;
};

class WindowManagersGuiTest : public test::ManagerTest {
protected:
    WindowManagersGuiTest() : world("EDDF_APP") { SetDisplayServices(&display); }
    ~WindowManagersGuiTest() override
    {
        PYMToolWindow::SetOwnerQuery({});
        gWeatherPanel = nullptr;
        test::RunPendingEvents();
    }

    // A tool window as a session has it, owned by the main display, shown;
    // `check` runs while both are there.
    static void ShowWeatherPanel(const std::function<void(wxFrame& owner, wxWindow& dialog)>& check)
    {
        auto* owner = new wxFrame(nullptr, wxID_ANY, "PYM", wxPoint(10, 10), wxSize(400, 300));
        owner->Show();
        PYMToolWindow::SetOwnerQuery([owner] { return owner; });
        {
            PYMWeatherPanel panel;
            gWeatherPanel = &panel;
            panel.Create();
            EXPECT_NE(panel.GetHwnd(), nullptr);
            if (panel.GetHwnd() != nullptr) {
                panel.MoveResize(700, 100, 300);
                panel.Show();
                check(*owner, *panel.GetHwnd());
            }
            gWeatherPanel = nullptr;
        }
        PYMToolWindow::SetOwnerQuery({});
        owner->Destroy();
        test::RunPendingEvents();
    }

    test::ManagerWorld world;
    test::RecordingDisplay display;
};

TEST_F(WindowManagersGuiTest, EachFramesTheToolWindowsAsAskedAndKeepsToAHomeOfItsOwn)
{
    // The user's home, as the window managers would find it.
    test::TempDir home;
    const ScopedHome userHome(home.path());

    struct Row {
        WindowManagerKind kind;
        Decor decor;
        // A title bar, or no frame beyond a border of a pixel.
        bool dialogTitled;
        bool ownerTitled;
    };
    const Row rows[] = {
        {WindowManagerKind::Openbox, Decor::AsUsual, true, true},
        {WindowManagerKind::Openbox, Decor::FramelessDialogs, false, true},
        {WindowManagerKind::Fluxbox, Decor::AsUsual, true, true},
        {WindowManagerKind::Fluxbox, Decor::FramelessDialogs, false, true},
        {WindowManagerKind::IceWM, Decor::AsUsual, true, true},
        // IceWM tells the program's windows apart by WM_CLASS only.
        {WindowManagerKind::IceWM, Decor::FramelessDialogs, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(test::NameOf(row.kind) + (row.decor == Decor::AsUsual ? "" : ", frameless dialogs"));
        std::string why;
        ASSERT_TRUE(test::UseWindowManager(row.kind, row.decor, why)) << why;
        EXPECT_EQ(test::RunningWindowManager(), row.kind);

        ShowWeatherPanel([&](wxFrame& owner, wxWindow& dialog) {
            EXPECT_TRUE(test::PumpUntil([&] {
                return test::IsOnScreen(&owner) && test::IsOnScreen(&dialog) && FrameOf(owner) && FrameOf(dialog);
            }));
            test::SyncWithXServer();
            const auto dialogFrame = FrameOf(dialog).value_or(std::array<long, 4>{-1, -1, -1, -1});
            const auto ownerFrame = FrameOf(owner).value_or(std::array<long, 4>{-1, -1, -1, -1});
            auto titled = [](const std::array<long, 4>& frame) { return frame[2] >= 10; };
            auto frameless = [](const std::array<long, 4>& frame) {
                return frame[0] >= 0 && frame[0] <= 1 && frame[1] >= 0 && frame[1] <= 1 && frame[2] >= 0 &&
                       frame[2] <= 1 && frame[3] >= 0 && frame[3] <= 1;
            };
            EXPECT_TRUE(row.dialogTitled ? titled(dialogFrame) : frameless(dialogFrame))
                << "the tool window's frame " << Text(dialogFrame);
            EXPECT_TRUE(row.ownerTitled ? titled(ownerFrame) : frameless(ownerFrame))
                << "its owner's frame " << Text(ownerFrame);
        });
    }

    std::error_code error;
    EXPECT_TRUE(std::filesystem::is_empty(home.path(), error)) << "the window managers wrote into the user's home";
}

// A window manager that tells no frame before it takes a window in
// (fluxbox) says so by answering the question asked after the frame request:
// the first tool window after it starts is shown then, not when the wait for
// the frame runs out, which is made too long to come here.
TEST_F(WindowManagersGuiTest, AFrameThatIsNotToldIsNotWaitedFor)
{
    test::TempDir home;
    const ScopedHome userHome(home.path());
    std::string why;
    // Started afresh: what the program learnt of the one before counts not.
    ASSERT_TRUE(test::UseWindowManager(WindowManagerKind::Openbox, Decor::AsUsual, why)) << why;
    ASSERT_TRUE(test::UseWindowManager(WindowManagerKind::Fluxbox, Decor::AsUsual, why)) << why;
    PYMToolWindow::SetFrameAnswerWait(10 * 60 * 1000);
    ShowWeatherPanel([](wxFrame&, wxWindow& dialog) {
        EXPECT_TRUE(test::PumpUntil([&] { return test::IsOnScreen(&dialog) && FrameOf(dialog); },
                                    std::chrono::seconds(60)))
            << "the window waited for a frame that the window manager said it would not tell";
    });
    PYMToolWindow::SetFrameAnswerWait(10 * 1000);
}

}  // namespace
