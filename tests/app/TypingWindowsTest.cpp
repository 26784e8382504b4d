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
#include <optional>
#include <iterator>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <sys/wait.h>

#include <wx/dialog.h>
#include <wx/eventfilter.h>
#include <wx/frame.h>
#include <wx/glcanvas.h>
#include <wx/toplevel.h>
#include <wx/xrc/xmlres.h>

#include "app/AppShell.h"
#include "app/Launcher.h"
#include "display/PYMDisplay.h"
#include "display/PYMDisplayManager.h"
#include "display/SaveProfileAsDialog.h"
#include "display/dialogs/ConnectDialog.h"
#include "display/dialogs/FiltersDialog.h"
#include "display/dialogs/GeneralSettingsSheet.h"
#include "display/dialogs/SoundsDialog.h"
#include "platform/Registry.h"
#include "platform/SecretStore.h"
#include "platform/WindowEvents.h"
#include "platform/WindowFrame.h"
#include "settings/PYMProfile.h"
#include "tests/app/ChildProcess.h"
#include "tests/app/SessionTestSupport.h"
#include "tests/app/SessionWindowsSupport.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/OnScreen.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WindowManagers.h"
#include "tools/PYMControllerList.h"
#include "tools/PYMToolManagers.h"
#include "tools/PYMToolWindow.h"
#include "tools/TextEntryDialog.h"

// Last: Xlib defines short macro names (None, Status) that other headers use,
// and its display type is named apart from the program's Display().
#define Display XDisplay
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include "tests/app/WindowStack.h"
#undef Display

namespace {

using namespace std::chrono_literals;

using test::ActiveWindow;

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
            const int code = static_cast<wxKeyEvent&>(event).GetKeyCode();
            if (code >= 'A' && code <= 'Z')
                letters += static_cast<char>(code - 'A' + 'a');
        }
        return Event_Skip;
    }
    int CountIn(wxWindow* top) const { return static_cast<int>(std::count(windows.begin(), windows.end(), top)); }
    std::vector<wxWindow*> windows;
    // The letter keys pressed, in lower case.
    std::string letters;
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

// Letters typed on by a process of their own, a key every 60 ms, as a user
// goes on typing while the program works: they reach whichever window the
// X server gives the keyboard at each key's time.
class TypingOn {
public:
    explicit TypingOn(const std::string& letters) : TypingOn(std::vector<std::string>{"type", "--delay", "60", letters})
    {
    }
    // Any xdotool input, run so.
    explicit TypingOn(std::vector<std::string> xdotoolArguments)
    {
        xdotoolArguments.insert(xdotoolArguments.begin(), "/usr/bin/xdotool");
        m_child = test::StartChild(xdotoolArguments, {}, "/dev/null");
    }
    ~TypingOn() { test::ChildGuard end(m_child); }
    TypingOn(const TypingOn&) = delete;
    TypingOn& operator=(const TypingOn&) = delete;
    // Whether every letter has been typed.
    bool Done()
    {
        int status = 0;
        if (m_child > 0 && waitpid(m_child, &status, WNOHANG) == m_child)
            m_child = -1;
        return m_child <= 0;
    }

private:
    pid_t m_child = -1;
};

// The letters of `typed` that are among `letters`, in their order.
std::string LettersAmong(const std::string& typed, std::string_view letters)
{
    std::string among;
    std::copy_if(typed.begin(), typed.end(), std::back_inserter(among),
                 [&](char c) { return letters.find(c) != std::string_view::npos; });
    return among;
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

// Where the other program's window stands, for a row that found no point of
// it uncovered: the windows on the root, and its own place and properties.
std::string CoveredReport(const test::OtherProgramWindow& other)
{
    const std::string id = std::to_string(other.Id());
    return "the other program's window " + id + " is covered:\n" + test::CommandOutput("xwininfo -root -children") +
           test::CommandOutput("xwininfo -all -id " + id) + test::CommandOutput("xprop -id " + id);
}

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
        other.emplace();
        test::UseTestFolders(dir, secrets);
        if (network != nullptr)
            network->WriteServerFile(dir);
        dir.Write("PYM.ini",
                  "[:META]\r\nVersion=4\r\n[Default]\r\nCallsign=TEST\r\n"
                  "[Tower]\r\nCallsign=EDDF_TWR\r\nUseSounds=0\r\n" +
                      profileLines +
                      // Without a network no web service is reached: every host is a closed local port.
                      (network != nullptr ? network->WebHostLines()
                                          : "WebStatusHost=https://127.0.0.1:9\r\nWebVersionHost=https://127.0.0.1:9\r\n"
                                            "WebAuthHost=https://127.0.0.1:9\r\nWebLocatorHost=https://127.0.0.1:9\r\n") +
                      "DisplayCount=1\r\nDisplayLocX1=10\r\nDisplayLocY1=10\r\nDisplayWidth1=700\r\n"
                      "DisplayHeight1=500\r\n");
        ASSERT_TRUE(platform::WriteRegistryString("", "LastProfile", "Tower"));
        ASSERT_NO_FATAL_FAILURE(test::OpenLauncher(network));
        ASSERT_TRUE(test::WaitUntilOnScreen(GetLauncher()));
        if (load == Load::Yes) {
            ASSERT_NO_FATAL_FAILURE(LoadSession());
        }
    }

    enum class Load { Yes, No };
    // The session loads at once, unless the test loads it.
    Load load = Load::Yes;
    // The network the session reaches, if any.
    const test::LoopbackNetwork* network = nullptr;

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
    // window of the program closes. Made once the window manager runs: one
    // starting would not always take in a window mapped before.
    std::optional<test::OtherProgramWindow> other;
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
                             << ", the other program's " << other->Id();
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
    // Where the X server keeps it: jwm now and then names the controller
    // list active after all, a move of its that the X server refused as
    // older than the program's.
    wxWindow* focus = wxWindow::FindFocus();
    EXPECT_TRUE(test::HasXFocus(main->GetWindow()) && focus != nullptr && wxGetTopLevelParent(focus) == main->GetWindow())
        << "active window " << ActiveWindow();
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

