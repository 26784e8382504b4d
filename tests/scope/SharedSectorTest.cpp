// Displays that load the same sector file share one parse of it and the
// geography layers built from it with the same inputs, and draw exactly
// what a display of their own would.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>

#include "scope/SharedGeography.h"
#include "tests/scope/ScopeTestSupport.h"
#include "tests/support/SectorFixture.h"

namespace {

using namespace test;
namespace Bits = DisplayToggles;

constexpr uint32_t kEveryLayer = 0x0FFFFFFF;

// Everything a layer draws, as text: the vertex bytes, the chunks' kinds
// and ranges, and each text's place, colour and runs.
std::string Content(const SharedGeographyLayer& layer)
{
    std::ostringstream out;
    const std::vector<ColourVertex>& vertices = layer.geometry.Vertices();
    out << vertices.size() << ':';
    out.write(reinterpret_cast<const char*>(vertices.data()),
              static_cast<std::streamsize>(vertices.size() * sizeof(ColourVertex)));
    for (const GeographyChunk& chunk : layer.geometry.Chunks())
        out << static_cast<int>(chunk.primitive) << ' ' << chunk.first << ' ' << chunk.count << ';';
    if (layer.texts != nullptr) {
        for (const LayoutText& text : *layer.texts) {
            out << text.position.x << ',' << text.position.y << ',' << text.depth << ',' << int(text.colour[0]) << ','
                << int(text.colour[1]) << ',' << int(text.colour[2]);
            for (const LayoutTextRun& run : text.runs)
                out << '|' << run.fontId << run.text;
            out << ';';
        }
    }
    return out.str();
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

GeographyLayer LayerAt(int index)
{
    return static_cast<GeographyLayer>(index);
}

class SharedSectorTest : public ScopeTest {
protected:
    SharedSectorTest()
    {
        SectorFixtureOptions options;
        options.targetBytes = 200 * 1024;
        EXPECT_TRUE(WriteSectorFixture(dir.File("fixture.sct2"), options));
        // Two colour profiles that differ in the ARTCC boundaries' colour only.
        for (const char* name : {"Default", "Other"}) {
            profile.SetColor(name, "ColorARTCCBound", 0x00808080);
            profile.SetColor(name, "ColorHighBound", 0x00008000);
        }
        profile.SetColor("Other", "ColorARTCCBound", 0x000000FF);
    }

    // Every layer on, a SID shown, the rings at the sector's centre.
    DisplaySettings FixtureSettings() const
    {
        DisplaySettings s = Settings("fixture.sct2");
        s.centerLon = kSectorFixtureCentreLongitude;
        s.centerLat = kSectorFixtureCentreLatitude;
        s.toggles = static_cast<int>(kEveryLayer);
        s.visibleSIDs = {kSectorFixtureFirstSID};
        return s;
    }
};

TEST_F(SharedSectorTest, DisplaysOfOneFileShareItsParseAndLayers)
{
    FakeScopeHost hostA;
    FakeScopeHost hostB;
    hostB.isMain = false;
    PYMDisplayScope a(&hostA, FixtureSettings());
    PYMDisplayScope b(&hostB, FixtureSettings());
    ASSERT_NE(a.GetSharedSector(), nullptr);
    EXPECT_EQ(a.GetSharedSector(), b.GetSharedSector());
    EXPECT_EQ(&a.GetSectorData(), &b.GetSectorData());
    EXPECT_EQ(b.GetSceneOrigin().x, -kSectorFixtureCentreLongitude);
    EXPECT_EQ(b.GetSceneOrigin().y, -kSectorFixtureCentreLatitude);
    EXPECT_EQ(b.GetSectorData().centre.x, 0.0);
    for (int i = 0; i < kGeographyLayerCount; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(a.GetSharedLayer(LayerAt(i)), nullptr);
        EXPECT_FALSE(a.GetSharedLayer(LayerAt(i))->geometry.Empty() && a.GetSharedLayer(LayerAt(i))->texts == nullptr)
            << "the fixture draws something in every layer";
        EXPECT_EQ(a.GetSharedLayer(LayerAt(i)), b.GetSharedLayer(LayerAt(i)));
    }
    const std::string reportOfFixture = ReadText(dir.File("PYM_sector_parse_results.txt"));
    // Another file is another parse.
    FakeScopeHost hostC;
    PYMDisplayScope c(&hostC, Settings("scope.sct"));
    EXPECT_NE(c.GetSharedSector(), a.GetSharedSector());
    EXPECT_NE(c.GetSharedLayer(GeographyLayer::VORs), a.GetSharedLayer(GeographyLayer::VORs));
    ASSERT_NE(ReadText(dir.File("PYM_sector_parse_results.txt")), reportOfFixture);
    // The first file again shares its parse, and the report describes it again.
    FakeScopeHost hostD;
    hostD.isMain = false;
    PYMDisplayScope d(&hostD, FixtureSettings());
    EXPECT_EQ(d.GetSharedSector(), a.GetSharedSector());
    EXPECT_EQ(ReadText(dir.File("PYM_sector_parse_results.txt")), reportOfFixture);
}

// One input changed in the second display: the layers that read it are its
// own, those that do not are shared, and every layer it holds, shared or
// not, is the one a display alone with those inputs builds.
TEST_F(SharedSectorTest, LayersAreSharedOnlyWhereTheInputsTheyReadAgree)
{
    struct Row {
        const char* note;
        std::function<void(DisplaySettings&, FakeScopeHost&, PYMProfile&)> vary;
        GeographyLayer ownLayer;  // a layer the change must give the display for itself
        bool mapShared = true;    // the geography, regions and labels stay shared
    } rows[] = {
        {"another colour profile", [](DisplaySettings&, FakeScopeHost& host, PYMProfile&) { host.colourProfile = "Other"; },
         GeographyLayer::ARTCC},
        {"fix labels off", [](DisplaySettings& s, FakeScopeHost&, PYMProfile&) { s.toggles &= ~Bits::FixLabels; },
         GeographyLayer::Fixes},
        {"all fixes off, one shown",
         [](DisplaySettings& s, FakeScopeHost&, PYMProfile&) {
             s.toggles &= ~Bits::Fixes;
             s.visibleFixes = {"BABAB"};  // the first fix of the generated sector
         },
         GeographyLayer::Fixes},
        {"another STAR shown",
         [](DisplaySettings& s, FakeScopeHost&, PYMProfile&) { s.visibleSTARs = {kSectorFixtureFirstSTAR}; },
         GeographyLayer::Diagrams},
        {"rings elsewhere",
         [](DisplaySettings& s, FakeScopeHost&, PYMProfile&) {
             s.ringLon = kSectorFixtureCentreLongitude + 0.5;
             s.ringLat = kSectorFixtureCentreLatitude;
         },
         GeographyLayer::RangeRings},
        {"ring spacing", [](DisplaySettings&, FakeScopeHost&, PYMProfile& p) { p.SetInt("RingSpacing", 10); },
         GeographyLayer::RangeRings},
        {"centerline length", [](DisplaySettings&, FakeScopeHost&, PYMProfile& p) { p.SetInt("CenterlineLength", 7); },
         GeographyLayer::Centerlines},
        // Wide views' coarse versions of the map measure pixels with it.
        {"longitude scale", [](DisplaySettings&, FakeScopeHost&, PYMProfile&) { SetLongitudeScale(0.75); },
         GeographyLayer::Geography, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        SetLongitudeScale(1.0);
        profile.SetInt("RingSpacing", 5);
        profile.SetInt("CenterlineLength", 20);
        DisplaySettings varied = FixtureSettings();
        std::array<bool, kGeographyLayerCount> shared{};
        std::array<std::string, kGeographyLayerCount> drawn;
        FakeScopeHost variedHost;
        variedHost.isMain = false;
        {
            FakeScopeHost hostA;
            hostA.isMain = false;
            PYMDisplayScope a(&hostA, FixtureSettings());
            row.vary(varied, variedHost, profile);
            PYMDisplayScope b(&variedHost, varied);
            EXPECT_EQ(a.GetSharedSector(), b.GetSharedSector());
            for (int i = 0; i < kGeographyLayerCount; ++i) {
                shared[static_cast<size_t>(i)] = a.GetSharedLayer(LayerAt(i)) == b.GetSharedLayer(LayerAt(i));
                drawn[static_cast<size_t>(i)] = Content(*b.GetSharedLayer(LayerAt(i)));
            }
        }
        EXPECT_FALSE(shared[static_cast<size_t>(row.ownLayer)]);
        for (GeographyLayer layer : {GeographyLayer::Geography, GeographyLayer::Regions, GeographyLayer::Labels})
            EXPECT_EQ(shared[static_cast<size_t>(layer)], row.mapShared) << "layer " << static_cast<int>(layer);
        // Nothing is left to share: the display alone builds every layer.
        PYMDisplayScope alone(&variedHost, varied);
        for (int i = 0; i < kGeographyLayerCount; ++i)
            EXPECT_EQ(Content(*alone.GetSharedLayer(LayerAt(i))), drawn[static_cast<size_t>(i)]) << "layer " << i;
    }
}

TEST_F(SharedSectorTest, ReloadParsesAgainAndLeavesTheOtherDisplays)
{
    FakeScopeHost hostA;
    FakeScopeHost hostB;
    hostB.isMain = false;
    PYMDisplayScope a(&hostA, FixtureSettings());
    PYMDisplayScope b(&hostB, FixtureSettings());
    std::shared_ptr<const SceneSector> before = b.GetSharedSector();
    auto geographyBefore = b.GetSharedLayer(GeographyLayer::Geography);
    std::filesystem::remove(dir.File("PYM_sector_parse_results.txt"));

    a.ReloadSector();
    EXPECT_EQ(Lines(MessageKind::Info), std::vector<std::string>{"Sector file reloaded."});
    EXPECT_TRUE(std::filesystem::exists(dir.File("PYM_sector_parse_results.txt"))) << "a reload writes the report";
    EXPECT_NE(a.GetSharedSector(), before);
    EXPECT_NE(a.GetSharedLayer(GeographyLayer::Geography), geographyBefore);
    EXPECT_EQ(b.GetSharedSector(), before);
    EXPECT_EQ(b.GetSharedLayer(GeographyLayer::Geography), geographyBefore);
    EXPECT_EQ(Content(*a.GetSharedLayer(GeographyLayer::Geography)), Content(*geographyBefore));

    // A display opened afterwards takes the newest parse.
    FakeScopeHost hostC;
    hostC.isMain = false;
    PYMDisplayScope c(&hostC, FixtureSettings());
    EXPECT_EQ(c.GetSharedSector(), a.GetSharedSector());
    EXPECT_EQ(c.GetSharedLayer(GeographyLayer::Geography), a.GetSharedLayer(GeographyLayer::Geography));
}

// The file's bytes decide, not its modification time, which two writes in
// quick succession may share.
TEST_F(SharedSectorTest, FileChangedOnDiskIsParsedAgain)
{
    FakeScopeHost hostA;
    PYMDisplayScope a(&hostA, Settings("scope.sct"));
    std::string edited = kScopeSector;
    edited.replace(edited.find("Scope Test"), 10, "Scope Tess");
    dir.Write("scope.sct", edited);
    FakeScopeHost hostB;
    hostB.isMain = false;
    PYMDisplayScope b(&hostB, Settings("scope.sct"));
    EXPECT_NE(a.GetSharedSector(), b.GetSharedSector());
    EXPECT_EQ(a.GetSectorName(), "Scope Test");
    EXPECT_EQ(b.GetSectorName(), "Scope Tess");
}

TEST_F(SharedSectorTest, LastDisplayToCloseFreesTheSharedData)
{
    std::weak_ptr<const SceneSector> sector;
    std::weak_ptr<const SharedGeographyLayer> geography;
    {
        FakeScopeHost hostA;
        auto a = std::make_unique<PYMDisplayScope>(&hostA, FixtureSettings());
        FakeScopeHost hostB;
        hostB.isMain = false;
        PYMDisplayScope b(&hostB, FixtureSettings());
        sector = b.GetSharedSector();
        geography = b.GetSharedLayer(GeographyLayer::Geography);
        a.reset();
        EXPECT_FALSE(sector.expired());
        EXPECT_FALSE(geography.expired());
    }
    EXPECT_TRUE(sector.expired());
    EXPECT_TRUE(geography.expired());
}

}  // namespace
