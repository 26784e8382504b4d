// The 3D view's builder: the label line of each blink phase and its status,
// the model's place and turn, the label above it and the line down to the
// terrain, and the separation cylinder of my own tracks, read back from the
// draw list in 3D space.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "scope/3d/AircraftModel.h"
#include "scope/3d/PYMTargetBuilder3D.h"
#include "scope/3d/View3D.h"
#include "scope/GeographyLayout.h"
#include "tests/scope/targets/TargetTestSupport.h"

namespace {

using namespace test;

// Feeds one record to the 3D builder and reads back the scene items it adds to the draw list, in
// the order they are drawn. Scene coordinates are in degrees with x to the east, y up and z to the
// south, so a target at (x, y) stands at z = -y and heights go through FeetToDegrees. The returned
// rectangle is empty whether or not something was drawn, so the tests judge by the list. Tests
// that build more than once clear the list before each build. Label text, model matrix and
// cylinder are also tested through their own functions, without a build.
class Builder3DTest : public TargetLayoutTest {
protected:
    Builder3DTest()
    {
        target.altitude = 10000;
        target.groundSpeed = 250;
        target.typeCode = "B738";
        target.scratchpad = "EDDF";
        target.heading = 90.0;
        // The drop line ends at this height and not at zero.
        context.terrainAltitudeFeet = 1500;
        // Red is in the low byte, so 0x00FFFF is yellow, (255, 255, 0), the colour expected of the
        // drop line.
        source.colors["ColorAnchorLines"] = 0x00FFFF;
    }

    TagRect Build() { return builder.Build(target, context, list); }

    // Reduces the list to its item kinds, so that a test can pin the drawing order across
    // switches, shapes, models and texts in one comparison.
    std::vector<TargetDrawList::ItemKind> Kinds() const
    {
        std::vector<TargetDrawList::ItemKind> kinds;
        for (const TargetDrawList::Item& item : list.Items())
            kinds.push_back(item.kind);
        return kinds;
    }

