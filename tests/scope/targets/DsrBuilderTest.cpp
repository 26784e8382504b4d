// The DSR mode: the altitude line and the bottom line by phase, the
// symbols with the own-track diamond and vector, the ident bars, the alert
// that forces and pulses the full block, and the limited block.
#include <functional>

#include "scope/targets/PYMTargetBuilderDSR.h"
#include "tests/scope/targets/TargetTestSupport.h"

namespace {

// Each test changes one record, builds it on a copy and reads texts and shapes back relative to
// the target's current position. The copy, scratch, shows what the builder decided, such as a
// forced full block or a rounded speed, while target keeps the request. A full block has its
// callsign at Line(24), altitudes at Line(12) and the bottom line slightly to the left, and its
// content follows the blink phase. A limited block is laid out beside the target and returns an
// empty rectangle although it is drawn.
class DsrTest : public test::BuilderTest<PYMTargetBuilderDSR, test::BuildOn::Copy> {
protected:
    DsrTest()
    {
        // Picked to show the direction of rounding: 12,001 ft appears as 121 and 452 kt as 460,
        // both rounded up. Cutting off or rounding to the nearest would give 120 and 450.
        target.altitude = 12'001;
        // Lower than the current altitude, so the record is climbing and the altitude line has "{"
        // between cruise and current altitude. A higher value gives "}" and an equal one a blank.
        target.previousAltitude = 11'000;
        target.cruiseAltitude = 35'000;
        target.groundSpeed = 452;
        target.typeCode = "B738";
        target.destination = "KBOS";
        target.scratchpad = "KBOS";
        target.targetNumber = 417;
        target.ownerSectorId = "TR";
        target.ownerPositionId = "T";
        target.fullDataBlock = true;
    }

