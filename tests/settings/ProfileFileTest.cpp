/*
 * Checks what reading, saving, copying and deleting profiles does to PYM.ini, to the store that
 * takes the passwords, and to what the user is told. Each test puts a file in place, or starts
 * without one, runs PYMProfile or a dialog function on it, then compares the bytes, a fresh parse,
 * or the boxes and log lines the fixture has gathered. The usual order is ReadIniFile,
 * LoadSessionProfile, then a save, because a save builds on the loaded profile and on the file as
 * read. Boxes pile up in the fixture until cleared, so a test clears them before the step whose
 * messages it counts.
 */
#include <filesystem>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/Registry.h"
#include "settings/PYMProfile.h"
#include "settings/ProfileTransfer.h"
#include "settings/SaveProfileAs.h"
#include "settings/SettingsFile.h"
#include "tests/settings/SettingsTestSupport.h"
#include "util/DisplayServices.h"
#include "util/ToolServices.h"

namespace {

using Strings = std::vector<std::string>;

// Display windows and tool windows as a save sees them.
class FakeDisplays : public RecordingDisplayServices {
public:
    // The optional always holds a value here, even when the list is empty: the displays answer,
    // with no window open.
    std::optional<std::vector<DisplayLayoutRecord>> GetLayout() override { return layout; }
    // Serves as an identity only: a test compares the owner handed to the dialog with this
    // address.
    void* GetMainWindow() override { return &mainWindow; }
    void UpdateTitles() override { ++titleUpdates; }
    std::vector<DisplayLayoutRecord> layout;
    int mainWindow = 0;
    int titleUpdates = 0;
};

// Derives each placement from the window's position in the enum, so a value saved under the wrong
// window's keys shows up as a wrong number.
class FakeTools : public ToolServices {
public:
    std::optional<ToolWindowPlacement> GetToolWindowPlacement(ToolWindow window) override
    {
        // Counting from 1 gives the first window 100, 101 and 102 instead of zeros. It is hidden,
        // since 1 is odd; the second gets 200, 201 and 202 and is visible.
        int n = static_cast<int>(window) + 1;
        // The SELCAL panel has had no place yet.
        return ToolWindowPlacement{n * 100, n * 100 + 1, n * 100 + 2, n % 2 == 0, window != ToolWindow::SELCALPanel};
    }
    std::optional<bool> IsIncomingChatLogVisible() override { return true; }
    std::optional<std::vector<std::string>> GetStripSeparatorTexts(int column) override
    {
        // One column with texts and the rest without let a test see both a joined list and an
        // empty one in the file.
        if (column == 0)
            return std::vector<std::string>{"ARR", "DEP"};
        return std::vector<std::string>{};
    }
};

class ProfileFile : public test::SettingsTest {
protected:
    ~ProfileFile() override
    {
        // The services and the dialog runner outlive a test, while the fakes and captured
        // variables are locals of its body and already gone when this runs. Clearing them here
        // also covers a test that an ASSERT ended early.
        SetDisplayServices(nullptr);
        SetToolServices(nullptr);
        SetSaveProfileAsDialogRunner({});
    }

    // Keys of a section in file order.
    static Strings KeysOf(const CIniFile& ini, const std::string& section)
    {
        Strings keys;
        for (int i = 0; i < ini.GetKeyCount(section); ++i)
            keys.push_back(ini.GetKeyName(section, i));
        return keys;
    }

