// The windows the user opens to type in take the keyboard under a window
// manager whose focus follows the pointer and gives new windows none unasked
// (openbox so set up), with another program's window under the session's,
// where the keyboard goes when a window of the program closes: each is opened
// as a user opens it, with real keys and clicks, and must then be the active
// window with the keyboard in it, and letters typed must land in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/eventfilter.h>
#include <wx/frame.h>
#include <wx/glcanvas.h>
#include <wx/toplevel.h>
#include <wx/xrc/xmlres.h>

#include "app/Launcher.h"
#include "display/PYMDisplay.h"
#include "display/PYMDisplayManager.h"
#include "display/SaveProfileAsDialog.h"
#include "display/dialogs/ConnectDialog.h"
#include "display/dialogs/GeneralSettingsSheet.h"
#include "platform/Registry.h"
#include "platform/SecretStore.h"
#include "tests/app/SessionTestSupport.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/OnScreen.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WindowManagers.h"
#include "tools/PYMControllerList.h"
#include "tools/TextEntryDialog.h"

// Last: Xlib defines short macro names (None, Status) that other headers use,
// and its display type is named apart from the program's Display().
#define Display XDisplay
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef Display

namespace {

using namespace std::chrono_literals;

// The window the window manager has made active (_NET_ACTIVE_WINDOW), or 0.
unsigned long ActiveWindow()
{
    XDisplay* x = XOpenDisplay(nullptr);
    if (x == nullptr)
        return 0;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    unsigned long active = 0;
    if (XGetWindowProperty(x, DefaultRootWindow(x), XInternAtom(x, "_NET_ACTIVE_WINDOW", False), 0, 1, False,
                           XA_WINDOW, &type, &format, &count, &left, &data) == Success &&
        data != nullptr && count == 1)
        active = static_cast<unsigned long>(*reinterpret_cast<const long*>(data));
    if (data != nullptr)
        XFree(data);
    XCloseDisplay(x);
    return active;
}

// Whether the window is active and the toolkit's keyboard focus is in it.
bool HasKeyboard(wxWindow* window)
{
    wxWindow* focus = wxWindow::FindFocus();
    return ActiveWindow() == test::XWindowIdOf(window) && focus != nullptr && wxGetTopLevelParent(focus) == window;
}

// The top-level windows that keys pressed went to, in their order.
class KeyTargets final : public wxEventFilter {
public:
    KeyTargets() { wxEvtHandler::AddFilter(this); }
    ~KeyTargets() override { wxEvtHandler::RemoveFilter(this); }
    KeyTargets(const KeyTargets&) = delete;
    KeyTargets& operator=(const KeyTargets&) = delete;
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_KEY_DOWN) {
            auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
            if (window != nullptr)
                windows.push_back(wxGetTopLevelParent(window));
        }
        return Event_Skip;
    }
    int CountIn(wxWindow* top) const { return static_cast<int>(std::count(windows.begin(), windows.end(), top)); }
    std::vector<wxWindow*> windows;
};

void Keys(const std::string& keys)
{
    EXPECT_TRUE(test::SendInput("key --delay 80 " + keys));
}

template <typename Window>
wxTopLevelWindow* Shown()
{
    for (wxWindow* window : wxTopLevelWindows) {
        if (auto* found = dynamic_cast<Window*>(window); found != nullptr && found->IsShown())
            return found;
    }
    return nullptr;
}

// The text entry box, which is a dialog of its own kind around its edit.
wxTopLevelWindow* ShownTextEntry()
{
    wxWindow* edit = wxWindow::FindWindowById(kTextEntryEditId);
    return edit != nullptr && edit->IsShown() ? dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(edit)) : nullptr;
}

// A private chat, found by its input line.
wxTopLevelWindow* ShownChat()
{
    for (wxWindow* window : wxTopLevelWindows) {
        if (window->IsShown() && window->FindWindow(wxXmlResource::GetXRCID("ChatInput")) != nullptr)
            return dynamic_cast<wxTopLevelWindow*>(window);
    }
    return nullptr;
}

// A row's name as a test's: letters and digits, '_' for the rest.
std::string RowName(const char* name)
{
    std::string row;
    for (const char* c = name; *c != '\0'; ++c)
        row += std::isalnum(static_cast<unsigned char>(*c)) != 0 ? *c : '_';
    return row;
}

