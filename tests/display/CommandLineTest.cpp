// The command line's keys without a window: which keys it takes, the
// selection keys (also when they are modifiers), ASEL and CSEL on the typed
// text, the radio-history keys, the command prefixes of the function keys
// and the completion of a typed command by a target click.
#include <gtest/gtest.h>
#include <wx/defs.h>

#include <map>
#include <string>
#include <vector>

#include "display/AircraftClick.h"
#include "display/CommandLine.h"
#include "display/ProgramState.h"
#include "display/RadioHistory.h"
#include "platform/Keys.h"
#include "platform/DataFolder.h"
#include "settings/PYMProfile.h"
#include "tests/support/TestSupport.h"

namespace {

// Feeds key codes and held modifiers to CommandLine::OnKey and compares the return value, the text
// left in the line and the calls it made. RecordingServices plays the rest of the program: a test
// sets its line, selection and key members, and effects such as running a command or opening a
// chat are appended to calls as text. The radio history behind it is a real PYMDisplayRadioHistory
// on a silent host, so scrolling is checked on the object itself. The fixture points gProfile at
// its own profile first. Later tests call the helpers for modifier sides, typed-command completion
// and aircraft clicks directly.
class QuietHost : public RadioHistoryHost {
public:
    void RevealRadioHistory() override {}
    int PrimaryFrequency() override { return 0; }
    void PlaySettingSound(const std::string&, bool) override {}
    bool CopyTextToClipboard(const std::string&) override { return true; }
};

// Records what the command line does, as short texts in call order.
class RecordingServices : public CommandLineServices {
public:
    std::string GetCommandLineText() override { return line; }
    void SetCommandLineText(const std::string& text) override { line = text; }
    void SelectAllCommandLineText() override { calls.push_back("select all"); }
    void FocusCommandLine() override { calls.push_back("focus"); }
    void ProcessCommand(const std::string& text) override { calls.push_back("run " + text); }
    std::string OlderHistoryLine(const std::string& current) override { return "older than " + current; }
    std::string NewerHistoryLine(const std::string& current) override { return "newer than " + current; }
    // The real history object, so that a test can read the scroll position and overlay state the
    // keys left behind.
    PYMDisplayRadioHistory* RadioHistory() override { return &history; }
    int ASELKey() override { return aselKey; }
    int CSELKey() override { return cselKey; }
    std::string GetASELCallsign() override { return asel; }
    // Changes the selection and also records the call. Clearing passes an empty callsign, which
    // shows up in calls as "select " with nothing after the blank.
    void SetASELCallsign(const std::string& callsign) override
    {
        asel = callsign;
        calls.push_back("select " + callsign);
    }
    void ToggleRequest(const std::string& callsign) override { calls.push_back("request " + callsign); }
    // Knows the one number 123 and gives other text back unchanged, so an unresolved number looks
    // like ordinary text to the caller. The number must arrive without its slash: "123/" would not
    // resolve here.
    std::string ResolveTargetNumber(const std::string& text) override
    {
        return text == "123" ? "DLH123" : text;
    }
    // Fixed answers, not a search: text not listed matches nothing, so a new row with other text
    // needs an entry here too. One, several or no results are the three cases the ASEL key has to
    // tell apart.
    std::vector<std::string> MatchCallsigns(const std::string& text) override
    {
        // As the aircraft database answers for DLH123, DLH1234 and BAW12.
        if (text == "DLH123" || text == "dlh123")
            return {"DLH123"};
        if (text == "BAW" || text == "AW1")
            return {"BAW12"};
        if (text == "DLH")
            return {"DLH123", "DLH1234"};
        return {};
    }
    // An empty result means the arrivals list has no row for the letter.
    std::string CallsignForLetter(const std::string& text) override { return text == "B" ? "BAW12" : ""; }
    void PlayErrorSound() override { calls.push_back("error sound"); }
    // Accepts the sector with and without its leading digit; an empty result means that no
    // controller has this ID.
    std::string FindCallsignBySectorId(const std::string& sectorId) override
    {
        return sectorId == "T" || sectorId == "1T" ? "EDDF_TWR" : "";
    }
    void OpenChatWindow(const std::string& name) override { calls.push_back("chat " + name); }
    void ActivateLastChatWindow() override { calls.push_back("last chat"); }
    void ShowControllerInfo(const std::string& callsign) override { calls.push_back("info " + callsign); }
    // Slot 2 is the one filled slot. The others give an empty name, which the CSEL key reports as
    // an unknown index.
    std::string ChatGroupName(int slot) override { return slot == 2 ? ":TEAM" : ""; }
    void ShowError(const std::string& text) override { calls.push_back("error " + text); }