    // Parses the file from disk again, so that checks see what was written and not what the
    // profile still holds in memory.
    CIniFile ReadBack() const
    {
        CIniFile ini(dir.File("PYM.ini"));
        // EXPECT and not ASSERT: a fatal assertion returns without a value, so it compiles only in
        // functions that return void.
        EXPECT_TRUE(ini.Load());
        return ini;
    }
};

TEST_F(ProfileFile, SaveWritesEachMapInKeyOrderAndMarksTheVersion)
{
    PYMProfile profile;
    // Reading a missing file fails, but the profile object stays usable: the save below creates
    // the file from it.
    EXPECT_TRUE(profile.ReadIniFile() == false);  // no file yet
    profile.SetBool("b", true);
    // Set in the reverse of the order expected in the file. Capitals sort before small letters, so
    // Zeta comes out ahead of alpha.
    profile.SetInt("alpha", 2);
    profile.SetInt("Zeta", 1);
    profile.SetFloat("f", 1.5f);
    profile.SetString("S", "x");
    profile.SetString("Password", "hunter2");
    // The separator inside an item is written as it stands, so these two items become L=a|b|c.
    profile.SetStringList("L", {"a", "b|c"});
    profile.SetStringList("Empty", {});
    // Colours are written in decimal: 0xB4 is 180, and 180 * 65536 + 180 * 256 + 180 = 11842740.
    profile.SetColor("Night", "ColorVOR", 0xB4B4B4);
    profile.SetModified(true);
    ASSERT_TRUE(profile.SaveSessionProfileAs("X"));

    // The typed maps follow one another as bool, int, float, string and string list, each sorted
    // by itself. An empty list still gets its key. The profile comes first, then the colour
    // profile, then :META, and a blank line closes each section.
    EXPECT_EQ(ReadFile("PYM.ini"), test::Crlf("[X]\nb=1\nZeta=1\nalpha=2\nf=1.500000\nS=x\nEmpty=\nL=a|b|c\n\n"
                                                "[:CP:Night]\nColorVOR=11842740\n\n"
                                                "[:META]\nVersion=4\n\n"));
    // The store's key is "profile:" plus the name in lower case, so X is found as profile:x.
    EXPECT_EQ(secrets.Secrets().at("profile:x"), "hunter2") << "the password goes to the secret store";
    EXPECT_FALSE(profile.IsModified());
    EXPECT_EQ(InfoLines(), Strings{"Session profile saved."});
    EXPECT_EQ(ReadLastProfile(), "X");
    struct stat info {};
    ASSERT_EQ(::stat(dir.File("PYM.ini").c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also carries; 0600 is read and write for the
    // owner and nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "readable by the user only";

    // Read again: current, so nothing converts and nothing is written.
    boxes.clear();
    PYMProfile again;
    ASSERT_TRUE(again.ReadIniFile());
    EXPECT_TRUE(boxes.empty());
    ASSERT_TRUE(again.LoadSessionProfile("X"));
    // The file has no Password key, so a new profile object can get this value from the secret
    // store alone.
    EXPECT_EQ(again.GetString("Password"), "hunter2");
    EXPECT_EQ(again.GetColor("Night", "ColorVOR"), 0xB4B4B4u);
}

TEST_F(ProfileFile, SaveWritesWindowPlacementsLayoutAndSeparators)
{
    // The file knows three displays, while the fake reports two. That separates the keys a save
    // must replace from those it must leave: the third display's, and Custom, which no typed
    // setting here supplies.
    WriteFile("PYM.ini", "[:META]\nVersion=4\n[TWR]\nDisplayCount=3\nDisplayLocX2=222\nDisplayLocX3=333\n"
                         "Custom=kept\n[:CP:Default]\n");
    FakeDisplays displays;
    FakeTools tools;
    SetDisplayServices(&displays);
    SetToolServices(&tools);
    DisplayLayoutRecord main;
    main.left = 5;
    main.colorProfile = "Night";
    main.visibleAirports = {"EGLL", "EGKK"};
    main.toggles = 7;
    DisplayLayoutRecord minimised;
    minimised.minimized = true;
    // This position must not reach the file. DisplayLocX2 stays 222, although the zoom from the
    // same record is written.
    minimised.left = -32000;
    minimised.zoom = 4.0;
    // The place in the list gives the number in the key names: main is saved as display 1,
    // minimised as display 2.
    displays.layout = {main, minimised};

    PYMProfile profile;
    ASSERT_TRUE(profile.ReadIniFile());
    ASSERT_TRUE(profile.LoadSessionProfile("TWR"));
    ASSERT_TRUE(profile.SaveSessionProfile());

    CIniFile ini = ReadBack();
    EXPECT_EQ(KeysOf(ini, "TWR").front(), "DisplayCount") << "keys read from the file keep their places";
    EXPECT_EQ(ini.GetValue("TWR", "Custom"), "kept");
    // The count comes from the open displays, not from the 3 that was loaded.
    EXPECT_EQ(ini.GetValue("TWR", "DisplayCount"), "2");
    EXPECT_EQ(ini.GetValue("TWR", "DisplayLocX1"), "5");
    EXPECT_EQ(ini.GetValue("TWR", "ColorProfile1"), "Night");
    EXPECT_EQ(ini.GetValue("TWR", "VisibleAirports1"), "EGLL|EGKK");
    EXPECT_EQ(ini.GetValue("TWR", "DisplayToggles1"), "7");
    EXPECT_EQ(ini.GetValue("TWR", "DisplayLocX2"), "222") << "a minimised window keeps its geometry";
    EXPECT_EQ(ini.GetValue("TWR", "DisplayZoom2"), "4.000000");
    EXPECT_EQ(ini.GetValue("TWR", "DisplayLocX3"), "333") << "keys of closed displays stay";
    // Every tool window's keys; FakeTools places window n (from 1, in the
    // order of ToolWindow) at n * 100, n * 100 + 1 with height n * 100 + 2,
    // visible when n is even. The comms panel and the flight plan editor
    // have no saved height; the SELCAL panel, without a place yet, saves
    // none, so that it gets a free place when it is first shown.
    struct ToolRow {
        // The start of the window's key names, to which Visible, LocX, LocY and Height are added.
        const char* prefix;
        int n;
        bool hasHeight;
        bool placed;
    };
    const ToolRow toolRows[] = {
        {"CommsPanel", 1, false, true},  {"WeatherPanel", 2, true, true}, {"ControllerList", 3, true, true},
        {"AircraftList", 4, true, true}, {"FlightStrip", 5, false, true}, {"StripBay", 6, true, true},
        {"SELCALPanel", 7, true, false},
    };
    for (const ToolRow& row : toolRows) {
        // All rows share the checks below, so the trace is what names the window in a failure
        // message.
        SCOPED_TRACE(row.prefix);
        const std::string prefix = row.prefix;
        EXPECT_EQ(ini.GetValue("TWR", prefix + "Visible"), row.n % 2 == 0 ? "1" : "0");
        // The fallback "absent" tells a missing key from one with an empty value, which a plain
        // GetValue could not show.
        EXPECT_EQ(ini.GetValue("TWR", prefix + "LocX", "absent"), row.placed ? std::to_string(row.n * 100) : "absent");
        EXPECT_EQ(ini.GetValue("TWR", prefix + "LocY", "absent"),
                  row.placed ? std::to_string(row.n * 100 + 1) : "absent");
        // A height needs both flags. StripBay, number 6, saves 602; SELCALPanel has a height but
        // no place, so its key must be missing.
        EXPECT_EQ(ini.GetValue("TWR", prefix + "Height", "absent"),
                  row.hasHeight && row.placed ? std::to_string(row.n * 100 + 2) : "absent");
    }
    EXPECT_EQ(ini.GetValue("TWR", "ChatLogVisible"), "1");
    EXPECT_EQ(ini.GetValue("TWR", "StripBaySeparators0"), "ARR|DEP");
    // Column 1 has no separators, yet its key is written with an empty value; a missing key would
    // give "absent".
    EXPECT_EQ(ini.GetValue("TWR", "StripBaySeparators1", "absent"), "");
    EXPECT_EQ(ini.FindKey(ini.FindSection("TWR"), "Password"), -1);
    EXPECT_EQ(profile.GetInt("DisplayCount"), 3) << "the typed maps keep what was loaded";
}

TEST_F(ProfileFile, SavingTheDefaultProfileAsksForANewName)
{
    WriteFile("PYM.ini", "[:META]\nVersion=4\n[Default]\nCallsign=D\n");
    FakeDisplays displays;
    SetDisplayServices(&displays);
    PYMProfile profile;
    ASSERT_TRUE(profile.ReadIniFile());
    ASSERT_TRUE(profile.LoadSessionProfile("Default"));
    void* dialogOwner = nullptr;
    // Takes the place of the dialog and submits a name at once, while SaveSessionProfile is still
    // running. The inner save therefore finishes before the outer call returns.
    SetSaveProfileAsDialogRunner([&](void* owner) {
        dialogOwner = owner;
        EXPECT_EQ(SubmitSaveProfileAsName(profile, "My Tower", owner), SaveAsOutcome::Saved);
    });
    // False although a profile was written: the save of Default itself did not happen, the one
    // under the new name came from the dialog.
    EXPECT_FALSE(profile.SaveSessionProfile());
    EXPECT_EQ(dialogOwner, &displays.mainWindow);
    CIniFile ini = ReadBack();
    EXPECT_EQ(ini.GetValue("Default", "Callsign"), "D");
    EXPECT_EQ(KeysOf(ini, "Default").size(), 1u) << "the Default section is untouched";
    EXPECT_EQ(ini.GetValue("My Tower", "Callsign"), "D");
    EXPECT_EQ(profile.GetSessionProfileName(), "My Tower");
    // Saving under another name changes the profile's name, so the window titles are refreshed,
    // once.
    EXPECT_EQ(displays.titleUpdates, 1);
    EXPECT_EQ(ReadLastProfile(), "My Tower");

    // "default" in other case is not the built-in one for the save itself.
    WriteFile("PYM.ini", "[:META]\nVersion=4\n[Default]\nCallsign=D\n");
    // Loading finds [Default] whatever the case, but the save compares the name exactly, so it
    // writes at once and returns true. The dialog's own check is stricter and refuses DEFAULT in
    // any case, as SaveAsRefusals shows.
    ASSERT_TRUE(profile.LoadSessionProfile("default"));
    EXPECT_TRUE(profile.SaveSessionProfile());
}

// A profile saved under a new name can still connect: every key of the
// profile it was loaded from goes along, the ones the store holds with the
// store's values, the others (the client identity, the web hosts) as they
// stand; the password goes to the secret store under the new name only.
TEST_F(ProfileFile, SaveAsTakesEveryKeyOfTheLoadedProfile)
{
    // Keys the test never sets through the profile. They can reach the new section only by being
    // carried over from the loaded one.
    const Strings carried = {"ClientId",       "ClientKey",      "ClientKeySlices", "WebStatusHost",
                             "WebAuthHost",    "WebLocatorHost", "WebVersionHost",  "WebCAFile",
                             "SupervisorMemberId", "DisplayLocX3"};
    std::string text = "[:META]\nVersion=4\n[TWR]\nCallsign=EGLL_TWR\nPassword=pw\n";
    // Each value holds its own key's name, for example "ClientId value", so values swapped between
    // keys would be noticed.
    for (const std::string& key : carried)
        text += key + "=" + key + " value\n";
    // APP already has a ClientId, which the carried one must replace, and a Custom key of its own,
    // which must survive.
    WriteFile("PYM.ini", text + "[APP]\nClientId=older\nCustom=kept\n");
    PYMProfile profile;
    ASSERT_TRUE(profile.ReadIniFile());
    ASSERT_TRUE(profile.LoadSessionProfile("TWR"));
    // Changed in memory only; the file still says EGLL_TWR. The new profile must get this value
    // and the old section must not.
    profile.SetString("Callsign", "EGLL_APP");

    struct Row {
        const char* name;
        const char* note;
    };
    // Both rounds use the same profile object, so carrying the keys over must still work after the
    // first save has given it a new name. "app" has to match the existing [APP] section regardless
    // of case.
    for (const Row& row : {Row{"New Tower", "a new profile"}, Row{"app", "an existing one, overwritten"}}) {
        SCOPED_TRACE(row.note);
        ASSERT_TRUE(profile.SaveSessionProfileAs(row.name));
        CIniFile ini = ReadBack();
        for (const std::string& key : carried)
            EXPECT_EQ(ini.GetValue(row.name, key), key + " value") << key;
        EXPECT_EQ(ini.GetValue(row.name, "Callsign"), "EGLL_APP") << "the store's value wins";
        EXPECT_EQ(ini.FindKey(ini.FindSection(row.name), "Password"), -1) << "never in the clear";
        // The store's key uses the folded name, so New Tower's password is kept under "profile:new
        // tower".
        EXPECT_EQ(secrets.Secrets().at("profile:" + CIniFile::FoldCase(row.name)), "pw");
        EXPECT_EQ(ini.GetValue("TWR", "Callsign"), "EGLL_TWR") << "the old profile stays as it was";
    }
    EXPECT_EQ(ReadBack().GetValue("APP", "Custom"), "kept") << "keys of the overwritten profile stay";
}

TEST_F(ProfileFile, SaveAsRefusals)
{
    WriteFile("PYM.ini", "[:META]\nVersion=4\n[Default]\n[TWR]\nCallsign=T\n");
    PYMProfile profile;
    ASSERT_TRUE(profile.ReadIniFile());
    ASSERT_TRUE(profile.LoadSessionProfile("TWR"));
    const std::string invalid = "Invalid profile name. It must consist of only letters, numbers, underscores and "
                                "spaces. Maximum length is 128 characters.";
    const std::string isDefault = "You cannot overwrite the default profile. Please choose another name.";
    const std::string exists = "A session profile with that name already exists. Would you like to overwrite it?";
    // One name typed into the dialog, the answer given to any box, and what must follow. An empty
    // box text means that no box may appear.
    struct Row {
        std::string name;
        MessageAnswer answer;
        SaveAsOutcome outcome;
        std::string box;
        const char* note;
    };
    // The lengths 128 and 129 sit on either side of the limit. "twr" comes twice, so that the same
    // question is answered once with No, which refuses, and once with Yes, which saves.
    const Row rows[] = {
        {"", MessageAnswer::Ok, SaveAsOutcome::Refused, invalid, "empty field"},
        {"a-b", MessageAnswer::Ok, SaveAsOutcome::Refused, invalid, "hyphen"},
        {"a.b", MessageAnswer::Ok, SaveAsOutcome::Refused, invalid, "full stop"},
        {"Jos\xe9", MessageAnswer::Ok, SaveAsOutcome::Refused, invalid, "letter outside ASCII"},
        {std::string(129, 'a'), MessageAnswer::Ok, SaveAsOutcome::Refused, invalid, "129 characters"},
        {"DEFAULT", MessageAnswer::Ok, SaveAsOutcome::Refused, isDefault, "Default in any case"},
        {"twr", MessageAnswer::No, SaveAsOutcome::Refused, exists, "existing, not overwritten"},
        {std::string(128, 'a'), MessageAnswer::Ok, SaveAsOutcome::Saved, "", "128 characters"},
        {"   ", MessageAnswer::Ok, SaveAsOutcome::Saved, "", "only spaces"},
        {"Tower_2 East", MessageAnswer::Ok, SaveAsOutcome::Saved, "", "letters, digits, underscores, spaces"},
        {"twr", MessageAnswer::Yes, SaveAsOutcome::Saved, exists, "existing, overwritten"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        boxes.clear();
        // Replaced in each round, since it refers to the current row. It may be called only while
        // the rows exist, which holds until the test ends.
        answer = [&row](const MessageBoxRequest&) { return row.answer; };
        EXPECT_EQ(SubmitSaveProfileAsName(profile, row.name, nullptr), row.outcome);
        if (row.box.empty()) {
            EXPECT_TRUE(boxes.empty());
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, row.box);
        if (row.box == exists) {
            EXPECT_EQ(boxes[0].caption, "Confirm Delete");
            EXPECT_EQ(boxes[0].buttons, MessageButtons::YesNo);
            // With No as the default answer, simply pressing Enter does not overwrite a profile.
            EXPECT_EQ(boxes[0].defaultAnswer, MessageAnswer::No);
        } else {
            EXPECT_EQ(boxes[0].caption, "Error");
            EXPECT_EQ(boxes[0].icon, MessageIcon::Error);
        }
    }
    CIniFile ini = ReadBack();
    // FindSection gives an index, or -1 when there is no such section, so 0 already counts as
    // found.
    EXPECT_GE(ini.FindSection(std::string(128, 'a')), 0);
    EXPECT_GE(ini.FindSection("   "), 0);
    // The name was submitted as "twr", but the section keeps the spelling it had in the file.
    EXPECT_EQ(ini.GetSectionName(ini.FindSection("twr")), "TWR") << "overwriting keeps the section";

    // Called without the dialog function, the save still refuses an empty name by itself, and
    // reports it as an error line instead of a box.
    EXPECT_FALSE(profile.SaveSessionProfileAs(""));
    EXPECT_EQ(ErrorLines(), Strings{"Invalid session profile name."});
}

TEST_F(ProfileFile, DeleteRefusalsAndDelete)
{
    WriteFile("PYM.ini", "[:META]\nVersion=4\n[Default]\n[TWR]\nPassword=pw\n[APP]\n");
    PYMProfile profile;
    ASSERT_TRUE(profile.ReadIniFile());
    // The read has already moved the password into the store, so the later check for 0 proves a
    // removal.
    EXPECT_EQ(secrets.Secrets().count("profile:twr"), 1u);
    struct Row {
        // The number of profiles the dialog lists, as its caller passes it. The first row says 1
        // while the file holds three, so the refusal depends on this number.
        int listed;
        // No value means that nothing is selected; the call is then refused without a box.
        std::optional<std::string> selected;
        MessageAnswer answer;
        bool deleted;
        std::string box;
        const char* note;
    };
    // The one row that deletes must stay last: every row before it expects TWR still to be in the
    // file.
    const Row rows[] = {
        {1, "TWR", MessageAnswer::Yes, false, "You cannot delete the last session profile!", "last one"},
        {3, std::nullopt, MessageAnswer::Yes, false, "", "nothing selected"},
        {3, "Default", MessageAnswer::Yes, false, "The default session profile cannot be deleted.", "Default"},
        {3, "TWR", MessageAnswer::No, false,
         "Are you sure you want to delete the selected session profile? This action cannot be undone.", "No"},
        {3, "TWR", MessageAnswer::Yes, true,
         "Are you sure you want to delete the selected session profile? This action cannot be undone.", "Yes"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        boxes.clear();
        answer = [&row](const MessageBoxRequest&) { return row.answer; };
        EXPECT_EQ(DeleteSelectedSessionProfile(profile, row.listed, row.selected, nullptr), row.deleted);
        EXPECT_EQ(BoxTexts(), row.box.empty() ? Strings{} : Strings{row.box});
        EXPECT_EQ(ReadBack().FindSection("TWR") >= 0, !row.deleted);
    }
    EXPECT_EQ(secrets.Secrets().count("profile:twr"), 0u) << "a deleted profile's password goes too";

    std::string before = ReadFile("PYM.ini");
    // A missing profile counts as success, as there is nothing left to delete.
    EXPECT_TRUE(profile.DeleteSessionProfile("Nobody"));
    EXPECT_EQ(ReadFile("PYM.ini"), before) << "deleting a missing profile still writes the same file";
}

// Loading a profile reads PYM.ini as it stands: only the read at start-up
// and the transfer dialogs upgrade it, take passwords out of it, write it and
// say so. Here the file changed on disk after start-up.
TEST_F(ProfileFile, LoadingAProfileNeitherUpgradesNorWritesTheFile)
{
    struct Row {
        const char* file;
        const char* note;
    };
    // The first row has no :META section and so counts as version 1. Each row holds something that
    // ReadIniFile would convert or take out.
    const Row rows[] = {
        {"[TWR]\nCallsign=T\nColorBackground=255\nAutoAddStrips=1\n", "version 1"},
        {"[:META]\nVersion=3\n[TWR]\nCallsign=T\nHideFilteredTarget=1\n", "version 3"},
        {"[:META]\nVersion=4\n[TWR]\nCallsign=T\nPassword=pw\n", "a password in the file"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        // The start-up read gets a current file with nothing to convert. The row's file replaces
        // it afterwards, without the profile being told.
        WriteFile("PYM.ini", "[:META]\nVersion=4\n[TWR]\nCallsign=old\n");
        PYMProfile profile;
        ASSERT_TRUE(profile.ReadIniFile());
        WriteFile("PYM.ini", row.file);
        // Taken from disk and not from the row, because WriteFile turns the line ends into CR LF.
        const std::string onDisk = ReadFile("PYM.ini");
        boxes.clear();
        ASSERT_TRUE(profile.LoadSessionProfile("TWR"));
        // T and not "old": the load has read the file again instead of using what the start-up
        // read.
        EXPECT_EQ(profile.GetString("Callsign"), "T");
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(ReadFile("PYM.ini"), onDisk);
    }
    EXPECT_TRUE(secrets.Secrets().empty()) << "the load took no password out of the file";

    // The password the file holds is the profile's until the store takes it.
    PYMProfile profile;
    WriteFile("PYM.ini", "[:META]\nVersion=4\n[TWR]\n");
    ASSERT_TRUE(profile.ReadIniFile());
    WriteFile("PYM.ini", "[:META]\nVersion=4\n[TWR]\nPassword=pw\n");
    ASSERT_TRUE(profile.LoadSessionProfile("TWR"));
    EXPECT_EQ(profile.GetString("Password"), "pw");

    // A save keeps the version that was read, so the next start converts the
    // file and tells the user.
    WriteFile("PYM.ini", "[:META]\nVersion=3\n[TWR]\nHideFilteredTarget=1\n");
    ASSERT_TRUE(profile.LoadSessionProfile("TWR"));
    ASSERT_TRUE(profile.SaveSessionProfile());
    CIniFile saved = ReadBack();
    // Stamping the file with 4 here would make the next start skip the conversion and leave
    // HideFilteredTarget in its old form.
    EXPECT_EQ(saved.GetValue(":META", "Version"), "3");
    boxes.clear();
    PYMProfile next;
    ASSERT_TRUE(next.ReadIniFile());
    EXPECT_EQ(BoxTexts(), Strings{"Your INI file has been updated to the latest format."});
    // The meaning is turned round by the conversion: hiding set to 1 becomes showing set to 0.
    EXPECT_EQ(ReadBack().GetValue("TWR", "ShowTargetsAboveCeiling1"), "0");
}

// A file that could not be read completely is never written back, whatever
// the user does; every profile on disk stays.
TEST_F(ProfileFile, FileWithABadLineKeepsEveryProfile)
{
    CopyFixture("badline.ini", "PYM.ini");
    dir.Write("other.ini", "[Imported]\nCallsign=I\n");
    const std::string original = ReadFile("PYM.ini");
    PYMProfile profile;
    // The reader prints the code of the offending character to standard output; 9 is the tab.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(profile.ReadIniFile());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Failing on char 9\n");

    Strings names;
    // The profiles read before the bad line remain listed, but they are only part of the file.
    // Writing them back would lose the rest.
    profile.GetSessionProfileNames(names);
    EXPECT_EQ(names, Strings{"TWR"}) << "what was read before the bad line";
    EXPECT_EQ(ReadFailureMessage(profile.GetIniFile()),
              "Could not read INI file!\n\nLine 8 of " + dir.File("PYM.ini") +
                  " begins with a tab (character code 9). Each line must begin with a letter, digit, blank or "
                  "punctuation mark of plain ASCII:\n\n<TAB>broken=line\n\nCorrect or remove that line, then "
                  "start PYM again. Until then PYM writes nothing into the file.");

    struct Operation {
        const char* note;
        std::function<bool()> run;
    };
    TransferFeedback feedback;
    // The operations run one after another on the same profile, whose read has failed, and each
    // must return false. In the last one, || runs the save only because the load has failed, so a
    // success of either would show.
    const Operation operations[] = {
        {"save as", [&] { return profile.SaveSessionProfileAs("New"); }},
        {"delete", [&] { return profile.DeleteSessionProfile("TWR"); }},
        {"colour profile change and save",
         [&] {
             // The change goes ahead in memory; it is the save that must refuse. Exactly one box
             // is expected for the two calls together.
             profile.DeleteColorProfile("Default");
             return profile.SaveSessionProfile();
         }},
        {"import",
         [&] {
             return SubmitImport(profile, TransferKind::SessionProfiles, dir.File("other.ini"), {"Imported"},
                                 feedback) == TransferOutcome::Done;
         }},
        {"merge",
         [&] {
             return SubmitMerge(profile, dir.File("other.ini"), "Imported", "TWR", {MergeGroup::Hotkeys},
                                feedback) == TransferOutcome::Done;
         }},
        {"load then save",
         [&] { return profile.LoadSessionProfile("TWR") || profile.SaveSessionProfile(); }},
    };
    for (const Operation& operation : operations) {
        SCOPED_TRACE(operation.note);
        boxes.clear();
        // Captured only to keep the test's output quiet, since an operation may read the file
        // again and print the character code once more.
        testing::internal::CaptureStdout();
        EXPECT_FALSE(operation.run());
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(ReadFile("PYM.ini"), original);
        {
            // One box for each operation, so one that tries several steps must not tell the user
            // twice.
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].caption, "Error");
            EXPECT_NE(boxes[0].text.find("could not read all of it"), std::string::npos);
        }
    }
    EXPECT_TRUE(InfoLines().empty()) << "no success line after a refusal";
}

// The start-up box names the line that stopped the read and shows it, since
// the character code alone goes to the standard output, which nobody sees.
TEST_F(ProfileFile, ReadFailureBoxShowsTheLineToCorrect)
{
    // Gives the raw bytes of a file and the whole text the start-up box must show for it.
    struct Row {
        std::string file;
        std::string detail;  // after "Could not read INI file!"; empty: the text alone
        const char* note;
    };
    const std::string path = dir.File("PYM.ini");
    const std::string must =
        ". Each line must begin with a letter, digit, blank or punctuation mark of plain ASCII:\n\n";
    const std::string fix = "\n\nCorrect or remove that line, then start PYM again. Until then PYM writes nothing "
                            "into the file.";
    const Row rows[] = {
        {"\xEF\xBB\xBF[TWR]\n",
         "\n\nLine 1 of " + path + " begins with a UTF-8 byte-order mark (save the file without one)" + must +
             "\xEF\xBB\xBF[TWR]" + fix,
         "a byte-order mark"},
        {"[TWR]\n\n\n\x01x=1\x1f\n",
         "\n\nLine 4 of " + path + " begins with a control character (character code 1)" + must + "<1>x=1<31>" + fix,
         "empty lines count"},
        {"[TWR]\n\xe9t\xe9=1\n",
         "\n\nLine 2 of " + path + " begins with a character outside plain ASCII (character code 233)" + must +
             "\xe9t\xe9=1" + fix,
         "an accented letter"},
        {"[TWR]\n\t" + std::string(100, 'k') + "\n",
         "\n\nLine 2 of " + path + " begins with a tab (character code 9)" + must + "<TAB>" + std::string(79, 'k') +
             "..." + fix,
         "a long line is cut"},
        {";only a comment\n",
         "\n\n" + path +
             " holds no profile: the file is empty or holds only comments. PYM offers the session profile "
             "\"Default\" and writes the file when you save a profile.",
         "no section: nothing to point at, but why"},
        {"[:META]\rVersion=4\r[REL]\rCallsign=A\r",
         "\n\nLine 1 of " + path +
             " holds a carriage return (character code 13) that does not end the line. Each line must end with CR "
             "LF or LF; a file whose lines end with CR alone must be converted first:\n\n"
             "[:META]<13>Version=4<13>[REL]<13>Callsign=A\n\nCorrect the line ends, then start PYM again. Until "
             "then PYM writes nothing into the file.",
         "line ends of CR alone"},
        {"[:META]\r\nVersion=4\r\n[REL]\r\nCallsign=A\rB\r\n",
         "\n\nLine 4 of " + path +
             " holds a carriage return (character code 13) that does not end the line. Each line must end with CR "
             "LF or LF; a file whose lines end with CR alone must be converted first:\n\nCallsign=A<13>B\n\nCorrect "
             "the line ends, then start PYM again. Until then PYM writes nothing into the file.",
         "a CR inside a value"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        // Writes the bytes as given. WriteFile would change the line ends, which are what some of
        // these rows are about.
        dir.Write("PYM.ini", row.file);
        PYMProfile profile;
        testing::internal::CaptureStdout();
        // False also for the file with only comments, where no line is at fault; the message then
        // explains what PYM offers.
        EXPECT_FALSE(profile.ReadIniFile());
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(ReadFailureMessage(profile.GetIniFile()), "Could not read INI file!" + row.detail);
        EXPECT_EQ(ReadFile("PYM.ini"), row.file) << "the file stays as it was";
    }
}

TEST_F(ProfileFile, FailedWriteIsReportedNeverConfirmed)
{
    WriteFile("PYM.ini", "[:META]\nVersion=4\n[TWR]\nCallsign=T\n");
    PYMProfile profile;
    ASSERT_TRUE(profile.ReadIniFile());
    ASSERT_TRUE(profile.LoadSessionProfile("TWR"));
    // Set by hand, so that the check at the end can tell whether the failed save cleared it.
    profile.SetModified(true);
    {
        // Lets writes beyond 64 bytes fail, much like a full disk. The inner block ends the limit
        // as soon as the save has returned.
        test::ScopedFileSizeLimit full(64);
        EXPECT_FALSE(profile.SaveSessionProfile());
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_NE(boxes[0].text.find("The settings were not saved."), std::string::npos);
    EXPECT_TRUE(InfoLines().empty());
    EXPECT_TRUE(profile.IsModified()) << "the changes are still unsaved";
    // Neither loading TWR nor the save that failed records it as the last profile.
    EXPECT_FALSE(ReadLastProfile().has_value());
}

// PYM.ini kept elsewhere through a symbolic link (a synchronised folder, a
// dotfiles repository) stays a link: saves write the file it leads to.
TEST_F(ProfileFile, SavesThroughASymbolicLinkWriteTheLinkedFile)
{
    std::filesystem::create_directory(dir.File("synced"));
    dir.Write("synced/settings.ini", test::Crlf("[:META]\nVersion=4\n[TWR]\nCallsign=T\n[APP]\n"));
    // A relative target is resolved from the directory that holds the link, not from the working
    // directory.
    std::filesystem::create_symlink("synced/settings.ini", dir.File("PYM.ini"));
    PYMProfile profile;
    ASSERT_TRUE(profile.ReadIniFile());
    ASSERT_TRUE(profile.LoadSessionProfile("TWR"));
    profile.SetString("Callsign", "EGLL_TWR");
    ASSERT_TRUE(profile.SaveSessionProfile());
    // Deleting writes the file too, by a separate call, so it must follow the link just as the
    // save does.
    ASSERT_TRUE(profile.DeleteSessionProfile("APP"));

    // Renaming a new file onto PYM.ini itself would replace the link with an ordinary file and
    // leave the linked one out of date.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("PYM.ini")));
    CIniFile linked(dir.File("synced/settings.ini"));
    ASSERT_TRUE(linked.Load());
    EXPECT_EQ(linked.GetValue("TWR", "Callsign"), "EGLL_TWR");
    EXPECT_EQ(linked.FindSection("APP"), -1);
    // Counts the directory's entries: an iterator made without arguments is the end. The one entry
    // left is settings.ini.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.File("synced")),
                            std::filesystem::directory_iterator()),
              1)
        << "no temporary file left beside it";
}

// What a save killed halfway left beside PYM.ini goes at the next start; the
// names older versions gave their temporaries are names a user's file may
// have, and stay.
TEST_F(ProfileFile, ReadingAtStartRemovesTheTemporaryFilesOfKilledSaves)
{
    WriteFile("PYM.ini", "[:META]\nVersion=4\n[TWR]\n");
    // Just this form, with the leading dot and ".pym-tmp-" after the file's name, is taken as a
    // leftover; the three names below must not match it.
    dir.Write(".PYM.ini.pym-tmp-Ab12Cd", std::string(1000, 'x'));
    dir.Write("PYM.ini.tmp-backup", "[TWR]\n");
    dir.Write("PYM.ini.tmp4242", "[TWR]\n");
    dir.Write("PYM.ini.notes", "mine");
    PYMProfile profile;
    ASSERT_TRUE(profile.ReadIniFile());
    EXPECT_FALSE(std::filesystem::exists(dir.File(".PYM.ini.pym-tmp-Ab12Cd")));
    EXPECT_TRUE(std::filesystem::exists(dir.File("PYM.ini.tmp-backup")));
    EXPECT_TRUE(std::filesystem::exists(dir.File("PYM.ini.tmp4242")));
    EXPECT_TRUE(std::filesystem::exists(dir.File("PYM.ini.notes")));
}

TEST_F(ProfileFile, PasswordsMoveFromAnOldFileToTheSecretStore)
{
    WriteFile("PYM.ini", "[:META]\nVersion=4\n[TWR]\nCID=1234567\nPassword=s3cret\nCallsign=T\n[APP]\nPassword=\n");
    PYMProfile profile;
    ASSERT_TRUE(profile.ReadIniFile());
    EXPECT_EQ(secrets.Secrets().at("profile:twr"), "s3cret");
    // This covers APP as well: its Password key is empty, so there is nothing to store, yet the
    // key goes too.
    EXPECT_EQ(SettingsText().find("Password"), std::string::npos) << "removed from the file at once";
    EXPECT_NE(SettingsText().find("CID=1234567"), std::string::npos);
    ASSERT_TRUE(profile.LoadSessionProfile("TWR"));
    EXPECT_EQ(profile.GetString("Password"), "s3cret");
    // An empty password is a change like any other: the save removes the stored entry instead of
    // keeping the old one.
    profile.SetString("Password", "");
    ASSERT_TRUE(profile.SaveSessionProfile());
    EXPECT_EQ(secrets.Secrets().count("profile:twr"), 0u) << "a cleared password leaves the store";
}

// Without a secret store a password that PYM.ini holds stays there: it leaves
// the file only once a store has taken it. The user is told once, with the
// store's own reason.
TEST_F(ProfileFile, WithoutASecretStoreAPasswordInTheFileStaysThere)
{
    // The reason given here must come back word for word in the box, set off by blank lines.
    secrets.SetAvailable(false, "Cannot autolaunch D-Bus without X11 $DISPLAY");
    WriteFile("PYM.ini", "[:META]\nVersion=4\n[TWR]\nPassword=s3cret\n[APP]\nPassword=other\n[GND]\n");
    const std::string original = ReadFile("PYM.ini");
    {
        PYMProfile profile;
        ASSERT_TRUE(profile.ReadIniFile());
        ASSERT_EQ(boxes.size(), 1u) << "told once, not once per password";
        EXPECT_EQ(boxes[0].caption, "Password Not Saved");
        EXPECT_NE(boxes[0].text.find("\n\nCannot autolaunch D-Bus without X11 $DISPLAY\n\n"), std::string::npos)
            << boxes[0].text;
        EXPECT_EQ(ReadFile("PYM.ini"), original) << "nothing to write: every password stays";

        ASSERT_TRUE(profile.LoadSessionProfile("TWR"));
        EXPECT_EQ(profile.GetString("Password"), "s3cret");
        profile.SetString("Password", "changed");
        ASSERT_TRUE(profile.SaveSessionProfile());
        // Writes the file for a reason unrelated to passwords; those of the other profiles must
        // come through it unchanged.
        ASSERT_TRUE(profile.DeleteSessionProfile("GND"));
        // Still the box from the start: neither the save nor the delete tells the user again.
        EXPECT_EQ(boxes.size(), 1u);
        EXPECT_EQ(SettingsText().find("changed"), std::string::npos) << "a new password is never written";
        CIniFile saved = ReadBack();
        EXPECT_EQ(saved.GetValue("TWR", "Password"), "s3cret");
        EXPECT_EQ(saved.GetValue("APP", "Password"), "other");
        // The file still says s3cret, but the password set during the session takes precedence
        // over it when the profile is loaded again.
        ASSERT_TRUE(profile.LoadSessionProfile("TWR"));
        EXPECT_EQ(profile.GetString("Password"), "changed") << "for the rest of the session";
    }

    // The next start still finds it; once a store answers, it moves there.
    PYMProfile next;
    ASSERT_TRUE(next.ReadIniFile());
    ASSERT_TRUE(next.LoadSessionProfile("APP"));
    // The store is still unavailable at this point, so this value comes straight from the file.
    EXPECT_EQ(next.GetString("Password"), "other");
    secrets.SetAvailable(true);
    PYMProfile withStore;
    ASSERT_TRUE(withStore.ReadIniFile());
    EXPECT_EQ(SettingsText().find("Password"), std::string::npos);
    // What moves is the password the file holds. "changed" was never written and ended with the
    // first profile object.
    EXPECT_EQ(secrets.Secrets().at("profile:twr"), "s3cret");
    EXPECT_EQ(secrets.Secrets().at("profile:app"), "other");
}

}  // namespace

namespace {

using StarterFileTest = test::SettingsTest;

// A first start writes a file that the launcher can list and load; a file that
// exists, readable or not, is never replaced.
TEST_F(StarterFileTest, OnlyAMissingFileGetsTheStarterProfiles)
{
    PYMProfile profile;
    ASSERT_TRUE(CreateStarterSettingsFile(profile.GetDefaultColors()));
    // With no file this read would fail; now it succeeds, so the starter file is complete enough
    // to be read without a message.
    ASSERT_TRUE(profile.ReadIniFile());
    std::vector<std::string> names;
    profile.GetSessionProfileNames(names);
    EXPECT_EQ(names, std::vector<std::string>{"Default"});
    EXPECT_TRUE(profile.HasColorProfile("Default"));
    EXPECT_EQ(SettingsFileVersion(profile.GetIniFile()), 4);
    EXPECT_TRUE(profile.LoadSessionProfile("Default"));
    EXPECT_EQ(profile.GetInt("VisRange"), 150);

    // The leading tab makes the file unreadable. It exists all the same, and that alone must stop
    // the starter file from being written.
    WriteFile("PYM.ini", "\t broken\n");
    EXPECT_FALSE(CreateStarterSettingsFile(profile.GetDefaultColors()));
    // The CR was added by WriteFile when the test wrote the file, not by the refused call.
    EXPECT_EQ(ReadFile("PYM.ini"), "\t broken\r\n");
}

// A file without a single profile (empty, or comments only) offers what a
// first start does, says why, and is written only when the user saves: then
// with the comments it held.
TEST_F(StarterFileTest, AFileWithoutAProfileOffersDefaultAndIsWrittenOnlyBySaving)
{
    for (const char* text : {"", "; my notes\n"}) {
        SCOPED_TRACE(text);
        boxes.clear();
        WriteFile("PYM.ini", text);
        const std::string before = ReadFile("PYM.ini");
        PYMProfile profile;
        // False here means that there is something to tell the user, not that the profile is
        // unusable: listing, loading and saving all work below. After a bad line, by contrast,
        // they are refused or incomplete.
        EXPECT_FALSE(profile.ReadIniFile()) << "the start says why";
        EXPECT_NE(ReadFailureMessage(profile.GetIniFile()).find(" holds no profile: the file is empty"),
                  std::string::npos);
        std::vector<std::string> names;
        profile.GetSessionProfileNames(names);
        EXPECT_EQ(names, std::vector<std::string>{"Default"});
        EXPECT_TRUE(profile.HasColorProfile("Default"));
        ASSERT_TRUE(profile.LoadSessionProfile("Default")) << profile.GetLastError();
        // The same value as from the starter file, although no section on disk supplies it.
        EXPECT_EQ(profile.GetInt("VisRange"), 150);
        EXPECT_EQ(ReadFile("PYM.ini"), before) << "nothing written before a save";
        EXPECT_TRUE(boxes.empty());

        // The first save writes more than TWR: the offered Default, its colour profile and the
        // version go into the file with it.
        ASSERT_TRUE(profile.SaveSessionProfileAs("TWR"));
        CIniFile saved(dir.File("PYM.ini"));
        ASSERT_TRUE(saved.Load());
        EXPECT_EQ(saved.GetValue(":META", "Version"), "4");
        EXPECT_GE(saved.FindSection("Default"), 0);
        EXPECT_GE(saved.FindSection("TWR"), 0);
        EXPECT_GE(saved.FindSection(":CP:Default"), 0);
        // Header comments are kept without their semicolon, hence the leading blank in " my
        // notes". For the empty text, *text is the terminating zero, so no comment is expected.
        EXPECT_EQ(saved.GetHeaderComments(), *text == ';' ? std::vector<std::string>{" my notes"}
                                                          : std::vector<std::string>{});
    }
}

}  // namespace
