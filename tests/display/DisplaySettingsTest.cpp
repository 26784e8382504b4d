// The display record read from the profile keys, the colours a display
// draws with, the layer bits, the zoom limits and the choice of the scope
// cursor.
#include <cmath>

#include <gtest/gtest.h>

#include "settings/DisplaySettings.h"
#include "display/PYMDisplayManager.h"
#include "scope/ScopeView.h"
#include "settings/PYMProfile.h"
#include "tests/support/TestSupport.h"
#include "platform/DataFolder.h"

namespace {

// These tests check the rules that turn stored settings into what a display uses. The fixture
// gives each test an empty profile and a temporary data folder; its tests store a few keys and
// read back a whole display record or a single colour. The remaining tests need no profile and
// call the layer table, the zoom limits and the cursor choice directly.
class DisplaySettingsTest : public testing::Test {
protected:
    void SetUp() override { SetDataFolder(dir.path()); }
    test::TempDir dir;
    PYMProfile profile;
};

// A profile without display keys opens the default display of the key
// catalogue; reading the record adds nothing to the store.
TEST_F(DisplaySettingsTest, MissingKeysGiveTheCatalogueDefaults)
{
    DisplaySettings s = profile.GetDisplayLayout(1);
    EXPECT_EQ(s.left, 10);
    EXPECT_EQ(s.top, 10);
    EXPECT_EQ(s.width, 640);
    EXPECT_EQ(s.height, 480);
    EXPECT_EQ(s.mode, 3);
    EXPECT_EQ(static_cast<uint32_t>(s.toggles), DisplayToggles::Default);
    EXPECT_EQ(s.colorProfile, "Default");
    EXPECT_EQ(s.cameraAlt, 500);
    EXPECT_EQ(s.terrainAlt, 20);
    EXPECT_TRUE(s.showTargetsAboveCeiling && s.showTagsAboveCeiling && s.showTargetsBelowFloor && s.showTagsBelowFloor);
    EXPECT_FALSE(s.maximized);
    EXPECT_FALSE(s.minimized);
    EXPECT_DOUBLE_EQ(s.centerLon, 83.0);
    EXPECT_DOUBLE_EQ(s.centerLat, -70.0);
    EXPECT_DOUBLE_EQ(s.ringLon, 83.0);
    EXPECT_DOUBLE_EQ(s.ringLat, -70.0);
    EXPECT_DOUBLE_EQ(s.zoom, 1.0);
    // A lookup that inserted the missing key, as operator[] on a map does, would leave a count of
    // 1 here.
    EXPECT_EQ(profile.IntValues().count("DisplayWidth1"), 0u);

    // The record's own defaults are the same.
    DisplaySettings plain;
    // The defaults stand both in the key catalogue and in the record, so a change to one must be
    // made to the other.
    EXPECT_EQ(plain.width, s.width);
    EXPECT_EQ(plain.toggles, s.toggles);
    EXPECT_DOUBLE_EQ(plain.centerLon, s.centerLon);
    EXPECT_DOUBLE_EQ(plain.zoom, s.zoom);
}

// Values stored for display 2 are read with that number; floats keep single precision.
TEST_F(DisplaySettingsTest, ReadsTheKeysOfItsNumber)
{
    profile.SetInt("DisplayLocX2", 300);
    profile.SetInt("DisplayWidth2", 800);
    // This longitude is exact in single precision, while the latitude below is not: 47.45f widens
    // to about 47.4500008. The checks therefore compare with the widened float, and the inequality
    // shows that the digits were not restored.
    profile.SetFloat("DisplayCenterLon2", -122.3125f);
    profile.SetFloat("DisplayCenterLat2", 47.45f);
    profile.SetInt("DisplayMode2", 11);
    profile.SetString("DisplaySectorFile2", "zse.sct2");
    profile.SetStringList("VisibleFixes2", {"ALPSE", "BANGR"});
    profile.SetBool("DisplayMaximized2", true);
    profile.SetBool("ShowTagsBelowFloor2", false);
    profile.SetString("ColorProfile2", "");
    DisplaySettings s = profile.GetDisplayLayout(2);
    EXPECT_EQ(s.left, 300);
    EXPECT_EQ(s.width, 800);
    EXPECT_EQ(s.centerLon, static_cast<double>(-122.3125f));
    EXPECT_EQ(s.centerLat, static_cast<double>(47.45f));
    EXPECT_NE(s.centerLat, 47.45);
    EXPECT_EQ(s.mode, 11);
    EXPECT_EQ(s.sectorFile, "zse.sct2");
    EXPECT_EQ(s.visibleFixes, (std::vector<std::string>{"ALPSE", "BANGR"}));
    EXPECT_TRUE(s.maximized);
    EXPECT_FALSE(s.showTagsBelowFloor);
    EXPECT_EQ(s.colorProfile, "") << "a present empty value is not the default";
    // The width of 800 stored for display 2 must not reach display 1, which still gets the
    // default.
    EXPECT_EQ(profile.GetDisplayLayout(1).width, 640);
}

// A display draws with its colour profile; without one of that name with
// "Default", and without that too with the built-in default colours, never
// with the white that an unknown profile gives.
TEST_F(DisplaySettingsTest, DisplayColoursFallBackToDefaultNotWhite)
{
    // GetColor answers white for a colour it does not find; GetDisplayColor, on the same empty
    // profile, goes on to the built-in black.
    EXPECT_EQ(profile.GetColor("Default", "ColorBackground"), 0xFFFFFFu);
    EXPECT_EQ(profile.GetDisplayColor("Default", "ColorBackground"), 0x000000u);
    EXPECT_EQ(profile.GetDisplayColor("Night", "ColorVOR"), 0x002E5Bu);
    profile.SetColor("Default", "ColorBackground", 0x102030);
    EXPECT_EQ(profile.GetDisplayColor("Night", "ColorBackground"), 0x102030u);
    profile.SetColor("Night", "ColorBackground", 0x0000FF);
    EXPECT_EQ(profile.GetDisplayColor("Night", "ColorBackground"), 0x0000FFu);
    // The fallback works key by key: Night exists by now but holds only a background, and so does
    // Default, so this colour still comes from the built-in set.
    EXPECT_EQ(profile.GetDisplayColor("Night", "ColorVOR"), 0x002E5Bu) << "a key the profile lacks";
}

TEST(DisplayTogglesTest, EveryLayerHasOneBitAndOneCommand)
{
    uint32_t all = 0;
    for (const auto& item : DisplayToggles::MenuItems()) {
        SCOPED_TRACE(item.caption);
        // The bits seen so far are gathered in one mask, so a bit used by two layers shows up as
        // an overlap at the second one.
        EXPECT_EQ(all & item.bit, 0u);
        all |= item.bit;
        EXPECT_EQ(DisplayToggles::BitForCommand(item.commandId), item.bit);
    }
    // The layers together fill the low 28 bits without a gap, so a new layer needs a new bit and a
    // new value here.
    EXPECT_EQ(all, 0x0FFFFFFFu);
    // A command that belongs to no layer gives 0, so callers can tell it from a layer's command.
    EXPECT_EQ(DisplayToggles::BitForCommand(145), 0u);
    EXPECT_EQ(DisplayToggles::BitForCommand(150), DisplayToggles::RadioHistory);
    EXPECT_EQ(DisplayToggles::BitForCommand(113), DisplayToggles::ButtonBar);
}

TEST(ClampZoomTest, ZoomStaysInsideItsLimits)
{
    // The lower limit is fixed, while the upper one shrinks with the width: 16000 / 1000 gives 16
    // for the wide view, and width 0 gives 16000 rather than a division by zero. NaN needs its own
    // row because every ordered comparison with it is false, so a plain range check could let it
    // through.
    struct Row {
        double zoom;
        int width;
        double expected;
        const char* note;
    } rows[] = {
        {0.0, 640, 0.00001, "zero zoom from a new profile"},
        {-1.0, 640, 0.00001, "negative zoom"},
        {0.000001, 640, 0.00001, "closer than the limit"},
        {0.5, 640, 0.5, "inside the limits"},
        {20.0, 1000, 16.0, "a 1000-pixel view stops at 16 NM per pixel"},
        {20000.0, 0, 16000.0, "a view of width 0 stops at 16000"},
        {std::nan(""), 640, 0.00001, "not a number"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        EXPECT_DOUBLE_EQ(ClampScopeZoom(row.zoom, row.width), row.expected);
    }
}

TEST(ScopeCursorTest, CursorFollowsModeSettingAndPositionId)
{
    // The rows follow the order of precedence. Mode 10 wins even over the system cursor, and the
    // system cursor wins over the other modes. In modes 3 and 11 the position id picks the cursor,
    // but only with a primary frequency and a single digit or capital letter; the mode 11 rows
    // that miss this get 240. Letters count up from A at 196, so Z is 196 + 25 = 221.
    struct Row {
        int mode;
        bool system;
        int frequency;
        const char* id;
        int expected;
        const char* note;
    } rows[] = {
        {10, true, 0, "", 376, "TAAATS wins over the system cursor"},
        {5, true, 0, "", 0, "system cursor"},
        {5, false, 0, "", 167, "PYM mode"},
        {11, false, 0, "A", 240, "STARS without a primary frequency"},
        {11, false, 134000, "7", 193, "STARS with digit 7"},
        {3, false, 134000, "A", 196, "ARTS with letter A"},
        {3, false, 134000, "Z", 221, "ARTS with letter Z"},
        {11, false, 134000, "2A", 240, "two characters"},
        {11, false, 134000, "a", 240, "lower case is no letter"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        EXPECT_EQ(ChooseScopeCursor(row.mode, row.system, row.frequency, row.id), row.expected);
    }
}

}  // namespace
