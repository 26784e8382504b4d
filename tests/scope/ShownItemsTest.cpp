/*
 * Checks how typed names and diagram names switch on and off in the lists of a ShownItems, and
 * which geography layers a call reports for rebuilding. The tests call free functions on a plain
 * ShownItems and then read its lists by ShownList. Within a test the lists carry over from call to
 * call, so the order of the toggles matters.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scope/GeographyLayout.h"
#include "scope/ShownItems.h"

namespace {

using Names = std::vector<std::string>;
using Layers = std::vector<GeographyLayer>;

TEST(ShownItemsTest, TypedNamesAreUpperCasedAndToggledInTheirKindsList)
{
    ShownItems shown;
    EXPECT_EQ(ToggleShownItems(shown, "abc  def", 0, false), Layers{GeographyLayer::Fixes});
    EXPECT_EQ(shown[ShownList::Fixes], (Names{"ABC", "DEF"}));
    ToggleShownItems(shown, "abc def", 0, true);
    EXPECT_EQ(shown[ShownList::Fixes], (Names{"ABC", "DEF"})) << "addOnly keeps present names";
    // DEF is in the list and goes, GHI is not and joins at the end: ABC, DEF becomes ABC, GHI.
    ToggleShownItems(shown, "def ghi", 0, false);
    EXPECT_EQ(shown[ShownList::Fixes], (Names{"ABC", "GHI"})) << "present removed, absent appended";
    ToggleShownItems(shown, "abc ghi", 0, false);
    EXPECT_TRUE(shown[ShownList::Fixes].empty());

    // Kinds 7 and -1 have no list of their own here and fall back to Fixes. Airways reports two
    // layers, low and high.
    struct Row {
        int kind;
        ShownList list;
        Layers rebuilt;
    } rows[] = {
        {0, ShownList::Fixes, {GeographyLayer::Fixes}},
        {1, ShownList::VORs, {GeographyLayer::VORs}},
        {2, ShownList::NDBs, {GeographyLayer::NDBs}},
        {3, ShownList::Airports, {GeographyLayer::Airports}},
        {4, ShownList::Centerlines, {GeographyLayer::Centerlines}},
        {5, ShownList::Airways, {GeographyLayer::LowAirways, GeographyLayer::HighAirways}},
        {7, ShownList::Fixes, {GeographyLayer::Fixes}},
        {-1, ShownList::Fixes, {GeographyLayer::Fixes}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        ShownItems items;
        EXPECT_EQ(ToggleShownItems(items, "x1", row.kind, false), row.rebuilt);
        EXPECT_EQ(items[row.list], Names{"X1"});
        EXPECT_EQ(ClearShownItems(items, row.kind), row.rebuilt);
        EXPECT_TRUE(items[row.list].empty());
    }
}

TEST(ShownItemsTest, DiagramNamesKeepCaseAndBlanksAndToggleInBothLists)
{
    ShownItems shown;
    // Star B starts in just one of the two lists, so the same toggle adds it to SIDs and takes it
    // out of STARs.
    shown[ShownList::STARs] = {"Star B"};
    EXPECT_EQ(ToggleDiagram(shown, "KBOS Rwy 4R|Star B"), Layers{GeographyLayer::Diagrams});
    EXPECT_EQ(shown[ShownList::SIDs], (Names{"KBOS Rwy 4R", "Star B"}));
    EXPECT_EQ(shown[ShownList::STARs], (Names{"KBOS Rwy 4R"})) << "the same names toggled in both lists";
    ToggleDiagram(shown, "KBOS Rwy 4R");
    EXPECT_EQ(shown[ShownList::SIDs], Names{"Star B"});
    EXPECT_TRUE(shown[ShownList::STARs].empty());
    EXPECT_EQ(ClearDiagrams(shown), Layers{GeographyLayer::Diagrams});
    EXPECT_TRUE(shown[ShownList::SIDs].empty());
}

}  // namespace
