/*
 * Runs export, import and merge of profiles through the Submit functions and checks the outcome
 * code, the message boxes, the status lines and the files left on disk. The fixture first writes
 * PYM.ini and reads it into the store. Export is given no store and takes its sections from
 * PYM.ini in the data folder; import and merge read a source file and change PYM.ini. Results are
 * compared either byte for byte with CR LF ends or through a newly loaded CIniFile.
 */
#include <sys/stat.h>

#include <cstdio>
#include <functional>

#include <gtest/gtest.h>

#include "platform/DataFolder.h"
#include "settings/PYMProfile.h"
#include "settings/ProfileTransfer.h"
#include "tests/settings/SettingsTestSupport.h"

namespace {

using Strings = std::vector<std::string>;

// Tower mixes personal keys with shared ones and has two displays but only one colour reference.
// Tower (2) already takes the first number a clash would use, so an imported Tower has to become
// Tower (3).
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
        // EXPECT rather than ASSERT, since a fatal assertion returns from the function and
        // GoogleTest does not allow it in a constructor.
        EXPECT_TRUE(profile.ReadIniFile());
        feedback.showStatus = [this](const std::string& text) { statuses.push_back(text); };
    }

    CIniFile Load(const std::string& name) const
    {
        // Reads the disk anew, so the checks see what was written rather than the store's copy.
        // The object returned is a snapshot and has to be loaded again after the next change.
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
    // The names keep the file's order, and colour profiles are listed without their :CP: prefix.
    EXPECT_EQ(ProfileListNames(profile, IncludeDefault::Yes, TransferKind::SessionProfiles),
              (Strings{"Default", "Tower", "Tower (2)", "Approach"}));
    EXPECT_EQ(ProfileListNames(profile, IncludeDefault::No, TransferKind::ColorProfiles), Strings{"Night"});
    const Strings sorted = {"Approach", "Default", "Tower"};
    // No last profile selects entry 0, but a last profile that is not found selects nothing. Case
    // counts here, unlike in the clash check of an import.
    EXPECT_EQ(ProfileListSelection(sorted, std::nullopt), 0) << "no last profile: the first entry";
    EXPECT_EQ(ProfileListSelection(sorted, std::string("Tower")), 2);
    EXPECT_EQ(ProfileListSelection(sorted, std::string("tower")), std::nullopt) << "byte for byte";
    EXPECT_EQ(ProfileListSelection({"A", "A"}, std::string("A")), 1) << "the last of equal entries";
    EXPECT_EQ(ProfileListSelection({}, std::nullopt), std::nullopt);

    CIniFile source = Load("PYM.ini");
    // The import list drops the session profile Default but offers the colour profile of that
    // name.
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
    // One thing is wrong per row. 129 characters are one more than allowed, and PYM is refused
    // because export adds .ini to the name, which would hit PYM.ini; that comparison ignores case.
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
    // Section 0 of the export is Tower; FindKey gives -1 for a key that is not there.
    for (const char* key : {"CID", "RealName", "Rating", "OutputVolumeHDST"})
        EXPECT_EQ(exported.FindKey(0, key), -1) << key;
    // The colour profile does not travel with this export, so a reference to Night would point
    // nowhere and becomes Default. One reference is written per display: Tower has DisplayCount=2
    // and gains a ColorProfile2 it did not have, while Approach, without a count, gets just
    // ColorProfile1.
    EXPECT_EQ(exported.GetValue("Tower", "ColorProfile1"), "Default");
    EXPECT_EQ(exported.GetValue("Tower", "ColorProfile2"), "Default");
    EXPECT_EQ(exported.GetValue("Approach", "ColorProfile1"), "Default");
    EXPECT_EQ(exported.FindKey(1, "ColorProfile2"), -1);
    EXPECT_EQ(exported.GetValue("Tower", "PTTKey"), "17");
    struct stat info {};
    ASSERT_EQ(::stat(dir.File("my.profiles.ini").c_str(), &info), 0);
    // The mask leaves the permission bits: read and write for the owner, nothing for group and
    // others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    ASSERT_EQ(SubmitExport(TransferKind::ColorProfiles, {"Night"}, "colours", feedback), TransferOutcome::Done);
    // A colour section keeps its :CP: prefix in the file, and a blank line closes it.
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
        // Even numbers become session profiles and odd ones colour profiles, 30000 of each, so the
        // last are Profile 59998 and Colours 59999. Picking from the far end makes the export drop
        // tens of thousands of sections in one call.
        text += i % 2 == 0 ? "[Profile " + number + "]\nCallsign=P" + number + "\nCID=1\n"
                           : "[:CP:Colours " + number + "]\nColorBackground=" + number + "\n";
    }
    WriteFile("PYM.ini", text);
    ASSERT_EQ(SubmitExport(TransferKind::SessionProfiles, {"Profile 59998"}, "one", feedback), TransferOutcome::Done);
    // CID is gone and ColorProfile1 has been added, the same rules as for a small file.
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

