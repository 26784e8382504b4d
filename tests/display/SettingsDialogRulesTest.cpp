// What the settings dialogs do without their windows: the general settings
// sheet's pages (what a page shows, what applying it stores and sets going,
// and that a page never shown changes nothing), the number steps, the
// hotkey choice, the colour profile rules and swatches, the sounds and the
// altitude filter.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "display/dialogs/ColorProfileRules.h"
#include "display/dialogs/FiltersRules.h"
#include "display/dialogs/GeneralSettingsRules.h"
#include "display/dialogs/NumberField.h"
#include "display/dialogs/SoundsRules.h"
#include "model/PYMControllerDB.h"
#include "platform/DataFolder.h"
#include "settings/PYMProfile.h"
#include "tests/support/TestSupport.h"
#include "tools/PYMAliasParser.h"
#include "util/DisplayServices.h"
#include "util/ToolServices.h"

namespace {

using Strings = std::vector<std::string>;

// What the rules set going in the display windows and tool windows, as
// "Name argument" lines in order.
class FollowUps : public RecordingDisplayServices {
public:
    void UpdateCursors() override { calls.push_back("UpdateCursors"); }
    // The mask is written in upper-case hexadecimal without a prefix, so the expected line
    // "RebuildDisplayLists 20000" means the bit 0x20000, not twenty thousand.
    void RebuildDisplayListsAll(uint32_t mask) override { calls.push_back("RebuildDisplayLists " + Hex(mask)); }
    void SetBackgroundColorAll(const std::string& profile, uint32_t color) override
    {
        calls.push_back("SetBackgroundColor " + profile + " " + Hex(color));
    }
    // Counted apart from calls: marking the profile modified refreshes the menus, and an entry for
    // that would turn up in the expected list of each page.
    void RefreshMenus() override { ++menuRefreshes; }
    static std::string Hex(uint32_t value)
    {
        // A 32-bit value takes at most eight hexadecimal digits and the closing null, so sixteen
        // bytes hold even FFFFFFFF.
        char text[16];
        std::snprintf(text, sizeof text, "%X", value);
        return text;
    }
    Strings calls;
    int menuRefreshes = 0;
};

// Records into a list owned by someone else, here the one in FollowUps. With both services writing
// to one list, a test can check the order across them, such as RebuildControllerList from the
// tools before UpdateCursors from the displays.
class ToolFollowUps : public ToolServices {
public:
    explicit ToolFollowUps(Strings& calls) : calls(calls) {}
    void RebuildControllerList() override { calls.push_back("RebuildControllerList"); }
    void RefreshAircraftList() override { calls.push_back("RefreshAircraftList"); }
    void ReloadAircraftListFields() override { calls.push_back("ReloadAircraftListFields"); }
    void ApplyStripBayColumns() override { calls.push_back("ApplyStripBayColumns"); }
    void RedrawStripBay() override { calls.push_back("RedrawStripBay"); }
    Strings& calls;
};

// Puts recorders in place of the display and tool services and makes a temporary directory the
// data folder, so that a test can apply settings with no windows and then read what was set going
// from display.calls.
class SettingsRulesTest : public testing::Test {
protected:
    SettingsRulesTest()
    {
        SetDataFolder(dir.path());
        SetDisplayServices(&display);
        SetToolServices(&tools);
        // This returns a reference to state shared by the whole program. It is cleared before and
        // after each test, so the "Nowhere" that the swatch test leaves in it cannot choose the
        // colour profile of another test.
        EditedColorProfileName().clear();
    }
    ~SettingsRulesTest() override
    {
        // A destructor's body runs before the members are destroyed, so the global pointers are
        // dropped while display and tools still exist.
        SetDisplayServices(nullptr);
        SetToolServices(nullptr);
        SetDataFolder("");
        EditedColorProfileName().clear();
    }

