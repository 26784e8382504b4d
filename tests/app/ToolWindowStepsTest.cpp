// Every tool window, the incoming chat log and a private chat taken through
// the steps of a controller's session under each window manager (openbox,
// fluxbox, icewm, each as a user who just installed it), with
// real keys and clicks: shown, hidden and shown again by their keys, the close
// box and Escape, moved by the user, saved and loaded again (also with the
// main display maximised, and under a window manager that frames dialogs
// without edges), on a small screen, beside a display the user enlarged, and
// the display maximised and restored. After every step the same facts hold
// for every window on the screen:
// - its outer size and place are what they were, unless the user changed them;
// - it lies wholly on the screen where it fits;
// - placed by the program, it covers neither the main display's menu and
//   button bar nor its radio history and command line (as the screen's
//   pixels show them) where it fits elsewhere, nor another window where the
//   screen has room;
// - the keyboard still goes to the main command line: a letter typed there
//   arrives.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <wx/app.h>
#include <wx/display.h>
#include <wx/eventfilter.h>
#include <wx/frame.h>
#include <wx/glcanvas.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "app/Launcher.h"
#include "model/PYMAircraftDB.h"
#include "display/PYMDisplay.h"
#include "display/PYMDisplayManager.h"
#include "platform/SecretStore.h"
#include "resources/Resources.h"
#include "tests/app/ChildProcess.h"
#include "tests/app/SessionTestSupport.h"
#include "tests/app/SessionWindowsSupport.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/OnScreen.h"
#include "tests/support/ScreenPictures.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WindowManagers.h"
#include "tools/ChatConversation.h"
#include "tools/ChatView.h"
#include "tools/PYMChatManager.h"
#include "tools/PYMChatWindow.h"
#include "tools/PYMToolManagers.h"

namespace {

using test::Placed;
using test::Text;

// A window the facts follow, found anew after each step (a load makes the
// windows anew).
struct Tracked {
    const char* name;
    std::function<wxWindow*()> find;
};

// The tool window of that name, for what only the program knows; the chat
// log is made at its first showing.
PYMToolWindow* tool(const std::string& name)
{
    if (name == "chat log") {
        ChatConversation* log = gChatManager != nullptr ? gChatManager->FindWindow(kIncomingChatLog) : nullptr;
        return log != nullptr ? dynamic_cast<PYMChatWindow*>(&log->View()) : nullptr;
    }
    const std::map<std::string, PYMToolWindow*> tools = {
        {"strip bay", gFlightStripBay},     {"controller list", gControllerList}, {"aircraft list", gAircraftList},
        {"comms panel", gCommsPanel},       {"weather panel", gWeatherPanel},     {"SELCAL panel", gSELCALPanel},
        {"plan editor", gFlightPlanEditor},
    };
    return tools.at(name);
}

wxWindow* HandleOf(PYMToolWindow* tool)
{
    return tool != nullptr ? tool->GetHwnd() : nullptr;
}

const std::vector<Tracked>& TrackedWindows()
{
    static const std::vector<Tracked> windows = {
        {"strip bay", [] { return HandleOf(gFlightStripBay); }},
        {"controller list", [] { return HandleOf(gControllerList); }},
        {"aircraft list", [] { return HandleOf(gAircraftList); }},
        {"comms panel", [] { return HandleOf(gCommsPanel); }},
        {"weather panel", [] { return HandleOf(gWeatherPanel); }},
        {"SELCAL panel", [] { return HandleOf(gSELCALPanel); }},
        {"chat log", [] { return test::ChatWindowOf(kIncomingChatLog); }},
        {"plan editor", [] { return HandleOf(gFlightPlanEditor); }},
        {"private chat", [] { return test::ChatWindowOf("ACA123"); }},
        {"second display", [] {
             PYMDisplay* second = gDisplayManager != nullptr ? gDisplayManager->GetDisplayByNumber(2) : nullptr;
             return second != nullptr ? static_cast<wxWindow*>(second->GetWindow()) : nullptr;
         }},
    };
    return windows;
}

// Where the keyboard is after a step.
enum class Keyboard {
    // Still in the main command line.
    InCommandLine,
    // The step gave it elsewhere on purpose (a click into a window, a chat
    // opened to type in).
    Elsewhere,
};

class Session;

struct Step {
    std::string name;
    std::function<void(Session&)> act;
    // The windows whose place or size the user changed in this step.
    std::set<std::string> changedByUser = {};
    Keyboard keyboard = Keyboard::InCommandLine;
    // Where the screen has no room for every window: a window placed by the
    // program may cover another.
    bool crowded = false;
    // More to check after the step, once the facts hold.
    std::function<void(Session&)> verify = {};
    // The windows the step shows are framed as they were before: each
    // comes to the screen at its place and size at once, without a jump.
    bool shownAtOnce = false;
};

struct Scenario {
    const char* name;
    // Lines added to the profile "Tower" (not "Default", which saves only
    // under another name).
    std::string profileLines;
    // The windows with a saved place in it.
    std::set<std::string> saved;
    std::vector<Step> steps;
    // A screen of this size for the scenario (0: the test's own).
    wxSize screen = wxSize();
    // How the window manager frames the program's dialogs.
    test::Decor decor = test::Decor::AsUsual;
};

void PrintTo(const Scenario& scenario, std::ostream* out)
{
    *out << scenario.name;
}

class Session {
public:
    Session(const test::TempDir& dir, const Scenario& scenario) : m_dir(dir), m_scenario(scenario) {}

    PYMDisplay& Main()
    {
        PYMDisplay* main = gDisplayManager->GetMainDisplay();
        EXPECT_NE(main, nullptr);
        return *main;
    }

    // Loads the profile from the launcher and waits for the display at its
    // place; the keyboard is in the command line then.
    void Load()
    {
        PYMDisplay* main = test::LoadSessionFromLauncher();
        ASSERT_NE(main, nullptr);
        ASSERT_TRUE(test::PumpUntil(
            [&] { return main->StandsWhereAsked() && test::IsOnScreen(main->GetWindow()); },
            std::chrono::seconds(20)));
        m_typed.clear();
    }

    // Keys typed into the launcher, which has the keyboard, load the
    // profile (Enter); the display is then at its place, and the keys
    // typed with Enter have reached the session.
    void LoadByKeys(const std::string& keys)
    {
        wxFrame* launcher = GetLauncher();
        ASSERT_NE(launcher, nullptr);
        ASSERT_TRUE(test::PumpUntil([&] {
            wxWindow* focus = wxWindow::FindFocus();
            return focus != nullptr && wxGetTopLevelParent(focus) == launcher && test::HasXFocus(launcher);
        })) << "the launcher has the keyboard";
        EXPECT_TRUE(test::SendInput("key " + keys));
        PYMDisplay* main = nullptr;
        ASSERT_TRUE(test::PumpUntil(
            [&] {
                main = gDisplayManager->GetMainDisplay();
                return main != nullptr && main->StandsWhereAsked() && test::IsOnScreen(main->GetWindow());
            },
            std::chrono::seconds(20)))
            << (main == nullptr                            ? "no display opened"
                : !test::IsOnScreen(main->GetWindow()) ? "the display is not on the screen"
                                                           : "the display stands at " + Text(Placed(*main->GetWindow())));
        m_typed.clear();
    }

