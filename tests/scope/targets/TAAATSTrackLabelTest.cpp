// The TAAATS track label: which form a code gets, the short label with its
// alert, the full label's lines (request mark, scratchpad, alert, callsign
// with wake category, level line with trend and flight-rule mark, extended
// line), alert boxes and frames, and the label's rectangle.
#include <memory>

#include "model/PYMAircraftDB.h"
#include "scope/targets/PYMTargetBuilderTAAATS.h"
#include "scope/targets/TAAATSTrackLabel.h"
#include "tests/scope/targets/TargetTestSupport.h"

namespace {

using namespace taaats;

// The label origin with direction 6 and a 10-pixel leader.
constexpr WindowPoint kOrigin{12, -10};

// The defaults describe a quiet track: its code is the assigned one, it flies level, and its
// scratchpad equals its destination, so the top line of the full label stays empty. A test changes
// just the fields it is about.
class TAAATSTrackLabelTest : public test::BuilderTest<PYMTargetBuilderTAAATS> {
protected:
    TAAATSTrackLabelTest()
    {
        target.squawk = 2345;
        target.assignedSquawk = 2345;
        target.altitude = 24000;
        // Equal altitudes mean no movement, which keeps the trend at ">" and holds back the level
        // alert although the track is 11,000 feet below its cleared level.
        target.previousAltitude = 24000;
        target.cruiseAltitude = 35000;
        target.groundSpeed = 280;
        target.destination = "YSSY";
        target.scratchpad = "YSSY";
        target.typeCode = "B738";
        target.tagAircraftType = "L";
        target.weightClass = "M";
        target.voiceType = 3;
    }

