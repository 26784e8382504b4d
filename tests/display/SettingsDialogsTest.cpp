// The settings dialogs under Xvfb, opened from a display's menu: each one
// changes a value that is then in the saved PYM.ini, and each refusal shows
// its exact text. File and colour choosers are answered by the test.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <filesystem>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "display/dialogs/ColorProfileDialogs.h"
#include "display/dialogs/ColorProfileRules.h"
#include "display/dialogs/ColorSwatchButton.h"
#include "display/dialogs/DialogChoosers.h"
#include "display/dialogs/DialogLookup.h"
#include "display/dialogs/FiltersDialog.h"
#include "display/dialogs/GeneralSettingsSheet.h"
#include "display/dialogs/SoundsDialog.h"
#include "display/WindowActions.h"
#include "platform/Sound.h"
#include "resources/Resources.h"
#include "settings/Sounds.h"
#include "tests/display/DisplayTestFixture.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tools/PYMAliasParser.h"

namespace {

using Strings = std::vector<std::string>;

// The expectation is not fatal and the pointer is returned even when it is null, so a missing
// control is on record by name before the caller uses the result.
template <class T>
T* Find(wxWindow* parent, const std::string& name)
{
    T* control = FindControl<T>(parent, name);
    EXPECT_NE(control, nullptr) << name;
    return control;
}

// What a user's click does to each kind of control.
void Toggle(wxCheckBox* check)
{
    // SetValue changes the box without sending an event, so the event a click would cause is built
    // by hand. The new state goes in first, because a handler may read either the control or the
    // event.
    check->SetValue(!check->GetValue());
    wxCommandEvent event(wxEVT_CHECKBOX, check->GetId());
    event.SetEventObject(check);
    event.SetInt(check->GetValue() ? 1 : 0);
    check->ProcessWindowEvent(event);
}

// Sends the event even when the button is already on. The data tags step needs that: choosing the
// stored unit again must reach the sheet and still leave Apply disabled.
void Choose(wxRadioButton* radio)
{
    radio->SetValue(true);
    wxCommandEvent event(wxEVT_RADIOBUTTON, radio->GetId());
    event.SetEventObject(radio);
    event.SetInt(1);
    radio->ProcessWindowEvent(event);
}

// Presses the arrows that belong to a number box; they are found under the box's name plus "Spin",
// so "RingSpacing" leads to "RingSpacingSpin". Each press is an event of its own, and the stepping
// and the limits are left to the dialog's handler.
void Spin(wxWindow* parent, const std::string& name, int presses, bool up = true)
{
    auto* arrows = Find<wxSpinButton>(parent, name + "Spin");
    for (int i = 0; i < presses; ++i) {
        wxSpinEvent event(up ? wxEVT_SPIN_UP : wxEVT_SPIN_DOWN, arrows->GetId());
        event.SetEventObject(arrows);
        arrows->ProcessWindowEvent(event);
    }
}

// The index counts from 0. As with the check box, setting the selection alone sends no event, so
// the handler would not learn of the change.
void Select(wxChoice* choice, int index)
{
    choice->SetSelection(index);
    wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
    event.SetEventObject(choice);
    event.SetInt(index);
    choice->ProcessWindowEvent(event);
}

// A key pressed in a box: the toolkit's key code, its raw key symbol and the
// modifiers held.
void PressKey(wxWindow* box, int keyCode, unsigned rawCode, bool shift = false)
{
    // A char hook event comes before normal key handling, so a box can take keys such as Tab or
    // Esc for itself. The raw code is set too because WXK_SHIFT is the same for both Shift keys
    // and only the key symbol tells left from right.
    wxKeyEvent event(wxEVT_CHAR_HOOK);
    event.SetEventObject(box);
    event.m_keyCode = keyCode;
    event.m_rawCode = rawCode;
    event.m_shiftDown = shift;
    box->ProcessWindowEvent(event);
}

// Ends a key that PressKey left held. A test that presses Shift sends this afterwards, so that
// later presses do not start with Shift still down.
void ReleaseKey(wxWindow* box, int keyCode, unsigned rawCode)
{
    wxKeyEvent event(wxEVT_KEY_UP);
    event.SetEventObject(box);
    event.m_keyCode = keyCode;
    event.m_rawCode = rawCode;
    box->ProcessWindowEvent(event);
}

// Runs the steps inside the next modal dialog that opens, then cancels it
// if it is still open; the dialog's title is kept.
void WhenModalOpens(std::string& title, std::function<void(wxDialog&)> steps)
{
    // Call this before the action that opens the dialog, because that action does not return until
    // the dialog closes; the queued call then runs inside the dialog's own event loop. The steps
    // are copied, since this function returns before they run, but the title is held by reference
    // and must outlive the dialog.
    wxTheApp->CallAfter([&title, steps] {
        wxDialog* dialog = nullptr;
        // The last modal dialog in the list wins. When the colour profile editor opens above the
        // profile list both are modal, and the editor, created later, stands further back in the
        // list.
        for (wxWindow* window : wxTopLevelWindows) {
            auto* candidate = wxDynamicCast(window, wxDialog);
            if (candidate != nullptr && candidate->IsModal())
                dialog = candidate;
        }
        // With no modal dialog the steps do not run and the title keeps its old value, so the
        // caller should compare the title or something the steps set.
        if (dialog == nullptr)
            return;
        title = dialog->GetTitle().ToStdString();
        if (steps)
            steps(*dialog);
        // The steps may already have closed the dialog, and EndModal may be called only on one
        // that is still modal. Without this call a dialog left open would block the test for good.
        if (dialog->IsModal())
            dialog->EndModal(wxID_CANCEL);
    });
}

// An index past the last box gives a text that no expected message equals, so a box that did not
// appear shows up as a failed comparison rather than a read past the end.
std::string BoxText(const test::ScriptedMessageBoxes& boxes, size_t index)
{
    return index < boxes.asked.size() ? boxes.asked[index].text : std::string("(no box)");
}

// The toolkit's errors (a resource that does not load) would open a box
// that waits for a click; here they are kept, and fail the test.
class KeptLog : public wxLog {
public:
    Strings errors;

protected:
    void DoLogTextAtLevel(wxLogLevel level, const wxString& text) override
    {
        // In wxWidgets a lower level is more severe, so this keeps fatal errors, errors and
        // warnings, and drops plain messages and everything below them.
        if (level <= wxLOG_Warning)
            errors.push_back(text.ToStdString());
    }
};

// Puts scripted answers in place of the file chooser, the colour chooser and the log target, all
// of which are global. A test fills the answer lists before it clicks; each request takes the
// front entry, and an exhausted list answers with no choice. What was asked is recorded for the
// test to compare.
class SettingsDialogsTest : public test::DisplayWindowsTest {
protected:
    void SetUp() override
    {
        DisplayWindowsTest::SetUp();
        // The log target is replaced before the resources load, so that a loading error is caught
        // as well. The call hands back the former target, which TearDown needs.
        previousLog = wxLog::SetActiveTarget(&log);
        InitPYMResources();
        profile->SetColor("Default", "ColorBackground", 0x000000);
        SetFileChooser([this](const FileChoice& choice) -> std::optional<std::string> {
            // The request is kept as one string, so a test can check title, filter name and
            // pattern in a single comparison.
            fileChoices.push_back(choice.title + " | " + choice.filterName + " | " + choice.pattern);
            if (fileAnswers.empty())
                return std::nullopt;
            std::string answer = fileAnswers.front();
            fileAnswers.erase(fileAnswers.begin());
            return answer;
        });
        SetColorChooser([this](const ColorChoice& choice) -> std::optional<uint32_t> {
            colorsOffered.push_back(choice.initial);
            // Compares addresses, not contents: the chooser has to be given the shared custom
            // colours themselves, because a copy would lose whatever the user adds to them.
            EXPECT_EQ(choice.customColors, &CustomColors());
            if (colorAnswers.empty())
                return std::nullopt;
            uint32_t answer = colorAnswers.front();
            colorAnswers.erase(colorAnswers.begin());
            return answer;
        });
    }
    void TearDown() override
    {
        // Both choosers hold a pointer to this fixture, so they must be cleared before it is
        // destroyed.
        SetFileChooser({});
        SetColorChooser({});
        StopSounds();
        DisplayWindowsTest::TearDown();
        // The old target comes back only after the base class has torn down, so messages logged
        // while windows close still count. It must come back in any case, as the kept log is a
        // member and dies with the fixture.
        wxLog::SetActiveTarget(previousLog);
        EXPECT_TRUE(log.errors.empty()) << testing::PrintToString(log.errors);
    }

