/*
 * Drives the export, import and merge dialogs for profiles as a user would, and checks the lists
 * they offer, the message boxes they answer with and the settings that result. The fixture writes
 * a small PYM.ini and reads it into a profile object that the dialogs work on. Each dialog test
 * hands its steps to RunModal as a lambda: they press the real buttons and read back the boxes
 * recorded so far. What an export or merge wrote is then loaded from disk again. The last test
 * fills a plain list box, without a modal dialog, to check which entry gets selected.
 */
#include <algorithm>
#include <cstdio>

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "app/ProfileTransfer.h"
#include "app/ProfileTransferDialogs.h"
#include "platform/Registry.h"
#include "settings/PYMProfile.h"
#include "settings/SettingsFile.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/settings/SettingsTestSupport.h"

namespace {

using Strings = std::vector<std::string>;

// Keeps the order of the list box, so that comparing the result checks the sorting as well as the
// contents.
Strings Entries(wxListBox* list)
{
    Strings entries;
    for (unsigned int i = 0; i < list->GetCount(); ++i)
        entries.push_back(list->GetString(i).ToStdString());
    return entries;
}

class ProfileDialogs : public test::SettingsTest {
protected:
    // The file as the launcher hands it to a dialog, read whole.
    CIniFile Source(const std::string& name)
    {
        // A failed read is reported here, and the test goes on with an empty file instead of
        // dereferencing an empty optional.
        std::optional<CIniFile> source = ReadTransferSource(dir.File(name), ReadFailureAction::Import, nullptr);
        EXPECT_TRUE(source) << name;
        return source.value_or(CIniFile());
    }

    ProfileDialogs()
    {
        // Tower stands before Approach so that a list in file order fails the sorting checks. The
        // AliasFile entry makes aliases.ini a file that a profile names, which the export test
        // relies on. The :CP: sections are the colour profiles.
        WriteFile("PYM.ini", "[:META]\nVersion=4\n[Default]\n[Tower]\nPTTKey=17\nAliasFile=aliases.ini\n"
                             "[Approach]\n[:CP:Default]\n[:CP:Night]\n");
        EXPECT_TRUE(profile.ReadIniFile());
        gProfile = &profile;
    }
    // The global points at a member of this fixture; the destructor's body runs before the members
    // are destroyed, so it never dangles.
    ~ProfileDialogs() override { gProfile = nullptr; }

