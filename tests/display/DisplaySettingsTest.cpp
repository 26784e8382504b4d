// The display record against the profile keys, the layer bits, the zoom
// limits and the choice of the scope cursor.
#include <gtest/gtest.h>

#include "display/DisplaySettings.h"
#include "display/PYMDisplayManager.h"
#include "settings/PYMProfile.h"
#include "tests/support/TestSupport.h"
#include "platform/DataFolder.h"

namespace {

class DisplaySettingsTest : public testing::Test {
protected:
    void SetUp() override { SetDataFolder(dir.path()); }
    test::TempDir dir;
    PYMProfile profile;
};

// A profile without display keys opens the documented default display.
TEST_F(DisplaySettingsTest, MissingKeysGiveTheDisplayDefaults)
{
    DisplaySettings s = ReadDisplaySettings(profile, 1);
    EXPECT_EQ(s.left, 10);
    EXPECT_EQ(s.top, 10);
    EXPECT_EQ(s.width, 640);
    EXPECT_EQ(s.height, 480);
    EXPECT_EQ(s.radarMode, 3);
    EXPECT_EQ(s.toggles, 0x3FCC40Eu);
    EXPECT_EQ(s.colorProfile, "Default");
    EXPECT_EQ(s.cameraAltitude, 500);
    EXPECT_EQ(s.terrainAltitude, 20);
    EXPECT_TRUE(s.showTargetsAboveCeiling && s.showTagsAboveCeiling && s.showTargetsBelowFloor && s.showTagsBelowFloor);
    EXPECT_FALSE(s.maximized);
    EXPECT_FALSE(s.minimized);
    EXPECT_EQ(s.zoom, 0.0);
    // The defaults are now in the store under the keys of display 1.
    EXPECT_EQ(profile.GetInt("DisplayWidth1"), 640);
    EXPECT_EQ(profile.GetString("ColorProfile1"), "Default");
}

// Values stored for display 2 are read with that number; floats keep single precision.
TEST_F(DisplaySettingsTest, ReadsTheKeysOfItsNumber)
{
    profile.SetInt("DisplayLocX2", 300);
    profile.SetInt("DisplayWidth2", 800);
    profile.SetFloat("DisplayCenterLon2", -122.3125f);
    profile.SetFloat("DisplayCenterLat2", 47.45f);
    profile.SetInt("DisplayMode2", 11);
    profile.SetString("DisplaySectorFile2", "zse.sct2");
    profile.SetStringList("VisibleFixes2", {"ALPSE", "BANGR"});
    profile.SetBool("DisplayMaximized2", true);
    profile.SetBool("ShowTagsBelowFloor2", false);
    DisplaySettings s = ReadDisplaySettings(profile, 2);
    EXPECT_EQ(s.left, 300);
    EXPECT_EQ(s.width, 800);
    EXPECT_EQ(s.centerLon, static_cast<double>(-122.3125f));
    EXPECT_EQ(s.centerLat, static_cast<double>(47.45f));
    EXPECT_NE(s.centerLat, 47.45);
    EXPECT_EQ(s.radarMode, 11);
    EXPECT_EQ(s.sectorFile, "zse.sct2");
    EXPECT_EQ(s.shownFixes, (std::vector<std::string>{"ALPSE", "BANGR"}));
    EXPECT_TRUE(s.maximized);
    EXPECT_FALSE(s.showTagsBelowFloor);
    EXPECT_EQ(ReadDisplaySettings(profile, 1).width, 640);
}

// Writing numbers the records from 1, sets the count, and keeps the stored
// rectangle of a minimised window.
TEST_F(DisplaySettingsTest, LayoutIsWrittenFromOneAndMinimisedKeepsItsRectangle)
{
    profile.SetInt("DisplayLocX2", 111);
    profile.SetBool("DisplayMaximized2", true);
    DisplaySettings first = ReadDisplaySettings(profile, 1);
    first.left = 50;
    first.zoom = 0.25;
    DisplaySettings second = ReadDisplaySettings(profile, 2);
    second.left = 999;
    second.maximized = false;
    second.minimized = true;
    second.radarMode = 6;
    WriteDisplayLayout(profile, {first, second});
    EXPECT_EQ(profile.GetInt("DisplayCount"), 2);
    EXPECT_EQ(profile.GetInt("DisplayLocX1"), 50);
    EXPECT_FLOAT_EQ(profile.GetFloat("DisplayZoom1"), 0.25f);
    EXPECT_EQ(profile.GetInt("DisplayLocX2"), 111);
    EXPECT_TRUE(profile.GetBool("DisplayMaximized2"));
    EXPECT_EQ(profile.GetInt("DisplayMode2"), 6);
    DisplaySettings back = ReadDisplaySettings(profile, 1);
    EXPECT_EQ(back.left, 50);
    EXPECT_EQ(back.toggles, first.toggles);
}

TEST(DisplayTogglesTest, EveryLayerHasOneBitAndOneCommand)
{
    uint32_t all = 0;
    for (const auto& item : DisplayToggles::MenuItems()) {
        SCOPED_TRACE(item.caption);
        EXPECT_EQ(all & item.bit, 0u);
        all |= item.bit;
        EXPECT_EQ(DisplayToggles::BitForCommand(item.commandId), item.bit);
    }
    EXPECT_EQ(all, 0x0FFFFFFFu);
    EXPECT_EQ(DisplayToggles::BitForCommand(145), 0u);
    EXPECT_EQ(DisplayToggles::BitForCommand(150), DisplayToggles::RadioHistory);
    EXPECT_EQ(DisplayToggles::BitForCommand(113), DisplayToggles::ButtonBar);
}

TEST(ClampZoomTest, ZoomStaysInsideItsLimits)
{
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
        EXPECT_DOUBLE_EQ(ClampZoom(row.zoom, row.width), row.expected);
    }
}

TEST(ScopeCursorTest, CursorFollowsModeSettingAndPositionId)
{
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