    // Must stay above history, which is constructed from it: members are built in declaration
    // order and destroyed in reverse.
    QuietHost host;
    PYMDisplayRadioHistory history{host};
    std::string line;
    std::string asel;
    // The tests press this key by sending 107 itself; the modifier test replaces it with 163 to
    // make right Ctrl the selection key.
    int aselKey = 107;
    // 220 is 0xDC, the '\' key that the modifier test sends in hexadecimal.
    int cselKey = 220;
    std::vector<std::string> calls;
};

// Gives each test a fresh data folder, profile and set of services, so no scroll position,
// selection or setting carries over from one test to the next.
class CommandLineTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetDataFolder(dir.path());
        // Set before the history is laid out below. The history size of 5 is also the step the
        // scroll test expects from one Page Up.
        profile.SetBool("ShowTimestamps", false);
        profile.SetInt("RadioHistorySize", 5);
        gProfile = &profile;
        services.history.Layout(800, 600, true);
    }
    // The global points at a member of this fixture, which is destroyed right after, so it must
    // not keep the address.
    void TearDown() override { gProfile = nullptr; }

    // Declared first and so destroyed last: the folder outlives the profile and the services.
    test::TempDir dir;
    PYMProfile profile;
    RecordingServices services;
};

// Holds the left key, the side ModifierTracker also assumes when it has seen no key-down.
HeldModifiers Ctrl()
{
    HeldModifiers held;
    held.leftCtrl = true;
    return held;
}

HeldModifiers Shift()
{
    HeldModifiers held;
    held.leftShift = true;
    return held;
}

// The keys of the command line: what each does to the line and what it calls.
TEST_F(CommandLineTest, KeysDoWhatTheirRowSays)
{
    // One key press: the line before and after, whether OnKey takes the key, and the exact calls
    // in order. Empty braces for held mean no modifier.
    struct Row {
        int key;
        HeldModifiers held;
        std::string line;
        std::string lineAfter;
        bool consumed;
        std::vector<std::string> calls;
        const char* note;
    } rows[] = {
        {0x0D, {}, ".qp ABC", "", true, {"run .qp ABC"}, "Enter runs the line and empties it"},
        {0x0D, {}, "", "", true, {}, "Enter on an empty line runs nothing"},
        {0x1B, {}, "text", "", true, {}, "Escape empties a line"},
        {0x1B, {}, "", "", true, {"select "}, "Escape on an empty line clears the radio selection"},
        {0x09, {}, "x", "x", true, {"last chat"}, "Tab goes to the last chat window"},
        {0x24, {}, "", ".contactme ", true, {}, "Home on an empty line"},
        {0x24, {}, "abc", "abc", false, {}, "Home on a line with text moves the caret"},
        {0x26, {}, "abc", "older than abc", true, {}, "Up recalls an older line"},
        {0x28, {}, "abc", "newer than abc", true, {}, "Down recalls a newer line"},
        {'A', Ctrl(), "abc", "abc", true, {"select all"}, "Ctrl+A selects the line"},
        {'A', {}, "abc", "abc", false, {}, "A types"},
        {0x23, {}, "abc", "abc", false, {}, "End without Ctrl moves the caret"},
        {0x23, Ctrl(), "abc", "abc", true, {}, "Ctrl+End scrolls to the newest line"},
        {0x21, {}, "abc", "abc", true, {}, "Page Up"},
        {0x22, {}, "abc", "abc", true, {}, "Page Down"},
        {0x2E, {}, "abc", "abc", false, {}, "Delete is the edit's"},
        {'Q', Shift(), "abc", "abc", false, {}, "a typed letter is the edit's"},
    };
    // The services are shared by the rows, so line and calls are reset for each one. The history
    // is not reset; the paging rows therefore check only the line and the calls, and the scroll
    // position has its own test.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        services.line = row.line;
        services.calls.clear();
        // False means the key is left to the text field. Home shows why it matters: it is taken on
        // an empty line, but on "abc" it must still move the caret.
        EXPECT_EQ(CommandLine::OnKey(services, row.key, row.held), row.consumed);
        EXPECT_EQ(services.line, row.lineAfter);
        EXPECT_EQ(services.calls, row.calls);
    }
}

