// The radio history without a window: the line kinds with their prefixes,
// colours, flash and reveal rules, the radio forms, wrapping, the panel's
// layout, scrolling, the border's blink, copying and saving.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "display/ProgramState.h"
#include "display/RadioHistory.h"
#include "platform/DataFolder.h"
#include "settings/PYMProfile.h"
#include "tests/support/TestSupport.h"

namespace {

using Kind = RadioHistoryLineKind;

// Drives the radio history with no window or sound: the history calls this host to show the panel,
// ask for the primary frequency, play sounds and fill the clipboard, and the host notes what it
// was asked. Settings take the other way, through gProfile, so a test changes the profile and
// looks at the lines, rows and panel that follow. Layout comes before the checks of rows and
// scrolling, since the panel's size decides how lines wrap and how far a page moves.
class RecordingHost : public RadioHistoryHost {
public:
    void RevealRadioHistory() override { ++reveals; }
    int PrimaryFrequency() override { return primary; }
    void PlaySettingSound(const std::string& key, bool interrupt) override
    {
        // Key and mode go into one string, so a single comparison checks both, and the list keeps
        // the order of the sounds.
        sounds.push_back(key + (interrupt ? " interrupt" : " queue"));
    }
    bool CopyTextToClipboard(const std::string& text) override
    {
        clipboard.push_back(text);
        return true;
    }

    int reveals = 0;
    // Frequencies are whole thousandths: 118500 is written 118.500.
    int primary = 118500;
    std::vector<std::string> sounds;
    std::vector<std::string> clipboard;
};

// Gives every test a fresh profile with timestamps off, flashing on and five rows, so that a test
// states only the settings it varies.
class RadioHistoryTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetDataFolder(dir.path());
        profile.SetBool("ShowTimestamps", false);
        profile.SetBool("FlashOnNewMessage", true);
        profile.SetInt("RadioHistorySize", 5);
        profile.SetString("Callsign", "EDDF_APP");
        gProfile = &profile;
        // The border's blink is counted from this clock; the blink test sets its own value.
        StartClock = 0;
    }
    // The profile is a member here, not allocated, so the global pointer is only cleared and
    // nothing is deleted through it.
    void TearDown() override { gProfile = nullptr; }

    // Lines "L1", "L2", ... of the given kind.
    void AddNumbered(int count, Kind kind = Kind::Info)
    {
        for (int i = 1; i <= count; ++i)
            history.AddLine("L" + std::to_string(i), kind);
    }

    test::TempDir dir;
    test::ScopedManualClock clock;
    PYMProfile profile;
    RecordingHost host;
    // Built from host and so declared after it. Members are constructed before SetUp runs, so this
    // happens before gProfile points at the profile above.
    PYMDisplayRadioHistory history{host};
};

// Every kind: what AddLine stores, its colour, what it does to the flash
// (from off and from on) and whether it turns the panel on.
TEST_F(RadioHistoryTest, EachKindHasItsPrefixColourFlashAndReveal)
{
    // The two flash columns together tell three behaviours apart: true and true sets the flash,
    // false and true leaves it as it was, false and false clears it. Only the user's own radio
    // text clears it.
    struct Row {
        Kind kind;
        const char* stored;
        RadioHistoryColor color;
        bool flashFromOff;
        bool flashFromOn;
        bool reveals;
    } rows[] = {
        {Kind::PrimaryRadio, "text", {220, 220, 220}, true, true, true},
        {Kind::OtherRadio, "text", {170, 170, 170}, false, true, true},
        {Kind::OwnRadio, "text", {0, 255, 255}, false, false, true},
        {Kind::AtcChannel, "text", {0, 210, 0}, false, true, true},
        {Kind::Broadcast, "text", {255, 255, 0}, false, true, true},
        {Kind::Wallop, "text", {255, 165, 0}, false, true, true},
        {Kind::Error, "Error: text", {255, 0, 0}, false, true, true},
        {Kind::Info, "text", {255, 255, 0}, false, true, false},
        {Kind::Server, "Server: text", {255, 255, 0}, false, true, true},
        {Kind::OwnPrivate, "text", {0, 255, 255}, false, true, false},
        {Kind::Guard, "text", {255, 0, 0}, true, true, true},
        {Kind::Override, "[OVERRIDE] text", {255, 0, 0}, true, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.kind));
        for (bool flashBefore : {false, true}) {
            // A new host and history for each pass, so that neither flash nor lines carry over
            // from the row before.
            RecordingHost freshHost;
            PYMDisplayRadioHistory fresh(freshHost);
            // A primary radio line is used to switch the flash on before the line under test.
            if (flashBefore)
                fresh.AddLine("set", Kind::PrimaryRadio);
            // The line that set the flash has already revealed the panel once, so only the
            // difference counts.
            int revealsBefore = freshHost.reveals;
            fresh.AddLine("text", row.kind);
            EXPECT_EQ(fresh.Lines().back(), row.stored);
            EXPECT_EQ(fresh.Kinds().back(), row.kind);
            EXPECT_EQ(fresh.IsFlashing(), flashBefore ? row.flashFromOn : row.flashFromOff);
            EXPECT_EQ(freshHost.reveals - revealsBefore, row.reveals ? 1 : 0);
        }
        EXPECT_EQ(RadioHistoryKindColor(row.kind), row.color);
    }
    // A kind outside the table keeps the current colour, never flashes, never reveals.
    history.AddLine("odd", static_cast<Kind>(12));
    EXPECT_EQ(history.Lines().back(), "odd");
    EXPECT_FALSE(history.IsFlashing());
    EXPECT_EQ(host.reveals, 0);
    // No colour is given, which leaves the choice of keeping the current one to the caller.
    EXPECT_EQ(RadioHistoryKindColor(static_cast<Kind>(12)), std::nullopt);
}