// Every key that belongs to the user rather than to the working position
// stays behind; the keys around them go along.
TEST_F(Transfer, ExportLeavesEveryPersonalKeyBehind)
{
    // A key newly treated as personal has to be added here. The test writes them between Callsign
    // and PTTKey, which must come out side by side.
    const Strings personal = {"CID",          "RealName",         "Password",
                              "Rating",       "OutputVolumeHDST", "OutputVolumeSPKR",
                              "InputSquelch", "AudioInputDevice", "AudioOutputHeadsetDevice",
                              "AudioOutputSpeakerDevice"};
    std::string text = "[:META]\nVersion=4\n[Tower]\nCallsign=EGLL_TWR\n";
    for (const std::string& key : personal)
        text += key + "=mine\n";
    text += "PTTKey=17\n";
    WriteFile("PYM.ini", text);
    ASSERT_EQ(SubmitExport(TransferKind::SessionProfiles, {"Tower"}, "shared", feedback), TransferOutcome::Done);
    EXPECT_EQ(ReadFile("shared.ini"),
              test::Crlf("[Tower]\nCallsign=EGLL_TWR\nPTTKey=17\nColorProfile1=Default\n\n"));
}

TEST_F(Transfer, ImportResolvesNameClashesAndDropsObsoleteKeys)
{
    // The section approach differs from Approach in case alone, and a password stands both in a
    // session and in a colour section; the two kinds are imported by separate calls below.
    WriteFile("source.ini", "[Tower]\nCallsign=NEW\nHideFilteredTarget=1\nCID=7654321\nPassword=pw\n"
                            "[approach]\nCallsign=APP2\n[Default]\nCallsign=SKIP\n[:CP:Night]\nColorBackground=9\n"
                            "password=night\n");
    EXPECT_EQ(SubmitImport(profile, TransferKind::SessionProfiles, dir.File("source.ini"), {}, feedback),
              TransferOutcome::Refused);
    EXPECT_EQ(BoxTexts(), Strings{"You must select at least one session profile to import."});
    // The boxes are emptied so that the count of 1 below covers the import alone. The statuses are
    // not, so the later comparison also requires that the refusal reported no progress.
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
    // Import keeps CID, one of the keys that an export leaves out.
    EXPECT_EQ(settings.GetValue("Tower (3)", "CID"), "7654321");
    EXPECT_EQ(settings.FindKey(settings.FindSection("Tower (3)"), "HideFilteredTarget"), -1);
    EXPECT_EQ(settings.FindKey(settings.FindSection("Tower (3)"), "Password"), -1);
    // The secret is filed under the new name in lower case, not under the name Tower it had in the
    // source, which here belongs to another profile.
    EXPECT_EQ(secrets.Secrets().at("profile:tower (3)"), "pw") << "the password goes to the secret store";
    // The number is added to the source's own spelling, approach, though the clash was with
    // Approach.
    EXPECT_EQ(settings.GetValue("approach (2)", "Callsign"), "APP2") << "a clash ignores case";
    EXPECT_EQ(settings.GetValue("Tower", "Callsign"), "EGLL_TWR");
    Strings names;
    profile.GetSessionProfileNames(names);
    EXPECT_EQ(names.back(), "approach (2)") << "the store reads the file again";

    ASSERT_EQ(SubmitImport(profile, TransferKind::ColorProfiles, dir.File("source.ini"), {"Night"}, feedback),
              TransferOutcome::Done);
    EXPECT_TRUE(profile.HasColorProfile("Night (2)"));
    EXPECT_EQ(profile.GetColor("Night (2)", "ColorBackground"), 9u);
    // The earlier snapshot predates the colour import and would lack Night (2).
    settings = Load("PYM.ini");
    EXPECT_EQ(settings.FindKey(settings.FindSection(":CP:Night (2)"), "password"), -1)
        << "no password goes into PYM.ini, whatever section it came in";
}