TEST_F(CommandLineTest, RadioHistoryKeysScrollEnlargeAndResize)
{
    // Twelve lines against a history size of 5 leave more than a full page to scroll back, so Page
    // Up moves by 5 without being cut short.
    for (int i = 0; i < 12; ++i)
        services.history.AddLine("line " + std::to_string(i), RadioHistoryLineKind::Info);
    CommandLine::OnKey(services, 0x21, {});
    EXPECT_EQ(services.history.GetScrollBack(), 5);
    CommandLine::OnKey(services, 0x22, {});
    EXPECT_EQ(services.history.GetScrollBack(), 0);
    // Scrolls away from the newest line again; without this the 0 expected after Ctrl+End would
    // prove nothing.
    CommandLine::OnKey(services, 0x21, {});
    CommandLine::OnKey(services, 0x23, Ctrl());
    EXPECT_EQ(services.history.GetScrollBack(), 0);
    CommandLine::OnKey(services, 0x09, Ctrl());
    EXPECT_TRUE(services.history.IsOverlay());
    EXPECT_TRUE(services.calls.empty());  // Ctrl+Tab is not the chat key

    // 50 is the upper limit: Ctrl+Up is still taken as a key but leaves the size alone, and
    // Ctrl+Down then goes one step to 49.
    profile.SetInt("RadioHistorySize", 50);
    EXPECT_TRUE(CommandLine::OnKey(services, 0x26, Ctrl()));
    EXPECT_EQ(profile.GetInt("RadioHistorySize"), 50);
    EXPECT_TRUE(CommandLine::OnKey(services, 0x28, Ctrl()));
    EXPECT_EQ(profile.GetInt("RadioHistorySize"), 49);
    // Setting a value does not raise this flag by itself, so it was the size key that marked the
    // profile for saving.
    EXPECT_TRUE(profile.IsModified());
    // 3 is the lower limit, so another Ctrl+Down does not go to 2.
    profile.SetInt("RadioHistorySize", 3);
    CommandLine::OnKey(services, 0x28, Ctrl());
    EXPECT_EQ(profile.GetInt("RadioHistorySize"), 3);
    EXPECT_EQ(services.line, "");  // the size keys leave the line alone
}