    PYMProfile profile;
};

TEST_F(ProfileDialogs, ExportListsProfilesAndRefusesBadChoices)
{
    ExportProfilesDialog dialog(nullptr, profile, TransferKind::SessionProfiles);
    int result = test::RunModal(dialog, [&] {
        EXPECT_EQ(dialog.GetTitle(), "Export Profiles");
        auto* list = XRCCTRL(dialog, "ProfileList", wxListBox);
        auto* name = XRCCTRL(dialog, "FileName", wxTextCtrl);
        EXPECT_EQ(Entries(list), (Strings{"Approach", "Tower"})) << "sorted, no Default entry";
        wxString note = XRCCTRL(dialog, "Note", wxStaticText)->GetLabel();
        note.Replace("\n", " ");  // wrapped to the dialog's width
        EXPECT_EQ(note.ToStdString(), "Note: Your CID and Password will not be included in the export.");

        // Nothing is selected yet. Comparing the whole list of texts also proves that just one box
        // came up.
        test::Click(dialog.FindWindow(wxID_OK));
        EXPECT_EQ(BoxTexts(), Strings{"You must select at least one profile to export."});
        EXPECT_TRUE(dialog.IsModal());

        test::Click(dialog.FindWindow(XRCID("SelectAll")));
        wxArrayInt selected;
        EXPECT_EQ(list->GetSelections(selected), 2);
        test::Click(dialog.FindWindow(XRCID("SelectNone")));
        EXPECT_EQ(list->GetSelections(selected), 0);
        // Select None came before, so Tower is the only profile chosen for the export below.
        list->SetSelection(list->FindString("Tower"));

        // Typed without an extension and in lower case, the name still counts as PYM.ini.
        name->SetValue("pym");
        // The boxes accumulate over the steps; cleared here, the next comparison sees only the
        // answer to the next click.
        boxes.clear();
        test::Click(dialog.FindWindow(wxID_OK));
        EXPECT_EQ(BoxTexts(), Strings{"Invalid export file name. You cannot overwrite the standard INI file. "
                                      "Please choose another name."});
        long from = 0;
        long to = 0;
        name->GetSelection(&from, &to);
        EXPECT_EQ(to - from, 3) << "the refused name is selected for editing";
        EXPECT_TRUE(dialog.IsModal());

        // The launcher has no profile loaded: the files every profile names
        // are PYM's all the same.
        WriteFile("aliases.ini", ".hi Hello\n");
        name->SetValue("aliases");
        boxes.clear();
        test::Click(dialog.FindWindow(wxID_OK));
        EXPECT_EQ(BoxTexts(), Strings{"Invalid export file name. Cannot write " + dir.File("aliases.ini") +
                                      ": PYM keeps or reads this file. Choose another name."});
        // The refused export left the file as it was. The line end reads back as CRLF although the
        // text was passed with a bare LF.
        EXPECT_EQ(ReadFile("aliases.ini"), ".hi Hello\r\n");
        // A dialog ended by an export stops here: another step would end it twice.
        ASSERT_TRUE(dialog.IsModal());

        // The dot does not count as an extension: the file loaded below is tower.backup.ini.
        name->SetValue("tower.backup");
        boxes.clear();
        test::Click(dialog.FindWindow(wxID_OK));
        // Asserted, because the next lines index the first box. A failed assertion leaves only the
        // lambda; the checks after RunModal still run.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Export Complete");
        EXPECT_EQ(boxes[0].owner, &dialog);
    });
    EXPECT_EQ(result, wxID_OK);
    CIniFile exported(dir.File("tower.backup.ini"));
    ASSERT_TRUE(exported.Load());
    // Tower alone was written: neither the :META and Default sections nor the unselected Approach
    // came along.
    EXPECT_EQ(exported.GetSectionCount(), 1);
    EXPECT_EQ(exported.GetValue("Tower", "PTTKey"), "17");

    ExportProfilesDialog colours(nullptr, profile, TransferKind::ColorProfiles);
    test::RunModal(colours, [&] {
        EXPECT_EQ(Entries(XRCCTRL(colours, "ProfileList", wxListBox)), Strings{"Night"});
    });
}

TEST_F(ProfileDialogs, ImportListsTheFileAndRefusesAnEmptyChoice)
{
    WriteFile("other.ini", "[Default]\n[Centre]\nCallsign=C\n[:CP:Dusk]\n");
    ImportProfilesDialog dialog(nullptr, profile, TransferKind::SessionProfiles, Source("other.ini"));
    int result = test::RunModal(dialog, [&] {
        EXPECT_EQ(dialog.GetTitle(), "Import Profiles");
        auto* list = XRCCTRL(dialog, "ProfileList", wxListBox);
        EXPECT_EQ(Entries(list), Strings{"Centre"});
        EXPECT_TRUE(XRCCTRL(dialog, "ConflictNote", wxStaticText)->IsShown());
        test::Click(dialog.FindWindow(wxID_OK));
        EXPECT_EQ(BoxTexts(), Strings{"You must select at least one session profile to import."});
        list->SetSelection(0);
        boxes.clear();
        test::Click(dialog.FindWindow(wxID_OK));
        EXPECT_EQ(BoxTexts(), Strings{"The selected profiles have been imported."});
        EXPECT_EQ(XRCCTRL(dialog, "Status", wxStaticText)->GetLabel(), "Import complete.");
    });
    EXPECT_EQ(result, wxID_OK);
    // Asks the profile object in memory, not the file.
    EXPECT_TRUE(profile.HasSessionProfile("Centre"));

    ImportProfilesDialog colours(nullptr, profile, TransferKind::ColorProfiles, Source("other.ini"));
    test::RunModal(colours, [&] {
        EXPECT_EQ(Entries(XRCCTRL(colours, "ProfileList", wxListBox)), Strings{"Dusk"});
        EXPECT_FALSE(XRCCTRL(colours, "ConflictNote", wxStaticText)->IsShown());
    });

}

// A file of many profiles, in no order: the list holds every one, sorted,
// and Select All takes them all.
TEST_F(ProfileDialogs, ImportListsEveryProfileOfAFileOfMany)
{
    constexpr int kProfiles = 3000;
    std::string text;
    Strings names;
    for (int i = 0; i < kProfiles; ++i) {
        char name[16];
        // 7919 and 3000 have no common factor, so the products modulo 3000 give every number once,
        // in scattered order: 0, 1919, 838 and so on. The zero padding makes the order of the
        // strings that of the numbers.
        std::snprintf(name, sizeof name, "P%05d", (i * 7919) % kProfiles);
        names.push_back(name);
        text += "[" + names.back() + "]\nCallsign=" + names.back() + "\n";
    }
    WriteFile("many.ini", text);
    std::sort(names.begin(), names.end());
    ImportProfilesDialog dialog(nullptr, profile, TransferKind::SessionProfiles, Source("many.ini"));
    test::RunModal(dialog, [&] {
        auto* list = XRCCTRL(dialog, "ProfileList", wxListBox);
        EXPECT_EQ(Entries(list), names);
        test::Click(dialog.FindWindow(XRCID("SelectAll")));
        wxArrayInt selected;
        EXPECT_EQ(list->GetSelections(selected), kProfiles);
    });
}

TEST_F(ProfileDialogs, MergeListsBothSidesAndRefusesInOrder)
{
    WriteFile("other.ini", "[Default]\n[Centre]\nCSELKey=9\n[Alpha]\n");
    MergeProfilesDialog dialog(nullptr, profile, Source("other.ini"));
    int result = test::RunModal(dialog, [&] {
        auto* sources = XRCCTRL(dialog, "SourceList", wxListBox);
        auto* targets = XRCCTRL(dialog, "TargetList", wxListBox);
        // Both lists sorted, whatever the order of the files.
        EXPECT_EQ(Entries(sources), (Strings{"Alpha", "Centre"}));
        EXPECT_EQ(Entries(targets), (Strings{"Approach", "Tower"}));
        auto* hotkeys = XRCCTRL(dialog, "MergeHotkeys", wxCheckBox);
        EXPECT_EQ(hotkeys->GetLabel(), "Hotkeys (CSEL, ASEL)");
        // GetLabelText strips the mnemonic markers, so the ampersand is compared as it shows on
        // the screen.
        EXPECT_EQ(XRCCTRL(dialog, "MergeSectorFile", wxCheckBox)->GetLabelText(), "Sector File & Center Point");

        // Three presses of OK, each with one more choice made than before. The boxes are not
        // cleared in between, so the comparison below also fixes the order of the checks: source,
        // target, then section.
        test::Click(dialog.FindWindow(wxID_OK));
        sources->SetSelection(sources->FindString("Centre"));
        test::Click(dialog.FindWindow(wxID_OK));
        targets->SetSelection(targets->FindString("Tower"));
        test::Click(dialog.FindWindow(wxID_OK));
        EXPECT_EQ(BoxTexts(), (Strings{"You must select a profile to merge settings from.",
                                       "You must select a profile to merge the settings into.",
                                       "You must select at least one section to merge."}));
        hotkeys->SetValue(true);
        boxes.clear();
        test::Click(dialog.FindWindow(wxID_OK));
        EXPECT_EQ(BoxTexts(), Strings{"Profile merge complete."});
    });
    EXPECT_EQ(result, wxID_OK);
    // Loaded afresh from disk, which shows that the merge was saved. CSELKey comes from Centre;
    // PTTKey, which Centre does not have, keeps Tower's 17.
    CIniFile settings(dir.File("PYM.ini"));
    ASSERT_TRUE(settings.Load());
    EXPECT_EQ(settings.GetValue("Tower", "CSELKey"), "9");
    EXPECT_EQ(settings.GetValue("Tower", "PTTKey"), "17");
}

TEST_F(ProfileDialogs, LauncherListSelectsTheLastProfile)
{
    wxDialog host(nullptr, wxID_ANY, "host");
    auto* list = new wxListBox(&host, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_SORT);

    FillProfileList(list, profile, SelectLastProfile::Yes, IncludeDefault::Yes, TransferKind::SessionProfiles);
    // Default, Approach and Tower; sorted, Approach is at index 0.
    EXPECT_EQ(list->GetCount(), 3u);
    EXPECT_EQ(list->GetSelection(), 0) << "no last profile: the first entry";

    WriteLastProfile("Tower");
    FillProfileList(list, profile, SelectLastProfile::Yes, IncludeDefault::Yes, TransferKind::SessionProfiles);
    EXPECT_EQ(list->GetStringSelection(), "Tower");

    // A last profile that no longer exists selects nothing, unlike the case of none stored, which
    // falls back to the first entry.
    WriteLastProfile("Gone");
    FillProfileList(list, profile, SelectLastProfile::Yes, IncludeDefault::Yes, TransferKind::SessionProfiles);
    EXPECT_EQ(list->GetSelection(), wxNOT_FOUND);
}

}  // namespace
