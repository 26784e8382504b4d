#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/DataFolder.h"
#include "settings/PYMProfile.h"
#include "settings/ProfileTransfer.h"
#include "tests/settings/SettingsTestSupport.h"

namespace {

using Strings = std::vector<std::string>;

const char* const kSettings =
    "[:META]\nVersion=4\n"
    "[Default]\nCallsign=D\n"
    "[Tower]\nCID=1234567\nRealName=Jo Bloggs\nRating=5\nCallsign=EGLL_TWR\nDisplayCount=2\nColorProfile1=Night\n"
    "OutputVolumeHDST=80\nPTTKey=17\nASELKey=1\n"
    "[Tower (2)]\nCallsign=X\n"
    "[Approach]\nCallsign=EGLL_APP\n"
    "[:CP:Default]\nColorBackground=0\n"
    "[:CP:Night]\nColorBackground=1\n";

class Transfer : public test::SettingsTest {
protected:
    Transfer()
    {
        WriteFile("PYM.ini", kSettings);
        EXPECT_TRUE(profile.ReadIniFile());
        feedback.showStatus = [this](const std::string& text) { statuses.push_back(text); };
    }

    CIniFile Load(const std::string& name) const
    {
        CIniFile ini(dir.File(name));
        EXPECT_TRUE(ini.Load()) << name;
        return ini;
    }

    static Strings SectionNames(const CIniFile& ini)
    {
        Strings names;
        for (int i = 0; i < ini.GetSectionCount(); ++i)
            names.push_back(ini.GetSectionName(i));
        return names;
    }