// The selection key is the held modifier's sided code when one is held, so
// a selection key may be the right Ctrl key, and Shift+'\' types '|'.
TEST_F(CommandLineTest, SelectionKeysMayBeModifiers)
{
    HeldModifiers rightCtrl;
    rightCtrl.rightCtrl = true;
    // Both Ctrl keys down: the right one decides, giving 163, even when the key pressed is the
    // unsided Ctrl code 0x11.
    HeldModifiers both = rightCtrl;
    both.leftCtrl = true;
    // Alt and Shift down together: Alt decides, so the result is 164 for left Alt and not the code
    // of the right Shift.
    HeldModifiers altShift;
    altShift.rightShift = true;
    altShift.leftAlt = true;
    EXPECT_EQ(SelectionKey(0x26, {}), 0x26);
    EXPECT_EQ(SelectionKey(0x26, rightCtrl), 163);
    EXPECT_EQ(SelectionKey(0x11, both), 163);
    EXPECT_EQ(SelectionKey('X', altShift), 164);
    // 0xDC alone would be the CSEL key 220. With Shift it becomes 160, which matches neither
    // selection key, so the character can be typed.
    EXPECT_EQ(SelectionKey(0xDC, Shift()), 160);

    services.aselKey = 163;
    services.asel = "BAW12";
    services.line = "";
    // The press arrives as the unsided code 0x11; only the held flag turns it into 163 and so into
    // the ASEL key. On an empty line that toggles the request of the selected aircraft.
    EXPECT_TRUE(CommandLine::OnKey(services, 0x11, rightCtrl));
    EXPECT_EQ(services.calls, std::vector<std::string>{"request BAW12"});
    // With the selection key a modifier, Ctrl+Up is that key, not the size key.
    services.calls.clear();
    // 5 lies between the limits 3 and 50, so an unchanged size shows that the selection key was
    // tested before the size keys, not that a limit stopped the change.
    profile.SetInt("RadioHistorySize", 5);
    EXPECT_TRUE(CommandLine::OnKey(services, 0x26, rightCtrl));
    EXPECT_EQ(profile.GetInt("RadioHistorySize"), 5);
    EXPECT_EQ(services.calls, std::vector<std::string>{"request BAW12"});

    // The CSEL key '\' with Shift held is not the CSEL key.
    services.calls.clear();
    services.line = "T";
    // Not taken, so the field receives the key as text, and "T" stays in the line for the plain
    // press that follows.
    EXPECT_FALSE(CommandLine::OnKey(services, 0xDC, Shift()));
    EXPECT_TRUE(services.calls.empty());
    EXPECT_TRUE(CommandLine::OnKey(services, 0xDC, {}));
    EXPECT_EQ(services.calls, (std::vector<std::string>{"chat EDDF_TWR", "info EDDF_TWR"}));
}

// The tracker follows the sides from the modifiers' own key events; the
// window system's flags decide whether a modifier is down at all.
TEST_F(CommandLineTest, ModifierTrackerKnowsTheSides)
{
    ModifierTracker tracker;
    EXPECT_FALSE(tracker.Current(false, false, false).Any());
    // Ctrl is reported down though no key-down was seen, for example because it was pressed in
    // another window. The left side is then assumed.
    HeldModifiers assumed = tracker.Current(true, false, false);
    EXPECT_TRUE(assumed.leftCtrl);
    EXPECT_FALSE(assumed.rightCtrl);
    // From here the side is known, and the same flags give right Ctrl alone instead of the assumed
    // left.
    tracker.OnKeyDown(SidedKey::RightCtrl);
    HeldModifiers right = tracker.Current(true, false, false);
    EXPECT_TRUE(right.rightCtrl);
    EXPECT_FALSE(right.leftCtrl);
    // Its key-up went elsewhere: the flag says up, so it is up.
    EXPECT_FALSE(tracker.Current(false, false, false).rightCtrl);
    tracker.OnKeyUp(SidedKey::RightCtrl);
    tracker.OnKeyDown(SidedKey::RightShift);
    // The first flag of Current is Ctrl and the third is Shift. With the right Ctrl released and
    // right Shift pressed, the letter counts as right Shift.
    EXPECT_EQ(SelectionKey('A', tracker.Current(false, false, true)), SidedKey::RightShift);

    // The platform's table tells the sides apart by the raw key code.
    EXPECT_EQ(platform::SidedModifierVirtualKey(WXK_CONTROL, 0xFFE4), SidedKey::RightCtrl);
    // wxWidgets gives both Ctrl keys the one code WXK_CONTROL. The raw code, here an X11 keysym,
    // is what differs between the sides, and the same holds for Shift and Alt.
    EXPECT_EQ(platform::SidedModifierVirtualKey(WXK_CONTROL, 0xFFE3), SidedKey::LeftCtrl);
    EXPECT_EQ(platform::SidedModifierVirtualKey(WXK_SHIFT, 0xFFE2), SidedKey::RightShift);
    EXPECT_EQ(platform::SidedModifierVirtualKey(WXK_SHIFT, 0xFFE1), SidedKey::LeftShift);
    EXPECT_EQ(platform::SidedModifierVirtualKey(WXK_ALT, 0xFFEA), SidedKey::RightAlt);
    EXPECT_EQ(platform::SidedModifierVirtualKey(WXK_ALT, 0xFFE9), SidedKey::LeftAlt);
    // 0 means the key is not a modifier at all.
    EXPECT_EQ(platform::SidedModifierVirtualKey('A', 0x61), 0);
}