    // Direction 6 with leader 10 puts the text origin at (28, -14).
    std::string Line(int dy) const { return TextAt(28, -14 + dy); }
    // Starts 7 pixels left of the other lines, because its first character, an R or a blank,
    // stands in front of the target number.
    std::string BottomLine() const { return TextAt(21, -14); }
};

TEST_F(DsrTest, LinesByPhase)
{
    // Phases 1 and 5 show the speed, 2 and 6 the owner or handoff, 3 and 8 the scratchpad, 4 and 7
    // the type. Special codes, a shared code and a code other than the assigned one take the place
    // of whatever the phase would show, so these rows use phases that normally show something
    // else.
    struct Case {
        const char* note;
        std::function<void(PYMTargetRecord&)> set;
        int phase;
        const char* altitudeLine;
        const char* bottomLine;
    };
    const Case cases[] = {
        {"another's track: speed", {}, 1, "350{121", "R417 460"},
        {"another's track: owner", {}, 2, "350{121", "R417O-TR"},
        {"scratchpad", {}, 3, "350{121", "R417 KBOS"},
        {"type", {}, 4, "350{121", "R417 B738"},
        {"speed again", {}, 5, "350{121", "R417 460"},
        {"owner again", {}, 6, "350{121", "R417O-TR"},
        {"type again", {}, 7, "350{121", "R417 B738"},
        {"scratchpad again", {}, 8, "350{121", "R417 KBOS"},
        {"offered to me", [](auto& t) { t.handoffOffered = true; }, 2, "350{121", "R417H-TR"},
        {"untracked: a blank before the number", [](auto& t) { t.ownerSectorId.clear(); }, 2, "350{121", " 417 460"},
        {"mine, handing off",
         [](auto& t) { t.ownerSectorId = "--"; t.trackedByMe = true; t.handoffSectorId = "AP"; }, 6, "350{121",
         " 417H-AP"},
        {"mine, not handing off", [](auto& t) { t.ownerSectorId = "--"; t.trackedByMe = true; }, 6, "350{121",
         " 417 460"},
        {"VFR flight plan", [](auto& t) { t.vfr = true; }, 5, "350{121", "R417 460V"},
        {"descending", [](auto& t) { t.previousAltitude = 13'000; }, 1, "350}121", "R417 460"},
        {"level", [](auto& t) { t.previousAltitude = 12'001; }, 1, "350 121", "R417 460"},
        {"temporary altitude", [](auto& t) { t.temporaryAltitude = 13'000; }, 1, "130T121", "R417 460"},
        {"near cruise", [](auto& t) { t.altitude = 34'700; }, 1, "350C", "R417 460"},
        {"coasting", [](auto& t) { t.coasting = true; }, 1, "CST/XXX", "R417 460"},
        {"assigned code differs", [](auto& t) { t.assignedSquawk = 4321; }, 8, "350{121", "R417 2345"},
        {"duplicate code", [](auto& t) { t.duplicateSquawk = true; }, 3, "350{121", "R417 CODE"},
        {"emergency on every phase", [](auto& t) { t.squawk = 7700; }, 4, "350{121", "R417 EMRG"},
        {"radio failure", [](auto& t) { t.squawk = 7600; }, 2, "350{121", "R417 RDOF"},
        {"hijack", [](auto& t) { t.squawk = 7500; }, 7, "350{121", "R417 HIJK"},
        {"no destination: the speed", [](auto& t) { t.destination.clear(); }, 4, "350{121", "R417 460"},
        {"a six-character scratchpad keeps its last four", [](auto& t) { t.scratchpad = "ABCDEF"; }, 3, "350{121",
         "R417 CDEF"},
    };
    ForEachCase(cases, [&](const Case& c) {
        target.blinkPhase = static_cast<int16_t>(c.phase);
        Build();
        // The callsign has to stay the same in each case, whatever the phase or the change.
        EXPECT_EQ(Line(24), "DLH123");
        EXPECT_EQ(Line(12), c.altitudeLine);
        EXPECT_EQ(BottomLine(), c.bottomLine);
    });
}

TEST_F(DsrTest, OfferedTagVanishesInPhasesOneAndFive)
{
    target.handoffOffered = true;
    // Going through all eight phases also proves that the tag is back in the other six.
    for (int phase = 1; phase <= 8; ++phase) {
        SCOPED_TRACE(phase);
        target.blinkPhase = static_cast<int16_t>(phase);
        EXPECT_EQ(Build().IsEmpty(), phase == 1 || phase == 5);
    }
    WindowPoint p = Point0();
    target.blinkPhase = 2;
    // The left edge is at 28, the origin of the upper lines, although the bottom line starts at
    // 21. The leading character therefore lies outside the rectangle.
    EXPECT_EQ(Build(), (TagRect{p.x + 28, p.y - 14 + 33, p.x + 28 + 48, p.y - 14}));
}

TEST_F(DsrTest, AlertForcesAndPulsesTheFullBlock)
{
    const Rgb full{0, 255, 0};
    const Rgb dim = ScaledRgb(full, 0.33);
    // A conflict pulses only where it had to force the block open, while a hijack pulses even when
    // the full block was asked for. Dim is 0.33 of the colour, on even phases.
    struct Case {
        const char* note;
        bool conflict;
        bool fullAsked;
        int16_t squawk;
        int phase;
        bool full;
        Rgb colour;
    } cases[] = {
        {"conflict on a limited block: forced, dim on even phases", true, false, 2345, 2, true, dim},
        {"and bright on odd ones", true, false, 2345, 3, true, full},
        {"conflict on a full block does not pulse", true, true, 2345, 2, true, full},
        {"hijack pulses", false, true, 7500, 4, true, dim},
        {"emergency forces the full block", false, false, 7700, 1, true, full},
        {"radio failure does not", false, false, 7600, 2, false, full},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        target.inConflict = c.conflict;
        target.fullDataBlock = c.fullAsked;
        target.squawk = c.squawk;
        target.blinkPhase = static_cast<int16_t>(c.phase);
        Build();
        // Read from the copy, since target still holds what was asked for.
        EXPECT_EQ(scratch.fullDataBlock, c.full);
        ASSERT_FALSE(list.Texts().empty());
        // The last text belongs to the data block, which comes after the symbols.
        EXPECT_EQ(list.Texts().back().colour, c.colour);
    }
}

TEST_F(DsrTest, SymbolsDiamondVectorAndIdent)
{
    AddHistory(2);
    target.track = 90.0;
    target.vectorLength = 3;
    // With a limited block the first case counts no Lines shape at all, so any that appear in the
    // others come from symbols, the vector or the ident bars.
    target.fullDataBlock = false;
    target.altitude = 4'501;
    // Symbols made of lines need one shape per point, so the current position and two history
    // points give 3. The three ident bars share a single shape.
    struct Case {
        const char* note;
        std::function<void(PYMTargetRecord&)> set;
        const char* text;  // the symbol's text at point 0, if it is one
        size_t lineShapes;  // GL_LINES shapes: symbols, vector, ident bars
        size_t loops;       // the diamond
    };
    const Case cases[] = {
        {"another's track", {}, "\\", 0, 0},
        {"mine: diamond and vector", [](auto& t) { t.trackedByMe = true; t.ownerSectorId = "--"; }, "\\", 1, 1},
        {"mine standing still: no vector",
         [](auto& t) { t.trackedByMe = true; t.ownerSectorId = "--"; t.groundSpeed = 0; }, "\\", 0, 1},
        {"coasting: no diamond, no vector",
         [](auto& t) { t.trackedByMe = true; t.ownerSectorId = "--"; t.coasting = true; }, "#", 0, 0},
        {"VFR code", [](auto& t) { t.squawk = 1200; }, "V", 0, 0},
        {"untracked: an I-beam per point", [](auto& t) { t.ownerSectorId.clear(); }, "", 3, 0},
        {"standby: a plus per point", [](auto& t) { t.transponderMode = 'S'; }, "", 3, 0},
        {"ident: three bars", [](auto& t) { t.transponderMode = 'Y'; }, "\\", 1, 0},
    };
    // Kept so the checks after the table start from the plain record, whatever the last case left
    // in target.
    const PYMTargetRecord base = target;
    ForEachCase(cases, [&](const Case& c) {
        Build();
        EXPECT_EQ(ShapesOf(TargetPrimitive::Lines).size(), c.lineShapes);
        EXPECT_EQ(ShapesOf(TargetPrimitive::LineLoop).size(), c.loops);
        // The I-beam and the plus are lines, so these cases leave text empty and are checked by
        // their shape count alone.
        if (*c.text != '\0') {
            // The backslash is placed one pixel lower than the other letters.
            EXPECT_EQ(TextAt(-3, c.text[0] == '\\' ? -3 : -2), c.text);
            EXPECT_EQ(list.Texts()[0].colour, (Rgb{255, 0, 0})) << "point 0 in the primary-target colour";
        }
    });

    target = base;
    target.trackedByMe = true;
    target.ownerSectorId = "--";
    target.targetSymbolColor = 0x404040;
    target.transponderMode = 'Y';
    Build();
    auto loops = ShapesOf(TargetPrimitive::LineLoop);
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_EQ(loops[0], (std::vector<WindowPoint>{{-4, 0}, {0, -4}, {4, 0}, {0, 4}}));
    auto lines = ShapesOf(TargetPrimitive::Lines);
    // The vector comes first and the ident bars second. Each pair of points is one bar, 6 pixels
    // wide and 3 below the one before.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], (std::vector<WindowPoint>{{-3, 4}, {3, 4}, {-3, 1}, {3, 1}, {-3, -2}, {3, -2}}));
    // 0x40 is 64 in each channel and comes out as 121.
    EXPECT_EQ(list.Shapes().back().colour, (Rgb{121, 121, 121})) << "the target-symbol colour brightened";

    // Without an owner the symbol becomes an I-beam: top bar, stem and bottom bar in one shape,
    // the current position first. Clearing trackedByMe and the ident takes away the diamond, the
    // vector and the bars.
    target.ownerSectorId.clear();
    target.trackedByMe = false;
    target.transponderMode = 'N';
    Build();
    EXPECT_EQ(ShapesOf(TargetPrimitive::Lines)[0],
              (std::vector<WindowPoint>{{-1, 5}, {2, 5}, {0, 5}, {0, -2}, {-1, -2}, {2, -2}}));
}

TEST_F(DsrTest, LimitedBlockBesideTheTarget)
{
    target.fullDataBlock = false;
    target.altitude = 4'501;
    // An empty rectangle does not mean that nothing was drawn: the two texts below are in the
    // list.
    EXPECT_EQ(Build(), kEmptyTagRect);
    EXPECT_EQ(TextAt(7, 4), "2345");
    // 4,501 ft is rounded up to 46 hundreds and padded to three digits. The altitude is 13 pixels
    // below the code.
    EXPECT_EQ(TextAt(7, -9), "046");
    // 452 becomes 460 in the copy, even though this block shows no speed.
    EXPECT_EQ(scratch.groundSpeed, 460) << "raised to tens and written back";
}

}  // namespace