// The timestamp stands before any prefix; without the setting there is none.
TEST_F(RadioHistoryTest, TimestampComesBeforeThePrefix)
{
    // The manual clock starts at 22:13:20 UTC; 12:34:56 is 51696 s later.
    clock.clock().AdvanceSeconds(51696);
    profile.SetBool("ShowTimestamps", true);
    history.AddLine("Not connected.", Kind::Error);
    history.AddLine("hello", Kind::Info);
    // The stamp becomes part of the line when it is added: switching the setting off here leaves
    // the two earlier lines stamped.
    profile.SetBool("ShowTimestamps", false);
    history.AddLine("Not connected.", Kind::Error);
    EXPECT_EQ(history.Lines(), (std::vector<std::string>{"[12:34:56] Error: Not connected.", "[12:34:56] hello",
                                                         "Error: Not connected."}));
}

// The frequency chooses the form, kind and sound, tested in the order
// channel, guard, primary, other; the sound plays before the line is added.
TEST_F(RadioHistoryTest, RadioMessagesTakeTheFormOfTheirFrequency)
{
    // The third row makes guard the primary frequency too and still expects the guard form, which
    // pins the order of those two tests. For other frequencies the number is split at the
    // thousands: 124350 gives 124.350.
    struct Row {
        int frequency;
        int primary;
        const char* line;
        Kind kind;
        const char* sound;
    } rows[] = {
        {149999, 118500, "[ATC] DLH1: hello", Kind::AtcChannel, "SoundATCMsg interrupt"},
        {121500, 118500, "[GUARD] DLH1: hello", Kind::Guard, "SoundGuardMsg interrupt"},
        {121500, 121500, "[GUARD] DLH1: hello", Kind::Guard, "SoundGuardMsg interrupt"},
        {118500, 118500, "DLH1: hello", Kind::PrimaryRadio, "SoundRadioMsg interrupt"},
        {124350, 118500, "DLH1 on 124.350: hello", Kind::OtherRadio, "SoundRadioMsg queue"},
        {199998, 0, "DLH1 on 199.998: hello", Kind::OtherRadio, "SoundRadioMsg queue"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        RecordingHost freshHost;
        freshHost.primary = row.primary;
        PYMDisplayRadioHistory fresh(freshHost);
        fresh.AddRadioMessage("DLH1", row.frequency, "hello");
        ASSERT_EQ(fresh.Lines().size(), 1u);
        EXPECT_EQ(fresh.Lines().front(), row.line);
        EXPECT_EQ(fresh.Kinds().front(), row.kind);
        // Comparing the whole list also shows that one message plays one sound.
        EXPECT_EQ(freshHost.sounds, std::vector<std::string>{row.sound});
    }
}

TEST_F(RadioHistoryTest, BroadcastsAndOwnTextCarryTheirPrefixes)
{
    history.AddBroadcast("SUP1", /*wallop=*/false, "all stations");
    history.AddBroadcast("SUP1", /*wallop=*/true, "supervisors");
    // Both kinds use the same sound setting; only a wallop interrupts what is playing.
    EXPECT_EQ(host.sounds, (std::vector<std::string>{"SoundBcastMsg queue", "SoundBcastMsg interrupt"}));
    // The sender's name comes from the Callsign setting, and in the private form the receiver
    // follows the arrow.
    history.AddOwnText("radar contact", "", Kind::OwnRadio);
    history.AddOwnText("hi", "", Kind::AtcChannel);
    history.AddOwnText("all", "", Kind::Broadcast);
    history.AddOwnText("sup", "", Kind::Wallop);
    history.AddOwnText("hello", "EDDF_TWR", Kind::OwnPrivate);
    EXPECT_EQ(host.sounds.size(), 2u);  // own text plays nothing
    EXPECT_EQ(history.Lines(),
              (std::vector<std::string>{"[BROADCAST] SUP1: all stations", "[WALLOP] SUP1: supervisors",
                                        "EDDF_APP: radar contact", "[ATC] EDDF_APP: hi", "[BROADCAST] EDDF_APP: all",
                                        "[WALLOP] EDDF_APP: sup", "[PRIVATE] EDDF_APP->EDDF_TWR: hello"}));
    EXPECT_EQ(history.Kinds()[1], Kind::Wallop);

    // A formatted line holds at most 1023 characters.
    history.AddRadioMessage("DLH1", 118500, std::string(2000, 'x'));
    // "DLH1: " and the text would make 2006 characters, so the prefix counts towards the limit.
    EXPECT_EQ(history.Lines().back().size(), 1023u);
}

TEST_F(RadioHistoryTest, WrappingKeepsWordsWholeAndIndentsContinuations)
{
    // Widths are in pixels at 7 to a character, and the two blanks of a continuation count as
    // well. At 35, "ab cd" takes exactly 35 and stays whole, while at 34 it must break. In "a
    // b" the four blanks become two, and the empty word between them is dropped, which leaves "a
    // b".
    struct Row {
        std::string line;
        int width;
        std::vector<std::string> rows;
        const char* note;
    } rows[] = {
        {"", 100, {}, "an empty line gives no row"},
        {"    ", 100, {"    "}, "a line of blanks is one row as it stands"},
        {"ab cd ef", 100, {"ab cd ef"}, "fits"},
        {"ab cd ef", 35, {"ab cd", "  ef"}, "five characters of 7 pixels fill 35"},
        {"ab cd ef", 34, {"ab", "  cd", "  ef"}, "one pixel short"},
        {"a    b", 100, {"a b"}, "pairs of blanks are halved, runs separate words"},
        {"  a b", 100, {"a b"}, "leading blanks are dropped with the empty words"},
        {"abcdefghij xy", 35, {"abcdefghij", "  xy"}, "a word wider than the panel stands alone"},
        {"xy abcdefghij z", 35, {"xy", "  abcdefghij", "  z"}, "and the next word starts a new row"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        EXPECT_EQ(PYMDisplayRadioHistory::WrapLine(row.line, 7, row.width), row.rows);
    }
    // 110 characters of 7 pixels fit a row of 775 pixels, 111 do not.
    std::string fits = std::string(50, 'a') + " " + std::string(59, 'b');
    // 50 + 1 + 59 characters take 770 pixels. The extra c makes 777, and the only blank is the
    // place to break.
    EXPECT_EQ(PYMDisplayRadioHistory::WrapLine(fits, 7, 775).size(), 1u);
    EXPECT_EQ(PYMDisplayRadioHistory::WrapLine(fits + "c", 7, 775).size(), 2u);
}

// The panel in an 800 by 600 viewport, normal and enlarged.
TEST_F(RadioHistoryTest, PanelLayoutFollowsTheSizeSettingAndTheOverlay)
{
    history.Layout(800, 600, true);
    // A reference, so the checks further down see the panel as laid out anew without fetching it
    // again.
    const PYMDisplayRadioHistory::Panel& panel = history.GetPanel();
    EXPECT_EQ(panel.left, 7);
    EXPECT_EQ(panel.right, 792);
    EXPECT_EQ(panel.bottom, 7);
    // 7 + 5 + 14 * 5: the bottom edge, a gap of five and five rows.
    EXPECT_EQ(panel.top, 82);
    EXPECT_EQ(history.GetRowCapacity(), 5);
    // The panel is 792 - 7 = 785 wide, and ten pixels of that are kept free of text.
    EXPECT_EQ(history.GetWrapWidth(), 775);
    EXPECT_EQ(history.GetTopEdge(), 82);
    // Rows sit at 12, 26, 40, 54 and 68.
    EXPECT_EQ(PYMDisplayRadioHistory::kRowY + 4 * PYMDisplayRadioHistory::kRowStep, 68);

    history.ToggleOverlay();
    // 536 / 14 is 38 in whole numbers; the remaining four pixels hold no row.
    EXPECT_EQ(history.GetRowCapacity(), (600 - 64) / 14);
    // The sum for the normal panel does not carry over: 7 + 5 + 14 * 38 would be 544.
    EXPECT_EQ(panel.top, 543);
    // The enlarged panel reports no top edge; -1 stands for that.
    EXPECT_EQ(history.GetTopEdge(), -1);
    history.ToggleOverlay();

    // A size of 0 (an edited file) gives an empty panel 12 pixels high.
    profile.SetInt("RadioHistorySize", 0);
    AddNumbered(3);
    history.Relayout();
    // The top is 7 + 5 + 14 * 0 = 12 and the bottom stays at 7. The three lines are still stored
    // but get no row.
    EXPECT_EQ(panel.top - panel.bottom, 5);
    EXPECT_TRUE(history.Rows().empty());
}

// Rows run from the bottom up: the newest line lowest, a wrapped line's first
// piece above its continuations; the oldest line placed may overflow.
TEST_F(RadioHistoryTest, RowsStackNewestAtTheBottom)
{
    history.Layout(800, 600, true);
    history.AddLine("oldest", Kind::Info);
    // Three pieces: "Error: " and 100 letters take 749 of the 775 pixels, so no second word fits
    // beside them. With the short lines around it that makes exactly five rows.
    history.AddLine(std::string(100, 'a') + " " + std::string(100, 'b') + " " + std::string(100, 'c'), Kind::Error);
    history.AddLine("newest", Kind::OwnRadio);
    std::vector<std::string> expected{"newest", "  " + std::string(100, 'c'), "  " + std::string(100, 'b'),
                                      "Error: " + std::string(100, 'a'), "oldest"};
    EXPECT_EQ(history.Rows(), expected);
    EXPECT_EQ(history.RowKinds(),
              (std::vector<Kind>{Kind::OwnRadio, Kind::Error, Kind::Error, Kind::Error, Kind::Info}));
    // Counts lines, not rows: the wrapped one counts once.
    EXPECT_EQ(history.GetLinesShown(), 3);

    // One more line: the oldest no longer fits; two pieces of the long line
    // are left beyond the five rows and are not drawn.
    history.AddLine("x y", Kind::Info);
    EXPECT_EQ(history.Rows().size(), 5u);
    history.AddLine("z", Kind::Info);
    // The long line starts in the fourth row and is placed whole, so its first piece becomes a
    // sixth row, one beyond the capacity.
    EXPECT_EQ(history.Rows().size(), 6u);
    EXPECT_EQ(history.Rows().back(), "Error: " + std::string(100, 'a'));
    // The long line is not counted now that a piece of it lies outside the panel; "z", "x y" and
    // "newest" make three.
    EXPECT_EQ(history.GetLinesShown(), 3);
}

TEST_F(RadioHistoryTest, ScrollingPagesByTheLinesShownAndHoldsItsPlace)
{
    history.Layout(800, 600, true);
    history.PageOlder();
    EXPECT_EQ(history.GetScrollBack(), 0);  // an empty history does not scroll

    AddNumbered(12);
    EXPECT_EQ(history.Rows().front(), "L12");
    history.PageOlder();
    // The scroll position is the number of newer lines below the panel. A page moves it by the
    // lines shown, here five, so L12 to L8 give way to L7 to L3.
    EXPECT_EQ(history.GetScrollBack(), 5);
    EXPECT_EQ(history.Rows().front(), "L7");
    EXPECT_EQ(history.Rows().back(), "L3");

    // A new line while scrolled back leaves the panel and keeps the place.
    history.AddLine("L13", Kind::PrimaryRadio);
    // The position grows with the new line: 13 - 6 is still L7 at the bottom.
    EXPECT_EQ(history.GetScrollBack(), 6);
    EXPECT_EQ(history.Rows().front(), "L7");
    EXPECT_TRUE(history.IsFlashing());

    history.PageOlder();
    EXPECT_EQ(history.GetScrollBack(), 11);
    history.PageOlder();
    // With 13 lines the position ends at 12, which keeps the oldest line in view.
    EXPECT_EQ(history.GetScrollBack(), 12);  // stops at the oldest line
    EXPECT_EQ(history.Rows().front(), "L1");

    history.PageNewer();
    // Only L1 was showing, so this page moves by one line.
    EXPECT_EQ(history.GetScrollBack(), 11);
    EXPECT_EQ(history.Rows().front(), "L2");
    EXPECT_TRUE(history.IsFlashing());
    history.PageNewer();
    history.PageNewer();
    history.PageNewer();
    // The three pages move by the lines shown before each: 2, 4 and 5, so the position goes 11, 9,
    // 5, 0.
    EXPECT_EQ(history.GetScrollBack(), 0);  // reaching the newest clears the flash
    EXPECT_FALSE(history.IsFlashing());
    EXPECT_EQ(history.Rows().front(), "L13");

    history.PageOlder();
    history.AddLine("L14", Kind::Guard);
    history.ScrollToNewest();
    EXPECT_EQ(history.GetScrollBack(), 0);
    // Jumping to the newest line clears the flash just as paging there does.
    EXPECT_FALSE(history.IsFlashing());
    EXPECT_EQ(history.Rows().front(), "L14");
}

// The border: white in the second half of each second while a message waits
// (from the program's start clock), red scrolled back, green enlarged, else
// dark grey.
TEST_F(RadioHistoryTest, BorderBlinksAtOneHertzWhileAMessageWaits)
{
    using State = PYMDisplayRadioHistory::BorderState;
    StartClock = 10'000;
    history.Layout(800, 600, true);
    // In the second half of a second, yet idle, because no message waits.
    EXPECT_EQ(history.GetBorderState(10'750), State::Idle);
    history.AddLine("hello", Kind::PrimaryRadio);
    // What counts is the time since the start clock within its second: 13'600 is 3600 ms after the
    // start, 600 into the second, and so flashes, while 11'000 begins a new second.
    struct Row {
        int64_t now;
        State state;
    } rows[] = {{10'000, State::Idle}, {10'499, State::Idle}, {10'500, State::Flashing},
                {10'999, State::Flashing}, {11'000, State::Idle}, {13'600, State::Flashing}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.now);
        EXPECT_EQ(history.GetBorderState(row.now), row.state);
    }
    profile.SetBool("FlashOnNewMessage", false);
    // The setting hides the blink but does not drop the waiting message: the border flashes again
    // below once it is back on.
    EXPECT_EQ(history.GetBorderState(10'750), State::Idle);
    profile.SetBool("FlashOnNewMessage", true);

    AddNumbered(8);
    history.PageOlder();
    EXPECT_EQ(history.GetBorderState(10'250), State::ScrolledBack);
    // Flashing goes before scrolled back, so the border alternates between white and red. The Info
    // lines added above leave the flash as it was.
    EXPECT_EQ(history.GetBorderState(10'750), State::Flashing);
    history.ScrollToNewest();
    history.ToggleOverlay();
    // The flash was cleared by the jump to the newest line, so even the second half of the second
    // shows the overlay's colour.
    EXPECT_EQ(history.GetBorderState(10'750), State::Overlay);
    // In the overlay a new message showing at once does not flash.
    history.AddLine("hello", Kind::Guard);
    EXPECT_FALSE(history.IsFlashing());
    history.PageOlder();
    // Scrolled back goes before the overlay too.
    EXPECT_EQ(history.GetBorderState(10'750), State::ScrolledBack);

    EXPECT_EQ(PYMDisplayRadioHistory::BorderColor(State::Flashing), (RadioHistoryColor{255, 255, 255}));
    EXPECT_EQ(PYMDisplayRadioHistory::BorderColor(State::ScrolledBack), (RadioHistoryColor{255, 0, 0}));
    EXPECT_EQ(PYMDisplayRadioHistory::BorderColor(State::Overlay), (RadioHistoryColor{0, 210, 0}));
    EXPECT_EQ(PYMDisplayRadioHistory::BorderColor(State::Idle), (RadioHistoryColor{60, 60, 60}));
}

TEST_F(RadioHistoryTest, ClickInsideThePanelClearsTheFlash)
{
    history.Layout(800, 600, true);
    history.AddLine("hello", Kind::PrimaryRadio);
    struct Row {
        int x;
        int y;
        bool hit;
    } rows[] = {{7, 7, true}, {792, 82, true}, {6, 40, false}, {793, 40, false}, {400, 6, false}, {400, 83, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.x) + "," + std::to_string(row.y));
        EXPECT_EQ(history.HitTest(row.x, row.y), row.hit);
    }
    // The hit test itself clears the flash, here already at the first row; the misses after it do
    // not bring it back.
    EXPECT_FALSE(history.IsFlashing());
}

TEST_F(RadioHistoryTest, SizeKeysHoldTheSizeBetweenThreeAndFifty)
{
    history.Layout(800, 600, true);
    profile.SetInt("RadioHistorySize", 49);
    history.ChangeSize(+1);
    EXPECT_EQ(profile.GetInt("RadioHistorySize"), 50);
    EXPECT_TRUE(profile.IsModified());
    // The capacity follows the setting, not the window: 50 rows need 700 pixels, more than the
    // viewport's 600.
    EXPECT_EQ(history.GetRowCapacity(), 50);
    history.ChangeSize(+1);
    EXPECT_EQ(profile.GetInt("RadioHistorySize"), 50);
    profile.SetInt("RadioHistorySize", 3);
    history.ChangeSize(-1);
    EXPECT_EQ(profile.GetInt("RadioHistorySize"), 3);
    EXPECT_EQ(history.GetPanel().top, 7 + 5 + 14 * 3);
}

TEST_F(RadioHistoryTest, CopyAndSaveWriteEveryLineWithCrLf)
{
    history.CopyToClipboard();
    // An empty history leaves the clipboard as it was and does not put an empty text there.
    EXPECT_TRUE(host.clipboard.empty());
    std::string path = dir.File("radio.txt");
    history.SaveLog(path);
    EXPECT_FALSE(std::filesystem::exists(path));
    // The refusal is itself a line, so the history is no longer empty; it is the first line of the
    // copy and the log below.
    EXPECT_EQ(history.Lines(), std::vector<std::string>{"Error: No history to save!"});
    EXPECT_EQ(host.sounds, std::vector<std::string>{"SoundError queue"});

    history.AddLine("DLH1: hello", Kind::PrimaryRadio);
    history.CopyToClipboard();
    ASSERT_EQ(host.clipboard.size(), 1u);
    // The last line ends in CR LF as well.
    EXPECT_EQ(host.clipboard.front(), "Error: No history to save!\r\nDLH1: hello\r\n");

    history.SaveLog(path);
    // The file is written before "Radio log saved." is added, so that line is not in it.
    EXPECT_EQ(dir.Read("radio.txt"), "Error: No history to save!\r\nDLH1: hello\r\n");
    EXPECT_EQ(history.Lines().back(), "Radio log saved.");

    history.SaveLog(dir.File("no-such-folder/radio.txt"));
    EXPECT_EQ(history.Lines().back(), "Error: Error saving radio log to specified file. Cannot write " +
                                          dir.File("no-such-folder/radio.txt") + ": No such file or directory");

    // A full disk: the log saved before stays whole, and nothing says "saved".
    for (int line = 0; line < 100; ++line)
        history.AddLine("DLH1: a line that makes the log longer than the disk's room", Kind::PrimaryRadio);
    {
        // A hundred lines of 61 bytes with their line ends far exceed 1024, so the write fails
        // midway. The block ends the limit before the checks.
        test::ScopedFileSizeLimit full(1024);
        history.SaveLog(path);
    }
    EXPECT_EQ(dir.Read("radio.txt"), "Error: No history to save!\r\nDLH1: hello\r\n");
    EXPECT_EQ(history.Lines().back(),
              "Error: Error saving radio log to specified file. Cannot write " + path + ": File too large");
    // The log's own name has no dot after "txt" and passes; a name that goes on after "radio.txt."
    // would be a leftover of the failed save.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find("radio.txt."), std::string::npos) << "no temporary file is left";
}

}  // namespace