    // Stops the frame timer before the test enters its modal loops, and names the new window as
    // the last active display.
    PYMDisplay* OpenMain()
    {
        PYMDisplay* main = Open(10, 10, 500, 400);
        EXPECT_NE(main, nullptr);
        gDisplayManager->StopFrameTimer();
        gDisplayManager->SetLastActiveDisplay(main->GetWindow());
        return main;
    }

    // The saved file's text, after a save of the session profile.
    std::string SaveAndRead()
    {
        // Saving first means the tests check what reached the file, not what the profile holds in
        // memory.
        EXPECT_TRUE(profile->SaveSessionProfile());
        return dir.Read("PYM.ini");
    }

    // The line end is part of the search, so the value has to match to its last character:
    // "VisRange=15" is not found in a file that says "VisRange=150". A line ending in "="
    // therefore matches only a key without a value.
    static bool Holds(const std::string& saved, const std::string& line)
    {
        return saved.find(line + "\r\n") != std::string::npos;
    }

    KeptLog log;
    wxLog* previousLog = nullptr;
    // One entry for each request, in the order asked.
    Strings fileChoices;
    Strings fileAnswers;
    // The colour each request started from, which should be the one the swatch showed when it was
    // clicked.
    std::vector<uint32_t> colorsOffered;
    // Colours carry red in the lowest byte, so 0x0000FF is pure red and is saved as the decimal
    // number 255.
    std::vector<uint32_t> colorAnswers;
};

// Each menu item opens its dialog, owned by the window the Part names.
TEST_F(SettingsDialogsTest, MenuItemsOpenTheirDialogs)
{
    PYMDisplay* main = OpenMain();
    ASSERT_NE(main, nullptr);
    // The command number, the item's exact label with its mnemonic mark, and the title of the
    // dialog it must open.
    struct Row {
        int command;
        const char* label;
        const char* title;
    } rows[] = {
        {109, "&General...", "General Settings"},
        {110, "&Color Profiles...", "Color Profiles"},
        {111, "&Sounds...", "Sounds"},
        {40062, "&Modify Current...", "Modify Color Profile"},
        {40069, "&Configure...", "Filters"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title);
        wxMenuItem* item = main->GetWindow()->GetMenuBar()->FindItem(MenuIdOfCommand(row.command));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetItemLabel(), row.label);
        std::string title;
        wxWindow* owner = nullptr;
        // Queued before the menu event is sent, because processing that event returns only once
        // the dialog has closed. The step merely notes the owner, so the dialog is then cancelled
        // by WhenModalOpens.
        WhenModalOpens(title, [&owner](wxDialog& dialog) { owner = dialog.GetParent(); });
        wxCommandEvent menu(wxEVT_MENU, MenuIdOfCommand(row.command));
        main->GetWindow()->ProcessWindowEvent(menu);
        EXPECT_EQ(title, row.title);
        EXPECT_EQ(owner, main->GetWindow());
    }
}