    test::TempDir dir;
    PYMProfile profile;
    FollowUps display;
    // Holds a reference to display.calls, so it must stay declared after display: members are
    // built in order of declaration and destroyed in reverse.
    ToolFollowUps tools{display.calls};
};

// Every page names settings of the store's catalogue, in the sheet's order
// and with the resource numbers and captions of the property sheet.
TEST(SettingsPagesTest, SevenPagesInOrder)
{
    Strings captions;
    std::vector<int> resources;
    for (const SettingsPageSpec& spec : SettingsPages()) {
        captions.push_back(spec.caption);
        resources.push_back(spec.resourceId);
    }
    EXPECT_EQ(captions, (Strings{"Miscellaneous", "Hotkeys", "Airspace", "Data Tags", "Flight Strips",
                                 "Conflict Alerts", "Button Bar"}));
    // Both lists are filled in one loop, so equal positions belong to the same page: Hotkeys goes
    // with 387 and Button Bar with 382. The numbers do not rise along the sheet, so they cannot be
    // used to sort the pages.
    EXPECT_EQ(resources, (std::vector<int>{176, 387, 385, 383, 386, 381, 382}));
}

TEST(NumberFieldTest, StepsStopAtTheEndsAndGrowAfterThreeSeconds)
{
    // The values are the setting's name, the lowest and highest value, the step, and the larger
    // step used after a long hold. Transition and vertical give no larger step, and tagPosition
    // gives no step at all, which makes it move by 1.
    const NumberField radarFloor{"RadarFloor", 0, 99999, 100, 1000};
    const NumberField transition{"TransLevel", 0, 99999, 500};
    const NumberField vertical{"CAVerticalMin", 0, 5000, 100};
    const NumberField tagPosition{"TagPosition", 1, 9};
    struct Row {
        const NumberField& field;
        int value;
        int direction;
        int heldMs;
        int expected;
        const char* note;
    } rows[] = {
        {radarFloor, 0, +1, 0, 100, "a press steps by 100"},
        {radarFloor, 1200, +1, 2999, 1300, "still 100 just before three seconds"},
        {radarFloor, 1200, +1, 3000, 2200, "1000 once held three seconds"},
        {radarFloor, 99950, +1, 0, 99999, "stops at the top"},
        {radarFloor, 50, -1, 0, 0, "stops at the bottom"},
        {radarFloor, 400, -1, 5000, 0, "a held step stops at the bottom too"},
        {transition, 18000, +1, 5000, 18500, "no larger step: 500 however long"},
        {vertical, 5000, +1, 0, 5000, "at the top nothing moves"},
        {tagPosition, 0, +1, 0, 2, "a value outside the range comes in first"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        // The step is added first and the result is then held to the range: 99950 + 100 = 100050
        // becomes 99999, and 400 - 1000 = -600 becomes 0. The starting value is held to the range
        // as well, so tagPosition goes from 0 to 1 and then to 2, where a plain addition would
        // give 1.
        EXPECT_EQ(StepField(row.field, row.value, row.direction, row.heldMs), row.expected);
    }
    EXPECT_EQ(FieldText(99999), "99999") << "no thousands separator";
}

TEST(GeneralSettingsRulesTest, ListsAndTheVisibilityRange)
{
    // The same text goes through both parsers. ParseFieldList puts entries in upper case and cuts
    // them to four characters, while ParseWordList keeps them as typed. A code range needs the
    // second one: "0021-0027" as a field would shrink to "0021" and lose its end.
    struct Row {
        const char* text;
        Strings fields;
        Strings words;
        const char* note;
    } rows[] = {
        {"kjfk,klga", {"KJFK", "KLGA"}, {"kjfk", "klga"}, "comma"},
        {"kjfk, klga", {"KJFK", "KLGA"}, {"kjfk", "klga"}, "comma and blank"},
        {"  kjfk   klga ", {"KJFK", "KLGA"}, {"kjfk", "klga"}, "runs of blanks"},
        {",,EGLLX,,", {"EGLL"}, {"EGLLX"}, "five characters keep four; no empty entries"},
        {"", {}, {}, "nothing"},
        {"1200,7000 0021-0027", {"1200", "7000", "0021"}, {"1200", "7000", "0021-0027"}, "codes and a range"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        EXPECT_EQ(ParseFieldList(row.text), row.fields);
        EXPECT_EQ(ParseWordList(row.text), row.words);
    }

    // One position stands for five miles, so the trip through the trackbar is not exact: 152 goes
    // to position 30, which reads back as 150. The text is made from the miles themselves and
    // still says 152.
    EXPECT_EQ(VisRangePosition(152), 30);
    EXPECT_EQ(VisRangeText(152), "152 NM");
    EXPECT_EQ(VisRangeOfPosition(30), 150);
    EXPECT_EQ(VisRangePosition(3), 1) << "never below the first position";
    EXPECT_EQ(VisRangePosition(5000), 120) << "never above the last";
    EXPECT_STREQ(VectorLengthLabel(true), "Vector Length (Min):");
    EXPECT_STREQ(VectorLengthLabel(false), "Vector Length (NM):");
}

TEST(GeneralSettingsRulesTest, HeldModifiersWinInTheirOrder)
{
    // These are the Windows virtual-key codes that tell the left and right modifier keys apart,
    // from VK_LSHIFT to VK_RMENU.
    constexpr int kLeftShift = 0xA0, kRightShift = 0xA1, kLeftCtrl = 0xA2, kRightCtrl = 0xA3, kLeftAlt = 0xA4,
                  kRightAlt = 0xA5;
    // Read together, the rows rank Ctrl over Alt over Shift, and right over left within a pair;
    // the pressed key counts when no modifier is held. The set sorts its keys, so kLeftShift
    // (0xA0) comes before kRightShift (0xA1) however a row is written, and taking the first held
    // key would fail the "right Shift before left" row.
    struct Row {
        std::set<int> held;
        int pressed;
        int expected;
        const char* note;
    } rows[] = {
        {{}, 'A', 'A', "a plain key"},
        {{kLeftShift}, 'A', kLeftShift, "left Shift held: left Shift, not the key"},
        {{kLeftShift}, kLeftShift, kLeftShift, "left Shift alone"},
        {{kRightShift, kLeftShift}, 'Q', kRightShift, "right Shift before left"},
        {{kLeftShift, kLeftAlt}, 'Q', kLeftAlt, "Alt before Shift"},
        {{kLeftAlt, kRightAlt}, 'Q', kRightAlt, "right Alt before left"},
        {{kLeftCtrl, kRightAlt}, 'Q', kLeftCtrl, "Ctrl before Alt"},
        {{kLeftCtrl, kRightCtrl, kRightAlt}, 107, kRightCtrl, "right Ctrl first of all"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        EXPECT_EQ(ChooseHotkey(row.held, row.pressed), row.expected);
    }
}

// Only the Hotkeys page shown: OK stores the two keys and marks the profile
// modified, and nothing of another page is stored or set going.
TEST_F(SettingsRulesTest, OnlyShownPagesAreApplied)
{
    profile.SetInt("ASELKey", 107);
    profile.SetInt("CSELKey", 220);
    // Chosen because it is no multiple of five: if the Airspace page were applied without being
    // shown, the trackbar's rounding would turn it into 150 and the comparison below would catch
    // it.
    profile.SetInt("VisRange", 152);
    GeneralSettingsState sheet(profile);
    EXPECT_TRUE(sheet.ShowPage(SettingsPage::Hotkeys));
    // True means that the page was loaded from the profile by this call. Loading again on a later
    // visit would overwrite what had been edited on the page in the meantime.
    EXPECT_FALSE(sheet.ShowPage(SettingsPage::Hotkeys)) << "loaded once";
    EXPECT_EQ(sheet.pendingAselKey, 107);
    EXPECT_EQ(sheet.pendingCselKey, 220);
    sheet.pendingAselKey = 0xA0;
    // Copies, not references, so they keep the state from before the sheet is applied. The new key
    // is still pending in the sheet at this point, and the profile holds 107.
    auto before = profile.IntValues();
    auto flagsBefore = profile.BoolValues();

    sheet.ApplyShownPages();
    EXPECT_EQ(profile.GetInt("ASELKey"), 0xA0);
    EXPECT_EQ(profile.GetInt("CSELKey"), 220);
    EXPECT_TRUE(profile.IsModified());
    EXPECT_EQ(display.menuRefreshes, 1) << "one page, one SetModified";
    EXPECT_TRUE(display.calls.empty()) << testing::PrintToString(display.calls);
    // The one expected change is written into the copy, and then the whole map is compared. That
    // way a stray change to some other number also fails, without naming each setting here.
    before["ASELKey"] = 0xA0;
    EXPECT_EQ(profile.IntValues(), before) << "VisRange 152 stays: its page was never shown";
    EXPECT_EQ(profile.BoolValues(), flagsBefore);
}

// The Miscellaneous page: the flags and cursor always, the alias and
// position files only when they differ, the ring and centerline lists only
// when their numbers changed.
TEST_F(SettingsRulesTest, MiscellaneousReloadsOnlyWhatChanged)
{
    // The fixture made dir the data folder, so the page can give these files by bare name.
    dir.Write("mine.txt", ".hi Hello\r\n");
    dir.Write("sector.pof", "");
    PYMAliasParser parser;
    gAliasParser = &parser;
    PYMControllerDB controllers;
    gControllerDB = &controllers;
    profile.SetString("AliasFile", "old.txt");
    profile.SetInt("RingSpacing", 5);
    profile.SetInt("CenterlineLength", 20);

    GeneralSettingsState sheet(profile);
    sheet.ShowPage(SettingsPage::Miscellaneous);
    // A reference into the sheet, so the edits below change what ApplyShownPages will read. Using
    // at() rather than [] makes a misspelt setting throw instead of quietly adding an entry.
    SettingsPageValues& values = sheet.Values(SettingsPage::Miscellaneous);
    EXPECT_EQ(values.texts.at("AliasFile"), "old.txt");
    values.flags.at("UseSystemCursor") = true;
    values.flags.at("PromptSaveProfile") = false;
    // The path of the alias file last read, whichever test of this program read it.
    const std::string aliasFileBefore = AliasFilePath();
    sheet.ApplyShownPages();
    // Applying the page asks for these two whether or not a value changed. No RebuildDisplayLists
    // follows, because ring spacing and centerline length still equal the stored 5 and 20.
    EXPECT_EQ(display.calls, (Strings{"RebuildControllerList", "UpdateCursors"})) << "nothing differs: no reload";
    EXPECT_TRUE(profile.GetBool("UseSystemCursor"));
    EXPECT_FALSE(profile.GetBool("PromptSaveProfile"));
    EXPECT_EQ(AliasFilePath(), aliasFileBefore) << "the alias file is not read again";

    display.calls.clear();
    values.texts.at("AliasFile") = "mine.txt";
    values.texts.at("POFFile") = "sector.pof";
    values.numbers.at("RingSpacing") = 10;
    // The page still counts as shown, so the same sheet can be applied again without another
    // ShowPage. Differences are now taken against what the first round stored.
    sheet.ApplyShownPages();
    // RingSpacing went from 5 to 10, which asks for mask 4. CenterlineLength is still 20, so mask
    // 20000 is absent. Reading the two files adds no entry to this list; the alias file shows in
    // AliasFilePath and the map instead.
    EXPECT_EQ(display.calls,
              (Strings{"RebuildControllerList", "UpdateCursors", "RebuildDisplayLists 4"}));
    EXPECT_EQ(AliasFilePath(), "mine.txt");
    EXPECT_EQ(PYMAliasMap().count(".hi"), 1u);
    EXPECT_EQ(profile.GetString("POFFile"), "sector.pof");
    EXPECT_EQ(profile.GetInt("RingSpacing"), 10);

    // A file that cannot be read: the error line, and the name stays stored,
    // whole even past the 259 characters of a Windows path.
    display.calls.clear();
    // The file name alone has 304 characters, more than the 255 that common Linux file systems
    // accept. Opening it therefore fails with the system's own text, "File name too long", which
    // the expected error line ends with.
    std::string missing = dir.File(std::string(300, 'm') + ".txt");
    values.texts.at("AliasFile") = missing;
    values.numbers.at("CenterlineLength") = 30;
    sheet.ApplyShownPages();
    EXPECT_EQ(profile.GetString("AliasFile"), missing);
    ASSERT_EQ(display.Lines().size(), 1u);
    EXPECT_EQ(display.Lines()[0].kind, MessageKind::Error);
    EXPECT_EQ(display.Lines()[0].text, "Error loading alias file! " + missing + ": File name too long");
    // The last entry is enough here, since the two fixed calls come before it. RingSpacing now
    // equals the stored 10, so the centerline mask stands alone.
    EXPECT_EQ(display.calls.back(), "RebuildDisplayLists 20000");

    gAliasParser = nullptr;
    (void)parser.LoadAliases("");
}

// Airspace, Data Tags, Flight Strips, Conflict Alerts and Button Bar store
// what the pages hold and set their windows going.
TEST_F(SettingsRulesTest, EveryOtherPageStoresItsValues)
{
    profile.SetInt("VisRange", 152);
    profile.SetStringList("ArrivalFields", {"KJFK", "KLGA"});
    profile.SetStringList("VFRCodes", {"1200"});
    // Below the range 1 to 9. The page shows it as 1, and applying the page writes that 1 back
    // although nobody edited it, as the check after ApplyShownPages confirms.
    profile.SetInt("TagPosition", 0);
    GeneralSettingsState sheet(profile);
    // ShowPage loads the values from the profile, so the pages are shown before their values are
    // edited. Miscellaneous and Hotkeys are left out and so are not applied, which is why
    // UpdateCursors is missing from the expected calls.
    for (SettingsPage page : {SettingsPage::Airspace, SettingsPage::DataTags, SettingsPage::FlightStrips,
                              SettingsPage::ConflictAlerts, SettingsPage::ButtonBar})
        sheet.ShowPage(page);
    SettingsPageValues& airspace = sheet.Values(SettingsPage::Airspace);
    EXPECT_EQ(airspace.texts.at("ArrivalFields"), "KJFK,KLGA");
    EXPECT_EQ(airspace.numbers.at("VisRange"), 152);
    // Stored through the field list rules: upper case and four characters, so "eddmx" ends up as
    // EDDM.
    airspace.texts.at("DepartureFields") = "eddf, eddmx";
    SettingsPageValues& tags = sheet.Values(SettingsPage::DataTags);
    EXPECT_EQ(tags.texts.at("VFRCodes"), "1200");
    EXPECT_EQ(tags.numbers.at("TagPosition"), 1) << "a stored 0 shows at the bottom of the range";
    // The range must survive as one word, "7000-7007", for 7004 to count as a VFR code after the
    // page is applied.
    tags.texts.at("VFRCodes") = "1200, 7000-7007";
    tags.texts.at("ScratchpadPresets") = "Rwy25,ILS";
    tags.flags.at("TimeBasedVector") = true;
    sheet.Values(SettingsPage::FlightStrips).flags.at("StripBayTwoCols") = true;
    sheet.Values(SettingsPage::ConflictAlerts).numbers.at("CAFloor") = 3000;
    sheet.Values(SettingsPage::ButtonBar).flags.at("DispBtnRuler") = false;

    sheet.ApplyShownPages();
    // Nobody moved the trackbar, yet the value changes: 152 was loaded as position 30, and 30
    // times 5 is 150.
    EXPECT_EQ(profile.GetInt("VisRange"), 150) << "the trackbar's position, five miles each";
    EXPECT_EQ(profile.GetStringList("DepartureFields"), (Strings{"EDDF", "EDDM"}));
    EXPECT_EQ(profile.GetStringList("ArrivalFields"), (Strings{"KJFK", "KLGA"}));
    EXPECT_EQ(profile.GetStringList("VFRCodes"), (Strings{"1200", "7000-7007"}));
    EXPECT_TRUE(profile.IsVFRCode(7004)) << "the code set is rebuilt";
    EXPECT_EQ(profile.GetStringList("ScratchpadPresets"), (Strings{"Rwy25", "ILS"})) << "case kept";
    EXPECT_TRUE(profile.GetBool("TimeBasedVector"));
    EXPECT_EQ(profile.GetInt("TagPosition"), 1);
    EXPECT_TRUE(profile.GetBool("StripBayTwoCols"));
    EXPECT_EQ(profile.GetInt("CAFloor"), 3000);
    EXPECT_FALSE(profile.GetBool("DispBtnRuler"));
    // Three calls for five pages, so some pages store their values without setting a window going.
    EXPECT_EQ(display.calls, (Strings{"RefreshAircraftList", "ReloadAircraftListFields", "ApplyStripBayColumns"}));
    EXPECT_EQ(display.menuRefreshes, 5) << "each page marks the profile modified";
}

TEST_F(SettingsRulesTest, RadioChoicesCompareWithTheStore)
{
    // No page is shown in this test, so the comparison must read the profile itself and cannot
    // depend on values loaded into the sheet.
    profile.SetBool("TimeBasedVector", false);
    GeneralSettingsState sheet(profile);
    EXPECT_FALSE(sheet.ChoiceDiffersFromStore("TimeBasedVector", false));
    EXPECT_TRUE(sheet.ChoiceDiffersFromStore("TimeBasedVector", true));
}

TEST(ColorProfileRulesTest, NamesAndRefusals)
{
    // The length limit is tested on both sides, 64 accepted and 65 refused. The last name ends in
    // a single byte above 127, which shows that "letters" does not cover accented ones.
    struct NameRow {
        std::string name;
        bool valid;
    } names[] = {
        {"Night_Shift 2", true}, {std::string(64, 'a'), true}, {std::string(65, 'a'), false},
        {"Night-Shift", false},  {"", false},                  {"Nacht\xE4", false},
    };
    for (const NameRow& row : names) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(IsValidColorProfileName(row.name), row.valid);
    }

    using A = ColorProfileAction;
    // An empty optional stands for no profile selected in the list.
    std::optional<std::string> none;
    std::optional<std::string> night = "Night";
    // The count is the number of profiles before the action, so Add at 29 makes the thirtieth and
    // is allowed, while Add at 30 is refused. Copy adds one too and has the same limit; Delete
    // does not, and passes at 30. The default profile is recognised in any case, and its refusal
    // carries a warning icon where the others carry an error icon.
    struct Row {
        A action;
        size_t count;
        std::optional<std::string> selected;
        const char* text;  // null: allowed
        MessageIcon icon;
    } rows[] = {
        {A::Add, 29, none, nullptr, MessageIcon::None},
        {A::Add, 30, none, "You have reached the maximum number of color profiles.", MessageIcon::Error},
        {A::Copy, 30, night, "You have reached the maximum number of color profiles.", MessageIcon::Error},
        {A::Copy, 5, none, "You must first select a color profile to copy.", MessageIcon::Error},
        {A::Copy, 5, night, nullptr, MessageIcon::None},
        {A::Modify, 5, none, "You must first select a color profile to modify.", MessageIcon::Error},
        {A::Delete, 30, night, nullptr, MessageIcon::None},
        {A::Delete, 5, none, "You must first select a color profile to delete.", MessageIcon::Error},
        {A::Delete, 5, std::string("Default"), "The default color profile cannot be deleted.", MessageIcon::Warning},
        {A::Delete, 5, std::string("DEFAULT"), "The default color profile cannot be deleted.", MessageIcon::Warning},
        {A::Delete, 1, night, "You cannot delete the last color profile!", MessageIcon::Error},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(static_cast<int>(row.action)) + " " + std::to_string(row.count));
        std::optional<DialogRefusal> refusal = RefuseColorProfileAction(row.action, row.count, row.selected);
        if (row.text == nullptr) {
            EXPECT_FALSE(refusal.has_value());
            continue;
        }
        // ASSERT rather than EXPECT: it leaves the test here if there is no refusal, since reading
        // through an empty optional below would be undefined.
        ASSERT_TRUE(refusal.has_value());
        EXPECT_EQ(refusal->text, row.text);
        EXPECT_EQ(refusal->caption, "Error");
        EXPECT_EQ(refusal->icon, row.icon);
    }
}

TEST_F(SettingsRulesTest, RenameChecks)
{
    // Setting a colour is enough to create the named colour profile, so Night and Day both exist
    // for the checks below.
    profile.SetColor("Night", "ColorBackground", 1);
    profile.SetColor("Day", "ColorBackground", 2);
    // The profile being renamed is Night. Typing its own name gives Unchanged, not NameExists, so
    // it must not be treated as a clash with itself. "DAY" does clash with Day, because case is
    // ignored, and a hyphen is refused where a space is allowed.
    struct Row {
        std::string typed;
        ColorProfileRename expected;
    } rows[] = {
        {"Night", ColorProfileRename::Unchanged},    {"Day", ColorProfileRename::NameExists},
        {"DAY", ColorProfileRename::NameExists},     {std::string(65, 'N'), ColorProfileRename::InvalidName},
        {"Late-Night", ColorProfileRename::InvalidName}, {"Late Night", ColorProfileRename::Rename},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        EXPECT_EQ(CheckColorProfileRename(profile, "Night", row.typed), row.expected);
    }
    EXPECT_EQ(RenameRefusal(ColorProfileRename::NameExists).text,
              "A color profile already exists with the name you entered.");
    EXPECT_EQ(RenameRefusal(ColorProfileRename::InvalidName).text,
              "Invalid profile name. It must consist of only letters, numbers, underscores and spaces. Maximum "
              "length is 64 characters.");
}

// Each colour reaches what draws with it: the clear colour of the displays
// using the profile, the display lists of its layer, every list for SIDs and
// STARs, nothing for colours read each frame, the strip bay for strip colours.
TEST_F(SettingsRulesTest, StoringASwatchColourReachesWhatDrawsWithIt)
{
    profile.SetColor("Night", "ColorTracked", 0x00FF00);
    // Names the colour profile that swatches read and write. The background row depends on it: the
    // name is passed along in "SetBackgroundColor Night 123456", so that displays using another
    // profile can be left alone.
    EditedColorProfileName() = "Night";
    struct Row {
        const char* key;
        const char* call;  // null: nothing
    } rows[] = {
        {"ColorBackground", "SetBackgroundColor Night 123456"},
        {"ColorRangeRings", "RebuildDisplayLists 4"},
        {"ColorAirport", "RebuildDisplayLists 1"},
        {"ColorRunway", "RebuildDisplayLists 10000"},
        {"ColorCenterlines", "RebuildDisplayLists 20000"},
        {"ColorFix", "RebuildDisplayLists 80"},
        {"ColorVOR", "RebuildDisplayLists 8"},
        {"ColorNDB", "RebuildDisplayLists 20"},
        {"ColorLowAirway", "RebuildDisplayLists 100"},
        {"ColorHighAirway", "RebuildDisplayLists 200"},
        {"ColorARTCCBound", "RebuildDisplayLists 400"},
        {"ColorLowBound", "RebuildDisplayLists 800"},
        {"ColorHighBound", "RebuildDisplayLists 1000"},
        {"ColorSID", "RebuildDisplayLists FFFFFFFF"},
        {"ColorSTAR", "RebuildDisplayLists FFFFFFFF"},
        {"ColorTracked", nullptr},
        {"ColorStickyBorder", nullptr},
        {"ColorStripVFR", "RedrawStripBay"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        display.calls.clear();
        // Reset in each round; otherwise the flag set by the first row would satisfy the check for
        // the rows after it.
        profile.SetModified(false);
        // The top byte is there to be dropped: 0xAB123456 must be stored as 0x123456, and the
        // background call must carry the shortened value too.
        StoreSwatchColor(profile, row.key, 0xAB123456);
        EXPECT_EQ(display.calls, row.call == nullptr ? Strings{} : Strings{row.call});
        EXPECT_TRUE(profile.IsModified());
        EXPECT_EQ(ColorForControl(profile, row.key), 0x123456u) << "stored without the top byte";
    }
    EXPECT_EQ(profile.GetInt("ColorStripVFR"), 0x123456);
    EXPECT_EQ(profile.ColorProfiles().at("Night").count("ColorStripVFR"), 0u) << "a strip colour is no profile colour";

    EditedColorProfileName() = "Nowhere";
    EXPECT_EQ(ColorForControl(profile, "ColorTracked"), 0xFFFFFFu) << "no such profile: white";
    EXPECT_EQ(ColorForControl(profile, "NoSuchKey"), 0xFFFFFFu);
    display.calls.clear();
    profile.SetModified(false);
    StoreSwatchColor(profile, "NoSuchKey", 1);
    EXPECT_FALSE(profile.IsModified()) << "an unknown name stores nothing";
}

TEST_F(SettingsRulesTest, SoundsAreStoredInListOrderWithTheSwitch)
{
    profile.SetString("SoundReminder", "remind.wav");
    // The entries run parallel to SoundEvents, and the setting's key is "Sound" followed by the
    // event's name: entry 11 is Reminder, kept under SoundReminder, and entry 12 goes to
    // SoundError. Reordering the events without the files would attach sounds to the wrong events.
    PendingSoundFiles files = LoadPendingSoundFiles(profile);
    EXPECT_STREQ(SoundEvents()[11].name, "Reminder");
    EXPECT_EQ(files[11], "remind.wav");
    files[12] = "error.wav";
    files[11].clear();
    // The last argument is the main switch, stored as UseSounds. The file names are stored even
    // when it is off.
    StoreSoundSettings(profile, files, false);
    EXPECT_EQ(profile.GetString("SoundError"), "error.wav");
    EXPECT_EQ(profile.GetString("SoundReminder"), "");
    EXPECT_FALSE(profile.GetBool("UseSounds"));
    EXPECT_TRUE(profile.IsModified());
    EXPECT_FALSE(SoundFileButtonsEnabled(""));
    EXPECT_TRUE(SoundFileButtonsEnabled("a.wav"));
}

TEST_F(SettingsRulesTest, FiltersGoToTheScope)
{
    DisplaySettings settings;
    settings.airspaceFloor = 2000;
    // Above the top of the range on purpose. Reading shows it as 99999, and storing writes the
    // shown value back, so the scope's ceiling drops from 250000 to 99999 although only the floor
    // and a flag were edited.
    settings.airspaceCeiling = 250000;
    settings.showTagsBelowFloor = false;
    PYMDisplayScope scope(nullptr, settings);
    FilterValues values = ReadFilterValues(scope);
    EXPECT_EQ(values.floor, 2000);
    EXPECT_EQ(values.ceiling, 99999) << "shown within the range";
    EXPECT_FALSE(values.showTagsBelowFloor);
    values.floor = 3000;
    values.showTargetsAboveCeiling = false;
    // The filter values go to the scope, and the profile is marked modified.
    StoreFilterValues(scope, values, profile);
    EXPECT_EQ(scope.GetAirspaceFloor(), 3000);
    EXPECT_EQ(scope.GetAirspaceCeiling(), 99999);
    EXPECT_FALSE(scope.GetShowTargetsAboveCeiling());
    EXPECT_TRUE(profile.IsModified());

    // The first argument says whether the targets are shown, the second whether the tags box is
    // ticked now. Hiding the targets both disables and unticks the tags box; showing them enables
    // it but keeps the tick as it was, so the earlier choice does not come back by itself.
    EXPECT_FALSE(TagsBoxFor(false, true).enabled);
    EXPECT_FALSE(TagsBoxFor(false, true).ticked) << "no targets: no tags";
    EXPECT_TRUE(TagsBoxFor(true, false).enabled);
    EXPECT_FALSE(TagsBoxFor(true, false).ticked) << "ticking the targets again leaves the tags unticked";
}

}  // namespace