    // The label's texts by their place relative to the label origin.
    std::map<std::pair<int, int>, const TargetText*> Lines() const
    {
        // The pointers lead into the draw list and hold only until the next Build. Two texts at
        // the same place share one key, and the later one replaces the earlier. Y grows upward, so
        // 24 is the top line and -12 the extended line.
        std::map<std::pair<int, int>, const TargetText*> lines;
        WindowPoint p = Point0();
        for (const TargetText& text : list.Texts())
            lines[{text.x - p.x - kOrigin.x, text.y - p.y - kOrigin.y}] = &text;
        return lines;
    }
    std::string LineAt(int dx, int dy) const
    {
        auto lines = Lines();
        auto found = lines.find({dx, dy});
        // "-" stands for no text at this place, and the case tables below use the same sign.
        return found == lines.end() ? std::string("-") : found->second->text;
    }
    // The lookup throws when no text stands at the place, so call it only where one is expected.
    Rgb ColourAt(int dx, int dy) const { return Lines().at({dx, dy})->colour; }
    // The frame: the one closed loop of four corners.
    const TargetShape* Frame() const
    {
        // The corner count matters because the list also holds a line loop that is not a frame, as
        // the short label test shows.
        for (const TargetShape& shape : list.Shapes()) {
            if (shape.primitive == TargetPrimitive::LineLoop && shape.vertexCount == 4)
                return &shape;
        }
        return nullptr;
    }
    // Shapes relative to the label origin.
    std::vector<std::vector<WindowPoint>> LabelShapes(TargetPrimitive primitive) const
    {
        // These points are already relative to the target, so only the leader offset is left to
        // take off.
        auto shapes = ShapesOf(primitive);
        for (auto& shape : shapes) {
            for (WindowPoint& point : shape)
                point = {point.x - kOrigin.x, point.y - kOrigin.y};
        }
        return shapes;
    }

};

// Two signs tell the form: the short label has the code where the full one has the callsign, and
// it is 28 pixels wide, four characters of 7, against 77 for eleven.
TEST_F(TAAATSTrackLabelTest, ShortLabelWhenTheCodeDoesNotIdentify)
{
    struct Case {
        // Codes are held as decimal numbers that read like the four digits, so 0100 is the number
        // 100 and needs the zero padding of %04d.
        int16_t squawk;
        int16_t assigned;
        bool seeAll;
        bool isShort;
        const char* note;
    } cases[] = {
        {2345, 2345, false, false, "the assigned code"},
        {2345, 0, false, false, "no assigned code"},
        {2346, 2345, false, true, "another code"},
        {2346, 2345, true, false, "another code under see-all"},
        {7700, 2345, false, false, "an emergency code says enough"},
        {7600, 2345, false, false, "radio failure"},
        {7500, 2345, false, false, "hijack"},
        {1200, 0, false, true, "a VFR code"},
        {100, 0, false, true, "0100"},
        {2000, 0, false, true, "2000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        target.squawk = c.squawk;
        target.assignedSquawk = c.assigned;
        target.seeAll = c.seeAll;
        TagRect rect = Build();
        // One comparison serves both forms: a full label must not show the code at this place, a
        // short one must.
        EXPECT_EQ(LineAt(0, 12) == FormatTagLine(49, "%04d", c.squawk), c.isShort);
        EXPECT_EQ(rect.right - rect.left, c.isShort ? 28 : 77);
    }
}

TEST_F(TAAATSTrackLabelTest, ShortLabelLinesAlertAndRectangle)
{
    // 4012 differs from the assigned 2345 and is no emergency code, which forces the short label.
    target.squawk = 4012;
    target.altitude = 9950;
    TagRect rect = Build();
    EXPECT_EQ(LineAt(0, 12), "4012");
    // Hundreds of feet are cut, not rounded: 9950 gives 099, where rounding would give 100.
    EXPECT_EQ(LineAt(0, 0), "099");
    EXPECT_EQ(LineAt(0, 24), "-");
    WindowPoint p = Point0();
    // The rectangle is left, top, right, bottom. Its height counts 8 pixels for a line, so two
    // lines make 16 although the texts stand 12 apart.
    EXPECT_EQ(rect, (TagRect{p.x + 12, p.y - 10 + 16, p.x + 12 + 28, p.y - 10}));

    // In conflict on my track: the alert on a red box, seven characters wide, three lines.
    target.trackedByMe = true;
    target.inConflict = true;
    rect = Build();
    // Three leading blanks at 7 pixels move the visible word to x 21, where the red box begins.
    // The box ends at 49, after the seventh character.
    EXPECT_EQ(LineAt(0, 24), "   STCA");
    EXPECT_EQ(ColourAt(0, 24), kYellow);
    auto boxes = LabelShapes(TargetPrimitive::Quads);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], (std::vector<WindowPoint>{{21, 22}, {49, 22}, {49, 34}, {21, 34}}));
    // The box is the second shape in the list, so the index depends on exactly one shape being
    // added before it.
    EXPECT_EQ(list.Shapes()[1].colour, kRed);
    EXPECT_DOUBLE_EQ(list.VerticesOf(list.Shapes()[1])[0].z, 0.955);
    EXPECT_EQ(ColourAt(0, 12), kPaleGreen) << "the target colour again";
    // The alert widens the rectangle from 28 to 49 pixels and adds a third line of 8.
    EXPECT_EQ(rect, (TagRect{p.x + 12, p.y - 10 + 24, p.x + 12 + 49, p.y - 10}));
    EXPECT_TRUE(LabelShapes(TargetPrimitive::LineLoop).size() == 1u) << "no frame around a short label";

    // On the left the short label moves 40 pixels toward the target.
    target.tagPosition = 4;
    rect = Build();
    // A label on the left normally starts 88 pixels left of the target, so the short one starts at
    // 48.
    EXPECT_EQ(rect.left, p.x - 88 + 40);
}

