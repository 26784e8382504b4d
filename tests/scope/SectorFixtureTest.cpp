/*
 * Guards the sector generator that other tests build on: it makes a sector of about 3 MB, writes
 * it to a temporary folder, parses it with the real parser and checks the counts. A change in
 * either the generator or the parser can therefore break it.
 */
#include <string>

#include <gtest/gtest.h>

#include "scope/PYMSectorParser.h"
#include "tests/support/SectorFixture.h"
#include "tests/support/TestSupport.h"

namespace {

// The generated sector parses without a single line error and holds every
// kind of element; the same options give the same bytes.
TEST(SectorFixtureTest, GeneratedSectorParsesCleanlyWithEveryElement)
{
    SectorFixtureOptions options;
    options.targetBytes = 3 * 1024 * 1024;
    std::string text = GenerateSectorFixture(options);
    // The target is a minimum, so the text may run past it.
    EXPECT_GE(text.size(), options.targetBytes);
    EXPECT_EQ(text, GenerateSectorFixture(options));

    test::TempDir dir;
    std::string path = dir.File("generated.sct2");
    ASSERT_TRUE(WriteSectorFixture(path, options));
    PYMSectorParser parser;
    PYMSectorData data;
    ASSERT_TRUE(parser.Parse(path, &data, "")) << parser.GetLastError().message;
    // Parse can return true and still have collected errors for single lines, so each one is
    // reported as a failure with its number and text.
    for (const ParseError& error : parser.GetErrors())
        ADD_FAILURE() << error.lineNumber << ": " << error.message << ": " << error.lineText;
    EXPECT_EQ(data.name, "Tollmere Test Sector");
    EXPECT_DOUBLE_EQ(data.centre.y, kSectorFixtureCentreLatitude);
    EXPECT_DOUBLE_EQ(data.centre.x, kSectorFixtureCentreLongitude);
    EXPECT_EQ(data.vors.size(), 60u);
    EXPECT_EQ(data.fixes.size(), 3000u);
    EXPECT_EQ(data.airports.size(), 150u);
    // More runways than the 150 airports means that some airport has several.
    EXPECT_GT(data.runways.size(), 150u);
    EXPECT_FALSE(data.artcc.empty());
    EXPECT_FALSE(data.artccHigh.empty());
    EXPECT_FALSE(data.artccLow.empty());
    EXPECT_FALSE(data.lowAirways.empty());
    EXPECT_FALSE(data.highAirways.empty());
    // The fixture's constants name the first procedure of each kind, so the generated order must
    // keep them in front.
    EXPECT_EQ(data.sidNames.front(), kSectorFixtureFirstSID);
    EXPECT_EQ(data.starNames.front(), kSectorFixtureFirstSTAR);
    EXPECT_GT(data.geography.size(), 10000u);
    EXPECT_GT(data.regions.size(), 500u);
    EXPECT_GT(data.labels.size(), 500u);
}

}  // namespace