TEST_F(Transfer, MergeCopiesOnlyWhatTheSourceHas)
{
    // The source is uneven: it has no PTTKey, a BookmarkLon3 without its latitude, and a sound
    // whose group is not chosen below.
    WriteFile("source.ini", "[Center]\nASELKey=99\nCSELKey=98\nSoundError=beep.wav\nBookmarkLon3=1.5\n");
    struct Row {
        std::optional<std::string> source;
        std::optional<std::string> target;
        std::set<MergeGroup> groups;
        std::string box;
    };
    // Each row leaves out one of source, target and groups, and the box names the one missing.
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
    // The three refusals added no status line, so the two of this merge are the whole list.
    EXPECT_EQ(statuses, (Strings{"Merging session profiles ...", "Merge complete."}));
    EXPECT_EQ(BoxTexts(), Strings{"Profile merge complete."});
    EXPECT_EQ(boxes[0].caption, "Merge Complete");
    CIniFile settings = Load("PYM.ini");
    EXPECT_EQ(settings.GetValue("Tower", "ASELKey"), "99");
    EXPECT_EQ(settings.GetValue("Tower", "CSELKey"), "98");
    EXPECT_EQ(settings.GetValue("Tower", "PTTKey"), "17") << "a key the source lacks keeps the target's value";
    EXPECT_EQ(settings.GetValue("Tower", "BookmarkLon3"), "1.5");
    // A key absent from the source is not created in the target either.
    EXPECT_EQ(settings.FindKey(settings.FindSection("Tower"), "BookmarkLat3"), -1);
    EXPECT_EQ(settings.FindKey(settings.FindSection("Tower"), "SoundError"), -1) << "sounds were not chosen";

    // "Merge Existing": between two profiles of the settings file itself.
    ASSERT_EQ(SubmitMerge(profile, DataFilePath("PYM.ini"), "Tower", "Approach", {MergeGroup::Hotkeys}, feedback),
              TransferOutcome::Done);
    // Approach had neither key. 99 is what the first merge wrote into Tower, so the second merge
    // read the file as it stands now, not the 1 it began with.
    settings = Load("PYM.ini");
    EXPECT_EQ(settings.GetValue("Approach", "PTTKey"), "17");
    EXPECT_EQ(settings.GetValue("Approach", "ASELKey"), "99");
}

// The file may change between the list and the button: import and merge read
// it again, whole or not at all. A file read in part would bring in half a
// profile and none after the line, and say it had imported them.
TEST_F(Transfer, ImportAndMergeTakeNothingFromAFileReadInPart)
{
    const std::string source = dir.File("source.ini");
    // The text stops at "then " because import and merge each finish the sentence with their own
    // advice.
    const std::string lineFault = "Line 4 of " + source +
                                  " begins with a tab (character code 9). Each line must begin with a letter, "
                                  "digit, blank or punctuation mark of plain ASCII:\n\n<TAB>KeyAfterTab=1\n\n"
                                  "Correct or remove that line, then ";
    // make puts the source into the state under test; it runs in the loop, after the old file has
    // been removed.
    struct Row {
        std::function<void()> make;
        std::string detail;  // after "Could not read INI file!\n\n", before what was left undone
        const char* note;
    };
    const Row rows[] = {
        {[&] {
             // The tab stands inside APROF: Callsign and RealName precede it, RealName2 and the
             // whole of BPROF follow. A partial read would yield half of one profile and nothing
             // of the other.
             WriteFile("source.ini", "[APROF]\r\nCallsign=A_TWR\r\nRealName=Before\r\n\tKeyAfterTab=1\r\n"
                                     "RealName2=After\r\nDisplayCount=1\r\n[BPROF]\r\nCallsign=B_APP\r\n");
         },
         lineFault, "a line that stops the read"},
        {[&] { ASSERT_EQ(::mkfifo(source.c_str(), 0600), 0); }, source + " is not a regular file", "a FIFO"},
        {[] {}, source + ": No such file or directory", "gone"},
    };
    const std::string original = ReadFile("PYM.ini");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        // mkfifo fails if the path exists, and the last row needs it to be absent. In the first
        // row there is nothing to remove, and the failure is ignored.
        std::remove(source.c_str());
        row.make();
        boxes.clear();
        statuses.clear();
        EXPECT_EQ(SubmitImport(profile, TransferKind::SessionProfiles, source, {"APROF", "BPROF"}, feedback),
                  TransferOutcome::Refused);
        // The target Tower exists and a group is chosen, so the source is the one cause left for
        // the refusal.
        EXPECT_EQ(SubmitMerge(profile, source, "APROF", "Tower", {MergeGroup::Hotkeys}, feedback),
                  TransferOutcome::Refused);
        // The line fault ends in an unfinished sentence; the other two details are closed with a
        // blank line.
        const bool lineStopped = row.detail == lineFault;
        EXPECT_EQ(BoxTexts(), (Strings{"Could not read INI file!\n\n" + row.detail +
                                           (lineStopped ? "import the profiles again. " : "\n\n") +
                                           "Nothing was imported.",
                                       "Could not read INI file!\n\n" + row.detail +
                                           (lineStopped ? "merge again. " : "\n\n") + "Nothing was merged."}));
        EXPECT_EQ(statuses, (Strings{"Importing profiles ...", "Import failed.", "Merging session profiles ...",
                                     "Merge failed."}));
        EXPECT_EQ(ReadFile("PYM.ini"), original);
    }
    EXPECT_FALSE(profile.HasSessionProfile("APROF"));
}