    // File > Save Session Profile.
    void Save() { Main().OnMenuCommand(123); }

    // File > Open Session Profile...: the session closes, the launcher shows.
    void OpenLauncher()
    {
        gDisplayManager->StopFrameTimer();
        Main().OnMenuCommand(125);
        ASSERT_NE(GetLauncher(), nullptr);
        ASSERT_TRUE(test::PumpUntil([] {
            gDisplayManager->RunFrameTick();
            return gDisplayManager->GetDisplayCount() == 0 && GetLauncher()->IsShownOnScreen();
        }));
    }

    // File > Open Session Profile..., then OK in the launcher.
    void LoadAgain()
    {
        ASSERT_NO_FATAL_FAILURE(OpenLauncher());
        ASSERT_NO_FATAL_FAILURE(Load());
    }

    // Keys typed where the keyboard is.
    static void Keys(const std::string& keys) { EXPECT_TRUE(test::Shell("xdotool key --delay 80 " + keys)); }

    // A click into the command line, which takes the keyboard.
    void ClickCommandLine()
    {
        wxTextCtrl* line = Main().GetCommandLine();
        ASSERT_NE(line, nullptr);
        // Where the line stands as the toolkit has laid it out: a display
        // just sized by the user may still be laid out anew, and a person
        // whose click missed the line then clicks it again where it is.
        wxPoint at;
        bool took = false;
        for (int click = 0; click < 3 && !took; ++click) {
            test::SyncWithXServer();
            at = line->GetScreenRect().GetPosition() + wxPoint(40, line->GetSize().y / 2);
            test::ClickAt(at);
            took = test::PumpUntil([&] { return wxWindow::FindFocus() == line && test::HasXFocus(line); },
                                   std::chrono::seconds(10));
        }
        ASSERT_TRUE(took) << "clicked at " << at.x << "," << at.y << "; the line now at "
                          << Text(line->GetScreenRect()) << ", the display " << Text(Placed(*Main().GetWindow()))
                          << "; the keyboard in "
                          << (wxWindow::FindFocus() != nullptr
                                  ? std::string(wxGetTopLevelParent(wxWindow::FindFocus())->GetLabel().utf8_str())
                                  : std::string("no window of the program's"));
        line->ChangeValue(wxString());
        m_typed.clear();
    }

    // Waits until the tracked window is on the screen (or off it).
    void AwaitShown(const std::string& name, bool shown = true)
    {
        EXPECT_TRUE(test::PumpUntil([&] {
            wxWindow* window = Find(name);
            return shown ? window != nullptr && test::IsOnScreen(window)
                         : window == nullptr || !test::IsOnScreen(window);
        })) << name << (shown ? " shown" : " hidden");
    }

    static wxWindow* Find(const std::string& name)
    {
        for (const Tracked& tracked : TrackedWindows()) {
            if (name == tracked.name)
                return tracked.find();
        }
        return nullptr;
    }

    // The window's place as the facts last saw it.
    wxRect Known(const std::string& name) const
    {
        auto found = m_known.find(name);
        return found != m_known.end() ? found->second : wxRect();
    }

    // Checks the facts after a step; the windows' places then.
    void CheckFacts(const Step& step)
    {
        std::map<std::string, wxWindow*> shown;
        for (const Tracked& tracked : TrackedWindows()) {
            wxWindow* window = tracked.find();
            if (window != nullptr && window->IsShown())
                shown[tracked.name] = window;
        }
        std::vector<wxWindow*> windows;
        for (const auto& [name, window] : shown)
            windows.push_back(window);
        // The windows shown come to the screen and to rest, as the X
        // server and the toolkit agree.
        test::Settle(windows);
        const wxRect screen = wxDisplay(0u).GetClientArea();
        std::vector<wxRect> over;
        for (const auto& [name, window] : shown)
            over.push_back(Placed(*window));
        // Windows may cover the bar: what was seen of it before serves as
        // long as the display stands where it stood.
        const wxRect display = Placed(*Main().GetWindow());
        std::optional<test::DisplayBands> bands = test::BandsOnScreen(Main(), over);
        if (bands)
            m_bands = {display, *bands};
        else if (m_bands && m_bands->first == display)
            bands = m_bands->second;
        ASSERT_TRUE(bands) << "the main display's button bar is on the screen";
        std::string broken;
        // A window manager and a program answering late may take a while:
        // the facts must come to hold, and stay.
        auto facts = [&] {
            broken.clear();
            for (const auto& [name, window] : shown) {
                const wxRect rect = Placed(*window);
                const std::string seen = name + " " + Text(rect);
                auto known = m_known.find(name);
                if (known != m_known.end() && step.changedByUser.count(name) == 0 && rect != known->second)
                    broken += seen + " was " + Text(known->second) + "; ";
                if (m_movedByUser.count(name) == 0 && rect.width <= screen.width && rect.height <= screen.height &&
                    !screen.Contains(rect))
                    broken += seen + " off the screen " + Text(screen) + "; ";
                const bool placedByProgram = known == m_known.end() && m_scenario.saved.count(name) == 0;
                if (!placedByProgram)
                    continue;
                const int underBar = bands->bar.GetBottom() + 1;
                if (rect.height <= screen.GetBottom() + 1 - underBar && test::Overlap(rect, bands->bar))
                    broken += seen + " over the menu and button bar " + Text(bands->bar) + "; ";
                if (rect.height <= bands->foot.y - underBar && test::Overlap(rect, bands->foot))
                    broken += seen + " over the radio history and command line " + Text(bands->foot) + "; ";
                if (step.crowded)
                    continue;
                for (const auto& [other, otherWindow] : shown) {
                    if (other != name && test::Overlap(rect, Placed(*otherWindow)))
                        broken += seen + " over the " + other + " " + Text(Placed(*otherWindow)) + "; ";
                }
            }
            return broken.empty();
        };
        const bool held = test::PumpUntil(facts, std::chrono::seconds(10));
        std::string all;
        for (const auto& [name, window] : shown)
            all += name + " " + Text(Placed(*window)) + "; ";
        EXPECT_TRUE(held) << broken << "\n  on the screen " << Text(screen) << ": " << all;
        if (held) {
            // And stay so over a round trip and a while of the program's own.
            test::Pump(std::chrono::milliseconds(300));
            test::SyncWithXServer();
            EXPECT_TRUE(facts()) << "later: " << broken;
        }
        for (const auto& [name, window] : shown)
            m_known[name] = Placed(*window);
        m_movedByUser.insert(step.changedByUser.begin(), step.changedByUser.end());

        if (step.keyboard == Keyboard::InCommandLine)
            CheckKeyboard();
        if (step.verify)
            step.verify(*this);
    }

    // Each window on the screen that was first shown since `rects` began
    // was shown where and as large as it is now.
    void CheckShownAtOnce(test::FirstShownRects& rects)
    {
        for (const Tracked& tracked : TrackedWindows()) {
            wxWindow* window = tracked.find();
            if (window == nullptr || !window->IsShown())
                continue;
            if (const std::optional<wxRect> first = rects.Of(*window)) {
                EXPECT_EQ(Text(*first), Text(Placed(*window)))
                    << tracked.name << " first shown at " << Text(*first) << ", now " << Text(Placed(*window));
            }
        }
    }