    PYMProfile profile;
    TransferFeedback feedback;
    Strings statuses;
};

TEST_F(Transfer, ListsShowTheRightNames)
{
    EXPECT_EQ(ProfileListNames(profile, IncludeDefault::Yes, TransferKind::SessionProfiles),
              (Strings{"Default", "Tower", "Tower (2)", "Approach"}));
    EXPECT_EQ(ProfileListNames(profile, IncludeDefault::No, TransferKind::ColorProfiles), Strings{"Night"});
    const Strings sorted = {"Approach", "Default", "Tower"};
    EXPECT_EQ(ProfileListSelection(sorted, std::nullopt), 0) << "no last profile: the first entry";
    EXPECT_EQ(ProfileListSelection(sorted, std::string("Tower")), 2);
    EXPECT_EQ(ProfileListSelection(sorted, std::string("tower")), std::nullopt) << "byte for byte";
    EXPECT_EQ(ProfileListSelection({"A", "A"}, std::string("A")), 1) << "the last of equal entries";
    EXPECT_EQ(ProfileListSelection({}, std::nullopt), std::nullopt);

    CIniFile source = Load("PYM.ini");
    EXPECT_EQ(ImportListNames(source, TransferKind::SessionProfiles), (Strings{"Tower", "Tower (2)", "Approach"}));
    EXPECT_EQ(ImportListNames(source, TransferKind::ColorProfiles), (Strings{"Default", "Night"}));
    EXPECT_EQ(MergeSourceNames(source), (Strings{"Tower", "Tower (2)", "Approach"}));
    EXPECT_EQ(MergeTargetNames(profile), (Strings{"Tower", "Tower (2)", "Approach"}));
}

TEST_F(Transfer, ExportRefusals)
{
    const std::string badName = "Invalid export file name. It must consist of only letters, numbers, underscores "
                                "and periods. Maximum length is 128 characters.";
    const std::string standard =
        "Invalid export file name. You cannot overwrite the standard INI file. Please choose another name.";
    struct Row {
        Strings selected;
        std::string name;
        TransferOutcome outcome;
        std::string box;
        const char* note;
    };
    const Row rows[] = {
        {{}, "ok", TransferOutcome::Refused, "You must select at least one profile to export.", "nothing selected"},
        {{"Tower"}, "", TransferOutcome::FileNameRefused, badName, "empty name"},
        {{"Tower"}, "my profiles", TransferOutcome::FileNameRefused, badName, "a blank"},
        {{"Tower"}, "../up", TransferOutcome::FileNameRefused, badName, "a slash"},
        {{"Tower"}, std::string(129, 'a'), TransferOutcome::FileNameRefused, badName, "too long"},
        {{"Tower"}, "PYM", TransferOutcome::FileNameRefused, standard, "the settings file"},
        {{"Tower"}, "pym", TransferOutcome::FileNameRefused, standard, "in any case"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        boxes.clear();
        EXPECT_EQ(SubmitExport(TransferKind::SessionProfiles, row.selected, row.name, feedback), row.outcome);
        EXPECT_EQ(BoxTexts(), Strings{row.box});
        EXPECT_EQ(boxes[0].caption, "Error");
    }
    EXPECT_EQ(ReadFile("PYM.ini"), test::Crlf(kSettings));
}

TEST_F(Transfer, ExportedSessionProfilesLeavePersonalKeysBehind)
{
    ASSERT_EQ(SubmitExport(TransferKind::SessionProfiles, {"Tower", "Approach"}, "my.profiles", feedback),
              TransferOutcome::Done);
    EXPECT_EQ(statuses, (Strings{"Exporting profiles ...", "Export complete."}));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Export Complete");
    EXPECT_EQ(boxes[0].text, "The selected profiles have been exported to:\r\n\r\n" + dir.path() + "/my.profiles.ini");

    CIniFile exported = Load("my.profiles.ini");
    EXPECT_EQ(SectionNames(exported), (Strings{"Tower", "Approach"})) << "no meta section, no colour profile";
    for (const char* key : {"CID", "RealName", "Rating", "OutputVolumeHDST", "Password"})
        EXPECT_EQ(exported.FindKey(0, key), -1) << key;
    EXPECT_EQ(exported.GetValue("Tower", "ColorProfile1"), "Default");
    EXPECT_EQ(exported.GetValue("Tower", "ColorProfile2"), "Default");
    EXPECT_EQ(exported.GetValue("Approach", "ColorProfile1"), "Default");
    EXPECT_EQ(exported.FindKey(1, "ColorProfile2"), -1);
    EXPECT_EQ(exported.GetValue("Tower", "PTTKey"), "17");
    struct stat info {};
    ASSERT_EQ(::stat(dir.File("my.profiles.ini").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    ASSERT_EQ(SubmitExport(TransferKind::ColorProfiles, {"Night"}, "colours", feedback), TransferOutcome::Done);
    EXPECT_EQ(ReadFile("colours.ini"), test::Crlf("[:CP:Night]\nColorBackground=1\n\n"));
}

// A settings file of many profiles exports in one pass: a removed section
// must not cost a walk over all the others (20,000 sections once took half a
// minute on the user-interface thread). At this size such a walk would run
// past the test time-out; bench_export measures the time.
TEST_F(Transfer, ExportFromAFileOfManySections)
{
    std::string text = "[:META]\nVersion=4\n";
    const int sections = 60000;
    for (int i = 0; i < sections; ++i) {
        std::string number = std::to_string(i);
        text += i % 2 == 0 ? "[Profile " + number + "]\nCallsign=P" + number + "\nCID=1\n"
                           : "[:CP:Colours " + number + "]\nColorBackground=" + number + "\n";
    }
    WriteFile("PYM.ini", text);
    ASSERT_EQ(SubmitExport(TransferKind::SessionProfiles, {"Profile 59998"}, "one", feedback), TransferOutcome::Done);
    EXPECT_EQ(ReadFile("one.ini"), test::Crlf("[Profile 59998]\nCallsign=P59998\nColorProfile1=Default\n\n"));

    std::vector<std::string> every;
    for (int i = 0; i < sections; i += 2)
        every.push_back("Profile " + std::to_string(i));
    ASSERT_EQ(SubmitExport(TransferKind::SessionProfiles, every, "all", feedback), TransferOutcome::Done);
    CIniFile all = Load("all.ini");
    EXPECT_EQ(all.GetSectionCount(), sections / 2);
    EXPECT_EQ(all.GetSectionName(sections / 2 - 1), "Profile 59998");

    ASSERT_EQ(SubmitExport(TransferKind::ColorProfiles, {"Colours 1", "Colours 59999"}, "colours", feedback),
              TransferOutcome::Done);
    EXPECT_EQ(ReadFile("colours.ini"),
              test::Crlf("[:CP:Colours 1]\nColorBackground=1\n\n[:CP:Colours 59999]\nColorBackground=59999\n\n"));
}

TEST_F(Transfer, ImportResolvesNameClashesAndDropsObsoleteKeys)
{
    WriteFile("source.ini", "[Tower]\nCallsign=NEW\nHideFilteredTarget=1\nCID=7654321\nPassword=pw\n"
                            "[approach]\nCallsign=APP2\n[Default]\nCallsign=SKIP\n[:CP:Night]\nColorBackground=9\n");
    EXPECT_EQ(SubmitImport(profile, TransferKind::SessionProfiles, dir.File("source.ini"), {}, feedback),
              TransferOutcome::Refused);
    EXPECT_EQ(BoxTexts(), Strings{"You must select at least one session profile to import."});
    boxes.clear();

    ASSERT_EQ(SubmitImport(profile, TransferKind::SessionProfiles, dir.File("source.ini"), {"Tower", "approach"},
                           feedback),
              TransferOutcome::Done);
    EXPECT_EQ(statuses, (Strings{"Importing profiles ...", "Import complete."}));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Import Complete");
    EXPECT_EQ(boxes[0].text, "The selected profiles have been imported.");

    CIniFile settings = Load("PYM.ini");
    EXPECT_EQ(settings.GetValue("Tower (3)", "Callsign"), "NEW") << "Tower and Tower (2) are taken";
    EXPECT_EQ(settings.GetValue("Tower (3)", "CID"), "7654321");
    EXPECT_EQ(settings.FindKey(settings.FindSection("Tower (3)"), "HideFilteredTarget"), -1);
    EXPECT_EQ(settings.FindKey(settings.FindSection("Tower (3)"), "Password"), -1);
    EXPECT_EQ(secrets.Secrets().at("profile:tower (3)"), "pw") << "the password goes to the secret store";
    EXPECT_EQ(settings.GetValue("approach (2)", "Callsign"), "APP2") << "a clash ignores case";
    EXPECT_EQ(settings.GetValue("Tower", "Callsign"), "EGLL_TWR");
    Strings names;
    profile.GetSessionProfileNames(names);
    EXPECT_EQ(names.back(), "approach (2)") << "the store reads the file again";

    ASSERT_EQ(SubmitImport(profile, TransferKind::ColorProfiles, dir.File("source.ini"), {"Night"}, feedback),
              TransferOutcome::Done);
    EXPECT_TRUE(profile.HasColorProfile("Night (2)"));
    EXPECT_EQ(profile.GetColor("Night (2)", "ColorBackground"), 9u);
}

TEST_F(Transfer, MergeCopiesOnlyWhatTheSourceHas)
{
    WriteFile("source.ini", "[Center]\nASELKey=99\nCSELKey=98\nSoundError=beep.wav\nBookmarkLon3=1.5\n");
    struct Row {
        std::optional<std::string> source;
        std::optional<std::string> target;
        std::set<MergeGroup> groups;
        std::string box;
    };
    const Row refusals[] = {
        {std::nullopt, "Tower", {MergeGroup::Hotkeys}, "You must select a profile to merge settings from."},
        {"Center", std::nullopt, {MergeGroup::Hotkeys}, "You must select a profile to merge the settings into."},
        {"Center", "Tower", {}, "You must select at least one section to merge."},
    };
    for (const Row& row : refusals) {
        SCOPED_TRACE(row.box);
        boxes.clear();
        EXPECT_EQ(SubmitMerge(profile, dir.File("source.ini"), row.source, row.target, row.groups, feedback),
                  TransferOutcome::Refused);
        EXPECT_EQ(BoxTexts(), Strings{row.box});
    }
    boxes.clear();
    ASSERT_EQ(SubmitMerge(profile, dir.File("source.ini"), "Center", "Tower",
                          {MergeGroup::Hotkeys, MergeGroup::Bookmarks}, feedback),
              TransferOutcome::Done);
    EXPECT_EQ(statuses, (Strings{"Merging session profiles ...", "Merge complete."}));
    EXPECT_EQ(BoxTexts(), Strings{"Profile merge complete."});
    EXPECT_EQ(boxes[0].caption, "Merge Complete");
    CIniFile settings = Load("PYM.ini");
    EXPECT_EQ(settings.GetValue("Tower", "ASELKey"), "99");
    EXPECT_EQ(settings.GetValue("Tower", "CSELKey"), "98");
    EXPECT_EQ(settings.GetValue("Tower", "PTTKey"), "17") << "a key the source lacks keeps the target's value";
    EXPECT_EQ(settings.GetValue("Tower", "BookmarkLon3"), "1.5");
    EXPECT_EQ(settings.FindKey(settings.FindSection("Tower"), "BookmarkLat3"), -1);
    EXPECT_EQ(settings.FindKey(settings.FindSection("Tower"), "SoundError"), -1) << "sounds were not chosen";

    // "Merge Existing": between two profiles of the settings file itself.
    ASSERT_EQ(SubmitMerge(profile, DataFilePath("PYM.ini"), "Tower", "Approach", {MergeGroup::Hotkeys}, feedback),
              TransferOutcome::Done);
    settings = Load("PYM.ini");
    EXPECT_EQ(settings.GetValue("Approach", "PTTKey"), "17");
    EXPECT_EQ(settings.GetValue("Approach", "ASELKey"), "99");
}

TEST_F(Transfer, MergeKeyOrder)
{
    Strings keys = MergeKeys({MergeGroup::ViewMenuSelections, MergeGroup::CameraLocation3D, MergeGroup::Hotkeys});
    EXPECT_EQ(keys, (Strings{"DisplayCameraAlt1", "DisplayTerrainAlt1", "DisplayCameraLon1", "DisplayCameraLat1",
                             "PTTKey", "ASELKey", "CSELKey", "DisplayToggles1"}));
    EXPECT_EQ(MergeGroupKeys(MergeGroup::Bookmarks).size(), 45u);
    EXPECT_EQ(MergeGroupKeys(MergeGroup::Bookmarks)[9], "BookmarkLat1");
    EXPECT_EQ(MergeGroupKeys(MergeGroup::CommsPanelEntries).size(), 24u);
    EXPECT_EQ(MergeGroupKeys(MergeGroup::Sounds).size(), 14u);
}

}  // namespace
