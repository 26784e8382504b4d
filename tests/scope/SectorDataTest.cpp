/*
 * Checks PYMSectorData as a plain value: a new record starts empty with its numbers at zero, and
 * assignment copies every kind of container it holds in depth. This lets a scope keep its own copy
 * after the parsed record has gone.
 */
#include <memory>

#include <gtest/gtest.h>

#include "scope/PYMSectorData.h"

namespace {

TEST(SectorData, NewRecordIsEmpty)
{
    PYMSectorData data;
    EXPECT_TRUE(data.name.empty());
    EXPECT_EQ(data.centre, (GeoPoint{0, 0}));
    // Plain numbers have no empty state of their own, so these lines fail if a member loses its
    // initial value.
    EXPECT_EQ(data.nmPerDegreeLatitude, 0.0);
    EXPECT_EQ(data.nmPerDegreeLongitude, 0.0);
    EXPECT_EQ(data.magneticVariation, 0.0);
    EXPECT_EQ(data.scale, 0.0);
    EXPECT_TRUE(data.vors.empty() && data.ndbs.empty() && data.fixes.empty() && data.airports.empty());
    EXPECT_TRUE(data.runways.empty() && data.geography.empty() && data.regions.empty() && data.labels.empty());
    EXPECT_TRUE(data.sids.empty() && data.sidNames.empty() && data.stars.empty() && data.starNames.empty());
}

// A scope takes the parsed record by assignment and lets the source go.
TEST(SectorData, AssignedCopyIsCompleteAndIndependent)
{
    PYMSectorData copy;
    {
        auto source = std::make_unique<PYMSectorData>();
        source->name = "Sector";
        source->vors.emplace("ABC", NamedPoint{"ABC", "113.1", GeoPoint{1, 2}});
        source->runways.push_back(RunwayRecord{"04", "22", 40, 220, GeoPoint{1, 1}, GeoPoint{2, 2}});
        source->sids["DEP"].push_back(SectorSegment{GeoPoint{1, 1}, GeoPoint{2, 2}, -1});
        source->sidNames.push_back("DEP");
        source->regions.push_back(SectorRegion{{GeoPoint{1, 1}, GeoPoint{2, 2}}, 255});
        source->labels.push_back(SectorLabel{GeoPoint{3, 3}, "Label", 7});
        copy = *source;
        // Changing the source after the copy, then destroying it, would show up below if the two
        // shared storage, down to a region's points and a map's segment lists.
        source->regions[0].points[0].x = 99;
        source->sids["DEP"].clear();
    }
    EXPECT_EQ(copy.name, "Sector");
    EXPECT_EQ(copy.vors.find("ABC")->second.frequency, "113.1");
    EXPECT_EQ(copy.runways.at(0).heading2, 220);
    EXPECT_EQ(copy.sids.at("DEP").size(), 1u);
    EXPECT_EQ(copy.regions.at(0).points.at(0).x, 1);
    EXPECT_EQ(copy.labels.at(0).text, "Label");

    // Going through a reference makes this a self-assignment that compilers do not warn about; the
    // contents must survive it.
    PYMSectorData& same = copy;
    copy = same;
    EXPECT_EQ(copy.labels.at(0).text, "Label");
}

}  // namespace