namespace {

// Waits until the window manager has dealt with every request the program
// made before now, and the program with what the window manager did then.
bool WindowManagerCaughtUp(wxWindow* any)
{
    for (int round = 0; round < 2; ++round) {
        bool caughtUp = false;
        platform::WindowEventWatch watch(any->GetHandle(), [&](const platform::WindowEvent& event) {
            caughtUp = caughtUp || event.news == platform::WindowNews::CaughtUp;
        });
        watch.AskWindowManager();
        if (!test::PumpUntil([&] { return caughtUp; }))
            return false;
    }
    return true;
}

const test::WindowManagerKind kUsualWindowManagers[] = {test::WindowManagerKind::Openbox,
                                                        test::WindowManagerKind::Fluxbox,
                                                        test::WindowManagerKind::IceWM};

// The program never takes the keyboard from another program: each step that
// moves the keyboard by itself (a dialog's closing, the launcher's going, a
// tool window's hiding or showing) is followed at once by a click into
// another program's window and letters, as a user goes on to a chat or a
// voice client; the input reaches the server before the program has handled
// the step, as on a busy machine. The letters typed then and once the window
// manager and the program have done all they do must all reach the other
// program, none the program.
// The user's going to another program right after a step: a click into its
// window, sent in one input with the step's own, and what the user does once
// the window manager has given that window the keyboard (a window manager
// that has yet to handle the click sends keys typed meanwhile where the
// keyboard was).
struct Elsewhere {
    std::string click;
    std::function<void()> then;
};

// Input through the X server that the program has not handled when this
// returns: the test's thread runs the program's events only later, as a
// busy machine's program does.
bool RawInput(const std::string& xdotoolArguments)
{
    return std::system(("xdotool " + xdotoolArguments + " 2>/dev/null").c_str()) == 0;
}

// The step's input, the click elsewhere and what follows it, then the
// program handles them all.
void StepThenElsewhere(const std::string& input, const Elsewhere& elsewhere)
{
    EXPECT_TRUE(RawInput(input + " " + elsewhere.click));
    if (elsewhere.then)
        elsewhere.then();
    test::SyncWithXServer();
}

struct ElsewhereStep {
    const char* name;
    // Whether the step starts in the launcher rather than in a session.
    bool inLauncher = false;
    // Lines of the profile.
    const char* profileLines = "ControllerListVisible=0\r\n";
    // Brings the keyboard where the step starts, once the session is loaded.
    std::function<void(PYMDisplay&)> prepare;
    // Sends the step's keys or clicks followed by the click elsewhere in one
    // input, then runs what follows it; returns once the program has handled
    // them.
    std::function<void(PYMDisplay* main, const Elsewhere& elsewhere)> step;
    // The step is done: what it shows is on the screen.
    std::function<bool()> done;
    // The window the step brings to the screen, over the other program's
    // (the user clicks into it later); none where it brings none.
    std::function<wxTopLevelWindow*()> shown;
};

void PrintTo(const ElsewhereStep& row, std::ostream* out)
{
    *out << row.name;
}

// Inside the dialog's own loop once it is on the screen with the keyboard:
// the input that closes it, then the rest (xdotool's "type" takes the rest
// of its line as text: it comes last). A dialog that stays open fails the
// test and is closed, so that the test goes on.
void CloseDialog(const std::function<wxTopLevelWindow*()>& find, const char* open,
                 const std::function<std::string(wxTopLevelWindow&)>& closing, const Elsewhere& elsewhere = {})
{
    bool sent = false;
    test::When inDialog([&] { return find() != nullptr && test::IsOnScreen(find()) && HasKeyboard(find()); },
                        [&] {
                            StepThenElsewhere(closing(*find()), elsewhere);
                            sent = true;
                            if (!test::PumpUntil([&] { return find() == nullptr; })) {
                                ADD_FAILURE() << "the dialog did not close";
                                if (auto* dialog = dynamic_cast<wxDialog*>(find()))
                                    dialog->EndModal(wxID_CANCEL);
                            }
                        },
                        [&] {
                            if (auto* dialog = dynamic_cast<wxDialog*>(find()); dialog != nullptr && dialog->IsModal())
                                dialog->EndModal(wxID_CANCEL);
                        },
                        60s);
    Keys(open);
    ASSERT_TRUE(test::PumpUntil([&] { return inDialog.Held() && find() == nullptr; }, 60s))
        << "the dialog did not open with the keyboard and close";
    ASSERT_TRUE(sent);
}

std::string ClickOn(wxWindow& window)
{
    const wxPoint at = window.GetScreenRect().GetPosition() + window.GetSize() / 2;
    return "mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) + " click 1";
}

void ClickInto(wxTopLevelWindow& window);

wxTopLevelWindow* StripBay()
{
    auto* bay = dynamic_cast<wxTopLevelWindow*>(gFlightStripBay != nullptr ? gFlightStripBay->GetHwnd() : nullptr);
    return bay != nullptr && bay->IsShown() ? bay : nullptr;
}

const ElsewhereStep kElsewhereSteps[] = {
    {"the launcher's Enter", true, "ControllerListVisible=0\r\n", {},
     [](PYMDisplay*, const Elsewhere& elsewhere) {
         StepThenElsewhere("key Return", elsewhere);
     },
     [] {
         return GetLauncher() == nullptr && gDisplayManager->GetMainDisplay() != nullptr &&
                test::IsOnScreen(gDisplayManager->GetMainDisplay()->GetWindow()) && PYMToolWindow::AllAtRest();
     },
     [] { return static_cast<wxTopLevelWindow*>(gDisplayManager->GetMainDisplay()->GetWindow()); }},
    {"Save As closed by Enter", false, "ControllerListVisible=0\r\n", {},
     [](PYMDisplay*, const Elsewhere& elsewhere) {
         CloseDialog(Shown<SaveProfileAsDialog>, "alt+f a", [](wxTopLevelWindow&) { return "key N m Return"; },
                     elsewhere);
     },
     [] { return Shown<SaveProfileAsDialog>() == nullptr; }, {}},
    {"Connect closed by Escape", false, "ControllerListVisible=0\r\n", {},
     [](PYMDisplay*, const Elsewhere& elsewhere) {
         CloseDialog(Shown<ConnectDialog>, "alt+f c", [](wxTopLevelWindow&) { return "key Escape"; }, elsewhere);
     },
     [] { return Shown<ConnectDialog>() == nullptr; }, {}},
    {"General Settings closed by a click on OK", false, "ControllerListVisible=0\r\n", {},
     [](PYMDisplay*, const Elsewhere& elsewhere) {
         CloseDialog(Shown<GeneralSettingsSheet>, "alt+s g",
                     [](wxTopLevelWindow& sheet) { return ClickOn(*sheet.FindWindow(wxID_OK)); }, elsewhere);
     },
     [] { return Shown<GeneralSettingsSheet>() == nullptr; }, {}},
    {"the strip bay hidden with Alt+1 while it has the keyboard", false,
     "ControllerListVisible=0\r\nStripBayVisible=1\r\nStripBayLocX=750\r\nStripBayLocY=10\r\n",
     [](PYMDisplay&) {
         ASSERT_TRUE(test::PumpUntil([] { return StripBay() != nullptr && test::IsOnScreen(StripBay()); }));
         test::ClickTitleBar(*StripBay());
         ASSERT_TRUE(test::PumpUntil([] { return HasKeyboard(StripBay()); })) << "active window " << ActiveWindow();
     },
     [](PYMDisplay*, const Elsewhere& elsewhere) {
         StepThenElsewhere("key alt+1", elsewhere);
     },
     [] { return StripBay() == nullptr && PYMToolWindow::AllAtRest(); }, {}},
    {"a private chat opened by .chat", false, "ControllerListVisible=0\r\n", {},
     [](PYMDisplay*, const Elsewhere& elsewhere) {
         StepThenElsewhere("key --delay 30 period c h a t space a c a 1 2 3 Return", elsewhere);
     },
     [] { return ShownChat() != nullptr && test::IsOnScreen(ShownChat()) && PYMToolWindow::AllAtRest(); },
     ShownChat},
};

class KeyboardElsewhereTest
    : public TypingSession,
      public testing::WithParamInterface<std::tuple<test::WindowManagerKind, ElsewhereStep>> {
protected:
    void SetUp() override
    {
        const ElsewhereStep& row = std::get<1>(GetParam());
        load = row.inLauncher ? Load::No : Load::Yes;
        ASSERT_NO_FATAL_FAILURE(Open(std::get<0>(GetParam()), test::FocusModel::AsUsual, row.profileLines));
    }
};

TEST_P(KeyboardElsewhereTest, LettersTypedIntoAnotherProgramRightAfterAStepStayThere)
{
    const ElsewhereStep& row = std::get<1>(GetParam());
    if (row.inLauncher) {
        ASSERT_TRUE(test::PumpUntil([] { return HasKeyboard(GetLauncher()); })) << "active window " << ActiveWindow();
    } else if (row.prepare) {
        ASSERT_NO_FATAL_FAILURE(row.prepare(*main));
    }
    // Once the window manager has put the other program's window on the screen.
    std::optional<wxPoint> elsewhere;
    ASSERT_TRUE(test::PumpUntil([&] { return (elsewhere = other->UncoveredPoint()).has_value(); }))
        << CoveredReport(*other);
    KeyTargets keys;
    // Letters typed at once, before the program has handled the step: the
    // test's thread runs the program's events only later.
    row.step(main, {"mousemove " + std::to_string(elsewhere->x) + " " + std::to_string(elsewhere->y) + " click 1", [&] {
                 EXPECT_TRUE(test::WaitFor([&] { return other->HasKeyboard(); }, 10s))
                     << "the window manager did not give the other program the keyboard";
                 EXPECT_TRUE(RawInput("type --delay 30 qwer"));
             }});
    {
        // Typed on while the program does the step and its windows come.
        TypingOn typing("uiopjklvb");
        ASSERT_TRUE(test::PumpUntil([&] { return row.done() && typing.Done(); }, 60s)) << "the step was not done";
    }
    ASSERT_TRUE(WindowManagerCaughtUp(gDisplayManager->GetMainDisplay()->GetWindow()));
    EXPECT_TRUE(test::SendInput("type --delay 30 zx"));
    const std::string all = "qweruiopjklvbzx";
    EXPECT_TRUE(test::PumpUntil([&] { return other->Typed().size() >= all.size(); }, 10s));
    EXPECT_EQ(other->Typed(), all) << "active window " << ActiveWindow() << ", the other program's " << other->Id();
    EXPECT_EQ(LettersAmong(keys.letters, all), "") << "letters typed into the other program that the program got";
    // The window that came without the keyboard takes it at the user's click.
    if (!row.shown)
        return;
    wxTopLevelWindow* shown = row.shown();
    ASSERT_NE(shown, nullptr);
    ClickInto(*shown);
    EXPECT_TRUE(test::PumpUntil([&] { return HasKeyboard(shown); }, 10s))
        << "a click on " << shown->GetTitle() << " did not give it the keyboard; active window " << ActiveWindow();
}

INSTANTIATE_TEST_SUITE_P(UnderEachWindowManager, KeyboardElsewhereTest,
                         testing::Combine(testing::ValuesIn(kUsualWindowManagers), testing::ValuesIn(kElsewhereSteps)),
                         [](const auto& info) {
                             return test::NameOf(std::get<0>(info.param)) + "_" +
                                    RowName(std::get<1>(info.param).name);
                         });

// A box that the program shows by itself (the server list's failure, which
// the network answers late) while the user types into another program: it
// comes without the keyboard and asks for the user's attention, every letter
// stays in the other program, and a click on it gives it the keyboard.
class BoxByItselfTest : public TypingSession, public testing::WithParamInterface<test::WindowManagerKind> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(test::StartLoopbackNetwork("127.3.0.7", loopback));
        network = &loopback;
        // Answered once the test lets the answer go.
        ASSERT_TRUE(loopback.web->SetResponse(test::HttpService::kStatusPath, 500, "unavailable"));
        ASSERT_TRUE(loopback.web->Hold(test::HttpService::kStatusPath));
        load = Load::No;
        ASSERT_NO_FATAL_FAILURE(Open(GetParam(), test::FocusModel::AsUsual, "ControllerListVisible=0\r\n"));
        InstallWxMessageBoxes();
        // The user's Enter in the launcher loads the session.
        ASSERT_TRUE(test::PumpUntil([] { return HasKeyboard(GetLauncher()); })) << "active window " << ActiveWindow();
        EXPECT_TRUE(test::SendInput("key Return"));
        ASSERT_TRUE(test::PumpUntil([] {
            return GetLauncher() == nullptr && gDisplayManager->GetMainDisplay() != nullptr &&
                   test::IsOnScreen(gDisplayManager->GetMainDisplay()->GetWindow()) && PYMToolWindow::AllAtRest();
        }, 60s));
    }

    test::LoopbackNetwork loopback;
};