    // A letter typed now arrives in the main command line.
    void CheckKeyboard()
    {
        wxTextCtrl* line = Main().GetCommandLine();
        ASSERT_NE(line, nullptr);
        const char letter = static_cast<char>('a' + m_typed.size() % 26);
        m_typed += letter;
        EXPECT_TRUE(test::Shell(std::string("xdotool type --delay 40 ") + letter));
        EXPECT_TRUE(test::PumpUntil([&] { return Main().GetCommandLineText() == m_typed; }))
            << "the command line holds \"" << Main().GetCommandLineText() << "\", not \"" << m_typed << "\"";
        EXPECT_EQ(wxWindow::FindFocus(), line) << "the command line has the keyboard";
        m_typed = Main().GetCommandLineText();
    }

    // Forgets the typed letters after a command that emptied the line.
    void LineEmptied() { m_typed.clear(); }

    const test::TempDir& Dir() const { return m_dir; }

private:
    const test::TempDir& m_dir;
    const Scenario& m_scenario;
    std::map<std::string, wxRect> m_known;
    std::optional<std::pair<wxRect, test::DisplayBands>> m_bands;
    // Where the user put a window, it may lie off the screen.
    std::set<std::string> m_movedByUser;
    std::string m_typed;
};

std::string ProfileText(const test::TempDir& dir)
{
    return dir.Read("PYM.ini");
}

// Steps ------------------------------------------------------------------

Step LoadStep()
{
    return {"the profile loads and the command line is clicked", [](Session& s) {
                ASSERT_NO_FATAL_FAILURE(s.Load());
                s.AwaitShown("controller list");
                ASSERT_NO_FATAL_FAILURE(s.ClickCommandLine());
            }};
}

// Enter in the launcher and Alt+1 typed at once, as a user who knows the
// keys types them while the first display comes to the screen: the profile
// loads, the strip bay shows, and the keyboard is in the command line
// without a click.
Step LoadWithAltKeyStep()
{
    return {"Enter in the launcher and Alt+1 at once load the profile and show the strip bay", [](Session& s) {
                ASSERT_NO_FATAL_FAILURE(s.LoadByKeys("Return alt+1"));
                s.AwaitShown("controller list");
                s.AwaitShown("strip bay");
            }};
}

// A tool window's key, its Tools menu command and its key in the profile.
struct WindowKey {
    const char* key;
    const char* name;
    int command;
    const char* profileKey;
};

const std::vector<WindowKey>& EveryWindowKey()
{
    static const std::vector<WindowKey> keys = {
        {"alt+1", "strip bay", 232, "StripBayVisible"},
        {"alt+2", "controller list", 148, "ControllerListVisible"},
        {"alt+3", "aircraft list", 147, "AircraftListVisible"},
        {"alt+4", "comms panel", 146, "CommsPanelVisible"},
        {"alt+5", "weather panel", 149, "WeatherPanelVisible"},
        {"alt+6", "SELCAL panel", 243, "SELCALPanelVisible"},
        {"alt+7", "chat log", 40063, "ChatLogVisible"},
    };
    return keys;
}

// Whether the X server shows the window.
bool OnScreen(const std::string& name)
{
    wxWindow* window = Session::Find(name);
    return window != nullptr && test::IsOnScreen(window);
}

bool MenuTicks(Session& s, int command)
{
    wxMenuItem* item = s.Main().GetWindow()->GetMenuBar()->FindItem(MenuIdOfCommand(command));
    return item != nullptr && item->IsChecked();
}

// The value of a key in the profile's section of PYM.ini, or empty.
std::string ProfileValue(const std::string& text, const std::string& profile, const std::string& key)
{
    const size_t section = text.find("[" + profile + "]\r\n");
    if (section == std::string::npos)
        return {};
    const size_t end = text.find("\r\n[", section);
    const size_t at = text.find("\r\n" + key + "=", section);
    if (at == std::string::npos || (end != std::string::npos && at > end))
        return {};
    const size_t from = at + 2 + key.size() + 1;
    return text.substr(from, text.find("\r\n", from) - from);
}

// The X server's key repeat off for the life of the object: each press that
// xdotool sends is then one press, however long the machine keeps xdotool
// between a key's press and its release.
class NoKeyRepeat {
public:
    NoKeyRepeat() { EXPECT_TRUE(test::Shell("xset r off")); }
    ~NoKeyRepeat() { EXPECT_TRUE(test::Shell("xset r on")); }
    NoKeyRepeat(const NoKeyRepeat&) = delete;
    NoKeyRepeat& operator=(const NoKeyRepeat&) = delete;
};

// Each tool window's Alt key pressed 20 times as fast as the X server takes
// the presses: every press toggles its window once, in order, so that each
// window ends as it began; the screen, the Tools menu and the saved profile
// then agree, and no digit reached the command line.
Step KeysPressedFastStep()
{
    return {"each Alt key pressed 20 times at once", [](Session& s) {
                ASSERT_TRUE(test::PumpUntil([] { return PYMToolWindow::AllAtRest(); }));
                std::map<std::string, bool> before;
                std::map<std::string, wxRect> placed;
                for (const WindowKey& window : EveryWindowKey()) {
                    before[window.name] = OnScreen(window.name);
                    if (before[window.name])
                        placed[window.name] = Placed(*Session::Find(window.name));
                }
                s.Main().GetCommandLine()->ChangeValue(wxString());
                s.LineEmptied();
                std::string keys;
                for (const WindowKey& window : EveryWindowKey()) {
                    for (int press = 0; press < 20; ++press)
                        keys += std::string(" ") + window.key;
                }
                {
                    NoKeyRepeat oncePerPress;
                    EXPECT_TRUE(test::SendInput("key --delay 0" + keys));
                }
                std::string seen;
                const bool agree = test::PumpUntil(
                    [&] {
                        seen.clear();
                        for (const WindowKey& window : EveryWindowKey()) {
                            const bool screen = OnScreen(window.name);
                            const bool menu = MenuTicks(s, window.command);
                            if (screen != before[window.name] || menu != before[window.name])
                                seen += std::string(window.name) + ": the screen " + (screen ? "shows" : "hides") +
                                        " it, the menu " + (menu ? "ticks" : "does not tick") + " it; ";
                        }
                        return seen.empty() && PYMToolWindow::AllAtRest();
                    },
                    std::chrono::seconds(20));
                EXPECT_TRUE(agree) << "each window as before the presses: " << seen;
                // Shown and hidden 20 times, a window keeps its place and size.
                for (const auto& [name, rect] : placed) {
                    if (wxWindow* window = Session::Find(name); window != nullptr && OnScreen(name)) {
                        EXPECT_EQ(Text(Placed(*window)), Text(rect)) << name;
                    }
                }
                EXPECT_EQ(s.Main().GetCommandLineText(), "") << "no digit typed";
                s.Save();
                const std::string profile = ProfileText(s.Dir());
                for (const WindowKey& window : EveryWindowKey()) {
                    EXPECT_EQ(ProfileValue(profile, "Tower", window.profileKey), before[window.name] ? "1" : "0")
                        << window.profileKey;
                }
            }};
}

// Counts the presses of a key without Alt that reach the program, before
// any other filter of the program's sees them.
class KeyWithoutAltCount final : public wxEventFilter {
public:
    explicit KeyWithoutAltCount(int keyCode) : m_keyCode(keyCode) { wxEvtHandler::AddFilter(this); }
    ~KeyWithoutAltCount() override { wxEvtHandler::RemoveFilter(this); }
    KeyWithoutAltCount(const KeyWithoutAltCount&) = delete;
    KeyWithoutAltCount& operator=(const KeyWithoutAltCount&) = delete;
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_CHAR_HOOK) {
            const auto& key = static_cast<const wxKeyEvent&>(event);
            if (key.GetKeyCode() == m_keyCode && !key.AltDown())
                ++presses;
        }
        return Event_Skip;
    }
    int presses = 0;