// Import and merge bring the numbers of a file in as their text; what is no
// number (nan, an infinity, beyond a double or a float) loads as the key's
// default, and a save writes the default back.
TEST_F(Transfer, ValuesThatAreNoNumbersLoadAndSaveAsTheDefault)
{
    // The values are out of range in different ways: 4e500 and -1e309 exceed a double, whose limit
    // is about 1.8e308, and 1e39 fits a double but not a float, which ends near 3.4e38.
    WriteFile("source.ini", "[Field]\nCallsign=F\nDisplayCenterLon1=nan\nDisplayCenterLat1=-inf\n"
                            "DisplayZoom1=4e500\nDisplayRingLat1=1e39\nBookmarkLon2=-1e309\nBookmarkZoom2=NAN\n");
    ASSERT_EQ(SubmitImport(profile, TransferKind::SessionProfiles, dir.File("source.ini"), {"Field"}, feedback),
              TransferOutcome::Done);
    // The two groups cover the centre, zoom and bookmark keys. DisplayRingLat1 belongs to neither,
    // so in Tower it is missing and takes the default for that reason.
    ASSERT_EQ(SubmitMerge(profile, dir.File("source.ini"), "Field", "Tower",
                          {MergeGroup::SectorFileAndCenter, MergeGroup::Bookmarks}, feedback),
              TransferOutcome::Done);
    // saved is the text after the save: fixed notation with six decimals.
    const struct {
        const char* key;
        float value;
        const char* saved;
    } defaults[] = {
        {"DisplayCenterLon1", 83.0f, "83.000000"}, {"DisplayCenterLat1", -70.0f, "-70.000000"},
        {"DisplayZoom1", 1.0f, "1.000000"},        {"DisplayRingLat1", -70.0f, "-70.000000"},
        {"BookmarkLon2", 0.0f, "0.000000"},        {"BookmarkZoom2", 0.0f, "0.000000"},
    };
    for (const char* name : {"Field", "Tower"}) {
        SCOPED_TRACE(name);
        // SaveSessionProfile takes no name and writes the profile loaded last, so the load has to
        // come first.
        ASSERT_TRUE(profile.LoadSessionProfile(name));
        for (const auto& row : defaults)
            EXPECT_EQ(profile.GetFloat(row.key), row.value) << row.key;
        EXPECT_EQ(profile.GetDisplayLayout(1).centerLon, 83.0);
        EXPECT_EQ(profile.GetDisplayLayout(1).zoom, 1.0);
        ASSERT_TRUE(profile.SaveSessionProfile());
        const CIniFile settings = Load("PYM.ini");
        for (const auto& row : defaults)
            EXPECT_EQ(settings.GetValue(name, row.key), row.saved) << row.key;
    }
}