    PYMTargetBuilder3D builder;
};

using Kind = TargetDrawList::ItemKind;

TEST_F(Builder3DTest, LabelTakesTurnsWithTheBlinkPhase)
{
    target.heavy = true;
    target.voiceType = 1;
    target.vfr = true;
    // Phases 1, 2, 5 and 6 show the callsign, 3 and 7 altitude and speed, 4 and 8 type and status.
    // The first character depends on the transponder: a dot for standby, an asterisk for mode N.
    struct Row {
        int16_t phase;
        int32_t transponder;
        std::string want;
    } rows[] = {
        {1, 'N', "*DLH123/t H"}, {2, 'S', ".DLH123/t H"},  {5, 'N', "*DLH123/t H"}, {6, 'N', "*DLH123/t H"},
        {3, 'N', "*100 25 VH"},  {7, 'S', ".100 25 VH"},   {4, 'N', "*B738 EDDF"},  {8, 'N', "*B738 EDDF"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.phase);
        // A fresh copy for each row keeps target unchanged.
        PYMTargetRecord copy = target;
        copy.blinkPhase = row.phase;
        copy.transponderMode = row.transponder;
        EXPECT_EQ(Label3DLine(copy, settings), row.want);
    }
}

TEST_F(Builder3DTest, StatusOfTheTypeLine)
{
    // Rows that set two conditions fix the order of precedence: coasting before emergency,
    // emergency before ident, ident before a shared code, and a shared code before one that
    // differs from the assigned code. The scratchpad shows when none applies. A shared 1200 does
    // not count, and code 123 is padded to 0123.
    struct Row {
        void (*change)(PYMTargetRecord&);
        std::string want;
        const char* note;
    } rows[] = {
        {[](PYMTargetRecord&) {}, "*B738 EDDF", "the scratchpad"},
        {[](PYMTargetRecord& r) { r.scratchpad = "KJFK/31L"; }, "*B738 /31L", "its last 4 characters"},
        {[](PYMTargetRecord& r) { r.scratchpad.clear(); }, "*B738 NOFP", "no plan"},
        {[](PYMTargetRecord& r) { r.typeCode.clear(); }, "*ZZZZ EDDF", "no type"},
        {[](PYMTargetRecord& r) { r.coasting = true, r.squawk = 7700; }, "*B738 CST", "coasting first"},
        {[](PYMTargetRecord& r) { r.squawk = 7700, r.transponderMode = 'Y'; }, "*B738 EMRG", "emergency"},
        {[](PYMTargetRecord& r) { r.squawk = 7600; }, "*B738 RDOF", "radio failure"},
        {[](PYMTargetRecord& r) { r.squawk = 7500; }, "*B738 HIJK", "hijack"},
        {[](PYMTargetRecord& r) { r.transponderMode = 'Y', r.duplicateSquawk = true; }, "*B738 IDNT", "ident"},
        {[](PYMTargetRecord& r) { r.duplicateSquawk = true, r.assignedSquawk = 4000; }, "*B738 CODE", "shared code"},
        {[](PYMTargetRecord& r) { r.duplicateSquawk = true, r.squawk = 1200; }, "*B738 EDDF", "a shared VFR code"},
        {[](PYMTargetRecord& r) { r.assignedSquawk = 4000, r.squawk = 123; }, "*B738 0123", "not the assigned code"},
        {[](PYMTargetRecord& r) { r.assignedSquawk = 2345; }, "*B738 EDDF", "the assigned code"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        PYMTargetRecord copy = target;
        // Phase 4 is one of the two that show the type line.
        copy.blinkPhase = 4;
        row.change(copy);
        EXPECT_EQ(Label3DLine(copy, settings), row.want);
    }
}

TEST_F(Builder3DTest, ModelLabelAndDropLine)
{
    target.blinkPhase = 1;
    target.hideTarget = true;  // filtered targets are drawn like all others here
    target.hideTag = true;
    EXPECT_EQ(Build(), kEmptyTagRect);
    // The depth test is switched on before the model is added. Without a cylinder this is the
    // complete list.
    EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::Switch, Kind::Model, Kind::SceneText, Kind::Shape}));
    EXPECT_EQ(list.Switches()[0], TargetSwitch::DepthTestOn);

    const double height = FeetToDegrees(10000);
    // The model stands at (x, height, -y), its nose (0, 0, -3) towards the
    // east for heading 90, 0.0003 degrees long.
    const std::array<double, 16>& model = list.Models()[0].transform;
    std::array<double, 3> centre = TransformPoint(model, 0, 0, 0);
    // The nose is 3 model units from the centre, which is 0.0003 degrees at a scale of 0.0001
    // degrees per unit. Transforming both points and subtracting them removes the model's position
    // and leaves its direction.
    std::array<double, 3> nose = TransformPoint(model, 0, 0, -3);
    EXPECT_NEAR(centre[0], 0.05, 1e-12);
    EXPECT_NEAR(centre[1], height, 1e-12);
    EXPECT_NEAR(centre[2], -0.03, 1e-12);
    EXPECT_NEAR(nose[0] - centre[0], 0.0003, 1e-9);
    EXPECT_NEAR(nose[1] - centre[1], 0.0, 1e-9);
    EXPECT_NEAR(nose[2] - centre[2], 0.0, 1e-9);

    const TargetSceneText& label = list.SceneTexts()[0];
    EXPECT_EQ(label.text, "*DLH123 ");
    EXPECT_EQ(label.font, 2);
    EXPECT_EQ(label.colour, (Rgb{0, 255, 0}));
    EXPECT_NEAR(label.x, 0.05, 1e-12);
    // 0.0002 degrees is two model units, which lifts the label clear of the model's centre.
    EXPECT_NEAR(label.y, height + 0.0002, 1e-12);
    EXPECT_NEAR(label.z, -0.03, 1e-12);

    const TargetShape& drop = list.Shapes()[0];
    EXPECT_EQ(drop.primitive, TargetPrimitive::Lines);
    EXPECT_EQ(drop.colour, (Rgb{255, 255, 0}));
    auto ends = list.VerticesOf(drop);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[0], (TargetVertex{0.05, height, -0.03}));
    // Only the height differs between the two ends, so the line is vertical and stops at the
    // terrain altitude from the context.
    EXPECT_EQ(ends[1], (TargetVertex{0.05, FeetToDegrees(1500), -0.03}));
}