private:
    int m_keyCode;
};

// How long the window manager stays busy in the steps: longer than
// the program waits for any answer of its own accord.
constexpr auto kBusyFor = std::chrono::milliseconds(1500);

// Alt+5 pressed while the window manager is busy, Alt let go while 5 is held
// on and repeats (the X server's key repeat), on after the window manager
// has shown or hidden the weather panel: it toggles once, and the repeats
// type no 5.
Step HeldKeyStep()
{
    return {"Alt+5 held, then Alt let go while 5 repeats", [](Session& s) {
                s.Main().GetCommandLine()->ChangeValue(wxString());
                s.LineEmptied();
                const bool before = OnScreen("weather panel");
                KeyWithoutAltCount repeats('5');
                {
                    test::BusyWindowManager busy(kBusyFor);
                    EXPECT_TRUE(test::SendInput("keydown alt+5 keyup alt"));
                    EXPECT_TRUE(test::PumpUntil([&] { return repeats.presses >= 3; })) << "5 repeats on its own";
                }
                const int heard = repeats.presses;
                EXPECT_TRUE(test::PumpUntil([&] { return repeats.presses >= heard + 20; }))
                    << "5 repeats on once the window manager goes on";
                EXPECT_TRUE(test::SendInput("keyup 5"));
                s.AwaitShown("weather panel", !before);
                EXPECT_EQ(s.Main().GetCommandLineText(), "") << "the repeats typed nothing";
            }};
}

// Shows or hides a tool window with its Alt key typed into the command line.
Step KeyStep(const std::string& key, const std::string& name, bool shows, const std::string& what = "")
{
    Step step{key + (shows ? " shows the " : " hides the ") + name + what, [key, name, shows](Session& s) {
                  Session::Keys(key);
                  s.AwaitShown(name, shows);
              }};
    step.shownAtOnce = shows;
    return step;
}


// The profile loads (`again`: is saved, and loaded again from the launcher
// that File > Open Session Profile opens); the window manager is busy from
// the start, or from when the display stands at its place, while the tool
// windows ask it for their frames. They come to the screen at their places
// and sizes once it goes on.
Step BusyLoadStep(bool again, bool fromTheStart = false)
{
    Step step{std::string(again ? "the profile is saved and loaded again" : "the profile loads") +
                  (fromTheStart ? " while the window manager is busy"
                                : " and the window manager gets busy as the display stands"),
              [again, fromTheStart](Session& s) {
                  if (again) {
                      s.Save();
                      ASSERT_NO_FATAL_FAILURE(s.OpenLauncher());
                  }
                  std::optional<test::BusyWindowManager> busy;
                  if (fromTheStart)
                      busy.emplace(kBusyFor);
                  PYMDisplay* main = test::LoadSessionFromLauncher();
                  ASSERT_NE(main, nullptr);
                  if (!fromTheStart) {
                      ASSERT_TRUE(test::PumpUntil(
                          [&] {
                              if (main->StandsWhereAsked() && test::IsOnScreen(main->GetWindow()))
                                  busy.emplace(kBusyFor);
                              return busy.has_value();
                          },
                          std::chrono::seconds(20)));
                  }
                  ASSERT_TRUE(test::PumpUntil([] { return gControllerList->IsVisible(); }));
                  busy.reset();
                  s.AwaitShown("controller list");
                  ASSERT_NO_FATAL_FAILURE(s.ClickCommandLine());
              }};
    step.shownAtOnce = true;
    return step;
}

// Shows a window for the first time while the window manager is busy.
Step BusyKeyStep(const std::string& key, const std::string& name)
{
    Step step{key + " shows the " + name + " while the window manager is busy", [key, name](Session& s) {
                  {
                      test::BusyWindowManager busy(kBusyFor);
                      Session::Keys(key);
                      ASSERT_TRUE(test::PumpUntil([&] { return tool(name)->IsVisible(); }));
                  }
                  s.AwaitShown(name);
              }};
    step.shownAtOnce = true;
    return step;
}

// The same, and a key pressed on in the main display while the window
// manager is busy (Shift, which types nothing): once it shows the window
// (fluxbox gives a new window the keyboard), the keyboard comes back to the
// command line, for the key pressed before was the program's, not the
// window manager's.
Step BusyKeyPressedOnStep(const std::string& key, const std::string& name)
{
    Step step{key + " shows the " + name + " while the window manager is busy, and a key is pressed on",
              [key, name](Session& s) {
                  {
                      test::BusyWindowManager busy(kBusyFor);
                      Session::Keys(key);
                      ASSERT_TRUE(test::PumpUntil([&] { return tool(name) != nullptr && tool(name)->IsVisible(); }));
                      EXPECT_TRUE(test::SendInput("key shift"));
                  }
                  s.AwaitShown(name);
              }};
    step.shownAtOnce = true;
    return step;
}

// Shows, hides and shows again.
std::vector<Step> ShowHideShow(const std::string& key, const std::string& name)
{
    return {KeyStep(key, name, true), KeyStep(key, name, false), KeyStep(key, name, true, " again"),
            KeyStep(key, name, false), KeyStep(key, name, true, " a third time")};
}

Step CloseBoxStep(const std::string& name)
{
    return {"the close box hides the " + name, [name](Session& s) {
                wxWindow* window = Session::Find(name);
                ASSERT_NE(window, nullptr);
                test::CloseBox(*window);
                s.AwaitShown(name, false);
            }};
}

// A click on the window's title bar gives it the keyboard; Escape hides it.
Step EscapeStep(const std::string& name)
{
    return {"Escape in the " + name + " hides it", [name](Session& s) {
                wxWindow* window = Session::Find(name);
                ASSERT_NE(window, nullptr);
                const wxRect rect = Placed(*window);
                test::ClickAt(rect.GetPosition() + wxPoint(rect.width / 2, 8));
                ASSERT_TRUE(test::PumpUntil([&] {
                    return wxGetTopLevelParent(wxWindow::FindFocus()) == window && test::HasXFocus(window);
                }));
                Session::Keys("Escape");
                s.AwaitShown(name, false);
            }};
}