// Walks through the forms the key tells apart: an empty line, a dot command, a single letter, a
// number ending in a slash, and a whole or partial callsign. The services' answers decide whether
// the lookup succeeds.
TEST_F(CommandLineTest, ASELKeySelectsFromTheTypedText)
{
    // One press with a selection and a line before it. A failed lookup is expected to clear the
    // old selection first and then sound the error, hence "select " before "error sound".
    struct Row {
        std::string asel;
        std::string line;
        std::vector<std::string> calls;
        std::string aselAfter;
        const char* note;
    } rows[] = {
        {"BAW12", "", {"request BAW12"}, "BAW12", "an empty line puts the selection on the request list"},
        {"", "", {}, "", "an empty line without a selection does nothing"},
        {"BAW12", ".qx 45", {"run .qx 45 BAW12"}, "BAW12", "a dot command gets the selected callsign"},
        {"", "B", {"select BAW12"}, "BAW12", "one letter: the arrivals list's row"},
        {"BAW12", "Z", {"select ", "error sound"}, "", "a letter without a row"},
        {"", "123/", {"select DLH123"}, "DLH123", "a target number"},
        {"BAW12", "999/", {"select ", "error sound"}, "", "a number without a target"},
        {"", "DLH123", {"select DLH123"}, "DLH123", "an exact callsign, though DLH1234 contains it"},
        {"", "AW1", {"select BAW12"}, "BAW12", "part of one callsign"},
        {"BAW12", "DLH", {"select ", "error sound"}, "", "part of two callsigns"},
        {"BAW12", "XYZ", {"select ", "error sound"}, "", "part of none"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        // The selection is set for each row because the row before may have changed or cleared it.
        services.asel = row.asel;
        services.line = row.line;
        services.calls.clear();
        // The key is taken even when nothing is found, so its own character does not end up in the
        // line.
        EXPECT_TRUE(CommandLine::OnKey(services, 107, {}));
        EXPECT_EQ(services.calls, row.calls);
        EXPECT_EQ(services.asel, row.aselAfter);
        // Success and failure both leave the line empty; the text of a failed lookup is not kept
        // for correction.
        EXPECT_EQ(services.line, "");
    }
}

// A single digit names a chat group slot, while "1T" starts with a digit but is longer and goes to
// the sector lookup. A controller gets a chat window and the info display, a group only the chat.
TEST_F(CommandLineTest, CSELKeyOpensControllerOrGroupChat)
{
    struct Row {
        std::string line;
        std::vector<std::string> calls;
        const char* note;
    } rows[] = {
        {"1T", {"chat EDDF_TWR", "info EDDF_TWR"}, "a sector ID"},
        {"2", {"chat :TEAM"}, "a chat group slot"},
        {"3", {"error Unknown controller list index."}, "an empty slot"},
        {"0", {"error Unknown controller list index."}, "no slot 0"},
        {"XY", {"error Unknown controller list index."}, "an unknown sector ID"},
        {"", {"error Invalid parameter. Enter either the sectorID or single-digit chat group index."}, "empty"},
        {"ABCD", {"error Invalid parameter. Enter either the sectorID or single-digit chat group index."}, "too long"},
    };
    // Two errors are kept apart: text of a fitting length that finds nothing is an unknown index,
    // while an empty or four-character line is refused as invalid.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        services.line = row.line;
        services.calls.clear();
        EXPECT_TRUE(CommandLine::OnKey(services, 220, {}));
        EXPECT_EQ(services.calls, row.calls);
        EXPECT_EQ(services.line, "");
    }
}