TEST_F(TAAATSTrackLabelTest, FullLabelLines)
{
    struct Case {
        // A plain function pointer takes lambdas without captures, so a row can change nothing but
        // the record it is handed.
        void (*setup)(PYMTargetRecord&);
        const char* top;       // "-" none
        const char* callsign;
        // The level line holds altitude and cleared level in hundreds of feet with the trend
        // between them, then the speed in tens of knots, cut: 280 gives 28 and 39 gives 03. A
        // change of 31 feet already counts as a trend, 30 does not.
        const char* level;
        const char* mark;      // "-" none
        // The X is amber once the altitude or the cleared level reaches FL290, and black below
        // that.
        bool amber;
        const char* note;
    } cases[] = {
        {[](PYMTargetRecord& t) { t.previousAltitude = 22800; }, "-", "DLH123 M", "240^350 28", "-", false,
         "climbing to a cleared 35,000 at 280 knots"},
        {[](PYMTargetRecord& t) { t.previousAltitude = 24031; }, "-", "DLH123 M", "240v350 28", "-", false,
         "descending"},
        {[](PYMTargetRecord& t) { t.previousAltitude = 23970; }, "-", "DLH123 M", "240>350 28", "-", false,
         "30 feet is level"},
        {[](PYMTargetRecord& t) { t.groundSpeed = 39, t.previousAltitude = 0; }, "-", "DLH123 M", "240 350 03",
         "-", false, "no trend below 40 knots"},
        {[](PYMTargetRecord& t) { t.temporaryAltitude = 26000; }, "-", "DLH123 M", "240>260 28", "-", false,
         "the temporary altitude is the cleared level"},
        {[](PYMTargetRecord& t) { t.cruiseAltitude = 0; }, "-", "DLH123 M", "240>000 28", "-", false,
         "no flight plan"},
        {[](PYMTargetRecord& t) { t.weightClass = "S+"; }, "-", "DLH123 M", "240>350 28", "-", false, "S+ is M"},
        {[](PYMTargetRecord& t) { t.weightClass = "S"; }, "-", "DLH123 L", "240>350 28", "-", false, "S is L"},
        {[](PYMTargetRecord& t) { t.weightClass = "L"; }, "-", "DLH123 M", "240>350 28", "-", false, "L is M"},
        {[](PYMTargetRecord& t) { t.weightClass = "H"; }, "-", "DLH123 H", "240>350 28", "-", false, "H stays"},
        {[](PYMTargetRecord& t) { t.tagAircraftType = "w"; }, "-", "DLH123 M", "240>350 28", "-", false,
         "RVSM equipment in any case"},
        {[](PYMTargetRecord& t) { t.tagAircraftType = "A"; }, "-", "DLH123 M", "240>350 28", "X", true,
         "no RVSM, cleared to FL350"},
        {[](PYMTargetRecord& t) { t.tagAircraftType = "LQ"; }, "-", "DLH123 M", "240>350 28", "X", true,
         "two letters are no RVSM equipment"},
        {[](PYMTargetRecord& t) { t.tagAircraftType.clear(), t.cruiseAltitude = 28000; }, "-", "DLH123 M",
         "240>280 28", "X", false, "no equipment, below FL290"},
        {[](PYMTargetRecord& t) { t.tagAircraftType.clear(), t.cruiseAltitude = 0, t.altitude = 29000; }, "-",
         "DLH123 M", "290>000 28", "X", true, "at FL290 itself"},
        {[](PYMTargetRecord& t) { t.vfr = true, t.cruiseAltitude = 9500; }, "-", "DLH123 M", "240>095 28", "V",
         false, "VFR"},
        {[](PYMTargetRecord& t) { t.scratchpad = "RW25"; }, " RW25", "DLH123 M", "240>350 28", "-", false,
         "a scratchpad"},
        {[](PYMTargetRecord& t) { t.scratchpad = "ABCDEFG"; }, " ABCDE", "DLH123 M", "240>350 28", "-", false,
         "its first five"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        // The copy undoes the row's setup and also what the build itself writes into the record.
        PYMTargetRecord saved = target;
        c.setup(target);
        // A row that leaves the previous altitude alone should fly level. Without this the row at
        // 29,000 feet would seem to have climbed 5,000 and would show "^" instead of ">".
        if (target.previousAltitude == saved.previousAltitude)
            target.previousAltitude = target.altitude;
        Build();
        EXPECT_EQ(LineAt(0, 24), c.top);
        EXPECT_EQ(LineAt(0, 12), c.callsign);
        EXPECT_EQ(LineAt(0, 0), c.level);
        // The mark sits at column 7, 49 pixels in, which is the blank between the cleared level
        // and the speed.
        EXPECT_EQ(LineAt(49, 0), c.mark);
        // Rows without a mark have no text here, and ColourAt would throw.
        if (std::string(c.mark) != "-") {
            EXPECT_EQ(ColourAt(49, 0), c.amber ? kAmber : kBlack);
        }
        EXPECT_EQ(LineAt(0, -12), "-");
        target = saved;
    }
}

// Building the label changes the record: the scratchpad is cut to five characters, the wake
// category is replaced by the letter shown, and the equipment letter is put in upper case. Code
// that reads the record after a build sees these values.
TEST_F(TAAATSTrackLabelTest, RecordAfterTheLabel)
{
    target.scratchpad = "ABCDEFG";
    target.weightClass = "S+";
    target.tagAircraftType = "q";
    Build();
    EXPECT_EQ(target.scratchpad, "ABCDE");
    EXPECT_EQ(target.weightClass, "M");
    EXPECT_EQ(target.tagAircraftType, "Q");
}

// The first two rows also set 7700, so they prove the order: coasting and a conflict both come
// before the emergency code.
TEST_F(TAAATSTrackLabelTest, AlertsBoxesAndFrames)
{
    struct Case {
        void (*setup)(PYMTargetRecord&);
        const char* alert;
        Rgb text;
        // No value means the alert is drawn as plain text without a box behind it.
        std::optional<Rgb> box;
        // The frame has a colour of its own: radio failure has red text but a yellow frame.
        Rgb frame;
        const char* note;
    } cases[] = {
        {[](PYMTargetRecord& t) { t.coasting = true, t.squawk = 7700; }, "CSTA", kYellow, std::nullopt, kYellow,
         "coasting comes first"},
        {[](PYMTargetRecord& t) { t.inConflict = true, t.squawk = 7700; }, "STCA", kYellow, kRed, kYellow,
         "a conflict of my track"},
        {[](PYMTargetRecord& t) { t.squawk = 7700; }, "EMRG", kRed, kYellow, kRed, "emergency"},
        {[](PYMTargetRecord& t) { t.squawk = 7500; }, "HIJK", kRed, kYellow, kRed, "hijack"},
        {[](PYMTargetRecord& t) { t.squawk = 7600; }, "RDOF", kRed, kYellow, kYellow, "radio failure"},
        {[](PYMTargetRecord& t) { t.previousAltitude = 35000 - 600, t.altitude = 35000 - 650; }, "CLAM", kYellow,
         std::nullopt, kYellow, "leaving the cleared level"},
    };
    // The frame, the conflict alert and the level alert need a track of mine, so the whole table
    // runs with one.
    target.trackedByMe = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        PYMTargetRecord saved = target;
        c.setup(target);
        TagRect rect = Build();
        // Column 7 keeps the alert clear of the scratchpad, which takes a blank and at most five
        // characters, 42 pixels.
        EXPECT_EQ(LineAt(49, 24), c.alert);
        EXPECT_EQ(ColourAt(49, 24), c.text);
        auto quads = LabelShapes(TargetPrimitive::Quads);
        if (c.box) {
            // At least one, because the conflict row adds a second box behind the callsign.
            ASSERT_GE(quads.size(), 1u);
            // The box is four characters wide and 12 pixels high, and starts 2 pixels below the
            // text's y of 24.
            EXPECT_EQ(quads[0], (std::vector<WindowPoint>{{49, 22}, {77, 22}, {77, 34}, {49, 34}}));
            EXPECT_EQ(list.Shapes()[1].colour, *c.box);
            EXPECT_DOUBLE_EQ(list.VerticesOf(list.Shapes()[1])[0].z, 0.965);
        } else {
            EXPECT_TRUE(quads.empty());
        }
        const TargetShape* frame = Frame();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->colour, c.frame);
        EXPECT_DOUBLE_EQ(list.VerticesOf(*frame)[0].z, 0.955);
        auto loops = LabelShapes(TargetPrimitive::LineLoop);
        // The frame is the last loop added. It reaches down to -15, below the place of the
        // extended line, even though that line is off here.
        EXPECT_EQ(loops.back(), (std::vector<WindowPoint>{{-2, -15}, {77, -15}, {77, 34}, {-2, 34}}));
        EXPECT_EQ(rect.top - rect.bottom, 24) << "three lines";
        target = saved;
    }

    // The conflict also bars the callsign in red, the text in yellow over it.
    target.inConflict = true;
    // The last row's record was restored, so the conflict stands alone here with the assigned
    // code.
    Build();
    auto quads = LabelShapes(TargetPrimitive::Quads);
    ASSERT_EQ(quads.size(), 2u);
    // The bar is six characters of 8 pixels plus one wide, 49 in all, and so ends where the wake
    // category begins.
    EXPECT_EQ(quads[1], (std::vector<WindowPoint>{{0, 10}, {6 * 8 + 1, 10}, {6 * 8 + 1, 22}, {0, 22}}));
    EXPECT_EQ(ColourAt(0, 12), kYellow);

    // Not my track: an emergency has its box but no frame, and a conflict no alert.
    target.trackedByMe = false;
    Build();
    EXPECT_EQ(LineAt(49, 24), "-");
    // The conflict is still set. On another's track it does not count, so the emergency code gets
    // through this time.
    target.squawk = 7700;
    Build();
    EXPECT_EQ(LineAt(49, 24), "EMRG");
    EXPECT_EQ(Frame(), nullptr);
}

