// The comms panel's boxes and editor without a window: the PRIM, TX and RX
// rules, the frequency lists the rest of the program asks for, and the
// editor's checks on names and frequencies.
#include <gtest/gtest.h>

#include "settings/PYMProfile.h"
#include "tools/CommsPanelModel.h"
#include "util/DisplayServices.h"

namespace {

// Clicks and edits go to the model, and the tests read back its frequency lists, box states and
// editor results. Names and frequencies live in the profile, while the model keeps only the ticks
// by row, so a changed entry shows without a new click. The model reaches the profile and the
// message display through globals, which must be set before Init() and cleared before the objects
// go. Until Init() has run, no row counts as ticked.
class CommsPanelModelTest : public testing::Test {
protected:
    CommsPanelModelTest()
    {
        // The model's static functions, such as EntryName() and ButtonText(), take no profile
        // argument, so this global has to be in place before they are called.
        gProfile = &profile;
        SetDisplayServices(&display);
        // Rows 0 to 3 hold frequencies; the others are empty.
        SetEntry(0, "EDDF_APP", 118500);
        SetEntry(1, "EDDF_TWR", 119900);
        SetEntry(2, "LANGEN", 127500);
        SetEntry(3, "EDDF_GND", 121800);
        model.Init();
    }
    ~CommsPanelModelTest() override
    {
        // The destructor body runs before the members are destroyed, so neither global is left
        // pointing at a dead object.
        SetDisplayServices(nullptr);
        gProfile = nullptr;
    }

    // Writes straight to the profile, past the editor's checks. Frequencies are whole kHz under
    // keys ending in the row number: row 2 with 127.500 is stored as 127500 in CommsEntryFreq2.
    void SetEntry(int row, const std::string& name, int kHz)
    {
        profile.SetString("CommsEntryName" + std::to_string(row), name);
        profile.SetInt("CommsEntryFreq" + std::to_string(row), kHz);
    }

    // Returns the error lines recorded since the last call. Clearing the display also drops lines
    // of other kinds, so each call starts afresh.
    std::vector<std::string> Errors()
    {
        std::vector<std::string> errors;
        for (const MessageLine& line : display.Lines()) {
            if (line.kind == MessageKind::Error)
                errors.push_back(line.text);
        }
        display.Clear();
        return errors;
    }

