// The button bar without a window: which buttons show, where they lie, what
// they draw and in which colours, and what a click on each does, against
// fake services.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>

#include "display/ButtonBar.h"

namespace {

using Lines = std::vector<std::string>;

// What the buttons read, as plain values, and what they did, as a log.
class FakeBarServices : public ButtonBarServices {
public:
    // Time stands still until a test moves it, which makes the countdown and the blinking exact to
    // the millisecond.
    int64_t ElapsedMs() override { return now; }
    std::string UtcTimeText() override { return "12:34:56"; }
    // A key that was not set reads as false, so each button stays hidden until a test switches it
    // on.
    bool GetBool(const std::string& key) override { return bools.count(key) != 0 && bools[key]; }
    int GetInt(const std::string& key) override { return ints[key]; }
    std::string GetString(const std::string& key) override { return strings[key]; }
    uint32_t HandoffColor() override { return 0x00336699; }
    bool IsAltDown() override { return altDown; }
    // Fixed widths make text positions computable: 7 pixels a character, or 20 in font 4.
    // "12:34:56" is 56 wide, so centred in the clock it starts at 55 + 50 - 28 = 77.
    BarTextSize MeasureText(const std::string& text, int font) override
    {
        return {static_cast<int>(text.size()) * (font == 4 ? 20 : 7), font == 4 ? 32 : 13};
    }
    void ShowInfo(const std::string& text) override { log.push_back("info|" + text); }
    void PlaySettingSound(const std::string& key) override { log.push_back("sound|" + key); }
    bool IsAlertPending() override { return alertPending; }
    void SilenceAlert() override
    {
        // The alert is over once silenced, so a second click on the same spot finds nothing
        // pending.
        alertPending = false;
        log.push_back("SilenceAlert");
    }
    bool AnyHandoffOffer() override { return handoffOffer; }
    bool HasRequests() override { return requests; }
    bool HasUnreadChat() override { return unreadChat; }
    bool IsBreakRequested() override { return breakRequested; }
    bool IsHelpRequested() override { return helpRequested; }
    bool IsRejectingMessages() override { return rejecting; }
    int PrimaryFrequency() override { return primary; }
    std::vector<int> ReceiveRows() override { return receiveRows; }
    bool IsTransmitChecked(int row) override { return transmitRows.count(row) != 0; }
    void ToggleCommsPanel() override
    {
        // Switches like this one both change the state and log the call, so a test can check the
        // order of the calls as well as the result.
        commsPanelVisible = !commsPanelVisible;
        log.push_back("ToggleCommsPanel");
    }
    void RefreshMenus() override { log.push_back("RefreshMenus"); }
    bool AreFiltersActive() override { return filters; }
    void ToggleFilters() override
    {
        filters = !filters;
        log.push_back("ToggleFilters");
    }
    bool IsQuicklookOn() override { return quicklook; }
    void ToggleQuicklook() override
    {
        quicklook = !quicklook;
        log.push_back("ToggleQuicklook");
    }
    void GetRulerData(int& heading, double& distance) override
    {
        heading = rulerHeading;
        distance = rulerDistance;
    }
    void SetRulerData(int heading, double distance) override
    {
        rulerHeading = heading;
        rulerDistance = distance;
        log.push_back("SetRulerData");
    }
    void UpdateMainMenu() override { log.push_back("UpdateMainMenu"); }
    std::vector<std::string> WeatherStations() override { return stations; }
    std::string GetMetar(const std::string& station) override { return metars[station]; }
    std::string GetWindText(const std::string& station) override { return winds[station]; }
    std::string GetAltimeter(const std::string& station) override { return altimeters[station]; }
    bool IsAltimeterHpa(const std::string& station) override { return hpa.count(station) != 0; }
    bool IsMetarChanged(const std::string& station) override { return changed.count(station) != 0; }
    // The bar calls this from within HitTest, so its station buttons are rebuilt while the click
    // is still being handled.
    void RemoveWeatherStation(const std::string& station) override
    {
        log.push_back("RemoveWeatherStation|" + station);
        // The station must be gone before the rebuild below, which reads the list again and would
        // otherwise bring its button back.
        std::erase(stations, station);
        // As the weather panel does: the buttons are rebuilt at once.
        if (bar != nullptr)
            bar->RebuildDynamicButtons();
    }
    void ClearMetarChangedFlags() override
    {
        // Takes no station: one click clears the marks of all of them.
        changed.clear();
        log.push_back("ClearMetarChangedFlags");
    }
    void ShowMetarText(const std::string& station) override { log.push_back("ShowMetarText|" + station); }

