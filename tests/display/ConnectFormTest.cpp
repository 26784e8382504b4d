// The Connect dialog's rules without a window: the field checks and their
// order, what is cut and what is refused, storing with the modified flag,
// the facility that is not stored, and the server to select.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "display/dialogs/ConnectForm.h"
#include "platform/DataFolder.h"
#include "settings/PYMProfile.h"
#include "tests/support/TestSupport.h"

namespace {

// Checks the rules behind the Connect dialog on plain ConnectEntries values. Entries go through
// CutConnectEntries and then CheckConnectEntries, which gives the first refused field or nothing;
// StoreConnectEntries writes them to a profile and ReadConnectEntries reads them back. The tests
// start from this one good set and change a little at a time, so a refusal or a modified flag can
// be traced to that change. The rest covers the server list, its selection, and the order of the
// facility and rating names.
ConnectEntries GoodEntries()
{
    ConnectEntries entries;
    entries.callsign = "EDDF_APP";
    entries.realName = "Jane Doe";
    entries.facility = 5;
    entries.rating = 5;
    entries.cid = "1234567";
    entries.password = "secret";
    entries.server = "TEST-EAST";
    return entries;
}

TEST(ConnectForm, FieldsAreCheckedInOrderAndLongCallsignsOrPasswordsRefused)
{
    // Each row alters a good set of entries; nullopt means the result is accepted.
    struct Row {
        std::function<void(ConnectEntries&)> change;
        std::optional<ConnectField> refused;
        const char* note;
    } rows[] = {
        {[](ConnectEntries&) {}, std::nullopt, "all fine"},
        {[](ConnectEntries& e) { e.callsign.clear(); }, ConnectField::Callsign, "empty callsign"},
        {[](ConnectEntries& e) { e.callsign = "EDDF_N_APP"; }, std::nullopt, "ten characters"},
        {[](ConnectEntries& e) { e.callsign = "EDDF_NR_APP"; }, ConnectField::Callsign, "eleven are refused, not cut"},
        {[](ConnectEntries& e) { e.realName.clear(); }, ConnectField::RealName, "empty name"},
        {[](ConnectEntries& e) { e.realName = std::string(60, 'n'); }, std::nullopt, "a long name is cut"},
        {[](ConnectEntries& e) { e.cid.clear(); }, ConnectField::Cid, "empty member id"},
        {[](ConnectEntries& e) { e.cid = "123456789012345"; }, std::nullopt, "a long member id is cut"},
        {[](ConnectEntries& e) { e.password.clear(); }, ConnectField::Password, "empty password"},
        {[](ConnectEntries& e) { e.password = std::string(49, 'p'); }, std::nullopt, "49 characters"},
        {[](ConnectEntries& e) { e.password = std::string(50, 'p'); }, ConnectField::Password, "50 are refused"},
        {[](ConnectEntries& e) { e.password.clear(); e.callsign.clear(); }, ConnectField::Callsign, "callsign first"},
        {[](ConnectEntries& e) { e.server.clear(); e.facility = -1; e.rating = 0; }, std::nullopt, "not checked"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        // A fresh copy for each row, so that changes do not add up.
        ConnectEntries entries = GoodEntries();
        row.change(entries);
        // Cutting comes first, and that decides the outcome: a name of 60 characters is 49 long
        // when checked and passes, while an eleven-character callsign is not cut and is refused.
        std::optional<ConnectProblem> problem = CheckConnectEntries(CutConnectEntries(entries));
        ASSERT_EQ(problem.has_value(), row.refused.has_value());
        if (problem) {
            EXPECT_EQ(problem->field, *row.refused);
        }
    }
    ConnectEntries cut = GoodEntries();
    cut.realName = std::string(60, 'n');
    cut.cid = "123456789012345";
    cut.callsign = "EDDF_NR_APP";
    cut = CutConnectEntries(cut);
    // Name and member ID keep their beginning, at most 49 and 11 characters: of the fifteen digits
    // the first eleven remain. The callsign comes back whole, so the check can still see that it
    // is too long.
    EXPECT_EQ(cut.realName.size(), 49u);
    EXPECT_EQ(cut.cid, "12345678901");
    EXPECT_EQ(cut.callsign, "EDDF_NR_APP");

    // Several fields are empty here, and the message is the callsign's because that field is
    // checked first.
    EXPECT_EQ(CheckConnectEntries({})->message,
              "Invalid callsign. It is either empty or too long. This field is required.");
    ConnectEntries noPassword = GoodEntries();
    noPassword.password.clear();
    EXPECT_EQ(CheckConnectEntries(noPassword)->message,
              "Invalid password. It is either empty or too long. This field is required.");
}

// Starts with a profile that already holds the good entries, so storing the same set again is no
// change.
class ConnectStoreTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetDataFolder(dir.path());
        ConnectEntries entries = GoodEntries();
        // These setters do not raise the modified flag; the first check of the next test depends
        // on that.
        profile.SetString("Callsign", entries.callsign);
        profile.SetString("RealName", entries.realName);
        profile.SetInt("Facility", entries.facility);
        profile.SetInt("Rating", entries.rating);
        profile.SetString("CID", entries.cid);
        profile.SetString("Password", entries.password);
        profile.SetString("Server", entries.server);
    }
    test::TempDir dir;
    PYMProfile profile;
};