struct TypingWindow {
    const char* name;
    // Opens it as a user does, with the keyboard in the main display.
    std::function<void(PYMDisplay&)> open;
    std::function<wxTopLevelWindow*()> find;
};

void PrintTo(const TypingWindow& row, std::ostream* out)
{
    *out << row.name;
}

// The screen point of a point of the display's scope.
wxPoint OnScope(PYMDisplay& display, int x, int y)
{
    return display.GetGLWindow()->ClientToScreen(wxPoint(x, y));
}

void MouseTo(wxPoint at)
{
    EXPECT_TRUE(test::SendInput("mousemove " + std::to_string(at.x) + " " + std::to_string(at.y)));
}

// The pointer there and a click, as one input: the click comes whenever the
// toolkit takes the motion in.
void ClickAt(wxPoint at, int button)
{
    EXPECT_TRUE(test::SendInput("mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) + " click " +
                                std::to_string(button)));
}

const TypingWindow kTypingWindows[] = {
    {"launcher from the session", [](PYMDisplay&) { Keys("alt+f p"); }, [] {
         wxFrame* launcher = GetLauncher();
         return launcher != nullptr && launcher->IsShown() ? launcher : nullptr;
     }},
    {"Connect dialog", [](PYMDisplay&) { Keys("alt+f c"); }, Shown<ConnectDialog>},
    {"Save As", [](PYMDisplay&) { Keys("alt+f a"); }, Shown<SaveProfileAsDialog>},
    {"General Settings", [](PYMDisplay&) { Keys("alt+s g"); }, Shown<GeneralSettingsSheet>},
    {"private chat", [](PYMDisplay&) { EXPECT_TRUE(test::SendInput("type --delay 80 '.chat aca123'")); Keys("Return"); },
     ShownChat},
    {"sticky note text", [](PYMDisplay& main) {
         // A note typed and placed with a click; its menu's Edit Text opens the
         // box. The frame ticks would take the pointer's motions in their own time.
         gDisplayManager->StopFrameTimer();
         main.SetCommandLineText(".sticky NOTE");
         ClickAt(OnScope(main, 200, 150), 1);
         test::MenuWatch menus;
         test::When choose([&] { return menus.IsOpen(); }, [] { Keys("Down Return"); }, [] { Keys("Escape"); });
         ClickAt(OnScope(main, 205, 155), 3);
         EXPECT_TRUE(test::PumpUntil([&] { return choose.Held(); }));
     }, ShownTextEntry},
};

// A session loaded from the launcher under a window manager, with another
// program's window beneath.
class TypingSession : public testing::Test {
protected:
    static void TearDownTestSuite()
    {
        // The other tests of this program take the window manager as it runs.
        std::string why;
        EXPECT_TRUE(test::UseWindowManager(test::WindowManagerKind::Openbox, test::Decor::AsUsual, why)) << why;
    }

    void Open(test::WindowManagerKind kind, test::FocusModel focus, const std::string& profileLines)
    {
        std::string why;
        ASSERT_TRUE(test::UseWindowManager(kind, test::Decor::AsUsual, focus, why)) << why;
        test::UseTestFolders(dir, secrets);
        dir.Write("PYM.ini",
                  "[:META]\r\nVersion=4\r\n[Default]\r\nCallsign=TEST\r\n"
                  "[Tower]\r\nCallsign=EDDF_TWR\r\nUseSounds=0\r\n" +
                      profileLines +
                      // No web service is reached: every host is a closed local port.
                      "WebStatusHost=https://127.0.0.1:9\r\nWebVersionHost=https://127.0.0.1:9\r\n"
                      "WebAuthHost=https://127.0.0.1:9\r\nWebLocatorHost=https://127.0.0.1:9\r\n"
                      "DisplayCount=1\r\nDisplayLocX1=10\r\nDisplayLocY1=10\r\nDisplayWidth1=700\r\n"
                      "DisplayHeight1=500\r\n");
        ASSERT_TRUE(platform::WriteRegistryString("", "LastProfile", "Tower"));
        ASSERT_NO_FATAL_FAILURE(test::OpenLauncher());
        ASSERT_TRUE(test::WaitUntilOnScreen(GetLauncher()));
        ASSERT_NO_FATAL_FAILURE(LoadSession());
    }

