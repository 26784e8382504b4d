// The scope in a display without a window: sector loads, named points,
// visibility centres, navigation and the mouse, shown items and layers, and
// the tool operations.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "model/PYMAircraftDB.h"
#include "scope/PYMSectorParser.h"
#include "scope/PYMStickyBuilder.h"
#include "scope/targets/PYMTargetManager.h"
#include "tests/scope/ScopeTestSupport.h"

namespace {

using namespace test;

// ALPHA lies at 73 degrees 40 minutes west, about -73.6667, and 40 degrees 20 minutes north, about
// 40.3333. West is negative, so the minus covers degrees and minutes together.
constexpr double kAlphaLon = -(73.0 + 40.0 / 60.0);
constexpr double kAlphaLat = 40.0 + 20.0 / 60.0;

// Compares each axis by itself in plain degrees, without the longitude scale. The default
// tolerance allows for rounding only; positions that went through the camera or the window mapping
// are given a wider one.
void ExpectNear(GeoPoint actual, GeoPoint expected, double tolerance = 1e-9)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

TEST_F(ScopeTest, TakesTheProfileSectorInSceneCoordinates)
{
    FakeScopeHost host;
    PYMDisplayScope scope(&host, Settings());
    EXPECT_EQ(scope.GetSectorName(), "Scope Test");
    EXPECT_EQ(scope.GetSectorFilePath(), dir.File("scope.sct"));
    // The origin is the sector centre with its signs turned: scene is geographic plus origin, so
    // -74 + 74 and 40 - 40 put the centre at (0, 0).
    ExpectNear(scope.GetSceneOrigin(), {74.0, -40.0});
    ExpectNear(scope.GetSectorData().centre, {0.0, 0.0});
    ExpectNear(scope.GetCenter(), {0.0, 0.0});
    // A ring centre of (0, 0) in the record stands for the view centre.
    ExpectNear(scope.GetRangeRingCenter(), {0.0, 0.0});
    EXPECT_EQ(scope.GetMagneticVariation(), -13.0);
    // The main display sets the longitude scale: 45 / 60.
    EXPECT_DOUBLE_EQ(LongitudeScale(), 0.75);
    EXPECT_TRUE(std::filesystem::exists(dir.File("PYM_sector_parse_results.txt")));
    EXPECT_FALSE(scope.IsLoadingSector());
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(Lines(MessageKind::Info).empty());  // no announcement without recentre

    // FromSceneCoords rewrites its argument in place, so the centre goes into a local variable
    // first.
    GeoPoint back = scope.GetCenter();
    scope.FromSceneCoords(back);
    ExpectNear(back, {-74.0, 40.0});
}

TEST_F(ScopeTest, SecondaryDisplayLeavesTheLongitudeScale)
{
    FakeScopeHost host;
    host.isMain = false;
    PYMDisplayScope scope(&host, Settings());
    // The scale is read through a free function and shared by the scopes. The same sector on a
    // main display would have made it 0.75, which a secondary display must not do to the others.
    EXPECT_EQ(LongitudeScale(), 1.0);
}

TEST_F(ScopeTest, NamedPointsAreFoundInTheirOrder)
{
    FakeScopeHost host;
    PYMDisplayScope scope(&host, Settings());
    // Each of the first three names exists in two kinds, so the rows pin the search order:
    // airport, then VOR, then fix, then NDB. A change of that order would show up as another kind
    // or place for the same name.
    struct Row {
        const char* name;
        int kind;
        GeoPoint geographic;
    } rows[] = {
        {"DUO", NamedPointAirport, {-74.0 - 20.0 / 60.0, 40.0 + 40.0 / 60.0}},  // also a VOR
        {"VFX", NamedPointVOR, {-74.0 - 10.0 / 60.0, 40.0 + 10.0 / 60.0}},      // also a fix
        {"FXN", NamedPointFix, {-75.0 - 10.0 / 60.0, 41.0 + 10.0 / 60.0}},      // also an NDB
        {"ONLY", NamedPointNDB, {-73.0 - 40.0 / 60.0, 39.0 + 40.0 / 60.0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        GeoPoint point;
        int kind = -1;
        ASSERT_TRUE(scope.FindNamedPoint(row.name, point, kind));
        EXPECT_EQ(kind, row.kind);
        // The point comes back in scene coordinates and is turned into degrees here, in place.
        scope.FromSceneCoords(point);
        ExpectNear(point, row.geographic);
    }
    // Odd starting values show that a failed search leaves both output arguments alone. "duo"
    // fails although "DUO" is found, so the search minds upper and lower case.
    GeoPoint untouched{7.0, 8.0};
    int kind = 9;
    EXPECT_FALSE(scope.FindNamedPoint("NONE", untouched, kind));
    EXPECT_FALSE(scope.FindNamedPoint("duo", untouched, kind));
    EXPECT_EQ(untouched, (GeoPoint{7.0, 8.0}));
    EXPECT_EQ(kind, 9);
}

TEST_F(ScopeTest, SectorThatDoesNotParseChangesNothing)
{
    FakeScopeHost host;
    PYMDisplayScope scope(&host, Settings());
    // The unknown section heading is what makes the parse fail.
    dir.Write("broken.sct", "[INFO]\nBroken\n[NOSUCHSECTION]\n");
    EXPECT_FALSE(scope.LoadSectorFile(dir.File("broken.sct"), true));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].icon, MessageIcon::Error);
    EXPECT_EQ(boxes[0].text.rfind("The following error occurred while loading the sector file:\n\n", 0), 0u);
    // The fixed opening with its two line breaks is 61 characters long, so a size above 62 means
    // that text from the parser follows it.
    EXPECT_GT(boxes[0].text.size(), 62u);
    EXPECT_EQ(scope.GetSectorName(), "Scope Test");
    EXPECT_EQ(scope.GetSectorFilePath(), dir.File("scope.sct"));
    ExpectNear(scope.GetSceneOrigin(), {74.0, -40.0});
    ASSERT_FALSE(host.cursors.empty());
    // The last cursor set must be the arrow again, even when the load fails.
    EXPECT_EQ(host.cursors.back(), ScopeCursorKind::Arrow);
}

// A reload is reported only when it worked; a failed one has shown its error.
TEST_F(ScopeTest, ReloadReportsOnlySuccess)
{
    FakeScopeHost host;
    PYMDisplayScope scope(&host, Settings());
    scope.ReloadSector();
    EXPECT_EQ(Lines(MessageKind::Info), std::vector<std::string>{"Sector file reloaded."});
    messages.Clear();
    // With its file gone the second reload must fail, while the sector loaded before stays in use.
    std::filesystem::remove(dir.File("scope.sct"));
    scope.ReloadSector();
    EXPECT_TRUE(Lines(MessageKind::Info).empty());
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(scope.GetSectorName(), "Scope Test");
}

// A report that cannot be written is told; the sector still loads.
TEST_F(ScopeTest, AReportThatCannotBeWrittenIsTold)
{
    FakeScopeHost host;
    PYMDisplayScope scope(&host, Settings());
    messages.Clear();
    // The scope's first load has written a report, and create_directory cannot replace a file, so
    // it is removed first. A directory of that name then makes opening the report for writing fail
    // with "Is a directory".
    std::filesystem::remove(SectorReportPath());
    std::filesystem::create_directory(SectorReportPath());
    EXPECT_TRUE(scope.LoadSectorFile(dir.File("other.sct"), false));
    EXPECT_EQ(Lines(MessageKind::Error), std::vector<std::string>{"Error writing the sector file report. Cannot write " +
                                                                  SectorReportPath() + ": Is a directory"});
    EXPECT_EQ(scope.GetSectorFilePath(), dir.File("other.sct"));
}

TEST_F(ScopeTest, RecentringLoadMovesTheViewAndResetsTheCentres)
{
    FakeScopeHost host;
    // A new profile's view and rings, far from any sector.
    DisplaySettings settings = Settings("");
    // View and rings start well away from (0, 0), so finding them there afterwards proves that the
    // load moved them.
    settings.centerLon = settings.ringLon = 83.0;
    settings.centerLat = settings.ringLat = -70.0;
    PYMDisplayScope scope(&host, settings);
    EXPECT_EQ(scope.GetSectorName(), "");
    // A centre is set beforehand so that its reset can be seen; index 1 is the second centre.
    scope.SetVisibilityCenter(1, {-73.0, 40.0});
    ASSERT_TRUE(scope.LoadSectorFile(dir.File("scope.sct"), true));
    ExpectNear(scope.GetCenter(), {0.0, 0.0});
    // The rings come along to the new view instead of staying out of it.
    ExpectNear(scope.GetRangeRingCenter(), {0.0, 0.0});
    // Unlike centre 0, which falls back to the view, an unset centre 1 reads as a plain (0, 0).
    EXPECT_EQ(scope.GetVisibilityCenter(1), (GeoPoint{}));
    EXPECT_EQ(Lines(MessageKind::Info), std::vector<std::string>{"Sector file loaded. Visibility center(s) reset."});
    ASSERT_FALSE(host.renders.empty());
    EXPECT_TRUE(host.renders.back());

    FakeScopeHost secondaryHost;
    secondaryHost.isMain = false;
    // The secondary display is pointed at the main scope, which holds the visibility centres; its
    // own recentring load therefore announces no reset.
    secondaryHost.mainScope = &scope;
    PYMDisplayScope secondary(&secondaryHost, Settings(""));
    messages.Clear();
    ASSERT_TRUE(secondary.LoadSectorFile(dir.File("scope.sct"), true));
    EXPECT_EQ(Lines(MessageKind::Info), std::vector<std::string>{"Sector file loaded."});
}

// Positions the scope holds keep their places on Earth when a sector with
// another centre is loaded.
TEST_F(ScopeTest, HeldPositionsKeepTheirPlacesAcrossSectors)
{
    FakeScopeHost host;
    PYMDisplayScope scope(&host, Settings());
    GeoPoint alpha;
    int kind = 0;
    ASSERT_TRUE(scope.FindNamedPoint("ALPHA", alpha, kind));
    ScopeAnchor anchor;
    anchor.callsign = "AAL1";
    anchor.position = alpha;
    scope.SetAnchor(anchor);
    scope.SetRangeRingCenter(alpha);
    scope.MarkNamedPoint("ALPHA");
    scope.PlotRoute("ALPHA BRAVO", false);
    scope.ShowLocationMarker("N90_APP", alpha, 40);

    // The origin goes from (74, -40) to (75, -41), so a held scene position must shift by (1, -1).
    // ALPHA, at about (0.3333, 0.3333), becomes about (1.3333, -0.6667) and still stands for the
    // same degrees.
    ASSERT_TRUE(scope.LoadSectorFile(dir.File("other.sct"), false));
    ExpectNear(scope.GetSceneOrigin(), {75.0, -41.0});
    // The lambda takes its point by value, so converting it leaves the scope's own positions
    // untouched.
    auto geographic = [&scope](GeoPoint scene) {
        scope.FromSceneCoords(scene);
        return scene;
    };
    ScopeAnchor moved;
    ASSERT_TRUE(scope.GetAnchor("AAL1", moved));
    ExpectNear(geographic(moved.position), {kAlphaLon, kAlphaLat});
    ExpectNear(geographic(scope.GetRangeRingCenter()), {kAlphaLon, kAlphaLat});
    ASSERT_EQ(scope.GetRoutePoints().size(), 2u);
    ExpectNear(geographic(scope.GetRoutePoints()[0]), {kAlphaLon, kAlphaLat});
    // Loading without recentring keeps the view over the same ground: its scene centre changes
    // from (0, 0) to (1, -1).
    ExpectNear(geographic(scope.GetCenter()), {-74.0, 40.0});
    // The new sector's own ALPHA is the same point.
    GeoPoint newAlpha;
    ASSERT_TRUE(scope.FindNamedPoint("ALPHA", newAlpha, kind));
    ExpectNear(newAlpha, moved.position);
}

TEST_F(ScopeTest, CameraAltitudeRoundTripsInWholeFeet)
{
    FakeScopeHost host;
    // The altitude is held as a fraction of a scene unit, and many of these heights have no exact
    // fraction. The way back must still give the same whole number of feet.
    for (int feet : {0, 20, 500, 911, 3646, 12345, 35000}) {
        SCOPED_TRACE(feet);
        DisplaySettings settings = Settings();
        settings.cameraAlt = feet;
        PYMDisplayScope scope(&host, settings);
        EXPECT_EQ(scope.GetCameraAltitudeFeet(), feet);
    }
    PYMDisplayScope scope(&host, Settings());
    scope.Set3DAltitude(3646);
    // 3646 feet come out as 0.01 scene units, which makes 364600 feet to one unit, a degree of
    // latitude.
    EXPECT_NEAR(scope.GetCamera().GetPosition().y, 0.01, 1e-6);
    // A camera of (0, 0) in the record stands over the view centre.
    ExpectNear(scope.GetCameraPosition(), {0.0, 0.0}, 1e-6);
}

// The camera commands: over a named point at the same height, or an error
// for an unknown name; the spot view only for an aircraft the database holds.
TEST_F(ScopeTest, CameraCommandsMoveTheCamera)
{
    FakeScopeHost host;
    PYMDisplayScope scope(&host, Settings());
    scope.Set3DAltitude(3646);
    scope.Set3DCenter("DUO");
    GeoPoint duo;
    int kind = 0;
    ASSERT_TRUE(scope.FindNamedPoint("DUO", duo, kind));
    ExpectNear(scope.GetCameraPosition(), duo, 1e-6);
    EXPECT_EQ(scope.GetCameraAltitudeFeet(), 3646);
    scope.Set3DCenter("NOWHERE");
    ExpectNear(scope.GetCameraPosition(), duo, 1e-6);
    EXPECT_EQ(Lines(MessageKind::Error), std::vector<std::string>{"Fix, airport or navaid not found."});
    scope.SetTerrainAltitude(1200);
    EXPECT_EQ(scope.GetTerrainAltitude(), 1200);

    PYMAircraftDB aircraft;
    // The spot view looks callsigns up through this global, so the database must be in place
    // before SetSpotView is called.
    gAircraftDB = &aircraft;
    PositionReport report;
    report.longitude = -74.0;
    report.latitude = 40.0;
    report.altitude = 5000;
    aircraft.OnPositionReport("AAL1", report, false);
    scope.SetSpotView("UAL2", true);
    // "UAL2" has sent no report, so the request leaves the spot callsign empty.
    EXPECT_EQ(scope.GetSpotCallsign(), "");
    scope.SetSpotView("AAL1", true);
    EXPECT_EQ(scope.GetSpotCallsign(), "AAL1");
    EXPECT_TRUE(scope.GetSpotView().orbit);
    scope.SetSpotView("", false);
    EXPECT_EQ(scope.GetSpotCallsign(), "");
    // Leaving the spot view gives back the camera's own place, still over DUO from the earlier
    // command.
    ExpectNear(scope.GetCameraPosition(), duo, 1e-6);
    // The database is a local declared after the scope and so is destroyed before it; the global
    // must not be left pointing at it.
    gAircraftDB = nullptr;
}

TEST_F(ScopeTest, VisibilityCentreFollowsTheViewUntilSetByName)
{
    FakeScopeHost host;
    PYMDisplayScope scope(&host, Settings());
    ExpectNear(scope.GetVisibilityCenter(0), {-74.0, 40.0});

    // An unknown name changes nothing: centre 1 still follows the view and
    // never becomes 0 N 0 E.
    scope.SetVisibilityCenterByName(0, "NOWHERE");
    EXPECT_EQ(Lines(MessageKind::Error), std::vector<std::string>{"Fix, airport or navaid not found: NOWHERE"});
    // The view moves by (1, 0.5), and centre 0 with it: -74 + 1 is -73 and 40 + 0.5 is 40.5.
    scope.SetCenter({1.0, 0.5});
    ExpectNear(scope.GetVisibilityCenter(0), {-73.0, 40.5});

    scope.SetVisibilityCenterByName(0, "ALPHA");
    // The message counts centres from 1, while the call takes an index from 0.
    EXPECT_EQ(Lines(MessageKind::Info), std::vector<std::string>{"Visibility center 1 reset."});
    ExpectNear(scope.GetVisibilityCenter(0), {kAlphaLon, kAlphaLat});
    // Once set by name the centre stays at ALPHA, whatever the view does.
    scope.SetCenter({0.0, 0.0});
    ExpectNear(scope.GetVisibilityCenter(0), {kAlphaLon, kAlphaLat});

    messages.Clear();
    // Index 4 is ignored without any message, although the point itself exists.
    scope.SetVisibilityCenterByName(4, "ALPHA");
    EXPECT_TRUE(messages.Lines().empty());

    scope.ClearVisibilityCenters(true);
    EXPECT_EQ(Lines(MessageKind::Info), std::vector<std::string>{"Visibility center(s) cleared."});
    // Clearing ties centre 0 to the view again, which by now is back at (0, 0) in the scene.
    ExpectNear(scope.GetVisibilityCenter(0), {-74.0, 40.0});
}

TEST_F(ScopeTest, SecondaryDisplaysReadAndWriteTheMainCentres)
{
    FakeScopeHost mainHost;
    PYMDisplayScope main(&mainHost, Settings());
    // The host has to exist before its scope, so the link to the main scope can only be made
    // afterwards.
    mainHost.mainScope = &main;
    FakeScopeHost secondaryHost;
    secondaryHost.isMain = false;
    secondaryHost.mainScope = &main;
    PYMDisplayScope secondary(&secondaryHost, Settings());
    // The layout is brought up to date first, since the double-click below is turned from window
    // pixels into a scene position.
    secondary.RelayoutView();

    // Ctrl+Alt right double-click in the middle of the secondary display.
    MouseMessage mouse = At(400, 300, MouseFlags::RightButton | MouseFlags::Control | MouseFlags::Alt);
    secondary.OnRButtonDblClk(mouse);
    EXPECT_EQ(Lines(MessageKind::Info), std::vector<std::string>{"Visibility center reset."});
    ExpectNear(main.GetVisibilityCenter(0), {-74.0, 40.0}, 1e-6);
    // The main view moves away, yet the centre stays: the double-click on the secondary display
    // has fixed it, and both displays read the same value.
    main.SetCenter({1.0, 1.0});
    ExpectNear(main.GetVisibilityCenter(0), {-74.0, 40.0}, 1e-6);
    ExpectNear(secondary.GetVisibilityCenter(0), {-74.0, 40.0}, 1e-6);

    secondary.SetVisibilityCenterByName(2, "ALPHA");
    ExpectNear(main.GetVisibilityCenter(2), {kAlphaLon, kAlphaLat});
}

TEST_F(ScopeTest, RightDoubleClickByModifiers)
{
    FakeScopeHost host;
    PYMDisplayScope scope(&host, Settings());
    scope.RelayoutView();
    // 60 pixels right of the middle: one degree east on the screen, turned
    // back by the variation of -13 degrees and unscaled by 0.75.
    MouseMessage plain = At(460, 300, MouseFlags::RightButton);
    // The expected point is worked out before the click. The click recentres the view, after which
    // the same pixel stands for another place.
    GeoPoint expected = scope.WindowToScene(460, 300);
    scope.OnRButtonDblClk(plain);
    ExpectNear(scope.GetCenter(), expected);
    // Multiplying x by 0.75 restores the distance seen on the screen. The length does not depend
    // on the rotation, so 60 pixels must give exactly one degree.
    EXPECT_NEAR(std::hypot(expected.x * 0.75, expected.y), 1.0, 1e-6);
    EXPECT_TRUE(host.renders.back());

    scope.RelayoutView();
    MouseMessage ctrl = At(400, 240, MouseFlags::RightButton | MouseFlags::Control);
    scope.OnRButtonDblClk(ctrl);
    // This click moves the rings and leaves the view alone, so the pixel can still be converted
    // after it.
    ExpectNear(scope.GetRangeRingCenter(), scope.WindowToScene(400, 240));
    EXPECT_FALSE(host.renders.back());

    MouseMessage copy =
        At(400, 300, MouseFlags::RightButton | MouseFlags::Control | MouseFlags::Alt | MouseFlags::Shift);
    scope.OnRButtonDblClk(copy);
    GeoPoint geographic = scope.WindowToScene(400, 300);
    scope.FromSceneCoords(geographic);
    char expectedText[64];
    // The clipboard text has latitude first, so y is printed before x, each with five decimals.
    std::snprintf(expectedText, sizeof expectedText, "%.5f %.5f", geographic.y, geographic.x);
    EXPECT_EQ(host.clipboard, expectedText);
    EXPECT_EQ(Lines(MessageKind::Info), std::vector<std::string>{"Mouse coordinates copied to clipboard."});

    // The setting is read at the time of the copy: the same scope changes its format without being
    // rebuilt.
    profile.SetBool("FormatMouseCoordsDMS", true);
    scope.OnRButtonDblClk(copy);
    EXPECT_EQ(host.clipboard.substr(0, 1), "N");

    messages.Clear();
    // When the clipboard does not open, no message appears, neither of success nor of failure.
    host.clipboardOpens = false;
    scope.OnRButtonDblClk(copy);
    EXPECT_TRUE(messages.Lines().empty());
}

TEST_F(ScopeTest, RightDragPansAndPlainMovesOnlyTrack)
{
    FakeScopeHost host;
    PYMDisplayScope scope(&host, Settings());
    scope.RelayoutView();
    // Requests left from building and laying out the scope are dropped, so that the counts below
    // belong to the mouse alone.
    host.renders.clear();
    scope.OnMouseMove(At(100, 100));
    EXPECT_TRUE(host.renders.empty());
    ExpectNear(scope.GetMouseScenePosition(), scope.WindowToScene(100, 100));

    // The press gives the drag its starting point; the pan is measured from here to the next move.
    scope.OnRButtonDown(At(400, 300));
    MouseMessage drag = At(400, 360, MouseFlags::RightButton);
    scope.OnMouseMove(drag);
    EXPECT_EQ(host.cursors.back(), ScopeCursorKind::Hidden);
    ASSERT_EQ(host.renders.size(), 1u);
    EXPECT_TRUE(host.renders[0]);
    // 60 pixels down: the view moves one degree towards the top of the screen.
    GeoPoint centre = scope.GetCenter();
    EXPECT_NEAR(std::hypot(centre.x * 0.75, centre.y), 1.0, 1e-6);
    // The variation of -13 degrees tilts the movement, so y is not the full degree but its cosine
    // part, about 0.974.
    EXPECT_GT(centre.y, 0.9);

    // The ruler redraws on every move.
    scope.OnLButtonDblClk(At(400, 300));
    EXPECT_TRUE(scope.IsRulerActive());
    host.renders.clear();
    scope.OnMouseMove(At(410, 300));
    // A ruler move asks for a render with false, where the pan above asked with true.
    EXPECT_EQ(host.renders, std::vector<bool>{false});
    scope.OnLButtonUp(At(410, 300));
    EXPECT_FALSE(scope.IsRulerActive());
}

TEST_F(ScopeTest, ZoomStepsThroughTheScope)
{
    FakeScopeHost host;
    PYMDisplayScope scope(&host, Settings());
    host.client = {1000, 600};
    scope.RelayoutView();
    host.renders.clear();
    scope.SetZoom(15.0);
    scope.ZoomOut(true);
    EXPECT_EQ(scope.GetZoom(), 16.0);
    scope.SetZoom(0.0);
    // Zero is raised to the smallest zoom allowed, and zooming in from there goes no lower.
    EXPECT_EQ(scope.GetZoom(), 0.00001);
    scope.ZoomIn(false);
    EXPECT_EQ(scope.GetZoom(), 0.00001);
    // The four zoom calls together leave two render requests, both with true.
    EXPECT_EQ(host.renders, (std::vector<bool>{true, true}));
}

TEST_F(ScopeTest, RadarModeChangeRebuildsOnlyOnChange)
{
    FakeScopeHost host;
    PYMDisplayScope scope(&host, Settings());
    host.renders.clear();
    // This call brings no menu update, yet it still asks for a render.
    scope.SetRadarMode(3);
    EXPECT_EQ(host.menuUpdates, 0);
    EXPECT_EQ(host.renders, std::vector<bool>{true});
    scope.SetRadarMode(42);
    EXPECT_EQ(scope.GetRadarMode(), 42);
    // The scope keeps 42 as its own mode while the target builder is given 5, so the two values
    // must not be taken for one another.
    EXPECT_EQ(scope.GetTargetManager()->GetBuilderMode(), 5);
    EXPECT_EQ(host.menuUpdates, 1);
}

TEST_F(ScopeTest, ShownItemsToggleAndClear)
{
    FakeScopeHost host;
    PYMDisplayScope scope(&host, Settings());
    // The text is split at spaces and put in upper case; the double space does not produce an
    // empty name.
    scope.ToggleShownItems("abc  def", NamedPointFix, false);
    EXPECT_EQ(scope.GetShownFixes(), (std::vector<std::string>{"ABC", "DEF"}));
    // With true as the last argument names are only added, so those already shown stay on.
    scope.ToggleShownItems("abc def", NamedPointFix, true);
    EXPECT_EQ(scope.GetShownFixes(), (std::vector<std::string>{"ABC", "DEF"}));
    // With false each name is toggled by itself: DEF was shown and goes off, GHI was not and comes
    // on.
    scope.ToggleShownItems("def ghi", NamedPointFix, false);
    EXPECT_EQ(scope.GetShownFixes(), (std::vector<std::string>{"ABC", "GHI"}));
    scope.ToggleShownItems("j1", kShownAirways, false);
    scope.ToggleShownItems("27l", kShownCenterlines, false);
    // 17 is an unlisted kind here, and its name lands among the fixes.
    scope.ToggleShownItems("kjfk", 17, false);
    EXPECT_EQ(scope.GetShownAirways(), std::vector<std::string>{"J1"});
    EXPECT_EQ(scope.GetShownCenterlines(), std::vector<std::string>{"27L"});
    EXPECT_EQ(scope.GetShownFixes(), (std::vector<std::string>{"ABC", "GHI", "KJFK"}));
    scope.ClearShownItems(NamedPointFix);
    EXPECT_TRUE(scope.GetShownFixes().empty());

    // Diagram names may contain spaces, so they are split at the bar, and their case is kept. Each
    // one is toggled in both the SID and the STAR list.
    scope.ToggleDiagram("KTST DEP 1|Arr 2");
    EXPECT_EQ(scope.GetShownSIDs(), (std::vector<std::string>{"KTST DEP 1", "Arr 2"}));
    EXPECT_EQ(scope.GetShownSTARs(), (std::vector<std::string>{"KTST DEP 1", "Arr 2"}));
    scope.ToggleDiagram("Arr 2");
    EXPECT_EQ(scope.GetShownSIDs(), std::vector<std::string>{"KTST DEP 1"});
    scope.ClearDiagrams();
    EXPECT_TRUE(scope.GetShownSIDs().empty() && scope.GetShownSTARs().empty());
}

TEST_F(ScopeTest, LayerTogglesAndRangeRingsByName)
{
    FakeScopeHost host;
    DisplaySettings settings = Settings();
    settings.toggles = 0x3FCC40E;
    PYMDisplayScope scope(&host, settings);
    host.renders.clear();
    scope.ToggleLayer(135);  // VORs
    // The layer's bit is 0x8: the last digit goes from E to 6 and the other bits keep their
    // values.
    EXPECT_EQ(scope.GetDisplayToggles(), 0x3FCC406u);
    EXPECT_EQ(host.menuUpdates, 1);
    // An unknown command changes no bit but still updates the menus, hence the second count.
    scope.ToggleLayer(9999);
    EXPECT_EQ(scope.GetDisplayToggles(), 0x3FCC406u);
    EXPECT_EQ(host.menuUpdates, 2);
    EXPECT_TRUE(host.renders.empty());

    // An empty name hides the rings by clearing bit 0x4; naming a point that exists sets the bit
    // again and moves them there.
    scope.SetRangeRingCenterByName("");
    EXPECT_EQ(scope.GetDisplayToggles() & 0x4, 0u);
    scope.SetRangeRingCenterByName("ALPHA");
    EXPECT_EQ(scope.GetDisplayToggles() & 0x4, 0x4u);
    GeoPoint alpha;
    int kind = 0;
    scope.FindNamedPoint("ALPHA", alpha, kind);
    ExpectNear(scope.GetRangeRingCenter(), alpha);
    // The ring command and the view command each report the unknown name, which gives the same
    // message twice.
    scope.SetRangeRingCenterByName("NOWHERE");
    scope.CenterOnNamedPoint("NOWHERE");
    EXPECT_EQ(Lines(MessageKind::Error),
              (std::vector<std::string>{"Fix, airport or navaid not found.", "Fix, airport or navaid not found."}));
    scope.CenterOnNamedPoint("ALPHA");
    ExpectNear(scope.GetCenter(), alpha);
}

// Puts a database with three aircraft behind the global for the whole test. A scope made in the
// test body is destroyed before the fixture's destructor clears the pointer, so the scope has the
// database for all its life.
class ScopeToolsWithTraffic : public ScopeTest {
protected:
    ScopeToolsWithTraffic()
    {
        gAircraftDB = &aircraft;
        Add("AAL1", -73.9, 40.1);
        Add("UAL2", -73.8, 40.2);
        Add("DAL3", -73.7, 40.3);
    }
    ~ScopeToolsWithTraffic() override { gAircraftDB = nullptr; }
    void Add(const std::string& callsign, double lon, double lat)
    {
        PositionReport report;
        report.longitude = lon;
        report.latitude = lat;
        report.altitude = 10000;
        report.groundSpeed = 250;
        aircraft.OnPositionReport(callsign, report, false);
    }
    PYMAircraftDB aircraft;
};

TEST_F(ScopeToolsWithTraffic, SeparationLinksNeedTwoKnownAircraft)
{
    FakeScopeHost host;
    PYMDisplayScope scope(&host, Settings());
    // Linking an aircraft to itself returns true with an error message but adds no link, as the
    // list below shows. False is the answer for a callsign the database does not hold.
    EXPECT_TRUE(scope.AddSeparationLink("AAL1", "AAL1"));
    EXPECT_EQ(Lines(MessageKind::Error), std::vector<std::string>{"Must select two different aircraft."});
    EXPECT_FALSE(scope.AddSeparationLink("AAL1", "NOBODY"));
    EXPECT_TRUE(scope.AddSeparationLink("AAL1", "UAL2"));
    EXPECT_TRUE(scope.AddSeparationLink("DAL3", "AAL1"));
    // Links stay in the order they were made, and each keeps its two callsigns in the order given.
    EXPECT_EQ(scope.GetSeparationLinks(), (SeparationLinks{{"AAL1", "UAL2"}, {"DAL3", "AAL1"}}));
    // AAL1 is first in one link and second in the other; both go, so either place counts as a
    // match.
    scope.RemoveSeparationLinks("AAL1");
    EXPECT_TRUE(scope.GetSeparationLinks().empty());
}

TEST_F(ScopeToolsWithTraffic, AnchorsFromTheMouseAndByCommand)
{
    FakeScopeHost host;
    PYMDisplayScope scope(&host, Settings());
    scope.RelayoutView();
    host.asel = "UAL2";
    // Shift with the right button anchors the aircraft selected in the host at the mouse position.
    // No named point is involved, so pointName stays empty.
    MouseMessage shiftRight = At(460, 300, MouseFlags::RightButton | MouseFlags::Shift);
    scope.OnRButtonDown(shiftRight);
    ScopeAnchor anchor;
    ASSERT_TRUE(scope.GetAnchor("UAL2", anchor));
    EXPECT_EQ(anchor.pointName, "");
    ExpectNear(anchor.position, scope.WindowToScene(460, 300));
    // Anchoring from the mouse also gives the aircraft a full data block.
    EXPECT_TRUE(scope.GetTargetManager()->HasFullDataBlock("UAL2"));

    scope.SetAnchor(ScopeAnchor{"AAL1", "ALPHA", {0.3, 0.3}, 0, 0.0, ""});
    scope.RemoveAnchor("UAL2");
    EXPECT_FALSE(scope.GetAnchor("UAL2", anchor));
    EXPECT_TRUE(scope.GetAnchor("AAL1", anchor));
    // An empty callsign stands for all anchors and removes the one that is left.
    scope.RemoveAnchor("");
    EXPECT_FALSE(scope.GetAnchor("AAL1", anchor));
}

TEST_F(ScopeToolsWithTraffic, RoutesMarksAndClosestApproachRequests)
{
    FakeScopeHost host;
    PYMDisplayScope scope(&host, Settings());
    scope.ShowClosestApproach("AAL1", "AAL1");
    EXPECT_EQ(Lines(MessageKind::Error), std::vector<std::string>{"You must select two different aircraft."});

    scope.ShowFiledRoute("AAL1", true);
    EXPECT_EQ(Lines(MessageKind::Error).back(), "No route for selected aircraft.");
    // The stored plan is taken as the base, so that fields not set here keep their values.
    FlightPlan plan = aircraft.GetFlightPlan("AAL1");
    plan.noPlan = false;
    plan.departure = "KTST";
    plan.destination = "KDST";
    // The route is read without regard to case, its dots separate the names, and the leading plus
    // is dropped. "nowhere" matches no point and is left out, so two fixes between the two
    // airports make four points.
    plan.route = "+alpha.nowhere..bravo";
    aircraft.OnFlightPlan("AAL1", plan);
    scope.ShowFiledRoute("AAL1", true);
    ASSERT_EQ(scope.GetRoutePoints().size(), 4u);  // KTST ALPHA BRAVO KDST
    // The route's points are also put on display by kind: fixes in one list, departure and
    // destination in the airports' list.
    EXPECT_EQ(scope.GetShownFixes(), (std::vector<std::string>{"ALPHA", "BRAVO"}));
    EXPECT_EQ(scope.GetShownAirports(), (std::vector<std::string>{"KTST", "KDST"}));
    // Shown once only: the route's points are added, never toggled off.
    scope.ShowFiledRoute("AAL1", true);
    EXPECT_EQ(scope.GetShownFixes(), (std::vector<std::string>{"ALPHA", "BRAVO"}));

    messages.Clear();
    scope.MarkNamedPoint("NOWHERE");
    EXPECT_EQ(Lines(MessageKind::Error), std::vector<std::string>{"Fix, airport or navaid not found."});
}

}  // namespace
