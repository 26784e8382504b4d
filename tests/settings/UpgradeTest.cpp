/*
 * Runs the INI reading of PYMProfile on files in older, current, newer and unreadable formats and
 * checks what becomes of them. A test puts a PYM.ini into its own directory, from a fixture or
 * from text, and calls ReadIniFile, which converts the file and writes it back where its version
 * asks for that. The result is then judged from three sides: the file loaded afresh from disk, the
 * message boxes recorded in boxes, and the values the profile object answers with. Version 4 is
 * the current format throughout.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "settings/PYMProfile.h"
#include "settings/SettingsFile.h"
#include "tests/settings/SettingsTestSupport.h"

namespace {

using Strings = std::vector<std::string>;

// The helpers turn an INI file into plain string vectors, so that one comparison checks content,
// order and the absence of anything extra.
class Upgrade : public test::SettingsTest {
protected:
    static Strings SectionNames(const CIniFile& ini)
    {
        Strings names;
        for (int i = 0; i < ini.GetSectionCount(); ++i)
            names.push_back(ini.GetSectionName(i));
        return names;
    }

    // "key=value" lines of a section in file order.
    static Strings Lines(const CIniFile& ini, const std::string& section)
    {
        Strings lines;
        // Key names come by position but values by name, so a key that stood twice in the section
        // would give two identical lines.
        for (int i = 0; i < ini.GetKeyCount(section); ++i) {
            std::string key = ini.GetKeyName(section, i);
            lines.push_back(key + "=" + ini.GetValue(section, key));
        }
        return lines;
    }

    // Loads the file anew, so that checks see what was written and not what the profile holds in
    // memory. EXPECT_TRUE is used because the ASSERT macros return without a value and cannot
    // stand in a function that returns one; after a failed load the test goes on with whatever was
    // read.
    CIniFile OnDisk() const
    {
        CIniFile ini(dir.File("PYM.ini"));
        EXPECT_TRUE(ini.Load());
        return ini;
    }
};

// The text is compared exactly, including its \r\n line ends. Files of versions 2 and 3 get only
// the first sentence, since their conversion creates no colour profiles.
const std::string kVersion1Message =
    "Your INI file has been updated to the latest format. A color profile has\r\n"
    "been created for each unique set of colors in the file. You can edit,\r\n"
    "rename, or delete these color profiles by choosing \"Color Profiles...\"\r\n"
    "from the \"Settings\" menu.";

TEST_F(Upgrade, FromVersion1)
{
    CopyFixture("v1.ini", "PYM.ini");
    PYMProfile profile;
    ASSERT_TRUE(profile.ReadIniFile());

    // Must be an ASSERT: the lines below index boxes[0], which does not exist if no box was shown.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "INI File Updated");
    EXPECT_EQ(boxes[0].icon, MessageIcon::Information);
    EXPECT_EQ(boxes[0].text, kVersion1Message);

    CIniFile ini = OnDisk();
    // New sections go after the session profiles: first the imported colour profiles, then the
    // built-in ones, and :META last. The order is that of the file, not sorted by name; compare
    // the list from GetColorProfileNames further down.
    EXPECT_EQ(SectionNames(ini), (Strings{"Default", "TWR", "APP", "GND", ":CP:Imported 1", ":CP:Imported 2",
                                          ":CP:Default", ":CP:Park Air", ":CP:STARS R13", ":CP:STARS R14",
                                          ":CP:TAAATS", ":META"}));
    EXPECT_EQ(Lines(ini, "Default"), (Strings{"ColorBackground=1", "AutoAddStrips=1"})) << "Default is not converted";
    // Per-display keys are written once for each display. TWR has DisplayCount=2, so its colour
    // profile, floor and ceiling appear with the suffixes 1 and 2, both with the same values; APP
    // below has no DisplayCount and gets suffix 1 only.
    EXPECT_EQ(Lines(ini, "TWR"),
              (Strings{"DisplayCount=2", "Callsign=EGLL_TWR", "AutoAddStripsArr=1", "AutoAddStripsDep=1",
                       "ColorProfile1=Imported 1", "ColorProfile2=Imported 1", "AirspaceFloor1=5000",
                       "AirspaceCeiling1=0", "AirspaceFloor2=5000", "AirspaceCeiling2=0"}));
    EXPECT_EQ(Lines(ini, "APP"),
              (Strings{"Callsign=EGLL_APP", "AutoAddStripsArr=0", "AutoAddStripsDep=0", "ColorProfile1=Imported 2",
                       "AirspaceFloor1=0", "AirspaceCeiling1=24000"}));
    EXPECT_EQ(ini.GetValue("GND", "ColorProfile1"), "Imported 1") << "same colours share one imported profile";
    EXPECT_EQ(ini.GetValue(":META", "Version"), "4");

    // The primary-target colour stands for the three symbols that version 1 lacked.
    for (const char* key : {"ColorPrimaryTarget", "ColorVectorLine", "ColorPositionSymbol", "ColorTargetSymbol"})
        EXPECT_EQ(ini.GetInt(":CP:Imported 1", key, 0), 65280) << key;
    // The fallback of -1 tells a missing key from a stored 0, which is the value expected here.
    EXPECT_EQ(ini.GetInt(":CP:Imported 1", "ColorBackground", -1), 0);
    EXPECT_EQ(ini.GetInt(":CP:Imported 2", "ColorBackground", -1), 255);
    EXPECT_EQ(ini.GetKeyCount(":CP:Imported 2"), 35);
    EXPECT_EQ(ini.GetKeyName(":CP:Default", 0), "ColorARTCCBound");
    // In byte order "East" sorts before "West", so East is at index 18 in this profile. Park Air,
    // checked below, has West at 18 and East at 19.
    EXPECT_EQ(ini.GetKeyName(":CP:Default", 18), "ColorOceanicTracksEast") << "byte order";

    // A row's value is compared with GetInt using -1 as the fallback, so a row with -1 passes when
    // the key is missing from the section.
    struct BuiltIn {
        const char* section;
        const char* key;
        int value;  // -1: not written
    };
    const BuiltIn builtIns[] = {
        {":CP:Park Air", "ColorBackground", 0x322828},   {":CP:Park Air", "ColorHighAirway", 0x82AA55},
        {":CP:Park Air", "ColorLeaderLine", -1},         {":CP:STARS R13", "ColorPositionSymbol", 0xFFFFFF},
        {":CP:STARS R13", "ColorHistoryTrail", 0x009B00}, {":CP:STARS R14", "ColorTargetSymbol", 0xE10A0A},
        {":CP:STARS R14", "ColorTracked", 0xFFFFFF},     {":CP:TAAATS", "ColorLeaderLine", 0xAFE6AF},
        {":CP:TAAATS", "ColorPositionSymbol", -1},       {":CP:TAAATS", "ColorStickyText", 0x25F1FC},
        {":CP:Default", "ColorVOR", 0x002E5B},
    };
    for (const BuiltIn& row : builtIns)
        EXPECT_EQ(ini.GetInt(row.section, row.key, -1), row.value) << row.section << " " << row.key;
    EXPECT_EQ(ini.GetKeyCount(":CP:TAAATS"), 35);
    EXPECT_EQ(ini.GetKeyName(":CP:Park Air", 18), "ColorOceanicTracksWest") << "the table's own row order";
    EXPECT_EQ(ini.GetKeyName(":CP:Park Air", 19), "ColorOceanicTracksEast");

    // The names come back sorted and without the ":CP:" prefix, so Default now stands before
    // Imported 1.
    Strings names;
    profile.GetColorProfileNames(names);
    EXPECT_EQ(names, (Strings{"Default", "Imported 1", "Imported 2", "Park Air", "STARS R13", "STARS R14", "TAAATS"}));
    // The file has no such key for TAAATS, as the table above checks, so this colour is one the
    // profile supplies itself for a missing entry.
    EXPECT_EQ(profile.GetColor("TAAATS", "ColorPositionSymbol"), 0x008000u);
    ASSERT_TRUE(profile.LoadSessionProfile("TWR"));
    EXPECT_EQ(profile.GetString("ColorProfile2"), "Imported 1");
    EXPECT_TRUE(profile.GetBool("AutoAddStripsDep"));

    // Now current: a second read converts nothing and writes nothing.
    std::string upgraded = ReadFile("PYM.ini");
    // The box of the first read is still recorded and would fail the check for none. The new
    // PYMProfile object likewise starts without anything the first one holds in memory.
    boxes.clear();
    PYMProfile again;
    ASSERT_TRUE(again.ReadIniFile());
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(ReadFile("PYM.ini"), upgraded);
}

// Default has a colour of its own, yet no "Imported" profile comes of it: only session profiles
// have their colours imported. The built-in profiles and the message come all the same.
TEST_F(Upgrade, Version1FileWithOnlyTheDefaultProfile)
{
    WriteFile("PYM.ini", "[Default]\nColorBackground=1\n");
    PYMProfile profile;
    ASSERT_TRUE(profile.ReadIniFile());
    EXPECT_EQ(BoxTexts(), Strings{kVersion1Message});
    CIniFile ini = OnDisk();
    EXPECT_EQ(SectionNames(ini), (Strings{"Default", ":CP:Default", ":CP:Park Air", ":CP:STARS R13", ":CP:STARS R14",
                                          ":CP:TAAATS", ":META"}));
}

TEST_F(Upgrade, FromVersion2)
{
    CopyFixture("v2.ini", "PYM.ini");
    PYMProfile profile;
    ASSERT_TRUE(profile.ReadIniFile());
    // One box only, although the file goes through both the split of the oceanic colours and the
    // change of the filter keys.
    EXPECT_EQ(BoxTexts(), Strings{"Your INI file has been updated to the latest format."});
    CIniFile ini = OnDisk();
    EXPECT_EQ(SectionNames(ini), (Strings{":META", ":CP:Default", ":CP:Plain", "TWR", "Default"}))
        << "no built-in colour profiles";
    EXPECT_EQ(Lines(ini, ":CP:Default"), (Strings{"ColorOceanicTracksWest=255", "ColorOceanicTracksEast=255"}));
    // In hex the two values are 0x808000 and 0x804000, so the two directions differ here, while in
    // :CP:Default both are 255.
    EXPECT_EQ(Lines(ini, ":CP:Plain"),
              (Strings{"ColorBackground=1", "ColorOceanicTracksWest=8421376", "ColorOceanicTracksEast=8404992"}));
    // Four filter keys for each display: with DisplayCount=2 that makes eight, and no
    // HideFilteredTarget key is left in the section.
    EXPECT_EQ(Lines(ini, "TWR"),
              (Strings{"DisplayCount=2", "ShowTargetsAboveCeiling1=0", "ShowTagsAboveCeiling1=1",
                       "ShowTargetsBelowFloor1=0", "ShowTagsBelowFloor1=1", "ShowTargetsAboveCeiling2=0",
                       "ShowTagsAboveCeiling2=1", "ShowTargetsBelowFloor2=0", "ShowTagsBelowFloor2=1"}));
    // As with version 1, the Default section is left unconverted and keeps its old key.
    EXPECT_EQ(Lines(ini, "Default"), Strings{"HideFilteredTarget=1"});
    EXPECT_EQ(ini.GetValue(":META", "Version"), "4");
}

TEST_F(Upgrade, FromVersion3)
{
    CopyFixture("v3.ini", "PYM.ini");
    PYMProfile profile;
    ASSERT_TRUE(profile.ReadIniFile());
    EXPECT_EQ(BoxTexts(), Strings{"Your INI file has been updated to the latest format."});
    CIniFile ini = OnDisk();
    EXPECT_EQ(Lines(ini, ":CP:Default"), Strings{"ColorOceanicTracks=255"}) << "colours are version 2's business";
    // The opposite of TWR in the version 2 test: targets shown and tags hidden. Without a
    // DisplayCount there is one set of four keys.
    EXPECT_EQ(Lines(ini, "APP"), (Strings{"ShowTargetsAboveCeiling1=1", "ShowTagsAboveCeiling1=0",
                                          "ShowTargetsBelowFloor1=1", "ShowTagsBelowFloor1=0"}));
    EXPECT_EQ(ini.GetValue(":META", "Version"), "4");
}

TEST_F(Upgrade, OtherVersionTexts)
{
    struct Row {
        const char* meta;
        bool written;
        const char* note;
    };
    const Row rows[] = {
        {"[:META]\nVersion=0\n", true, "version 0: only the version is set"},
        {"[:META]\nVersion=-3\n", true, "negative"},
        {"[:META]\nVersion=4\n", false, "current"},
        {"[:META]\nVersion=5\n", false, "newer files are left alone"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        boxes.clear();
        // HideFilteredTarget serves as a probe: a conversion from version 2 or 3 would replace it
        // with the four Show keys, so finding it unchanged shows that none ran.
        WriteFile("PYM.ini", std::string(row.meta) + "[TWR]\nHideFilteredTarget=1\n");
        std::string before = ReadFile("PYM.ini");
        PYMProfile profile;
        ASSERT_TRUE(profile.ReadIniFile());
        // Holds for the rewritten files too: versions 0 and -3 are set to 4 without telling the
        // user.
        EXPECT_TRUE(boxes.empty());
        CIniFile ini = OnDisk();
        EXPECT_EQ(ini.GetValue("TWR", "HideFilteredTarget"), "1") << "no conversion";
        if (row.written)
            EXPECT_EQ(ini.GetValue(":META", "Version"), "4");
        else
            EXPECT_EQ(ReadFile("PYM.ini"), before);
    }

    WriteFile("PYM.ini", "[:META]\n[TWR]\nAutoAddStrips=1\n");
    PYMProfile profile;
    ASSERT_TRUE(profile.ReadIniFile());
    EXPECT_EQ(OnDisk().GetValue("TWR", "AutoAddStripsArr"), "1") << "a meta section without a version is version 1";
}

// A version that is not wholly a number ("1e1", which atoi reads as 1) tells
// nothing of the file's format: the file is one PYM cannot read, never
// converted as an old one, nor written over by a save.
TEST_F(Upgrade, AVersionThatIsNotWhollyANumberMakesAFilePymCannotRead)
{
    // Read with atoi, "3.5" would pass for version 3, "abc" for 0 and "4 4" for the current 4,
    // each of which is otherwise accepted.
    const char* const versions[] = {"1e1", "3.5", "abc", "", "4 4"};
    for (const char* version : versions) {
        SCOPED_TRACE(version);
        boxes.clear();
        // The section holds an old-format key as well as new ones, so a conversion started by
        // mistake would change the file and fail the byte comparison below.
        WriteFile("PYM.ini", std::string("[:META]\nVersion=") + version +
                                 "\n[TWR]\nAutoAddStripsArr=1\nHideFilteredTarget=1\nDisplayCount=1\n"
                                 "ColorProfile1=Night\n[:CP:Night]\nColorTracked=255\n");
        const std::string before = ReadFile("PYM.ini");
        PYMProfile profile;
        EXPECT_FALSE(profile.ReadIniFile());
        EXPECT_TRUE(boxes.empty()) << "neither converted nor told so";
        EXPECT_EQ(ReadFile("PYM.ini"), before);
        EXPECT_EQ(ReadFailureMessage(profile.GetIniFile()),
                  "Could not read INI file!\n\nThe format version of " + dir.File("PYM.ini") + " cannot be read: "
                  "\"Version=" + version + "\" in the section [:META] is not a whole number. PYM cannot tell "
                  "which format the file has.\n\nCorrect the version (4 for a file of this PYM), then start PYM "
                  "again. Until then PYM writes nothing into the file.");

        // A profile load says the same, and no save or delete writes the file.
        EXPECT_FALSE(profile.LoadSessionProfile("TWR"));
        // rfind with position 0 can match only at the start of the string, so a result of 0 means
        // that the message begins with this text.
        EXPECT_EQ(profile.GetLastError().rfind("Could not read and/or parse PYM.ini\n\nThe format version of ", 0),
                  0u)
            << profile.GetLastError();
        EXPECT_FALSE(profile.DeleteSessionProfile("TWR"));
        // One box in all after the failed load and the failed delete; the load gives its reason
        // through GetLastError.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].text.find("cannot read its format version"), std::string::npos) << boxes[0].text;
        EXPECT_EQ(ReadFile("PYM.ini"), before);
    }
}

// A repeated section header makes a second, empty section of the same name,
// which every lookup by name passes over. Converting or reading it as well
// would go to the first section again and undo its conversion, or replace a
// colour profile with the default colours.
TEST_F(Upgrade, SectionsHiddenByAnEarlierOneOfTheirNameAreSkipped)
{
    struct Check {
        const char* section;
        const char* key;
        const char* value;  // "absent": no such key
    };
    struct Row {
        const char* fixture;
        std::vector<Check> checks;
        Strings colorProfiles;  // the store's, read from the first section of each name
        const char* note;
    };
    // In the version 1 row, converting TWR twice would show as a second imported profile, hence
    // the check that Imported 2 is absent and its lack in the list of names. The version 4 row has
    // no keys to check: there only the list matters, with Night in it once.
    const Row rows[] = {
        {"repeated-v1.ini",
         {{"TWR", "AutoAddStripsArr", "1"},
          {"TWR", "ColorProfile1", "Imported 1"},
          {":CP:Imported 1", "ColorBackground", "255"},
          {":CP:Imported 2", "ColorBackground", "absent"}},
         {"Default", "Imported 1", "Park Air", "STARS R13", "STARS R14", "TAAATS"},
         "version 1: a session profile"},
        {"repeated-v2.ini",
         {{":CP:Night", "ColorOceanicTracksWest", "255"},
          {":CP:Night", "ColorOceanicTracksEast", "255"},
          {"TWR", "ShowTargetsAboveCeiling1", "0"}},
         {"Night"},
         "version 2: a colour profile and a session profile"},
        {"repeated-v3.ini",
         {{"TWR", "ShowTagsAboveCeiling1", "0"}, {"TWR", "ShowTargetsAboveCeiling1", "1"}},
         {},
         "version 3: a session profile"},
        {"repeated-v4.ini", {}, {"Night"}, "current: a colour profile"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        CopyFixture(row.fixture, "PYM.ini");
        PYMProfile profile;
        ASSERT_TRUE(profile.ReadIniFile());
        CIniFile ini = OnDisk();
        for (const Check& check : row.checks) {
            // A missing key yields the fallback "absent", so the same comparison serves for keys
            // that must not exist.
            EXPECT_EQ(ini.GetValue(check.section, check.key, "absent"), check.value)
                << check.section << " " << check.key;
        }
        Strings names;
        profile.GetColorProfileNames(names);
        EXPECT_EQ(names, row.colorProfiles);
    }
}

TEST_F(Upgrade, AFailedWriteIsReportedAndTheNextReadConvertsAgain)
{
    CopyFixture("v2.ini", "PYM.ini");
    std::string before = ReadFile("PYM.ini");
    PYMProfile profile;
    {
        // The limit makes writing the converted file fail. The block ends it right after the read,
        // before the checks.
        test::ScopedFileSizeLimit full(64);
        // The read itself still succeeds: a failed write costs only the copy on disk, and the
        // program can go on with the converted values.
        ASSERT_TRUE(profile.ReadIniFile());
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Error") << "no 'updated' box after a failed write";
    // The old file survives byte for byte, still marked as version 2, which is what lets a later
    // read convert it again.
    EXPECT_EQ(ReadFile("PYM.ini"), before);
    // 0x804000 is 8404992, the value that the version 2 test expects on disk after a successful
    // write.
    EXPECT_EQ(profile.GetColor("Plain", "ColorOceanicTracksEast"), 0x804000u) << "memory holds the converted file";
}

}  // namespace