wxTopLevelWindow* ShownErrorBox()
{
    for (wxWindow* window : wxTopLevelWindows) {
        auto* top = dynamic_cast<wxTopLevelWindow*>(window);
        if (top != nullptr && top->GetTitle() == "Error" && test::IsOnScreen(top))
            return top;
    }
    return nullptr;
}

// A click into the window where the screen shows it, or where another
// program's window covers it (fluxbox keeps a window that came without the
// keyboard beneath the active one), its activation as the user's task bar
// asks for it.
void ClickInto(wxTopLevelWindow& window)
{
    const wxRect outer = test::Placed(window);
    MouseTo(outer.GetPosition() + wxPoint(outer.width / 2, outer.height / 2));
    const std::string under = test::CommandOutput("xdotool getmouselocation --shell 2>/dev/null");
    if (under.find("WINDOW=" + std::to_string(test::XWindowIdOf(&window)) + "\n") != std::string::npos)
        test::ClickTitleBar(window);
    else
        EXPECT_TRUE(test::SendInput("windowactivate " + std::to_string(test::XWindowIdOf(&window))));
}

TEST_P(BoxByItselfTest, ComesWithoutTheKeyboardAndAsksForAttention)
{
    ASSERT_TRUE(loopback.web->WaitForRequest("GET", test::HttpService::kStatusPath));
    std::optional<wxPoint> elsewhere;
    ASSERT_TRUE(test::PumpUntil([&] { return (elsewhere = other->UncoveredPoint()).has_value(); }))
        << CoveredReport(*other);
    KeyTargets keys;
    EXPECT_TRUE(test::SendInput("mousemove " + std::to_string(elsewhere->x) + " " + std::to_string(elsewhere->y) +
                                " click 1"));
    const std::string letters = "uiopjklvbnm";
    bool attention = false;
    bool boxHadKeyboard = false;
    bool clickedIn = false;
    // Inside the box's own loop.
    test::When boxUp([] { return ShownErrorBox() != nullptr; },
                     [&] {
                         wxTopLevelWindow* box = ShownErrorBox();
                         EXPECT_TRUE(test::PumpUntil([&] { return other->Typed().size() >= letters.size(); }, 30s));
                         // Once the program has seen the box on the screen.
                         attention = test::PumpUntil([&] { return platform::AsksForAttention(box->GetHandle()); }, 10s);
                         boxHadKeyboard = HasKeyboard(box) || test::HasXFocus(box);
                         ClickInto(*box);
                         clickedIn = test::PumpUntil([&] { return HasKeyboard(box); }, 10s);
                         EXPECT_FALSE(platform::AsksForAttention(box->GetHandle())) << "once it has the keyboard";
                         Keys("Return");
                         if (!test::PumpUntil([] { return ShownErrorBox() == nullptr; })) {
                             ADD_FAILURE() << "the box did not close";
                             if (auto* open = dynamic_cast<wxDialog*>(ShownErrorBox()); open && open->IsModal())
                                 open->EndModal(wxID_CANCEL);
                         }
                     },
                     [] {}, 60s);
    {
        // Typed on while the network answers and the box comes.
        TypingOn typing(letters);
        ASSERT_TRUE(test::PumpUntil([&] { return other->Typed().size() >= 3; }));
        ASSERT_TRUE(loopback.web->Release(test::HttpService::kStatusPath));
        ASSERT_TRUE(test::PumpUntil([&] { return boxUp.Held() && typing.Done(); }, 60s)) << "the box did not come";
    }
    EXPECT_EQ(other->Typed(), letters) << "active window " << ActiveWindow() << ", the other program's " << other->Id();
    EXPECT_EQ(LettersAmong(keys.letters, letters), "") << "letters typed into the other program that the program got";
    EXPECT_TRUE(attention) << "the box did not ask for the user's attention";
    EXPECT_FALSE(boxHadKeyboard);
    EXPECT_TRUE(clickedIn) << "a click on the box did not give it the keyboard; active window " << ActiveWindow();
}