// The sheet's pages: changes on several pages, Apply only after a change,
// the radio rules, and the values in the saved file after OK.
TEST_F(SettingsDialogsTest, GeneralSettingsStoresWhatThePagesShow)
{
    PYMDisplay* main = OpenMain();
    ASSERT_NE(main, nullptr);
    profile->SetBool("PromptSaveProfile", true);
    profile->SetBool("TimeBasedVector", false);
    profile->SetBool("PushStripOnHandoff", true);
    profile->SetInt("ASELKey", 107);
    profile->SetInt("CSELKey", 220);
    // Deliberately not a multiple of 5, to show below how the slider rounds.
    profile->SetInt("VisRange", 152);
    profile->SetInt("CAFloor", 0);
    profile->SetString("AliasFile", "");
    profile->SetStringList("ArrivalFields", {});
    fileAnswers = {dir.File("aliases.txt")};
    dir.Write("aliases.txt", ".hi Hello\r\n");
    PYMAliasParser parser;
    // The global now points at a local object, so it has to be cleared before this test ends.
    gAliasParser = &parser;

    GeneralSettingsSheet sheet(main->GetWindow(), *profile);
    test::RunModal(sheet, [&] {
        EXPECT_EQ(sheet.GetTitle(), "General Settings");
        // Filling the controls from the profile must not count as a change.
        EXPECT_FALSE(sheet.IsApplyEnabled());
        wxWindow* misc = sheet.GetPageWindow(SettingsPage::Miscellaneous);
        auto* prompt = Find<wxCheckBox>(misc, "PromptSaveProfile");
        EXPECT_EQ(prompt->GetLabel(), "Prompt to Save Profile");
        EXPECT_TRUE(prompt->GetValue());
        Toggle(prompt);
        EXPECT_TRUE(sheet.IsApplyEnabled());
        test::Click(Find<wxWindow>(misc, "SelectAliasFile"));
        EXPECT_EQ(fileChoices, Strings{"Select Alias File | Alias Files (*.txt) | *.txt"});
        EXPECT_EQ(Find<wxTextCtrl>(misc, "AliasFile")->GetValue(), dir.File("aliases.txt"));
        // Far more presses than the range has steps, so the value has to be held at its upper
        // limit.
        Spin(misc, "RingSpacing", 100);
        EXPECT_EQ(Find<wxTextCtrl>(misc, "RingSpacing")->GetValue(), "50") << "stops at 50";

        // Apply stores the pages shown so far.
        test::Click(sheet.FindWindow(wxID_APPLY));
        EXPECT_FALSE(sheet.IsApplyEnabled());
        // Read from the profile while the sheet is still open, which shows that Apply stores
        // without closing.
        EXPECT_FALSE(profile->GetBool("PromptSaveProfile"));
        EXPECT_EQ(AliasFilePath(), dir.File("aliases.txt"));

        sheet.SelectPage(SettingsPage::Hotkeys);
        wxWindow* hotkeys = sheet.GetPageWindow(SettingsPage::Hotkeys);
        auto* asel = Find<wxTextCtrl>(hotkeys, "ASELKey");
        // The profile holds key numbers and the box shows names: 107 reads "Num +" and 220 reads
        // as a backslash.
        EXPECT_EQ(asel->GetValue(), "Num +");
        EXPECT_EQ(Find<wxTextCtrl>(hotkeys, "CSELKey")->GetValue(), "\\");
        // The A arrives while Shift is still down. The box must keep the Shift, which is saved as
        // 160 at the end.
        PressKey(asel, WXK_SHIFT, 0xFFE1, true);
        PressKey(asel, 'A', 'a', true);
        EXPECT_EQ(asel->GetValue(), "Left Shift") << "the held Shift, not the key";
        ReleaseKey(asel, WXK_SHIFT, 0xFFE1);
        auto* csel = Find<wxTextCtrl>(hotkeys, "CSELKey");
        PressKey(csel, WXK_F5, 0xFFC2);
        EXPECT_EQ(csel->GetValue(), "F5");
        EXPECT_TRUE(sheet.IsApplyEnabled());

        sheet.SelectPage(SettingsPage::Airspace);
        wxWindow* airspace = sheet.GetPageWindow(SettingsPage::Airspace);
        // The slider moves in steps of 5 NM: 152 / 5 gives step 30, while the label still shows
        // the stored 152. Once the page is stored the value comes from the slider, 30 * 5, so the
        // file holds 150.
        EXPECT_EQ(Find<wxSlider>(airspace, "VisRange")->GetValue(), 30);
        EXPECT_EQ(Find<wxStaticText>(airspace, "VisRangeText")->GetLabel(), "152 NM");
        // SetValue on a text box does send a change event, so none is built here. The text tests
        // the clean-up: a comma and a space both separate, letters become capitals and a code is
        // cut to four, so "egllx" is saved as EGLL.
        Find<wxTextCtrl>(airspace, "ArrivalFields")->SetValue("kjfk, klga egllx");

        // The unit already stored changes nothing; the other one does.
        test::Click(sheet.FindWindow(wxID_APPLY));
        sheet.SelectPage(SettingsPage::DataTags);
        wxWindow* tags = sheet.GetPageWindow(SettingsPage::DataTags);
        Choose(Find<wxRadioButton>(tags, "TimeBasedVectorOff"));
        EXPECT_FALSE(sheet.IsApplyEnabled());
        Choose(Find<wxRadioButton>(tags, "TimeBasedVector"));
        EXPECT_TRUE(sheet.IsApplyEnabled());
        // The label follows the chosen button at once, before anything is stored.
        EXPECT_EQ(Find<wxStaticText>(tags, "VectorLengthLabel")->GetLabel(), "Vector Length (Min):");

        sheet.SelectPage(SettingsPage::FlightStrips);
        wxWindow* strips = sheet.GetPageWindow(SettingsPage::FlightStrips);
        // These two buttons refine the handoff setting, so they can be used only while its box is
        // ticked.
        EXPECT_TRUE(Find<wxRadioButton>(strips, "PushStripOnInitHandoff")->IsEnabled());
        Toggle(Find<wxCheckBox>(strips, "PushStripOnHandoff"));
        EXPECT_FALSE(Find<wxRadioButton>(strips, "PushStripOnInitHandoff")->IsEnabled());
        EXPECT_FALSE(Find<wxRadioButton>(strips, "PushStripOnInitHandoffOff")->IsEnabled());

        sheet.SelectPage(SettingsPage::ConflictAlerts);
        wxWindow* conflicts = sheet.GetPageWindow(SettingsPage::ConflictAlerts);
        // One press is worth 100 here, so three presses from 0 give 300.
        Spin(conflicts, "CAFloor", 3);
        EXPECT_EQ(Find<wxTextCtrl>(conflicts, "CAFloor")->GetValue(), "300");
        test::Click(sheet.FindWindow(wxID_OK));
    });
    // Cleared before the local parser goes out of scope.
    gAliasParser = nullptr;
    (void)parser.LoadAliases("");

    std::string saved = SaveAndRead();
    EXPECT_TRUE(Holds(saved, "PromptSaveProfile=0")) << saved;
    EXPECT_TRUE(Holds(saved, "AliasFile=" + dir.File("aliases.txt"))) << saved;
    EXPECT_TRUE(Holds(saved, "RingSpacing=50")) << saved;
    EXPECT_TRUE(Holds(saved, "ASELKey=160")) << saved;
    EXPECT_TRUE(Holds(saved, "CSELKey=116")) << saved;
    EXPECT_TRUE(Holds(saved, "VisRange=150")) << saved;
    EXPECT_TRUE(Holds(saved, "ArrivalFields=KJFK|KLGA|EGLL")) << saved;
    EXPECT_TRUE(Holds(saved, "TimeBasedVector=1")) << saved;
    EXPECT_TRUE(Holds(saved, "PushStripOnHandoff=0")) << saved;
    EXPECT_TRUE(Holds(saved, "CAFloor=300")) << saved;
    // None of the steps above may have raised a message box.
    EXPECT_TRUE(boxes.asked.empty());
}

