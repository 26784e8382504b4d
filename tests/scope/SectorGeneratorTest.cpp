// The generated sector that the pictures and the benchmark use is a file the
// parser reads without a single line error.
#include <gtest/gtest.h>

#include <filesystem>

#include "scope/PYMSectorParser.h"
#include "tests/scope/SectorGenerator.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(SectorGenerator, MakesAFileOfTheSizeThatParsesCleanly)
{
    test::TempDir dir;
    GeneratedSector sector;
    ASSERT_TRUE(WriteTestSector(dir.File("gen.sct2"), 2 * 1024 * 1024, &sector));
    // The generator stops at most 200 bytes below the target, well inside this tolerance.
    EXPECT_NEAR(static_cast<double>(std::filesystem::file_size(dir.File("gen.sct2"))), 2.0 * 1024 * 1024, 4096.0);
    PYMSectorParser parser;
    PYMSectorData data;
    ASSERT_TRUE(parser.Parse(dir.File("gen.sct2"), &data, dir.File("report.txt")));
    for (const ParseError& error : parser.GetErrors())
        ADD_FAILURE() << error.lineNumber << ": " << error.message << " | " << error.lineText;
    EXPECT_GT(data.geography.size(), 20000u);
    // One lake, one bow tie and an apron at each of the 40 airports.
    EXPECT_EQ(data.regions.size(), 42u);
    // HARBOUR and 300 gates; HARBOUR is written first, hence index 0 below.
    EXPECT_EQ(data.labels.size(), 301u);
    EXPECT_EQ(data.labels[0].text, "HARBOUR");
    // KGEN has three runways and the other 39 airports one or two each, so there are at least 42.
    EXPECT_EQ(data.runways.size() > 40, true);
    EXPECT_FALSE(data.sids.empty() || data.stars.empty() || data.lowAirways.empty() || data.highAirways.empty());
    EXPECT_NEAR(data.centre.x, sector.centre.x, 1e-3);
}

}  // namespace