    void TearDown() override { test::EndSession(); }

    // The launcher's OK, then the keyboard to the main display as the
    // pointer moves onto its scope.
    void LoadSession()
    {
        main = test::LoadSessionFromLauncher();
        ASSERT_NE(main, nullptr);
        ASSERT_TRUE(test::PumpUntil(
            [&] { return main->StandsWhereAsked() && test::IsOnScreen(main->GetWindow()); }, 20s));
        MouseTo(OnScope(*main, 100, 100));
        ASSERT_TRUE(test::PumpUntil([&] { return HasKeyboard(main->GetWindow()); }))
            << "active window " << ActiveWindow();
    }

    test::TempDir dir;
    platform::MemorySecretStore secrets;
    test::ScriptedMessageBoxes boxes;
    // Under the program's own windows, where the keyboard goes when a
    // window of the program closes.
    test::OtherProgramWindow other;
    PYMDisplay* main = nullptr;
};

class TypingWindowsTest : public TypingSession, public testing::WithParamInterface<TypingWindow> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(
            Open(test::WindowManagerKind::Openbox, test::FocusModel::FollowsPointer, "ControllerListVisible=0\r\n"));
    }
};

TEST_P(TypingWindowsTest, TakesTheKeyboardAndTypedLettersLandInIt)
{
    const TypingWindow& row = GetParam();
    KeyTargets keys;
    wxTopLevelWindow* opened = nullptr;
    bool hadKeyboard = false;
    int lettersIn = 0;
    unsigned long activeInstead = 0;
    unsigned long openedId = 0;
    bool isLauncher = false;
    // Run from whichever loop runs once the window is on the screen (a
    // modal dialog's own).
    test::When inWindow([&] { return (opened = row.find()) != nullptr && test::IsOnScreen(opened); },
                        [&] {
                            hadKeyboard = test::PumpUntil([&] { return HasKeyboard(opened); }, 10s);
                            activeInstead = ActiveWindow();
                            openedId = test::XWindowIdOf(opened);
                            EXPECT_TRUE(test::SendInput("type --delay 80 qz"));
                            test::PumpUntil([&] { return keys.CountIn(opened) >= 2; }, 5s);
                            lettersIn = keys.CountIn(opened);
                            isLauncher = opened == GetLauncher();
                            if (auto* dialog = dynamic_cast<wxDialog*>(opened); dialog != nullptr && dialog->IsModal())
                                dialog->EndModal(wxID_CANCEL);
                        },
                        {}, 60s);
    row.open(*main);
    // The steps in the window have run (a dialog's loop has ended then).
    ASSERT_TRUE(test::PumpUntil([&] { return inWindow.Held(); }, 60s)) << "the window did not open";
    EXPECT_TRUE(hadKeyboard) << "active window " << activeInstead << ", the window is " << openedId
                             << ", the other program's " << other.Id();
    EXPECT_EQ(lettersIn, 2) << "letters typed in the window";
    if (isLauncher) {
        // Enter in the launcher loads the profile again.
        Keys("Return");
        EXPECT_TRUE(test::PumpUntil([] { return GetLauncher() == nullptr && gDisplayManager->GetMainDisplay(); }));
    }
}

INSTANTIATE_TEST_SUITE_P(UnderFocusFollowingThePointer, TypingWindowsTest, testing::ValuesIn(kTypingWindows),
                         [](const auto& info) { return RowName(info.param.name); });

// A dialog that the display opened gives the keyboard back to it when it
// closes, by Enter or by Escape: a window manager that gives it to another
// window of the program's (jwm: the controller list) would send a menu's
// keys typed blind there. The letters typed next land in the display.
struct ClosedDialog {
    const char* name;
    const char* open;
    std::function<wxTopLevelWindow*()> find;
    const char* close;
};

void PrintTo(const ClosedDialog& row, std::ostream* out)
{
    *out << row.name;
}