INSTANTIATE_TEST_SUITE_P(UnderEachWindowManager, BoxByItselfTest, testing::ValuesIn(kUsualWindowManagers),
                         [](const auto& info) { return test::NameOf(info.param); });

// Another program puts a window up by itself (a voice client's call, a
// chat's message) while the main display the launcher's Enter loads is on
// its way, and takes the keyboard for it: the display comes beneath it and
// leaves it the keyboard.
class ComesUnderAnotherProgramsNewWindowTest : public TypingSession,
                                               public testing::WithParamInterface<test::WindowManagerKind> {
protected:
    void SetUp() override
    {
        load = Load::No;
        ASSERT_NO_FATAL_FAILURE(Open(GetParam(), test::FocusModel::AsUsual, "ControllerListVisible=0\r\n"));
    }
};

TEST_P(ComesUnderAnotherProgramsNewWindowTest, TheDisplayStaysBeneathItWithoutTheKeyboard)
{
    ASSERT_TRUE(test::PumpUntil([] { return HasKeyboard(GetLauncher()); })) << "active window " << ActiveWindow();
    std::optional<test::OtherProgramWindow> popup;
    {
        // The window manager deals with the display's mapping and then with
        // the other window's, before the program hears of either.
        test::BusyWindowManager busy(std::chrono::milliseconds(1500));
        EXPECT_TRUE(test::SendInput("key Return"));
        ASSERT_TRUE(test::PumpUntil([] {
            return GetLauncher() == nullptr && gDisplayManager->GetMainDisplay() != nullptr &&
                   gDisplayManager->GetMainDisplay()->GetWindow()->IsShown();
        }, 60s));
        // The display's map, which the toolkit may still hold back, reaches
        // the server first.
        test::SyncWithXServer();
        popup.emplace();
    }
    // Until the window manager, catching up with what came while it was
    // busy, names it active too and so moves the keyboard no more.
    ASSERT_TRUE(test::WaitFor([&] {
        if (!popup->HasKeyboard())
            popup->TakeKeyboard();
        return popup->HasKeyboard() && ActiveWindow() == popup->Id();
    }, 30s)) << "active window " << ActiveWindow() << ", the other program's " << popup->Id();
    ASSERT_TRUE(test::PumpUntil([] {
        return test::IsOnScreen(gDisplayManager->GetMainDisplay()->GetWindow()) && PYMToolWindow::AllAtRest();
    }, 60s));
    wxWindow* display = gDisplayManager->GetMainDisplay()->GetWindow();
    ASSERT_TRUE(WindowManagerCaughtUp(display));
    EXPECT_TRUE(popup->HasKeyboard()) << "active window " << ActiveWindow() << ", the other program's " << popup->Id();
    XDisplay* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    EXPECT_GT(test::StackIndex(x, popup->Id()), test::StackIndex(x, test::XWindowIdOf(display)))
        << test::CommandOutput("xwininfo -root -children");
    XCloseDisplay(x);
}