TEST_F(ConnectStoreTest, OnlyAChangeMarksTheProfileModified)
{
    // Equal values leave the flag down, so pressing Connect without edits does not make the
    // profile look changed.
    StoreConnectEntries(profile, GoodEntries());
    EXPECT_FALSE(profile.IsModified());

    // One change for each of the seven entries, so a field left out of the comparison would show.
    for (auto change : std::vector<std::function<void(ConnectEntries&)>>{
             [](ConnectEntries& e) { e.callsign = "EDDF_TWR"; }, [](ConnectEntries& e) { e.realName = "J. Doe"; },
             [](ConnectEntries& e) { e.facility = 4; }, [](ConnectEntries& e) { e.rating = 6; },
             [](ConnectEntries& e) { e.cid = "7654321"; }, [](ConnectEntries& e) { e.password = "other"; },
             [](ConnectEntries& e) { e.server = "TEST-WEST"; }}) {
        // Storing the good set at the end of the previous round raised the flag, so it is lowered
        // before the next change.
        profile.SetModified(false);
        ConnectEntries entries = GoodEntries();
        change(entries);
        StoreConnectEntries(profile, entries);
        EXPECT_TRUE(profile.IsModified());
        // Puts the good values back, so that the next round differs from the profile in one field
        // only.
        StoreConnectEntries(profile, GoodEntries());
    }
    ConnectEntries changed = GoodEntries();
    changed.password = "n3w";
    changed.server = "TEST-WEST";
    StoreConnectEntries(profile, changed);
    // Reading back shows that the new values were written, not just that the flag was raised.
    EXPECT_EQ(ReadConnectEntries(profile).password, "n3w");
    EXPECT_EQ(ReadConnectEntries(profile).server, "TEST-WEST");
}

// A facility outside 0 to 6 leaves the list without a selection; storing then
// keeps the stored value. A rating outside the list is stored as 0 again.
TEST_F(ConnectStoreTest, NoFacilitySelectionKeepsTheStoredFacility)
{
    profile.SetInt("Facility", 9);
    profile.SetInt("Rating", 0);
    ConnectEntries entries = GoodEntries();
    // -1 is the list's index when nothing is selected.
    entries.facility = -1;
    entries.rating = 0;
    StoreConnectEntries(profile, entries);
    // The facility is skipped and the rating equals the stored 0, so nothing has changed.
    EXPECT_FALSE(profile.IsModified());
    EXPECT_EQ(profile.GetInt("Facility"), 9);
    EXPECT_EQ(profile.GetInt("Rating"), 0);
    // 7 is the first value past the end of the seven facilities and is skipped like -1, while 6
    // below is the last one accepted.
    entries.facility = 7;
    StoreConnectEntries(profile, entries);
    EXPECT_EQ(profile.GetInt("Facility"), 9);
    entries.facility = 6;
    StoreConnectEntries(profile, entries);
    EXPECT_EQ(profile.GetInt("Facility"), 6);
    EXPECT_TRUE(profile.IsModified());
}

TEST(ConnectForm, ServerListSelectsTheStoredServerOrTheFirst)
{
    using Strings = std::vector<std::string>;
    // Out of order and in mixed case on purpose. The sorted result has "alpha" first, which shows
    // that case is ignored: by character code, capitals would come before it.
    Strings idents{"TEST-WEST", "alpha", "TEST-EAST"};
    EXPECT_EQ(ConnectServerChoices(idents, "TEST-WEST"), (Strings{"alpha", "TEST-EAST", "TEST-WEST"}));
    // AUTOMATIC joins the list because it is the stored server. It is sorted in like a name, after
    // "alpha", which makes its index 1.
    Strings withAutomatic = ConnectServerChoices(idents, "AUTOMATIC");
    EXPECT_EQ(withAutomatic, (Strings{"alpha", "AUTOMATIC", "TEST-EAST", "TEST-WEST"}));
    EXPECT_EQ(ConnectServerSelection(withAutomatic, "AUTOMATIC"), 1);
    // When the servers already include AUTOMATIC, it is not added a second time.
    EXPECT_EQ(ConnectServerChoices({"AUTOMATIC", "B"}, "AUTOMATIC"), (Strings{"AUTOMATIC", "B"}));

    Strings choices = ConnectServerChoices(idents, "test-west");
    // The stored name is matched whatever its case, at index 2 behind "alpha" and "TEST-EAST".
    EXPECT_EQ(ConnectServerSelection(choices, "test-west"), 2);
    // A server that is gone, or none stored, falls back to the first entry, so a list with entries
    // has a selection.
    EXPECT_EQ(ConnectServerSelection(choices, "GONE"), 0);
    EXPECT_EQ(ConnectServerSelection(choices, ""), 0);
    // Without entries there is no first one to fall back to, and -1 means no selection.
    EXPECT_EQ(ConnectServerSelection({}, "GONE"), -1);
}

TEST(ConnectForm, FacilityAndRatingNamesAreInStoredOrder)
{
    // A facility is stored as its position in this list, so reordering or inserting names would
    // change the meaning of saved profiles. The size is asserted first because the checks below
    // index into the list.
    ASSERT_EQ(ConnectFacilityNames().size(), 7u);
    EXPECT_EQ(ConnectFacilityNames()[0], "Observer");
    EXPECT_EQ(ConnectFacilityNames()[5], "Approach/Departure");
    // Twelve names at positions 0 to 11. A stored rating of 0 selects nothing in the dialog, so
    // unlike the facility it does not stand for the first name.
    ASSERT_EQ(ConnectRatingNames().size(), 12u);
    EXPECT_EQ(ConnectRatingNames()[4], "Controller1");
    EXPECT_EQ(ConnectRatingNames()[11], "Administrator");
}

}  // namespace