// A click on the window's title bar gives it the keyboard; its Alt key hides
// it while the window manager is busy: the keyboard goes to the command line
// with the window's going, not once the window manager has chosen a window
// for it, and a letter typed at once lands there.
Step HiddenWithTheKeyboardStep(const std::string& key, const std::string& name)
{
    return {key + " hides the " + name + ", which has the keyboard, while the window manager is busy",
            [key, name](Session& s) {
                wxWindow* window = Session::Find(name);
                ASSERT_NE(window, nullptr);
                const wxRect rect = Placed(*window);
                test::ClickAt(rect.GetPosition() + wxPoint(rect.width / 2, 8));
                ASSERT_TRUE(test::PumpUntil([&] {
                    return wxGetTopLevelParent(wxWindow::FindFocus()) == window && test::HasXFocus(window);
                }));
                {
                    test::BusyWindowManager busy(kBusyFor);
                    Session::Keys(key);
                    ASSERT_TRUE(test::PumpUntil([&] { return !tool(name)->IsVisible(); }));
                    s.CheckKeyboard();
                }
                s.AwaitShown(name, false);
            }};
}

std::string At(wxPoint point)
{
    return std::to_string(point.x) + " " + std::to_string(point.y);
}

int Sign(int value)
{
    return (value > 0) - (value < 0);
}

// The mouse pressed at `from`, moved to `to` in four parts and released, as
// a person drags: the drag begins with a small motion, from which some
// window managers (fluxbox) first follow the pointer. `halfway` runs half
// way, the button held.
void Drag(wxPoint from, wxPoint to, const std::function<void()>& halfway = {})
{
    EXPECT_TRUE(test::SendInput("mousemove --sync " + At(from)));
    EXPECT_TRUE(test::SendInput("mousedown 1"));
    EXPECT_TRUE(test::SendInput("mousemove --sync " + At(from + wxPoint(Sign(to.x - from.x), Sign(to.y - from.y)))));
    for (int part = 1; part <= 4; ++part) {
        EXPECT_TRUE(test::SendInput("mousemove --sync " + At(from + (to - from) * part / 4)));
        if (part == 2 && halfway)
            halfway();
    }
    EXPECT_TRUE(test::SendInput("mouseup 1"));
}

// Shown again, and at once (while the window manager may still be placing
// it) dragged by its title bar.
Step DragAtOnceStep(const std::string& key, const std::string& name, wxPoint by)
{
    auto from = std::make_shared<wxRect>();
    Step step{key + " shows the " + name + " and the user drags it away at once", [key, name, by, from](Session& s) {
                  Session::Keys(key);
                  s.AwaitShown(name);
                  wxWindow* window = Session::Find(name);
                  ASSERT_NE(window, nullptr);
                  *from = Placed(*window);
                  const wxPoint grip = from->GetPosition() + wxPoint(from->width / 2, 8);
                  // The drag takes a person long enough for the program to
                  // see the button held while the window moves.
                  Drag(grip, grip + by, [&] {
                      // Half way, the window follows the mouse and stays
                      // with it while the program goes on: a drag in the
                      // first moments is the user's, not one to undo.
                      const wxPoint half = from->GetPosition() + wxPoint(by.x / 2, by.y / 2);
                      auto withTheMouse = [&] {
                          const wxPoint seen = Placed(*window).GetPosition();
                          return std::abs(seen.x - half.x) <= 15 && std::abs(seen.y - half.y) <= 15;
                      };
                      EXPECT_TRUE(test::PumpUntil(withTheMouse)) << Text(Placed(*window));
                      test::Pump(std::chrono::milliseconds(300));
                      test::SyncWithXServer();
                      EXPECT_TRUE(withTheMouse()) << "the program moved the window the user holds back to "
                                                  << Text(Placed(*window));
                      EXPECT_TRUE(test::PumpUntil([&] { return !tool(name)->IsSettling(); }))
                          << "the program took the drag for the window manager's";
                  });
              }};
    step.changedByUser = {name};
    step.keyboard = Keyboard::Elsewhere;
    step.verify = [name, by, from](Session&) {
        wxWindow* window = Session::Find(name);
        ASSERT_NE(window, nullptr);
        // Where the drag put it, give or take a snap to a window near by.
        const wxPoint moved = Placed(*window).GetPosition() - from->GetPosition();
        EXPECT_LE(std::abs(moved.x - by.x), 15) << moved.x << "," << moved.y;
        EXPECT_LE(std::abs(moved.y - by.y), 15) << moved.x << "," << moved.y;
    };
    return step;
}

Step ClickCommandLineStep()
{
    return {"the command line is clicked", [](Session& s) { ASSERT_NO_FATAL_FAILURE(s.ClickCommandLine()); }};
}

Step PlanEditorStep(bool shows)
{
    return {shows ? "the plan editor opens" : "the close box hides the plan editor", [shows](Session& s) {
                if (shows) {
                    gFlightPlanEditor->Show();
                } else {
                    test::CloseBox(*gFlightPlanEditor->GetHwnd());
                }
                s.AwaitShown("plan editor", shows);
            }};
}

// A command typed into the command line, which it empties.
void TypeCommand(Session& s, const std::string& command)
{
    // The letters typed for the facts go first.
    s.Main().GetCommandLine()->ChangeValue(wxString());
    EXPECT_TRUE(test::Shell("xdotool type --delay 30 '" + command + "'"));
    Session::Keys("Return");
    s.LineEmptied();
}

// ".chat aca123" typed into the command line: the chat opens to be typed
// in, and what is typed next lands in its input line.
Step OpenChatStep(const std::string& what)
{
    Step step{".chat aca123 opens the private chat" + what, [](Session& s) {
                  TypeCommand(s, ".chat aca123");
                  s.AwaitShown("private chat");
              }};
    step.keyboard = Keyboard::Elsewhere;
    step.verify = [](Session&) {
        wxWindow* chat = Session::Find("private chat");
        ASSERT_NE(chat, nullptr);
        auto* input = dynamic_cast<wxTextCtrl*>(chat->FindWindow(wxXmlResource::GetXRCID("ChatInput")));
        ASSERT_NE(input, nullptr);
        EXPECT_TRUE(test::Shell("xdotool type --delay 40 hello1"));
        EXPECT_TRUE(test::PumpUntil([&] { return input->GetValue() == "hello1"; }))
            << "the chat's input line holds \"" << input->GetValue() << "\"";
        input->ChangeValue(wxString());
    };
    return step;
}

Step FlightsStep()
{
    return {"two flights with plans of different lengths come in", [](Session&) {
                test::AddFlight("ACA123", 50.03, 8.57, "EDDF", "DCT", "/V/");
                test::AddFlight("GGN789", 50.03, 8.57, "EDDF",
                          "BPK Q295 BRAIN M197 REDFA DCT SUVOX L620 NIK UL980 PAM UM170 DOBAK T180 UNOKO DCT ROBEG "
                          "T161 NOSPA",
                          "PBN/A1B1C1D1L1O1S2 NAV/RNVD1E2A1 DOF/261215 REG/CGGNA EET/EGTT0012 EHAA0040 EDVV0051 "
                          "SEL/ABCD RMK/TCAS /V/");
            }};
}

