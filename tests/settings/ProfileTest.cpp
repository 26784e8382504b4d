/*
 * Checks the in-memory settings store against small PYM.ini files written into a temporary data
 * folder. Most tests take the same path: write the file, read or load it into a new PYMProfile,
 * then compare what the typed maps, the name lists or the underlying CIniFile hold. ReadIniFile is
 * enough for names and colours, while LoadSessionProfile reads the file itself. Presence is asked
 * of the maps with count, because a getter inserts the key it misses.
 */
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "settings/KeyCatalogue.h"
#include "settings/PYMProfile.h"
#include "tests/settings/SettingsTestSupport.h"

namespace {

using Strings = std::vector<std::string>;

class Profile : public test::SettingsTest {};

TEST_F(Profile, GettersInsertTheEmptyValueAndSettersTouchNoFlag)
{
    PYMProfile profile;
    // The read itself puts VisRange into the int map with 0, hence the count of 1 on the next
    // line. Code that must tell a missing key from a stored 0 has to ask the map before it calls a
    // getter.
    EXPECT_EQ(profile.GetInt("VisRange"), 0);
    EXPECT_EQ(profile.IntValues().count("VisRange"), 1u);
    EXPECT_FALSE(profile.GetBool("UseSounds"));
    EXPECT_EQ(profile.GetFloat("DisplayZoom1"), 0.0f);
    EXPECT_EQ(profile.GetStringList("WxStations"), Strings{});

    std::string callsign = profile.GetString("Callsign");
    callsign += "changed";
    EXPECT_EQ(profile.GetString("Callsign"), "") << "the getter hands out a copy";

    profile.SetInt("Callsign", 5);
    EXPECT_EQ(profile.GetString("Callsign"), "") << "each type has its own map";
    profile.SetStringList("WxStations", {"KJFK", "KLGA"});
    EXPECT_EQ(profile.GetStringList("WxStations"), (Strings{"KJFK", "KLGA"}));
    // SetInt and SetStringList ran above and the flag is still false: whoever changes a setting
    // this way has to call SetModified as well if IsModified is to report it.
    EXPECT_FALSE(profile.IsModified());
    profile.SetModified(true);
    EXPECT_TRUE(profile.IsModified());
}

TEST_F(Profile, VfrCodes)
{
    struct Row {
        Strings entries;
        std::vector<int16_t> in;
        std::vector<int16_t> out;
        const char* note;
    };
    // The ranges here have nine characters. "700-7077" has eight, so it is read as a single number
    // that ends at the hyphen: 700. Ranges run through decimal numbers, so 7008 and 7009 lie
    // inside 7000-7077 although a transponder code has no digit 8 or 9. Text without leading
    // digits gives 0, which is why 0 matches after "abc".
    const Row rows[] = {
        {{"1200", "4000-4001"}, {1200, 4000, 4001}, {1201, 3999, 4002, 0}, "single code and range"},
        {{}, {}, {1200, 0}, "empty list gives no code"},
        {{"7077-7000"}, {}, {7000, 7077}, "low end above high end adds nothing"},
        {{"7000-7077"}, {7000, 7008, 7009, 7077}, {6999, 7078}, "decimal range"},
        {{"700-7077"}, {700}, {7077, 7000}, "eight characters are no range"},
        {{"abc", " 12x"}, {0, 12}, {}, "read as atoi reads them"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        // A new store per row: codes left from the first row would make the empty list appear to
        // contain 1200.
        PYMProfile profile;
        profile.SetStringList("VFRCodes", row.entries);
        profile.ParseVFRCodes();
        for (int16_t code : row.in)
            EXPECT_TRUE(profile.IsVFRCode(code)) << code;
        for (int16_t code : row.out)
            EXPECT_FALSE(profile.IsVFRCode(code)) << code;
    }
}

TEST_F(Profile, SessionProfileNamesSkipMetaAndColourSections)
{
    WriteFile("PYM.ini", "[:META]\nVersion=4\n[Default]\n[:CP:Default]\n[TWR]\n");
    PYMProfile profile;
    ASSERT_TRUE(profile.ReadIniFile());
    // The entry put in beforehand makes the comparison fail if the call appends to its argument
    // instead of replacing the contents.
    Strings names{"stale"};
    profile.GetSessionProfileNames(names);
    EXPECT_EQ(names, (Strings{"Default", "TWR"}));
    EXPECT_TRUE(profile.HasSessionProfile("twr"));
    EXPECT_FALSE(profile.HasSessionProfile(":CP"));
}

TEST_F(Profile, CatalogueHoldsTheCountedKeys)
{
    // One counter per SettingType, indexed by the enum's number, which therefore has to stay
    // within 0 to 4. A key added to the catalogue changes one of the totals below, which add up to
    // 219 for one display.
    int counts[5] = {};
    for (const SettingKey& key : SettingsKeyCatalogue::Keys(1))
        ++counts[static_cast<int>(key.type)];
    EXPECT_EQ(counts[static_cast<int>(SettingType::Bool)], 51);
    EXPECT_EQ(counts[static_cast<int>(SettingType::Int)], 65);
    EXPECT_EQ(counts[static_cast<int>(SettingType::Float)], 52);
    EXPECT_EQ(counts[static_cast<int>(SettingType::String)], 36);
    EXPECT_EQ(counts[static_cast<int>(SettingType::List)], 15);
    // Three displays add 3 * 32 = 96 keys to the profile-wide ones.
    EXPECT_EQ(SettingsKeyCatalogue::Keys(3).size(), SettingsKeyCatalogue::ProfileKeys().size() + 3 * 32);
}

// A profile holding only "Callsign" loads every catalogue key at its default.
TEST_F(Profile, LoadFillsEveryCatalogueKeyWithItsDefault)
{
    WriteFile("PYM.ini", "[:META]\nVersion=4\n[TWR]\nCallsign=EGLL_TWR\n");
    PYMProfile profile;
    ASSERT_TRUE(profile.ReadIniFile());
    ASSERT_TRUE(profile.LoadSessionProfile("TWR"));

    // The maps are asked with count, as GetInt and its siblings would insert a missing key and so
    // hide that the load had left it out.
    for (const SettingKey& key : SettingsKeyCatalogue::Keys(1)) {
        SCOPED_TRACE(key.name);
        switch (key.type) {
        case SettingType::Bool: ASSERT_EQ(profile.BoolValues().count(key.name), 1u); break;
        case SettingType::Int: ASSERT_EQ(profile.IntValues().count(key.name), 1u); break;
        case SettingType::Float: ASSERT_EQ(profile.FloatValues().count(key.name), 1u); break;
        case SettingType::String: ASSERT_EQ(profile.StringValues().count(key.name), 1u); break;
        case SettingType::List: ASSERT_EQ(profile.ListValues().count(key.name), 1u); break;
        }
    }
    struct IntRow {
        const char* key;
        int value;
    };
    const IntRow ints[] = {
        {"VisRange", 150},       {"DisplayToggles1", 0x3FCC40E}, {"ColorStripVFR", 14016458}, {"TransLevel", 18000},
        {"DisplayMode1", 3},     {"DisplayWidth1", 640},         {"DisplayCameraAlt1", 500},  {"CSELKey", 220},
        {"ASELKey", 107},        {"DisplayCount", 1},            {"SELCALPanelHeight", 200},  {"Rating", 1},
    };
    for (const IntRow& row : ints)
        EXPECT_EQ(profile.GetInt(row.key), row.value) << row.key;
    EXPECT_EQ(profile.GetFloat("DisplayCenterLon1"), 83.0f);
    EXPECT_EQ(profile.GetFloat("DisplayCenterLat1"), -70.0f);
    EXPECT_EQ(profile.GetFloat("DisplayRingLat1"), -70.0f);
    EXPECT_EQ(profile.GetFloat("DisplayZoom1"), 1.0f);
    EXPECT_TRUE(profile.GetBool("PromptSaveProfile"));
    EXPECT_TRUE(profile.GetBool("ShowTagsBelowFloor1"));
    EXPECT_FALSE(profile.GetBool("DisplayMaximized1"));
    EXPECT_EQ(profile.GetString("ColorProfile1"), "Default");
    EXPECT_EQ(profile.GetString("Callsign"), "EGLL_TWR");
    EXPECT_EQ(profile.GetStringList("VFRCodes"), Strings{"1200"});
    // No ParseVFRCodes call stands here: the load has parsed the default list itself.
    EXPECT_TRUE(profile.IsVFRCode(1200));
    // DisplayCount defaults to 1, so the keys of a second display are not created.
    EXPECT_EQ(profile.IntValues().count("DisplayLocX2"), 0u);
    EXPECT_EQ(profile.GetSessionProfileName(), "TWR");
    EXPECT_FALSE(profile.IsModified());
}

TEST_F(Profile, LoadCoercesValuesNoSettingCanHold)
{
    struct Row {
        const char* line;  // one line of the profile's section
        const char* key;
        SettingType type;
        std::string expected;  // the value as text
        const char* note;
    };
    // Two kinds of repair have to be kept apart. A display width or height outside 200 to 16384
    // falls back to its default, so a width of 199 gives 640 and not 200, and -640 gives 640
    // because that is the default, not because the sign is dropped. DisplayCount is pulled to the
    // nearest limit of 1 to 16 instead: -5 becomes 1 and 99999 becomes 16.
    const Row rows[] = {
        // A yes/no key is read as an integer key: what is not wholly a
        // number is the key's default (atoi would read "yes" as 0).
        {"ControllerListVisible=yes", "ControllerListVisible", SettingType::Bool, "1", "yes: the default"},
        {"ControllerListVisible=true", "ControllerListVisible", SettingType::Bool, "1", "true: the default"},
        {"ControllerListVisible=", "ControllerListVisible", SettingType::Bool, "1", "empty: the default"},
        {"ControllerListVisible=0x1", "ControllerListVisible", SettingType::Bool, "1", "a number and more"},
        {"ControllerListVisible=0", "ControllerListVisible", SettingType::Bool, "0", "0 is false"},
        {"ControllerListVisible= 0 ", "ControllerListVisible", SettingType::Bool, "0", "blanks around the digit"},
        {"UseSystemCursor=yes", "UseSystemCursor", SettingType::Bool, "0", "yes: the default, here false"},
        {"PromptSaveProfile=1", "PromptSaveProfile", SettingType::Bool, "1", "1 is true"},
        {"UseSystemCursor=-3", "UseSystemCursor", SettingType::Bool, "1", "any non-zero number is true"},
        // An integer is the whole value or the key's default: atoi stops at
        // the first byte that is no digit, and would read "1e9" as 1.
        {"VisRange=250nm", "VisRange", SettingType::Int, "150", "a unit after the digits"},
        {"DisplayWidth1=1e9", "DisplayWidth1", SettingType::Int, "640", "an exponent"},
        {"VisRange=2.5", "VisRange", SettingType::Int, "150", "a decimal point"},
        {"VisRange=abc", "VisRange", SettingType::Int, "150", "no digits"},
        {"VisRange=", "VisRange", SettingType::Int, "150", "empty"},
        {"VisRange= 40 ", "VisRange", SettingType::Int, "40", "blanks around the digits"},
        {"CAFloor=-500", "CAFloor", SettingType::Int, "-500", "a sign"},
        {"visrange=40", "VisRange", SettingType::Int, "40", "key names fold case"},
        {"DisplayZoom1=2.5e1", "DisplayZoom1", SettingType::Float, "25", "atof"},
        // A float that is no number, or none in single precision, is the default.
        {"DisplayZoom1=nan", "DisplayZoom1", SettingType::Float, "1", "nan"},
        {"DisplayCenterLon1=-inf", "DisplayCenterLon1", SettingType::Float, "83", "an infinity"},
        {"DisplayCenterLat1=-1e309", "DisplayCenterLat1", SettingType::Float, "-70", "beyond a double"},
        {"BookmarkLat1=4e500", "BookmarkLat1", SettingType::Float, "0", "beyond a double, default 0"},
        {"DisplayRingLat1=1e39", "DisplayRingLat1", SettingType::Float, "-70", "beyond a float"},
        {"BookmarkZoom1=-3e38", "BookmarkZoom1", SettingType::Float, "-3e+38", "within a float"},
        // A window larger than any window can be is the default size.
        {"DisplayWidth1=2147483647", "DisplayWidth1", SettingType::Int, "640", "a display too wide"},
        {"DisplayHeight1=16385", "DisplayHeight1", SettingType::Int, "480", "a display too tall"},
        {"DisplayHeight1=16384", "DisplayHeight1", SettingType::Int, "16384", "the tallest display"},
        // A display too small to use is the default size too.
        {"DisplayWidth1=199", "DisplayWidth1", SettingType::Int, "640", "a display too narrow"},
        {"DisplayWidth1=200", "DisplayWidth1", SettingType::Int, "200", "the narrowest display"},
        {"DisplayHeight1=199", "DisplayHeight1", SettingType::Int, "480", "a display too low"},
        {"DisplayHeight1=200", "DisplayHeight1", SettingType::Int, "200", "the lowest display"},
        {"DisplayWidth1=-640", "DisplayWidth1", SettingType::Int, "640", "a negative width"},
        {"StripBayHeight=20", "StripBayHeight", SettingType::Int, "20", "a tool window is not a display"},
        {"DisplayLocX1=-40", "DisplayLocX1", SettingType::Int, "-40", "a place is no size"},
        {"StripBayHeight=40000", "StripBayHeight", SettingType::Int, "400", "a tool window too tall"},
        {"DisplayLocX1=40000", "DisplayLocX1", SettingType::Int, "40000", "a place is no size"},
        {"WxStations=KJFK||KLGA|", "WxStations", SettingType::List, "KJFK,KLGA", "empty items vanish"},
        {"VFRCodes=", "VFRCodes", SettingType::List, "", "empty list, not the default"},
        {"ATIS= spaced ", "ATIS", SettingType::String, " spaced ", "strings unchanged"},
        {"DisplayCount=0", "DisplayCount", SettingType::Int, "1", "at least one display"},
        {"DisplayCount=-5", "DisplayCount", SettingType::Int, "1", "at least one display"},
        {"DisplayCount=99999", "DisplayCount", SettingType::Int, "16", "at most sixteen displays"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        WriteFile("PYM.ini", std::string("[:META]\nVersion=4\n[P]\n") + row.line + "\n");
        PYMProfile profile;
        // There is no ReadIniFile before this; the load fetches the file from the data folder
        // itself.
        ASSERT_TRUE(profile.LoadSessionProfile("P"));
        std::string actual;
        // at throws when the key is missing from the map of row.type, so a value stored under
        // another type fails the test rather than reading as an inserted zero.
        switch (row.type) {
        case SettingType::Bool: actual = profile.BoolValues().at(row.key) ? "1" : "0"; break;
        case SettingType::Int: actual = std::to_string(profile.IntValues().at(row.key)); break;
        case SettingType::Float: {
            // A stream prints up to six significant digits without trailing zeros, giving 25 and
            // -3e+38; std::to_string would give 25.000000.
            std::ostringstream text;
            text << profile.FloatValues().at(row.key);
            actual = text.str();
            break;
        }
        case SettingType::String: actual = profile.StringValues().at(row.key); break;
        case SettingType::List:
            for (const auto& item : profile.ListValues().at(row.key))
                actual += (actual.empty() ? "" : ",") + item;
            break;
        }
        EXPECT_EQ(actual, row.expected);
    }
}

TEST_F(Profile, LoadReadsTheDisplaysThatDisplayCountNames)
{
    // DisplayLocX3 lies beyond DisplayCount=2 and Unlisted is no catalogue key; the load must
    // leave out both although the file has them.
    WriteFile("PYM.ini", "[:META]\nVersion=4\n[P]\nDisplayCount=2\nDisplayLocX1=1\nDisplayLocX2=2\nDisplayLocX3=3\n"
                         "Unlisted=1\n[Q]\nCallsign=Q\n");
    PYMProfile profile;
    // The section is [P]. The search ignores case, but the name kept is the caller's spelling, not
    // the section's.
    ASSERT_TRUE(profile.LoadSessionProfile("p"));
    EXPECT_EQ(profile.GetSessionProfileName(), "p") << "the name as passed";
    EXPECT_EQ(profile.GetInt("DisplayLocX1"), 1);
    EXPECT_EQ(profile.GetInt("DisplayLocX2"), 2);
    EXPECT_EQ(profile.IntValues().count("DisplayLocX3"), 0u);
    EXPECT_EQ(profile.StringValues().count("Unlisted"), 0u);
    EXPECT_EQ(profile.GetDisplayLayout(2).left, 2);
    EXPECT_EQ(profile.GetDisplayLayout(2).colorProfile, "Default");

    profile.SetInt("AddedLater", 7);
    ASSERT_TRUE(profile.LoadSessionProfile("Q"));
    EXPECT_EQ(profile.IntValues().count("AddedLater"), 0u) << "a load replaces everything";
    EXPECT_EQ(profile.IntValues().count("DisplayLocX2"), 0u);

    // A failed load must leave the store as it was: name and Callsign are still those of Q, and
    // the name also survives the broken file below.
    EXPECT_FALSE(profile.LoadSessionProfile("Nobody"));
    EXPECT_EQ(profile.GetLastError(), "Specified profile not found in INI file!");
    EXPECT_EQ(profile.GetSessionProfileName(), "Q");
    EXPECT_EQ(profile.GetString("Callsign"), "Q");

    WriteFile("PYM.ini", "[P]\n\tbroken\n");
    // Anything printed during the failing load is captured and dropped. GetCapturedStdout has to
    // end the capture before another one can start.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(profile.LoadSessionProfile("P"));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(profile.GetLastError(),
              "Could not read and/or parse PYM.ini\n\nLine 2 of " + dir.File("PYM.ini") +
                  " begins with a tab (character code 9). Each line must begin with a letter, digit, blank or "
                  "punctuation mark of plain ASCII:\n\n<TAB>broken\n\nCorrect or remove that line, then load the "
                  "profile again.");
    EXPECT_EQ(profile.GetSessionProfileName(), "Q");

    std::filesystem::remove(dir.File("PYM.ini"));
    EXPECT_FALSE(profile.LoadSessionProfile("P"));
    EXPECT_EQ(profile.GetLastError(), "Could not read and/or parse PYM.ini\n\n" + dir.File("PYM.ini") +
                                          ": No such file or directory");
}

TEST_F(Profile, ColourLookups)
{
    PYMProfile profile;
    profile.SetColor("Night", "ColorTracked", 0x123456);
    // A look-up can miss in three ways, each with its own result: an unknown colour profile gives
    // white, a known profile without the key gives the key's default, and a key without a default
    // gives 0.
    EXPECT_EQ(profile.GetColor("Nobody", "ColorTracked"), 0xFFFFFFu) << "unknown profile is white";
    EXPECT_EQ(profile.GetColor("Night", "ColorTracked"), 0x123456u);
    EXPECT_EQ(profile.GetColor("NIGHT", "ColorTracked"), 0x123456u) << "names fold case like sections";
    EXPECT_EQ(profile.GetColor("Night", "ColorVOR"), 0x002E5Bu) << "missing key: default colour";
    EXPECT_EQ(profile.GetColor("Night", "ColorRadioText"), 0u) << "unknown key: black";
    // The look-up of ColorRadioText above has added that key to the defaults. A profile created
    // from now on receives it too, and the defaults count 36, one more than the 35 colours of a
    // profile read in the next test.
    EXPECT_EQ(profile.GetDefaultColors().count("ColorRadioText"), 1u);
    std::string created = profile.NewColorProfile();
    EXPECT_EQ(profile.ColorProfiles().at(created).count("ColorRadioText"), 1u);
    EXPECT_EQ(profile.GetDefaultColors().size(), 36u);
    profile.SetColor("night", "ColorVOR", 1);
    EXPECT_EQ(profile.ColorProfiles().size(), 2u) << "one profile, whatever the case";
}

TEST_F(Profile, NewCopyRenameDeleteColourProfiles)
{
    WriteFile("PYM.ini", "[:META]\nVersion=4\n[A]\nDisplayCount=2\nColorProfile1=Night\nColorProfile2=Default\n"
                         "[B]\nCallsign=B\n[C]\nColorProfile1=night\n[:CP:Default]\n[:CP:Night]\nColorBackground=255\n");
    PYMProfile profile;
    ASSERT_TRUE(profile.ReadIniFile());
    Strings names;
    profile.GetColorProfileNames(names);
    EXPECT_EQ(names, (Strings{"Default", "Night"}));
    EXPECT_EQ(profile.GetColor("Night", "ColorBackground"), 255u);
    // The section holds one colour; reading it fills in the rest from the defaults, up to 35.
    EXPECT_EQ(profile.ColorProfiles().at("Night").size(), 35u);

    // The first copy takes the plain name and the next one the number 2. Copying a copy puts the
    // prefix in front again, as that name is still free.
    EXPECT_EQ(profile.CopyColorProfile("Default"), "Copy of Default");
    EXPECT_EQ(profile.CopyColorProfile("Default"), "Copy of Default (2)");
    EXPECT_EQ(profile.CopyColorProfile("Copy of Default"), "Copy of Copy of Default");
    EXPECT_EQ(profile.NewColorProfile(), "New Color Profile");
    profile.SetColor("new color profile (2)", "ColorVOR", 1);  // taken in other case
    EXPECT_EQ(profile.NewColorProfile(), "New Color Profile (3)");
    EXPECT_TRUE(profile.IsModified());

    // The rename reaches across the file: references in the sections of A and C change though
    // neither is loaded, and the old :CP: section goes.
    profile.RenameColorProfile("Night", "Dark");
    // A reference to the store's in-memory file, so it also shows the effect of the later delete
    // without another read.
    CIniFile& ini = profile.GetIniFile();
    EXPECT_EQ(ini.GetValue("A", "ColorProfile1"), "Dark");
    EXPECT_EQ(ini.GetValue("A", "ColorProfile2"), "Default");
    EXPECT_EQ(ini.GetValue("C", "ColorProfile1"), "Dark") << "references fold case like the look-up";
    EXPECT_EQ(ini.FindSection(":CP:Night"), -1);
    EXPECT_FALSE(profile.HasColorProfile("Night"));
    EXPECT_EQ(profile.GetColor("Dark", "ColorBackground"), 255u);

    // Old and new name are equal once case is folded. Removing the old entry after adding the new
    // one would therefore wipe the colours.
    profile.RenameColorProfile("Dark", "DARK");
    EXPECT_TRUE(profile.HasColorProfile("DARK"));
    EXPECT_EQ(profile.GetColor("DARK", "ColorBackground"), 255u) << "a change of case keeps the colours";

    // References to a deleted colour profile fall back to Default. B had none and must not gain a
    // ColorProfile1 key.
    profile.DeleteColorProfile("DARK");
    EXPECT_EQ(ini.GetValue("A", "ColorProfile1"), "Default");
    EXPECT_EQ(ini.GetKeyCount("B"), 1) << "a profile without references is untouched";
    EXPECT_FALSE(profile.HasColorProfile("DARK"));
}

}  // namespace