// Cancel forgets the pages, but a strip colour was stored when chosen.
TEST_F(SettingsDialogsTest, CancelKeepsOnlyTheStripColours)
{
    PYMDisplay* main = OpenMain();
    ASSERT_NE(main, nullptr);
    profile->SetInt("ColorStripVFR", 0xD5DFCA);
    profile->SetBool("DispBtnClock", true);
    colorAnswers = {0x0000FF};
    // Marks one custom colour, to check at the end that choosing a colour leaves the others as
    // they were.
    CustomColors()[3] = 0x00FF00;
    GeneralSettingsSheet sheet(main->GetWindow(), *profile);
    test::RunModal(sheet, [&] {
        sheet.SelectPage(SettingsPage::FlightStrips);
        auto* swatch = Find<ColorSwatchButton>(sheet.GetPageWindow(SettingsPage::FlightStrips), "ColorStripVFR");
        EXPECT_EQ(swatch->GetColor(), 0xD5DFCAu);
        // The click asks the scripted chooser, which answers with the one queued colour.
        test::Click(swatch);
        EXPECT_EQ(swatch->GetColor(), 0x0000FFu);
        EXPECT_FALSE(sheet.IsApplyEnabled()) << "a colour does not make the page changed";
        sheet.SelectPage(SettingsPage::ButtonBar);
        // Turns the stored value from on to off; Cancel must drop that, so the file still says 1.
        Toggle(Find<wxCheckBox>(sheet.GetPageWindow(SettingsPage::ButtonBar), "DispBtnClock"));
        test::Click(sheet.FindWindow(wxID_CANCEL));
    });
    // Exactly one request, starting from the stored colour.
    EXPECT_EQ(colorsOffered, (std::vector<uint32_t>{0xD5DFCA}));
    std::string saved = SaveAndRead();
    EXPECT_TRUE(Holds(saved, "ColorStripVFR=255")) << saved;
    EXPECT_TRUE(Holds(saved, "DispBtnClock=1")) << saved;
    EXPECT_EQ(CustomColors()[3], 0x00FF00u);
}

