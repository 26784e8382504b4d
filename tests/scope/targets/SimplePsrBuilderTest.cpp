// The Simple and PSR modes laid out without GL: leader lines, text origins and
// tag rectangles by direction and leader length, symbols and trails, hidden
// and blinking tags, and the primary returns of the PSR mode.
#include <algorithm>
#include <optional>

#include "scope/targets/PYMTargetBuilderPSR.h"
#include "scope/targets/PYMTargetBuilderSimple.h"
#include "tests/scope/targets/TargetTestSupport.h"

namespace {

// One row of the layout table, in pixels from the target with y growing upward. In each row the
// rectangle follows from the text position: left is text x, top is text y + 21, right is text x +
// 48 and bottom is text y - 12. Text at (-25, 30) thus gives {-25, 51, 23, 18}; a change to one
// column has to be carried into the other.
struct SimpleLayoutCase {
    int direction;
    int length;
    std::optional<std::pair<WindowPoint, WindowPoint>> leader;  // start and end from the target
    WindowPoint text;                                            // raster position of the callsign line
    TagRect rect;                                                // from the target
    int written;                                                 // the record's leader length after
    const char* note;
};

// Build() here works on the fixture's own target, so what the builder writes back, such as the
// shortened leader length, stays in the record for the next call.
class SimpleBuilderTest : public test::BuilderTest<PYMTargetBuilderSimple> {
protected:
    // The rectangle relative to the target's pixel.
    TagRect Relative(TagRect rect) const
    {
        WindowPoint p = Point0();
        return {rect.left - p.x, rect.top - p.y, rect.right - p.x, rect.bottom - p.y};
    }
    // The segments drawn in the data-block colour (the leader).
    std::vector<std::vector<WindowPoint>> Leaders() const
    {
        std::vector<std::vector<WindowPoint>> found;
        auto lines = ShapesOf(TargetPrimitive::Lines);
        // Counts line shapes alone, because lines holds just those. It advances after the colour
        // test so that a line of another colour is skipped without shifting the match.
        size_t index = 0;
        for (const TargetShape& shape : list.Shapes()) {
            if (shape.primitive != TargetPrimitive::Lines)
                continue;
            if (shape.colour == ColorRgb(target.dataBlockColor))
                found.push_back(lines[index]);
            ++index;
        }
        return found;
    }
};

TEST_F(SimpleBuilderTest, LeaderTextAndTagRectangleByDirection)
{
    using P = std::pair<WindowPoint, WindowPoint>;
    // A diagonal leader gets three quarters of the length, cut to a whole pixel: 10 gives 7.5, so
    // 7, and 1 gives 0.75, so 0 and no leader. The straight directions keep their length.
    const SimpleLayoutCase cases[] = {
        {1, 10, P{{-10, -10}, {-17, -17}}, {-77, -40}, {-77, -19, -29, -52}, 7, "lower left"},
        {2, 10, P{{0, -10}, {0, -20}}, {-25, -43}, {-25, -22, 23, -55}, 10, "below"},
        {3, 10, P{{10, -10}, {17, -17}}, {24, -40}, {24, -19, 72, -52}, 7, "lower right"},
        {4, 10, P{{-10, 1}, {-20, 1}}, {-85, -4}, {-85, 17, -37, -16}, 10, "left"},
        {5, 10, P{{10, 1}, {20, 1}}, {28, -4}, {28, 17, 76, -16}, 10, "5 as right"},
        {6, 10, P{{10, 1}, {20, 1}}, {28, -4}, {28, 17, 76, -16}, 10, "right"},
        {7, 10, P{{-10, 10}, {-17, 17}}, {-77, 21}, {-77, 42, -29, 9}, 7, "upper left"},
        {8, 10, P{{0, 13}, {0, 23}}, {-25, 30}, {-25, 51, 23, 18}, 10, "above: text at (-25, 30)"},
        {9, 10, P{{13, 13}, {20, 20}}, {23, 21}, {23, 42, 71, 9}, 7, "upper right, 10 shortened to 7"},
        {6, 0, std::nullopt, {11, -4}, {11, 17, 59, -16}, 0, "no leader: text 11 pixels right"},
        {1, 0, std::nullopt, {-57, -33}, {-57, -12, -9, -45}, 0, "lower left from x 3"},
        {4, 0, std::nullopt, {-62, -4}, {-62, 17, -14, -16}, 0, "left from x 3"},
        {3, 1, std::nullopt, {10, -33}, {10, -12, 58, -45}, 0, "0.75 cut to 0: from x 3"},
        {9, 1, std::nullopt, {6, 14}, {6, 35, 54, 2}, 0, "upper right from x 3"},
        {2, 0, std::nullopt, {-25, -33}, {-25, -12, 23, -45}, 0, "below without leader"},
        {8, 30, P{{0, 13}, {0, 43}}, {-25, 50}, {-25, 71, 23, 38}, 30, "a longer leader"},
        {0, 10, P{{0, 0}, {0, 0}}, {0, 12}, {0, 33, 48, 0}, 10, "no direction: all at the target"},
    };
    for (const SimpleLayoutCase& c : cases) {
        SCOPED_TRACE(c.note);
        target.tagPosition = c.direction;
        // Set again for each row, since the build before may have written a shortened length into
        // the record.
        target.leaderLength = static_cast<int16_t>(c.length);
        TagRect rect = Build();
        EXPECT_EQ(Relative(rect), c.rect);
        EXPECT_EQ(target.leaderLength, c.written);
        auto leaders = Leaders();
        if (c.leader) {
            // Stops the test before leaders[0] is read from an empty vector.
            ASSERT_EQ(leaders.size(), 1u);
            EXPECT_EQ(leaders[0], (std::vector<WindowPoint>{c.leader->first, c.leader->second}));
        } else {
            EXPECT_TRUE(leaders.empty());
        }
        const TargetText* text = FindText("DLH123");
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->x - Point0().x, c.text.x);
        EXPECT_EQ(text->y - Point0().y, c.text.y);
    }
}