INSTANTIATE_TEST_SUITE_P(UnderEachWindowManager, ComesUnderAnotherProgramsNewWindowTest,
                         testing::ValuesIn(kUsualWindowManagers),
                         [](const auto& info) { return test::NameOf(info.param); });

// Letters typed right after the Enter that closes a dialog, as a fast typist
// goes on: the dialog takes what its fields held at the Enter, and the
// letters reach the command line, where the keyboard goes back to.
struct DialogEnter {
    const char* name;
    const char* open;
    std::function<wxTopLevelWindow*()> find;
    // The keys typed into the dialog before the Enter.
    const char* typed;
    // The dialog acted on what was typed before the Enter.
    std::function<bool()> tookTyped;
};

void PrintTo(const DialogEnter& row, std::ostream* out)
{
    *out << row.name;
}

bool ConnectReady()
{
    auto* dialog = dynamic_cast<ConnectDialog*>(Shown<ConnectDialog>());
    wxWindow* connect = dialog != nullptr ? dialog->FindWindow(wxXmlResource::GetXRCID("ConnectButton")) : nullptr;
    return connect != nullptr && connect->IsEnabled();
}

const DialogEnter kDialogEnters[] = {
    {"Save As", "alt+f a", Shown<SaveProfileAsDialog>, "key N m",
     [] { return gProfile->GetSessionProfileName() == "Nm"; }},
    {"Connect", "alt+f c", [] { return ConnectReady() ? Shown<ConnectDialog>() : nullptr; },
     "key ctrl+a BackSpace E D D F underscore A P P", [] { return gProfile->GetString("Callsign") == "EDDF_APP"; }},
    // Each with the keyboard on the control it opens on: a check box.
    {"General Settings", "alt+s g", Shown<GeneralSettingsSheet>, "",
     [] { return gProfile->GetBool("PromptSaveProfile"); }},
    {"Filters", "alt+s f c", Shown<FiltersDialog>, "", [] { return true; }},
    {"Sounds", "alt+s s", Shown<SoundsDialog>, "", [] { return true; }},
};