    PYMProfile profile;
    RecordingDisplayServices display;
    CommsPanelModel model;
};

TEST_F(CommsPanelModelTest, WithNoBoxTickedOnlyGuardAndControllersAreReceived)
{
    // These two frequencies belong to no row: they are listed with nothing ticked, and
    // CountReceiveRows() leaves them out.
    EXPECT_EQ(model.GetReceiveFrequencies(), (std::vector<int>{121500, 149999}));
    EXPECT_TRUE(model.GetTransmitFrequencies().empty());
    EXPECT_EQ(model.GetPrimaryFrequency(), 0);
    EXPECT_EQ(model.CountReceiveRows(), 0);
}

TEST_F(CommsPanelModelTest, ListsFollowTheTicksInRowOrder)
{
    // Row 2 is ticked before row 0, yet row 0 comes first in the lists. The TX click on row 0 also
    // ticks its RX, which puts 118500 among the received frequencies.
    model.OnReceiveClicked(2, true);
    model.OnTransmitClicked(0, true);
    EXPECT_EQ(model.GetReceiveFrequencies(), (std::vector<int>{118500, 127500, 121500, 149999}));
    EXPECT_EQ(model.GetTransmitFrequencies(), (std::vector<int>{118500}));
    EXPECT_EQ(model.GetReceiveRows(), (std::vector<int>{0, 2}));
    EXPECT_TRUE(model.IsTransmitChecked(0));
    EXPECT_FALSE(model.IsTransmitChecked(2));
    EXPECT_FALSE(model.IsReceiveChecked(12));
    EXPECT_TRUE(model.IsCommsFrequency(127500));
    EXPECT_FALSE(model.IsCommsFrequency(127550));

    // The frequencies are read at each call: an edit shows at once.
    SetEntry(2, "LANGEN", 128000);
    EXPECT_EQ(model.GetReceiveFrequencies(), (std::vector<int>{118500, 128000, 121500, 149999}));

    // Another profile, or the end: no row answers until the next Init.
    model.ClearRowTables();
    EXPECT_EQ(model.GetReceiveFrequencies(), (std::vector<int>{121500, 149999}));
    EXPECT_TRUE(model.GetTransmitFrequencies().empty());
    EXPECT_FALSE(model.IsTransmitChecked(0));
    model.Init();
    // Row 0 was transmitting before the tables were cleared; Init() makes the rows answer again
    // but does not bring old ticks back.
    EXPECT_TRUE(model.GetTransmitFrequencies().empty());
}

TEST_F(CommsPanelModelTest, TransmitImpliesReceiveAndNoReceiveNoTransmit)
{
    model.OnTransmitClicked(1, true);
    // The five flags are the PRIM tick, the TX and RX ticks, and whether TX and RX can be changed.
    EXPECT_EQ(model.Boxes(1), (CommsRowBoxes{false, true, true, true, true}));
    // Unticking RX takes TX with it, since a row may not transmit on a frequency it does not
    // receive.
    model.OnReceiveClicked(1, false);
    EXPECT_EQ(model.Boxes(1), (CommsRowBoxes{false, false, false, true, true}));
    EXPECT_EQ(model.GetPrimaryFrequency(), 0);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(CommsPanelModelTest, AnEmptyEntryTakesNoTick)
{
    // A tick on another row, set first, shows at the end that the refused clicks did not disturb
    // it.
    model.OnReceiveClicked(1, true);
    // The three handlers share one signature, so a member pointer runs the same checks on each.
    // Errors() empties the display every time round, so exactly one message per click is required.
    for (auto click : {&CommsPanelModel::OnPrimaryClicked, &CommsPanelModel::OnTransmitClicked,
                       &CommsPanelModel::OnReceiveClicked}) {
        (model.*click)(7, true);
        EXPECT_EQ(model.Boxes(7), CommsRowBoxes{});
        EXPECT_EQ(Errors(), (std::vector<std::string>{"No frequency specified."}));
    }
    EXPECT_EQ(model.GetPrimaryFrequency(), 0);
    EXPECT_TRUE(model.IsReceiveChecked(1));
}

TEST_F(CommsPanelModelTest, ThePrimaryEntryReceivesAndTransmitsAndMovesOnAsAWhole)
{
    model.OnPrimaryClicked(1, true);
    EXPECT_EQ(model.GetPrimaryFrequency(), 119900);
    EXPECT_EQ(model.Boxes(1), (CommsRowBoxes{true, true, true, false, false}));

    // Row 3 becomes primary: row 1 keeps its ticks but may change them again.
    model.OnPrimaryClicked(3, true);
    EXPECT_EQ(model.GetPrimaryFrequency(), 121800);
    EXPECT_EQ(model.Boxes(1), (CommsRowBoxes{false, true, true, true, true}));
    EXPECT_EQ(model.Boxes(3), (CommsRowBoxes{true, true, true, false, false}));

    // The locked boxes of the primary row ignore a click.
    model.OnReceiveClicked(3, false);
    EXPECT_TRUE(model.IsReceiveChecked(3));

    // Unticked: TX and RX stay ticked and are free again; no primary.
    model.OnPrimaryClicked(3, false);
    EXPECT_EQ(model.GetPrimaryFrequency(), 0);
    EXPECT_EQ(model.Boxes(3), (CommsRowBoxes{false, true, true, true, true}));
    // Losing the primary does not stop transmission: both former primary rows are still listed, in
    // row order.
    EXPECT_EQ(model.GetTransmitFrequencies(), (std::vector<int>{119900, 121800}));
}

TEST_F(CommsPanelModelTest, TheEditorIsLockedWhileItsEntryReceives)
{
    EXPECT_EQ(model.SelectEntry(2).frequency, "127.500");
    EXPECT_TRUE(model.IsEditorEnabled());
    model.OnReceiveClicked(2, true);
    // The tick alone locks the editor, without selecting the row again, so the state follows the
    // selected row's RX box.
    EXPECT_FALSE(model.IsEditorEnabled());
    // PRIM ticks RX as well, so a primary row is locked in the editor for the same reason.
    model.OnPrimaryClicked(1, true);
    EXPECT_EQ(model.SelectEntry(1).name, "EDDF_TWR");
    EXPECT_FALSE(model.IsEditorEnabled());
}

TEST_F(CommsPanelModelTest, FrequenciesShowWithSevenCharacters)
{
    // Short values are filled with zeros on the left, so 99500 becomes 099.500. An empty entry
    // shows as 000.000, which SaveEntry() accepts back as 0.
    EXPECT_EQ(CommsPanelModel::FormatFrequency(0), "000.000");
    EXPECT_EQ(CommsPanelModel::FormatFrequency(118700), "118.700");
    EXPECT_EQ(CommsPanelModel::FormatFrequency(99500), "099.500");
    EXPECT_EQ(CommsPanelModel::ButtonText(0), "EDDF_APP");
    EXPECT_EQ(CommsPanelModel::ButtonText(9), "-----");
}

TEST_F(CommsPanelModelTest, TheEditorChecksNamesAndFrequencies)
{
    const std::string badName =
        "Invalid name. It must consist of only letters, numbers, underscores, dashes, and spaces. Maximum length "
        "is 12 characters.";
    const std::string badFrequency =
        "Invalid frequency. It must contain 3 digits followed by a decimal point, followed by 3 digits. The first "
        "digit must be a 1.";
    const std::string taken = "The frequency you have entered is already assigned to another entry.";
    // One editor input and its outcome. Field 1084 goes with a bad name and 1085 with a bad
    // frequency; when an error is expected, the stored values are not compared.
    struct Row {
        int row;
        std::string name;
        std::string frequency;
        int errorField;  // 0 when stored
        std::string error;
        std::string storedName;
        int storedKHz;
        const char* note;
    };
    // Cutting to length comes before the check, so 118.1000 is read as 118.100 and stored as
    // 118100. For 128.010, multiplying by 1000 and dropping the fraction could give 128009, so the
    // expected 128010 guards the conversion.
    const Row rows[] = {
        {5, "ABCDEFGHIJKL", "118.100", 0, "", "ABCDEFGHIJKL", 118100, "a name of exactly 12 characters"},
        {5, "ABCDEFGHIJKLMN", "118.100", 0, "", "ABCDEFGHIJKL", 118100, "a longer name keeps its first 12"},
        {5, "", "118.100", 0, "", "", 118100, "an empty name"},
        {5, "Feeder-2 W_x", "199.999", 0, "", "Feeder-2 W_x", 199999, "letters, digits, '-', '_' and blanks"},
        {5, "EDDF:APP", "118.100", 1084, badName, "", 0, "a colon in the name"},
        {5, "EDDF", "100.000", 0, "", "EDDF", 100000, "100.000"},
        {5, "EDDF", "128.010", 0, "", "EDDF", 128010, "a frequency whose double lies just below it"},
        {5, "EDDF", "99.000", 1085, badFrequency, "", 0, "two digits before the point"},
        {5, "EDDF", "118.7", 1085, badFrequency, "", 0, "one decimal"},
        {5, "EDDF", "218.000", 1085, badFrequency, "", 0, "not beginning with 1"},
        {5, "EDDF", "118.1000", 0, "", "EDDF", 118100, "an eighth character is cut off"},
        {5, "EDDF", "118.500", 1085, taken, "", 0, "the frequency of row 0"},
        {0, "EDDF_APP", "118.500", 0, "", "EDDF_APP", 118500, "a row keeps its own frequency"},
        {6, "EDDF", "000.000", 0, "", "EDDF", 0, "empty, without the duplicate test"},
        {7, "", "000.000", 0, "", "", 0, "a second empty entry"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        // All cases share one profile, so the row is emptied first and nothing stored by an
        // earlier case remains in it.
        SetEntry(row.row, "", 0);
        // Row 0 needs its frequency back, or the case would not show that a row is left out of its
        // own duplicate test.
        if (row.row == 0)
            SetEntry(0, "EDDF_APP", 118500);
        // Reset after the entries are prepared, so the flag tells only whether SaveEntry() changed
        // the profile.
        profile.SetModified(false);
        // SaveEntry() takes no row number: it stores to the selected row, and only while the
        // editor is open.
        model.SelectEntry(row.row);
        model.SetEditorOpen(true);
        std::optional<CommsEntryError> error = model.SaveEntry(row.name, row.frequency);
        if (row.errorField != 0) {
            // ASSERT rather than EXPECT, because the next lines read through the optional and must
            // not run when it is empty.
            ASSERT_TRUE(error.has_value());
            EXPECT_EQ(error->field, row.errorField);
            EXPECT_EQ(error->text, row.error);
            EXPECT_FALSE(profile.IsModified());
            continue;
        }
        EXPECT_FALSE(error.has_value());
        EXPECT_EQ(CommsPanelModel::EntryName(row.row), row.storedName);
        EXPECT_EQ(CommsPanelModel::EntryFrequency(row.row), row.storedKHz);
        EXPECT_TRUE(profile.IsModified());
    }
}

TEST_F(CommsPanelModelTest, NothingIsStoredWhileTheEditorIsClosed)
{
    model.SelectEntry(5);
    model.SetEditorOpen(false);
    // With the editor closed, saving returns no error although nothing is stored, so a caller
    // can't take a missing error as proof of a save.
    EXPECT_FALSE(model.SaveEntry("NEW", "123.450").has_value());
    EXPECT_EQ(CommsPanelModel::EntryFrequency(5), 0);
    EXPECT_FALSE(profile.IsModified());
}

}  // namespace