TEST_F(SimpleBuilderTest, TagColourDepthAndVoiceSuffix)
{
    target.voiceType = 1;
    Build();
    const TargetText* text = FindText("DLH123/t");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->font, kTagFont);
    EXPECT_EQ(text->colour, (Rgb{0, 255, 0}));
    EXPECT_DOUBLE_EQ(text->depth, 0.99);
    target.voiceType = 0;
    target.trackedByMe = true;
    Build();
    ASSERT_NE(FindText("DLH123/?"), nullptr);
    EXPECT_DOUBLE_EQ(FindText("DLH123/?")->depth, 0.998);
    // Relies on the leader being the last shape drawn.
    EXPECT_DOUBLE_EQ(list.VerticesOf(list.Shapes().back())[0].z, 0.998) << "the leader at the tag depth";
}

TEST_F(SimpleBuilderTest, SymbolAtEachDrawnPointOfTheTrail)
{
    AddHistory(10);
    source.ints["HistoryCount"] = 5;
    Build();
    // These point into the list's texts, so they are read before the next Build() replaces them.
    std::vector<const TargetText*> stars;
    for (const TargetText& t : list.Texts()) {
        if (t.text == "*")
            stars.push_back(&t);
    }
    ASSERT_EQ(stars.size(), 6u) << "the position and five history points";
    EXPECT_EQ(stars[0]->x - Point0().x, -3);
    EXPECT_EQ(stars[0]->y - Point0().y, -5);
    EXPECT_EQ(stars[0]->colour, (Rgb{255, 255, 255}));
    EXPECT_DOUBLE_EQ(stars[0]->depth, 0.98);
    EXPECT_EQ(stars[1]->colour, (Rgb{128, 128, 128}));
    EXPECT_DOUBLE_EQ(stars[1]->depth, 0.975);
    EXPECT_EQ(stars[1]->x, context.ToPixel(target.history[0].x, target.history[0].y).x - 3);

    source.ints["HistoryCount"] = 0;
    // The settings keep values they have read; without Forget() the changed count would not reach
    // the builder.
    settings.Forget();
    Build();
    std::vector<std::string> texts = AllTexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "*"), 1);
    // The number of symbols is the count plus one: 5 gives 6, 0 gives 1, and -1 gives none, not
    // even at the current position.
    source.ints["HistoryCount"] = -1;
    settings.Forget();
    Build();
    EXPECT_EQ(AllTexts(), std::vector<std::string>{"DLH123"}) << "nothing but the tag";

    // Standby draws its bar and stem along the trail too.
    source.ints["HistoryCount"] = 2;
    settings.Forget();
    target.transponderMode = 'S';
    Build();
    // Each standby symbol is one line shape holding both strokes, so the position, two history
    // points and the leader make 4.
    EXPECT_EQ(ShapesOf(TargetPrimitive::Lines).size(), 4u) << "three symbols and the leader";
}