// ".ss CALLSIGN" typed into the command line: the plan editor opens with the
// plan, at the one size it has at every open, and the main display keeps the
// keyboard, as the command does last.
Step ShowPlanStep(const std::string& callsign)
{
    Step step{".ss " + callsign + " opens the plan editor", [callsign](Session& s) {
                  TypeCommand(s, ".ss " + callsign);
                  s.AwaitShown("plan editor");
                  EXPECT_TRUE(test::PumpUntil([&] { return gFlightPlanEditor->GetCallsign() == callsign; }));
              }};
    step.crowded = true;
    return step;
}

// ".ss" alone hides the plan editor.
Step HidePlanStep()
{
    return {".ss hides the plan editor", [](Session& s) {
                TypeCommand(s, ".ss");
                s.AwaitShown("plan editor", false);
            }};
}

// File > New Window, and the user drags the new display to that place.
Step NewDisplayStep(wxPoint to)
{
    Step step{"File > New Window, moved by the user to " + std::to_string(to.x) + "," + std::to_string(to.y),
              [to](Session& s) {
                  s.Main().OnMenuCommand(121);
                  s.AwaitShown("second display");
                  wxWindow* second = Session::Find("second display");
                  ASSERT_NE(second, nullptr);
                  // The user takes the title bar once the window manager
                  // has put the window where it stays.
                  ASSERT_TRUE(test::PumpUntil([] { return gDisplayManager->GetDisplayByNumber(2)->StandsWhereAsked(); }));
                  test::Settle({second});
                  const wxRect from = Placed(*second);
                  const wxPoint grip = from.GetPosition() + wxPoint(from.width / 2, 8);
                  Drag(grip, grip + (to - from.GetPosition()));
                  EXPECT_TRUE(test::PumpUntil([&] {
                      const wxPoint at = Placed(*second).GetPosition();
                      return std::abs(at.x - to.x) <= 15 && std::abs(at.y - to.y) <= 15;
                  })) << Text(Placed(*second));
                  ASSERT_NO_FATAL_FAILURE(s.ClickCommandLine());
              }};
    step.changedByUser = {"second display"};
    return step;
}

// The user leaves the display as it is for a while: longer than any
// window manager takes to answer, and than any wait of the program's own.
Step PauseStep(const std::string& what)
{
    return {"the user looks at the " + what + " for a few seconds",
            [](Session&) { test::Pump(std::chrono::milliseconds(2500)); }};
}

Step SaveAndLoadStep(const std::string& what = "")
{
    Step step{"the profile is saved and loaded again" + what, [](Session& s) {
                  s.Save();
                  ASSERT_NO_FATAL_FAILURE(s.LoadAgain());
                  ASSERT_NO_FATAL_FAILURE(s.ClickCommandLine());
              }};
    step.shownAtOnce = true;
    return step;
}

// The user maximises the main display, or restores it, from its title bar:
// with a double-click where the window manager maximises on one (openbox,
// icewm); fluxbox rolls the window up on a double-click, and its users press
// the maximise button instead.
Step MaximiseStep(const std::string& name)
{
    Step step{name, [](Session& s) {
                  wxFrame& frame = *s.Main().GetWindow();
                  const bool maximised = frame.IsMaximized();
                  const wxRect rect = Placed(frame);
                  if (test::RunningWindowManager() == test::WindowManagerKind::Fluxbox)
                      test::MaximiseBox(frame);
                  else
                      test::ClickAt(rect.GetPosition() + wxPoint(rect.width / 2, 8), "--repeat 2 --delay 80");
                  // Maximised, or back from it, and standing still.
                  EXPECT_TRUE(test::PumpUntil([&] {
                      if (frame.IsMaximized() == maximised || Placed(frame) == rect)
                          return false;
                      const wxRect before = Placed(frame);
                      test::SyncWithXServer();
                      return Placed(frame) == before;
                  })) << Text(Placed(frame));
              }};
    return step;
}

// The user drags the main display's bottom right corner (the window
// manager's sizing grip) until the display has that outer size: again while
// it misses it, for window managers differ in where the corner ends for a
// pointer (fluxbox keeps it a few pixels short), and a person then drags
// that much further.
Step EnlargeStep(wxSize size)
{
    return {"the user enlarges the main display to " + std::to_string(size.x) + " x " + std::to_string(size.y),
            [size](Session& s) {
                wxFrame& frame = *s.Main().GetWindow();
                wxSize further;
                for (int drag = 0; drag < 3 && Placed(frame).GetSize() != size; ++drag) {
                    const wxRect from = Placed(frame);
                    const wxPoint grip = from.GetBottomRight() - wxPoint(1, 1);
                    Drag(grip, grip + (size - from.GetSize()) + further);
                    // Sized while the button was held, or once it is released.
                    const bool sized = test::PumpUntil([&] {
                        const wxRect before = Placed(frame);
                        test::SyncWithXServer();
                        return before.GetSize() != from.GetSize() && Placed(frame) == before;
                    });
                    if (!sized)
                        break;
                    further += size - Placed(frame).GetSize();
                }
                EXPECT_EQ(Placed(frame).GetSize(), size) << Text(Placed(frame));
                ASSERT_NO_FATAL_FAILURE(s.ClickCommandLine());
            }};
}

const char* const kFreshProfile = "";

// Four tool windows at saved places and heights, and where they must stand.
const char* const kFourSavedWindows =
    "AircraftListVisible=1\r\nAircraftListLocX=700\r\nAircraftListLocY=100\r\nAircraftListHeight=300\r\n"
    "StripBayVisible=1\r\nStripBayLocX=950\r\nStripBayLocY=100\r\nStripBayHeight=400\r\n"
    "CommsPanelVisible=1\r\nCommsPanelLocX=700\r\nCommsPanelLocY=500\r\n"
    "ControllerListVisible=1\r\nControllerListLocX=1100\r\nControllerListLocY=550\r\n"
    "ControllerListHeight=300\r\n";
const std::set<std::string> kFourSavedWindowNames = {"aircraft list", "strip bay", "comms panel", "controller list"};

void ExpectFourSavedWindows()
{
    EXPECT_EQ(Text(Placed(*gAircraftList->GetHwnd())), Text(wxRect(700, 100, 212, 300)));
    EXPECT_EQ(Placed(*gFlightStripBay->GetHwnd()).GetTopLeft(), wxPoint(950, 100));
    EXPECT_EQ(Placed(*gFlightStripBay->GetHwnd()).height, 400);
    EXPECT_EQ(Text(Placed(*gControllerList->GetHwnd())), Text(wxRect(1100, 550, 212, 300)));
}

using WindowKeys = std::vector<std::pair<std::string, std::string>>;
const WindowKeys kEveryWindowButTheChatLog = {{"alt+1", "strip bay"},     {"alt+3", "aircraft list"},
                                              {"alt+4", "comms panel"},   {"alt+5", "weather panel"},
                                              {"alt+6", "SELCAL panel"}};
const WindowKeys kEveryWindow = [] {
    WindowKeys keys = kEveryWindowButTheChatLog;
    keys.emplace_back("alt+7", "chat log");
    return keys;
}();