    // Hands out the calls since the last Take and leaves the log empty, so each check sees just
    // what followed the one before.
    Lines Take()
    {
        Lines taken;
        taken.swap(log);
        return taken;
    }

    // Blinking goes by the place within the second: 100 and 400 lie in the first half, 600, 1500
    // and 1700 in the second.
    int64_t now = 100;  // in the first half of a second
    std::map<std::string, bool> bools;
    std::map<std::string, int> ints;
    std::map<std::string, std::string> strings;
    bool altDown = false;
    bool alertPending = false;
    bool handoffOffer = false;
    bool requests = false;
    bool unreadChat = false;
    bool breakRequested = false;
    bool helpRequested = false;
    bool rejecting = false;
    // Zero stands for no primary frequency, and the clock then shows "SET PRIM FREQ". Otherwise
    // 118500 is shown as "118.500".
    int primary = 0;
    std::vector<int> receiveRows;
    std::set<int> transmitRows;
    bool commsPanelVisible = false;
    // On from the start, so the first click on the filters button turns them off.
    bool filters = true;
    bool quicklook = false;
    int rulerHeading = 0;
    // Zero means there is no reading, and the ruler button is then left out even when it is
    // switched on.
    double rulerDistance = 0.0;
    std::vector<std::string> stations;
    std::map<std::string, std::string> metars;
    std::map<std::string, std::string> winds;
    std::map<std::string, std::string> altimeters;
    std::set<std::string> hpa;
    std::set<std::string> changed;
    // The way back from the fake to the bar, set by the fixture; a fake without a bar skips the
    // rebuild.
    PYMDisplayButtonBar* bar = nullptr;
    Lines log;
};

constexpr int kViewportWidth = 800;
constexpr int kViewportHeight = 600;
// The bar's bottom edge: 47 pixels below the top.
constexpr int kBottom = kViewportHeight - 47;

const char* const kAllButtons[] = {"DispBtnReminders",  "DispBtnClock", "DispBtnFilters",   "DispBtnQuicklook",
                                   "DispBtnTimer",      "DispBtnRuler", "DispBtnFreqs",     "DispBtnWXStations"};

class ButtonBarTest : public ::testing::Test {
protected:
    // The shown station is static and shared by every bar in the process, so it is cleared before
    // and after each test. Otherwise a report left open by one test would be drawn in the next.
    ButtonBarTest()
    {
        PYMDisplayButtonBar::ShownMetarStation().clear();
        services.bar = &bar;
    }
    ~ButtonBarTest() override { PYMDisplayButtonBar::ShownMetarStation().clear(); }

    // Turns on the eight switches, which is not enough for every button: the ruler also needs a
    // reading, and the frequency and station buttons need their lists and a rebuild. The alert
    // button has no switch here and follows the pending alert.
    void ShowAll()
    {
        for (const char* key : kAllButtons)
            services.bools[key] = true;
    }
    // Besides returning the shapes, a layout fixes the places that clicks are tested against, so
    // call it before Click and again after a change that moves buttons.
    ButtonBarDrawList Layout() { return bar.Layout(kViewportWidth, kViewportHeight); }
    // The text shapes drawn, as "text@x,y".
    static Lines Texts(const ButtonBarDrawList& list)
    {
        // Keeps the order of drawing, so comparing the result also checks that order.
        Lines texts;
        for (const BarShape& shape : list.shapes) {
            if (shape.kind == BarShape::Kind::Text)
                texts.push_back(shape.text + "@" + std::to_string(shape.points[0].first) + "," +
                                std::to_string(shape.points[0].second));
        }
        return texts;
    }
    // Matches the whole text and gives back a copy of the first match, so it can be called on a
    // temporary list.
    static std::optional<BarShape> FindText(const ButtonBarDrawList& list, const std::string& text)
    {
        for (const BarShape& shape : list.shapes) {
            if (shape.kind == BarShape::Kind::Text && shape.text == text)
                return shape;
        }
        return std::nullopt;
    }
    // The button frames drawn: the left edge of each background.
    static std::vector<int> FrameLefts(const ButtonBarDrawList& list)
    {
        std::vector<int> lefts;
        for (const BarShape& shape : list.shapes) {
            // A button's background is told by its translucent black and its height of 43. The
            // reminder lights and other filled boxes fail one of the two tests and are not
            // counted.
            if (shape.kind == BarShape::Kind::FilledRect && shape.color == BarColor{0, 0, 0, 170} &&
                shape.points[1].second == shape.points[0].second + 43)
                lefts.push_back(shape.points[0].first);
        }
        return lefts;
    }
    // The default height is 20 pixels above the bar's foot, well within its 43.
    bool Click(int x, int y = kBottom + 20) { return bar.HitTest(x, y); }