TEST_F(SimpleBuilderTest, HiddenTargetsAndTagsAndTheHandoffFlash)
{
    target.hideTarget = true;
    EXPECT_EQ(Build(), kEmptyTagRect);
    EXPECT_TRUE(list.Empty());
    // See-all is set while hideTarget is still true, which shows that it takes precedence.
    target.seeAll = true;
    EXPECT_NE(Build(), kEmptyTagRect) << "see-all shows it";

    target.seeAll = false;
    target.hideTarget = false;
    target.hideTag = true;
    EXPECT_EQ(Build(), kEmptyTagRect);
    EXPECT_EQ(AllTexts(), std::vector<std::string>{"*"}) << "the symbol stays";

    target.hideTag = false;
    target.handoffOffered = true;
    for (int phase = 1; phase <= 8; ++phase) {
        SCOPED_TRACE(phase);
        target.blinkPhase = static_cast<int16_t>(phase);
        // An offered handoff blanks the tag in every fourth phase; rectangle and text have to go
        // together, so that an invisible tag leaves no area behind.
        bool off = phase == 4 || phase == 8;
        EXPECT_EQ(Build() == kEmptyTagRect, off);
        EXPECT_EQ(FindText("DLH123") == nullptr, off);
    }
}

class PsrBuilderTest : public test::TargetLayoutTest {
protected:
    // Called directly with the list, so the test clears the list itself between two builds.
    PYMTargetBuilderPSR builder;
};

TEST_F(PsrBuilderTest, PrimaryReturnsAndNoTag)
{
    AddHistory(3);
    // Set so that the empty rectangle shows that the mode drops the tag even for a tracked target
    // with a full data block.
    target.fullDataBlock = true;
    target.trackedByMe = true;
    EXPECT_EQ(builder.Build(target, context, list), kEmptyTagRect);
    // The current position plus three history points.
    ASSERT_EQ(list.Texts().size(), 4u) << "no callsign, only returns";
    for (const TargetText& t : list.Texts())
        EXPECT_EQ(t.text, "\\");
    EXPECT_EQ(list.Texts()[0].x - Point0().x, -3);
    EXPECT_EQ(list.Texts()[0].y - Point0().y, -3);
    EXPECT_EQ(list.Texts()[0].colour, (Rgb{255, 0, 0})) << "the primary-target colour";
    EXPECT_DOUBLE_EQ(list.Texts()[0].depth, 0.98);
    EXPECT_EQ(list.Texts()[1].colour, (Rgb{128, 128, 128}));
    EXPECT_DOUBLE_EQ(list.Texts()[1].depth, 0.975);
    EXPECT_TRUE(list.Shapes().empty());

    list.Clear();
    target.hideTarget = true;
    EXPECT_EQ(builder.Build(target, context, list), kEmptyTagRect);
    EXPECT_TRUE(list.Empty());
}

TEST(TargetBuilderFactoryTest, ModesGetTheirBuilders)
{
    // The temporary pointer owns the builder until the end of the full expression, so the cast
    // result may be compared with null but not kept.
    EXPECT_NE(dynamic_cast<PYMTargetBuilderSimple*>(CreateTargetBuilder(1).get()), nullptr);
    EXPECT_NE(dynamic_cast<PYMTargetBuilderPSR*>(CreateTargetBuilder(8).get()), nullptr);
    // For these modes, the negative one among them, the test asks just that some builder comes
    // back.
    for (int mode : {0, 2, 3, 5, 11, 12, -1})
        EXPECT_NE(CreateTargetBuilder(mode), nullptr) << mode;
}

}  // namespace