// The alert needs three things together: a track of mine, enough distance from the cleared 35,000
// feet, and movement away from it. Moving 50 feet is enough, 30 is not.
TEST_F(TAAATSTrackLabelTest, LevelBustNeedsMovementAwayFromTheClearedLevel)
{
    target.trackedByMe = true;
    struct Case {
        int previous;
        int altitude;
        bool bust;
    } cases[] = {
        {34400, 34350, true},   // 650 off and drifting away
        {34350, 34350, false},  // not moving
        {34380, 34350, false},  // moved only 30 feet
        {34000, 34500, false},  // 500 off but closing
        {34700, 34650, false},  // 350 off
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.previous << " to " << c.altitude);
        target.previousAltitude = c.previous;
        target.altitude = c.altitude;
        Build();
        EXPECT_EQ(LineAt(49, 24), c.bust ? "CLAM" : "-");
    }
    target.trackedByMe = false;
    // These are the values of the row that raised the alert, so ownership is the one difference.
    target.previousAltitude = 34400;
    target.altitude = 34350;
    Build();
    EXPECT_EQ(LineAt(49, 24), "-") << "only my tracks";
}

TEST_F(TAAATSTrackLabelTest, RequestMarkExtendedLineAndLineCount)
{
    // The context keeps a plain pointer, so the database must live through the builds below.
    PYMAircraftDB database;
    context.database = &database;
    // The first toggle for a callsign sets the request, a second would take it back.
    database.ToggleRequest("DLH123");
    target.scratchpad = "RW25";
    target.extendedDataBlock = true;
    target.voiceType = 1;
    TagRect rect = Build();
    // Both texts start at the same place, where Lines would keep just the later one, so they are
    // gathered here in drawing order. The scratchpad's leading blank leaves room for the mark.
    std::vector<std::pair<std::string, Rgb>> top;
    for (const TargetText& text : list.Texts()) {
        if (text.y - Point0().y - kOrigin.y == 24)
            top.push_back({text.text, text.colour});
    }
    EXPECT_EQ(top, (std::vector<std::pair<std::string, Rgb>>{{"C", kWhite}, {" RW25", kBlack}}));
    // Destination, aircraft type and a voice letter: type 1 gives T, and 0 below gives a question
    // mark.
    EXPECT_EQ(LineAt(0, -12), "YSSY B738 T");
    EXPECT_EQ(rect.top - rect.bottom, 32) << "four lines";

    // No scratchpad: the request mark alone, two lines counted.
    target.scratchpad = "YSSY";
    // A scratchpad equal to the destination is not shown.
    target.extendedDataBlock = false;
    rect = Build();
    EXPECT_EQ(LineAt(0, 24), "C");
    // The mark alone does not count as a line, so the rectangle stays at 16 although something is
    // drawn above it.
    EXPECT_EQ(rect.top - rect.bottom, 16);
    target.voiceType = 0;
    target.extendedDataBlock = true;
    Build();
    EXPECT_EQ(LineAt(0, -12), "YSSY B738 ?");
}

}  // namespace