// The display at 10,10 640x480 enlarged by the user, then each window shown
// with its key, where they need not all find room.
Scenario EnlargedDisplayWith(const char* name, const WindowKeys& windows)
{
    Scenario s{name, "DisplayLocX1=10\r\nDisplayLocY1=10\r\nDisplayWidth1=640\r\nDisplayHeight1=480\r\n", {},
               {LoadStep()}};
    s.steps.push_back(EnlargeStep(wxSize(1100, 820)));
    for (const auto& [key, window] : windows) {
        s.steps.push_back(KeyStep(key, window, true));
        s.steps.back().crowded = true;
    }
    return s;
}

std::vector<Scenario> Scenarios()
{
    std::vector<Scenario> scenarios;

    // Each window shown, hidden and shown again in each way, moved by the
    // user, the plan editor opened and closed and a chat opened before the
    // chat log first shows, then saved and loaded.
    {
        Scenario s{"ShownHiddenAndShownAgain", kFreshProfile, {}, {LoadStep()}};
        for (const auto& [key, name] : kEveryWindowButTheChatLog) {
            for (Step& step : ShowHideShow(key, name))
                s.steps.push_back(step);
        }
        s.steps.push_back(CloseBoxStep("weather panel"));
        s.steps.push_back(KeyStep("alt+5", "weather panel", true, " after its close box"));
        s.steps.push_back(EscapeStep("strip bay"));
        s.steps.push_back(KeyStep("alt+1", "strip bay", true, " after Escape"));
        s.steps.push_back(HiddenWithTheKeyboardStep("alt+1", "strip bay"));
        s.steps.push_back(KeyStep("alt+1", "strip bay", true, " after it was hidden with the keyboard"));
        s.steps.push_back(KeyStep("alt+5", "weather panel", false));
        s.steps.push_back(DragAtOnceStep("alt+5", "weather panel", wxPoint(-150, -150)));
        s.steps.push_back(ClickCommandLineStep());
        s.steps.push_back(KeyStep("alt+5", "weather panel", false, " the user moved"));
        s.steps.push_back(KeyStep("alt+5", "weather panel", true, " where the user put it"));
        s.steps.push_back(PlanEditorStep(true));
        s.steps.push_back(PlanEditorStep(false));
        s.steps.push_back(OpenChatStep(""));
        s.steps.push_back(ClickCommandLineStep());
        for (Step& step : ShowHideShow("alt+7", "chat log"))
            s.steps.push_back(step);
        s.steps.push_back(CloseBoxStep("private chat"));
        s.steps.push_back(OpenChatStep(" again"));
        s.steps.push_back(ClickCommandLineStep());
        s.steps.push_back(SaveAndLoadStep());
        scenarios.push_back(s);
    }

    // Every tool window shown (the plan editor never), saved with the main
    // display maximised, then saved and loaded again three times.
    {
        Scenario s{"SavedMaximisedAndLoadedAgain", kFreshProfile, {}, {LoadStep()}};
        for (const auto& [key, name] : kEveryWindow)
            s.steps.push_back(KeyStep(key, name, true));
        s.steps.push_back(MaximiseStep("the main display is maximised"));
        for (int load = 1; load <= 3; ++load)
            s.steps.push_back(SaveAndLoadStep(" maximised (" + std::to_string(load) + ")"));
        s.steps.back().verify = [](Session& s) {
            const std::string profile = ProfileText(s.Dir());
            EXPECT_NE(profile.find("DisplayMaximized1=1"), std::string::npos);
            // A window never shown saves no place, so that it gets a free
            // one when it first shows.
            EXPECT_EQ(profile.find("FlightStripLocX"), std::string::npos) << profile;
            EXPECT_NE(profile.find("StripBayHeight=400"), std::string::npos) << profile;
            EXPECT_NE(profile.find("WeatherPanelHeight=200"), std::string::npos) << profile;
        };
        scenarios.push_back(s);
    }

    // The profile loaded with Enter and Alt+1 typed at once, a window shown
    // by its key held on after Alt was let go, then each window's key
    // pressed 20 times as fast as the X server takes them: the windows shown
    // before are shown after at their places and sizes.
    {
        Scenario s{"KeysTypedFast", kFreshProfile, {}, {LoadWithAltKeyStep()}};
        for (const auto& [key, name] : WindowKeys{{"alt+3", "aircraft list"}, {"alt+6", "SELCAL panel"}})
            s.steps.push_back(KeyStep(key, name, true));
        s.steps.push_back(HeldKeyStep());
        s.steps.push_back(KeysPressedFastStep());
        scenarios.push_back(s);
    }

    // The main display, with a window right under it within the snap
    // distance, maximised and restored: it comes back where it was.
    {
        Scenario s{"MaximisedAndRestored",
                   "DisplayLocX1=10\r\nDisplayLocY1=10\r\nDisplayWidth1=640\r\nDisplayHeight1=480\r\n"
                   "WeatherPanelVisible=1\r\nWeatherPanelLocX=0\r\nWeatherPanelLocY=490\r\nWeatherPanelHeight=200\r\n",
                   {"weather panel"},
                   {LoadStep()}};
        // Twice, each time left maximised for a while: the window manager's
        // restore is no move of the user's to snap, however late it comes.
        for (const char* time : {"", " again"}) {
            s.steps.push_back(MaximiseStep(std::string("the main display is maximised") + time));
            s.steps.push_back(PauseStep("maximised display"));
            Step restore = MaximiseStep(std::string("the main display is restored") + time);
            restore.verify = [](Session& s) {
                EXPECT_EQ(Text(Placed(*s.Main().GetWindow())), Text(wxRect(10, 10, 640, 480)));
            };
            s.steps.push_back(restore);
        }
        scenarios.push_back(s);
    }

    // A profile saved with the main display maximised, loaded at the first
    // start of the program (no frame learned yet): each window at its size.
    {
        Scenario s{"SavedMaximisedFirstStart",
                   std::string("DisplayMaximized1=1\r\n") + kFourSavedWindows,
                   kFourSavedWindowNames,
                   {LoadStep()}};
        s.steps.front().verify = [](Session& s) {
            EXPECT_TRUE(s.Main().GetWindow()->IsMaximized());
            ExpectFourSavedWindows();
        };
        s.steps.push_back(SaveAndLoadStep());
        s.steps.back().verify = [](Session& s) {
            const std::string profile = ProfileText(s.Dir());
            EXPECT_NE(profile.find("AircraftListHeight=300"), std::string::npos) << profile;
            EXPECT_NE(profile.find("ControllerListHeight=300"), std::string::npos) << profile;
            EXPECT_NE(profile.find("StripBayHeight=400"), std::string::npos) << profile;
        };
        scenarios.push_back(s);
    }

    // A second display opened and moved by the user beside the main one:
    // the tool windows shown then keep clear of it as of every window.
    {
        Scenario s{"BesideASecondDisplay",
                   "DisplayLocX1=10\r\nDisplayLocY1=10\r\nDisplayWidth1=640\r\nDisplayHeight1=480\r\n",
                   {},
                   {LoadStep()}};
        s.steps.push_back(NewDisplayStep(wxPoint(700, 420)));
        for (const auto& [key, name] :
             WindowKeys{{"alt+1", "strip bay"}, {"alt+3", "aircraft list"}, {"alt+7", "chat log"}})
            s.steps.push_back(KeyStep(key, name, true));
        scenarios.push_back(s);
    }

    // A first start on a 640 x 480 screen, every tool window shown.
    {
        Scenario s{"FirstStartOnASmallScreen", kFreshProfile, {}, {LoadStep()}};
        for (const auto& [key, name] : WindowKeys{
                 {"alt+3", "aircraft list"}, {"alt+4", "comms panel"}, {"alt+5", "weather panel"},
                 {"alt+6", "SELCAL panel"}, {"alt+1", "strip bay"}, {"alt+7", "chat log"}}) {
            s.steps.push_back(KeyStep(key, name, true));
            s.steps.back().crowded = true;
        }
        s.screen = wxSize(640, 480);
        scenarios.push_back(s);
    }

    // The display enlarged by the user, every tool window shown, then the
    // plan editor: it opens at the free place for its real size. Closed, its
    // place is free again: the chat log, shown after a chat opened, finds
    // room clear of every window on the screen.
    {
        Scenario s = EnlargedDisplayWith("PlanEditorBesideAnEnlargedDisplay", kEveryWindowButTheChatLog);
        s.steps.push_back(PlanEditorStep(true));
        s.steps.back().crowded = true;
        s.steps.push_back(PlanEditorStep(false));
        s.steps.push_back(OpenChatStep(""));
        s.steps.back().crowded = true;
        s.steps.push_back(ClickCommandLineStep());
        s.steps.push_back(KeyStep("alt+7", "chat log", true));
        // Under a window manager with a task bar and thicker frames no place
        // is left that covers nothing: the chat log covers the least.
        s.steps.back().crowded = true;
        scenarios.push_back(s);
    }

    // The same with the chat log shown too: the only free place for the plan
    // editor is just above the radio history, for its real height.
    {
        Scenario s = EnlargedDisplayWith("PlanEditorAboveTheRadioHistory", kEveryWindow);
        s.steps.push_back(PlanEditorStep(true));
        s.steps.back().crowded = true;
        s.steps.push_back(PlanEditorStep(false));
        // Opened again and again with plans of other lengths: one size, its
        // own, at every open.
        s.steps.push_back(FlightsStep());
        for (const char* callsign : {"ACA123", "GGN789", "ACA123"}) {
            s.steps.push_back(ShowPlanStep(callsign));
            s.steps.push_back(HidePlanStep());
        }
        scenarios.push_back(s);
    }

    // Saved places and heights under a window manager that frames dialogs
    // without edges: loaded, saved and loaded again, they stay.
    {
        Scenario s{"FramelessDialogs",
                   kFourSavedWindows,
                   kFourSavedWindowNames,
                   {LoadStep()}};
        s.steps.front().verify = [](Session&) {
            ExpectFourSavedWindows();
        };
        s.steps.push_back(SaveAndLoadStep(" (1)"));
        s.steps.push_back(SaveAndLoadStep(" (2)"));
        s.steps.back().verify = [](Session& s) {
            const std::string profile = ProfileText(s.Dir());
            EXPECT_NE(profile.find("AircraftListHeight=300"), std::string::npos) << profile;
            EXPECT_NE(profile.find("StripBayHeight=400"), std::string::npos) << profile;
        };
        s.decor = test::Decor::FramelessDialogs;
        scenarios.push_back(s);
    }
    // Each window first shown while the window manager is busy, under one
    // that frames the dialogs otherwise than the display.
    {
        Scenario s{"ABusyWindowManager", kFreshProfile, {}, {BusyLoadStep(false)}};
        s.steps.back().shownAtOnce = false;
        s.steps.push_back(BusyKeyStep("alt+1", "strip bay"));
        s.steps.push_back(BusyKeyStep("alt+4", "comms panel"));
        s.steps.push_back(BusyKeyStep("alt+5", "weather panel"));
        s.steps.push_back(BusyKeyPressedOnStep("alt+7", "chat log"));
        s.steps.push_back(BusyLoadStep(true));
        s.decor = test::Decor::FramelessDialogs;
        scenarios.push_back(s);
    }
    {
        Scenario s{"ABusyWindowManagerOnASmallScreen", kFreshProfile, {}, {BusyLoadStep(false, true)}};
        s.steps.back().shownAtOnce = false;
        for (const auto& [key, name] : WindowKeys{
                 {"alt+3", "aircraft list"}, {"alt+4", "comms panel"}, {"alt+5", "weather panel"}}) {
            s.steps.push_back(BusyKeyStep(key, name));
            s.steps.back().crowded = true;
        }
        s.screen = wxSize(640, 480);
        scenarios.push_back(s);
    }
    return scenarios;
}

