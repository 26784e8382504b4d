#pragma once
// What the tests of the radar modes' builders share: settings from maps, a
// context on a plain 800 by 600 view (0.001 degrees per pixel around the
// scene origin), a record of an untracked target, readers of the draw list
// that find texts, segments and shapes, and runners of tables of cases.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scope/targets/PYMTargetBuilder.h"
#include "scope/targets/TargetBuilderRules.h"

namespace test {

class FakeTargetSettings : public TargetSettingsSource {
public:
    int32_t GetInt(const std::string& key) override
    {
        ++reads;
        auto found = ints.find(key);
        return found == ints.end() ? 0 : found->second;
    }
    bool GetBool(const std::string& key) override
    {
        ++reads;
        auto found = bools.find(key);
        return found != bools.end() && found->second;
    }
    std::vector<std::string> GetStringList(const std::string& key) override
    {
        ++reads;
        auto found = lists.find(key);
        return found == lists.end() ? std::vector<std::string>{} : found->second;
    }
    uint32_t GetColor(const std::string& key) override
    {
        ++reads;
        auto found = colors.find(key);
        return found == colors.end() ? 0x000000 : found->second;
    }
    bool IsVFRCode(int16_t code) override { return vfrCodes.count(code) != 0; }

    std::map<std::string, int32_t> ints{{"HistoryCount", 5}, {"CALateralMin", 5}};
    std::map<std::string, bool> bools;
    std::map<std::string, std::vector<std::string>> lists;
    std::map<std::string, uint32_t> colors;
    std::set<int16_t> vfrCodes{1200};
    int reads = 0;
};

class TargetLayoutTest : public ::testing::Test {
protected:
    TargetLayoutTest()
    {
        context.view.centre = {0.0, 0.0};
        context.view.zoom = 0.06;  // 0.001 degrees per pixel
        context.view.SetViewport(800, 600);
        context.view.ComputeBounds();
        context.settings = &settings;
        target.callsign = "DLH123";
        target.x = 0.05;
        target.y = 0.03;
        target.transponderMode = 'N';
        target.squawk = 2345;
        target.voiceType = 3;
        target.tagPosition = 6;
        target.leaderLength = 10;
        target.dataBlockColor = 0x00FF00;
        target.targetSymbolColor = 0xFFFFFF;
        target.historyTrailColor = 0x808080;
        target.primaryTargetColor = 0x0000FF;
    }

    // The pixel of the target's current position.
    WindowPoint Point0() const { return context.ToPixel(target.x, target.y); }

    // Trail points one pixel column apart to the west of the target, newest first.
    void AddHistory(int count)
    {
        for (int i = 1; i <= count; ++i)
            target.history.push_back({target.x - 0.004 * i, target.y});
    }

    const TargetText* FindText(const std::string& text) const
    {
        for (const TargetText& t : list.Texts()) {
            if (t.text == text)
                return &t;
        }
        return nullptr;
    }
    // The text drawn with its raster position at (dx, dy) from point 0; empty
    // when there is none.
    std::string TextAt(int dx, int dy) const
    {
        const TargetText* found = TextItemAt(dx, dy);
        return found != nullptr ? found->text : std::string();
    }
    const TargetText* TextItemAt(int dx, int dy) const
    {
        WindowPoint p = Point0();
        for (const TargetText& t : list.Texts()) {
            if (t.x - p.x == dx && t.y - p.y == dy)
                return &t;
        }
        return nullptr;
    }
    // The texts that keep accepts, by their height above the text origin,
    // which lies at origin from point 0; each must start in the origin's column.
    template <typename Keep>
    std::map<int, std::string> LinesAbove(WindowPoint origin, Keep keep) const
    {
        std::map<int, std::string> lines;
        WindowPoint p = Point0();
        for (const TargetText& text : list.Texts()) {
            if (!keep(text))
                continue;
            EXPECT_EQ(text.x - p.x, origin.x) << text.text;
            lines[text.y - p.y - origin.y] = text.text;
        }
        return lines;
    }
    std::vector<std::string> AllTexts() const
    {
        std::vector<std::string> texts;
        for (const TargetText& t : list.Texts())
            texts.push_back(t.text);
        return texts;
    }
    // Every shape of a primitive, with its vertices relative to point 0.
    std::vector<std::vector<WindowPoint>> ShapesOf(TargetPrimitive primitive) const
    {
        WindowPoint p = Point0();
        std::vector<std::vector<WindowPoint>> found;
        for (const TargetShape& shape : list.Shapes()) {
            if (shape.primitive != primitive)
                continue;
            std::vector<WindowPoint> points;
            for (const TargetVertex& v : list.VerticesOf(shape))
                points.push_back({static_cast<int>(v.x) - p.x, static_cast<int>(v.y) - p.y});
            found.push_back(points);
        }
        return found;
    }

    // Runs check on each case of a table under its note, the target first set
    // back to what it was before the table and then changed by the case's
    // `set`, when it has one. The target stays as the last case left it.
    template <typename Cases, typename Check>
    void ForEachCase(const Cases& cases, Check check)
    {
        const PYMTargetRecord base = target;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.note);
            target = base;
            if (c.set)
                c.set(target);
            check(c);
        }
    }

    FakeTargetSettings source;
    TargetSettings settings{source};
    TargetBuildContext context;
    PYMTargetRecord target;
    TargetDrawList list;
};

// Whether a builder writes into the fixture's record itself or into a copy,
// `scratch`, which then shows what it wrote while the record stays as set.
enum class BuildOn { Target, Copy };

// A layout test of one mode's builder.
template <typename Builder, BuildOn on = BuildOn::Target>
class BuilderTest : public TargetLayoutTest {
protected:
    // Draws the target into an emptied list.
    TagRect Build()
    {
        list.Clear();
        if constexpr (on == BuildOn::Target)
            return builder.Build(target, context, list);
        scratch = target;
        return builder.Build(scratch, context, list);
    }

    // Builds the target once in each blink phase from 1 to 8 after setup has
    // changed it, then runs check with the phase; the target is set back
    // after each.
    template <typename Setup, typename Check>
    void ForEachPhase(Setup setup, Check check)
    {
        for (int phase = 1; phase <= 8; ++phase) {
            SCOPED_TRACE(phase);
            PYMTargetRecord saved = target;
            setup(target);
            target.blinkPhase = static_cast<int16_t>(phase);
            Build();
            check(phase);
            target = saved;
        }
    }

    Builder builder;
    PYMTargetRecord scratch;  // with BuildOn::Copy, the record as the builder left it
};

}  // namespace test