// The prefix takes the place of "typed" rather than being added to it. Focus is the only call, so
// nothing is run until the user finishes the command.
TEST_F(CommandLineTest, PrefixReplacesTheLineAndFocusesIt)
{
    services.line = "typed";
    CommandLine::InsertCommandPrefix(services, ".QD ");
    EXPECT_EQ(services.line, ".QD ");
    EXPECT_EQ(services.calls, std::vector<std::string>{"focus"});
}

// Three outcomes are possible: a completed command, an error for a callsign that cannot be
// inserted, or neither, when the line holds no dot command and the click keeps its ordinary
// meaning.
TEST_F(CommandLineTest, TargetClickCompletesATypedDotCommand)
{
    using CommandLine::CompleteTypedCommand;
    // F4 then a click: ".QX " and a second blank before the callsign; the
    // interpreter collapses the blanks.
    EXPECT_EQ(CompleteTypedCommand(".QX ", "DLH123").command, ".QX  DLH123");
    // One blank is added between command and callsign. Digits, the hyphen and the underscore are
    // accepted in a callsign.
    EXPECT_EQ(CompleteTypedCommand(".qp", "N-12_A").command, ".qp N-12_A");
    EXPECT_FALSE(CompleteTypedCommand("", "DLH123").command);
    EXPECT_FALSE(CompleteTypedCommand("hello", "DLH123").command);
    // The callsign is unusable because of its blank, but the line is not a dot command, so there
    // is nothing to complete and no error to show.
    EXPECT_FALSE(CompleteTypedCommand("hello", "DLH 123").error);
    // A blank, a semicolon, a dot, an empty callsign and a byte outside ASCII: each is refused
    // with an error instead of being pasted into a command.
    for (const char* bad : {"DLH 1", "A;B", "X.Y", "", "AB\xC4"}) {
        SCOPED_TRACE(bad);
        CommandLine::ClickCompletion refused = CompleteTypedCommand(".qx", bad);
        EXPECT_FALSE(refused.command);
        EXPECT_TRUE(refused.error);
    }
}

// The keys held at a click on an aircraft choose what it does.
TEST(AircraftClickTest, ModifierKeysChooseTheAction)
{
    using A = AircraftClickAction;
    // The eight rows cover each combination of the three keys. With Ctrl and Alt held, Shift makes
    // no difference: both rows give FiledRoute.
    struct Row {
        bool ctrl;
        bool alt;
        bool shift;
        A action;
    } rows[] = {
        {false, false, false, A::CompleteCommand}, {false, false, true, A::ClosestApproach},
        {false, true, false, A::AddStrip},         {false, true, true, A::LinkAndSelect},
        {true, false, false, A::FlightPlan},       {true, true, false, A::FiledRoute},
        {true, true, true, A::FiledRoute},         {true, false, true, A::TrafficAdvisory},
    };
    for (const Row& row : rows) {
        // Names the failing row by its keys in the order Ctrl, Alt, Shift: "101" is Ctrl with
        // Shift.
        SCOPED_TRACE(std::to_string(row.ctrl) + std::to_string(row.alt) + std::to_string(row.shift));
        EXPECT_EQ(AircraftClickActionFor(row.ctrl, row.alt, row.shift), row.action);
    }
    // The first argument is the selected aircraft and the second the clicked one. The missing
    // selection has its own message, and an empty result means the advisory may go ahead.
    EXPECT_EQ(TrafficAdvisoryRefusal("", "DLH1"), "No aircraft selected.");
    EXPECT_EQ(TrafficAdvisoryRefusal("DLH1", "DLH1"),
              "Must click a different aircraft than the one that is radio selected.");
    EXPECT_EQ(TrafficAdvisoryRefusal("BAW2", "DLH1"), "");
}

}  // namespace