// The keys of each of the nine check boxes, in the order the merge copies
// them; the groups themselves go in the merge's own order.
TEST_F(Transfer, MergeCopiesEachGroupsKeys)
{
    // Both ends are included: 1 to 9 gives nine keys, 0 to 11 gives twelve.
    auto numbered = [](const std::string& prefix, int first, int last) {
        Strings keys;
        for (int i = first; i <= last; ++i)
            keys.push_back(prefix + std::to_string(i));
        return keys;
    };
    auto join = [](std::initializer_list<Strings> parts) {
        Strings all;
        for (const Strings& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    struct Row {
        MergeGroup group;
        Strings keys;
        const char* note;
    };
    // In the merge's order of the groups.
    const Row rows[] = {
        {MergeGroup::CameraLocation3D,
         {"DisplayCameraAlt1", "DisplayTerrainAlt1", "DisplayCameraLon1", "DisplayCameraLat1"},
         "3D Camera Location"},
        {MergeGroup::Bookmarks,
         join({numbered("BookmarkLon", 1, 9), numbered("BookmarkLat", 1, 9), numbered("BookmarkRingLon", 1, 9),
               numbered("BookmarkRingLat", 1, 9), numbered("BookmarkZoom", 1, 9)}),
         "Bookmarks"},
        {MergeGroup::FlightStripColors,
         {"ColorStripArrivals", "ColorStripDepartures", "ColorStripLocal", "ColorStripOverflights",
          "ColorStripSeparators", "ColorStripVFR"},
         "Flight Strip Colors"},
        {MergeGroup::CommsPanelEntries, join({numbered("CommsEntryFreq", 0, 11), numbered("CommsEntryName", 0, 11)}),
         "Comms Panel Entries"},
        {MergeGroup::Hotkeys, {"PTTKey", "ASELKey", "CSELKey"}, "Hotkeys (CSEL, ASEL)"},
        {MergeGroup::SectorFileAndCenter,
         {"DisplaySectorFile1", "DisplayCenterLon1", "DisplayCenterLat1", "DisplayZoom1"},
         "Sector File & Center Point"},
        {MergeGroup::VisibleSectorItems,
         {"VisibleSIDs1", "VisibleSTARs1", "VisibleAirports1", "VisibleAirways1", "VisibleCenterlines1",
          "VisibleFixes1", "VisibleNDBs1", "VisibleVORs1"},
         "Visible Sector Items"},
        {MergeGroup::Sounds,
         {"SoundATCMsg", "SoundBcastMsg", "SoundChatMsg", "SoundConflict", "SoundConnect", "SoundDisconnect",
          "SoundError", "SoundGuardMsg", "SoundHandoffAcc", "SoundHandoffReq", "SoundPointout", "SoundRadioMsg",
          "SoundReminder", "SoundStripReceived"},
         "Sounds"},
        {MergeGroup::ViewMenuSelections, {"DisplayToggles1"}, "View Menu Selections"},
    };
    // A source that holds every key of every group, and more.
    std::string source = "[Source]\nCallsign=SRC\nDisplayCameraAlt2=1\nBookmarkLon10=1\n";
    // DisplayCameraAlt2 and BookmarkLon10 in the source lie one step outside a group's numbers and
    // must not be copied. The set sorts the groups itself, while everyKey grows in the order of
    // the table; the last check therefore needs the table to follow the order in which MergeKeys
    // lists the groups.
    std::set<MergeGroup> everyGroup;
    Strings everyKey;
    for (const Row& row : rows) {
        everyGroup.insert(row.group);
        everyKey.insert(everyKey.end(), row.keys.begin(), row.keys.end());
        // The value names its key, so a value copied to the wrong key shows up.
        for (const std::string& key : row.keys)
            source += key + "=from " + key + "\n";
    }
    WriteFile("source.ini", source);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        // The target starts empty for each row, so the keys found afterwards come from this merge
        // alone. The store reads the new file before the merge runs.
        WriteFile("PYM.ini", "[:META]\nVersion=4\n[Target]\n");
        ASSERT_TRUE(profile.ReadIniFile());
        ASSERT_EQ(SubmitMerge(profile, dir.File("source.ini"), "Source", "Target", {row.group}, feedback),
                  TransferOutcome::Done);
        CIniFile settings = Load("PYM.ini");
        Strings copied;
        // Keys are walked in the order they stand in the section, so the comparison after the loop
        // covers the order of copying as well as the names.
        for (int k = 0; k < settings.GetKeyCount("Target"); ++k) {
            std::string key = settings.GetKeyName("Target", k);
            EXPECT_EQ(settings.GetValue("Target", key), "from " + key);
            copied.push_back(key);
        }
        EXPECT_EQ(copied, row.keys);
    }
    // The nine groups together: 45 bookmark keys, 24 for the comms panel and 40 others make 109.
    EXPECT_EQ(MergeKeys(everyGroup), everyKey);
}

}  // namespace