TEST_F(Builder3DTest, TargetsOutsideTheViewLayOutNothing)
{
    // The camera 0.01 degrees south of the target at its height, looking north.
    Camera camera;
    camera.SetPosition({0.05f, static_cast<float>(FeetToDegrees(10000)), -0.02f});
    // Projection times view, in that order: a point goes into camera space first and is projected
    // from there.
    context.viewProjection = MultiplyMatrices(PerspectiveMatrix(PerspectiveFor(1.0, 800, 600)), camera.ViewMatrix());
    context.separationRings = true;
    // Fast enough for a cylinder, so in the rows below only trackedByMe decides whether there is
    // one.
    target.groundSpeed = 300;
    // The camera is at y = 0.02. A target at y = 0 is behind it. One at (0, 0.03) is 0.05 to the
    // west but only 0.01 ahead, far outside the picture, yet a cylinder of 5 NM has a radius of 5
    // / 60 = 0.083 degrees and reaches back into view.
    struct Row {
        double x, y;
        bool mine;
        bool drawn;
        const char* note;
    } rows[] = {
        {0.05, 0.03, false, true, "ahead"},
        {0.05, 0.0, false, false, "behind"},
        {0.5, 0.03, false, false, "far to the east"},
        {0.0, 0.03, true, true, "its cylinder reaches into the view"},
        {0.0, 0.03, false, false, "the same place without a cylinder"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        // Without this the items of the row before would make a skipped target look drawn.
        list.Clear();
        target.x = row.x;
        target.y = row.y;
        target.trackedByMe = row.mine;
        EXPECT_EQ(Build(), kEmptyTagRect);
        EXPECT_EQ(!list.Empty(), row.drawn);
    }
}

TEST_F(Builder3DTest, ModelAsTrianglesCoversEveryPart)
{
    // Triangles 2, wing edge 6, fin 2, fin edge 4, each light 2 + 8.
    std::vector<ModelVertex> triangles = AircraftModelTriangles();
    // 2 + 6 + 2 + 4 + 2 * (2 + 8) = 34 triangles of 3 vertices each.
    EXPECT_EQ(triangles.size(), 3u * 34u);
    // The red light on the left wing (-x), the green one on the right.
    int red = 0, green = 0;
    // The lights are found by exact colour and by lying more than 1 unit from the centre line.
    // Each has 10 triangles, so 30 vertices must match on its own side and a swap of the sides
    // gives 0.
    for (const ModelVertex& v : triangles) {
        red += v.red == 1.0f && v.green == 0.0f && v.x < -1.0f ? 1 : 0;
        green += v.green == 0.7f && v.red == 0.0f && v.x > 1.0f ? 1 : 0;
    }
    EXPECT_EQ(red, 30);
    EXPECT_EQ(green, 30);
}

TEST_F(Builder3DTest, ModelTurnsWithHeadingPitchAndBank)
{
    // Where the nose (0, 0, -3) and the right wing tip (1.5, 0, 0) go,
    // relative to the model's centre, in model units.
    struct Row {
        double heading, pitch, bank;
        std::array<double, 3> nose;
        std::array<double, 3> rightWing;
        const char* note;
    } rows[] = {
        {360, 0, 0, {0, 0, -3}, {1.5, 0, 0}, "north"},
        {90, 0, 0, {3, 0, 0}, {0, 0, 1.5}, "east: the right wing points south"},
        {180, 0, 0, {0, 0, 3}, {-1.5, 0, 0}, "south"},
        {270, 0, 0, {-3, 0, 0}, {0, 0, -1.5}, "west"},
        {360, 90, 0, {0, 3, 0}, {1.5, 0, 0}, "nose up"},
        {360, 0, 90, {0, 0, -3}, {0, -1.5, 0}, "banked right: the right wing down"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        // The model is placed at the origin, so the transformed points are offsets already and
        // need only the division by the scale.
        Matrix4 m = AircraftModelMatrix(0, 0, 0, row.heading, row.pitch, row.bank);
        std::array<double, 3> nose = TransformPoint(m, 0, 0, -3);
        std::array<double, 3> wing = TransformPoint(m, 1.5, 0, 0);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(nose[i] / kAircraftModelScale, row.nose[i], 1e-9);
            EXPECT_NEAR(wing[i] / kAircraftModelScale, row.rightWing[i], 1e-9);
        }
    }
}

TEST_F(Builder3DTest, SeparationCylinderOnlyForMyTracks)
{
    // The two ways to a cylinder are the rings switch with at least 40 kt, or a conflict with
    // ShowSepRingsOnCA, where even a speed of 0 will do. In each row that expects one the track is
    // mine.
    struct Row {
        bool rings, mine, conflict, onCA;
        int speed;
        bool want;
        const char* note;
    } rows[] = {
        {true, true, false, false, 45, true, "my track at 45 kt with the rings on"},
        {true, true, false, false, 39, false, "below 40 kt"},
        {true, false, false, false, 45, false, "another controller's"},
        {false, true, false, false, 45, false, "rings off"},
        {false, true, true, true, 0, true, "in conflict with ShowSepRingsOnCA"},
        {false, true, true, false, 0, false, "in conflict without it"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        list.Clear();
        // ShowSepRingsOnCA changes from row to row, so the settings must read it again.
        settings.Forget();
        context.separationRings = row.rings;
        source.bools["ShowSepRingsOnCA"] = row.onCA;
        target.trackedByMe = row.mine;
        target.inConflict = row.conflict;
        target.groundSpeed = row.speed;
        Build();
        // The model is drawn in each row, with or without a cylinder.
        EXPECT_EQ(list.Models().size(), 1u);
        // The side of the cylinder is a quad strip and comes before all other shapes. Without a
        // cylinder, shape 0 is the drop line.
        EXPECT_EQ(!list.Shapes().empty() && list.Shapes()[0].primitive == TargetPrimitive::QuadStrip, row.want);
    }
}

TEST_F(Builder3DTest, SeparationCylinderShape)
{
    context.separationRings = true;
    target.trackedByMe = true;
    target.groundSpeed = 45;
    source.ints["CALateralMin"] = 5;
    Build();
    // The translucent side and caps are drawn with blending on and the depth test off. Both are
    // set back before the two solid outlines, and the model, label and drop line follow as they do
    // without a cylinder.
    EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::Switch, Kind::Switch, Kind::Shape, Kind::Shape, Kind::Shape, Kind::Switch,
                                          Kind::Switch, Kind::Shape, Kind::Shape, Kind::Switch, Kind::Model,
                                          Kind::SceneText, Kind::Shape}));
    EXPECT_EQ(list.Switches()[0], TargetSwitch::BlendOn);
    EXPECT_EQ(list.Switches()[1], TargetSwitch::DepthTestOff);
    EXPECT_EQ(list.Switches()[2], TargetSwitch::BlendOff);
    EXPECT_EQ(list.Switches()[3], TargetSwitch::DepthTestOn);

    // The cylinder reaches 1,000 ft above and below the aircraft at 10,000 ft.
    const double top = FeetToDegrees(11000);
    const double bottom = FeetToDegrees(9000);
    // 5 NM at 60 NM to the degree.
    const double radius = 5.0 / 60.0;
    const TargetShape& side = list.Shapes()[0];
    EXPECT_EQ(side.colour, (Rgb{255, 0, 0}));
    EXPECT_EQ(side.alpha, 30);
    auto sides = list.VerticesOf(side);
    // 31 rim points, each with a top and a bottom vertex. Even indices are the top ones.
    ASSERT_EQ(sides.size(), 62u);
    for (size_t i = 0; i < sides.size(); ++i) {
        EXPECT_DOUBLE_EQ(sides[i].y, i % 2 == 0 ? top : bottom);
        EXPECT_NEAR(std::hypot(sides[i].x - 0.05, sides[i].z + 0.03), radius, 1e-12);
    }
    // The rim closes on its first point.
    EXPECT_EQ(sides[60].x, sides[0].x);
    EXPECT_EQ(sides[60].z, sides[0].z);
    for (int cap = 1; cap <= 2; ++cap) {
        auto fan = list.VerticesOf(list.Shapes()[static_cast<size_t>(cap)]);
        // The centre and the 31 rim points.
        ASSERT_EQ(fan.size(), 32u);
        EXPECT_EQ(fan[0], (TargetVertex{0.05, cap == 1 ? top : bottom, -0.03}));
    }
    // Shapes 1 and 2 are the caps, 3 and 4 the outlines of the rims. Shape 5 is the drop line.
    for (int rim = 3; rim <= 4; ++rim) {
        const TargetShape& outline = list.Shapes()[static_cast<size_t>(rim)];
        EXPECT_EQ(outline.primitive, TargetPrimitive::LineStrip);
        EXPECT_EQ(outline.colour, (Rgb{153, 0, 0}));
        EXPECT_EQ(outline.alpha, 255);
        EXPECT_EQ(list.VerticesOf(outline).size(), 31u);
    }
}