    // Declared before the bar, which is built with a reference to it: members are made in this
    // order and destroyed in reverse.
    FakeBarServices services;
    PYMDisplayButtonBar bar{services};
};

TEST_F(ButtonBarTest, NothingShownNothingClickable)
{
    const ButtonBarDrawList list = Layout();
    EXPECT_TRUE(list.shapes.empty());
    // An empty bar has its right edge left of its left edge, so no x lies between the two.
    EXPECT_LT(bar.Right(), bar.Left());
    EXPECT_FALSE(Click(4));
    EXPECT_FALSE(Click(10));
    EXPECT_EQ(services.Take(), Lines{});
}

TEST_F(ButtonBarTest, ButtonsLieSideBySideAndHiddenOnesTakeNoRoom)
{
    ShowAll();
    services.rulerDistance = 12.5;
    services.receiveRows = {0, 3};
    services.stations = {"EDDF"};
    // The frequency and station lists are read at a rebuild and not at a layout, so without this
    // call their three buttons would be missing.
    bar.RebuildDynamicButtons();
    // Widths 43, 100, 73, 40, 86, 86, 89, 89, 100; each takes its width plus 1 plus 7.
    EXPECT_EQ(FrameLefts(Layout()), (std::vector<int>{4, 55, 163, 244, 292, 386, 480, 577, 674}));
    EXPECT_EQ(bar.Bottom(), kBottom);
    // Heights grow upwards from the foot of the viewport: the bottom is 600 - 47 = 553 and the top
    // 596.
    EXPECT_EQ(bar.Top(), kBottom + 43);
    EXPECT_EQ(bar.Right(), 674 + 101);

    // No rebuild is needed for the alert button, as each layout asks whether an alert is pending.
    // It pushes the reminder lights from 4 to 142.
    services.alertPending = true;
    EXPECT_EQ(FrameLefts(Layout()).front(), 4);
    EXPECT_EQ(FrameLefts(Layout())[1], 4 + 131 + 7) << "the alert button comes first and pushes the others";
}

TEST_F(ButtonBarTest, EachButtonTogglesWhatItNames)
{
    ShowAll();
    services.rulerDistance = 3.0;
    services.alertPending = true;
    // Places the alert button at the left edge, where both clicks of the first table land.
    Layout();
    struct Row {
        int x;
        Lines calls;
        const char* note;
    } rows[] = {
        {10, {"SilenceAlert"}, "conflict alert silenced"},
        {10, {}, "the alert button is gone only after the next frame: nothing pending, nothing done"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        EXPECT_TRUE(Click(row.x));
        EXPECT_EQ(services.Take(), row.calls);
    }
    Layout();  // Without the alert button every other button moves left into its place.
    // Each x falls inside a button of the layout just made, whose left edges are 4, 55, 163, 244
    // and 386. The timer at 292 has its own test, since its clicks start a countdown and log
    // nothing.
    struct Toggle {
        int x;
        Lines calls;
        const char* note;
    } toggles[] = {
        {20, {}, "reminder lights do nothing"},
        {60, {"ToggleCommsPanel", "RefreshMenus"}, "clock: comms panel"},
        {170, {"ToggleFilters", "UpdateMainMenu"}, "filters"},
        {250, {"ToggleQuicklook", "UpdateMainMenu"}, "quicklook"},
        {390, {"SetRulerData"}, "ruler reading cleared"},
    };
    for (const Toggle& toggle : toggles) {
        SCOPED_TRACE(toggle.note);
        EXPECT_TRUE(Click(toggle.x));
        EXPECT_EQ(services.Take(), toggle.calls);
    }
    // The calls were compared above; these lines check the state they left behind.
    EXPECT_TRUE(services.commsPanelVisible);
    EXPECT_FALSE(services.filters);
    EXPECT_TRUE(services.quicklook);
    EXPECT_EQ(services.rulerDistance, 0.0);

    // The gaps between buttons and the space past the last button take no click.
    EXPECT_FALSE(Click(50));
    // The right edge is still that of the last layout, with the ruler button counted, although its
    // reading has been cleared since.
    EXPECT_FALSE(Click(bar.Right() + 1));
    // One pixel below the foot, and on the next line one above the top edge at 43.
    EXPECT_FALSE(Click(60, kBottom - 1));
    EXPECT_FALSE(Click(60, kBottom + 44));
}

TEST_F(ButtonBarTest, HidingAButtonMovesTheNextIntoItsPlaceAtTheNextFrame)
{
    // The clock lies at 4 and, being 100 wide, puts the filters button at 112.
    services.bools["DispBtnClock"] = true;
    services.bools["DispBtnFilters"] = true;
    Layout();
    EXPECT_TRUE(Click(10));
    EXPECT_EQ(services.Take(), (Lines{"ToggleCommsPanel", "RefreshMenus"}));

    // Clicks go by the places of the last frame, so a click reaches the button that is on the
    // screen and not the one about to replace it.
    services.bools["DispBtnClock"] = false;
    EXPECT_TRUE(Click(10));
    EXPECT_EQ(services.Take(), (Lines{"ToggleCommsPanel", "RefreshMenus"})) << "still the last frame's layout";
    // This layout moves the filters button to 4, so the same x now reaches it.
    Layout();
    EXPECT_TRUE(Click(10));
    EXPECT_EQ(services.Take(), (Lines{"ToggleFilters", "UpdateMainMenu"}));
}

TEST_F(ButtonBarTest, TextsAndColours)
{
    ShowAll();
    services.strings["Callsign"] = "EDDF_APP";
    services.primary = 118500;
    // The ruler shows the heading with its reciprocal in three digits, 090 and 270, and the
    // distance rounded to one decimal, 12.46 as 12.5.
    services.rulerHeading = 90;
    services.rulerDistance = 12.46;
    // The row number is part of the key: receive row 3 gets its frequency from CommsEntryFreq3,
    // and 121800 is drawn as "121.800".
    services.ints["CommsEntryFreq3"] = 121800;
    services.receiveRows = {3};
    services.transmitRows = {3};
    services.stations = {"EDDF"};
    services.winds["EDDF"] = "27010G20";
    services.altimeters["EDDF"] = "1013";
    // A station in this set gets the label "QNH"; without it the altimeter line starts with "Alt",
    // as the next test shows.
    services.hpa = {"EDDF"};
    bar.RebuildDynamicButtons();

    const ButtonBarDrawList list = Layout();
    const int y = kBottom;
    // Clock at 55 (width 100): centred texts at 55 + 50 - 7 * length / 2.
    EXPECT_EQ(Texts(list),
              (Lines{"H@13," + std::to_string(y + 28), "M@33," + std::to_string(y + 28),
                     "C@13," + std::to_string(y + 8), "R@33," + std::to_string(y + 8),
                     "12:34:56@77," + std::to_string(y + 30), "EDDF_APP@77," + std::to_string(y + 17),
                     "118.500@80," + std::to_string(y + 4), "FILTERS:@173," + std::to_string(y + 26),
                     "ON@193," + std::to_string(y + 10), "QL:@255," + std::to_string(y + 26),
                     "OFF@254," + std::to_string(y + 10), "2@313," + std::to_string(y + 24),
                     "min@305," + std::to_string(y + 11), "3@353," + std::to_string(y + 24),
                     "min@345," + std::to_string(y + 11), "Ruler Data@394," + std::to_string(y + 30),
                     "H:090-270@398," + std::to_string(y + 17), "D:12.5@408," + std::to_string(y + 4),
                     "121.800@489," + std::to_string(y + 27), "TXT ONLY@486," + std::to_string(y + 9),
                     "TX@549," + std::to_string(y + 28), "RX@549," + std::to_string(y + 8),
                     "EDDF WX@603," + std::to_string(y + 30), "Wind 27010G20@582," + std::to_string(y + 17),
                     "QNH 1013@599," + std::to_string(y + 4)}));
    EXPECT_EQ(FindText(list, "118.500")->color, (BarColor{255, 0, 0}));
    // Whole texts are compared, so "ON" finds the filter state and not "TXT ONLY". "OFF" belongs
    // to quicklook, which starts off while the filters start on.
    EXPECT_EQ(FindText(list, "ON")->color, (BarColor{0, 180, 0}));
    EXPECT_EQ(FindText(list, "OFF")->color, (BarColor{255, 0, 0}));
    EXPECT_EQ(FindText(list, "EDDF_APP")->color, (BarColor{235, 235, 235}));
    EXPECT_EQ(FindText(list, "Wind 27010G20")->color, (BarColor{0, 180, 0}));
}

TEST_F(ButtonBarTest, StatusColoursFollowTheSwitchesAndBlink)
{
    ShowAll();
    services.bools["DispBtnTimer"] = false;
    services.strings["Callsign"] = "EDDF_APP";
    // Has neither wind nor altimeter setting, so its button shows dashes in their place.
    services.stations = {"EGLL"};
    bar.RebuildDynamicButtons();

    // The settings pile up from row to row. The fourth row is red because messages are still
    // refused since the second, with the help colour showing in the first half of the second
    // alone. Reordering or removing rows changes what the later ones test.
    struct Row {
        std::function<void(FakeBarServices&)> set;
        int64_t now;
        const char* text;
        BarColor color;
        const char* note;
    } rows[] = {
        {[](FakeBarServices& s) { s.breakRequested = true; }, 100, "12:34:56", {235, 51, 153}, "break: time magenta"},
        {[](FakeBarServices& s) { s.rejecting = true; }, 100, "EDDF_APP", {235, 0, 0}, "messages refused"},
        {[](FakeBarServices& s) { s.helpRequested = true; }, 100, "EDDF_APP", {255, 140, 60}, "help, first half"},
        {[](FakeBarServices& s) { s.helpRequested = true; }, 600, "EDDF_APP", {235, 0, 0},
         "help, second half: the refusal colour shows"},
        {[](FakeBarServices& s) { s.changed = {"EGLL"}; }, 1200, "Wind -----", {255, 255, 255},
         "changed report, first half"},
        {[](FakeBarServices& s) { s.changed = {"EGLL"}; }, 1700, "Wind -----", {0, 180, 0}, "changed, second half"},
        {[](FakeBarServices&) {}, 100, "SET PRIM FREQ", {255, 0, 0}, "no primary frequency"},
        {[](FakeBarServices& s) { s.changed.clear(); }, 100, "Alt ----", {0, 180, 0}, "no altimeter, in inches"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        row.set(services);
        // An absolute time, not a step: 1200 is 200 ms into its second and 1700 is 700 ms.
        services.now = row.now;
        const std::optional<BarShape> text = FindText(Layout(), row.text);
        // Stops the test when the text is missing, since the next line reads the shape.
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(text->color, row.color);
    }
}

TEST_F(ButtonBarTest, ReminderLightsFillInTheSecondHalfOfEachSecond)
{
    services.bools["DispBtnReminders"] = true;
    services.handoffOffer = true;
    services.unreadChat = true;
    services.requests = true;
    // Draws a new frame at each call and lists the opaque fills. Alpha 255 leaves out the button's
    // background, which has 170.
    auto fills = [&] {
        Lines found;
        for (const BarShape& shape : Layout().shapes) {
            if (shape.kind == BarShape::Kind::FilledRect && shape.color.a == 255)
                found.push_back(std::to_string(shape.points[0].first) + "," +
                                std::to_string(shape.points[0].second - kBottom) + " " + std::to_string(shape.color.r) +
                                "/" + std::to_string(shape.color.g) + "/" + std::to_string(shape.color.b));
        }
        return found;
    };
    services.now = 400;
    EXPECT_EQ(fills(), Lines{});
    // Exactly half a second in already counts as the second half.
    services.now = 1500;
    // The handoff offer lights the box of the H, unread chat that of the C and requests that of
    // the R. Nothing here lights the M, so its box is absent.
    EXPECT_EQ(fills(), (Lines{"9,25 153/102/51", "9,5 90/172/255", "29,5 230/0/0"}));
    services.requests = false;
    EXPECT_EQ(fills(), (Lines{"9,25 153/102/51", "9,5 90/172/255"}));
}

TEST_F(ButtonBarTest, CountdownRunsStopsAndExpires)
{
    services.bools["DispBtnTimer"] = true;
    Layout();
    // The timer alone at x 4: the right box spans 50 to 84, y 6 to 37 above the bottom.
    EXPECT_TRUE(Click(60, kBottom + 20));
    // One millisecond into the countdown the full three minutes still show.
    services.now += 1;
    ButtonBarDrawList list = Layout();
    std::optional<BarShape> shown = FindText(list, "3:00");
    ASSERT_TRUE(shown.has_value()) << testing::PrintToString(Texts(list));
    EXPECT_EQ(shown->font, 4);
    // The button is 86 wide and its middle lies at 4 + 43. Four characters of 20 pixels make 80,
    // so the text starts 40 left of that.
    EXPECT_EQ(shown->points[0], (std::pair<int, int>{4 + 43 - 40, kBottom + 10}));
    EXPECT_EQ(shown->color, (BarColor{255, 255, 0}));

    services.now += 60'000;
    EXPECT_TRUE(FindText(Layout(), "2:00"));
    // This x lies on the two-minute box of the idle button, but while a countdown runs a click
    // anywhere tried here stops it and starts no other.
    EXPECT_TRUE(Click(20));
    // The label "min" belongs to the two boxes, so finding it shows that the timer is idle.
    EXPECT_TRUE(FindText(Layout(), "min")) << "a click while it runs stops it";
    EXPECT_EQ(services.Take(), Lines{}) << "stopped without a message";

    EXPECT_TRUE(Click(20, kBottom + 20));  // the left box: two minutes
    // The two-minute countdown shows zero and stays silent at 121,000 ms, and is over one
    // millisecond later.
    services.now += 121'000;
    EXPECT_TRUE(FindText(Layout(), "0:00"));
    EXPECT_EQ(services.Take(), Lines{});
    services.now += 1;
    EXPECT_TRUE(FindText(Layout(), "0:00")) << "the frame of the expiry shows zero";
    // Drawing the frame is what notices the expiry and sends the message and sound. A bar that is
    // not laid out would not report it.
    EXPECT_EQ(services.Take(), (Lines{"info|Countdown timer has expired.", "sound|SoundReminder"}));
    EXPECT_TRUE(FindText(Layout(), "min")) << "idle again";

    // The click is taken, because it lies on the button, but it starts nothing.
    EXPECT_TRUE(Click(47, kBottom + 20));  // between the boxes
    EXPECT_TRUE(FindText(Layout(), "min"));
}

TEST_F(ButtonBarTest, RulerShowsFromTheFirstReadingAndGoesWhenClicked)
{
    services.bools["DispBtnRuler"] = true;
    // The switch alone shows no button while the distance is zero. The reading is asked for at
    // each layout, so no rebuild is needed below.
    EXPECT_TRUE(Layout().shapes.empty());
    services.rulerHeading = 350;
    services.rulerDistance = 4.0;
    // The reciprocal wraps past north: 350 + 180 = 530, less 360 is 170.
    EXPECT_TRUE(FindText(Layout(), "H:350-170"));
    EXPECT_TRUE(Click(10));
    EXPECT_TRUE(Layout().shapes.empty());
}

TEST_F(ButtonBarTest, WeatherButtonClicks)
{
    services.bools["DispBtnWXStations"] = true;
    services.stations = {"EDDF", "EGLL"};
    services.metars["EDDF"] = "EDDF 121550Z 27010G20KT 9999 FEW030 15/08 Q1013";
    bar.RebuildDynamicButtons();
    Layout();

    EXPECT_TRUE(Click(10));
    EXPECT_EQ(services.Take(), Lines{"ShowMetarText|EDDF"});
    EXPECT_EQ(PYMDisplayButtonBar::ShownMetarStation(), "EDDF");
    // The click merely records the station to show; the report appears when the next frame is laid
    // out.
    ButtonBarDrawList list = Layout();
    std::optional<BarShape> metar = FindText(list, services.metars["EDDF"]);
    ASSERT_TRUE(metar.has_value());
    EXPECT_EQ(metar->color, (BarColor{0, 180, 0}));

    // Hiding the report calls none of the services: the next Take, after another click, finds one
    // entry and that is not from here.
    EXPECT_TRUE(Click(10));
    EXPECT_EQ(PYMDisplayButtonBar::ShownMetarStation(), "") << "a second click hides the report";
    EXPECT_FALSE(FindText(Layout(), services.metars["EDDF"]));

    services.changed = {"EGLL"};
    // The second station's button starts at 4 + 100 + 8 = 112. As its report is marked changed,
    // the click clears the marks and does not show the report.
    EXPECT_TRUE(Click(120));
    EXPECT_EQ(services.Take(), Lines{"ClearMetarChangedFlags"});

    // With Alt held, the same spot removes the station instead.
    services.altDown = true;
    EXPECT_TRUE(Click(120));
    EXPECT_EQ(services.Take(), Lines{"RemoveWeatherStation|EGLL"});
    EXPECT_EQ(FrameLefts(Layout()), std::vector<int>{4}) << "the station's button went at the rebuild";
}

TEST_F(ButtonBarTest, ReportBoxKeepsInsideTheViewport)
{
    services.bools["DispBtnWXStations"] = true;
    // Seven buttons at steps of 108 put the last one at 4 + 6 * 108 = 652. A report box 428 wide
    // starting there would end at 1080, far outside the 800 of the viewport, so it has to move
    // left.
    services.stations = {"EDDF", "EGLL", "EHAM", "LFPG", "LSZH", "LOWW", "EKCH"};
    const std::string report(60, 'X');  // 420 pixels wide
    services.metars["EKCH"] = report;
    bar.RebuildDynamicButtons();
    Layout();
    // Set directly instead of by a click, which is possible because the function returns a
    // reference to the shared station.
    PYMDisplayButtonBar::ShownMetarStation() = "EKCH";
    const ButtonBarDrawList list = Layout();
    const std::optional<BarShape> text = FindText(list, report);
    ASSERT_TRUE(text.has_value());
    // The box's right edge 4 pixels from the viewport's; the text 4 pixels inside its left edge.
    EXPECT_EQ(text->points[0].first, kViewportWidth - 4 - 428 + 4);
    // Heights grow upwards, so the report lies below the bar's foot, here at 553 - 13 - 11 + 4 =
    // 533.
    EXPECT_EQ(text->points[0].second, kBottom - 13 - 11 + 4);

    PYMDisplayButtonBar::ShownMetarStation() = "EDDF";
    // The text is 1400 pixels wide and cannot fit, so the left edge wins and the report runs out
    // on the right.
    services.metars["EDDF"] = std::string(200, 'Y');  // wider than the viewport
    const std::optional<BarShape> wide = FindText(Layout(), services.metars["EDDF"]);
    ASSERT_TRUE(wide.has_value());
    EXPECT_EQ(wide->points[0].first, 8) << "the box starts 4 pixels from the left edge";
}

TEST_F(ButtonBarTest, FrequencyButtonsFollowTheReceiveRowsAtARebuild)
{
    services.bools["DispBtnFreqs"] = true;
    services.receiveRows = {0, 1};
    bar.RebuildDynamicButtons();
    EXPECT_EQ(FrameLefts(Layout()).size(), 2u);
    // Changing the rows is not enough: the layout keeps both buttons until the rebuild reads the
    // list again.
    services.receiveRows = {1};
    EXPECT_EQ(FrameLefts(Layout()).size(), 2u);
    bar.RebuildDynamicButtons();
    EXPECT_EQ(FrameLefts(Layout()).size(), 1u);
}

}  // namespace