class DialogEnterTest : public TypingSession,
                        public testing::WithParamInterface<std::tuple<test::WindowManagerKind, DialogEnter>> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(test::StartLoopbackNetwork("127.3.0.6", loopback));
        network = &loopback;
        ASSERT_FALSE(secrets.Store("profile:tower", "secret"));
        ASSERT_NO_FATAL_FAILURE(Open(std::get<0>(GetParam()), test::FocusModel::AsUsual,
                                     "ControllerListVisible=0\r\nRealName=Jane Doe\r\nCID=1234567\r\nRating=5\r\n"
                                     "Facility=5\r\nServer=TEST-PEER\r\n"));
        ASSERT_NO_FATAL_FAILURE(test::AwaitServerList());
    }

    test::LoopbackNetwork loopback;
};

TEST_P(DialogEnterTest, LettersTypedRightAfterTheEnterReachTheCommandLine)
{
    const DialogEnter& row = std::get<1>(GetParam());
    KeyTargets keys;
    std::string openedOn;
    ASSERT_NO_FATAL_FAILURE(CloseDialog(row.find, row.open, [&](wxTopLevelWindow&) {
        if (const wxWindow* focused = wxWindow::FindFocus())
            openedOn = wxString(focused->GetClassInfo()->GetClassName()).ToStdString();
        return std::string(row.typed) + " key --delay 12 Return x y";
    })) << "with the keyboard on a " << openedOn;
    EXPECT_TRUE(test::PumpUntil([&] { return main->GetCommandLineText() == "xy"; }, 10s))
        << "the command line holds \"" << main->GetCommandLineText() << "\"; the dialog opened with the keyboard on a "
        << openedOn;
    EXPECT_TRUE(row.tookTyped());
    EXPECT_TRUE(test::PumpUntil([&] { return HasKeyboard(main->GetWindow()); }, 10s))
        << "active window " << ActiveWindow();
    for (const MessageBoxRequest& box : boxes.asked)
        ADD_FAILURE() << "a box: " << box.text;
}

