/*
 * Drives the Save Profile As dialog against a PYMProfile read from a PYM.ini that the fixture
 * writes. One test opens the dialog directly and types names from inside its modal loop; the other
 * calls SaveSessionProfile on the Default profile and reaches the dialog through the installed
 * runner. BoxTexts gives back the message boxes that were asked for, and answer supplies the reply
 * to a question.
 */
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "display/SaveProfileAsDialog.h"
#include "settings/PYMProfile.h"
#include "settings/SaveProfileAs.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/settings/SettingsTestSupport.h"

namespace {

using Strings = std::vector<std::string>;

class SaveProfileAs : public test::SettingsTest {
protected:
    SaveProfileAs()
    {
        // Callsign=D is the value looked for in the saved copy, and the empty TWR section is there
        // to be a name already taken.
        WriteFile("PYM.ini", "[:META]\nVersion=4\n[Default]\nCallsign=D\n[TWR]\n");
        EXPECT_TRUE(profile.ReadIniFile());
        EXPECT_TRUE(profile.LoadSessionProfile("Default"));
        gProfile = &profile;
    }
    ~SaveProfileAs() override
    {
        // The runner and gProfile are globals, and profile is destroyed right after this body.
        SetSaveProfileAsDialogRunner({});
        gProfile = nullptr;
    }

    PYMProfile profile;
};

TEST_F(SaveProfileAs, RefusesBadNamesAndSavesAGoodOne)
{
    SaveProfileAsDialog dialog(nullptr, profile);
    int result = test::RunModal(dialog, [&] {
        EXPECT_EQ(dialog.GetTitle(), "Save Profile As");
        EXPECT_EQ(XRCCTRL(dialog, "ProfileNameLabel", wxStaticText)->GetLabel(), "Enter a name for the profile:");
        auto* name = XRCCTRL(dialog, "ProfileName", wxTextCtrl);

        name->SetValue("default");
        test::Click(dialog.FindWindow(wxID_OK));
        EXPECT_EQ(BoxTexts(), Strings{"You cannot overwrite the default profile. Please choose another name."});
        EXPECT_TRUE(dialog.IsModal()) << "the dialog stays open";
        long from = 0;
        long to = 0;
        name->GetSelection(&from, &to);
        // "default" has seven characters, so a span of 7 is the whole text.
        EXPECT_EQ(to - from, 7) << "the refused name is selected for editing";

        boxes.clear();
        // Set before the click, because the question is asked while the click is handled. The
        // typed "twr" meets the section TWR, so case is ignored.
        answer = [](const MessageBoxRequest&) { return MessageAnswer::No; };
        name->SetValue("twr");
        test::Click(dialog.FindWindow(wxID_OK));
        EXPECT_EQ(BoxTexts(),
                  Strings{"A session profile with that name already exists. Would you like to overwrite it?"});
        EXPECT_TRUE(dialog.IsModal());

        name->SetValue("Night Shift");
        test::Click(dialog.FindWindow(wxID_OK));
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(profile.GetSessionProfileName(), "Night Shift");
    CIniFile saved(dir.File("PYM.ini"));
    ASSERT_TRUE(saved.Load());
    EXPECT_EQ(saved.GetValue("Night Shift", "Callsign"), "D");
}

TEST_F(SaveProfileAs, SavingTheDefaultProfileOpensTheDialog)
{
    InstallSaveProfileAsDialog();
    std::string seenTitle;
    // Queued before SaveSessionProfile, which does not return until the dialog closes; the modal
    // loop then runs this and cancels it.
    wxTheApp->CallAfter([&] {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = wxDynamicCast(window, wxDialog);
            if (dialog != nullptr && dialog->IsModal()) {
                seenTitle = dialog->GetTitle().ToStdString();
                test::Click(dialog->FindWindow(wxID_CANCEL));
            }
        }
    });
    EXPECT_FALSE(profile.SaveSessionProfile());
    EXPECT_EQ(seenTitle, "Save Profile As");
    EXPECT_EQ(profile.GetSessionProfileName(), "Default") << "cancelled: nothing saved";
}

}  // namespace