// Help opens the documentation index that lies beside the program.
TEST_F(SettingsDialogsTest, HelpOpensTheDocumentationBesideTheProgram)
{
    PYMDisplay* main = OpenMain();
    ASSERT_NE(main, nullptr);
    std::vector<std::string> opened;
    // Stands in for the browser: it keeps the address and reports success, so no program is
    // started.
    SetWebBrowserOpener([&](const std::string& address) {
        opened.push_back(address);
        return true;
    });
    GeneralSettingsSheet sheet(main->GetWindow(), *profile);
    test::RunModal(sheet, [&] {
        // Help leaves the sheet open, so Cancel is still needed to end the modal loop.
        test::Click(sheet.FindWindow(wxID_HELP));
        test::Click(sheet.FindWindow(wxID_CANCEL));
    });
    // Reset before the first ASSERT below, which could leave the test early while the opener still
    // refers to the local list.
    SetWebBrowserOpener(nullptr);
    ASSERT_EQ(opened.size(), 1u);
    const std::string page = test::FileOfAddress(opened[0]);
    EXPECT_EQ(page, test::ProgramFolder() + "/help/index.html");
    EXPECT_TRUE(std::filesystem::is_regular_file(page)) << page;
    EXPECT_TRUE(boxes.asked.empty());
}