INSTANTIATE_TEST_SUITE_P(UnderEachWindowManager, DialogEnterTest,
                         testing::Combine(testing::ValuesIn(kUsualWindowManagers), testing::ValuesIn(kDialogEnters)),
                         [](const auto& info) {
                             return test::NameOf(std::get<0>(info.param)) + "_" + RowName(std::get<1>(info.param).name);
                         });

}  // namespace

namespace {

// A tool window that the user chooses with a key of the window manager's
// (openbox's Alt+Tab) keeps the keyboard: the program gives back only a
// keyboard the window manager gave a window unasked, and the Tab of Alt+Tab
// is a key the program never got.
class ChosenByTheWindowManagersKeyTest : public TypingSession {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Open(test::WindowManagerKind::Openbox, test::FocusModel::AsUsual,
                                     "ControllerListVisible=0\r\nStripBayVisible=0\r\n"));
    }
};

TEST_F(ChosenByTheWindowManagersKeyTest, AToolWindowChosenWithAltTabKeepsTheKeyboard)
{
    Keys("alt+1");
    ASSERT_TRUE(test::PumpUntil([] { return StripBay() != nullptr && test::IsOnScreen(StripBay()); }));
    ASSERT_TRUE(test::PumpUntil([] { return PYMToolWindow::AllAtRest(); }));
    ASSERT_TRUE(WindowManagerCaughtUp(main->GetWindow()));
    ASSERT_TRUE(HasKeyboard(main->GetWindow())) << "active window " << ActiveWindow();
    // Openbox's Alt+Tab goes first to a window that has not had the keyboard.
    Keys("alt+Tab");
    ASSERT_TRUE(test::PumpUntil([] { return HasKeyboard(StripBay()); }, 10s))
        << "active window " << ActiveWindow() << ", the strip bay " << test::XWindowIdOf(StripBay());
    ASSERT_TRUE(WindowManagerCaughtUp(main->GetWindow()));
    EXPECT_TRUE(HasKeyboard(StripBay())) << "the strip bay gave the keyboard back; active window " << ActiveWindow();
}

}  // namespace

namespace {

// A tool window shown and hidden faster than the window manager deals with
// it (Alt+7 pressed twenty times, 25 ms apart, the last press hiding it)
// leaves the keyboard in the main display's command line: the letters typed
// next land there.
class ToggledFastTest : public TypingSession, public testing::WithParamInterface<test::WindowManagerKind> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Open(GetParam(), test::FocusModel::AsUsual, "ControllerListVisible=0\r\n"));
    }
};

TEST_P(ToggledFastTest, TheKeyboardStaysInTheCommandLine)
{
    // Pressed as the program runs, each press handled as it comes; then
    // letters typed on while the window comes and goes.
    std::vector<std::string> presses = {"key", "--delay", "25"};
    presses.insert(presses.end(), 20, "alt+7");
    presses.insert(presses.end(), {"type", "--delay", "60", "uiopjkl"});
    {
        TypingOn pressing(presses);
        ASSERT_TRUE(test::PumpUntil([&] { return PYMToolWindow::AllAtRest() && pressing.Done(); }, 60s));
    }
    ASSERT_TRUE(WindowManagerCaughtUp(main->GetWindow()));
    EXPECT_TRUE(test::SendInput("type --delay 30 qz"));
    EXPECT_TRUE(test::PumpUntil([&] { return main->GetCommandLineText() == "uiopjklqz"; }, 10s))
        << "the command line holds \"" << main->GetCommandLineText() << "\"; active window " << ActiveWindow()
        << ", the display is " << test::XWindowIdOf(main->GetWindow());
    EXPECT_TRUE(HasKeyboard(main->GetWindow())) << "active window " << ActiveWindow();
}

INSTANTIATE_TEST_SUITE_P(UnderEachWindowManager, ToggledFastTest, testing::ValuesIn(kUsualWindowManagers),
                         [](const auto& info) { return test::NameOf(info.param); });

}  // namespace

namespace {

// The keyboard that a dialog gives back to the display as it closes is held
// there only until the user's next key or click: a press on a tool window's
// title right after (the user drags it a little) gives that window the
// keyboard, and it keeps it.
class ChosenAfterADialogTest : public TypingSession, public testing::WithParamInterface<test::WindowManagerKind> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Open(GetParam(), test::FocusModel::AsUsual,
                                     "ControllerListVisible=0\r\nStripBayVisible=1\r\nStripBayLocX=750\r\n"
                                     "StripBayLocY=10\r\n"));
    }
};

