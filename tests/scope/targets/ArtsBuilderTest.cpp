// The ARTS mode: the bottom line by time-share phase, the status and
// callsign lines, the forced place of limited blocks, the symbols and trail,
// the tags that are not drawn, and the rectangle.
#include <functional>

#include "scope/targets/PYMTargetBuilderARTS.h"
#include "tests/scope/targets/TargetTestSupport.h"

namespace {

// Each test edits fields of one ready-made record, calls Build() and reads the drawn texts and
// shapes back as pixel offsets from the target's current position. The builder works on a copy,
// scratch, so a value it forces or shortens shows up there while target keeps what the test asked
// for. Edits to target last until the test ends, so the longer tests undo one state before they
// set up the next. After a change in source, settings.Forget() has to come before the next
// Build().
class ArtsTest : public test::BuilderTest<PYMTargetBuilderARTS, test::BuildOn::Copy> {
protected:
    ArtsTest()
    {
        // 12,300 ft shows as 123 and 250 kt as 25: the bottom line cuts altitudes to hundreds and
        // speeds to tens. 950 ft and 90 kt therefore give 009 and 09, padded with zeros and not
        // rounded up.
        target.altitude = 12'300;
        target.groundSpeed = 250;
        target.typeCode = "B738";
        // Must not be empty, since without a destination the bottom line stays on altitude and
        // speed even in phase 3.
        target.destination = "KBOS";
        target.scratchpad = "KBOS";
        target.cruiseAltitude = 35'000;
        target.ownerSectorId = "TR";
        target.ownerPositionId = "T";
        target.fullDataBlock = true;
    }

    // The text at (dx, dy) from the text origin of the last build.
    std::string Line(int dy) const { return TextAt(origin.x, origin.y + dy); }