// The list dialog's refusals, Add with the editor on the new profile, a
// colour and a new name, Copy, and Delete after the question.
TEST_F(SettingsDialogsTest, ColorProfilesAddModifyCopyAndDelete)
{
    PYMDisplay* main = OpenMain();
    ASSERT_NE(main, nullptr);
    profile->SetColor("Night", "ColorBackground", 0x000080);
    ColorProfilesDialog dialog(main->GetWindow(), *profile);
    std::string editorTitle;
    test::RunModal(dialog, [&] {
        wxListBox* list = dialog.GetList();
        EXPECT_EQ(list->GetCount(), 2u);
        // Nothing is selected at first, so the next three clicks each have to be refused with a
        // message of their own.
        EXPECT_EQ(list->GetSelection(), wxNOT_FOUND);
        test::Click(Find<wxWindow>(&dialog, "ModifyColorProfile"));
        test::Click(Find<wxWindow>(&dialog, "CopyColorProfile"));
        test::Click(Find<wxWindow>(&dialog, "DeleteColorProfile"));
        list->SetStringSelection("Default");
        test::Click(Find<wxWindow>(&dialog, "DeleteColorProfile"));
        EXPECT_EQ(BoxText(boxes, 0), "You must first select a color profile to modify.");
        EXPECT_EQ(BoxText(boxes, 1), "You must first select a color profile to copy.");
        EXPECT_EQ(BoxText(boxes, 2), "You must first select a color profile to delete.");
        EXPECT_EQ(BoxText(boxes, 3), "The default color profile cannot be deleted.");
        EXPECT_EQ(boxes.asked.size(), 4u);
        EXPECT_TRUE(dialog.IsModal());

        // Add: the editor opens on "New Color Profile" with its name selected.
        colorAnswers = {0x336699};
        // Queued now and run when the Add click further down opens the editor. That click returns
        // only after the editor has closed.
        WhenModalOpens(editorTitle, [&](wxDialog& editor) {
            auto* name = Find<wxTextCtrl>(&editor, "ColorProfileName");
            EXPECT_EQ(name->GetValue(), "New Color Profile");
            long from = 0;
            long to = 0;
            name->GetSelection(&from, &to);
            // "New Color Profile" has 17 characters, so the whole name is selected and typing
            // replaces it.
            EXPECT_EQ(to - from, 17);
            // The colour is chosen while the profile still has its generated name, so it is stored
            // before the renaming and must survive it.
            test::Click(Find<wxWindow>(&editor, "ColorAirport"));
            // The hyphen is not among the allowed characters.
            name->SetValue("Night-Shift");
            test::Click(editor.FindWindow(wxID_OK));
            EXPECT_TRUE(editor.IsModal()) << "an invalid name keeps the editor open";
            // Differs from the existing "Night" only in case, which is enough to count as the same
            // name.
            name->SetValue("night");
            test::Click(editor.FindWindow(wxID_OK));
            EXPECT_TRUE(editor.IsModal()) << "so does a name in use";
            name->SetValue("Late Shift");
            test::Click(editor.FindWindow(wxID_OK));
            EXPECT_FALSE(editor.IsModal());
        });
        test::Click(Find<wxWindow>(&dialog, "AddColorProfile"));
        EXPECT_EQ(editorTitle, "Modify Color Profile");
        EXPECT_EQ(BoxText(boxes, 4),
                  "Invalid profile name. It must consist of only letters, numbers, underscores and spaces. "
                  "Maximum length is 64 characters.");
        EXPECT_EQ(BoxText(boxes, 5), "A color profile already exists with the name you entered.");
        // The renamed profile appears between the other two, not at the end where a plain append
        // would put it.
        EXPECT_EQ(list->GetStrings(), (wxArrayString{3, std::array<wxString, 3>{"Default", "Late Shift", "Night"}.data()}));

        // Copy, closed with Esc: the copy stays under its generated name.
        list->SetStringSelection("Night");
        WhenModalOpens(editorTitle, [](wxDialog& editor) {
            wxKeyEvent escape(wxEVT_CHAR_HOOK);
            escape.m_keyCode = WXK_ESCAPE;
            editor.ProcessWindowEvent(escape);
        });
        test::Click(Find<wxWindow>(&dialog, "CopyColorProfile"));
        // The second argument makes the search match case.
        EXPECT_NE(list->FindString("Copy of Night", true), wxNOT_FOUND);

        // Delete asks first; No keeps the profile, Yes removes it.
        boxes.answers = {MessageAnswer::No, MessageAnswer::Yes};
        list->SetStringSelection("Night");
        test::Click(Find<wxWindow>(&dialog, "DeleteColorProfile"));
        EXPECT_NE(list->FindString("Night", true), wxNOT_FOUND);
        // Selected again, so that the second attempt does not depend on what the refused one left
        // selected.
        list->SetStringSelection("Night");
        test::Click(Find<wxWindow>(&dialog, "DeleteColorProfile"));
        EXPECT_EQ(list->FindString("Night", true), wxNOT_FOUND);
        // Four refusals, two rejected names and two delete questions make eight boxes, so the
        // first question has index 6.
        ASSERT_EQ(boxes.asked.size(), 8u);
        EXPECT_EQ(boxes.asked[6].text, kConfirmDeleteColorProfileText);
        EXPECT_EQ(boxes.asked[6].caption, "Confirm Delete");
        EXPECT_EQ(boxes.asked[6].defaultAnswer, MessageAnswer::No);
        test::Click(dialog.FindWindow(wxID_OK));
    });
    std::string saved = SaveAndRead();
    EXPECT_NE(saved.find("[:CP:Late Shift]\r\n"), std::string::npos) << saved;
    // 3368601 is 0x336699 in decimal, the colour chosen in the editor.
    EXPECT_TRUE(Holds(saved, "ColorAirport=3368601")) << saved;
    EXPECT_NE(saved.find("[:CP:Copy of Night]\r\n"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("[:CP:Night]"), std::string::npos) << saved;
    // The generated name must leave no trace once the profile has been renamed.
    EXPECT_EQ(saved.find("New Color Profile"), std::string::npos) << saved;
}

// With 30 profiles Add and Copy refuse; Delete still works.
TEST_F(SettingsDialogsTest, ThirtyProfilesAreTheMost)
{
    // Makes P1 to P29, which together with "Default" is exactly the limit of 30.
    for (int i = 1; i < 30; ++i)
        profile->SetColor("P" + std::to_string(i), "ColorBackground", 0);
    ColorProfilesDialog dialog(nullptr, *profile);
    test::RunModal(dialog, [&] {
        EXPECT_EQ(dialog.GetList()->GetCount(), 30u);
        test::Click(Find<wxWindow>(&dialog, "AddColorProfile"));
        // Copy needs a selection; without one it would be refused for that reason and not for the
        // limit.
        dialog.GetList()->SetStringSelection("P1");
        test::Click(Find<wxWindow>(&dialog, "CopyColorProfile"));
        test::Click(Find<wxWindow>(&dialog, "DeleteColorProfile"));
        EXPECT_EQ(dialog.GetList()->GetCount(), 29u);
    });
    // Two refusals and the question before deleting.
    ASSERT_EQ(boxes.asked.size(), 3u);
    EXPECT_EQ(boxes.asked[0].text, "You have reached the maximum number of color profiles.");
    EXPECT_EQ(boxes.asked[1].text, "You have reached the maximum number of color profiles.");
    EXPECT_EQ(boxes.asked[0].icon, MessageIcon::Error);
}

// The display's own profile through Color Profile > Edit...: "Default" keeps
// its name, its background colour reaches the display at once and stays
// after Esc.
TEST_F(SettingsDialogsTest, EditingTheDisplaysProfileRecoloursItAtOnce)
{
    PYMDisplay* main = OpenMain();
    ASSERT_NE(main, nullptr);
    colorAnswers = {0x0000C0};
    std::string title;
    bool readOnly = false;
    WhenModalOpens(title, [&](wxDialog& editor) {
        // Only noted here and checked after the editor has closed.
        readOnly = !Find<wxTextCtrl>(&editor, "ColorProfileName")->IsEditable();
        test::Click(Find<wxWindow>(&editor, "ColorBackground"));
        EXPECT_EQ(Find<ColorSwatchButton>(&editor, "ColorBackground")->GetColor(), 0x0000C0u);
        wxKeyEvent escape(wxEVT_CHAR_HOOK);
        escape.m_keyCode = WXK_ESCAPE;
        editor.ProcessWindowEvent(escape);
    });
    // Returns only when the editor is closed, so the steps had to be queued above.
    main->OnMenuCommand(40062);
    EXPECT_EQ(title, "Modify Color Profile");
    EXPECT_TRUE(readOnly);
    // OpenGL state is read from the current context, so the display's own has to be made current
    // before its clear colour is asked for.
    ASSERT_TRUE(main->MakeCurrent());
    GLfloat clear[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    // 0x0000C0 has 192 in its lowest byte, which is red: 192 / 255 is about 0.75. Blue must be 0,
    // so swapped bytes would fail here.
    EXPECT_NEAR(clear[0], 192.0 / 255.0, 0.01) << "red from 0x0000C0";
    EXPECT_NEAR(clear[2], 0.0, 0.01);
    EXPECT_TRUE(Holds(SaveAndRead(), "ColorBackground=192"));
}

// The filters of the last active display: steps, the tags rule, Apply, and
// an OK without changes that stores nothing.
TEST_F(SettingsDialogsTest, FiltersGoToTheDisplayAndItsSavedKeys)
{
    PYMDisplay* main = OpenMain();
    ASSERT_NE(main, nullptr);
    FiltersDialog unchanged(main->GetWindow(), *main->GetScope(), *profile);
    test::RunModal(unchanged, [&] {
        EXPECT_FALSE(unchanged.IsApplyEnabled());
        // OK without any change must leave the profile unmodified, which is checked after the
        // dialog closes.
        test::Click(unchanged.FindWindow(wxID_OK));
    });
    EXPECT_FALSE(profile->IsModified()) << "nothing changed, nothing stored";

    FiltersDialog dialog(main->GetWindow(), *main->GetScope(), *profile);
    test::RunModal(dialog, [&] {
        // One press is worth 100 feet-field units in this box, so two presses from 0 give 200.
        Spin(&dialog, "AirspaceFloor", 2);
        EXPECT_EQ(Find<wxTextCtrl>(&dialog, "AirspaceFloor")->GetValue(), "200");
        EXPECT_TRUE(dialog.IsApplyEnabled());
        test::Click(dialog.FindWindow(wxID_APPLY));
        EXPECT_FALSE(dialog.IsApplyEnabled());
        // Apply reaches the open display at once, while the dialog stays open.
        EXPECT_EQ(main->GetScope()->GetAirspaceFloor(), 200);

        auto* targets = Find<wxCheckBox>(&dialog, "ShowTargetsAboveCeiling");
        auto* tags = Find<wxCheckBox>(&dialog, "ShowTagsAboveCeiling");
        // Tags depend on targets. Switching targets off unticks and disables the tags box;
        // switching them on again only enables it, so the file ends with targets 1 and tags 0.
        Toggle(targets);
        EXPECT_FALSE(tags->GetValue());
        EXPECT_FALSE(tags->IsEnabled());
        Toggle(targets);
        EXPECT_TRUE(tags->IsEnabled());
        EXPECT_FALSE(tags->GetValue()) << "stays unticked";
        Spin(&dialog, "AirspaceCeiling", 1);
        test::Click(dialog.FindWindow(wxID_OK));
    });
    EXPECT_TRUE(profile->IsModified());
    std::string saved = SaveAndRead();
    // The filter keys are saved with a 1 after the name.
    EXPECT_TRUE(Holds(saved, "AirspaceFloor1=200")) << saved;
    EXPECT_TRUE(Holds(saved, "AirspaceCeiling1=100")) << saved;
    EXPECT_TRUE(Holds(saved, "ShowTargetsAboveCeiling1=1")) << saved;
    EXPECT_TRUE(Holds(saved, "ShowTagsAboveCeiling1=0")) << saved;
}

// Sounds: each event keeps its own file, Play sounds only with sounds on,
// OK stores and Cancel forgets.
TEST_F(SettingsDialogsTest, SoundsKeepAFilePerEventAndPlayOnlyWhenOn)
{
    PYMDisplay* main = OpenMain();
    ASSERT_NE(main, nullptr);
    // A real WAV file, because Play is expected to start it.
    dir.Write("remind.wav", test::SilentWav(44100));
    profile->SetBool("UseSounds", true);
    profile->SetString("SoundError", "error.wav");
    fileAnswers = {dir.File("remind.wav")};
    SoundsDialog dialog(main->GetWindow(), *profile);
    test::RunModal(dialog, [&] {
        auto* events = Find<wxChoice>(&dialog, "SoundEvent");
        auto* file = Find<wxTextCtrl>(&dialog, "SoundFile");
        EXPECT_EQ(events->GetCount(), 14u);
        EXPECT_EQ(events->GetStringSelection(), "Connect");
        // The first event has no file, so there is nothing to play.
        EXPECT_FALSE(Find<wxWindow>(&dialog, "PlaySound")->IsEnabled());
        // Index 11 is the event saved as SoundReminder; index 12, used below, is the one saved as
        // SoundError.
        Select(events, 11);
        test::Click(Find<wxWindow>(&dialog, "SelectSound"));
        EXPECT_EQ(fileChoices, Strings{"Select WAV File | WAV Files (*.wav) | *.wav"});
        EXPECT_EQ(file->GetValue(), dir.File("remind.wav"));
        EXPECT_TRUE(Find<wxWindow>(&dialog, "ClearSound")->IsEnabled());
        test::Click(Find<wxWindow>(&dialog, "PlaySound"));
        EXPECT_TRUE(platform::IsSoundPlaying());
        // Silences the sound, so that the later check for silence is not answered by this one.
        StopSounds();
        Select(events, 12);
        EXPECT_EQ(file->GetValue(), "error.wav");
        test::Click(Find<wxWindow>(&dialog, "ClearSound"));
        EXPECT_EQ(file->GetValue(), "");
        EXPECT_FALSE(Find<wxWindow>(&dialog, "PlaySound")->IsEnabled());
        Select(events, 11);
        EXPECT_EQ(file->GetValue(), dir.File("remind.wav")) << "the events stay independent";
        // Switched off only after Play was tried, and stored by the OK that follows; the second
        // dialog relies on it.
        Toggle(Find<wxCheckBox>(&dialog, "UseSounds"));
        test::Click(dialog.FindWindow(wxID_OK));
    });
    std::string saved = SaveAndRead();
    EXPECT_TRUE(Holds(saved, "SoundReminder=" + dir.File("remind.wav"))) << saved;
    // The key stays in the file with no value, which shows that the cleared sound was stored.
    EXPECT_TRUE(Holds(saved, "SoundError=")) << saved;
    EXPECT_TRUE(Holds(saved, "UseSounds=0")) << saved;

    // Sounds off: Play is silent; Cancel keeps every setting.
    fileAnswers = {dir.File("remind.wav")};
    SoundsDialog again(main->GetWindow(), *profile);
    test::RunModal(again, [&] {
        Select(Find<wxChoice>(&again, "SoundEvent"), 11);
        // The event has a file this time, so only the switched-off sounds can keep Play silent.
        test::Click(Find<wxWindow>(&again, "PlaySound"));
        EXPECT_FALSE(platform::IsSoundPlaying());
        Select(Find<wxChoice>(&again, "SoundEvent"), 0);
        test::Click(Find<wxWindow>(&again, "SelectSound"));
        test::Click(again.FindWindow(wxID_CANCEL));
    });
    // A file was picked for the first event, but Cancel dropped it before it reached the profile.
    EXPECT_EQ(profile->GetString("SoundConnect"), "");
}

}  // namespace