// Each scenario under each window manager.
using Run = std::tuple<test::WindowManagerKind, Scenario>;

// "openbox_ShownHiddenAndShownAgain": the test's name and its picture's.
std::string NameOf(const Run& run)
{
    return test::NameOf(std::get<0>(run)) + "_" + std::get<1>(run).name;
}

class ToolWindowStepsTest : public testing::TestWithParam<Run>, protected test::SessionWindowsFixture {
protected:
    void SetUp() override
    {
        std::string why;
        ASSERT_TRUE(test::UseWindowManager(std::get<0>(GetParam()), scenario().decor, why)) << why;
        if (scenario().screen != wxSize()) {
            screen = std::make_unique<test::ScreenSize>(scenario().screen.x, scenario().screen.y);
            ASSERT_TRUE(screen->IsOk()) << "the X server takes a screen of another size (xrandr)";
        }
        ASSERT_NO_FATAL_FAILURE(Open("Tower", scenario().profileLines));
    }

    static const Scenario& scenario() { return std::get<1>(GetParam()); }

    void TearDown() override { Close(); }

    std::unique_ptr<test::ScreenSize> screen;
};

TEST_P(ToolWindowStepsTest, EveryWindowKeepsItsPlaceSizeAndTheKeyboard)
{
    Session session(dir, scenario());
    for (const Step& step : scenario().steps) {
        SCOPED_TRACE(step.name);
        std::optional<test::FirstShownRects> firstRects;
        if (step.shownAtOnce)
            firstRects.emplace();
        ASSERT_NO_FATAL_FAILURE(step.act(session));
        ASSERT_NO_FATAL_FAILURE(session.CheckFacts(step));
        if (firstRects)
            session.CheckShownAtOnce(*firstRects);
        if (HasFailure())
            break;
    }
    test::ScreenPicture(PYM_BUILD_DIR, "tool-window-steps-" + NameOf(GetParam()) + ".png");
}

INSTANTIATE_TEST_SUITE_P(Steps, ToolWindowStepsTest,
                         testing::Combine(testing::Values(test::WindowManagerKind::Openbox,
                                                          test::WindowManagerKind::Fluxbox,
                                                          test::WindowManagerKind::IceWM),
                                          testing::ValuesIn(Scenarios())),
                         [](const testing::TestParamInfo<Run>& info) { return NameOf(info.param); });

}  // namespace