    // The leader ends 20 pixels to the right of the target and the text starts 8 further on, hence
    // x = 28. y grows upwards, so Line(0) is the bottom line, Line(12) the callsign and Line(24)
    // the status.
    WindowPoint origin{28, -6};   // direction 6, leader 10
};

TEST_F(ArtsTest, BottomLineByPhase)
{
    // An empty set leaves the record as the fixture built it.
    struct Case {
        const char* note;
        std::function<void(PYMTargetRecord&)> set;
        int phase;
        const char* bottom;
    };
    // Phases 1, 2, 5 and 6 show altitude and speed. Phases 3, 4, 7 and 8 show a field and the
    // type: the scratchpad in 3 and 4, the cruise or temporary altitude in 7 and 8.
    const Case cases[] = {
        {"altitude and speed", {}, 1, "123 25 "},
        {"second half of the second: the same", {}, 2, "123 25 "},
        {"scratchpad and type", {}, 3, "KBOS*B738"},
        {"cruise altitude and type", {}, 7, "350*B738"},
        {"temporary altitude first", [](auto& t) { t.temporaryAltitude = 3'000; }, 8, "030*B738"},
        {"altitude and speed again", {}, 5, "123 25 "},
        {"handing off: the receiver's position after the altitude",
         [](auto& t) { t.handoffSectorId = "AP"; t.handoffPositionId = "A"; }, 2, "123A25 "},
        {"coasting", [](auto& t) { t.coasting = true; }, 1, "CST 25 "},
        {"an assigned code that differs replaces the speed", [](auto& t) { t.assignedSquawk = 4321; }, 5,
         "123 2345"},
        {"the assigned code matches", [](auto& t) { t.assignedSquawk = 2345; }, 5, "123 25 "},
        {"duplicate code", [](auto& t) { t.duplicateSquawk = true; }, 6, "123 CODE"},
        {"ident on an even phase", [](auto& t) { t.transponderMode = 'Y'; }, 2, "123 25ID"},
        {"ident on an odd phase", [](auto& t) { t.transponderMode = 'Y'; }, 1, "123 25"},
        {"ident keeps the speed in the type's place", [](auto& t) { t.transponderMode = 'Y'; }, 4, "KBOS*25ID"},
        {"VFR flight plan", [](auto& t) { t.vfr = true; }, 1, "123 25V "},
        {"my heavy", [](auto& t) { t.heavy = true; t.trackedByMe = true; t.ownerSectorId = "--"; }, 1, "123 25 H"},
        {"another's heavy shows no mark", [](auto& t) { t.heavy = true; }, 1, "123 25 "},
        {"a six-character scratchpad keeps its last four", [](auto& t) { t.scratchpad = "ABCDEF"; }, 3,
         "CDEF*B738"},
        {"no destination: no time-sharing", [](auto& t) { t.destination.clear(); }, 3, "123 25 "},
        {"an untracked limited block does not time-share",
         [](auto& t) { t.fullDataBlock = false; t.ownerSectorId.clear(); }, 3, "123 25 "},
        {"a tracked limited block does", [](auto& t) { t.fullDataBlock = false; }, 3, "KBOS*B738"},
        {"a low altitude", [](auto& t) { t.altitude = 950; t.groundSpeed = 90; }, 1, "009 09 "},
    };
    // The expected strings hold only if each case starts from the fixture's record: the coasting
    // row, for one, has no "A" left over from the handoff row before it.
    ForEachCase(cases, [&](const Case& c) {
        target.blinkPhase = static_cast<int16_t>(c.phase);
        Build();
        // Trailing blanks count. The speed is followed by a suffix of up to two characters, so
        // "123 25 " and the odd ident phase's "123 25" are different results.
        EXPECT_EQ(Line(0), c.bottom);
    });
}

TEST_F(ArtsTest, StatusAndCallsignLinesOfAFullBlock)
{
    // The status shows on even phases, and a conflict outranks the emergency code. On the odd
    // phase the line is missing, which Line(24) reports as an empty string.
    struct Case {
        const char* note;
        bool conflict;
        int16_t squawk;
        int phase;
        const char* status;
    } cases[] = {
        {"conflict on an even phase", true, 2345, 2, "CA"},
        {"conflict on an odd phase", true, 2345, 1, ""},
        {"conflict before emergency", true, 7700, 4, "CA"},
        {"emergency", false, 7700, 6, "EM"},
        {"radio failure", false, 7600, 8, "RF"},
        {"hijack has no status", false, 7500, 2, ""},
        {"none", false, 2345, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        target.inConflict = c.conflict;
        target.squawk = c.squawk;
        target.blinkPhase = static_cast<int16_t>(c.phase);
        Build();
        EXPECT_EQ(Line(24), c.status);
        EXPECT_EQ(Line(12), "DLH123");
    }
    // The loop ended on its plain last row, phase 2 with code 2345 and no conflict, so only the
    // voice type is new here.
    target.voiceType = 1;
    Build();
    EXPECT_EQ(Line(12), "DLH123/t");
    target.fullDataBlock = false;
    Build();
    EXPECT_EQ(AllTexts(), (std::vector<std::string>{"T", "123 25 "})) << "a limited block has its bottom line only";
}

TEST_F(ArtsTest, LeaderAndRectangle)
{
    // Position 7 is up and to the left. A diagonal leader of 10 is cut to 7 pixels on each axis,
    // 10 / 1.414 rounded down, so it runs from (-10, 10) to (-17, 17).
    target.tagPosition = 7;
    target.leaderLength = 10;
    TagRect rect = Build();
    WindowPoint p = Point0();
    auto lines = ShapesOf(TargetPrimitive::Lines);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], (std::vector<WindowPoint>{{-10, 10}, {-17, 17}}));
    EXPECT_EQ(scratch.leaderLength, 7) << "the shortened diagonal is written back";
    EXPECT_EQ(TextAt(-77, 19), "123 25 ");
    // The order is left, top, right, bottom with y upwards: the block is 48 wide and 33 high, and
    // its bottom left corner is the origin of the bottom line.
    EXPECT_EQ(rect, (TagRect{p.x - 77, p.y + 19 + 33, p.x - 77 + 48, p.y + 19}));
    EXPECT_DOUBLE_EQ(list.Texts().back().depth, 0.995) << "another's full block";
    EXPECT_DOUBLE_EQ(list.VerticesOf(list.Shapes()[0])[0].z, 0.995);

    // A limited block sits to the right on a 10-pixel leader, whatever the record says.
    target.fullDataBlock = false;
    // Position 7 is still set in target as well, so both the place and the length have to be
    // overridden for the values below.
    target.leaderLength = 40;
    rect = Build();
    EXPECT_EQ(ShapesOf(TargetPrimitive::Lines)[0], (std::vector<WindowPoint>{{10, 1}, {20, 1}}));
    EXPECT_EQ(scratch.tagPosition, 6);
    EXPECT_EQ(scratch.leaderLength, 10);
    EXPECT_EQ(rect.left, p.x + 28);
    EXPECT_EQ(rect.bottom, p.y - 6);
}

TEST_F(ArtsTest, SymbolsAndTrail)
{
    AddHistory(10);
    struct Case {
        int historyCount;
        size_t symbols;
    } counts[] = {{0, 1}, {5, 6}, {-1, 0}};
    // The current position counts as one symbol and HistoryCount adds the trail: 5 gives 6
    // although 10 points are there. A count of -1 removes even the current symbol.
    for (const auto& c : counts) {
        SCOPED_TRACE(c.historyCount);
        source.ints["HistoryCount"] = c.historyCount;
        settings.Forget();
        Build();
        size_t letters = 0;
        // The symbol is the owner's position letter. No line of the data block is just "T", so an
        // exact match counts symbols only.
        for (const TargetText& text : list.Texts())
            letters += text.text == "T";
        EXPECT_EQ(letters, c.symbols);
    }
    source.ints["HistoryCount"] = 5;
    settings.Forget();
    Build();
    const TargetText* current = FindText("T");
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->x - Point0().x, -3);
    EXPECT_EQ(current->colour, (Rgb{255, 255, 255}));
    EXPECT_DOUBLE_EQ(current->depth, 0.98);
    // Text 0 is the current symbol and the trail follows it, in grey and at a lower depth.
    EXPECT_EQ(list.Texts()[1].colour, (Rgb{128, 128, 128})) << "the trail";
    EXPECT_DOUBLE_EQ(list.Texts()[1].depth, 0.975);

    target.ownerSectorId.clear();
    Build();
    EXPECT_EQ(TextAt(-3, -3), "*");
}

TEST_F(ArtsTest, TagsThatAreNotDrawn)
{
    // Standby: the primary symbol and trail, no leader and no data block.
    AddHistory(2);
    target.transponderMode = 'S';
    EXPECT_EQ(Build(), kEmptyTagRect);
    EXPECT_TRUE(list.Texts().empty());
    // The current position and the two history points.
    EXPECT_EQ(ShapesOf(TargetPrimitive::Lines).size(), 3u) << "one primary symbol per point";
    target.seeAll = true;
    EXPECT_FALSE(Build().IsEmpty()) << "see-all shows it";
    EXPECT_EQ(Line(12), "DLH123");

    // A VFR code: the square and a limited block, unless see-all.
    target.seeAll = false;
    target.transponderMode = 'N';
    target.squawk = 1200;
    Build();
    EXPECT_EQ(ShapesOf(TargetPrimitive::LineLoop).size(), 3u);
    // The record asks for a full block, and the builder turns that off in its copy.
    EXPECT_FALSE(scratch.fullDataBlock);
    EXPECT_EQ(Line(12), "");
    target.seeAll = true;
    Build();
    EXPECT_EQ(Line(12), "DLH123");
    target.seeAll = false;
    target.squawk = 2345;

    // An incoming handoff: the tag vanishes in phases 4 and 8, the symbol stays.
    target.handoffOffered = true;
    // All eight phases run, so a tag that vanished in one phase too many would fail as well.
    for (int phase = 1; phase <= 8; ++phase) {
        SCOPED_TRACE(phase);
        target.blinkPhase = static_cast<int16_t>(phase);
        TagRect rect = Build();
        bool off = phase == 4 || phase == 8;
        EXPECT_EQ(rect.IsEmpty(), off);
        EXPECT_EQ(Line(12).empty(), off);
        EXPECT_NE(FindText("T"), nullptr);
    }
    // The loop leaves the phase at 8, where an offered tag is hidden anyway. Without this reset
    // the hideTag check below would pass for the wrong reason.
    target.handoffOffered = false;

    // Filtered: the tag goes, or with the target everything.
    target.hideTag = true;
    EXPECT_EQ(Build(), kEmptyTagRect);
    EXPECT_NE(FindText("T"), nullptr);
    // hideTag is still set. It alone keeps the symbol, while hideTarget empties the whole list.
    target.hideTarget = true;
    EXPECT_EQ(Build(), kEmptyTagRect);
    EXPECT_TRUE(list.Empty());
}

TEST_F(ArtsTest, RingAndAnchor)
{
    target.trackedByMe = true;
    target.ownerSectorId = "--";
    target.inConflict = true;
    // The ring comes from the conflict on a track of mine combined with this setting.
    source.bools["ShowSepRingsOnCA"] = true;
    source.colors["ColorAnchorLines"] = 0xFF0000;
    target.hasAnchor = true;
    target.anchor = ScopeAnchor{"DLH123", "", {}, 270, 4.0, "2:00"};
    target.fullDataBlock = false;
    Build();
    auto loops = ShapesOf(TargetPrimitive::LineLoop);
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_EQ(loops[0].size(), 30u);
    // The anchor's lines hang below the text origin, so their offsets are negative.
    EXPECT_EQ(Line(-11), "H: 270") << "under a limited block too";
    EXPECT_EQ(Line(-31), "T: 2:00");
}

}  // namespace