const ClosedDialog kClosedDialogs[] = {
    {"Save As by Enter", "alt+f a", Shown<SaveProfileAsDialog>, "M i n e Return"},
    {"Save As by Escape", "alt+f a", Shown<SaveProfileAsDialog>, "Escape"},
    {"Connect by Escape", "alt+f c", Shown<ConnectDialog>, "Escape"},
};

class KeyboardAfterADialogTest : public TypingSession, public testing::WithParamInterface<ClosedDialog> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Open(test::WindowManagerKind::Jwm, test::FocusModel::AsUsual,
                                     "ControllerListVisible=1\r\n"));
    }
};

TEST_P(KeyboardAfterADialogTest, TheDisplayHasTheKeyboardBackWhenItCloses)
{
    const ClosedDialog& row = GetParam();
    wxTopLevelWindow* list = nullptr;
    ASSERT_TRUE(test::PumpUntil([&] {
        list = dynamic_cast<wxTopLevelWindow*>(gControllerList != nullptr ? gControllerList->GetHwnd() : nullptr);
        return list != nullptr && test::IsOnScreen(list);
    })) << "the controller list is not on the screen";
    MouseTo(OnScope(*main, 100, 100));
    ASSERT_TRUE(test::PumpUntil([&] { return HasKeyboard(main->GetWindow()); })) << "active window " << ActiveWindow();
    bool closed = false;
    test::When inDialog([&] { return row.find() != nullptr && test::IsOnScreen(row.find()); },
                        [&] {
                            wxTopLevelWindow* dialog = row.find();
                            EXPECT_TRUE(test::PumpUntil([&] { return HasKeyboard(dialog); }, 10s))
                                << "the dialog has no keyboard";
                            Keys(row.close);
                            closed = true;
                        },
                        {}, 60s);
    Keys(row.open);
    ASSERT_TRUE(test::PumpUntil([&] { return inDialog.Held() && closed && row.find() == nullptr; }, 60s))
        << "the dialog did not open and close";
    // Typed at once, as a user goes on.
    KeyTargets keys;
    EXPECT_TRUE(test::SendInput("type --delay 80 qz"));
    ASSERT_TRUE(test::PumpUntil([&] { return keys.windows.size() >= 2; }, 10s));
    EXPECT_EQ(keys.CountIn(main->GetWindow()), 2) << "active window " << ActiveWindow() << ", the display is "
                                                   << test::XWindowIdOf(main->GetWindow()) << ", the controller list "
                                                   << test::XWindowIdOf(list);
    EXPECT_TRUE(HasKeyboard(main->GetWindow())) << "active window " << ActiveWindow();
}

INSTANTIATE_TEST_SUITE_P(UnderJwm, KeyboardAfterADialogTest, testing::ValuesIn(kClosedDialogs),
                         [](const auto& info) { return RowName(info.param.name); });

}  // namespace

namespace {

// The launcher opened from a session under jwm: the session's displays leave
// the screen at once, so that jwm does not give the keyboard back to one of
// them after the launcher asked for it.
class LauncherUnderJwmTest : public TypingSession {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Open(test::WindowManagerKind::Jwm, test::FocusModel::AsUsual,
                                     "ControllerListVisible=1\r\n"));
    }
};

TEST_F(LauncherUnderJwmTest, TheLauncherFromASessionTakesTheKeyboard)
{
    Keys("alt+f p");
    wxFrame* launcher = nullptr;
    ASSERT_TRUE(test::PumpUntil([&] {
        launcher = GetLauncher();
        return launcher != nullptr && test::IsOnScreen(launcher);
    }, 60s)) << "the launcher did not open";
    EXPECT_TRUE(test::PumpUntil([&] { return HasKeyboard(launcher); }, 10s)) << "active window " << ActiveWindow();
    KeyTargets keys;
    EXPECT_TRUE(test::SendInput("type --delay 80 qz"));
    ASSERT_TRUE(test::PumpUntil([&] { return keys.windows.size() >= 2; }, 10s));
    EXPECT_EQ(keys.CountIn(launcher), 2);
    // Enter in the launcher loads the profile again.
    Keys("Return");
    EXPECT_TRUE(test::PumpUntil([] { return GetLauncher() == nullptr && gDisplayManager->GetMainDisplay(); }));
}

}  // namespace