TEST_F(Builder3DTest, CylinderIsAsWideAsARangeRingOfItsRadius)
{
    // The 3D scene lays the range rings on the ground through the longitude
    // mapping; a ring of 5 NM around the aircraft and its 5 NM cylinder must
    // coincide, east-west as well as north-south, at any latitude.
    const double scale = 0.6;
    const double cameraX = -0.2;
    const GeoPoint aircraft{0.1, 0.2};
    // A scale other than 1 makes this test worth having: if only the ring or only the cylinder
    // were scaled, the two would differ east-west.
    context.longitudeScale = scale;
    context.separationRings = true;
    target.trackedByMe = true;
    target.groundSpeed = 300;
    target.x = Map3DLongitude(aircraft.x, cameraX, scale);  // as the manager passes it
    target.y = aircraft.y;
    // Called directly, so the rim can be compared without going through a draw list.
    SeparationCylinder cylinder = SeparationCylinderOf(target, context);

    GeographyListInputs inputs;
    inputs.rangeRingCentre = aircraft;
    inputs.ringSpacingNm = 5;
    inputs.longitudeScale = scale;
    // Colours play no part here, but the layout asks for them.
    inputs.colour = [](const std::string&) { return 0u; };
    GeographyLayout rings = LayOutGeographyList(GeographyLayer::RangeRings, inputs);
    Matrix4 ground = GroundPlaneMatrix(cameraX, scale, 0.0);
    // Starts far below any real distance, so the first point replaces it. The loop then keeps the
    // largest extent on each axis.
    double ringEast = -1e9;
    double ringNorth = -1e9;
    for (const GeoPoint& p : rings.loops[0].points) {
        std::array<double, 3> at = TransformPoint(ground, p.x, p.y, 0.0);
        ringEast = std::max(ringEast, at[0] - target.x);
        ringNorth = std::max(ringNorth, target.y + at[2]);
    }
    double rimEast = -1e9;
    double rimNorth = -1e9;
    for (int i = 0; i < SeparationCylinder::kRimPoints; ++i) {
        rimEast = std::max(rimEast, cylinder.rimX[i] - target.x);
        rimNorth = std::max(rimNorth, -cylinder.rimZ[i] - target.y);
    }
    EXPECT_NEAR(ringEast, 5.0 / 60.0, 1e-9);
    EXPECT_NEAR(ringNorth, 5.0 / 60.0, 1e-3);  // the ring's 50 vertices miss due north slightly
    // Both shapes have a vertex due east, hence 1e-9 there. With 50 vertices 7.2 degrees apart the
    // nearest one to the north is 3.6 degrees off, which shortens the extent by about 0.00016
    // degrees, well within 1e-3.
    EXPECT_NEAR(rimEast, ringEast, 1e-9);
    EXPECT_NEAR(rimNorth, ringNorth, 1e-3);
}

}  // namespace