TEST_P(ChosenAfterADialogTest, AClickOnAToolWindowRightAfterItKeepsTheKeyboardThere)
{
    ASSERT_TRUE(test::PumpUntil([] { return StripBay() != nullptr && test::IsOnScreen(StripBay()); }));
    ASSERT_TRUE(test::PumpUntil([] { return PYMToolWindow::AllAtRest(); }));
    MouseTo(OnScope(*main, 100, 100));
    ASSERT_TRUE(test::PumpUntil([&] { return HasKeyboard(main->GetWindow()); })) << "active window " << ActiveWindow();
    const wxRect bay = test::Placed(*StripBay());
    const wxPoint title = test::TitleBarPoint(*StripBay());
    ASSERT_NO_FATAL_FAILURE(CloseDialog(Shown<SaveProfileAsDialog>, "alt+f a", [&](wxTopLevelWindow&) {
        return "key N m Return mousemove " + std::to_string(title.x) + " " + std::to_string(title.y) +
               " mousedown 1";
    }));
    test::DragTitleBarThenRelease(*StripBay(), bay);
    ASSERT_TRUE(WindowManagerCaughtUp(main->GetWindow()));
    EXPECT_TRUE(test::PumpUntil([] { return HasKeyboard(StripBay()); }, 10s))
        << "active window " << ActiveWindow() << ", the strip bay " << test::XWindowIdOf(StripBay());
    KeyTargets keys;
    EXPECT_TRUE(test::SendInput("type --delay 30 qz"));
    ASSERT_TRUE(test::PumpUntil([&] { return keys.windows.size() >= 2; }, 10s));
    EXPECT_EQ(keys.CountIn(StripBay()), 2) << "active window " << ActiveWindow();
}

INSTANTIATE_TEST_SUITE_P(UnderWindowManagers, ChosenAfterADialogTest,
                         testing::Values(test::WindowManagerKind::Openbox, test::WindowManagerKind::Jwm),
                         [](const auto& info) { return test::NameOf(info.param); });

}  // namespace

namespace {

// A dialog closed by Enter while the window manager is too busy to deal
// with its going, and the user typing on: the dialog hands the keyboard to
// the display right behind its going, so that no letter is typed while no
// window of the program's has the keyboard (the X server would give it to
// whichever window the pointer is in, here another program's).
class ClosedWhileTheWindowManagerIsBusyTest : public TypingSession,
                                              public testing::WithParamInterface<test::WindowManagerKind> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Open(GetParam(), test::FocusModel::AsUsual, "ControllerListVisible=0\r\n"));
    }
};

TEST_P(ClosedWhileTheWindowManagerIsBusyTest, EveryLetterTypedOnReachesTheCommandLine)
{
    std::optional<wxPoint> elsewhere;
    ASSERT_TRUE(test::PumpUntil([&] { return (elsewhere = other->UncoveredPoint()).has_value(); }))
        << CoveredReport(*other);
    const std::string letters = "uiopjklvbnm";
    bool sent = false;
    test::When inDialog([] { return Shown<SaveProfileAsDialog>() != nullptr && HasKeyboard(Shown<SaveProfileAsDialog>()); },
                        [&] {
                            // The pointer rests over the other program.
                            MouseTo(*elsewhere);
                            test::BusyWindowManager busy(std::chrono::milliseconds(1500));
                            EXPECT_TRUE(RawInput("key N m Return"));
                            TypingOn typing(letters);
                            EXPECT_TRUE(test::PumpUntil([] { return Shown<SaveProfileAsDialog>() == nullptr; }));
                            EXPECT_TRUE(test::PumpUntil([&] { return typing.Done(); }, 30s));
                            sent = true;
                        },
                        [] {
                            if (auto* dialog = dynamic_cast<wxDialog*>(Shown<SaveProfileAsDialog>()))
                                dialog->EndModal(wxID_CANCEL);
                        },
                        60s);
    Keys("alt+f a");
    ASSERT_TRUE(test::PumpUntil([&] { return sent && Shown<SaveProfileAsDialog>() == nullptr; }, 60s));
    EXPECT_TRUE(test::PumpUntil([&] { return main->GetCommandLineText() == letters; }, 10s))
        << "the command line holds \"" << main->GetCommandLineText() << "\"; the other program got \""
        << other->Typed() << "\"";
    EXPECT_EQ(gProfile->GetSessionProfileName(), "Nm");
}

INSTANTIATE_TEST_SUITE_P(UnderEachWindowManager, ClosedWhileTheWindowManagerIsBusyTest,
                         testing::ValuesIn(kUsualWindowManagers),
                         [](const auto& info) { return test::NameOf(info.param); });

}  // namespace
